// The replaceable window routines of the shared dialogs and their defaults.
#include "dialogs/targets.h"

namespace {

DialogTargets makeDefaults() {
    DialogTargets t;
    t.showLogWindow = [] {};
    t.showWelcome = [](const std::string&) {};
    t.wizardSize = [] { return std::pair<int32_t, int32_t>{9000, 6600}; };
    t.showWizard = [](const WizardRequest&) { return WizardAnswer{}; };
    t.mainWindowPlace = [] { return WindowPlace{}; };
    t.printerAvailable = [] { return false; };
    t.printWindow = [](const PrintRequest&, bool) {};
    t.flushFieldChanges = [] {};
    t.codeEditorPlace = [] { return WindowPlace{}; };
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
