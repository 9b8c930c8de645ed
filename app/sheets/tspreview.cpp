// The table-sheet editor's preview and current column: the preview grid
// configured from the sheet with two sample rows, the column order and
// widths flowing back from it into the sheet, the current column's panel,
// clicks and drags in the preview, the move buttons, the title and the lock.
#include <cmath>

#include "core/partext.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "sheets/colourrules.h"
#include "sheets/gridlists.h"
#include "sheets/sheetgrid.h"
#include "sheets/tablesheet.h"
#include "sheets/tseditor.h"
#include "ui/panels.h"
#include "ui/separator.h"

namespace {

int32_t keyNumber(const std::string& key) { return static_cast<int32_t>(std::lround(ccVal(key))); }

// Columns that show no sample text: check boxes and pictures.
bool sampleless(const GridColumn& column) {
    return column.editor.kind == geCheckBox || column.valueType == gtPicture;
}

}  // namespace

void tsForm::RefreshPreview() {
    if (PreviewFrozen) return;
    // A sheet whose form is gone is shown with its special columns only,
    // without the configuration's complaint on every rebuild.
    std::string sheet = tsParSS;
    if (SheetFormI < 1) ParSet(sheet, "ts_form_id", "-1");
    tsSet(TS_Grid, sheet);
    GridStore& m = TS_Grid.Model();
    try {
        // The preview is never edited: every column is locked.
        for (int c = 1; c <= m.Cols(); ++c) m.Column(c).locked = true;
        m.SetDataRows(2);
        for (int c = kGridFirstSheetCol; c <= m.Cols(); ++c) {
            if (sampleless(m.Column(c))) continue;
            m.SetCell(1, c, std::string("Test"));
            m.SetCell(2, c, std::string("Test Sel"));
        }
        m.ClearSelection();
        const int32_t second = m.RowIndexOfNumber(2);
        m.AddSelection(second, second);
    } catch (const GridError&) {
        // A failing grid call leaves the preview as far as it got.
    }
}

void tsForm::SyncPreviewCols() {
    grSaveColumnWidths(TS_Grid, tsParSS);
    GridStore& m = TS_Grid.Model();
    const GridStore& list = ts_Cols.Model();
    bool changed = false;
    for (int32_t r = 1; r <= list.DataRows(); ++r) {
        const int32_t id = rowColumnId(r);
        const int state = rowState(r);
        int found = 0;
        for (int c = kGridFirstSheetCol; c <= m.Cols() && found == 0; ++c)
            if (keyNumber(m.Column(c).key) == id) found = c;
        if (state == 1 && found == 0) {
            const int n = m.AddColumn(std::to_string(id));
            m.Column(n).width = keyNumber(ParGet(tsParSS, tsColKey("ts_col_width", id)));
            changed = true;
        } else if (state == 0 && found != 0) {
            TS_Grid.RemoveColumn(found);
            changed = true;
        }
    }
    if (changed) {
        grSaveColumnWidths(TS_Grid, tsParSS);
        RefreshPreview();
    }
}

int tsForm::CurPreviewColumn() const {
    const GridStore& m = TS_Grid.Model();
    int found = 0;
    for (int c = 1; c <= m.Cols(); ++c)
        if (!m.Column(c).key.empty() && keyNumber(m.Column(c).key) == CurColID) found = c;
    return found;
}

