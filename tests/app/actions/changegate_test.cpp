// The record-change gate: the new-record id, records already held, the
// access check with its log line and message, missing records, nobody
// logged in, the server's notice, a client asking a fake server (allowed,
// refused, not reached).
#include "actions/changegate.h"

#include <gtest/gtest.h>

#include "actrecs_fixture.h"
#include "persist/editlocks.h"
#include "persist/nethooks.h"
#include "persist/recvalues.h"

namespace kzmtest {
namespace {

// Record 7 in Main belongs to user 0 (id 100), who may therefore change it;
// the other records of Main user 0 may only read.
class ChangeGate : public ActionsDbTest {
protected:
    void SetUp() override {
        ActionsDbTest::SetUp();
        putRecord(7, kPerson, kMain, {{1, "Own"}, {-200, "100"}});
        forgetCaches();
        EditLockTable = EditLockTableRec{};
    }
    static std::vector<BusyRecord> busy() { return EditLockTable.busy; }
};

TEST_F(ChangeGate, NewRecordAndRecordsHeldPassAtOnce) {
    netHooks().netMode = [] { return kNetClient; };
    actionHooks().askRecordChange = [](const std::string& text) -> int16_t {
        ADD_FAILURE() << "asked the server: " << text;
        return 0;
    };
    EXPECT_EQ(bbBeginRecordChange("-88"), -1);
    EXPECT_TRUE(EditLockTable.ownList.empty());
    EditLockTable.ownList = "10 11";
    EXPECT_EQ(bbBeginRecordChange("11 10"), -1);
    EXPECT_EQ(EditLockTable.ownList, "10 11");
    EXPECT_TRUE(busy().empty());
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(ChangeGate, ARecordTheUserMayOnlyReadRefusesTheWholeList) {
    becomeUser(kStaffUser);
    EXPECT_EQ(bbBeginRecordChange("7 11"), 0);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Error: 577/0 title11"}));
    EXPECT_EQ(takeMessages(), (std::vector<std::string>{"2595/1 7 11"}));
    EXPECT_TRUE(EditLockTable.ownList.empty());
    EXPECT_TRUE(busy().empty());
}

TEST_F(ChangeGate, AllowedRecordsAreHeldAndMarkedBusy) {
    struct Case {
        int32_t user;
        const char* list;
        std::vector<BusyRecord> busy;
        const char* why;
    } cases[] = {
        {kStaffUser, "7", {{7, 100}}, "an owner may change"},
        {kEditorUser, "10 99 11", {{10, 103}, {99, 103}, {11, 103}}, "a missing record passes and is held"},
        {kEditorUser, "0 12", {{12, 103}}, "ids of 0 pass and are never busy"},
        {-1, "10 12", {{10, 0}, {12, 0}}, "nobody logged in: user id 0"},
    };
    for (const Case& c : cases) {
        EditLockTable = EditLockTableRec{};
        becomeUser(c.user);
        EXPECT_EQ(bbBeginRecordChange(c.list), -1) << c.why;
        EXPECT_EQ(EditLockTable.ownList, c.list) << c.why;
        EXPECT_EQ(busy(), c.busy) << c.why;
    }
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_TRUE(logLines().empty());
}

TEST_F(ChangeGate, TheShownRecordShowsItsStateAndAServerTellsItsClients) {
    becomeUser(kEditorUser);
    actionHooks().recordNow = [] {
        RecordRec r;
        r.id = 11;
        return r;
    };
    std::vector<std::string> sent;
    netHooks().netMode = [] { return kNetServer; };
    netHooks().netToOther = [&](int32_t source, const std::string& command, const std::string& text) {
        sent.push_back(std::to_string(source) + " " + command + " " + text);
    };
    views_.calls.clear();
    EXPECT_EQ(bbBeginRecordChange("10 11"), -1);
    EXPECT_EQ(views_.calls, (std::vector<std::string>{"access 11"}));
    EXPECT_EQ(sent, (std::vector<std::string>{"0 DBCH rec_change_begin\x08" "10 11"}));
    views_.calls.clear();
    EditLockTable = EditLockTableRec{};
    EXPECT_EQ(bbBeginRecordChange("12"), -1);
    EXPECT_TRUE(views_.calls.empty());  // the shown record is not in the list
}

TEST_F(ChangeGate, AClientAsksTheServer) {
    // The fake server: "allowed", "refused" (the network layer logs the
    // record it names, 0) or "not reached" (gone or silent: the network
    // layer has said so, 1).
    std::string answer;
    std::vector<std::string> asked;
    netHooks().netMode = [] { return kNetClient; };
    actionHooks().askRecordChange = [&](const std::string& text) -> int16_t {
        asked.push_back(text);
        return answer == "allowed" ? -1 : answer == "refused" ? 0 : 1;
    };
    becomeUser(kStaffUser);  // read only here: the server decides, not the local rights

    answer = "allowed";
    EXPECT_EQ(bbBeginRecordChange("10 11"), -1);
    EXPECT_EQ(asked, (std::vector<std::string>{"rec_change_begin\x08" "10 11"}));
    EXPECT_EQ(EditLockTable.ownList, "10 11");
    EXPECT_EQ(busy(), (std::vector<BusyRecord>{{10, 100}, {11, 100}}));
    EXPECT_TRUE(takeMessages().empty());

    // A refusal names the records as someone else's or beyond the user's
    // rights; a server not reached blames nobody (its own message said it).
    const struct {
        const char* answer;
        std::vector<std::string> messages;
    } refusals[] = {
        {"refused", {"2595/1 12"}},
        {"not reached", {}},
    };
    for (const auto& r : refusals) {
        EditLockTable = EditLockTableRec{};
        answer = r.answer;
        EXPECT_EQ(bbBeginRecordChange("12"), 0) << r.answer;
        EXPECT_TRUE(EditLockTable.ownList.empty()) << r.answer;
        EXPECT_TRUE(busy().empty()) << r.answer;
        EXPECT_EQ(takeMessages(), r.messages) << r.answer;
    }
    EXPECT_TRUE(logLines().empty());  // no local access check ran
}

TEST_F(ChangeGate, RegisteredAsTheRecordLayersGate) {
    bbInstallChangeGate();
    becomeUser(kStaffUser);
    EXPECT_FALSE(recValueHooks().beginRecordChange("11"));
    EXPECT_TRUE(recValueHooks().beginRecordChange("7"));
    takeMessages();
    recValueHooksReset();
}

}  // namespace
}  // namespace kzmtest
