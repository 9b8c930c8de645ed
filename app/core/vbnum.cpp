// Number rules: banker's rounding, the general number text and the number
// readers. Everything goes through std::to_chars / std::from_chars, which
// ignore the process locale.
#include "core/vbnum.h"

#include <QTime>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <system_error>

#include "core/numtext.h"

namespace {

// Reads a plain decimal number text ("-12.5e3"); nullopt when it is out of
// the double range.
std::optional<double> parseDecimal(const std::string& text) {
    double value = 0.0;
    const char* first = text.data();
    const char* last = first + text.size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    // The whole text must be consumed: a number followed by anything else is refused, not read in
    // part.
    if (ec != std::errc() || ptr != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

bool isValBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "&H" / "&O" numbers; pos points just after the prefix letter.
std::optional<double> readRadix(std::string_view text, size_t pos, int radix) {
    uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        char c = text[pos];
        // Blanks between digits are passed over, so "&H1 0" reads 16.
        if (isValBlank(c)) continue;
        int d = hexDigit(c);
        if (d < 0 || d >= radix) break;
        value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
        // Checking after every digit keeps value within 32 bits before the next multiplication, so
        // the 64-bit arithmetic can't wrap.
        if (value > 0xFFFFFFFFull) return std::nullopt;  // overflow
    }
    // The narrowing casts give the sign: &HFFFF is 65535 and becomes -1, while &H10000 stays 65536
    // and &HFFFFFFFF becomes -1 by the 32-bit route. With no digits the result is 0.
    if (value <= 0xFFFFu) return static_cast<int16_t>(static_cast<uint16_t>(value));
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

}  // namespace

double vbRound(double x) {
    if (!std::isfinite(x)) return x;
    // floor goes towards minus infinity, so diff lies in 0..1 for negatives too: -2.5 gives r = -3
    // and diff = 0.5, and as -3 is odd the result is -2.
    double r = std::floor(x);
    double diff = x - r;  // exact for every double below 2^52
    if (diff > 0.5) return r + 1.0;
    if (diff < 0.5) return r;
    return std::fmod(r, 2.0) == 0.0 ? r : r + 1.0;
}

// Rounds the decimal digits instead of scaling x, which would bring in binary error. For 2.675 and
// 2 digits, d is "2675" and keep is 2; kept "267" ends in an odd digit before an exact "5", so it
// goes up to "268", and "268e-2" is read back as 2.68.
double vbRoundTo(double x, int digits) {
    if (digits <= 0) return vbRound(x);
    if (!std::isfinite(x) || x == 0.0) return x;
    if (digits > 22) digits = 22;
    // Shortest round-trip text: "d.ddde[+-]xx".
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    if (ec != std::errc()) return x;
    std::string_view text(buf, static_cast<size_t>(end - buf));
    bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    size_t ePos = text.find('e');
    std::string_view mantissa = text.substr(0, ePos);
    int exponent = 0;
    // from_chars accepts a leading "-" but no "+", so the plus sign of the exponent is stepped
    // over.
    std::from_chars(text.data() + ePos + 1 + (text[ePos + 1] == '+' ? 1 : 0),
                    text.data() + text.size(), exponent);
    std::string d;  // significant digits; d[i] stands at 10^(exponent - i)
    for (char c : mantissa) {
        if (c != '.') d.push_back(c);
    }
    // Index of the last digit to keep (the 10^-digits place).
    long keep = static_cast<long>(exponent) + digits;
    // x has no digits beyond the wanted place, so it's returned unchanged: 1.5 to 2 places has
    // keep = 2 and only two digits.
    if (keep >= static_cast<long>(d.size()) - 1) return x;
    // The first digit stands at least two places beyond the last kept one, so x is under a tenth
    // of that unit and can't round up.
    if (keep < -1) return negative ? -0.0 : 0.0;
    // With keep = -1 nothing of x is kept and all its digits decide: 0.06 to 1 place turns "0"
    // into "1" and gives 0.1, while 0.05 is a tie and stays at the even 0.
    std::string kept = keep >= 0 ? d.substr(0, static_cast<size_t>(keep) + 1) : std::string("0");
    std::string_view rest = std::string_view(d).substr(static_cast<size_t>(keep + 1));
    bool up;
    if (rest.front() > '5') {
        up = true;
    } else if (rest.front() < '5') {
        // The order of the cases matters: a first dropped digit of 5 is a tie only when nothing
        // but zeros follows it.
        up = false;
    } else if (rest.find_first_not_of('0', 1) != std::string_view::npos) {
        up = true;
    } else {
        up = (kept.back() - '0') % 2 == 1;
    }
    if (up) {
        size_t i = kept.size();
        // Carries through nines from the right. 9.995 to 2 places keeps "999", which turns into
        // "000" and gets a leading 1: "1000e-2" is 10.
        while (i > 0) {
            --i;
            if (kept[i] == '9') {
                kept[i] = '0';
            } else {
                ++kept[i];
                break;
            }
            if (i == 0) kept.insert(kept.begin(), '1');
        }
    }
    // The last digit of kept stands at the 10^-digits place, so kept read as a whole number needs
    // just this exponent.
    std::string out = kept + "e" + std::to_string(-static_cast<long>(digits));
    auto value = parseDecimal(out);
    if (!value) return x;
    return negative ? -*value : *value;
}

std::optional<int32_t> vbCLngChecked(double x) {
    double r = vbRound(x);
    // The range is tested on the rounded value and before the cast, because casting a double that
    // doesn't fit is undefined: 2147483647.4 passes, 2147483647.5 rounds up and is refused.
    if (std::isnan(r) || r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
    return static_cast<int32_t>(r);
}

std::optional<int16_t> vbCIntChecked(double x) {
    double r = vbRound(x);
    if (std::isnan(r) || r < -32768.0 || r > 32767.0) return std::nullopt;
    return static_cast<int16_t>(r);
}

int32_t vbCLng(double x) {
    if (std::isnan(x)) return 0;
    if (auto v = vbCLngChecked(x)) return *v;
    // Reached when the checked form refused x; infinities land here too and take the limit of
    // their sign.
    return x < 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
}

int16_t vbCInt(double x) {
    if (std::isnan(x)) return 0;
    if (auto v = vbCIntChecked(x)) return *v;
    return x < 0 ? std::numeric_limits<int16_t>::min() : std::numeric_limits<int16_t>::max();
}

namespace {

// The general number text of x with up to `digits` significant digits: the
// exponent form once the decimal exponent reaches `digits` or falls below -4.
std::string generalText(double x, int digits) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x < 0 ? "-Infinity" : "Infinity";
    // Also catches -0, which to_chars would write as "-0".
    if (x == 0.0) return "0";
    char buf[64];
    // The precision is also the threshold for the exponent form: with 15 digits, 1e14 is written
    // out in full and 1e15 becomes "1e+15".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, digits);
    if (ec != std::errc()) return "0";
    std::string text(buf, end);
    for (char& c : text) {
        if (c == 'e') c = 'E';
    }
    return text;
}

}  // namespace

std::string vbCStr(double x) { return generalText(x, 15); }

std::string vbCStrSingle(float x) { return generalText(static_cast<double>(x), 7); }

std::string vbStr(double x) {
    std::string text = vbCStr(x);
    if (text.empty() || text.front() != '-') text.insert(text.begin(), ' ');
    return text;
}

std::string vbCStr(int64_t n) { return std::to_string(n); }

double vbVal(std::string_view text) { return vbValChecked(text).value_or(0.0); }

std::optional<double> vbValChecked(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && isValBlank(text[pos])) ++pos;
    // The prefix is tested before any sign is read, so "-&H10" isn't a radix number; it finds no
    // digit after the sign and gives 0.
    if (pos + 1 < text.size() && text[pos] == '&') {
        char kind = text[pos + 1];
        if (kind == 'H' || kind == 'h') return readRadix(text, pos + 2, 16);
        if (kind == 'O' || kind == 'o') return readRadix(text, pos + 2, 8);
    }
    // Moves pos to the next character that isn't blank and returns it without consuming it. At the
    // end it returns '\0', which matches no test below, so the loops stop there.
    auto next = [&]() -> char {
        while (pos < text.size() && isValBlank(text[pos])) ++pos;
        return pos < text.size() ? text[pos] : '\0';
    };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };

