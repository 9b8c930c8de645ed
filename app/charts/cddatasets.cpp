// The chart designer's data keys: the data-set page (stepping, adding and
// deleting data sets, source, filter, name, argument and value fields,
// operation, colour, transparency, shape and line lists), the order page
// and the date page. Handlers write even while the window fills its
// controls; only the redraw and the date question wait for that to end.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "actions/recordsets.h"
#include "charts/cdform.h"
#include "charts/chartkeys.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/optpages.h"
#include "dialogs/parampick.h"
#include "dialogs/pickers.h"
#include "dialogs/selectfield.h"
#include "forms/formglobals.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "records/fieldvalues.h"
#include "records/paramtexts.h"
#include "records/rulesets.h"
#include "ui/picklists.h"

namespace {

constexpr int16_t kDataSetTexts = 3315;
constexpr int16_t kCountEntryText = 3320;
constexpr int16_t kFilterText = 3400;
constexpr int16_t kOrderTexts = 3410;
constexpr int16_t kDateQuestionTexts = 3440;
// The parameter kinds of a data source (a record-set text) and of a filter.
constexpr int16_t kSourceKind = 125;
constexpr int16_t kFilterKind = 162;
// The value kind of a date field.
constexpr int16_t kDateKind = 3;

// The sixteen colours a data set added at index 2 or above takes from.
constexpr std::array<std::array<int32_t, 3>, 16> kDataSetPalette = {{
    {0, 0, 0},     {0, 0, 128},     {0, 128, 0},     {0, 128, 128},   {128, 0, 0},   {128, 0, 128},
    {128, 128, 0}, {192, 192, 192}, {128, 128, 128}, {0, 0, 255},     {0, 255, 0},   {0, 255, 255},
    {255, 0, 0},   {255, 0, 255},   {255, 255, 0},   {255, 255, 255},
}};

// Whether the selection list behind the record-set picker was cancelled.
bool sourceListCancelled() { return suSelectFieldFormLoaded() && suSelectFieldForm().CancelButt.Tag == "1"; }

}  // namespace

// The argument is the zero-based index of the data set being added. Colours are packed with red in
// the low byte, so index 1 gives 240 + 61440 = 61680, equal parts of red and green.
int32_t cdNewDataSetColour(int32_t n) {
    if (n == 1) return 240 + 240 * 256;
    // The offset of 10 makes index 2 start at palette entry 12, which is pure red (255). Index 6
    // wraps round to entry 0, black, and from index 18 on the sequence repeats.
    const auto& c = kDataSetPalette[static_cast<size_t>((n + 10) % 16)];
    return c[0] + c[1] * 256 + c[2] * 65536;
}

