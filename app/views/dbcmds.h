// Commands on the open database as a whole and the launchers of the windows
// that edit it: closing, switching the user, clearing the calculation-error
// sign, importing from and exporting to an outside database, the database
// properties dialog and its user tool bar editor. Menus, actions, the
// wizards and the network connect step call them. The windows themselves
// are reached through commandHooks() (cmdhooks.h).
#pragma once

#include <cstdint>
#include <string>

// -1 only while cmdSwitchUser reopens the database: the login then shows
// its dialog whatever the database's login options say.
extern int16_t SwitchUserFlag;

// Saves everything (false when the user cancelled) and closes the database
// (false when a closing timer or script refused); then the main window's
// no-database state. True when closed.
bool cmdCloseDatabase();

// Closes the database and opens the same path again with an empty user name
// and password while SwitchUserFlag is set. A refused close leaves the
// database open, and the reopen only beeps. When the user cancels the login
// of a local database, it opens again for the user who had it open
// (LoginResumeUserId), showing the folder and record shown before.
void cmdSwitchUser();

// With the main window's calculation-error sign visible: clears the error
// state (which hides the sign) and opens the current folder again with
// RecordNow, so that every shown value is computed afresh. Otherwise
// nothing.
void cmdResetCalcErrors();

// Imports records from an outside database through the outside-database
// window, set up from the outside source's settings text and number:
// local network mode (text 1850/2 otherwise) and right 1 needed,
// else 0. show: the window is shown for the user to work in; otherwise the
// import runs at once. The outside database is closed afterwards. The
// number of records imported.
int32_t cmdImportExternal(const std::string& source, int32_t number, bool show);
// The export: the same with right 1 only (every network mode). The number
// of records exported.
int32_t cmdExportExternal(const std::string& source, int32_t number, bool show);

// Opens the database properties dialog on page (1 users, login and groups;
// 2 statistics, security and advanced; 3 the tool bar editor; any other
// page as 1) for an administrator (text 2548 otherwise) in local network
// mode (text 1850/2 otherwise), modally, then unloads it and, unless the
// database was closed meanwhile, refreshes the caption.
void cmdShowDbProperties(int16_t page);

// Opens the dialog's editor of user tool bar toolbar (0 main, 1 folder, 2
// query results) with button selected first: right 30 needed (nothing
// otherwise) and an administrator (text 2548); a dialog already on screen
// only beeps. After the editor, tool bar 0 is copied into the head's copy
// of the main tool bar. The callers of tool bars 1 and 2 load and store
// them.
void cmdEditToolbar(int16_t toolbar, int16_t button);
