// What a client may not make the server do, and how the server says no: a
// refused notice is counted, logged once per peer address and minute and
// never shown as a box; values that would break the parameter strings are
// refused; static variables need the right to change them and have limits;
// a second lock request of the holder is answered "already held"; and a
// client whose connection ends stops waiting at once. Over a copy of the
// demo database opened without windows and a fake transport: client 1 is
// "User 1" from 10.0.0.1, client 2 "User 2" from 10.0.0.2.
#include <gtest/gtest.h>

#include <QFile>

#include <map>
#include <string>
#include <vector>

#include "actions/variables.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "fakelink.h"
#include "net/install.h"
#include "net/netchange.h"
#include "net/netdbaction.h"
#include "net/netdispatch.h"
#include "net/netlogtext.h"
#include "net/netqueue.h"
#include "net/netrefuse.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "net/netwire.h"
#include "persist/access.h"
#include "persist/editlocks.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/openfront.h"
#include "persist/recordpack.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/recaccess.h"
#include "fake_services.h"
#include "persist_fixture.h"

namespace refusetest {

class NetRefuseTest : public FakeLinkTest {
protected:
    void SetUp() override {
        kzmtest::resetPersistModel();
        path_ = home_.copyDemo("refuse.zqd");
        ASSERT_FALSE(path_.isEmpty());
        ASSERT_TRUE(neOpenDB(path_, 0, "Admin", ""));
        clock_ = 100.0;
        installFakeLink();
        NetTransport& t = netTransport();
        t.closeClient = [this](int32_t id) {
            closed_.push_back(id);
            return int32_t{0};
        };
        t.disConnect = [] { return int32_t{0}; };
        for (size_t i = 0; i < UserList.items.size() && i < 3; ++i) ids_[UserList.items[i].login] = static_cast<int32_t>(i);
        ASSERT_EQ(ids_.count("User 1"), 1u);
        ASSERT_EQ(ids_.count("User 2"), 1u);
        for (int32_t id = 4; id < 3000 && records_.size() < 3; ++id)
            if (neGetElType(id) == kTypeRecord) records_.push_back(id);
        ASSERT_GE(records_.size(), 3u);
        adClearAccessCache();
    }
    void TearDown() override {
        resetFakeLink();
        loginHooksReset();
        if (!NoDatabaseOpen) neCloseDB();
        kzmtest::resetPersistModel();
    }

    void serve() {
        NetState.mode = kNetServer;
        for (int32_t c : {1, 2}) {
            NetClientEntry e;
            e.clientId = c;
            e.userIndex = ids_[c == 1 ? "User 1" : "User 2"];
            e.peer = "10.0.0." + std::to_string(c) + ":4000" + std::to_string(c);
            NetState.clients.push_back(e);
        }
    }
    // The group of user login gets access level.
    void setGroupAccess(const std::string& login, int16_t level) {
        const int32_t g = UserList.items[static_cast<size_t>(ids_[login])].groupIndex;
        ASSERT_GE(g, 0);
        GroupList.items[static_cast<size_t>(g)].access = level;
    }
    void change(int32_t client, const std::string& data) { netHandleEvent(300, client, "DBCH" + data); }
    int32_t userId(const std::string& login) { return UserList.items[static_cast<size_t>(ids_[login])].id; }
    RecordRec stored(int32_t id) {
        RecordRec r;
        neLoadAdRec(id, r, true, true);
        return r;
    }
    // The warning lines of the log that contain text.
    static size_t warnings(const kzmtest::FakeDbLog& log, const std::string& text) {
        size_t n = 0;
        for (const auto& l : log.lines())
            if (l.category == "warning" && l.text.find(text) != std::string::npos) ++n;
        return n;
    }

