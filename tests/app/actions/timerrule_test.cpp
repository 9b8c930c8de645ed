// The timer due rule, and the start-up and closing timers run through the
// engine.
#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "actions/install.h"
#include "actions/timerrule.h"
#include "actions_fixture.h"
#include "core/partext.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"

namespace kzmtest {
namespace {

// Options go in through ParSet as key and value texts, and lastRun lands in schedule, the field
// where a timer keeps the moment of its last run; an empty text there means it has not run yet.
TimerDef timer(std::vector<std::pair<std::string, std::string>> options, std::string lastRun) {
    TimerDef t;
    for (const auto& [k, v] : options) ParSet(t.options, k, v);
    t.schedule = std::move(lastRun);
    return t;
}

// now and weekday are given separately and must agree: Monday is 1, Sunday 7. An empty due means
// the rule finds no due moment for that day, and then the timer must not fire.
struct DueCase {
    const char* name;
    TimerDef t;
    std::string now;
    int weekday;
    std::string due;
    bool fires;
};

TEST(TimerRule, DueTextsAndFiring) {
    using O = std::vector<std::pair<std::string, std::string>>;
    const O every10{{"per", "1"}, {"per_sec", "10"}};
    // The flag at position weekday decides the day, Monday first, so 1111100 leaves out Saturday
    // and Sunday.
    const O weekly{{"per", "2"}, {"per_week", "1111100"}, {"per_time", "12:00:00"}};
    const O on15{{"per", "3"}, {"per_day", "15"}, {"per_time", "12:00:00"}};
    // The due text counts one month on from the last run and lets surplus days run over: 31
    // January gives 31 February, which is 3 March in 2027 and 2 March in the leap year 2028. The
    // timer still waits for a day numbered 31, so on 31 March that earlier moment has passed and
    // it fires.
    const O on31{{"per", "3"}, {"per_day", "31"}, {"per_time", "12:00:00"}};
    // An empty last run makes now the due moment, even for a monthly timer hours before its
    // per_time, but not for kinds 0 and 4 or a missing per. A per_sec of 7,6 rounds to 8 and 2.5
    // to 2.
    const std::vector<DueCase> cases{
        {"seconds, not yet", timer(every10, "2026-01-01 10:00:00"), "2026-01-01 10:00:09", 4, "2026-01-01 10:00:10", false},
        {"seconds, due", timer(every10, "2026-01-01 10:00:00"), "2026-01-01 10:00:10", 4, "2026-01-01 10:00:10", true},
        {"seconds over midnight", timer(every10, "2026-12-31 23:59:55"), "2027-01-01 00:00:05", 5, "2027-01-01 00:00:05", true},
        {"never run fires at once", timer(every10, ""), "2026-01-01 10:00:00", 4, "2026-01-01 10:00:00", true},
        {"fractional seconds round", timer({{"per", "1"}, {"per_sec", "7,6"}}, "2026-01-01 10:00:00"), "2026-01-01 10:00:08", 4, "2026-01-01 10:00:08", true},
        {"half seconds round to even", timer({{"per", "1"}, {"per_sec", "2.5"}}, "2026-01-01 10:00:00"), "2026-01-01 10:00:02", 4, "2026-01-01 10:00:02", true},
        {"weekly on a flagged day", timer(weekly, "2026-12-11 12:00:00"), "2026-12-14 12:00:00", 1, "2026-12-14 12:00:00", true},
        {"weekly before the time", timer(weekly, "2026-12-11 12:00:00"), "2026-12-14 11:59:59", 1, "2026-12-14 12:00:00", false},
        {"weekly, already run today", timer(weekly, "2026-12-14 12:00:00"), "2026-12-14 15:00:00", 1, "2026-12-14 12:00:00", false},
        {"weekly on a free day", timer(weekly, "2026-12-11 12:00:00"), "2026-12-19 12:00:00", 6, "", false},
        {"weekly, per_time no time", timer({{"per", "2"}, {"per_week", "1111111"}, {"per_time", "noon"}}, "2026-12-11 12:00:00"), "2026-12-14 12:00:00", 1, "", false},
        {"monthly 15 Dec to 15 Jan", timer(on15, "2026-12-15 12:00:00"), "2027-01-15 12:00:01", 5, "2027-01-15 12:00:00", true},
        {"monthly, other day", timer(on15, "2026-12-15 12:00:00"), "2027-01-14 12:00:01", 4, "", false},
        {"31st: not in February", timer(on31, "2027-01-31 12:00:00"), "2027-02-28 13:00:00", 7, "", false},
        {"31st: not on 3 March", timer(on31, "2027-01-31 12:00:00"), "2027-03-03 13:00:00", 3, "", false},
        {"31st: fires on 31 March", timer(on31, "2027-01-31 12:00:00"), "2027-03-31 13:00:00", 3, "2027-03-03 12:00:00", true},
        {"31st: leap year", timer(on31, "2028-01-31 12:00:00"), "2028-03-31 13:00:00", 5, "2028-03-02 12:00:00", true},
        {"created on the 10th fires at once", timer({{"per", "3"}, {"per_day", "1"}, {"per_time", "12:00:00"}}, ""), "2026-12-10 09:00:00", 4, "2026-12-10 09:00:00", true},
        {"then on the 1st", timer({{"per", "3"}, {"per_day", "1"}, {"per_time", "12:00:00"}}, "2026-12-10 09:00:00"), "2027-01-01 12:00:00", 5, "2027-01-01 12:00:00", true},
        {"start-up never", timer({{"per", "0"}}, ""), "2026-12-10 09:00:00", 4, "", false},
        {"without per never", timer({}, ""), "2026-12-10 09:00:00", 4, "", false},
        {"closing never", timer({{"per", "4"}}, ""), "2026-12-10 09:00:00", 4, "", false},
        {"unknown kind", timer({{"per", "7"}}, "2026-12-10 09:00:00"), "2026-12-10 09:00:00", 4, "", false},
    };
    for (const DueCase& c : cases) {
        const std::string due = tmDueText(c.t, c.now, c.weekday);
        EXPECT_EQ(due, c.due) << c.name;
        // Firing needs the last run as well: on 14 December at 15:00 the due moment 12:00 has
        // passed, but the last run is that same 12:00, so the timer stays quiet.
        EXPECT_EQ(tmTimerFires(due, c.now, c.t.schedule), c.fires) << c.name;
    }
}

class TimerRunTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        bbInstallActions();
        // Two test keys replace the catalog; refuse sets cancel in the call's own variables, which
        // is how a closing timer stops the close.
        ActionCatalog = {testAction("mark"), testAction("refuse")};
        bbRegisterAction("mark", [this](ActionCall&) { ++marks; });
        bbRegisterAction("refuse", [](ActionCall& call) { bbSetVar(call.vars, "cancel", "1"); });
    }
    int marks = 0;
};

