// Editing field values in record grid cells (see celledit.h).
#include "sheets/celledit.h"

#include <QDate>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "core/datetext.h"
#include "core/numtext.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "grids/gridview.h"
#include "persist/editedrecs.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "records/recevents.h"
#include "records/runstate.h"
#include "records/typedvalues.h"
#include "sheets/gridedit.h"
#include "sheets/gridhooks.h"
#include "sheets/rowfill.h"
#include "sheets/sheethooks.h"

namespace {

// Text types of a text element (its "ttype" option).
constexpr int32_t kTypePassword = 1;
constexpr int32_t kTypeDate = 3;
constexpr int32_t kTypeTime = 4;
constexpr int32_t kTypeNumber = 5;

// The "No" of the Russian user interface, in code page 1251 whatever the
// database's code page: a flag typed so reads as unchecked.
constexpr std::string_view kNoCp1251 = "\xCD\xE5\xF2";

bool cellGridNamed(const Grid& grid, const char* name) { return grid.objectName() == QLatin1String(name); }

// The data row number shown at a row index, 0 when none.
int32_t dataRowAt(const Grid& grid, int32_t rowIndex) {
    const GridStore& m = grid.Model();
    if (rowIndex < 0 || rowIndex >= m.RowIndexCount() || m.RowKind(rowIndex) != grkData) return 0;
    return m.RowNumberAt(rowIndex);
}

// The element of the grid's sheet form with that id: the form's position in
// FormsTable and the element's position in it; false when either is
// missing.
bool findElement(const Grid& grid, int32_t elementId, int32_t& formIndex, int16_t& elementIndex) {
    formIndex = frFormIndex(ParGetNum(grid.Tag, "ts_form_id"));
    if (formIndex < 1 || formIndex >= static_cast<int32_t>(FormsTable.size())) return false;
    elementIndex = frElIndex(elementId, FormsTable[static_cast<size_t>(formIndex)]);
    return elementIndex >= 0 &&
           static_cast<size_t>(elementIndex) < FormsTable[static_cast<size_t>(formIndex)].elements.size();
}

const ElementRec& elementAt(int32_t formIndex, int16_t elementIndex) {
    return FormsTable[static_cast<size_t>(formIndex)].elements[static_cast<size_t>(elementIndex)];
}

int32_t textType(const ElementRec& element) { return ParGetNum(element.props, "ttype"); }

// The row's record made current in the main window's lists (false when
// leaving the current record was refused); multi-relational grids skip it.
bool makeRowRecordCurrent(const Grid& grid, int32_t recordId) {
    if (recordId == sheetHooks().currentRecord().id) return true;
    int16_t keep = 0, anyFolder = 0;
    if (cellGridNamed(grid, "MainGrid")) {
        keep = -1;
    } else if (cellGridNamed(grid, "MReportList")) {
        keep = -1;
        anyFolder = -1;
    } else if (!cellGridNamed(grid, "ReportList")) {
        return true;
    }
    int32_t id = recordId;
    return gridEventHooks().setRecord(id, keep, 0, anyFolder) != 0;
}

// The stored value of a text element in the form the cell editor offers
// (the form the field reads back: adEditableValue).
void putStoredValue(Grid& grid, int32_t number, int col, const ElementRec& element, int32_t elementId) {
    const std::string stored = adGetData(GridEditRow.record, elementId);
    switch (textType(element)) {
    case kTypePassword:
    case kTypeTime:
    case kTypeNumber:
        grid.Model().SetCell(number, col, GridValue{adEditableValue(element, stored)});
        break;
    case kTypeDate: {
        const std::string editable = adEditableValue(element, stored);
        if (editable != stored) grid.Model().SetCell(number, col, GridValue{editable});
        break;
    }
    default:
        break;
    }
}

// The typed text in the stored form of the element, read as the form's
// boxes read it (adReadTypedValue); refused: the message, nothing stored.
TypedValue normalised(const ElementRec& element, const std::string& typed) {
    if (element.kind == ekFlag) {
        if (typed.empty() || typed == "False" || typed == "0" || typed == "No" || typed == kNoCp1251)
            return {std::string(), {}};
        return {std::string("1"), {}};
    }
    if (element.kind != ekText) return {typed, {}};
    return adReadTypedValue(element, typed);
}

// Shows the held record's value of the field in the cell again.
void showFieldValue(Grid& grid, int32_t number, int col, int32_t elementId) {
    // Only this value is masked: the switch never outlives the call.
    FlagGuard mask(RunNow.passwordMaskOnce, -1);
    grid.Model().SetCell(number, col, GridValue{adScreenFieldValue(GridEditRow.record, elementId)});
}

}  // namespace

