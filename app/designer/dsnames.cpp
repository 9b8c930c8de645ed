// Names typed into the designer's property panel (see dsnames.h).
#include "designer/dsnames.h"

#include "designer/clipboard.h"
#include "designer/panel.h"
#include "persist/lookups.h"
#include "ui/controls.h"
#include "views/names.h"

namespace {

// The box shows the name kept.
void showKept(TextBox& box, const std::string& kept) {
    if (box.Text() != kept) box.SetText(kept);
}

}  // namespace

void edStoreElementName(ElementRec& element, TextBox& box) {
    const std::string typed = box.Text();
    if (typed == element.name) return;
    const FormRec* form = edPanelFormOfElement();
    if (form && neElementHoldsData(element, false) && !form->elements.empty() && &element >= &form->elements.front() &&
        &element <= &form->elements.back()) {
        const auto index = static_cast<int16_t>(&element - &form->elements.front());
        if (edRefuseTakenFieldName(*form, index, typed)) {
            showKept(box, element.name);
            return;
        }
    }
    element.name = typed;
}

void edStoreFormName(FormRec& form, const std::string& name, TextBox& box) {
    if (name == form.name) return;
    if (cmdRefuseTakenName(cmdFormNameTaken(name, form.id), kNameTakenForm)) {
        showKept(box, form.name);
        return;
    }
    form.name = name;
}
