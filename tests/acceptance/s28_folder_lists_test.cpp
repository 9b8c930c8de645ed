// Acceptance checks of which folder a click in the tree shows and of the
// Recycle Bin's Clone: the demo's "Done" button on an order of Open leaves
// the order beside it in Open, also after that order is changed and left;
// an order whose own folder field names Done while Open lists it (a file
// such a save left) is shown in Open, and its Done button moves it; Folder
// > Clone the folder... is greyed on the Recycle Bin and on a folder inside
// it, saying why, and the help says so. See docs/acceptance.md.
#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/textable.h"
#include "forms/formglobals.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "pagesteps.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "sheets/sheetgrid.h"
#include "steps.h"

namespace {

using acc::idle;
using acc::mainWindow;
using acc::shot;

// Opens every node of the tree (its subfolders' rows are made as a node
// opens), as a user opening the arrows does.
void openWholeTree() {
    QTreeWidget& tree = mainWindow().MainList;
    for (int depth = 0; depth < 16; ++depth) {
        std::vector<QTreeWidgetItem*> closed;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            if ((*it)->childCount() > 0 && !(*it)->isExpanded()) closed.push_back(*it);
        if (closed.empty()) return;
        for (QTreeWidgetItem* item : closed) item->setExpanded(true);
        idle();
    }
}

// Clicks a folder's name in the tree as a user does (the tree opens the
// folder as the button goes down); false when no row shows the name.
bool clickFolder(const QString& name) {
    QTreeWidget& tree = mainWindow().MainList;
    openWholeTree();
    const auto found = tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) return false;
    QTreeWidgetItem* item = found.front();
    tree.scrollToItem(item);
    // On the folder's icon and name: the tree takes a press beside them for
    // none.
    const QRect row = tree.visualItemRect(item);
    const int label = tree.iconSize().width() + tree.fontMetrics().horizontalAdvance(item->text(0));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(row.left() + label / 2, row.center().y()));
    return idle();
}

RecordRec storedRecord(int32_t id) {
    RecordRec r;
    neLoadAdRec(id, r, true, false);
    return r;
}

std::vector<int32_t> storedList(int32_t folderId) {
    FolderRec f;
    neLoadFolderRaw(folderId, f);
    return std::vector<int32_t>(f.recordIds.begin(), f.recordIds.begin() + std::max(f.recordCount, 0));
}

bool lists(int32_t folderId, int32_t recordId) {
    const std::vector<int32_t> ids = storedList(folderId);
    return std::find(ids.begin(), ids.end(), recordId) != ids.end();
}

// The record ids of the main list's rows, top down.
std::vector<int32_t> listedRows() {
    const GridStore& model = std::as_const(mainWindow().MainGrid.Model());
    std::vector<int32_t> ids;
    for (int32_t row = model.HeaderRows(); row < model.HeaderRows() + model.DataRows(); ++row)
        ids.push_back(std::atoi(model.CellText(model.RowNumberAt(row), kGridIdCol).c_str()));
    return ids;
}

// A visible button of the main window's form with this caption.
QAbstractButton* formButton(const QString& caption) {
    for (QAbstractButton* b : mainWindow().MainPic.findChildren<QAbstractButton*>())
        if (b->isVisible() && acc::plainCaption(b->text()) == caption) return b;
    return nullptr;
}

// A visible text box of the main window's form holding text.
QLineEdit* formBoxShowing(const QString& text) {
    for (QLineEdit* box : mainWindow().MainPic.findChildren<QLineEdit*>())
        if (box->isVisible() && box->text() == text) return box;
    return nullptr;
}

// The ids of Open and Done, each found by clicking it.
std::pair<int32_t, int32_t> openAndDone() {
    int32_t open = 0, done = 0;
    if (clickFolder(QStringLiteral("Done"))) done = RootNow.id;
    if (clickFolder(QStringLiteral("Open"))) open = RootNow.id;
    return {open, done};
}

// ---- The folder a click shows.

// Orders > Open, its second order chosen and its "Done" button pressed: the
// order goes to Done and the first one becomes current. That one's pages
// changed and left by a click on Translators stay filed under Open, and a
// click on Open then shows Open's list with it.
TEST(Accept, S28DoneButtonLeavesTheNextOrderInOpen) {
    MainForm& m = mainWindow();
    const auto [open, done] = openAndDone();
    ASSERT_GT(open, 0);
    ASSERT_GT(done, 0);
    ASSERT_EQ(RootNow.id, open);
    const std::vector<int32_t> orders = storedList(open);
    ASSERT_EQ(orders.size(), 2u);
    const int32_t first = orders[0], second = orders[1];

    ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows() + 1));
    ASSERT_TRUE(ACC_EVENTUALLY(RecordNow.id == second));
    QAbstractButton* button = formButton(QStringLiteral("Done"));
    ASSERT_NE(button, nullptr) << "the order's form shows no Done button";
    acc::click(*button);
    ASSERT_TRUE(ACC_EVENTUALLY(lists(done, second) && !lists(open, second))) << "the order did not go to Done";
    ASSERT_TRUE(ACC_EVENTUALLY(RecordNow.id == first)) << "the order beside it is not current";
    EXPECT_EQ(adRecordFolderId(RecordNow), open) << "the current order is held as one of Done";
    shot("s28-done-pressed");

    const RecordRec before = storedRecord(first);
    QLineEdit* pages = nullptr;
    ASSERT_TRUE(ACC_EVENTUALLY((pages = formBoxShowing(QStringLiteral("35"))) != nullptr)) << "no Pages box with 35";
    pages->setFocus();
    QTest::keyClick(pages, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(pages, QStringLiteral("40"));
    ASSERT_TRUE(clickFolder(QStringLiteral("Translators")));
    ASSERT_TRUE(ACC_EVENTUALLY(!neRecordsEqual(before, storedRecord(first)))) << "the changed order was not saved";
    EXPECT_TRUE(lists(open, first));
    EXPECT_EQ(storedRecord(first).folderId, open) << "the order left in Open was stored as one of Done";

    ASSERT_TRUE(clickFolder(QStringLiteral("Open")));
    shot("s28-open-clicked");
    EXPECT_EQ(RootNow.id, open) << "a click on Open showed " << RootNow.name;
    EXPECT_EQ(listedRows(), std::vector<int32_t>{first});
    EXPECT_EQ(RecordNow.id, first);
    const QTreeWidgetItem* chosen = m.MainList.currentItem();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->text(0).toStdString(), "Open") << "the tree chose another folder";
}

