// Filling record grids from id lists on the records test database: plain
// rows in a given order, grouping levels with hidden columns, summaries and
// their caption expressions, group styles, the one-time widening, and the
// record-list routines built on it.
#include <QTest>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "grids/gridview.h"
#include "persist/lookups.h"
#include "records_db.h"
#include "sheets/grouprows.h"
#include "sheets/rowfill.h"
#include "sheets/sheetgrid.h"
#include "sheets/tablesheet.h"
#include "ui/geometry.h"

namespace kzmtest {
namespace {

// Drives tsGroupRows and the record-list routines grFillRecords, grShowRecordRow and
// grRefillAllRows on a Grid over the records test database. Each test calls setUp to build the
// sheet's parameter string and hand it to the grid through tsSet, then fills the grid from a list
// of ids and reads rows, columns, group levels and styles back from grid.Model(). The row-index
// cache, the form and rule maps and the default back colour live outside the grid, so SetUp and
// TearDown reset them around the tests.
struct GroupRows : RecordsDbTest {
    void SetUp() override {
        RecordsDbTest::SetUp();
        GridRowIndexCache = -1;
        grid.resize(500, 300);
    }
    void TearDown() override {
        txtIdMapClear(GridFormIds);
        txtIdMapClear(GridNoRules);
        GridDefaultBackColor = 0;
        RecordsDbTest::TearDown();
    }
    // Called by the tests themselves, unlike the SetUp hook. Elements 1 and 6 become grid columns
    // 4 and 5, behind three leading columns. The extra keys are set last, so a test can override a
    // default.
    void setUp(std::vector<std::pair<std::string, std::string>> extra) {
        std::string s;
        std::string name = "S";
        tsSetDefaults(s, kPerson, 2001, 1, name);
        ParSet(s, "ts_col_n", "2");
        ParSet(s, "ts_col_id0", "1");
        ParSet(s, "ts_col_id1", "6");
        ParSet(s, "ts_col_width1", "1500");
        for (const auto& [k, v] : extra) ParSet(s, k, v);
        tsSet(grid, s);
    }
    // Data rows are numbered from 1 and leave out headers. std::get throws if an id cell holds
    // anything but an int32_t.
    std::vector<int32_t> rowIds() {
        std::vector<int32_t> ids;
        for (int32_t r = 1; r <= grid.Model().DataRows(); ++r)
            ids.push_back(std::get<int32_t>(grid.Model().Cell(r, kGridIdCol)));
        return ids;
    }
    Grid grid;
};

TEST_F(GroupRows, PlainRowsInTheGivenOrder) {
    // A field id of 0 in the first slot ends the levels: field 5 in the second slot adds neither a
    // level nor a column.
    setUp({{"ts_group_id0", "0"}, {"ts_group_id1", "5"}});
    // Taken by value, so the later comparison is with the style as it was before the fill.
    const GridStyle before = grid.Model().Style("GroupHeader");
    // The second list holds zero-based positions in the first: 2, 0, 1 picks 12, 10, 11.
    tsGroupRows(grid, {10, 11, 12}, {2, 0, 1}, false);
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{12, 10, 11}));
    EXPECT_EQ(grid.Model().GroupLevels(), 0);
    EXPECT_EQ(grid.Model().Cols(), 5);
    EXPECT_EQ(grid.Model().Column(4).width, 1500);
    EXPECT_EQ(grid.Model().Style("GroupHeader").backColor, before.backColor);
    EXPECT_EQ(grid.Model().CellText(1, kGridFillCol), "0");
    EXPECT_EQ(grid.Model().CellText(1, 4), "");  // filled later, when in view
    // The three earlier rows are replaced, not added to, and the ids keep the order given.
    grFillRecords(grid, {11, 10}, false);
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{11, 10}));
    grShowRecordRow(grid, 10);
    EXPECT_EQ(grid.Row(), 2);
    // An id without a row leaves the current row where it was.
    grShowRecordRow(grid, 999);
    EXPECT_EQ(grid.Row(), 2);
}

