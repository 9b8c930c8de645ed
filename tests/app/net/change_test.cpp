// Change notices and record locks on the server and on a client, over a
// copy of the demo database opened without windows and a fake transport
// that records what is sent. On the server two clients are logged in:
// client 1 as "User 1" and client 2 as "User 2"; "Admin" is the server's
// own user.
#include <gtest/gtest.h>

#include <QFileInfo>

#include <cerrno>

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <map>
#include <string>
#include <vector>

#include "fulldisk.h"
#include "persist/storewatch.h"
#include "actions/actionline.h"
#include "actions/catalog.h"
#include "actions/varactions.h"
#include "actions/variables.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/stoprun.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "fakelink.h"
#include "net/install.h"
#include "net/netchange.h"
#include "net/netdbaction.h"
#include "net/netsend.h"
#include "net/netdispatch.h"
#include "net/netqueue.h"
#include "net/netstate.h"
#include "net/netwait.h"
#include "net/netwire.h"
#include "persist/dbclose.h"
#include "persist/editlocks.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/openfront.h"
#include "persist/recordpack.h"
#include "records/gridops.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/userpass.h"
#include "records/fieldvalues.h"
#include "records/recaccess.h"
#include "records/folderops.h"
#include "records/onechange.h"
#include "records/recadd.h"
#include "records/services.h"
#include "fake_services.h"
#include "persist_fixture.h"
#include "testpaths.h"

namespace nctest {

const std::string Sep(1, kNetSep);

class Notifications final : public NotificationSink {
public:
    void notify(const std::string& text, const std::string& kind, const std::string&,
                const std::string&, bool) override {
        seen.push_back(kind + ":" + text);
    }
    std::vector<std::string> seen;
};

class NetChangeTest : public FakeLinkTest {
protected:
    void SetUp() override {
        kzmtest::resetPersistModel();
        path_ = home_.copyDemo("changes.zqd");
        ASSERT_FALSE(path_.isEmpty());
        ASSERT_TRUE(neOpenDB(path_, 0, "Admin", ""));
        ASSERT_FALSE(NoDatabaseOpen);
        installFakeLink();
        NetTransport& t = netTransport();
        t.closeClient = [](int32_t) { return int32_t{0}; };
        for (size_t i = 0; i < UserList.items.size() && i < 3; ++i) ids_[UserList.items[i].login] = static_cast<int32_t>(i);
        ASSERT_EQ(ids_.count("User 1"), 1u);
        ASSERT_EQ(ids_.count("User 2"), 1u);
        // The records of the demo's forms.
        for (int32_t id = 4; id < 3000 && records_.size() < 6; ++id)
            if (neGetElType(id) == kTypeRecord) records_.push_back(id);
        ASSERT_GE(records_.size(), 4u);
        setNotificationSink(&notes_);
        adClearAccessCache();
    }
    void TearDown() override {
        setNotificationSink(nullptr);
        resetFakeLink();
        if (!NoDatabaseOpen) neCloseDB();
        kzmtest::resetPersistModel();
    }

    // Makes this instance the server with both clients logged in.
    void serve() {
        NetState.mode = kNetServer;
        for (int32_t c : {1, 2}) {
            NetClientEntry e;
            e.clientId = c;
            e.userIndex = ids_[c == 1 ? "User 1" : "User 2"];
            NetState.clients.push_back(e);
        }
    }
    int32_t userId(const std::string& login) { return UserList.items[static_cast<size_t>(ids_[login])].id; }
    void change(int32_t client, const std::string& data) { netHandleEvent(300, client, "DBCH" + data); }
    RecordRec stored(int32_t id) {
        RecordRec r;
        neLoadAdRec(id, r, true, true);
        return r;
    }
    int32_t violations(int32_t client) {
        return NetState.clients[static_cast<size_t>(netClientIndex(client))].violations;
    }

