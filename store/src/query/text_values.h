// Value reading shared by the query and the sort engine: the separator-
// delimited values of query and sort texts, integer and number reading with
// the C run time's rules (without touching the process locale), and the byte
// fold table that makes case-insensitive comparisons follow the database's
// code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace strovane {

// The three-byte separator that follows every value of a query text.
inline constexpr std::string_view kQuerySeparator{"\x05\x07\x06", 3};

// Reads the value at cursor up to the next occurrence of separator into
// field, moves cursor behind the separator and returns true. Returns false
// and leaves cursor (and field) unchanged when no separator follows; an
// empty separator never matches.
bool flNextField(std::string_view text, size_t& cursor, std::string_view separator,
                 std::string_view& field);

// Integer reading as the C run time's atoi: leading white space skipped, an
// optional sign, decimal digits up to the first non-digit; a text that is not
// a number reads 0. Out-of-range values saturate at the int32 limits.
int32_t flAtoi(std::string_view text);

// Number reading as atof after the decimal separator was made uniform:
// leading white space, optional sign, digits, a decimal separator ("." or
// ","; both mean the same once the foreign one was rewritten), digits, an
// optional exponent. A text that is not a number reads 0; overflow gives
// +-infinity as atof does. Never consults the process locale.
double flAtof(std::string_view text);

// The decimal separator that the user's default locale accepts (',' or '.'),
// probed through a locale object of our own, so the process locale stays as
// it is. The store calls it once when the first database opens.
char flProbeDecimalSeparator();

// A 256-byte map applied to every byte before texts are compared: the code
// page's lower-case table, optionally combined with the rewrite of the
// foreign decimal separator to the accepted one (decimalSeparator '.' maps
// ',' to '.'; ',' maps '.' to ','; 0 rewrites nothing).
struct ByteFold {
    unsigned char map[256];
    // UTF-8 texts without a separator mapping compare and search by whole
    // characters (cp::compareNoCase, cp::findNoCase).
    bool utf8 = false;

    ByteFold(int codePage, char decimalSeparator);
    unsigned char operator()(char c) const { return map[static_cast<unsigned char>(c)]; }
};

// Three-way comparison of the folded bytes, then the length (shorter first).
int foldCompare(const ByteFold& fold, std::string_view a, std::string_view b);

// Position of needle in hay comparing folded bytes, or npos. An empty needle
// is found at 0.
size_t foldFind(const ByteFold& fold, std::string_view hay, std::string_view needle);

// A text as the C run time sees it: cut at its first zero byte.
inline std::string_view cText(std::string_view s) {
    // Field texts are mostly short: a plain loop spares the library call.
    if (s.size() <= 32) {
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i] == 0) return s.substr(0, i);
        return s;
    }
    const void* z = std::memchr(s.data(), 0, s.size());
    return z ? s.substr(0, static_cast<size_t>(static_cast<const char*>(z) - s.data())) : s;
}

}  // namespace strovane
