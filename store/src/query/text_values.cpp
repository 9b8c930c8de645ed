// Value reading of query and sort texts and record fields.
#include "text_values.h"

#include <langinfo.h>
#include <locale.h>

#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

#include "codepages.h"

namespace strovane {

namespace {

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The C locale, for strtod_l when from_chars reports a value out of range.
locale_t cLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

}  // namespace

bool flNextField(std::string_view text, size_t& cursor, std::string_view separator,
                 std::string_view& field) {
    if (separator.empty() || cursor > text.size()) return false;
    size_t at = text.find(separator, cursor);
    if (at == std::string_view::npos) return false;
    field = text.substr(cursor, at - cursor);
    cursor = at + separator.size();
    return true;
}

int32_t flAtoi(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isCSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t v = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > 2147483648LL) v = 2147483648LL;
    }
    if (negative) v = -v;
    if (v > INT32_MAX) v = INT32_MAX;
    return static_cast<int32_t>(v);
}

namespace {

// flAtof's common case in one pass: at most fifteen digits, no exponent.
// The digits as an integer (below 2^53, so exact) divided by an exact power
// of ten is the correctly rounded value, the one the full reader gives.
// Returns false, having read nothing that counts, for any other text.
bool readPlainNumber(std::string_view text, double& out) {
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end && isCSpace(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    uint64_t m = 0;  // wraps harmlessly past fifteen digits, which are not taken
    size_t digits = 0;
    for (; p < end && isDigit(*p); ++p, ++digits) m = m * 10 + static_cast<uint64_t>(*p - '0');
    size_t frac = 0;
    if (p < end && (*p == '.' || *p == ',')) {
        const char* q = p + 1;
        for (; q < end && isDigit(*q); ++q, ++frac) m = m * 10 + static_cast<uint64_t>(*q - '0');
        if (digits + frac > 0) p = q;  // a lone separator is not part of the number
    }
    digits += frac;
    if (digits > 15) return false;
    if (digits > 0 && p < end && (*p == 'e' || *p == 'E')) return false;  // maybe an exponent
    if (digits == 0) {
        out = 0.0;  // not a number (never -0)
        return true;
    }
    const double v = static_cast<double>(m) / kPow10[frac];
    out = negative ? -v : v;
    return true;
}

}  // namespace

double flAtof(std::string_view text) {
    double plain;
    if (readPlainNumber(text, plain)) return plain;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && isCSpace(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t start = i;
    size_t digits = 0;
    while (i < n && isDigit(text[i])) ++i, ++digits;
    size_t sepAt = std::string_view::npos;
    if (i < n && (text[i] == '.' || text[i] == ',')) {
        size_t j = i + 1;
        size_t frac = 0;
        while (j < n && isDigit(text[j])) ++j, ++frac;
        if (digits + frac > 0) {
            sepAt = i;
            digits += frac;
            i = j;
        }
    }
    if (digits == 0) return 0.0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j])) ++j;
            i = j;
        }
    }
    // More than fifteen digits or an exponent (the common case was read
    // above): the full reader.
    // The number's bytes with "." as the separator, for the C-locale readers.
    const size_t len = i - start;
    char small[128];
    std::string big;
    char* buf = small;
    if (len >= sizeof small) {
        big.resize(len + 1);
        buf = big.data();
    }
    text.copy(buf, len, start);
    if (sepAt != std::string_view::npos) buf[sepAt - start] = '.';
    buf[len] = '\0';
    double v = 0.0;
    auto res = std::from_chars(buf, buf + len, v, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) v = strtod_l(buf, nullptr, cLocale());
    return negative ? -v : v;
}

char flProbeDecimalSeparator() {
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    char sep = (radix && radix[0] == ',') ? ',' : '.';
    freelocale(loc);
    return sep;
}

ByteFold::ByteFold(int codePage, char decimalSeparator) {
    const unsigned char* lower = cp::lowerTable(codePage);
    for (int b = 0; b < 256; ++b) map[b] = lower[b];
    utf8 = codePage == cp::kUtf8 && decimalSeparator == 0;
    if (decimalSeparator == '.') map[static_cast<unsigned char>(',')] = '.';
    if (decimalSeparator == ',') map[static_cast<unsigned char>('.')] = ',';
}

int foldCompare(const ByteFold& fold, std::string_view a, std::string_view b) {
    if (fold.utf8) return cp::compareNoCase(cp::kUtf8, a, b);
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const int x = fold(a[i]);
        const int y = fold(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

size_t foldFind(const ByteFold& fold, std::string_view hay, std::string_view needle) {
    if (needle.empty()) return 0;
    if (fold.utf8) return cp::findNoCase(cp::kUtf8, hay, needle);
    if (needle.size() > hay.size()) return std::string_view::npos;
    const unsigned char first = fold(needle[0]);
    const size_t last = hay.size() - needle.size();
    for (size_t i = 0; i <= last; ++i) {
        if (fold(hay[i]) != first) continue;
        size_t k = 1;
        while (k < needle.size() && fold(hay[i + k]) == fold(needle[k])) ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

}  // namespace strovane