void grBeforeEdit(Grid& grid, int32_t rowIndex, int col, int trigger, bool& cancel) {
    const int32_t number = dataRowAt(grid, rowIndex);
    if (number <= 0 || col < 1 || col > grid.Model().Cols()) return;
    const int32_t id = grRowRecordId(grid, rowIndex);
    if (id <= 0) return;
    if (id != GridEditRow.record.id) {
        if (!grCommitEditRow() || GridEditRow.record.id > 0) {
            // Refused, or its confirm script keeps it held: it keeps its row.
            cancel = true;
            return;
        }
    }
    if (!makeRowRecordCurrent(grid, id)) {
        cancel = true;
        return;
    }
    const GridColumn& column = grid.Model().Column(col);
    if (column.locked && column.editor.kind != geDropDown) {
        cancel = true;
        return;
    }
    if (id != GridEditRow.record.id) {
        RecordRec loaded;
        neLoadAdRec(id, loaded, false, false);
        if (RecordLoadFailed || loaded.id != id) {
            cancel = true;
            return;
        }
        GridEditRow.record = loaded;
        suRegisterEditedRecord(GridEditRow.record, nullptr);
    }
    // The grid whose editor opens: its value is the one a commit must take.
    GridEditRow.grid = &grid;
    const int32_t elementId = vbCLngChecked(ccVal(column.key)).value_or(0);
    if (elementId <= 0) return;
    int32_t formIndex = -1;
    int16_t elementIndex = -1;
    if (!findElement(grid, elementId, formIndex, elementIndex)) return;
    const ElementRec& element = elementAt(formIndex, elementIndex);
    if (gridEventHooks().canEditElement(GridEditRow.record, formIndex, elementIndex) == 0) {
        if (trigger > 0) suMsgBox(glMsgArg(txtGet(4540, 0), element.name), vbExclamation);
        cancel = true;
        return;
    }
    if (element.kind == ekText) putStoredValue(grid, number, col, element, elementId);
}

void grAfterCellEdit(RecordHost* host, Grid& grid, int32_t rowIndex, int col) {
    const int32_t number = dataRowAt(grid, rowIndex);
    if (number <= 0 || col < 1 || col > grid.Model().Cols()) return;
    const int32_t elementId = vbCLngChecked(ccVal(grid.Model().Column(col).key)).value_or(0);
    if (elementId <= 0) return;
    // Only the held record's row takes values: another row's cell was never
    // opened through grBeforeEdit.
    if (GridEditRow.record.id <= 0 || grRowRecordId(grid, rowIndex) != GridEditRow.record.id) return;
    const std::string typed = grid.Model().CellText(number, col);
    int32_t formIndex = -1;
    int16_t elementIndex = -1;
    if (!findElement(grid, elementId, formIndex, elementIndex)) return;
    const ElementRec& element = elementAt(formIndex, elementIndex);
    const std::string old = adGetData(GridEditRow.record, elementId);
    const TypedValue value = normalised(element, typed);
    if (value.stored && *value.stored != old) {
        GridCellJustStored = true;
        // The form that shows the record (the main window's pane) shows
        // the new value at once, not only once the row is left.
        adSetData(GridEditRow.record, elementId, *value.stored, 0, -1);
        adOnFieldChanged(host, GridEditRow.record, elementId, 0);
        return;
    }
    showFieldValue(grid, number, col, elementId);
    // A text the field refuses: the field keeps its value and the user
    // learns why and which form it takes, as in the form.
    if (!value.stored) suMsgBox(value.refusal, vbExclamation);
}

void tsSetSheetOption(std::string& props, const std::string& option, const std::string& value) {
    ParGet(props, "ts_header");
    if (!ParFound || option != "edit_allow") return;
    ParSet(props, "ts_edit_allow", value);
}

void tsSetAllSheets(const std::string& option, const std::string& value) {
    const size_t sheets = std::min(TableSheetList.texts.size(), static_cast<size_t>(std::max<int16_t>(TableSheetList.count, 0)));
    for (size_t i = 0; i < sheets; ++i) tsSetSheetOption(TableSheetList.texts[i], option, value);
    const size_t queries = std::min(Head.queries.size(), static_cast<size_t>(std::max<int16_t>(Head.queryCount, 0)));
    for (size_t i = 0; i < queries; ++i) tsSetSheetOption(Head.queries[i].props, option, value);
    const size_t forms = std::min(FormsTable.size(), static_cast<size_t>(std::max(Head.formCount, 0)) + 1);
    for (size_t f = 1; f < forms; ++f) {
        FormRec& form = FormsTable[f];
        const size_t n = std::min(form.elements.size(), static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)));
        for (size_t e = 0; e < n; ++e) tsSetSheetOption(form.elements[e].props, option, value);
    }
}
