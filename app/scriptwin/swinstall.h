// Registers the script windows (the script editor and the timers dialog)
// where the shared dialogs and the start-up open them.
#pragma once

// The timers dialog becomes the dialogTargets() timers target; the action
// dialog learns whether the script editor is shown; the two program-wide
// windows are destroyed with the application object.
void swInstallScriptForms();