    kzmtest::TempHome home_;
    QString path_;
    std::map<std::string, int32_t> ids_;
    std::vector<int32_t> records_;
    Notifications notes_;
};

TEST_F(NetChangeTest, TheFirstLockIsGrantedAndTheSecondRefusedWithTheTitle) {
    serve();
    const int32_t r = records_[0];
    change(1, netDbchRecChangeBegin(std::to_string(r), 1));
    ASSERT_EQ(sent_[1].size(), 1u);
    EXPECT_EQ(sent_[1][0], netDresText(1, true, 0, ""));
    EXPECT_TRUE(netDresGranted(sent_[1][0]));
    EXPECT_EQ(neRecordLockUser(r), userId("User 1"));
    // The other client hears of the lock, without the request number.
    EXPECT_EQ(sent_[2], (std::vector<std::string>{"DBCH" + netKindText("rec_change_begin", {std::to_string(r)})}));

    sent_.clear();
    change(2, netDbchRecChangeBegin(std::to_string(records_[1]) + " " + std::to_string(r), 7));
    ASSERT_EQ(sent_[2].size(), 1u);
    const std::string& refusal = sent_[2][0];
    EXPECT_FALSE(netDresGranted(refusal));
    EXPECT_EQ(refusal.substr(0, 12), "DRES7       ");
    EXPECT_EQ(refusal.rfind(std::to_string(r) + ", ", 12), 12u) << refusal;
    EXPECT_GT(refusal.size(), 12 + std::to_string(r).size() + 2);
    // Nothing locked, nothing relayed.
    EXPECT_EQ(neRecordLockUser(records_[1]), -1);
    EXPECT_EQ(neRecordLockUser(r), userId("User 1"));
    EXPECT_TRUE(sent_[1].empty());
}

TEST_F(NetChangeTest, ARecordTheUserMayNotReadIsRefusedByItsIdOnly) {
    serve();
    const int32_t r = records_[2];
    RecordRec rec = stored(r);
    adStoreData(rec, -201, "1", -2);
    adStoreData(rec, -200, std::to_string(userId("Admin")), -2);
    int32_t writer = userId("Admin");
    neWriteRecord(rec, writer);
    ASSERT_EQ(stored(r).texts, rec.texts);
    change(1, netDbchRecChangeBegin(std::to_string(r), 3));
    ASSERT_EQ(sent_[1].size(), 1u);
    EXPECT_EQ(sent_[1][0], "DRES3       " + std::to_string(r));
}

TEST_F(NetChangeTest, AGoneHolderFreesItsLocksAndRecFreeIsRelayed) {
    serve();
    change(1, netDbchRecChangeBegin(std::to_string(records_[0]) + " " + std::to_string(records_[1]), 1));
    sent_.clear();
    // Freed by the holder: relayed to the others.
    change(1, netDbchRecFree(records_[0]));
    EXPECT_EQ(neRecordLockUser(records_[0]), -1);
    EXPECT_EQ(sent_[2], (std::vector<std::string>{"DBCH" + netDbchRecFree(records_[0])}));
    // Freed by another: refused, counted, nothing relayed.
    sent_.clear();
    change(2, netDbchRecFree(records_[1]));
    EXPECT_EQ(neRecordLockUser(records_[1]), userId("User 1"));
    EXPECT_TRUE(sent_[1].empty());
    EXPECT_EQ(violations(2), 1);
    // The holder's connection ends: the lock goes and the other may lock.
    netHandleEvent(102, 1, "?");
    EXPECT_EQ(neRecordLockUser(records_[1]), -1);
    EXPECT_EQ(sent_[2].back(), "DBCH" + netDbchRecFree(records_[1]));
    sent_.clear();
    change(2, netDbchRecChangeBegin(std::to_string(records_[1]), 2));
    ASSERT_EQ(sent_[2].size(), 1u);
    EXPECT_TRUE(netDresGranted(sent_[2][0]));
}

TEST_F(NetChangeTest, ALockBelongsToItsConnectionNotToItsUser) {
    serve();
    // Client 3 is a second connection of "User 1", client 4 logs in as the
    // server's own user.
    for (const auto& [c, login] : {std::pair<int32_t, const char*>{3, "User 1"}, {4, "Admin"}}) {
        NetClientEntry e;
        e.clientId = c;
        e.userIndex = ids_[login];
        NetState.clients.push_back(e);
    }
    const int32_t mine = records_[0], other = records_[1], host = records_[2];
    change(1, netDbchRecChangeBegin(std::to_string(mine), 1));
    change(3, netDbchRecChangeBegin(std::to_string(other), 2));
    // The server's own edit (the change gate locks for this instance).
    ASSERT_TRUE(neLockRecord(userId("Admin"), host));
    ASSERT_EQ(neRecordLockHolder(mine), 1);
    ASSERT_EQ(neRecordLockHolder(other), 3);
    ASSERT_EQ(neRecordLockHolder(host), 0);

    // The same user on another connection neither saves nor frees it.
    RecordRec rec = stored(mine);
    adStoreData(rec, 1, "from the second connection", -2);
    change(3, neRecordNotice(rec));
    change(3, netDbchRecFree(mine));
    EXPECT_EQ(neRecordLockHolder(mine), 1);
    EXPECT_NE(adGetData(stored(mine), 1), "from the second connection");
    EXPECT_EQ(violations(3), 2);
    // Nor does a client of the server's user touch the server's lock.
    change(4, netDbchRecFree(host));
    EXPECT_EQ(neRecordLockHolder(host), 0);

    // The second connection leaves: only its own lock goes.
    sent_.clear();
    netHandleEvent(102, 3, "?");
    EXPECT_EQ(neRecordLockUser(other), -1);
    EXPECT_EQ(neRecordLockHolder(mine), 1);
    EXPECT_EQ(sent_[1], (std::vector<std::string>{"DBCH" + netDbchRecFree(other)}));
    // The client of the server's user leaves: the server keeps its lock.
    netHandleEvent(102, 4, "?");
    EXPECT_EQ(neRecordLockHolder(host), 0);
    EXPECT_EQ(neRecordLockUser(host), userId("Admin"));
    // The first connection still saves what it holds.
    rec = stored(mine);
    adStoreData(rec, 1, "saved by its holder", -2);
    change(1, neRecordNotice(rec));
    EXPECT_EQ(adGetData(stored(mine), 1), "saved by its holder");
    EXPECT_EQ(neRecordLockUser(mine), -1);
}

TEST_F(NetChangeTest, ARecordWrittenByItsHolderIsStoredAndRelayed) {
    serve();
    const int32_t r = records_[0];
    change(1, netDbchRecChangeBegin(std::to_string(r), 1));
    sent_.clear();
    RecordRec rec = stored(r);
    adStoreData(rec, 1, std::string("new\x08value"), -2);
    const std::string notice = neRecordNotice(rec);
    change(1, notice);
    EXPECT_EQ(neRecordLockUser(r), -1);
    EXPECT_EQ(adGetData(stored(r), 1), std::string("new\x08value"));
    // Stamped with the client's user.
    EXPECT_EQ(adGetData(stored(r), -253), std::to_string(userId("User 1")));
    ASSERT_EQ(sent_[2].size(), 1u);
    EXPECT_EQ(sent_[2][0], "DBCH" + notice);
    EXPECT_TRUE(sent_[1].empty());
}

// Each row: a notice sent by a client that may not make it. It is refused:
// nothing relayed, the database's elements as before.
TEST_F(NetChangeTest, HostileNoticesChangeNothing) {
    serve();
    const int32_t r = records_[0];
    change(1, netDbchRecChangeBegin(std::to_string(r), 1));
    const RecordRec base = stored(r);
    auto changed = [&](auto edit) {
        RecordRec x = base;
        edit(x);
        return neRecordNotice(x);
    };
    const std::string packed = netRecordToText(base);
    std::string manyIds;
    for (int i = 0; i < 100000; ++i) manyIds += std::to_string(r) + " ";
    struct Row {
        const char* name;
        int32_t client;
        std::string data;
    };
    const std::string head = netKindText("rec_changed", {std::to_string(r), "False"}) + Sep;
    const Row rows[] = {
        {"another id", 1, netKindText("rec_changed", {std::to_string(records_[1]), "False"}) + Sep + packed},
        {"another folder", 1, changed([](RecordRec& x) { x.folderId += 1; })},
        {"another form", 1, changed([](RecordRec& x) { x.formId += 1; })},
        {"a changed owner", 1, changed([&](RecordRec& x) { adStoreData(x, -200, "999", -2); })},
        {"restricted", 1, changed([](RecordRec& x) { adStoreData(x, -201, "1", -2); })},
        {"truncated", 1, head + packed.substr(0, packed.size() - 3)},
        {"trailing bytes", 1, head + packed + "xyz"},
        {"not the holder", 2, changed([](RecordRec& x) { adStoreData(x, 1, "mine", -2); })},
        {"100,000 ids", 2, netKindText("rec_change_begin", {manyIds})},
        {"the admin's password", 1, netKindText("new_pass", {std::to_string(ids_["Admin"]), "taken"})},
        {"a folder's rights", 1, netKindText("root_changed", {"3", "Main", "0", "", "!g"})},
        {"a static name with Chr(7)", 1, netKindText("stat", {"a\x07" "b", "1"})},
        {"a stored file", 1, netKindText("file_changed", {std::to_string(r)})},
    };
    const std::string adminHash = UserList.items[static_cast<size_t>(ids_["Admin"])].password;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sent_.clear();
        const int32_t before = violations(row.client);
        change(row.client, row.data);
        EXPECT_TRUE(sent_[3 - row.client].empty());
        EXPECT_TRUE(sent_[row.client].empty());
        EXPECT_EQ(stored(r), base);
        EXPECT_EQ(violations(row.client), before + 1);
        // Counted, but the test goes on with the same clients.
        NetState.clients[static_cast<size_t>(netClientIndex(row.client))].violations = 0;
    }
    EXPECT_EQ(UserList.items[static_cast<size_t>(ids_["Admin"])].password, adminHash);
    EXPECT_EQ(neRecordLockUser(r), userId("User 1"));
}