TEST_F(GroupRows, LevelsSummariesAndStyles) {
    // In the ts_grcalc keys the first digit is the level and the last the slot; f names the field,
    // o the operation and t the text. Slot 1 of level 0 has field 0 and is skipped, yet slot 2 is
    // still read and becomes calcs[1], called GroupCalc(2) in the caption.
    setUp({{"ts_group_id0", "5"}, {"ts_group_id1", "3"},
           {"ts_grcalc0f0", "6"}, {"ts_grcalc0o0", "0"}, {"ts_grcalc0t0", "Total: "},
           {"ts_grcalc0f1", "0"},
           {"ts_grcalc0f2", "6"}, {"ts_grcalc0o2", "1"}, {"ts_grcalc0t2", "Avg: "},
           {"ts_grcalc1f0", "6"}, {"ts_grcalc1o0", "2"}, {"ts_grcalc1t0", "Bob's"},
           {"ts_gr_no_footer1", "1"}});
    // With -1 in place of positions, rows are still made for all three ids.
    tsGroupRows(grid, {10, 11, 12}, {-1}, false);
    GridStore& m = grid.Model();
    // Two hidden grouping columns, captioned with the fields' names.
    ASSERT_EQ(m.Cols(), 7);
    EXPECT_EQ(m.Column(6).key, "5");
    EXPECT_EQ(m.Column(6).caption, "Born");
    EXPECT_TRUE(m.Column(6).hidden);
    EXPECT_EQ(m.Column(7).key, "3");
    EXPECT_EQ(m.Column(7).caption, "Loop");
    EXPECT_NE(m.CellText(1, 6), "");
    EXPECT_EQ(m.CellText(3, 6), "");  // Cy has no date
    EXPECT_EQ(m.Column(5).valueType, gtDouble);  // a summed column

    ASSERT_EQ(m.GroupLevels(), 2);
    const GridGroupLevel& l0 = m.GroupLevel(0);
    EXPECT_TRUE(l0.footer);
    EXPECT_EQ(l0.footerCaption, "' ' & ' Total: ' & GroupCalc(1) & ' Avg: ' & GroupCalc(2)");
    EXPECT_TRUE(l0.calcLine);
    ASSERT_EQ(l0.calcs.size(), 2U);
    EXPECT_EQ(l0.calcs[0].kind, gcSum);
    EXPECT_EQ(l0.calcs[1].kind, gcAverage);
    EXPECT_EQ(l0.calcs[1].columnKey, "6");
    const GridGroupLevel& l1 = m.GroupLevel(1);
    // With its footer turned off, level 1 carries the summary in its header caption instead. The
    // quote in Bob's is doubled there, since the caption is an expression and a single one would
    // end the string literal.
    EXPECT_FALSE(l1.footer);
    EXPECT_FALSE(l1.calcLine);
    EXPECT_EQ(l1.headerCaption,
              "GroupColCaption & ': ' & GroupingValue & ','&' ' & ' Bob''s' & GroupCalc(1)");
    EXPECT_EQ(l1.calcs[0].kind, gcCount);

    EXPECT_EQ(m.Style("GroupHeader").backColor, kGroupHeaderBack);
    EXPECT_TRUE(m.Style("GroupHeader").font.bold);
    EXPECT_EQ(m.Style("GroupFooter").backColor, kGroupFooterBack);
    EXPECT_FALSE(m.Style("GroupFooter").font.bold);
    EXPECT_EQ(m.Style("GroupFooter").font.name, "Arial");

    // Column 4 widened once by 10 pixels per level.
    EXPECT_EQ(m.Column(4).width, 1500 + 2 * 10 * TwipsPerPixelX);
    // This mark in the grid's Tag stops the next tsGroupRows from widening the column again. At 15
    // twips per pixel the width stays 1800 rather than growing to 2100.
    EXPECT_EQ(ParGet(grid.Tag, "col4_group_resized"), "1");
    tsGroupRows(grid, {10, 11}, {-1}, false);
    EXPECT_EQ(m.Column(4).width, 1500 + 2 * 10 * TwipsPerPixelX);
    // The hidden grouping columns are reused: 3 leading, 2 sheet and 2 grouping columns, not 9 in
    // all.
    EXPECT_EQ(m.Cols(), 7);
    // A header row caption shows the grouping column's caption and value.
    for (int32_t i = 0; i < m.RowIndexCount(); ++i)
        if (m.RowKind(i) == grkGroupHeader && m.GroupAt(i) >= 0 && m.Groups()[static_cast<size_t>(m.GroupAt(i))].level == 1) {
            // rfind with position 0 is a prefix test. Only the first level 1 header is looked at.
            EXPECT_EQ(m.GroupRowText(i).rfind("Loop: ", 0), 0U) << m.GroupRowText(i);
            break;
        }
}

