// Deadlines of the tests scaled to the machine, and waits that follow an
// event. A test that waits for something another thread or process does
// waits for that happening itself (an output line, an event, a state), never
// for a fixed time, and gives up only after a deadline: its base in
// milliseconds times timeScale(), so that a loaded or slow machine gets more
// time while a fast one finishes as soon as the happening came. Each wait's
// time taken goes to the test's result (RecordProperty) and a line after each
// test sums them up, so the margin left is visible in every run.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace kzmtest {

// The factor every deadline is multiplied by: the environment variable
// KZM_TEST_TIME_SCALE (a number from 1 to 50; unset, empty or not a number
// mean 1), multiplied by the machine's one-minute load average per core when
// that is above 1 (at most 8 from the load). Read once per process.
double timeScale();

// The load average per core that timeScale() saw (0 when unknown).
double loadPerCore();

// ms times timeScale(), rounded up.
int scaledMs(int ms);

// ms times the scale the machine calls for now: the larger of timeScale()
// and the same reckoning with the load average and the CPU pressure read at
// this call (the share of the last ten seconds in which some thread waited
// for a CPU, where the kernel tells it: at 50 % a thread gets about half its
// time). For a time measured during a long test, when other tests may have
// started meanwhile and the load read at the start no longer holds.
int scaledNowMs(int ms);
std::chrono::milliseconds scaled(std::chrono::milliseconds ms);

// A short pause between two looks at a condition: 5 ms of sleep.
void pauseBriefly();

// Waits until done() holds, calling pump() between two looks (pump lets
// the awaited thing happen: an event-loop turn or a short sleep; the
// default sleeps 5 ms), for at most scaledMs(baseMs). true when done() held
// in time. The time taken is noted under `what` (see noteWait).
bool waitUntil(const std::string& what, const std::function<bool()>& done, int baseMs,
               const std::function<void()>& pump = {});

// Notes that the wait named what took `took` of the `allowed` (already
// scaled) deadline, ok false when it ran out: the test's result keeps the
// longest time per name (property "wait_ms_" and the name), a wait that ran out prints a line
// at once, and the summary line after the test counts it.
void noteWait(const std::string& what, std::chrono::milliseconds took,
              std::chrono::milliseconds allowed, bool ok);

// Measures one wait that has a loop of its own: construct it before the
// loop, call done(ok) after it (the destructor notes a wait never finished
// as run out).
class WaitClock {
public:
    WaitClock(std::string what, std::chrono::milliseconds allowed);
    ~WaitClock();
    WaitClock(const WaitClock&) = delete;
    WaitClock& operator=(const WaitClock&) = delete;
    // Notes the wait; returns ok.
    bool done(bool ok);

private:
    std::string what_;
    std::chrono::milliseconds allowed_;
    std::chrono::steady_clock::time_point start_;
    bool noted_ = false;
};

}  // namespace kzmtest
