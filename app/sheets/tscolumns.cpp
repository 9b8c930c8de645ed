// The table-sheet editor's column list and style buttons: the check list of
// candidate columns and its toggles, the selection that makes columns
// current, and the buttons that write colours, fonts, alignment, colour
// rules, the editing and background boxes and the background picture.
#include <cmath>

#include "core/fonttext.h"
#include "core/partext.h"
#include "core/vbnum.h"
#include "sheets/presets.h"
#include "sheets/tablesheet.h"
#include "sheets/tseditor.h"
#include "ui/geometry.h"

namespace {

// The per-column keys of the colour buttons 0 and 1 and the sheet-wide keys
// of buttons 2 to 8.
constexpr const char* kColourKeys[9] = {"ts_col_colb",  "ts_col_colf", "ts_header_colf",
                                        "ts_header_colb", "ts_sel_colb2", "ts_sel_colb",
                                        "ts_sel_colf",  "ts_grid_col", "ts_back_col"};

// The sample text whose height decides the row height after a font change.
constexpr const char* kRowFitSample = "Wwqwerljgp`120/-";

// Halves round away from zero, unlike the half-to-even rounding of the row height.
int32_t roundedNumber(const std::string& text) { return static_cast<int32_t>(std::lround(ccVal(text))); }

}  // namespace

// ---------------------------------------------------------------- the list

int32_t tsForm::rowColumnId(int32_t row) const {
    // The id follows a prefix of four characters in the row's "key" cell, so four characters and
    // "-3" give -3. A missing column, a missing row or a key without an id gives 0, which
    // applyToAllColumns takes as no current column.
    const GridStore& m = ts_Cols.Model();
    const int keyCol = m.ColumnNumber("key");
    if (keyCol == 0 || !m.RowExists(row)) return 0;
    const std::string key = m.CellText(row, keyCol);
    return key.size() > 4 ? roundedNumber(key.substr(4)) : 0;
}

// Reads column 1, where SetList puts the state digit as the first field of the row. A row that
// does not exist reads as 0.
int tsForm::rowState(int32_t row) const {
    const GridStore& m = ts_Cols.Model();
    if (!m.RowExists(row)) return 0;
    return static_cast<int>(std::lround(gridNumber(m.Cell(row, 1))));
}

void tsForm::SetList(bool setCurCol) {
    grSetupChecklist(ts_Cols);
    std::vector<std::string> keys;
    std::vector<std::string> texts;
    tsEditorHooks().listSheetColumns(tsParSS, keys, texts);
    GridStore& m = ts_Cols.Model();
    const char sep = '\x08';
    // Stops at the shorter of the two lists, so a hook that fills them unevenly causes no read
    // past the end.
    for (size_t i = 0; i < keys.size() && i < texts.size(); ++i) {
        // The text is Chr(8), the state digit and the title.
        const std::string& t = texts[i];
        // Chr(8), "1" and "Name" give state 1 and title Name; a text too short to hold a state
        // counts as 0.
        const std::string state = t.size() >= 2 ? t.substr(1, 1) : "0";
        const std::string title = t.size() > 2 ? t.substr(2) : "";
        m.AddRow(state + sep + title + sep + keys[i] + sep + std::to_string(i), sep);
    }
    if (setCurCol) {
        // Row numbers start at 1, so 0 means not found and leaves the current row alone.
        // EnsureVisible gets the row's index, which is not the same thing as its number.
        int32_t found = 0;
        for (int32_t r = 1; r <= m.DataRows(); ++r)
            if (rowColumnId(r) == CurColID) found = r;
        if (found > 0) {
            ts_Cols.SetRow(found);
            ts_Cols.EnsureVisible(ts_Cols.RowIndex());
        }
    }
    ts_Cols.SetMultiSelect(true);
}

void tsForm::colsKeyPress(int& keyAscii) {
    // A key that toggles nothing keeps its value, so the grid can still handle it.
    if (!grChecklistKeyToggle(ts_Cols, keyAscii)) return;
    // The key toggled the row; it neither moves the row nor edits a cell.
    keyAscii = 0;
    SyncPreviewCols();
}

void tsForm::colsMouseUp() {
    const GridStore& m = ts_Cols.Model();
    const int col = ts_Cols.MouseCol();
    // The mouse may be outside the columns; the range is tested before Column(col) is asked for
    // its key. A click outside the "chec" column changes no state.
    if (col < 1 || col > m.Cols() || m.Column(col).key != "chec") return;
    grChecklistClickToggle(ts_Cols);
    SyncPreviewCols();
}

