// The property panel's loading and storing (panel.h), and the panel header
// drawn by the designer window (frSetFormInfo).
#include "designer/panel.h"

#include <QVariant>

#include <array>
#include <cmath>
#include <cstdlib>

#include "core/fonttext.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "designer/designerform.h"
#include "designer/dsnames.h"
#include "designer/designstate.h"
#include "designer/edimages.h"
#include "designer/panelapply.h"
#include "designer/panelpages.h"
#include "designer/selection.h"
#include "dialogs/options.h"
#include "forms/elementkinds.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "records/formlookups.h"
#include "ui/imagelist.h"
#include "ui/storedbox.h"
#include "ui/ctlutil.h"
#include "ui/panels.h"

namespace {

// The panel header's icon and name, pixels.
constexpr int kInfoIconX = 8;
constexpr int kInfoIconY = 9;
constexpr int kInfoTextX = 26;
constexpr int kInfoTextY = 10;
// The colour buttons' widths with and without the fore-colour button.
constexpr int kColourWidthPair = 1555;
constexpr int kColourWidthAlone = 2775;
// The event rows and their use and action keys.
constexpr int kEventRows = 5;
// The scaling page's note (its "[*]" the form's position) and the position
// mode under which the elements scale.
constexpr int16_t kScalingNoteText = 8481;
constexpr int16_t kFormStretched = 2;
constexpr const char* kUseKeys[kEventRows] = {"onchange_use", "onevent_use1", "onevent_use2", "onevent_use3",
                                               "onevent_use4"};
constexpr const char* kActionKeys[kEventRows] = {"onchange", "onevent1", "onevent2", "onevent3", "onevent4"};
// The event rows' captions: text and line.
constexpr std::array<std::pair<int16_t, int16_t>, kEventRows> kEventCaptions = {
    {{1190, 2}, {1192, 1}, {1192, 2}, {1192, 3}, {1192, 7}}};
// The access rows' key prefixes.
constexpr const char* kRulePrefixes[2] = {"visible", "edit"};
// The property a list keeps a stored position in that it cannot show.
constexpr const char* kKeptChoice = "kzmKeptChoice";

// Kinds -1..13: slot kind + 1.
std::array<PanelBranch, 15>& branches() {
    // Built on the first call, so a page can register its branch at whatever point of start-up it
    // runs. The 15 slots start with both functions empty; kind -1 uses slot 0 and kind 13 slot 14.
    static std::array<PanelBranch, 15> table;
    return table;
}

// Gives null for a kind outside -1..13. A slot inside the range may still hold empty functions, so
// callers test the pointer and then the function before calling it.
const PanelBranch* branchOf(int16_t kind) {
    if (kind < -1 || kind > 13) return nullptr;
    return &branches()[static_cast<size_t>(kind + 1)];
}

// Sets PanelLoading for a scope: a load that throws part-way still clears
// it, so the panel never stays deaf to the user's changes.
class PanelLoadingScope {
public:
    PanelLoadingScope() { DesState.PanelLoading = -1; }
    // Writes 0, not the value found at construction. Loads must therefore not nest: the end of an
    // inner scope would let the change handlers store while the outer load is still filling
    // controls.
    ~PanelLoadingScope() { DesState.PanelLoading = 0; }
    // A copy would clear the flag when it was destroyed, while the first object still stood for a
    // running load.
    PanelLoadingScope(const PanelLoadingScope&) = delete;
    PanelLoadingScope& operator=(const PanelLoadingScope&) = delete;
};

void setGhosted(DesignerForm& d, const char* key, bool ghosted) {
    // A key the list lacks gives an empty item and is passed over.
    if (ListItem item = d.ElPropList.Item(key)) item.SetGhosted(ghosted);
}

bool ghosted(DesignerForm& d, const char* key) {
    const ListItem item = d.ElPropList.Item(key);
    // A missing item counts as not ghosted, so the steps that ask treat its page as available.
    return item && item.Ghosted();
}

// A number stored as text, read leniently and rounded; absent or no
// number gives 0.
int32_t storedNumber(const std::string& props, const char* key) {
    const double v = ccVal(ParGet(props, key));
    // The range is tested before the cast, because converting a double that does not fit into an
    // int32_t is undefined. The limit also shuts out -2147483648, so the caller that takes
    // std::abs of the result cannot overflow.
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return 0;
    return static_cast<int32_t>(vbRound(v));
}

// Until the form's own pages register their branch: the form's name and
// its position mode (with its sample).
void loadFormName() {
    const FormRec* form = edPanelForm();
    if (!form) return;
    DesignerForm& d = edDesignerForm();
    d.NameTxt.SetText(form->name);
    edLoadChoice(d.posCombo[1], form->positionMode, std::to_string(form->positionMode));
}
// Reads back the two controls loadFormName fills. A mode the list could not show survives the
// round trip: with three entries, a stored 7 loads as no choice with "7" kept, and edChoiceValue
// returns 7 again.
void storeFormName() {
    FormRec* form = edPanelForm();
    if (!form) return;
    DesignerForm& d = edDesignerForm();
    edStoreFormName(*form, d.NameTxt.Text());
    form->positionMode = static_cast<int16_t>(edChoiceValue(d.posCombo[1]));
}

// Step 4 for an element: the common properties in the table's order.
void loadCommon(DesignerForm& d, const ElementRec& el) {
    const std::string& p = el.props;
    d.NameTxt.SetText(el.name);
    edLoadChoice(d.BorderCombo, el.borderStyle, std::to_string(el.borderStyle));
    // Its drop button is not drawn here: edLoadPanel does that after the branch has run and the
    // width is settled.
    d.ColPic1.SetBackColor(el.backColour);
    d.ColPic2.SetBackColor(el.foreColour);
    glDrawDropButton(d.ColPic2, el.foreColour, true);
    // The record holds -1 for yes and the check box 1; whatever is not 0 loads as ticked, and the
    // store writes -1 again.
    d.TranspCheck.SetValue(el.transparent != 0 ? 1 : 0);
    edLoadChoice(d.AlignCombo, el.alignment, std::to_string(el.alignment));
    d.FontLab.SetCaption(suFontDescription(el.font, 0));
    (*d.LText1)[0].SetText(ParGet(p, "tip"));
    // Buttons 0..2 belong to the horizontal direction and 3..5 to the vertical one. The tags are
    // the state itself: a horizontal mode of 4 puts "1", "1", "0" into buttons 0, 1 and 2.
    for (int dir = 0; dir < 2; ++dir) {
        const ScaleTags t = edScaleTags(dir == 0 ? el.hScaling : el.vScaling);
        d.ScButt[dir * 3].Tag = t.first;
        d.ScButt[dir * 3 + 1].Tag = t.second;
        d.ScButt[dir * 3 + 2].Tag = t.third;
    }
    // Redraws from the tags, so it has to follow the loop that sets them.
    for (int16_t i = 0; i < 6; ++i) edShowScalingMode(i);
    // Scaling acts only on a form stretched over its area; on a form placed
    // at the top left or centred the page says so.
    if (const FormRec* form = edPanelFormOfElement()) {
        const int16_t mode = form->positionMode;
        Label& note = d.ScLab[DesignerForm::kScalingNote];
        note.SetCaption(mode == kFormStretched ? std::string()
                                               : glMsgArg(txtGet(kScalingNoteText, 0),
                                                          txtGet(209, static_cast<int16_t>(mode + 1))));
        note.SetVisible(mode != kFormStretched);
    }
    // The sheet list: every sheet first, then the form's sheets.
    ListViewCtl& sheets = d.tabList[1];
    sheets.ClearItems();
    // The entry for every sheet starts as the chosen one, so an element with sheet id 0, or with
    // an id the form does not have, ends up on it.
    ListItem chosen = sheets.AddItem(0, "atab", txtGet(184, 1), "tab", "tab");
    if (const FormRec* form = edPanelFormOfElement()) {
        // The smaller of the stored count and the real size, so that a count larger than the list
        // cannot lead past its end.
        const int16_t n = std::min<int16_t>(form->sheetCount, static_cast<int16_t>(form->sheets.size()));
        for (int16_t k = 0; k < n; ++k) {
            const SheetRec& sheet = form->sheets[static_cast<size_t>(k)];
            // The key carries the sheet's position in form->sheets; the third sheet gets "tabi2".
            // edStorePanel parses that number to find the sheet's id, so the two must agree on the
            // form of the key.
            ListItem item = sheets.AddItem(0, "tabi" + std::to_string(k), sheet.name, "tab", "tab");
            // Testing for "atab" lets the first match win if two sheets share an id.
            if (el.sheetId != 0 && sheet.id == el.sheetId && chosen.Key() == "atab") chosen = item;
        }
    }
    sheets.SetSelectedItem(chosen);
    // The tab order: a position outside the list leaves it as it was.
    const int32_t tabo = storedNumber(p, "tabo");
    // An absent "tabo" reads as 0 and selects the first entry, if the list has one.
    if (tabo >= 0 && tabo < d.TabOrdList->ListCount()) d.TabOrdList->SetListIndex(tabo);
    // The script texts live in the buttons' tags: the script dialog edits them there and the store
    // takes them from there.
    for (int i = 0; i < kEventRows; ++i) d.ocButt[i].Tag = ParGet(p, kActionKeys[i]);
    // Row 0 reads "visible_i", "visible_rule" and "visible_groups", row 1 the same keys with
    // "edit". The rule text is kept on the button and the group list on the combo, where
    // SetEVControls looks for them.
    for (int r = 0; r < 2; ++r) {
        const std::string k = kRulePrefixes[r];
        const int32_t mode = ParGetNum(p, k + "_i");
        edLoadChoice(d.evCombo[r], mode, ParGet(p, k + "_i"));
        d.evButt[r].Tag = ParGet(p, k + "_rule");
        d.evCombo[r].Tag = ParGet(p, k + "_groups");
    }
}

// Until the form's own page registers its branch, the form's name.
void ensureFormBranch() {
    PanelBranch& form = branches()[0];
    // A branch that has just one of its two functions counts as registered and is kept.
    if (!form.load && !form.store) form = PanelBranch{loadFormName, storeFormName};
}

}  // namespace

