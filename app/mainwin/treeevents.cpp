// The folder tree's events in the main window (see treeevents.h).
#include "mainwin/treeevents.h"

#include <QCursor>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <string>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/launchers.h"
#include "dialogs/rights.h"
#include "mainwin/cmdstates.h"
#include "mainwin/guarded.h"
#include "persist/model.h"
#include "records/folderops.h"
#include "records/gridops.h"
#include "records/recadd.h"
#include "records/services.h"
#include "sheets/mainsurface.h"
#include "ui/geometry.h"
#include "ui/modal.h"
#include "views/delcmds.h"
#include "views/drops.h"
#include "views/viewstate.h"
#include "dialogs/dlgutil.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "ui/treeview.h"
#include "mainwin/statusline.h"
#include "views/foldercmds.h"
#include "views/foldertree.h"
#include "views/rootopen.h"

// Turns mouse, key and drag events on the folder tree into opening, moving, deleting, renaming and
// creating folders and into record moves. A press selects a node and opens its folder, so the
// drag, key and popup routines that follow work on RootNow rather than on the node itself. During
// a folder drag each move leaves its result in the tree's drop highlight or in DropRowFolder and
// DropAfterRow, and the drop reads these instead of its own point. An event filter on the tree's
// viewport feeds the drag routines, converting pixels to twips.
int16_t FolderOpenCountdown = 0;
int32_t TreePressX = kTreePressNone;
int32_t TreePressY = kTreePressNone;
int32_t DropRowFolder = 0;
int16_t DropAfterRow = 1;

namespace {

// The content type of a folder showing query results.
constexpr int kQueryFolderContent = 2;

// Needs at least one character after the prefix: "root12" passes, a bare "root" does not. The rest
// is not checked for digits.
bool isFolderKey(const std::string& key) { return key.size() > 4 && key.compare(0, 4, "root") == 0; }

// The key codes of Delete and F2.
constexpr int kKeyDelete = 46;
constexpr int kKeyF2 = 113;
// The folder-structure lock of the user's group is off.
bool mayEditFolders() { return GroupMayEditFolders != 0; }

void hideLine() {
    if (PicBox* line = mainSurface().LinePic) line->hide();
}

// The key of the node under (x, y); empty beside the labels.
std::string keyAt(const TreeViewCtl& tree, int x, int y) {
    // A miss gives a null node, which is turned into an empty key here so that the row scans can
    // compare plain strings.
    const TreeNode node = tree.HitTest(x, y);
    return node ? node.Key() : std::string();
}

// The program's own folder drag.
void startFolderDrag(MainForm& m, int32_t folderId) {
    // The tree is the drag's source, which is how the event filter recognises a folder drag that
    // began here.
    QDrag drag(&m.MainList);
    auto* mime = new QMimeData;  // the drag owns it
    // The drop looks for this format but does not read the id back; it moves RootNow.
    mime->setData(QString::fromLatin1(kFolderDragMime), QByteArray::number(folderId));
    drag.setMimeData(mime);
    // exec returns after the drop or after a cancelled drag, so the hideLine below also clears the
    // line when nothing was dropped.
    drag.exec(Qt::MoveAction, Qt::MoveAction);
    hideLine();
}

// Draws the insertion line: white, a grey line along its top and a black one
// 15 twips lower.
void drawInsertionLine(PicBox& line, int left, int top, int width) {
    // The two strokes are shifted by 30 twips against each other: with a width of 350 the grey one
    // runs from 0 to 320 and the black one from 30 to 350.
    line.Move(left, top, width, 2 * TwipsPerPixelY);
    line.SetBackColor(0xFFFFFF);
    line.Cls();
    line.Line(0, 0, width - 30, 0, 0xC8C8C8);
    line.Line(30, 15, width, 15, 0);
    line.setVisible(true);
    line.raise();
}

// Takes drags over the tree's viewport to the routines, in twips relative to
// the tree.
class TreeDropFilter final : public QObject {
public:
    TreeDropFilter(MainForm& m, QObject* parent) : QObject(parent), m_(m) {}

protected:
    // Returning true keeps the handled drag events from the tree's own processing; other events go
    // on to the base class.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // The cast also holds for DragEnter, because QDragEnterEvent derives from
            // QDragMoveEvent.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            const QPoint at = toTree(watched, drag->position().toPoint());
            if (drag->mimeData()->hasFormat(QString::fromLatin1(kFolderDragMime)))
                mwGuarded("MainList_DragOver", [&] { mwTreeFolderDragOver(m_, at.x(), at.y()); });
            else
                mwGuarded("MainList_OLEDragOver", [&] { mwTreeDataDragOver(m_, at.x(), at.y()); });
            // Accepted wherever the pointer is, even where a drop will do nothing: Qt delivers no
            // Drop event after a refused move.
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::DragLeave:
            hideLine();
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QPoint at = toTree(watched, drop->position().toPoint());
            const QMimeData* data = drop->mimeData();
            if (data->hasFormat(QString::fromLatin1(kFolderDragMime))) {
                const bool fromTree = drop->source() == &m_.MainList;
                mwGuarded("MainList_DragDrop", [&] { mwTreeFolderDrop(m_, at.x(), at.y(), fromTree); });
            } else {
                // A drag from another program has no source here.
                const bool fromHere = drop->source() != nullptr;
                mwGuarded("MainList_OLEDragDrop", [&] { mwTreeDataDrop(m_, data, at.x(), at.y(), fromHere); });
            }
            drop->acceptProposedAction();
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    // Event positions are relative to the viewport, while the routines expect the tree's own
    // origin, so the point is mapped before it is converted. The cast relies on the filter being
    // installed on a widget.
    QPoint toTree(QObject* watched, QPoint viewportPos) const {
        const QPoint c = static_cast<QWidget*>(watched)->mapTo(&m_.MainList, viewportPos);
        return {uiPxToTwips(c.x()), uiPxToTwips(c.y())};
    }
    MainForm& m_;
};

// The menu of the tree's empty area, made on first use and owned by the
// tree; its one item takes the caption of the Add menu's folder item.
QMenu& treeSpaceMenu(MainForm& m) {
    // The object name is the only record that the menu exists; no pointer is kept elsewhere.
    auto* menu = m.MainList.findChild<QMenu*>(QString::fromLatin1(kTreeSpaceMenuName), Qt::FindDirectChildrenOnly);
    if (menu) return *menu;
    menu = new QMenu(&m.MainList);  // the tree owns it
    menu->setObjectName(QString::fromLatin1(kTreeSpaceMenuName));
    QAction* add = menu->addAction(QString());
    add->setObjectName(QStringLiteral("mnuTreeSpaceAdd"));
    // With the window as context object the connection ends when the window is destroyed. The
    // access check runs again at the click, apart from the greying done when the menu opens.
    QObject::connect(add, &QAction::triggered, &m,
                     [] { mwGuarded("mnuTreeSpaceAdd_Click", [] {
                         if (mwMayRun(AccessCmd::AddTopFolder)) adPromptNewFolder(kMainFolderId, 0);
                     }); });
    return *menu;
}

}  // namespace

