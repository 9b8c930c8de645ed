// The mouse on the main window's record lists: a record moved by dragging
// selected rows (plain, under a header row, in a grouped sheet), a folder
// that blocks it or that the user may not change, other drags, the context
// menus of the three lists and the deferred selection of a click on one of
// several selected rows.
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cells_fixture.h"
#include "core/partext.h"
#include "actions/actionhooks.h"
#include "persist/folders.h"
#include "records/queries.h"
#include "sheets/gridhooks.h"
#include "sheets/gridlists.h"
#include "sheets/gridmouse.h"
#include "sheets/mainsurface.h"
#include "sheets/rowfill.h"
#include "ui/picbox.h"

namespace kzmtest {
namespace {

// Drives real and synthesized mouse input on grids built from short record lists and checks what
// follows: the folder's record order, the selection, the insertion line and the hooks called.
// SetUp replaces the menu hooks with lambdas that append to calls, so a test compares one ordered
// list of strings. A drag runs in a fixed order: selectRecords, startDrag, grOnDragOver, then
// grReorderOnDrop, which works from the global drag state the earlier steps left behind. That
// state, MainGridCancelSelChangeWas and the visible line outlive a grid, so the table-driven tests
// clean up between cases.
class GridMouseTest : public CellsGridTest {
protected:
    void SetUp() override {
        CellsGridTest::SetUp();
        MainSurface& s = mainSurface();
        listView.setObjectName("mnuListView1");
        // The surface keeps plain pointers to two members of this fixture, so they are valid only
        // while the test object lives.
        s.mnuListView1 = &listView;
        s.LinePic = &line;
        line.setVisible(false);
        s.popupMenu = [this](QMenu& m) { calls.push_back("popup " + m.objectName().toStdString()); };
        s.PopUpRecordMenu = [this](bool one, bool skip) {
            calls.push_back(std::string("recordMenu") + (one ? " one" : "") + (skip ? " skip" : ""));
        };
        s.elementSortMenu = [this](int32_t id) { calls.push_back("sort " + std::to_string(id)); };
        // Returns -1 as the menu's result, and the log entry is the only trace the tests look at.
        s.queryPopupMenu = [this] {
            calls.push_back("queryMenu");
            return -1;
        };
        folderHooks().updateFolderMenu = [this] { calls.push_back("folderMenu"); };
        current = load(10);
    }
    // QueryShownIds is global and RightButtonMenus changes it, so it goes back to zeros here, or a
    // later test would start with a query shown.
    void TearDown() override {
        QueryShownIds = {0, 0};
        CellsGridTest::TearDown();
    }

    // The centre of the record's cell in the first sheet column, viewport
    // pixels; dy moves it up or down by a part of the row's height.
    static QPoint rowPoint(Grid& grid, int32_t recordId, double dy = 0) {
        const int32_t index = grid.Model().RowIndexOfNumber(grRowOfRecord(grid, recordId));
        const QRect r = grid.CellRect(index, grid.Model().ColumnNumber("1"));
        return QPoint(r.center().x(), r.top() + static_cast<int>(r.height() * (0.5 + dy)));
    }
    // Converts pixels to the units the tests pass to grOnDragOver, 15 to a pixel: 10 becomes 150.
    static int tw(int px) { return px * 15; }
    static void press(Grid& grid, QPoint p, Qt::MouseButton b = Qt::LeftButton,
                      Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mousePress(grid.viewport(), b, mods, p);
    }
    static void release(Grid& grid, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseRelease(grid.viewport(), b, Qt::NoModifier, p);
    }
    // A move event has no button of its own, hence NoButton, while the held left button goes into
    // the buttons state. Without that state the move would look like hovering and not like a drag.
    static void dragTo(Grid& grid, QPoint p) {
        QMouseEvent move(QEvent::MouseMove, p, grid.viewport()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &move);
    }
    // Selects the records' rows, the first one current.
    static void selectRecords(Grid& grid, const std::vector<int32_t>& ids) {
        ASSERT_TRUE(grid.SetRow(grRowOfRecord(grid, ids.front())));
        for (size_t i = 1; i < ids.size(); ++i) {
            const int32_t index = grid.Model().RowIndexOfNumber(grRowOfRecord(grid, ids[i]));
            grid.Model().AddSelection(index, index);
        }
    }
    // Presses on the first selected record's row and moves away: the
    // grid's drag start.
    static void startDrag(Grid& grid, int32_t fromRecord) {
        press(grid, rowPoint(grid, fromRecord));
        dragTo(grid, rowPoint(grid, fromRecord) + QPoint(0, 40));
    }
    // Copies just the first recordCount entries, since the container may be longer than the
    // folder's list.
    static std::vector<int32_t> rootIds() {
        return std::vector<int32_t>(RootNow.recordIds.begin(), RootNow.recordIds.begin() + RootNow.recordCount);
    }

