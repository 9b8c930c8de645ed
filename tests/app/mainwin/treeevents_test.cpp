// The folder tree of the main window: a press opens its folder at once, a
// keyboard choice a few animation ticks later, placeholders give way to
// subfolders when a node opens.
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <vector>

#include "core/partext.h"
#include "core/services.h"
#include "dialogs/rights.h"
#include "persist/lookups.h"
#include "persist/nethooks.h"
#include "persist/recvalues.h"
#include "persist/records.h"
#include "sheets/mainsurface.h"
#include "ui/modal.h"
#include "ui/picbox.h"
#include "fake_services.h"
#include "ui_harness.h"
#include "views/viewstate.h"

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

namespace kzmtest {
namespace {

// The tree with a folder drag recorded instead of run, right 21 switched as
// a test needs, and the Recycle Bin being "Locked" (8) with "Below" (9).
class TreeDragTest : public MainEventsTest {
protected:
    void SetUp() override {
        MainEventsTest::SetUp();
        savedStarter = mwFolderDragStarter();
        mwFolderDragStarter() = [this](MainForm&, int32_t id) { dragged.push_back(id); };
        savedBin = Head.recycleBinId;
        Head.recycleBinId = kLocked;
        uiSetModalResponder(&modals);
    }
    void TearDown() override {
        uiSetModalResponder(nullptr);
        mwFolderDragStarter() = savedStarter;
        Head.recycleBinId = savedBin;
        RightsEnabled[kRightEditFolders] = 1;
        RightsEnabled[kRightFolderMenu] = 1;
        GroupMayEditFolders = -1;
        netHooksReset();
        MainEventsTest::TearDown();
    }
    static int32_t parentOf(int32_t id) {
        FolderRec f;
        neLoadFolderRaw(id, f);
        return f.parentId;
    }
    static std::vector<int32_t> subfoldersOf(int32_t id) {
        FolderRec f;
        neLoadFolderRaw(id, f);
        return std::vector<int32_t>(f.subfolderIds.begin(), f.subfolderIds.begin() + f.subfolderCount);
    }
    // A point on folder id's row, right of its label.
    QPoint besideLabel(int32_t id, int yTwips) const {
        const QRect r = tree().NodeRectPx(tree().Node(adFolderNodeKey(id)));
        return {uiPxToTwips(r.right() + 20), yTwips};
    }
    std::function<void(MainForm&, int32_t)> savedStarter;
    std::vector<int32_t> dragged;
    int32_t savedBin = -1;
    ScriptedModals modals;
};

TEST_F(TreeDragTest, AFolderDragNeedsVerticalTravelRightsAndAPressOnANode) {
    const QPoint work = nodeCentre(kWork);
    struct Case {
        const char* name;
        QPoint press;
        int dx, dy, button;
        bool right21, mayEdit;
        bool starts;
    };
    const Case cases[] = {
        {"51 twips down", work, 0, 51, 1, true, true, true},
        {"51 twips up", work, 0, -51, 1, true, true, true},
        {"exactly 50 twips", work, 0, 50, 1, true, true, false},
        {"far sideways only", work, 2000, 0, 1, true, true, false},
        {"the right button", work, 0, 200, 2, true, true, false},
        {"without right 21", work, 0, 200, 1, false, true, false},
        {"folder structure locked", work, 0, 200, 1, true, false, false},
        {"press beside the labels", QPoint(uiPxToTwips(240), work.y()), 0, 200, 1, true, true, false},
    };
    for (const Case& c : cases) {
        frSetRoot(kWork, 0, 0);
        tree().SetSelectedItem(tree().Node(adFolderNodeKey(kWork)));
        TreePressX = c.press.x();
        TreePressY = c.press.y();
        DropRowFolder = 77;
        RightsEnabled[kRightEditFolders] = c.right21 ? 1 : 0;
        GroupMayEditFolders = c.mayEdit ? -1 : 0;
        dragged.clear();
        EXPECT_EQ(mwTreeMouseMove(window(), c.button, c.press.x() + c.dx, c.press.y() + c.dy), c.starts) << c.name;
        EXPECT_EQ(dragged, c.starts ? std::vector<int32_t>{kWork} : std::vector<int32_t>{}) << c.name;
        if (c.starts) {
            EXPECT_EQ(DropRowFolder, 0) << c.name << ": a drag starts with no row";
        }
    }
    // A stale press (the pointer left the tree) never starts one.
    TreePressX = TreePressY = kTreePressNone;
    EXPECT_FALSE(mwTreeMouseMove(window(), 1, work.x(), work.y() + 500));
}

TEST_F(TreeDragTest, TheInsertionLineMarksBeforeOrAfterTheRowBesideTheLabels) {
    PicBox& line = *mainSurface().LinePic;
    const int top = nodeTop(kPage), bottom = nodeBottom(kPage);
    struct Case {
        const char* name;
        int y;
        int16_t after;
    };
    const Case cases[] = {
        {"top pixel row", top, 1},
        {"bottom pixel row", bottom - TwipsPerPixelY, -1},
    };
    for (const Case& c : cases) {
        DropRowFolder = 0;
        const QPoint at = besideLabel(kPage, c.y);
        mwTreeFolderDragOver(window(), at.x(), at.y());
        EXPECT_EQ(DropRowFolder, kPage) << c.name;
        EXPECT_EQ(DropAfterRow, c.after) << c.name;
        EXPECT_TRUE(line.isVisibleTo(&window())) << c.name;
        EXPECT_FALSE(tree().DropHighlight()) << c.name;
        // Before: 30 twips under the row's top; after: 15 under its bottom.
        const int expectTop = tree().Top() + (c.after == 1 ? top - TwipsPerPixelY + 30 : bottom + 15);
        EXPECT_NEAR(line.Top(), expectTop, TwipsPerPixelY) << c.name;
        EXPECT_GT(line.Width(), 50) << c.name;
    }
    // The exact middle of an odd row counts as before.
    const int rows = (bottom - top) / TwipsPerPixelY;
    if (rows % 2 == 1) {
        const QPoint mid = besideLabel(kPage, top + rows / 2 * TwipsPerPixelY);
        mwTreeFolderDragOver(window(), mid.x(), mid.y());
        EXPECT_EQ(DropAfterRow, 1) << "halfway";
    }
    // Over a label: that folder is the target and the line goes.
    const QPoint onWork = nodeCentre(kWork);
    mwTreeFolderDragOver(window(), onWork.x(), onWork.y());
    EXPECT_EQ(tree().DropHighlight().Key(), adFolderNodeKey(kWork));
    EXPECT_FALSE(line.isVisibleTo(&window()));
    // Below the last node: no row, the last row and side stay.
    DropRowFolder = kPage;
    DropAfterRow = -1;
    mwTreeFolderDragOver(window(), uiPxToTwips(100), uiPxToTwips(390));
    EXPECT_EQ(DropRowFolder, kPage);
    EXPECT_EQ(DropAfterRow, -1);
}

TEST_F(TreeDragTest, AFolderDropMovesIntoTheTargetOrBetweenRows) {
    // Onto a folder: appended to its subfolders.
    frSetRoot(kPage, 0, 0);
    const QPoint onWork = nodeCentre(kWork);
    mwTreeFolderDragOver(window(), onWork.x(), onWork.y());
    mwTreeFolderDrop(window(), onWork.x(), onWork.y(), true);
    EXPECT_EQ(parentOf(kPage), kWork);
    EXPECT_EQ(subfoldersOf(kWork), (std::vector<int32_t>{kEmpty, kPage}));
    EXPECT_FALSE(mainSurface().LinePic->isVisibleTo(&window()));

    // Between rows: into the row folder's parent, before or after it.
    std::vector<int32_t> before = subfoldersOf(3);
    const auto locked = std::find(before.begin(), before.end(), kLocked);
    ASSERT_NE(locked, before.end());
    before.insert(locked, kEmpty);
    std::vector<int32_t> after = subfoldersOf(3);
    after.insert(std::find(after.begin(), after.end(), kLocked) + 1, kEmpty);
    struct Case {
        const char* name;
        int16_t after;
        std::vector<int32_t> mainList;
    };
    const Case cases[] = {
        {"before Locked", 1, before},
        {"after Locked", -1, after},
    };
    for (const Case& c : cases) {
        frSetRoot(kEmpty, 0, 0);
        tree().SetDropHighlight({});
        DropRowFolder = kLocked;
        DropAfterRow = c.after;
        mwTreeFolderDrop(window(), 0, uiPxToTwips(390), true);
        EXPECT_EQ(parentOf(kEmpty), 3) << c.name;
        EXPECT_EQ(subfoldersOf(3), c.mainList) << c.name;
    }
}

TEST_F(TreeDragTest, RecordsDroppedOnAFolderMoveUnlessItRefusesThem) {
    frSetRoot(kWork, 15, 0);
    ASSERT_EQ(RecordNow.id, 15);
    // MainGrid's selection, as the records layer sees it.
    views_.selected = {15};
    QMimeData records;
    records.setText(QStringLiteral("txr_records"));
    takeMessages();
    // On empty tree space: nothing moves, nothing is said.
    mwTreeDataDrop(window(), &records, uiPxToTwips(100), uiPxToTwips(390));
    EXPECT_EQ(RootNow.recordCount, 3);
    EXPECT_TRUE(takeMessages().empty());
    // Onto a folder that refuses record drags: told, nothing moves.
    setFolderKey(kPage, "root_block_drag", "1");
    const QPoint page = nodeCentre(kPage);
    mwTreeDataDrop(window(), &records, page.x(), page.y());
    EXPECT_EQ(tree().DropHighlight().Key(), adFolderNodeKey(kPage));
    const std::vector<std::string> told = takeMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("3960/0", 0), 0u);
    FolderRec target;
    neLoadFolderRaw(kPage, target);
    EXPECT_EQ(target.recordCount, 1);
    // Onto Empty: the selected record moves there; not when the records
    // come from another program's window (another database).
    tree().Node(adFolderNodeKey(kEmpty)).EnsureVisible();
    QApplication::processEvents();
    const QPoint empty = nodeCentre(kEmpty);
    mwTreeDataDrop(window(), &records, empty.x(), empty.y(), false);
    EXPECT_TRUE(takeMessages().empty());
    neLoadFolderRaw(kEmpty, target);
    EXPECT_EQ(target.recordCount, 0) << "another window's records moved this window's selection";
    mwTreeDataDrop(window(), &records, empty.x(), empty.y());
    for (const std::string& t : takeMessages()) ADD_FAILURE() << t;
    neLoadFolderRaw(kEmpty, target);
    EXPECT_EQ(std::vector<int32_t>(target.recordIds.begin(), target.recordIds.begin() + target.recordCount),
              (std::vector<int32_t>{15}));
}

TEST_F(TreeDragTest, TheDeleteKeyByWhereTheFolderLies) {
    struct Case {
        const char* name;
        int32_t folder;
        bool remote, right21;
        const char* asked;  // message expected ("" none)
        int answer;
        int32_t parentAfter;  // 0: the folder is gone
        bool focusBack;
    };
    const Case cases[] = {
        {"the Recycle Bin", kLocked, false, true, "520/0", vbOK, 3, true},
        {"inside the bin, No", kBelow, false, true, "520/2", vbNo, kLocked, true},
        {"inside the bin, shared", kBelow, true, true, "1850/2", vbOK, kLocked, false},
        {"elsewhere without right 21: says why", kEmpty, false, false, "9866/0", vbOK, kWork, true},
        {"elsewhere", kEmpty, false, true, "", 0, kLocked, true},
        {"inside the bin, Yes", kBelow, false, true, "520/2", vbYes, 0, true},
    };
    setText(9866, {"9866/0"});  // the group may not change the folders
    for (const Case& c : cases) {
        frSetRoot(c.folder, 0, 0);
        ASSERT_EQ(RootNow.id, c.folder) << c.name;
        netHooks().netMode = [&c] { return c.remote ? kNetServer : kNetLocal; };
        RightsEnabled[kRightEditFolders] = c.right21 ? 1 : 0;
        window().MainGrid.setFocus();
        QApplication::processEvents();
        if (*c.asked) box_.expect(c.asked, c.answer);
        takeMessages();
        mwTreeKeyUp(window(), 46);
        const std::vector<std::string> told = takeMessages();
        if (*c.asked) {
            ASSERT_EQ(told.size(), 1u) << c.name;
            EXPECT_EQ(told[0].rfind(c.asked, 0), 0u) << c.name << ": " << told[0];
        } else {
            EXPECT_TRUE(told.empty()) << c.name << ": " << (told.empty() ? "" : told[0]);
        }
        if (c.parentAfter) {
            EXPECT_EQ(parentOf(c.folder), c.parentAfter) << c.name;
        } else {
            EXPECT_FALSE(neIsFolderId(c.folder)) << c.name;
        }
        EXPECT_EQ(tree().hasFocus(), c.focusBack) << c.name;
    }
}

TEST_F(TreeDragTest, TheFolderPopupCopiesTheVisibleAddItems) {
    MainForm& m = window();
    m.mnuAddFolder.SetCaption(0, "New folder");
    const char* forms[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        m.mnuAddRec2.SetCaption(i, forms[i]);
        m.mnuAddRec2.Item(i).setData(QString::number(i + 1));
        m.mnuAddRec2.Item(i).setVisible(true);
    }
    std::vector<std::string> shownItems;
    bool addShown = false;
    const auto seePopup = [&](QWidget& w) {
        EXPECT_EQ(&w, m.mnuFolder);
        addShown = m.mnuFolderAdd->menuAction()->isVisible();
        shownItems.clear();
        for (int i = 0; m.mnuFolderAdd2.Exists(i); ++i)
            if (m.mnuFolderAdd2.Item(i).isVisible()) shownItems.push_back(m.mnuFolderAdd2.Caption(i));
        w.hide();
    };
    const QPoint page = nodeCentre(kPage);
    modals.expect("mnuFolder", seePopup);
    mwTreeMouseUp(m, 2, page.x(), page.y());
    modals.verifyAllConsumed();
    EXPECT_TRUE(addShown);
    EXPECT_EQ(shownItems, (std::vector<std::string>{"New folder", "-", "A", "B", "C", "D"}));
    EXPECT_FALSE(m.mnuFolderAdd->menuAction()->isVisible()) << "only in the popup";
    // The third form hidden: only the first two are listed.
    m.mnuAddRec2.Item(2).setVisible(false);
    modals.expect("mnuFolder", seePopup);
    mwTreeMouseUp(m, 2, page.x(), page.y());
    EXPECT_EQ(shownItems, (std::vector<std::string>{"New folder", "-", "A", "B"}));
    // Without right 10: no popup (an unscripted one fails).
    RightsEnabled[kRightFolderMenu] = 0;
    mwTreeMouseUp(m, 2, page.x(), page.y());
    modals.verifyAllConsumed();
}

// The empty area below the nodes has its own menu: the Add menu's folder
// item, which makes a top-level folder; it is offered only as the Add menu
// offers it.
TEST_F(TreeDragTest, TheEmptyAreaOffersANewTopLevelFolder) {
    MainForm& m = window();
    m.mnuAddFolder.SetCaption(0, "Add a folder...");
    m.mnuAdd->menuAction()->setVisible(true);
    m.mnuAddFolder.Item(0).setVisible(true);
    frSetRoot(kPage, 0, 0);
    const QPoint below(uiPxToTwips(100), uiPxToTwips(390));
    ASSERT_FALSE(m.MainList.HitTest(below.x(), below.y())) << "the point must lie beside the nodes";
    const std::vector<int32_t> before = subfoldersOf(kMainFolderId);

    FakeInputBox input;
    input.answer("Projects");
    std::vector<std::string> items;
    modals.expect(kTreeSpaceMenuName, [&](QWidget& w) {
        auto& menu = static_cast<QMenu&>(w);
        for (QAction* a : menu.actions())
            if (a->isVisible()) items.push_back(a->text().toStdString());
        ASSERT_FALSE(menu.actions().isEmpty());
        menu.actions().front()->trigger();
        w.hide();
    });
    mwTreeMouseUp(m, 2, below.x(), below.y());
    modals.verifyAllConsumed();
    EXPECT_EQ(items, std::vector<std::string>{"Add a folder..."});
    const std::vector<int32_t> after = subfoldersOf(kMainFolderId);
    ASSERT_EQ(after.size(), before.size() + 1) << "one folder made in the main folder, not in Page";
    // The new folder stands above the Recycle Bin, not necessarily last.
    int32_t madeId = 0;
    for (int32_t id : after)
        if (std::find(before.begin(), before.end(), id) == before.end()) madeId = id;
    ASSERT_NE(madeId, 0);
    FolderRec made;
    neLoadFolderRaw(madeId, made);
    EXPECT_EQ(made.name, "Projects");
    EXPECT_EQ(made.parentId, kMainFolderId);

    // No menu where the Add menu offers no folder: the user's group may not
    // change folders, or the Add menu itself is hidden (an unscripted popup
    // fails the test).
    m.mnuAddFolder.Item(0).setVisible(false);
    mwTreeMouseUp(m, 2, below.x(), below.y());
    m.mnuAddFolder.Item(0).setVisible(true);
    m.mnuAdd->menuAction()->setVisible(false);
    mwTreeMouseUp(m, 2, below.x(), below.y());
    // The left button on the empty area does nothing either.
    mwTreeMouseUp(m, 1, below.x(), below.y());
    modals.verifyAllConsumed();
    EXPECT_EQ(subfoldersOf(kMainFolderId).size(), after.size());
}

TEST_F(TreeDragTest, TheAddSubmenuAddsARecordOfTheChosenFormToTheFolder) {
    MainForm& m = window();
    frSetRoot(kEmpty, 0, 0);
    m.mnuFolderAdd2.SetCaption(2, "Person");
    m.mnuFolderAdd2.Item(2).setData(QString::number(FormsTable[1].id));
    mwFolderAddClick(m, 2);
    FolderRec f;
    neLoadFolderRaw(kEmpty, f);
    ASSERT_EQ(f.recordCount, 1);
    RecordRec r;
    neLoadAdRec(f.recordIds[0], r, true, false);
    EXPECT_EQ(r.formId, FormsTable[1].id);
    // The separator and a missing item add nothing.
    mwFolderAddClick(m, 1);
    mwFolderAddClick(m, 9);
    neLoadFolderRaw(kEmpty, f);
    EXPECT_EQ(f.recordCount, 1);
}

TEST_F(TreeDragTest, FilesDroppedOnTheTreeAttachToTheCurrentRecord) {
    frSetRoot(kWork, 16, 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(path)});
    mwTreeDataDrop(window(), &files, uiPxToTwips(100), uiPxToTwips(390));
    RecordRec r;
    neLoadAdRec(16, r, false, false);
    EXPECT_EQ(ParGetNum(adGetData(r, -10), "filen"), 1);
}

}  // namespace
}  // namespace kzmtest
