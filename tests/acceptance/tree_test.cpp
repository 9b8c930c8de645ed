// Acceptance checks of the folder tree and the notification panel as a user
// meets them: Home, End and the arrow keys reach every folder of a tree too
// long for its pane, the top one whole and the Recycle Bin among them; in a
// new database the empty folder's hint is true (the Add menu offers its
// form by name), and the tree's empty area offers "Add a folder..." that
// makes a folder; a clone is offered a
// name of its own and a rename asks for the folder's new name; a fault's
// notification is readable in its panel and its Log link opens the database
// log, as File > Database log... does. See docs/acceptance.md.
#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/codec.h"
#include "core/textable.h"
#include "dialogs/inputdlg.h"
#include "net/netlog.h"
#include "net/window/netform.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "mainwin/treeevents.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "records/folderops.h"
#include "responder.h"
#include "startup/welcome.h"
#include "ui/modal.h"
#include "views/foldermenu.h"
#include "views/foldertree.h"
#include "views/notify.h"
#include "views/viewstate.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

// Answers the windows of one step: the input box gets the given text (or is
// cancelled, its question and offered text noted), the new-database page of
// the welcome window is finished as it stands, the tree's empty-area menu
// has its first item chosen (its items noted); anything else goes to the
// run's responder.
class StepAnswers final : public acc::ScopedResponder {
public:
    std::string typed;        // the input box's answer
    bool cancelInput = false;  // cancel the input box instead
    std::vector<std::string> prompts, offered, menuItems;

    void modalOpened(QWidget& window) override {
        if (auto* input = dynamic_cast<InputForm*>(&window)) {
            prompts.push_back(codecFromQString(input->Label1.text()));
            offered.push_back(codecFromQString(input->Text1.text()));
            idle();
            shot("tree-input-" + std::to_string(prompts.size()));
            if (cancelInput) {
                input->cancel();
            } else {
                input->Text1.setText(QString::fromStdString(typed));
                input->confirm();
            }
            return;
        }
        if (auto* welcome = dynamic_cast<WelcomeForm*>(&window)) {
            idle();
            welcome->NewDBOkButt.Press();
            if (welcome->isVisible()) welcome->hide();
            return;
        }
        if (auto* menu = qobject_cast<QMenu*>(&window);
            menu && menu->objectName() == QString::fromLatin1(kTreeSpaceMenuName)) {
            for (QAction* a : menu->actions())
                if (a->isVisible()) menuItems.push_back(codecFromQString(acc::plainCaption(a->text())));
            idle();
            shot("tree-space-menu");
            QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().front();
            menu->hide();
            if (first) first->trigger();
            return;
        }
        passOn(window);
    }

private:
};

QTreeWidget& tree() { return mainWindow().MainList; }

// The item's row lies whole inside the tree's viewport.
bool wholeInView(QTreeWidgetItem* item) {
    const QRect r = tree().visualItemRect(item);
    return !r.isEmpty() && r.top() >= 0 && r.bottom() < tree().viewport()->height();
}

using acc::topFolderNames;

std::string itemName(QTreeWidgetItem* item) { return item ? codecFromQString(item->text(0)) : std::string(); }

// A key pressed on the tree; the folder it reaches opens only when the
// check waits with idle() after it.
void pressOnTree(Qt::Key key) {
    QTest::keyClick(&tree(), key);
    acc::passOverFolder();
}

// ---- Home, End and the arrows over a tree longer than its pane.

