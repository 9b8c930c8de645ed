// Closing and resizing the main window on the folder views' test database,
// with the run's folders, the option writer and the end of the run replaced
// by fakes: refusals at the save and at the close keep the program running
// with the database open, the remembered state and geometry by the window's
// state, the temporary folder's clean-up (and another copy running), and the
// resize counter.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/services.h"
#include "dialogs/options.h"
#include "fake_services.h"
#include "mainwin/closing.h"
#include "mainwin/mainform.h"
#include "mainwin/workmode.h"
#include "persist/dbclose.h"
#include "persist/dbsession.h"
#include "persist/folders.h"
#include "views/panestate.h"
#include "views/rootopen.h"
#include "views_fixture.h"

namespace kzmtest {
namespace {

class ClosingTest : public FolderViewTest {
protected:
    void SetUp() override {
        FolderViewTest::SetUp();
        folders = std::make_unique<FakeFolders>();
        workModeHooksReset();
        mwUnloadableWindowsReset();
        for (UnloadableWindow& w : mwUnloadableWindows()) w.unload = {};
        mwSetWindowUnloader("v10Form", [this] { calls.push_back("unload"); });
        OtherCopyRunning = false;
        ProgramOptions = ProgramOptionsRec{};
        NoDatabaseOpen = false;
        mainWinHooks().saveOptions = [this] { calls.push_back("options"); };
        mainWinHooks().netDone = [this] { calls.push_back("netDone"); };
        mainWinHooks().saveSpellDictionary = [this] { calls.push_back("spell"); };
        mainWinHooks().quit = [this] { calls.push_back("quit"); };
        MainForm& m = mwMainForm();
        views_.host = &m;
        m.setGeometry(100, 80, 900, 600);
        m.show();
        calls.clear();
    }
    void TearDown() override {
        mwUnloadMainForm();
        mainWinHooksReset();
        mwUnloadableWindowsReset();
        OtherCopyRunning = false;
        NoDatabaseOpen = true;
        folders.reset();
        FolderViewTest::TearDown();
    }
    // The run's temporary folder with a file, a subfolder with a file and a
    // subfolder holding a folder.
    QString fillTemp() {
        const QString temp = suSessionTempFolder();
        QDir d(temp);
        d.mkpath(QStringLiteral("sub"));
        d.mkpath(QStringLiteral("deep/inner"));
        for (const char* f : {"a.txt", "sub/b.txt", "deep/c.txt"}) {
            QFile file(d.filePath(QString::fromLatin1(f)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        return temp;
    }
    bool has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

    std::unique_ptr<FakeFolders> folders;
    std::vector<std::string> calls;
};

TEST_F(ClosingTest, ARefusedSaveOrCloseKeepsTheProgramRunningWithTheDatabaseOpen) {
    struct Case {
        const char* name;
        bool leaveRecord;  // the save of step 4
        bool netStop;      // the stop-sharing question of step 5
    };
    for (const Case& c : {Case{"save cancelled", false, true}, Case{"sharing kept", true, false}}) {
        SCOPED_TRACE(c.name);
        calls.clear();
        dbSessionHooks().leaveRecord = [&](bool) { return c.leaveRecord; };
        dbSessionHooks().netStop = [&] { return c.netStop; };
        MainForm& m = mwMainForm();
        m.CloseSoftware();
        EXPECT_FALSE(NoDatabaseOpen);
        EXPECT_TRUE(m.isVisible());
        EXPECT_TRUE(calls.empty());
        // A later close is not blocked by the refused one.
        EXPECT_TRUE(m.Form_QueryUnload(true));
    }
    dbSessionHooks().leaveRecord = [](bool) { return true; };
    dbSessionHooks().netStop = [] { return true; };
    const QString temp = fillTemp();
    mwMainForm().CloseSoftware();
    EXPECT_TRUE(NoDatabaseOpen);
    EXPECT_FALSE(mwMainForm().isVisible());
    EXPECT_EQ(calls, (std::vector<std::string>{"options", "netDone", "spell", "unload", "quit"}));
    // The deep subfolder stays, and with it the folder.
    EXPECT_FALSE(QFileInfo::exists(temp + QStringLiteral("a.txt")));
    EXPECT_FALSE(QFileInfo::exists(temp + QStringLiteral("sub")));
    EXPECT_TRUE(QFileInfo::exists(temp + QStringLiteral("deep/inner")));
    EXPECT_FALSE(QFileInfo::exists(temp + QStringLiteral("deep/c.txt")));
    EXPECT_TRUE(QFileInfo::exists(temp));
    dbSessionHooksReset();
}

TEST_F(ClosingTest, TheStateAndTheNormalGeometryAreRemembered) {
    MainForm& m = mwMainForm();
    struct Step {
        const char* name;
        Qt::WindowStates state;
        int16_t winstate;
    };
    // Normal first: the geometry in whole twips.
    m.SetFormSizeToINI();
    EXPECT_EQ(ProgramOptions.winstate, 0);
    const QRect g = m.geometry();
    EXPECT_EQ(ProgramOptions.x, g.x() * 15);
    EXPECT_EQ(ProgramOptions.y, g.y() * 15);
    EXPECT_EQ(ProgramOptions.w, g.width() * 15);
    EXPECT_EQ(ProgramOptions.h, g.height() * 15);
    for (const Step& s : {Step{"maximised", Qt::WindowMaximized, 2}, Step{"minimised", Qt::WindowMinimized, 1},
                          Step{"normal again: 1 stays", Qt::WindowNoState, 1},
                          Step{"maximised again: 1 stays", Qt::WindowMaximized, 1}}) {
        SCOPED_TRACE(s.name);
        const ProgramOptionsRec before = ProgramOptions;
        m.setWindowState(s.state);
        if (s.state == Qt::WindowNoState) m.setGeometry(200, 90, 700, 500);
        m.SetFormSizeToINI();
        EXPECT_EQ(ProgramOptions.winstate, s.winstate);
        // Only the normal window gives its geometry.
        const bool normal = s.state == Qt::WindowNoState;
        EXPECT_EQ(ProgramOptions.w, normal ? 700 * 15 : before.w);
        EXPECT_EQ(ProgramOptions.h, normal ? 500 * 15 : before.h);
        EXPECT_EQ(ProgramOptions.x, normal ? m.geometry().x() * 15 : before.x);
        EXPECT_EQ(ProgramOptions.y, normal ? m.geometry().y() * 15 : before.y);
    }
}

TEST_F(ClosingTest, ClosingWhileMinimisedKeepsTheLastNormalGeometry) {
    MainForm& m = mwMainForm();
    m.SetFormSizeToINI();
    const int32_t w = ProgramOptions.w;
    m.setWindowState(Qt::WindowMinimized);
    m.CloseSoftware();
    EXPECT_EQ(ProgramOptions.winstate, 1);
    EXPECT_EQ(ProgramOptions.w, w);
    EXPECT_TRUE(has("options"));
}

TEST_F(ClosingTest, WithAnotherCopyRunningTheTemporaryFolderStays) {
    const QString temp = fillTemp();
    OtherCopyRunning = true;
    mwMainForm().CloseSoftware();
    EXPECT_TRUE(has("quit"));
    EXPECT_TRUE(QFileInfo::exists(temp + QStringLiteral("a.txt")));
}

TEST_F(ClosingTest, OnlyTheRunsOwnTemporaryFolderIsEmptiedAndLinksAreNotFollowed) {
    QTemporaryDir outside;
    QFile keep(outside.filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    // Another folder is never touched.
    mwRemoveTempFolder(outside.path() + QStringLiteral("/"));
    EXPECT_TRUE(keep.exists());
    // A link in the run's folder goes, what it points to stays.
    const QString temp = suSessionTempFolder();
    ASSERT_TRUE(QFile::link(outside.path(), temp + QStringLiteral("linked")));
    ASSERT_TRUE(QFile::link(keep.fileName(), temp + QStringLiteral("file.lnk")));
    mwRemoveTempFolder(temp);
    EXPECT_TRUE(keep.exists());
    EXPECT_FALSE(QFileInfo(temp + QStringLiteral("linked")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(temp));
}

TEST_F(ClosingTest, TheFirstResizeArrangesButNeverRecordsAndNoneWithoutADatabase) {
    MainForm& m = mwMainForm();
    struct Case {
        const char* name;
        bool database;
        int counter;        // ResizeCount before the event
        bool arranged;      // the panes got their places
        bool recorded;      // the geometry went into the options
    };
    const Case cases[] = {
        {"first resize", true, 0, true, false},
        {"second resize", true, 1, true, true},
        {"no database", false, 5, false, false},
    };
    frSetRoot(kWork, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoDatabaseOpen = !c.database;
        m.resize(880 - c.counter, 580);
        m.ResizeCount = c.counter;
        ProgramOptions.w = -1;
        m.MainGrid.setGeometry(0, 0, 1, 1);
        m.DoFormResize();
        EXPECT_EQ(m.ResizeCount, c.counter + 1);
        EXPECT_EQ(ProgramOptions.w != -1, c.recorded);
        EXPECT_EQ(m.MainGrid.width() > 1, c.arranged);
    }
}

}  // namespace
}  // namespace kzmtest
