// Number texts, sort keys and length units.
#include "core/numtext.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "codepages.h"
#include "core/codec.h"
#include "core/textable.h"
#include "core/vbnum.h"

namespace {

// Converts numbers, dates, times and lengths between typed, stored and displayed text, and builds
// sort keys whose byte order follows the order of the values. The key builder leans on the date
// and time readers below, and the field lookup picks which kind of key a column needs. Two
// settings are shared by the whole program without a lock: the length unit, which the twip
// conversions read on every call (0 is centimetres, anything else inches), and the registered
// field service.
int16_t gLengthUnit = 0;
// Not owned: whoever registers the service keeps it alive until it is replaced or set back to
// null. While it is null, fields with an id of 0 or more sort as text.
FieldKindService* gFieldKindService = nullptr;

// n written in decimal, padded with leading zeros to width.
std::string padded(long long n, size_t width) {
    // Pads but does not cut: 7 at width 3 gives "007", 12345 at width 3 stays as it is. A minus
    // sign would end up behind the zeros, so callers pass values of zero or more.
    std::string digits = std::to_string(n);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

// The exact decimal digits of a whole-number double (no exponent).
std::string wholeDigits(double m) {
    // The largest double has 309 digits before the point, so 400 bytes are enough.
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, m, std::chars_format::fixed, 0);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

// Keys for magnitudes outside the plain range: a three-digit decimal exponent
// and 17 significant digits; for negatives both complemented so that larger
// magnitudes sort first.
std::string magnitudeKey(double magnitude, bool negative) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude,
                                   std::chars_format::scientific, 16);
    std::string_view text(buf, ec == std::errc() ? static_cast<size_t>(end - buf) : 0);
    size_t ePos = text.find('e');
    if (ePos == std::string_view::npos) return negative ? "-" : "2";
    int exponent = 0;
    // Scientific output has a sign right after the "e", as in "1.5e+30". Skipping two characters
    // leaves bare digits, and the next line puts a negative sign back.
    std::from_chars(text.data() + ePos + 2, text.data() + text.size(), exponent);
    if (text[ePos + 1] == '-') exponent = -exponent;
    std::string digits;
    for (char c : text.substr(0, ePos)) {
        if (glIsDigit(c)) digits.push_back(c);
    }
    if (negative) {
        // Nines' complement turns the order round: -1e8 gives "-991" then "8999...", -2e8 gives
        // "-991" then "7999...", so -2e8 sorts first. The leading "-" is a lower byte than "0",
        // which places these keys below those of the smaller negatives.
        for (char& c : digits) c = static_cast<char>('9' - (c - '0'));
        return "-" + padded(999 - exponent, 3) + digits;
    }
    return "2" + padded(exponent, 3) + digits;
}

}  // namespace

// Reads from the right because the last comma or point is the decimal one. In modes other than 0,
// "1.234,56" meets the comma first and makes it the point, then drops the "." further left, giving
// "1234.56". A lone separator therefore counts as decimal: "1,234" gives "1.234". Mode 0 drops
// nothing and turns each character it does not keep into a point.
std::string glNumTextNormalize(std::string_view text, int16_t mode) {
    const size_t n = text.size();
    size_t first = 0;
    size_t last = n;  // one past the last byte of the span
    // Mode -1 first cuts off surrounding words: "EUR 12,50 net" is read as "12,50" and gives
    // "12.50". Without a digit the right end stays at the end of the text.
    if (mode == -1) {
        for (size_t i = 0; i < n; ++i) {
            char c = text[i];
            if (glIsDigit(c) || c == '-' || c == ',' || c == '.') {
                first = i;
                break;
            }
        }
        for (size_t i = n; i > 0; --i) {
            if (glIsDigit(text[i - 1])) {
                last = i;
                break;
            }
        }
    }
    std::string out;  // built from the right, reversed at the end
    bool separatorSeen = false;
    for (size_t i = last; i > first; --i) {
        size_t k = i - 1;
        char c = text[k];
        // The plus sign is kept just behind an "E", so that an exponent such as "1E+20" survives.
        if (glIsDigit(c) || c == '-' || c == ' ' || c == 'E' ||
            (c == '+' && k > 0 && text[k - 1] == 'E')) {
            out.push_back(c);
        } else if (mode == 0) {
            out.push_back('.');
        } else if ((c == ',' || c == '.') && !separatorSeen) {
            out.push_back('.');
            separatorSeen = true;
        } else if (separatorSeen &&
                   (c == '`' || c == '\'' || c == '"' || c == ',' || c == '.')) {
            // a thousands separator left of the decimal point: dropped
        } else {
            out.push_back('.');
        }
    }
    return std::string(out.rbegin(), out.rend());
}

