// Grouping without a view: the grouped order, row indexes and numbers among
// group rows, calculations, collapse and expand, and caption expressions.
#include <gtest/gtest.h>

#include <vector>

#include "grids/gridstore.h"

namespace {

// Records: id; city (grouping); amount (summed). Rows in data order:
//   1 id 10 Oslo 5      2 id 20 Bergen 7     3 id 30 oslo 1
//   4 id 40 Bergen 2    5 id 50 Oslo (not filled yet)
struct Grouped : ::testing::Test {
    void SetUp() override {
        g.AddColumn("-1");
        g.SetValueType(1, gtInt32);
        g.AddColumn("city");
        g.Column(2).caption = "City";
        g.AddColumn("amount");
        g.SetValueType(3, gtDouble);
        for (const char* row : {"10;Oslo;5", "20;Bergen;7", "30;oslo;1", "40;Bergen;2", "50;Oslo"}) g.AddRow(row);
        GridGroupLevel& level = g.AddGroup("city");
        level.footer = true;
        level.calcs = {{gcSum, "amount"}, {gcAverage, "amount"}, {gcCount, "amount"},
                       {gcMinimum, "amount"}, {gcMaximum, "amount"}};
        level.footerCaption = "' ' & ' Total: ' & GroupCalc(1) & ' Avg: ' & GroupCalc(2)";
    }
    // The rows in order as text: H/F group rows with their value, data rows by id.
    std::string order() {
        std::string out;
        for (int32_t i = g.HeaderRows(); i < g.RowIndexCount(); ++i) {
            int kind = g.RowKind(i);
            if (kind == grkData) out += std::to_string(std::get<int32_t>(g.Cell(g.RowNumberAt(i), 1)));
            else out += (kind == grkGroupHeader ? "H:" : "F:") + gridText(g.Groups()[size_t(g.GroupAt(i))].value);
            out += ' ';
        }
        return out;
    }
    GridStore g;
};

// Cells written in one call regroup and recalculate as SetCell does, and a
// call writing the values already there changes neither.
TEST_F(Grouped, CellsSetInOneCallRegroupAndRecalculate) {
    std::vector<GridValue> values = {GridValue(std::string("Bergen")), GridValue(10.0)};
    g.SetCells(1, 2, values);
    EXPECT_EQ(order(), "H:Bergen 10 20 40 F:Bergen H:oslo 30 50 F:oslo ");
    EXPECT_EQ(g.GroupCalc(0, 1), GridValue(19.0));
    EXPECT_EQ(g.GroupCalc(1, 1), GridValue(1.0));
    std::vector<GridValue> same = {GridValue(std::string("Bergen")), GridValue(10.0)};
    g.SetCells(1, 2, same);
    EXPECT_EQ(order(), "H:Bergen 10 20 40 F:Bergen H:oslo 30 50 F:oslo ");
    EXPECT_EQ(g.GroupCalc(0, 1), GridValue(19.0));
}

TEST_F(Grouped, RowsFollowTheirGroupsWithHeaderAndFooterRows) {
    // Groups in value order (texts without regard to case), rows in data order.
    EXPECT_EQ(order(), "H:Bergen 20 40 F:Bergen H:Oslo 10 30 50 F:Oslo ");
    // Row index against row number, with and without the header row.
    EXPECT_EQ(g.RowIndexOfNumber(2), 2);
    EXPECT_EQ(g.RowIndexOfNumber(1), 6);
    EXPECT_EQ(g.RowNumberAt(1), 0);  // a group row carries no data row
    EXPECT_EQ(g.RowKind(4), grkGroupFooter);
    g.SetHeaderRows(0);
    EXPECT_EQ(g.RowIndexOfNumber(1), 5);
    EXPECT_EQ(g.RowNumberAt(5), 1);
    EXPECT_EQ(g.Search(0, "-1", gsEqual, 30), 6);
}

TEST_F(Grouped, CalculationsCoverTheGroupsVisibleRows) {
    const auto& groups = g.Groups();
    ASSERT_EQ(groups.size(), 2u);
    // Bergen: 7, 2.
    EXPECT_EQ(g.GroupCalc(0, 1), GridValue(9.0));
    EXPECT_EQ(g.GroupCalc(0, 2), GridValue(4.5));
    EXPECT_EQ(g.GroupCalc(0, 3), GridValue(2));
    EXPECT_EQ(g.GroupCalc(0, 4), GridValue(2.0));
    EXPECT_EQ(g.GroupCalc(0, 5), GridValue(7.0));
    // Oslo: 5, 1 and a row not filled yet (counted, no number).
    EXPECT_EQ(g.GroupCalc(1, 1), GridValue(6.0));
    EXPECT_EQ(g.GroupCalc(1, 2), GridValue(3.0));
    EXPECT_EQ(g.GroupCalc(1, 3), GridValue(3));
    EXPECT_EQ(g.GroupRowText(9), "  Total: 6 Avg: 3");
    // Filling the row later updates the results; hiding a row drops it.
    g.SetCell(5, 3, 12.0);
    EXPECT_EQ(g.GroupCalc(1, 1), GridValue(18.0));
    EXPECT_EQ(g.GroupCalc(1, 5), GridValue(12.0));
    g.SetRowHidden(5, true);
    EXPECT_EQ(g.GroupCalc(1, 1), GridValue(6.0));
    EXPECT_EQ(g.GroupCalc(1, 3), GridValue(2));
    // No such calculation: empty.
    EXPECT_EQ(g.GroupCalc(1, 6), GridValue{});
    EXPECT_EQ(g.GroupCalc(7, 1), GridValue{});
}

TEST_F(Grouped, AGroupWithoutNumbersHasNoMinimumMaximumOrAverage) {
    g.SetCell(2, 3, GridValue{});
    g.SetCell(4, 3, GridValue{});
    EXPECT_EQ(g.GroupCalc(0, 1), GridValue(0.0));
    EXPECT_EQ(g.GroupCalc(0, 2), GridValue{});
    EXPECT_EQ(g.GroupCalc(0, 4), GridValue{});
    EXPECT_EQ(g.GroupCalc(0, 5), GridValue{});
    EXPECT_EQ(g.GroupCalc(0, 3), GridValue(2));
}

TEST_F(Grouped, HeaderCaptionWithoutFooterCarriesTheSummaries) {
    GridGroupLevel& level = g.GroupLevel(0);
    level.footer = false;
    level.headerCaption = "GroupColCaption & ': ' & GroupingValue & ','&' ' & ' Total: ' & GroupCalc(1) & ' Avg: ' & GroupCalc(2)";
    EXPECT_EQ(order(), "H:Bergen 20 40 H:Oslo 10 30 50 ");
    EXPECT_EQ(g.GroupRowText(1), "City: Bergen,  Total: 9 Avg: 4.5");
}

TEST_F(Grouped, CollapseAndExpandKeepRowNumbers) {
    g.AddSelection(2, 3);
    g.CollapseAll();
    EXPECT_TRUE(g.Selection().empty());  // the indexes meant other rows
    EXPECT_EQ(order(), "H:Bergen H:Oslo ");
    EXPECT_EQ(g.RowIndexOfNumber(1), -1);
    EXPECT_EQ(g.DataRows(), 5);
    g.SetGroupCollapsed(1, false);
    EXPECT_EQ(order(), "H:Bergen H:Oslo 10 30 50 F:Oslo ");
    // Regrouping after a grouping value changed keeps the groups' states.
    g.SetCell(3, 2, std::string("Bergen"));
    EXPECT_EQ(order(), "H:Bergen H:Oslo 10 50 F:Oslo ");
    g.ExpandAll();
    EXPECT_EQ(order(), "H:Bergen 20 30 40 F:Bergen H:Oslo 10 50 F:Oslo ");
}

TEST_F(Grouped, TwoLevelsNestAndRowsAddedLaterJoinTheirGroup) {
    g.AddColumn("kind");
    g.SetCell(1, 4, std::string("b"));
    g.SetCell(3, 4, std::string("a"));
    g.SetCell(5, 4, std::string("b"));
    g.GroupLevel(0).footer = false;
    g.AddGroup("kind");
    // A group shows the value of its first row ("oslo" sorts first by kind).
    EXPECT_EQ(order(), "H:Bergen H: 20 40 H:oslo H:a 30 H:b 10 50 ");
    EXPECT_EQ(g.Groups()[1].parent, 0);
    g.AddRow("60;Bergen;1;a");
    EXPECT_EQ(order(), "H:Bergen H: 20 40 H:a 60 H:oslo H:a 30 H:b 10 50 ");
    g.ClearGrouping();
    EXPECT_EQ(order(), "10 20 30 40 50 60 ");
}

TEST_F(Grouped, GroupRowsTakeTheirPlaceInTheLayout) {
    g.SetDefaultRowHeight(300);
    // Rows: H 20 40 F H 10 30 50 F; the first group header starts the body.
    EXPECT_EQ(g.BodyHeight(), 9 * 300);
    g.SetRowHidden(4, true);  // id 40
    EXPECT_EQ(g.BodyHeight(), 8 * 300);
    EXPECT_EQ(g.RowIndexAtOffset(600), 4);  // past the hidden row
}

TEST(GridCaption, ExpressionsJoinTermsAndShowMalformedOnesAsWritten) {
    GridCaptionContext ctx;
    ctx.columnCaption = "City";
    ctx.groupingValue = "Oslo";
    ctx.count = 3;
    ctx.calc = [](int n) { return n == 1 ? std::string("42") : std::string(); };
    struct Case {
        const char* expression;
        const char* text;
        bool ok;
    } cases[] = {
        {"", "", true},
        {"'a' & 'b'", "ab", true},
        {"GroupColCaption & ': ' & GroupingValue", "City: Oslo", true},
        {"groupcolcaption&':'&GROUPINGVALUE", "City:Oslo", true},
        {"'It''s ' & GroupCalc( 1 ) & \" of \" & GroupCount", "It's 42 of 3", true},
        {"GroupCalc(2) & 'x'", "x", true},
        {"12 & '-' & -1.5", "12--1.5", true},
        {"'open", "'open", false},
        {"'a' 'b'", "'a' 'b'", false},
        {"Bogus", "Bogus", false},
        {"GroupCalc(x)", "GroupCalc(x)", false},
        {"'a' &", "'a' &", false},
    };
    for (const auto& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(gridEvalCaption(c.expression, ctx, &ok), c.text) << c.expression;
        EXPECT_EQ(ok, c.ok) << c.expression;
    }
}

}  // namespace
