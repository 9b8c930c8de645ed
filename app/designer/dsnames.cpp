// Names typed into the designer's property panel (see dsnames.h).
#include "designer/dsnames.h"

#include "designer/clipboard.h"
#include "designer/designstate.h"
#include "designer/panel.h"
#include "persist/lookups.h"
#include "ui/storedbox.h"
#include "ui/controls.h"
#include "ui/enteredtext.h"
#include "ui/uitext.h"
#include "views/names.h"

namespace {

// The element's index in form, -1 when it is not one of its elements.
int16_t indexIn(const FormRec& form, const ElementRec& element) {
    if (form.elements.empty() || &element < &form.elements.front() || &element > &form.elements.back()) return -1;
    return static_cast<int16_t>(&element - &form.elements.front());
}

// Whether another field of the element's form has name.
bool fieldNameTaken(const ElementRec& element, const std::string& name) {
    const FormRec* form = edPanelFormOfElement();
    if (!form || !neElementHoldsData(element, false)) return false;
    const int16_t index = indexIn(*form, element);
    return index >= 0 && edFieldNameTaken(*form, index, name);
}

}  // namespace

void edStoreElementName(ElementRec& element, TextBox& box) {
    const std::string typed = box.Text();
    if (typed != element.name && !fieldNameTaken(element, typed)) element.name = typed;
}

void edStoreFormName(FormRec& form, const std::string& name) {
    if (name != form.name && !cmdFormNameTaken(name, form.id)) form.name = name;
}

void edNameBoxLeft(TextBox& box) {
    // A name refused for letters the database lacks stays as typed, to be
    // corrected; it is no name another element or form has.
    if (uiUnfitBox(box)) return;
    const std::string typed = box.Text();
    // The name the element or form had when the user went into the box: the
    // names stored on the way (the free beginnings of a taken name) go.
    int16_t line = -1;
    std::string* name = nullptr;
    if (DesState.PanelKind >= 0) {
        ElementRec* element = edPanelElement();
        if (!element || typed == element->name || !fieldNameTaken(*element, typed)) return;
        name = &element->name;
        line = kNameTakenField;
    } else {
        FormRec* form = edPanelForm();
        if (!form || typed == form->name || !cmdFormNameTaken(typed, form->id)) return;
        name = &form->name;
        line = kNameTakenForm;
    }
    *name = uiFromWidget(uiEnteredText(box));
    box.SetText(*name);
    cmdRefuseTakenName(true, line);
}