    kzmtest::TempHome home_;
    QString path_;
    std::map<std::string, int32_t> ids_;
    std::vector<int32_t> records_;
    std::vector<int32_t> closed_;
};

// ---- the refusal routine ----

TEST_F(NetRefuseTest, ARefusalIsCountedAndLoggedOncePerAddressAndMinute) {
    serve();
    kzmtest::FakeDbLog log;
    for (int i = 0; i < 5; ++i) netRefuse(1, "a flood");
    netRefuse(2, "another peer");
    EXPECT_EQ(netRefusals(1), 5);
    EXPECT_EQ(netRefusals(2), 1);
    EXPECT_EQ(netRefusalsTotal(), 6);
    // One line per address, naming the address and the user.
    EXPECT_EQ(warnings(log, "a flood"), 1u);
    EXPECT_EQ(warnings(log, "10.0.0.1"), 1u);
    EXPECT_EQ(warnings(log, "\"User 1\""), 1u);
    EXPECT_EQ(warnings(log, "10.0.0.2"), 1u);
    // A minute on, the next line says how many were held back.
    clock_ += kNetRefuseLogSeconds + 1;
    netRefuse(1, "still flooding");
    EXPECT_EQ(warnings(log, "still flooding"), 1u);
    EXPECT_EQ(warnings(log, "4 more"), 1u);
    // A peer's text never breaks or floods a line.
    clock_ += kNetRefuseLogSeconds + 1;
    netRefuse(1, std::string("line\r\nbreak") + std::string(100000, 'x'));
    const auto& last = log.lines().back().text;
    EXPECT_EQ(last.find('\n'), std::string::npos);
    EXPECT_LT(last.size(), 1000u);
}

TEST_F(NetRefuseTest, TheStoresRefusalsAreLoggedOncePerAddressAndMinute) {
    serve();
    kzmtest::FakeDbLog log;
    netHandleEvent(107, 0, "192.168.1.9\ttoo many connections from this address");
    netHandleEvent(107, 0, "192.168.1.9\ttoo many connections from this address");
    netHandleEvent(107, 7, "192.168.1.10\toutput queue full");
    EXPECT_EQ(warnings(log, "192.168.1.9"), 1u);
    EXPECT_EQ(warnings(log, "too many connections"), 1u);
    EXPECT_EQ(warnings(log, "output queue full"), 1u);
    // Nothing else of the events reached the log.
    EXPECT_EQ(log.lines().size(), 2u);
    clock_ += kNetRefuseLogSeconds + 1;
    netHandleEvent(107, 0, "192.168.1.9\ttoo many connections from this address");
    EXPECT_EQ(warnings(log, "192.168.1.9"), 2u);
}

// ---- no box on the server's screen ----

TEST_F(NetRefuseTest, NothingAClientSendsShowsABoxOnTheServer) {
    serve();
    kzmtest::FakeMessageBox box;  // fails the test on any box
    kzmtest::FakeDbLog log;
    // A handler that reaches the parameter strings' refusal (as a value with
    // Chr(7) once did): logged, not shown.
    netCommandHooks().onChange = [](int32_t, const std::string& rest) {
        std::string props;
        ParSet(props, "svar_x", rest);
    };
    change(1, "bell\x07" "value");
    EXPECT_TRUE(box.messages().empty());
    size_t faults = 0;
    for (const auto& l : log.lines()) faults += l.category == "error" && l.text.find("ParSet failed") == 0 ? 1 : 0;
    EXPECT_EQ(faults, 1u);
    // The server's own boxes are shown again afterwards.
    box.expect("own", 1);
    suMsgBox("own box");
    box.verifyAllConsumed();
}

// Each row: a notice whose names or values hold a separator of the
// parameter strings or of the message's fields. Refused: counted, not
// applied, not relayed, no box.
TEST_F(NetRefuseTest, SeparatorsInNamesAndValuesAreRefused) {
    serve();
    Head.staticVars = "counter\r\nlimit";
    const std::string headBefore = Head.props;
    const std::string counterBefore = bbGetVar(StaticVars, "counter", false, false, true);
    kzmtest::FakeMessageBox box;
    struct Row {
        const char* name;
        std::string data;
    };
    const Row rows[] = {
        {"stat value Chr(7)", netKindText("stat", {"counter", "1\x07" "2"})},
        {"stat value Chr(6)", netKindText("stat", {"counter", "\x06" "2"})},
        {"stat value Chr(5)", netKindText("stat", {"counter", "a\x05" "b"})},
        {"stat value Chr(8)", netKindText("stat", {"counter", "a", "b"})},
        {"stat name Chr(7)", netKindText("stat", {"count\x07" "er", "1"})},
        {"stat name Chr(6)", netKindText("stat", {"\x06" "counter", "1"})},
        {"msg text Chr(7)", netKindText("msg", {"hi\x07", "", ""})},
        {"msg recipients Chr(6)", netKindText("msg", {"hi", "", "User 2\x06"})},
        {"msg extra field", netKindText("msg", {"hi", "", "", "more"})},
        {"folder name Chr(7)", netKindText("root_changed", {"3", "Ma\x07in", "0", "", ""})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sent_.clear();
        const int64_t before = netRefusals(1);
        change(1, row.data);
        EXPECT_EQ(netRefusals(1), before + 1);
        EXPECT_TRUE(sent_[2].empty());
        EXPECT_EQ(Head.props, headBefore);
        EXPECT_EQ(bbGetVar(StaticVars, "counter", false, false, true), counterBefore);
        NetState.clients[0].violations = 0;
    }
    EXPECT_TRUE(box.messages().empty());
    EXPECT_TRUE(closed_.empty());
}

// A connection refused too often is closed once; what it sent meanwhile is
// dropped, not handled or logged again.
TEST_F(NetRefuseTest, AClientRefusedTooOftenIsClosedOnceAndHeardNoMore) {
    serve();
    kzmtest::FakeDbLog log;
    // Names no client of ours sends.
    for (int i = 0; i < 10; ++i) change(1, netKindText("stat", {"bell\x07" + std::to_string(i), "1"}));
    EXPECT_EQ(closed_, (std::vector<int32_t>{1}));
    EXPECT_EQ(warnings(log, "closed"), 1u);
    EXPECT_EQ(netRefusals(1), kNetMaxViolations);
    sent_.clear();
    netHandleEvent(300, 1, "TIMEserver time");
    EXPECT_TRUE(sent_[1].empty());
    // The other client is answered.
    netHandleEvent(300, 2, "TIMEserver time");
    EXPECT_EQ(sent_[2].size(), 1u);
}

// ---- static variables: the right and the limits ----

TEST_F(NetRefuseTest, AStaticVariableNeedsTheRightToChangeVariables) {
    serve();
    Head.staticVars = "counter";
    setGroupAccess("User 2", kAccessRead);
    change(2, netKindText("stat", {"counter", "from a reader"}));
    EXPECT_EQ(netRefusals(2), 1);
    EXPECT_EQ(ParGet(Head.props, "svar_counter"), "");
    EXPECT_TRUE(sent_[1].empty());
    // A name the database does not declare is refused too.
    setGroupAccess("User 1", kAccessChange);
    change(1, netKindText("stat", {"undeclared", "1"}));
    EXPECT_EQ(netRefusals(1), 1);
    EXPECT_FALSE(ParFound);
    ParGet(Head.props, "svar_undeclared");
    EXPECT_FALSE(ParFound);
    // A user who may change them sets it: kept in the head and relayed.
    change(1, netKindText("stat", {"counter", "42"}));
    EXPECT_EQ(bbGetVar(StaticVars, "counter"), "42");
    EXPECT_EQ(ParGet(Head.props, "svar_counter"), "42");
    EXPECT_EQ(sent_[2], (std::vector<std::string>{"DBCH" + netKindText("stat", {"counter", "42"})}));
}

TEST_F(NetRefuseTest, StaticVariablesStopAtTheirLimits) {
    serve();
    setGroupAccess("User 1", kAccessChange);
    // Size: values of 64 KiB under many names reach the total.
    std::string names;
    for (int i = 0; i < 40; ++i) names += "big" + std::to_string(i) + "\r\n";
    Head.staticVars = names;
    const size_t headBefore = Head.props.size();
    const std::string value(kNetMaxStatValue, 'v');
    int accepted = 0;
    for (int i = 0; i < 40; ++i) {
        sent_.clear();
        change(1, netKindText("stat", {"big" + std::to_string(i), value}));
        if (!sent_[2].empty()) ++accepted;
    }
    // About 1 MiB of them; the demo's own static variables count too.
    EXPECT_GE(accepted, 14);
    EXPECT_LE(accepted, 16);
    EXPECT_EQ(netRefusals(1), 40 - accepted);
    EXPECT_LT(Head.props.size() - headBefore, kNetMaxStaticBytes + 4096);
    // Beyond the limit is not a fault of the connection: it stays.
    EXPECT_TRUE(closed_.empty());
    // A smaller value of a variable already set still goes in.
    change(1, netKindText("stat", {"big0", "small"}));
    EXPECT_EQ(ParGet(Head.props, "svar_big0"), "small");
}

TEST_F(NetRefuseTest, StaticVariablesStopAtTheirCount) {
    serve();
    setGroupAccess("User 1", kAccessChange);
    std::string names;
    const size_t n = kNetMaxStaticVars + 5;
    for (size_t i = 0; i < n; ++i) names += "v" + std::to_string(i) + "\r\n";
    Head.staticVars = names;
    const size_t already = StaticVars.entries.size();
    for (size_t i = 0; i < n; ++i) change(1, netKindText("stat", {"v" + std::to_string(i), "1"}));
    EXPECT_EQ(StaticVars.entries.size(), kNetMaxStaticVars);
    EXPECT_EQ(netRefusals(1), static_cast<int64_t>(n - (kNetMaxStaticVars - already)));
}

TEST_F(NetRefuseTest, AClientWhoseUserMayNotChangeVariablesKeepsThemToItself) {
    NetState.mode = kNetClient;
    CurrentUserIndex = ids_["User 2"];
    setGroupAccess("User 2", kAccessRead);
    EXPECT_FALSE(netSendChange(netKindText("stat", {"counter", "1"}), false, false));
    EXPECT_TRUE(toServer_.empty());
    setGroupAccess("User 2", kAccessChange);
    EXPECT_TRUE(netSendChange(netKindText("stat", {"counter", "1"}), false, false));
    EXPECT_EQ(toServer_.size(), 1u);
    // Nor does it send what the server would refuse: a script's list value.
    EXPECT_FALSE(netSendChange(netKindText("stat", {"counter", "12\x05" "13\x05"}), false, false));
    EXPECT_FALSE(netSendChange(netKindText("msg", {"a\x07" "b", "", ""}), false, false));
    EXPECT_EQ(toServer_.size(), 1u);
}

// ---- a second lock request of the holder ----

TEST_F(NetRefuseTest, TheHoldersSecondLockRequestIsAnsweredAlreadyHeld) {
    serve();
    const int32_t r = records_[0];
    change(1, netDbchRecChangeBegin(std::to_string(r), 1));
    ASSERT_EQ(sent_[1], (std::vector<std::string>{netDresText(1, true, 0, "")}));
    sent_.clear();
    change(1, netDbchRecChangeBegin(std::to_string(r), 2));
    ASSERT_EQ(sent_[1].size(), 1u);
    EXPECT_TRUE(netDresHeld(sent_[1][0])) << sent_[1][0];
    EXPECT_FALSE(netDresGranted(sent_[1][0]));
    // Nothing new: the others hear nothing, the lock is the same.
    EXPECT_TRUE(sent_[2].empty());
    EXPECT_EQ(neRecordLockHolder(r), 1);
    // A list with a record held and one free: the free one is locked and
    // only it is told to the others.
    sent_.clear();
    change(1, netDbchRecChangeBegin(std::to_string(r) + " " + std::to_string(records_[1]), 3));
    EXPECT_EQ(sent_[1], (std::vector<std::string>{netDresText(3, true, 0, "")}));
    EXPECT_EQ(sent_[2], (std::vector<std::string>{"DBCH" + netKindText("rec_change_begin",
                                                                          {std::to_string(records_[1])})}));
}

// The saves of one connection land in the order sent: the first save ends
// the lock, the next one needs the lock again, and a second connection of
// the same user never gets a lock it cannot use.
TEST_F(NetRefuseTest, SavesOfOneRecordKeepTheirOrder) {
    serve();
    NetClientEntry second;
    second.clientId = 3;
    second.userIndex = ids_["User 1"];
    second.peer = "10.0.0.1:40003";
    NetState.clients.push_back(second);
    const int32_t r = records_[0];
    auto save = [&](int32_t client, const std::string& value) {
        RecordRec rec = stored(r);
        adStoreData(rec, 1, value, -2);
        change(client, neRecordNotice(rec));
    };
    change(1, netDbchRecChangeBegin(std::to_string(r), 1));
    // The same user's other connection is refused: before, it was told
    // "granted" without a lock, and its save was then thrown away.
    sent_.clear();
    change(3, netDbchRecChangeBegin(std::to_string(r), 1));
    ASSERT_EQ(sent_[3].size(), 1u);
    EXPECT_FALSE(netDresGranted(sent_[3][0]));
    EXPECT_FALSE(netDresHeld(sent_[3][0]));
    // The holder asks again while its first save is on the way.
    change(1, netDbchRecChangeBegin(std::to_string(r), 2));
    save(1, "first");
    EXPECT_EQ(adGetData(stored(r), 1), "first");
    EXPECT_EQ(neRecordLockUser(r), -1);
    // Locked again and saved again: the later save wins.
    change(1, netDbchRecChangeBegin(std::to_string(r), 3));
    save(1, "second");
    EXPECT_EQ(adGetData(stored(r), 1), "second");
    // A save without the lock changes nothing.
    save(1, "third");
    EXPECT_EQ(adGetData(stored(r), 1), "second");
}

TEST_F(NetRefuseTest, AClientTakesAlreadyHeldAsHeld) {
    NetState.mode = kNetClient;
    CurrentUserIndex = ids_["User 1"];
    onYield = [] { netHandleEvent(300, 0, netDresHeldText(1)); };
    kzmtest::FakeMessageBox box;
    kzmtest::FakeDbLog log;
    EXPECT_TRUE(netSendChange(netKindText("rec_change_begin", {"12"}), true, true));
    for (const auto& l : log.lines()) EXPECT_NE(l.category, "Error") << l.text;
}

// ---- a client whose connection ends ----

TEST_F(NetRefuseTest, ALostConnectionEndsTheLockWaitAtOnce) {
    NetState.mode = kNetClient;
    CurrentUserIndex = ids_["User 1"];
    int yields = 0;
    onYield = [&] {
        if (++yields == 20) netHandleEvent(202, 0, "Disconnect");
    };
    // One box: the server cannot be reached (text 7751/0), no time-out.
    kzmtest::FakeMessageBox box;
    box.answerAllWithDefault();
    const double start = clock_;
    EXPECT_FALSE(netSendChange(netKindText("rec_change_begin", {"12"}), true, true));
    EXPECT_LT(clock_ - start, 1.0);
    EXPECT_EQ(NetState.mode, kNetLocal);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].buttons, vbExclamation);
    EXPECT_EQ(box.messages()[0].text.find("timeout"), std::string::npos);
}

