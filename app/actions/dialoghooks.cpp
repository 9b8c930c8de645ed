// The headless defaults of the window steps of "exportto".
#include "dialoghooks.h"

namespace {

ActionDialogHooks makeDefaults() {
    ActionDialogHooks h;
    // The pickers of "exportto": cancelled.
    h.pickExportTemplateGroup = [] { return int16_t{-1}; };
    h.showWizard = [](int16_t, const std::string&, const std::string&) { return false; };
    return h;
}

}  // namespace

ActionDialogHooks& actionDialogHooks() {
    static ActionDialogHooks hooks = makeDefaults();
    return hooks;
}

void actionDialogHooksReset() {
    actionDialogHooks() = makeDefaults();
}
