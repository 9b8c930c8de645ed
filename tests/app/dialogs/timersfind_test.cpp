// The timers and find dialog launchers against recording targets.
#include <gtest/gtest.h>

#include "core/textable.h"
#include "dialogs/rights.h"
#include "dialogs/targets.h"
#include "dialogs/timersfind.h"
#include "persist/model.h"
#include "persist_fixture.h"
#include "testpaths.h"

namespace {

// Runs the form and timer counters and the launchers of the timers and find dialogs with no window
// shown: callbacks in dialogTargets stand in for the dialogs and record what they are handed. The
// fixture fills slots 1 and 2 of the global FormsTable with visible forms 4 and 5, and showFind
// appends each request to finds, so finds[n] belongs to the n-th suOpenFind call of a test, from
// 0.
class TimersFindTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
        ASSERT_TRUE(loaded);
        kzmtest::resetPersistModel();
        // Has to come before showFind is set below, or the reset would drop the recorder.
        dialogTargetsReset();
        suInitRights();
        FormsTable.assign(kFormSlots, FormRec{});
        Head.formCount = 2;
        FormsTable[1].id = 4;
        FormsTable[1].name = "Person";
        FormsTable[2].id = 5;
        FormsTable[2].name = "Firm";
        dialogTargets().showFind = [this](const FindRequest& r) { finds.push_back(r); };
    }
    void TearDown() override {
        // The showFind recorder captures this fixture, so it must be gone before the fixture is
        // destroyed.
        dialogTargetsReset();
        kzmtest::resetPersistModel();
    }
    std::vector<FindRequest> finds;
};

TEST_F(TimersFindTest, Counters) {
    EXPECT_EQ(suTimerIndex(7), -1);  // empty table
    // The entries and their count are set separately. The result is a position from 0: id 9 sits
    // in items[1], giving 1.
    TimerList.items = {TimerDef{7, "a"}, TimerDef{9, "b"}};
    TimerList.count = 2;
    EXPECT_EQ(suTimerIndex(9), 1);
    EXPECT_EQ(suTimerIndex(8), -1);
    EXPECT_EQ(suCountListedForms(), 2);
    FormsTable[2].hidden = 1;
    EXPECT_EQ(suCountListedForms(), 1);
}

TEST_F(TimersFindTest, TimersThenStatusLabels) {
    std::vector<std::string> calls;
    dialogTargets().showTimers = [&] { calls.push_back("timers"); };
    dialogTargets().updateStatusLabels = [&] { calls.push_back("labels"); };
    suShowTimers();
    EXPECT_EQ(calls, (std::vector<std::string>{"timers", "labels"}));
}

TEST_F(TimersFindTest, FindRequests) {
    suOpenFind(99, "smith");  // no folder: the main folder
    ASSERT_EQ(finds.size(), 1u);
    EXPECT_EQ(finds[0].folderId, 3);
    EXPECT_EQ(finds[0].searchText, "smith");
    EXPECT_FALSE(finds[0].keepText);
    // A 0 entry precedes the form ids, so two listed forms make three entries and the selection
    // stays on 0.
    EXPECT_EQ(finds[0].formIds, (std::vector<int32_t>{0, 4, 5}));
    EXPECT_EQ(finds[0].selected, 0);
    EXPECT_EQ(finds[0].widenTwips, 15);
    EXPECT_TRUE(finds[0].replaceAllowed);
    // "[skip]" keeps the dialog's text; one listed form is preselected;
    // without right 47 no replacing.
    FormsTable[2].hidden = 1;
    RightsEnabled[47] = 0;
    suOpenFind(3, "[skip]");
    EXPECT_TRUE(finds[1].keepText);
    EXPECT_EQ(finds[1].formIds, (std::vector<int32_t>{0, 4}));
    EXPECT_EQ(finds[1].selected, 1);
    EXPECT_FALSE(finds[1].replaceAllowed);
    // No listed form: the first entry.
    FormsTable[1].hidden = 1;
    suOpenFind(3, "");
    EXPECT_EQ(finds[2].selected, 0);
    // With both forms hidden only the leading 0 entry is left.
    EXPECT_EQ(finds[2].formTexts.size(), 1u);
}

}  // namespace
