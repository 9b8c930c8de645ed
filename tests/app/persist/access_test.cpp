// Users, groups, access checks and the login.
#include "persist/access.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/partext.h"
#include "core/textable.h"
#include "persist/lookups.h"
#include "persist/userpass.h"
#include "persist_fixture.h"
#include "fake_services.h"

namespace {

using kzmtest::FakeMessageBox;

// Checks group and user lookups, visibility rules, abilities, logins and password changes against
// small tables held in global variables. Tests fill GroupList and UserList through setTables or
// standardTables, then either set the current user directly with becomeUser or go through neLogin
// with a ScriptedLogin in place of the window. Message boxes are scripted too, and their numbered
// texts come from a file the fixture writes. As the state is global, the fixture resets it around
// each test, and tests that loop over login cases reset it again for each case.
GroupRec group(int32_t id, const std::string& name, int16_t access, std::string props = {}) {
    GroupRec g;
    g.id = id;
    g.name = name;
    g.access = access;
    g.props = std::move(props);
    return g;
}

// The password is stored exactly as given, so the tables hold plain text unless a test puts a hash
// there itself.
UserRec user(int32_t id, int32_t groupId, const std::string& login, const std::string& password,
             int32_t active = 1) {
    UserRec u;
    u.id = id;
    u.groupId = groupId;
    u.login = login;
    u.password = password;
    u.active = active;
    return u;
}

// Replaces both tables whole. The counts are separate fields and are read before the vectors are
// moved away. The index update comes last because it needs both tables in place to give each user
// its groupIndex, which is -1 for a group that is not in the list.
void setTables(std::vector<GroupRec> groups, std::vector<UserRec> users) {
    GroupList.count = static_cast<int32_t>(groups.size());
    GroupList.items = std::move(groups);
    UserList.count = static_cast<int32_t>(users.size());
    UserList.items = std::move(users);
    neUpdateUserGroupIndexes();
}

// Makes user index u current without a login.
void becomeUser(int32_t u) {
    // u is a position in UserList, not a user id, and must be inside the table. Neither loggedIn
    // nor OperationRights is touched here, so a test of the abilities has to load them itself.
    CurrentUserIndex = u;
    CurrentGroupIndex = UserList.items[static_cast<size_t>(u)].groupIndex;
}

// Gives each test an empty model, fresh lookup hooks and a text table with just the three messages
// a test may meet.
class AccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        kzmtest::resetPersistModel();
        lookupHooksReset();
        // Numbered texts of the login's messages, so that tests can tell
        // them apart.
        ASSERT_TRUE(texts_.isValid());
        const QString path = texts_.path() + "/texts.txt";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each line is a text number, blanks and the text. The file must be closed before txtLoad
        // reads it.
        f.write("2473   MSG-NO-ACCESS\r\n2479   MSG-WRONG-LOGIN\r\n2548   MSG-NOT-ADMIN\r\n");
        f.close();
        ASSERT_TRUE(txtLoad(path, false));
    }
    void TearDown() override {
        kzmtest::resetPersistModel();
        lookupHooksReset();
        // Leave the text table empty for the tests that follow.
        const QString empty = texts_.path() + "/empty.txt";
        // Opening for writing creates the empty file, and the temporary QFile closes it at the end
        // of this statement, before txtLoad reads it.
        QFile(empty).open(QIODevice::WriteOnly);
        txtLoad(empty, false);
    }
    QTemporaryDir texts_;
};

// Groups: 1 full rights, 12 change rights, 123 read only, 7 no access.
void standardTables() {
    // The clerks' abilities cover a set value, an explicit 0, the high index 99 and a value too
    // large for a byte.
    std::string clerkProps;
    ParSet(clerkProps, "ability0", "1");
    ParSet(clerkProps, "ability5", "0");
    ParSet(clerkProps, "ability99", "7");
    ParSet(clerkProps, "ability42", "300");
    // Tests address users by position: 0 Admin without password, 1 Bob, 2 Ann, 3 Zed in the group
    // without access, 4 Old who is inactive, 5 Lost whose group 99 is missing. Adding a row in the
    // middle would shift these numbers in the tests below.
    setTables({group(1, "Admins", kAccessFull), group(12, "Clerks", kAccessChange, clerkProps),
               group(123, "Readers", kAccessRead), group(7, "Locked", kAccessNone)},
              {user(100, 1, "Admin", ""), user(101, 12, "Bob", "secret"), user(102, 123, "Ann", "pw"),
               user(103, 7, "Zed", "zz"), user(104, 12, "Old", "old", 0), user(105, 99, "Lost", "x")});
}

