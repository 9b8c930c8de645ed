// One way to run long work on the user-interface thread.
//
// A job that can take more than a moment (a sort of a record list, a query,
// a print preview, the check or the optimisation of the database, a walk
// over a folder) runs inside a LongWork. Opening one closes the menu or the
// drop-down list that started the job, paints the windows and shows the
// please-wait panel at once with its Cancel. While it is open the job either
// calls step() between pieces of its work, or hands a piece that cannot be
// cut (one call into the store library) to runAside(), which runs it on a
// worker thread while this thread keeps the windows painting and listens
// for Cancel. Either way the window repaints and Cancel is heard within a
// fraction of a second. Closing it hides the panel.
//
// The job decides what Cancel leaves: a cancelled sort keeps the old order,
// a cancelled query shows no result. The LongWork says how the work ended
// in the terms of a job's last message (JobEnd, core/joboutcome.h): a job
// that tells the user ends through jobTellOutcome with that end.
//
// LongWorks nest: an inner one (a sort inside a query run) shares the outer
// one's panel and Cancel and leaves the panel to it. One opened while the
// panel is held off (a record's change handling, ProgressSuppressed) shows
// nothing and lets no events through. User-interface thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/joboutcome.h"
#include "core/stoprun.h"

// How a piece of long work ended: Done, Cancelled (the job left things as
// they were) or Failed (the job could not be done); the same ends as a
// job's last message tells.
using WorkEnd = JobEnd;

// What the runner needs of the windows, registered by the control layer.
struct LongWorkHooks {
    // Closes the open menus and drop-down lists (the one that started the
    // job among them) and paints the windows now, so that nothing stays
    // drawn open while the work runs; lets no user input through (the
    // window is not locked yet). Default: nothing.
    std::function<void()> settle;
    // Lets the windows process their waiting events (paint, Cancel) for up
    // to ms milliseconds. Default: the bounded wait (suWait).
    std::function<void(int ms)> pump;
};
LongWorkHooks& longWorkHooks();
void longWorkHooksReset();

// The panel's texts of the program's long work: line 0 a sort of records,
// line 1 a query, line 2 a print preview; line 3 says that a sort waits
// for another job to end, line 4 that a preview was cancelled.
inline constexpr int16_t kLongWorkText = 8690;
inline constexpr int16_t kLongWorkSortLine = 0;
inline constexpr int16_t kLongWorkQueryLine = 1;
inline constexpr int16_t kLongWorkPreviewLine = 2;
inline constexpr int16_t kLongWorkBusyLine = 3;
inline constexpr int16_t kLongWorkPreviewCancelledLine = 4;

// Work over at least this many records is long work: below it a job runs
// as before, without the panel.
inline constexpr int32_t kLongWorkFrom = 20000;

// How often the windows are let to process their events while work runs
// (milliseconds).
inline constexpr int kLongWorkPumpMs = 60;

class LongWork {
public:
    // Opens a run of long work whose panel shows text ("" the panel's own
    // "Please wait"). With cancellable the panel offers Cancel.
    explicit LongWork(std::string text, bool cancellable = true);
    // Hides the panel (outermost run only).
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // Tells the share of the work done (0 to 100) and, every
    // kLongWorkPumpMs, lets the windows process their events. False once
    // Cancel was pressed: the job stops and leaves things as they were.
    // Called by a job run aside (on its worker), it only hands the share
    // to runAside's loop, which shows it.
    bool step(double percent);
    // Runs job on a worker thread; meanwhile this thread shows percent()
    // (when given) and keeps the windows alive. When Cancel is pressed stop()
    // is called once (it asks the job to end early, from this thread).
    // Returns once the job has ended: Done when it returned true and Cancel
    // was not pressed, Cancelled when Cancel was pressed, Failed when the job
    // returned false. The job must touch nothing this thread uses meanwhile.
    // What the job's hooks hand over to the window's thread meanwhile
    // (mwProgress, mwShowWaiting: a wait for the server) is shown by this
    // loop.
    WorkEnd runAside(const std::function<bool()>& job, const std::function<double()>& percent = {},
                     const std::function<void()>& stop = {});
    // Whether Cancel was pressed during this run.
    bool stopAsked() const;
    // Cancelled once Cancel was pressed, else Done.
    WorkEnd end() const { return stopAsked() ? WorkEnd::Cancelled : WorkEnd::Done; }

    // Whether a LongWork is open.
    static bool going();
    // The innermost LongWork open now (nullptr: none), for a lower routine
    // that hands a piece of its work to runAside.
    static LongWork* current();

private:
    // withPercent false: the panel's bar moves without a percentage.
    void pumpIfDue(double percent, bool withPercent = true);
    std::string text_;
    bool outer_ = false;
    LongWork* outerRun_ = nullptr;
    std::optional<StoppableRun> stoppable_;
    double lastPump_ = 0;
    // Opened while the panel is held off (ProgressSuppressed): no panel,
    // no events let through.
    bool quiet_ = false;
    // A job run aside: the share it told through step() (-1 none) and
    // whether Cancel was heard, read by the job's thread.
    std::atomic<double> asidePercent_{-1};
    std::atomic<bool> stopSeen_{false};
};