// Searches again by id on each call, so a deleted element gives nullptr. The result points into
// the form's element list: fetch it anew after elements were added or removed. Position 0 of
// FormsTable is not accepted as a form.
ElementRec* edPanelElement() {
    const int32_t fi = DesState.PanelFormIndex;
    if (DesState.PanelKind < 0 || DesState.PanelObjectId <= 0) return nullptr;
    if (fi < 1 || static_cast<size_t>(fi) >= FormsTable.size()) return nullptr;
    FormRec& form = FormsTable[static_cast<size_t>(fi)];
    const int16_t index = frElIndex(DesState.PanelObjectId, form);
    if (index < 0 || static_cast<size_t>(index) >= form.elements.size()) return nullptr;
    return &form.elements[static_cast<size_t>(index)];
}

// A bound form has its id stored negated: PanelObjectId -7 stands for the form with id 7. Kind and
// sign must both fit, so an element's binding cannot be taken for a form.
FormRec* edPanelForm() {
    if (DesState.PanelKind != -1 || DesState.PanelObjectId >= 0) return nullptr;
    const int32_t fi = frFormIndex(-DesState.PanelObjectId);
    if (fi < 1 || static_cast<size_t>(fi) >= FormsTable.size()) return nullptr;
    return &FormsTable[static_cast<size_t>(fi)];
}

