// Date and time texts.
#include "datetext.h"

#include <QLocale>
#include <QString>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/ccmath.h"
#include "core/codec.h"
#include "core/numtext.h"
#include "core/vbnum.h"

namespace {

std::string trimmedBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string iePadZero(std::string text, int32_t length) {
    if (length > 0 && text.size() < static_cast<size_t>(length)) {
        text.insert(0, static_cast<size_t>(length) - text.size(), '0');
    }
    return text;
}

std::string ieDateText(int year, int month, int day) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

std::string ieTimeText(int hour, int minute, int second) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
    return buf;
}

bool ieNormTime(std::string text, std::string& out) {
    out.clear();
    if (text.size() == 8 && text[2] == ':' && text[5] == ':') {
        out = std::move(text);
        return true;
    }
    if (trimmedBlanks(text).empty()) return false;
    double v = ccVal(text, 0);
    if (text.find(':') == std::string::npos && v > -24.0 && v < 48.01) {
        if (v > 24.0) v -= 24.0;
        if (v < 0.0) v += 24.0;
        int hour = static_cast<int>(std::floor(v));
        const double f = v - hour;
        int minute = static_cast<int>(std::floor(f * 60.0));
        int second = static_cast<int>(vbRound((f - minute / 60.0) * 3600.0));
        if (second == 60) {
            second = 0;
            ++minute;
        }
        if (minute == 60) {
            minute = 0;
            ++hour;
        }
        if (hour == 24) hour = 0;
        out = ieTimeText(hour, minute, second);
        return true;
    }
    if (auto time = glReadTime(text)) {
        out = ieTimeText(time->hour(), time->minute(), time->second());
        return true;
    }
    return false;
}

bool ieNormDate(std::string text, std::string& out) {
    out.clear();
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        out = std::move(text);
        return true;
    }
    if (trimmedBlanks(text).empty()) return false;
    if (auto date = glReadDate(text)) {
        out = ieDateText(date->year(), date->month(), date->day());
        return true;
    }
    if (ccIsNumberText(text, false)) {
        const double serial = ccVal(text, 0);
        if (!ccIsValidDate(serial)) return false;
        const double day = ccDateOnly(serial);
        out = ieDateText(ccYear(day), ccMonth(day), ccDay(day));
        return true;
    }
    return false;
}

std::string glShortDateText(const QDate& date) {
    return glShortDateText(date, QLocale());
}

// A short date format worked out for one locale: the format with the year
// widened, and, when it holds only day and month numbers, month names and
// four-digit years between ASCII separators and the locale writes ASCII
// digits, its pieces, so that a date is written without parsing the format
// again.
struct ShortDateFormat {
    QLocale locale;
    QString format;
    // Piece kinds: 'd' / 'D' day without / with a leading zero, 'm' / 'M'
    // the month likewise, 'n' / 'N' the month's short / long name, 'y' the
    // four-digit year, '\0' the literal text.
    struct Piece {
        char kind = 0;
        std::string text;
    };
    std::vector<Piece> pieces;
    std::string shortMonths[12];
    std::string longMonths[12];
    bool direct = false;
    // The texts written last through the pieces, by day: a list of records
    // shows many dates more than once. Slot (a day count) mod 256 holds the
    // date (year x 10000 + month x 100 + day, 0: none) and its text.
    struct Written {
        int32_t date = 0;
        std::string text;
    };
    mutable std::array<Written, 256> written;
    // The texts written last for stored date texts, by the stored text (a
    // few years of days fit with few collisions): its first 8 and last 2
    // bytes (a slot never used holds no "-" and so matches no stored date
    // text) and the text written for it.
    struct WrittenStored {
        uint64_t head = 0;
        uint16_t tail = 0;
        std::string text;
    };
    mutable std::array<WrittenStored, 1024> writtenStored;
};

namespace {

ShortDateFormat makeShortDateFormat(const QLocale& locale) {
    ShortDateFormat f;
    f.locale = locale;
    f.format = locale.dateFormat(QLocale::ShortFormat);
    if (!f.format.contains(QLatin1String("yyyy")))
        f.format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    if (locale.zeroDigit() != QLatin1String("0")) return f;
    const QString& text = f.format;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        qsizetype run = 1;
        while (i + run < text.size() && text[i + run] == c) ++run;
        char kind = 0;
        if (c == u'd' && run <= 2) kind = run == 1 ? 'd' : 'D';
        else if (c == u'M' && run <= 4) kind = "mMnN"[run - 1];
        else if (c == u'y' && run == 4) kind = 'y';
        else if (c.unicode() >= 0x80 || c.isLetter() || c == u'\'') return f;  // anything else: Qt writes it
        if (kind != 0) {
            f.pieces.push_back({kind, {}});
        } else {
            if (f.pieces.empty() || f.pieces.back().kind != 0) f.pieces.push_back({0, {}});
            f.pieces.back().text.append(size_t(run), char(c.unicode()));
        }
        i += run;
    }
    for (int m = 1; m <= 12; ++m) {
        f.shortMonths[m - 1] = codecFromQString(locale.monthName(m, QLocale::ShortFormat));
        f.longMonths[m - 1] = codecFromQString(locale.monthName(m, QLocale::LongFormat));
    }
    f.direct = true;
    return f;
}

void appendNumber(std::string& out, int value, bool twoDigits) {
    if (value >= 0 && value < 100) {
        if (twoDigits || value >= 10) out += char('0' + value / 10);
        out += char('0' + value % 10);
        return;
    }
    out += std::to_string(value);
}

