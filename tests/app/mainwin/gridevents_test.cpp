// The main window's record list and result lists: when a drag of records
// starts, the double clicks that open the record window, the column order
// and widths kept in the folder's sheet, and the refresh button.
#include <QApplication>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "core/partext.h"
#include "dialogs/recwindows.h"
#include "dialogs/rights.h"
#include "dialogs/targets.h"
#include "forms/formglobals.h"
#include "forms/showrecord.h"
#include "grids/gridview.h"
#include "mainevents_fixture.h"
#include "mainwin/gridevents.h"
#include "mainwin/mainform.h"
#include "mainwin/resultevents.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "sheets/gridlists.h"
#include "sheets/rowfill.h"
#include "ui/geometry.h"
#include "views/resultpanes.h"
#include "views/rootopen.h"
#include "views/viewstate.h"

namespace kzmtest {
namespace {

// A record window that only notes what it was opened on.
class NotingRecordWindow final : public RecordWindowApi {
public:
    explicit NotingRecordWindow(std::vector<std::string>& log) : log_(log) {}
    bool InitRecsEdit(const std::vector<int32_t>& ids, int32_t count, int32_t defId) override {
        std::string s = "open";
        for (int32_t i = 0; i < count; ++i) s += " " + std::to_string(ids[static_cast<size_t>(i)]);
        log_.push_back(s + " at " + std::to_string(defId));
        return true;
    }
    bool InitNewRec(int32_t) override { return false; }
    void SetFormInited(bool) override {}
    void SetIsStatic(bool) override {}
    void SetWidth(int32_t) override {}
    void SetHeight(int32_t) override {}
    void ShowModal() override {}
    HostForm* Host() override { return &mwMainForm(); }

private:
    std::vector<std::string>& log_;
};

class GridEventsTest : public MainEventsTest {
protected:
    void SetUp() override {
        MainEventsTest::SetUp();
        suResetRecordWindows();
        dialogTargets().createRecordWindow = [this]() -> std::unique_ptr<RecordWindowApi> {
            return std::make_unique<NotingRecordWindow>(opened);
        };
        savedStarter = mwRecordDragStarter();
        mwRecordDragStarter() = [this](Grid&) { pendingAtStart.push_back(GridDragPending); };
        frSetRoot(kWork, 15, 0);
        int16_t skip = 0;
        frArrangeMain(skip);
        QApplication::processEvents();
    }
    void TearDown() override {
        mwRecordDragStarter() = savedStarter;
        suResetRecordWindows();
        dialogTargetsReset();
        FormAreaHidden = 0;
        MainEventsTest::TearDown();
    }
    Grid& grid() { return window().MainGrid; }
    int32_t indexOf(int32_t recordId) { return grid().Model().RowIndexOfNumber(grRowOfRecord(grid(), recordId)); }
    // The middle of a record's row, twips in the grid.
    QPoint rowPoint(int32_t recordId) {
        const QRect r = grid().CellRect(indexOf(recordId), grid().Model().ColumnNumber("1"));
        return {uiPxToTwips(r.center().x()), uiPxToTwips(r.center().y())};
    }
    void selectOnly(std::initializer_list<int32_t> ids) {
        grid().Model().ClearSelection();
        for (int32_t id : ids) grid().Model().AddSelection(indexOf(id), indexOf(id));
    }
    std::vector<std::string> opened;
    std::vector<int16_t> pendingAtStart;
    std::function<void(Grid&)> savedStarter;
};

TEST_F(GridEventsTest, ADragOfRecordsStartsOnlyFromASelectedRowWithTheRightsAndARecord) {
    ASSERT_EQ(RecordNow.id, 15);
    struct Case {
        const char* name;
        int32_t pressOn;     // record row pressed and moved on
        bool blockDrag, right36, noRecord;
        bool starts;
    };
    const Case cases[] = {
        {"a selected row", 15, false, true, false, true},
        {"an unselected row", 16, false, true, false, false},
        {"the folder blocks drags", 15, true, true, false, false},
        {"no right 36", 15, false, false, false, false},
        {"no current record", 15, false, true, true, false},
    };
    for (const Case& c : cases) {
        selectOnly({15});
        std::string props = RootNow.props;
        ParSet(RootNow.props, "root_block_drag", c.blockDrag ? "1" : "0");
        OperationRights[kRightDragRecords] = c.right36 ? 1 : 0;
        const int32_t current = RecordNow.id;
        if (c.noRecord) RecordNow.id = -1;
        pendingAtStart.clear();
        const QPoint at = rowPoint(c.pressOn);
        mwMainGridMouseDown(at.x(), at.y() - 30);
        mwMainGridMouseMove(window(), 1, at.x(), at.y());
        EXPECT_EQ(pendingAtStart.size(), c.starts ? 1u : 0u) << c.name;
        if (c.starts) {
            EXPECT_EQ(pendingAtStart[0], kGridDragPendingSet) << c.name;
        }
        EXPECT_EQ(GridDragPending, 0) << c.name << ": a finished drag is no longer pending";
        RecordNow.id = current;
        RootNow.props = props;
        OperationRights[kRightDragRecords] = 1;
    }
    // A press and a move at the same point, or moves without the left
    // button, never start one.
    selectOnly({15});
    const QPoint at = rowPoint(15);
    mwMainGridMouseDown(at.x(), at.y());
    mwMainGridMouseMove(window(), 1, at.x(), at.y());
    mwMainGridMouseMove(window(), 0, at.x(), at.y() + 60);
    EXPECT_TRUE(pendingAtStart.empty());
}

// A double click and Return on a row open its record: the record window in
// the "list only" layout, the form in the form area when that shows; an
// editable cell is the grid's to edit. Both gestures go through the real
// grid events.
TEST_F(GridEventsTest, ADoubleClickOrReturnOpensTheRowsRecord) {
    enum Gesture { kDouble, kReturn };
    struct Case {
        const char* name;
        bool editable, listOnly, otherCurrent;
        bool window;     // the record window opens on 16
        bool intoForm;   // the focus goes into the form area
    };
    const Case cases[] = {
        {"locked cell, list only", false, true, false, true, false},
        {"form area shown", false, false, false, false, true},
        {"editable cell", true, true, false, false, false},
        {"editable cell, form area shown", true, false, false, false, false},
        {"another record current: the row's first", false, true, true, true, false},
    };
    for (const Gesture gesture : {kDouble, kReturn}) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (gesture == kDouble ? " (double click)" : " (Return)");
            frSetRoot(kWork, 16, 0);
            ASSERT_TRUE(grid().SetRowIndex(indexOf(16))) << name;
            ASSERT_EQ(RecordNow.id, 16) << name;
            grid().SetEditAllowed(c.editable);
            grid().SetCol(grid().Model().ColumnNumber("1"));
            // The sheet locks its columns; an editable case unlocks the name.
            grid().Model().Column(grid().Model().ColumnNumber("1")).locked = !c.editable;
            FormAreaHidden = c.listOnly ? -1 : 0;
            if (c.otherCurrent) {
                int32_t other = 15;
                frSetRecord(other, 0, 0, 0);
                ASSERT_EQ(RecordNow.id, 15) << name;
            }
            window().activateWindow();
            grid().setFocus();
            QApplication::processEvents();
            opened.clear();
            if (gesture == kDouble) {
                emit grid().DblClick();
            } else {
                QTest::keyClick(&grid(), Qt::Key_Return);
            }
            QApplication::processEvents();
            EXPECT_EQ(opened, c.window ? std::vector<std::string>{"open 16 at 16"} : std::vector<std::string>{})
                << name;
            if (c.intoForm) {
                EXPECT_EQ(RecordNow.id, 16) << name;
            }
            QWidget* focus = QApplication::focusWidget();
            EXPECT_EQ(focus != nullptr && focus != &grid() && window().isAncestorOf(focus) &&
                          !grid().isAncestorOf(focus),
                      c.intoForm)
                << name << ": focus on " << (focus ? focus->metaObject()->className() : "nothing");
            if (c.editable && gesture == kReturn) {
                EXPECT_TRUE(grid().EditMode()) << name << ": Return edits an editable cell";
            }
            grid().SetEditMode(false);
        }
    }
}

