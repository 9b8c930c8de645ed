// The general value formatter: numbers, dates and texts by picture patterns.
#include "formula/valueformat.h"

#include <QDate>
#include <QTime>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "codepages.h"
#include "core/codec.h"
#include "core/datetext.h"
#include "core/vbnum.h"

namespace {

// Holds the formatter's one locale for the whole process. It starts empty: tfFormatLocale fills it
// from the system on first request, and tfSetFormatLocale fills or replaces it directly.
std::optional<QLocale>& localeSlot() {
    static std::optional<QLocale> slot;
    return slot;
}

// ---- Values --------------------------------------------------------------

enum class ValueKind { Empty, Number, Date, Text };

// What readValue makes of the input text. The text itself is not kept here, so functions that may
// have to return it unchanged take the original bytes as a separate argument. For Empty and Text
// the number stays 0.
struct Value {
    ValueKind kind = ValueKind::Empty;
    double number = 0;  // the number, or the date serial
};

// An empty text counts as no digits, so callers that allow a missing part have to test for that
// themselves, as isPlainNumber does.
bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Accepts an optional minus, digits and at most one point, with digits missing on one side of it
// at most: "-.5" and "5." pass, "." and "-" do not. A plus sign, blanks, grouping or an exponent
// such as "1e5" fail, and the value is then tried as a date and finally taken as text.
bool isPlainNumber(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    const size_t point = s.find('.');
    if (point == std::string_view::npos) return allDigits(s);
    const std::string_view a = s.substr(0, point), b = s.substr(point + 1);
    if (a.empty() && b.empty()) return false;
    return (a.empty() || allDigits(a)) && (b.empty() || allDigits(b));
}

// Does no checking of its own: the n characters from at must exist and be digits, which
// dateSerialOf tests first.
int digitsAt(std::string_view s, size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) v = v * 10 + (s[i] - '0');
    return v;
}

// Subtracting this from a Julian day gives the serial, so 1900-01-01 (Julian day 2415021) becomes
// 2.
constexpr qint64 kDayZeroJulian = 2415019;  // 1899-12-30

// Reads exactly three shapes, told apart by length: "yyyy-mm-dd" (10), "hh:mm:ss" (8) and both
// joined by one blank (19). The length tests come before the lambdas run because those index fixed
// positions without checking bounds. A time alone gives just the day fraction, so "12:00:00" is
// 0.5.
std::optional<double> dateSerialOf(std::string_view s) {
    auto dateAt = [&](size_t at) -> std::optional<double> {
        if (!allDigits(s.substr(at, 4)) || s[at + 4] != '-' || !allDigits(s.substr(at + 5, 2)) ||
            s[at + 7] != '-' || !allDigits(s.substr(at + 8, 2)))
            return std::nullopt;
        const QDate d(digitsAt(s, at, 4), digitsAt(s, at + 5, 2), digitsAt(s, at + 8, 2));
        // Digits in the right places are not enough: 2023-02-30 has the shape of a date but is
        // refused here and ends up as text.
        if (!d.isValid()) return std::nullopt;
        return static_cast<double>(d.toJulianDay() - kDayZeroJulian);
    };
    auto timeAt = [&](size_t at) -> std::optional<double> {
        if (!allDigits(s.substr(at, 2)) || s[at + 2] != ':' || !allDigits(s.substr(at + 3, 2)) ||
            s[at + 5] != ':' || !allDigits(s.substr(at + 6, 2)))
            return std::nullopt;
        const int h = digitsAt(s, at, 2), m = digitsAt(s, at + 3, 2), sec = digitsAt(s, at + 6, 2);
        if (h > 23 || m > 59 || sec > 59) return std::nullopt;
        return (h * 3600 + m * 60 + sec) / 86400.0;
    };
    if (s.size() == 10) return dateAt(0);
    if (s.size() == 8) return timeAt(0);
    if (s.size() == 19 && s[10] == ' ') {
        const auto d = dateAt(0);
        const auto t = timeAt(11);
        if (d && t) return *d + *t;
    }
    return std::nullopt;
}

// The order of the tests settles the kind: empty, then number, then date, and whatever is left is
// text. Only the fixed date shapes count, so a date written in the locale's own style is treated
// as text.
Value readValue(std::string_view text) {
    if (text.empty()) return {};
    if (isPlainNumber(text)) return {ValueKind::Number, ccVal(text, 0)};
    if (const auto serial = dateSerialOf(text)) return {ValueKind::Date, *serial};
    return {ValueKind::Text, 0};
}

