// The character sets of the text files the program reads and writes.
//
// Inside the program a text is stored bytes in the database's code page
// (core/codec.h). A text file is UTF-8 or one single-byte character set,
// named by the user, a template or a parser. Names, letter case ignored:
// "utf-8" (also "utf8"), "windows-N" or "cpN" for a code page the program
// knows (874, 1250 to 1258), "iso-8859-1" (also "latin1", "latin-1").
//
// Reading: the bytes are UTF-8 when they are valid UTF-8 (a leading UTF-8
// byte-order mark is dropped), else they are in the chosen character set,
// Windows-1252 when none is chosen. Writing: the chosen character set,
// UTF-8 when it names none the program knows.
#pragma once

#include <QString>

#include <string>
#include <string_view>

inline constexpr int kCharsetUtf8 = 65001;
inline constexpr int kCharsetLatin1 = 28591;

// The code page a character-set name stands for: the Windows code page
// number, kCharsetLatin1 or kCharsetUtf8; 0 for a name the program does
// not know (also the empty name).
int codecCharsetPage(std::string_view name);

// The character-set name a text gives to key ("charset", "encoding"): the
// value after the first key followed by "=" (blanks around it and a quote
// before the value skipped) that is a name of letters, digits and "-_.:";
// "" when none. lowerText is in lower case (a Content-Type header, a
// page's or template's meta tag or XML declaration).
std::string codecCharsetNamedAfter(std::string_view lowerText, std::string_view key);

// True when bytes are well-formed UTF-8: no overlong form, no surrogate,
// nothing above U+10FFFF, no sequence cut short at the end. Empty bytes are
// valid.
bool codecIsUtf8(std::string_view bytes);

// The text a file's bytes hold: UTF-8 when they are valid UTF-8 (without
// the byte-order mark), else in charset; Windows-1252 when charset is
// empty, unknown or names UTF-8 (the bytes are not).
QString codecReadText(std::string_view bytes, std::string_view charset);

// codecReadText converted to stored bytes in the code page in use (a
// character the code page lacks becomes "?").
std::string codecReadStored(std::string_view bytes, std::string_view charset);

// text as a file's bytes in charset: a code page or Latin-1 (a character
// the set lacks becomes "?"), UTF-8 for any other name.
std::string codecWriteText(const QString& text, std::string_view charset);
