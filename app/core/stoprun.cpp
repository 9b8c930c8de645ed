// The stoppable runs and the Cancel press they share (see stoprun.h).
#include "core/stoprun.h"

#include <utility>

namespace {

struct StopState {
    int runs = 0;  // nested runs count once each
    bool asked = false;
    std::function<void(bool)> listener;
};

StopState& state() {
    static StopState s;
    return s;
}

}  // namespace

StoppableRun::StoppableRun() {
    StopState& s = state();
    if (s.runs++ > 0) return;
    s.asked = false;
    if (s.listener) s.listener(true);
}

StoppableRun::~StoppableRun() {
    StopState& s = state();
    if (--s.runs > 0) return;
    s.asked = false;
    if (s.listener) s.listener(false);
}

bool mwStopAsked() { return state().runs > 0 && state().asked; }

void mwAskStop() {
    if (state().runs > 0) state().asked = true;
}

bool mwStoppableRunGoing() { return state().runs > 0; }

void setStoppableListener(std::function<void(bool going)> listener) { state().listener = std::move(listener); }
