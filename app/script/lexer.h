// The script language's lexer: turns a text into tokens with their line and
// column. Case-insensitive keywords, CR LF / CR / LF line ends, ":" between
// statements, " _" line continuation, "'" and Rem comments, "" inside
// strings, &H / &O numbers and #date# literals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/variant.h"

namespace vbs {

enum class Tok : uint8_t {
    End,        // end of the text
    NewLine,    // end of a line
    Colon,      // ":" between statements on one line
    Ident,      // a name (text: lower case; spelled: as written)
    Keyword,    // a reserved word (text: lower case)
    Literal,    // number, string or date (value)
    Op,         // operator or punctuation (text: "+", "<=", "(", ".", ",", ...)
};

struct Token {
    Tok type = Tok::End;
    std::string text;      // lower-cased name or keyword; operator text
    std::string spelled;   // the name as written
    Variant value;         // literals
    int line = 1;          // 1-based
    int column = 0;        // 0-based byte offset in the line
    bool spaceBefore = false;   // a blank (or line start) precedes the token
};

// The reserved words (lower case).
bool isReservedWord(std::string_view lowerName);

// Splits text into tokens ending with Tok::End. Raises ScriptError (with
// line and column) on an unterminated string (1033), an invalid character
// (1032) or a malformed date literal (1002).
std::vector<Token> tokenize(std::string_view text);

// The lines of a text split at CR LF, CR or LF.
std::vector<std::string> splitLines(std::string_view text);

}  // namespace vbs