// Also returns 0 when no node is selected or the key is not a folder's, so 0 can be tested as
// "nothing to open".
int32_t mwSelectedFolderToOpen(MainForm& m) {
    const TreeNode node = m.MainList.SelectedItem();
    if (!node) return 0;
    const std::string key = node.Key();
    if (!isFolderKey(key)) return 0;
    const int32_t id = suKeyNumber(key);
    // isVisibleTo asks whether the list would show if MainClient did, so the answer does not
    // change while the window itself is hidden.
    const bool resultsOverFolder = m.MReportList.isVisibleTo(m.MainClient) &&
                                   ParGetNum(RootNow.props, "root_content_type") != kQueryFolderContent;
    // The condition groups as (other folder or results shown) ? id : 0. The folder already shown
    // is thus reopened only to replace a results list lying over it.
    return id != RootNow.id || resultsOverFolder ? id : 0;
}

void mwOpenSelectedFolder(MainForm& m) {
    if (const int32_t id = mwSelectedFolderToOpen(m)) frSetRoot(id, 0, 0);
}

void mwTreeNodeClick(MainForm& m, const TreeNode& node) {
    m.MainList.SetDropHighlight(node);
    // Each call restarts the wait, so quick steps through the tree with the keyboard open the last
    // folder reached, not every one passed. After a mouse press the folder is normally open
    // already, and the later opening finds nothing to do.
    FolderOpenCountdown = kFolderOpenTicks;
}

void mwTreeMouseDown(MainForm& m, int button, int x, int y) {
    (void)button;
    if (PleaseWaitActive) return;
    TreePressX = x;
    TreePressY = y;
    // Must come before the opening, which reads the selected node. A press beside the labels
    // clears the selection, so no folder opens and no folder drag can start from it.
    m.MainList.SetSelectedItem(m.MainList.HitTest(x, y));
    mwOpenSelectedFolder(m);
}

