// The main window's part in the actions' choices: the drop-down menu of the
// user buttons (ubDropDown) reused as the pop-up list of "var_list", and the
// title of the date picker, registered into actionDialogHooks().
#pragma once

// Registers the pop-up choice and the picker title. The program calls it
// once at start-up, after bbInstallActions.
void mwInstallActionPopup();
