// The form runtime's registrations into the editor launchers.
#include "forms/editorhooks.h"

#include "dialogs/codeedit.h"
#include "dialogs/targets.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"

namespace {
// The code editor's mode for a record's formula field.
constexpr int16_t kCalcFieldInsertKind = 0;
}  // namespace

void frInstallEditorHooks() {
    // The form runtime passes FormsTable positions; the editor counts forms
    // from 0.
    formHooks().editCalcCode = [](const std::string& formula, int32_t formIndex, int32_t elementId) {
        return suEditCalcCode(formula, kCalcFieldInsertKind, formIndex - 1, elementId);
    };
    dialogTargets().mainFormId = [] { return ShownFormID; };
}
