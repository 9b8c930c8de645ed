// The pace of long work set slower (core/workpace.h): a progress call or a
// step sleeps for the work before it times the factor less one, a pass of
// events at least a slice; the events a progress call lets run are not work, and the end of the work starts the
// count afresh, so the time between two jobs is never paid for.
#include "core/workpace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "core/longwork.h"
#include "core/progress.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Keeps the processor busy for ms, as work does.
void work(int ms) {
    const auto until = Clock::now() + milliseconds(ms);
    while (Clock::now() < until) {
    }
}

milliseconds timed(const std::function<void()>& call) {
    const auto start = Clock::now();
    call();
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

// A panel whose calls take `events` ms, as the events it lets run do.
struct SlowPanel final : ProgressService {
    int events = 0;
    ProgressService* previous = progressService();
    SlowPanel() { setProgressService(this); }
    ~SlowPanel() override { setProgressService(previous); }
    void progress(double percent, const std::string&, bool) override {
        if (percent < 100) work(events);
    }
};

struct Paced {
    explicit Paced(double factor) { setWorkPace(factor); }
    ~Paced() {
        workPaceRest();
        setWorkPace(1);
    }
};

TEST(WorkPace, FullSpeedUnlessAFactorAboveOneIsSet) {
    EXPECT_EQ(workPace(), 1.0);
    setWorkPace(0.5);
    EXPECT_EQ(workPace(), 1.0);
    setWorkPace(3);
    EXPECT_EQ(workPace(), 3.0);
    setWorkPace(1);
}

TEST(WorkPace, EachStepPointPaysForTheWorkBeforeIt) {
    const Paced paced(4);
    SlowPanel panel;
    // The progress calls of a job: the first starts the count.
    mwProgress(0, "Working");
    work(30);
    EXPECT_GE(timed([] { mwProgress(10, "..."); }), milliseconds(90));
    // A LongWork's step and a step point of its own count the same way,
    // also when the work comes in small pieces between many steps.
    {
        LongWork run("Working");
        work(30);
        EXPECT_GE(timed([&run] { run.step(20); }), milliseconds(90));
        const milliseconds stepped = timed([&run] {
            for (int i = 0; i < 30; ++i) {
                work(1);
                run.step(30);
            }
        });
        EXPECT_GE(stepped, milliseconds(4 * 30));
    }
    workPaceStep();
    work(20);
    EXPECT_GE(timed([] { workPaceStep(); }), milliseconds(60));
    // A pass of the windows' events comes at least a slice (times the
    // factor less one) after the point before it, however little the work.
    EXPECT_GE(timed([] { workPaceTurn(); }), milliseconds(3 * kWorkPaceSliceMs));
}

TEST(WorkPace, TheEventsOfAProgressCallAndTheTimeBetweenJobsAreNotPaidFor) {
    const Paced paced(8);
    SlowPanel panel;
    mwProgress(0, "Working");
    // 60 ms of work before a call: it sleeps 420 ms.
    work(60);
    const milliseconds afterWork = timed([] { mwProgress(10, "..."); });
    ASSERT_GE(afterWork, milliseconds(420));
    // The panel's events take 60 ms: the call right after owes nothing for
    // them.
    panel.events = 60;
    mwProgress(20, "...");
    panel.events = 0;
    EXPECT_LT(timed([] { mwProgress(30, "..."); }), afterWork / 2);
    // The job ended: the 60 ms before the next one are not its work.
    mwProgress(200, "");
    work(60);
    EXPECT_LT(timed([] { mwProgress(0, "Next"); }), afterWork / 2);
}

}  // namespace