TEST_F(TimerRunTest, StartUpTimerWithoutPerRuns) {
    TimerDef t = timer({}, "2026-01-01 00:00:00");
    t.enabled = -1;
    t.action = bbBuildActionLine("mark", {});
    TimerDef periodic = timer({{"per", "1"}}, "");
    periodic.enabled = -1;
    periodic.action = t.action;
    // count is kept beside items and has to match it. The periodic timer has no last run, yet the
    // start-up run must pass it by.
    TimerList.items = {t, periodic};
    TimerList.count = 2;
    ScriptsOff = false;
    neRunStartupTimers();
    EXPECT_EQ(marks, 1);
    // The start-up run leaves the last run blank, although the timer came in with a date.
    EXPECT_EQ(TimerList.items[0].schedule, "");
}

TEST_F(TimerRunTest, ClosingTimerThatCancelsKeepsTheDatabaseOpen) {
    TimerDef t = timer({{"per", "4"}}, "");
    t.enabled = -1;
    t.action = bbBuildActionLine("refuse", {});
    TimerList.items = {t};
    TimerList.count = 1;
    NoDatabaseOpen = false;
    EXPECT_FALSE(neCloseDB());
    EXPECT_FALSE(NoDatabaseOpen);
    // NoDatabaseOpen was cleared by hand to let the close begin, so it is set back for later
    // tests.
    NoDatabaseOpen = true;
}

}  // namespace
}  // namespace kzmtest
