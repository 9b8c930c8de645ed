// A folder's own settings, read from its parameter string when it opens:
// the table sheet that lists its records, the user tool bar that belongs
// to it (its own or an ancestor's), how it divides the window between
// record list and form, and the folder action run when it opens. Also the
// user-operation entries of a record menu, built from the record's form.
//
// Folder keys: root_layout (0 list and form, 1 list only, 2 form only),
// root_toolbar_show (0 none, 1 own, 2 the parent's), root_toolbar (a
// ToolbarText), root_script_run (1 runs root_script), root_script (an
// action line). Form keys: pmenu_n and pmenu_<i>_name.
#pragma once

#include <cstdint>
#include <string>

#include "core/toolbar.h"
#include "core/varframe.h"
#include "persist/model.h"

class MenuArray;
class QAction;

// The built-in sheet every folder falls back to.
inline constexpr int32_t kDefaultSheetId = 1001;

// The table sheet (its text) that lists folder's records; folder's sheet id
// becomes the id used: 1..999 names a form (its first sheet in
// TableSheetList, the sheet in slot 0 when it has none), below 1 is 1001;
// a network client's own choice ("root_vs" and the folder id in
// ClientViewSettings) wins; an id no sheet has becomes 1001. When even 1001
// is missing, the first sheet of the form of the folder's first record is
// returned and its id becomes the folder's; when the folder holds no record
// or that form has no sheet, the sheet in slot 0 (the id stays 1001).
std::string frRootSheet(FolderRec& folder);

// The id of the folder whose own tool bar applies to folder, 0 for none.
// root_toolbar_show 1: bar becomes the folder's root_toolbar and its id is
// returned; 2: the parent's answer (loaded without its lists), so a chain
// of 2s reaches the nearest ancestor with its own bar; anything else, a
// missing parent or a folder met twice on the way (a damaged parent
// chain): 0. bar is changed only when the answer is above 0.
int32_t frRootToolbar(const FolderRec& folder, ToolbarRec& bar);

// RootNow's root_layout onto FormAreaHidden and ViewRecords: 0 (or absent)
// 0 / -1, 1 -1 / -1, 2 0 / 0; another value leaves both.
void frApplyRootLayout();

// Runs RootNow's root_script for RecordNow on the main window with vars
// when root_script_run reads (ccVal) exactly 1; the result is dropped.
void frRunRootScript(VarFrame& vars);

// Sets the user-operation items of a record menu for the record's form.
// items: the host's item array; userOpMenu: the menu holding them on a
// record window, nullptr on the main window. A form that is not in
// FormsTable leaves the menu as it is. With n = pmenu_n above 0: the menu
// is shown (record window), items 0..n-1 are shown with their names, item
// n is a separator (hidden again on a record window) and items above n are
// hidden. With none: the menu is hidden (record window) or every item is
// (main window). Items are created as needed and stay.
void frSetUserOpMenu(MenuArray& items, QAction* userOpMenu, const RecordRec& record);
