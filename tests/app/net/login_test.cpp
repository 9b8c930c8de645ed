// The server's admission and login, its gate for clients that have not
// logged in, the attempt limits and the redaction of passwords, on a
// temporary database with a fake transport that records what is sent.
//
// Users (position: login, password, active, group):
//   0 Admin  "adminpw" active, group Full (3) - the server's own user
//   1 User 1 "Secret"  active, group Read (1)
//   2 User 2 "pw2"     inactive, group Read
//   3 Nobody "pw3"     active, group None (0)
//
// Password checks run on the check queue's workers; message() waits for
// them (netCheckSettle), as the server's main thread never does.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "net/netcheck.h"
#include "net/netdispatch.h"
#include "net/netlogin.h"
#include "net/netqueue.h"
#include "net/netsend.h"
#include "net/netstate.h"
#include "net/netwire.h"
#include "persist/editlocks.h"
#include "persist/head.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/userpass.h"
#include "fake_services.h"
#include "persist_fixture.h"
#include "recording_transport.h"
#include "loopwait.h"
#include "testpaths.h"

namespace {

const std::string Sep(1, kNetSep);
constexpr const char* kLabel = "#test";

class NetLoginTest : public kzmtest::PersistDbTest, protected kzmtest::RecordingTransport {
protected:
    void SetUp() override {
        PersistDbTest::SetUp();
        // The answers' texts come from the program's texts.
        static const bool loaded =
            txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false);
        ASSERT_TRUE(loaded);
        netStateReset();
        netQueueReset();
        netQueueHooks().now = [this] { return clock; };
        installTransport();
        netWindowHooks().buildLabel = [] { return std::string(kLabel); };
        addGroup(1, 3);
        addGroup(2, 1);
        addGroup(3, 0);
        addUser(10, "Admin", "adminpw", 1, 1);
        addUser(11, "User 1", "Secret", 1, 2);
        addUser(12, "User 2", "pw2", 0, 2);
        addUser(13, "Nobody", "pw3", 1, 3);
        CurrentUserIndex = 0;
        UserList.items[0].loggedIn = -1;
        NetState.mode = kNetServer;
    }
    void TearDown() override {
        netCheckHooksReset();
        netTransportReset();
        netWindowHooksReset();
        netQueueHooksReset();
        netStateReset();
        PersistDbTest::TearDown();
    }

    void addGroup(int32_t id, int16_t access) {
        GroupRec g;
        g.id = id;
        g.access = access;
        GroupList.items.push_back(g);
        GroupList.count = static_cast<int32_t>(GroupList.items.size());
    }
    void addUser(int32_t id, const std::string& login, const std::string& password,
                 int32_t active, int32_t groupId) {
        UserRec u;
        u.id = id;
        u.login = login;
        u.password = neHashPassword(password);
        u.active = active;
        u.groupId = groupId;
        u.groupIndex = static_cast<int16_t>(groupId - 1);
        UserList.items.push_back(u);
        UserList.count = static_cast<int32_t>(UserList.items.size());
    }

    void connect(int32_t id, const std::string& peer = "127.0.0.1") {
        netHandleEvent(101, id, peer);
    }
    void message(int32_t id, const std::string& text) {
        netHandleEvent(300, id, text);
        ASSERT_TRUE(netCheckSettle());
    }
    void basic(int32_t id, const std::string& login, const std::string& password,
               const std::string& label = kLabel) {
        message(id, "CINF" + netCinfBasic(label, "", login, password));
    }

    double clock = 100.0;
};

