// The buttons of the kind pages (kindpages.h): the text field's format and
// formula buttons, the calculation mode's caption, the image field's import
// settings, the static image's picture, the link and grid buttons (folders,
// forms, fields, input-record settings, table sheet), the relation set's
// change script, the combo's value source and the flag's format. Each ends
// as the panel's other handlers do: the panel stored through
// edPanelChanged, and reloaded where the button changed what it shows.
#include <cmath>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "designer/create.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/kindpages.h"
#include "designer/panel.h"
#include "designer/panelapply.h"
#include "dialogs/menuicons.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/model.h"
#include "records/formlookups.h"
#include "ui/fieldutil.h"
#include "views/elementdeps.h"

namespace {

constexpr const char* kButtonsCrLf = "\r\n";

// A tag or stored text read as a whole number.
int32_t numberOfText(const std::string& text) {
    const double v = ccVal(text);
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return 0;
    return static_cast<int32_t>(vbRound(v));
}

bool panelLoading() { return DesState.PanelLoading != 0; }

// The common end of the relation buttons: stored, then shown anew.
void storeAndReload() {
    edPanelChanged("");
    edLoadPanel();
}

}  // namespace

std::string edFormulaCaption(const FormRec& form, int32_t elementId) {
    return neMathValueText(ieFieldValueText(form, elementId));
}

void TFormatButtClick(int index) {
    ElementRec* el = edPanelElement();
    FormRec* form = edPanelFormOfElement();
    if (!el || !form) return;
    KindPages& k = edKindPages(edDesignerForm());
    KindDialogs& dialogs = edKindDialogs();
    switch (index) {
    case 0:
        if (ParGetNum(el->props, "ttype") == 0) {
            // A plain text's format is a mask typed into the box.
            suMsgBox(txtGet(1614, 0), vbInformation);
            return;
        }
        k.TFormatText->SetText(dialogs.editFormat(k.TFormatText->Text(), glFieldTypeCode(form->id, el->id)));
        return;
    case 1: {
        const int32_t id = el->id;
        bool cancelled = false;
        const std::string code =
            dialogs.editCode(ieFieldValueText(*form, id), 2, DesState.PanelFormIndex - 1, id, cancelled);
        // The editor may have changed the model: find the element again.
        form = edPanelFormOfElement();
        el = edPanelElement();
        if (!form || !el) return;
        frSetElDefault(*form, id, code);
        ParSet(el->props, "mathformula", txtEncode(code));
        k.TFormatButt[1]->SetCaption(edFormulaCaption(*form, id));
        return;
    }
    case 2: suMsgBox(txtGet(3995, 0) + kButtonsCrLf + kButtonsCrLf + txtGet(3995, 1), vbInformation); return;
    default: return;
    }
}

void TMathComboClick() {
    if (panelLoading()) return;
    KindPages& k = edKindPages(edDesignerForm());
    const int index = k.TMathCombo0->ListIndex();
    if (index >= 0) k.TLabel2[1]->SetCaption(txtGet(1044, static_cast<int16_t>(index)));
    edStorePanel();
}

void ImFButtClick() {
    if (!edPanelElement()) return;
    KindPages& k = edKindPages(edDesignerForm());
    int16_t jpeg = static_cast<int16_t>(numberOfText(k.ImFButt0->Tag));
    int16_t size = static_cast<int16_t>(numberOfText(k.ILab2[0]->Tag));
    std::string sizeText = k.ILab2[1]->Tag;
    if (!edKindDialogs().editImageImport(jpeg, size, sizeText)) return;
    k.ImFButt0->Tag = std::to_string(jpeg);
    k.ILab2[0]->Tag = std::to_string(size);
    k.ILab2[1]->Tag = sizeText;
    storeAndReload();
}

void StImButtClick() {
    if (!edPanelElement()) return;
    KindPages& k = edKindPages(edDesignerForm());
    k.StImButt0->Tag = edKindDialogs().pickPicture(k.StImButt0->Tag);
    k.StImButt0->SetCaption(suPictureCaption(k.StImButt0->Tag));
    edPanelChanged("");
}