// A user who may read a folder but not change it sorts its list or leaves
// it: our own client then sends the folder with its sort, or as it was. The
// server stores neither and relays nothing, but such a notice is no fault
// of the connection (it would be closed after a few sorts); a change of
// anything else of that folder is.
TEST_F(NetChangeTest, ASortOfAFolderAUserMayNotChangeIsRefusedWithoutFault) {
    serve();
    FolderRec main;
    neLoadFolder(3, main, false, true);
    ASSERT_EQ(main.id, 3);
    const struct {
        const char* name;
        std::function<void(FolderRec&)> edit;
        bool fault;
    } rows[] = {
        {"sorted", [](FolderRec& f) { ParSet(f.props, kFolderSortedBy, "1;2"); }, false},
        {"sorted again", [](FolderRec& f) { ParSet(f.props, kFolderSortedBy, "1;-2"); }, false},
        {"left as it was", [](FolderRec&) {}, false},
        {"renamed", [](FolderRec& f) { f.name += " 2"; }, true},
        {"sorted and a property changed",
         [](FolderRec& f) {
             ParSet(f.props, kFolderSortedBy, "1;2");
             ParSet(f.props, "root_script", "x");
         },
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sent_.clear();
        FolderRec sent = main;
        row.edit(sent);
        const int32_t before = violations(1);
        change(1, neFolderNotice(sent));
        EXPECT_EQ(violations(1), before + (row.fault ? 1 : 0));
        EXPECT_TRUE(sent_[2].empty()) << "relayed";
        FolderRec stored;
        neLoadFolderRaw(3, stored);
        EXPECT_EQ(stored.name, main.name);
        EXPECT_EQ(stored.props, main.props) << "stored";
        NetState.clients[static_cast<size_t>(netClientIndex(1))].violations = 0;
    }
}

TEST_F(NetChangeTest, ABlockFromAUserWithoutFullRightsLosesItsCommand) {
    ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
    serve();
    change(1, netKindText("msg", {"hello", "blc", ""}));
    ASSERT_EQ(sent_[2].size(), 1u);
    // Relayed with the sender's login added by the server, and shown on the
    // server naming its sender.
    EXPECT_EQ(sent_[2][0], "DBCH" + netKindText("msg", {"hello", "", "", "User 1"}));
    EXPECT_EQ(notes_.seen, (std::vector<std::string>{"netmsg:Message from User 1: hello"}));
}

TEST_F(NetChangeTest, APasswordChangeForTheOwnUserIsStoredAsAHash) {
    serve();
    const int32_t u = ids_["User 1"];
    // The notice carries no present password: the own one changes this way
    // only while it is empty, and when users may change theirs.
    ASSERT_TRUE(UserList.items[static_cast<size_t>(u)].password.empty());
    ParSet(Head.props, "login_allow_change_password", "1");
    change(1, netKindText("new_pass", {std::to_string(u), std::string("pass\x08word")}));
    const std::string& stored = UserList.items[static_cast<size_t>(u)].password;
    EXPECT_TRUE(neIsPasswordHash(stored));
    EXPECT_TRUE(nePasswordMatches(stored, std::string("pass\x08word")));
    EXPECT_TRUE(sent_[2].empty());
}

// A client's own password changed through the server as an answered
// action: the server checks the present password and the right (full
// access, or the database's "users may change their password"); another
// user's password only by full access. A refusal changes nothing, is
// counted, and the answer says so; no log line holds a password.
TEST_F(NetChangeTest, APasswordChangeActionIsCheckedAndAnswered) {
    kzmtest::FakeDbLog log;
    serve();
    const int32_t u = ids_["User 1"];
    const int32_t other = ids_["User 2"];
    UserRec& user = UserList.items[static_cast<size_t>(u)];
    ASSERT_GE(user.groupIndex, 0);
    GroupRec& group = GroupList.items[static_cast<size_t>(user.groupIndex)];
    const int32_t savedAccess = group.access;
    group.access = kAccessChange;  // not full
    struct Row {
        const char* name;
        bool allow;                 // the database lets users change theirs
        int32_t index;              // whose password
        std::string present;        // sent as the present one ("\x01": none sent)
        bool changed;
        int32_t violations, failedLogins;  // counted against the connection
    };
    const Row rows[] = {
        {"own, the present one right", true, u, "Old-Pw-1", true, 0, 0},
        {"own, the present one wrong", true, u, "guess", false, 0, 1},
        {"own, without the present one", true, u, "\x01", false, 1, 0},
        {"own, users may not change theirs", false, u, "Old-Pw-1", false, 1, 0},
        {"another user's", true, other, "Old-Pw-1", false, 1, 0},
    };
    int32_t n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        user.password = neHashPassword("Old-Pw-1");
        const std::string otherBefore = UserList.items[static_cast<size_t>(other)].password;
        ParSet(Head.props, "login_allow_change_password", row.allow ? "1" : "0");
        std::vector<std::string> fields = {"new_pass", std::to_string(row.index), "New-Pw-2"};
        if (row.present != "\x01") fields.push_back(row.present);
        sent_.clear();
        const int32_t before = violations(1);
        netHandleEvent(300, 1, "DBAC" + netDbacData(++n, netJoinFields(fields)));
        std::string actr;
        for (const std::string& m : sent_[1])
            if (m.rfind("ACTR", 0) == 0) actr = m;
        ASSERT_FALSE(actr.empty());
        EXPECT_EQ(netSplitFields(actr.substr(4))[1], row.changed ? "1" : "0");
        const std::string& now = UserList.items[static_cast<size_t>(row.index)].password;
        EXPECT_EQ(nePasswordMatches(now, "New-Pw-2"), row.changed);
        if (row.index == u) {
            EXPECT_EQ(nePasswordMatches(now, "Old-Pw-1"), !row.changed);
        }
        if (row.index == other) {
            EXPECT_EQ(now, otherBefore);
        }
        NetClientEntry& entry = NetState.clients[static_cast<size_t>(netClientIndex(1))];
        EXPECT_EQ(violations(1), before + row.violations);
        EXPECT_EQ(entry.failedLogins, row.failedLogins);
        entry.violations = 0;
        entry.failedLogins = 0;
        // Nothing is relayed to the other client.
        EXPECT_TRUE(sent_[2].empty());
    }
    group.access = savedAccess;
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find("Old-Pw-1"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("New-Pw-2"), std::string::npos) << line.text;
    }
    // The action as a client sends it is logged with its kind and index only.
    EXPECT_EQ(netRedact("DBAC" + netDbacData(3, netJoinFields({"new_pass", "1", "New-Pw-2", "Old-Pw-1"}))),
              "DBAC3?new_pass?1?***");
}

TEST_F(NetChangeTest, AStaticVariableIsSetKeptAndRelayed) {
    serve();
    Head.staticVars = "counter";
    change(1, netKindText("stat", {"counter", "42"}));
    EXPECT_EQ(bbGetVar(StaticVars, "counter"), "42");
    EXPECT_EQ(ParGet(Head.props, "svar_counter"), "42");
    EXPECT_EQ(sent_[2], (std::vector<std::string>{"DBCH" + netKindText("stat", {"counter", "42"})}));
}

// ---- remote database actions on the server ----

