// Connects the script launchers of the shared dialogs to
// the windows above them and to the callers that use them.
#pragma once

// The script editor, the script designer and the user-function editor
// become the dialogs' targets; the script editor's action-line, user-
// function choice and properties routines and the timers dialog's action
// script become the launchers.
void suInstallScriptLaunchers();