TEST_F(NetRefuseTest, ALostConnectionEndsAnActionWaitAtOnce) {
    NetState.mode = kNetClient;
    CurrentUserIndex = ids_["User 1"];
    int yields = 0;
    onYield = [&] {
        if (++yields == 20) netHandleEvent(202, 0, "Disconnect");
    };
    kzmtest::FakeMessageBox box;
    kzmtest::FakeDbLog log;
    const double start = clock_;
    EXPECT_FALSE(netRequestDBAction(netJoinFields({"new_record", "3", "4", "True", ""})));
    EXPECT_LT(clock_ - start, 1.0);
    for (const auto& l : log.lines()) EXPECT_NE(l.category, "error") << l.text;
}

TEST_F(NetRefuseTest, AConnectionLostDuringTheLoginEndsItsWaitAtOnce) {
    netTransport().connect = [](const std::string&, const std::string&, int32_t) { return int32_t{0}; };
    netWindowHooks().buildLabel = [] { return std::string("build"); };
    int yields = 0;
    onYield = [&] {
        ++yields;
        if (yields == 5) netHandleEvent(204, 0, "lev0");
        if (yields == 30) netHandleEvent(202, 0, "Disconnect");
    };
    kzmtest::FakeMessageBox box;
    box.expect(txtGet(1858, 2), 1);
    const double start = clock_;
    EXPECT_FALSE(netConnect("127.0.0.1", 6420, "User 1", "x", false));
    EXPECT_LT(clock_ - start, 1.0);
    box.verifyAllConsumed();
    EXPECT_EQ(NetState.mode, kNetLocal);
}

