// Record ids of grid rows (current, selected in range order, listed,
// filtered by access on a real database), the selection count, the saved
// column layout, and the sheet-text routines.
#include <gtest/gtest.h>

#include "grids/gridview.h"
#include "access_fixture.h"
#include "sheets/gridlists.h"
#include "sheets/sheetgrid.h"
#include "sheets/tablesheet.h"
#include "sheets_fixture.h"

namespace kzmtest {
namespace {

using Ids = std::vector<int32_t>;

// A record grid of form 12 with a header row and rows for ids 101..106 (row
// 4 holds id 0), grouped or not.
struct GridLists : SheetsTest {
    void SetUp() override {
        SheetsTest::SetUp();
        std::string s;
        std::string name = "S";
        tsSetDefaults(s, -1, 1, 1, name);
        tsSet(grid, s);
        for (int32_t id : {101, 102, 103, 0, 105, 106}) grid.Model().AddIdRow(id);
    }
    Grid grid;
};

TEST_F(GridLists, EmptyGrid) {
    Grid empty;
    EXPECT_EQ(grCurrentRecordId(empty), 0);
    EXPECT_TRUE(grSelectedRecordIds(empty, false).empty());
    EXPECT_TRUE(grListedRecordIds(empty, false).empty());
    EXPECT_EQ(grSelectedCount(empty), 0);
}

TEST_F(GridLists, CurrentSelectedAndListed) {
    EXPECT_EQ(grCurrentRecordId(grid), 0);  // no current row yet
    ASSERT_TRUE(grid.SetRow(3));
    EXPECT_EQ(grCurrentRecordId(grid), 103);
    // Row indexes count the header row: rows 2-4 are indexes 2..4.
    GridStore& m = grid.Model();
    m.ClearSelection();
    m.AddSelection(2, 4);
    m.AddSelection(3, 3);
    m.AddSelection(6, 9);  // past the end
    EXPECT_EQ(grSelectedRecordIds(grid, false), (Ids{102, 103, 103, 106}));
    EXPECT_EQ(grSelectedCount(grid), 3 + 1 + 4);
    EXPECT_EQ(grListedRecordIds(grid, false), (Ids{101, 102, 103, 105, 106}));

    // Group rows carry no record.
    const int g = m.AddColumn("g");
    for (int32_t r = 1; r <= 6; ++r) m.SetCell(r, g, GridValue{std::string(r <= 3 ? "a" : "b")});
    m.AddGroup("g");
    ASSERT_EQ(m.RowKind(1), grkGroupHeader);
    ASSERT_TRUE(grid.SetRowIndex(1));
    EXPECT_EQ(grCurrentRecordId(grid), 0);
    EXPECT_EQ(grListedRecordIds(grid, false), (Ids{101, 102, 103, 105, 106}));
    m.ClearSelection();
    m.AddSelection(1, 3);
    EXPECT_EQ(grSelectedRecordIds(grid, false), (Ids{101, 102}));
    EXPECT_EQ(grSelectedCount(grid), 3);
}

TEST_F(GridLists, SaveColumnWidths) {
    std::string s = sheetOf({{"ts_col_n", "5"}, {"ts_name", "Mine"}, {"ts_col_id4", "9"}});
    GridStore& m = grid.Model();
    m.RemoveAllColumns();
    for (const char* k : {"-1", "-100", "-200"}) m.Column(m.AddColumn(k)).hidden = true;
    m.Column(m.AddColumn("57")).width = 2000;
    m.Column(m.AddColumn("-3")).width = 60;
    const int grouping = m.AddColumn("g0");
    m.Column(grouping).hidden = true;
    m.Column(m.AddColumn("-2")).width = 1500;
    grSaveColumnWidths(grid, s);
    EXPECT_EQ(sheetColumns(s), (Ids{57, -3, -2}));
    EXPECT_EQ(ParGet(s, "ts_col_width57"), "2000");
    EXPECT_EQ(ParGet(s, "ts_col_width-3"), "120");
    EXPECT_EQ(ParGet(s, "ts_col_width-2"), "1500");
    EXPECT_EQ(ParGet(s, "ts_name"), "Mine");
    ParGet(s, "ts_col_width0");
    EXPECT_FALSE(ParFound);
}

TEST_F(GridLists, SheetByFormAndCopy) {
    TextList list;
    list.texts[0] = sheetOf({{"ts_id", "1001"}, {"ts_form_id", "-1"}});
    list.texts[1] = sheetOf({{"ts_id", "2001"}, {"ts_form_id", "5"}});
    list.texts[2] = sheetOf({{"ts_id", "2002"}, {"ts_form_id", "5.0"}});
    list.texts[4] = sheetOf({{"ts_id", "2003"}, {"ts_form_id", "9"}});
    EXPECT_EQ(grSheetIndexByForm(list, 5), 1);
    EXPECT_EQ(grSheetIndexByForm(list, -1), 0);
    EXPECT_EQ(grSheetIndexByForm(list, 9), 0);  // past the first empty text
    EXPECT_EQ(grSheetIndexByForm(list, 77), 0);

    const std::string source = sheetOf({{"ts_id", "2001"}, {"ts_form_id", "5"}, {"ts_col_n", "1"},
                                        {"cr_57_n", "2"}, {"name", "other"}, {"tsx", "1"}});
    std::string kept = sheetOf({{"ts_id", "7"}, {"ts_form_id", "8"}, {"ts_sort", "8;1"}, {"name", "own"}});
    grCopySheet(kept, source, true);
    EXPECT_EQ(ParGet(kept, "ts_id"), "7");
    EXPECT_EQ(ParGet(kept, "ts_form_id"), "8");
    EXPECT_EQ(ParGet(kept, "ts_col_n"), "1");
    EXPECT_EQ(ParGet(kept, "cr_57_n"), "2");
    EXPECT_EQ(ParGet(kept, "ts_sort"), "8;1");
    EXPECT_EQ(ParGet(kept, "name"), "own");
    ParGet(kept, "tsx");
    EXPECT_FALSE(ParFound);
    std::string taken = sheetOf({{"ts_id", "7"}});
    grCopySheet(taken, source, false);
    EXPECT_EQ(ParGet(taken, "ts_id"), "2001");
    EXPECT_EQ(ParGet(taken, "ts_form_id"), "5");
}

// The access filter on the access tests' database: record 20 lies in a
// folder the logged-in user may not read; 999 does not exist.
struct GridListsDb : AccessDbTest {
    void SetUp() override {
        AccessDbTest::SetUp();
        // Custom rights without a key for any group: nobody but full rights.
        putFolderWithProps(kHidden, kMain, "Hidden", sheetOf({{"!c", "1"}}), {}, {20});
        forgetCaches();
    }
};

TEST_F(GridListsDb, AccessFilterLeavesOutUnreadableRecords) {
    Grid grid;
    GridStore& m = grid.Model();
    m.Column(m.AddColumn("-1")).hidden = true;
    m.SetValueType(1, gtInt32);
    m.SetHeaderRows(0);
    for (int32_t id : {10, 20, 11, 20, 999}) m.AddIdRow(id);
    m.AddSelection(0, 2);
    m.AddSelection(1, 1);
    EXPECT_EQ(grListedRecordIds(grid, false), (Ids{10, 20, 11, 20, 999}));
    EXPECT_EQ(grListedRecordIds(grid, true), (Ids{10, 11}));
    EXPECT_EQ(grSelectedRecordIds(grid, false), (Ids{10, 20, 11, 20}));
    EXPECT_EQ(grSelectedRecordIds(grid, true), (Ids{10, 11}));
}

}  // namespace
}  // namespace kzmtest
