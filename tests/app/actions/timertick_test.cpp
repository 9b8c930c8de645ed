// The tick of the database timers: ticks with an injected clock and active
// window over a small timer table.
#include <gtest/gtest.h>

#include <stdexcept>

#include "actions/actionline.h"
#include "actions/install.h"
#include "actions/scriptrun.h"
#include "actions/timertick.h"
#include "actions_fixture.h"
#include "core/partext.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"

namespace kzmtest {
namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

// The outside inputs of a tick are members here: the hooks read now, active, busy and consoleOff
// when they are called, so a test or an action can change them between or during ticks. Timers go
// in through add, tickAt runs one tick, and fired and background collect what the actions saw.
class TimerTickTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        bbInstallActions();
        ActionCatalog = {testAction("mark"), testAction("boom"), testAction("again")};
        bbRegisterAction("mark", [this](ActionCall& call) {
            // p[0] is the timer's name, put there by add. BackgroundTimerRunning is copied on the
            // next line, during the action, because it is back at 0 once the tick has ended.
            fired.push_back(call.p[0]);
            background.push_back(BackgroundTimerRunning);
        });
        bbRegisterAction("boom", [](ActionCall&) { throw std::runtime_error("disk full"); });
        bbRegisterAction("again", [this](ActionCall&) {
            fired.push_back("again");
            tmTimersTick();  // a tick started inside an action does nothing
        });
        timerTickHooksReset();
        TimerTickHooks& h = timerTickHooks();
        h.clock = [this] { return QDateTime::fromString(QString::fromStdString(now), "yyyy-MM-dd HH:mm:ss"); };
        h.mainWindowActive = [this] { return active; };
        h.windowsBusy = [this] { return busy; };
        h.consoleTimersOff = [this] { return consoleOff; };
        // These flags and the busy hook can hold a tick back, so they start out in the state that
        // lets timers run.
        NoDatabaseOpen = false;
        ImportSourceOpen = false;
        ScriptsOff = false;
        ScriptRunning = 0;
        BackgroundTimerRunning = 0;
        TimerList = {};
    }
    void TearDown() override {
        // The hooks hold lambdas that point at this fixture, so they must be gone before it is
        // destroyed.
        timerTickHooksReset();
        NoDatabaseOpen = true;
        ImportSourceOpen = false;
        ScriptsOff = false;
        ScriptRunning = 0;
        ActionsTest::TearDown();
    }

    // Appends an enabled timer whose action marks its name.
    TimerDef& add(const std::string& name, const Options& options, const std::string& lastRun,
                  const std::string& key = "mark") {
        TimerDef t;
        t.id = static_cast<int32_t>(TimerList.items.size()) + 1;
        t.name = name;
        t.enabled = -1;
        for (const auto& [k, v] : options) ParSet(t.options, k, v);
        t.schedule = lastRun;
        // The name travels as the first action parameter, so an action can report which timer ran
        // it.
        t.action = bbBuildActionLine(key, {name, "", "", ""});
        TimerList.items.push_back(t);
        TimerList.count = static_cast<int16_t>(TimerList.items.size());
        // The reference points into the vector and may be lost when the next add makes it grow, so
        // use it before then.
        return TimerList.items.back();
    }

    // One tick at when (active: the main window is the active window);
    // true when a timer fired.
    bool tickAt(const std::string& when, bool mainActive = true) {
        now = when;
        active = mainActive;
        // Firing is read from the growth of fired, so a timer whose action records nothing, such
        // as boom, does not count.
        const size_t before = fired.size();
        tmTimersTick();
        return fired.size() > before;
    }

    std::string now = "2026-12-14 10:00:00";
    bool active = true;
    bool busy = false;
    bool consoleOff = false;
    std::vector<std::string> fired;
    std::vector<int16_t> background;
};

struct Tick {
    std::string now;
    bool active;
    bool fires;
};

// The ticks of a case run in order on one timer, so an expectation rests on the last run that
// earlier ticks left behind.
struct TickCase {
    const char* name;
    Options options;
    std::string lastRun;
    bool enabled;
    std::vector<Tick> ticks;
    std::string lastRunAfter;  // the timer's last run after the ticks
};