void glNumTextFix(std::string& text) { text = glNumTextNormalize(text, 0); }

double glClamp(std::string_view value, double lo, double hi) {
    double x = ccVal(value, 0);
    if (x < lo) return lo;
    if (x > hi) return hi;
    return x;
}

// Takes the detour over text so that both overloads judge the number as ccVal reads it; the result
// is the value read back, not necessarily the one passed in.
double glClamp(double value, double lo, double hi) { return glClamp(vbCStr(value), lo, hi); }

namespace {

// Two-digit years as the date serials read them: 00..29 are 2000..2029,
// 30..99 are 1930..1999.
int dtPivotYear(int twoDigits) { return twoDigits < 30 ? 2000 + twoDigits : 1900 + twoDigits; }

// Whether the locale's short date puts the month before the day (as
// "M/d/yy" does), so that a text with "/" reads month first.
bool dtMonthFirst(const QLocale& locale) {
    const QString f = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype d = f.indexOf(QLatin1Char('d'));
    const qsizetype m = f.indexOf(QLatin1Char('M'));
    // "M/d/yy" has M at 0 and d at 2, so month first; "dd.MM.yy" is day first, and so is a pattern
    // that lacks either letter.
    return m >= 0 && d >= 0 && m < d;
}

// A date typed as three numbers with one separator: "." or "-" day first,
// "/" in the locale's order of day and month, a four-digit first number a
// year (year, month, day with any of the three). Years have four digits or
// two (read by the pivot). nullopt for any other text and for numbers that
// name no date.
std::optional<QDate> dtNumericDate(const QString& s, const QLocale& locale) {
    QChar separator;
    for (const QChar c : s)
        if (c == u'.' || c == u'/' || c == u'-') {
            // The first separator found decides the split. A mixed text such as "24.12-2026" then
            // has two parts instead of three and is refused.
            separator = c;
            break;
        }
    if (separator.isNull()) return std::nullopt;
    const QStringList parts = s.split(separator);
    if (parts.size() != 3) return std::nullopt;
    int n[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const QString& p = parts[i];
        // The cap of four characters, together with the digit check below, keeps toInt within
        // range.
        if (p.isEmpty() || p.size() > 4) return std::nullopt;
        for (const QChar c : p)
            if (c < u'0' || c > u'9') return std::nullopt;
        n[i] = p.toInt();
    }
    int year = 0, month = 0, day = 0;
    if (parts[0].size() == 4) {
        if (parts[1].size() > 2 || parts[2].size() > 2) return std::nullopt;
        year = n[0];
        month = n[1];
        day = n[2];
    } else {
        const qsizetype yearDigits = parts[2].size();
        if (parts[0].size() > 2 || parts[1].size() > 2 || (yearDigits != 2 && yearDigits != 4))
            return std::nullopt;
        year = yearDigits == 2 ? dtPivotYear(n[2]) : n[2];
        // "03/04/26" is 4 March 2026 where the month comes first and 3 April 2026 elsewhere;
        // "03.04.26" is 3 April in both.
        const bool swap = separator == u'/' && dtMonthFirst(locale);
        day = swap ? n[1] : n[0];
        month = swap ? n[0] : n[1];
    }
    const QDate date(year, month, day);
    if (!date.isValid()) return std::nullopt;
    return date;
}

// A blank that may group digits: the space, the no-break space and the
// narrow and thin no-break spaces some locales group with.
bool tnIsBlank(QChar c) {
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009);
}

