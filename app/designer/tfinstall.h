// Registers the text-formula editor and the parameter value picker with the
// shared dialogs: the text-formula launcher and the input dialog's variables
// button (dialogTargets()), and the action dialog's pick and variable
// buttons (paramPickHooks()). The program calls it once at start-up.
#pragma once

void tfInstallEditors();
