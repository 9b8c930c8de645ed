// Number, text and date routines of the formula engine.
#include "core/ccmath.h"

#include <QDate>

#include <cmath>
#include <cstring>

#include "codepages.h"
#include "core/codec.h"
#include "core/dblog.h"
#include "core/numtext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"

namespace {

// Serials of the first and last valid days (100-01-01, 9999-12-31).
constexpr double kFirstSerial = -657434.0;
constexpr double kLastSerial = 2958465.0;

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar, and
// back (the civil-calendar algorithms on whole numbers).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2 ? 1 : 0;
    // Division truncates towards zero, so negative years are shifted to round down: year -1 falls
    // in era -1 as year 399 of it.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // The term (153 * n + 2) / 5 gives the days before the nth month after March: for April, n is
    // 1 and the result 31.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    int64_t year, month, day;
};

// The inverse of daysFromCivil, with the same 400-year eras of 146097 days and years from March.
Civil civilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The divisions take out the leap days before dividing by 365. The last one matters on the
    // final day of an era: 146096 gives 145999 / 365 = 399, where 400 would be a year too far.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

// Day 0 of the serials, 1899-12-30, in days from 1970-01-01.
const int64_t kSerialEpoch = daysFromCivil(1899, 12, 30);

// Day 0 is 1899-12-30, so 1970-01-01 is 25569 and earlier days are negative.
double serialOf(int64_t y, int64_t m, int64_t d) {
    return static_cast<double>(daysFromCivil(y, m, d) - kSerialEpoch);
}

// The fraction is dropped towards zero, so -1.25 is still day -1, 1899-12-29. Callers check
// ccIsValidDate first, since converting NaN or a huge value to an integer is undefined.
Civil civilOf(double serial) {
    return civilFromDays(static_cast<int64_t>(std::trunc(serial)) + kSerialEpoch);
}

}  // namespace

// Positions count bytes from 1. A range running past the end gives an empty text, not the
// remainder: from "abc", start 2 length 2 gives "bc", but start 3 length 2 gives "".
std::string ccMid(std::string_view text, int32_t start, int32_t length) {
    if (start < 1 || length <= 0) return {};
    const int64_t end = static_cast<int64_t>(start) + length - 1;
    if (end > static_cast<int64_t>(text.size())) return {};
    return std::string(text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length)));
}

bool ccIsNumeric(std::string_view text) {
    if (text.size() >= 36) return false;
    return vbValChecked(glNumTextNormalize(text, 0)).has_value();
}

// Tests characters, not a number's form: an empty text passes, and so does a lone comma. The
// single dot allowed is for the whole text, so "1.5,2.5" fails.
bool ccIsNumberText(std::string_view text, bool integersOnly) {
    bool seenDot = false;
    char prev = '\0';
    for (char c : text) {
        if (!glIsDigit(c) && c != '-' && c != '.' && c != ',') return false;
        if (c == '.') {
            if (integersOnly || seenDot) return false;
            seenDot = true;
        }
        // A minus may open the text or follow a comma: "1,-2" passes, "1-2" does not.
        if (c == '-' && (glIsDigit(prev) || prev == '.' || prev == '-')) return false;
        prev = c;
    }
    return true;
}

bool ccIsBarEnclosed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    const size_t last = text.find_last_not_of(' ');
    return text[first] == '|' && text[last] == '|';
}

bool ccIsCallSeparator(std::string_view ch) {
    return ch.size() == 1 && std::string_view(",-+/*()").find(ch[0]) != std::string_view::npos;
}

// A character of several bytes counts as a name character; single bytes are tested against the
// digits and signs. A blank passes too.
bool ccIsNameChar(std::string_view ch) {
    if (ch.empty()) return false;
    if (ch.size() > 1) return true;
    const char c = ch[0];
    if (c >= '0' && c <= '9') return false;
    return std::string_view(".,-+/*%()").find(c) == std::string_view::npos;
}

bool ccIsBlankChar(std::string_view ch) { return ch == " " || ch == "\n" || ch == "\r"; }

// NaN fails both comparisons and comes back unchanged.
double ccClamp(double x) {
    if (x > kCcClampLimit) return kCcClampLimit;
    if (x < -kCcClampLimit) return -kCcClampLimit;
    return x;
}

double ccAdd(double a, double b) { return ccClamp(a + b); }
double ccMul(double a, double b) { return ccClamp(a * b); }
// A nonzero value divided by 0 becomes infinite and is clamped to the limit with its sign; 0 / 0
// stays NaN.
double ccDiv(double a, double b) { return ccClamp(a / b); }

double ccSafeLong(double x) {
    // The negated comparison also catches NaN. Values out of range become 0 rather than the
    // nearest limit, and a fraction is kept.
    if (!(x >= -2147483648.0) || x > 2147483647.0) return 0.0;
    return x;
}

int16_t ccSafeInt(double x) {
    if (!(x >= -32768.0) || x > 32767.0) return 0;
    return vbCIntChecked(x).value_or(0);
}

