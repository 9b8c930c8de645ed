// The folder tree and the shown folder's record rows (see foldertree.h).
#include "views/foldertree.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/dblog.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/menuicons.h"
#include "grids/gridview.h"
#include "persist/access.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "records/folderops.h"
#include "records/recaccess.h"
#include "sheets/mainsurface.h"
#include "sheets/rowfill.h"
#include "ui/treeview.h"

namespace {

constexpr const char* kPlaceholderText = "Content";
// The icon code a folder without one gets and keeps.
constexpr const char* kNoIconCode = "xxxxxx";
// A tree this large shows progress while it is emptied, every this many nodes.
constexpr int kClearProgressStep = 300;
// The deepest parent chain adTreeEnsureNode walks.
constexpr size_t kMaxTreeDepth = 10000;

// Folders whose node could not be added and whose recovery (a rebuild) has
// run since the last rebuild asked for from outside; a second failure of
// the same folder is not recovered again.
std::set<int32_t> gRecovered;
int gRecoveryDepth = 0;

int32_t subfolderCount(const FolderRec& f) {
    return std::clamp<int32_t>(f.subfolderCount, 0, static_cast<int32_t>(f.subfolderIds.size()));
}

std::vector<int32_t> subfolders(const FolderRec& f) {
    return std::vector<int32_t>(f.subfolderIds.begin(), f.subfolderIds.begin() + subfolderCount(f));
}

// A node the tree would not take: a fault of the program, logged with its
// detail; the user gets the plain notification, and the tree is rebuilt.
void addFailed(const std::string& why) { suReportFault("lstAddRoot", why); }

// The node of the parent, or of the main folder's top level ("" key).
struct Placement {
    std::string relative;
    int relationship = TreeViewCtl::tvwLast;
};

// Where an appended node goes.
Placement appendPlace(const FolderRec& folder) {
    if (folder.parentId == kMainFolderId) return {"", TreeViewCtl::tvwLast};
    return {adFolderNodeKey(folder.parentId), TreeViewCtl::tvwChild};
}

// In list order: before the next following sibling that has a node (a
// sibling hidden from the user has none), else appended.
Placement orderedPlace(const TreeViewCtl& tree, const FolderRec& folder) {
    FolderRec parent;
    neLoadFolder(folder.parentId, parent, false, false);
    const std::vector<int32_t> list = subfolders(parent);
    const auto at = std::find(list.begin(), list.end(), folder.id);
    if (at != list.end()) {
        for (auto it = at + 1; it != list.end(); ++it) {
            const std::string key = adFolderNodeKey(*it);
            if (tree.HasNode(key)) return {key, TreeViewCtl::tvwPrevious};
        }
    }
    return appendPlace(folder);
}

// The recovery of a node that could not be added by appending: rebuild the
// tree and ensure the node, once per folder per rebuild.
int16_t recover(int32_t folderId) {
    if (!gRecovered.insert(folderId).second) return 0;
    ++gRecoveryDepth;
    lstUpdateList();
    const int16_t result = adTreeEnsureNode(folderId);
    --gRecoveryDepth;
    return result;
}

bool hasPlaceholder(const TreeViewCtl& tree, int32_t folderId) { return tree.HasNode(adPlaceholderKey(folderId)); }

// Steps 3 to 5 of making a node whose parent has one (or is the main
// folder): -1 when the folder has its node afterwards.
int16_t ensureUnderParent(TreeViewCtl& tree, const FolderRec& folder) {
    if (folder.parentId != kMainFolderId && hasPlaceholder(tree, folder.parentId))
        adTreeExpandFolder(folder.parentId);
    else
        lstAddRoot(folder.id, -1);
    return tree.HasNode(adFolderNodeKey(folder.id)) ? -1 : 0;
}

TreeNode nodeAt(int32_t index) {
    TreeViewCtl* tree = adMainTree();
    return tree ? tree->NodeAt(index) : TreeNode{};
}

}  // namespace