// ---- Patterns ------------------------------------------------------------

QString lower(const QString& s) { return s.toLower(); }

// Near the end of the section mid() returns a shorter piece, which simply compares unequal, so
// callers may ask at any position without a length check.
bool startsWithNoCase(const QString& s, qsizetype at, QLatin1StringView word) {
    return s.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// The pattern cut at ";" outside quotes and escapes.
std::vector<QString> splitSections(const QString& pattern) {
    // Starts with one section, so the result is never empty and callers may read sections[0] even
    // for an empty pattern. Quotes and backslashes are kept in the pieces because the later passes
    // interpret them again. "0;;x" gives three sections, the middle one empty.
    std::vector<QString> out(1);
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"') quoted = !quoted;
        // The escaped character is copied along with its backslash, so "\;" does not cut the
        // pattern and an escaped quote does not open a quoted part. Inside quotes a backslash is
        // an ordinary character.
        if (!quoted && c == u'\\' && i + 1 < pattern.size()) {
            out.back() += c;
            out.back() += pattern[++i];
            continue;
        }
        if (!quoted && c == u';') {
            out.emplace_back();
            continue;
        }
        out.back() += c;
    }
    return out;
}

enum class PatternKind { Literal, Number, Date, Text };

// A section with a digit placeholder is a number pattern (date patterns
// have none, so letters of a unit such as "0 items" stay literal); else one
// with a date or time token is a date pattern; else text tokens make a text
// pattern.
PatternKind patternKind(const QString& section) {
    bool digits = false, date = false, number = false, text = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            // Stops on the closing quote, and the loop's own step moves past it. With no closing
            // quote the rest of the section counts as quoted.
            i = end < 0 ? section.size() : end;
            continue;
        }
        if (c == u'\\') {
            ++i;
            continue;
        }
        const QChar l = c.toLower();
        if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u'n' || l == u's' ||
            l == u'w' || l == u'q' || l == u'c' || startsWithNoCase(section, i, QLatin1StringView("ttttt")) ||
            startsWithNoCase(section, i, QLatin1StringView("am/pm")) ||
            startsWithNoCase(section, i, QLatin1StringView("a/p")) ||
            startsWithNoCase(section, i, QLatin1StringView("ampm")))
            date = true;
        if (c == u'0' || c == u'#') digits = true;
        // These signs are noted apart from the digit placeholders because they also occur as
        // punctuation in date patterns: "dd.mm.yyyy" sets number as well as date.
        if (c == u'%' || c == u'.' || c == u',') number = true;
        if (c == u'@' || c == u'&' || c == u'<' || c == u'>' || c == u'!') text = true;
    }
    // The order of these tests is the precedence. Date comes before number so that "dd.mm.yyyy"
    // stays a date pattern. Number comes last and catches sections such as "%" that have no digit
    // placeholder.
    if (digits) return PatternKind::Number;
    if (date) return PatternKind::Date;
    if (text) return PatternKind::Text;
    if (number) return PatternKind::Number;
    return PatternKind::Literal;
}

// The literal text of a section: quoted parts, escaped characters and any
// character that is no placeholder.
QString literalText(const QString& section) {
    // Used for the fourth section, which is written for an empty value. With no value to fill
    // them, the placeholders are dropped, while points, commas and letters stay.
    QString out;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            out += section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            i = end < 0 ? section.size() : end;
        } else if (c == u'\\') {
            if (i + 1 < section.size()) out += section[++i];
        } else if (c != u'0' && c != u'#' && c != u'@' && c != u'&' && c != u'<' && c != u'>' &&
                   c != u'!') {
            out += c;
        }
    }
    return out;
}

QString ascii(const std::string& s) { return QString::fromLatin1(s); }

// The separator character of a locale format: the first character that is no
// letter, quote or blank.
QChar separatorOf(const QString& format, QChar fallback) {
    // For a short date format such as "dd.MM.yyyy" this finds ".", and for "HH:mm" it finds ":".
    // The fallback serves formats made up only of letters, quotes and blanks.
    for (QChar c : format)
        if (!c.isLetter() && c != u'\'' && c != u' ') return c;
    return fallback;
}

// ---- Numbers -------------------------------------------------------------

QString generalNumber(double x, const QLocale& locale) {
    // Only the decimal point is adapted to the locale; no group separators are added.
    QString s = ascii(vbCStr(x));
    s.replace(u'.', locale.decimalPoint());
    return s;
}