bool tnIsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A double from plain number syntax (digits, "-", ".", "e"), locale-free.
double tnParse(const std::string& plain) {
    double x = 0;
    std::from_chars(plain.data(), plain.data() + plain.size(), x);
    return x;
}

// Whether x has no more than places decimal places (within the precision
// of a double).
bool tnFitsPlaces(double x, int places) {
    // Tests whether scaling leaves a whole number. 0.07 times 100 comes out a hair above 7 in a
    // double and must still pass for two places, hence the tolerance; 1.25 with one place scales
    // to 12.5 and fails. The tolerance grows with the number because the rounding error does.
    const double scaled = x * std::pow(10.0, places);
    return std::fabs(scaled - std::round(scaled)) <= 1e-9 * std::max(1.0, std::fabs(scaled));
}

}  // namespace

// Tries the forms from the fixed ones to those that depend on the locale, and the first valid date
// wins. Changing the order changes how ambiguous texts are read.
std::optional<QDate> glReadDate(std::string_view text) {
    QString s = codecToQString(text).trimmed();
    if (s.isEmpty()) return std::nullopt;
    // The stored form "yyyy-mm-dd", alone or followed by a time.
    QString datePart = s.section(QLatin1Char(' '), 0, 0);
    QStringList parts = datePart.split(QLatin1Char('-'));
    if (parts.size() == 3 && parts[0].size() == 4) {
        bool okY = false, okM = false, okD = false;
        int y = parts[0].toInt(&okY), m = parts[1].toInt(&okM), d = parts[2].toInt(&okD);
        if (okY && okM && okD && parts[1].size() <= 2 && parts[2].size() <= 2) {
            QDate date(y, m, d);
            if (date.isValid()) return date;
        }
        // A text in the stored shape gets no second chance: "2026-02-30" ends here instead of
        // being tried against the locale's formats.
        return std::nullopt;
    }
    QLocale locale;
    // The common numeric forms, whatever the locale writes.
    if (auto date = dtNumericDate(s, locale)) return date;
    // The day, the month's name or its short name, the year ("24 Dec 2026"),
    // in the locale's names or in English ones.
    for (const QLocale& names : {locale, QLocale::c()})
        for (const QString& form : {QStringLiteral("d MMM yyyy"), QStringLiteral("d MMMM yyyy")}) {
            const QDate date = names.toDate(s, form);
            if (date.isValid()) return date;
        }
    // The program's own display form: the short date with the year widened
    // to four digits.
    QString shown = locale.dateFormat(QLocale::ShortFormat);
    if (!shown.contains(QLatin1String("yyyy"))) {
        // Turns a pattern like "dd.MM.yy" into "dd.MM.yyyy", since the two-digit pattern would not
        // take a full year.
        shown.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        const QDate date = locale.toDate(s, shown);
        if (date.isValid()) return date;
    }
    for (auto format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        QDate date = locale.toDate(s, format);
        if (!date.isValid()) continue;
        const QString pattern = locale.dateFormat(format);
        // Qt places two-digit years in the 1900s. Those from 1900 to 1929 move up a century, so
        // "29" becomes 2029 and "30" stays 1930, in line with dtPivotYear. A pattern with a
        // four-digit year is left alone, so a typed 1925 remains 1925.
        if (!pattern.contains(QLatin1String("yyyy")) && date.year() >= 1900 &&
            date.year() < 1930) {
            date = date.addYears(100);
        }
        return date;
    }
    return std::nullopt;
}

