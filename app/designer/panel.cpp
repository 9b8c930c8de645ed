// The property panel's loading, storing and page showing (panel.h).
#include "designer/panel.h"

#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/edimages.h"
#include "dialogs/options.h"
#include "forms/elementkinds.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "records/formlookups.h"
#include "ui/imagelist.h"

namespace {

// The panel header's icon and name, pixels.
constexpr int kInfoIconX = 8;
constexpr int kInfoIconY = 9;
constexpr int kInfoTextX = 26;
constexpr int kInfoTextY = 10;

// The element the panel is bound to, found again by its id (nullptr when
// it is gone or an element is not bound).
ElementRec* boundElement() {
    const int32_t fi = DesState.PanelFormIndex;
    if (DesState.PanelKind < 0 || DesState.PanelObjectId <= 0) return nullptr;
    if (fi < 1 || static_cast<size_t>(fi) >= FormsTable.size()) return nullptr;
    FormRec& form = FormsTable[static_cast<size_t>(fi)];
    const int16_t index = frElIndex(DesState.PanelObjectId, form);
    if (index < 0 || static_cast<size_t>(index) >= form.elements.size()) return nullptr;
    return &form.elements[static_cast<size_t>(index)];
}

// The form the panel is bound to (nullptr when it is gone or an element is
// bound).
FormRec* boundForm() {
    if (DesState.PanelKind != -1 || DesState.PanelObjectId >= 0) return nullptr;
    const int32_t fi = frFormIndex(-DesState.PanelObjectId);
    if (fi < 1 || static_cast<size_t>(fi) >= FormsTable.size()) return nullptr;
    return &FormsTable[static_cast<size_t>(fi)];
}

// Sets PanelLoading for a scope.
class PanelLoadingScope {
public:
    PanelLoadingScope() { DesState.PanelLoading = -1; }
    ~PanelLoadingScope() { DesState.PanelLoading = 0; }
    PanelLoadingScope(const PanelLoadingScope&) = delete;
    PanelLoadingScope& operator=(const PanelLoadingScope&) = delete;
};

}  // namespace

void edLoadPanel() {
    DesignerForm& d = edDesignerForm();
    PanelLoadingScope loading;
    if (const ElementRec* el = boundElement()) d.NameTxt.SetText(el->name);
    else if (const FormRec* form = boundForm()) d.NameTxt.SetText(form->name);
    else d.NameTxt.SetText("");
}

void edStorePanel() {
    DesignerForm& d = edDesignerForm();
    if (ElementRec* el = boundElement()) el->name = d.NameTxt.Text();
    else if (FormRec* form = boundForm()) form->name = d.NameTxt.Text();
}

void edShowPropertyPage() {
    DesignerForm& d = edDesignerForm();
    // The name row belongs to every page of a single selection.
    const bool single = !d.msSelPic.Visible() && DesState.PanelObjectId != 0;
    d.NameLab.SetVisible(single);
    d.NameTxt.SetVisible(single);
}

void DesignerForm::frSetFormInfo() {
    // 1.
    ElPropPic.Cls();
    FontRec font = ProgramOptions.font4;
    font.bold = true;
    ElPropPic.SetFont(font);
    ElPropPic.SetForeColor(0);
    const FormRec* form = FormFormI >= 1 && static_cast<size_t>(FormFormI) < FormsTable.size()
                              ? &FormsTable[static_cast<size_t>(FormFormI)]
                              : nullptr;
    if (!form) return;
    std::string name;
    if (DesState.SelKind == -1) {
        // 2. The form: its icon from the menu images, its name in bold.
        if (const ImageList* menu = uiMenuImages()) menu->Draw(ElPropPic, form->icon, kInfoIconX, kInfoIconY, true);
        name = form->name;
    } else {
        // 3. An element: its kind's icon, its name in normal weight.
        font.bold = false;
        ElPropPic.SetFont(font);
        const size_t i = static_cast<size_t>(DesState.SelElIndex);
        if (DesState.SelElIndex < 0 || i >= form->elements.size()) return;
        const ElementRec& el = form->elements[i];
        edEditorImages().Draw(ElPropPic, edElementIconKey(el), kInfoIconX, kInfoIconY, true);
        name = el.name;
    }
    ElPropPic.SetCurrentX(kInfoTextX);
    ElPropPic.SetCurrentY(kInfoTextY);
    ElPropPic.Print(name);
}