class Lines final : public DbLogSink {
public:
    void addLine(const std::string& text, const std::string& category) override {
        lines.push_back(category + ":" + text);
    }
    bool has(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

TEST_F(NetChangeTest, ANewRecordOfAClientIsMadeAsItsUser) {
    serve();
    const RecordRec sample = stored(records_[0]);
    netHandleEvent(300, 1, "DBAC" + netDbacData(5, netJoinFields({"new_record", std::to_string(sample.folderId),
                                                                  std::to_string(sample.formId), "True", ""})));
    // The client hears of the new record (DONE) and gets the answer.
    std::string actr;
    for (const std::string& m : sent_[1])
        if (m.rfind("ACTR", 0) == 0) actr = m;
    ASSERT_FALSE(actr.empty());
    const auto f = netSplitFields(actr.substr(4));
    ASSERT_EQ(f.size(), 3u) << actr;
    EXPECT_EQ(f[0], "5");
    EXPECT_EQ(f[1], "1");
    const auto id = netNumberIn(f[2], 1, INT32_MAX);
    ASSERT_TRUE(id);
    // Made by the client's user.
    EXPECT_EQ(adGetData(stored(*id), -251), std::to_string(userId("User 1")));
}

// What the server's own views were asked: rows added, folders shown
// again, records whose access state was shown again.
class ServerViews final : public RecordViewsService {
public:
    int32_t current = 0;
    std::vector<int32_t> added, roots, access;
    std::string recordTitle(const RecordRec&) override { return {}; }
    std::string menuIconIndex(const std::string&) override { return {}; }
    void calcErrorIndicator(bool, const std::string&) override {}
    int32_t currentRecordId() override { return current; }
    int32_t gridRowOf(int32_t id) override {
        return std::find(added.begin(), added.end(), id) != added.end() ? 1 : -1;
    }
    void addRecordRows(const std::vector<int32_t>& ids, bool) override {
        added.insert(added.end(), ids.begin(), ids.end());
    }
    void setRoot(int32_t folderId, int32_t) override { roots.push_back(folderId); }
    void showRecordAccess(int32_t id) override { access.push_back(id); }
};

TEST_F(NetChangeTest, AClientsNewRecordJoinsTheListTheServerShows) {
    serve();
    const RecordRec sample = stored(records_[0]);
    ServerViews views;
    setRecordViewsService(&views);
    auto add = [&](int32_t request) {
        sent_.clear();
        netHandleEvent(300, 1, "DBAC" + netDbacData(request, netJoinFields({"new_record", std::to_string(sample.folderId),
                                                                            std::to_string(sample.formId), "True", ""})));
        for (const std::string& m : sent_[1])
            if (m.rfind("ACTR", 0) == 0) return netNumberIn(netSplitFields(m.substr(4))[2], 1, INT32_MAX).value_or(0);
        return 0;
    };
    // Another folder shown: its list stays as it is.
    RootNow = FolderRec{};
    EXPECT_GT(add(1), 0);
    EXPECT_TRUE(views.added.empty());
    EXPECT_TRUE(views.roots.empty());
    // The folder shown with a record selected: one row more, the selection kept.
    neLoadFolder(sample.folderId, RootNow, false, true);
    views.current = sample.id;
    const int32_t id = add(2);
    ASSERT_GT(id, 0);
    EXPECT_EQ(views.added, (std::vector<int32_t>{id}));
    EXPECT_TRUE(views.roots.empty());
    // The folder shown with nothing selected: the list is shown again.
    views.current = 0;
    EXPECT_GT(add(3), 0);
    EXPECT_EQ(views.roots, (std::vector<int32_t>{sample.folderId}));
    setRecordViewsService(nullptr);
}

TEST_F(NetChangeTest, TheRecordShownHereLosesTheLockOfAGoneClient) {
    serve();
    ServerViews views;
    setRecordViewsService(&views);
    netWindowHooks().shownRecordId = [this] { return records_[0]; };
    change(1, netDbchRecChangeBegin(std::to_string(records_[0]) + " " + std::to_string(records_[1]), 1));
    views.access.clear();
    netHandleEvent(102, 1, "?");
    EXPECT_EQ(neRecordLockUser(records_[0]), -1);
    // Only the shown record's state is shown again, once the lock is gone.
    EXPECT_EQ(views.access, (std::vector<int32_t>{records_[0]}));
    setRecordViewsService(nullptr);
}

TEST_F(NetChangeTest, ACloneAnswersTheNewRecordsId) {
    serve();
    const RecordRec sample = stored(records_[0]);
    netHandleEvent(300, 1, "DBAC" + netDbacData(6, netJoinFields({"clone_recs", "1", std::to_string(sample.folderId),
                                                                  "True", std::to_string(sample.id)})));
    std::string actr;
    for (const std::string& m : sent_[1])
        if (m.rfind("ACTR", 0) == 0) actr = m;
    const auto f = netSplitFields(actr.substr(std::min<size_t>(4, actr.size())));
    ASSERT_EQ(f.size(), 3u) << actr;
    EXPECT_EQ(f[1], "1");
    const auto id = netNumberIn(f[2], 1, INT32_MAX);
    ASSERT_TRUE(id) << actr;
    EXPECT_NE(*id, sample.id);
    const RecordRec clone = stored(*id);
    EXPECT_EQ(clone.id, *id);
    EXPECT_EQ(clone.folderId, sample.folderId);
}

// Each row: an action of a client whose user may only read. Refused with
// the rights text; the file is as before.
TEST_F(NetChangeTest, ActionsBeyondTheUsersRightsAreRefused) {
    serve();
    const int32_t group = UserList.items[static_cast<size_t>(ids_["User 1"])].groupIndex;
    ASSERT_GE(group, 0);
    GroupList.items[static_cast<size_t>(group)].access = kAccessRead;
    adClearAccessCache();
    const RecordRec sample = stored(records_[0]);
    const std::string folder = std::to_string(sample.folderId), r = std::to_string(sample.id);
    std::string many = "100001";
    for (int i = 0; i < 100001; ++i) many += Sep + r;
    struct Row {
        const char* name;
        std::string action;
    };
    const Row rows[] = {
        {"new_record", netJoinFields({"new_record", folder, std::to_string(sample.formId), "True", ""})},
        {"del_recs", netJoinFields({"del_recs", folder, "1", r})},
        {"del_new of a record another user made", netJoinFields({"del_new", folder, "1", r})},
        {"clone_recs", netJoinFields({"clone_recs", "1", folder, "True", r})},
        {"move_recs", netJoinFields({"move_recs", "1", "0", "3", r})},
        {"move_root", netJoinFields({"move_root", folder, "3", "0"})},
        {"counts beyond the ids", netJoinFields({"del_recs", folder, "9", r})},
        {"100,000 ids", "del_recs" + Sep + folder + Sep + many},
    };
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    int32_t n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sent_.clear();
        netHandleEvent(300, 1, "DBAC" + netDbacData(++n, row.action));
        ASSERT_EQ(sent_[1].size(), 1u);
        const auto f = netSplitFields(sent_[1][0].substr(4));
        ASSERT_EQ(f.size(), 3u);
        EXPECT_EQ(f[1], "0") << netRedact(sent_[1][0]);
        EXPECT_TRUE(sent_[2].empty());
        NetState.clients[0].violations = 0;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == before);
    EXPECT_EQ(stored(records_[0]), sample);
}

// ---- a client ----

// A client's save that the server's disk refuses (full): the client hears
// the failure with the system's error and the file's name, the server keeps
// the client's lock and the stored record, and the other client hears
// nothing; with room again the same save is stored, answered and relayed
// in its plain form.
TEST_F(NetChangeTest, ASaveTheServersDiskRefusesIsAnsweredAsFailed) {
    if (!acc::fullDiskStandInsBound()) GTEST_SKIP() << "the full-disk stand-ins are not bound";
    serve();
    const int32_t r = records_[0];
    change(1, netDbchRecChangeBegin(std::to_string(r), 1));
    sent_.clear();
    RecordRec rec = stored(r);
    const std::string before = adGetData(rec, 1);
    adStoreData(rec, 1, std::string(3000, 'x'), -2);
    const std::string packed = netRecChangedPacked(neRecordNotice(rec));
    struct Room {
        ~Room() { acc::setFullDiskFolder({}); }
    } room;
    acc::setFullDiskFolder(QFileInfo(QFileInfo(path_).canonicalFilePath()).absolutePath().toStdString());
    change(1, netDbchRecSaved(r, packed, 5));
    ASSERT_EQ(sent_[1].size(), 1u);
    EXPECT_EQ(sent_[1][0], std::string("DRES5       disk\x08") + std::to_string(ENOSPC) + "\x08" "changes.zqd");
    EXPECT_TRUE(sent_[2].empty()) << "the others heard of a record that was not stored";
    EXPECT_EQ(neRecordLockUser(r), userId("User 1")) << "the client lost its lock";
    EXPECT_EQ(adGetData(stored(r), 1), before);
    RecordRec cached;
    neLoadAdRec(r, cached, false, false);
    EXPECT_EQ(adGetData(cached, 1), before) << "the cache holds what the disk does not";
    // Room again: the same save goes through.
    acc::setFullDiskFolder({});
    sent_.clear();
    change(1, netDbchRecSaved(r, packed, 6));
    ASSERT_EQ(sent_[1].size(), 1u);
    EXPECT_EQ(sent_[1][0], "DRES6       ");
    EXPECT_EQ(adGetData(stored(r), 1), std::string(3000, 'x'));
    EXPECT_EQ(neRecordLockUser(r), -1);
    ASSERT_EQ(sent_[2].size(), 1u);
    EXPECT_EQ(sent_[2][0], "DBCH" + netDbchRecChanged(r, packed));
}

// In a database of Unicode text a client's save whose text field holds
// bytes that are not UTF-8 (a client that wrote single bytes) is not
// stored: the client hears why in a plain sentence naming the field and
// keeps its lock, the others hear nothing, and nothing counts against the
// client. The same text as UTF-8 is stored.
TEST_F(NetChangeTest, ASaveWithTextThatIsNotUnicodeIsAnsweredInASentence) {
    ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
    serve();
    const int32_t r = records_[0];
    change(1, netDbchRecChangeBegin(std::to_string(r), 1));
    sent_.clear();
    RecordRec rec = stored(r);
    const FormRec& form = FormsTable[static_cast<size_t>(frFormIndex(rec.formId))];
    const auto text = std::find_if(form.elements.begin(), form.elements.end(), [&](const ElementRec& e) {
        return e.id > 0 && adFieldValueKind(form, e.id, 0) == kValueText;
    });
    ASSERT_NE(text, form.elements.end());
    const std::string before = adGetData(rec, text->id);
    struct Unicode {
        Unicode() { codecSetUnicode(true); }
        ~Unicode() { codecSetUnicode(false); }
    } unicode;
    adStoreData(rec, text->id, "Krak\xF3w", -2);
    change(1, netDbchRecSaved(r, netRecChangedPacked(neRecordNotice(rec)), 5));
    ASSERT_EQ(sent_[1].size(), 1u);
    std::string message;
    ASSERT_TRUE(netDresMessage(sent_[1][0], message)) << netRedact(sent_[1][0]);
    EXPECT_EQ(message, glMsgArg(txtGet(8191, 0), text->name));
    EXPECT_TRUE(sent_[2].empty()) << "the others heard of a record that was not stored";
    EXPECT_EQ(neRecordLockUser(r), userId("User 1")) << "the client lost its lock";
    EXPECT_EQ(adGetData(stored(r), text->id), before);
    EXPECT_EQ(violations(1), 0);
    sent_.clear();
    adStoreData(rec, text->id, "Krak\xC3\xB3w", -2);
    change(1, netDbchRecSaved(r, netRecChangedPacked(neRecordNotice(rec)), 6));
    ASSERT_EQ(sent_[1].size(), 1u);
    EXPECT_EQ(sent_[1][0], "DRES6       ");
    EXPECT_EQ(adGetData(stored(r), text->id), "Krak\xC3\xB3w");
}

// A client's new record, copy, new folder, move, delete or folder change
// that the server's disk refuses (full): the client hears the failure with the system's error
// and the file's name, the file stays as it was; with room again the same
// action is done and answered as done.
TEST_F(NetChangeTest, AnActionTheServersDiskRefusesIsAnsweredWithItsReason) {
    if (!acc::fullDiskStandInsBound()) GTEST_SKIP() << "the full-disk stand-ins are not bound";
    ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
    serve();
    // User 1 may change and delete what it meets here.
    const int32_t group = UserList.items[static_cast<size_t>(ids_["User 1"])].groupIndex;
    ASSERT_GE(group, 0);
    GroupList.items[static_cast<size_t>(group)].access = kAccessFull;
    adClearAccessCache();
    const RecordRec sample = stored(records_[0]);
    const std::string folder = std::to_string(sample.folderId);
    // A folder beside the sample's to move a record into.
    std::string name = "Moved here";
    const int32_t other = adNewFolder(sample.folderId, -1, 0, name, -1, "<ico>root");
    ASSERT_GT(other, 0);
    // Deleting runs in the views layer: here a stand-in that moves the
    // records from their folder's list to the main folder's (the bin's
    // part) as one change.
    netActionHooks().deleteRecords = [](int32_t folderId, const std::vector<int32_t>& ids, int32_t, bool) {
        OneStoreChange change(StoreChangeKind::DeleteRecords);
        neRemoveFolderRecords(folderId, ids, true);
        neAppendFolderRecords(kMainFolderId, ids, true);
        return change.stored();
    };
    struct Row {
        const char* name;
        std::string action;
    };
    const Row rows[] = {
        {"new_record", netJoinFields({"new_record", folder, std::to_string(sample.formId), "True", ""})},
        {"clone_recs", netJoinFields({"clone_recs", "1", folder, "True", std::to_string(records_[1])})},
        {"new_root", netJoinFields({"new_root", folder, "0", "Made by a client"})},
        {"move_recs", netJoinFields({"move_recs", "1", "0", std::to_string(other), std::to_string(sample.id)})},
        {"del_recs", netJoinFields({"del_recs", std::to_string(other), "1", std::to_string(sample.id)})},
        {"root_changed", [other] {
             // The new folder renamed to a name the disk has no room for.
             FolderRec renamed;
             neLoadFolder(other, renamed, false, true);
             renamed.name = std::string(6000, 'r');
             return neFolderNotice(renamed);
         }()},
    };
    struct Room {
        ~Room() {
            acc::setFullDiskFolder({});
            netActionHooks() = {};
        }
    } room;
    const std::string where = QFileInfo(QFileInfo(path_).canonicalFilePath()).absolutePath().toStdString();
    auto bytes = [this] {
        QFile file(path_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    auto answerTo = [this](int32_t request, const std::string& action) {
        sent_.clear();
        netHandleEvent(300, 1, "DBAC" + netDbacData(request, action));
        std::string actr;
        for (const std::string& m : sent_[1])
            if (m.rfind("ACTR", 0) == 0) actr = m;
        return actr;
    };
    int32_t n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray before = bytes();
        acc::setFullDiskFolder(where);
        const int32_t refused = ++n;
        EXPECT_EQ(answerTo(refused, row.action), "ACTR" + netActrDiskData(refused, ENOSPC, "changes.zqd"));
        acc::setFullDiskFolder({});
        EXPECT_TRUE(bytes() == before) << "the file changed";
        if (row.action.rfind("root_changed", 0) == 0) {
            EXPECT_TRUE(sent_[2].empty()) << "the others heard of a folder change that was not stored";
            FolderRec held;
            neLoadFolder(other, held, false, false);
            EXPECT_EQ(held.name, "Moved here") << "the server's cache holds what its disk does not";
        }
        const auto f = netSplitFields(answerTo(++n, row.action).substr(4));
        ASSERT_EQ(f.size(), 3u);
        EXPECT_EQ(f[1], "1") << "not done with room again: " << f[2];
    }

    // A user's own password changed while the disk is full: answered as not
    // stored, and the user keeps the password the file holds.
    SCOPED_TRACE("new_pass");
    UserRec& user = UserList.items[static_cast<size_t>(ids_["User 1"])];
    user.password = neHashPassword("Old-Pw-1");
    ParSet(Head.props, "login_allow_change_password", "1");
    neSaveHead(Head);
    const std::string change =
        netJoinFields({"new_pass", std::to_string(ids_["User 1"]), "New-Pw-2", "Old-Pw-1"});
    // A head grown since its last save needs room the full disk has not.
    ParSet(Head.props, "note", std::string(20000, 'x'));
    acc::setFullDiskFolder(where);
    const int32_t refused = ++n;
    EXPECT_EQ(answerTo(refused, change), "ACTR" + netActrDiskData(refused, ENOSPC, "changes.zqd"));
    acc::setFullDiskFolder({});
    EXPECT_TRUE(nePasswordMatches(user.password, "Old-Pw-1"));
    const auto done = netSplitFields(answerTo(++n, change).substr(4));
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(done[1], "1") << "not done with room again: " << done[2];
    EXPECT_TRUE(nePasswordMatches(user.password, "New-Pw-2"));
}

class NetClientChangeTest : public NetChangeTest {
protected:
    void SetUp() override {
        NetChangeTest::SetUp();
        NetState.mode = kNetClient;
        NetState.serverUserIndex = ids_["Admin"];
        CurrentUserIndex = ids_["User 1"];
    }
    // The client's lock request, answered by reply (empty: no answer;
    // "lost": the connection ends while it waits); the messages shown go
    // to told.
    NetChangeAnswer askLock(const std::string& reply, std::vector<kzmtest::RecordedMessage>* told = nullptr) {
        if (reply == "lost")
            netQueueHooks().yield = [this](int ms) {
                clock_ += ms / 1000.0;
                netWaitsLost();
            };
        else if (!reply.empty())
            netQueueHooks().yield = [this, reply](int ms) {
                clock_ += ms / 1000.0;
                netHandleEvent(300, 0, reply);
            };
        kzmtest::FakeMessageBox box;
        box.answerAllWithDefault();
        const NetChangeAnswer answer = netAskChange(netKindText("rec_change_begin", {"12 13"}), true, true);
        if (told) *told = box.messages();
        return answer;
    }
};

// A lock request that got no answer in time began no edit: the server's
// late grant is given back at once, so that no lock this client does not
// know of keeps the records from the others. Once a new request is on its
// way, the late grant stays (the new one is answered "already held"). The
// panel's Cancel ends the wait the same way, quietly.
TEST_F(NetClientChangeTest, ALateLockGrantIsGivenBack) {
    const std::vector<std::string> freed{"DBCH" + netDbchRecFree(12), "DBCH" + netDbchRecFree(13)};
    EXPECT_EQ(askLock(""), NetChangeAnswer::NotReached);
    ASSERT_EQ(toServer_.size(), 1u);
    netHandleEvent(300, 0, netDresText(1, true, 0, {}));
    EXPECT_EQ(std::vector<std::string>(toServer_.begin() + 1, toServer_.end()), freed);
    // Given back once only.
    netHandleEvent(300, 0, netDresText(1, true, 0, {}));
    EXPECT_EQ(toServer_.size(), 3u);
    // Refused late: nothing to give back.
    toServer_.clear();
    EXPECT_EQ(askLock(""), NetChangeAnswer::NotReached);
    netHandleEvent(300, 0, "DRES2       12, Smith");
    EXPECT_EQ(toServer_.size(), 1u);
    // A new request went out before the late grant came: it stays.
    toServer_.clear();
    EXPECT_EQ(askLock(""), NetChangeAnswer::NotReached);
    EXPECT_EQ(askLock(netDresHeldText(4)), NetChangeAnswer::Granted);
    netHandleEvent(300, 0, netDresText(3, true, 0, {}));
    EXPECT_EQ(toServer_.size(), 2u);
    // The user stops waiting (the panel's Cancel): nothing is said, the
    // edit does not begin, and a late grant is given back too.
    toServer_.clear();
    netQueueHooks().yield = [this](int ms) {
        clock_ += ms / 1000.0;
        mwAskStop();
    };
    std::vector<kzmtest::RecordedMessage> told;
    EXPECT_EQ(askLock("", &told), NetChangeAnswer::NotReached);
    EXPECT_TRUE(told.empty());
    netHandleEvent(300, 0, netDresText(5, true, 0, {}));
    EXPECT_EQ(std::vector<std::string>(toServer_.begin() + 1, toServer_.end()), freed);
}

TEST_F(NetClientChangeTest, ALockRequestWaitsForTheServersAnswer) {
    std::vector<kzmtest::RecordedMessage> told;
    EXPECT_EQ(askLock("DRES1       ", &told), NetChangeAnswer::Granted);
    ASSERT_EQ(toServer_.size(), 1u);
    EXPECT_EQ(toServer_[0], "DBCH" + netDbchRecChangeBegin("12 13", 1));
    EXPECT_TRUE(told.empty());
    // A refusal is logged, not shown.
    EXPECT_EQ(askLock("DRES2       12, Smith", &told), NetChangeAnswer::Refused);
    EXPECT_TRUE(told.empty());
}

TEST_F(NetClientChangeTest, AServerGoneOrSilentIsToldOnceAsNotReached) {
    ParSet(NetConnectionParSS, "address", "192.0.2.7");
    for (const char* reply : {"", "lost"}) {
        SCOPED_TRACE(*reply ? reply : "no answer");
        std::vector<kzmtest::RecordedMessage> told;
        EXPECT_EQ(askLock(reply, &told), NetChangeAnswer::NotReached);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].buttons, vbExclamation);
        EXPECT_EQ(told[0].text.find("timeout"), std::string::npos) << told[0].text;
    }
    // Not even sent: the same.
    netTransport().toServer = [](const std::string&) { return int32_t{-1}; };
    std::vector<kzmtest::RecordedMessage> told;
    EXPECT_EQ(askLock("", &told), NetChangeAnswer::NotReached);
    EXPECT_EQ(told.size(), 1u);
    NetConnectionParSS.clear();
}

