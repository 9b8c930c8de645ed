// The codec between stored texts and Qt's QString.
//
// In the program's model a text is a std::string holding exactly the stored
// bytes: UTF-8 in a database that stores Unicode text (every new one, and
// every one converted in Database properties), single-byte in the
// database's code page in an older one. Texts are converted only where they
// meet Qt (widgets, regular expressions, dates) or the operating system.
//
// In a single-byte code page every byte converts to one character and back;
// a character the code page lacks cannot be stored. Where a user's or an
// outside text enters, codecUnfit names such characters so that the value
// is refused with codecUnfitMessage; codecFromQString itself writes "?" for
// them (for texts that are not stored, such as messages and log lines).
#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

// The code page in use (1252 until set; 65001 while the open database
// stores UTF-8).
int codecCodePage();
// Sets the single-byte code page of databases without Unicode text; an
// unsupported number selects 1252.
void codecSetCodePage(int codePage);
// Sets that code page from a character-set option number (0 or 1: 1252,
// 238: 1250, 204: 1251, 161: 1253, 162: 1254, 177: 1255, 178: 1256,
// 186: 1257, 163: 1258, 222: 874; others 1252).
void codecSetCharSet(int charSetOption);
// The single-byte code page set for databases without Unicode text: the
// open database's own page while one is set (below), else the option's.
int codecSingleBytePage();
// The single-byte code page of the open database when it is known apart
// from the character-set option (a network client's database: the page its
// server stores in); 0, 65001 or an unsupported number sets none, and the
// option's page holds again. The option may change meanwhile; it takes
// effect once this is cleared.
void codecSetDatabasePage(int codePage);

// Whether the open database stores its texts as UTF-8; set when a database
// is opened or made, cleared when none is open.
void codecSetUnicode(bool unicode);
bool codecIsUnicode();

// Stored bytes to QString and back, in the code page in use.
QString codecToQString(std::string_view bytes);
std::string codecFromQString(const QString& text);

// Stored bytes in lower case (Unicode's rules, in the code page in use).
std::string codecLower(std::string_view bytes);

// The same in a given code page (65001: UTF-8).
QString codecToQString(std::string_view bytes, int codePage);
std::string codecFromQString(const QString& text, int codePage);

// Whether every byte of bytes is below 0x80.
bool codecIsAscii(std::string_view bytes);
// Whether code page codePage reads each byte below 0x80 as that character.
bool codecKeepsAscii(int codePage);
// Bytes in code page codePage as UTF-8 into out: exactly the UTF-8 of
// codecToQString(bytes, codePage), copied as they are where that is the
// same (ASCII in a page that keeps it; whole UTF-8 without a leading
// byte-order mark, which the conversion drops, in UTF-8), so that a caller
// writing many values makes no UTF-16 copy of them.
void codecToUtf8(std::string_view bytes, int codePage, std::string& out);

// The characters of text that the code page in use (or the given one)
// cannot hold, each once, in their first order; "" when all fit (always in
// UTF-8).
QString codecUnfit(const QString& text);
QString codecUnfit(const QString& text, int codePage);
// letters (as codecUnfit gives them) one after another, separated by
// blanks, each letter whole (an emoji's surrogate pair is not split).
QString codecUnfitShown(const QString& letters);
// Adds to letters each letter of more it does not hold yet (a surrogate
// pair whole), keeping codecUnfit's order: the letters of many refused
// values together.
void codecAddUnfit(QString& letters, const QString& more);
// letters as their code points ("U+0141 U+6771"), for a stored text or a
// log line, which cannot hold them.
std::string codecUnfitCodes(const QString& letters);
// The message (UTF-8) that refuses a text with the characters letters: the
// words of the texts table's text 8190 with the letters at its "[*]" (the
// letters alone while no texts are loaded).
std::string codecUnfitMessage(const QString& letters);

// Outside text on its way to be taken apart (a parser's text file, a mail)
// before its values are stored: stored bytes in which each letter the code
// page in use lacks is kept as kCodecUnfitMark followed by the letter's
// UTF-8 bytes, so that a value holding one can be refused naming it. The
// mark is one of the bytes no outside value may hold
// (records/outsidevalue.h), so a value with a marked letter is never
// stored, whatever path it takes. In UTF-8 nothing is marked.
inline constexpr char kCodecUnfitMark = '\x08';
std::string codecFromQStringMarked(const QString& text);
// The letters marked in bytes, each once in their first order ("" none);
// a mark without a whole UTF-8 letter after it marks none.
QString codecMarkedLetters(std::string_view bytes);
// bytes with each marked letter as "?" (for a text that is shown, never for
// one that is stored), or with codes as its code point in angle brackets
// ("<U+0141>", for a log line).
std::string codecMarkedPlain(std::string_view bytes, bool codes = false);

// The number of characters in stored bytes, and the byte length of their
// first n characters: in UTF-8 a character is one to four bytes and is never
// cut in half; in a single-byte code page both count bytes.
size_t codecCharCount(std::string_view bytes);
size_t codecCharBytes(std::string_view bytes, size_t n);
