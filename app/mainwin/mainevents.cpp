// The main window's handlers of its record grids, result lists, folder tree,
// page tabs and splitter bars: each slot guards itself (what escapes is
// written to the database log and the window goes on) and calls the routine
// of its module (treeevents.h, gridevents.h, resultevents.h, splitters.h).
#include <exception>
#include <string>

#include "mainwin/mainform.h"
#include "mainwin/treeevents.h"
#include "core/dblog.h"

namespace {

// Runs one handler; an exception ends that handler only.
template <typename F>
void guarded(const char* where, F&& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        txtDbLog(std::string(where) + ": " + e.what(), "error");
    } catch (...) {
        txtDbLog(std::string(where) + ": unknown failure", "error");
    }
}

}  // namespace

void MainForm::attachMainEvents() {
    connect(&MainList, &TreeViewCtl::MouseDown, this, &MainForm::MainList_MouseDown);
    connect(&MainList, &TreeViewCtl::NodeClick, this, &MainForm::MainList_NodeClick);
    connect(&MainList, &TreeViewCtl::Expand, this, &MainForm::MainList_Expand);
}

void MainForm::MainList_MouseDown(int button, int, int x, int y) {
    guarded("MainList_MouseDown", [&] { mwTreeMouseDown(*this, button, x, y); });
}

void MainForm::MainList_NodeClick(TreeNode node) {
    guarded("MainList_NodeClick", [&] { mwTreeNodeClick(*this, node); });
}

void MainForm::MainList_Expand(TreeNode node) {
    guarded("MainList_Expand", [&] { mwTreeExpand(node); });
}