QString groupDigits(const QString& digits, const QLocale& locale) {
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Puts a separator wherever the count of digits still to come is a multiple of three:
        // "1234567" is cut before 2 (six left) and before 5 (three left).
        if (i > 0 && (n - i) % 3 == 0) out += locale.groupSeparator();
        out += digits[i];
    }
    return out;
}

bool isDigitPlaceholder(QChar c) { return c == u'0' || c == u'#'; }

// Works in two passes over the same section. The first counts placeholders and finds the scaling,
// grouping and exponent, since the digits can't be rounded or placed until all of that is known;
// the second writes digits and literals in order. Both passes must skip quotes and escapes alike,
// or the counts would not match the placeholders written. The value is handled without its sign,
// which is added at the end if withSign is set.
QString formatNumberSection(const QString& section, double x, bool withSign, const QLocale& locale) {
    // First pass: the layout the section asks for.
    int intZeros = 0, intPlaces = 0, fracPlaces = 0, fracZeros = 0, expZeros = 0, percent = 0;
    bool point = false, grouping = false, sci = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            i = end < 0 ? section.size() : end;
        } else if (c == u'\\') {
            ++i;
        } else if (sci) {
            if (c == u'0') ++expZeros;
        } else if (isDigitPlaceholder(c)) {
            if (point) {
                ++fracPlaces;
                // Remembers the position of the last "0" after the point, not how many there are.
                // In "0.0#0" it is 3, so the "#" before the last "0" keeps its zero too.
                if (c == u'0') fracZeros = fracPlaces;
            } else {
                ++intPlaces;
                if (c == u'0') ++intZeros;
            }
        } else if (c == u'.') {
            // From here on placeholders count as fraction places.
            point = true;
        } else if (c == u',' && !point && intPlaces > 0) {
            // A comma asks for grouping only after an integer placeholder and before the point.
            // "#,##0.00" gives 4 integer places, 1 integer zero, 2 fraction places and grouping.
            grouping = true;
        } else if (c == u'%') {
            ++percent;
        } else if ((c == u'E' || c == u'e') && i + 1 < section.size() &&
                   (section[i + 1] == u'+' || section[i + 1] == u'-') && intPlaces + fracPlaces > 0) {
            // Reached only after a digit placeholder, so an "E+" earlier in the section remains
            // literal. The sign is skipped here, and the zeros that follow set the least width of
            // the exponent.
            sci = true;
            ++i;
        }
    }
    double v = std::fabs(x);
    // Each "%" scales by 100 before rounding, so 0.125 under "0.0%" becomes 12.5. The sign itself
    // is written by the second pass as an ordinary character.
    for (int i = 0; i < percent; ++i) v *= 100;
    std::string intDigits, fracDigits;
    int exponent = 0;
    if (sci) {
        // The number of integer places is the number of digits before the point in scientific
        // form. With "##0.0E+0", 12345 has exponent 4, less 2 for the extra places, so it is
        // written as 123.5E+2.
        const int lead = std::max(intPlaces, 1);
        if (v != 0) {
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.14e", v);
            exponent = std::atoi(std::strchr(buf, 'e') + 1) - (lead - 1);
        }
        // Rounding can add an integer digit. With "0.0E+0", 9.99 rounds to 10.0, which is too
        // long, so the exponent goes up by one and the second attempt rounds 0.999 to 1.0.
        for (int attempt = 0; attempt < 2; ++attempt) {
            tfRoundDigits(v / std::pow(10.0, exponent), fracPlaces, intDigits, fracDigits);
            if (static_cast<int>(intDigits.size()) <= lead) break;
            ++exponent;  // 9.99 rounded up to 10.0
        }
    } else {
        tfRoundDigits(v, fracPlaces, intDigits, fracDigits);
    }
    // Drops trailing zeros that only "#" places hold: 1.5 under "0.0##" keeps one fraction digit,
    // and under "0.00#" it keeps two.
    while (static_cast<int>(fracDigits.size()) > fracZeros && !fracDigits.empty() &&
           fracDigits.back() == '0')
        fracDigits.pop_back();
    // Without a "0" before the point a zero integer part vanishes, so 0.5 under "#.##" is written
    // ".5". This relies on tfRoundDigits returning exactly "0" for an integer part of zero.
    if (intDigits == "0" && intZeros == 0) intDigits.clear();
    while (static_cast<int>(intDigits.size()) < intZeros) intDigits.insert(intDigits.begin(), '0');
    const QString intText = ascii(intDigits);

    // Second pass: writing.
    QString out;
    int intSeen = 0, fracSeen = 0;
    bool inFrac = false, inExp = false, expWritten = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            out += section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            i = end < 0 ? section.size() : end;
        } else if (c == u'\\') {
            if (i + 1 < section.size()) out += section[++i];
        } else if (inExp && isDigitPlaceholder(c)) {
            // The first exponent placeholder writes the whole exponent, padded to the number of
            // zeros, and the others write nothing: exponent 4 under "E+00" gives "04".
            if (!expWritten) {
                QString e = QString::number(std::abs(exponent));
                while (e.size() < expZeros) e.prepend(u'0');
                out += e;
                expWritten = true;
            }
        } else if (isDigitPlaceholder(c) && !inFrac) {
            // The leftmost placeholder takes every digit the others leave.
            const int n = static_cast<int>(intText.size());
            if (grouping) {
                // With grouping, all integer digits go out at the first placeholder and the
                // remaining integer placeholders write nothing, since the separators depend on the
                // length of the number and not on where the commas stand.
                if (intSeen == 0) out += groupDigits(intText, locale);
            } else if (intSeen == 0) {
                // Digits are lined up from the right. For 12345 under "##-##" (n 5, places 2) the
                // first placeholder takes 4 digits and the result is "1234-5". With fewer digits
                // than places the count is held at 0 and nothing is written.
                out += intText.left(std::max(0, n - intPlaces + 1));
            } else {
                // Negative while the number has fewer digits than the pattern has places left, so
                // 7 under "###" writes nothing for the first two and 7 for the last.
                const int index = n - intPlaces + intSeen;
                if (index >= 0 && index < n) out += intText[index];
            }
            ++intSeen;
        } else if (isDigitPlaceholder(c)) {
            // Digits trimmed above leave their "#" places empty.
            if (fracSeen < static_cast<int>(fracDigits.size()))
                out += QChar::fromLatin1(fracDigits[static_cast<size_t>(fracSeen)]);
            ++fracSeen;
        } else if (c == u'.' && !inFrac && !inExp) {
            // The point is written whether or not any fraction digits remain, so 5 under "0.#"
            // gives "5.".
            out += locale.decimalPoint();
            inFrac = true;
        } else if (c == u',' && !inFrac && !inExp) {
            // grouping is written with the digits
        } else if (sci && !inExp && (c == u'E' || c == u'e') && i + 1 < section.size() &&
                   (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            out += c;
            // "E+" shows the sign of the exponent either way, "E-" only when it is negative.
            if (exponent < 0) out += u'-';
            else if (section[i + 1] == u'+') out += u'+';
            ++i;
            inExp = true;
            inFrac = true;
        } else {
            out += c;
        }
    }
    // The sign goes before the whole text, literals included: -5 under "$0" gives "-$5".
    if (withSign && x < 0) out.prepend(u'-');
    return out;
}

