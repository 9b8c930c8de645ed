// The one gate of every message box, question, modal window and nested
// event loop of the program.
//
// Two states close it: the program's thread holds the store's database
// lock (between a write pair's Begin and End, inside a progress callback of
// a store call), or a client's request is being served (a BoxGateServing
// scope, opened by the network layer around the handling of a client's
// message, its login and its find). A box or loop opened then would either
// let another store call of the same thread wait for ever for the lock it
// holds itself, or stop every client's work behind a box on the server's
// screen. So, while the gate is closed:
// - a message (an OK button alone) raised under the lock is kept and shown
//   once the lock is free (boxGateShowHeld: the persistence layer calls it
//   after a pair's End, and the event loop's next pass does);
// - a message or question while a client is served is not shown: it goes
//   to the served sink (the network layer's log line per peer) and the
//   box's default button answers;
// - a question asked under the lock is still asked: its answer decides
//   whether the caller goes on, and nothing else can give it; it is
//   reported as a fault.
// - a bounded wait sleeps without handling events; the progress panel
//   updates without handling events;
// - a modal window still runs (nobody else can close it).
// A question asked under the lock, and a modal window or a wait opened in
// either state, is a fault of the caller: the fault handler is told (the
// program writes the log; the test build fails the test that caused it,
// naming the call stack). The store keeps its own messages raised under
// the lock and tells them once the lock is free, so those never reach the
// gate closed by the lock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

enum class GateUse {
    Message,   // a message box with an OK button alone
    Question,  // a box with a choice, an input box
    Window,    // a modal window (a dialog, a popup menu)
    Wait,      // a bounded wait or an event pass (nested event loop)
    Progress,  // the progress panel's event pass
};

// True while the program's thread holds the store's database lock (the
// probe the persistence layer installs; false without one).
bool boxGateLockHeld();
// The client whose request is being served (-1 the server's own login
// work for several clients), 0 none.
int32_t boxGateServedClient();
bool boxGateServing();
// True when the gate is closed (the lock held or a request served).
bool boxGateClosed();

// Asks the gate before use opens. True: go on as usual. False: do not
// open it (a message or question: answer with the default button; a wait:
// sleep without events; the progress panel: no event pass). text: the
// box's text or what the loop is, for the log and the fault.
bool boxGatePass(GateUse use, const std::string& text);

// Keeps show (a message raised under the lock) until the lock is free.
void boxGateHold(std::function<void()> show);
// Shows what was kept, in the order it came, when the lock is free and
// no client is served (else it stays kept).
void boxGateShowHeld();

// While one lives on the program's thread, a client's request is being
// served (clientId the client, -1 several). Scopes nest.
class BoxGateServing {
public:
    explicit BoxGateServing(int32_t clientId);
    ~BoxGateServing();
    BoxGateServing(const BoxGateServing&) = delete;
    BoxGateServing& operator=(const BoxGateServing&) = delete;

private:
    int32_t previous_;
};

// The persistence layer's probe of the database lock.
void boxGateSetLockProbe(bool (*probe)());
// Where a box not shown while serving goes (the network layer's log line
// per peer); without one, the log. question: a choice or input box.
using BoxGateServedSink = std::function<void(int32_t clientId, const std::string& text, bool question)>;
void boxGateSetServedSink(BoxGateServedSink sink);
// Where a fault goes; an empty handler: the log (category "error").
using BoxGateFaultHandler = std::function<void(const std::string& what)>;
void boxGateSetFaultHandler(BoxGateFaultHandler handler);
BoxGateFaultHandler boxGateFaultHandler();