std::optional<QTime> glReadTime(std::string_view text) {
    QString s = codecToQString(text).trimmed();
    if (s.isEmpty()) return std::nullopt;
    // A date followed by a time: the time part.
    const qsizetype blank = s.indexOf(QLatin1Char(' '));
    // "24.12.2026 18:05" has a date before the blank, so the rest is read again as a time; the
    // text gets shorter with each call, so this ends. In "6:05 PM" the left part is no date and
    // the text is read whole.
    if (blank > 0 && glReadDate(codecFromQString(s.left(blank)))) {
        return glReadTime(codecFromQString(s.mid(blank + 1)));
    }
    QString upper = s.toUpper();
    int hourOffset = -1;  // -1: 24-hour form
    if (upper.endsWith(QLatin1String("AM")) || upper.endsWith(QLatin1String("PM"))) {
        hourOffset = upper.endsWith(QLatin1String("PM")) ? 12 : 0;
        s = s.left(s.size() - 2).trimmed();
    }
    QStringList parts = s.split(QLatin1Char(':'));
    if (parts.size() == 2 || parts.size() == 3) {
        int values[3] = {0, 0, 0};
        bool ok = true;
        for (qsizetype i = 0; i < parts.size() && ok; ++i) {
            const QString& p = parts[i];
            ok = !p.isEmpty() && p.size() <= 2;
            for (QChar ch : p) ok = ok && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
            if (ok) values[i] = p.toInt();
        }
        if (ok && values[1] <= 59 && values[2] <= 59) {
            int hour = values[0];
            if (hourOffset < 0) {
                if (hour <= 23) return QTime(hour, values[1], values[2]);
            } else if (hour >= 1 && hour <= 12) {
                // The remainder maps 12 to 0 before the offset is added: 12:30 AM gives 0:30,
                // 12:30 PM gives 12:30 and 6:05 PM gives 18:05.
                return QTime(hour % 12 + hourOffset, values[1], values[2]);
            }
        }
        // Once a text has one or two colons the answer is settled here; "25:00" is not tried
        // against the locale's formats.
        return std::nullopt;
    }
    // AM or PM needs the form with a colon: "6 PM" is refused.
    if (hourOffset >= 0) return std::nullopt;
    QLocale locale;
    for (auto format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        QTime time = locale.toTime(s, format);
        if (time.isValid()) return time;
    }
    return std::nullopt;
}

bool glIsTimeText(std::string_view text) { return glReadTime(text).has_value(); }

// Number keys start with a byte that ranks their class: "-" for -100000000 and below, "0" for
// other negatives, "1" for zero and up, "2" for 1e24 and up. Within a class the fixed width makes
// byte order equal numeric order.
std::string glSortKey(std::string_view text, int16_t kind) {
    switch (kind) {
    case kSortNumber: {
        double x = ccVal(text, 0);
        // Six decimals count; values that differ further right share a key. 1.5 becomes 1500000,
        // padded with zeros to 30 digits behind the "1".
        double m = std::floor(x * 1000000.0);
        if (m == 0.0) m = 0.0;  // no "-0"
        // Scaling can overflow for a number that is itself finite, from about 1.8e302, so the key
        // is made from x and not from m.
        if (!std::isfinite(m)) return magnitudeKey(std::fabs(x), x < 0);
        if (x < 0) {
            if (x <= -100000000.0) return magnitudeKey(-x, true);
            // Adding 1e14 makes negatives count upwards: -1.5 gives 99999998500000 and -1 gives
            // 99999999000000, so -1.5 sorts first. The limit checked above keeps the sum from
            // going below zero.
            std::string d = wholeDigits(m + 1e14);
            return "0" + std::string(30 - d.size(), '0') + d;
        }
        // 1e30 has 31 digits. Without this branch the unsigned 30 - d.size() below would wrap
        // round to a huge count.
        if (m >= 1e30) return magnitudeKey(x, false);
        std::string d = wholeDigits(m);
        return "1" + std::string(30 - d.size(), '0') + d;
    }
    case kSortDate: {
        auto date = glReadDate(text);
        // Unreadable text is its own key, so an empty date has an empty key and sorts before the
        // others.
        if (!date) return std::string(text);
        // 24 December 2026 gives "02026012024"; the fixed widths let a plain text comparison order
        // year, month and day.
        return padded(date->year(), 5) + padded(date->month(), 3) + padded(date->day(), 3);
    }
    case kSortTime: {
        auto time = glReadTime(text);
        if (!time) return std::string(text);
        return padded(time->hour(), 5) + padded(time->minute(), 3) + padded(time->second(), 3);
    }
    default:
        // Lower-casing by the code page in use makes the order ignore case. Digits are compared as
        // characters, so "10" comes before "9".
        return cp::toLower(codecCodePage(), text);
    }
}

void setFieldKindService(FieldKindService* service) { gFieldKindService = service; }
FieldKindService* fieldKindService() { return gFieldKindService; }

