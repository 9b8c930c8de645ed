// The window's thread: the one thread that may touch a widget, and the
// guard of that rule.
//
// Long work runs store calls on a worker thread (LongWork::runAside), and
// the store library calls the program's hooks on whatever thread made the
// call, or on its own. Whatever such a hook has to tell the user (a wait's
// text, a percentage, a message) is handed to the window's thread, which
// shows it at its next pass; no other thread paints, shows or hides a
// widget. The routines that touch widgets check the thread on entry
// (uiThreadCheck); the application object drops every event a widget would
// get from another thread (uiThreadCheckEvent). Either is a fault of the
// program: the fault handler is told (the program writes the debug log and
// standard error; the test build fails the test that caused it, naming the
// call stack).
#pragma once

#include <QString>

#include <functional>
#include <string>

class QEvent;
class QObject;

// True on the application object's thread (and where there is no
// application object: then there are no windows either).
bool uiOnWindowThread();

// For a routine that touches widgets, on entry: true on the window's
// thread; else the fault handler is told that what was called from
// another thread, and false (the caller then touches nothing).
bool uiThreadCheck(const std::string& what);

// For the application object's event delivery: false (drop the event) when
// receiver is a widget of the window's thread and the event is
// sent from another thread; the fault handler is told.
bool uiThreadCheckEvent(const QObject* receiver, const QEvent* event);

// Runs fn on the window's thread: at once when called there, else at that
// thread's next event pass (in the order handed over). Without an
// application object, at once.
void uiHandToWindow(std::function<void()> fn);

// Whether a warning of the toolkit says that widgets were used from two
// threads at once ("Recursive repaint detected", "endPaint() called with
// active painter", "Cannot create children for a parent that is in a
// different thread").
bool uiIsThreadWarning(const QString& message);

using UiThreadFaultHandler = std::function<void(const std::string& what)>;
// Where a fault goes; an empty handler: standard error and the debug log.
void uiThreadSetFaultHandler(UiThreadFaultHandler handler);
// Tells the fault handler (any thread).
void uiThreadFault(const std::string& what);
