// The form runtime's part in the field actions: rebuilding, showing,
// focusing, refreshing and opening an element's control on the window that
// runs the action, and the record's attachment and link menus, registered
// into actionDialogHooks().
#pragma once

// Registers the element steps. The program calls it once at start-up,
// after bbInstallActions.
void frInstallActionElementSteps();
