// The start sequence: suMain brings every part of the program up in a fixed
// order, opens the database named on the command line, reports to a monitor
// program, shows the main window and runs the batch modes. After it returns
// the program lives in the event loop until MainForm.CloseSoftware.
#pragma once

#include "persist/openfront.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>

// Seconds of a monotonic clock when the run started (read by the test mode).
extern double StartSeconds;
// Errors collected for the test mode ("a, b").
extern std::string TestErrors;

// Batch work whose routines belong to later subsystems.
struct BatchHooks {
    // "-empty ": deletes the records and folders not marked
    // "debug_save_in_empty" and restarts ID counters. Default: nothing;
    // suInstallStartupHooks registers the records layer's adEmptyDatabase.
    std::function<void()> emptyDatabase;
};
BatchHooks& batchHooks();
void batchHooksReset();

// Registers the start-up's routines into the lower layers' hooks: the
// message-box service, folders, login window, options, recent files, main
// window states, open dialog, beep, default font, help, log window, the
// "-empty " batch work.
void suInstallStartupHooks();

// The start sequence with the running program's arguments / with args
// (without the program name).
void suMain();
void suMain(const QStringList& args);

// Destroys the start-up's windows and the main window (at the end of the
// run, while the application object still exists).
void suUnloadWindows();

// "-empty ", "-test ", "-close " as the command line asks (the last step of
// suMain). "-empty " without an open database skips all three.
void suRunBatchModes();

// Sends a notice (code; text up to 254 bytes) to MonitorWindow, waiting at
// most one second; nothing when MonitorWindow is 0.
void suNotifyMonitor(int16_t code, const std::string& text);

// Shows the start page modally in mode: the Welcome window (through
// dialogTargets()), or for mode "welcome" with the option "welcome_wizard"
// at "1" the welcome wizard (type 0).
void suShowWelcome(const std::string& mode);

// A file too small to be a database: when its first line holds "network",
// the network-client wizard (type 6) opens with that line; when it ends
// without a connection, the database that was open before (before, closed
// by the load that met the file) opens again as it was. Always false.
bool suCheckNetworkLinkFile(const QString& path, const OpenedDatabase& before = {});

// Where the test mode writes its results: the user data folder +
// "txr_test_res.txt".
QString suTestResultPath();
