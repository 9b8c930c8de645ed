// The table-sheet editor's option pages: sorting and grouping (sort keys,
// the two group levels with the group rows' fonts and colours, collapse and
// the group totals), the row, header and background options, and the four
// sheet buttons (rename, copy to the form's sheet buffer, paste, delete).
#include <cmath>

#include "core/fonttext.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "persist/model.h"
#include "records/paramtexts.h"
#include "sheets/gridlists.h"
#include "sheets/tablesheet.h"
#include "sheets/tseditor.h"

namespace {

int32_t sheetNumber(const std::string& sheet, const std::string& key) {
    return static_cast<int32_t>(std::lround(ccVal(ParGet(sheet, key))));
}

}  // namespace

// ---------------------------------------------------------------- sort and grouping

void tsForm::sortClick() {
    const int32_t formId = ParGetNum(tsParSS, "ts_form_id");
    ParSet(tsParSS, "ts_sort", tsEditorHooks().editSortKeys(ParGet(tsParSS, "ts_sort"), formId));
    SortButt.SetCaption(tfParamValueText(130, ParGet(tsParSS, "ts_sort")));
}

void tsForm::groupComboClick(int level) {
    if (EventsOff) return;
    const int32_t previous = ParGetNum(tsParSS, "ts_group_id0");
    ComboBox& combo = ts_GrCombo[level];
    const int item = combo.ListIndex();
    const int32_t chosen = item >= 0 ? combo.ItemData(item) : 0;
    const std::string key = "ts_group_id" + std::to_string(level);
    ParSet(tsParSS, key, std::to_string(chosen));
    if (level == 0 && (!ts_GrCombo[1].Enabled() || chosen == 0)) FillGroupCombo(1);
    const int32_t formId = ParGetNum(tsParSS, "ts_form_id");
    SortButt.SetCaption(tsSortGroupFirst(tsParSS, previous, key, "ts_sort", formId));
}

void tsForm::groupColourClick(bool back, int item) {
    const std::string key = (back ? "ts_gr_backcol" : "ts_gr_forecol") + std::to_string(item);
    bool cancelled = false;
    // What the picker returns is stored, also on a cancel (it then returns
    // the colour it was given).
    const int32_t colour = tsEditorHooks().pickColor(sheetNumber(tsParSS, key), cancelled);
    ParSet(tsParSS, key, std::to_string(colour));
    paintColourButton(back ? ts_grHFBackCol[item] : ts_grHFForeCol[item], colour);
}

void tsForm::groupFontClick(int item) {
    const std::string key = "ts_gr_font" + std::to_string(item);
    const FontRec font = suTextToFont(ParGet(tsParSS, key));
    bool cancelled = false;
    const FontRec chosen = tsEditorHooks().chooseFont(font, cancelled);
    ParSet(tsParSS, key, suFontToText(cancelled ? font : chosen));
}

void tsForm::groupCollapseClick() { ParSet(tsParSS, "ts_collapse", ts_GroupCollapse.Value() == 1 ? "1" : "0"); }

void tsForm::groupSumClick(int level) {
    // The wizard works on a copy, taken back only when it finished.
    std::string copy = tsParSS;
    if (tsEditorHooks().groupTotalsWizard(copy, level)) tsParSS = copy;
}

// ---------------------------------------------------------------- rows, header, background

void tsForm::plainOptionClick(const char* key, int value) {
    if (EventsOff) return;
    ParSet(tsParSS, key, std::to_string(value));
    RefreshPreview();
}

void tsForm::rowHeightClick() {
    if (EventsOff || TS_RowHeightCombo.ListIndex() < 0) return;
    ParSet(tsParSS, "ts_row_height", std::to_string(TS_RowHeightCombo.ListIndex()));
    RefreshPreview();
}

void tsForm::rowsTranspClick() {
    if (EventsOff || ts_RowsTransp.ListIndex() < 0) return;
    const std::string item = ts_RowsTransp.List(ts_RowsTransp.ListIndex());
    ParSet(tsParSS, "ts_back_rows_transp", std::to_string(static_cast<int32_t>(std::lround(ccVal(item)))));
    RefreshPreview();
}

void tsForm::headerCheckClick() {
    const bool on = ts_HeaderCheck[0].Value() == 1;
    for (Control* c : std::initializer_list<Control*>{&TS_Butt[2], &TS_ColCol[2], &TS_ColCol[3], &ts_Lab[0],
                                                      &ts_Lab[5], &ts_HeaderCheck[1]})
        c->SetEnabled(on);
    if (EventsOff) return;
    ParSet(tsParSS, "ts_header", ts_HeaderCheck[0].Value() == 1 ? "1" : "0");
    ParSet(tsParSS, "ts_header_hide", ts_HeaderCheck[1].Value() == 1 ? "1" : "0");
    RefreshPreview();
}

void tsForm::gridCheckClick() {
    const bool on = ts_GridCheck.Value() == 1;
    ParSet(tsParSS, "ts_grid", on ? "1" : "0");
    RefreshPreview();
    for (Control* c : std::initializer_list<Control*>{&ts_Lab[6], &TS_ColCol[7], &tsGrid3DCheck})
        c->SetEnabled(on);
}

void tsForm::recIntCheckClick() {
    const bool on = ts_RecIntCheck.Value() == 1;
    for (Control* c : std::initializer_list<Control*>{&ts_Lab[11], &ts_RecIntText[0], &ts_RecIntText[1]})
        c->SetEnabled(on);
    if (EventsOff) return;
    ParSet(tsParSS, "ts_recint", on ? "1" : "0");
}

void tsForm::recIntTextChange(int item) {
    if (EventsOff) return;
    ParSet(tsParSS, "ts_recint" + std::to_string(item), ts_RecIntText[item].Text());
}

// ---------------------------------------------------------------- sheet buffer

void tsForm::updateTSBuffButts() {
    const bool filled =
        SheetFormI >= 1 && !FormsTable[static_cast<size_t>(SheetFormI)].sheetBuffer.empty();
    tsBuffButt[2].SetEnabled(filled);
}

void tsForm::buffClick(int item) {
    switch (item) {
    case 0: {  // rename; a cancelled box gives the name back, an empty name is kept
        const std::string name = suInputBox(txtGet(857, 2), ParGet(tsParSS, "ts_name"), false, "", false);
        ParSet(tsParSS, "ts_name", name);
        SetEditorCaption();
        break;
    }
    case 1:  // copy
        if (SheetFormI >= 1) FormsTable[static_cast<size_t>(SheetFormI)].sheetBuffer = tsParSS;
        updateTSBuffButts();
        break;
    case 2: {  // paste, keeping the sheet's own ids
        if (suMsgBox(txtGet(2890, 0), vbYesNoCancel + vbQuestion) != vbYes) break;
        if (SheetFormI < 1) break;
        grCopySheet(tsParSS, FormsTable[static_cast<size_t>(SheetFormI)].sheetBuffer, true);
        Init(ShowSort, ShowGroup, ForPrint);
        // The window is open already: complete what its first activation
        // does, whether or not the window system reports one.
        if (FirstActivation) firstActivation();
        break;
    }
    case 3:  // delete
        if (suMsgBox(txtGet(2945, 0), vbYesNoCancel + vbQuestion) != vbYes) break;
        CancelButt.Tag.clear();
        tsParSS = "delete";
        hide();
        break;
    default:
        break;
    }
}