TEST_F(GridEventsTest, TheResultListsDoubleClickNeedsOnlyARecordAndTheListOnlyLayout) {
    Grid& results = window().MReportList;
    struct Case {
        const char* name;
        bool listOnly, noRecord;
        bool opens;
    };
    const Case cases[] = {
        {"list only", true, false, true},
        {"form area shown", false, false, false},
        {"no current record", true, true, false},
    };
    for (const Case& c : cases) {
        frSetRoot(kWork, 16, 0);
        FormAreaHidden = c.listOnly ? -1 : 0;
        if (c.noRecord) RecordNow.id = -1;
        opened.clear();
        emit results.DblClick();
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{"open 16 at 16"} : std::vector<std::string>{})
            << c.name;
    }
}

TEST_F(GridEventsTest, AMovedColumnIsStoredInTheShownSheetOnce) {
    GridStore& model = grid().Model();
    const int32_t slot = grSheetIndexById(TableSheetList, RootNow.tableSheetId);
    ASSERT_GE(slot, 0);
    const std::string sheet = TableSheetList.texts[static_cast<size_t>(slot)];
    const std::string first = ParGet(sheet, "ts_col_id0");
    const std::string second = ParGet(sheet, "ts_col_id1");
    ASSERT_FALSE(second.empty()) << "the sheet shows two columns";
    const int col = model.ColumnNumber(second);
    // Numbers follow the order: number n stands at position n - 1.
    const int firstPos = model.ColumnNumber(first) - 1;
    bool cancel = false;
    emit grid().BeforeColumnMove(col, firstPos, cancel);
    EXPECT_TRUE(cancel) << "the window moved the column itself";
    const std::string stored = TableSheetList.texts[static_cast<size_t>(slot)];
    EXPECT_EQ(ParGet(stored, "ts_col_id0"), second);
    EXPECT_EQ(ParGet(stored, "ts_col_id1"), first);
    EXPECT_EQ(model.ColumnAt(firstPos).key, second) << "moved once, where it was dropped";
    EXPECT_EQ(model.ColumnAt(firstPos + 1).key, first);

    // A width changed by the user is stored, never below the minimum.
    model.Column(model.ColumnNumber(second)).width = 60;
    emit grid().AfterColumnResize(model.ColumnNumber(second));
    EXPECT_EQ(ParGetNum(TableSheetList.texts[static_cast<size_t>(slot)], "ts_col_width" + second), 120);
}

