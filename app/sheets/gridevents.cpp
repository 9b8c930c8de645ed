// The record grids' key, row-change, visible-rows and focus events.
#include "sheets/gridevents.h"

#include <QMetaObject>

#include <string>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "grids/gridview.h"
#include "persist/dbclose.h"
#include "persist/editedrecs.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "records/recaccess.h"
#include "records/recadd.h"
#include "records/recevents.h"
#include "sheets/gridedit.h"
#include "sheets/gridhooks.h"
#include "sheets/gridlists.h"
#include "sheets/grouprows.h"
#include "sheets/mainsurface.h"
#include "sheets/rowfill.h"
#include "sheets/sheethooks.h"
#include "ui/controls.h"

namespace {

bool gridNamed(const Grid& grid, const char* name) { return grid.objectName() == QLatin1String(name); }

bool isMainWindowList(const Grid& grid) {
    return gridNamed(grid, "MainGrid") || gridNamed(grid, "ReportList") || gridNamed(grid, "MReportList");
}

// The record menu's delete item (mnuRecOp item 0) is shown.
bool recordDeleteShown() {
    MenuArray* ops = mainSurface().mnuRecOp;
    return ops != nullptr && ops->Exists(0) && ops->Item(0).isVisible();
}

bool currentRowIsGroup(const Grid& grid) {
    const int32_t index = grid.RowIndex();
    const GridStore& m = grid.Model();
    if (index < 0 || index >= m.RowIndexCount()) return false;
    const int kind = m.RowKind(index);
    return kind == grkGroupHeader || kind == grkGroupFooter;
}

// The first column from number 2 to the last but one that edits an element.
int firstEditableElementColumn(const Grid& grid) {
    const GridStore& m = grid.Model();
    for (int c = 2; c <= m.Cols() - 1; ++c) {
        const GridColumn& column = m.Column(c);
        if (column.locked || column.hidden) continue;
        if (ccVal(column.key) > 0) return c;
    }
    return 0;
}

}  // namespace

void grMainKeyDown(Grid& grid, int keyCode) {
    GridEventHooks& hooks = gridEventHooks();
    if (hooks.busy() || grid.EditMode()) return;
    if (gridNamed(grid, "MainGrid")) {
        if (keyCode == kGridKeyDelete) {
            if (ParGetNum(RootNow.props, "root_block_delete") != 0 && hooks.hasRight(kRightDeleteRecords2)) {
                // The folder forbids deleting: the key says so instead of
                // doing nothing.
                suMsgBox(glMsgArg(txtGet(kFolderRefusalTexts, kNoDeleteInFolderLine), RootNow.name), vbExclamation);
            } else if (!hooks.hasRight(kRightDeleteRecords) || !hooks.hasRight(kRightDeleteRecords2)) {
                // The user's group may not delete records: the key says so.
                suMsgBox(txtGet(kGroupMayNotDeleteText, 0), vbExclamation);
            } else if (recordDeleteShown()) {
                hooks.deleteSelectedRecords();
            } else {
                hooks.beep();
            }
        } else if (keyCode == kGridKeyInsert) {
            grInsertGridRecord(grid);
        }
    }
    if (keyCode == kGridKeyHome) grid.MoveFirst();
    else if (keyCode == kGridKeyEnd) grid.MoveLast();
    switch (keyCode) {
    case kGridKeyHome:
    case kGridKeyEnd:
    case kGridKeyUp:
    case kGridKeyDown:
    case kGridKeyPageUp:
    case kGridKeyPageDown: {
        // The grid moves after its KeyDown event; the row's record is made
        // current once it has.
        const bool anyFolder = gridNamed(grid, "MReportList");
        QMetaObject::invokeMethod(
            &grid,
            [&grid, anyFolder] {
                bool cancel = false;
                grOnSelectRecord(grid, cancel, false, anyFolder, false);
            },
            Qt::QueuedConnection);
        break;
    }
    default: break;
    }
}