// A client's database is the server's: when its connection is lost, the
// database closes without writing anything here, and nothing is said about
// forms or the database password (a client never enters that password and
// keeps no forms of its own); the user hears of the loss alone.
TEST_F(NetRefuseTest, ALostConnectionClosesTheServersDatabaseWritingNothing) {
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    NetState.mode = kNetClient;
    NetState.transportEnded = false;
    Head.passwordProtected = 1;
    Head.enteredPassword.clear();
    kzmtest::FakeDbLog log;
    kzmtest::FakeMessageBox box;
    box.answerAllWithDefault();
    netHandleEvent(202, 0, "Disconnect");
    EXPECT_TRUE(NoDatabaseOpen);
    EXPECT_EQ(NetState.mode, kNetLocal);
    EXPECT_FALSE(NetState.lostDatabaseShown) << "the closed database still counts as the server's";
    for (const auto& l : log.lines()) {
        EXPECT_EQ(l.text.find("forms"), std::string::npos) << l.text;
        EXPECT_EQ(l.text.find("password"), std::string::npos) << l.text;
        EXPECT_NE(l.category, "error") << l.text;
    }
    for (const auto& m : box.messages()) EXPECT_EQ(m.text.find("password"), std::string::npos) << m.text;
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == before) << "the close after the loss wrote into a file here";
}