// 14 December 2026 is a Monday.
TEST_F(TimerTickTest, TicksOverOneTimer) {
    const Options weekly{{"per", "2"}, {"per_week", "1111100"}, {"per_time", "12:00:00"}};
    // A firing stamps the clock's time, not the missed due moment: with 10 seconds from 10:00:00,
    // a tick at 10:00:25 fires and stamps 10:00:25, so 10:00:30 is too early and 10:00:35 fires. A
    // per_week of 11 has flags for Monday and Tuesday, so Wednesday finds none. Without per_sec
    // the empty last run fires once, and after that there is no interval to lead to a next moment.
    const std::vector<TickCase> cases{
        {"disabled: never fires, last run kept", {{"per", "1"}, {"per_sec", "5"}}, "2026-12-14 09:00:00", false,
         {{"2026-12-14 10:00:00", true, false}}, "2026-12-14 09:00:00"},
        {"not for the user's group: last run kept",
         {{"per", "1"}, {"per_sec", "5"}, {"only_for_groups", "1"}, {"groups", "5"}}, "2026-12-14 09:00:00", true,
         {{"2026-12-14 10:00:00", true, false}}, "2026-12-14 09:00:00"},
        {"weekly Monday to Friday at noon", weekly, "2026-12-11 12:00:00", true,
         {{"2026-12-14 11:59:59", true, false},
          {"2026-12-14 12:00:00", true, true},
          {"2026-12-14 12:00:30", true, false},
          {"2026-12-15 12:00:00", true, true},
          {"2026-12-19 12:00:00", true, false},   // Saturday
          {"2026-12-20 12:00:00", true, false},   // Sunday
          {"2026-12-21 15:00:00", true, true}},   // Monday, late: still that day
         "2026-12-21 15:00:00"},
        {"per_week shorter than the weekday", {{"per", "2"}, {"per_week", "11"}, {"per_time", "12:00:00"}},
         "2026-12-14 12:00:00", true,
         {{"2026-12-15 12:00:00", true, true}, {"2026-12-16 12:00:00", true, false}}, "2026-12-15 12:00:00"},
        {"day 31 waits for a month that has it", {{"per", "3"}, {"per_day", "31"}, {"per_time", "12:00:00"}},
         "2027-01-31 12:00:00", true,
         {{"2027-02-28 13:00:00", true, false}, {"2027-03-30 13:00:00", true, false},
          {"2027-03-31 13:00:00", true, true}},
         "2027-03-31 13:00:00"},
        {"December run: due in January of the next year", {{"per", "3"}, {"per_day", "15"}, {"per_time", "08:00:00"}},
         "2026-12-15 08:00:00", true,
         {{"2027-01-15 07:59:59", true, false}, {"2027-01-15 08:00:00", true, true},
          {"2027-01-15 09:00:00", true, false}},
         "2027-01-15 08:00:00"},
        {"checks the active window: waits for it", {{"per", "1"}, {"per_sec", "10"}}, "2026-12-14 09:59:00", true,
         {{"2026-12-14 10:00:00", false, false}, {"2026-12-14 10:00:30", false, false},
          {"2026-12-14 10:01:00", true, true}},
         "2026-12-14 10:01:00"},
        {"dont_check_active 2 fires in the background", {{"per", "1"}, {"per_sec", "10"}, {"dont_check_active", "2"}},
         "2026-12-14 09:59:00", true, {{"2026-12-14 10:00:00", false, true}}, "2026-12-14 10:00:00"},
        {"seconds: a late tick does not fire the missed intervals", {{"per", "1"}, {"per_sec", "10"}},
         "2026-12-14 10:00:00", true,
         {{"2026-12-14 10:00:25", true, true}, {"2026-12-14 10:00:30", true, false},
          {"2026-12-14 10:00:35", true, true}},
         "2026-12-14 10:00:35"},
        {"no per_sec: fires once, then never", {{"per", "1"}}, "", true,
         {{"2026-12-14 10:00:00", true, true}, {"2026-12-14 10:00:01", true, false},
          {"2026-12-15 10:00:00", true, false}},
         "2026-12-14 10:00:00"},
        {"kind 5 with no last run fires once", {{"per", "5"}}, "", true,
         {{"2026-12-14 10:00:00", true, true}, {"2026-12-14 11:00:00", true, false}}, "2026-12-14 10:00:00"},
        {"start-up and closing kinds never fire here", {{"per", "4"}}, "", true,
         {{"2026-12-14 10:00:00", true, false}}, ""},
        {"a per_time that is no time is skipped", {{"per", "2"}, {"per_week", "1111111"}, {"per_time", "noon"}},
         "2026-12-13 12:00:00", true, {{"2026-12-14 12:00:00", true, false}}, "2026-12-13 12:00:00"},
        {"a per_sec beyond every date is skipped", {{"per", "1"}, {"per_sec", "1E+300"}}, "2026-12-13 12:00:00",
         true, {{"2026-12-14 12:00:00", true, false}}, "2026-12-13 12:00:00"},
    };
    for (const TickCase& c : cases) {
        TimerList = {};
        fired.clear();
        TimerDef& t = add(c.name, c.options, c.lastRun);
        // add switches the timer on, so the case's own setting has to come after it.
        t.enabled = c.enabled ? -1 : 0;
        for (size_t i = 0; i < c.ticks.size(); ++i)
            EXPECT_EQ(tickAt(c.ticks[i].now, c.ticks[i].active), c.ticks[i].fires)
                << c.name << ", tick " << i << " at " << c.ticks[i].now;
        // The last run is checked even where nothing fired, since a skipped timer must keep its
        // old text.
        EXPECT_EQ(TimerList.items[0].schedule, c.lastRunAfter) << c.name;
    }
}

