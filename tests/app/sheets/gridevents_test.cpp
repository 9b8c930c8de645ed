// The record grids' events on offscreen grids named as the main window
// names them, over the access tests' database (see access_fixture.h) with
// folder 15 "Target" as the shown folder: the Delete and Insert keys, the
// row change onto a record that no longer exists, the commit of the record
// edited in cells when the focus leaves, and type-ahead in read-only cells.
// The grids are wired to the routines as the windows wire them.
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "access_fixture.h"
#include "confirmscript.h"
#include "core/partext.h"
#include "fake_services.h"
#include "grids/gridview.h"
#include "persist/dbclose.h"
#include "persist/editedrecs.h"
#include "persist/folders.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/recevents.h"
#include "records_fixture.h"
#include "sheets/cellaction.h"
#include "sheets/gridedit.h"
#include "sheets/gridevents.h"
#include "sheets/gridhooks.h"
#include "sheets/grouprows.h"
#include "sheets/mainsurface.h"
#include "sheets/rowfill.h"
#include "sheets/sheetgrid.h"
#include "sheets/sheethooks.h"
#include "sheets/tablesheet.h"
#include "ui/controls.h"

namespace kzmtest {
namespace {

// The views service as the main window answers it: new records get a row
// in the grid that shows the folder.
class GridViews final : public RecordViewsService {
public:
    // Set by makeGrid to the grid made last and not owned here. While it is null, new records get
    // no row.
    Grid* grid = nullptr;
    bool isBusy = false;
    // Both forms of the test database have element 1 as their title.
    std::string recordTitle(const RecordRec& r) override { return adGetData(r, 1); }
    std::string menuIconIndex(const std::string&) override { return "1"; }
    void calcErrorIndicator(bool, const std::string&) override {}
    void addRecordRows(const std::vector<int32_t>& ids, bool) override {
        if (grid)
            for (int32_t id : ids) grAddRecordRow(*grid, id);
    }
    // Both calls look at the same GridEditRow: the first tells which record is held in cells, with
    // id 0 for none, and the second commits it through the grid's own routine.
    int32_t pendingGridRecordId() override { return GridEditRow.record.id; }
    bool commitPendingGridRow() override { return grCommitEditRow(); }
    bool busy() override { return isBusy; }
    // New records taken away untouched.
    std::vector<int32_t> dropped;
    // The id is only noted, so a test can tell a record that was taken away from one that was
    // saved.
    void dropNewRecord(int32_t id) override { dropped.push_back(id); }
};

// The windows' wiring of a record grid (see gridevents.h).
void wireGrid(Grid& grid) {
    // Copied into the handlers below, so the grid must have its name before it is wired.
    const QString name = grid.objectName();
    QObject::connect(&grid, &Grid::KeyDown, &grid, [&grid](int& code, int) { grMainKeyDown(grid, code); });
    // A typed character reaches grCellAction as its character code, which is how type-ahead gets
    // its letter.
    QObject::connect(&grid, &Grid::KeyPress, &grid,
                     [&grid](int& ascii) { grCellAction(nullptr, grid, static_cast<int16_t>(ascii)); });
    // Only these three names get the check before a row change. SomeMR2 falls through, so its row
    // changes leave no "onlyOne" note.
    QObject::connect(&grid, &Grid::BeforeRowChange, &grid, [&grid, name](int32_t, int32_t, bool& cancel) {
        if (name == "MainGrid") grOnSelectRecord(grid, cancel, true, false, true);
        else if (name == "ReportList") grOnSelectRecord(grid, cancel, true, false, false);
        else if (name == "MReportList") grOnSelectRecord(grid, cancel, true, true, false);
    });
    QObject::connect(&grid, &Grid::RowChanged, &grid, [&grid, name] {
        // The row has already changed when this event comes, so there is nothing left to cancel
        // and the flag's value is dropped.
        bool dummy = false;
        if (name == "ReportList") grOnSelectRecord(grid, dummy, false, false, false);
    });
    QObject::connect(&grid, &Grid::VisibleRowsChanged, &grid, [&grid](int32_t, int32_t) { grFillVisible(grid); });
    QObject::connect(&grid, &Grid::Validate, &grid, [&grid](bool& keep) { grOnValidate(grid, keep); });
    QObject::connect(&grid, &Grid::LostFocus, &grid, [&grid] { grOnLostFocus(grid); });
}

class GridEventsTest : public AccessDbTest {
protected:
    static constexpr int32_t kTarget = 15;

