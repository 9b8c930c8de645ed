// The field-mapping picker (see formmapping.h).
#include "dialogs/formmapping.h"

#include "core/services.h"
#include "core/textable.h"
#include "dialogs/dlgutil.h"
#include "dialogs/selectfield.h"
#include "ui/modal.h"
#include "ui/uitext.h"

bool suPickFormMapping(const FormRec& source, const FormRec& target, bool sameForm) {
    SelectFieldForm& form = suSelectFieldForm();
    // Tested before the shared map variables are written, so a mapping already on screen keeps its
    // own forms.
    if (form.isVisible()) {
        suReportFault("SelectFieldForm", "asked for while it is already shown");
        return false;
    }
    MapForms[0] = source;
    MapForms[1] = target;
    MapSameForm = sameForm;
    form.setWindowTitle(uiToWidget(txtGet(kFormMappingTitleText, 0)));
    form.actText.Tag = "formtoform";
    // Set after the forms, the title and the Tag, so whatever reacts to the text change finds them
    // ready.
    form.actText.SetText(dlgFreshTriggerText(form.actText.Text()));
    uiShowModal(form);
    return form.CancelButt.Tag != "1";
}