// Fills the data-set page from the keys of data set CurDS. CurDS must already hold a valid index,
// because dsKey builds each key from it; callers therefore change CurDS first and call this
// afterwards.
void ChartDesignerForm::SetCurDS() {
    const int32_t n = cdNum(cdParSS, "cd_ds_n");
    // CurDS counts from 0 but is shown from 1: the first of three data sets reads "1/3", with the
    // back button off and the forward button on.
    cdLab[2].SetCaption(std::to_string(CurDS + 1) + "/" + std::to_string(n));
    cdButt[0].SetEnabled(CurDS > 0);
    cdButt[1].SetEnabled(CurDS < n - 1);
    cdNameText.SetText(ParGet(cdParSS, dsKey("cd_ds_name")));
    paintSwatch(0, cdNum(cdParSS, dsKey("cd_ds_col")));
    cdOpCombo.SetListIndex(cdNum(cdParSS, dsKey("cd_ds_op")));
    const std::string src = ParGet(cdParSS, dsKey("cd_ds_src"));
    cdButt[4].SetCaption(tfParamValueText(kSourceKind, src));
    cdSpecCombo[0].SetListIndex(cdNum(cdParSS, dsKey("cd_ds_shape")));
    cdSpecCombo[1].SetListIndex(cdNum(cdParSS, dsKey("cd_ds_line")));
    cdSpecCombo[2].SetListIndex(cdNum(cdParSS, dsKey("cd_ds_linew")));
    cdSpecCombo[3].SetListIndex(cdNum(cdParSS, dsKey("cd_ds_lines")));
    cdColTranspCombo.SetListIndex(cdNum(cdParSS, dsKey("cd_ds_transp")));

    const int32_t form = cdNum(cdParSS, dsKey("cd_ds_form"));
    // The field lists need a form to take their fields from, so they are filled when the source
    // reads as a number other than 0 and the stored form still exists. Otherwise a panel covers
    // them.
    if (cdNum(cdParSS, dsKey("cd_ds_src")) != 0 && neFormExists(form)) {
        NoDSPic.SetVisible(false);
        glFillFieldList(cdArgCombo, form, true, false, cdNum(cdParSS, dsKey("cd_ds_arg")), false, false);
        // A stored argument field that is missing from the list, for instance because it was
        // deleted from the form, falls back to the first field.
        if (cdArgCombo.ListIndex() < 0 && cdArgCombo.ListCount() > 0) cdArgCombo.SetListIndex(0);
        cdValCombo.Clear();
        cdValCombo.AddItem(txtGet(kCountEntryText, 0));
        // Item data 0 marks the counting entry, so a stored cd_ds_val of 0 means "count" and other
        // values are field ids.
        cdValCombo.SetItemData(cdValCombo.NewIndex(), 0);
        const int32_t value = cdNum(cdParSS, dsKey("cd_ds_val"));
        glFillFieldList(cdValCombo, form, true, true, value, true, false);
        // A stored value field that is not a number field (its texts are
        // read as numbers when the data are gathered) stays the choice: the
        // designer never turns a chart into counts just by opening it.
        if (cdValCombo.ListIndex() < 0 && value != 0) {
            const int32_t formIndex = frFormIndex(form);
            for (const ElementRec& el : neFormElements(FormsTable[static_cast<size_t>(formIndex)]))
                if (el.id == value && neElementHoldsData(el, false)) {
                    // The field goes in front of the last entry: in a list of four it gets index 3
                    // and the old last entry moves to index 4. The index is kept in a variable
                    // because name, item data and selection must all hit the same row.
                    const int at = cdValCombo.ListCount() - 1;
                    cdValCombo.AddItem(el.name, at);
                    cdValCombo.SetItemData(at, el.id);
                    cdValCombo.SetListIndex(at);
                    break;
                }
        }
        // If the stored field was not found at all, the last entry of the list is taken, so the
        // box does not stay without a choice.
        if (cdValCombo.ListIndex() < 0) cdValCombo.SetListIndex(cdValCombo.ListCount() - 1);
    } else {
        // The panel shares its parent with the field controls, so it has to be raised as well as
        // shown to cover them. The source and filter buttons above stay reachable, which is how
        // the user gets out of this state.
        NoDSPic.SetVisible(true);
        NoDSPic.raise();
        // This replaces the source caption set further up, since that source cannot be used.
        cdButt[4].SetCaption("???");
    }
    ShowFilterCaption();
}

// The button shows the rules themselves from two rules upwards. A text that cannot be read as a
// rule set, or one with fewer rules, shows the neutral caption instead.
void ChartDesignerForm::ShowFilterCaption() {
    const std::string filter = ParGet(cdParSS, dsKey("cd_ds_filter"));
    const auto rules = frRuleSetFromText(filter);
    if (rules && rules->ruleCount > 1)
        cdButt[5].SetCaption(tfParamValueText(kFilterKind, filter));
    else
        cdButt[5].SetCaption(txtGet(kFilterText, 0));
}