TEST_F(GridEventsTest, TheRefreshButtonRunsTheQueryOfItsTag) {
    // A Tag that is no number runs query 0: no query, nothing happens.
    window().RefreshRepButt[0].Tag = "abc";
    takeMessages();
    window().RefreshRepButt[0].Press();
    EXPECT_EQ(RootNow.id, kWork);
}

}  // namespace
}  // namespace kzmtest

namespace kzmtest {
namespace {

using GridMouseTest = GridEventsTest;

// Presses and releases through the grid's own mouse events.
TEST_F(GridMouseTest, AClickOnAMultiRowSelectionKeepsItUntilTheRelease) {
    Grid& g = grid();
    g.SetMultiSelect(true);
    ASSERT_TRUE(g.SetRowIndex(indexOf(15)));
    g.Model().ClearSelection();
    g.Model().AddSelection(indexOf(15), indexOf(16));
    const QRect row16 = g.CellRect(indexOf(16), g.Model().ColumnNumber("1"));
    ASSERT_FALSE(row16.isEmpty());
    // The press keeps both rows (ready for a drag) and starts nothing.
    QTest::mousePress(g.viewport(), Qt::LeftButton, Qt::NoModifier, row16.center());
    EXPECT_TRUE(g.Model().IsSelected(indexOf(15)));
    EXPECT_TRUE(g.Model().IsSelected(indexOf(16)));
    // Released where it was pressed: no drag; the clicked row alone.
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, Qt::NoModifier, row16.center());
    EXPECT_TRUE(pendingAtStart.empty());
    EXPECT_EQ(grSelectedCount(g), 1);
    EXPECT_TRUE(g.Model().IsSelected(indexOf(16)));
    EXPECT_EQ(GridMouseDownY, uiPxToTwips(row16.center().y()));
}

TEST_F(GridMouseTest, AShiftClickChangesTheSelectionAtThePress) {
    Grid& g = grid();
    g.SetMultiSelect(true);
    ASSERT_TRUE(g.SetRowIndex(indexOf(15)));
    g.Model().ClearSelection();
    g.Model().AddSelection(indexOf(15), indexOf(16));
    const QRect row17 = g.CellRect(indexOf(17), g.Model().ColumnNumber("1"));
    QTest::mousePress(g.viewport(), Qt::LeftButton, Qt::ShiftModifier, row17.center());
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, Qt::ShiftModifier, row17.center());
    EXPECT_TRUE(g.Model().IsSelected(indexOf(17)));
    EXPECT_GE(grSelectedCount(g), 2) << "Shift extends the selection";
}

}  // namespace
}  // namespace kzmtest
