// Small text conversions shared by the parsers, the action engine and the
// format strings: HTML tags removed, and texts written as lists of character
// codes and read back.
//
// Texts are stored bytes in the database's code page (core/codec.h); a
// character code is the byte's value 0..255.
#pragma once

#include <string>
#include <string_view>

// The text without its HTML tags. Every ">" counts as "<"; a text with
// neither comes back unchanged. Otherwise one blank is put before and after
// the text, it is cut at every "<" and the pieces at odd positions (inside
// tags) are dropped: "<b>x</b>" gives " x ", "a > b" gives " a ".
std::string psStripTags(std::string_view text);

// The code of each stored byte in decimal, joined by ":" ("abc" gives
// "97:98:99"; "" gives "").
std::string suTextToCodes(std::string_view text);
// The reverse: the text is cut at ":", each piece read as a number (ccVal,
// rounded to a whole number; an empty piece reads 0) and the byte of that
// code appended. Codes outside 0..255 are skipped. "" gives "".
std::string suCodesToText(std::string_view codes);