int16_t glFieldSortType(int16_t formIndex, int32_t fieldId) {
    // Negative ids are settled here and do not reach the service.
    if (fieldId < 0) return fieldId == -101 ? kSortNumber : kSortText;
    if (!gFieldKindService) return kSortText;
    switch (gFieldKindService->fieldValueKind(formIndex, fieldId)) {
    case 3: return kSortDate;
    case 7: return kSortTime;
    case 8:
    case 109: return kSortNumber;
    default: return kSortText;
    }
}

int16_t glLengthUnit() { return gLengthUnit; }
void glSetLengthUnit(int16_t unit) { gLengthUnit = unit; }

// An inch is exactly 1440 twips; a centimetre is 566.93, rounded to 567.
int glTwipsPerUnit(int inchFlag) { return inchFlag != 0 ? 1440 : 567; }

double glUnitsToTwips(double units) { return units * glTwipsPerUnit(gLengthUnit); }

std::string glTwipsToText(double twips, bool withUnit) {
    // Cuts down to thousandths instead of rounding: 1000 twips are 1.7636 cm and give 1.763, while
    // -1000 gives -1.764. Converting the text back can thus miss the original by up to a
    // thousandth of a unit.
    double y = std::floor(twips * 1000.0 / glTwipsPerUnit(gLengthUnit)) / 1000.0;
    std::string s = vbCStr(y);
    // Makes a decimal comma a point, so the text has the same form whatever vbCStr wrote.
    glNumTextFix(s);
    if (withUnit) s += " " + glUnitName();
    return s;
}

std::string glUnitName() { return txtGet(1661, gLengthUnit != 0 ? 1 : 0); }

