// The main window's handlers of its record grids, result lists, folder tree,
// page tabs and splitter bars: each slot guards itself (what escapes is
// written to the database log and the window goes on) and calls the routine
// of its module (treeevents.h, gridevents.h, resultevents.h, splitters.h).
#include <QMouseEvent>

#include "forms/layout.h"
#include "mainwin/gridevents.h"
#include "mainwin/guarded.h"
#include "mainwin/mainform.h"
#include "mainwin/resultevents.h"
#include "mainwin/splitters.h"
#include "mainwin/tabevents.h"
#include "mainwin/treeevents.h"
#include "ui/geometry.h"

namespace {

// Where the pointer last moved over MainGrid (twips); the grid's DragStart
// fires from within that move.
QPoint gGridMove;

// An event filter runs before the watched object's own handler, so gGridMove already holds the
// current point when the grid, handling that same move, emits DragStart. Without the filter the
// drag would start from a stale point, or from (0, 0) before the first move.
class GridMoveFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    // Only observes: nothing is consumed, and the base class's answer lets the move go on to the
    // grid. Returning true here would stop the grid from seeing the move and starting a drag.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) {
            const QPoint px = static_cast<QMouseEvent*>(event)->position().toPoint();
            // The point is relative to the viewport and rounded to whole pixels first; it is
            // stored in twips, the unit in which MainGrid_DragStart hands it on.
            gGridMove = {uiPxToTwips(px.x()), uiPxToTwips(px.y())};
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

// Runs once, from the constructor, after the controls it names have been made. A second call would
// connect every slot again, and each event would then be handled twice.
void MainForm::attachMainEvents() {
    connect(&MainList, &TreeViewCtl::MouseDown, this, &MainForm::MainList_MouseDown);
    connect(&MainList, &TreeViewCtl::NodeClick, this, &MainForm::MainList_NodeClick);
    connect(&MainList, &TreeViewCtl::Expand, this, &MainForm::MainList_Expand);
    connect(&MainList, &TreeViewCtl::MouseMove, this, &MainForm::MainList_MouseMove);
    connect(&MainList, &TreeViewCtl::MouseUp, this, &MainForm::MainList_MouseUp);
    connect(&MainList, &TreeViewCtl::KeyUp, this, &MainForm::MainList_KeyUp);
    connect(&MainList, &TreeViewCtl::AfterLabelEdit, this, &MainForm::MainList_AfterLabelEdit);
    connect(&mnuFolderAdd2, &MenuArray::Click, this, &MainForm::mnuFolderAdd2_Click);
    mwAttachTreeDrops(*this);

    connect(&MainGrid, &Grid::MouseDown, this, &MainForm::MainGrid_MouseDown);
    connect(&MainGrid, &Grid::DragStart, this, &MainForm::MainGrid_DragStart);
    connect(&MainGrid, &Grid::DblClick, this, &MainForm::MainGrid_DblClick);
    // Passing the window as context object ties the lambda to its lifetime: Qt drops the
    // connection when the window goes, so the captured pointer cannot dangle.
    connect(&MainGrid, &Grid::KeyDown, this, [this](int& keyCode, int) {
        mwGuarded("MainGrid_KeyDown", [&] { mwMainGridKeyDown(*this, keyCode); });
    });
    connect(&MainGrid, &Grid::BeforeColumnMove, this, &MainForm::MainGrid_BeforeColumnMove);
    connect(&MainGrid, &Grid::AfterColumnResize, this, &MainForm::MainGrid_AfterColumnResize);
    // Mouse events of a scrolling view arrive at its viewport, so a filter on MainGrid itself
    // would miss them. The window is the filter's parent and deletes it.
    MainGrid.viewport()->installEventFilter(new GridMoveFilter(this));
    connect(&MReportList, &Grid::DblClick, this, &MainForm::MReportList_DblClick);
    connect(&RefreshRepButt[0], &CommandButton::Click, this, &MainForm::RefreshRepButt_Click);

    // The form follows the horizontal scroll bar's thumb while it moves.
    HScroll1.setTracking(true);
    connect(&HScroll1, &ScrollBar::Change, this, &MainForm::HScroll1_Change);
    mwAttachFormAreaEvents(*this);

    FormTreePic.setObjectName(QStringLiteral("FormTreePic"));
    FormTreePic.SetBorderStyle(0);
    FormTreePic.Move(kFormTreeLeft, kFormTreeTop, kFormTreeWidth, kFormTreeHeight);
    FormTreePic.setCursor(Qt::SizeHorCursor);
    // The bar's mouse events go to the window's own eventFilter, not to a slot connected here.
    FormTreePic.installEventFilter(this);
    FormTreePic.hide();
}

void MainForm::PopUpMnuFolder() {
    mwGuarded("PopUpMnuFolder", [&] { mwPopUpMnuFolder(*this); });
}

void MainForm::MainList_MouseDown(int button, int, int x, int y) {
    mwGuarded("MainList_MouseDown", [&] { mwTreeMouseDown(*this, button, x, y); });
}

void MainForm::MainList_NodeClick(TreeNode node) {
    mwGuarded("MainList_NodeClick", [&] { mwTreeNodeClick(*this, node); });
}

void MainForm::MainList_Expand(TreeNode node) {
    mwGuarded("MainList_Expand", [&] { mwTreeExpand(node); });
}

void MainForm::MainList_MouseMove(int button, int, int x, int y) {
    mwGuarded("MainList_MouseMove", [&] { mwTreeMouseMove(*this, button, x, y); });
}

void MainForm::MainList_MouseUp(int button, int, int x, int y) {
    mwGuarded("MainList_MouseUp", [&] { mwTreeMouseUp(*this, button, x, y); });
}

void MainForm::MainList_KeyUp(int& keyCode, int) {
    mwGuarded("MainList_KeyUp", [&] { mwTreeKeyUp(*this, keyCode); });
}

// The first argument, a flag passed by reference, is left untouched, so this slot leaves it as the
// tree set it. Only the new text goes to the handler.
void MainForm::MainList_AfterLabelEdit(bool&, std::string& newString) {
    mwGuarded("MainList_AfterLabelEdit", [&] { mwTreeAfterLabelEdit(newString); });
}

void MainForm::mnuFolderAdd2_Click(int index) {
    mwGuarded("mnuFolderAdd2_Click", [&] { mwFolderAddClick(*this, index); });
}

void MainForm::MainGrid_MouseDown(int, int, int x, int y) {
    mwGuarded("MainGrid_MouseDown", [&] { mwMainGridMouseDown(x, y); });
}

// DragStart carries no position, so the drag is passed on as a mouse move at the point
// GridMoveFilter stored last. The label given to mwGuarded is therefore MainGrid_MouseMove, not
// this slot's name.
void MainForm::MainGrid_DragStart() {
    mwGuarded("MainGrid_MouseMove", [&] { mwMainGridMouseMove(*this, 1, gGridMove.x(), gGridMove.y()); });
}

void MainForm::MainGrid_DblClick() {
    mwGuarded("MainGrid_DblClick", [&] { mwMainGridDblClick(*this); });
}

// Connected to the signal sent before the move, with cancel passed by reference, so the column is
// still in its old place when the handler runs. The guard's label is MainGrid_ColumnMoved.
void MainForm::MainGrid_BeforeColumnMove(int col, int position, bool& cancel) {
    mwGuarded("MainGrid_ColumnMoved", [&] { mwMainGridColumnMoved(*this, col, position, cancel); });
}

void MainForm::MainGrid_AfterColumnResize(int col) {
    mwGuarded("MainGrid_ColumnResized", [&] { mwMainGridColumnResized(*this, col); });
}

void MainForm::MReportList_DblClick() {
    mwGuarded("MReportList_DblClick", [&] { mwResultListDblClick(*this); });
}

void MainForm::RefreshRepButt_Click() {
    mwGuarded("RefreshRepButt_Click", [&] { mwRefreshRepButtClick(*this); });
}

void MainForm::HScroll1_Change() {
    mwGuarded("HScroll1_Change", [] { frLayoutMain(); });
}
