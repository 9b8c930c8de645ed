// What the checks of Cancel and Stop wait for while work runs, and the pace
// of that work in a slowed run.
//
// A check that presses Cancel, Stop or a key while the program works, or
// ends a server while the program waits for it, does so once the state it
// tests exists (a commit stored, a request waiting), never at a share of
// the progress, a number of timer ticks or a time. A slowed run
// (KZM_TEST_WORK_PACE, see docs/acceptance.md) gives the order of events a
// busy computer gives, so that a check waiting for anything else fails.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

namespace acc {

// The number of records folderId lists as its element in the store holds it
// now (the committed list of a run that is still going; neither the shown
// folder nor the folder cache is read or changed); -1 when the element is
// no readable folder. For a check that waits, while a bulk run goes, until a
// commit has stored records.
int32_t storedRecordCount(int32_t folderId);

// Calls act once, at the first turn of events during which a request of the
// program waits for the server's answer (a request's wait lets the events
// run): for a check that stops or ends the server while the program asks it
// something, whenever that comes. Looks until the object returned is
// destroyed.
std::unique_ptr<QObject> onServerWait(std::function<void()> act);

// The slowed run's factor: KZM_TEST_WORK_PACE=F (a number above 1) has the
// program's own long work go F times slower at its step points
// (core/workpace.h) while the checks run; the harness sets it once the
// program has started. Unset, empty or not above 1: 1 (full speed).
double workPaceAsked();

// Holds the program's long work at full speed for its lifetime, in a slowed
// run too: for a check's own preparations that are not what it checks (a
// large folder made).
class FullPace {
public:
    FullPace();
    ~FullPace();
    FullPace(const FullPace&) = delete;
    FullPace& operator=(const FullPace&) = delete;

private:
    double was_;
};

}  // namespace acc