TreeViewCtl* adMainTree() { return dynamic_cast<TreeViewCtl*>(mainSurface().MainList); }

std::string adFolderNodeKey(int32_t folderId) { return "root" + std::to_string(folderId); }
std::string adPlaceholderKey(int32_t folderId) { return "subr" + std::to_string(folderId); }

int16_t adTreeHasNode(const TreeViewCtl* tree, const std::string& key) {
    return tree && tree->HasNode(key) ? -1 : 0;
}

int16_t adFolderTreeHasNode(const std::string& key) { return adTreeHasNode(adMainTree(), key); }

int16_t lstAddRoot(int32_t folderId, int16_t inOrder) {
    TreeViewCtl* tree = adMainTree();
    if (!tree) return 0;
    const std::string key = adFolderNodeKey(folderId);
    if (tree->HasNode(key)) return 0;
    FolderRec folder;
    neLoadFolder(folderId, folder, false, false);
    if (folder.hidden == 2 || !neIsFolderVisible(folder)) return 0;
    if (folder.parentId != kMainFolderId &&
        (!tree->HasNode(adFolderNodeKey(folder.parentId)) || hasPlaceholder(*tree, folder.parentId))) {
        neSaveFolder(folder.id, folder, false);
        return 0;
    }
    if (folder.icon.empty()) {
        folder.icon = kNoIconCode;
        neSaveFolder(folder.id, folder, false);
    }
    suEnsureMenuIcon(folder.icon);
    const Placement place = inOrder != 0 ? orderedPlace(*tree, folder) : appendPlace(folder);
    const TreeNode node =
        tree->AddNode(place.relative, place.relationship, key, folder.name, folder.icon, folder.icon);
    if (!node) {
        addFailed(place.relative.empty() ? "the node " + key + " could not be added"
                                         : "the node " + key + " could not be placed at " + place.relative);
        if (inOrder != 0) return lstAddRoot(folderId, 0);
        return recover(folderId);
    }
    if (subfolderCount(folder) > 0) tree->AddNode(key, TreeViewCtl::tvwChild, adPlaceholderKey(folderId), kPlaceholderText);
    adAfterFolderChange(folder);
    return -1;
}

void adTreeExpandFolder(int32_t folderId) {
    TreeViewCtl* tree = adMainTree();
    if (!tree) return;
    tree->RemoveNode(adPlaceholderKey(folderId));
    FolderRec folder;
    neLoadFolder(folderId, folder, false, false);
    for (int32_t id : subfolders(folder)) lstAddRoot(id, 0);
}

int16_t adTreeEnsureNode(int32_t folderId) {
    TreeViewCtl* tree = adMainTree();
    if (!tree) return 0;
    if (tree->HasNode(adFolderNodeKey(folderId))) return -1;
    if (!neIsFolderId(folderId) || folderId == kMainFolderId) return 0;
    // Walk up to the first folder whose parent has a node (or is the main
    // folder), remembering the folders below it.
    std::vector<FolderRec> chain;
    std::set<int32_t> seen;
    int32_t at = folderId;
    for (;;) {
        if (!seen.insert(at).second || chain.size() >= kMaxTreeDepth) {
            txtDebugLog("adTreeEnsureNode: the parents of folder " + std::to_string(folderId) +
                            (chain.size() >= kMaxTreeDepth ? " lie too deep" : " loop"),
                        "WARN");
            return 0;
        }
        FolderRec folder;
        neLoadFolder(at, folder, false, false);
        if (folder.hidden == 2) return 0;
        if (!neIsFolderId(folder.parentId)) return 0;
        FolderRec parent;
        neLoadFolder(folder.parentId, parent, false, false);
        if (adFolderAccessLevel(parent, -1, 0) < 1) return 0;
        const int32_t parentId = folder.parentId;
        chain.push_back(std::move(folder));
        if (parentId == kMainFolderId || tree->HasNode(adFolderNodeKey(parentId))) break;
        at = parentId;
    }
    // Make the nodes from the top-most one down.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (ensureUnderParent(*tree, *it) == 0) return 0;
    return -1;
}

