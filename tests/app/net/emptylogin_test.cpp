// Network logins of users without a password: refused like a wrong password
// (a stranger learns nothing of which users have none; the reason goes to
// the server's log), counted towards the connection's failed logins, unless
// the database allows them (the share wizard's "net_empty_login"); a fake
// transport records what is sent.
//
// Users (position: login, password, active, group):
//   0 Admin  "adminpw" active, group Full (3) - the server's own user
//   1 Open   ""        active, group Read (1)
//   2 User 1 "Secret"  active, group Read (1)
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/partext.h"
#include "core/textable.h"
#include "net/netcheck.h"
#include "net/netdispatch.h"
#include "net/netlogin.h"
#include "net/netqueue.h"
#include "net/netrefuse.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "net/netwire.h"
#include "persist/model.h"
#include "persist/userpass.h"
#include "fake_services.h"
#include "persist_fixture.h"
#include "recording_transport.h"
#include "testpaths.h"

namespace {

constexpr const char* kBuild = "#test";

class EmptyPasswordLoginTest : public kzmtest::PersistDbTest, protected kzmtest::RecordingTransport {
protected:
    void SetUp() override {
        PersistDbTest::SetUp();
        // The refusal's text comes from the program's texts.
        static const bool loaded =
            txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false);
        ASSERT_TRUE(loaded);
        netStateReset();
        netQueueReset();
        netQueueHooks().now = [] { return 100.0; };
        installTransport();
        netWindowHooks().buildLabel = [] { return std::string(kBuild); };
        for (int16_t access : {int16_t{3}, int16_t{1}}) {
            GroupRec g;
            g.id = static_cast<int32_t>(GroupList.items.size()) + 1;
            g.access = access;
            GroupList.items.push_back(g);
        }
        GroupList.count = 2;
        addUser("Admin", "adminpw", 0);
        addUser("Open", "", 1);
        addUser("User 1", "Secret", 1);
        CurrentUserIndex = 0;
        UserList.items[0].loggedIn = -1;
        NetState.mode = kNetServer;
        Head.props.clear();
    }
    void TearDown() override {
        netCheckHooksReset();
        netTransportReset();
        netWindowHooksReset();
        netQueueHooksReset();
        netStateReset();
        PersistDbTest::TearDown();
    }
    void addUser(const std::string& login, const std::string& password, int16_t group) {
        UserRec u;
        u.id = static_cast<int32_t>(UserList.items.size()) + 10;
        u.login = login;
        u.password = neHashPassword(password);
        u.active = 1;
        u.groupId = group + 1;
        u.groupIndex = group;
        UserList.items.push_back(u);
        UserList.count = static_cast<int32_t>(UserList.items.size());
    }
    // Connection id logs in; the kind of the server's answer.
    NetCcre login(int32_t id, const std::string& user, const std::string& password) {
        if (netClientIndex(id) < 0) netHandleEvent(101, id, "10.0.0.7:4000" + std::to_string(id));
        netHandleEvent(300, id, "CINF" + netCinfBasic(kBuild, "", user, password));
        EXPECT_TRUE(netCheckSettle());
        return lastCcre(id);
    }

};

// Off (the default): the login of a user without a password is refused with
// the same answer as a wrong password, and the reason is logged; users with
// a password are not affected. On: such a user logs in.
TEST_F(EmptyPasswordLoginTest, AUserWithoutAPasswordLogsInOnlyWhereAllowed) {
    struct Case {
        const char* name;
        const char* option;  // net_empty_login, nullptr: absent
        std::string user, password;
        std::string kind;
        int32_t userIndex;
    };
    const Case cases[] = {
        {"absent option refuses", nullptr, "Open", "", "login_info", -1},
        {"option 0 refuses", "0", "Open", "", "login_info", -1},
        {"the first free user is refused too", nullptr, "first_free_user", "", "login_info", -1},
        {"a password still logs in", nullptr, "User 1", "Secret", "welcome", 2},
        {"a password given to Open is wrong", nullptr, "Open", "guess", "login_info", -1},
        {"option 1 allows", "1", "Open", "", "welcome", 1},
    };
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Head.props.clear();
        if (c.option) ParSet(Head.props, kNetEmptyLoginKey, c.option);
        EXPECT_EQ(netEmptyLoginAllowed(), c.option && std::string(c.option) == "1");
        kzmtest::FakeDbLog log;
        netRefuseReset();  // a log line for each case
        sent.clear();
        const NetCcre answer = login(id, c.user, c.password);
        EXPECT_EQ(answer.kind, c.kind);
        EXPECT_EQ(userOf(id), c.userIndex);
        if (c.kind == "login_info") {
            for (const std::string& text : sent[id])
                EXPECT_EQ(text.find(txtGet(7271, 0)), std::string::npos) << text;
            EXPECT_EQ(levels.count(id), 0u) << "no access level for a refused login";
            EXPECT_EQ(UserList.items[1].loggedIn, 0);
            // The server's log says why.
            bool logged = false;
            for (const auto& line : log.lines())
                logged = logged || line.text.find("without a password") != std::string::npos;
            EXPECT_EQ(logged, c.password.empty()) << "the reason on the server's log";
        }
        netHandleEvent(102, id, "?");
        ++id;
    }
}

// Every refusal counts as a failed login: a client that keeps trying is
// closed like one that guesses passwords.
TEST_F(EmptyPasswordLoginTest, RepeatedRefusalsCloseTheConnection) {
    for (int i = 0; i < kNetMaxFailedLogins; ++i) {
        EXPECT_TRUE(closed.empty()) << "closed after " << i;
        login(1, "Open", "");
    }
    EXPECT_EQ(closed, (std::vector<int32_t>{1}));
    EXPECT_EQ(userOf(1), -1);
}

}  // namespace
