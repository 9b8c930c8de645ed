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

// flAtof of a record field's bytes (a zero byte ends the number as any
// other byte that cannot continue it), its common form read inline: at most
// fifteen digits, an optional decimal separator and digits, no sign, blank
// or exponent. The digits as an exact integer over an exact power of ten
// give the correctly rounded value, the one flAtof gives; any other text
// goes to flAtof.
inline double flFieldNumber(const char* p, size_t size) {
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* const end = p + size;
    auto digit = [](char c) { return static_cast<unsigned>(c - '0') <= 9u; };
    if (size == 0 || !digit(*p)) return flAtof(std::string_view(p, size));
    const char* q = p;
    uint64_t m = 0;  // wraps harmlessly past fifteen digits, which go to flAtof
    size_t digits = 0;
    for (; q < end && digit(*q); ++q, ++digits) m = m * 10 + static_cast<uint64_t>(*q - '0');
    size_t frac = 0;
    if (q < end && (*q == '.' || *q == ',')) {
        for (++q; q < end && digit(*q); ++q, ++frac) m = m * 10 + static_cast<uint64_t>(*q - '0');
    }
    if (digits + frac > 15 || (q < end && (*q == 'e' || *q == 'E'))) return flAtof(std::string_view(p, size));
    // A whole number needs no division (dividing by one changes nothing).
    return frac == 0 ? static_cast<double>(m) : static_cast<double>(m) / kPow10[frac];
}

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