// ---- Dates ---------------------------------------------------------------

struct DateParts {
    QDate date;
    QTime time;
};

// Splits a serial into calendar day and time of day. The day is the part before the point and the
// time is the size of the fraction regardless of sign, so -1.25 is 06:00 on 1899-12-29. Callers
// treat an empty result as a value that can't be shown as a date.
std::optional<DateParts> dateParts(double serial) {
    if (!(std::fabs(serial) <= 2958465.0 + 1)) return std::nullopt;  // NaN or past 9999
    double days = std::trunc(serial);
    // Rounds to whole seconds, because a time such as 12:34:56 has no exact binary fraction and
    // cutting it off could show one second less.
    long long seconds = std::llround(std::fabs(serial - days) * 86400.0);
    // A fraction just below one can round up to a full day, which QTime can't hold. 1.999999 gives
    // 86400 seconds and is carried to day 2 at 00:00.
    if (seconds >= 86400) {
        seconds -= 86400;
        days += serial < 0 ? -1 : 1;
    }
    DateParts p;
    p.date = QDate::fromJulianDay(static_cast<qint64>(days) + kDayZeroJulian);
    p.time = QTime(0, 0).addSecs(static_cast<int>(seconds));
    if (!p.date.isValid()) return std::nullopt;
    return p;
}

// Sunday 1 .. Saturday 7.
int weekdaySunday(const QDate& d) { return d.dayOfWeek() % 7 + 1; }