TEST_F(NetClientChangeTest, LocksOfTheServerAreTheServersUsers) {
    change(0, netKindText("rec_change_begin", {std::to_string(records_[0])}));
    EXPECT_EQ(neRecordLockUser(records_[0]), userId("Admin"));
    change(0, netDbchRecFree(records_[0]));
    EXPECT_EQ(neRecordLockUser(records_[0]), -1);
}

TEST_F(NetClientChangeTest, AddressedMessages) {
    ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
    bbInstallVarActions();
    ASSERT_TRUE(bbLoadActionCatalog());
    struct Case {
        const char* name;
        std::string recipients;
        std::string command;
        std::string script;
        std::vector<std::string> notes;
        bool blocked;
        std::string sender = "";  // the login the server added when it relayed
    };
    const std::string cancel = bbBuildActionLine("var_strn", {"cancel", "1", "", ""});
    // Without a relayed sender the message is the server's own.
    const std::string fromServer = "netmsg:Message from Admin: hi";
    const Case cases[] = {
        {"to everybody", "", "", "", {fromServer}, false},
        {"to this user among others", "admin, USER 1 ", "", "", {fromServer}, false},
        {"to others only", "Admin,User 2", "blc", "", {}, false},
        {"blocked", "", "blc", "", {fromServer}, true},
        {"unblocked", "", "ubl", "", {fromServer}, false},
        {"cancelled by the script", "", "blc", cancel, {}, false},
        {"relayed from another client", "", "", "", {"netmsg:Message from User 2: hi"}, false, "User 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notes_.seen.clear();
        bool blocked = false;
        netWindowHooks().setServerBlocked = [&blocked](bool on) { blocked = on; };
        ParSet(Head.props, "netmsg_script", c.script);
        std::vector<std::string> fields{"hi", c.command, c.recipients};
        if (!c.sender.empty()) fields.push_back(c.sender);
        change(0, netKindText("msg", fields));
        EXPECT_EQ(notes_.seen, c.notes);
        EXPECT_EQ(blocked, c.blocked);
    }
}

TEST_F(NetClientChangeTest, AChangedRecordReplacesTheCachedCopy) {
    const int32_t r = records_[0];
    neLockRecord(userId("Admin"), r);
    RecordRec rec = stored(r);
    adStoreData(rec, 1, "from the server", -2);
    change(0, neRecordNotice(rec));
    EXPECT_EQ(neRecordLockUser(r), -1);
    RecordRec cached;
    neLoadAdRec(r, cached, false, false);
    EXPECT_EQ(adGetData(cached, 1), "from the server");
}

TEST_F(NetClientChangeTest, ActionRequestsWaitOneAtATimeWithGrowingNumbers) {
    Lines log;
    setDbLogSink(&log);
    int32_t nested = -1;
    netQueueHooks().yield = [&](int ms) {
        clock_ += ms / 1000.0;
        // A second request while the first waits is refused unsent.
        if (nested < 0) nested = netRequestDBAction(netJoinFields({"new_root", "3", "0", "x"})) ? 1 : 0;
        const std::string& last = toServer_.back();
        int32_t n = 0;
        std::string action;
        netParseDbac(last.substr(4), n, action);
        netHandleEvent(300, 0, "ACTR" + netActrData(n, true, ""));
    };
    EXPECT_TRUE(netRequestDBAction(netJoinFields({"new_root", "3", "0", "a"})));
    EXPECT_EQ(nested, 0);
    EXPECT_TRUE(netRequestDBAction(netJoinFields({"new_root", "3", "0", "b"})));
    ASSERT_EQ(toServer_.size(), 2u);
    EXPECT_EQ(toServer_[0].substr(0, 6), "DBAC1" + Sep);
    EXPECT_EQ(toServer_[1].substr(0, 6), "DBAC2" + Sep);
    // No answer: text 1863/0 in the log.
    netQueueHooks().yield = [this](int ms) { clock_ += ms / 1000.0; };
    EXPECT_FALSE(netRequestDBAction(netJoinFields({"new_root", "3", "0", "c"})));
    EXPECT_TRUE(log.has("error:" + txtGet(1863, 0)));
    setDbLogSink(nullptr);
}

// A client's save waits for the server's answer: stored, or refused by the
// server's disk, which the client tells as a local save would, naming the
// server's file; the notice carries the request number.
TEST_F(NetClientChangeTest, ASaveWaitsForTheServersAnswer) {
    RecordRec rec = stored(records_[0]);
    const std::string notice = neRecordNotice(rec);
    const std::string packed = netRecChangedPacked(notice);
    auto save = [&](const std::string& reply, std::vector<kzmtest::RecordedMessage>& told) {
        netQueueHooks().yield = [this, reply](int ms) {
            clock_ += ms / 1000.0;
            netHandleEvent(300, 0, reply);
        };
        kzmtest::FakeMessageBox box;
        box.answerAllWithDefault();
        const int answer = netSaveRecordChange(notice);
        told = box.messages();
        return answer;
    };
    std::vector<kzmtest::RecordedMessage> told;
    EXPECT_EQ(save("DRES1       ", told), 0);
    ASSERT_EQ(toServer_.size(), 1u);
    EXPECT_EQ(toServer_[0], "DBCH" + netDbchRecSaved(records_[0], packed, 1));
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(save(std::string("DRES2       disk\x08") + std::to_string(ENOSPC) + "\x08" "changes.zqd", told), ENOSPC);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, neSaveFailureText(ENOSPC, "changes.zqd"));
    EXPECT_NE(told[0].text.find("changes.zqd"), std::string::npos) << told[0].text;
    // A server whose database file may not be written refused it: the
    // cause is named as a local read-only database's, not as a disk fault.
    EXPECT_EQ(save(std::string("DRES3       disk\x08") + std::to_string(EROFS) + "\x08" "changes.zqd", told), EROFS);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, glMsgArg(txtGet(7764, 4), "changes.zqd"));
    EXPECT_EQ(told[0].text.find("disk"), std::string::npos) << told[0].text;
    // A refusal is told too (the client keeps its edit).
    EXPECT_EQ(save("DRES4       " + std::to_string(records_[0]), told), -1);
    EXPECT_EQ(told.size(), 1u);
    // The server's own sentence is told as it came.
    const std::string why = "The record was not saved: the field \"Name\" holds text that is not Unicode.";
    EXPECT_EQ(save(netDresMessageText(5, why), told), -1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, why);
}

