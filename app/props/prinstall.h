// Registers the properties dialog where the shared dialogs open it.
#pragma once

// OptionsForm becomes dialogTargets().createOptionsDialog, and
// windowShown("OptionsForm") answers whether any instance is shown.
void prInstallOptionsDialog();