TEST_F(NetLoginTest, HandshakeCases) {
    struct Case {
        const char* name;
        std::string cinf;         // after "CINF"
        std::string expectKind;   // of the CCRE answer
        int32_t expectUser;       // the entry's user after it
        std::string reason;       // "error": the reason's text
    };
    const std::string wrongVersion = netJoinFields({"basic", kLabel, "", "299", "", "User 1", "Secret"});
    const Case cases[] = {
        {"logs in", netCinfBasic(kLabel, "", "User 1", "Secret"), "welcome", 1, ""},
        {"password in other case", netCinfBasic(kLabel, "", "user 1", "SECRET"), "welcome", 1, ""},
        {"wrong build label", netCinfBasic("#other", "", "User 1", "Secret"), "error", -1,
         txtGet(1861, 2)},
        {"protocol 299", wrongVersion, "error", -1, txtGet(1861, 3)},
        {"another edition", netCinfBasic(kLabel, "pro", "User 1", "Secret"), "error", -1,
         txtGet(1861, 4)},
        {"basic too short", "basic" + Sep + kLabel, "error", -1, txtGet(1861, 5)},
        {"login too short", "login" + Sep + "User 1", "error", -1, txtGet(1861, 5)},
        {"wrong password", netCinfBasic(kLabel, "", "User 1", "nope"), "login_info", -1, ""},
        {"inactive user", netCinfBasic(kLabel, "", "User 2", "pw2"), "login_info", -1, ""},
        // The password proved, the login learns why it cannot get in.
        {"the server's own user", netCinfBasic(kLabel, "", "Admin", "adminpw"), "error", -1,
         glMsgArg(txtGet(7295, 1), "Admin")},
        {"a level-0 group", netCinfBasic(kLabel, "", "Nobody", "pw3"), "login_info", -1, ""},
        {"first free user", netCinfBasic(kLabel, "", "first_free_user", "Secret"), "welcome", 1, ""},
    };
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connect(id);
        message(id, "CINF" + c.cinf);
        const NetCcre answer = lastCcre(id);
        EXPECT_EQ(answer.kind, c.expectKind);
        EXPECT_EQ(userOf(id), c.expectUser);
        if (!c.reason.empty()) {
            EXPECT_EQ(answer.reason, c.reason);
        }
        if (c.expectKind == "welcome") {
            EXPECT_EQ(levels[id], 1);
            EXPECT_EQ(answer.userIndex, 1);
            EXPECT_EQ(answer.clientId, id);
            EXPECT_EQ(answer.serverUserIndex, 0);
            EXPECT_EQ(clientUsers[id], (std::vector<int32_t>{11, 2, 0}));  // read-only
        } else {
            EXPECT_EQ(levels.count(id), 0u);
        }
        netHandleEvent(102, id, "?");  // leaves; its user is free again
        EXPECT_EQ(UserList.items[1].loggedIn, 0);
        ++id;
    }
}

// A second login of a logged-in user: the connection that holds the user is
// asked (PING); when it answers, the new login is told that the user is
// still connected from another place; when it does not answer in time it is
// taken for stale, dropped, and the new login gets in.
TEST_F(NetLoginTest, ASecondLoginOfAConnectedUserAsksTheFirstConnection) {
    connect(1);
    basic(1, "User 1", "Secret");
    ASSERT_EQ(userOf(1), 1);
    neLockRecord(11, 40, 1);
    // A wrong password learns nothing and asks nobody.
    connect(2);
    sent.clear();
    basic(2, "User 1", "wrong");
    EXPECT_EQ(lastCcre(2).kind, "login_info");
    EXPECT_TRUE(sent[1].empty());
    // The right one: client 1 is asked, client 2 waits.
    basic(2, "User 1", "Secret");
    EXPECT_EQ(sent[1], std::vector<std::string>{"PING"});
    EXPECT_EQ(lastCcre(2).kind, "wait");
    // Client 1 answers: it is still there.
    message(1, "PING0");
    EXPECT_EQ(lastCcre(2).kind, "error");
    EXPECT_EQ(lastCcre(2).reason, glMsgArg(txtGet(7295, 1), "User 1"));
    EXPECT_EQ(userOf(1), 1);
    EXPECT_EQ(userOf(2), -1);
    EXPECT_TRUE(closed.empty());

    // Asked again, client 1 keeps silent: at the deadline it is dropped, its
    // records freed, and client 2 logs in.
    connect(3);
    sent.clear();
    basic(3, "User 1", "Secret");
    EXPECT_EQ(sent[1], std::vector<std::string>{"PING"});
    clock += kNetStaleProbeSeconds - 0.5;
    netLoginTick();
    EXPECT_TRUE(closed.empty());
    EXPECT_EQ(userOf(3), -1);
    clock += 1;
    netLoginTick();
    EXPECT_EQ(closed, std::vector<int32_t>{1});
    EXPECT_EQ(levels[1], 0);
    EXPECT_EQ(neRecordLockUser(40), -1);
    EXPECT_EQ(userOf(3), 1);
    EXPECT_EQ(lastCcre(3).kind, "welcome");
    // The dropped connection's end leaves the new login's user logged in.
    netHandleEvent(102, 1, "?");
    EXPECT_EQ(UserList.items[1].loggedIn, -1);
    EXPECT_EQ(userOf(3), 1);
}

