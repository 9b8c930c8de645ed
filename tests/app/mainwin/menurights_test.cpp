// Menu rights: the pure function over the situations that differ, and the
// rights applied to the real menus.
#include <QMenu>

#include <set>

#include "dialogs/rights.h"
#include "mainwin/cmdstates.h"
#include "mainwin/mainform.h"
#include "mainwin/unbuilt.h"
#include "mainwin/menurights.h"
#include "mainwin/toolbarrights.h"
#include "actions/actionline.h"
#include "actions/scriptlines.h"
#include "mainwin_fixture.h"
#include "persist/access.h"
#include "persist/dbclose.h"

using kzmtest::MainWinTest;

namespace {

// A situation in which every operation but the listed ones is allowed.
MenuRightsInput without(std::set<int32_t> missing) {
    MenuRightsInput in;
    in.hasRight = [missing](int32_t op) { return !missing.contains(op); };
    in.databaseState = true;
    return in;
}

}  // namespace

TEST(MenuRights, EachSituationGivesItsEntries) {
    struct Case {
        const char* name;
        MenuRightsInput in;
        std::function<void(const MenuRights&)> check;
    };
    MenuRightsInput noUser = without({});
    MenuRightsInput level2 = without({});
    level2.admin = false;
    level2.accessLevel = 2;
    MenuRightsInput adminClient = without({});
    adminClient.netMode = 2;
    MenuRightsInput server = without({});
    server.netMode = 1;
    MenuRightsInput noReports = without({45, 46});
    MenuRightsInput noReportsAgain = noReports;
    noReportsAgain.reportsNoItems = true;
    MenuRightsInput only30 = without({31});
    MenuRightsInput none3031 = without({30, 31});
    MenuRightsInput closed = without({});
    closed.databaseState = false;
    const Case cases[] = {
        {"no user: every menu", noUser,
         [](const MenuRights& m) {
             EXPECT_TRUE(m.record && m.folder && m.modify && m.reports && m.view);
             EXPECT_TRUE(m.tsConf[0] && m.tsConf[1] && m.tsConf[2] && m.tsConf[3] && m.tsConf[4]);
             EXPECT_EQ(m.dbOpt0Text, 2560);
             EXPECT_TRUE(m.dbOpt0Enabled);
         }},
        {"level 2 without password change", level2,
         [](const MenuRights& m) {
             EXPECT_TRUE(m.dbOpt0Visible);
             EXPECT_FALSE(m.dbOpt0Enabled);
             EXPECT_EQ(m.dbOpt0Text, 2561);
             EXPECT_FALSE(m.modify);
             EXPECT_FALSE(m.tsConf[0] || m.tsConf[1] || m.tsConf[4]);
             EXPECT_TRUE(m.tsConf[2] && m.tsConf[3]);  // columns keep their separator
             // The administrators' entries are greyed, with their reason.
             EXPECT_FALSE(m.dbOpt1Enabled || m.shareEnabled || m.updateEnabled);
             EXPECT_TRUE(m.adminOnlyGreyed);
             EXPECT_TRUE(m.importEnabled);
             EXPECT_TRUE(m.printEnabled && m.closeEnabled && m.imExEnabled);
         }},
        {"administrator as client", adminClient,
         [](const MenuRights& m) {
             EXPECT_EQ(m.dbOpt0Text, 2561);
             EXPECT_TRUE(m.dbOpt0Enabled);
             EXPECT_FALSE(m.shareEnabled);
             EXPECT_FALSE(m.dbOpt1Enabled || m.quit0Enabled || m.imExEnabled || m.saveAsEnabled);
             EXPECT_FALSE(m.importEnabled);
         }},
        {"sharing as server", server,
         [](const MenuRights& m) {
             EXPECT_TRUE(m.shareEnabled);
             EXPECT_FALSE(m.dbOpt1Enabled || m.quit0Enabled || m.imExEnabled || m.saveAsEnabled);
             EXPECT_TRUE(m.printEnabled && m.updateEnabled && m.closeEnabled && m.quit1Enabled);
         }},
        {"no fixed report entries", noReports,
         [](const MenuRights& m) {
             EXPECT_FALSE(m.reportsKept);
             EXPECT_TRUE(m.reports);  // shown until the preparation tags it
         }},
        {"tagged no_items", noReportsAgain, [](const MenuRights& m) { EXPECT_FALSE(m.reports); }},
        {"right 30 only", only30,
         [](const MenuRights& m) {
             EXPECT_TRUE(m.designer1 && m.designer3);
             EXPECT_FALSE(m.designer2);
         }},
        {"neither 30 nor 31", none3031, [](const MenuRights& m) { EXPECT_FALSE(m.designer3); }},
        {"no database", closed,
         [](const MenuRights& m) {
             EXPECT_FALSE(m.dbOpt0Enabled || m.printEnabled || m.shareEnabled || m.quit1Enabled);
             EXPECT_FALSE(m.dbOpt0Visible) << "Change my password... offered without a database";
             EXPECT_EQ(m.dbOpt0Text, 2561);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(mwMenuRights(c.in));
    }
}

// The commands over the database by the user's standing: each refusal
// gives its reason, and the menu rights read the same decision.
TEST_F(MainWinTest, CommandStatesOfTheDatabaseCommandsByTheGroupsRights) {
    struct Case {
        const char* what;
        AccessCmd cmd;
        std::function<void(AccessFacts&)> facts;
        const char* why;  // "" allowed
    };
    const auto clerk = [](AccessFacts& f) {
        f.admin = false;
        f.groupLevel = 2;
    };
    const Case cases[] = {
        // Changing one's own password: full access, or the database allows it.
        {"own password, full access", AccessCmd::ChangeOwnPassword, [](AccessFacts&) {}, ""},
        {"own password, a clerk", AccessCmd::ChangeOwnPassword, clerk, "8485/0"},
        {"own password, a clerk allowed", AccessCmd::ChangeOwnPassword,
         [&](AccessFacts& f) { clerk(f); f.ownPasswordAllowed = true; }, ""},
        // The administrators' commands.
        {"security, an administrator", AccessCmd::SecurityBackup, [](AccessFacts&) {}, ""},
        {"security, a clerk", AccessCmd::SecurityBackup, clerk, "2548/0"},
        {"security, a client", AccessCmd::SecurityBackup, [](AccessFacts& f) { f.netMode = 2; }, "1850/2"},
        {"share, a clerk", AccessCmd::ShareDatabase, clerk, "2548/0"},
        {"share, a clerk while shared (stops it)", AccessCmd::ShareDatabase,
         [&](AccessFacts& f) { clerk(f); f.netMode = 1; }, ""},
        {"share, a client", AccessCmd::ShareDatabase, [](AccessFacts& f) { f.netMode = 2; }, "1850/2"},
        {"update, a clerk", AccessCmd::UpdateDatabase, clerk, "2548/0"},
        {"update, an administrator", AccessCmd::UpdateDatabase, [](AccessFacts&) {}, ""},
        // Importing: the group's right, on this computer.
        {"import, a clerk with the right", AccessCmd::ImportDatabase, clerk, ""},
        {"import, without the right", AccessCmd::ImportDatabase,
         [](AccessFacts& f) { f.mayImport = false; }, "9852/1"},
        {"import, a client", AccessCmd::ImportDatabase, [](AccessFacts& f) { f.netMode = 2; }, "1850/2"},
        // With no database open each of them says so first.
        {"own password, no database", AccessCmd::ChangeOwnPassword,
         [](AccessFacts& f) { f.databaseOpen = false; }, "8488/0"},
        {"security, no database", AccessCmd::SecurityBackup, [](AccessFacts& f) { f.databaseOpen = false; }, "8488/0"},
        {"share, no database", AccessCmd::ShareDatabase, [](AccessFacts& f) { f.databaseOpen = false; }, "8488/0"},
        {"update, no database", AccessCmd::UpdateDatabase, [](AccessFacts& f) { f.databaseOpen = false; }, "8488/0"},
        {"import, a clerk without the right, no database", AccessCmd::ImportDatabase,
         [&](AccessFacts& f) { clerk(f); f.mayImport = false; f.databaseOpen = false; }, "8488/0"},
        // The folder commands do not depend on it.
        {"rename, no database", AccessCmd::RenameFolder, [](AccessFacts& f) { f.databaseOpen = false; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AccessFacts f;
        c.facts(f);
        const CmdState s = mwCommandState(c.cmd, f);
        EXPECT_EQ(s.allowed, std::string(c.why).empty());
        EXPECT_EQ(s.why, c.why);
    }
    // The menus read the decision: a clerk sees the administrators'
    // entries and the change of the own password greyed with their
    // reasons, and without right 1 the import too.
    MenuRightsInput noImport = without({1});
    noImport.admin = false;
    noImport.accessLevel = 2;
    const MenuRights m = mwMenuRights(noImport);
    EXPECT_FALSE(m.importEnabled);
    EXPECT_EQ(m.importWhy, "9852/1");
    EXPECT_EQ(m.dbOpt1Why, "2548/0");
    EXPECT_EQ(m.shareWhy, "2548/0");
    EXPECT_EQ(m.updateWhy, "2548/0");
    EXPECT_EQ(m.dbOpt0Why, "8485/0");
    MenuRightsInput client = without({});
    client.netMode = 2;
    EXPECT_EQ(mwMenuRights(client).importWhy, "1850/2");
    EXPECT_EQ(mwMenuRights(client).dbOpt1Why, "1850/2");
    // With no database open the greyed entries say so.
    MenuRightsInput closed = without({});
    closed.databaseState = false;
    const MenuRights none = mwMenuRights(closed);
    EXPECT_FALSE(none.dbOpt0Enabled || none.dbOpt1Enabled || none.shareEnabled || none.updateEnabled ||
                 none.importEnabled);
    for (const std::string* why : {&none.dbOpt0Why, &none.dbOpt1Why, &none.shareWhy, &none.updateWhy, &none.importWhy})
        EXPECT_EQ(*why, "8488/0");
}

// A tool bar button takes the state of the built-in command its line runs;
// a script (a user's own action) and any other action have none, so they
// stay enabled.
TEST(ToolbarRights, AButtonTakesTheStateOfTheCommandItRuns) {
    ScriptLines lines(1);
    lines[0].type = stAction;
    lines[0].text = bbBuildActionLine("share", {});
    struct Case {
        const char* what;
        std::string line;
        std::optional<AccessCmd> cmd;
    } cases[] = {
        {"share", bbBuildActionLine("share", {"5000"}), AccessCmd::ShareDatabase},
        {"import", bbBuildActionLine("import", {"a.zqd"}), AccessCmd::ImportDatabase},
        {"export", bbBuildActionLine("export", {"a.zqd"}), AccessCmd::ImportDatabase},
        {"rename the folder", bbBuildActionLine("nameroot", {"New"}), AccessCmd::RenameFolder},
        {"delete the folder", bbBuildActionLine("delroot", {}), AccessCmd::DeleteFolder},
        {"a message", bbBuildActionLine("show", {"Hello"}), std::nullopt},
        {"a script reaching share", bbBuildActionLine("script", {bbScriptToText(1, lines)}), std::nullopt},
        {"no action line", "share", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mwToolbarCommand(c.line), c.cmd);
    }
}

// A sign-in with a database open gives the File menu the rights of the
// user who signed in: an administrator's menu (Share enabled, Users and
// groups...) does not stay for a clerk, and a clerk of a database that
// allows it may change the own password.
TEST_F(MainWinTest, ASignInGivesTheFileMenuTheNewUsersRights) {
    mwUnbuiltItems().clear();
    MainForm& m = built();
    const bool wasClosed = NoDatabaseOpen;
    NoDatabaseOpen = false;
    mwApplyFileMenuRights(true);  // nobody signed in: full access
    ASSERT_TRUE(m.mnuFile2.Item(4).isEnabled());
    ASSERT_EQ(m.mnuDBOpt.Caption(0), "2560/0");
    const std::string propsBefore = Head.props;
    ParSet(Head.props, "login_allow_change_password", "1");
    UserRec clerk;
    clerk.id = 77;
    clerk.login = "clerk";
    GroupRec group;
    group.id = 78;
    group.access = 2;
    UserList.items.push_back(clerk);
    UserList.count = static_cast<decltype(UserList.count)>(UserList.items.size());
    GroupList.items.push_back(group);
    GroupList.count = static_cast<decltype(GroupList.count)>(GroupList.items.size());
    CurrentUserIndex = UserList.count - 1;
    CurrentGroupIndex = GroupList.count - 1;
    const auto rightsBefore = OperationRights;
    OperationRights.fill(1);  // every ability of the group: the access level limits
    loginHooks().applyMenuRights();
    EXPECT_FALSE(m.mnuFile2.Item(4).isEnabled()) << "Share stayed enabled for the clerk";
    EXPECT_FALSE(m.mnuDBOpt.Item(1).isEnabled()) << "Security and backup";
    EXPECT_EQ(m.mnuDBOpt.Caption(0), "2561/0");
    EXPECT_TRUE(m.mnuDBOpt.Item(0).isEnabled()) << "Change my password... allowed by the database";
    ParSet(Head.props, "login_allow_change_password", "0");
    loginHooks().applyMenuRights();
    EXPECT_FALSE(m.mnuDBOpt.Item(0).isEnabled());
    CurrentUserIndex = -1;
    CurrentGroupIndex = -1;
    OperationRights = rightsBefore;
    UserList.items.pop_back();
    UserList.count = static_cast<decltype(UserList.count)>(UserList.items.size());
    GroupList.items.pop_back();
    GroupList.count = static_cast<decltype(GroupList.count)>(GroupList.items.size());
    Head.props = propsBefore;
    NoDatabaseOpen = wasClosed;
}

TEST_F(MainWinTest, MenuRightsReachTheMenusThroughTheLogin) {
    // The rights alone: no item is held disabled for a missing window.
    mwUnbuiltItems().clear();
    MainForm& m = built();
    RightsEnabled[10] = 0;  // folder menu
    RightsEnabled[24] = 0;  // columns
    RightsEnabled[45] = 0;
    RightsEnabled[46] = 0;
    loginHooks().applyMenuRights();
    EXPECT_FALSE(m.mnuFolder->menuAction()->isVisible());
    EXPECT_TRUE(m.mnuRecord->menuAction()->isVisible());
    EXPECT_FALSE(m.mnuTS_Conf.Item(3).isVisible());
    EXPECT_TRUE(m.mnuTS_Conf.Item(2).isVisible());  // appearance still shows
    mwApplyFileMenuRights(true);
    EXPECT_EQ(m.mnuDBOpt.Caption(0), "2560/0");
    EXPECT_TRUE(m.mnuFile2.Item(4).isEnabled());
    mwApplyFileMenuRights(false);
    EXPECT_EQ(m.mnuDBOpt.Caption(0), "2561/0");
    EXPECT_FALSE(m.mnuDBOpt.Item(0).isEnabled());
    // A preparation in which the user may use none of the Reports entries
    // (the query editor entry hidden, no queries) hides the menu.
    m.mnuRepM.Item(0).setVisible(false);
    m.mnuRepM.Item(4).setVisible(false);
    mwApplyWorkModeRights();
    EXPECT_FALSE(m.mnuREp->menuAction()->isVisible());
    EXPECT_EQ(m.mnuREpTag, "no_items");
    mwApplyMenuRights();
    EXPECT_FALSE(m.mnuREp->menuAction()->isVisible());
    // A later preparation with a result window clears the tag; the menu
    // shows again at the next application of the rights.
    RightsEnabled[45] = 1;
    mwApplyWorkModeRights();
    EXPECT_EQ(m.mnuREpTag, "");
    EXPECT_TRUE(m.mnuRepM.Item(3).isVisible());
    mwApplyMenuRights();
    EXPECT_TRUE(m.mnuREp->menuAction()->isVisible());
}
