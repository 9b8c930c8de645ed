// Single-byte Windows code pages, shared by the record store library and the
// program (plain C++, no Qt). Stored texts are bytes in the database's code
// page; this module maps those bytes to Unicode and back and gives the
// code page's case tables, which every case-insensitive comparison of stored
// texts uses (never the C locale).
//
// Supported code pages: 1252 (default), 1250, 1251, 1253, 1254, 1255, 1256,
// 1257, 1258, 874. Every byte maps to one code point and back; bytes a code
// page leaves undefined map to U+0080..U+00FF. An unsupported code page
// number is treated as 1252.
//
// kUtf8 (65001) stands for a database whose texts are stored as UTF-8. Its
// case maps, comparisons and searches work on whole characters (a byte that
// starts no valid sequence counts as a character of its own); the per-byte
// routines (toUnicode, the byte case maps, lowerTable) treat bytes from 0x80
// on as themselves, so byte-wise loops keep the characters' order and fold
// ASCII letters only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cp {

inline constexpr int kDefaultCodePage = 1252;
inline constexpr int kUtf8 = 65001;

// True when the code page number is one of the supported ones.
bool isSupported(int codePage);

// The code page of a character-set option number (0 or 1 → 1252, 238 → 1250,
// 204 → 1251, 161 → 1253, 162 → 1254, 177 → 1255, 178 → 1256, 186 → 1257,
// 163 → 1258, 222 → 874); any other number gives 1252.
int codePageOfCharSet(int charSetOption);

// The Unicode code point of byte b.
char16_t toUnicode(int codePage, unsigned char b);

// The byte that stands for code point u, or -1 when the code page lacks it.
int fromUnicode(int codePage, char32_t u);

// Case maps of single bytes within the code page.
unsigned char toLower(int codePage, unsigned char b);
unsigned char toUpper(int codePage, unsigned char b);
std::string toLower(int codePage, std::string_view s);
std::string toUpper(int codePage, std::string_view s);

// Case-insensitive three-way comparison (by the lower-case bytes' values) and
// equality of stored texts.
int compareNoCase(int codePage, std::string_view a, std::string_view b);
bool equalNoCase(int codePage, std::string_view a, std::string_view b);

// Case-insensitive search: the position of needle in hay at or after start,
// or std::string_view::npos. An empty needle is found at start (when
// start <= hay.size()).
size_t findNoCase(int codePage, std::string_view hay, std::string_view needle, size_t start = 0);

// UTF-8: the length of the character that starts at s[i] (1 for a byte that
// starts no valid sequence) and its code point (that byte's value then).
size_t utf8CharAt(std::string_view s, size_t i, char32_t* codePoint = nullptr);
// UTF-8: the number of characters in s.
size_t utf8Count(std::string_view s);
// UTF-8: the byte length of the first n characters of s (s.size() when it
// has fewer).
size_t utf8Prefix(std::string_view s, size_t n);
// A code point in lower or upper case (the letters of the supported code
// pages, Latin Extended-A and the full-width Latin letters).
char32_t foldLower(char32_t u);
char32_t foldUpper(char32_t u);

// The 256-byte lower-case table of a code page, for tight loops.
const unsigned char* lowerTable(int codePage);

}  // namespace cp
