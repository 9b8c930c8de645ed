// The main window's two states: the empty workspace without a database and
// the working window with one. mwPrepareWorkMode builds the working window
// after a database opened, was created or connected (and again after the
// database properties or the integrity check), mwSetNoDatabaseState goes back
// to the empty workspace. Also here: the routine that unloads every secondary
// window when the program or the connection ends, and the form-editor hook.
// (mwSetNoDatabaseState and mwPrepareWorkMode are declared in mainform.h.)
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the work mode needs of modules that are registered later or live
// above the main window. Each default does nothing.
struct WorkModeHooks {
    // Builds the record bar over the form area; called only by the run's
    // first preparation. Default: the record bar's own builder
    // (mwBuildRecordBar); tests replace it.
    std::function<void()> buildRecordBar;
    // Shows the network state in the menus and the caption. Default: nothing.
    std::function<void()> netShowStatus;
    // The extension hook of the program ("designer" with
    // "designerPrepareEditMode"); nothing is expected back. Default: nothing.
    std::function<void(const std::string& key, const std::string& arg)> extensionHook;
};
WorkModeHooks& workModeHooks();
void workModeHooksReset();

// True from the first to the last step of mwPrepareWorkMode (cleared on every
// way out, also when a step throws).
extern bool PreparingWorkMode;
// How many times the work mode was prepared in this run.
extern int16_t WorkModePrepareCount;

// The database state: NoDatabaseOpen cleared, the View menu and the form area
// enabled, the folder tree shown, the menus on, the File menu's database
// entries by the rights, the window's back colour the button face.
void mwSetDatabaseState();

// One window that mwUnloadAllForms unloads: its name and the routine that
// unloads it (empty while no module registered one: skipped).
struct UnloadableWindow {
    std::string name;
    std::function<void()> unload;
};
// The windows mwUnloadAllForms unloads, in their order (27 rows; MainForm,
// InputForm, DesignerForm, cdForm, WelcomeForm and mErrHandlerForm are not
// among them). The windows reachable from here are registered by default.
std::vector<UnloadableWindow>& mwUnloadableWindows();
// Registers the unload routine of the window named name (a name not in the
// list is ignored).
void mwSetWindowUnloader(const std::string& name, std::function<void()> unload);
// Restores the list to its defaults (tests).
void mwUnloadableWindowsReset();
// Unloads the windows of the list in order, each on its own: a missing
// routine is skipped and a routine that fails does not stop the others.
void mwUnloadAllForms();

// The form-editor entry of the Modify menu and the action "editor": sets
// RecordWindowsStale, calls the extension hook with "designer" and
// "designerPrepareEditMode", then shows the form designer modally.
void mwDesignerHook();

// Registers the work-mode routines as the database session's
// prepareWorkMode and setNoDatabaseState.
void mwInstallWorkMode();
