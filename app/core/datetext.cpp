// Date and time texts.
#include "datetext.h"

#include <QLocale>
#include <QString>

#include <cmath>
#include <cstdio>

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
    if (!date.isValid()) return {};
    const QLocale locale;
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return codecFromQString(locale.toString(date, format));
}