TEST_F(AccessTest, IndexesById) {
    standardTables();
    EXPECT_EQ(neGroupIndexById(12), 1);
    EXPECT_EQ(neGroupIndexById(5), -1);
    EXPECT_EQ(neUserIndexById(103), 3);
    EXPECT_EQ(neUserIndexById(1), -1);
    EXPECT_EQ(UserList.items[1].groupIndex, 1);
    EXPECT_EQ(UserList.items[5].groupIndex, -1);  // group 99 does not exist
}

TEST_F(AccessTest, GroupNamesInListOrderSkippingUnknown) {
    standardTables();
    // The names follow the order of the id list, not of the table, where Admins comes first; the
    // unknown 5 leaves no gap or extra comma.
    EXPECT_EQ(neGroupNamesText("123 5 1"), "Readers, Admins");
    EXPECT_EQ(neGroupNamesText(""), "");
    EXPECT_EQ(neGroupNamesText("99"), "");
}

TEST_F(AccessTest, FolderVisibilityByHideList) {
    standardTables();
    // Replaces the standard tables with groups whose ids share digits. The hide list "3 12" must
    // hit groups 3 and 12 but not 123, which a plain text search for the digits would confuse.
    setTables({group(1, "Admins", kAccessFull), group(12, "G12", kAccessChange),
               group(123, "G123", kAccessChange), group(3, "G3", kAccessRead)},
              {user(1, 1, "a", ""), user(2, 12, "b", ""), user(3, 123, "c", ""), user(4, 3, "d", "")});
    FolderRec folder;
    ParSet(folder.props, "!hide", "3 12");
    FolderRec hiddenFromAll;
    ParSet(hiddenFromAll.props, "root_hide_sdk", "1");
    struct Case {
        int32_t userIndex;  // -1: nobody logged in
        // User 0 has full rights and sees the folder; users 1 and 3 are in the listed groups 12
        // and 3; user 2 is in group 123.
        bool seesFolder;
    } cases[] = {{-1, true}, {0, true}, {1, false}, {2, true}, {3, false}};
    for (const auto& c : cases) {
        if (c.userIndex < 0) {
            CurrentUserIndex = CurrentGroupIndex = -1;
        } else {
            becomeUser(c.userIndex);
        }
        EXPECT_EQ(neIsFolderVisible(folder), c.seesFolder) << c.userIndex;
        // This property hides the folder from everybody, full rights and no login included.
        EXPECT_FALSE(neIsFolderVisible(hiddenFromAll)) << c.userIndex;
        EXPECT_TRUE(neIsFolderVisible(FolderRec{})) << c.userIndex;
    }
}

TEST_F(AccessTest, ObjectsLimitedToGroups) {
    standardTables();
    // Group 5 in the list does not exist, and onlyNobody has the limit without any list.
    std::string onlyClerks, onlyNobody, open;
    ParSet(onlyClerks, "only_for_groups", "1");
    ParSet(onlyClerks, "groups", "5 12");
    ParSet(onlyNobody, "only_for_groups", "1");
    ParSet(open, "groups", "5");  // a list without "only_for_groups" limits nothing
    struct Case {
        int32_t userIndex;
        // Passed as the second argument: with false, a group with full rights passes any limit;
        // with true, it must be in the list like the others. So user 0 gets onlyClerks with false
        // but not with true, while user 1 in group 12 gets it both ways.
        bool even;
        const std::string* props;
        bool applies;
    } cases[] = {
        {0, false, &onlyClerks, true},  {0, true, &onlyClerks, false}, {0, false, &onlyNobody, true},
        {0, true, &onlyNobody, false},  {1, false, &onlyClerks, true}, {1, true, &onlyClerks, true},
        {1, false, &onlyNobody, false}, {2, false, &onlyClerks, false}, {2, false, &open, true},
    };
    for (const auto& c : cases) {
        becomeUser(c.userIndex);
        EXPECT_EQ(neIsForCurrentGroup(*c.props, c.even), c.applies)
            << "user " << c.userIndex << " even " << c.even;
    }
}