void BButtClick(int index) {
    ElementRec* el = edPanelElement();
    FormRec* form = edPanelFormOfElement();
    if (!el || !form) return;
    DesignerForm& d = edDesignerForm();
    KindDialogs& dialogs = edKindDialogs();
    bool cancelled = false, empty = false;
    if (el->kind == ekRelGrid) {
        switch (index) {
        case 3:
            el->props = dialogs.editInputRecord(el->props);
            d.BButt[4].Tag = ParGet(el->props, "inputrec_rootid");
            break;
        case 4:
            d.BButt[4].Tag = std::to_string(dialogs.selectFolder(numberOfText(d.BButt[4].Tag), txtGet(190, 4)));
            ParSet(el->props, "inputrec_rootid", d.BButt[4].Tag);
            break;
        case 5:
        case 6: el->props = dialogs.editTableSheet(el->props); break;
        case 7: RelSetLabClick(); return;
        default: break;
        }
        storeAndReload();
        return;
    }
    if (el->kind != ekLink) return;
    const int32_t doing = numberOfText(ParGet(el->props, "doing"));
    if (doing == 3 && index == 0) {
        d.BButt[0].Tag = std::to_string(dialogs.selectFolder(numberOfText(d.BButt[0].Tag), txtGet(190, 3)));
        ParSet(el->props, "inputrec_rootid", d.BButt[0].Tag);
    } else if (doing == 3 && index == 1) {
        if (!neFormExists(numberOfText(d.BButt[1].Tag))) {
            const int32_t chosen = dialogs.pickForm(-1, txtGet(kPickRelatedFormText, 0));
            // A cancelled form choice ends the click as it was.
            if (chosen == -1) return;
            d.BButt[1].Tag = std::to_string(chosen);
        }
        d.BButt[2].Tag = std::to_string(dialogs.pickField(numberOfText(d.BButt[1].Tag), numberOfText(d.BButt[2].Tag),
                                                          txtGet(190, 5), "", cancelled, empty));
    } else if (doing == 3 && index == 2) {
        el->props = dialogs.editInputRecord(el->props);
        d.BButt[0].Tag = ParGet(el->props, "inputrec_rootid");
    } else if (doing == 4 && index == 1) {
        d.BButt[1].Tag = std::to_string(
            dialogs.pickField(form->id, numberOfText(d.BButt[1].Tag), txtGet(192, 1), "onlyrel", cancelled, empty));
    } else if (doing == 4 && index == 2) {
        d.BButt[2].Tag = std::to_string(dialogs.pickField(numberOfText(d.BButt[0].Tag), numberOfText(d.BButt[2].Tag),
                                                          txtGet(190, 5), "", cancelled, empty));
    } else if (doing == 6) {
        d.BButt[0].Tag = std::to_string(dialogs.selectFolder(numberOfText(d.BButt[0].Tag), txtGet(190, 3)));
    }
    storeAndReload();
}

void oc2ButtClick() {
    FormRec* form = edPanelFormOfElement();
    if (!form) return;
    const std::string key =
        "mmr_relset_onchange" + std::to_string(numberOfText(edKindPages(edDesignerForm()).RelSetLab->Tag));
    bool cancelled = false;
    const std::string script = edKindDialogs().editActionScript(ParGet(form->props, key), "", cancelled);
    // The editor may have changed the forms table.
    if (FormRec* again = edPanelFormOfElement()) ParSet(again->props, key, script);
}

void CInitComboClick() {
    if (!edPanelElement()) return;
    if (edChooseComboSource(DesState.PanelElementIndex)) edLoadPanel();
}

void FButtClick() {
    if (!edPanelElement()) return;
    KindPages& k = edKindPages(edDesignerForm());
    k.FText0->SetText(edKindDialogs().editFormat(k.FText0->Text(), 5));
}