    void SetUp() override {
        AccessDbTest::SetUp();
        // Main is saved again with Target as a second child folder, and Target itself starts
        // without records, so a count of 1 there means that one record was added.
        putFolderWithProps(kMain, -1, "Main", "", {kHidden, kTarget}, {10, 11, 12, 13, 14});
        putFolderWithProps(kTarget, kMain, "Target", "", {}, {});
        becomeUser(2);  // user 102, an Admin
        NoDatabaseOpen = false;
        setText(555, {"", "Record not found: "});
        showFolder("");
        setRecordViewsService(&views);
        gridEventHooksReset();
        sheetHooksReset();
        mainSurfaceReset();
        grClearBurstFlags();
        GridEditRow = GridEditRowRec{};
        GridRowIndexCache = -1;
        // Filled in after the resets above, which would otherwise take these hooks away again.
        GridEventHooks& h = gridEventHooks();
        h.hasRight = [this](int32_t op) { return rights.count(op) > 0; };
        h.deleteSelectedRecords = [this] { calls.push_back("delete"); };
        h.beep = [this] { calls.push_back("beep"); };
        h.onlyOneRecSelected = [this] { calls.push_back("onlyOne"); };
        h.listOnly = [this] { return listOnly; };
        // Notes the arguments in order and answers -1 for done or 0 for refused. It leaves current
        // as it is, so each test sets the current record itself.
        h.setRecord = [this](int32_t& id, int16_t keep, int16_t noShow, int16_t here) -> int16_t {
            calls.push_back("set " + std::to_string(id) + " " + std::to_string(keep) + " " +
                            std::to_string(noShow) + " " + std::to_string(here));
            return refuseSet ? 0 : -1;
        };
        sheetHooks().currentRecord = [this] { return current; };
        current.id = -1;
        // Item 0 plays the record menu's Delete item; the tests show or hide it to allow or block
        // the Delete key.
        ops.Item(0);
        mainSurface().mnuRecOp = &ops;
        window.resize(600, 400);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(&other);
    }
    void TearDown() override {
        // Emptied before the grids go, because it may point to one of them. Nothing is released
        // here: a test that still holds a record at its end releases it itself.
        GridEditRow = GridEditRowRec{};
        grids.clear();
        grClearBurstFlags();
        gridEventHooksReset();
        sheetHooksReset();
        mainSurfaceReset();
        RootNow = FolderRec{};
        NoDatabaseOpen = true;
        // The service is a member of this fixture, so it is unregistered before it is destroyed.
        setRecordViewsService(nullptr);
        txtIdMapClear(GridFormIds);
        txtIdMapClear(GridNoRules);
        AccessDbTest::TearDown();
    }

    void showFolder(const std::string& props) {
        putFolderWithProps(kTarget, kMain, "Target", props, {}, {});
        forgetCaches();
        // RootNow is emptied and then set from a separately loaded record, so the tests see the
        // folder as just saved, with its new properties and no records.
        RootNow = FolderRec{};
        FolderRec shown;
        neLoadFolderRaw(kTarget, shown);
        RootNow = shown;
    }
    // The shown folder's record count as saved (the caches, RootNow included,
    // follow every save).
    int32_t targetRecordCount() {
        FolderRec f;
        // Read into a record of its own, so a caller gets the count without RootNow being touched.
        neLoadFolderRaw(kTarget, f);
        return f.recordCount;
    }