// While the holding connection is asked, the new login is told "wait" again
// as during its password check: the store library closes a connection that
// has not logged in some time after its last answer, and on a busy server
// the probe's end can come later than that.
TEST_F(NetLoginTest, ALoginWaitingForTheHoldersAnswerIsToldWaitAgain) {
    NetWaitAgainSeconds = 0.05;
    connect(1);
    basic(1, "User 1", "Secret");
    connect(2);
    basic(2, "User 1", "Secret");
    ASSERT_EQ(lastCcre(2).kind, "wait");
    sent.clear();
    clock += 1;  // past the wait-again interval; the probe's deadline not reached
    ASSERT_LT(1.0, kNetStaleProbeSeconds);
    const auto waitsTo2 = [this] {
        return std::count(sent[2].begin(), sent[2].end(), "CCRE" + netCcreWait());
    };
    kzmtest::waitLooping("a second \"wait\"", [&] { return waitsTo2() > 0; }, 5000);
    NetWaitAgainSeconds = kNetWaitAgainSeconds;
    EXPECT_GE(waitsTo2(), 1);
    EXPECT_EQ(userOf(2), -1);
    EXPECT_TRUE(closed.empty());
}

// The holding connection may go by itself while it is asked: the new login
// gets in at once.
TEST_F(NetLoginTest, AStaleConnectionThatEndsWhileAskedLetsTheNewLoginIn) {
    connect(1);
    basic(1, "User 1", "Secret");
    connect(2);
    basic(2, "User 1", "Secret");
    EXPECT_EQ(userOf(2), -1);
    netHandleEvent(102, 1, "?");
    EXPECT_EQ(userOf(2), 1);
    EXPECT_TRUE(closed.empty());
}

TEST_F(NetLoginTest, LoginInfoListsTheFreeUsersUnlessHidden) {
    connect(1);
    basic(1, "", "");
    NetCcre info = lastCcre(1);
    EXPECT_EQ(info.kind, "login_info");
    EXPECT_EQ(info.names, (std::vector<std::string>{"User 1", "Nobody"}));
    ParSet(Head.props, "login_hide_list", "1");
    ParSet(Head.props, "login_greeting", "Welcome!");
    basic(1, "", "");
    info = lastCcre(1);
    EXPECT_EQ(info.greeting, "Welcome!");
    EXPECT_TRUE(info.names.empty());
}

TEST_F(NetLoginTest, FirstFreeUserNeverTakesPositionZero) {
    UserList.items[0].loggedIn = 0;  // even when the first user is free
    CurrentUserIndex = -1;
    connect(1);
    basic(1, "first_free_user", "adminpw");
    EXPECT_EQ(lastCcre(1).kind, "login_info");  // it tried User 1's password
    basic(1, "first_free_user", "Secret");
    EXPECT_EQ(userOf(1), 1);
}

// Failed logins are counted per login name and address: guesses at one
// name from an address stop that name from there for a minute, not the
// other users behind the same address, nor that name from elsewhere.
TEST_F(NetLoginTest, FailedLoginsAreCountedPerUserNameAndAddress) {
    std::atomic<int> verified{0};
    netCheckHooks().verify = [&verified](std::string_view stored, std::string_view entered) {
        ++verified;
        return nePasswordMatches(stored, entered);
    };
    // Peer texts as the server writes them: the address and the port.
    connect(1, "10.0.0.5:40001");
    for (int i = 0; i < kNetMaxFailedLogins; ++i) basic(1, "User 1", "wrong");
    EXPECT_EQ(closed, (std::vector<int32_t>{1}));
    // Another connection from the same address (another port).
    connect(2, "10.0.0.5:40002");
    for (int i = 0; i < kNetMaxFailuresPerMinute - kNetMaxFailedLogins; ++i)
        message(2, "CINF" + netCinfLogin("USER 1", "y"));
    verified = 0;
    struct Case {
        const char* name;
        int32_t client;
        std::string peer;
        std::string login;
        std::string password;
        int32_t expectUser;
        int expectVerified;
    };
    const Case cases[] = {
        {"that name from that address: refused unchecked", 3, "10.0.0.5:40003", "User 1", "Secret", -1, 0},
        {"another user behind the same address", 4, "10.0.0.5:40004", "Admin2", "pw", 4, 1},
        {"that name from another address", 5, "10.0.0.6:40005", "User 1", "Secret", 1, 1},
    };
    // A user of its own for the second case.
    addUser(14, "Admin2", "pw", 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        verified = 0;
        connect(c.client, c.peer);
        basic(c.client, c.login, c.password);
        EXPECT_EQ(userOf(c.client), c.expectUser);
        EXPECT_EQ(verified, c.expectVerified);
        if (c.expectUser < 0) EXPECT_EQ(lastCcre(c.client).kind, "login_info");
    }
    // A minute later the name is checked again from that address.
    netHandleEvent(102, 5, "?");
    clock += 61;
    connect(6, "10.0.0.5:40006");
    basic(6, "User 1", "Secret");
    EXPECT_EQ(userOf(6), 1);
}

