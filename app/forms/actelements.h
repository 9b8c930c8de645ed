// The form runtime's part in the field actions: rebuilding, showing,
// focusing, refreshing and opening an element's control on the window that
// runs the action (an image's picture from a file, a text's double-click,
// a link field's value editor, a grid's linking), loading and clearing an
// image's picture through the image routines, and the record's attachment
// and link menus, registered into actionDialogHooks(). A host that is no
// form window keeps the engine's headless picture steps.
#pragma once

// Registers the element steps. The program calls it once at start-up,
// after bbInstallActions.
void frInstallActionElementSteps();
