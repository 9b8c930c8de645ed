// The click handlers of the main window's File, tools, Add, record, folder
// and stored-query menus. Almost every item forwards to a command of
// another library; the few decisions taken here are the Add item's choice
// between the form's add script and the default folder, the record values
// kept as the form's value copy, the table-sheet choice (remembered per
// folder on a network client) and the folder's access rights and view
// settings. Handlers that run while their popup is still open only leave
// a request for the window's timers (PopupClickTimerAct, PendingRecordLink,
// PendingRecordMenuOp). Every handler runs guarded (mwGuarded).
//
// The items of the user's own menu, the attachment and link items and the
// element popups are wired beside their owners (notifypanel.cpp,
// attmenus.cpp, forms/elmenus.cpp).
#pragma once

#include <cstdint>

class MainForm;
struct RecordRec;

// edFormDefaultFolder, the folder a new record of a form goes to, is shared
// with the designer and lives with the form lookups.
#include "records/formlookups.h"

// File menu (mnuFile2): 0 a new database (refused in network mode), 1 open
// a database chosen in the file dialog, 2 the connect wizard (type 6), 4
// ends sharing or the connection (network mode) or the share wizard (type
// 9, local); 3 and 6 do nothing.
void mwFileMenuClick(MainForm& m, int index);

// File menu (mnuQuit): 0 closes the database and opens it again for a
// login (cmdSwitchUser), 1 saves and closes the database and shows the
// window without one (cmdCloseDatabase), 3 closes the program
// (CloseSoftware).
void mwQuitMenuClick(MainForm& m, int index);

// Tools menu (mnuDesigner): 0 designer mode, 1 the main user tool bar's
// editor, 2 the script designer, 4 the report area editor on the current
// form's first area, 7 the database timers, 9 to 11 the edition hook
// (workModeHooks' extensionHook) with "show_sdk_options", "explore_sdk" and
// "show_sdk_options_exe"; the others do nothing.
void mwDesignerMenuClick(MainForm& m, int index);

// Add menu: mnuAddFolder item 0 asks for a new folder beside the shown one
// (item 1 only opens its submenu).
void mwAddFolderClick(MainForm& m, int index);
// Add menu: mnuAddRec2 item index adds a record of the form whose id is
// the item's data. A form whose "onadd_use" is 1 runs only its "onadd"
// script (type "menu"); otherwise the record goes to the form's default
// folder (edFormDefaultFolder of the shown folder) for the current user.
void mwAddRecordClick(MainForm& m, int index);
// Each time the Add menu opens: a form's item is enabled only when the
// signed-in user may add records to the folder it adds to (access level 2
// or more there); a disabled one says why in its tooltip (text 2530 line
// 2, the folder's name).
void mwEnableAddItems(MainForm& m);

// Keeps record's values as its form's value copy (FormRec defaultCount,
// defaultIds, defaultTexts): every field with a non-negative id whose value
// is not a stored file, in record order. Nothing is saved; a record of no
// known form changes nothing.
void mwKeepRecordValues(const RecordRec& record);

// Record menu (mnuRecOp): 0 delete the selected records after asking, 1
// clone them, 2 change their form (on the next deferred tick), 4 keep
// RecordNow's values (mwKeepRecordValues) and say so on the status line
// (text kKeptValuesText, "[*]" the form's name), 5 give one field of the
// selection RecordNow's value, 6 their access rights, 7 restore them from
// the Recycle Bin.
void mwRecordOpClick(MainForm& m, int index);
inline constexpr int16_t kKeptValuesText = 6420;

// Folder menu: mnuLV_TS item index chooses the table sheet whose text is
// the item's data for the shown folder (a network client keeps the choice
// as "root_vs" + folder id in ClientViewSettings) and shows the folder
// again. The item that makes a new sheet ("ts_new" 1) shows text 854/0,
// asks for the sheet's appearance editor (mnuTS_Conf item 4) and from then
// on chooses that sheet.
void mwSheetChoiceClick(MainForm& m, int index);

// Folder menu (mnuRootAct): 1 rename, 2 access rights, 3 view settings by
// content type, 4 folder properties (on the popup-click tick), 6 clone, 7
// delete (as the tree's Delete key), 8 empty the Recycle Bin. Items 2 and 3
// need full access (3) to the shown folder. The access rights are saved and
// the cached access levels recomputed whatever the page answered.
void mwRootActClick(MainForm& m, int index);

// Folder menu (mnuSubRootSort): 0 sorts RootNow's subfolders by name
// ascending, 1 descending (cmdSortSubfolders); when they were sorted the
// status line says so (text kSortedSubfoldersText, line index, "[*]" the
// folder's name).
void mwSortSubfoldersClick(int index);
inline constexpr int16_t kSortedSubfoldersText = 6423;

// Stored-query menu (mnuRep2): runs the query whose id is the item's data
// for RecordNow.
void mwStoredQueryClick(MainForm& m, int index);

// Connects the menus of this module and of menus_special.h to their
// handlers. Called once by the window's constructor.
void mwAttachMenuHandlers(MainForm& m);
