// The main window's two states on the folder views' test database, through
// the real window: the preparation's debug-log lines in order and what it
// leaves behind, a second preparation, "block_root", a failing step, the
// no-database state's menus and rights, unloading the other windows and the
// form-editor hook.
#include <QFile>
#include <QMenu>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/dblog.h"
#include "core/partext.h"
#include "designer/designerform.h"
#include "dialogs/recwindows.h"
#include "dialogs/rights.h"
#include "forms/formglobals.h"
#include "mainwin/mainform.h"
#include "mainwin/workmode.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/dbsession.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "views/panestate.h"
#include "views/rootopen.h"
#include "views/viewstate.h"
#include "ui_harness.h"
#include "views_fixture.h"

namespace kzmtest {
namespace {

class WorkModeTest : public FolderViewTest {
protected:
    void SetUp() override {
        FolderViewTest::SetUp();
        suInitRights();
        workModeHooksReset();
        mwUnloadableWindowsReset();
        WorkModePrepareCount = 0;
        NoDatabaseOpen = false;
        MainForm& m = mwMainForm();
        views_.host = &m;
        m.resize(900, 600);
        m.show();
        workModeHooks().buildRecordBar = [this] { ++recordBarBuilt; };
    }
    void TearDown() override {
        if (txtDebugLogIsOpen()) txtDebugLogClose();
        mwUnloadMainForm();
        workModeHooksReset();
        mwUnloadableWindowsReset();
        NoDatabaseOpen = true;
        FolderViewTest::TearDown();
    }
    // The lines of the debug log written while run ran (the log's own time
    // column cut off).
    template <class F>
    static std::vector<std::string> debugLogOf(F run) {
        txtDebugLogOpen();
        const QString path = txtDebugLogPath();
        run();
        txtDebugLogClose();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        std::vector<std::string> lines;
        for (const QByteArray& raw : f.readAll().split('\n')) {
            std::string line = raw.trimmed().toStdString();
            if (line.empty() || line.find("***LOG") != std::string::npos) continue;
            lines.push_back(line);
        }
        return lines;
    }
    // The position of the first line of lines that ends in text (npos: none).
    static size_t lineEndingIn(const std::vector<std::string>& lines, const std::string& text) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].size() >= text.size() && lines[i].compare(lines[i].size() - text.size(), text.size(), text) == 0)
                return i;
        return std::string::npos;
    }

    // The first id of the main folder's subfolder list.
    static int32_t firstSubfolder() {
        FolderRec main;
        neLoadFolder(3, main, false, true);
        return main.subfolderIds.at(0);
    }

    int recordBarBuilt = 0;
};

TEST_F(WorkModeTest, ThePreparationLogsItsStepsInOrderAndEntersTheDatabaseState) {
    MainForm& m = mwMainForm();
    mwSetNoDatabaseState();
    bool preparingDuringLoad = false;
    workModeHooks().netShowStatus = [&] { preparingDuringLoad = PreparingWorkMode; };
    const std::vector<std::string> lines = debugLogOf([] { mwPrepareWorkMode(); });

    const char* const kOrder[] = {"Prepare Work Mode, lstUpdateList...",
                                  "Loading Root 3...",
                                  "Setting Root RootNow.SubRootID(0)...",
                                  "Setting Root - done",
                                  "frSetReportList...",
                                  "frSetReport...",
                                  "OnlyOneRecSelected...",
                                  "Prepare db mode...",
                                  "frSetCaption...",
                                  "Form_OnSize..."};
    size_t last = 0;
    for (size_t i = 0; i < std::size(kOrder); ++i) {
        const size_t at = lineEndingIn(lines, kOrder[i]);
        ASSERT_NE(at, std::string::npos) << kOrder[i];
        if (i > 0) {
            EXPECT_GT(at, last) << kOrder[i];
        }
        last = at;
    }

    // The first subfolder of the main folder is open; the window is in the
    // database state and the preparation is over.
    EXPECT_EQ(RootNow.id, firstSubfolder());
    EXPECT_TRUE(preparingDuringLoad);
    EXPECT_FALSE(PreparingWorkMode);
    EXPECT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(NoDatabase, 0);
    EXPECT_EQ(ElEventsMuted, 0);
    EXPECT_TRUE(m.mnuView->menuAction()->isEnabled());
    EXPECT_TRUE(m.MainPic.isEnabled());
    EXPECT_TRUE(m.MainList.isVisible());
    EXPECT_TRUE(m.ubPic[0].isVisible());
    EXPECT_EQ(m.WindowBackColor, static_cast<int32_t>(0x8000000F));
    EXPECT_EQ(recordBarBuilt, 1);
    EXPECT_EQ(WorkModePrepareCount, 1);
}