    std::string number;
    char c = next();
    if (c == '-' || c == '+') {
        if (c == '-') number.push_back('-');
        ++pos;
        c = next();
    }
    bool anyDigit = false;
    // The leading zero lets ".5" become "0.5" for parseDecimal and doesn't change other numbers.
    number.push_back('0');
    while (isDigit(c)) {
        number.push_back(c);
        anyDigit = true;
        ++pos;
        c = next();
    }
    if (c == '.') {
        number.push_back('.');
        ++pos;
        c = next();
        while (isDigit(c)) {
            number.push_back(c);
            anyDigit = true;
            ++pos;
            c = next();
        }
    }
    // Text without a digit, such as "-" or ".", counts as 0 and not as overflow, which is what
    // nullopt stands for here.
    if (!anyDigit) return 0.0;
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
        size_t save = pos;
        // The marker is written as "e" whichever letter was read, since from_chars knows no "D":
        // "1D3" becomes "01e3", which is 1000.
        std::string exponent = "e";
        ++pos;
        c = next();
        if (c == '-' || c == '+') {
            if (c == '-') exponent.push_back('-');
            ++pos;
            c = next();
        }
        bool expDigit = false;
        while (isDigit(c)) {
            exponent.push_back(c);
            expDigit = true;
            ++pos;
            c = next();
        }
        // An exponent counts only when it has a digit; "12E+" therefore reads as 12.
        if (expDigit) {
            number += exponent;
        } else {
            pos = save;
        }
    }
    return parseDecimal(number);
}

double ccVal(std::string_view text, int16_t mode) {
    return vbVal(glNumTextNormalize(text, mode));
}

// Halves go to the even neighbour and large values are clamped: "2,5" reads 2.5 and gives 2, "3E9"
// gives 2147483647.
int32_t ccValLng(std::string_view text) { return vbCLng(ccVal(text)); }

float vbTimer() {
    // The value falls back to 0 at midnight, so a difference taken across it is negative. Late in
    // the day a float resolves steps of 1/128 second.
    return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay() / 1000.0);
}

double vbRnd() {
    static std::mt19937 gen{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(gen);
}
