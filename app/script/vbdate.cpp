// Date serials, their texts and the date reader.
#include "script/vbdate.h"

#include <cctype>
#include <cmath>
#include <cstdint>

#include "core/datetext.h"

namespace vbs {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's method).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Counting years from March puts the leap day at the very end of a year, so January and
    // February belong to the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // March is month 0 here; (153 * mp + 2) / 5 gives the days before a month, so 30 December is
    // 275 + 29 = 304.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Inverse of daysFromCivil, working back through the 400-year era, the year of the era and the
// March-based month.
void civilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    // Division truncates towards zero, so negative days are shifted first to get the era below,
    // which keeps doe within 0 to 146096.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The three corrections take out the leap days, so the last day of a leap year is not counted
    // into the next one.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February get back the year that the March-based count took from them; m must
    // already be set here.
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// This comes to -25569; subtracting it turns days since 1970 into serials.
const int64_t kEpoch = daysFromCivil(1899, 12, 30);

struct Reader {
    std::string_view s;
    size_t i = 0;
    void blanks() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    }
    // Reads at most maxDigits digits and leaves further ones unread, so an overlong number fails
    // at the separator expected next. Without a digit, neither out nor the position changes.
    bool number(int& out, int maxDigits = 4) {
        size_t start = i;
        int v = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) &&
               static_cast<int>(i - start) < maxDigits) {
            v = v * 10 + (s[i] - '0');
            ++i;
        }
        if (i == start) return false;
        out = v;
        return true;
    }
    bool eat(char c) {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    bool done() const { return i == s.size(); }
};

// The date goes to a day number and back: 2023-02-30 returns as 2 March, so the month differs and
// it is refused.
bool validDate(int y, int m, int d) {
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    int cy, cm, cd;
    civilFromDays(daysFromCivil(y, m, d), cy, cm, cd);
    return cm == m && cd == d;
}

// A time "h:mm[:ss] [AM|PM]" at the reader; false when malformed.
bool readTime(Reader& r, double& out) {
    int h = 0, mi = 0, se = 0;
    if (!r.number(h, 2) || !r.eat(':') || !r.number(mi, 2)) return false;
    if (r.eat(':') && !r.number(se, 2)) return false;
    r.blanks();
    if (r.i + 2 <= r.s.size()) {
        const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(r.s[r.i])));
        const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(r.s[r.i + 1])));
        // The hour must be 1 to 12 before a suffix: 12 AM becomes 0, 12 PM stays 12 and 1 PM
        // becomes 13. Other text is left for the caller's check for the end.
        if ((a == 'A' || a == 'P') && b == 'M') {
            if (h < 1 || h > 12) return false;
            if (a == 'A' && h == 12) h = 0;
            if (a == 'P' && h != 12) h += 12;
            r.i += 2;
        }
    }
    if (h > 23 || mi > 59 || se > 59) return false;
    out = (h * 3600 + mi * 60 + se) / 86400.0;
    return true;
}

}  // namespace

double dateSerial(int year, int month, int day) {
    int64_t y = year;
    int64_t m = month - 1;
    // Floors the year carry for negative months too: month 0 gives m = -1 and a carry of -1, so
    // December of the year before.
    y += m >= 0 ? m / 12 : -((11 - m) / 12);
    m = ((m % 12) + 12) % 12;
    // The day is added to the first of the month as a plain offset, which is what lets day 0 or
    // day 40 roll over.
    return static_cast<double>(daysFromCivil(y, m + 1, 1) - kEpoch + (day - 1));
}

double timeSerial(int hour, int minute, int second) {
    return (static_cast<double>(hour) * 3600 + static_cast<double>(minute) * 60 + second) /
           86400.0;
}

DateParts dateParts(double serial) {
    double days = std::trunc(serial);
    double frac = std::fabs(serial - days);
    int64_t secs = std::llround(frac * 86400.0);
    // Rounding can fill the day: 1.999999 gives 86400 seconds and becomes midnight of day 2.
    // Negative serials step away from zero, as their days count backwards.
    if (secs >= 86400) {
        secs -= 86400;
        days += serial < 0 ? -1 : 1;
    }
    DateParts p;
    civilFromDays(static_cast<int64_t>(days) + kEpoch, p.year, p.month, p.day);
    p.hour = static_cast<int>(secs / 3600);
    p.minute = static_cast<int>(secs / 60 % 60);
    p.second = static_cast<int>(secs % 60);
    return p;
}

double partsSerial(const DateParts& p) {
    const double days = dateSerial(p.year, p.month, p.day);
    const double t = timeSerial(p.hour, p.minute, p.second);
    // Mirrors dateParts: below zero the time is subtracted, so 1899-12-29 06:00 gives -1.25 and
    // not -0.75.
    return days < 0 ? days - t : days + t;
}

std::string dateText(double serial) {
    const DateParts p = dateParts(serial);
    const bool hasTime = p.hour || p.minute || p.second;
    // Serial 0 has neither part and is written as its date, so the text is never empty for lack of
    // both.
    const bool hasDate = std::trunc(serial) != 0 || !hasTime;
    std::string out;
    if (hasDate) out = ieDateText(p.year, p.month, p.day);
    if (hasTime) {
        if (!out.empty()) out += ' ';
        out += ieTimeText(p.hour, p.minute, p.second);
    }
    return out;
}

std::optional<double> parseDateText(std::string_view text) {
    Reader r{text};
    r.blanks();
    const size_t start = r.i;
    int a = 0;
    if (!r.number(a)) return std::nullopt;
    double day = 0;
    bool haveDate = false;
    if (r.eat('-')) {   // yyyy-mm-dd
        int m = 0, d = 0;
        // The position is already past the dash, hence the - 1; the year must have exactly four
        // digits.
        if (r.i - start - 1 != 4 || !r.number(m, 2) || !r.eat('-') || !r.number(d, 2) ||
            !validDate(a, m, d))
            return std::nullopt;
        day = dateSerial(a, m, d);
        haveDate = true;
    } else if (r.eat('/')) {   // m/d/yyyy
        int d = 0, y = 0;
        if (!r.number(d, 2) || !r.eat('/')) return std::nullopt;
        const size_t ys = r.i;
        if (!r.number(y)) return std::nullopt;
        // The digit count decides, not the value: 29 becomes 2029 and 30 becomes 1930, while 0030
        // stays 30 and is refused by validDate.
        if (r.i - ys <= 2) y += y < 30 ? 2000 : 1900;
        if (!validDate(y, a, d)) return std::nullopt;
        day = dateSerial(y, a, d);
        haveDate = true;
    } else {
        // The number was no date part, so the reader goes back and readTime takes it as the hour.
        r.i = start;
    }
    double time = 0;
    if (haveDate) {
        r.blanks();
        if (!r.done() && !readTime(r, time)) return std::nullopt;
    } else if (!readTime(r, time)) {
        return std::nullopt;
    }
    r.blanks();
    if (!r.done()) return std::nullopt;
    return day < 0 ? day - time : day + time;
}

bool dateInRange(double serial) {
    // The upper bound is 10000-01-01 and is excluded, so every time of day on 9999-12-31 still
    // fits.
    return serial >= -657434.0 && serial < 2958466.0;
}

}  // namespace vbs
