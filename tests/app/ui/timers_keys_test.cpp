// Timers with manual ticking, the bounded wait, key codes and key states.
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "testtime.h"
#include "ui/controls.h"
#include "ui/keys.h"
#include "ui/timers.h"

namespace {

// Runs TimerCtl on two clocks: a manual one moved by uiTimersAdvance or uiWait, and real time,
// where pollers may fall asleep; then checks key code mapping and the key tracker. Signal spies
// count the ticks. The clock mode is shared by the whole process, so the test that switches to
// real time must switch back for those after it.
TEST(Timers, ManualTicksFireEachFullInterval) {
    ASSERT_TRUE(uiTimersManual()) << "the window test main ticks timers by hand";
    TimerCtl fast, slow, off, stopped;
    fast.SetInterval(100);
    slow.SetInterval(250);
    off.SetInterval(100);
    off.SetEnabled(false);
    stopped.SetInterval(0);
    QSignalSpy f(&fast, &TimerCtl::Timer), s(&slow, &TimerCtl::Timer), o(&off, &TimerCtl::Timer),
        z(&stopped, &TimerCtl::Timer);
    uiTimersAdvance(99);
    EXPECT_EQ(f.count(), 0);
    uiTimersAdvance(1);
    EXPECT_EQ(f.count(), 1);
    // One advance delivers all the ticks due in it. At 500 ms in total the fast timer has fired at
    // 100, 200, 300, 400 and 500, the slow one at 250 and 500.
    uiTimersAdvance(400);
    EXPECT_EQ(f.count(), 5);
    EXPECT_EQ(s.count(), 2);
    EXPECT_EQ(o.count(), 0) << "a disabled timer does not fire";
    EXPECT_EQ(z.count(), 0) << "interval 0 stops a timer";
    fast.SetInterval(100);  // setting the interval starts the count again
    uiTimersAdvance(50);
    EXPECT_EQ(f.count(), 5);
}

// In real time: a poller stops ticking once nothing happened for the quiet
// time, unless its busy test says it has work; a queued call (what the
// library's network notices are) wakes it.
TEST(Timers, APollerSleepsWhenNothingHappensAndWakesOnActivity) {
    uiSetTimersManual(false);
    // Puts manual time back however the test ends. Declared before the timers, it is destroyed
    // after them, so they are gone when the mode changes.
    struct Back {
        ~Back() { uiSetTimersManual(true); }
    } back;
    bool busy = true;
    TimerCtl poller, keeper, plain;
    for (TimerCtl* t : {&poller, &keeper, &plain}) t->SetInterval(20);
    poller.SetPolling();
    // The busy test reads the local by reference, so clearing the flag later is enough to let this
    // poller sleep.
    keeper.SetPolling([&busy] { return busy; });
    QSignalSpy p(&poller, &TimerCtl::Timer), k(&keeper, &TimerCtl::Timer), n(&plain, &TimerCtl::Timer);
    // Asleep once nothing happened for the quiet time (a loaded machine may
    // take longer to get there).
    EXPECT_TRUE(QTest::qWaitFor([&] { return poller.Asleep(); }, kzmtest::scaledMs(kPollQuietMs + 600)))
        << "nothing happened for the quiet time";
    EXPECT_FALSE(keeper.Asleep()) << "busy keeps a poller ticking";
    EXPECT_FALSE(plain.Asleep()) << "a plain timer keeps real time";
    // Real time gives no exact tick counts, so the later checks compare with these.
    const qsizetype slept = p.count(), kept = k.count(), ran = n.count();
    // Ten of the others' ticks: the sleeping poller makes none of them.
    QTest::qWait(200);
    EXPECT_EQ(p.count(), slept) << "a sleeping poller does not tick";
    EXPECT_TRUE(QTest::qWaitFor([&] { return k.count() > kept && n.count() > ran; }, kzmtest::scaledMs(1000)))
        << "the busy poller and the plain timer tick on";

    // The call does nothing itself; its passing through the event queue is the activity.
    QMetaObject::invokeMethod(qApp, [] {}, Qt::QueuedConnection);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !poller.Asleep() && p.count() > slept; }, kzmtest::scaledMs(1000)))
        << "a queued call wakes the pollers";

    busy = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return keeper.Asleep(); }, kzmtest::scaledMs(kPollQuietMs + 600)))
        << "with its work done the busy poller sleeps too";
    uiWakePollers();
    EXPECT_FALSE(poller.Asleep());
    EXPECT_TRUE(poller.Ticking()) << "woken by hand";
}

TEST(Timers, AHandlerMayStopItsTimerOrDeleteAnother) {
    // Held by pointer so that the handler below can destroy it while the advance that made both
    // timers due is still running.
    auto other = std::make_unique<TimerCtl>();
    other->SetInterval(10);
    TimerCtl t;
    t.SetInterval(10);
    int fired = 0;
    QObject::connect(&t, &TimerCtl::Timer, [&] {
        ++fired;
        t.SetEnabled(false);
        other.reset();
    });
    // Ten intervals fit in here, so a timer still running would fire ten times.
    uiTimersAdvance(100);
    EXPECT_EQ(fired, 1);
}

TEST(Timers, TheWaitLetsManualTimeGoBy) {
    TimerCtl t;
    t.SetInterval(1000);
    QSignalSpy spy(&t, &TimerCtl::Timer);
    uiWait(3000);
    EXPECT_EQ(spy.count(), 3);
    DoEvents();
}

TEST(Keys, VirtualKeyCodesMapBothWays) {
    struct Case {
        int vk;
        int qt;
    };
    for (Case c : {Case{0x0D, Qt::Key_Return}, Case{0x1B, Qt::Key_Escape}, Case{0x25, Qt::Key_Left},
                   Case{0x28, Qt::Key_Down}, Case{0x41, Qt::Key_A}, Case{0x5A, Qt::Key_Z},
                   Case{0x30, Qt::Key_0}, Case{0x70, Qt::Key_F1}, Case{0x7B, Qt::Key_F12},
                   Case{0x2E, Qt::Key_Delete}, Case{0x10, Qt::Key_Shift}}) {
        EXPECT_EQ(uiVkFromQtKey(c.qt), c.vk) << c.vk;
        EXPECT_EQ(uiQtKeyFromVk(c.vk), c.qt) << c.vk;
    }
    // Return and the keypad's Enter share 0x0D, so this direction is many to one; the way back
    // gives Key_Return.
    EXPECT_EQ(uiVkFromQtKey(Qt::Key_Enter), 0x0D);
    EXPECT_EQ(uiVkFromQtKey(Qt::Key_unknown), 0);
}

TEST(Keys, TheTrackerKnowsWhatIsDownAndWhatWasPressed) {
    uiKeyTrackerInstall();
    // Drops marks left by earlier tests in the process.
    uiKeyTrackerReset();
    TextBox box;
    QTest::keyPress(&box, Qt::Key_F5);
    // 0x74 is F5, four after F1 at 0x70.
    EXPECT_TRUE(uiKeyIsDown(0x74));
    QTest::keyRelease(&box, Qt::Key_F5);
    EXPECT_FALSE(uiKeyIsDown(0x74));
    EXPECT_TRUE(uiKeyWasPressed(0x74));
    EXPECT_FALSE(uiKeyWasPressed(0x74)) << "asking clears the mark";
    EXPECT_FALSE(uiKeyWasPressed(0x75));
}

}  // namespace
