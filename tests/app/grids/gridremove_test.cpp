// Removing one column: in the store the later columns move left with their
// cells, cell styles and read-only flags, and keys find their columns again;
// in the view the current cell stays on its column.
#include <gtest/gtest.h>

#include "grids/gridview.h"

namespace gridremove {

std::string columnKeys(const GridStore& m) {
    std::string out;
    for (int c = 1; c <= m.Cols(); ++c) out += (out.empty() ? "" : " ") + m.Column(c).key;
    return out;
}

std::string rowText(const GridStore& m) {
    std::string out;
    for (int c = 1; c <= m.Cols(); ++c) out += (out.empty() ? "" : " ") + m.CellText(1, c);
    return out;
}

// Columns a..e, row 1 holding each column's key; "b" has a read-only cell,
// "d" a green cell style of its own.
void fiveColumns(GridStore& m) {
    for (const char* k : {"a", "b", "c", "d", "e"}) m.AddColumn(k);
    m.AddRow("a;b;c;d;e");
    m.SetCellReadOnly(1, 2, true);
    m.CellStyleRef(1, 4).backColor = 0x00FF00;
}

TEST(GridRemoveColumn, LaterColumnsMoveLeftWithTheirCellData) {
    struct Case {
        const char* name;
        int number;
        const char* keys;
        int readOnlyCol;  // column of the read-only cell afterwards, 0 gone
        int styledCol;    // column of the green cell afterwards, 0 gone
    };
    const Case cases[] = {
        {"first", 1, "b c d e", 1, 3},
        {"the read-only one", 2, "a c d e", 0, 3},
        {"between", 3, "a b d e", 2, 3},
        {"the styled one", 4, "a b c e", 2, 0},
        {"last", 5, "a b c d", 2, 4},
    };
    for (const Case& c : cases) {
        GridStore m;
        fiveColumns(m);
        m.RemoveColumn(c.number);
        EXPECT_EQ(columnKeys(m), c.keys) << c.name;
        EXPECT_EQ(rowText(m), c.keys) << c.name << ": the cells went with their columns";
        for (int col = 1; col <= m.Cols(); ++col) {
            EXPECT_EQ(m.CellReadOnly(1, col), col == c.readOnlyCol) << c.name << " column " << col;
            EXPECT_EQ(m.HasCellStyle(1, col), col == c.styledCol) << c.name << " column " << col;
            EXPECT_EQ(m.ColumnNumber(m.Column(col).key), col) << c.name << ": key lookup";
        }
        EXPECT_EQ(m.ColumnNumber(std::string(1, "abcde"[c.number - 1])), 0) << c.name;
    }
}

TEST(GridRemoveColumn, MissingColumnThrowsAndChangesNothing) {
    GridStore m;
    fiveColumns(m);
    EXPECT_THROW(m.RemoveColumn(0), GridError);
    EXPECT_THROW(m.RemoveColumn(6), GridError);
    EXPECT_EQ(columnKeys(m), "a b c d e");
}

TEST(GridRemoveColumn, ViewKeepsTheCurrentCellOnItsColumn) {
    Grid grid;
    fiveColumns(grid.Model());
    grid.SetCol(4);
    grid.RemoveColumn(2);
    EXPECT_EQ(grid.Col(), 3) << "column d moved one place left";
    grid.RemoveColumn(3);
    EXPECT_EQ(grid.Col(), 0) << "the current column itself went";
    EXPECT_THROW(grid.RemoveColumn(9), GridError);
}

}  // namespace gridremove
