// The database commands on the commands' test database (see
// commands_fixture.h): closing and switching the user, the calculation-error
// reset, the outside-database import and export, the properties dialog and
// its tool bar editor, with the windows answered through commandHooks().
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "actions/actionhooks.h"
#include "core/services.h"
#include "dialogs/rights.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/headhooks.h"
#include "persist/nethooks.h"
#include "persist/openfront.h"
#include "sheets/gridhooks.h"
#include "sheets/mainsurface.h"
#include "ui/picbox.h"
#include "views/cmdhooks.h"
#include "views/cmdinstall.h"
#include "views/dbcmds.h"
#include "views/viewstate.h"

namespace kzmtest {
namespace {

// Swaps the windows behind the database commands for recorders, so each command runs without a
// real dialog and leaves its steps in hookCalls in the order they happened. Tests steer a command
// through the rights tables, the net mode and propertiesOnScreen, then compare the whole list, so
// a missing, extra or misplaced step fails. The rights tables and hook tables are shared by the
// whole program, which is why SetUp copies the rights first and TearDown puts them back.
class DatabaseCommandsTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        savedEnabled = RightsEnabled;
        savedRights = OperationRights;
        // Every right starts granted, so a test that clears one entry, such as OperationRights[1],
        // knows that a refusal comes from that entry.
        RightsEnabled.fill(1);
        OperationRights.fill(1);
        CommandHooks& h = commandHooks();
        // The source stands in quotes so that an empty one still shows, as in "import '' 0".
        h.externalInit = [this](bool isImport, const std::string& source, int32_t number) {
            hookCalls.push_back(std::string(isImport ? "import" : "export") + " '" + source + "' " +
                                std::to_string(number));
        };
        h.externalShow = [this] { hookCalls.push_back("show"); };
        h.externalRun = [this] { hookCalls.push_back("run"); };
        h.externalClose = [this] { hookCalls.push_back("close"); };
        // Two different counts, so a command's result also tells which direction was asked for: 7
        // for import, 4 for export.
        h.externalCount = [](bool isImport) { return isImport ? 7 : 4; };
        h.propertiesShown = [this] { return propertiesOnScreen; };
        // The trigger goes into its own list because it differs at each opening; in hookCalls it
        // would make the expected texts unpredictable.
        h.showProperties = [this](int16_t page, const std::string& trigger, int16_t toolbar, int16_t button) {
            triggers.push_back(trigger);
            hookCalls.push_back("properties " + std::to_string(page) + " " + std::to_string(toolbar) + " " +
                                std::to_string(button));
            // Runs while the dialog counts as open, before "unload" is recorded, so a test can
            // change state as the user would there. The check is needed because calling an empty
            // std::function throws.
            if (onProperties) onProperties();
        };
        h.unloadProperties = [this] { hookCalls.push_back("unload"); };
        // Only records that closing got this far; it leaves NoDatabaseOpen alone, so tests set
        // that flag themselves.
        dbSessionHooks().setNoDatabaseState = [this] { hookCalls.push_back("no database"); };
    }
    // Undoes this class's own changes first and leaves the base class to last, the reverse of
    // SetUp.
    void TearDown() override {
        RightsEnabled = savedEnabled;
        OperationRights = savedRights;
        dbSessionHooksReset();
        loginHooksReset();
        headHooksReset();
        frontHooksReset();
        actionHooksReset();
        gridEventHooksReset();
        NoDatabaseOpen = true;
        CommandsTest::TearDown();
    }

    std::array<uint8_t, kRightsEnabledCount> savedEnabled{};
    std::array<uint8_t, kOperationRightCount> savedRights{};
    std::vector<std::string> triggers;
    // Stays in force for every later opening in the same test until another function is assigned.
    std::function<void()> onProperties;
    bool propertiesOnScreen = false;
};

TEST_F(DatabaseCommandsTest, CloseEndsInTheNoDatabaseStateUnlessTheSaveIsRefused) {
    EXPECT_TRUE(cmdCloseDatabase());
    EXPECT_EQ(hookCalls, std::vector<std::string>{"no database"});

    hookCalls.clear();
    // Starts from an open database; otherwise the last check could not tell whether the refused
    // close had left the flag alone.
    NoDatabaseOpen = false;
    dbSessionHooks().leaveRecord = [](bool) { return false; };
    EXPECT_FALSE(cmdCloseDatabase());
    EXPECT_TRUE(hookCalls.empty());
    EXPECT_FALSE(NoDatabaseOpen);
}

