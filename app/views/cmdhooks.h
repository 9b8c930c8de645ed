// What the folder, record and database commands need of the main window
// and of windows built above the folder views: the record grid used last,
// the outside-database import and export window and the database
// properties dialog. Each hook's default is harmless (the main grid,
// nothing opens, nothing is imported or exported), so the commands run and
// are tested before those windows register.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class Grid;

struct CommandHooks {
    // The record grid the user worked in last (MainGrid, ReportList or
    // MReportList of the main surface), which the record commands take the
    // selection from. Default: none (the main grid is taken).
    std::function<Grid*()> lastRecordGrid = [] { return static_cast<Grid*>(nullptr); };

    // ---- The outside-database window.
    // Prepares it for an import (isImport) or an export from the outside
    // source's settings text and its number. Default: nothing.
    std::function<void(bool isImport, const std::string& source, int32_t number)> externalInit;
    // Shows it modally for the user to work the import or export there, or
    // runs it at once without showing it. Defaults: nothing.
    std::function<void()> externalShow;
    std::function<void()> externalRun;
    // Closes the outside database it opened. Default: nothing.
    std::function<void()> externalClose;
    // The number of records the last run imported (isImport) or exported.
    // Default: 0.
    std::function<int32_t(bool isImport)> externalCount;

    // ---- The database properties dialog.
    // True while the dialog is on screen. Default: false.
    std::function<bool()> propertiesShown;
    // Builds the dialog for page (1 users, login and groups; 2 statistics,
    // security and advanced; 3 the user tool bar editor on toolbar, button
    // selected first) from the fresh trigger text and shows it modally.
    // Default: nothing opens.
    std::function<void(int16_t page, const std::string& trigger, int16_t toolbar, int16_t button)>
        showProperties;
    // Unloads the dialog after use. Default: nothing.
    std::function<void()> unloadProperties;
};

// The hooks in use (defaults until replaced) and their reset.
CommandHooks& commandHooks();
void commandHooksReset();