void tsForm::ShowCurCol(bool noRefresh) {
    if (EventsOff) return;
    PanelFilling = true;
    if (CurColID != 0) tsEnsureColDefaults(tsParSS, CurColID);

    // The separator names the column, or the number of selected columns.
    const int32_t curRow = ts_Cols.Row();
    const std::string what =
        MultiSel ? std::to_string(SelColN)
                 : (ts_Cols.Model().RowExists(curRow) ? ts_Cols.Model().CellText(curRow, 2) : std::string());
    SetSeparator(tsColSep[4], txtGet(865, 4) + " (" + what + ")", false, false, false, "prop", -1);

    for (Control* c : std::initializer_list<Control*>{&ts_Lab[9], &ts_Lab[10], &ts_ColText, &tsMoveButt[0],
                                                      &tsMoveButt[1], &ts_LockCheck})
        c->SetVisible(!MultiSel);
    // The apply-to-all button lies where the lock box is: it shows in the
    // box's place while several columns are selected, never under it.
    TS_Butt[1].SetVisible(MultiSel);

    auto number = [this](const char* key) {
        return static_cast<int32_t>(std::lround(ccVal(ParGet(tsParSS, tsColKey(key, CurColID)))));
    };
    paintColourButton(TS_ColCol[0], number("ts_col_colb"));
    paintColourButton(TS_ColCol[1], number("ts_col_colf"));
    TS_Butt[3].SetCaption(grColorRuleCaption(tsParSS, std::to_string(CurColID)));
    AlignCombo.SetListIndex(number("ts_col_align"));
    ts_ColText.SetText(ParGet(tsParSS, tsColKey("ts_col_title", CurColID)));
    ts_LockCheck.SetValue(ParGetNum(tsParSS, tsColKey("ts_col_lock", CurColID)) != 0 ? 1 : 0);

    SyncPreviewCols();
    if (!noRefresh) RefreshPreview();

    // The current column is the one underlined in the "Test" row.
    GridStore& m = TS_Grid.Model();
    try {
        for (int c = 1; c <= m.Cols() && m.RowExists(1); ++c) {
            const bool current = !m.Column(c).key.empty() && keyNumber(m.Column(c).key) == CurColID;
            if (!current) {
                if (m.HasCellStyle(1, c)) m.CellStyleRef(1, c).underline = false;
                continue;
            }
            m.CellStyleRef(1, c).underline = true;
            TS_Grid.EnsureColumnVisible(c);
            const bool text = m.Column(c).valueType == gtText;
            TS_Butt[0].SetEnabled(text);
            TS_Butt[3].SetEnabled(text);
        }
    } catch (const GridError&) {
    }
    TS_Grid.viewport()->update();

    const bool movable = rowState(ts_Cols.Row()) == 1;
    tsMoveButt[0].SetEnabled(movable);
    tsMoveButt[1].SetEnabled(movable);
    PanelFilling = false;
}

// ---------------------------------------------------------------- preview events

void tsForm::previewHeaderClick(int col) {
    GridStore& m = TS_Grid.Model();
    if (col < 1 || col > m.Cols()) return;
    // The preview's own reaction to the click is undone afterwards: its
    // selection stays on the "Test Sel" row.
    const std::vector<GridRange> selection = m.Selection();
    const int32_t id = keyNumber(m.Column(col).key);

    EventsOff = true;
    const GridStore& list = ts_Cols.Model();
    for (int32_t r = 1; r <= list.DataRows(); ++r) {
        if (rowColumnId(r) != id) continue;
        ts_Cols.SetRow(r);
        ts_Cols.EnsureVisible(ts_Cols.RowIndex());
        break;
    }
    EventsOff = false;
    CurColID = id;
    ShowCurCol(true);

    GridStore& after = TS_Grid.Model();
    after.ClearSelection();
    for (const GridRange& range : selection)
        if (range.last < after.RowIndexCount()) after.AddSelection(range.first, range.last);
}

void tsForm::previewBeforeRowChange(bool& cancel) {
    // The preview's current cell never moves; a click on a cell chooses its
    // column (handled when the button is released).
    cancel = true;
    pendingCellCol_ = TS_Grid.MouseCol();
}

void tsForm::previewMouseUp() {
    const int col = pendingCellCol_;
    pendingCellCol_ = 0;
    if (col > 0) previewHeaderClick(col);
}

void tsForm::previewColumnMove(int col, int position, bool& cancel) {
    if (moveGuard_) return;
    moveGuard_ = true;
    cancel = true;
    try {
        TS_Grid.MoveColumn(col, position);
    } catch (const GridError&) {
    }
    SyncPreviewCols();
    SetList(true);
    moveGuard_ = false;
}

void tsForm::moveClick(int item) {
    const int col = CurPreviewColumn();
    if (col == 0) return;
    const int p = col - 1;
    if (item == 0) {
        if (p <= kTsFirstSheetPosition) {
            tsEditorHooks().beep();
            return;
        }
        TS_Grid.MoveColumn(col, p - 1);
    } else {
        if (p >= TS_Grid.Model().Cols() - 1) {
            tsEditorHooks().beep();
            return;
        }
        TS_Grid.MoveColumn(col, p + 1);
    }
    SyncPreviewCols();
    SetList(true);
}

void tsForm::colTextChange() {
    if (EventsOff || CurColID == 0) return;
    ParSet(tsParSS, tsColKey("ts_col_title", CurColID), ts_ColText.Text());
    RefreshPreview();
}

void tsForm::lockClick() {
    if (EventsOff || CurColID == 0) return;
    ParSet(tsParSS, tsColKey("ts_col_lock", CurColID), ts_LockCheck.Value() == 1 ? "1" : "0");
}