// A refused login of a user who may log in costs one argon2id verification,
// also when that user has no password hash (against the dummy hash); one
// that names nobody who may log in (a made-up name, an inactive user, a
// group without access) costs none: the check queue answers it after as
// long as a verification takes (checkqueue_test), and the refusal reads
// the same.
TEST_F(NetLoginTest, ARefusalVerifiesOnlyForAUserWhoMayLogIn) {
    std::mutex m;
    std::vector<std::string> stored;
    netCheckHooks().verify = [&](std::string_view s, std::string_view entered) {
        std::lock_guard lock(m);
        stored.emplace_back(s);
        return nePasswordMatches(s, entered);
    };
    addUser(14, "Legacy", "", 1, 2);
    UserList.items[4].password = "plain-pw";
    addUser(15, "Empty", "", 1, 2);
    connect(9);
    basic(9, "Admin2", "x");  // the dummy hash is made before the first check
    const struct {
        const char* login;
        size_t verifications;
    } cases[] = {{"User 1", 1}, {"No such user", 0}, {"User 2", 0}, {"Nobody", 0}, {"Legacy", 1}, {"Empty", 1}};
    int32_t id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        {
            std::lock_guard lock(m);
            stored.clear();
        }
        connect(id);
        basic(id, c.login, "wrong");
        EXPECT_EQ(lastCcre(id).kind, "login_info");
        std::lock_guard lock(m);
        ASSERT_EQ(stored.size(), c.verifications);
        for (const std::string& s : stored) EXPECT_TRUE(neIsPasswordHash(s));
        ++id;
    }
}

// Before a login succeeds the refusal reads the same whatever its reason:
// the same bytes for a made-up name, a wrong password, an inactive user, a
// group without access and a user without a password.
TEST_F(NetLoginTest, TheRefusalBeforeTheLoginIsTheSameForEveryReason) {
    addUser(15, "Empty", "", 1, 2);
    struct Case {
        const char* name;
        std::string login, password;
    };
    const Case cases[] = {
        {"made-up name", "Ghost", "x"},
        {"wrong password", "User 1", "x"},
        {"inactive user", "User 2", "pw2"},
        {"group without access", "Nobody", "pw3"},
        {"user without a password", "Empty", ""},
    };
    std::string first;
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connect(id);
        sent.clear();
        basic(id, c.login, c.password);
        ASSERT_FALSE(sent[id].empty());
        const std::string answer = sent[id].back();
        EXPECT_EQ(lastCcre(id).kind, "login_info");
        if (first.empty()) first = answer;
        EXPECT_EQ(answer, first);
        EXPECT_EQ(answer.find(txtGet(7271, 0)), std::string::npos);
        netHandleEvent(102, id, "?");
        ++id;
    }
}