    // A grid of that name in the test window, showing form Person's records
    // with these columns.
    Grid& makeGrid(const char* name, std::vector<int32_t> columns, bool editable,
                   const std::vector<int32_t>& ids) {
        auto grid = std::make_unique<Grid>();
        grid->setObjectName(QString::fromLatin1(name));
        std::string s;
        std::string sheetName = "S";
        tsSetDefaults(s, kPerson, 2001, 1, sheetName);
        ParSet(s, "ts_col_n", std::to_string(columns.size()));
        // Columns {-2, 5} give ts_col_id0 "-2" and ts_col_id1 "5"; the order of the list is the
        // order of the columns.
        for (size_t i = 0; i < columns.size(); ++i)
            ParSet(s, "ts_col_id" + std::to_string(i), std::to_string(columns[i]));
        ParSet(s, "ts_edit_allow", editable ? "1" : "0");
        tsSet(*grid, s);
        grFillRecords(*grid, ids, false);
        window.layout()->addWidget(grid.get());
        // Wired after the fill, so events raised by configuring and filling do not end up in
        // calls.
        wireGrid(*grid);
        views.grid = grid.get();
        // The Grid stays at its address when its pointer is moved, so views.grid and the handlers'
        // references remain good.
        grids.push_back(std::move(grid));
        return *grids.back();
    }
    // Shows the window; the grids fill their rows in view.
    void showWindow() {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
    }
    // Lets the queued work of the grid events run.
    static void settle() {
        // One event can queue another, as when a key changes the row and the new row's record is
        // then made current, so several passes are made.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    int32_t currentId(const Grid& grid) { return grRowRecordId(grid, grid.RowIndex()); }

    GridViews views;
    // Declared before other and grids, which become its children through the layout. Members are
    // destroyed in reverse order, so the children are gone before the window would delete them
    // itself.
    QWidget window;
    QLineEdit other;
    QMenu opsMenu;
    // Built on opsMenu and therefore declared after it.
    MenuArray ops{opsMenu};
    std::vector<std::unique_ptr<Grid>> grids;
    // Delete needs both 9 and 29, and Insert needs 8. A test replaces the set to take a right
    // away.
    std::set<int32_t> rights{8, 9, 29};
    std::vector<std::string> calls;
    bool listOnly = false, refuseSet = false;
    RecordRec current;
};

// The rights are looked at before the menu item: with the item hidden and only right 29, the user
// gets the message and no beep. The beep is for a user who has both rights but no Delete item.
TEST_F(GridEventsTest, DeleteActsOnlyInMainGridWithItsMenuItemAndRights) {
    setText(kGroupMayNotDeleteText, {"Your group may not delete records."});
    struct Case {
        const char* grid;
        bool itemShown;
        std::set<int32_t> rights;
        std::vector<std::string> calls;
        size_t messages;  // the refusal told
    } cases[] = {
        {"MainGrid", true, {9, 29}, {"delete"}, 0},
        {"MainGrid", false, {9, 29}, {"beep"}, 0},
        // A group without the rights hears why.
        {"MainGrid", true, {9}, {}, 1},
        {"MainGrid", true, {29}, {}, 1},
        {"MainGrid", false, {29}, {}, 1},
        // The query result lists and the multi-relational grids: nothing.
        {"ReportList", true, {9, 29}, {}, 0},
        {"MReportList", true, {9, 29}, {}, 0},
        {"SomeMR2", true, {9, 29}, {}, 0},
    };
    for (const Case& c : cases) {
        // Each case has its own box, told to expect the refusal only where one is due, so a
        // message in another case shows up in the count.
        FakeMessageBox box;
        if (c.messages > 0) box.expect("Your group may not delete records.", vbOK);
        Grid& grid = makeGrid(c.grid, {1, 5}, false, {10, 11});
        showWindow();
        ops.Item(0).setVisible(c.itemShown);
        rights = c.rights;
        // Making and showing the grid may already have left notes, so only what the key causes is
        // compared.
        calls.clear();
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Delete);
        settle();
        EXPECT_EQ(calls, c.calls) << c.grid << " " << c.itemShown << " " << c.rights.size();
        EXPECT_EQ(box.messages().size(), c.messages) << c.grid << " " << c.rights.size();
        box.verifyAllConsumed();
        // The grid goes at the end of each case, so the next one is alone in the window.
        grids.clear();
    }
}

// In a folder whose properties forbid deleting, the Delete key tells the user
// so (naming the folder) instead of doing nothing; a user without the
// delete rights hears that the group may not delete.
TEST_F(GridEventsTest, DeleteInAFolderThatForbidsItSaysWhy) {
    // The folder's refusal stands at index 3 of these texts, and its [*] is replaced by the
    // folder's name: "No deleting in Target."
    setText(kFolderRefusalTexts, {"", "", "", "No deleting in [*]."});
    struct Case {
        const char* what;
        std::set<int32_t> rights;
        std::vector<std::string> calls;
        size_t messages;
    } cases[] = {
        {"the user may delete elsewhere", {9, 29}, {}, 1},
        {"the user may not delete at all", {9}, {}, 1},
    };
    setText(kGroupMayNotDeleteText, {"Your group may not delete records."});
    for (const Case& c : cases) {
        FakeMessageBox box;
        if (c.messages > 0)
            box.expect(c.rights.size() > 1 ? "No deleting in Target." : "Your group may not delete records.", vbOK);
        showFolder(propsText({{"root_block_delete", "1"}}));
        Grid& grid = makeGrid("MainGrid", {1, 5}, false, {10, 11});
        showWindow();
        // The record menu drops its Delete item in such a folder.
        ops.Item(0).setVisible(false);
        rights = c.rights;
        calls.clear();
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Delete);
        settle();
        EXPECT_EQ(calls, c.calls) << c.what;
        EXPECT_EQ(box.messages().size(), c.messages) << c.what;
        box.verifyAllConsumed();
        grids.clear();
    }
}

TEST_F(GridEventsTest, KeysDoNothingWhileBusyOrEditing) {
    Grid& grid = makeGrid("MainGrid", {1, 5}, true, {10, 11});
    showWindow();
    grid.setFocus();
    // The default rights and the visible menu item would allow Delete, so being busy is the one
    // thing that holds the keys back here.
    views.isBusy = true;
    QTest::keyClick(&grid, Qt::Key_Delete);
    QTest::keyClick(&grid, Qt::Key_Insert);
    settle();
    EXPECT_EQ(calls, std::vector<std::string>{}) << "busy";
    views.isBusy = false;
    ASSERT_TRUE(grid.SetRow(1));
    grid.SetCol(grid.Model().ColumnNumber("1"));
    ASSERT_TRUE(grid.SetEditMode(true));
    calls.clear();
    // Called directly, so the result does not depend on whether the open editor or the grid would
    // get a key press.
    grMainKeyDown(grid, kGridKeyDelete);
    grMainKeyDown(grid, kGridKeyInsert);
    settle();
    EXPECT_EQ(calls, std::vector<std::string>{}) << "editing";
    // Covers Insert in both halves: the folder is as empty as it was at the start.
    EXPECT_EQ(targetRecordCount(), 0);
}

TEST_F(GridEventsTest, InsertAddsNothingWhenRefused) {
    struct Case {
        const char* what;
        const char* grid;
        std::string folderProps;
        std::set<int32_t> rights;
        bool noCurrentRecord;
        bool addScript;
    } cases[] = {
        {"blocked folder", "MainGrid", propsText({{"root_block_add", "1"}}), {8}, false, false},
        {"without right 8", "MainGrid", "", {9, 29}, false, false},
        {"no record and two forms", "MainGrid", "", {8}, true, false},
        {"the form's add script ran", "MainGrid", "", {8}, false, true},
        {"a result list", "ReportList", "", {8}, false, false},
        {"the other result list", "MReportList", "", {8}, false, false},
    };
    for (const Case& c : cases) {
        showFolder(c.folderProps);
        rights = c.rights;
        current = c.noCurrentRecord ? RecordRec{} : load(10);
        // An id of -1 stands for no current record. Then there is no record to take the form from,
        // and with two forms in the database nothing is added.
        if (c.noCurrentRecord) current.id = -1;
        std::vector<std::string> added;
        // An answer of 0 means that the form's own script has dealt with the adding, and -1 lets
        // the grid go on. The hook refers to this pass's locals and is replaced in the next pass
        // before another key is sent.
        gridEventHooks().onAdd = [&](int16_t formIndex, const std::string& type) -> int16_t {
            added.push_back(std::to_string(formIndex) + " " + type);
            return c.addScript ? 0 : -1;
        };
        listOnly = true;
        Grid& grid = makeGrid(c.grid, {1, 5}, true, {10});
        showWindow();
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Insert);
        settle();
        EXPECT_EQ(targetRecordCount(), 0) << c.what;
        EXPECT_EQ(GridEditRow.record.id, 0) << c.what;
        // Still just the row of record 10.
        EXPECT_EQ(grid.Model().DataRows(), 1) << c.what;
        // The hook is reached in the script case only, with form index 1 and type "list". The
        // other cases are turned down before the script is asked.
        EXPECT_EQ(added, c.addScript ? std::vector<std::string>{"1 list"} : std::vector<std::string>{}) << c.what;
        grids.clear();
    }
}