// Goes by position alone and does not look at PanelKind, so a caller that needs the element must
// check that separately with edPanelElement.
FormRec* edPanelFormOfElement() {
    const int32_t fi = DesState.PanelFormIndex;
    if (fi < 1 || static_cast<size_t>(fi) >= FormsTable.size()) return nullptr;
    return &FormsTable[static_cast<size_t>(fi)];
}

bool& edPanelForeColour() {
    static bool foreColour = true;
    return foreColour;
}

void edSetPanelBranch(int16_t kind, PanelBranch branch) {
    // A kind without a slot is ignored silently; a second registration for the same kind replaces
    // the first.
    if (kind < -1 || kind > 13) return;
    branches()[static_cast<size_t>(kind + 1)] = std::move(branch);
}

void edResetPanelBranches() {
    // Empties the slots of all kinds; the form's basic pair is then put back, while the element
    // kinds stay without a branch until their pages register again.
    branches() = {};
    edSetPanelBranch(-1, PanelBranch{loadFormName, storeFormName});
}

// With three entries, position 1 is selected and nothing kept, while position 5 with raw "5" shows
// no choice and keeps "5" on the combo as a dynamic property.
void edLoadChoice(ComboBox& combo, int32_t position, const std::string& raw) {
    if (position >= 0 && position < combo.ListCount()) {
        combo.SetListIndex(position);
        // Setting an invalid QVariant removes the property. Without this, the text kept for an
        // object shown earlier could be stored into this one as soon as the list had no choice.
        combo.setProperty(kKeptChoice, QVariant());
    } else {
        combo.SetListIndex(-1);
        combo.setProperty(kKeptChoice, QString::fromStdString(raw));
    }
}