TEST_F(DatabaseCommandsTest, SwitchUserReopensWithTheLoginDialogForced) {
    cmdInstallCommands();
    EXPECT_FALSE(loginHooks().reopeningToChangeUser());
    bool flagDuringOpen = false;
    // No database file in the test: the reopen asks for a file, and the
    // switch-user flag is up while it does.
    frontHooks().openFileDialog = [&](const std::string&, const std::string&) {
        // Sampled inside the file dialog, the one moment the test can see the flag up: it is down
        // again once cmdSwitchUser returns.
        flagDuringOpen = loginHooks().reopeningToChangeUser();
        return QStringLiteral("cancel");
    };
    cmdSwitchUser();
    EXPECT_EQ(hookCalls, std::vector<std::string>{"no database"}) << "closed first";
    EXPECT_TRUE(flagDuringOpen);
    EXPECT_EQ(SwitchUserFlag, 0);
    EXPECT_FALSE(loginHooks().reopeningToChangeUser());

    // A refused close leaves the database open; the reopen of the same file
    // only beeps.
    hookCalls.clear();
    NoDatabaseOpen = false;
    DbPath = QStringLiteral("/data/shop.zqd");
    dbSessionHooks().leaveRecord = [](bool) { return false; };
    int opened = 0;
    // The counter counts beeps, and the check at the end accepts none or one.
    frontHooks().beep = [&] { ++opened; };
    cmdSwitchUser();
    EXPECT_TRUE(hookCalls.empty());
    EXPECT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(SwitchUserFlag, 0);
    // DbPath is global, so the made-up path is cleared before another test can see it.
    DbPath.clear();
    // neOpenDB saves first and stops when that is refused too; either way
    // nothing was opened or closed.
    EXPECT_LE(opened, 1);
}

TEST_F(DatabaseCommandsTest, CalculationErrorResetOnlyWhileTheSignShows) {
    PicBox sign;
    // The surface keeps a bare pointer to this local sign, so it must be set back to null before
    // the test returns.
    mainSurface().ccErrPic = &sign;
    openFolder(kWork);
    sign.SetVisible(false);
    // Opening the folder records calls of its own; dropping them leaves only what the command
    // causes.
    calls.clear();
    cmdResetCalcErrors();
    EXPECT_TRUE(calls.empty()) << "hidden sign: nothing";

    sign.SetVisible(true);
    cmdResetCalcErrors();
    EXPECT_EQ(RootNow.id, kWork);
    EXPECT_EQ(RecordNow.id, 15);
    EXPECT_FALSE(calls.empty()) << "the folder was shown again";
    mainSurface().ccErrPic = nullptr;
}

