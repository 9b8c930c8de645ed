// The letters of a fetched web page, read in the character set the page
// declares, so that a parser's run can store each letter or refuse it by
// name instead of taking the page's bytes as stored text.
#pragma once

#include <QString>

#include <string>
#include <string_view>

// The character set bytes declare: contentType's "charset" parameter (the
// reply's Content-Type header), else the first <meta charset=...> or
// <meta http-equiv="Content-Type" content="...; charset=..."> among the
// page's first bytes; lower case, "" when neither names one.
std::string mlDeclaredCharset(std::string_view bytes, std::string_view contentType);

// The page's text: a UTF-8 byte-order mark makes it UTF-8; else it is read
// in the declared character set when the program knows that set (Latin-1
// read as Windows-1252, as browsers do) and, for UTF-8, the bytes are valid
// UTF-8; else it is UTF-8 when the bytes are valid UTF-8, else in the code
// page of the database's single-byte texts.
QString mlWebPageText(std::string_view bytes, std::string_view contentType);
