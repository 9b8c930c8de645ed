// The folder tree of the main window: a press opens its folder at once, a
// keyboard choice a few animation ticks later, placeholders give way to
// subfolders when a node opens.
#include <QApplication>
#include <QTest>

#include "forms/formglobals.h"
#include "mainevents_fixture.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"
#include "mainwin/treeevents.h"
#include "persist/folders.h"
#include "ui/geometry.h"
#include "ui/treeview.h"
#include "views/foldertree.h"
#include "views/rootopen.h"

namespace kzmtest {
namespace {

using TreeEventsTest = MainEventsTest;

TEST_F(TreeEventsTest, APressOpensTheFolderAtOnceForEitherButton) {
    struct Case {
        const char* name;
        int button;
        int32_t folder;  // 0: a press beside every label
        bool busy;
        int32_t opened;  // RootNow afterwards (-1: nothing opened)
    };
    const Case cases[] = {
        {"left on Work", 1, kWork, false, kWork},
        {"right on Page", 2, kPage, false, kPage},
        {"beside the labels", 1, 0, false, -1},
        {"while the please-wait panel runs", 1, kWork, true, -1},
    };
    for (const Case& c : cases) {
        RootNow.id = -1;
        tree().SetSelectedItem({});
        const QPoint at = c.folder ? nodeCentre(c.folder) : QPoint(uiPxToTwips(240), uiPxToTwips(390));
        PleaseWaitActive = c.busy;
        mwTreeMouseDown(window(), c.button, at.x(), at.y());
        PleaseWaitActive = false;
        EXPECT_EQ(RootNow.id, c.opened) << c.name;
        if (!c.busy) {
            EXPECT_EQ(TreePressY, at.y()) << c.name;
        }
    }
}

TEST_F(TreeEventsTest, ARealClickOnTheTreeOpensTheFolder) {
    const QRect r = tree().NodeRectPx(tree().Node(adFolderNodeKey(kPage)));
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(RootNow.id, kPage);
    // The release on the node pressed is a node click: the countdown runs,
    // but the folder is already open, so it opens nothing more.
    EXPECT_EQ(FolderOpenCountdown, kFolderOpenTicks);
    EXPECT_EQ(tree().DropHighlight().Key(), adFolderNodeKey(kPage));
}

TEST_F(TreeEventsTest, TheSelectedFolderOpensOnlyWhenItIsNotShown) {
    frSetRoot(kWork, 0, 0);
    tree().SetSelectedItem(tree().Node(adFolderNodeKey(kPage)));
    // A keyboard choice: the click arms the countdown, nothing opens yet.
    mwTreeNodeClick(window(), tree().SelectedItem());
    EXPECT_EQ(FolderOpenCountdown, kFolderOpenTicks);
    EXPECT_EQ(RootNow.id, kWork);
    mwOpenSelectedFolder(window());
    EXPECT_EQ(RootNow.id, kPage);
    // The shown folder again: not opened a second time.
    views_.calls.clear();
    calls.clear();
    mwOpenSelectedFolder(window());
    EXPECT_TRUE(calls.empty());
    // The query results shown in the main area over a record folder: the
    // folder opens again, so that its own view comes back.
    window().MReportList.show();
    mwOpenSelectedFolder(window());
    EXPECT_FALSE(calls.empty());
}

TEST_F(TreeEventsTest, OpeningANodeReplacesItsPlaceholder) {
    lstUpdateList();
    const TreeNode work = tree().Node(adFolderNodeKey(kWork));
    ASSERT_TRUE(work);
    ASSERT_EQ(work.Child().Key(), adPlaceholderKey(kWork));
    work.Tree()->Node(adFolderNodeKey(kWork)).SetExpanded(true);
    EXPECT_FALSE(tree().HasNode(adPlaceholderKey(kWork)));
    EXPECT_TRUE(tree().HasNode(adFolderNodeKey(kEmpty)));
    // A folder without subfolders has no child and stays as it is.
    const TreeNode page = tree().Node(adFolderNodeKey(kPage));
    mwTreeExpand(page);
    EXPECT_EQ(page.Children(), 0);
}

}  // namespace
}  // namespace kzmtest