TEST_F(GridEventsTest, InsertInTheListOnlyLayoutEditsTheNewRecordInItsGrid) {
    // Column -2 shows the title and cannot be edited, so the editor opens in the element column
    // after it: 1 in the first case, 5 in the second. With columns {-2, 1} the only editable
    // column is the last one, and the record is held without an editor. When the form is shown
    // beside the list, the record is added but not held in the grid.
    struct Case {
        const char* what;
        std::vector<int32_t> columns;
        bool listOnly;
        const char* editorColumn;  // nullptr: no editor opens
        bool held;
    } cases[] = {
        {"first element column", {-2, 1, 5}, true, "1", true},
        {"locked title column skipped", {-2, 5, 1}, true, "5", true},
        {"only the last column editable", {-2, 1}, true, nullptr, true},
        {"form and list shown", {-2, 1, 5}, false, nullptr, false},
    };
    for (const Case& c : cases) {
        // Saves the folder without records again, so the records made in earlier cases do not
        // count in this one.
        showFolder("");
        listOnly = c.listOnly;
        current = load(10);
        Grid& grid = makeGrid("MainGrid", c.columns, true, {10, 11});
        showWindow();
        grid.setFocus();
        const int32_t before = targetRecordCount();
        QTest::keyClick(&grid, Qt::Key_Insert);
        settle();
        ASSERT_EQ(targetRecordCount(), before + 1) << c.what;
        // The new record's id is the last in the shown folder. The check for an empty list gives
        // 0, which fails the next line, instead of reading the back of an empty vector.
        const int32_t made = RootNow.recordCount > 0 ? RootNow.recordIds.back() : 0;
        ASSERT_GT(made, 20) << c.what;
        // The two rows it was filled with and the one for the new record.
        EXPECT_EQ(grid.Model().DataRows(), 3) << c.what;
        if (c.held) {
            EXPECT_EQ(GridEditRow.record.id, made) << c.what;
            EXPECT_EQ(GridEditRow.grid, &grid) << c.what;
            // The slot number in the held record leads to the live copy in the table of edited
            // records; a null pointer would mean that the record was not registered.
            const RecordRec* live = suEditedCopy(GridEditRow.record.editSlot);
            ASSERT_NE(live, nullptr) << c.what;
            // The value matches the id of the user chosen in SetUp, 102.
            EXPECT_EQ(adGetData(GridEditRow.record, kGridNewRecordField), "102") << c.what;
            // A record edited in grid cells is registered without a host form.
            EXPECT_EQ(EditedRecords.entries[static_cast<size_t>(GridEditRow.record.editSlot)].host, nullptr);
        } else {
            EXPECT_EQ(GridEditRow.record.id, 0) << c.what;
        }
        if (c.editorColumn) {
            EXPECT_TRUE(grid.EditMode()) << c.what;
            EXPECT_EQ(grid.Col(), grid.Model().ColumnNumber(c.editorColumn)) << c.what;
            EXPECT_EQ(currentId(grid), made) << c.what;
            // The editor is closed before the record behind it is released.
            grid.CancelEdit();
        } else {
            EXPECT_FALSE(grid.EditMode()) << c.what;
        }
        // Let go without saving, so that neither the slot nor the held record reaches the next
        // case.
        if (GridEditRow.record.id > 0) suReleaseEditedRecord(GridEditRow.record, false, true);
        GridEditRow = GridEditRowRec{};
        grClearBurstFlags();
        grids.clear();
    }
}

