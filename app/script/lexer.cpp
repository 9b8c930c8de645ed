// The lexer of the script language.
#include "script/lexer.h"

#include <algorithm>
#include <iterator>
#include <cctype>

#include "script/scripterror.h"
#include "script/vbdate.h"

namespace vbs {
namespace {

// Turns a script text into a flat token list in one left-to-right pass, and splits the same text
// into lines by the same line-end rules, so that a token's line number picks the matching entry.
// The scanner keeps an index, the current line number, the start of that line and a flag for a
// preceding blank, and stamps each token from them when it is pushed. The order of the tests
// matters: comments, continuations, names and numbers are tried before operators. A malformed
// piece throws at once with its position, so no partial list comes back.
constexpr std::string_view kReserved[] = {
    "and",     "byref",  "byval",   "call",   "case",   "class", "const",  "dim",
    "do",      "each",   "else",    "elseif", "empty",  "end",   "eqv",    "erase",
    "exit",    "false",  "for",     "function", "goto", "if",    "imp",    "in",
    "is",      "loop",   "mod",     "new",    "next",   "not",   "nothing", "null",
    "on",      "option", "or",      "private", "public", "redim", "rem",   "select",
    "set",     "stop",   "sub",     "then",   "to",     "true",  "until",  "wend",
    "while",   "with",   "xor",
};

// The cast matters: isalpha is undefined for a negative char. An underscore may continue a name
// but not start one, which leaves a leading "_" free for line continuation.
bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool identChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

std::string lower(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

[[noreturn]] void fail(int number, int line, int column) {
    ScriptError e{number, errorDescription(number), {}, line, column, false};
    throw e;
}

}  // namespace

// Compares exactly, so the caller must pass the word in lower case, as tokenize does.
bool isReservedWord(std::string_view w) {
    return std::find(std::begin(kReserved), std::end(kReserved), w) != std::end(kReserved);
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(cur));
            // A moved-from string has no defined content, so it is cleared before the next line
            // collects into it.
            cur.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            cur += c;
        }
    }
    // Pushed even when empty: an empty text gives one line, and "a" followed by a line end gives
    // two. This keeps the count in step with the line numbers of tokenize.
    lines.push_back(std::move(cur));
    return lines;
}

