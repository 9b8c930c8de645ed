// The main window's part in the actions' choices: "var_list" (the drop-down
// menu of the user buttons, ubDropDown, reused as its pop-up list, else the
// list dialog) and "var_date" (the date picker under the title the main
// window's input texts give it).
#pragma once

// Registers the two actions. The program calls it once at start-up.
void mwInstallActionPopup();
