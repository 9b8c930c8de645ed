// The gate of boxes, questions and nested event loops (see boxgate.h).
#include "core/boxgate.h"

#include <QCoreApplication>
#include <QTimer>

#include <vector>

#include "core/dblog.h"
#include "core/services.h"

namespace {

struct BoxGateState {
    bool (*probe)() = nullptr;
    int32_t served = 0;
    BoxGateServedSink sink;
    BoxGateFaultHandler fault;
    // A fault's own report may show nothing: a report inside one is dropped.
    bool reporting = false;
    // Messages raised under the lock, shown once it is free.
    std::vector<std::function<void()>> held;
    bool showing = false;
};

BoxGateState& boxGateState() {
    static BoxGateState s;
    return s;
}

const char* gateUseName(GateUse use) {
    switch (use) {
        case GateUse::Message: return "a message box";
        case GateUse::Question: return "a question";
        case GateUse::Window: return "a modal window";
        case GateUse::Wait: return "a nested event loop";
        case GateUse::Progress: return "the progress panel's event pass";
    }
    return "a box";
}

void reportGateFault(GateUse use, const std::string& text) {
    BoxGateState& g = boxGateState();
    if (g.reporting) return;
    g.reporting = true;
    std::string what = std::string(gateUseName(use)) + " opened " +
                       (boxGateLockHeld() ? "while the database lock is held"
                                          : "while a client's request is being served");
    if (!text.empty()) what += ": " + text;
    if (g.fault) g.fault(what);
    else txtDbLog("Program fault: " + what, "error", true);
    g.reporting = false;
}

}  // namespace

bool boxGateLockHeld() { return boxGateState().probe && boxGateState().probe(); }

int32_t boxGateServedClient() { return boxGateState().served; }

bool boxGateServing() { return boxGateState().served != 0; }

bool boxGateClosed() { return boxGateServing() || boxGateLockHeld(); }

bool boxGatePass(GateUse use, const std::string& text) {
    BoxGateState& g = boxGateState();
    const bool locked = boxGateLockHeld();
    if (!locked && g.served == 0) {
        // What was kept under the lock comes first.
        if (!g.held.empty() && (use == GateUse::Message || use == GateUse::Question)) boxGateShowHeld();
        return true;
    }
    switch (use) {
        case GateUse::Progress:
            // The panel shows what it can without an event pass.
            return false;
        case GateUse::Message:
        case GateUse::Question:
            if (locked && use == GateUse::Question) {
                reportGateFault(use, text);
                // A question's answer decides what the caller does next
                // (wait on, or give up): nobody else can give it, unless a
                // client's request is served (then its default answers).
                if (g.served == 0) return true;
            }
            if (g.served != 0 && g.sink) {
                g.sink(g.served, text, use == GateUse::Question);
            } else {
                txtDbLog("Message not shown (" +
                             std::string(locked ? "the database lock is held" : "a client's request is served") +
                             "): " + text,
                         "warning", true);
            }
            return false;
        case GateUse::Window:
            reportGateFault(use, text);
            return true;
        case GateUse::Wait:
            reportGateFault(use, text);
            return false;
    }
    return true;
}

void boxGateHold(std::function<void()> show) {
    BoxGateState& g = boxGateState();
    g.held.push_back(std::move(show));
    // Shown at the event loop's next pass at the latest: the loop never
    // runs while the lock is held.
    if (g.held.size() == 1 && QCoreApplication::instance()) QTimer::singleShot(0, [] { boxGateShowHeld(); });
}

void boxGateShowHeld() {
    BoxGateState& g = boxGateState();
    if (g.showing || g.held.empty() || g.served != 0 || boxGateLockHeld()) return;
    g.showing = true;
    std::vector<std::function<void()>> held;
    held.swap(g.held);
    for (const auto& show : held) show();
    g.showing = false;
}

BoxGateServing::BoxGateServing(int32_t clientId) : previous_(boxGateState().served) {
    boxGateState().served = clientId != 0 ? clientId : -1;
}

BoxGateServing::~BoxGateServing() { boxGateState().served = previous_; }

void boxGateSetLockProbe(bool (*probe)()) { boxGateState().probe = probe; }

void boxGateSetServedSink(BoxGateServedSink sink) { boxGateState().sink = std::move(sink); }

void boxGateSetFaultHandler(BoxGateFaultHandler handler) { boxGateState().fault = std::move(handler); }

BoxGateFaultHandler boxGateFaultHandler() { return boxGateState().fault; }