// The list index is the stored cd_order plus 2: the two fixed entries stand for -2 and -1, and
// data set i sits at index i + 2. With three data sets, order 1 selects index 3, and order 3 is
// out of range and selects index 0. cdOrderCombo_Click reverses the same offset.
void ChartDesignerForm::FillOrderCombo() {
    cdOrderCombo.Clear();
    cdOrderCombo.AddItem(txtGet(kOrderTexts, 0));
    cdOrderCombo.AddItem(txtGet(kOrderTexts, 1));
    const int32_t order = cdNum(cdParSS, "cd_order");
    const int32_t n = cdNum(cdParSS, "cd_ds_n");
    for (int32_t i = 0; i < n; ++i) {
        cdOrderCombo.AddItem(txtGet(kOrderTexts, 2) + " " + ParGet(cdParSS, cdDsKey("cd_ds_name", i)));
        if (order == i) cdOrderCombo.SetListIndex(cdOrderCombo.NewIndex());
    }
    // An order that names no data set reads as "as collected".
    if (order >= n || order < -2)
        cdOrderCombo.SetListIndex(0);
    else
        cdOrderCombo.SetListIndex(order + 2);
}

// Stores the chosen argument field, then offers to switch the date grouping when the field's kind
// does not match it.
void ChartDesignerForm::cdArgCombo_Click() {
    const int i = cdArgCombo.ListIndex();
    if (i < 0) return;
    const int32_t field = cdArgCombo.ItemData(i);
    set(dsKey("cd_ds_arg"), std::to_string(field));
    // While the window is being filled the field is stored, but the user must not be asked
    // anything and nothing is drawn yet.
    if (Loading) return;
    const int32_t formIndex = frFormIndex(cdNum(cdParSS, dsKey("cd_ds_form")));
    // Slot 0 of FormsTable is not taken as a form, so an index below 1 means the form was not
    // found. The kind is then 0, which counts as "no date field".
    const int16_t kind = formIndex >= 1 && static_cast<size_t>(formIndex) < FormsTable.size()
                             ? adFieldValueKind(FormsTable[static_cast<size_t>(formIndex)], field, 0)
                             : 0;
    const int32_t date = cdNum(cdParSS, "cd_date");
    // The question comes up in two cases: a date field with grouping off, or a field of another
    // kind with grouping on. A matching pair goes straight to the redraw.
    if ((date == 0 && kind == kDateKind) || (date == 1 && kind != kDateKind)) {
        const int16_t line = date == 0 ? 0 : 1;
        if (suMsgBox(txtGet(kDateQuestionTexts, line), vbYesNoCancel + vbQuestion) == vbYes) {
            cdCheck[1].SetValue(date == 0 ? 1 : 0);
            // UpdateMainTab ends on "cdop0" when it rebuilds the tabs for a changed date setting.
            // Selecting "cdop1" keeps the user on the data-set page.
            MainTab.SetSelectedKey("cdop1");
        }
    }
    Redraw(3);
}

void ChartDesignerForm::cdValCombo_Click() {
    const int i = cdValCombo.ListIndex();
    if (i < 0) return;
    set(dsKey("cd_ds_val"), std::to_string(cdValCombo.ItemData(i)));
    Redraw(3);
}

void ChartDesignerForm::cdOpCombo_Click() {
    if (cdOpCombo.ListIndex() < 0) return;
    set(dsKey("cd_ds_op"), std::to_string(cdOpCombo.ListIndex()));
    Redraw(3);
}

void ChartDesignerForm::cdNameText_Change() {
    const std::string name = cdNameText.Text();
    set(dsKey("cd_ds_name"), name);
    Redraw(6);
    // Data set names start at index 2 of the order list, behind the two fixed entries. The range
    // test matters because Init runs SetCurDS before FillOrderCombo, when the row may not exist
    // yet.
    if (CurDS + 2 < cdOrderCombo.ListCount()) cdOrderCombo.SetList(CurDS + 2, txtGet(kOrderTexts, 2) + " " + name);
}

void ChartDesignerForm::cdColTranspCombo_Click() {
    if (cdColTranspCombo.ListIndex() < 0) return;
    set(dsKey("cd_ds_transp"), std::to_string(cdColTranspCombo.ListIndex()));
    Redraw(6);
}

