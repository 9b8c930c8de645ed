// The folder and view actions: opening ("selroot"), creating ("addroot"),
// deleting ("delroot"), moving ("moveroot") and renaming ("nameroot")
// folders, sorting the current folder ("sort"), its pane layout and table
// sheet ("root_layout"), the folder list and the query-results pane
// ("layout") and keeping the main window on top ("topmost").
#pragma once

#include <cstdint>

// The main window's topmost state as the headless default keeps it
// (actionHooks().setTopmost): -1 on top, 0 normal.
extern int16_t HeadlessTopmost;

// The headless forms of the folder commands of the views: deleting the
// current folder (the Recycle Bin itself refused with text 520 line 0; a
// folder inside it removed for good after Yes to text 520 line 2; any
// other moved into the Recycle Bin; true when done) and renaming it (the
// name asked with text 499 line 1; -1 when the user's level on the folder
// is 2 or more, also when the name stayed, else 0).
bool bbDeleteCurrentFolderHeadless();
int16_t bbRenameFolderHeadless();

// Registers the handlers of the folder and view actions.
void bbInstallFolderActions();