// The selection is asked first, because a pick by the user does not remove the kept text. With "9"
// kept, the result is "9" until entry 2 is picked, then "2".
std::string edChoiceText(const ComboBox& combo) {
    if (combo.ListIndex() >= 0) return std::to_string(combo.ListIndex());
    const QVariant kept = combo.property(kKeptChoice);
    return kept.isValid() ? kept.toString().toStdString() : std::string("-1");
}

// Record fields are loaded with their own number as the kept text, so a border style of 12 in a
// list of three comes back as 12 instead of -1.
int32_t edChoiceValue(const ComboBox& combo) {
    if (combo.ListIndex() >= 0) return combo.ListIndex();
    const QVariant kept = combo.property(kKeptChoice);
    return kept.isValid() ? static_cast<int32_t>(ccValLng(kept.toString().toStdString())) : -1;
}

// The reverse of edScaleModeOf, and both must change together. Mode 4 gives 1, 1, 0; that makes
// the code 1 + 2 = 3, which the table there turns into 4 again. A mode outside 1..6 gives three
// zeros and so reads back as 0.
ScaleTags edScaleTags(int32_t mode) {
    switch (mode) {
    case 1: return {"1", "0", "1"};
    case 2: return {"1", "0", "0"};
    case 3: return {"0", "0", "1"};
    case 4: return {"1", "1", "0"};
    case 5: return {"0", "1", "1"};
    case 6: return {"0", "1", "0"};
    default: return {"0", "0", "0"};
    }
}