void mwTreeExpand(const TreeNode& node) {
    if (!node || !isFolderKey(node.Key()) || !node.Expanded()) return;
    const TreeNode child = node.Child();
    // Once filled, the node's first child no longer has a placeholder key, so opening it again
    // does not load the subfolders twice.
    if (!child || child.Key().compare(0, 4, "subr") != 0) return;
    adTreeExpandFolder(suKeyNumber(node.Key()));
}

void mwTreeAfterLabelEdit(const std::string& newName) { RootNow.name = newName; }

// Returns a reference to one shared function object, so assigning to the result replaces the
// starter for all later drags.
std::function<void(MainForm&, int32_t)>& mwFolderDragStarter() {
    static std::function<void(MainForm&, int32_t)> starter = startFolderDrag;
    return starter;
}

bool mwTreeMouseMove(MainForm& m, int button, int x, int y) {
    (void)x;  // only vertical travel counts
    if (button != 1) {
        hideLine();
        return false;
    }
    if (!m.MainList.SelectedItem()) return false;
    // The distance must be exceeded: after a press at y = 300, a move to 350 starts nothing and
    // one to 351 can start a drag.
    if (std::abs(TreePressY - y) <= kFolderDragTravel) return false;
    // This test, not the distance, stops a cleared press: from kTreePressNone the distance test
    // passes easily, but no node lies at that point.
    if (!m.MainList.HitTest(TreePressX, TreePressY)) return false;
    if (!suHasRight(kRightEditFolders) || !mayEditFolders()) return false;
    // Forgets the row of an earlier drag, so that a drop made before any line is drawn does not
    // reuse it.
    DropRowFolder = 0;
    // One drag per press: the next needs a new press.
    TreePressX = TreePressY = kTreePressNone;
    // Runs after the press is cleared because the standard starter blocks in QDrag::exec, which
    // keeps processing events.
    mwFolderDragStarter()(m, RootNow.id);
    return true;
}

void mwTreeFolderDragOver(MainForm& m, int x, int y) {
    TreeViewCtl& tree = m.MainList;
    const TreeNode over = tree.HitTest(x, y);
    // Beside the labels this sets a null node and so clears the highlight, which sends
    // mwTreeFolderDrop to its between-rows branch.
    tree.SetDropHighlight(over);
    PicBox* line = mainSurface().LinePic;
    // Rounds down to a whole pixel row, so the edge scans step exactly from row to row: with 15
    // twips a pixel, 275 becomes 270.
    const int y0 = y / TwipsPerPixelY * TwipsPerPixelY;
    if (over) {
        hideLine();
        return;
    }
    // The row: the first place from the left, every 100 twips, on a label.
    const int width = tree.Width();
    // Tries 10, 110, 210 and so on. The first hit may lie anywhere inside the label, so its left
    // end is searched for separately further down.
    int xr = 10;
    std::string rowKey;
    for (; xr <= width; xr += 100) {
        rowKey = keyAt(tree, xr, y0);
        if (!rowKey.empty()) break;
    }
    if (rowKey.empty()) return;
    // Its edges, counted in pixel rows from y0, at most 1000 twips each way.
    constexpr int kScanLimit = 1000;
    int up = 0, down = 0;
    int yAbove = y0, yBelow = y0;
    // Both scans stop one pixel row outside the label and both count the starting row. With 15
    // twips a pixel, a label on rows 60 to 315 and y0 = 270, up is 15 with yAbove 45, and down is
    // 4 with yBelow 330.
    while (yAbove > y0 - kScanLimit && keyAt(tree, xr, yAbove) == rowKey) {
        yAbove -= TwipsPerPixelY;
        ++up;
    }
    while (yBelow < y0 + kScanLimit && keyAt(tree, xr, yBelow) == rowKey) {
        yBelow += TwipsPerPixelY;
        ++down;
    }
    DropRowFolder = suKeyNumber(rowKey);
    int top;
    // In that example 4 < 15, so the line goes to 345 below the tree's top and the drop comes
    // after the row. Starting at y0 = 90 instead, up is 3 and down 16: the line goes to 75 and the
    // drop comes before it.
    if (down < up) {
        top = tree.Top() + yBelow + 15;
        DropAfterRow = -1;
    } else {
        top = tree.Top() + yAbove + 30;
        DropAfterRow = 1;
    }
    // The label's extent on the row, every 20 twips.
    int xl = xr;
    while (xl - 20 >= 0 && keyAt(tree, xl - 20, y0) == rowKey) xl -= 20;
    int xe = xr;
    while (xe + 20 <= width && keyAt(tree, xe + 20, y0) == rowKey) xe += 20;
    // The tree's own Left and Top are added because the line is placed in the coordinates of the
    // tree's container, not inside the tree.
    if (line) drawInsertionLine(*line, tree.Left() + xl, top, std::max(0, xe - xl + 50));
}

