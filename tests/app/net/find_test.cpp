// A client's Find run by the server, over a copy of the demo database opened
// without windows and a fake transport. As the server: clients 1 ("User 1")
// and 2 ("User 2") are logged in, "Admin" is the server's own user; the
// search's slices are run by the test (netFindTick). As a client: the
// server's answers are fed in while the request waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/txtutil.h"
#include "fakelink.h"
#include "fake_services.h"
#include "net/netdispatch.h"
#include "net/netfind.h"
#include "net/netqueue.h"
#include "net/netstate.h"
#include "net/netwire.h"
#include "persist/dbclose.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/lookups.h"
#include "persist/openfront.h"
#include "persist/recordpack.h"
#include "persist/walks.h"
#include "persist_fixture.h"
#include "queries/findsearch.h"
#include "records/recaccess.h"
#include "startup/netfindlink.h"

namespace {

const std::string Sep(1, kNetSep);

// The search of every test: "e" in every field of every form, the main
// folder and its subfolders.
NetFindAsk everyE() {
    NetFindAsk ask;
    ask.terms = {"e"};
    ask.andNext = {false};
    ask.folderId = kMainFolderId;
    ask.subfolders = true;
    return ask;
}

// What the server sent to one client, read back.
struct Heard {
    std::string actr;                                   // the ACTR's "1"/"0"
    std::vector<std::pair<int32_t, std::string>> hits;  // FNDH, in order
    int progress = 0;                                   // FNDP count
    int badRecords = 0;                                 // hits whose record did not unpack
    int ends = 0;
    int32_t end = -1;  // FNDE's end
    NetFindTally tally;
};

Heard heard(const std::vector<std::string>& sent) {
    Heard h;
    for (const std::string& m : sent) {
        const auto f = netSplitFields(m.substr(4));
        if (m.starts_with("ACTR") && f.size() >= 2) h.actr = f[1];
        if (m.starts_with("FNDH"))
            for (size_t i = 1; i + 2 < f.size(); i += 3) {
                h.hits.emplace_back(std::stoi(f[i]), txtDecode(f[i + 1]));
                // The record comes along, packed.
                RecordRec r;
                if (!netDataToRecord(txtDecode(f[i + 2]), r) || r.id != std::stoi(f[i])) ++h.badRecords;
            }
        if (m.starts_with("FNDP")) ++h.progress;
        if (m.starts_with("FNDE") && f.size() >= 6) {
            ++h.ends;
            h.end = std::stoi(f[1]);
            h.tally = NetFindTally{std::stoll(f[2]), std::stoll(f[3]), std::stoi(f[4]), std::stoi(f[5])};
        }
    }
    return h;
}

class NetFindTest : public FakeLinkTest {
protected:
    void SetUp() override {
        kzmtest::resetPersistModel();
        path_ = home_.copyDemo("find.zqd");
        ASSERT_FALSE(path_.isEmpty());
        ASSERT_TRUE(neOpenDB(path_, 0, "Admin", ""));
        installFakeLink();
        // Folder and record access as the program works it out.
        adInstallAccessHooks();
        suInstallNetFind();
        netFindHooks().schedule = [] {};
        for (size_t i = 0; i < UserList.items.size(); ++i) users_[UserList.items[i].login] = static_cast<int32_t>(i);
        ASSERT_EQ(users_.count("User 1"), 1u);
        ASSERT_EQ(users_.count("User 2"), 1u);
        adClearAccessCache();
    }
    void TearDown() override {
        netFindDropAll();
        netFindHooksReset();
        fdElsewhere() = nullptr;
        resetFakeLink();
        lookupHooksReset();
        walkHooksReset();
        if (!NoDatabaseOpen) neCloseDB();
        kzmtest::resetPersistModel();
    }
    void serve() {
        NetState.mode = kNetServer;
        for (int32_t c : {1, 2}) {
            NetClientEntry e;
            e.clientId = c;
            e.userIndex = users_[c == 1 ? "User 1" : "User 2"];
            NetState.clients.push_back(e);
        }
    }
    void ask(int32_t client, int32_t request, const std::string& actionText) {
        netHandleEvent(300, client, "DBAC" + netDbacData(request, actionText));
    }
    // Runs slices until no search is left (a bound against a search that
    // never ends).
    void runOut() {
        for (int i = 0; i < 10000 && netFindRunning() > 0; ++i) netFindTick();
        ASSERT_EQ(netFindRunning(), 0u);
    }
    // The hits of the same search run here as user (the find window's walk).
    std::vector<std::pair<int32_t, std::string>> searchedHereAs(const std::string& login, const NetFindAsk& a) {
        const int32_t savedUser = CurrentUserIndex, savedGroup = CurrentGroupIndex;
        CurrentUserIndex = users_[login];
        CurrentGroupIndex = UserList.items[static_cast<size_t>(CurrentUserIndex)].groupIndex;
        txtIdMapClear(RecordReadableCache);
        std::vector<std::pair<int32_t, std::string>> hits;
        {
            FindSlices run(suFindSettingsOf(a), a.maxHitRecords);
            std::vector<std::pair<RecordRec, std::string>> found;
            while (run.step(1000, found)) {
            }
            for (const auto& [record, text] : found) hits.emplace_back(record.id, text);
        }
        CurrentUserIndex = savedUser;
        CurrentGroupIndex = savedGroup;
        txtIdMapClear(RecordReadableCache);
        return hits;
    }

