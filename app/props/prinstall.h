// Registers the properties dialog where the shared dialogs open it.
#pragma once

#include <optional>

#include "actions/varnames.h"

// OptionsForm becomes dialogTargets().createOptionsDialog, and
// windowShown("OptionsForm") answers whether any instance is shown.
void prInstallOptionsDialog();

// The variable names the text-formula editor offers while the folder page
// edits its HTML page (the database's global and static variables and the
// locals of the folder's before-showing script); nullopt otherwise.
std::optional<VarNameLists> prHtmlPageVarNames();
