// The main window's main loop: what its load adds to the construction, the
// timers that after start-up carry every piece of work not answering a
// menu, key or mouse event (network queue 1 ms, deferred work 10 ms, popup
// commands 10 ms, animation 50 ms, HTML page commands 50 ms, per-second
// housekeeping 1000 ms), and the small ticks specified here: the network
// queue drain, the popup-click command and the animation tick.
//
// Every tick runs guarded (mwGuarded): whatever escapes it is written to
// the database log as "error" and the next tick runs as usual.
#pragma once

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <string>

#include "mainwin/guarded.h"

class MainForm;

// What the main loop needs of the layers above the main window and of the
// window system. Tests replace them.
struct MainLoopHooks {
    // Drains the network callback queue (not re-entrant; bounded in time).
    // Default: nothing (no network layer registered).
    std::function<void()> netProcessQueue = [] {};
    // Sends a status notice to the monitor window named on the command
    // line. Default: nothing.
    std::function<void(int16_t code, const std::string& text)> notifyMonitor = [](int16_t, const std::string&) {};
    // True when the main window is the active window. Default: the
    // application's active window is the main window.
    std::function<bool()> mainWindowActive;
    // Asks the window system to make the main window active. Default:
    // activateWindow and raise.
    std::function<void()> activateMainWindow;
    // The clock of the per-second housekeeping (local time). Default: now.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};
MainLoopHooks& mainLoopHooks();
void mainLoopHooksReset();


// The steps of the window's load that its construction leaves open, and
// the timers' periods. Called once by the window's constructor.
void mwLoadMainLoop(MainForm& m);

// The first weekday of the calendar (1 Sunday .. 7 Saturday) for a locale
// whose week starts on firstDay (Qt::DayOfWeek, 1 Monday .. 7 Sunday).
int mwCalendarFirstDay(int firstDay);

// One drain of the network queue; a nested call (the drain let the event
// loop run) returns at once.
void mwNetDrainTick();
// Takes PopupClickTimerAct, clears it and runs the word: "root_prop" and
// "root_propc" (full access to RootNow needed) the folder's properties,
// "query" the folder's query, "root_ts" the current table sheet's editor;
// any other word is dropped.
void mwPopupClickTick();
// The animation tick: the activation request, the delayed folder open and
// one status-line step.
void mwAnimTick();

