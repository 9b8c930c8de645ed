// The main window's handlers of its record grids, result lists, folder tree,
// page tabs and splitter bars: each slot guards itself (what escapes is
// written to the database log and the window goes on) and calls the routine
// of its module (treeevents.h, gridevents.h, resultevents.h, splitters.h).
#include "mainwin/guarded.h"
#include "mainwin/mainform.h"
#include "mainwin/treeevents.h"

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

void MainForm::MainList_AfterLabelEdit(bool&, std::string& newString) {
    mwGuarded("MainList_AfterLabelEdit", [&] { mwTreeAfterLabelEdit(newString); });
}

void MainForm::mnuFolderAdd2_Click(int index) {
    mwGuarded("mnuFolderAdd2_Click", [&] { mwFolderAddClick(*this, index); });
}
