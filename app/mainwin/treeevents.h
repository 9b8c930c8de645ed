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
#include <functional>
#include <string>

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
// The folder mwOpenSelectedFolder would open now (0: none, the selected
// folder is the one shown).
int32_t mwSelectedFolderToOpen(MainForm& m);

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

// The current folder was renamed in the tree: RootNow's name becomes the new
// text (storing it is the rename command's business).
void mwTreeAfterLabelEdit(const std::string& newName);

// The mime type of a folder dragged inside the tree (its id as text).
inline constexpr const char* kFolderDragMime = "application/x-kzm-folder";
// Operation that changes the folder structure (drags, Delete) and the one
// that shows the folder popup.
inline constexpr int32_t kRightEditFolders = 21;
inline constexpr int32_t kRightFolderMenu = 10;
// Vertical travel (twips) a press must exceed before a folder drag starts.
inline constexpr int32_t kFolderDragTravel = 50;

// Starts the drag of a folder out of the tree (the program's own drag:
// a QDrag carrying kFolderDragMime and the folder id). Tests replace it.
std::function<void(MainForm&, int32_t folderId)>& mwFolderDragStarter();

// The pointer moved over the tree. With the left button (1) and a selected
// node, a folder drag of RootNow starts once the pointer is more than
// kFolderDragTravel twips above or below the press (sideways travel does not
// count), a node lies at the press, the user has right 21 and may change
// the folder structure; DropRowFolder is cleared first. A move with any
// other button state hides LinePic. True when a drag started.
bool mwTreeMouseMove(MainForm& m, int button, int x, int y);

// A folder is dragged over the tree at (x, y). Over a node's label: that
// node is the drop highlight and LinePic hides. Beside the labels, on a
// row: the row is found by scanning it every 100 twips from x = 10, its
// upper and lower edges by scanning pixel rows (up to 1000 twips each way);
// in its lower part (fewer pixel rows below than above) the line goes 15
// twips under it and a drop goes after it (DropAfterRow -1), else 30 twips
// under its top edge and a drop goes before it (1; the exact middle counts
// as before). The line spans the row's label (scanned every 20 twips) and
// 50 twips more. No row there: nothing changes.
void mwTreeFolderDragOver(MainForm& m, int x, int y);

// A folder dragged from the tree (fromTree) is dropped at (x, y): LinePic
// hides; onto a folder node (the drop highlight) RootNow moves into it,
// after its last subfolder; between rows (DropRowFolder) it moves into that
// folder's parent, before or after it (position -1 when the row's folder is
// not in its parent's list). The move service checks the rest.
void mwTreeFolderDrop(MainForm& m, int x, int y, bool fromTree);

// Data from elsewhere dragged over the tree: the node under the point is
// the drop highlight (none beside the labels).
void mwTreeDataDragOver(MainForm& m, int x, int y);

// Data dropped on the tree at (x, y). Text whose first line is "txr_records"
// (records dragged from a record grid) moves MainGrid's selected records
// into the folder under the point, unless that folder's root_block_drag is 1
// (text 3960/0; nothing moves); beside the labels nothing happens. An empty
// text does nothing. Anything else (files, other text) goes to the current
// record's drop handling (adHandleDrop). Records dragged from another
// program's window (fromThisProgram false: another database, perhaps in
// another text store) are not this window's selection: nothing moves.
void mwTreeDataDrop(MainForm& m, const QMimeData* data, int x, int y, bool fromThisProgram = true);

// A key came up on the tree. Delete (46) on the Recycle Bin shows text
// 520/0; on a folder inside it, only locally (else the local-only refusal,
// and the tree does not get the focus back), asks text 520/2 with the
// folder's name and deletes the folder for good on Yes; on any other folder
// moves it into the Recycle Bin when the user has right 21 and may change
// the folder structure (silently nothing otherwise). F2 opens the selected
// folder and renames it (cmdRenameFolder). After any key the tree gets the
// focus back.
void mwTreeKeyUp(MainForm& m, int keyCode);

// A button came up on the tree. Right button over a node, not busy: the
// folder popup with its Add submenu (copied from the Add menu: the folder
// item, a separator, the visible form items up to the first hidden one).
// Right button beside the nodes, not busy: the empty area's menu
// (mwPopUpTreeSpaceMenu). Left button over a node, not busy: mwTreeNodeClick. LinePic hides in every
// case.
void mwTreeMouseUp(MainForm& m, int button, int x, int y);

// An item of the folder popup's Add submenu: 0 a new subfolder of RootNow
// (asking its name); k >= 2 a new record of the form item k stands for in
// RootNow, for the current user, without the form's add script.
void mwFolderAddClick(MainForm& m, int index);

// The folder popup at the pointer, for a user with right 10.
void mwPopUpMnuFolder(MainForm& m);

// The menu of the tree's empty area at the pointer (object name
// kTreeSpaceMenuName, a child of the tree): one item, captioned as the Add
// menu's folder item, that asks for a name and makes a top-level folder
// (a subfolder of the main folder), which then opens. Shown only while the
// Add menu and its folder item show; otherwise nothing.
void mwPopUpTreeSpaceMenu(MainForm& m);
inline constexpr const char* kTreeSpaceMenuName = "mnuTreeSpace";

// Lets the tree take drops: folder drags and data from elsewhere reach the
// routines above (points in twips relative to the tree).
void mwAttachTreeDrops(MainForm& m);