// A save whose answer does not come in time, or that the user stops
// waiting for (the panel's Cancel), is not told as failed: the change may
// have reached the server. The edit ends here and no other save goes out
// until the server's answer comes; that answer tells the user which it was,
// and a record not saved gives back the lock the server kept of it.
TEST_F(NetClientChangeTest, ASaveUnansweredInTimeIsSettledByItsLateAnswer) {
    ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
    ParSet(NetConnectionParSS, "address", "10.0.0.9");
    RecordRec rec = stored(records_[0]);
    const std::string notice = neRecordNotice(rec);
    const std::string title = viewsRecordTitle(rec);
    const std::string freed = "DBCH" + netDbchRecFree(records_[0]);
    const std::string disk = std::string("disk\x08") + std::to_string(ENOSPC) + "\x08" "changes.zqd";
    struct Case {
        const char* name;
        bool cancel;         // the user stops waiting, else the time runs out
        std::string late;    // what the server answers afterwards, after the number
        int toldLine;        // 7751 line of the late outcome
        bool lockGivenBack;
    };
    const Case cases[] = {
        {"time out, then stored", false, "", 8, false},
        {"cancelled, then stored", true, "", 8, false},
        {"time out, then the disk refused it", false, disk, 9, true},
        {"cancelled, then refused", true, std::to_string(records_[0]), 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toServer_.clear();
        netQueueHooks().yield = [this, &c](int ms) {
            clock_ += c.cancel ? 1 : ms / 1000.0;
            // Cancel once the save is sent and waits for its answer.
            if (c.cancel && !toServer_.empty()) mwAskStop();
        };
        kzmtest::FakeMessageBox box;
        box.answerAllWithDefault();
        clock_ = 0;
        EXPECT_EQ(netSaveRecordChange(notice), kNetSaveNotKnown);
        ASSERT_EQ(toServer_.size(), 1u);
        const int32_t n = NetState.saveInFlight.request;
        EXPECT_GT(n, 0);
        EXPECT_TRUE(NetState.saveInFlight.unanswered);
        auto told = box.messages();
        ASSERT_EQ(told.size(), 1u);
        const std::string notKnown =
            c.cancel ? glMsgArgs(txtGet(7751, 7), {"10.0.0.9", title})
                     : glMsgArgs(txtGet(7751, 6), {"10.0.0.9", std::to_string(NetSaveWaitMs / 1000), title});
        EXPECT_EQ(told[0].text, notKnown);
        // Another save meanwhile is refused unsent.
        EXPECT_EQ(netSaveRecordChange(notice), -1);
        EXPECT_EQ(toServer_.size(), 1u);
        // An answer of another request settles nothing.
        netHandleEvent(300, 0, netDresText(n + 100, true, 0, {}));
        EXPECT_TRUE(NetState.saveInFlight.unanswered);
        // The late answer settles it.
        netHandleEvent(300, 0, netDresText(n, true, 0, {}) + c.late);
        EXPECT_EQ(NetState.saveInFlight.recordId, 0);
        told = box.messages();
        ASSERT_EQ(told.size(), 3u);
        EXPECT_EQ(told[2].text, glMsgArg(txtGet(7751, c.toldLine), title));
        EXPECT_EQ(!toServer_.empty() && toServer_.back() == freed, c.lockGivenBack);
    }
}

// A store request's wait shows on the panel from its first second: how long
// the server says it has worked, or how long it has been silent once that
// passes a few seconds (the wait ends after a minute of silence).
TEST(NetRequestWait, ThePanelSaysWhetherTheServerWorksOrIsSilent) {
    ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
    const struct {
        int32_t elapsed, silent, working;
        std::string shown;
    } cases[] = {
        {400, 400, 0, ""},
        {2500, 2500, 0, glMsgArgs(txtGet(7758, 1), {"srv", "2"})},
        {9000, 1200, 7800, glMsgArgs(txtGet(7758, 0), {"srv", "7"})},
        {12000, 6500, 3000, glMsgArgs(txtGet(7758, 2), {"srv", "6"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsed);
        EXPECT_EQ(netRequestWaitText("srv", c.elapsed, c.silent, c.working), c.shown);
    }
}

// A client's action that the server's disk refused is told as the same
// change refused here would be, naming the server's file; a failure for
// another reason, or of an action without a sentence, is only logged.
TEST_F(NetClientChangeTest, AnActionTheServersDiskRefusedIsToldInOnePlainSentence) {
    ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
    struct Case {
        const char* action;
        std::string detail;
        std::string told;
    };
    const std::string disk = netDiskFailureFields(ENOSPC, "changes.zqd");
    const Case cases[] = {
        {"new_record", disk, neChangeFailureText(StoreChangeKind::NewRecord, ENOSPC, "changes.zqd")},
        {"move_recs", disk, neChangeFailureText(StoreChangeKind::MoveRecords, ENOSPC, "changes.zqd")},
        {"del_recs", disk, neChangeFailureText(StoreChangeKind::DeleteRecords, ENOSPC, "changes.zqd")},
        {"clone_recs", disk, neChangeFailureText(StoreChangeKind::CopyRecords, ENOSPC, "changes.zqd")},
        {"new_root", netDiskFailureFields(EIO, "changes.zqd"),
         neChangeFailureText(StoreChangeKind::NewFolder, EIO, "changes.zqd")},
        {"del_recs", txtGet(1853, 6), ""},
        {"move_root", disk, ""},
    };
    Lines log;
    setDbLogSink(&log);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + netRedact(c.detail));
        netQueueHooks().yield = [&](int ms) {
            clock_ += ms / 1000.0;
            int32_t n = 0;
            std::string action;
            netParseDbac(toServer_.back().substr(4), n, action);
            netHandleEvent(300, 0, "ACTR" + netActrData(n, false, c.detail));
        };
        kzmtest::FakeMessageBox box;
        box.answerAllWithDefault();
        EXPECT_FALSE(netRequestDBAction(netJoinFields({c.action, "3", "1", "4"})));
        const auto told = box.messages();
        if (c.told.empty()) {
            EXPECT_TRUE(told.empty());
            continue;
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].text, c.told);
        EXPECT_EQ(told[0].buttons, vbExclamation);
        EXPECT_NE(told[0].text.find("changes.zqd"), std::string::npos) << told[0].text;
    }
    // The folder move without a sentence of its own: logged in words.
    EXPECT_TRUE(log.has("error:The server did not store the change (move_root): writing changes.zqd failed"));
    setDbLogSink(nullptr);
}