TEST_F(TimerTickTest, EmptyTableDoesNothing) {
    EXPECT_FALSE(tickAt("2026-12-14 10:00:00"));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(TimerTickTest, BackgroundFlagOnlyForDontCheckActiveExactlyOne) {
    // Kind 5 with an empty last run is due at once, so one tick is enough here. Values 1 and 2
    // differ in the flag: 1 sets it to -1 during the action, while 2 leaves it 0 although it too
    // lets a timer fire without the active window.
    add("one", {{"per", "5"}, {"dont_check_active", "1"}}, "");
    add("two", {{"per", "5"}, {"dont_check_active", "2"}}, "");
    add("zero", {{"per", "5"}}, "");
    tickAt("2026-12-14 10:00:00");
    EXPECT_EQ(fired, (std::vector<std::string>{"one", "two", "zero"}));
    EXPECT_EQ(background, (std::vector<int16_t>{-1, 0, 0}));
    EXPECT_EQ(BackgroundTimerRunning, 0);
}

TEST_F(TimerTickTest, SwitchedOffTimersLogOncePerDueMomentAndAdvance) {
    struct Switch {
        const char* name;
        bool notimers;
        bool console;
    };
    // There are two ways to switch timers off, the notimers entry in Head.props and the console
    // hook, and both must give the same result.
    for (const Switch& s : {Switch{"notimers 1", true, false}, Switch{"console No Timers", false, true}}) {
        TimerList = {};
        fired.clear();
        // Clears notimers from the round before, so that the console switch is tested alone.
        Head.props.clear();
        if (s.notimers) ParSet(Head.props, "notimers", "1");
        consoleOff = s.console;
        add("Hourly", {{"per", "1"}, {"per_sec", "3600"}}, "2026-12-14 09:00:00");
        const size_t before = log.lines().size();
        // From 09:00:00 an hourly timer is due at 10:00:00. The first tick logs the line and
        // stamps 10:00:00, which moves the next due moment to 11:00:00, so the repeat at 10:00:00
        // and the tick at 10:30:00 add nothing.
        tickAt("2026-12-14 10:00:00");
        tickAt("2026-12-14 10:00:00");
        tickAt("2026-12-14 10:30:00");
        EXPECT_TRUE(fired.empty()) << s.name;
        ASSERT_EQ(log.lines().size(), before + 1) << s.name;
        EXPECT_EQ(log.lines().back().text, "Timers are off. Not executed: Hourly") << s.name;
        EXPECT_EQ(log.lines().back().category, "timers") << s.name;
        EXPECT_EQ(TimerList.items[0].schedule, "2026-12-14 10:00:00") << s.name;
    }
    Head.props.clear();
    consoleOff = false;
}

TEST_F(TimerTickTest, GuardsKeepTheTickIdle) {
    // With an empty last run the timer is due at once, so the guard is what keeps a tick idle.
    add("t", {{"per", "5"}}, "");
    struct Guard {
        const char* name;
        std::function<void(bool)> set;
    };
    const std::vector<Guard> guards{
        {"no database", [](bool on) { NoDatabaseOpen = on; }},
        {"import source open", [](bool on) { ImportSourceOpen = on; }},
        {"script running", [](bool on) { ScriptRunning = on ? -1 : 0; }},
        {"scripts off", [](bool on) { ScriptsOff = on; }},
        {"a window keeps timers idle", [this](bool on) { busy = on; }},
    };
    for (const Guard& g : guards) {
        g.set(true);
        EXPECT_FALSE(tickAt("2026-12-14 10:00:00")) << g.name;
        EXPECT_EQ(TimerList.items[0].schedule, "") << g.name;
        // Releasing the guard before the next one keeps them apart. As no guarded tick stamps the
        // timer, it is still due for the last tick, which shows that nothing else held it back.
        g.set(false);
    }
    EXPECT_TRUE(tickAt("2026-12-14 10:00:00"));
}

TEST_F(TimerTickTest, FailingActionEndsOnlyItsOwnRun) {
    // The failing timer stands first, so the second one shows that the tick goes on after the
    // exception.
    add("broken", {{"per", "1"}, {"per_sec", "60"}}, "", "boom");
    add("fine", {{"per", "1"}, {"per_sec", "60"}}, "");
    tickAt("2026-12-14 10:00:00");
    EXPECT_EQ(fired, (std::vector<std::string>{"fine"}));
    // A failed run is stamped like a finished one; with its last run still empty, the timer would
    // be due again on the next tick and fail once more.
    EXPECT_EQ(TimerList.items[0].schedule, "2026-12-14 10:00:00");
    EXPECT_EQ(TimerList.items[1].schedule, "2026-12-14 10:00:00");
    EXPECT_FALSE(errorLines().empty());
    // Not due again on the next tick.
    EXPECT_FALSE(tickAt("2026-12-14 10:00:30"));
    // The exception must leave no entry behind on the action stack.
    EXPECT_EQ(ActionStackN, 0);
}

// A timer whose message the user reads for 20 seconds before OK: the next
// firing of a 5-second timer counts from the OK, not from the tick that
// showed the message (which would bring the message back at once), and a
// second timer of the same tick counts from its own action's end.
TEST_F(TimerTickTest, AnActionThatWaitsForTheUserCountsFromItsEnd) {
    ActionCatalog.push_back(testAction("message"));
    bbRegisterAction("message", [this](ActionCall& call) {
        fired.push_back(call.p[0]);
        // The clock hook reads now, so moving it inside the action stands for the time the message
        // was open. This happens on every run, so the later tick at 10:00:25 also ends with the
        // clock at 10:00:20.
        now = "2026-12-14 10:00:20";  // the OK
    });
    add("reminder", {{"per", "1"}, {"per_sec", "5"}}, "2026-12-14 09:59:00", "message");
    add("quick", {{"per", "1"}, {"per_sec", "5"}}, "2026-12-14 09:59:00");
    EXPECT_TRUE(tickAt("2026-12-14 10:00:00"));
    EXPECT_EQ(fired, (std::vector<std::string>{"reminder", "quick"}));
    // The tick began at 10:00:00 but the stamp is 10:00:20, and 5 seconds more give 10:00:25: the
    // ticks at 10:00:20 and 10:00:24 stay quiet and the one at 10:00:25 fires both timers.
    EXPECT_EQ(TimerList.items[0].schedule, "2026-12-14 10:00:20");
    EXPECT_EQ(TimerList.items[1].schedule, "2026-12-14 10:00:20") << "ran after the OK";
    fired.clear();
    EXPECT_FALSE(tickAt("2026-12-14 10:00:20")) << "not back at once after the OK";
    EXPECT_FALSE(tickAt("2026-12-14 10:00:24"));
    EXPECT_TRUE(tickAt("2026-12-14 10:00:25"));
    EXPECT_EQ(fired, (std::vector<std::string>{"reminder", "quick"}));
    // Switched off, nothing waits: the tick's now, as before.
    Head.props.clear();
    ParSet(Head.props, "notimers", "1");
    EXPECT_FALSE(tickAt("2026-12-14 10:01:00"));
    EXPECT_EQ(TimerList.items[0].schedule, "2026-12-14 10:01:00");
    Head.props.clear();
}

TEST_F(TimerTickTest, NoTickStartsWhileAnotherRuns) {
    // Both timers are due at once, so an inner tick that did run would leave extra names in fired.
    add("outer", {{"per", "1"}, {"per_sec", "1"}}, "", "again");
    add("second", {{"per", "1"}, {"per_sec", "1"}}, "");
    tickAt("2026-12-14 10:00:00");
    // The inner tick ran nothing: each timer fired once.
    EXPECT_EQ(fired, (std::vector<std::string>{"again", "second"}));
}

TEST_F(TimerTickTest, ActionThatDeletesItsTimerLeavesTheOthersRight) {
    ActionCatalog.push_back(testAction("drop"));
    bbRegisterAction("drop", [](ActionCall&) {
        // The action erases the entry that is being run, so kept moves from position 1 to position
        // 0 in the middle of the pass; count has to follow items.
        TimerList.items.erase(TimerList.items.begin());
        TimerList.count = static_cast<int16_t>(TimerList.items.size());
    });
    add("dropper", {{"per", "5"}}, "", "drop");
    // kept has been due since 09:01:00, so its unchanged last run afterwards also shows that this
    // tick passes it by and leaves it for a later one.
    add("kept", {{"per", "1"}, {"per_sec", "60"}}, "2026-12-14 09:00:00");
    tickAt("2026-12-14 10:00:00");
    ASSERT_EQ(TimerList.items.size(), 1u);
    EXPECT_EQ(TimerList.items[0].name, "kept");
    // The timer that moved up was not stamped with the deleted one's run.
    EXPECT_EQ(TimerList.items[0].schedule, "2026-12-14 09:00:00");
}

}  // namespace
}  // namespace kzmtest