TEST(Accept, TreeKeys) {
    // Enough folders for the tree to scroll.
    for (int i = 1; i <= 30; ++i) {
        std::string name = "Extra " + std::to_string(i);
        ASSERT_GT(adNewFolder(kMainFolderId, -1, 0, name, -1, "<ico>root"), 0);
    }
    idle();
    ASSERT_GT(tree().verticalScrollBar()->maximum(), 0) << "the tree does not scroll; the check needs it to";
    // What the tree shows at its top level: the main folder's subfolders,
    // in order (the main folder itself has no row), the Recycle Bin among
    // them.
    std::vector<std::string> shown;
    for (int i = 0; i < tree().topLevelItemCount(); ++i) shown.push_back(itemName(tree().topLevelItem(i)));
    EXPECT_EQ(shown, topFolderNames());
    ASSERT_GT(Head.recycleBinId, 0);
    ASSERT_NE(adFolderTreeHasNode(adFolderNodeKey(Head.recycleBinId)), 0) << "the Recycle Bin has no row";

    tree().setFocus();
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, tree().visualItemRect(tree().topLevelItem(2)).center());
    idle();
    pressOnTree(Qt::Key_End);
    idle();
    shot("tree-end");
    QTreeWidgetItem* last = tree().topLevelItem(tree().topLevelItemCount() - 1);
    while (last && last->isExpanded() && last->childCount() > 0) last = last->child(last->childCount() - 1);
    EXPECT_EQ(tree().currentItem(), last) << "End did not reach the last folder";
    EXPECT_TRUE(wholeInView(tree().currentItem())) << "the last folder is not shown whole after End";

    pressOnTree(Qt::Key_Home);
    idle();
    shot("tree-home");
    QTreeWidgetItem* first = tree().topLevelItem(0);
    EXPECT_EQ(tree().currentItem(), first) << "Home did not reach the first folder";
    EXPECT_TRUE(wholeInView(first)) << "the first folder is cut off after Home: "
                                    << tree().visualItemRect(first).top() << " px from the top";
    EXPECT_EQ(tree().verticalScrollBar()->value(), tree().verticalScrollBar()->minimum());
    EXPECT_EQ(RootNow.name, itemName(first)) << "the folder reached with Home is not the one shown";

    // Down from the top meets every row once, each shown whole, the Recycle
    // Bin included.
    std::vector<std::string> walked{itemName(first)};
    bool allWhole = true;
    for (int guard = 0; guard < 200; ++guard) {
        QTreeWidgetItem* before = tree().currentItem();
        pressOnTree(Qt::Key_Down);
        QTreeWidgetItem* now = tree().currentItem();
        if (now == before) break;
        walked.push_back(itemName(now));
        allWhole = allWhole && wholeInView(now);
    }
    idle();
    FolderRec bin;
    neLoadFolderRaw(Head.recycleBinId, bin);
    EXPECT_NE(std::find(walked.begin(), walked.end(), bin.name), walked.end()) << "Down never reached " << bin.name;
    EXPECT_TRUE(allWhole) << "a row reached with Down was not scrolled into view whole";
    std::vector<std::string> everyRow;
    for (QTreeWidgetItemIterator it(&tree(), QTreeWidgetItemIterator::NotHidden); *it; ++it)
        if (!(*it)->parent() || (*it)->parent()->isExpanded()) everyRow.push_back(itemName(*it));
    EXPECT_EQ(walked, everyRow) << "Down did not reach every row in order";
    // And Up from the bottom back to the top.
    int ups = 0;
    while (tree().currentItem() != first && ups < 200) {
        pressOnTree(Qt::Key_Up);
        ++ups;
    }
    EXPECT_EQ(tree().currentItem(), first);
    EXPECT_TRUE(wholeInView(first));
    shot("tree-up-to-top");
}

// ---- A new database: the empty folder's hint and the empty tree area.

TEST(Accept, TreeNewDatabase) {
    StepAnswers answers;
    QAction* newDb = acc::menuItem({QStringLiteral("File"), QStringLiteral("New database...")});
    ASSERT_NE(newDb, nullptr);
    newDb->trigger();
    idle();
    shot("tree-new-database");
    ASSERT_TRUE(acc::runPaths().db != DbPath) << "the new database was not opened";
    // Its empty folder's hint is true there: the Add menu offers the new
    // database's form, by its name.
    MainForm& m = mainWindow();
    EXPECT_EQ(frEmptyFolderHint(), txtGet(kEmptyFolderText, 1));
    std::vector<std::string> formEntries;
    for (int i = 0; m.mnuAddRec2.Exists(i); ++i)
        if (m.mnuAddRec2.Item(i).isVisible()) formEntries.push_back(codecFromQString(m.mnuAddRec2.Item(i).text()));
    EXPECT_EQ(formEntries, std::vector<std::string>{"Form"});
    EXPECT_TRUE(m.mnuAdd->menuAction()->isVisible());
    const auto faults = acc::layoutFaults(m);
    EXPECT_TRUE(faults.empty()) << acc::describeFaults("new database", faults);

    // Right-click below the last folder.
    const int topCount = tree().topLevelItemCount();
    const QRect lastRow = tree().visualItemRect(tree().topLevelItem(topCount - 1));
    const QPoint empty(lastRow.left() + 40, lastRow.bottom() + 60);
    ASSERT_LT(empty.y(), tree().viewport()->height());
    ASSERT_EQ(tree().itemAt(empty), nullptr);
    answers.typed = "Projects";
    QTest::mouseClick(tree().viewport(), Qt::RightButton, {}, empty);
    idle();
    shot("tree-new-folder-made");
    EXPECT_EQ(answers.menuItems, std::vector<std::string>{
                                     codecFromQString(acc::plainCaption(mainWindow().mnuAddFolder.Item(0).text()))})
        << "no menu, or not the Add a folder item, on the empty tree area";
    ASSERT_EQ(tree().topLevelItemCount(), topCount + 1) << "no folder was made";
    // At the end of the top folders, above the Recycle Bin.
    EXPECT_EQ(itemName(tree().topLevelItem(topCount - 1)), "Projects");
    EXPECT_EQ(itemName(tree().topLevelItem(topCount)), "Recycle Bin");
    EXPECT_EQ(RootNow.name, "Projects") << "the new folder is not the one shown";
}