TEST_F(AccessTest, AbilitiesFromTheCurrentGroup) {
    standardTables();
    // Starts from a value no ability uses, so that an entry the load fails to overwrite shows up
    // as 9.
    OperationRights.fill(9);
    becomeUser(1);
    neLoadGroupAbilities();
    EXPECT_EQ(OperationRights[0], 1);
    EXPECT_EQ(OperationRights[5], 0);
    EXPECT_EQ(OperationRights[99], 7);
    // The stored 300 is held at the byte's maximum; cutting it to 8 bits would give 44.
    EXPECT_EQ(OperationRights[42], 255);  // a byte
    EXPECT_EQ(OperationRights[1], 0);     // missing key
    // With no current group the load must clear the rights left by the clerk, not keep them.
    CurrentUserIndex = CurrentGroupIndex = -1;
    neLoadGroupAbilities();
    EXPECT_EQ(OperationRights[0], 0);
}

TEST_F(AccessTest, AdminCheckAndItsMessage) {
    standardTables();
    FakeMessageBox box;
    EXPECT_TRUE(neIsAdmin(true));  // nobody logged in
    becomeUser(0);
    EXPECT_TRUE(neIsAdmin(true));
    becomeUser(1);
    // With false the refusal is silent, so no box is scripted for this call.
    EXPECT_FALSE(neIsAdmin(false));
    box.expect("MSG-NOT-ADMIN", vbOK);
    EXPECT_FALSE(neIsAdmin(true));
    box.verifyAllConsumed();
    ASSERT_EQ(box.messages().size(), 1u);
    // The mask keeps the icon bits of the message box flags and drops the button bits.
    EXPECT_EQ(box.messages()[0].buttons & 0x70, vbInformation);
}

TEST_F(AccessTest, SessionLookupsFollowTheLoggedInUser) {
    standardTables();
    LookupHooks& h = lookupHooks();
    // With nobody logged in, access is full and both ids are 0.
    EXPECT_EQ(h.userGroupAccess(), kAccessFull);
    EXPECT_EQ(h.userGroupId(), 0);
    EXPECT_EQ(h.userId(), 0);
    becomeUser(2);
    EXPECT_EQ(h.userGroupAccess(), kAccessRead);
    EXPECT_EQ(h.userGroupId(), 123);
    EXPECT_EQ(h.userId(), 102);
    becomeUser(5);  // group missing: no access
    EXPECT_EQ(h.userGroupAccess(), kAccessNone);
    EXPECT_EQ(h.userId(), 105);
}

// A scripted login window: each call takes the next answer; an unexpected
// call fails the test.
struct ScriptedLogin {
    // With ok false the window counts as cancelled, though login and password are still handed
    // back.
    struct Answer {
        std::string login, password;
        bool ok = true;
    };
    std::vector<Answer> answers;
    std::vector<std::pair<std::string, std::string>> shown;  // what the window was given
    void install() {
        // The hook keeps a pointer to this object, so it must stay alive and in place while logins
        // can call it.
        loginHooks().showLoginDialog = [this](std::string& l, std::string& p) {
            // Recorded before the answer overwrites l and p, so shown holds what the login
            // offered. Its size is then the number of this call, counted from 1, and the answer is
            // at size - 1.
            shown.emplace_back(l, p);
            if (shown.size() > answers.size()) {
                ADD_FAILURE() << "login window shown unexpectedly";
                return false;
            }
            const Answer& a = answers[shown.size() - 1];
            l = a.login;
            p = a.password;
            return a.ok;
        };
    }
};