// The database as such a save left it: the first order of Open names Done
// as its folder (written so on purpose), Done does not list it. A click on
// Open shows Open's orders with it first, and its Done button moves it.
TEST(Accept, S28OrderFiledUnderDoneShownInOpen) {
    MainForm& m = mainWindow();
    const auto [open, done] = openAndDone();
    ASSERT_GT(open, 0);
    ASSERT_GT(done, 0);
    const std::vector<int32_t> orders = storedList(open);
    ASSERT_FALSE(orders.empty());
    const int32_t first = orders[0];
    ASSERT_TRUE(clickFolder(QStringLiteral("Translators")));
    {
        RecordRec r = storedRecord(first);
        ASSERT_EQ(r.folderId, open);
        r.folderId = done;
        int32_t writer = -1;
        neWriteRecord(r, writer);
        neForgetCachedRecord(first);
        ASSERT_EQ(storedRecord(first).folderId, done);
    }

    ASSERT_TRUE(clickFolder(QStringLiteral("Open")));
    shot("s28-misfiled-open");
    EXPECT_EQ(RootNow.id, open) << "a click on Open showed " << RootNow.name;
    EXPECT_EQ(listedRows(), orders);
    EXPECT_EQ(RecordNow.id, first);
    const QTreeWidgetItem* chosen = m.MainList.currentItem();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->text(0).toStdString(), "Open");

    QAbstractButton* button = formButton(QStringLiteral("Done"));
    ASSERT_NE(button, nullptr);
    acc::click(*button);
    EXPECT_TRUE(ACC_EVENTUALLY(lists(done, first) && !lists(open, first))) << "the order did not go to Done";
    EXPECT_EQ(storedRecord(first).folderId, done);
    EXPECT_EQ(adGetData(storedRecord(first), -27), std::to_string(open)) << "its previous folder";
}

// ---- The Recycle Bin is not cloned.

// Folder > Clone the folder... is greyed on the Recycle Bin and on a folder
// deleted into it, its tooltip saying why; on Clients it is offered. The
// help says so.
TEST(Accept, S28RecycleBinNotCloned) {
    const auto cloneItem = [] {
        return acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Clone the folder...")});
    };
    ASSERT_TRUE(clickFolder(QStringLiteral("Clients")));
    QAction* clone = cloneItem();
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->isEnabled()) << "Clone is greyed on Clients";

    ASSERT_TRUE(clickFolder(QStringLiteral("Recycle Bin")));
    ASSERT_EQ(RootNow.id, Head.recycleBinId);
    clone = cloneItem();
    ASSERT_NE(clone, nullptr);
    EXPECT_FALSE(clone->isEnabled()) << "Clone is offered on the Recycle Bin";
    EXPECT_EQ(clone->toolTip().toStdString(), "The Recycle Bin cannot be cloned: a copy of it would be a second bin.");
    shot("s28-bin-clone-greyed");

    // "Pages by language" deleted goes into the bin.
    ASSERT_TRUE(clickFolder(QStringLiteral("Pages by language")));
    const int32_t pages = RootNow.id;
    QAction* del = acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Delete the folder")});
    ASSERT_NE(del, nullptr);
    del->trigger();
    FolderRec moved;
    ASSERT_TRUE(ACC_EVENTUALLY((neLoadFolderRaw(pages, moved), moved.parentId == Head.recycleBinId)));
    ASSERT_TRUE(clickFolder(QStringLiteral("Pages by language")));
    ASSERT_EQ(RootNow.id, pages);
    clone = cloneItem();
    ASSERT_NE(clone, nullptr);
    EXPECT_FALSE(clone->isEnabled()) << "Clone is offered on a folder in the Recycle Bin";
    EXPECT_EQ(clone->toolTip().toStdString(),
              "The folder Pages by language lies in the Recycle Bin: drag it out of the bin before cloning it.");

    const std::string page = acc::helpPageText("folders.htm");
    EXPECT_NE(page.find("greyed on the Recycle Bin and on the folders in it"), std::string::npos) << page;
}

}  // namespace