TEST_F(GridEventsTest, MovingOntoAMissingRecordRemovesItsRow) {
    box_.answerAllWithDefault();
    // There is no record 99, but it still gets a row, because the fill takes the ids as they are
    // given.
    Grid& grid = makeGrid("ReportList", {1}, false, {10, 11, 99});
    showWindow();
    current = load(10);
    ASSERT_TRUE(grid.SetRow(1));
    calls.clear();
    takeMessages();
    // The move itself is not refused. The row is taken away as a result of it, which leaves two
    // data rows.
    ASSERT_TRUE(grid.SetRow(3));
    settle();
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"Record not found: 99"});
    EXPECT_EQ(box_.messages().back().buttons, vbExclamation);
    EXPECT_EQ(box_.messages().back().title, "");
    EXPECT_EQ(grRowOfRecord(grid, 99), 0);
    EXPECT_EQ(grid.Model().DataRows(), 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"onlyOne", "onlyOne"})) << "the missing record is not made current";
    // A readable record is made current.
    calls.clear();
    ASSERT_TRUE(grid.SetRow(2));
    // ReportList handles a row change both before and after it, which gives two "onlyOne" notes.
    // The "set" stands between them when the record can be read and is missing for record 99.
    EXPECT_EQ(calls, (std::vector<std::string>{"onlyOne", "set 11 0 0 0", "onlyOne"}));
}

TEST_F(GridEventsTest, ArrowKeysMakeTheNewRowsRecordCurrent) {
    // The numbers after the id are keep, noShow and here, and MReportList is the one that passes
    // -1 for here. End from row 1 lands on record 12 and Home from row 3 on record 10, the outer
    // rows of three.
    struct Case {
        const char* grid;
        Qt::Key key;
        int32_t startRow;
        std::vector<std::string> calls;
    } cases[] = {
        {"MainGrid", Qt::Key_Down, 1, {"onlyOne", "set 11 0 0 0", "onlyOne"}},
        {"MainGrid", Qt::Key_Up, 2, {"onlyOne", "set 10 0 0 0", "onlyOne"}},
        {"MReportList", Qt::Key_Down, 1, {"onlyOne", "set 11 0 0 -1", "onlyOne"}},
        {"MainGrid", Qt::Key_End, 1, {"onlyOne", "set 12 0 0 0", "onlyOne"}},
        {"MainGrid", Qt::Key_Home, 3, {"onlyOne", "set 10 0 0 0", "onlyOne"}},
        // A multi-relational grid has no before-change handler.
        {"SomeMR2", Qt::Key_PageDown, 1, {"set 12 0 0 0"}},
    };
    for (const Case& c : cases) {
        Grid& grid = makeGrid(c.grid, {1}, false, {10, 11, 12});
        showWindow();
        grid.setFocus();
        ASSERT_TRUE(grid.SetRow(c.startRow));
        // The start row's record is made the current one, so the key always leads to a different
        // record.
        current = load(grRowRecordId(grid, grid.RowIndex()));
        calls.clear();
        QTest::keyClick(&grid, c.key);
        // The "set" note can come from queued work, so the calls are compared after it has run.
        settle();
        EXPECT_EQ(calls, c.calls) << c.grid << " " << c.key;
        grids.clear();
    }
}

TEST_F(GridEventsTest, ARefusedRecordChangeKeepsTheRow) {
    Grid& grid = makeGrid("MainGrid", {1}, false, {10, 11});
    showWindow();
    current = load(10);
    ASSERT_TRUE(grid.SetRow(1));
    // A group row, or a busy window: before a change nothing is made current.
    calls.clear();
    ASSERT_TRUE(grid.SetRow(2));
    // A row changed by code, without a key press, leaves the current record alone in MainGrid.
    EXPECT_EQ(calls, std::vector<std::string>{"onlyOne"});
    ASSERT_TRUE(grid.SetRow(1));
    // Just after a cell stored a value the before-change event makes the
    // record current; a refusal keeps the old row.
    GridCellJustStored = true;
    refuseSet = true;
    calls.clear();
    EXPECT_FALSE(grid.SetRow(2));
    EXPECT_EQ(grid.Row(), 1);
    // Here "set" comes first and its keep argument is -1, unlike the 0 after an arrow key. The
    // answer 0 cancels the change, so row 1 stays.
    EXPECT_EQ(calls, (std::vector<std::string>{"set 11 -1 0 0", "onlyOne"}));
    grClearBurstFlags();
    EXPECT_FALSE(GridCellJustStored);
}