TEST_F(DatabaseCommandsTest, ImportAndExportThroughTheOutsideDatabaseWindow) {
    // A refused case expects result 0, one message and no calls at all, so the window is not even
    // initialised. A case with show off expects "run" in place of "show", and "close" follows
    // either way.
    struct Case {
        const char* why;
        bool import;
        int mode;
        bool right;
        bool show;
        int32_t result;
        std::vector<std::string> calls;
        std::vector<std::string> messages;
    } cases[] = {
        {"import from the menu", true, kNetLocal, true, true, 7, {"import '' 0", "show", "close"}, {}},
        {"import by an action", true, kNetLocal, true, false, 7, {"import 'db' 3", "run", "close"}, {}},
        {"import while shared", true, kNetServer, true, true, 0, {}, {"1850/2 [*]"}},
        {"import without right 1", true, kNetLocal, false, true, 0, {}, {"9852/1"}},
        {"export while connected", false, kNetClient, true, true, 4, {"export '' 0", "show", "close"}, {}},
        {"export without right 1", false, kNetLocal, false, true, 0, {}, {"9852/1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        hookCalls.clear();
        // The hook outlives this pass of the loop, so it captures its own copy of the mode and not
        // a reference to the case.
        const int mode = c.mode;
        netHooks().netMode = [mode] { return mode; };
        // The same right guards both directions; the import and the export case without it expect
        // the same message.
        OperationRights[1] = c.right ? 1 : 0;
        const std::string source = c.show ? "" : "db";
        const int32_t number = c.show ? 0 : 3;
        const int32_t got = c.import ? cmdImportExternal(source, number, c.show) : cmdExportExternal(source, number, c.show);
        EXPECT_EQ(got, c.result);
        EXPECT_EQ(hookCalls, c.calls);
        EXPECT_EQ(takeMessages(), c.messages);
    }
}

TEST_F(DatabaseCommandsTest, PropertiesDialogPagesAndItsRefusals) {
    // The expected calls hold page, tool bar and button: page 5 gives "properties 1 0 0", since a
    // page out of range falls back to 1. The two refusals expect no "unload" either, as nothing
    // was opened.
    struct Case {
        const char* why;
        int16_t page;
        int32_t user;
        int mode;
        std::vector<std::string> calls;
        std::vector<std::string> messages;
    } cases[] = {
        {"page 2", 2, 2, kNetLocal, {"properties 2 0 0", "unload"}, {}},
        {"page 5 reads as page 1", 5, 2, kNetLocal, {"properties 1 0 0", "unload"}, {}},
        {"page 0 reads as page 1", 0, 2, kNetLocal, {"properties 1 0 0", "unload"}, {}},
        {"not an administrator", 1, 0, kNetLocal, {}, {"2548/0 [*]"}},
        {"while shared", 1, 2, kNetServer, {}, {"1850/2 [*]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        hookCalls.clear();
        becomeUser(c.user);
        const int mode = c.mode;
        netHooks().netMode = [mode] { return mode; };
        cmdShowDbProperties(c.page);
        EXPECT_EQ(hookCalls, c.calls);
        EXPECT_EQ(takeMessages(), c.messages);
    }
    // Each opening gets a fresh trigger text.
    ASSERT_EQ(triggers.size(), 3u);
    // Three of the five cases open the dialog, hence three triggers; the fatal size check before
    // this keeps the indexing in range.
    EXPECT_NE(triggers[0], triggers[1]);
    EXPECT_NE(triggers[1], triggers[2]);

    // The caption follows unless the dialog closed the database.
    netHooks().netMode = [] { return kNetLocal; };
    // The last case left the database shared, which would refuse the dialog, so the mode and an
    // administrator are set again for the caption checks.
    becomeUser(2);
    window.setWindowTitle(QStringLiteral("old"));
    // Plays a dialog that closes the database while it is open; the command must then leave the
    // caption as it was.
    onProperties = [] { NoDatabase = -1; };
    cmdShowDbProperties(1);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("old"));
    onProperties = [] { NoDatabase = 0; };
    cmdShowDbProperties(1);
    EXPECT_NE(window.windowTitle(), QStringLiteral("old"));
}

TEST_F(DatabaseCommandsTest, ToolbarEditor) {
    // Tool bar 0: the edited bar becomes the head's copy.
    onProperties = [] { UserToolbars[kUserToolbarMain].count = 3; };
    // The editor is page 3 of the properties dialog, so bar 0 and button 2 read "properties 3 0
    // 2".
    cmdEditToolbar(0, 2);
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"properties 3 0 2", "unload"}));
    EXPECT_EQ(Head.toolbar, UserToolbars[kUserToolbarMain]);

    // Tool bar 1: the head's copy stays.
    hookCalls.clear();
    // The head's copy has count 3 from the step above, so taking over the folder bar with its
    // count of 5 would show as a difference.
    const ToolbarRec before = Head.toolbar;
    onProperties = [] { UserToolbars[kUserToolbarFolder].count = 5; };
    cmdEditToolbar(1, 0);
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"properties 3 1 0", "unload"}));
    EXPECT_EQ(Head.toolbar, before);

    // Already on screen: a beep. Without right 30: nothing, quietly. Not an
    // administrator: text 2548.
    hookCalls.clear();
    propertiesOnScreen = true;
    cmdEditToolbar(0, 0);
    EXPECT_EQ(beeps, 1);
    propertiesOnScreen = false;
    OperationRights[30] = 0;
    cmdEditToolbar(0, 0);
    // Granted again before the user changes, so that the next refusal comes from the user and not
    // from the right.
    OperationRights[30] = 1;
    becomeUser(0);
    cmdEditToolbar(0, 0);
    // Covers all three attempts at once: none opened or unloaded the dialog. The single message
    // below likewise shows that the first two gave no text.
    EXPECT_TRUE(hookCalls.empty());
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"2548/0 [*]"});
}

}  // namespace
}  // namespace kzmtest
