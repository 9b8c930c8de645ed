// The fixture of the main window's event tests (see mainevents_fixture.h).
#include "mainevents_fixture.h"

#include <QApplication>

#include "forms/formglobals.h"
#include "mainwin/mainform.h"
#include "mainwin/treeevents.h"
#include "persist/dbclose.h"
#include "ui/geometry.h"
#include "ui/treeview.h"
#include "views/foldertree.h"
#include "views/viewstate.h"

namespace kzmtest {

// Builds on the folder view fixture by loading and showing the real main window over its database,
// then gives tests node positions in twips, found from folder id to node key to pixel rectangle.
void MainEventsTest::SetUp() {
    FolderViewTest::SetUp();
    NoDatabaseOpen = false;
    MainForm& m = mwMainForm();
    views_.host = &m;
    m.resize(900, 600);
    m.show();
    becomeUser(2);
    lstUpdateList();
    adTreeEnsureNode(kBelow);
    adTreeEnsureNode(kEmpty);
    m.MainList.setGeometry(0, 0, 250, 400);
    m.MainList.show();
    // Handles the pending show and resize events before a test asks for node rectangles.
    QApplication::processEvents();
    FolderOpenCountdown = 0;
    TreePressX = TreePressY = kTreePressNone;
    DropRowFolder = 0;
    DropAfterRow = 1;
}

void MainEventsTest::TearDown() {
    // The window goes first, while the base fixture it was set up on still stands.
    mwUnloadMainForm();
    NoDatabaseOpen = true;
    FolderOpenCountdown = 0;
    FolderViewTest::TearDown();
}

MainForm& MainEventsTest::window() { return mwMainForm(); }

TreeViewCtl& MainEventsTest::tree() { return mwMainForm().MainList; }

QPoint MainEventsTest::nodeCentre(int32_t folderId) {
    const QRect r = tree().NodeRectPx(tree().Node(adFolderNodeKey(folderId)));
    return {uiPxToTwips(r.center().x()), uiPxToTwips(r.center().y())};
}

int MainEventsTest::nodeTop(int32_t folderId) {
    return uiPxToTwips(tree().NodeRectPx(tree().Node(adFolderNodeKey(folderId))).top());
}

int MainEventsTest::nodeBottom(int32_t folderId) {
    const QRect r = tree().NodeRectPx(tree().Node(adFolderNodeKey(folderId)));
    // QRect::bottom() is the last row inside, so the exclusive edge is added up: top 20 and height
    // 16 give 36, not 35.
    return uiPxToTwips(r.top() + r.height());
}

}  // namespace kzmtest