TEST_F(WorkModeTest, ThePreparationUnlocksTheTextBoxesAndHidesTheCombos) {
    MainForm& m = mwMainForm();
    // A main folder without subfolders: no folder opens, so no record shown
    // afterwards locks its elements again.
    writeFolder(3, 0, "Main", "", {}, {});
    for (int i : {0, 2}) {
        m.SomeText[i].SetLocked(true);
        m.SomeText[i].setEnabled(false);
        m.SomeTextM[i].SetLocked(true);
        m.SomeCombo[i].show();
    }
    mwPrepareWorkMode();
    EXPECT_EQ(RootNow.id, 3);
    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(m.SomeText[i].Locked());
        EXPECT_TRUE(m.SomeText[i].isEnabled());
        EXPECT_FALSE(m.SomeTextM[i].Locked());
        EXPECT_FALSE(m.SomeCombo[i].isVisible());
    }
}

TEST_F(WorkModeTest, ASecondPreparationReopensTheFirstSubfolderWithoutANewRecordBar) {
    mwPrepareWorkMode();
    frSetRoot(kPage, 0, 0);
    ASSERT_EQ(RootNow.id, kPage);
    // As after the database properties were applied.
    mwPrepareWorkMode();
    EXPECT_EQ(RootNow.id, firstSubfolder());
    EXPECT_EQ(WorkModePrepareCount, 2);
    EXPECT_EQ(recordBarBuilt, 1);
}

