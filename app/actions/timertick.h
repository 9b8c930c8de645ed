// The tick of the database timers: every 500 ms the main window asks this
// module to run the actions of the periodic timers (every N seconds, weekly,
// monthly) that have become due. The due rule is tmDueText (timerrule.h);
// this module adds the guards, the one "now" of a tick, the switches that
// turn firing off, the background flag and the writing of the last run.
//
// What only the windows know (the active window, the dialogs that keep the
// timers idle) and the clock are replaceable routines, so a tick runs and is
// tested without windows.
#pragma once

#include <QDateTime>

#include <cstdint>
#include <functional>

struct TimerTickHooks {
    // True while a window keeps the timers idle: the please-wait panel, the
    // timers dialog or the database properties dialog shown. Default: false.
    std::function<bool()> windowsBusy;
    // True while the main window is the system's active window and no menu
    // of the program is open over it. Default: true.
    std::function<bool()> mainWindowActive;
    // True while the debug console's "No Timers" box is ticked. Default:
    // false.
    std::function<bool()> consoleTimersOff;
    // The current local date and time. Default: QDateTime::currentDateTime.
    std::function<QDateTime()> clock;
};

// The hooks in use (defaults until replaced).
TimerTickHooks& timerTickHooks();
// Restores every hook to its default.
void timerTickHooksReset();

// -1 while the action of a timer whose "dont_check_active" is exactly 1
// runs, else 0: focus changes (suSetFocus) are then left alone, so that an
// action running in the background does not pull the keyboard focus.
extern int16_t BackgroundTimerRunning;

// The text the log receives for a due timer while firing is switched off
// (followed by the timer's name; category "timers").
inline constexpr const char* kTimersOffText = "Timers are off. Not executed: ";

// One tick. Does nothing while the please-wait panel or one of the timer
// dialogs is shown (windowsBusy), no database is open, an import source is
// open, a script runs, scripts are off for the run, or another tick is still
// in progress (an action that keeps the message loop running). Otherwise
// reads the clock once and, for each timer in table order: skips it when
// "dont_check_active" reads as 0 and the main window is not active, when it
// is not for the current user's group (strict), when it is disabled, or
// when it is not due (tmDueText / tmTimerFires against its last run; a
// timer whose values make no date is never due). A due timer's action runs
// with the main window's record and host in a fresh frame, unless "notimers"
// is 1 or the console switched timers off: then the log gets kTimersOffText
// and its name. Either way its last run becomes the tick's now, also when
// its action failed, so a timer fires once per due moment; an action that
// ran past that second (it waited for the user, as a message does until its
// OK) makes the last run the time it ended, so that an interval timer's next
// firing counts from there and does not follow at once.
void tmTimersTick();
