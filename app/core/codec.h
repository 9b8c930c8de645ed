// The codec between stored texts and Qt's QString.
//
// In the program's model a text is a std::string holding exactly the stored
// bytes, single-byte in the database's code page. Texts are converted only
// where they meet Qt (widgets, regular expressions, dates) or the operating
// system. Every byte converts to one character and back; a character the code
// page lacks is written as "?".
#pragma once

#include <QString>

#include <string>
#include <string_view>

// The code page in use (1252 until set).
int codecCodePage();
// Sets the code page in use; an unsupported number selects 1252.
void codecSetCodePage(int codePage);
// Sets the code page from a character-set option number (0 or 1: 1252,
// 238: 1250, 204: 1251, 161: 1253, 162: 1254, 177: 1255, 178: 1256,
// 186: 1257, 163: 1258, 222: 874; others 1252).
void codecSetCharSet(int charSetOption);

// Stored bytes to QString and back, in the code page in use.
QString codecToQString(std::string_view bytes);
std::string codecFromQString(const QString& text);

// Stored bytes in lower case (Unicode's rules, in the code page in use).
std::string codecLower(std::string_view bytes);

// The same in a given code page.
QString codecToQString(std::string_view bytes, int codePage);
std::string codecFromQString(const QString& text, int codePage);