void mwTreeFolderDrop(MainForm& m, int x, int y, bool fromTree) {
    (void)x;
    (void)y;
    hideLine();
    const int32_t dragged = RootNow.id;
    // The highlight takes precedence over a remembered row: with any node highlighted the routine
    // ends here, even if that node is no folder.
    const TreeNode target = m.MainList.DropHighlight();
    if (target) {
        const std::string key = target.Key();
        if (fromTree && isFolderKey(key)) adMoveFolder(dragged, suKeyNumber(key), -1, -1);
        return;
    }
    // No line has been drawn since the drag began, so there is no place to insert at.
    if (DropRowFolder == 0) return;
    FolderRec row;
    neLoadFolder(DropRowFolder, row, true, false);
    FolderRec parent;
    neLoadFolder(row.parentId, parent, true, false);
    int16_t position = -1;
    // Bounds the stored count by the ids really loaded, so a count larger than the list cannot
    // index past its end.
    const int32_t count = std::clamp<int32_t>(parent.subfolderCount, 0, static_cast<int32_t>(parent.subfolderIds.size()));
    for (int32_t i = 0; i < count; ++i)
        if (parent.subfolderIds[static_cast<size_t>(i)] == DropRowFolder) {
            // Positions count from 0. With subfolders 5, 8 and 9 and the line at 8, i is 1: a drop
            // before it gives position 1, a drop after it gives 2.
            position = static_cast<int16_t>(DropAfterRow == -1 ? i + 1 : i);
            break;
        }
    adMoveFolder(dragged, parent.id, position, -1);
}

void mwTreeDataDragOver(MainForm& m, int x, int y) { m.MainList.SetDropHighlight(m.MainList.HitTest(x, y)); }

void mwTreeDataDrop(MainForm& m, const QMimeData* data, int x, int y, bool fromThisProgram) {
    if (!data) return;
    // Sets the highlight from the drop point itself, so the target read below does not depend on a
    // preceding move event.
    mwTreeDataDragOver(m, x, y);
    if (data->hasText()) {
        const std::string text = data->text().toStdString();
        if (text.empty()) return;
        // Without a line break find_first_of returns npos and substr takes the whole text, so a
        // marker standing alone is recognised too.
        const std::string first = text.substr(0, text.find_first_of("\r\n"));
        if (first == "txr_records") {
            if (!fromThisProgram) return;
            // The marker only says that records were dragged; which ones is taken from the main
            // grid's selection, not from the text.
            const TreeNode target = m.MainList.DropHighlight();
            if (!target || !isFolderKey(target.Key())) return;
            const int32_t folderId = suKeyNumber(target.Key());
            FolderRec folder;
            neLoadFolder(folderId, folder, true, false);
            if (ParGetNum(folder.props, "root_block_drag") == 1) {
                suMsgBox(txtGet(3960, 0), vbOKOnly + vbExclamation);
                return;
            }
            adMoveSelectedRecords(kMainGrid, folderId);
            return;
        }
    }
    adHandleDrop(data, 0, "");
}

void mwTreeKeyUp(MainForm& m, int keyCode) {
    if (keyCode == kKeyDelete) {
        // A folder moved into the Recycle Bin: the refusal names the folder
        // and the right it needs (the move itself would name the bin).
        const int32_t bin = Head.recycleBinId;
        // Neither the bin itself nor a folder already inside it counts as a move to the bin; those
        // cases go straight to cmdDeleteFolder.
        const bool toBin = RootNow.id != bin && adFolderIsWithin(RootNow.id, bin) == 0;
        // The right and the group lock are tested first, so mwMayRun is not asked when the user
        // lacks either; cmdDeleteFolder then handles the key.
        if (toBin && suHasRight(kRightEditFolders) && GroupMayEditFolders != 0 && !mwMayRun(AccessCmd::DeleteFolder)) {
            suSetFocus(&m.MainList);
            return;
        }
        bool refusedRemote = false;
        cmdDeleteFolder(&refusedRemote);
        if (refusedRemote) return;
    } else if (keyCode == kKeyF2) {
        // The folder the keyboard has just moved to opens first (it would
        // open a moment later), so the name asked for is the selected one's.
        mwOpenSelectedFolder(m);
        if (mwMayRun(AccessCmd::RenameFolder)) cmdRenameFolder(true);
    }
    suSetFocus(&m.MainList);
}

