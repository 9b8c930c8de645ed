// The folder tree of the main window (MainList) as the user works with it:
// choosing a folder (at once with the mouse, a few animation ticks after a
// keyboard selection), opening subfolders on demand, the current folder's
// name after a label edit, the Delete key, the folder popup with its Add
// submenu, moving a folder by dragging it onto another folder or between
// two rows (with the insertion line LinePic), and drops of records, files
// and text onto the tree.
//
// The window connects the tree's events to these routines; every routine
// takes the points in twips relative to the tree and the dropped data as
// QMimeData, so that they run without a real drag.
#pragma once

#include <cstdint>

class MainForm;
class QMimeData;
class TreeNode;

// Ticks of the 50 ms animation timer left before the tree's selected folder
// opens (mwOpenSelectedFolder); a node click sets it to kFolderOpenTicks,
// the animation timer counts it down and opens the folder at 0 while the
// tree is enabled.
extern int16_t FolderOpenCountdown;
inline constexpr int16_t kFolderOpenTicks = 8;

// Where a mouse button last went down on the tree (twips). The deferred
// work sets both to kTreePressNone while the pointer is elsewhere, so that a
// stale press never starts a drag.
extern int32_t TreePressX;
extern int32_t TreePressY;
inline constexpr int32_t kTreePressNone = -1000;

// The folder of the row beside which the insertion line was last drawn
// during a folder drag (0 none; cleared when a drag starts), and whether a
// drop goes after that row (-1) or before it (1).
extern int32_t DropRowFolder;
extern int16_t DropAfterRow;

// Opens the folder of the tree's selected node ("root" and the id) when it
// is not the shown folder, or when the query-results list MReportList is
// shown over a folder that is no query folder (root_content_type not 2):
// frSetRoot(id, 0, 0). Nothing without a selected node or for another key.
void mwOpenSelectedFolder(MainForm& m);

// A node was clicked (or chosen with the keyboard): it becomes the drop
// highlight and the folder opens kFolderOpenTicks animation ticks later.
void mwTreeNodeClick(MainForm& m, const TreeNode& node);

// A button went down on the tree at (x, y): nothing while the please-wait
// panel runs; otherwise the press is kept (TreePressX/Y), the node under
// the point becomes the selected node (none beside the labels) and its
// folder opens at once (mwOpenSelectedFolder), for either button.
void mwTreeMouseDown(MainForm& m, int button, int x, int y);

// A node opened: a folder node whose first child is still the placeholder
// ("subr" and the id) gets its subfolders' nodes (adTreeExpandFolder).
void mwTreeExpand(const TreeNode& node);
