// The main window's record grids over the access tests' database.
#include "cells_fixture.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include "core/partext.h"
#include "persist/dbclose.h"
#include "persist/editedrecs.h"
#include "persist/folders.h"
#include "records_fixture.h"
#include "sheets/celledit.h"
#include "sheets/gridedit.h"
#include "sheets/gridevents.h"
#include "sheets/gridhooks.h"
#include "sheets/gridmouse.h"
#include "sheets/grouprows.h"
#include "sheets/mainsurface.h"
#include "sheets/rowfill.h"
#include "sheets/sheetgrid.h"
#include "sheets/sheethooks.h"
#include "sheets/tablesheet.h"

namespace kzmtest {

namespace {

// The windows' wiring of a record grid (see gridevents.h and celledit.h).
void wireGrid(Grid& grid) {
    // The name is read once and copied into the row-change handler, so a grid needs its object
    // name before it is wired; makeGrid sets the name first.
    const QString name = grid.objectName();
    QObject::connect(&grid, &Grid::KeyDown, &grid, [&grid](int& code, int) { grMainKeyDown(grid, code); });
    // A grid of another name passes through here untouched: cancel keeps its value and the row
    // change goes on.
    QObject::connect(&grid, &Grid::BeforeRowChange, &grid, [&grid, name](int32_t, int32_t, bool& cancel) {
        if (name == "MainGrid") grOnSelectRecord(grid, cancel, true, false, true);
        else if (name == "ReportList") grOnSelectRecord(grid, cancel, true, false, false);
        else if (name == "MReportList") grOnSelectRecord(grid, cancel, true, true, false);
    });
    QObject::connect(&grid, &Grid::VisibleRowsChanged, &grid, [&grid](int32_t, int32_t) { grFillVisible(grid); });
    QObject::connect(&grid, &Grid::Validate, &grid, [&grid](bool& keep) { grOnValidate(grid, keep); });
    QObject::connect(&grid, &Grid::LostFocus, &grid, [&grid] { grOnLostFocus(grid); });
    // The signal carries only row and column, so what started the edit is read from the grid while
    // the event is being handled.
    QObject::connect(&grid, &Grid::BeforeEdit, &grid, [&grid](int32_t row, int col, bool& cancel) {
        grBeforeEdit(grid, row, col, grid.EditTrigger(), cancel);
    });
    QObject::connect(&grid, &Grid::AfterEdit, &grid,
                     [&grid](int32_t row, int col) { grAfterCellEdit(nullptr, grid, row, col); });
    QObject::connect(&grid, &Grid::MouseDown, &grid,
                     [&grid](int button, int shift, int x, int y) { grOnMouseDown(grid, button, shift, x, y); });
    QObject::connect(&grid, &Grid::MouseUp, &grid,
                     [&grid](int button, int shift, int x, int y) { grOnMouseUp(grid, button, shift, x, y); });
    if (name == "MainGrid")
        QObject::connect(&grid, &Grid::DragStart, &grid, [&grid] { grOnStartDrag(grid, std::string(kRecordDragText)); });
}

}  // namespace

void CellsGridTest::SetUp() {
    // The base fixture runs first, because the lines below extend the form and the records it sets
    // up.
    AccessDbTest::SetUp();
    FormRec& person = FormsTable[1];
    person.elements.push_back(makeElement(kDone, ekFlag, "Done"));
    person.elements.push_back(makeElement(kAt, ekText, "At", {{"ttype", "4"}}));
    person.elements.push_back(makeElement(kPin, ekText, "Pin", {{"ttype", "1"}}));
    // The count is held beside the vector and has to be brought into line after the three
    // additions.
    person.elementCount = static_cast<int16_t>(person.elements.size());
    putRecord(10, kPerson, kMain,
              {{1, "Ann"}, {5, "2024-01-14"}, {kDone, "1"}, {kAt, "08:00:00"}, {kPin, "abc"}});
    // Form and record 10 have just changed, so cached copies from before are dropped before
    // anything is loaded again.
    forgetCaches();
    becomeUser(2);  // user 102, an Admin
    NoDatabaseOpen = false;
    setText(555, {"", "Record not found: "});
    setText(4540, {"May not edit [*]"});
    showMain("");
    gridEventHooksReset();
    sheetHooksReset();
    mainSurfaceReset();
    grClearBurstFlags();
    GridEditRow = GridEditRowRec{};
    GridRowIndexCache = -1;
    // The hooks are filled in after the resets above, so that those resets do not take them away
    // again.
    GridEventHooks& h = gridEventHooks();
    h.hasRight = [this](int32_t op) { return rights.count(op) > 0; };
    h.beep = [this] { calls.push_back("beep"); };
    h.onlyOneRecSelected = [] {};
    // Notes its four arguments in order, so making record 11 current with zero flags gives "set 11
    // 0 0 0". It then loads that record into current, which the currentRecord hook hands out, and
    // answers -1 for done.
    h.setRecord = [this](int32_t& id, int16_t keep, int16_t noShow, int16_t here) -> int16_t {
        calls.push_back("set " + std::to_string(id) + " " + std::to_string(keep) + " " + std::to_string(noShow) +
                        " " + std::to_string(here));
        current = load(id);
        return -1;
    };
    sheetHooks().currentRecord = [this] { return current; };
    current.id = -1;
    window.resize(700, 500);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(&other);
}

void CellsGridTest::TearDown() {
    // The held record is let go while the grids still exist, because GridEditRow also points to
    // the grid it is edited in.
    dropHeld();
    MainGridCancelSelChangeWas = false;
    DragGridHandle = 0;
    folderHooksReset();
    grids.clear();
    grClearBurstFlags();
    gridEventHooksReset();
    sheetHooksReset();
    mainSurfaceReset();
    RootNow = FolderRec{};
    NoDatabaseOpen = true;
    // GridNoRules is looked up by window handle, so an entry left behind could be taken for one of
    // a later grid.
    txtIdMapClear(GridFormIds);
    txtIdMapClear(GridNoRules);
    AccessDbTest::TearDown();
}

void CellsGridTest::showMain(const std::string& props) {
    putFolderWithProps(kMain, -1, "Main", props, {kHidden}, {10, 11, 12, 13, 14});
    forgetCaches();
    // RootNow is emptied before the load and set from a separate record, so the shown folder comes
    // from what was just saved and not from the folder shown before.
    RootNow = FolderRec{};
    FolderRec shown;
    neLoadFolderRaw(kMain, shown);
    RootNow = shown;
}

Grid& CellsGridTest::makeGrid(const char* name, const std::vector<int32_t>& columns, bool editable,
                              const std::vector<int32_t>& ids, const std::string& extraSheetKeys) {
    auto grid = std::make_unique<Grid>();
    grid->setObjectName(QString::fromLatin1(name));
    std::string s;
    std::string sheetName = "S";
    tsSetDefaults(s, kPerson, 2001, 1, sheetName);
    ParSet(s, "ts_col_n", std::to_string(columns.size()));
    // Columns {1, 5} give ts_col_n "2", ts_col_id0 "1" and ts_col_id1 "5".
    for (size_t i = 0; i < columns.size(); ++i) ParSet(s, "ts_col_id" + std::to_string(i), std::to_string(columns[i]));
    ParSet(s, "ts_edit_allow", editable ? "1" : "0");
    // Merged before tsSet, which configures the grid from the finished text.
    ParMerge(extraSheetKeys, s);
    tsSet(*grid, s);
    grid->SetMultiSelect(true);
    grFillRecords(*grid, ids, false);
    window.layout()->addWidget(grid.get());
    // Wired last, so events raised while the grid is configured and filled do not reach the
    // routines.
    wireGrid(*grid);
    // Moving the pointer leaves the Grid at its address, so the handlers' references stay good,
    // also when the vector grows.
    grids.push_back(std::move(grid));
    return *grids.back();
}

void CellsGridTest::showWindow() {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();
}

void CellsGridTest::settle() {
    // Handling one event can post another, so a single pass might leave work waiting.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

int32_t CellsGridTest::currentId(const Grid& grid) { return grRowRecordId(grid, grid.RowIndex()); }

bool CellsGridTest::openCell(Grid& grid, int32_t recordId, int32_t elementId) {
    const int32_t number = grRowOfRecord(grid, recordId);
    // Data rows count from 1, so 0 means that the record has no row. SetRow answers false when a
    // handler refuses the change, and then no editor is opened.
    if (number <= 0 || !grid.SetRow(number)) return false;
    grid.SetCol(grid.Model().ColumnNumber(std::to_string(elementId)));
    return grid.SetEditMode(true);
}

QLineEdit* CellsGridTest::editorBox(const Grid& grid) { return qobject_cast<QLineEdit*>(grid.Editor()); }

void CellsGridTest::dropHeld() {
    if (GridEditRow.record.id > 0) suReleaseEditedRecord(GridEditRow.record, false, true);
    // Emptying the whole entry brings the id back to 0, so a second call finds nothing to release.
    GridEditRow = GridEditRowRec{};
}

}  // namespace kzmtest
