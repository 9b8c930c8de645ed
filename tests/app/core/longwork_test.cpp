// The runner of long work: what opening and closing one does to the panel
// and the open menus, nesting, Cancel heard between steps, and a piece run
// beside the window (on another thread, the windows pumped meanwhile,
// stopped by Cancel).
#include "core/longwork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <QCoreApplication>

#include "core/dblog.h"
#include "core/memtrim.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/stoprun.h"
#include "fake_services.h"
#include "testtime.h"

namespace {

// The windows' hooks as the control layer registers them, counted; a
// pump may press Cancel (as the user does while the events run).
struct Windows {
    int settles = 0;
    int pumps = 0;
    bool pressCancelAtPump = false;
    // What the windows look at on each pass (on the window's thread).
    std::function<void()> onPump;
    Windows() {
        LongWorkHooks& h = longWorkHooks();
        h.settle = [this] { ++settles; };
        h.pump = [this](int) {
            ++pumps;
            if (pressCancelAtPump) mwAskStop();
            if (onPump) onPump();
        };
    }
    ~Windows() { longWorkHooksReset(); }
};

TEST(LongWork, OpensThePanelAtOnceWithCancelAndClosesIt) {
    kzmtest::FakeProgress panel;
    Windows windows;
    {
        LongWork work("Sorting the records");
        // The menu that started the job closed and the windows painted,
        // before the panel, which shows at once and offers Cancel.
        EXPECT_EQ(windows.settles, 1);
        ASSERT_EQ(panel.calls().size(), 1u);
        EXPECT_EQ(panel.calls()[0].percent, 0);  // the "?" form: no percentage yet
        EXPECT_EQ(panel.calls()[0].text, "Sorting the records");
        EXPECT_TRUE(panel.calls()[0].showNow);
        EXPECT_TRUE(mwStoppableRunGoing());
        EXPECT_EQ(LongWork::current(), &work);
        {
            // An inner run shares the panel: no second settle, no panel call.
            LongWork inner("Running the query");
            EXPECT_EQ(LongWork::current(), &inner);
            EXPECT_EQ(windows.settles, 1);
            EXPECT_EQ(panel.calls().size(), 1u);
        }
        EXPECT_EQ(LongWork::current(), &work);
        EXPECT_TRUE(LongWork::going());
        EXPECT_EQ(work.end(), WorkEnd::Done);
    }
    EXPECT_FALSE(LongWork::going());
    EXPECT_EQ(LongWork::current(), nullptr);
    EXPECT_FALSE(mwStoppableRunGoing());
    ASSERT_FALSE(panel.calls().empty());
    EXPECT_GE(panel.calls().back().percent, 100) << "the panel stayed up";
}

TEST(LongWork, StepsPumpTheWindowsAndHearCancel) {
    kzmtest::FakeProgress panel;
    Windows windows;
    LongWork work("Working");
    // A step after the pump interval lets the windows run and moves the bar.
    std::this_thread::sleep_for(std::chrono::milliseconds(kLongWorkPumpMs + 10));
    EXPECT_TRUE(work.step(40));
    EXPECT_GE(windows.pumps, 1);
    EXPECT_EQ(panel.calls().back().percent, 40);
    mwAskStop();
    EXPECT_FALSE(work.step(50)) << "Cancel was not heard";
    EXPECT_TRUE(work.stopAsked());
    EXPECT_EQ(work.end(), WorkEnd::Cancelled);
}

TEST(LongWork, APieceRunsBesideTheWindowUntilItEndsOrCancel) {
    kzmtest::FakeProgress panel;
    Windows windows;
    const std::thread::id here = std::this_thread::get_id();
    {
        // To its end: on another thread; the windows pumped while it ran.
        LongWork work("Working");
        std::atomic<bool> elsewhere{false};
        const WorkEnd end = work.runAside([&] {
            elsewhere = std::this_thread::get_id() != here;
            std::this_thread::sleep_for(std::chrono::milliseconds(3 * kLongWorkPumpMs));
            return true;
        });
        EXPECT_EQ(end, WorkEnd::Done);
        EXPECT_TRUE(elsewhere.load());
        EXPECT_GE(windows.pumps, 1);
    }
    {
        // A piece that fails.
        LongWork work("Working");
        EXPECT_EQ(work.runAside([] { return false; }), WorkEnd::Failed);
    }
    {
        // Cancel while it runs: stop() is asked once, the piece ends early.
        LongWork work("Working");
        windows.pressCancelAtPump = true;
        std::atomic<bool> stop{false};
        int stops = 0;
        const WorkEnd end = work.runAside(
            [&] {
                while (!stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return true;
            },
            {},
            [&] {
                ++stops;
                stop = true;
            });
        EXPECT_EQ(end, WorkEnd::Cancelled);
        EXPECT_EQ(stops, 1);
    }
}

// A piece run aside calls into the program through the hooks the store
// calls on its thread: a wait for the server, a share done, a message, a
// question, a log line. Each reaches the window's side on the window's
// thread (the fakes fail a call from any other): the wait's text while the
// piece still waits, shown by the loop that waits for it; a message once
// the window's thread turns; a question is answered at once by its default
// button, so that the piece never waits for the thread that waits for it.
TEST(LongWork, WhatAPieceRunAsideTellsIsShownByTheWindowsThread) {
    kzmtest::FakeProgress panel;
    kzmtest::FakeDbLog log;
    kzmtest::FakeMessageBox box;
    box.expect("The copy was not made", vbOK);
    Windows windows;
    const std::string waitText = "Waiting for the server 192.0.2.7: 2 s";
    std::atomic<bool> waitShown{false};
    windows.onPump = [&] {
        if (!panel.waits().empty() && panel.waits().back() == waitText) waitShown = true;
    };
    int question = 0;
    int message = 0;
    bool shownWhileWaiting = false;
    {
        LongWork work("Sorting the records");
        const WorkEnd end = work.runAside([&] {
            mwShowWaiting(waitText);
            shownWhileWaiting = kzmtest::waitUntil("the wait's text on the panel", [&] { return waitShown.load(); },
                                                   5000);
            mwProgress(40, "...");
            mwEndWaiting();
            question = suMsgBox("Wait longer for the database?", vbYesNo | vbQuestion);
            message = suMsgBox("The copy was not made");
            txtDbLog("The server did not answer", "warning", true);
            return true;
        });
        EXPECT_EQ(end, WorkEnd::Done);
    }
    EXPECT_TRUE(shownWhileWaiting) << "the wait's text did not reach the panel while the piece waited";
    ASSERT_EQ(panel.waits().size(), 2u);
    EXPECT_EQ(panel.waits()[0], waitText);
    EXPECT_EQ(panel.waits()[1], "") << "the wait's end did not reach the panel";
    bool share = false;
    for (const auto& call : panel.calls()) share = share || call.percent == 40;
    EXPECT_TRUE(share) << "the share the piece told was not shown";
    EXPECT_EQ(question, vbYes) << "the question was not answered by its default button";
    EXPECT_EQ(message, vbOK);
    // The message and the log line come with the window's thread's next turn.
    EXPECT_TRUE(kzmtest::waitUntil("the message and the log line", [&] {
        QCoreApplication::processEvents();
        return box.messages().size() == 1 && log.lines().size() == 1;
    }, 5000));
    box.verifyAllConsumed();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "The server did not answer");
}

TEST(LongWork, HeldOffPanelShowsNothingAndLetsNoEventsThrough) {
    // Inside a record's change handling the panel ignores every call: the
    // window is not locked, so the run lets no events through either.
    kzmtest::FakeProgress panel;
    Windows windows;
    ProgressSuppression held;
    LongWork work("Working");
    std::this_thread::sleep_for(std::chrono::milliseconds(kLongWorkPumpMs + 10));
    EXPECT_TRUE(work.step(40));
    EXPECT_EQ(work.runAside([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return true;
    }),
              WorkEnd::Done);
    EXPECT_EQ(windows.settles, 0);
    EXPECT_EQ(windows.pumps, 0);
    EXPECT_TRUE(panel.calls().empty());
}

// The memory the work took goes back when the outermost run ends, done or
// cancelled part way; not at an inner run's end, nor for a run whose panel
// is held off (inside a record's change handling); under a hold, once at
// its end.
TEST(LongWork, TheOuterRunsEndGivesTheMemoryBackDoneOrCancelled) {
    kzmtest::FakeProgress panel;
    Windows windows;
    int released = 0;
    memTrimHooks().releaseCaches = [&released] { ++released; };
    {
        LongWork work("Sorting the records");
        { LongWork inner("Running the query"); }
        EXPECT_EQ(released, 0) << "an inner run's end";
    }
    EXPECT_EQ(released, 1);
    {
        LongWork work("Sorting the records");
        mwAskStop();
        EXPECT_FALSE(work.step(30));
    }
    EXPECT_EQ(released, 2) << "a cancelled run kept its memory";
    {
        ProgressSuppression held;
        LongWork work("Working");
    }
    EXPECT_EQ(released, 2);
    // Runs in a row under a hold (a query's selection, then its sort, one
    // of them cancelled) give back once, at the hold's end.
    {
        JobMemoryHold hold;
        { LongWork select("Running the query"); }
        {
            JobMemoryHold nested;
            LongWork sort("Sorting the records");
            mwAskStop();
            EXPECT_FALSE(sort.step(30));
        }
        EXPECT_EQ(released, 2) << "given back inside the hold";
    }
    EXPECT_EQ(released, 3);
    { JobMemoryHold idle; }
    EXPECT_EQ(released, 3) << "a hold without a run's end gave back";
    memTrimHooks().releaseCaches = {};
}

}  // namespace