    kzmtest::TempHome home_;
    QString path_;
    std::map<std::string, int32_t> users_;
};

TEST_F(NetFindTest, TheRequestCrossesTheWireWhole) {
    NetFindAsk a = everyE();
    a.terms = {"Smith", std::string("a\x08" "b\x07", 4), "x y"};
    a.andNext = {true, false, false};
    a.matchCase = true;
    a.subfolders = false;
    a.formId = 12;
    a.fieldId = 7;
    a.maxHitRecords = 5;
    NetFindAsk back;
    ASSERT_TRUE(netParseFindAction(netSplitFields(netFindActionText(a)), back));
    EXPECT_EQ(back.terms, a.terms);
    EXPECT_EQ(back.andNext, a.andNext);
    EXPECT_TRUE(back.matchCase);
    EXPECT_FALSE(back.wholeWord);
    EXPECT_FALSE(back.subfolders);
    EXPECT_EQ(back.formId, 12);
    EXPECT_EQ(back.fieldId, 7);
    EXPECT_EQ(back.maxHitRecords, 5);
    EXPECT_EQ(back.folderId, kMainFolderId);
}

// The search runs as the client's user: a user whose group may read
// nothing finds nothing, another finds what the same walk finds here as
// that user; the server's own user and its cache of readable records are
// as before after every slice.
TEST_F(NetFindTest, AClientsSearchRunsAsItsUserAndAnswersItsHits) {
    serve();
    const NetFindAsk a = everyE();
    const auto expected = searchedHereAs("User 2", a);
    ASSERT_FALSE(expected.empty()) << "the demo has no record with an e";
    // User 1 in a group of its own that may read nothing.
    UserRec& user1 = UserList.items[static_cast<size_t>(users_["User 1"])];
    ASSERT_GE(user1.groupIndex, 0);
    GroupRec none = GroupList.items[static_cast<size_t>(user1.groupIndex)];
    none.id = 9999;
    none.access = kAccessNone;
    GroupList.items.resize(static_cast<size_t>(GroupList.count));
    GroupList.items.push_back(none);
    user1.groupIndex = GroupList.count++;
    adClearAccessCache();
    const int32_t serverUser = CurrentUserIndex, serverGroup = CurrentGroupIndex;
    txtIdMapSet(RecordReadableCache, 999999, 1);
    ask(1, 7, netFindActionText(a));
    ask(2, 8, netFindActionText(a));
    EXPECT_EQ(netFindRunning(), 2u);
    runOut();
    EXPECT_EQ(CurrentUserIndex, serverUser);
    EXPECT_EQ(CurrentGroupIndex, serverGroup);
    EXPECT_EQ(txtIdMapGet(RecordReadableCache, 999999), 1);

    const Heard one = heard(sent_[1]);
    EXPECT_EQ(one.actr, "1");
    EXPECT_TRUE(one.hits.empty());
    EXPECT_EQ(one.ends, 1);
    EXPECT_EQ(one.end, kNetFindEndDone);
    EXPECT_EQ(one.tally.hitRecords, 0);

    const Heard two = heard(sent_[2]);
    EXPECT_EQ(two.actr, "1");
    EXPECT_EQ(two.hits, expected);
    EXPECT_EQ(two.badRecords, 0);
    EXPECT_EQ(two.ends, 1);
    EXPECT_EQ(two.tally.hitRecords, static_cast<int32_t>(expected.size()));
    EXPECT_GE(two.tally.visited, two.tally.hitRecords);
    // The ACTR goes before anything else.
    ASSERT_FALSE(sent_[2].empty());
    EXPECT_TRUE(sent_[2].front().starts_with("ACTR8" + Sep));
}

TEST_F(NetFindTest, TheMostRecordsWithHitsEndTheSearch) {
    serve();
    NetFindAsk a = everyE();
    a.maxHitRecords = 2;
    ask(2, 1, netFindActionText(a));
    runOut();
    const Heard h = heard(sent_[2]);
    EXPECT_EQ(h.hits.size(), 2u);
    EXPECT_EQ(h.end, kNetFindEndLimit);
}

// Cancel, a dropped connection, the end of the share and a second request
// of the same client each end the search; only a cancel is answered.
TEST_F(NetFindTest, ASearchEndsOnCancelDropShareEndAndANewRequest) {
    serve();
    const std::string text = netFindActionText(everyE());
    ask(2, 1, text);
    netHandleEvent(300, 2, "FNDC" "1");
    runOut();
    Heard h = heard(sent_[2]);
    EXPECT_EQ(h.ends, 1);
    EXPECT_EQ(h.end, kNetFindEndStopped);
    EXPECT_TRUE(h.hits.empty());

    // Another client's cancel, or another request number, stops nothing.
    sent_.clear();
    ask(2, 2, text);
    netHandleEvent(300, 1, "FNDC" "2");
    netHandleEvent(300, 2, "FNDC" "99");
    netHandleEvent(300, 2, "FNDC" "x");
    runOut();
    EXPECT_EQ(heard(sent_[2]).end, kNetFindEndDone);

    sent_.clear();
    ask(2, 3, text);
    netHandleEvent(102, 2, "");
    EXPECT_EQ(netFindRunning(), 0u);
    runOut();
    EXPECT_TRUE(heard(sent_[2]).hits.empty());
    EXPECT_EQ(heard(sent_[2]).ends, 0);

    sent_.clear();
    ask(1, 4, text);
    ask(1, 5, text);
    EXPECT_EQ(netFindRunning(), 1u);
    NetState.mode = kNetLocal;
    runOut();
    EXPECT_EQ(heard(sent_[1]).ends, 0);
}

// Each row: a malformed request. Refused with ACTR "0", counted against
// the connection, and no search starts.
TEST_F(NetFindTest, MalformedRequestsAreRefused) {
    serve();
    const std::string good = netFindActionText(everyE());
    auto f = netSplitFields(good);
    auto with = [&](size_t i, const std::string& v) {
        auto g = f;
        g[i] = v;
        return netJoinFields(g);
    };
    auto without = [&](size_t n) {
        auto g = f;
        g.resize(g.size() - n);
        return netJoinFields(g);
    };
    const std::vector<std::pair<const char*, std::string>> rows = {
        {"flags beyond the known", with(1, "8")},
        {"no folder", with(2, "0")},
        {"term count beyond the terms", with(7, "2")},
        {"no term", without(2)},
        {"a term that does not decode", with(8, "!!")},
        {"an empty term", with(8, "")},
        {"a joint that is not 0 or 1", with(9, "2")},
        {"no most", with(5, "0")},
        {"too many terms", with(7, "130")},
        {"a term too long", with(8, txtEncode(std::string(kNetFindMaxTermBytes + 1, 'x')))},
    };
    int32_t n = 0;
    for (const auto& [name, text] : rows) {
        SCOPED_TRACE(name);
        sent_.clear();
        NetState.clients[1].violations = 0;
        ask(2, ++n, text);
        ASSERT_EQ(sent_[2].size(), 1u);
        EXPECT_TRUE(sent_[2][0].starts_with("ACTR" + std::to_string(n) + Sep + "0"));
        EXPECT_EQ(netFindRunning(), 0u);
        EXPECT_EQ(NetState.clients[1].violations, 1);
    }
}

// ---- a client ----

class NetFindClientTest : public NetFindTest {
protected:
    void SetUp() override {
        NetFindTest::SetUp();
        // Connected as "User 1".
        NetState.mode = kNetClient;
        NetState.transportEnded = false;
        CurrentUserIndex = users_["User 1"];
    }
    // The server's messages, fed in one per wait step.
    void serverSays(std::vector<std::string> messages) {
        auto queue = std::make_shared<std::vector<std::string>>(std::move(messages));
        netQueueHooks().yield = [this, queue](int ms) {
            clock_ += ms / 1000.0;
            if (queue->empty()) return;
            const std::string m = queue->front();
            queue->erase(queue->begin());
            // The end of the connection as the dispatcher marks it.
            if (m == "lost") NetState.transportEnded = true;
            else netHandleEvent(300, 0, m);
        };
    }
    // The request number the next request takes.
    int32_t nextRequest() {
        const int32_t n = netNextActionRequest();
        netRequestCountersReset();
        for (int32_t i = 1; i < n; ++i) netNextActionRequest();
        return n;
    }
};

TEST_F(NetFindClientTest, HitsAndProgressComeAsTheServerSendsThem) {
    RecordRec sent;
    sent.id = 12;
    sent.formId = 1;
    const std::string packed = netRecordToData(sent);
    const std::string n = std::to_string(nextRequest());
    serverSays({"ACTR" + netActrData(std::stoi(n), true, ""),
                "FNDH" + netJoinFields({n, "12", txtEncode("Name: _Smith_"), txtEncode(packed)}),
                "FNDP" + netJoinFields({n, "500", "1000", "1", "1"}),
                "FNDH" + netJoinFields({"999", "13", txtEncode("other request"), ""}),
                "FNDH" + netJoinFields({n, "14", txtEncode("City: _Essen_"), ""}),
                "FNDE" + netJoinFields({n, "0", "1000", "1000", "3", "2"})});
    std::vector<std::pair<int32_t, std::string>> hits;
    std::vector<std::string> records;
    std::vector<int64_t> progress;
    NetFindClientHooks hooks;
    hooks.hit = [&](const NetFindHit& h) {
        hits.emplace_back(h.id, h.text);
        records.push_back(h.packed);
        return true;
    };
    hooks.progress = [&](const NetFindTally& t) { progress.push_back(t.visited); };
    hooks.stopAsked = [] { return false; };
    NetFindTally tally;
    int32_t end = -1;
    EXPECT_EQ(netRequestFind(everyE(), hooks, tally, end), NetFindOutcome::Ended);
    ASSERT_FALSE(toServer_.empty());
    EXPECT_TRUE(toServer_[0].starts_with("DBAC" + n + Sep + "find"));
    EXPECT_EQ(hits, (std::vector<std::pair<int32_t, std::string>>{{12, "Name: _Smith_"}, {14, "City: _Essen_"}}));
    EXPECT_EQ(records, (std::vector<std::string>{packed, ""}));
    EXPECT_EQ(progress, (std::vector<int64_t>{500, 1000}));
    EXPECT_EQ(end, kNetFindEndDone);
    EXPECT_EQ(tally.hits, 3);
    EXPECT_EQ(tally.hitRecords, 2);
}

// A server that does not know the request answers the action as failed:
// the client searches itself. A lost or silent connection ends the
// request as lost.
TEST_F(NetFindClientTest, AnOlderServerLeavesTheSearchHereAndALostOneEndsIt) {
    NetFindClientHooks hooks;
    NetFindTally tally;
    int32_t end = -1;
    {
        const int32_t n = nextRequest();
        serverSays({"ACTR" + netActrData(n, false, "unknown action")});
        EXPECT_EQ(netRequestFind(everyE(), hooks, tally, end), NetFindOutcome::NotServed);
    }
    {
        const int32_t n = nextRequest();
        serverSays({"ACTR" + netActrData(n, true, ""), "lost"});
        EXPECT_EQ(netRequestFind(everyE(), hooks, tally, end), NetFindOutcome::Lost);
    }
    NetState.transportEnded = false;
    NetState.mode = kNetClient;
    {
        const int32_t n = nextRequest();
        serverSays({"ACTR" + netActrData(n, true, "")});
        EXPECT_EQ(netRequestFind(everyE(), hooks, tally, end), NetFindOutcome::Lost);
        EXPECT_GE(clock_, kNetFindSilenceMs / 1000.0);
    }
    {
        serverSays({});
        EXPECT_EQ(netRequestFind(everyE(), hooks, tally, end), NetFindOutcome::Lost);
    }
}

// The user's stop, and a full list, ask the server to stop once; the
// search then ends as stopped.
TEST_F(NetFindClientTest, AStopIsSentOnceAndTheEndSaysStopped) {
    for (const bool byList : {false, true}) {
        SCOPED_TRACE(byList ? "the list is full" : "the user stops");
        toServer_.clear();
        const std::string n = std::to_string(nextRequest());
        serverSays({"ACTR" + netActrData(std::stoi(n), true, ""),
                    "FNDH" + netJoinFields({n, "12", txtEncode("a"), "", "13", txtEncode("b"), ""}),
                    "FNDP" + netJoinFields({n, "5", "10", "2", "2"}), "FNDP" + netJoinFields({n, "6", "10", "2", "2"}),
                    "FNDE" + netJoinFields({n, "1", "6", "10", "2", "2"})});
        int hitsTaken = 0;
        NetFindClientHooks hooks;
        hooks.hit = [&](const NetFindHit&) { return ++hitsTaken < 1 || !byList; };
        hooks.stopAsked = [&] { return !byList && hitsTaken >= 2; };
        NetFindTally tally;
        int32_t end = -1;
        EXPECT_EQ(netRequestFind(everyE(), hooks, tally, end), NetFindOutcome::Ended);
        EXPECT_EQ(std::count(toServer_.begin(), toServer_.end(), "FNDC" + n), 1);
        EXPECT_EQ(end, kNetFindEndStopped);
        EXPECT_EQ(hitsTaken, byList ? 1 : 2);
    }
}

}  // namespace
