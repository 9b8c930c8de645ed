// The main window's Folder menu and its Add menu with the list-view
// submenu: which Folder menu entries are shown, enabled and ticked for the
// current folder, and the entries that follow the database's forms and
// table sheets. The menus are the main surface's (sheets/mainsurface.h);
// absent ones are left alone.
#pragma once

#include <cstdint>
#include <string>

// Sets the Folder menu for RootNow, the Recycle Bin (Head.recycleBinId),
// GroupMayEditFolders (P) and rights 20, 21 and 51; reads and writes
// nothing else, so calling it again changes nothing:
//  - in the Recycle Bin, mnuRootAct 8 (empty the bin) shows, enabled only
//    while the bin holds a record or a subfolder, and 7 (delete the folder)
//    is disabled; elsewhere 8 hides and 7 is enabled;
//  - mnuListView1 is enabled unless root_layout is 2 or the folder shows
//    its page; mnuFolderLayout is enabled for root_content_type 0 and 2;
//  - mnuFolderLayout2 4 is ticked for root_layout 1 and 5 for 2; with
//    root_layout 0 the entry of root_layout_split (0, 1, anything else 2);
//  - mnuSubRoot 1 (sort subfolders) is enabled with two subfolders or more,
//    and otherwise says why in its tooltip (text kSortSubfoldersText/1);
//  - shown: mnuRootAct 1, 2, 4, 5 with P and right 20, 7 with P and right
//    21, 6 with P and right 51, 0 with P and right 20 or 21; mnuSubRoot 0
//    and 1 with P and right 21; mnuFolderLayout with P.
void frUpdateFolderMenu();
inline constexpr int16_t kSortSubfoldersText = 493;
// Why the folder menu's Table sheets (line 0) or Layout (line 1) submenu
// is turned off.
inline constexpr int16_t kFolderMenuOffText = 6425;

// Rebuilds the Add menu's record entries and the list-view submenu's sheet
// entries after the forms or the table sheets changed:
//  1. every form without a table sheet gets its default sheet;
//  2. mnuLV_TS gets exactly one item per sheet of TableSheetList, in table
//     order, each sheet first losing the columns of deleted elements:
//     captioned "<form name>: <ts_name>" (ts_name alone for a sheet of no
//     form), its data the sheet's parameter string;
//  3. mnuAddRec2 gets one item per form whose hidden flag is 0, in table
//     order (captioned with its name, its data the form id), hidden while
//     the form's hide_add_menu is not 0; items past them are hidden, never
//     removed;
//  4. mnuAddFolder 0, 1 and 2 show with GroupMayEditFolders; mnuAdd shows
//     with right 8 and a shown record entry or GroupMayEditFolders;
//     mnuLine4273 shows unless no record entry shows while
//     GroupMayEditFolders is set.
void frSetAddMenus();

// The second line of the hint an empty folder shows under text
// kEmptyFolderText/0: what the user can do to add a record. The Add menu's
// own advice (kEmptyFolderText/1) only while that menu offers a form to
// this user (right 8, a form whose entry shows, and at least change access
// to the folder: a user who may only read it is not told to add); text
// kEmptyFolderHintText/0 when the database has no form at all (a new
// database), /1 when it has forms but the Add menu offers none. In the
// Recycle Bin and the folders below it, whose records come there by being
// deleted, text kRecycleBinHintText says so instead.
std::string frEmptyFolderHint();
inline constexpr int16_t kEmptyFolderText = 620;
inline constexpr int16_t kEmptyFolderHintText = 6450;
inline constexpr int16_t kRecycleBinHintText = 7161;

// Registers frUpdateFolderMenu as folderHooks().updateFolderMenu (saving
// the current folder brings its Folder menu up to date). The program calls
// it once at start-up.
void frInstallFolderMenu();