// Scans strictly from left to right: sign, whole digits with optional grouping, decimal point,
// decimals, exponent. The fault becomes kNone just before the last return, so an early return for
// bad syntax leaves the fault a new TypedNumber starts with. Range is tested before precision, so
// a number that breaks both limits is reported as out of range.
TypedNumber glReadTypedNumber(std::string_view text, const QLocale& locale, int maxDecimals, double limit) {
    TypedNumber r;
    const QString s = codecToQString(text).trimmed();
    const QString point = locale.decimalPoint();
    QString group = locale.groupSeparator();
    // If both signs are the same, the character is read as the decimal point.
    if (group == point) group.clear();
    const qsizetype n = s.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (s[i] == u'-' || s[i] == u'+' || s[i] == QChar(0x2212))) {
        negative = s[i] != u'+';
        ++i;
    }
    // The whole digits, grouped by threes or not at all, with one kind of
    // separator: the locale's or a blank.
    std::string whole;
    int run = 0;            // digits since the last group separator
    int separatorKind = 0;  // 0 none yet, 1 the locale's, 2 a blank
    while (i < n) {
        const QChar c = s[i];
        if (tnIsDigit(c)) {
            whole += static_cast<char>(c.unicode());
            ++run;
            ++i;
            continue;
        }
        int kind = 0;
        qsizetype length = 1;
        // A locale that groups with a blank is left to the next branch, so that any of the blanks
        // tnIsBlank knows will do, not just the locale's own.
        if (!group.isEmpty() && !tnIsBlank(group[0]) && s.mid(i, group.size()) == group) {
            kind = 1;
            length = group.size();
        } else if (tnIsBlank(c)) {
            kind = 2;
        }
        if (kind == 0) break;
        const bool firstGroup = separatorKind == 0;
        // The first group has one to three digits, later ones exactly three, and the separator may
        // not change midway. "1234 567" fails because four digits precede the blank.
        if (run == 0 || run > 3 || (!firstGroup && run != 3) || (!firstGroup && kind != separatorKind)) return r;
        separatorKind = kind;
        run = 0;
        i += length;
    }
    // The last group must be complete too. Where the comma groups, "1,25" is refused rather than
    // taken as 125 or 1.25.
    if (separatorKind != 0 && run != 3) return r;
    std::string decimals;
    if (i < n && !point.isEmpty() && s.mid(i, point.size()) == point) {
        i += point.size();
        while (i < n && tnIsDigit(s[i])) decimals += static_cast<char>(s[i++].unicode());
    }
    // Digits on one side of the point are enough: ".5" and "5." pass, "." alone does not.
    if (whole.empty() && decimals.empty()) return r;
    std::string exponent;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < n && (s[i] == u'-' || s[i] == u'+')) exponent += static_cast<char>(s[i++].unicode());
        const size_t signLength = exponent.size();
        while (i < n && tnIsDigit(s[i])) exponent += static_cast<char>(s[i++].unicode());
        if (exponent.size() == signLength || exponent.size() - signLength > 4) return r;
        // The size test above guarantees at least one digit, so front() has a character to look
        // at.
        if (exponent.front() == '+') exponent.erase(0, 1);
    }
    if (i != n) return r;

    const size_t firstDigit = whole.find_first_not_of('0');
    // "007" becomes "7", and an empty or all-zero whole part becomes "0", so ".5" is stored as
    // "0.5".
    whole = firstDigit == std::string::npos ? "0" : whole.substr(firstDigit);
    double x = 0;
    if (!exponent.empty()) {
        x = tnParse(whole + "." + (decimals.empty() ? "0" : decimals) + "e" + exponent);
        if (negative) x = -x;
        if (!std::isfinite(x) || std::fabs(x) > limit) {
            r.fault = TypedNumber::kOutOfRange;
            return r;
        }
        if (maxDecimals >= 0 && !tnFitsPlaces(x, maxDecimals)) {
            r.fault = TypedNumber::kTooPrecise;
            return r;
        }
        r.plain = vbCStr(x);
    } else {
        // Surplus zeros are no loss of precision: with two places "2.500" becomes "2.50", while
        // "2.505" keeps its three decimals and ends as kTooPrecise.
        if (maxDecimals >= 0)
            while (decimals.size() > static_cast<size_t>(maxDecimals) && decimals.back() == '0') decimals.pop_back();
        std::string plain = whole;
        if (!decimals.empty()) plain += "." + decimals;
        x = tnParse(plain);
        // The sign has not been applied yet, so one comparison limits the magnitude in both
        // directions.
        if (!std::isfinite(x) || x > limit) {
            r.fault = TypedNumber::kOutOfRange;
            return r;
        }
        if (maxDecimals >= 0 && decimals.size() > static_cast<size_t>(maxDecimals)) {
            r.fault = TypedNumber::kTooPrecise;
            return r;
        }
        // Keeps the typed digits instead of printing the double, so "12.50" retains its last zero
        // where two places are allowed. Zero loses its minus: "-0.00" gives "0.00".
        r.plain = (negative && x != 0 ? "-" : "") + plain;
    }
    r.fault = TypedNumber::kNone;
    return r;
}

std::string glTypedNumberExample(const QLocale& locale, int decimals) {
    const int places = decimals < 0 ? 2 : decimals;
    QString group = locale.groupSeparator();
    if (group.isEmpty() || tnIsBlank(group[0])) group = QStringLiteral(" ");
    QString out = QStringLiteral("1") + group + QStringLiteral("250");
    // Pads or cuts "75" to the wanted length: one place gives "7", three give "750". With two
    // places, a comma for groups and a point for decimals the example reads "1,250.75".
    if (places > 0) out += locale.decimalPoint() + QStringLiteral("75").leftJustified(places, u'0', true);
    return codecFromQString(out);
}

std::string glTypedNumberText(std::string_view stored, const QLocale& locale) {
    bool digit = false;
    for (const char c : stored) {
        // One character outside plain number syntax returns the stored text untouched, so words
        // and names pass through unchanged.
        if (glIsDigit(c)) digit = true;
        else if (c != '-' && c != '.' && c != 'E' && c != '+') return std::string(stored);
    }
    if (!digit) return std::string(stored);
    const QString point = locale.decimalPoint();
    if (point == QStringLiteral(".")) return std::string(stored);
    QString out = codecToQString(stored);
    // Just the point is exchanged and no grouping is added: "1250.75" becomes "1250,75" where the
    // comma is decimal, which glReadTypedNumber reads back in the same locale.
    out.replace(u'.', point);
    return codecFromQString(out);
}
