// The folder tree's events in the main window (see treeevents.h).
#include "mainwin/treeevents.h"

#include <string>

#include "core/partext.h"
#include "dialogs/dlgutil.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "ui/treeview.h"
#include "mainwin/statusline.h"
#include "views/foldertree.h"
#include "views/rootopen.h"

int16_t FolderOpenCountdown = 0;
int32_t TreePressX = kTreePressNone;
int32_t TreePressY = kTreePressNone;
int32_t DropRowFolder = 0;
int16_t DropAfterRow = 1;

namespace {

// The content type of a folder showing query results.
constexpr int kQueryFolderContent = 2;

bool isFolderKey(const std::string& key) { return key.size() > 4 && key.compare(0, 4, "root") == 0; }

}  // namespace

void mwOpenSelectedFolder(MainForm& m) {
    const TreeNode node = m.MainList.SelectedItem();
    if (!node) return;
    const std::string key = node.Key();
    if (!isFolderKey(key)) return;
    const int32_t id = suKeyNumber(key);
    const bool resultsOverFolder = m.MReportList.isVisibleTo(m.MainClient) &&
                                   ParGetNum(RootNow.props, "root_content_type") != kQueryFolderContent;
    if (id != RootNow.id || resultsOverFolder) frSetRoot(id, 0, 0);
}

void mwTreeNodeClick(MainForm& m, const TreeNode& node) {
    m.MainList.SetDropHighlight(node);
    FolderOpenCountdown = kFolderOpenTicks;
}

void mwTreeMouseDown(MainForm& m, int button, int x, int y) {
    (void)button;
    if (PleaseWaitActive) return;
    TreePressX = x;
    TreePressY = y;
    m.MainList.SetSelectedItem(m.MainList.HitTest(x, y));
    mwOpenSelectedFolder(m);
}

void mwTreeExpand(const TreeNode& node) {
    if (!node || !isFolderKey(node.Key()) || !node.Expanded()) return;
    const TreeNode child = node.Child();
    if (!child || child.Key().compare(0, 4, "subr") != 0) return;
    adTreeExpandFolder(suKeyNumber(node.Key()));
}