std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    int line = 1;
    size_t lineStart = 0;
    size_t i = 0;
    // Starts true so that the first token counts as preceded by a blank, like the first one on
    // every later line.
    bool space = true;
    // Reads line, lineStart and space as they stand, so it must run before a caller moves to the
    // next line. The returned reference is good only until the next push, which may reallocate the
    // vector.
    auto push = [&](Tok t, size_t start) -> Token& {
        Token tok;
        tok.type = t;
        tok.line = line;
        tok.column = static_cast<int>(start - lineStart);
        tok.spaceBefore = space;
        out.push_back(std::move(tok));
        space = false;
        return out.back();
    };
    auto newLine = [&](size_t start) {
        // Pushed before the counters change, so the NewLine token belongs to the line it ends.
        push(Tok::NewLine, start);
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        ++i;
        ++line;
        lineStart = i;
        space = true;
    };
    // Stops in front of the line end and leaves it for the main loop, so a commented line still
    // yields its NewLine token.
    auto skipToLineEnd = [&] {
        while (i < s.size() && s[i] != '\r' && s[i] != '\n') ++i;
    };
    while (i < s.size()) {
        const char c = s[i];
        const size_t start = i;
        if (c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\0') {
            ++i;
            space = true;
            continue;
        }
        if (c == '\r' || c == '\n') {
            newLine(start);
            continue;
        }
        if (c == '\'') {
            skipToLineEnd();
            continue;
        }
        if (c == '_' && space) {
            // Line continuation: "_" after a blank, then only blanks to the
            // line end.
            size_t j = i + 1;
            while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
            if (j >= s.size() || s[j] == '\r' || s[j] == '\n') {
                if (j < s.size()) {
                    if (s[j] == '\r' && j + 1 < s.size() && s[j + 1] == '\n') ++j;
                    ++j;
                    // No NewLine token is pushed, so the statement goes on, but the line is still
                    // counted to keep later positions right. A continuation at the very end of the
                    // text is accepted too.
                    ++line;
                    lineStart = j;
                }
                i = j;
                space = true;
                continue;
            }
            fail(kErrInvalidCharacter, line, static_cast<int>(start - lineStart));
        }
        if (identStart(c)) {
            while (i < s.size() && identChar(s[i])) ++i;
            std::string_view word = s.substr(start, i - start);
            std::string low = lower(word);
            // The whole word is compared, so "remark" stays a name.
            if (low == "rem") {
                skipToLineEnd();
                continue;
            }
            const bool reserved = isReservedWord(low);
            Token& t = push(reserved ? Tok::Keyword : Tok::Ident, start);
            t.text = std::move(low);
            t.spelled = std::string(word);
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            bool real = false;
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
            if (i < s.size() && s[i] == '.') {
                real = true;
                ++i;
                while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
            }
            if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
                size_t j = i + 1;
                // The exponent is taken only when a digit follows the "e" and its optional sign.
                // In "1e+" the scan stays at the "e", and the check for a letter right after the
                // number rejects it.
                if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
                if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
                    real = true;
                    i = j;
                    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
                }
            }
            double d = 0;
            parseNumberText(s.substr(start, i - start), d);
            Token& t = push(Tok::Literal, start);
            // The smallest fitting type wins: 32767 is an Integer, 32768 a Long and 2147483648 a
            // Double. A point or an exponent makes it a Double whatever its size, so "1.0" is no
            // Integer.
            if (real) t.value = Variant::dbl(d);
            else if (d <= 32767) t.value = Variant::integer(static_cast<int16_t>(d));
            else if (d <= 2147483647.0) t.value = Variant::lng(static_cast<int32_t>(d));
            else t.value = Variant::dbl(d);
            if (i < s.size() && identStart(s[i]))
                fail(kErrExpectedEndOfStmt, line, static_cast<int>(i - lineStart));
            continue;
        }
        // An "&" directly followed by h, o or a digit starts a number and is not the operator. A
        // bare "&17" is read in base 8 and gives 15.
        if (c == '&' && i + 1 < s.size() &&
            (s[i + 1] == 'h' || s[i + 1] == 'H' || s[i + 1] == 'o' || s[i + 1] == 'O' ||
             std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            const bool hex = s[i + 1] == 'h' || s[i + 1] == 'H';
            const int base = hex ? 16 : 8;
            i += std::isdigit(static_cast<unsigned char>(s[i + 1])) ? 1 : 2;
            uint64_t v = 0;
            size_t digits = 0;
            while (i < s.size()) {
                const int ch = std::toupper(static_cast<unsigned char>(s[i]));
                // 99 stands for "no digit": it is not below either base and so ends the loop.
                const int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : 99;
                if (d >= base) break;
                v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
                // Checked after each digit, so v is at most 32 bits wide before it is multiplied
                // and the 64-bit arithmetic cannot overflow. Leading zeros do no harm.
                if (v > 0xFFFFFFFFull) fail(kErrSyntax, line, static_cast<int>(start - lineStart));
                ++digits;
                ++i;
            }
            if (digits == 0) fail(kErrSyntax, line, static_cast<int>(start - lineStart));
            bool forceLong = false;
            if (i < s.size() && s[i] == '&') {
                forceLong = true;
                ++i;
            }
            Token& t = push(Tok::Literal, start);
            // The bits are kept and the sign follows from the width: &HFFFF becomes the Integer
            // -1, while &HFFFF& becomes the Long 65535. &HFFFFFFFF is the Long -1.
            if (!forceLong && v <= 0xFFFF) t.value = Variant::integer(static_cast<int16_t>(static_cast<uint16_t>(v)));
            else t.value = Variant::lng(static_cast<int32_t>(static_cast<uint32_t>(v)));
            continue;
        }
        if (c == '"') {
            std::string str;
            ++i;
            for (;;) {
                if (i >= s.size() || s[i] == '\r' || s[i] == '\n')
                    fail(kErrUnterminatedString, line, static_cast<int>(start - lineStart));
                if (s[i] == '"') {
                    // A doubled quote stands for one, so "a""b" yields a"b; a single quote closes
                    // the string.
                    if (i + 1 < s.size() && s[i + 1] == '"') {
                        str += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                str += s[i++];
            }
            Token& t = push(Tok::Literal, start);
            t.value = Variant::string(std::move(str));
            continue;
        }
        if (c == '#') {
            size_t j = i + 1;
            while (j < s.size() && s[j] != '#' && s[j] != '\r' && s[j] != '\n') ++j;
            // The closing "#" must stand on the same line.
            if (j >= s.size() || s[j] != '#') fail(kErrSyntax, line, static_cast<int>(start - lineStart));
            const auto d = parseDateText(s.substr(i + 1, j - i - 1));
            if (!d) fail(kErrSyntax, line, static_cast<int>(start - lineStart));
            i = j + 1;
            Token& t = push(Tok::Literal, start);
            t.value = Variant::date(*d);
            continue;
        }
        if (c == ':') {
            ++i;
            push(Tok::Colon, start);
            continue;
        }
        static constexpr std::string_view two[] = {"<>", "<=", ">=", "=<", "=>"};
        std::string op;
        for (std::string_view t : two)
            if (s.substr(i, 2) == t) op = std::string(t);
        if (op.empty()) {
            static constexpr std::string_view one = "+-*/\\^&=<>(),.";
            if (one.find(c) == std::string_view::npos)
                fail(kErrInvalidCharacter, line, static_cast<int>(start - lineStart));
            op = std::string(1, c);
        }
        // Both spellings become one, so the parser has to know only "<=" and ">=". The length
        // stays two, so the advance below is still right.
        if (op == "=<") op = "<=";
        if (op == "=>") op = ">=";
        i += op.size();
        Token& t = push(Tok::Op, start);
        t.text = std::move(op);
    }
    // A last line without a line end still gets its NewLine, and the End token gives the parser a
    // fixed stop it never steps past.
    push(Tok::NewLine, s.size());
    push(Tok::End, s.size());
    return out;
}

}  // namespace vbs