QString longTimeFormat(const QLocale& locale) {
    QString f = locale.timeFormat(QLocale::ShortFormat);
    // Adds seconds to a short format that lacks them, right after the minutes: "HH:mm" becomes
    // "HH:mm:ss" and "h:mm AP" becomes "h:mm:ss AP".
    if (!f.contains(u's')) {
        const qsizetype m = f.lastIndexOf(u'm');
        if (m >= 0) f.insert(m + 1, QStringLiteral(":ss"));
    }
    return f;
}

QString shortDate(const QDate& d, const QLocale& locale) {
    return codecToQString(glShortDateText(d, locale));
}

QString longTime(const QTime& t, const QLocale& locale) {
    return locale.toString(t, longTimeFormat(locale));
}

// Leaves out the half that says nothing: 0.5 shows only the time, a whole serial only the date.
// Serial 0 has no time, so it is shown as the date 1899-12-30.
QString generalDate(const DateParts& p, double serial, const QLocale& locale) {
    const bool hasTime = p.time != QTime(0, 0);
    if (std::trunc(serial) == 0 && hasTime) return longTime(p.time, locale);
    if (!hasTime) return shortDate(p.date, locale);
    return shortDate(p.date, locale) + u' ' + longTime(p.time, locale);
}

// Compares lower-cased characters, so c has to be passed in lower case. "Mmm" counts as a run of
// three.
int runLength(const QString& s, qsizetype at, QChar c) {
    int n = 0;
    while (at + n < s.size() && s[at + n].toLower() == c) ++n;
    return n;
}

QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0')); }

// Walks the section token by token, each branch moving i past what it used. An unknown character
// is copied as it stands. A serial that dateParts refuses gives an empty text, so callers that
// want the original value back check dateParts first.
QString formatDateSection(const QString& section, double serial, const QLocale& locale) {
    const auto parts = dateParts(serial);
    if (!parts) return {};
    const QDate& d = parts->date;
    const QTime& t = parts->time;
    const QLocale::FormatType longNames = QLocale::LongFormat, shortNames = QLocale::ShortFormat;
    // Looked up before the loop because the hour usually stands ahead of the marker that turns it
    // into a twelve-hour one.
    const bool twelve = section.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                        section.contains(QLatin1String("a/p"), Qt::CaseInsensitive) ||
                        section.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
    const QChar dateSep = separatorOf(locale.dateFormat(QLocale::ShortFormat), u'/');
    const QChar timeSep = separatorOf(locale.timeFormat(QLocale::ShortFormat), u':');
    int hour = t.hour();
    // Hours 0 and 12 both show as 12, and 13 shows as 1. The choice of am or pm uses the unchanged
    // hour.
    if (twelve) hour = hour % 12 == 0 ? 12 : hour % 12;
    const bool pm = t.hour() >= 12;

    QString out;
    // Tells the two meanings of "m" apart: set by an hour and cleared by most other tokens, but
    // not by separators. In "hh:mm dd/mm" the first "mm" is minutes and the second is the month.
    bool afterHour = false;
    for (qsizetype i = 0; i < section.size();) {
        const QChar c = section[i];
        const QChar l = c.toLower();
        if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            out += section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            i = end < 0 ? section.size() : end + 1;
            continue;
        }
        if (c == u'\\') {
            if (i + 1 < section.size()) out += section[i + 1];
            i += 2;
            continue;
        }
        // The markers are tested ahead of the single letters, otherwise the "m" in them would be
        // read as a month. The text is cut from the pattern itself, so "am/pm" and "AM/PM" keep
        // their own case.
        if (startsWithNoCase(section, i, QLatin1StringView("am/pm"))) {
            const QString text = pm ? section.mid(i + 3, 2) : section.mid(i, 2);
            out += text;
            i += 5;
            continue;
        }
        if (startsWithNoCase(section, i, QLatin1StringView("a/p"))) {
            out += pm ? section[i + 2] : section[i];
            i += 3;
            continue;
        }
        if (startsWithNoCase(section, i, QLatin1StringView("ampm"))) {
            out += pm ? locale.pmText() : locale.amText();
            i += 4;
            continue;
        }
        const int n = runLength(section, i, l);
        if (l == u'd') {
            // Runs of one to four give the day or its name, five the short date, and six or more
            // the long date. The whole run is used up, however long.
            switch (std::min(n, 6)) {
            case 1: out += QString::number(d.day()); break;
            case 2: out += two(d.day()); break;
            case 3: out += locale.dayName(d.dayOfWeek(), shortNames); break;
            case 4: out += locale.dayName(d.dayOfWeek(), longNames); break;
            case 5: out += shortDate(d, locale); break;
            default: out += locale.toString(d, QLocale::LongFormat); break;
            }
            i += n;
            afterHour = false;
        } else if (l == u'w') {
            if (n >= 2) {
                const int jan1 = weekdaySunday(QDate(d.year(), 1, 1));
                // Week 1 is the week holding January 1, and weeks begin on Sunday. If January 1 is
                // a Saturday (7), day 1 gives 6 / 7 + 1 = 1 and day 2, a Sunday, gives 7 / 7 + 1 =
                // 2.
                out += QString::number((d.dayOfYear() + jan1 - 2) / 7 + 1);
                i += 2;
            } else {
                out += QString::number(weekdaySunday(d));
                i += 1;
            }
            afterHour = false;
        } else if (l == u'm') {
            // Only "m" and "mm" can mean minutes; three or more are a month name even right after
            // an hour.
            if (n <= 2 && afterHour) {
                out += n == 1 ? QString::number(t.minute()) : two(t.minute());
            } else if (n == 1) {
                out += QString::number(d.month());
            } else if (n == 2) {
                out += two(d.month());
            } else if (n == 3) {
                out += locale.monthName(d.month(), shortNames);
            } else {
                out += locale.monthName(d.month(), longNames);
            }
            i += n;
            afterHour = false;
        } else if (l == u'q') {
            // Months 1 to 3 give 1, and November gives 10 / 3 + 1 = 4.
            out += QString::number((d.month() - 1) / 3 + 1);
            i += 1;
        } else if (l == u'y') {
            if (n == 1) out += QString::number(d.dayOfYear());
            else if (n == 2) out += two(d.year() % 100);
            else out += QString::number(d.year());
            // Takes four letters at most, so a fifth "y" starts a new token and writes the day of
            // the year.
            i += n <= 2 ? n : 4 <= n ? 4 : n;
            afterHour = false;
        } else if (l == u'h') {
            out += n >= 2 ? two(hour) : QString::number(hour);
            i += std::min(n, 2);
            afterHour = true;
        } else if (l == u'n') {
            out += n >= 2 ? two(t.minute()) : QString::number(t.minute());
            i += std::min(n, 2);
        } else if (l == u's') {
            out += n >= 2 ? two(t.second()) : QString::number(t.second());
            i += std::min(n, 2);
            afterHour = false;
        } else if (l == u't' && n >= 5) {
            out += longTime(t, locale);
            i += 5;
        } else if (l == u'c') {
            out += generalDate(*parts, serial, locale);
            i += 1;
        } else if (c == u'/') {
            out += dateSep;
            i += 1;
        } else if (c == u':') {
            out += timeSep;
            i += 1;
        } else {
            out += c;
            i += 1;
        }
    }
    return out;
}

