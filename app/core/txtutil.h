// Small text utilities shared by many subsystems: the text codec that
// protects texts kept inside separator-delimited strings and the options
// file, the XOR unscrambler, a regular-expression search, a file name that
// does not exist yet, sorting through an index array, whole numbers from
// texts, and counting substrings.
//
// Texts are stored bytes in the database's code page (core/codec.h). Paths
// of the running machine are QString.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The encoded form of text: standard padded Base64 of its bytes. The encoded
// form is one line of A-Z, a-z, 0-9, "+", "/" and "=" (so never Chr(5),
// Chr(7), Chr(8), double quotes or line breaks). "" stays "".
std::string txtEncode(std::string_view text);

// The text that txtEncode encoded. "" stays ""; a text that is not padded
// Base64 gives "".
std::string txtDecode(std::string_view encoded);

// Every byte of text replaced by the byte whose code is its code XOR key.
// Applying it twice with the same key gives the text back. nullopt when a
// result lies outside 0..255 (a negative key or one above 255).
std::optional<std::string> txtUnscramble(std::string_view text, int key);

// Searches text for the regular expression pattern (Perl-like syntax),
// ignoring letter case, with "^" and "$" matching at line breaks. Gives ""
// when the pattern does not occur; else the first captured group of the
// first match when the pattern has groups ("" when that group took no part),
// or the whole first match. An invalid pattern gives nullopt and, when
// errorText is given, the engine's description of the fault.
std::optional<std::string> txtRegExpMatch(std::string_view text, std::string_view pattern,
                                          std::string* errorText = nullptr);

// Every match of pattern in text, with the engine settings of
// txtRegExpMatch (letter case ignored, "^" and "$" at line breaks): per
// match the whole match first, then each captured group ("" when it took
// no part). An invalid pattern gives nullopt and, when errorText is given,
// the engine's description of the fault.
std::optional<std::vector<std::vector<std::string>>> txtRegExpMatches(std::string_view text,
                                                                      std::string_view pattern,
                                                                      std::string* errorText = nullptr);

// A path of a file that does not exist yet, derived from path: path itself
// when nothing exists there; otherwise the extension (from the last "." of
// the file name, never of a folder name) is split off, the digits at the end
// of the base are dropped, and base & n & extension is tried with n = "",
// 1, 2, 3 ... until nothing of that name exists (a folder or any other entry
// of that name counts as taken). An existing report.txt gives report1.txt
// when that is free; an existing report3.txt gives report.txt when free.
QString txtFreeFileName(const QString& path);

// Key table for txtSortIndex: keys[column][row].
using SortKeyTable = std::vector<std::vector<std::string>>;

// Fills index with the row numbers 0 .. n-1 in sorted order (index gets n
// entries); the table is not changed. Rows are compared key by key (columns
// 0 .. k-1) by character codes (the Unicode values of the code page's
// characters; letter case counts); the first key that differs decides, and a
// key whose descending flag is set (descending[column], missing = ascending)
// has its comparison reversed. Binary insertion: each row is inserted into
// the sorted prefix at the place found by halving, and a row equal to the
// probed row goes before it, so the order among equal rows is not stable.
// A missing cell (a column shorter than n) compares as "".
void txtSortIndex(const SortKeyTable& keys, int32_t n, std::vector<int32_t>& index, int32_t k,
                  const std::vector<bool>& descending);

// Sorts strings in place through txtSortIndex with one key (character codes:
// capitals before small letters).
void txtSortStrings(std::vector<std::string>& strings, bool descending);

// out[i] = the whole number of strings[start + i] for i = 0 .. count-1
// (count -1: to the end of strings; a count reaching past the end stops
// there), out resized to the number converted. Each string is read with the
// plain number reader (vbVal) and rounded to the nearest whole number,
// halves to even. A number outside the 32-bit range gives 0 and a line in
// the database log (category "error").
void txtToLongArray(const std::vector<std::string>& strings, std::vector<int32_t>& out,
                    int32_t start, int32_t count = -1);

// 0 when x lies below -2^31 or above 2^31 - 1 (or is not a number), else x
// rounded to the nearest whole number, halves to even.
int32_t repSafeLong(double x);

// Number of occurrences of part in text, overlapping ones included (each
// search starts one character after the previous hit), letter case
// significant. 0 for an empty part.
int32_t suCountOf(std::string_view text, std::string_view part);

// The pieces of text between the occurrences of sep (a non-empty text), in
// order: "a&&b" split at "&" gives "a", "", "b"; "" gives one empty piece.
std::vector<std::string> txtSplit(std::string_view text, std::string_view sep);

// text without the blanks (Chr(32) only) at both ends.
std::string txtTrimBlanks(std::string_view text);
// text without leading and trailing blanks, tabs and line ends.
std::string txtTrimWhite(std::string_view text);