TEST_F(AccessTest, FirstUserWithoutPasswordLogsInQuietly) {
    standardTables();
    // No answers are given, so a window that opens would fail the test.
    ScriptedLogin window;
    window.install();
    int menus = 0;
    loginHooks().applyMenuRights = [&] { ++menus; };
    EXPECT_TRUE(neLogin("/db/a.kzm", "", ""));
    EXPECT_TRUE(window.shown.empty());
    EXPECT_EQ(CurrentUserIndex, 0);
    EXPECT_EQ(CurrentGroupIndex, 0);
    // A successful login marks the user with -1; 0 means not logged in.
    EXPECT_EQ(UserList.items[0].loggedIn, -1);
    EXPECT_EQ(menus, 1);
}

TEST_F(AccessTest, LoginIsAskedWhenRequired) {
    struct Case {
        const char* why;
        bool firstHasPassword, showAlways, reopening;
    } cases[] = {
        {"first user has a password", true, false, false},
        {"login_show_always", false, true, false},
        {"reopening to change the user", false, false, true},
    };
    for (const auto& c : cases) {
        // Each case logs Ann in, and a user already logged in is refused, so the tables are
        // rebuilt every time.
        kzmtest::resetPersistModel();
        standardTables();
        if (c.firstHasPassword) UserList.items[0].password = neHashPassword("root");
        if (c.showAlways) ParSet(Head.props, "login_show_always", "1");
        // The hook refers to c of this pass, so it is set again in each case.
        loginHooks().reopeningToChangeUser = [&] { return c.reopening; };
        // The remembered login is kept under a key made from the database path.
        loginHooks().optionSet(neLastLoginKey("/db/a.kzm"), "Ann");
        ScriptedLogin window;
        window.answers = {{"ann", "pw"}};
        window.install();
        EXPECT_TRUE(neLogin("/db/a.kzm", "", "")) << c.why;
        ASSERT_EQ(window.shown.size(), 1u) << c.why;
        EXPECT_EQ(window.shown[0].first, "Ann") << c.why;  // last login offered
        EXPECT_EQ(window.shown[0].second, "") << c.why;
        EXPECT_EQ(CurrentUserIndex, 2) << c.why;
    }
}

TEST_F(AccessTest, LoginIgnoresCaseTrimsBlanksAndRemembersTheName) {
    standardTables();
    // Here the stored password is a hash of "Secret", and " SECRET  " must still match it, so case
    // and outer blanks do not count in passwords either.
    UserList.items[1].password = neHashPassword("Secret");
    ParSet(Head.props, "login_show_always", "1");
    ScriptedLogin window;
    window.answers = {{"  bOB ", " SECRET  "}};
    window.install();
    EXPECT_TRUE(neLogin("/db/a.kzm", "", ""));
    EXPECT_EQ(CurrentUserIndex, 1);
    EXPECT_EQ(CurrentGroupIndex, 1);
    // The login loads the group's abilities as well; no test code called neLoadGroupAbilities
    // here.
    EXPECT_EQ(OperationRights[99], 7);
    // The name is remembered trimmed but in the case it was typed, not as "Bob" from the table.
    EXPECT_EQ(loginHooks().optionGet(neLastLoginKey("/db/a.kzm")), "bOB");
    EXPECT_EQ(lookupHooks().userId(), 101);
}

TEST_F(AccessTest, RefusedUsersGetTheWrongLoginMessage) {
    struct Case {
        const char* why;
        std::string login, password;
    } cases[] = {
        {"wrong password", "Bob", "nope"},
        {"unknown login", "Nobody", "secret"},
        {"inactive user", "Old", "old"},
        {"already logged in", "Ann", "pw"},
    };
    for (const auto& c : cases) {
        kzmtest::resetPersistModel();
        standardTables();
        // Needed for the last case, where Ann's password is right and the mark alone causes the
        // refusal.
        UserList.items[2].loggedIn = -1;
        ParSet(Head.props, "login_show_always", "1");
        FakeMessageBox box;
        box.expect("MSG-WRONG-LOGIN", vbOK);
        ScriptedLogin window;
        // After the refusal the window comes back, so a second answer is needed to cancel it and
        // end the login.
        window.answers = {{c.login, c.password}, {c.login, c.password, false}};
        window.install();
        EXPECT_FALSE(neLogin("/db/a.kzm", "", "")) << c.why;
        EXPECT_EQ(window.shown.size(), 2u) << c.why;
        EXPECT_EQ(CurrentUserIndex, -1) << c.why;
        box.verifyAllConsumed();
    }
}