// ---- Texts ---------------------------------------------------------------

QString formatTextSection(const QString& section, std::string_view value) {
    std::string bytes(value);
    // Case is changed on the bytes in the codec's code page, before conversion. With both signs
    // present the upper-casing runs last and decides.
    if (section.contains(u'<')) bytes = cp::toLower(codecCodePage(), bytes);
    if (section.contains(u'>')) bytes = cp::toUpper(codecCodePage(), bytes);
    const QString text = codecToQString(bytes);
    const bool leftToRight = section.contains(u'!');
    int places = 0;
    for (QChar c : section)
        if (c == u'@' || c == u'&') ++places;
    // Characters per placeholder, in the pattern's order; the first (or,
    // filling from the left, the last) takes the characters left over.
    const qsizetype n = text.size();
    QString out;
    int seen = 0;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            out += section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            i = end < 0 ? section.size() : end;
        } else if (c == u'\\') {
            if (i + 1 < section.size()) out += section[++i];
        } else if (c == u'@' || c == u'&') {
            qsizetype index;
            if (leftToRight) {
                index = seen;
            } else {
                index = n - places + seen;
                // Characters beyond the number of places go ahead of the first one: "abcd" under
                // "@@" has index 2, so "ab" is written here and "c" and "d" fill the places.
                if (seen == 0 && index > 0) out += text.left(index);
            }
            if (index >= 0 && index < n) out += text[index];
            else if (c == u'@') out += u' ';
            // Filling from the left, the surplus follows the last place instead, so no characters
            // are cut off.
            if (leftToRight && seen == places - 1 && n > places) out += text.mid(places);
            ++seen;
        } else if (c != u'<' && c != u'>' && c != u'!') {
            out += c;
        }
    }
    // A section such as ">" has no places, so the whole text is added after any literals.
    if (places == 0) out += text;
    return out;
}