TEST(NetPeerAddress, ThePortIsLeftOut) {
    EXPECT_EQ(netPeerAddress("192.168.1.20:51893"), "192.168.1.20");
    EXPECT_EQ(netPeerAddress("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(netPeerAddress("fe80::1"), "fe80::1");
    EXPECT_EQ(netPeerAddress(""), "");
}

TEST_F(NetLoginTest, OnlyCinfPassesBeforeTheLoginAndTheThirdViolationCloses) {
    int32_t actions = 0;
    static int32_t* counter = nullptr;
    counter = &actions;
    netCommandHooks().doDbAction = [](int32_t, const std::string&, int32_t) { ++*counter; };
    connect(1);
    message(1, "DBAC1" + Sep + "new_root");
    message(1, "TIME");
    EXPECT_EQ(actions, 0);
    EXPECT_TRUE(sent[1].empty());  // no TIME answer either
    EXPECT_TRUE(closed.empty());
    message(1, "DBCH" + netDbchRecFree(3));
    EXPECT_EQ(closed, (std::vector<int32_t>{1}));
    // A logged-in client's DBAC runs; its second CINF is refused.
    connect(2);
    basic(2, "User 1", "Secret");
    message(2, "DBAC7" + Sep + "new_root");
    EXPECT_EQ(actions, 1);
    basic(2, "Nobody", "pw3");
    EXPECT_EQ(userOf(2), 1);
    EXPECT_EQ(NetState.clients[static_cast<size_t>(netClientIndex(2))].violations, 1);
    netCommandHooks() = {};
}

TEST_F(NetLoginTest, AClientGoneFreesItsRecordsAndTellsTheOthers) {
    connect(1);
    basic(1, "User 1", "Secret");
    connect(2);
    // Relays go to logged-in clients only: client 2 stands for one.
    NetState.clients[static_cast<size_t>(netClientIndex(2))].userIndex = 2;
    neLockRecord(11, 40, 1);
    neLockRecord(10, 41);  // the server's own
    neLockRecord(11, 42, 1);
    sent.clear();
    netHandleEvent(102, 1, "?");
    EXPECT_EQ(netClientIndex(1), -1);
    EXPECT_EQ(neRecordLockUser(40), -1);
    EXPECT_EQ(neRecordLockUser(42), -1);
    EXPECT_EQ(neRecordLockUser(41), 10);
    EXPECT_EQ(sent[2], (std::vector<std::string>{"DBCH" + netDbchRecFree(42),
                                                 "DBCH" + netDbchRecFree(40)}));
    EXPECT_TRUE(sent[1].empty());
    EXPECT_NE(ParGet(Head.props, "alog").find(txtGet(6220, 3)), std::string::npos);
}

TEST_F(NetLoginTest, ALoginNotDoneInTimeIsClosed) {
    connect(1);
    connect(2);
    basic(2, "User 1", "Secret");
    clock += kNetLoginGraceSeconds - 1;
    netCheckLoginTimeouts();
    EXPECT_TRUE(closed.empty());
    clock += 2;
    netCheckLoginTimeouts();
    netCheckLoginTimeouts();
    EXPECT_EQ(closed, (std::vector<int32_t>{1}));
}

TEST_F(NetLoginTest, TheServerAnswersTimeDateAndCnam) {
    connect(1);
    basic(1, "User 1", "Secret");
    sent.clear();
    message(1, "TIMEserver time");
    message(1, "DATEserver time");
    message(1, "CNAM");
    ASSERT_EQ(sent[1].size(), 3u);
    EXPECT_EQ(sent[1][0].size(), 12u);  // "TIME" + "hh:mm:ss"
    EXPECT_EQ(sent[1][0][6], ':');
    EXPECT_TRUE(netParseDateReply(sent[1][1]).ok);
    EXPECT_EQ(sent[1][2], std::string("FAIL") + kNetFailText);
    // The sender's row counts its messages.
    EXPECT_EQ(NetState.clients[0].messageCount, 5);
}

TEST_F(NetLoginTest, NoLogHoldsAPassword) {
    kzmtest::FakeDbLog log;
    const std::string marker = "Marker-Pw-93";
    UserList.items[1].password = neHashPassword(marker);
    connect(1);
    basic(1, "User 1", "wrong-" + marker);
    basic(1, "User 1", marker);
    message(1, "DBCH" + netKindText("new_pass", {"1", marker}));
    netToServer("CINF", netCinfLogin("User 1", marker));
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find(marker), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(UserList.items[1].password), std::string::npos) << line.text;
    }
    EXPECT_FALSE(log.lines().empty());
    // Long messages are cut, control bytes shown as "?".
    const std::string longText = "DBCH" + std::string(5000, 'a') + "\x01";
    const std::string shown = netRedact(longText);
    EXPECT_LT(shown.size(), 2100u);
    EXPECT_NE(shown.find("5005 bytes"), std::string::npos);
    EXPECT_EQ(netRedact("DBCHa\x08" "b"), "DBCHa?b");
}

// While shared, every write of the head hands the library an image without
// the users' password hashes and the database password check; the model
// keeps them.
TEST_F(NetLoginTest, TheHeadClientsReceiveHoldsNoPassword) {
    std::vector<std::string> captured;
    netHooks().netMode = [] { return kNetServer; };
    netHooks().setPublicHead = [&captured](const std::string& image) { captured.push_back(image); };
    Head.passwordProtected = -1;
    Head.passwordCheck = 0x5A5A1234;
    neSaveHead(Head);
    ASSERT_EQ(captured.size(), 1u);
    const std::string& image = captured[0];
    ASSERT_GE(image.size(), 4u);
    for (const UserRec& u : UserList.items) {
        ASSERT_FALSE(u.password.empty());
        EXPECT_EQ(image.find(u.password), std::string::npos) << u.login;
    }
    EXPECT_EQ(Head.passwordCheck, 0x5A5A1234);
    // The check value is emptied: the image is that of a head without one.
    DbHead plain = Head;
    plain.passwordCheck = 0;
    EXPECT_EQ(nePublicHeadImage(plain), image);
    EXPECT_NE(nePublicHeadImage(plain), std::string());
    Head.passwordProtected = 0;
    Head.passwordCheck = 0;
    netHooksReset();
}

}  // namespace
