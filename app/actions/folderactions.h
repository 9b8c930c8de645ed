// The folder and view actions: opening ("selroot"), creating ("addroot") and
// moving ("moveroot") folders, the current folder's pane layout and table
// sheet ("root_layout"; a network client's own sheet choice is kept in
// ClientViewSettings). The main window serves "layout" (its folder list and
// query-results pane) and "topmost"; the folder commands (app/views)
// "delroot", "nameroot" and "sort".
#pragma once

#include <cstdint>

// Registers the handlers of the folder and view actions.
void bbInstallFolderActions();