// The order carries meaning: defaults first, then the kind's branch, which may change them, then
// the steps that read what the branch left. A default moved behind the branch would undo the
// kind's own setting.
void edLoadPanel() {
    DesignerForm& d = edDesignerForm();
    ensureFormBranch();
    // 1.
    PanelLoadingScope loading;
    // 2.
    setGhosted(d, "onchange", true);
    // 3.
    for (int i = 0; i < kEventRows; ++i) {
        ComboBox& c = d.ocCombo[i];
        // The rows go back to the two basic choices, so entries added for the kind shown before do
        // not remain.
        c.Clear();
        c.AddItem(txtGet(1195, 0));
        c.AddItem(txtGet(1195, 1));
        // Row 0 alone starts enabled. The closing steps show a row's controls by this state, so a
        // branch opens a further row by enabling its combo.
        c.SetEnabled(i == 0);
        d.ocLab[i].SetCaption(txtGet(kEventCaptions[static_cast<size_t>(i)].first,
                                     kEventCaptions[static_cast<size_t>(i)].second));
    }
    // 4.
    const bool isForm = DesState.PanelKind < 0;
    // Stands in when the bound element is gone: the panel then shows the values of an empty
    // record, and el can be used without a null test.
    static const ElementRec kNone{};
    const ElementRec* bound = isForm ? nullptr : edPanelElement();
    const ElementRec& el = bound ? *bound : kNone;
    if (isForm) {
        d.mnuEpSheetP->setEnabled(false);
        // Guarded because an empty list has no entry 0 to select.
        if (d.TabOrdList->ListCount() > 0) d.TabOrdList->SetListIndex(0);
        setGhosted(d, "rules", true);
        d.RuleLab[0].SetVisible(true);
        d.evSystemCheck->SetVisible(false);
        edFillSheetList();
    } else {
        loadCommon(d, el);
        d.mnuEpSheetP->setEnabled(true);
        setGhosted(d, "tooltiptext", false);
        if (ListItem tip = d.ElPropList.Item("tooltiptext")) tip.SetText(txtGet(130, 3));
        // An element's own captions again after the form's (formpage.cpp).
        if (ListItem scal = d.ElPropList.Item("scal")) scal.SetText(txtGet(130, 0));
        if (ListItem pos = d.ElPropList.Item("pos")) pos.SetText(txtGet(130, 1));
        setGhosted(d, "rules", false);
        setGhosted(d, "system", false);
        // Has to follow loadCommon, since it reads the access choices and the tags set there.
        d.SetEVControls();
        d.RuleLab[0].SetVisible(false);
        d.evSystemCheck->SetVisible(true);
        d.evSystemCheck->SetValue(ParGetNum(el.props, "is_system") != 0 ? 1 : 0);
        for (int s = 0; s < 2; ++s) {
            const char* key = s == 0 ? "sys_mandatory" : "sys_unique";
            edLoadChoice((*d.SysCombo)[s], ParGetNum(el.props, key), ParGet(el.props, key));
        }
    }
    // 5.
    edPlaceHandles();
    // 6. Settings the kind's branch may override.
    d.tabList[1].SetVisible(!isForm);
    d.ScFrameHelp[2].SetVisible(!isForm);
    d.PosLab[0].SetVisible(!isForm);
    d.posCombo[1].SetVisible(isForm);
    d.PosLab[1].SetVisible(isForm);  // the position choice's caption
    d.EditHelpPic[0].SetVisible(isForm);
    d.EditHelpPic[1].SetVisible(isForm);
    d.ColLab.SetCaption(txtGet(170, 0));
    for (Control* c : std::initializer_list<Control*>{&d.BorderCombo, &d.ColPic1, &d.TranspCheck, &d.AlignCombo,
                                                      &d.FontButt, &d.FontLab})
        c->SetVisible(true);
    for (Control* c : std::initializer_list<Control*>{&d.BorderLab, &d.ColLab, &d.AlignLab, &d.FontLab, &d.NameTxt})
        c->SetEnabled(true);
    edPanelForeColour() = true;
    glShowDesignerPropRow(1, false);
    d.oc2Butt.SetVisible(false);
    d.GrCombo[2].SetVisible(false);
    d.FormGrPic.SetVisible(false);
    (*d.SysCombo)[0].SetEnabled(true);
    (*d.SysCombo)[1].SetEnabled(true);
    // 7.
    if (const PanelBranch* branch = branchOf(DesState.PanelKind); branch && branch->load) branch->load();
    // 8.
    edUpdateContextMenus();
    // 9.
    d.ColPic2.SetVisible(edPanelForeColour());
    // Alone, the back colour takes the room of both buttons and the gap between them: 1555 + 60 +
    // 1160 = 2775 twips.
    d.ColPic1.SetWidth(edPanelForeColour() ? kColourWidthPair : kColourWidthAlone);
    // Drawn after the width is set, so the drop mark suits the final size.
    glDrawDropButton(d.ColPic1, d.ColPic1.BackColor(), true);
    // 10., 11.
    const bool g = ghosted(d, "onchange");
    d.ocLab[100].SetVisible(g);
    for (int i = 0; i < kEventRows; ++i) {
        ComboBox& c = d.ocCombo[i];
        // Asks for the enabled state up to the frame only. A disabled frame or window further out
        // does not make the row look switched off.
        const bool enabled = c.isEnabledTo(&d.OnChangeFrame);
        // Choice 1 is the one that runs a script; the combos' click handler in connectPanel
        // applies the same test.
        d.ocButt[i].SetEnabled(c.ListIndex() == 1 && !g);
        c.SetVisible(enabled && !g);
        d.ocLab[i].SetVisible(enabled);
        d.ocButt[i].SetVisible(enabled && !g);
    }
    // 12.
    const bool tipOn = !ghosted(d, "tooltiptext");
    (*d.LText1)[0].SetVisible(tipOn);
    (*d.LLab1)[0].SetVisible(tipOn);
    (*d.LLab1)[2].SetVisible(!tipOn);
    // 13. The whole, non-negative positions of the stored choices.
    if (!isForm) {
        for (int i = 0; i < kEventRows; ++i) {
            // The sign is dropped, so a stored "-1" selects entry 1. This step waits for the
            // branch because the branch may add choices: with just the two basic ones, a stored
            // "4" would show no choice and be kept as text.
            const int32_t use = std::abs(storedNumber(el.props, kUseKeys[i]));
            edLoadChoice(d.ocCombo[i], use, ParGet(el.props, kUseKeys[i]));
        }
    }
    // 14.
    edShowPropertyPage();
}