TEST_F(AccessTest, ProposedLoginIsTriedSilentlyThenTheWindowAsks) {
    standardTables();
    ParSet(Head.props, "login_show_always", "1");
    ScriptedLogin window;
    window.answers = {{"Bob", "secret"}};
    window.install();
    // Right at once: no window.
    EXPECT_TRUE(neLogin("/db/a.kzm", "Ann", "PW"));
    EXPECT_TRUE(window.shown.empty());
    EXPECT_EQ(CurrentUserIndex, 2);

    kzmtest::resetPersistModel();
    standardTables();
    ParSet(Head.props, "login_show_always", "1");
    window.shown.clear();
    window.install();
    FakeMessageBox box;
    box.expect("MSG-WRONG-LOGIN", vbOK);
    EXPECT_TRUE(neLogin("/db/a.kzm", "Ann", "wrong"));
    // One message and one window: the proposed login fails first, then the window is answered with
    // Bob's right password.
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0].first, "Ann");  // the window keeps what was entered
    EXPECT_EQ(CurrentUserIndex, 1);
    box.verifyAllConsumed();
}

TEST_F(AccessTest, GroupWithoutAccessCannotLogIn) {
    for (const char* login : {"Zed", "Lost"}) {  // level 0, and a missing group
        kzmtest::resetPersistModel();
        standardTables();
        ParSet(Head.props, "login_show_always", "1");
        FakeMessageBox box;
        box.expect("MSG-NO-ACCESS", vbOK);
        // Both passwords are right, so the refusal can come from the group alone.
        const std::string password = std::string(login) == "Zed" ? "zz" : "x";
        EXPECT_FALSE(neLogin("/db/a.kzm", login, password)) << login;
        EXPECT_EQ(CurrentUserIndex, -1) << login;
        // A refused login must not leave its user marked as logged in, which would block a later
        // attempt.
        EXPECT_EQ(UserList.items[3].loggedIn, 0) << login;
        EXPECT_EQ(UserList.items[5].loggedIn, 0) << login;
        box.verifyAllConsumed();
    }
}

TEST_F(AccessTest, ImportAsksEachSourceDatabaseOnce) {
    standardTables();
    bool importing = true;
    // Captures by reference, so setting importing later in the test switches the hook too.
    lookupHooks().importSwitched = [&] { return importing; };
    ParSet(Head.props, "login_show_always", "1");
    ScriptedLogin window;
    window.answers = {{"ann", "pw"}, {"bob", "secret"}};
    window.install();
    EXPECT_TRUE(neLogin("/src/one.kzm", "", ""));
    EXPECT_EQ(CurrentUserIndex, 2);
    // Without this the repeated login would meet Ann's own mark.
    UserList.items[2].loggedIn = 0;  // the source database is read afresh
    EXPECT_TRUE(neLogin("/src/one.kzm", "", ""));
    // Still one window: the second login to the same source reuses the earlier answer.
    EXPECT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(CurrentUserIndex, 2);
    EXPECT_TRUE(neLogin("/src/two.kzm", "", ""));  // another source asks again
    EXPECT_EQ(window.shown.size(), 2u);
    EXPECT_EQ(CurrentUserIndex, 1);

    importing = false;  // outside an import the memory is not used
    ScriptedLogin later;
    later.answers = {{"ann", "pw"}};
    // Replaces the hook of the first window, so the next call is counted in later.
    later.install();
    UserList.items[2].loggedIn = 0;
    EXPECT_TRUE(neLogin("/src/one.kzm", "", ""));
    EXPECT_EQ(later.shown.size(), 1u);
}

