// Busy records (the lock table and the own list) and the activity log.
#include "persist/editlocks.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include "core/codec.h"
#include "core/partext.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist_fixture.h"

namespace {

// Checks who holds a record, which records are in edit here, and the activity log. neLockRecord
// adds a pair to EditLockTable.busy, neRecordLockUser looks it up and neUnlockRecord removes it,
// while neLogActivity adds a line to the "alog" option in Head.props. All of this is global state,
// so the model and the hooks are reset around each test. Two hooks count the refreshes that these
// calls trigger.
class EditLocksTest : public ::testing::Test {
protected:
    void SetUp() override {
        kzmtest::resetPersistModel();
        netHooksReset();
        netHooks().updateClientsList = [this] { ++listRefreshes; };
        netHooks().logTextRefresh = [this] { ++logRefreshes; };
    }
    void TearDown() override {
        // The hooks capture this fixture, so they must be gone before it is destroyed.
        netHooksReset();
        kzmtest::resetPersistModel();
    }
    int listRefreshes = 0;
    int logRefreshes = 0;
};

TEST_F(EditLocksTest, ARecordIsHeldByOneUserAtATime) {
    EXPECT_TRUE(neLockRecord(4, 10));
    EXPECT_EQ(listRefreshes, 1);
    EXPECT_FALSE(neLockRecord(9, 10));  // held by user 4
    // The holder is refused too: locks are not counted, so a single unlock frees the record.
    EXPECT_FALSE(neLockRecord(4, 10));
    // A pair holds the record id first and then the user, the reverse of neLockRecord's arguments.
    EXPECT_EQ(EditLockTable.busy, (std::vector<BusyRecord>{{10, 4}}));
    EXPECT_EQ(neRecordLockUser(10), 4);
    EXPECT_EQ(neRecordLockUser(11), -1);
    EXPECT_EQ(listRefreshes, 1);  // refusals refresh nothing

    for (int32_t bad : {0, -88}) {
        EXPECT_FALSE(neLockRecord(4, bad));
        EXPECT_FALSE(neUnlockRecord(bad));
    }
    EXPECT_FALSE(neUnlockRecord(11));
    EXPECT_EQ(EditLockTable.busy.size(), 1u);

    EXPECT_TRUE(neUnlockRecord(10));
    EXPECT_EQ(neRecordLockUser(10), -1);
    EXPECT_TRUE(EditLockTable.busy.empty());
    // One refresh from the first lock and one from this unlock; the refused calls between them
    // added none.
    EXPECT_EQ(listRefreshes, 2);
    EXPECT_TRUE(neLockRecord(9, 10));  // free again for anyone
}

TEST_F(EditLocksTest, UnlockMovesTheLastPairIntoTheGap) {
    ASSERT_TRUE(neLockRecord(1, 10));
    ASSERT_TRUE(neLockRecord(2, 20));
    ASSERT_TRUE(neLockRecord(3, 30));
    EXPECT_TRUE(neUnlockRecord(10));
    // Removing {10, 1} puts the last pair, {30, 3}, at index 0 and shortens the list, so positions
    // do not survive an unlock.
    EXPECT_EQ(EditLockTable.busy, (std::vector<BusyRecord>{{30, 3}, {20, 2}}));
    EXPECT_TRUE(neUnlockRecord(20));  // the last one
    EXPECT_EQ(EditLockTable.busy, (std::vector<BusyRecord>{{30, 3}}));
}

TEST_F(EditLocksTest, OwnListOfRecordsInEdit) {
    std::string list;
    neAddIdsToList(list, "5 7 5");
    EXPECT_EQ(list, "5 7");
    neAddIdsToList(list, "");
    // Ids are compared whole: 7 is skipped as known, but 57 is added although its digits contain
    // 7.
    neAddIdsToList(list, "7 57");
    EXPECT_EQ(list, "5 7 57");

    EditLockTable.ownList = list;
    EXPECT_TRUE(neIsRecordEditedHere(57));
    EXPECT_TRUE(neIsRecordEditedHere(5));
    EXPECT_FALSE(neIsRecordEditedHere(55));
    EXPECT_FALSE(neIsRecordEditedHere(0));
}

// The lines of the activity log, each without its CR LF; fails on a line
// not ended by CR LF.
std::vector<std::string> logLines() {
    const std::string log = ParGet(Head.props, "alog");
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < log.size()) {
        const size_t end = log.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "unterminated line: " << log.substr(start);
            // ADD_FAILURE does not leave the function. Without the break, npos + 2 would wrap to 1
            // and the loop would run on from there.
            break;
        }
        lines.push_back(log.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

TEST_F(EditLocksTest, ActivityLinesCarryDateUserAndText) {
    // User numbers index items directly, so 1 is Bob and 7 lies beyond the list and logs an empty
    // name.
    UserList.count = 2;
    UserList.items.resize(2);
    UserList.items[1].login = "Bob";
    const std::string today =
        codecFromQString(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));

    neLogActivity(1, "opened record 10");
    neLogActivity(7, "no such user");
    neLogActivity(1, "bell\x07inside");
    EXPECT_EQ(logRefreshes, 3);

    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) EXPECT_EQ(line.rfind(today + " ", 0), 0u) << line;
    // Cuts at the first blank and tab, dropping the leading part that starts with the date.
    auto tail = [](const std::string& line) { return line.substr(line.find(" \t")); };
    EXPECT_EQ(tail(lines[0]), " \tBob \topened record 10");
    EXPECT_EQ(tail(lines[1]), " \t \tno such user");
    EXPECT_EQ(tail(lines[2]), " \tBob \tbell inside");  // Chr(7) cannot live in the options
}

TEST_F(EditLocksTest, ActivityLogKeepsTheLastLines) {
    std::string log;
    // Fills the log exactly to its limit, so one more line must push out "old 0".
    for (int i = 0; i < kActivityLogMaxLines; ++i) log += "old " + std::to_string(i) + "\r\n";
    ParSet(Head.props, "alog", log);
    ParSet(Head.props, "other", "kept");

    neLogActivity(-1, "newest");

    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(kActivityLogMaxLines));
    EXPECT_EQ(lines.front(), "old 1");
    EXPECT_EQ(lines[lines.size() - 2], "old " + std::to_string(kActivityLogMaxLines - 1));
    EXPECT_NE(lines.back().find(" \t \tnewest"), std::string::npos);
    // Rewriting the log must leave the other options in Head.props as they were.
    EXPECT_EQ(ParGet(Head.props, "other"), "kept");
}

}  // namespace