TEST_F(GroupRows, OwnStylesAndCollapsedGroups) {
    // The digit in the ts_gr_font, backcol and forecol keys picks the style, 0 for the header and
    // 1 for the footer, not a grouping level. In the font text the second field is italic and the
    // last the size.
    setUp({{"ts_group_id0", "1"}, {"ts_collapse", "1"}, {"ts_gr_font0", "False\rTrue\rArial\r9"},
           {"ts_gr_backcol0", "255"}, {"ts_gr_forecol0", "5"}, {"ts_gr_font1", "True\rFalse\rArial\r11"},
           {"ts_gr_backcol1", "7"}});
    tsGroupRows(grid, {10, 11, 12}, {}, false);
    GridStore& m = grid.Model();
    EXPECT_EQ(m.Cols(), 5);  // the grouping field is a sheet column
    EXPECT_EQ(m.Style("GroupHeader").backColor, 255);
    EXPECT_TRUE(m.Style("GroupHeader").font.italic);
    EXPECT_EQ(m.Style("GroupFooter").font.size, 11);
    EXPECT_EQ(m.Style("GroupFooter").backColor, 7);
    // Without a group the loop below would pass without checking anything.
    ASSERT_FALSE(m.Groups().empty());
    for (const GridGroup& g : m.Groups()) EXPECT_TRUE(g.collapsed);
}

TEST_F(GroupRows, NoRowsHidesTheHeaderWhenAsked) {
    setUp({{"ts_header_hide", "1"}});
    tsGroupRows(grid, {}, {-1}, true);
    EXPECT_EQ(grid.Model().DataRows(), 0);
    EXPECT_EQ(grid.Model().HeaderRows(), 0);
    // The same sheet settings bring the header back as soon as there is a row.
    tsGroupRows(grid, {10}, {-1}, false);
    EXPECT_EQ(grid.Model().HeaderRows(), 1);
}

TEST_F(GroupRows, RefillTestsHiddenRowsAgain) {
    setUp({});
    // Cells are filled only for rows in view, so the grid has to be on screen before the texts can
    // be checked.
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grFillRecords(grid, {10, 20, 11}, true);
    // Record 20 is unreadable here: its row stays in the grid, hidden and with fill state 2.
    EXPECT_TRUE(grid.Model().RowHidden(2));
    EXPECT_EQ(grid.Model().CellText(2, kGridFillCol), "2");
    // A planted text in a row already filled: only a real refill turns it back into "Ann".
    grid.Model().SetCell(1, 4, GridValue{std::string("old")});
    // The user may now read the hidden folder.
    lookupHooks().folderAccess = [](int32_t) -> int16_t { return 3; };
    // Answers cached under the old rights must go before the refill, or the new hook might not be
    // asked.
    forgetCaches();
    grRefillAllRows(grid);
    EXPECT_FALSE(grid.Model().RowHidden(2));
    EXPECT_EQ(grid.Model().CellText(2, 4), "Zed");
    EXPECT_EQ(grid.Model().CellText(1, 4), "Ann");
}

}  // namespace
}  // namespace kzmtest
