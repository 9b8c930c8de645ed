// The shared dialogs as the field, variable and file actions open them:
// the list-text editor, the list dialog, the date picker, the open-file
// dialog and the record choosers, registered into actionDialogHooks().
#pragma once

// Registers the dialogs into actionDialogHooks(). The program calls it once
// at start-up, after bbInstallActions.
void dlgInstallActionDialogs();