// The server closes a connection that has not logged in within its
// deadline; a user who types the login again after a refusal and takes
// longer than that is connected anew with what was typed, not told that
// the connection was lost.
TEST_F(NetRefuseTest, ALoginTypedAgainAfterTheServerClosedConnectsAnew) {
    std::vector<std::string> sent;
    int connects = 0;
    netTransport().connect = [&](const std::string&, const std::string&, int32_t) {
        // The second attempt fails at once: enough to see it was made.
        return int32_t{++connects == 1 ? 0 : 1};
    };
    netTransport().toServer = [&](const std::string& text) {
        sent.push_back(text);
        return int32_t{0};
    };
    netWindowHooks().buildLabel = [] { return std::string("build"); };
    int yields = 0;
    onYield = [&] {
        ++yields;
        if (yields == 5) netHandleEvent(204, 0, "lev0");
        if (yields == 10)
            netHandleEvent(300, 0, netMessageText("CCRE", netCcreLoginInfo("", {"User 1"})));
    };
    loginHooks().showLoginDialog = [&](std::string& login, std::string& password) {
        // The user takes long: meanwhile the server gives up the connection.
        netHandleEvent(202, 0, "Disconnect");
        login = "User 1";
        password = "Secret";
        return true;
    };
    kzmtest::FakeMessageBox box;
    box.expect(glMsgArg(txtGet(7210, 0), "User 1"), 1);  // the login was refused
    box.expect(txtGet(1858, 2), 1);  // the new attempt could not connect
    EXPECT_FALSE(netConnect("127.0.0.1", 6420, "User 1", "wrong", false));
    EXPECT_EQ(connects, 2);
    box.verifyAllConsumed();
    EXPECT_EQ(NetState.mode, kNetLocal);
}