double ccDateSerial(double y, double m, double d) {
    const auto yy = vbCIntChecked(y);
    const auto mm = vbCIntChecked(m);
    const auto dd = vbCIntChecked(d);
    if (!yy || !mm || !dd) return 0.0;
    int64_t year = *yy;
    if (year >= 0 && year <= 29) year += 2000;
    else if (year >= 30 && year <= 99) year += 1900;
    // Months roll over into years, days into months.
    const int64_t months = year * 12 + (*mm - 1);
    // Rounds down for negative month counts too: -1 gives year -1, month 12. Month 14 of 2023
    // gives February 2024.
    const int64_t wholeYear = months >= 0 ? months / 12 : -((-months + 11) / 12);
    const int64_t month = months - wholeYear * 12 + 1;
    // Days are added to the first of the month, so day 0 is the last day of the month before.
    const double serial = serialOf(wholeYear, month, 1) + (*dd - 1);
    if (!ccIsValidDate(serial)) return 0.0;
    return serial;
}

bool ccIsValidDate(double x) {
    return std::isfinite(x) && std::trunc(x) >= kFirstSerial && std::trunc(x) <= kLastSerial;
}

double ccToday() {
    const QDate today = QDate::currentDate();
    return serialOf(today.year(), today.month(), today.day());
}

// An invalid date is logged and replaced by today, whereas ccYear, ccMonth and ccDay answer 0 for
// it.
double ccDateOnly(double x) {
    if (!ccIsValidDate(x)) {
        txtDbLog(glMsgArg(txtGet(1137, 0), x), "error");
        return ccToday();
    }
    const Civil c = civilOf(x);
    return serialOf(c.year, c.month, c.day);
}

int16_t ccYear(double x) {
    return ccIsValidDate(x) ? static_cast<int16_t>(civilOf(x).year) : 0;
}

int16_t ccMonth(double x) {
    return ccIsValidDate(x) ? static_cast<int16_t>(civilOf(x).month) : 0;
}

int16_t ccDay(double x) {
    return ccIsValidDate(x) ? static_cast<int16_t>(civilOf(x).day) : 0;
}

// Builds a key of digits that ignores case: each 8-byte chunk is read as a double, written as
// text, and its digits are summed with weights. Changing the chunks, the weights or the order of
// the sums changes the keys.
std::string ccNameKey(std::string_view name) {
    const size_t length = name.size();
    const int page = codecCodePage();
    double sum = 0.0;
    for (size_t i = 0; i <= length / 8; ++i) {
        std::string chunk;
        // The closing chunk is the name's last 8 bytes and may overlap the one before: 10 bytes
        // give bytes 0-7, then 2-9. A name of exactly 8 bytes is taken twice.
        if (i * 8 + 9 > length) {
            chunk = length > 8 ? std::string(name.substr(length - 8)) : std::string(name);
        } else {
            chunk = std::string(name.substr(i * 8, 8));
        }
        // Padding guarantees the 8 bytes memcpy reads, even for an empty name.
        chunk += "        ";
        chunk = cp::toLower(page, chunk);
        double d = 0.0;
        std::memcpy(&d, chunk.data(), sizeof d);  // little-endian hosts only
        const std::string t = vbCStr(d);
        int f = 0;
        const double di = static_cast<double>(i);
        for (char c : t) {
            const double v = glIsDigit(c) ? c - '0' : 0.0;
            // In the first chunk the digits "12" add 1 + 20. Characters that are no digits add the
            // chunk index alone and do not raise the power, which returns to 3 after 14.
            sum = di + (std::pow(10.0, f) * ((di + 1) * v) + sum);
            if (glIsDigit(c)) ++f;
            if (f > 14) f = 3;
        }
    }
    std::string r = vbCStr(sum);
    const size_t e = r.find('E');
    if (e != std::string::npos) r.erase(e);
    return glNumTextNormalize(r, 0);
}

std::string ccTextKey(std::string_view text) {
    const std::string lower = cp::toLower(codecCodePage(), text);
    double sum = 0.0;
    for (size_t k = 0; k < lower.size(); ++k) {
        const double c = static_cast<unsigned char>(lower[k]);
        const double base = 256.0 + static_cast<double>(k % 137);
        // For "a" (97) this is 97 * 1 + 97 * 7 = 776, which the padding below extends to
        // 7760000000000.
        sum += c * std::pow(base, static_cast<double>(k % 5)) + c * static_cast<double>(k + 7);
    }
    std::string t = vbCStr(sum);
    int p = 0;
    while (t.size() >= 14) {
        ++p;
        const double last = ccVal(std::string_view(t).substr(t.size() - 1), 0);
        const double rest = ccVal(std::string_view(t).substr(0, t.size() - 1), 0);
        // Each pass folds the last character into the rest with a growing weight: 12345678901234
        // becomes 301 * 4 + 1234567890123 = 1234567891327, whose 13 characters end the loop.
        const double folded = std::pow(301.0, p) * last + rest;
        if (!std::isfinite(std::pow(301.0, p)) || !std::isfinite(folded)) {
            // The fold has left the double range: keep the first 13 characters.
            t.resize(13);
            break;
        }
        t = vbCStr(folded);
    }
    if (t.size() < 13) t.append(13 - t.size(), '0');
    return glNumTextNormalize(t, 0);
}
