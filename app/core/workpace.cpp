// The pace of the program's own long work (see workpace.h).
#include "core/workpace.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<double> gFactor{1.0};

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Per thread: the end of the last step point (none: no work counted yet)
// and the sleep owed but not yet taken (sleeps below a millisecond are
// gathered, so that a step per record does not pay a sleep call's own cost
// each time).
struct Pace {
    Clock::time_point last{};
    bool counting = false;
    std::chrono::duration<double> owed{0};
};
thread_local Pace tPace;

// More than this between two step points is not counted as work: a modal
// window answered, a wait for a peer.
constexpr std::chrono::milliseconds kMostWorkPerStep{500};
constexpr std::chrono::milliseconds kLeastSleep{2};

}  // namespace

void setWorkPace(double factor) { gFactor.store(std::max(1.0, factor), std::memory_order_relaxed); }

double workPace() { return gFactor.load(std::memory_order_relaxed); }

namespace {

void paceStep(bool turn) {
    const double factor = gFactor.load(std::memory_order_relaxed);
    if (factor <= 1.0) return;
    Pace& p = tPace;
    const Clock::time_point now = Clock::now();
    if (p.counting) {
        const auto work = std::min<std::chrono::duration<double>>(now - p.last, kMostWorkPerStep);
        p.owed += work * (factor - 1.0);
        if (turn) p.owed = std::max<std::chrono::duration<double>>(p.owed, milliseconds(kWorkPaceSliceMs) * (factor - 1.0));
        if (p.owed >= kLeastSleep) {
            std::this_thread::sleep_for(p.owed);
            p.owed = std::chrono::duration<double>(0);
        }
    }
    p.counting = true;
    p.last = Clock::now();
}

}  // namespace

void workPaceStep() { paceStep(false); }

void workPaceTurn() { paceStep(true); }

void workPaceResume() {
    if (gFactor.load(std::memory_order_relaxed) <= 1.0) return;
    tPace.counting = true;
    tPace.last = Clock::now();
}

void workPaceRest() {
    if (gFactor.load(std::memory_order_relaxed) <= 1.0) return;
    tPace = Pace{};
}