// ---- Named formats -------------------------------------------------------

std::optional<QString> namedFormat(const QString& name, const Value& v, std::string_view value,
                                   const QLocale& locale) {
    // Names match as a whole and without case. No match returns nullopt, which tells tfFormatValue
    // to read the text as a pattern.
    const QString key = lower(name);
    // Numbers and dates are interchangeable here: a date can be shown as its serial and a number
    // as the day it stands for. A text value under a known name comes back unchanged.
    const bool isNumber = v.kind == ValueKind::Number || v.kind == ValueKind::Date;
    auto number = [&](const char* pattern) -> QString {
        if (!isNumber) return codecToQString(value);
        const std::vector<QString> sections = splitSections(QString::fromLatin1(pattern));
        return formatNumberSection(sections[0], v.number, true, locale);
    };
    auto choice = [&](const char* yes, const char* no) -> QString {
        if (!isNumber) return codecToQString(value);
        return QString::fromLatin1(v.number != 0 ? yes : no);
    };
    auto date = [&](auto&& write) -> QString {
        if (!isNumber) return codecToQString(value);
        const auto parts = dateParts(v.number);
        // A serial outside the calendar range returns the value as it was given, not an empty
        // text.
        return parts ? write(*parts) : codecToQString(value);
    };
    if (key == u"general number") return isNumber ? generalNumber(v.number, locale) : codecToQString(value);
    if (key == u"currency") {
        if (!isNumber) return codecToQString(value);
        std::string i, f;
        // Rounds on decimal digits first, so 2.675 becomes 2.68 even though its binary value lies
        // slightly below. tfRoundDigits drops the sign, so it is put back on the next line.
        tfRoundDigits(v.number, 2, i, f);
        const double rounded = std::stod(i + "." + f) * (v.number < 0 ? -1 : 1);
        return locale.toCurrencyString(rounded, locale.currencySymbol(), 2);
    }
    if (key == u"fixed") return number("0.00");
    if (key == u"standard") return number("#,##0.00");
    if (key == u"percent") return number("0.00%");
    if (key == u"scientific") return number("0.00E+00");
    if (key == u"yes/no") return choice("Yes", "No");
    if (key == u"true/false") return choice("True", "False");
    if (key == u"on/off") return choice("On", "Off");
    if (key == u"general date")
        return date([&](const DateParts& p) { return generalDate(p, v.number, locale); });
    if (key == u"long date")
        return date([&](const DateParts& p) { return locale.toString(p.date, QLocale::LongFormat); });
    if (key == u"medium date")
        return date([&](const DateParts&) {
            return formatDateSection(QStringLiteral("dd-mmm-yy"), v.number, locale);
        });
    if (key == u"short date") return date([&](const DateParts& p) { return shortDate(p.date, locale); });
    if (key == u"long time") return date([&](const DateParts& p) { return longTime(p.time, locale); });
    if (key == u"medium time")
        return date([&](const DateParts&) {
            return formatDateSection(QStringLiteral("hh:nn AM/PM"), v.number, locale);
        });
    if (key == u"short time")
        return date([&](const DateParts&) {
            return formatDateSection(QStringLiteral("hh:nn"), v.number, locale);
        });
    return std::nullopt;
}

}  // namespace

// Takes the system locale once, at the first request, unless tfSetFormatLocale has run before. The
// reference points at the shared slot, so a caller that keeps it sees a locale set later.
const QLocale& tfFormatLocale() {
    if (!localeSlot()) localeSlot() = QLocale::system();
    return *localeSlot();
}

void tfSetFormatLocale(const QLocale& locale) { localeSlot() = locale; }

