// The page and history actions through the dispatcher with a fake host.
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
    void pages(int16_t n) { FormsTable[1].sheetCount = n; }
    int beeps_ = 0;
};

TEST_F(PageActions, StepsWrapAround) {
    struct Case {
        int16_t pages;
        int32_t current;
        const char* key;
        const char* p0;
        int32_t page;  // -1: no page set
        int beeps;
    } cases[] = {
        {3, 1, "tabnext", "", 2, 0},  {3, 2, "tabnext", "", 0, 0},  {3, 0, "tabprev", "", 2, 0},
        {3, 2, "tabprev", "", 1, 0},  {1, 0, "tabnext", "", 0, 0},  {1, 0, "tabprev", "", 0, 0},
        {3, 0, "tabsel", "pg3", 2, 0}, {3, 0, "tabsel", "pg1x", 0, 0}, {3, 0, "tabsel", "pg9", -1, 1},
        {3, 0, "tabsel", "pgx", -1, 1}, {3, 1, "tabsel", "na2", 2, 0}, {3, 1, "tabsel", "na1", 0, 0},
        {3, 0, "tabsel", "", 2, 0},   {3, 0, "tabsel", "p", -1, 1},
    };
    for (const Case& c : cases) {
        pages(c.pages);
        main_.page = c.current;
        main_.pagesSet.clear();
        beeps_ = 0;
        EXPECT_EQ(run(c.key, {c.p0}), "0");
        const std::vector<int32_t> want = c.page < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.page};
        EXPECT_EQ(main_.pagesSet, want) << c.key << " " << c.p0 << " from " << c.current;
        EXPECT_EQ(beeps_, c.beeps) << c.key << " " << c.p0;
    }
}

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
