// The main window's part in the database timers and in the message, sound,
// program, database and designer actions: the 500 ms TimersTimer and its
// tick, the window steps those actions ask for (field changes applied,
// documents opened, the save dialog, the sound player) and the actions the
// main window serves itself: ending the program, the help and the design
// tools.
#pragma once

class MainForm;

// Sets TimersTimer to 500 ms and runs the timers' tick (tmTimersTick) on
// each of its ticks, for as long as the window lives. Called once by the
// window's constructor.
void mwAttachTimersTimer(MainForm& m);

// Registers the window's answers to the timers' tick (timerTickHooks: the
// please-wait panel and the timers dialog keep it idle; the active window),
// the actions' window steps (ActionHooks), the handlers of "exit", "help"
// and the design tools ("editor", "editbar", "editrep", "reporte",
// "editto"), and the sound player (the stand-in that opens the sound module
// on Qt Multimedia at the first sound, soundplayer_loader.h). The program
// calls it once at start-up, after bbInstallActions.
void mwInstallSystemActions();
