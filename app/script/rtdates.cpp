// Date arithmetic and number formats of the runtime library.
#include "script/rtdates.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "script/scripterror.h"
#include "script/variant.h"
#include "script/vbdate.h"

namespace vbs {
namespace {

// Implements the script functions that take dates apart, shift, compare and name them, and those
// that turn numbers into text with fixed decimals. The functions taking an Engine are the entry
// points; the helpers above them check arguments and hold the arithmetic. Dates arrive as serials
// and are worked on in two forms: a continuous count of days for adding and subtracting, and
// calendar parts for years, months and clock times. A Null date or number gives Null, bad
// arguments are raised as script errors, and no state is kept between calls.
constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonthNames = {"January", "February", "March",     "April",
                                                     "May",     "June",     "July",      "August",
                                                     "September", "October", "November", "December"};

// A serial as a continuous count of days: the language stores the days of
// negative serials backwards and their time forwards (-1.25 is 1899-12-29
// 06:00), which this undoes.
double linear(double serial) {
    // For -1.25 the whole part is -1 and the fraction counts forwards, giving -0.75; serials from
    // 0 up come out unchanged.
    const double d = std::trunc(serial);
    return d + std::fabs(serial - d);
}
// The inverse of linear: -0.75 has floor -1 and fraction 0.25, which is stored as -1.25.
double fromLinear(double l) {
    const double d = std::floor(l);
    const double f = l - d;
    return d < 0 ? d - f : d + f;
}
// The day number (days since 1899-12-30) of a serial.
int64_t dayNumber(double serial) { return static_cast<int64_t>(std::floor(linear(serial) + 1e-9)); }

// 0 = Sunday .. 6 = Saturday.
int dayOfWeek(int64_t day) { return static_cast<int>(((day + 6) % 7 + 7) % 7); }

// The first-day-of-week argument at index i: 1 (Sunday) .. 7; 0 and
// missing mean Sunday.
int firstDayArg(Args a, size_t i) {
    if (!a.has(i) || a[i].isEmpty()) return 1;
    const int32_t v = toLong(a[i]);
    if (v < 0 || v > 7) raise(kErrInvalidCall);
    return v == 0 ? 1 : v;
}
// The rule for week 1 as weekOneStart uses it: 1 is the week holding 1 January, 2 the first with
// at least four days in the year, 3 the first full week. 0 and missing mean 1.
int firstWeekArg(Args a, size_t i) {
    if (!a.has(i) || a[i].isEmpty()) return 1;
    const int32_t v = toLong(a[i]);
    if (v < 0 || v > 3) raise(kErrInvalidCall);
    return v == 0 ? 1 : v;
}

// Weekday 1..7 counted from firstDay.
int weekdayFrom(int64_t day, int firstDay) { return (dayOfWeek(day) + 1 - firstDay + 14) % 7 + 1; }

int daysInMonth(int year, int month) {
    // For December this asks for month 13, so it relies on dateSerial carrying over into the next
    // year.
    return static_cast<int>(dateSerial(year, month + 1, 1) - dateSerial(year, month, 1));
}

std::string lowerText(const Variant& v) {
    std::string s = toStr(v);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

enum class Iv { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

// Minutes are "n" because "m" is taken by months. The entry points call this before they look for
// Null, so an unknown interval is an error even when the date is Null.
Iv intervalOf(const Variant& v) {
    const std::string s = lowerText(v);
    if (s == "yyyy") return Iv::Year;
    if (s == "q") return Iv::Quarter;
    if (s == "m") return Iv::Month;
    if (s == "y") return Iv::DayOfYear;
    if (s == "d") return Iv::Day;
    if (s == "w") return Iv::Weekday;
    if (s == "ww") return Iv::Week;
    if (s == "h") return Iv::Hour;
    if (s == "n") return Iv::Minute;
    if (s == "s") return Iv::Second;
    raise(kErrInvalidCall);
}

Variant checkedDate(double serial) {
    // Finiteness is tested first, so dateInRange does not see a NaN or an infinity.
    if (!std::isfinite(serial) || !dateInRange(serial)) raise(kErrInvalidCall);
    return Variant::date(serial);
}

// The serial of the Monday-or-other first day of week 1 of year.
int64_t weekOneStart(int year, int firstDay, int firstWeek) {
    const auto jan1 = static_cast<int64_t>(dateSerial(year, 1, 1));
    const int into = weekdayFrom(jan1, firstDay) - 1;   // days since the week began
    // Begin with the week that holds 1 January, then move on by one week if the rule rejects it. 1
    // January 2021 is a Friday: with weeks from Sunday, into is 5 and only 2 days fall in the new
    // year, so rules 2 and 3 both start on 3 January.
    int64_t start = jan1 - into;
    if (firstWeek == 2 && 7 - into < 4) start += 7;
    if (firstWeek == 3 && into != 0) start += 7;
    return start;
}

int weekOfYear(int64_t day, int year, int firstDay, int firstWeek) {
    int64_t start = weekOneStart(year, firstDay, firstWeek);
    // Days before week 1 belong to the last week of the year before. With weeks from Monday and
    // rule 2, 1 January 2021 lies before 4 January, so it is counted from 30 December 2019: 368 /
    // 7 + 1 = 53.
    if (day < start) start = weekOneStart(year - 1, firstDay, firstWeek);
    return static_cast<int>((day - start) / 7 + 1);
}

// Digits of a whole number with "," between groups of three.
std::string grouped(const std::string& digits) {
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: "1234567"
        // gets one at 6 and at 3 left, giving "1,234,567". The input must hold no sign.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Tri-state option argument: -1 true, 0 false, -2 (or missing) the default.
bool triState(Args a, size_t i, bool byDefault) {
    if (!a.has(i) || a[i].isEmpty()) return byDefault;
    const int32_t v = toLong(a[i]);
    if (v == -2) return byDefault;
    return v != 0;
}

// value rounded to digits decimals (halves away from zero, judged on the
// value's 15-digit decimal text) in the fixed form FormatNumber gives.
std::string formatFixed(double value, Args a) {
    int32_t digits = a.has(1) && !a[1].isEmpty() ? toLong(a[1]) : -1;
    if (digits < -1 || digits > 255) raise(kErrInvalidCall);
    if (digits == -1) digits = 2;
    const bool leading = triState(a, 2, true);
    const bool parens = triState(a, 3, false);
    const bool group = triState(a, 4, true);
    if (!std::isfinite(value)) raise(kErrOverflow);

    bool negative = value < 0;
    const double magnitude = std::fabs(value);
    std::string whole, fraction;
    const double scale = std::pow(10.0, digits);
    // The limit keeps the scaled value well inside uint64_t, so the cast below cannot overflow.
    if (digits <= 15 && magnitude * scale < 1e17) {
        char buf[64];
        // Going through 15 digits removes binary noise before rounding: 1.005 * 100 is stored
        // slightly below 100.5, prints as "100.5" and so rounds to 101, giving "1.01".
        std::snprintf(buf, sizeof buf, "%.15g", magnitude * scale);
        const auto scaled = static_cast<uint64_t>(std::round(std::strtod(buf, nullptr)));
        const std::string all = std::to_string(scaled);
        const auto d = static_cast<size_t>(digits);
        // Zeros in front guarantee at least one digit before the point: 0.05 with 2 decimals is
        // "5", padded to "005" and split into "0" and "05".
        const std::string padded = all.size() <= d ? std::string(d + 1 - all.size(), '0') + all : all;
        whole = padded.substr(0, padded.size() - d);
        fraction = padded.substr(padded.size() - d);
        // A value that rounds to zero loses its sign, so -0.001 gives "0.00" without a minus.
        if (scaled == 0) negative = false;
    } else {
        std::string text(400, '\0');
        const int len = std::snprintf(text.data(), text.size(), "%.*f", digits, magnitude);
        text.resize(static_cast<size_t>(len > 0 ? len : 0));
        const size_t dot = text.find('.');
        whole = text.substr(0, dot);
        fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    }
    std::string out;
    // The zero is dropped only when decimals follow; otherwise the result would be an empty text.
    if (whole == "0" && !leading && digits > 0) out.clear();
    else out = group ? grouped(whole) : whole;
    if (digits > 0) out += "." + fraction;
    if (negative) out = parens ? "(" + out + ")" : "-" + out;
    return out;
}

}  // namespace

Variant rtWeekday(Engine&, Args a) {
    if (a[0].isNull()) return Variant::null();
    const int first = firstDayArg(a, 1);
    return Variant::integer(static_cast<int16_t>(weekdayFrom(dayNumber(toDate(a[0])), first)));
}

Variant rtWeekdayName(Engine&, Args a) {
    if (a[0].isNull()) return Variant::null();
    const int32_t wd = toLong(a[0]);
    if (wd < 1 || wd > 7) raise(kErrInvalidCall);
    const bool abbreviate = a.has(1) && !a[1].isEmpty() && toBool(a[1]);
    const int first = firstDayArg(a, 2);
    // Both numbers count from 1, so each gives up one to index the table: day 1 with weeks from
    // Monday (2) is index 1, "Monday".
    std::string name = kDayNames[static_cast<size_t>((wd - 1 + first - 1) % 7)];
    return Variant::string(abbreviate ? name.substr(0, 3) : name);
}

Variant rtMonthName(Engine&, Args a) {
    if (a[0].isNull()) return Variant::null();
    const int32_t m = toLong(a[0]);
    if (m < 1 || m > 12) raise(kErrInvalidCall);
    const bool abbreviate = a.has(1) && !a[1].isEmpty() && toBool(a[1]);
    std::string name = kMonthNames[static_cast<size_t>(m - 1)];
    return Variant::string(abbreviate ? name.substr(0, 3) : name);
}

Variant rtDateAdd(Engine&, Args a) {
    const Iv iv = intervalOf(a[0]);
    if (a[1].isNull() || a[2].isNull()) return Variant::null();
    // Fractions are cut towards zero, so 1.9 adds 1 and -1.9 takes 1 away.
    const double n = std::trunc(toDouble(a[1]));
    const double serial = toDate(a[2]);
    if (std::fabs(n) > 1e9) raise(kErrInvalidCall);
    switch (iv) {
    case Iv::Year:
    case Iv::Quarter:
    case Iv::Month: {
        DateParts p = dateParts(serial);
        const double per = iv == Iv::Year ? 12 : iv == Iv::Quarter ? 3 : 1;
        // Months are counted from year 0 with January as 0, so one addition carries over years.
        // January 2023 plus 1 month is 24277, which splits back into year 2023 and month 2.
        const auto months = static_cast<int64_t>(p.year) * 12 + (p.month - 1) + static_cast<int64_t>(n * per);
        const auto year = static_cast<int64_t>(std::floor(static_cast<double>(months) / 12.0));
        // The check comes before the cast to int and before daysInMonth, which needs a usable
        // year.
        if (year < 100 || year > 9999) raise(kErrInvalidCall);
        p.year = static_cast<int>(year);
        p.month = static_cast<int>(months - year * 12) + 1;
        const int last = daysInMonth(p.year, p.month);
        if (p.day > last) p.day = last;   // 31 January + 1 month is the month's last day
        return checkedDate(partsSerial(p));
    }
    case Iv::DayOfYear:
    case Iv::Day:
    // The sum must be made on the continuous count: -1.25 plus 2 days would directly give 0.75,
    // which is 18:00, while -0.75 + 2 = 1.25 keeps 06:00. The "w" interval adds plain days and
    // skips no weekends.
    case Iv::Weekday: return checkedDate(fromLinear(linear(serial) + n));
    case Iv::Week: return checkedDate(fromLinear(linear(serial) + 7 * n));
    case Iv::Hour:
    case Iv::Minute:
    case Iv::Second: {
        const double per = iv == Iv::Hour ? 3600 : iv == Iv::Minute ? 60 : 1;
        // The start is rounded to whole seconds first, so the fraction error of the serial does
        // not carry into the result.
        const double seconds = std::round(linear(serial) * 86400.0) + n * per;
        return checkedDate(fromLinear(seconds / 86400.0));
    }
    }
    raise(kErrInvalidCall);
}

Variant rtDateDiff(Engine&, Args a) {
    const Iv iv = intervalOf(a[0]);
    if (a[1].isNull() || a[2].isNull()) return Variant::null();
    const double s1 = toDate(a[1]), s2 = toDate(a[2]);
    const int first = firstDayArg(a, 3);
    // Called only for its range check; the value has no effect on the difference.
    firstWeekArg(a, 4);
    const DateParts p1 = dateParts(s1), p2 = dateParts(s2);
    const int64_t d1 = dayNumber(s1), d2 = dayNumber(s2);
    auto secs = [](int64_t day, const DateParts& p) {
        return day * 86400 + p.hour * 3600 + p.minute * 60 + p.second;
    };
    int64_t r = 0;
    switch (iv) {
    // Differences count boundaries crossed, not full spans: 31 December to 1 January is 1 year, 1
    // quarter and 1 month.
    case Iv::Year: r = p2.year - p1.year; break;
    case Iv::Quarter: r = (p2.year * 4 + (p2.month - 1) / 3) - (p1.year * 4 + (p1.month - 1) / 3); break;
    case Iv::Month: r = (p2.year * 12 + p2.month) - (p1.year * 12 + p1.month); break;
    case Iv::DayOfYear:
    case Iv::Day: r = d2 - d1; break;
    // "w" counts full spans of seven days, while "ww" below counts week starts passed. From a
    // Saturday to the next day, with weeks from Sunday, "w" gives 0 and "ww" gives 1.
    case Iv::Weekday: r = (d2 - d1) / 7; break;
    case Iv::Week: {
        // Both days are moved back to the start of their week, so the difference is an exact
        // multiple of 7.
        const int64_t w1 = d1 - (weekdayFrom(d1, first) - 1);
        const int64_t w2 = d2 - (weekdayFrom(d2, first) - 1);
        r = (w2 - w1) / 7;
        break;
    }
    case Iv::Hour: r = (d2 * 24 + p2.hour) - (d1 * 24 + p1.hour); break;
    case Iv::Minute: r = (d2 * 1440 + p2.hour * 60 + p2.minute) - (d1 * 1440 + p1.hour * 60 + p1.minute); break;
    case Iv::Second: r = secs(d2, p2) - secs(d1, p1); break;
    }
    // The sums are kept in 64 bits so that this test sees the true value; in seconds, a span of
    // some 68 years is already too long.
    if (r > INT32_MAX || r < INT32_MIN) raise(kErrOverflow);
    return Variant::lng(static_cast<int32_t>(r));
}

Variant rtDatePart(Engine&, Args a) {
    const Iv iv = intervalOf(a[0]);
    if (a[1].isNull()) return Variant::null();
    const double serial = toDate(a[1]);
    // Both week options are checked for each interval, so a bad one raises even when only the year
    // is asked for.
    const int first = firstDayArg(a, 2);
    const int firstWeek = firstWeekArg(a, 3);
    const DateParts p = dateParts(serial);
    const int64_t day = dayNumber(serial);
    int v = 0;
    switch (iv) {
    case Iv::Year: v = p.year; break;
    case Iv::Quarter: v = (p.month - 1) / 3 + 1; break;
    case Iv::Month: v = p.month; break;
    case Iv::DayOfYear: v = static_cast<int>(day - static_cast<int64_t>(dateSerial(p.year, 1, 1))) + 1; break;
    case Iv::Day: v = p.day; break;
    case Iv::Weekday: v = weekdayFrom(day, first); break;
    case Iv::Week: v = weekOfYear(day, p.year, first, firstWeek); break;
    case Iv::Hour: v = p.hour; break;
    case Iv::Minute: v = p.minute; break;
    case Iv::Second: v = p.second; break;
    }
    return Variant::integer(static_cast<int16_t>(v));
}

Variant rtFormatDateTime(Engine&, Args a) {
    if (a[0].isNull()) return Variant::null();
    const double serial = toDate(a[0]);
    // A missing or Empty format means 0, the general form made by dateText; numbers outside 0..4
    // raise.
    const int32_t format = a.has(1) && !a[1].isEmpty() ? toLong(a[1]) : 0;
    const DateParts p = dateParts(serial);
    char buf[96];
    switch (format) {
    case 0: return Variant::string(dateText(serial));
    case 1:
        std::snprintf(buf, sizeof buf, "%s, %s %d, %04d", kDayNames[static_cast<size_t>(dayOfWeek(dayNumber(serial)))],
                      kMonthNames[static_cast<size_t>(p.month - 1)], p.day, p.year);
        return Variant::string(buf);
    case 2: std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day); return Variant::string(buf);
    case 3:
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hour, p.minute, p.second);
        return Variant::string(buf);
    case 4: std::snprintf(buf, sizeof buf, "%02d:%02d", p.hour, p.minute); return Variant::string(buf);
    default: raise(kErrInvalidCall);
    }
}

Variant rtFormatNumber(Engine&, Args a) {
    if (a[0].isNull()) return Variant::null();
    return Variant::string(formatFixed(toDouble(a[0]), a));
}

Variant rtFormatPercent(Engine&, Args a) {
    if (a[0].isNull()) return Variant::null();
    // Scaling comes before rounding, so the decimals apply to the percentage: 0.125 gives
    // "12.50%". The sign goes after the closing parenthesis, as in "(12.50)%".
    return Variant::string(formatFixed(toDouble(a[0]) * 100.0, a) + "%");
}

}  // namespace vbs
