// Connects the script and input-record launchers of the shared dialogs to
// the windows above them and to the callers that use them.
#pragma once

// The script editor, the script designer and the user-function editor
// become the dialogs' targets; the script editor's action-line, user-
// function choice and properties routines, the timers dialog's action
// script and the action engine's input record become the launchers.
void suInstallScriptLaunchers();