void edStorePanel() {
    DesignerForm& d = edDesignerForm();
    // The panel stores as the user types: while a box holds a letter the
    // database lacks nothing is stored, the box keeps what was typed and
    // the refusal names the letters (once for the same letters).
    if (uiRefuseUnfitTyped(d.ElPropPic)) return;
    ensureFormBranch();
    if (DesState.PanelKind >= 0) {
        ElementRec* found = edPanelElement();
        // Leaves before the kind's branch as well, so nothing is written for an element that is
        // gone.
        if (!found) return;
        ElementRec& el = *found;
        std::string& p = el.props;
        edStoreElementName(el, d.NameTxt);
        el.borderStyle = static_cast<int16_t>(edChoiceValue(d.BorderCombo));
        el.backColour = d.ColPic1.BackColor();
        el.foreColour = d.ColPic2.BackColor();
        el.transparent = d.TranspCheck.Value() == 1 ? -1 : 0;
        el.alignment = static_cast<int16_t>(edChoiceValue(d.AlignCombo));
        el.hScaling = edHScaleMode();
        el.vScaling = edVScaleMode();
        ParSet(p, "tip", (*d.LText1)[0].Text());
        // With no item selected the sheet id stays as it was. "atab" stores 0; "tabi2" is read
        // from its fifth character as 2 and stores the id of form->sheets[2]. A position the form
        // no longer has leaves 0, the value for every sheet.
        if (const ListItem sheet = d.tabList[1].SelectedItem()) {
            const std::string key = sheet.Key();
            el.sheetId = 0;
            const FormRec* form = edPanelFormOfElement();
            if (form && key.rfind("tabi", 0) == 0) {
                const size_t k = static_cast<size_t>(std::atoi(key.c_str() + 4));
                if (k < form->sheets.size()) el.sheetId = form->sheets[k].id;
            }
        }
        ParSet(p, "onchange", d.ocButt[0].Tag);
        ParSet(p, "is_system", d.evSystemCheck->Value() == 1 ? "1" : "0");
        ParSet(p, "sys_mandatory", edChoiceText((*d.SysCombo)[0]));
        ParSet(p, "sys_unique", edChoiceText((*d.SysCombo)[1]));
        ParSet(p, "onchange_use", edChoiceText(d.ocCombo[0]));
        // Starts at 1 because the keys of row 0 are written above.
        for (int i = 1; i < kEventRows; ++i) {
            ParSet(p, kActionKeys[i], d.ocButt[i].Tag);
            ParSet(p, kUseKeys[i], edChoiceText(d.ocCombo[i]));
        }
        for (int r = 0; r < 2; ++r) {
            const std::string k = kRulePrefixes[r];
            ParSet(p, k + "_i", edChoiceText(d.evCombo[r]));
            ParSet(p, k + "_rule", d.evButt[r].Tag);
            ParSet(p, k + "_groups", d.evCombo[r].Tag);
        }
    } else if (!edPanelForm()) {
        // The bound form is gone, so its branch must not run either.
        return;
    }
    // Runs last, so a kind's page can overwrite a common key with its own value.
    if (const PanelBranch* branch = branchOf(DesState.PanelKind); branch && branch->store) branch->store();
}

// Follows the selection (SelKind, SelElIndex) and not the panel's binding, so it can be redrawn
// without loading the panel.
void DesignerForm::frSetFormInfo() {
    // 1.
    ElPropPic.Cls();
    // A copy, so making it bold leaves the program's own setting alone.
    FontRec font = ProgramOptions.font4;
    font.bold = true;
    ElPropPic.SetFont(font);
    ElPropPic.SetForeColor(0);
    const FormRec* form = FormFormI >= 1 && static_cast<size_t>(FormFormI) < FormsTable.size()
                              ? &FormsTable[static_cast<size_t>(FormFormI)]
                              : nullptr;
    // The header was cleared above and stays empty when there is no valid form.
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
        // A selection that points at no element leaves the header without icon and name.
        if (DesState.SelElIndex < 0 || i >= form->elements.size()) return;
        const ElementRec& el = form->elements[i];
        edEditorImages().Draw(ElPropPic, edElementIconKey(el), kInfoIconX, kInfoIconY, true);
        name = el.name;
    }
    ElPropPic.SetCurrentX(kInfoTextX);
    ElPropPic.SetCurrentY(kInfoTextY);
    ElPropPic.Print(name);
}