void ChartDesignerForm::cdSpecCombo_Click(int index) {
    // The keys stand in the order of the combo indexes, the same pairing SetCurDS uses when it
    // reads them back. Change both together.
    static constexpr const char* keys[] = {"cd_ds_shape", "cd_ds_line", "cd_ds_linew", "cd_ds_lines"};
    if (index < 0 || index > 3 || cdSpecCombo[index].ListIndex() < 0) return;
    set(dsKey(keys[index]), std::to_string(cdSpecCombo[index].ListIndex()));
    Redraw(6);
}

void ChartDesignerForm::cdOrderCombo_Click() {
    if (cdOrderCombo.ListIndex() < 0) return;
    set("cd_order", std::to_string(cdOrderCombo.ListIndex() - 2));
    Redraw(4);
}

void ChartDesignerForm::cdMaxValCombo_Click() {
    // The number is taken from the entry's text, not from its index, so the stored value does not
    // depend on where the list starts. The argument length and the date count work the same way.
    if (cdMaxValCombo.ListIndex() < 0) return;
    set("cd_maxval", cdNumberText(cdMaxValCombo.Text()));
    Redraw(5);
}

void ChartDesignerForm::cdMaxLenCombo_Click() {
    if (cdMaxLenCombo.ListIndex() < 0) return;
    set("cd_arglen", cdNumberText(cdMaxLenCombo.Text()));
    Redraw(5);
}

void ChartDesignerForm::cdOtherText_Change() {
    set("cd_other", cdOtherText.Text());
    Redraw(5);
}

void ChartDesignerForm::cdDateCombo_Click(int index) {
    if (index == 0) {
        const int interval = cdDateCombo[0].ListIndex();
        if (interval < 0) return;
        set("cd_date_interval", std::to_string(interval));
        if (!Loading) {
            static constexpr const char* patterns[] = {"yyyy-mm-dd", "mmm, yyyy", " yyyy"};
            // Setting the format text runs cdDateText_Change. With Loading on, that handler still
            // stores the new format but skips its redraw, leaving the single one below.
            Loading = true;
            // The interval list has four entries and there are three patterns; the fourth interval
            // leaves the user's format as it is.
            if (interval < 3) cdDateText[0].SetText(patterns[interval]);
            Loading = false;
        }
        Redraw(3);
    } else if (index == 1) {
        if (cdDateCombo[1].ListIndex() < 0) return;
        set("cd_date_intervaln", cdNumberText(cdDateCombo[1].Text()));
        Redraw(5);
    }
}

void ChartDesignerForm::cdDateText_Change(int index) {
    if (index != 0) return;
    set("cd_date_format", cdDateText[0].Text());
    Redraw(3);
}

void ChartDesignerForm::cdDateOpt_Click(int index) {
    set("cd_date_user", std::to_string(index));
    cdDateCombo[1].SetEnabled(index == 0);
}

void ChartDesignerForm::cdButt_Click(int index) {
    switch (index) {
    case 0:
        if (CurDS > 0) --CurDS;
        SetCurDS();
        break;
    case 1:
        if (CurDS < cdNum(cdParSS, "cd_ds_n") - 1) ++CurDS;
        SetCurDS();
        break;
    case 2:
        NewDataSet();
        break;
    case 3:
        DeleteDataSet();
        break;
    case 4:
        PickSource();
        break;
    case 5:
        EditFilter();
        break;
    default:
        break;
    }
}

// Adds a data set as a copy of the current one, with its own name and colour. The old count n is
// also the index of the new data set: with two present it becomes index 2, named "Dataset 3".
void ChartDesignerForm::NewDataSet() {
    const int32_t n = cdNum(cdParSS, "cd_ds_n");
    // The copy reads through dsKey, so it has to be finished before CurDS moves to the new data
    // set.
    for (const char* key : kChartDataSetKeys) set(cdDsKey(key, n), ParGet(cdParSS, dsKey(key)));
    set(cdDsKey("cd_ds_name", n), "Dataset " + std::to_string(n + 1));
    set(cdDsKey("cd_ds_col", n), std::to_string(cdNewDataSetColour(n)));
    set("cd_ds_n", std::to_string(n + 1));
    CurDS = static_cast<int16_t>(n);
    // The order list comes first, so that its row for the new data set exists when SetCurDS fills
    // the name box.
    FillOrderCombo();
    SetCurDS();
    Redraw(0);
}

