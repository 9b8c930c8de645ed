// The replaceable window routines of the shared dialogs and their defaults.
#include "dialogs/targets.h"

namespace {

DialogTargets makeDefaults() {
    DialogTargets t;
    t.showLogWindow = [] {};
    t.showWelcome = [](const std::string&) {};
    t.showWizard = [](int16_t, const std::string&, const std::string&) { return false; };
    t.inputBox = [](const std::string&, const std::string&, bool) -> std::optional<std::string> {
        return std::nullopt;
    };
    t.editTextFormula = [](const TextFormulaRequest&) { return EditorAnswer{}; };
    t.popupFormulaVariables = [](QLineEdit&) {};
    t.pickIcon = [](const IconPickRequest&) { return EditorAnswer{}; };
    t.resetStatusMessage = [] {};
    return t;
}

}  // namespace

DialogTargets& dialogTargets() {
    static DialogTargets targets = makeDefaults();
    return targets;
}

void dialogTargetsReset() { dialogTargets() = makeDefaults(); }