// Rebuilds the current column and the selection from the list. The style buttons read CurColID for
// the value to start from and write to the ids in SelColIDs, so both have to be set before
// ShowCurCol.
void tsForm::colsRowChanged() {
    const GridStore& m = ts_Cols.Model();
    CurColID = rowColumnId(ts_Cols.Row());
    SelColIDs.clear();
    for (int32_t r = 1; r <= m.DataRows(); ++r) {
        // Selection is asked by index while the loop counts row numbers; a row without an index is
        // passed over.
        const int32_t index = m.RowIndexOfNumber(r);
        if (index >= 0 && m.IsSelected(index)) SelColIDs.push_back(rowColumnId(r));
    }
    SelColN = static_cast<int32_t>(SelColIDs.size());
    MultiSel = SelColN > 1;
    ShowCurCol(false);
}

// Expects the bare key and appends the id of a selected column itself. With nothing selected it
// writes nothing.
void tsForm::SetSelColsPar(const std::string& key, const std::string& value) {
    for (int32_t i = 0; i < SelColN && i < static_cast<int32_t>(SelColIDs.size()); ++i)
        ParSet(tsParSS, tsColKey(key, SelColIDs[static_cast<size_t>(i)]), value);
}

// ---------------------------------------------------------------- style buttons

void tsForm::alignClick() {
    // While the panel is being filled, a change of the combo is no choice by the user and must not
    // reach the selected columns.
    if (PanelFilling || AlignCombo.ListIndex() < 0) return;
    SetSelColsPar("ts_col_align", std::to_string(AlignCombo.ListIndex()));
    RefreshPreview();
    ShowCurCol(true);
}

void tsForm::colourClick(int item) {
    if (item < 0 || item > 8) return;
    const std::string base = kColourKeys[item];
    // Items 0 and 1 belong to a column, the rest to the sheet: item 1 with column 57 reads
    // ts_col_colf57, item 7 reads ts_grid_col.
    const std::string key = item <= 1 ? tsColKey(base, CurColID) : base;
    bool cancelled = false;
    const int32_t colour = tsEditorHooks().pickColor(roundedNumber(ParGet(tsParSS, key)), cancelled);
    if (cancelled) return;
    paintColourButton(TS_ColCol[item], colour);
    if (item <= 1) {
        // Passes base and not key, because SetSelColsPar adds the column id; key already carries
        // one.
        SetSelColsPar(base, std::to_string(colour));
        // The recolouring below reaches the current column alone, so further selected columns need
        // the preview rebuilt.
        if (MultiSel) RefreshPreview();
        // The current column's preview column shows the colour at once.
        if (const int col = CurPreviewColumn(); col > 0) {
            GridStore& m = TS_Grid.Model();
            auto recolour = [item, colour](GridStyle& st) {
                if (item == 0) st.backColor = colour;
                else st.foreColor = colour;
            };
            recolour(m.Column(col).style);
            // Cells with a style of their own are recoloured along with the column's style; cells
            // without one are not given one.
            for (int32_t r = 1; r <= m.DataRows(); ++r)
                if (m.HasCellStyle(r, col)) recolour(m.CellStyleRef(r, col));
        }
    } else {
        ParSet(tsParSS, base, std::to_string(colour));
        if (item == 8) RefreshPreview();
        else ShowCurCol(false);
    }
    TS_Grid.viewport()->update();
}