void mwTreeMouseUp(MainForm& m, int button, int x, int y) {
    const bool onNode = static_cast<bool>(m.MainList.HitTest(x, y));
    if (button == 2 && !PleaseWaitActive && onNode) {
        const bool addShown = m.mnuAdd->menuAction()->isVisible();
        m.mnuFolderAdd->menuAction()->setVisible(addShown);
        m.mnuFolderAddLine->setVisible(addShown);
        m.mnuFolderAdd->setTitle(m.mnuAdd->title());
        m.mnuFolderAdd2.SetCaption(0, m.mnuAddFolder.Caption(0));
        m.mnuFolderAdd2.Item(1).setSeparator(true);
        int i = 0;
        // Copied items sit two places further on, behind the folder item and the separator: three
        // visible forms fill items 2, 3 and 4.
        for (; m.mnuAddRec2.Exists(i) && m.mnuAddRec2.Item(i).isVisible(); ++i) {
            QAction& item = m.mnuFolderAdd2.Item(i + 2);
            item.setText(m.mnuAddRec2.Item(i).text());
            item.setData(m.mnuAddRec2.Item(i).data());
            item.setVisible(true);
        }
        // Hides what a longer earlier copy left behind; with three forms now, this starts at item
        // 5.
        for (int k = i + 2; m.mnuFolderAdd2.Exists(k); ++k) m.mnuFolderAdd2.Item(k).setVisible(false);
        mwPopUpMnuFolder(m);
        // The Add part is hidden again after the popup call, so the folder menu carries it only
        // when this routine has just filled it.
        m.mnuFolderAdd->menuAction()->setVisible(false);
        m.mnuFolderAddLine->setVisible(false);
    } else if (button == 2 && !PleaseWaitActive) {
        mwPopUpTreeSpaceMenu(m);
    } else if (button == 1 && !PleaseWaitActive && onNode) {
        mwTreeNodeClick(m, m.MainList.HitTest(x, y));
    }
    hideLine();
}

void mwPopUpTreeSpaceMenu(MainForm& m) {
    // Offered as the Add menu offers it: the menu and its folder item shown
    // (the user's rights and group allow adding folders).
    if (!m.mnuAdd->menuAction()->isVisible() || !m.mnuAddFolder.Item(0).isVisible()) return;
    QMenu& menu = treeSpaceMenu(m);
    // The caption is set at every opening because the menu is created with an empty one and kept,
    // and the Add menu's caption may have changed since.
    menu.actions().front()->setText(m.mnuAddFolder.Item(0).text());
    mwGreyByAccess(*menu.actions().front(), AccessCmd::AddTopFolder);
    uiPopupMenuAt(menu, QCursor::pos());
}

void mwFolderAddClick(MainForm& m, int index) {
    if (index == 0) {
        if (mwMayRun(AccessCmd::AddSubfolder)) adPromptNewFolder(RootNow.id, 0);
        return;
    }
    // Index 1 is the separator, and a missing item must not be read for its data.
    if (index < 2 || !m.mnuFolderAdd2.Exists(index)) return;
    // The item keeps the id of the form whose Add menu item it copied.
    const int32_t formId = m.mnuFolderAdd2.Item(index).data().toInt();
    // toInt gives 0 for data that is no number, so an item without a form id adds nothing.
    if (formId <= 0) return;
    adAddRecord(RootNow.id, formId, CurrentUserIndex, 0, 0, "", 0);
}

void mwPopUpMnuFolder(MainForm& m) {
    if (!suHasRight(kRightFolderMenu)) return;
    uiPopupMenuAt(*m.mnuFolder, QCursor::pos());
}

void mwAttachTreeDrops(MainForm& m) {
    m.MainList.viewport()->setAcceptDrops(true);
    // The viewport, not the tree widget, receives a scroll area's drag events, so the filter and
    // the accept flag both go there. The window is the filter's parent and deletes it.
    m.MainList.viewport()->installEventFilter(new TreeDropFilter(m, &m));
}
