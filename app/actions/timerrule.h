// The due rule of database timers: when a periodic timer (every N seconds,
// weekly, monthly) is due. Times are "yyyy-mm-dd hh:mm:ss" texts, compared
// as texts (the fixed form makes text order time order). The main window's
// timer tick carries out the check and runs the actions.
#pragma once

#include <string>

#include "persist/model.h"

// The due time of timer at now (weekday 1 Monday .. 7 Sunday), "" when it
// has none: an empty last run gives now (kinds 0 and 4 never); kind 1 the
// last run plus "per_sec" seconds (rounded); kind 2 today at "per_time"
// when "per_week" flags the weekday; kind 3, on the day of the month
// "per_day", that day of the month after the last run's at "per_time" (a
// day past the month's end runs on into the next month). A last run or a
// "per_time" that is no time gives "".
std::string tmDueText(const TimerDef& timer, const std::string& now, int weekday);

// Whether a timer with this due text fires at now after lastRun: due is not
// empty, not later than now and later than lastRun.
bool tmTimerFires(const std::string& due, const std::string& now, const std::string& lastRun);
