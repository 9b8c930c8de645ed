// The main window's folder tree (MainList) kept in step with the stored
// folders, and the rows the shown folder's records get in the main grid.
//
// The tree is filled lazily: a folder's node carries a placeholder child
// (key "subr" and the folder id, text "Content") until it is expanded, and
// only then do its subfolders get nodes, in the order of the folder's
// subfolder list. A folder node's key is "root" and the folder id; its text
// is the folder's name and its image and selected image the folder's icon
// code in the menu image list. The main folder (3) has no node: its
// subfolders are the top-level nodes. Folders the user may not see get no
// node.
//
// The tree is reached through mainSurface().MainList; without a tree view
// there every routine does nothing and answers "no node".
#pragma once

#include <cstdint>
#include <string>

class TreeViewCtl;

// The folder tree on the main surface; nullptr when there is none.
TreeViewCtl* adMainTree();

// The keys of a folder's node and of its placeholder child.
std::string adFolderNodeKey(int32_t folderId);
std::string adPlaceholderKey(int32_t folderId);

// -1 when the tree has a node with that key, else 0 (never reports).
int16_t adTreeHasNode(const TreeViewCtl* tree, const std::string& key);
// adTreeHasNode on the main folder tree.
int16_t adFolderTreeHasNode(const std::string& key);

// Adds the node of folder folderId. inOrder -1 places it among its
// siblings in the parent's list order (before the next following sibling
// that has a node, else last); 0 appends it. No node is made when the
// folder already has one, is not visible to the user, or its parent (other
// than the main folder) has no node or still holds its placeholder; the
// folder is then only saved (written when changed). An empty icon code
// becomes "xxxxxx" and is saved. A folder with subfolders gets the
// placeholder child. Ends with adAfterFolderChange. -1 when a node was
// added. A failure to add the node shows "lstAddRoot: ERROR (DEBUG): " and
// the reason; then an in-order call is tried again appending, and an
// appending call rebuilds the tree (lstUpdateList) and ensures the node,
// at most once per folder per rebuild.
int16_t lstAddRoot(int32_t folderId, int16_t inOrder);

// When the user opens folderId's node: its placeholder goes and each
// subfolder gets its node (lstAddRoot appending) in list order.
void adTreeExpandFolder(int32_t folderId);

// Makes sure folderId has its node, making its ancestors' nodes first
// (expanding a parent that still holds its placeholder). -1 when the folder
// has its node afterwards; 0 when it cannot have one (no folder, the main
// folder, a parent the user may not read, a folder not visible). A parent
// chain that loops, or is deeper than 10,000 folders, gives 0 and a
// debug-log line.
int16_t adTreeEnsureNode(int32_t folderId);

// Removes folderId's node (and the nodes below it); true when removed.
// (adTreeRemoveFolderNode of records/folderops.h reaches this through the
// records layer's views service.)
bool adTreeRemoveNode(int32_t folderId);

// Removes every node, last first; a tree of 300 nodes or more shows text
// 820 line 0 in the progress panel while it empties, then hides the panel.
void adTreeClear();

// Rebuilds the tree: clears it, names the main folder "Root" (saved only
// when that changes it) and adds the main folder's subfolders in order.
void lstUpdateList();

// Adds a main-grid row for record recordId and fills it, unless it has one.
// A record outside RootNow is not added: the debug log gets the "WARN"
// line "lstAddRec error. RecId=<id>, RootNow.ID=<id> Rec.RootId=<id>".
void lstAddRec(int32_t recordId);

// ---- node access for the folder commands ----
// The key of the tree's selected node; "" when none.
std::string adTreeSelectedKey();
// Selects folderId's node and draws it as the drop target; false (the
// selection unchanged) when it has no node.
bool adTreeSelectFolder(int32_t folderId);
// Sets the text, image and selected image of folderId's node (the icon
// made sure in the menu image list); false when it has no node.
bool adTreeSetFolderNode(int32_t folderId, const std::string& text, const std::string& icon);
// The number of nodes, and the key and expanded state of the node at a
// position from 1 ("" and false outside).
int32_t adTreeNodeCount();
std::string adTreeNodeKey(int32_t index);
bool adTreeNodeExpanded(int32_t index);
// Opens or closes the node at a position from 1 (firing the tree's Expand
// event when it opens); nothing outside.
void adTreeSetNodeExpanded(int32_t index, bool expanded);
