// Date and time texts.
#include "datetext.h"

#include <QLocale>
#include <QString>

#include <cmath>
#include <cstdio>

#include "core/codec.h"
#include "core/numtext.h"
#include "core/vbnum.h"

namespace {

// The number a text holds when it is nothing but a number (blanks around it
// allowed): digits with at most one "." and an optional leading "-".
bool plainNumber(const std::string& text, double& value) {
    std::string t = text;
    const size_t first = t.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    t = t.substr(first, t.find_last_not_of(' ') - first + 1);
    size_t i = t[0] == '-' ? 1 : 0;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!digits) return false;
    value = vbVal(t);
    return true;
}

}  // namespace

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

bool ieNormDate(const std::string& text, std::string& result) {
    if (text.empty() || (text.size() == 10 && text[4] == '-' && text[7] == '-')) {
        result = text;
        return true;
    }
    QDate date;
    double serial = 0;
    if (plainNumber(text, serial)) {
        if (!(std::abs(serial) < 3e6)) return false;
        date = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(serial)));
    } else if (auto read = glReadDate(text)) {
        date = *read;
    }
    if (!date.isValid() || date.year() < 100 || date.year() > 9999) return false;
    result = ieDateText(date.year(), date.month(), date.day());
    return true;
}

bool ieNormTime(const std::string& text, std::string& result) {
    if (text.empty() || (text.size() == 8 && text[2] == ':' && text[5] == ':')) {
        result = text;
        return true;
    }
    double hours = 0;
    if (plainNumber(text, hours)) {
        if (!(hours >= 0 && hours < 24)) return false;
        auto seconds = static_cast<int>(vbRound(hours * 3600.0));
        if (seconds >= 24 * 3600) seconds = 24 * 3600 - 1;
        result = ieTimeText(seconds / 3600, seconds / 60 % 60, seconds % 60);
        return true;
    }
    auto time = glReadTime(text);
    if (!time) return false;
    result = ieTimeText(time->hour(), time->minute(), time->second());
    return true;
}

std::string glShortDateText(const QDate& date) {
    if (!date.isValid()) return {};
    const QLocale locale;
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return codecFromQString(locale.toString(date, format));
}