// Rounds half away from zero on the 15 significant decimal digits of x, not on its binary value.
// The sign is dropped and left to the caller. intDigits comes back without leading zeros but at
// least "0", and fracDigits has exactly decimals digits. Zero, infinity and NaN all give zeros.
void tfRoundDigits(double x, int decimals, std::string& intDigits, std::string& fracDigits) {
    decimals = std::max(decimals, 0);
    x = std::fabs(x);
    std::string digits;
    int pointPos = 1;
    if (x != 0 && std::isfinite(x)) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.14e", x);
        const char* e = std::strchr(buf, 'e');
        for (const char* p = buf; p < e; ++p)
            if (*p != '.') digits += *p;
        // The number of digits before the point: 123.4 prints with exponent 2, giving 3.
        pointPos = std::atoi(e + 1) + 1;
    } else {
        digits = "0";
    }
    // Small numbers need zeros between the point and their first digit. 0.00123 has exponent -3
    // and position -2, so two zeros are put in front and everything belongs to the fraction.
    if (pointPos <= 0) {
        digits.insert(0, static_cast<size_t>(-pointPos), '0');
        pointPos = 0;
    }
    // Above 15 digits the missing places become zeros: 1e20 needs 21 digits, so 6 are added.
    if (static_cast<int>(digits.size()) < pointPos) digits.append(static_cast<size_t>(pointPos) - digits.size(), '0');
    std::string whole = digits.substr(0, static_cast<size_t>(pointPos));
    std::string frac = digits.substr(static_cast<size_t>(pointPos));
    if (static_cast<int>(frac.size()) > decimals) {
        const bool up = frac[static_cast<size_t>(decimals)] >= '5';
        frac.resize(static_cast<size_t>(decimals));
        if (up) {
            // Joins both parts so that a carry can cross the point. 9.99 to one decimal gives
            // "99", turns into "00", gets a leading 1 and is "100".
            std::string all = whole + frac;
            int i = static_cast<int>(all.size()) - 1;
            while (i >= 0 && all[static_cast<size_t>(i)] == '9') all[static_cast<size_t>(i--)] = '0';
            if (i >= 0) ++all[static_cast<size_t>(i)];
            else all.insert(all.begin(), '1');
            // Cuts by the length of the fraction, since the carry may have lengthened the whole
            // part: "100" splits into "10" and "0".
            whole = all.substr(0, all.size() - frac.size());
            frac = all.substr(all.size() - frac.size());
        }
    } else {
        frac.append(static_cast<size_t>(decimals) - frac.size(), '0');
    }
    // For numbers below one the whole part can be empty here, and it becomes "0".
    const size_t nz = whole.find_first_not_of('0');
    whole = nz == std::string::npos ? "0" : whole.substr(nz);
    intDigits = whole;
    fracDigits = frac;
}

std::string tfFormatValue(std::string_view value, std::string_view pattern, const QLocale& locale) {
    const Value v = readValue(value);
    const QString pat = codecToQString(pattern);
    // Names are tried before the pattern is analysed, because their letters would be read as
    // tokens: "Fixed" holds a "d" and would pass for a date pattern.
    if (v.kind != ValueKind::Empty)
        if (const auto named = namedFormat(pat, v, value, locale)) return codecFromQString(*named);
    const std::vector<QString> sections = splitSections(pat);
    // An empty value writes only the literals of a fourth section, as in 0;-0;0;"none", and
    // nothing when there are fewer sections.
    if (v.kind == ValueKind::Empty)
        return sections.size() >= 4 ? codecFromQString(literalText(sections[3])) : std::string();
    // Needs its own branch: an empty section counts as literal and would write no digits at all.
    if (pat.isEmpty()) {
        if (v.kind == ValueKind::Number) return codecFromQString(generalNumber(v.number, locale));
        if (v.kind == ValueKind::Date) {
            const auto parts = dateParts(v.number);
            return parts ? codecFromQString(generalDate(*parts, v.number, locale)) : std::string(value);
        }
        return std::string(value);
    }
    // The first section alone decides the kind for the whole pattern.
    const PatternKind kind = patternKind(sections[0]);
    // Text patterns work on the value as it was written, so this comes before numbers and dates
    // are told apart. "5551234" under "@@@-@@@@" gives "555-1234".
    if (kind == PatternKind::Text) return codecFromQString(formatTextSection(sections[0], value));
    // Number, date and literal patterns don't apply to text, which is returned untouched.
    if (v.kind == ValueKind::Text) return std::string(value);
    if (kind == PatternKind::Date) {
        const auto parts = dateParts(v.number);
        return parts ? codecFromQString(formatDateSection(sections[0], v.number, locale))
                     : std::string(value);
    }
    // Number and literal patterns: the section by the sign of the value.
    const double x = v.number;
    const QString* section = &sections[0];
    bool withSign = true;
    // A negative section shows the sign in its own way, so none is added: -5 under "0;(0)" gives
    // "(5)". If that section is empty, as in "0;;", the first one is used and the minus is kept.
    if (x < 0 && sections.size() >= 2 && !sections[1].isEmpty()) {
        section = &sections[1];
        withSign = false;
    } else if (x == 0 && sections.size() >= 3 && !sections[2].isEmpty()) {
        section = &sections[2];
    }
    return codecFromQString(formatNumberSection(*section, x, withSign, locale));
}
