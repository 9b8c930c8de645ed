// The history actions through the dispatcher with a fake host.
#include "actions/pageactions.h"

#include <gtest/gtest.h>

#include "actrecs_fixture.h"

namespace kzmtest {
namespace {

class PageActions : public ActionsDbTest {
protected:
    void SetUp() override {
        ActionsDbTest::SetUp();
        record_ = load(10);
        actionHooks().beep = [this] { ++beeps_; };
    }
    int beeps_ = 0;
};

TEST_F(PageActions, HistoryMovesThroughTheSlots) {
    BrowseHistory.recordIds[0] = 10;
    BrowseHistory.position = 0;
    // Right after the first record shown: nowhere to go back to.
    run("historyb");
    EXPECT_EQ(beeps_, 1);
    BrowseHistory.recordIds[1] = 11;
    BrowseHistory.recordIds[2] = 12;
    BrowseHistory.position = 2;
    views_.calls.clear();
    run("historyb");
    run("historyb");
    run("historyf");
    EXPECT_EQ(BrowseHistory.position, 1);
    EXPECT_EQ(views_.calls, (std::vector<std::string>{"show 11", "show 10", "show 11"}));
    // At the last slot forward always beeps.
    BrowseHistory.recordIds.fill(5);
    BrowseHistory.position = kHistorySlots - 1;
    beeps_ = 0;
    run("historyf");
    EXPECT_EQ(beeps_, 1);
    EXPECT_EQ(BrowseHistory.position, kHistorySlots - 1);
    // From a record window: nothing, not even a beep.
    FakeHost recordWindow("RecordForm", 2);
    host_ = &recordWindow;
    views_.calls.clear();
    run("historyb");
    EXPECT_EQ(beeps_, 1);
    EXPECT_TRUE(views_.calls.empty());
    EXPECT_EQ(run("dial", {"x"}), "0");
}

}  // namespace
}  // namespace kzmtest