// The record edited in cells, element 5 (Born) made mandatory: the real
// confirm and check routines of the records layer run.
class GridCommitTest : public GridEventsTest {
protected:
    void SetUp() override {
        GridEventsTest::SetUp();
        setText(5320, {"Cannot save:"});
        setText(5330, {"[*] is empty"});
        // Changes the form that the base SetUp put in place, so it has to come after that call.
        for (ElementRec& e : FormsTable[1].elements)
            if (e.id == 5) ParSet(e.props, "sys_mandatory", "2");
        ConfirmScript::arm(FormsTable[1]);
        // The member registered itself when the fixture was constructed, before SetUp ran, so it
        // is put in place again.
        confirm.install();
        box_.answerAllWithDefault();
    }
    // Holds record 10 in grid as the record edited in its cells, Born
    // emptied.
    void holdRecord(Grid& grid) {
        // The order matters: the record is loaded, tied to its grid and registered, which gives it
        // an edit slot, and only then changed. The test's change is therefore an edit of a
        // registered record, as a cell edit would be.
        neLoadAdRec(10, GridEditRow.record, false, false);
        GridEditRow.grid = &grid;
        suRegisterEditedRecord(GridEditRow.record, nullptr);
        // adSetData answers -1 when the value was taken.
        ASSERT_EQ(adSetData(GridEditRow.record, 5, "", -1), -1);
    }
    // The held record made valid: Born filled in.
    static void fillBorn() { ASSERT_EQ(adSetData(GridEditRow.record, 5, "2024-02-02", -1), -1); }
    ConfirmScript confirm;
};

TEST_F(GridCommitTest, AFailedCommitKeepsTheFocusInTheFailingCell) {
    Grid& grid = makeGrid("MainGrid", {1, 5}, true, {10, 11});
    showWindow();
    // Row 2 shows record 11 while record 10 is held, so the return to record 10 after the failed
    // commit is a real move.
    ASSERT_TRUE(grid.SetRow(2));
    holdRecord(grid);
    grid.setFocus();
    settle();
    // Without the focus in the grid, the step below would not take it away and no commit would be
    // tried.
    ASSERT_TRUE(grid.hasFocus());
    takeMessages();
    other.setFocus();
    settle();
    // Text 5320 followed by text 5330, with [*] replaced by the element's name, Born.
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"Cannot save: Born is empty"});
    EXPECT_EQ(GridEditRow.record.id, 10) << "still held";
    EXPECT_EQ(currentId(grid), 10) << "back on the record's row";
    EXPECT_TRUE(grid.EditMode()) << "the editor reopened";
    EXPECT_EQ(grid.Col(), grid.Model().ColumnNumber("5"));
    // The reopened editor is a child of the grid, so the focus may be in either of them.
    EXPECT_TRUE(grid.isAncestorOf(QApplication::focusWidget()) || grid.hasFocus()) << "the focus stays";
    // Filled in, the record passes and is released when the focus leaves.
    grid.CancelEdit();
    // Clears what the failed attempt left behind, so that the second one starts like a first.
    grClearBurstFlags();
    ASSERT_EQ(adSetData(GridEditRow.record, 5, "2024-02-02", -1), -1);
    // Kept aside because a successful commit empties GridEditRow, and the slot is checked after
    // that.
    const int32_t slot = GridEditRow.record.editSlot;
    other.setFocus();
    settle();
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(GridEditRow.record.id, 0);
    EXPECT_EQ(EditedRecords.entries[static_cast<size_t>(slot)].inUse, 0);
    EXPECT_EQ(adGetData(load(10), 5), "2024-02-02") << "the release wrote it";
}

TEST_F(GridCommitTest, CommitOutcomes) {
    Grid& grid = makeGrid("MainGrid", {1, 5}, true, {10, 11});
    showWindow();
    // Only the failed checks make grCommitEditRow answer false. When the confirm script cancels,
    // the answer is true although the record is still held, so a caller has to look at GridEditRow
    // as well to know whether it was released.
    struct Case {
        const char* what;
        bool holds;
        bool confirmCancels;
        bool valid;
        bool result;
        bool stillHeld;
    } cases[] = {
        {"nothing held", false, false, false, true, false},
        {"the confirm script cancels", true, true, false, true, true},
        {"invalid", true, false, false, false, true},
        {"valid", true, false, true, true, false},
    };
    for (const Case& c : cases) {
        confirm.runs.clear();
        confirm.cancelling = c.confirmCancels;
        ASSERT_TRUE(grid.SetRow(1));
        if (c.holds) holdRecord(grid);
        if (c.holds && c.valid) fillBorn();
        takeMessages();
        EXPECT_EQ(grCommitEditRow(), c.result) << c.what;
        EXPECT_EQ(GridEditRow.record.id, c.stillHeld ? 10 : 0) << c.what;
        // After failed checks this holds the id of the record to go back to, 10 here; in the other
        // cases it is 0.
        EXPECT_EQ(GridReturnRecordId, !c.result ? 10 : 0) << c.what;
        // The form's confirm script runs first; the checks only after it
        // agreed, and only they tell the user.
        EXPECT_EQ(confirm.runs, c.holds ? std::vector<int32_t>{10} : std::vector<int32_t>{}) << c.what;
        // The script's cancel is silent, so the message belongs to the one case where the script
        // agrees and Born is still empty.
        const bool refused = c.holds && !c.confirmCancels && !c.valid;
        EXPECT_EQ(takeMessages(), refused ? std::vector<std::string>{"Cannot save: Born is empty"}
                                          : std::vector<std::string>{})
            << c.what;
        if (c.holds && c.valid) EXPECT_EQ(adGetData(load(10), 5), "2024-02-02") << c.what;
        // Lets work queued by the commit, such as the return to the failing cell, run before the
        // editor is closed and the next case begins.
        settle();
        grid.CancelEdit();
        // The second and third cases leave record 10 held. It is released unsaved, so only the
        // last case writes it.
        if (GridEditRow.record.id > 0) suReleaseEditedRecord(GridEditRow.record, false, true);
        GridEditRow = GridEditRowRec{};
        grClearBurstFlags();
    }
}

