// The form runtime's registrations into the shared dialogs' editor
// launchers: the formula editor of calculated text elements and the form
// the main window shows.
#pragma once

// Registers suEditCalcCode (insert kind 3) as formHooks().editCalcCode and
// the main window's form id (ShownFormID) as dialogTargets().mainFormId.
void frInstallEditorHooks();
