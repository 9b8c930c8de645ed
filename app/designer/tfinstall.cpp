// The registration of the text-formula editor and the parameter value
// picker (tfinstall.h).
#include "designer/tfinstall.h"

#include <QLineEdit>

#include "designer/tfform.h"
#include "designer/tfpick.h"
#include "dialogs/parampick.h"
#include "dialogs/targets.h"

namespace {

// The shared editor's variable menu for a box: the chosen variable's bare
// name replaces the box's text. withSystem false leaves the system
// variables out.
void popupVariables(QLineEdit& box, bool withSystem) {
    TFForm& form = tfSharedForm();
    form.Init({}, -1, {});
    form.SetTextOutObj(box, true);
    QAction* system = form.mnuInsVarS.menuAction();
    system->setVisible(withSystem);
    form.PopupVars();
    system->setVisible(true);
}

}  // namespace

void tfInstallEditors() {
    DialogTargets& targets = dialogTargets();
    targets.editTextFormula = tfEditTextFormula;
    targets.popupFormulaVariables = [](QLineEdit& box) { popupVariables(box, true); };
    targets.insertTextFormula = [](QWidget& box, int32_t formId, int16_t what) {
        TFForm& form = tfSharedForm();
        form.Init({}, formId, {});
        form.SetTextOutObj(box, false);
        switch (what) {
        case 0: form.PopupFields(); break;
        case 1: form.PopupVars(); break;
        case 2: form.InsMath(); break;
        case 3: form.SetFormat(); break;
        default: break;
        }
    };
    ParamPickHooks& pick = paramPickHooks();
    pick.pickParamValue = tfPickParamValue;
    pick.pickVariable = popupVariables;
}
