// What creating, opening and closing a database need of the main window, the
// form runtime, the action engine, imports and the other windows above
// persistence. Each is a replaceable routine; the defaults describe a local
// session with no windows, so that a database can be created, opened, saved
// and closed (and tested) without them. The program registers the real
// routines at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include <QString>

// A frame of variables handed to an action line: name -> value text.
using DbVarFrame = std::map<std::string, std::string>;

struct DbSessionHooks {
    // ---- main window ----
    // Prepares the main window after a database opened (folder lists,
    // menus, first folder, caption, layout). Default: nothing.
    std::function<void(bool flag)> prepareWorkMode;
    // Shows folder folderId with record recordId in the main window again
    // when the folder still exists (after prepareWorkMode, to keep the user
    // where they were). Default: nothing.
    std::function<void(int32_t folderId, int32_t recordId)> showFolderRecord;
    // Puts the main window into the no-database state. Default: nothing.
    std::function<void()> setNoDatabaseState;
    // Sets the main window caption from the file name and network state.
    // Default: nothing.
    std::function<void()> setCaption;
    // Puts path at the top of the recent-files list. Default: nothing.
    std::function<void(const QString& path)> addRecentFile;
    // Forces the main window out of the topmost state. Default: nothing.
    std::function<void()> leaveTopmost;
    // Lets the main window leave its current record (ends a grid edit and,
    // with save, saves the record); false when the user cancelled.
    // Default: true.
    std::function<bool(bool save)> leaveRecord;
    // Saves the main window's current record and keeps it current and shown
    // (ends a grid edit first); false when the user cancelled. Default: true.
    std::function<bool()> saveRecord;
    // Installs / removes the inter-process message hook. Default: nothing.
    std::function<void()> ipcHookOn;
    std::function<void()> ipcHookOff;

    // ---- outside resources released at every close ----
    // Closes the sound device the sound actions opened (called only while
    // one is open). Default: nothing.
    std::function<void()> closeSound;
    // Clears the scanner-open flag and releases the scanner. Default: nothing.
    std::function<void()> releaseScanner;
    // Ends sharing or the client connection (a server with clients asks
    // first); false when the user refused. Default: true.
    std::function<bool()> netStop;

    // ---- per-database state of other subsystems ----
    // Empties what the windows keep per database: counters of attachments
    // opened for viewing, the main record grid, the form runtime's pending
    // lists, the folder views' per-folder map; flags the record windows for
    // re-initialisation. Default: nothing.
    std::function<void()> resetWindows;
    // Empties what the engines keep per database: the folder access cache,
    // the global variables frame, the action call trace, the calendar header
    // text set by scripts, the form id remembered by the form runtime and
    // the main window's calendar default-view flag. Default: nothing.
    std::function<void()> resetEngines;

    // ---- actions ----
    // Runs an action line with the main window's current record, the main
    // window as host and the given variables frame (which the action may
    // change). Default: nothing runs.
    std::function<void(const std::string& action, DbVarFrame& vars)> runActionLineWithVars;

    // ---- creating ----
    // Imports the custom tool bar of the database at sourcePath (silent:
    // never asks). Default: nothing.
    std::function<void(const QString& sourcePath, bool silent)> importToolbar;
};

// The hooks in use (defaults until replaced).
DbSessionHooks& dbSessionHooks();
// Restores every hook to its default.
void dbSessionHooksReset();