bool adTreeRemoveNode(int32_t folderId) {
    TreeViewCtl* tree = adMainTree();
    return tree && tree->RemoveNode(adFolderNodeKey(folderId));
}

void adTreeClear() {
    TreeViewCtl* tree = adMainTree();
    if (!tree) return;
    const int n = tree->NodeCount();
    int removed = 0;
    for (int i = n; i >= 1; --i) {
        const TreeNode node = tree->NodeAt(i);
        if (node) tree->RemoveNode(node);
        if (++removed % kClearProgressStep == 0) mwProgress(50.0 * (1.0 - static_cast<double>(i) / n), txtGet(820, 0));
    }
    if (n >= kClearProgressStep) mwProgress(200, {});
    tree->ClearNodes();
}

void lstUpdateList() {
    if (gRecoveryDepth == 0) gRecovered.clear();
    adTreeClear();
    FolderRec main;
    neLoadFolder(kMainFolderId, main, false, false);
    if (main.hidden == 2) return;
    // The main folder is stored under the name "Root"; a folder that has it
    // already is not written again (the save would write the same folder,
    // and every open would pay a durable write for nothing).
    if (main.name != "Root") {
        main.name = "Root";
        neSaveFolder(kMainFolderId, main, false);
    }
    for (int32_t id : subfolders(main)) lstAddRoot(id, 0);
}

void lstAddRec(int32_t recordId) {
    RecordRec record;
    neLoadAdRec(recordId, record, false, false);
    if (record.folderId != RootNow.id) {
        txtDebugLog("lstAddRec error. RecId=" + std::to_string(recordId) + ", RootNow.ID=" + std::to_string(RootNow.id) +
                        " Rec.RootId=" + std::to_string(record.folderId),
                    "WARN");
        return;
    }
    Grid* grid = mainSurface().MainGrid;
    if (!grid || grRowOfRecord(*grid, recordId) > 0) return;
    grAddRecordRow(*grid, recordId);
    // The check above found no row of the record, so the row just added is
    // its only one: the lookups that follow start there instead of searching
    // the whole list again.
    const GridStore& m = grid->Model();
    GridRowIndexCache = m.RowIndexOfNumber(m.DataRows());
    grRefreshRecordRow(*grid, record, -1);
}

std::string adTreeSelectedKey() {
    const TreeViewCtl* tree = adMainTree();
    return tree ? tree->SelectedItem().Key() : std::string();
}

bool adTreeSelectFolder(int32_t folderId) {
    TreeViewCtl* tree = adMainTree();
    if (!tree) return false;
    const TreeNode node = tree->Node(adFolderNodeKey(folderId));
    if (!node) return false;
    tree->SetSelectedItem(node);
    tree->SetDropHighlight(node);
    return true;
}

bool adTreeSetFolderNode(int32_t folderId, const std::string& text, const std::string& icon) {
    TreeViewCtl* tree = adMainTree();
    if (!tree) return false;
    TreeNode node = tree->Node(adFolderNodeKey(folderId));
    if (!node) return false;
    node.SetText(text);
    suEnsureMenuIcon(icon);
    node.SetImage(icon);
    node.SetSelectedImage(icon);
    return true;
}

int32_t adTreeNodeCount() {
    const TreeViewCtl* tree = adMainTree();
    return tree ? tree->NodeCount() : 0;
}

std::string adTreeNodeKey(int32_t index) { return nodeAt(index).Key(); }

bool adTreeNodeExpanded(int32_t index) { return nodeAt(index).Expanded(); }

void adTreeSetNodeExpanded(int32_t index, bool expanded) {
    TreeNode node = nodeAt(index);
    node.SetExpanded(expanded);
}
