// The program's run: the one routine that starts KZM_VN. It makes the
// application object, registers the error report and the real routines of
// every hook, runs the start sequence, lives in the event loop until the
// main window ends the run, and unloads the windows. The entry point calls
// it; the whole-program acceptance checks call it too, with a scenario that
// runs inside the event loop, so both start the program the same way.
#pragma once

#include <functional>

class QEvent;
class QObject;

// Runs the program with its command line (argc and argv as main receives
// them; argc must outlive the call). afterStart, when given, is called once
// from the event loop after the start sequence has shown the main window;
// it may run nested loops and ends the run through the program's own quit
// or QCoreApplication::exit. Returns the exit status of the event loop (0
// when the start sequence already ended the run).
int suRunProgram(int& argc, char** argv, std::function<void()> afterStart = {});

// The guard at the event loop: delivers one event through deliver (the
// application's own delivery). An exception that escapes it, which no
// handler caught, is reported (frReportFault, naming the receiver and the
// event type: the database log gets the details, the user one plain
// sentence) and the event counts as not handled; the program goes on with
// its windows and the record being edited as they were.
bool suDeliverGuarded(QObject* receiver, QEvent* event, const std::function<bool()>& deliver);