// A server that checks the login's password answers "wait" at once and the
// login later, after the 5 seconds a client waits for an answer: the client
// shows that it waits and takes the late answer instead of failing.
TEST_F(NetRefuseTest, AClientWaitsForALoginTheServerIsChecking) {
    netTransport().connect = [](const std::string&, const std::string&, int32_t) { return int32_t{0}; };
    netWindowHooks().buildLabel = [] { return std::string("build"); };
    int yields = 0;
    onYield = [&] {
        ++yields;
        if (yields == 5) netHandleEvent(204, 0, "lev0");
        if (yields == 10) netHandleEvent(300, 0, netMessageText("CCRE", netCcreWait()));
        // Twelve seconds later (the yields are 1 ms each).
        if (yields == 12010)
            netHandleEvent(300, 0, netMessageText("CCRE", netCcreLoginInfo("", {"User 1"})));
    };
    loginHooks().showLoginDialog = [](std::string&, std::string&) { return false; };
    kzmtest::FakeProgress progress;
    kzmtest::FakeMessageBox box;
    box.expect(glMsgArg(txtGet(7210, 0), "User 1"), 1);  // the late answer was taken
    EXPECT_FALSE(netConnect("127.0.0.1", 6420, "User 1", "wrong", false));
    box.verifyAllConsumed();
    EXPECT_GE(yields, 12010);
    bool shown = false, hidden = false;
    for (const auto& c : progress.calls()) {
        if (c.text == txtGet(7295, 0) && c.showNow) shown = true;
        if (shown && c.percent >= 100) hidden = true;
    }
    EXPECT_FALSE(txtGet(7295, 0).empty());
    EXPECT_TRUE(shown) << "the client shows that it waits";
    EXPECT_TRUE(hidden) << "and stops showing it with the answer";
}

