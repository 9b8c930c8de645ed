// Element creation on the designed form (create.h): the tools' table, the
// factory's record with the answers of the kind's prompts, and the combo's
// value source.
#include "designer/create.h"

#include <QFontMetrics>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/codec.h"
#include "core/colours.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "designer/clipboard.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/elkinds.h"
#include "designer/kindpages.h"
#include "designer/selection.h"
#include "forms/elsetup.h"
#include "forms/layout.h"
#include "forms/placeform.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/newobjects.h"
#include "persist/records.h"
#include "records/formlookups.h"
#include "sheets/tablesheet.h"
#include "ui/controls.h"
#include "ui/geometry.h"

namespace {

// The room a new element's name needs beside its text (pixels): a combo's
// drop button, a list's scroll bar, a link face's padding; and the margin
// it keeps to the form's right edge (twips).
constexpr int kComboButtonPx = 34, kListBarPx = 28, kFacePaddingPx = 10;
// A check box's name sits beside its box; a button's in its face.
constexpr int kCheckBoxPx = 26, kButtonPaddingPx = 16, kLabelPaddingPx = 4;
constexpr int32_t kFormEdgeTwips = 120;
// A new grid shows several columns: as wide as the form leaves it, up to
// this.
constexpr int32_t kNewGridWidthTwips = 6000;
// A new link shows a value (an e-mail or web address, a record's title, a
// file's name): as wide as a new text field, so that the value is read
// whole, not only as wide as the link's name.
constexpr int32_t kNewLinkWidthTwips = 3000;
// A new element keeps at least this much (or its own size when smaller)
// when the form's edge is nearer.
constexpr int32_t kNewElementLeastWidth = 500, kNewElementLeastHeight = 250;

constexpr std::array<ElementTool, 25> kCreateTools = {{
    {"elma0", ekText, 0, false},       {"elma1", ekText, 1, false},      {"elma2", ekText, 5, false},
    {"elma3", ekText, 2, false},       {"elma4", ekText, 3, false},      {"elma5", ekText, 4, false},
    {"elmc0", ekLink, 0, false},       {"elmc1", ekLink, 1, false},      {"elmc5", ekRelGrid, -1, false},
    {"elmc2", ekLink, 3, false},       {"elmc3", ekLink, 4, false},      {"elmc4", ekLink, 6, false},
    {"elmb1", ekCombo, -1, false},     {"elmb2", ekMultiLine, -1, false}, {"elmb4", ekFlag, -1, false},
    {"elmb5", ekList, -1, false},      {"elmb13", ekLink, 5, false},     {"elmb0", ekLabel, -1, false},
    {"elmb6", ekButton, -1, false},    {"elmb7", ekActionText, -1, false}, {"elmb11", ekShape, -1, true},
    {"elmb12", ekStaticImage, -1, false}, {"elmb3", ekImage, -1, false}, {"elmb15", ekLink, 7, false},
    {"elmb14", ekRichText, -1, false},
}};

// The main folder, the default of every new relation.
constexpr int32_t kCreateMainFolder = 3;

FormRec* createdOnForm() {
    const int32_t fi = edDesignerForm().FormFormI;
    if (fi < 1 || static_cast<size_t>(fi) >= FormsTable.size() || fi > Head.formCount) return nullptr;
    return &FormsTable[static_cast<size_t>(fi)];
}

ElementRec* createElementAt(int16_t index) {
    FormRec* form = createdOnForm();
    if (!form || index < 0 || static_cast<size_t>(index) >= form->elements.size()) return nullptr;
    return &form->elements[static_cast<size_t>(index)];
}

// The prompts of the kind; false when one of them abandons the element.
bool askKindPrompts(FormRec& form, int16_t index, int16_t kind, int16_t subKind) {
    KindDialogs& dialogs = edKindDialogs();
    auto el = [&]() -> ElementRec& { return form.elements[static_cast<size_t>(index)]; };
    bool cancelled = false, empty = false;
    if (subKind >= 0 && kind == ekText) {
        ParSet(el().props, "ttype", std::to_string(subKind));
        if (subKind == 2 || subKind == 5) el().alignment = 1;
    } else if (subKind >= 0 && kind == ekLink) {
        if (subKind == 3) {
            const int32_t related = dialogs.pickForm(-1, txtGet(kPickRelatedFormText, 0));
            if (related == -1) return false;
            const int32_t ri = frFormIndex(related);
            const int32_t title =
                ri >= 1 && static_cast<size_t>(ri) < FormsTable.size() ? FormsTable[static_cast<size_t>(ri)].titleElementId : 0;
            ParSet(el().props, "rel_root", std::to_string(edFormDefaultFolder(related, kCreateMainFolder)));
            ParSet(el().props, "rel_rectype", std::to_string(related));
            ParSet(el().props, "rel_recfield", std::to_string(title));
            ParSet(el().props, "onevent_use1", "2");
        } else if (subKind == 4) {
            const int32_t link = dialogs.pickField(form.id, 0, txtGet(192, 1), "onlyrel", cancelled, empty);
            if (empty) {
                // The chooser has said it has nothing to offer.
                suMsgBox(txtGet(191, 1), vbExclamation);
                return false;
            }
            if (cancelled) return false;
            const int16_t li = frElIndex(link, form);
            const int32_t related = li >= 0 ? ParGetNum(form.elements[static_cast<size_t>(li)].props, "rel_rectype") : 0;
            const int32_t field = dialogs.pickField(related, 0, txtGet(190, 5), "", cancelled, empty);
            if (cancelled || empty) return false;
            ParSet(el().props, "rel2_rel", std::to_string(link));
            ParSet(el().props, "rel2_field", std::to_string(field));
        } else if (subKind == 7) {
            ParSet(el().props, "limit_file_type", txtGet(3910, 0));
        }
        ParSet(el().props, "doing", std::to_string(subKind));
    }
    if (kind == ekLabel) el().foreColour = glContrastColor(form.backColour);
    if (kind == ekRelGrid) {
        const int32_t related = dialogs.pickForm(-1, txtGet(kPickRelatedFormText, 0));
        if (related == -1) return false;
        std::string& p = el().props;
        ParSet(p, "rel_root", std::to_string(edFormDefaultFolder(related, kCreateMainFolder)));
        ParSet(p, "rel_rectype", std::to_string(related));
        ParSet(p, "onevent_use3", "2");
        std::string name = "N-N-M";
        tsSetDefaults(p, related, 0, 1, name);
        const std::string picked = dialogs.pickSheetColumns(p, cancelled);
        if (cancelled) return false;
        el().props = picked;
    }
    if (kind == ekStaticImage) {
        const std::string picture = dialogs.pickPicture("");
        if (picture.empty()) return false;
        ParSet(el().props, "stim_pic", picture);
    }
    if (kind == ekButton) {
        const std::string action = dialogs.editActionScript("", "", cancelled);
        if (cancelled) return false;
        ParSet(el().props, "action", action);
    }
    if (kind == ekActionText) ParSet(el().props, "at_type", "1");
    if (kind == ekCombo && !edChooseComboSource(index)) return false;
    if (kind != ekStaticImage) {
        LastDialogCancel.clear();
        const auto named = [&](const std::string& typed) {
            return typed.empty() ? "Field " + std::to_string(el().id) : typed;
        };
        std::string name = suInputBox(txtGet(503, 0), "");
        // A field takes no name another field of the form has: the user is
        // told and asked again.
        while (LastDialogCancel != "1" && neElementHoldsData(el(), false) &&
               edRefuseTakenFieldName(form, index, named(name)))
            name = suInputBox(txtGet(503, 0), name);
        if (LastDialogCancel == "1") return false;
        el().name = named(name);
    }
    return true;
}

// The room from the element's top left corner to the form's right and
// bottom edges, less the edge's margin.
int32_t roomRight(const FormRec& form, const ElementRec& el) { return form.designWidth - el.left - kFormEdgeTwips; }
int32_t roomBelow(const FormRec& form, const ElementRec& el) { return form.designHeight - el.top - kFormEdgeTwips; }

// At least as wide as the widest of texts needs (plus extraPx for a drop
// button or a scroll bar), as far as the form's right edge allows.
void widenForTexts(const FormRec& form, ElementRec& el, const std::vector<std::string>& texts, int extraPx) {
    const QFontMetrics metrics(uiFont(el.font));
    int widest = 0;
    for (const std::string& t : texts) widest = std::max(widest, metrics.horizontalAdvance(codecToQString(t)));
    const int32_t need = uiPxToTwips(widest + extraPx);
    const int32_t room = std::max(el.width, roomRight(form, el));
    if (el.width < need) el.width = std::min(need, room);
}

// A new element stays inside the form where its place allows: no wider or
// taller than the room to the form's right and bottom edges (a grid first
// grows to show several columns), keeping a least size; the place clicked
// is kept.
void fitInsideForm(const FormRec& form, ElementRec& el) {
    if (el.kind == ekRelGrid) el.width = std::max(el.width, std::min(kNewGridWidthTwips, roomRight(form, el)));
    el.width = std::clamp(roomRight(form, el), std::min(el.width, kNewElementLeastWidth), el.width);
    el.height = std::clamp(roomBelow(form, el), std::min(el.height, kNewElementLeastHeight), el.height);
}

// The lines of a list's own values.
std::vector<std::string> listLines(const std::string& props) {
    std::vector<std::string> lines;
    const std::string text = ParGet(props, "liststr");
    size_t at = 0;
    while (at <= text.size()) {
        const size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

}  // namespace

const ElementTool* edElementTool(const std::string& key) {
    for (const ElementTool& t : kCreateTools)
        if (key == t.key) return &t;
    return nullptr;
}

void edTrimElements(FormRec& form) {
    const auto n = static_cast<size_t>(std::max<int16_t>(form.elementCount, 0));
    if (form.elements.size() > n) form.elements.resize(n);
}

void edRebuildCanvas() {
    DesignerForm& d = edDesignerForm();
    if (d.FormFormI < 1) return;
    frSet(d, d.FormFormI, -1);
    d.filterElementControls();
}

void edCreateElement(int16_t kind, double x, double y, bool quiet, int16_t subKind) {
    DesignerForm& d = edDesignerForm();
    const int32_t fi = d.FormFormI;
    FormRec* formp = createdOnForm();
    if (!formp) return;
    // 1., 2. The limit asks with its message also for a quiet creation.
    if (!edCheckElementLimit(fi, kind, false)) return;
    // 3. The factory fills the slot after the counted elements.
    const int16_t index = formp->elementCount;
    neInitNewElement(static_cast<int16_t>(fi - 1), index, kind);
    formp = createdOnForm();
    if (!formp) return;
    FormRec& form = *formp;
    ElementRec& made = form.elements[static_cast<size_t>(index)];
    made.left = static_cast<int32_t>(vbRound(x));
    made.top = static_cast<int32_t>(vbRound(y));
    const int32_t id = made.id;
    // 4. An abandoned element is no part of the form; its id stays used.
    if (!quiet && !askKindPrompts(form, index, kind, subKind)) {
        if (FormRec* again = createdOnForm()) edTrimElements(*again);
        return;
    }
    ElementRec& el = form.elements[static_cast<size_t>(index)];
    // 5.
    if (form.sheetCount > 0 && d.FormFormPart >= 0 && static_cast<size_t>(d.FormFormPart) < form.sheets.size())
        el.sheetId = form.sheets[static_cast<size_t>(d.FormFormPart)].id;
    // 6.
    if (subKind == 2) ParSet(el.props, "mathstatic", "1");
    // A new element that shows its name (a link, combo, list, check box or
    // button) is wide enough to show it whole (a combo with room for its
    // drop button, a list for its scroll bar, a check box for its box),
    // within the form.
    if (!quiet) {
        int extraPx = -1;
        switch (kind) {
        case ekLink: extraPx = kFacePaddingPx; break;
        case ekCombo: extraPx = kComboButtonPx; break;
        case ekList: extraPx = kListBarPx; break;
        case ekFlag: extraPx = kCheckBoxPx; break;
        case ekButton: extraPx = kButtonPaddingPx; break;
        case ekLabel: extraPx = kLabelPaddingPx; break;
        default: break;
        }
        if (extraPx >= 0) widenForTexts(form, el, {el.name}, extraPx);
        if (kind == ekLink) el.width = std::max(el.width, kNewLinkWidthTwips);
    }
    fitInsideForm(form, el);
    // 7. - 9.
    form.elementCount = static_cast<int16_t>(index + 1);
    edTrimElements(form);
    edRebuildCanvas();
    edSelectElement(kind, frCtlIndex(fi, kind, index));
    // 10. A formula field's formula at once.
    if (subKind == 2 && !quiet && kind == ekText) {
        bool cancelled = false;
        const std::string code = edKindDialogs().editCode("", 2, fi - 1, id, cancelled);
        if (!cancelled) {
            if (FormRec* again = createdOnForm()) {
                const int16_t at = frElIndex(id, *again);
                if (at >= 0) {
                    frSetElDefault(*again, id, code);
                    ParSet(again->elements[static_cast<size_t>(at)].props, "mathformula", txtEncode(code));
                    edSelectElement(kind, frCtlIndex(fi, kind, at));
                }
            }
        }
    }
    // 11.
    if (kind == ekRelGrid) CheckRelSet();
    if (kind == ekCombo) {
        EditComboList();
        // The combo shows its values: wide enough for the longest one.
        FormRec* again = createdOnForm();
        const int16_t at = again ? frElIndex(id, *again) : -1;
        if (at >= 0) {
            ElementRec& combo = again->elements[static_cast<size_t>(at)];
            const int32_t before = combo.width;
            widenForTexts(*again, combo, listLines(combo.props), kComboButtonPx);
            if (combo.width != before) {
                edRebuildCanvas();
                edSelectElement(kind, frCtlIndex(fi, kind, at));
            }
        }
    }
}

bool edFitLabelToText(const FormRec& form, ElementRec& label, const Control& control) {
    const auto* shown = dynamic_cast<const Label*>(&control);
    if (label.kind != ekLabel || !shown) return false;
    const int32_t width = label.width, height = label.height;
    const int32_t need = uiPxToTwips(shown->TextWidthPx());
    if (label.width < need) label.width = std::min(need, std::max(label.width, roomRight(form, label)));
    label.height = frLabelHeight(control, label.width, label.height);
    return label.width != width || label.height != height;
}

void edAddLabelForElement() {
    FormRec* form = createdOnForm();
    if (!form || DesState.SelKind < 0 || DesState.SelElIndex < 0 || DesState.SelElIndex >= form->elementCount) return;
    const ElementRec el = form->elements[static_cast<size_t>(DesState.SelElIndex)];
    const int16_t before = form->elementCount;
    edCreateElement(ekLabel, std::max(0, el.left - 1500), el.top, true, -1);
    if (createdOnForm() && createdOnForm()->elementCount > before) edDesignerForm().NameTxt.SetText(el.name + ":");
}

bool edChooseComboSource(int16_t elementIndex) {
    KindDialogs& dialogs = edKindDialogs();
    FormRec* form = createdOnForm();
    if (!form || !createElementAt(elementIndex)) return false;
    const int option = dialogs.askThreeOptions(txtGet(5450, 0), txtGet(5460, 0), txtGet(5460, 1), txtGet(5460, 2));
    bool cancelled = false, empty = false;
    switch (option) {
    case 0: ParSet(createElementAt(elementIndex)->props, "combo_type", "0"); return true;
    case 1: {
        int32_t chosen = -1;
        for (;;) {
            chosen = dialogs.pickField(form->id, -1, "", "combo", cancelled, empty);
            if (cancelled || empty || chosen != createElementAt(elementIndex)->id) break;
            suMsgBox(txtGet(2652, 2), vbInformation);
        }
        if (cancelled || empty || chosen <= 0) return false;
        ElementRec* el = createElementAt(elementIndex);
        ParSet(el->props, "base_on", std::to_string(chosen));
        ParSet(el->props, "combo_type", "1");
        return true;
    }
    case 2: {
        const std::string set = dialogs.pickRecordSet("9", txtGet(5500, 0));
        if (set == "9") return false;
        ParSet(createElementAt(elementIndex)->props, "base_recss", set);
        int32_t sourceForm = -1;
        const std::vector<int32_t> ids = dialogs.resolveRecordSet(set);
        if (!ids.empty()) {
            RecordRec first;
            neLoadAdRec(ids.front(), first, false, false);
            sourceForm = first.formId;
        } else {
            sourceForm = dialogs.pickForm(-1, "");
            if (sourceForm == -1) return false;
        }
        ParSet(createElementAt(elementIndex)->props, "base_formid", std::to_string(sourceForm));
        const int32_t field = dialogs.pickField(sourceForm, -1, txtGet(5500, 1), "", cancelled, empty);
        if (cancelled || empty || field == -1) return false;
        ElementRec* el = createElementAt(elementIndex);
        ParSet(el->props, "base_fieldid", std::to_string(field));
        ParSet(el->props, "combo_type", "2");
        return true;
    }
    default: return false;
    }
}