    QMenu listView;
    // The line is a child of window, so its geometry is in window coordinates. It is a member and
    // not a heap object, so it has to be destroyed before window, which would otherwise delete it
    // as its child.
    PicBox line{&window};
};

TEST_F(GridMouseTest, DraggedRecordsMoveToTheDropPlace) {
    // Records 11 and 12 are moved in a folder listing 10 to 14. Dropped on the lower half of 14
    // they go after it, giving 10, 13, 14, 11, 12; on the upper half of 10 they go before it,
    // giving 11, 12, 10, 13, 14. A drop between the two changes nothing.
    struct Case {
        const char* what;
        std::string sheetKeys;
        int32_t onto;
        double half;  // -0.25 the upper half, +0.25 the lower half
        std::vector<int32_t> order;
    } cases[] = {
        {"lower half of the last", propsText({{"ts_header", "1"}}), 14, 0.25, {10, 13, 14, 11, 12}},
        {"upper half of the first", propsText({{"ts_header", "1"}}), 10, -0.25, {11, 12, 10, 13, 14}},
        {"no header row", propsText({{"ts_header", "0"}}), 14, 0.25, {10, 13, 14, 11, 12}},
        {"no header, upper half", propsText({{"ts_header", "0"}}), 10, -0.25, {11, 12, 10, 13, 14}},
        {"grouped by name", propsText({{"ts_header", "1"}, {"ts_group_id0", "1"}}), 14, 0.25, {10, 13, 14, 11, 12}},
        {"grouped, upper half", propsText({{"ts_header", "1"}, {"ts_group_id0", "1"}}), 10, -0.25,
         {11, 12, 10, 13, 14}},
        {"between the moved ones", propsText({{"ts_header", "1"}}), 12, -0.25, {10, 11, 12, 13, 14}},
    };
    for (const Case& c : cases) {
        // Each expected order starts from 10 to 14, so the folder is shown again before the grid
        // takes its rows from rootIds(); the previous case's order must not carry over.
        showMain(propsText({{"root_script_reorder", "0"}}));
        current = load(11);
        Grid& grid = makeGrid("MainGrid", {1}, false, rootIds(), c.sheetKeys);
        showWindow();
        selectRecords(grid, {11, 12});
        startDrag(grid, 11);
        // Record 11 is second in the folder, position 1 counted from zero. The value is the same
        // with or without a header row and with grouping, although the model index of the row
        // differs.
        EXPECT_EQ(DragStartRow, 1) << c.what;
        const QPoint target = rowPoint(grid, c.onto, c.half);
        grOnDragOver(grid, std::string(kRecordDragText), tw(target.x()), tw(target.y()));
        EXPECT_EQ(DragGridHandle, grid.hWnd()) << c.what;
        EXPECT_TRUE(line.isVisible()) << c.what;
        grReorderOnDrop(grid, std::string(kRecordDragText));
        EXPECT_EQ(rootIds(), c.order) << c.what;
        settle();
        // Grouping may list the rows in another order than the folder, so the ids are sorted and
        // compared as a set here. The exact order is checked further down for ungrouped sheets
        // only.
        std::vector<int32_t> listed = grListedRecordIds(grid, false);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, (std::vector<int32_t>{10, 11, 12, 13, 14})) << c.what;
        // The moved records must still be current and selected after the rows have been filled
        // again, not the rows now standing at their old places.
        EXPECT_EQ(currentId(grid), 11) << c.what;
        EXPECT_EQ(grSelectedRecordIds(grid, false), (std::vector<int32_t>{11, 12})) << c.what;
        if (c.sheetKeys.find("ts_group_id0") == std::string::npos)
            EXPECT_EQ(grListedRecordIds(grid, false), c.order) << c.what;
        line.setVisible(false);
        // The drag began with a press on one of several selected rows and had no release, so the
        // flag for the deferred selection can still be set and would reach the next case.
        MainGridCancelSelChangeWas = false;
        grids.clear();
    }
}

TEST_F(GridMouseTest, TheInsertionLineMarksTheRowEdge) {
    Grid& grid = makeGrid("MainGrid", {1}, false, rootIds(), propsText({{"ts_header", "1"}}));
    showWindow();
    const int32_t index = grid.Model().RowIndexOfNumber(grRowOfRecord(grid, 12));
    const QRect cell = grid.CellRect(index, grid.Model().ColumnNumber("1"));
    // CellRect gives viewport pixels and the line lies in window, so the viewport's origin within
    // window has to be added.
    const QPoint viewportAt = grid.viewport()->mapTo(&window, QPoint(0, 0));
    QPoint p = rowPoint(grid, 12, 0.25);
    grOnDragOver(grid, std::string(kRecordDragText), tw(p.x()), tw(p.y()));
    // The target counts the records above the line: below 12 there are three (10, 11, 12), above
    // it two (10, 11). The header row is not counted.
    EXPECT_EQ(DragTargetIndex, 3);
    // QRect::bottom() is the last pixel row inside the cell, so adding 1 puts the line just under
    // it. The line starts at the viewport's left edge, and 200 / 15 is integer division, giving 13
    // pixels.
    EXPECT_EQ(line.geometry(), QRect(viewportAt.x(), viewportAt.y() + cell.bottom() + 1, 200 / 15, 3));
    EXPECT_EQ(line.BackColor(), 255);
    p = rowPoint(grid, 12, -0.25);
    grOnDragOver(grid, std::string(kRecordDragText), tw(p.x()), tw(p.y()));
    EXPECT_EQ(DragTargetIndex, 2);
    EXPECT_EQ(line.geometry().top(), viewportAt.y() + cell.top() - 1);
}

TEST_F(GridMouseTest, NoReorderWhereItIsNotAllowed) {
    struct Case {
        const char* what;
        std::string folderProps;
        int32_t user;
        std::string dragText;
        bool selectOutsider;  // a selected row of a record the folder does not list
    } cases[] = {
        {"blocked folder", propsText({{"root_block_reorder", "1"}}), 2, std::string(kRecordDragText), false},
        {"a user of read access", "", 0, std::string(kRecordDragText), false},
        {"files dropped", "", 2, "file:///tmp/a.txt", false},
        {"a selected record outside the folder", "", 2, std::string(kRecordDragText), true},
    };
    for (const Case& c : cases) {
        becomeUser(c.user);
        showMain(c.folderProps);
        current = load(11);
        std::vector<int32_t> ids = rootIds();
        // Record 20 is added to the grid's rows only, not to the folder, and as the last one, so
        // the row number DataRows() finds it below.
        if (c.selectOutsider) ids.push_back(20);
        Grid& grid = makeGrid("MainGrid", {1}, false, ids);
        showWindow();
        selectRecords(grid, {11, 12});
        if (c.selectOutsider) {
            const int32_t index = grid.Model().RowIndexOfNumber(grid.Model().DataRows());
            grid.Model().AddSelection(index, index);
        }
        startDrag(grid, 11);
        const QPoint target = rowPoint(grid, 14, 0.25);
        grOnDragOver(grid, c.dragText, tw(target.x()), tw(target.y()));
        // For the outsider case only the result of the drop is checked; nothing is expected of the
        // drag-over.
        if (!c.selectOutsider) {
            EXPECT_EQ(DragGridHandle, 0) << c.what;
            EXPECT_FALSE(line.isVisible()) << c.what;
        }
        // The drop is called even where the drag-over set no target, so the order must hold
        // without relying on the caller to leave the drop out.
        grReorderOnDrop(grid, c.dragText);
        EXPECT_EQ(rootIds(), (std::vector<int32_t>{10, 11, 12, 13, 14})) << c.what;
        MainGridCancelSelChangeWas = false;
        line.setVisible(false);
        grids.clear();
    }
}

TEST_F(GridMouseTest, TheReorderActionRunsAfterADropWhenSwitchedOn) {
    std::vector<std::string> lines;
    // The replaced hook does nothing, so a script started by the drop cannot change the folder's
    // order itself.
    actionHooks().runScriptText = [](const std::string&, RecordRec&, ActionHost*, VarFrame&) {};
    showMain(propsText({{"root_script_reorder", "1"}, {"root_script_reorder_sc", "no action here"}}));
    current = load(11);
    Grid& grid = makeGrid("MainGrid", {1}, false, rootIds());
    showWindow();
    selectRecords(grid, {11});
    startDrag(grid, 11);
    const QPoint target = rowPoint(grid, 13, 0.25);
    grOnDragOver(grid, std::string(kRecordDragText), tw(target.x()), tw(target.y()));
    grReorderOnDrop(grid, std::string(kRecordDragText));
    // Record 11 dropped on the lower half of 13 leaves its old place and lands between 13 and 14.
    EXPECT_EQ(rootIds(), (std::vector<int32_t>{10, 12, 13, 11, 14}));
    // A second drop without a new drag-over does nothing more.
    grReorderOnDrop(grid, std::string(kRecordDragText));
    EXPECT_EQ(rootIds(), (std::vector<int32_t>{10, 12, 13, 11, 14}));
}

TEST_F(GridMouseTest, RightButtonMenus) {
    Head.queryCount = 1;
    Head.queries[0].id = 7;
    Head.queries[0].name = "Q";
    // The expected calls are compared in order and in full, so an extra call fails as well. In a
    // "set" entry the first number is the record id. Query 7 exists in Head and query 8 does not,
    // which is why a click below the rows with 8 shown opens nothing.
    struct Case {
        const char* grid;
        const char* where;  // "selected", "unselected", "heading", "below" (no row)
        int32_t shownQuery;
        std::vector<std::string> calls;
    } cases[] = {
        {"MainGrid", "selected", 0, {"recordMenu"}},
        // A row not selected becomes the selection and its record current:
        // the menu is the record menu for that row.
        {"MainGrid", "unselected", 0, {"set 12 0 0 0", "recordMenu"}},
        {"MainGrid", "heading", 0, {"sort 1"}},
        {"MainGrid", "below", 0, {"popup mnuListView1", "folderMenu"}},
        {"ReportList", "selected", 0, {"recordMenu"}},
        {"ReportList", "unselected", 7, {"set 12 0 0 0", "recordMenu"}},
        {"ReportList", "below", 7, {"queryMenu"}},
        {"ReportList", "below", 8, {}},  // the query is gone
        {"MReportList", "selected", 0, {"recordMenu"}},
        {"MReportList", "unselected", 7, {"set 12 0 0 -1", "recordMenu"}},
        {"MReportList", "below", 7, {"queryMenu"}},
    };
    for (const Case& c : cases) {
        // Both entries get the same id, so a case need not say which of them its list uses.
        QueryShownIds = {c.shownQuery, c.shownQuery};
        Grid& grid = makeGrid(c.grid, {1}, false, {10, 11, 12}, propsText({{"ts_header", "1"}}));
        showWindow();
        selectRecords(grid, {10});
        const std::string where = c.where;
        // The x coordinate stays in column "1" in all cases, which gives "sort 1" for the heading;
        // only y is replaced, by 2 pixels from the top or from the bottom of the viewport.
        QPoint p = rowPoint(grid, where == "unselected" ? 12 : 10);
        if (where == "heading") p.setY(2);
        if (where == "below") p.setY(grid.viewport()->height() - 2);
        ASSERT_LT(rowPoint(grid, 12).y() + 20, grid.viewport()->height()) << "the grid shows its rows and room below";
        // Building the grid and selecting rows may have logged calls of their own; only those of
        // the click are to be compared.
        calls.clear();
        press(grid, p, Qt::RightButton);
        release(grid, p, Qt::RightButton);
        EXPECT_EQ(calls, c.calls) << c.grid << " " << c.where;
        if (where == "unselected") EXPECT_EQ(grSelectedRecordIds(grid, false), std::vector<int32_t>{12}) << c.grid;
        if (where == "selected" || where == "below")
            EXPECT_EQ(grSelectedRecordIds(grid, false), std::vector<int32_t>{10}) << c.grid << " " << c.where;
        grids.clear();
    }
}

TEST_F(GridMouseTest, ALeftClickSetsTheRecordOrDefersTheSelection) {
    // In the "set" entries the number after the id is -1 where the selection is to be kept: with
    // Shift or Ctrl, and on a press on an already selected row. Shift from 10 to 12 also takes in
    // 11, while Ctrl adds just the clicked row to 10 and 11.
    struct Case {
        const char* grid;
        std::vector<int32_t> selected;
        int32_t clicked;
        Qt::KeyboardModifiers mods;
        std::vector<std::string> calls;
        std::vector<int32_t> selectedAfter;
    } cases[] = {
        // An unselected row's record becomes current (keeping the selection
        // with Shift or Ctrl; from any folder in result mode's list).
        {"MainGrid", {10}, 12, Qt::NoModifier, {"set 12 0 0 0"}, {12}},
        {"MainGrid", {10}, 12, Qt::ShiftModifier, {"set 12 -1 0 0"}, {10, 11, 12}},
        {"MReportList", {10}, 12, Qt::NoModifier, {"set 12 0 0 -1"}, {12}},
        // A click on one of several selected rows: the selection stays on the
        // press and becomes that row on the release.
        {"MainGrid", {10, 11, 12}, 11, Qt::NoModifier, {"set 11 -1 0 0"}, {11}},
        {"MainGrid", {10, 11}, 12, Qt::ControlModifier, {"set 12 -1 0 0"}, {10, 11, 12}},
    };
    for (const Case& c : cases) {
        Grid& grid = makeGrid(c.grid, {1}, false, {10, 11, 12});
        showWindow();
        selectRecords(grid, c.selected);
        current = load(c.selected.front());
        calls.clear();
        const QPoint p = rowPoint(grid, c.clicked);
        press(grid, p, Qt::LeftButton, c.mods);
        // In this table a plain click with several rows selected always hits one of them, so the
        // condition picks exactly the deferred case. The selection is read between press and
        // release, because the release reduces it to the clicked row.
        if (c.selected.size() > 1 && c.mods == Qt::NoModifier) {
            EXPECT_TRUE(MainGridCancelSelChangeWas) << c.grid << " " << c.clicked;
            EXPECT_EQ(grSelectedRecordIds(grid, false), c.selected) << "kept while pressed";
        }
        // Sent directly and not through release(), which passes no modifiers; Shift or Ctrl must
        // still be held when the button comes up.
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, c.mods, p);
        settle();
        std::vector<int32_t> after = grSelectedRecordIds(grid, false);
        // Rows can have been added in any order, so the ids are sorted before they are compared
        // with the ascending lists of the table.
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, c.selectedAfter) << c.grid << " " << c.clicked;
        EXPECT_EQ(calls, c.calls) << c.grid << " " << c.clicked;
        EXPECT_FALSE(MainGridCancelSelChangeWas);
        grids.clear();
    }
}

}  // namespace
}  // namespace kzmtest