void tsForm::buttClick(int item) {
    TsEditorHooks& hooks = tsEditorHooks();
    switch (item) {
    case 0: {  // the selected columns' font
        // The choice starts from the current column's font, but the result goes to the selected
        // columns.
        const FontRec font = suTextToFont(ParGet(tsParSS, tsColKey("ts_col_font", CurColID)));
        bool cancelled = false;
        const FontRec chosen = hooks.chooseFont(font, cancelled);
        if (!cancelled) SetSelColsPar("ts_col_font", suFontToText(chosen));
        fitRowHeight();
        ShowCurCol(true);
        break;
    }
    case 1:
        applyToAllColumns();
        break;
    case 2: {  // the header font, written back also when cancelled
        const FontRec font = suTextToFont(ParGet(tsParSS, "ts_header_font"));
        bool cancelled = false;
        const FontRec chosen = hooks.chooseFont(font, cancelled);
        ParSet(tsParSS, "ts_header_font", suFontToText(cancelled ? font : chosen));
        RefreshPreview();
        break;
    }
    case 3: {  // colour rules of the current column, copied to the selected ones
        const int32_t formId =
            SheetFormI >= 1 ? FormsTable[static_cast<size_t>(SheetFormI)].id : ParGetNum(tsParSS, "ts_form_id");
        // When the hook answers false, no rules are copied to the other columns.
        if (!hooks.editColorRules(tsParSS, std::to_string(CurColID), formId)) break;
        ShowCurCol(true);
        const std::string cur = "cr_" + std::to_string(CurColID);
        const int32_t n = ParGetNum(tsParSS, cur + "_n");
        // With cr_57_n at 2, the parts _rule0, _cola0, _colb0 and the same three with 1 are
        // copied. A count of 0 copies the count alone, which leaves the target's old rules outside
        // it.
        for (int32_t i = 0; i < SelColN && i < static_cast<int32_t>(SelColIDs.size()); ++i) {
            const std::string j = "cr_" + std::to_string(SelColIDs[static_cast<size_t>(i)]);
            if (j == cur) continue;
            ParSet(tsParSS, j + "_n", std::to_string(n));
            for (int32_t k = 0; k < n; ++k) {
                const std::string kk = std::to_string(k);
                for (const char* part : {"_rule", "_cola", "_colb"})
                    ParSet(tsParSS, j + part + kk, ParGet(tsParSS, cur + part + kk));
            }
        }
        break;
    }
    default:
        break;
    }
    TS_Grid.viewport()->update();
}

void tsForm::fitRowHeight() {
    // Measures the column font just chosen (the current column's).
    const FontRec font = suTextToFont(ParGet(tsParSS, tsColKey("ts_col_font", CurColID)));
    const int h = grFontTextHeightTwips(font, kRowFitSample);
    // The height is raised for a larger font but not lowered again for a smaller one.
    if (h > TS_Grid.Model().DefaultRowHeight()) {
        const int n = TS_RowHeightCombo.ListCount();
        const double p = TwipsPerPixelY;
        // n cancels out, leaving (h - 20p) / 10p + 1, one position per half row height. With 9
        // entries, p = 15 and h = 450 this is 150 / 150 + 1 = 2, the 40 pixel entry for a text of
        // 30 pixels.
        int k = static_cast<int>(std::floor(n * (h - 20 * p) / (n / 2.0 * 20 * p) + 1));
        // The lower bound is applied last, so an empty list gives 0 and not -1.
        if (k >= n) k = n - 1;
        if (k < 0) k = 0;
        if (TS_RowHeightCombo.ListIndex() != k) {
            TS_RowHeightCombo.SetListIndex(k);  // its handler stores and rebuilds
            return;
        }
    }
    RefreshPreview();
}

void tsForm::applyToAllColumns() {
    if (CurColID == 0) return;
    // Fills in the source column first; otherwise missing colours or a missing font would be
    // copied as empty texts.
    tsEnsureColDefaults(tsParSS, CurColID);
    const int32_t n = ParGetNum(tsParSS, "ts_col_n");
    for (int32_t i = 0; i < n; ++i) {
        const int32_t c = ParGetNum(tsParSS, "ts_col_id" + std::to_string(i));
        if (c == CurColID) continue;
        // Must come before the copying: a column without a width would have the copied colours and
        // font replaced by defaults at a later tsEnsureColDefaults. Width and edit right are not
        // taken over from the current column.
        tsEnsureColDefaults(tsParSS, c);
        for (const char* key : {"ts_col_colb", "ts_col_colf", "ts_col_font", "ts_col_align"})
            ParSet(tsParSS, tsColKey(key, c), ParGet(tsParSS, tsColKey(key, CurColID)));
    }
    RefreshPreview();
}

void tsForm::checkClick() {
    // Init sets these boxes one after the other. A click handled in between would store the three
    // keys from boxes that still show the previous sheet.
    if (EventsOff || PanelFilling) return;
    ParSet(tsParSS, "ts_back_col_u", ts_Check[0].Value() == 1 ? "1" : "0");
    ParSet(tsParSS, "ts_back_pic_u", ts_Check[1].Value() == 1 ? "1" : "0");
    ParSet(tsParSS, "ts_edit_allow", ts_Check[2].Value() == 1 ? "1" : "0");
    RefreshPreview();
}

void tsForm::backPicClick() {
    // The hook gets the present picture code and returns the one to store; the default hook
    // returns it unchanged.
    ParSet(tsParSS, "ts_back_pic", tsEditorHooks().pickPicture(ParGet(tsParSS, "ts_back_pic")));
    RefreshPreview();
}