// Removes the current data set and goes back to the first. One data set must remain, as the page
// and the keys behind it rely on index 0.
void ChartDesignerForm::DeleteDataSet() {
    const int32_t n = cdNum(cdParSS, "cd_ds_n");
    if (n <= 1) {
        suMsgBox(txtGet(kDataSetTexts, 1), vbOKOnly + vbInformation);
        return;
    }
    // Later data sets move down one place. With four data sets and CurDS 1, index 1 takes the
    // values of 2 and index 2 those of 3. The keys at index 3 stay behind, outside the new count,
    // until NewDataSet overwrites them.
    for (int32_t c = CurDS; c <= n - 2; ++c)
        for (const char* key : kChartDataSetKeys) set(cdDsKey(key, c), ParGet(cdParSS, cdDsKey(key, c + 1)));
    set("cd_ds_n", std::to_string(n - 1));
    FillOrderCombo();
    CurDS = 0;
    SetCurDS();
    Redraw(0);
}

// Lets the user choose the record source of the current data set, then works out which form its
// records belong to, because the field lists depend on that form.
void ChartDesignerForm::PickSource() {
    std::string old = ParGet(cdParSS, dsKey("cd_ds_src"));
    // The default also guarantees that old has a first character for the test below.
    if (old.empty()) old = "9";
    std::string label = txtGet(kDataSetTexts, CurDS == 0 ? 2 : 0);
    std::string context;
    const auto& pick = paramPickHooks().pickParamValue;
    // Without a picker the old text comes back, and the comparison further down ends the method
    // before a form is looked for.
    const std::string picked = pick ? pick(kSourceKind, old, "", context, label) : old;
    set(dsKey("cd_ds_src"), picked);
    if (old[0] == '9' && sourceListCancelled() && CurDS == 0) {
        set("cd_ds_src0", "");
        return;
    }
    if (picked == old) return;
    // A picker that gives no source (its second list was cancelled) leaves
    // the data set without one; there is no form to ask for.
    if (!picked.empty()) {
        std::vector<int32_t> ids;
        int32_t count = 0;
        bbResolveRecordSet(picked, RecordNow, VarFrame{}, ids, count);
        int32_t form = 0;
        // The form is found in one of three ways: from the query the source names, from the user
        // when the source gives no records, or from the first record found.
        if (LastSpecQueryIndex >= 0 && static_cast<size_t>(LastSpecQueryIndex) < Head.queries.size()) {
            form = Head.queries[static_cast<size_t>(LastSpecQueryIndex)].formId;
        } else if (count <= 0 || ids.empty()) {
            int32_t first = 0;
            // The search for a form to suggest starts at slot 1 and stops at the first positive
            // id; first stays 0 if there is none.
            for (size_t i = 1; i < FormsTable.size() && first == 0; ++i)
                if (FormsTable[i].id > 0) first = FormsTable[i].id;
            form = suPickForm(first, "", "");
        } else {
            RecordRec rec;
            neLoadAdRec(ids[0], rec, false, false);
            form = rec.formId;
        }
        set(dsKey("cd_ds_form"), std::to_string(form));
    }
    SetCurDS();
    Redraw(0);
}

void ChartDesignerForm::EditFilter() {
    const std::string text = ParGet(cdParSS, dsKey("cd_ds_filter"));
    RuleSet rules = frRuleSetFromText(text).value_or(RuleSet{});
    // A filter that is empty or unreadable has no form yet, so it is prepared for the data set's
    // form. A filter that already names a form keeps it.
    if (rules.formId == 0) frInitRuleSet(rules, cdNum(cdParSS, dsKey("cd_ds_form")), -1);
    suEditRuleSet(rules);
    set(dsKey("cd_ds_filter"), frRuleSetToText(rules));
    ShowFilterCaption();
    Redraw(2);
}