// The short date format of locale. Filling a grid writes many dates in one
// locale: the format is worked out once per locale, not for every date.
// Each locale's format is kept for the thread's life, so that a caller may
// hold it while others are asked for (a program meets few locales).
const ShortDateFormat& shortDateFormat(const QLocale& locale) {
    thread_local std::vector<std::unique_ptr<ShortDateFormat>> kept;
    thread_local const ShortDateFormat* last = nullptr;
    if (last && last->locale == locale) return *last;
    for (const std::unique_ptr<ShortDateFormat>& f : kept)
        if (f->locale == locale) return *(last = f.get());
    kept.push_back(std::make_unique<ShortDateFormat>(makeShortDateFormat(locale)));
    return *(last = kept.back().get());
}

// Whether the format's pieces write a date of that year.
bool writesDirectly(const ShortDateFormat& f, int year) { return f.direct && year >= 1000 && year <= 9999; }

// Whether year, month and day name a date: the calendar's own rule for the
// years the pieces write, Qt's for any other year.
bool validDate(int year, int month, int day) {
    if (year < 1000 || year > 9999) return QDate::isValid(year, month, day);
    if (month < 1 || month > 12 || day < 1) return false;
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// A valid date written through the format's pieces (writesDirectly holds),
// appended to out.
void appendDirectText(std::string& out, const ShortDateFormat& f, int year, int month, int day) {
    for (const ShortDateFormat::Piece& piece : f.pieces) {
        switch (piece.kind) {
        case 'd':
        case 'D': appendNumber(out, day, piece.kind == 'D'); break;
        case 'm':
        case 'M': appendNumber(out, month, piece.kind == 'M'); break;
        case 'n': out += f.shortMonths[month - 1]; break;
        case 'N': out += f.longMonths[month - 1]; break;
        case 'y': {
            // Four digits: writesDirectly holds only for the years 1000..9999.
            const char digits[4] = {char('0' + year / 1000), char('0' + year / 100 % 10),
                                    char('0' + year / 10 % 10), char('0' + year % 10)};
            out.append(digits, 4);
            break;
        }
        default: out += piece.text;
        }
    }
}

std::string directText(const ShortDateFormat& f, int year, int month, int day) {
    std::string out;
    appendDirectText(out, f, year, month, day);
    return out;
}

}  // namespace

std::string glShortDateText(const QDate& date, const QLocale& locale) {
    if (!date.isValid()) return {};
    return glShortDateText(date, shortDateFormat(locale));
}

std::string glShortDateText(int year, int month, int day) {
    std::string out;
    glShortDateTextTo(out, year, month, day, QLocale());
    return out;
}

void glShortDateTextTo(std::string& out, int year, int month, int day, const QLocale& locale) {
    out.clear();
    if (!validDate(year, month, day)) return;
    glShortDateTextTo(out, year, month, day, shortDateFormat(locale));
}

const ShortDateFormat& glShortDateFormat(const QLocale& locale) { return shortDateFormat(locale); }

const QLocale& glShortDateLocale(const ShortDateFormat& format) { return format.locale; }

std::string glShortDateText(const QDate& date, const ShortDateFormat& f) {
    if (!date.isValid()) return {};
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (!writesDirectly(f, year)) return codecFromQString(f.locale.toString(date, f.format));
    return directText(f, year, month, day);
}

void glShortDateTextTo(std::string& out, int year, int month, int day, const ShortDateFormat& f) {
    out.clear();
    if (!validDate(year, month, day)) return;
    if (!writesDirectly(f, year)) {
        out = codecFromQString(f.locale.toString(QDate(year, month, day), f.format));
        return;
    }
    ShortDateFormat::Written& w = f.written[size_t(year * 372 + month * 31 + day) % f.written.size()];
    const int32_t date = year * 10000 + month * 100 + day;
    if (w.date == date) {
        out = w.text;
        return;
    }
    appendDirectText(out, f, year, month, day);
    w.date = date;
    w.text = out;
}

bool glStoredShortDateTextTo(std::string& out, std::string_view stored, const ShortDateFormat& f) {
    if (stored.size() != 10 || stored[4] != '-' || stored[7] != '-') return false;
    uint64_t head = 0;
    uint16_t tail = 0;
    std::memcpy(&head, stored.data(), 8);
    std::memcpy(&tail, stored.data() + 8, 2);
    // Month and day sit in the high bytes of head and in tail: the product's
    // top ten bits depend on every byte.
    const uint64_t mixed = (head ^ (uint64_t(tail) << 3)) * 0x9E3779B97F4A7C15ull;
    ShortDateFormat::WrittenStored& w = f.writtenStored[size_t(mixed >> 54)];
    if (w.head == head && w.tail == tail) {
        out = w.text;
        return true;
    }
    const auto digit = [&stored](size_t i) { return stored[i] >= '0' && stored[i] <= '9'; };
    if (!(digit(0) && digit(1) && digit(2) && digit(3) && digit(5) && digit(6) && digit(8) && digit(9)))
        return false;
    const auto at = [&stored](size_t i) { return stored[i] - '0'; };
    const int year = at(0) * 1000 + at(1) * 100 + at(2) * 10 + at(3);
    if (year < 1000) return false;
    glShortDateTextTo(out, year, at(5) * 10 + at(6), at(8) * 10 + at(9), f);
    if (out.empty()) return false;
    w.head = head;
    w.tail = tail;
    w.text = out;
    return true;
}