TEST_F(AccessTest, WithoutALoginWindowALoginIsCancelled) {
    standardTables();
    ParSet(Head.props, "login_show_always", "1");
    // No window hook is set in this test, and the login must end as cancelled instead of letting
    // the first user in.
    EXPECT_FALSE(neLogin("/db/a.kzm", "", ""));
    EXPECT_EQ(CurrentUserIndex, -1);
    EXPECT_TRUE(LoginWasCancelled);
}

// After a cancelled change of user the database goes back to the user who
// had it, once, without the window; a user who may no longer log in is
// asked for as usual.
TEST_F(AccessTest, CancelledChangeOfUserGivesTheDatabaseBack) {
    struct Case {
        const char* why;
        // A user id, while expectUser is a position in the table: id 101 is expected at index 1.
        int32_t resumeId;
        int32_t expectUser;  // -1: the window asks (and is cancelled)
    } cases[] = {
        {"the clerk who had it", 101, 1},
        {"the administrator who had it", 100, 0},
        {"an inactive user", 104, -1},
        {"a group without access", 103, -1},
        {"a user that is gone", 999, -1},
    };
    for (const auto& c : cases) {
        kzmtest::resetPersistModel();
        standardTables();
        ParSet(Head.props, "login_show_always", "1");
        ScriptedLogin window;
        // A single cancelled answer covers the cases where the window asks; the others must not
        // use it.
        window.answers = {{"", "", false}};
        window.install();
        LoginResumeUserId = c.resumeId;
        EXPECT_EQ(neLogin("/db/a.kzm", "", ""), c.expectUser >= 0) << c.why;
        // The id is cleared even when that user could not be resumed.
        EXPECT_EQ(LoginResumeUserId, 0) << c.why;
        EXPECT_EQ(CurrentUserIndex, c.expectUser) << c.why;
        EXPECT_EQ(window.shown.size(), c.expectUser >= 0 ? 0u : 1u) << c.why;
        EXPECT_EQ(LoginWasCancelled, c.expectUser < 0) << c.why;
    }
    // Taken once: the next login asks again.
    kzmtest::resetPersistModel();
    standardTables();
    ParSet(Head.props, "login_show_always", "1");
    ScriptedLogin window;
    window.install();
    LoginResumeUserId = 102;
    ASSERT_TRUE(neLogin("/db/a.kzm", "", ""));
    EXPECT_TRUE(window.shown.empty());
    // Given only now, so that a window during the resumed login above would have failed the test.
    window.answers = {{"", "", false}};
    EXPECT_FALSE(neLogin("/db/a.kzm", "", ""));
    EXPECT_EQ(window.shown.size(), 1u);
}

}  // namespace

namespace {

// A new password is kept as its hash only; "" removes it; an index outside
// the table changes nothing.
TEST_F(AccessTest, NewUserPasswordIsStoredAsItsHash) {
    standardTables();
    ASSERT_TRUE(neSetUserPassword(1, "Fresh"));
    EXPECT_TRUE(neIsPasswordHash(UserList.items[1].password));
    // Looks for the lower-case form, which is also the one that matches in the next check although
    // "Fresh" was set.
    EXPECT_EQ(UserList.items[1].password.find("fresh"), std::string::npos);
    EXPECT_TRUE(nePasswordMatches(UserList.items[1].password, "fresh"));
    ASSERT_TRUE(neSetUserPassword(1, ""));
    EXPECT_EQ(UserList.items[1].password, "");

    // A copy of the whole table, to prove that the refused calls changed no field.
    const auto before = UserList;
    EXPECT_FALSE(neSetUserPassword(-1, "x"));
    EXPECT_FALSE(neSetUserPassword(UserList.count, "x"));
    // Index 2 still exists in items, but with a count of 2 the last valid index is 1.
    UserList.count = 2;  // a count below the table's size bounds it
    EXPECT_FALSE(neSetUserPassword(2, "x"));
    // Restored before the comparison, which would otherwise differ by the count alone.
    UserList.count = before.count;
    EXPECT_EQ(UserList, before);
}

}  // namespace
