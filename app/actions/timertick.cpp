// The tick of the database timers.
#include "timertick.h"

#include <exception>
#include <string>

#include "actionhooks.h"
#include "actionline.h"
#include "core/dblog.h"
#include "core/partext.h"
#include "core/vbnum.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "scriptrun.h"
#include "timerrule.h"

int16_t BackgroundTimerRunning = 0;

namespace {

TimerTickHooks defaultHooks() {
    TimerTickHooks h;
    h.windowsBusy = [] { return false; };
    h.mainWindowActive = [] { return true; };
    h.consoleTimersOff = [] { return false; };
    h.clock = [] { return QDateTime::currentDateTime(); };
    return h;
}

// True while a tick runs: a second tick started from inside an action (a
// dialog or a wait keeps the message loop running) does nothing.
bool TickInProgress = false;

class TickGuard {
public:
    TickGuard() { TickInProgress = true; }
    ~TickGuard() { TickInProgress = false; }
    TickGuard(const TickGuard&) = delete;
    TickGuard& operator=(const TickGuard&) = delete;
};

// Clears the background flag on every way out of an action.
class BackgroundFlag {
public:
    explicit BackgroundFlag(bool set) {
        if (set) BackgroundTimerRunning = -1;
    }
    ~BackgroundFlag() { BackgroundTimerRunning = 0; }
    BackgroundFlag(const BackgroundFlag&) = delete;
    BackgroundFlag& operator=(const BackgroundFlag&) = delete;
};

// The timer that stood at position i before its action ran: still there,
// or found by its id when the action changed the table; null when gone.
TimerDef* timerAfterAction(size_t i, int32_t id) {
    auto& items = TimerList.items;
    if (i < items.size() && items[i].id == id) return &items[i];
    for (TimerDef& t : items)
        if (t.id == id) return &t;
    return nullptr;
}

// Runs a timer's action as its own action (fresh frame, not a script line)
// for the main window's record. An error that leaves the dispatcher ends
// this action only; it is logged and the tick goes on.
void runTimerAction(const TimerDef& timer, bool background) {
    const std::string action = timer.action;
    const std::string name = timer.name;
    BackgroundFlag flag(background);
    RecordRec record = actionHooks().recordNow();
    try {
        bbRunActionLine(action, record, actionHooks().mainHost(), 0);
    } catch (const std::exception& e) {
        txtDbLog("The action of timer " + name + " failed: " + e.what(), "error");
    } catch (...) {
        txtDbLog("The action of timer " + name + " failed.", "error");
    }
}

std::string stampText(const QDateTime& clock) {
    return clock.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// The clock now, as a last-run text.
std::string tickClockText(const TimerTickHooks& hooks) {
    return stampText(hooks.clock ? hooks.clock() : QDateTime::currentDateTime());
}

}  // namespace

TimerTickHooks& timerTickHooks() {
    static TimerTickHooks hooks = defaultHooks();
    return hooks;
}

void timerTickHooksReset() { timerTickHooks() = defaultHooks(); }

void tmTimersTick() {
    if (TickInProgress) return;
    const TimerTickHooks& hooks = timerTickHooks();
    // Steps 1 and 2: the states in which no timer fires.
    if (NoDatabaseOpen || ImportSourceOpen || ScriptRunning != 0 || ScriptsOff) return;
    if (hooks.windowsBusy && hooks.windowsBusy()) return;
    TickGuard guard;

    // One "now" for the whole tick's due tests.
    const QDateTime clock = hooks.clock ? hooks.clock() : QDateTime::currentDateTime();
    const std::string now = stampText(clock);
    const int weekday = clock.date().dayOfWeek();  // 1 Monday .. 7 Sunday

    const int32_t count = TimerList.count;
    for (int32_t i = 0; i < count; ++i) {
        if (static_cast<size_t>(i) >= TimerList.items.size()) break;
        const TimerDef timer = TimerList.items[static_cast<size_t>(i)];
        const double dontCheckActive = ccVal(ParGet(timer.options, "dont_check_active"));
        if (dontCheckActive == 0 && hooks.mainWindowActive && !hooks.mainWindowActive()) continue;
        if (!neIsForCurrentGroup(timer.options, true)) continue;
        if (timer.enabled == 0) continue;
        if (!tmTimerFires(tmDueText(timer, now, weekday), now, timer.schedule)) continue;

        const bool off = (hooks.consoleTimersOff && hooks.consoleTimersOff()) ||
                         ParGetNum(Head.props, "notimers") == 1;
        std::string lastRun = now;
        if (off) {
            txtDbLog(kTimersOffText + timer.name, "timers");
        } else {
            runTimerAction(timer, dontCheckActive == 1);
            // An action that waited for the user (a message until its OK)
            // counts from its end: the next firing of an interval timer
            // comes its seconds after the OK, not at once, and the user has
            // that time to reach Tools > Timers.
            const std::string ended = tickClockText(hooks);
            if (ended > lastRun) lastRun = ended;
        }
        if (TimerDef* t = timerAfterAction(static_cast<size_t>(i), timer.id)) t->schedule = lastRun;
    }
}
