// The main window's part in the database timers and in the message, sound,
// program, database and designer actions: the 500 ms TimersTimer and its
// tick, and the window steps those actions ask for (field changes applied,
// the program ended, documents opened, the help, the save dialog, the
// design tools, the sound player).
#pragma once

class MainForm;

// Sets TimersTimer to 500 ms and runs the timers' tick (tmTimersTick) on
// each of its ticks, for as long as the window lives. Called once by the
// window's constructor.
void mwAttachTimersTimer(MainForm& m);

// Registers the window's answers to the timers' tick (timerTickHooks: the
// please-wait panel and the timers dialog keep it idle; the active window)
// and the actions' window steps (ActionHooks), and the sound player (Qt
// Multimedia when the program was built with it). The program calls it
// once at start-up, after bbInstallActions.
void mwInstallSystemActions();
