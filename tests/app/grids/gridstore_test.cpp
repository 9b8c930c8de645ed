// The grid's row store without a view: rows by number and by index, delimited
// rows, searches, hidden rows, heights and layout, selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <utility>
#include <vector>

#include "grids/gridstore.h"

namespace {

// The record-grid layout: three key columns, then two sheet columns.
struct Store : ::testing::Test {
    void SetUp() override {
        g.AddColumn("-1");
        g.SetValueType(1, gtInt32);
        g.AddColumn("-100");
        g.SetValueType(2, gtInt16);
        g.AddColumn("-200");
        g.AddColumn("7");
        g.AddColumn("8");
        g.SetValueType(5, gtDouble);
    }
    GridStore g;
};

TEST_F(Store, DelimitedRowsFillColumnsByTypeAndKeepNumbersApartFromIndexes) {
    EXPECT_EQ(g.AddRow("10"), 1);
    EXPECT_EQ(g.AddRow("20;1;&3:7&;Smith;12,5"), 2);
    EXPECT_EQ(g.AddRow("30;;;x;y;surplus"), 3);
    EXPECT_EQ(g.Cell(1, 1), GridValue(10));
    EXPECT_EQ(g.Cell(1, 2), GridValue{});  // missing fields stay empty
    EXPECT_EQ(g.Cell(2, 3), GridValue(std::string("&3:7&")));
    EXPECT_EQ(g.Cell(2, 5), GridValue(12.5));  // decimal comma read
    EXPECT_EQ(g.Cell(3, 5), GridValue{});      // not a number in a number column
    EXPECT_EQ(g.Data(2, 3), GridValue(std::string("x")));

    // Index = number - 1 + header rows.
    for (int header : {1, 0}) {
        g.SetHeaderRows(header);
        EXPECT_EQ(g.RowIndexCount(), 3 + header);
        EXPECT_EQ(g.RowIndexOfNumber(1), header);
        EXPECT_EQ(g.RowNumberAt(header + 2), 3);
    }
    g.SetHeaderRows(1);
    EXPECT_EQ(g.RowKind(0), grkHeader);
    EXPECT_EQ(g.RowNumberAt(0), 0);
    EXPECT_THROW(g.RowNumberAt(4), GridError);
    EXPECT_THROW(g.Cell(4, 1), GridError);
    EXPECT_THROW(g.Cell(1, 6), GridError);
    EXPECT_FALSE(g.RowExists(0));
    EXPECT_TRUE(g.HasColumn("-200"));
    EXPECT_FALSE(g.HasColumn("9"));
}

TEST_F(Store, Int16ColumnsClipAndConversionKeepsValues) {
    g.AddRow("1;70000");
    EXPECT_EQ(g.Cell(1, 2), GridValue(32767));
    g.SetCell(1, 4, 42);  // a text column shows numbers as text
    EXPECT_EQ(g.Cell(1, 4), GridValue(std::string("42")));
    g.SetValueType(4, gtDouble);
    EXPECT_EQ(g.Cell(1, 4), GridValue(42.0));
}

TEST_F(Store, RemovingARowRenumbersTheRowsAfterItWithTheirSparseState) {
    for (int id : {10, 20, 30, 40}) g.AddIdRow(id);
    g.SetRowHidden(3, true);
    g.SetRowHeight(4, 600);
    g.SetCellReadOnly(4, 4, true);
    g.CellStyleRef(4, 4).backColor = 255;
    g.AddSelection(1, 2);
    g.RemoveRow(2);
    EXPECT_EQ(g.DataRows(), 3);
    EXPECT_EQ(g.Cell(2, 1), GridValue(30));
    EXPECT_TRUE(g.RowHidden(2));
    EXPECT_EQ(g.RowHeight(3), 600);
    EXPECT_TRUE(g.CellReadOnly(3, 4));
    EXPECT_EQ(g.CellStyle(3, 4).backColor, 255);
    EXPECT_FALSE(g.HasCellStyle(2, 4));
    EXPECT_TRUE(g.Selection().empty());  // indexes no longer meant the same rows
    g.RemoveAllRows();
    EXPECT_EQ(g.RowIndexCount(), 1);
}

TEST_F(Store, MovingARowTakesItsSparseStateAlongAndShiftsTheRowsBetween) {
    for (int id : {10, 20, 30, 40, 50}) g.AddIdRow(id);
    g.SetCell(5, 4, GridValue(std::string("fifty")));
    g.SetRowHidden(2, true);
    g.SetRowHeight(5, 600);
    g.SetCellReadOnly(5, 4, true);
    g.CellStyleRef(3, 4).backColor = 255;
    g.AddSelection(1, 2);
    g.MoveRow(5, 2);  // the last row to the second place: 10 50 20 30 40
    EXPECT_EQ(g.DataRows(), 5);
    for (int32_t r = 1; r <= 5; ++r) EXPECT_EQ(g.Cell(r, 1), GridValue(std::vector<int>{10, 50, 20, 30, 40}[size_t(r - 1)]));
    EXPECT_EQ(g.Cell(2, 4), GridValue(std::string("fifty")));
    EXPECT_EQ(g.Cell(5, 4), GridValue{});
    EXPECT_TRUE(g.RowHidden(3));
    EXPECT_FALSE(g.RowHidden(2));
    EXPECT_EQ(g.RowHeight(2), 600);
    EXPECT_TRUE(g.CellReadOnly(2, 4));
    EXPECT_EQ(g.CellStyle(4, 4).backColor, 255);
    EXPECT_TRUE(g.Selection().empty());
    g.MoveRow(2, 5);  // and back
    for (int32_t r = 1; r <= 5; ++r) EXPECT_EQ(g.Cell(r, 1), GridValue(10 * r));
    EXPECT_EQ(g.Cell(5, 4), GridValue(std::string("fifty")));
    EXPECT_TRUE(g.RowHidden(2));
    EXPECT_EQ(g.RowHeight(5), 600);
    EXPECT_THROW(g.MoveRow(6, 1), GridError);
}

TEST_F(Store, SearchesFindTheFirstMatchFromARowIndex) {
    g.AddRow("10;0;;Anna;0");
    g.AddRow("20;1;&5:7&*44:8*;bob;3");
    g.AddRow("30;0;;Berta;");
    g.AddRow("20;1;;ANDY;-1");
    struct Case {
        int32_t from;
        const char* key;
        int mode;
        GridValue value;
        int32_t found;
    } cases[] = {
        {0, "-1", gsEqual, 20, 2},
        {3, "-1", gsEqual, 20, 4},
        {5, "-1", gsEqual, 20, -1},
        {0, "-1", gsEqual, std::string("30"), 3},  // text against number: by text
        {0, "-1", gsEqual, 99, -1},
        {0, "-100", gsNotZero, {}, 2},
        {3, "-100", gsNotZero, {}, 4},
        {0, "8", gsNotZero, {}, 2},
        {0, "7", gsPattern, std::string("^b"), 2},   // any case
        {3, "7", gsPattern, std::string("^B"), 3},
        {4, "7", gsPattern, std::string("^B"), -1},  // from row index 4 only "ANDY"
        {2, "7", gsPattern, std::string("^a"), 4},
        {0, "7", gsPattern, std::string("^"), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " from " + std::to_string(c.from) + " " + gridText(c.value));
        EXPECT_EQ(g.Search(c.from, c.key, c.mode, c.value), c.found);
    }
    EXPECT_EQ(g.SearchContains(0, "-200", "*44:"), 2);
    EXPECT_EQ(g.SearchContains(3, "-200", "*44:"), -1);
    EXPECT_THROW(g.Search(0, "nope", gsEqual, 1), GridError);
    // Without the header the same rows have indexes one lower.
    g.SetHeaderRows(0);
    EXPECT_EQ(g.Search(0, "-1", gsEqual, 20), 1);
}

// Two columns as a record list has them: the ids (32-bit integers) and a
// small number (16-bit).
void addIdAndNumberColumns(GridStore& g) {
    g.AddColumn("-1");
    g.SetValueType(1, gtInt32);
    g.AddColumn("-100");
    g.SetValueType(2, gtInt16);
}

// A search by a whole number in a column of integers (the record id lookup)
// finds what a walk over the cells finds: the first row from an index whose
// cell is that number, for empty cells, repeated and clipped values, with
// and without the header, grouped, and once the column holds other values.
TEST(IntSearch, FindsTheFirstRowAWalkOverTheCellsFinds) {
    auto walk = [](const GridStore& g, int32_t from, int col, double number) {
        for (int32_t i = std::max(from, int32_t(g.HeaderRows())); i < g.RowIndexCount(); ++i) {
            if (g.RowKind(i) != grkData) continue;
            const GridValue cell = g.Cell(g.RowNumberAt(i), col);
            if ((std::holds_alternative<int32_t>(cell) && std::get<int32_t>(cell) == number) ||
                (std::holds_alternative<double>(cell) && std::get<double>(cell) == number))
                return i;
        }
        return int32_t{-1};
    };
    struct Case {
        const char* name;
        std::function<void(GridStore&)> change;
    };
    const std::vector<Case> cases = {
        {"as filled", [](GridStore&) {}},
        {"no header", [](GridStore& g) { g.SetHeaderRows(0); }},
        {"row removed", [](GridStore& g) { g.RemoveRow(2); }},
        {"grouped", [](GridStore& g) { g.AddGroup("-100"); }},
        {"column turned general",
         [](GridStore& g) { g.SetCell(3, 1, GridValue(std::string("x"))); g.SetCell(4, 2, GridValue(2.0)); }},
    };
    for (const auto& c : cases) {
        GridStore g;
        addIdAndNumberColumns(g);
        for (const char* row : {"10;1", "20;40000", "30;32767", ";1", "20;-5", "40;", "10;0"}) g.AddRow(row);
        g.AddIdRow(50);  // a row whose second cell was never written
        c.change(g);
        for (int col : {1, 2})
            for (int32_t value : {10, 20, 40, 50, 99, 0, 1, -5, 32767, 40000, INT32_MIN})
                for (int32_t from = -1; from <= g.RowIndexCount(); ++from)
                    EXPECT_EQ(g.Search(from, col == 1 ? "-1" : "-100", gsEqual, GridValue(value)),
                              walk(g, from, col, value))
                        << c.name << ", column " << col << ", value " << value << ", from " << from;
    }
}

TEST_F(Store, HiddenRowsKeepTheirIndexAndTakeNoHeight) {
    g.SetDefaultRowHeight(300);
    for (int id = 1; id <= 10; ++id) g.AddIdRow(id);
    g.SetRowHidden(2, true);
    g.SetRowHeight(5, 900);
    EXPECT_EQ(g.RowIndexOfNumber(3), 3);
    EXPECT_EQ(g.RowIndexHeight(2), 0);
    EXPECT_EQ(g.RowTop(1), 0);
    EXPECT_EQ(g.RowTop(3), 300);   // row 2 hidden
    EXPECT_EQ(g.RowTop(6), 1200 + 600);
    EXPECT_EQ(g.BodyHeight(), 10 * 300 - 300 + 600);
    EXPECT_EQ(g.RowIndexAtOffset(0), 1);
    EXPECT_EQ(g.RowIndexAtOffset(300), 3);  // the hidden row is skipped
    EXPECT_EQ(g.RowIndexAtOffset(1250), 5);
    EXPECT_EQ(g.RowIndexAtOffset(1900), 6);
    EXPECT_EQ(g.RowIndexAtOffset(1'000'000), 10);
    g.SetRowHidden(2, false);
    EXPECT_EQ(g.RowTop(3), 600);
}

// The count of rows with a height up to a row index, worked out from the
// layout, against a plain walk over the rows, for every index of grids with
// hidden rows, rows set to height 0 or to other heights, with and without
// the header row, grouped with collapsed groups, and after edits.
TEST(ShownRows, CountFromTheLayoutMatchesAWalkOverTheRows) {
    auto walk = [](const GridStore& g, int32_t index) {
        if (index < g.HeaderRows() || index >= g.RowIndexCount()) return int32_t{0};
        int32_t n = 0;
        for (int32_t i = g.HeaderRows(); i <= index; ++i)
            if (g.RowIndexHeight(i) > 0) ++n;
        return n;
    };
    struct Case {
        const char* name;
        std::function<void(GridStore&)> change;
    };
    const std::vector<Case> cases = {
        {"no exceptions", [](GridStore&) {}},
        {"no header", [](GridStore& g) { g.SetHeaderRows(0); g.SetRowHidden(1, true); }},
        {"hidden rows", [](GridStore& g) { for (int32_t n : {1, 2, 7, 12}) g.SetRowHidden(n, true); }},
        {"height 0 and other heights",
         [](GridStore& g) { g.SetRowHeight(3, 0); g.SetRowHeight(4, 900); g.SetRowHeight(12, 15); }},
        {"hidden row with its own height", [](GridStore& g) { g.SetRowHeight(5, 600); g.SetRowHidden(5, true); }},
        {"default height changed after",
         [](GridStore& g) { g.SetRowHidden(6, true); g.SetRowHeight(8, 0); g.SetDefaultRowHeight(600); }},
        {"row removed before hidden ones",
         [](GridStore& g) { g.SetRowHidden(4, true); g.SetRowHidden(9, true); g.RemoveRow(2); }},
        {"rows added after",
         [](GridStore& g) { g.SetRowHidden(11, true); g.AddIdRow(100); g.AddIdRow(101); g.SetRowHidden(14, true); }},
        {"last row hidden", [](GridStore& g) { g.SetRowHidden(12, true); }},
        {"grouped with hidden rows",
         [](GridStore& g) {
             g.AddGroup("-100").footer = true;
             for (int32_t n : {2, 5, 6}) g.SetRowHidden(n, true);
             g.SetRowHeight(9, 0);
             g.SetRowHeight(10, 700);
         }},
        {"grouped, one group collapsed",
         [](GridStore& g) {
             g.AddGroup("-100");
             g.SetRowHidden(3, true);
             g.SetGroupCollapsed(1, true);
         }},
    };
    for (const auto& c : cases) {
        GridStore g;
        addIdAndNumberColumns(g);
        g.SetDefaultRowHeight(300);
        for (int32_t id = 1; id <= 12; ++id) g.AddRow(std::to_string(id) + ";" + std::to_string(id % 3));
        c.change(g);
        for (int32_t index = -1; index <= g.RowIndexCount(); ++index)
            EXPECT_EQ(g.ShownRowsThrough(index), walk(g, index)) << c.name << " at index " << index;
    }
}

TEST_F(Store, SelectionKeepsRangesInTheOrderMade) {
    for (int id = 1; id <= 10; ++id) g.AddIdRow(id);
    g.AddSelection(7, 5);
    g.AddSelection(1, 1);
    ASSERT_EQ(g.Selection().size(), 2u);
    EXPECT_EQ(g.Selection()[0], (GridRange{5, 7}));
    EXPECT_EQ(g.Selection()[1], (GridRange{1, 1}));
    EXPECT_TRUE(g.IsSelected(6));
    EXPECT_FALSE(g.IsSelected(3));
    g.ClearSelection();
    EXPECT_FALSE(g.IsSelected(6));
}

// A row's cells written in one call hold what SetCell writes cell by cell:
// each value converted for its column, an empty value clearing the cell.
TEST_F(Store, CellsOfARowInOneCallAreWhatSetCellWrites) {
    using V = std::vector<GridValue>;
    const V rows[] = {
        // record id, fill state, dependency text, text column, number column
        {GridValue(10), GridValue(1), GridValue(std::string("&3:7&")), GridValue(std::string("Ann")),
         GridValue(std::string("12,5"))},
        {GridValue(11), GridValue(40000), GridValue{}, GridValue(7), GridValue(3)},          // clipped, numbers
        {GridValue(12), GridValue(-32768), GridValue(std::string()), GridValue(2.5), GridValue(std::string("x"))},
        {GridValue(INT32_MIN), GridValue(32767), GridValue(1.5), GridValue{}, GridValue(-4.25)},
        {GridValue(std::string("13")), GridValue(std::string("2")), GridValue(9), GridValue(std::string()),
         GridValue{}},
    };
    GridStore byCell = g;
    for (const V& row : rows) {
        const int32_t number = g.AddIdRow(0);
        byCell.AddIdRow(0);
        V values = row;
        g.SetCells(number, 1, values);
        for (size_t k = 0; k < row.size(); ++k) byCell.SetCell(number, int(k) + 1, row[k]);
        for (int col = 1; col <= g.Cols(); ++col)
            EXPECT_EQ(g.Cell(number, col), byCell.Cell(number, col)) << "row " << number << " column " << col;
    }
    // A later call over part of the row leaves the cells before it, and may
    // empty cells again.
    V tail = {GridValue{}, GridValue(std::string("Bob"))};
    g.SetCells(1, 3, tail);
    EXPECT_EQ(g.Cell(1, 2), GridValue(1));
    EXPECT_EQ(g.Cell(1, 3), GridValue{});
    EXPECT_EQ(g.Cell(1, 4), GridValue(std::string("Bob")));
}

// The row and every column are checked before any cell changes; a call
// changes the store once for the view.
TEST_F(Store, CellsOfARowInOneCallAreCheckedFirstAndNotifyOnce) {
    g.AddRow("10;1;;Ann;2");
    int changes = 0;
    g.SetChangeHandler([&changes] { ++changes; });
    std::vector<GridValue> values = {GridValue(std::string("Bob")), GridValue(3.0)};
    const uint64_t before = g.Generation();
    g.SetCells(1, 4, values);
    EXPECT_EQ(changes, 1);
    EXPECT_GT(g.Generation(), before);
    EXPECT_EQ(g.Cell(1, 4), GridValue(std::string("Bob")));
    for (auto [number, col] : {std::pair{2, 4}, {0, 4}, {1, 5}, {1, 0}}) {
        std::vector<GridValue> more = {GridValue(std::string("Cid")), GridValue(4.0)};
        EXPECT_THROW(g.SetCells(number, col, more), GridError) << number << " " << col;
    }
    EXPECT_EQ(g.Cell(1, 4), GridValue(std::string("Bob")));
    EXPECT_EQ(g.Cell(1, 5), GridValue(3.0));
    EXPECT_EQ(changes, 1);
    std::vector<GridValue> none;
    g.SetCells(1, 4, none);
    EXPECT_THROW(g.SetCells(2, 4, none), GridError);
}

// The columns' stamp changes with every change of the columns and every
// column handed out for change, never with cells or reads; no two stores'
// columns share one.
TEST_F(Store, ColumnsStampFollowsEveryChangeOfTheColumns) {
    g.AddRow("10;1;;Ann;2");
    const GridStore& view = g;
    uint64_t last = g.ColumnsStamp();
    const auto changed = [&] {
        const bool was = g.ColumnsStamp() != last;
        last = g.ColumnsStamp();
        return was;
    };
    g.SetCell(1, 4, GridValue(std::string("Bob")));
    std::vector<GridValue> values = {GridValue(std::string("Cid"))};
    g.SetCells(1, 4, values);
    (void)view.Column(4);
    (void)view.HeadingStyle(4);
    g.AddRow("11");
    g.CellStyleRef(1, 4).backColor = 0xFF;
    EXPECT_FALSE(changed());
    g.AddColumn("9");
    EXPECT_TRUE(changed());
    g.SetValueType(6, gtDouble);
    EXPECT_TRUE(changed());
    (void)g.Column(6);
    EXPECT_TRUE(changed());
    g.ColumnByKey("7");
    EXPECT_TRUE(changed());
    g.HeadingStyleRef(4);
    EXPECT_TRUE(changed());
    g.MoveColumn(6, 3);
    EXPECT_TRUE(changed());
    g.RemoveColumn(4);
    EXPECT_TRUE(changed());
    g.RemoveAllColumns();
    EXPECT_TRUE(changed());
    GridStore other;
    EXPECT_NE(other.ColumnsStamp(), g.ColumnsStamp());
    // A copy has the same columns, and so the same stamp, until either changes.
    GridStore copy = g;
    EXPECT_EQ(copy.ColumnsStamp(), g.ColumnsStamp());
    copy.AddColumn("1");
    g.AddColumn("1");
    EXPECT_NE(copy.ColumnsStamp(), g.ColumnsStamp());
}

// Emptying the rows gives back what they held, the orders and heights
// derived from them included (grouped or not), not only the cells.
TEST(GridCells, RemovingAllRowsGivesBackTheirMemory) {
    for (const bool grouped : {false, true}) {
        GridStore g;
        g.AddColumn("-1");
        g.SetValueType(1, gtInt32);
        g.AddColumn("2");
        for (int i = 0; i < 50000; ++i) {
            g.AddIdRow(i + 1);
            g.SetCell(i + 1, 2, GridValue(std::string(i % 3 == 0 ? "a" : "b")));
        }
        if (grouped) g.AddGroup("2");
        g.SetRowHeight(7, 500);
        // The derived orders and heights are built.
        EXPECT_GE(g.DisplayRows(), 50000) << grouped;
        EXPECT_GT(g.BodyHeight(), 0) << grouped;
        EXPECT_GT(g.RowBytes(), 50000u * 4) << grouped;
        g.RemoveAllRows();
        EXPECT_LT(g.RowBytes(), 4096u) << grouped;
        g.AddIdRow(1);
        EXPECT_EQ(g.DataRows(), 1) << grouped;
    }
}

TEST(GridCells, IdOnlyRowsStayCompactUntilAValueOfAnotherKind) {
    GridStore g;
    g.AddColumn("-1");
    g.SetValueType(1, gtInt32);
    g.AddColumn("-100");
    for (int i = 0; i < 100000; ++i) g.AddIdRow(i + 1);
    EXPECT_LT(g.RowBytes(), 100000u * 8);
    // A text in the id column turns it general without losing values.
    g.SetValueType(1, gtText);
    EXPECT_EQ(g.Cell(99999, 1), GridValue(std::string("99999")));
    EXPECT_EQ(g.Cell(100000, 2), GridValue{});
}

TEST(GridValues, TextsNumbersAndOrder) {
    EXPECT_EQ(gridText(GridValue(2.5)), "2.5");
    EXPECT_EQ(gridText(GridValue(1.0 / 3)), "0.3333333333");
    EXPECT_EQ(gridText(GridValue{}), "");
    bool ok = true;
    EXPECT_EQ(gridNumber(GridValue(std::string("x")), &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_LT(gridCompare(GridValue{}, GridValue(-5)), 0);
    EXPECT_LT(gridCompare(GridValue(-5), GridValue(2.5)), 0);
    EXPECT_LT(gridCompare(GridValue(99), GridValue(std::string("a"))), 0);
    EXPECT_EQ(gridCompare(GridValue(std::string("abc")), GridValue(std::string("ABC"))), 0);
}

}  // namespace
