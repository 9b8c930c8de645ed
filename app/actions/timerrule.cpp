// The due rule of database timers.
#include "timerrule.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

#include "core/partext.h"
#include "core/txtutil.h"
#include "core/vbnum.h"

namespace {

// Works out when a database timer next falls due and whether that moment has been reached.
// tmDueText reads the kind from the options, turns the texts into dates for the arithmetic and
// gives back a text in the same fixed form. tmTimerFires then compares texts only. The empty text
// means "not due" throughout, so unusable options or dates end there without an error.
const QString kStamp = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QDateTime stamp(const std::string& text) {
    return QDateTime::fromString(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())), kStamp);
}

std::string text(const QDateTime& t) {
    return t.toString(kStamp).toStdString();
}

// "per_time" as a time of day ("hh:mm:ss", also "h:mm" forms); invalid when
// it is none.
QTime timeOfDay(const std::string& value) {
    const QString v = QString::fromLatin1(txtTrimBlanks(value).c_str());
    // Each form must match the whole text, so "9:30" fails the first and is taken by the second.
    for (const char* f : {"H:mm:ss", "H:mm"}) {
        const QTime t = QTime::fromString(v, QString::fromLatin1(f));
        if (t.isValid()) return t;
    }
    return {};
}

std::string at(const QDate& day, const std::string& perTime) {
    const QTime t = timeOfDay(perTime);
    if (!day.isValid() || !t.isValid()) return {};
    return text(QDateTime(day, t));
}

}  // namespace

std::string tmDueText(const TimerDef& timer, const std::string& now, int weekday) {
    const std::string& opts = timer.options;
    const double kind = std::nearbyint(ccVal(ParGet(opts, "per")));
    if (kind == 0 || kind == 4) return {};
    // Stands before the kinds are told apart, so a timer that never ran is due at once, whatever
    // its day or time options say.
    if (timer.schedule.empty()) return now;
    const QDateTime last = stamp(timer.schedule);
    const QDateTime today = stamp(now);
    if (kind == 1) {
        if (!last.isValid()) return {};
        const double seconds = std::nearbyint(ccVal(ParGet(opts, "per_sec")));
        // Keeps the cast to a 64-bit integer in range.
        if (std::fabs(seconds) > 1e12) return {};
        return text(last.addSecs(static_cast<qint64>(seconds)));
    }
    if (kind == 2) {
        // Position 0 is Monday: "0010000" flags weekday 3, Wednesday.
        const std::string week = ParGet(opts, "per_week");
        if (weekday < 1 || weekday > 7 || static_cast<size_t>(weekday) > week.size() ||
            week[static_cast<size_t>(weekday - 1)] != '1' || !today.isValid())
            return {};
        return at(today.date(), ParGet(opts, "per_time"));
    }
    if (kind == 3) {
        const double day = std::nearbyint(ccVal(ParGet(opts, "per_day")));
        // Matching today's day also proves day lies in 1..31 before it is cast below.
        if (!today.isValid() || !last.isValid() || day != today.date().day()) return {};
        int month = last.date().month() + 1;
        int year = last.date().year();
        if (month > 12) {
            month = 1;
            ++year;
        }
        // Counting from the first avoids an invalid date: last run in January 2024 with day 31
        // gives February 1 plus 30 days, March 2.
        return at(QDate(year, month, 1).addDays(static_cast<qint64>(day) - 1), ParGet(opts, "per_time"));
    }
    return {};
}

bool tmTimerFires(const std::string& due, const std::string& now, const std::string& lastRun) {
    // The strict test against lastRun stops a second firing: a weekly timer due at 09:00:00 and
    // last run at 09:00:00 stays quiet.
    return !due.empty() && due <= now && due > lastRun;
}
