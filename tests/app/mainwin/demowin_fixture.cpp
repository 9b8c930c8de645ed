// The real main window on a copy of the demo database (demowin_fixture.h).
#include "demowin_fixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QRect>

#include "dialogs/options.h"
#include "forms/formglobals.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "records/folderops.h"
#include "startup/globals.h"
#include "startup/install.h"
#include "startup/sequence.h"
#include "ui/geometry.h"
#include "ui/timers.h"

namespace kzmtest {

TreeNode demoFolderNode(const std::string& name) {
    TreeViewCtl& tree = mwMainForm().MainList;
    for (int i = 1; i <= tree.NodeCount(); ++i)
        if (TreeNode node = tree.NodeAt(i); node.Text().starts_with(name) && node.Key().starts_with("root"))
            return node;
    return {};
}

void DemoWindowTest::SetUpTestSuite() { suInstallProgram(); }

void DemoWindowTest::copyDemo(const QString& name) {
    ASSERT_TRUE(home_.isValid());
    db_ = home_.copyDemo(name);
    ASSERT_FALSE(db_.isEmpty());
    resetPersistModel();
    // The reset put the lower layers' hooks back to their defaults (the
    // change gate, the refresh of shown records, the network): the program
    // registers them again, as it does once when it starts.
    suInstallProgram();
    mainWinHooks().quit = [] {};
}

MainForm& DemoWindowTest::start() {
    ProgramOptions = {};
    SessionPaths = {};
    suMain({db_});
    EXPECT_FALSE(NoDatabaseOpen);
    MainForm& m = mwMainForm();
    m.resize(1100, 750);
    QApplication::processEvents();
    return m;
}

bool DemoWindowTest::openFolder(const std::string& name) {
    MainForm& m = mwMainForm();
    const TreeNode node = demoFolderNode(name);
    if (!node) return false;
    const QRect r = m.MainList.NodeRectPx(node);
    emit m.MainList.MouseDown(1, 0, uiPxToTwips(r.center().x()), uiPxToTwips(r.center().y()));
    uiTimersAdvance(50);
    return true;
}

int32_t DemoWindowTest::addEmptyFolder(const std::string& name) {
    std::string named = name;
    return adNewFolder(kMainFolderId, CurrentUserIndex, 0, named, -1, "<ico>root");
}

void DemoWindowTest::TearDown() {
    if (!NoDatabaseOpen) neCloseDB();
    // Every database the test leaves beside its copy is sound by Check.
    if (damagedOnPurpose_.empty() && !db_.isEmpty())
        EXPECT_EQ(checkDatabasesIn(QFileInfo(db_).absolutePath()), "")
            << "Check finds damage in a database the test left, and the test did not damage one on purpose";
    mwUnloadMainForm();
    mainWinHooksReset();
    resetPersistModel();
    NoDatabaseOpen = true;
    SessionPaths = {};
    ProgramOptions = {};
}

}  // namespace kzmtest