// ---- The clone's offered name and the rename's question.

TEST(Accept, TreeCloneAndRename) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();  // the folder opens a few ticks after it is chosen
    ASSERT_EQ(RootNow.name, "Clients");
    StepAnswers answers;
    answers.cancelInput = true;
    QAction* clone = acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Clone the folder...")});
    ASSERT_NE(clone, nullptr);
    ASSERT_TRUE(clone->isEnabled());
    clone->trigger();
    idle();
    QAction* rename = acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Rename...")});
    ASSERT_NE(rename, nullptr);
    rename->trigger();
    idle();
    ASSERT_EQ(answers.offered.size(), 2u);
    EXPECT_EQ(answers.offered[0], "Clients (copy)") << "the copy is offered its original's name";
    // The question says what the copy holds: the folder's settings, no records.
    EXPECT_NE(answers.prompts[0].find("records and subfolders are not"), std::string::npos)
        << "the clone's question does not say that records are not copied: " << answers.prompts[0];
    EXPECT_EQ(answers.prompts[1], "New name of the folder:");
    EXPECT_EQ(answers.offered[1], "Clients");
    EXPECT_EQ(RootNow.name, "Clients") << "a cancelled rename changed the name";
}

// ---- A fault's notification and the database log.

TEST(Accept, TreeFaultNotice) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t notes = NotifyList.count;
    QTimer::singleShot(0, &m, [] { throw std::logic_error("test fault from a queued call"); });
    idle();
    shot("tree-fault-notice");
    ASSERT_EQ(NotifyList.count, notes + 1);
    ASSERT_TRUE(ACC_EVENTUALLY(m.NotifyPic.isVisible()));
    // The panel lies inside the window, its text readable whole: the plain
    // sentence, no internal detail, no scrolling needed.
    const QString text = m.NotifyText.toPlainText();
    EXPECT_TRUE(text.contains(codecToQString(txtGet(9737, 0)))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("test fault"))) << text.toStdString();
    EXPECT_EQ(m.NotifyText.verticalScrollBar()->maximum(), 0) << "the notification's text is cut: " << text.toStdString();
    EXPECT_TRUE(m.rect().contains(QRect(m.NotifyPic.mapTo(&m, QPoint(0, 0)), m.NotifyPic.size())));
    const auto panelFaults = acc::layoutFaults(m);
    EXPECT_TRUE(panelFaults.empty()) << acc::describeFaults("main window with the notification", panelFaults);
    Label& logLink = m.NotifyLab[0];
    ASSERT_TRUE(ACC_EVENTUALLY(logLink.isVisible())) << "the notification has no Log link";
    EXPECT_EQ(logLink.Caption(), txtGet(4920, 0));
    EXPECT_GE(logLink.width(), logLink.sizeHint().width()) << "the Log link's caption is cut";

    // Log opens the database log with the fault's details as its newest
    // line.
    QTest::mouseClick(&logLink, Qt::LeftButton, {}, QPoint(4, logLink.height() / 2));
    idle();
    NetForm* log = nwNetFormIfMade();
    ASSERT_NE(log, nullptr) << "Log opened no window";
    ASSERT_TRUE(log->isVisible());
    shot("tree-log-window");
    const auto faults = acc::layoutFaults(*log);
    EXPECT_TRUE(faults.empty()) << acc::describeFaults("log window", faults);
    ASSERT_GT(log->logList.Model().DataRows(), 0);
    EXPECT_TRUE(QString::fromStdString(log->logList.Model().CellText(1, kNetColDesc))
                    .contains(QStringLiteral("test fault from a queued call")))
        << log->logList.Model().CellText(1, kNetColDesc);
    EXPECT_EQ(log->logList.Model().CellText(1, kNetColType), "error");
    QTest::keyClick(log, Qt::Key_Escape);
    idle();
    EXPECT_TRUE(ACC_EVENTUALLY(!(log->isVisible()))) << "Escape did not close the log";

    // File > Database log... opens the same window.
    QAction* item = acc::menuItem({QStringLiteral("File"), QStringLiteral("Database log...")});
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    idle();
    EXPECT_EQ(nwNetFormIfMade(), log);
    EXPECT_TRUE(log->isVisible());
    shot("tree-log-from-menu");
    QTest::mouseClick(&log->CancelButt, Qt::LeftButton);
    idle();
    EXPECT_TRUE(ACC_EVENTUALLY(!(log->isVisible())));
    // Hide closes the panel; the program goes on.
    QTest::mouseClick(&m.NotifyLab[2], Qt::LeftButton, {}, QPoint(4, m.NotifyLab[2].height() / 2));
    idle();
    EXPECT_TRUE(ACC_EVENTUALLY(!m.NotifyPic.isVisible()));
}

}  // namespace