TEST_F(GridCommitTest, LosingTheFocusOfAnotherGridCommitsNothing) {
    Grid& held = makeGrid("MainGrid", {1, 5}, true, {10, 11});
    Grid& list = makeGrid("ReportList", {1, 5}, true, {10, 11});
    showWindow();
    holdRecord(held);
    // With Born filled in, the checks pass and the commit can end the edit.
    fillBorn();
    list.setFocus();
    settle();
    other.setFocus();
    settle();
    // The held record belongs to MainGrid, while the focus goes through ReportList to the text
    // box. Over all these moves the script has run once and the record has been released.
    EXPECT_EQ(confirm.runs.size(), 1u) << "only Validate commits; LostFocus of the other grid does not";
    EXPECT_EQ(GridEditRow.record.id, 0);
    // The grid that held the record now takes and loses the focus itself. With id 0 in GridEditRow
    // there is nothing to commit, so the count stays at 1.
    held.setFocus();
    settle();
    other.setFocus();
    settle();
    EXPECT_EQ(confirm.runs.size(), 1u) << "nothing held any more";
}

// A row Insert made: committed untouched it is taken away unsaved; typed
// into, it is saved with what was typed.
TEST_F(GridCommitTest, ANewRowGoesUntouchedAndStaysTyped) {
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "untouched");
        showFolder("");
        listOnly = true;
        current = load(10);
        Grid& grid = makeGrid("MainGrid", {-2, 1, 5}, true, {10, 11});
        showWindow();
        ASSERT_TRUE(grid.SetRow(1));
        // Called directly instead of through the Insert key; listOnly above makes the grid hold
        // the new record for editing.
        grInsertGridRecord(grid);
        settle();
        const int32_t made = GridEditRow.record.id;
        ASSERT_GT(made, 20);
        // Read before the commit, which empties GridEditRow.
        const int32_t slot = GridEditRow.record.editSlot;
        // Closes the editor that opened on the new row, so what happens next depends on the held
        // record's data alone.
        grid.CancelEdit();
        if (typed) {
            // Stands for typing in the cells. The title alone would not be enough: Born is
            // mandatory, so it is filled in as well.
            ASSERT_EQ(adSetData(GridEditRow.record, 1, "Ann", -1), -1);
            fillBorn();
        }
        // Only what the commit below takes away is to be counted.
        views.dropped.clear();
        EXPECT_TRUE(grCommitEditRow());
        EXPECT_EQ(GridEditRow.record.id, 0);
        EXPECT_EQ(EditedRecords.entries[static_cast<size_t>(slot)].inUse, 0) << "the edit ended";
        // The commit succeeds both times. The untouched record is handed to dropNewRecord once,
        // and the typed one is saved and not dropped.
        EXPECT_EQ(views.dropped, typed ? std::vector<int32_t>{} : std::vector<int32_t>{made});
        if (typed) EXPECT_EQ(adGetData(load(made), 1), "Ann");
        GridEditRow = GridEditRowRec{};
        grClearBurstFlags();
        grids.clear();
    }
}

// Insert while a record is still held from cell edits: it is committed
// first; one that stays held keeps its place and nothing is added.
TEST_F(GridCommitTest, InsertCommitsTheHeldRecordFirst) {
    struct Case {
        const char* what;
        bool confirmCancels;
        bool valid;
        bool added;
    } cases[] = {
        {"the confirm script cancels", true, true, false},
        {"the checks fail", false, false, false},
        {"committed", false, true, true},
    };
    for (const Case& c : cases) {
        showFolder("");
        listOnly = true;
        current = load(10);
        Grid& grid = makeGrid("MainGrid", {-2, 1, 5}, true, {10, 11});
        showWindow();
        ASSERT_TRUE(grid.SetRow(1));
        holdRecord(grid);
        // In the case of the cancelling script Born is valid too, so the script alone is what
        // keeps the record held.
        if (c.valid) fillBorn();
        confirm.cancelling = c.confirmCancels;
        const int32_t slot = GridEditRow.record.editSlot;
        grInsertGridRecord(grid);
        settle();
        // showFolder emptied the folder at the start of the pass, so the count is 1 exactly when
        // the insert went through.
        EXPECT_EQ(targetRecordCount(), c.added ? 1 : 0) << c.what;
        if (c.added) {
            // The new record has taken the held one's place in GridEditRow, which can hold one
            // record at a time.
            EXPECT_GT(GridEditRow.record.id, 20) << c.what;
            EXPECT_EQ(adGetData(load(10), 5), "2024-02-02") << c.what << ": the held record was written";
        } else {
            EXPECT_EQ(GridEditRow.record.id, 10) << c.what;
            // The same slot, still marked as in use by -1, shows that the old edit was kept and
            // not ended and begun again.
            EXPECT_EQ(GridEditRow.record.editSlot, slot) << c.what;
            EXPECT_EQ(EditedRecords.entries[static_cast<size_t>(slot)].inUse, -1) << c.what;
        }
        grid.CancelEdit();
        // Whichever record is held now, the old or the new one, is let go unsaved before its grid
        // is destroyed.
        if (GridEditRow.record.id > 0) suReleaseEditedRecord(GridEditRow.record, false, true);
        GridEditRow = GridEditRowRec{};
        grClearBurstFlags();
        grids.clear();
    }
}

