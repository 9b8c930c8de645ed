// Double-clicks on element controls in the designer (designerform.h): each
// opens the editor that suits its element. Labels, link fields, rich text
// and texts other than formulas are renamed (the answer goes into the name
// box, whose change stores it); a formula text opens its formula, an image
// its import settings, a grid its columns, a list its list text, a combo
// its value list.
#include "core/services.h"
#include "core/textable.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/kindpages.h"
#include "dialogs/pickers.h"
#include "persist/model.h"
#include "core/partext.h"

namespace {

// The ttype of the element the panel shows.
int panelTextType(DesignerForm& d) {
    const FormRec* form = frHostForm(d);
    if (!form) return 0;
    const int16_t e = DesState.PanelElementIndex;
    if (e < 0 || static_cast<size_t>(e) >= form->elements.size()) return 0;
    return static_cast<int>(ParGetNum(form->elements[static_cast<size_t>(e)].props, "ttype"));
}

void rename(DesignerForm& d) {
    const std::string answer = suInputBox(txtGet(499, 3), d.NameTxt.Text());
    d.NameTxt.SetText(answer);
}

}  // namespace

void DesignerForm::elementDoubleClick(int16_t kind, int16_t index) {
    (void)index;
    switch (kind) {
    case kElLabel:
    case kElLink:
    case kElRichText: rename(*this); break;
    case kElText:
        if (panelTextType(*this) == 2) TFormatButtClick(1);
        else rename(*this);
        break;
    case kElImage: ImFButtClick(); break;
    case kElGrid: BButtClick(5); break;
    case kElList: {
        KindPages& k = edKindPages(*this);
        if (k.PText1) k.PText1->SetText(suEditListText(k.PText1->Text(), ""));
        break;
    }
    case kElCombo: EditComboList(); break;
    default: break;
    }
}