// The addresses the server shows (the window's title and the network
// window) are those clients can reach: with the share on this computer
// only, the loopback address alone.
TEST_F(NetRefuseTest, TheServerShowsTheAddressesItListensOn) {
    struct Case {
        const char* loopback;
        const char* shown;
        std::string logged;  // the database log's line: the same addresses, said plainly
    } cases[] = {{"0", "192.0.2.2|198.51.100.7", txtGet(1862, 0) + " " + netLogText("192.0.2.2|198.51.100.7")},
                 {"1", "127.0.0.1", txtGet(1862, 1) + " 127.0.0.1"}};
    for (const Case& c : cases) {
        kzmtest::FakeDbLog log;
        ParSet(Head.props, kNetLoopbackKey, c.loopback);
        netHandleEvent(100, 0, "192.0.2.2|198.51.100.7");
        EXPECT_EQ(NetState.serverReadyText, c.shown) << "net_loopback " << c.loopback;
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text, c.logged);
        EXPECT_EQ(log.lines()[0].text.find("192.0.2.2") != std::string::npos, c.loopback[0] == '0');
    }
}

// The store's check of the share password (events 105 and 106, "Wrong
// password" and "Password OK" in its words) is logged as the share
// password's: a user's own password is checked after it and logged apart.
TEST_F(NetRefuseTest, TheLogSaysASharePasswordWasWrong) {
    struct Case {
        int32_t code;
        const char* data;
        std::string logged;
    } cases[] = {{105, "Wrong password", "Client 1: " + txtGet(7276, 0)},
                 {106, "Password OK", "Client 1: " + txtGet(7276, 1)}};
    for (const Case& c : cases) {
        kzmtest::FakeDbLog log;
        netHandleEvent(c.code, 1, c.data);
        ASSERT_EQ(log.lines().size(), 1u) << c.code;
        EXPECT_EQ(log.lines()[0].text, c.logged);
        EXPECT_NE(log.lines()[0].text.find("share password"), std::string::npos) << log.lines()[0].text;
    }
}

}  // namespace refusetest