// A client's change of a folder (its name here, as F2 or the properties
// dialog make it, in a change scope) waits for the server's answer: one
// its disk refused is told in one plain sentence naming the server's file,
// one refused for another reason only taken back; either way the folder
// reads as the server holds it. One stored keeps the new name.
TEST_F(NetClientChangeTest, AFolderChangeWaitsForTheServerAndOneNotStoredIsTakenBack) {
    ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
    const int32_t folderId = stored(records_[0]).folderId;
    FolderRec before;
    neLoadFolder(folderId, before, false, true);
    ASSERT_EQ(before.id, folderId);
    const std::string renamed = "Renamed by a client";
    struct Case {
        const char* what;
        std::string detail;
        bool ok;
        std::string told;
    };
    const Case cases[] = {
        {"the disk full", netDiskFailureFields(ENOSPC, "changes.zqd"), false,
         neChangeFailureText(StoreChangeKind::ChangeFolder, ENOSPC, "changes.zqd")},
        {"the disk failing", netDiskFailureFields(EIO, "changes.zqd"), false,
         neChangeFailureText(StoreChangeKind::ChangeFolder, EIO, "changes.zqd")},
        {"refused", txtGet(1853, 5), false, ""},
        {"stored", "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        toServer_.clear();
        netQueueHooks().yield = [&](int ms) {
            clock_ += ms / 1000.0;
            int32_t n = 0;
            std::string action;
            if (toServer_.empty() || toServer_.back().rfind("DBAC", 0) != 0) return;
            netParseDbac(toServer_.back().substr(4), n, action);
            netHandleEvent(300, 0, "ACTR" + netActrData(n, c.ok, c.detail));
        };
        kzmtest::FakeMessageBox box;
        box.answerAllWithDefault();
        neLoadFolder(folderId, RootNow, false, true);
        bool done = false;
        {
            OneStoreChange change(StoreChangeKind::ChangeFolder);
            RootNow.name = renamed;
            neSaveFolder(RootNow.id, RootNow, false);
            done = change.stored();
        }
        ASSERT_EQ(toServer_.size(), 1u);
        EXPECT_EQ(toServer_[0].substr(0, 4), "DBAC") << "sent without waiting";
        int32_t n = 0;
        std::string action;
        netParseDbac(toServer_[0].substr(4), n, action);
        EXPECT_EQ(netSplitFields(action)[0], "root_changed");
        EXPECT_EQ(done, c.ok);
        const std::string expected = c.ok ? renamed : before.name;
        EXPECT_EQ(RootNow.name, expected);
        FolderRec held;
        neLoadFolder(folderId, held, false, false);
        EXPECT_EQ(held.name, expected);
        const auto told = box.messages();
        if (c.told.empty()) {
            EXPECT_TRUE(told.empty()) << told.front().text;
            continue;
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].text, c.told);
    }
}

}  // namespace nctest