void grInsertGridRecord(Grid& grid) {
    GridEventHooks& hooks = gridEventHooks();
    const RecordRec now = sheetHooks().currentRecord();
    int32_t formIndex = -1;
    if (now.id > 0) formIndex = frFormIndex(now.formId);
    else if (Head.formCount == 1) formIndex = 1;
    if (formIndex < 1 || !hooks.hasRight(kRightAddRecord) || ParGetNum(RootNow.props, "root_block_add") != 0)
        return;
    if (hooks.onAdd(static_cast<int16_t>(formIndex), "list") == 0) return;
    // A record still held from earlier cell edits is committed first; one
    // that stays held (refused, or its confirm script cancelled) keeps its
    // place, so that its registration and edits are never dropped.
    if (GridEditRow.record.id > 0 && (!grCommitEditRow() || GridEditRow.record.id > 0)) return;
    int32_t formId = now.formId;
    if (now.id <= 0) formId = Head.formCount >= 1 && FormsTable.size() > 1 ? FormsTable[1].id : -1;
    RecordRec made = adAddRecord(RootNow.id, formId, CurrentUserIndex, 0, 0, {}, 0);
    if (made.id <= 0) return;
    if (!grid.EditAllowed() || !hooks.listOnly()) return;
    const int col = firstEditableElementColumn(grid);
    if (col > 0) grReturnToCell(grid, made.id, ccValLng(grid.Model().Column(col).key));
    GridEditRow.record = made;
    GridEditRow.grid = &grid;
    suRegisterEditedRecord(GridEditRow.record, nullptr);
    const int32_t user = adResolvedUser(-1);
    adSetData(GridEditRow.record, kGridNewRecordField,
              std::to_string(adUserExists(user) ? UserList.items[static_cast<size_t>(user)].id : 0));
}

void grFillVisible(Grid& grid) { grRefreshRows(grid, false); }

void grOnSelectRecord(Grid& grid, bool& cancel, bool beforeChange, bool anyFolder, bool fromMainGrid) {
    if (GridReturnRecordId != 0) {
        const int32_t id = GridReturnRecordId;
        GridReturnRecordId = 0;
        const int32_t number = grRowOfRecord(grid, id);
        if (number == 0 || number == grid.Row()) return;
        if (!beforeChange) {
            grShowRecordRow(grid, id);
            return;
        }
        // Inside a row change the row is shown again once that has settled.
        QMetaObject::invokeMethod(&grid, [&grid, id] { grShowRecordRow(grid, id); }, Qt::QueuedConnection);
        return;
    }
    GridEventHooks& hooks = gridEventHooks();
    if (beforeChange && !GridCellJustStored) {
        if (hooks.busy() || NoDatabaseOpen || ImportSourceOpen) return;
        if (currentRowIsGroup(grid)) cancel = true;
    } else {
        const int32_t id = grCurrentRecordId(grid);
        if (id != 0 && id != sheetHooks().currentRecord().id) {
            if (neIsRecordReadable(id)) {
                int32_t shown = id;
                cancel = hooks.setRecord(shown, fromMainGrid ? -1 : 0, 0, anyFolder ? -1 : 0) == 0;
            } else {
                suMsgBox(txtGet(555, 1) + std::to_string(id), vbExclamation);
                grDeleteRecordRow(grid, id);
                // The grid stays where it was rather than on a row that is gone.
                if (beforeChange) cancel = true;
            }
        }
    }
    grRefreshRows(grid, false);
    if (isMainWindowList(grid)) hooks.onlyOneRecSelected();
}

void grOnValidate(Grid& grid, bool& keepFocus) {
    grid.SetEditMode(false);
    if (!grCommitEditRow()) keepFocus = true;
}

void grOnLostFocus(Grid& grid) {
    if (GridEditRow.grid != &grid) return;
    grid.SetEditMode(false);
    grCommitEditRow();
}