// Type-ahead over Ann, Bob and anna (record 12 renamed) in a read-only grid.
TEST_F(GridEventsTest, TypeAheadFindsTheNextTitleAndWraps) {
    putRecord(12, kPerson, kMain, {{1, "anna"}});
    // Record 12 was saved under its new name, so copies loaded earlier are dropped before the grid
    // is filled.
    forgetCaches();
    // The title element stands in the second column, so the search has to find that column by its
    // id and not by its position.
    Grid& grid = makeGrid("MainGrid", {5, 1}, false, {10, 11, 12});
    showWindow();
    grid.setFocus();
    // Each case starts on the row of from, types one character and names the record it should end
    // on. The search begins below the current row: "a" typed on Ann skips Bob and stops at anna.
    // The current row comes last, after the wrap, so a title that matches only there leaves the
    // row as it is.
    struct Case {
        int32_t from;
        char typed;
        int32_t to;
    } cases[] = {
        {10, 'a', 12},   // the next row starting with "a"
        {11, 'A', 12},   // any case
        {12, 'b', 11},   // on the last row: from there, then from the top
        {12, 'a', 12},   // the last row itself matches
        {11, 'b', 11},   // found again only at itself, after wrapping
        {10, 'z', 10},   // no title starts with it
        {10, '/', 10},
        {10, '\\', 10},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(grid.SetRow(grRowOfRecord(grid, c.from)));
        QTest::keyClick(&grid, c.typed);
        settle();
        EXPECT_EQ(currentId(grid), c.to) << c.from << " " << c.typed;
    }
    // Cell buttons (keys 0 and -1) in a read-only cell do nothing.
    ASSERT_TRUE(grid.SetRow(1));
    grCellAction(nullptr, grid, 0);
    grCellAction(nullptr, grid, -1);
    EXPECT_EQ(currentId(grid), 10);
}

TEST_F(GridEventsTest, TypeAheadNeedsATitleColumn) {
    Grid& grid = makeGrid("MainGrid", {5}, false, {10, 11, 12});
    showWindow();
    ASSERT_TRUE(grid.SetRow(1));
    // Record 11 is Bob, so a search that found a title column would move there; with only column 5
    // shown the row stays.
    grCellAction(nullptr, grid, 'b');
    EXPECT_EQ(currentId(grid), 10) << "no column of the title element or -2";
    // Destroys the first grid, so its reference must not be used after this line.
    grids.clear();
    Grid& withTitle = makeGrid("MainGrid", {5, -2}, false, {10, 11, 12});
    showWindow();
    ASSERT_TRUE(withTitle.SetRow(1));
    grCellAction(nullptr, withTitle, 'b');
    EXPECT_EQ(currentId(withTitle), 11) << "the title column -2";
}

TEST_F(GridEventsTest, EditableCellsRunTheElementCommand) {
    Grid& grid = makeGrid("MainGrid", {-2, 1}, true, {10, 11});
    showWindow();
    std::vector<std::string> commands;
    // The hook refers to locals of this test, which is enough because TearDown resets the hooks
    // before another test runs.
    gridEventHooks().elementCommand = [&](HostForm*, Grid& g, int16_t key, int32_t id, int32_t fi, int32_t el) {
        EXPECT_EQ(&g, &grid);
        commands.push_back(std::to_string(key) + " " + std::to_string(id) + " " + std::to_string(fi) + " " +
                           std::to_string(el));
    };
    // Row 2 is record 11, and the hook writes key, record id, form index and element id. The
    // letter q has code 113, so it gives "113 11 1 1".
    ASSERT_TRUE(grid.SetRow(2));
    grid.SetCol(grid.Model().ColumnNumber("1"));
    grCellAction(nullptr, grid, 0);
    grCellAction(nullptr, grid, -1);
    grCellAction(nullptr, grid, 'q');
    EXPECT_EQ(commands, (std::vector<std::string>{"0 11 1 1", "-1 11 1 1", "113 11 1 1"}));
    // The special column -2 is read-only: type-ahead, no command.
    commands.clear();
    grid.SetCol(grid.Model().ColumnNumber("-2"));
    grCellAction(nullptr, grid, 'a');
    EXPECT_TRUE(commands.empty());
    // The search started on Bob in row 2, wrapped to the top and found Ann in row 1.
    EXPECT_EQ(currentId(grid), 10);
}

}  // namespace
}  // namespace kzmtest