TEST_F(WorkModeTest, BlockRootInTheUsersGroupForbidsFolderChanges) {
    struct Case {
        const char* name;
        int32_t user;        // -1 nobody
        const char* value;   // the Staff group's block_root (nullptr: none)
        int16_t allowed;     // GroupMayEditFolders
    };
    const Case cases[] = {
        {"block_root 1", 0, "1", 0},
        {"block_root 0", 0, "0", -1},
        {"no key", 0, nullptr, -1},
        {"nobody logged in", -1, "1", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupList.items[0].props.clear();
        if (c.value) ParSet(GroupList.items[0].props, "block_root", c.value);
        becomeUser(c.user);
        GroupMayEditFolders = 7;
        mwPrepareWorkMode();
        EXPECT_EQ(GroupMayEditFolders, c.allowed);
    }
}

TEST_F(WorkModeTest, AFailingStepStillEndsThePreparation) {
    workModeHooks().buildRecordBar = [] { throw std::runtime_error("record bar"); };
    EXPECT_THROW(mwPrepareWorkMode(), std::runtime_error);
    EXPECT_FALSE(PreparingWorkMode);
}

TEST_F(WorkModeTest, TheNoDatabaseStateLeavesFileAndHelpAndAnUnrestrictedNobody) {
    MainForm& m = mwMainForm();
    becomeUser(-1);  // nobody: the work mode shows every menu
    mwPrepareWorkMode();
    QueryToolbarShown = -1;
    mwSetNoDatabaseState();

    EXPECT_TRUE(NoDatabaseOpen);
    EXPECT_EQ(NoDatabase, -1);
    EXPECT_EQ(QueryToolbarShown, 0);
    EXPECT_EQ(CurrentUserIndex, -1);
    // Nobody logged in: every right.
    for (int32_t right : {2, 9, 18, 28, 48}) EXPECT_TRUE(suHasRight(right)) << right;
    // Of the top-level menus File and Help stay enabled.
    struct Menu {
        const char* name;
        QMenu* menu;
        bool enabled;
    };
    for (const Menu& e : {Menu{"File", m.mnuFile, true}, Menu{"Help", m.mnuHelp, true},
                          Menu{"View", m.mnuView, false}, Menu{"Modify", m.mnuMod, false},
                          Menu{"Add", m.mnuAdd, false}, Menu{"Record", m.mnuRecord, false},
                          Menu{"Folder", m.mnuFolder, false}})
        EXPECT_EQ(e.menu->menuAction()->isEnabled(), e.enabled) << e.name;
    EXPECT_FALSE(m.mnuMyMenu->menuAction()->isVisible());
    // The form area takes no focus; the panes are gone, the form area out of
    // sight.
    EXPECT_FALSE(m.MainPic.isEnabled());
    m.MainPic.setFocus();
    EXPECT_FALSE(m.MainPic.hasFocus());
    for (QWidget* w : {static_cast<QWidget*>(&m.MainList), static_cast<QWidget*>(&m.MainGrid),
                       static_cast<QWidget*>(&m.ReportList), static_cast<QWidget*>(&m.MainStatus),
                       static_cast<QWidget*>(&m.ubPic[0]), static_cast<QWidget*>(&m.RootsPic),
                       static_cast<QWidget*>(&m.DragPic[0])})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_LT(m.BackPic.Left() + m.BackPic.Width(), -1900);
    EXPECT_EQ(m.WindowBackColor, static_cast<int32_t>(0x8000000C));
}

TEST_F(WorkModeTest, UnloadingGoesThroughTheListInOrderAndSkipsWhatIsMissing) {
    // None loaded: nothing happens and nothing is said (the strict message
    // box of the run would fail the test).
    mwUnloadAllForms();
    EXPECT_TRUE(takeMessages().empty());

    mwUnloadableWindowsReset();
    const std::vector<UnloadableWindow>& list = mwUnloadableWindows();
    ASSERT_EQ(list.size(), 27u);
    EXPECT_EQ(list.front().name, "AttForm");
    EXPECT_EQ(list.back().name, "v10Form");
    for (const UnloadableWindow& w : list)
        for (const char* kept : {"MainForm", "InputForm", "DesignerForm", "cdForm", "WelcomeForm", "mErrHandlerForm"})
            EXPECT_NE(w.name, kept);

    std::vector<std::string> order;
    for (UnloadableWindow& w : mwUnloadableWindows()) w.unload = {};
    mwSetWindowUnloader("v10Form", [&] { order.push_back("v10Form"); });
    mwSetWindowUnloader("CodeForm", [&] {
        order.push_back("CodeForm");
        throw std::runtime_error("refused");
    });
    mwSetWindowUnloader("LoginForm", [&] { order.push_back("LoginForm"); });
    mwSetWindowUnloader("NoSuchForm", [&] { order.push_back("NoSuchForm"); });
    mwUnloadAllForms();
    EXPECT_EQ(order, (std::vector<std::string>{"CodeForm", "LoginForm", "v10Form"}));
}

TEST_F(WorkModeTest, TheFormEditorEntryMarksTheRecordWindowsAndShowsTheDesigner) {
    mwPrepareWorkMode();
    const int32_t root = RootNow.id;
    const int32_t record = RecordNow.id;
    std::vector<std::string> hooked;
    workModeHooks().extensionHook = [&](const std::string& key, const std::string& arg) {
        hooked.push_back(key + ":" + arg);
    };
    RecordWindowsStale = 0;
    kzmtest::ScriptedModals modals;
    modals.expect("DesignerForm", [](QWidget& w) {
        EXPECT_EQ(RecordWindowsStale, -1);  // raised before the window shows
        w.close();
    });
    mwDesignerHook();
    modals.verifyAllConsumed();
    edUnloadDesigner();
    EXPECT_EQ(RecordWindowsStale, -1);
    EXPECT_EQ(hooked, (std::vector<std::string>{"designer:designerPrepareEditMode"}));
    EXPECT_EQ(RootNow.id, root);
    EXPECT_EQ(RecordNow.id, record);
    EXPECT_FALSE(NoDatabaseOpen);
}

TEST_F(WorkModeTest, TheSessionHooksReachTheWindow) {
    mwInstallWorkMode();
    dbSessionHooks().prepareWorkMode(false);
    EXPECT_EQ(WorkModePrepareCount, 1);
    EXPECT_FALSE(NoDatabaseOpen);
    dbSessionHooks().setNoDatabaseState();
    EXPECT_TRUE(NoDatabaseOpen);
    dbSessionHooksReset();
}

}  // namespace
}  // namespace kzmtest
