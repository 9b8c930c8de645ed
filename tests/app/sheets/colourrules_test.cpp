// Colour rules on records built in memory: the first matching rule wins,
// columns without rules are remembered, a changed text rebuilds the cache,
// older-layout rule texts, unreadable rules, the rule limit, the captions,
// and the cells a grid fill colours.
#include <gtest/gtest.h>

#include "core/txtutil.h"
#include "grids/gridview.h"
#include "persist_fixture.h"
#include "records/rulesets.h"
#include "records_fixture.h"
#include "sheets/colourrules.h"
#include "sheets/rowfill.h"
#include "sheets/sheetgrid.h"
#include "sheets/tablesheet.h"
#include "sheets_fixture.h"

namespace kzmtest {
namespace {

// These numbers serve both as element ids in the rules and as column ids in the sheet, so a rule
// on kCity can still belong to column 1.
constexpr int32_t kName = 1, kCity = 2;

// A rule set of form 1 in the current layout: the comment line, then
// field == value for each pair, joined by AND.
std::string equalsText(std::vector<std::pair<int32_t, std::string>> conditions) {
    // The comment line is a rule of its own and comes first, so a single condition gives two rules
    // in the set.
    RuleSet set;
    set.formId = 1;
    Rule comment;
    ParSet(comment.props, "comment", "1");
    set.rules.push_back(comment);
    for (const auto& [field, value] : conditions) {
        Rule r;
        r.leftId = field;
        r.op = 3;
        // The compared text is stored behind a leading "0": "Ann" becomes "0Ann". The older layout
        // below does the same.
        r.value = "0" + value;
        set.rules.push_back(r);
    }
    // The count includes the comment line and is taken after the last rule was added, so that it
    // agrees with the vector when the set is turned into text.
    set.ruleCount = static_cast<int16_t>(set.rules.size());
    return frRuleSetToText(set);
}

// The same condition in the older layout (no comment line).
std::string olderEqualsText(int32_t field, const std::string& value) {
    // Eleven fields are joined by character 5. The field id is the eighth, the operator 3 the
    // ninth, and the value goes last, encoded.
    const std::string S(1, '\x05');
    return "1" + S + "3" + S + "False" + S + "Old" + S + "False" + S + "" + S + "1" + S +
           std::to_string(field) + S + "3" + S + txtEncode("") + S + txtEncode("0" + value);
}

struct ColourRules : SheetsTest {
    void SetUp() override {
        SheetsTest::SetUp();
        addForm(1, "People", {makeElement(kName, ekText, "Name"), makeElement(kCity, ekText, "City")});
        // The cache is global, so it is emptied before and after each test; otherwise entries from
        // an earlier test could answer for this one.
        grClearColorRuleCache();
    }
    void TearDown() override {
        grClearColorRuleCache();
        // Setting up a real grid can leave entries in these global maps, which would outlive the
        // grid.
        txtIdMapClear(GridFormIds);
        txtIdMapClear(GridNoRules);
        GridDefaultBackColor = 0;
        SheetsTest::TearDown();
    }
    static RecordRec person(int32_t id, const std::string& name, const std::string& city) {
        return makeRecord(id, 3, 1, {{kName, name}, {kCity, city}});
    }
    // Column 1: rule 0 Name = Ann (255 on 1), rule 1 City = Oslo (65280 on 2).
    static std::string twoRules() {
        // Keys are built from the column id and the rule's index from 0. cola holds the back
        // colour and colb the fore colour, so cr_1_cola1 is the back colour of column 1's second
        // rule.
        return sheetOf({{"cr_1_n", "2"}, {"cr_1_rule0", equalsText({{kName, "Ann"}})},
                        {"cr_1_cola0", "255"}, {"cr_1_colb0", "1"},
                        {"cr_1_rule1", equalsText({{kCity, "Oslo"}})},
                        {"cr_1_cola1", "65280"}, {"cr_1_colb1", "2"}});
    }
    struct Result {
        int32_t back, fore;
        int16_t count;
    };
    static Result colours(const RecordRec& r, const std::string& text, int32_t col, int16_t count = 0) {
        // Both colours start at 0, so a -1 in the result shows that the routine wrote "no colour"
        // itself. The count goes in as the caller's value, which lets a test see whether it was
        // replaced.
        Result out{0, 0, count};
        grRuleColors(r, text, col, out.back, out.fore, out.count);
        return out;
    }
};

TEST_F(ColourRules, FirstMatchingRuleWins) {
    const std::string text = twoRules();
    struct Case {
        const char* name;
        RecordRec record;
        int32_t back, fore;
    };
    const Case cases[] = {
        {"both match: the lower rule", person(10, "Ann", "Oslo"), 255, 1},
        {"second only", person(11, "Bob", "Oslo"), 65280, 2},
        {"letter case ignored", person(12, "ann", "Rome"), 255, 1},
        {"none", person(13, "Cy", "Rome"), -1, -1},
    };
    for (const Case& c : cases) {
        const Result r = colours(c.record, text, 1);
        EXPECT_EQ(r.back, c.back) << c.name;
        EXPECT_EQ(r.fore, c.fore) << c.name;
        // The count is the number of rules the column has, not of those that match: it is 2 even
        // for the record that matches none.
        EXPECT_EQ(r.count, 2) << c.name;
    }
    // Four records were asked about with the same text and column, and they share one entry.
    EXPECT_EQ(ColorRuleCache.entries.size(), 1U);
}

TEST_F(ColourRules, ColumnsWithoutRulesAreRemembered) {
    const std::string text = twoRules();
    // The sheet has no cr_2_ keys. The City rule belongs to column 1, so column 2 has no rules and
    // the 5 passed in is replaced by 0.
    Result r = colours(person(10, "Ann", "Oslo"), text, kCity, 5);
    EXPECT_EQ(r.back, -1);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(txtIdMapGet(ColorRuleCache.ruleLess, kCity), 1);
    // Known to have none: the caller's count stays.
    r = colours(person(10, "Ann", "Oslo"), text, kCity, 5);
    EXPECT_EQ(r.back, -1);
    EXPECT_EQ(r.count, 5);
    // A column without rules is kept in the ruleLess map alone and takes up no entry.
    EXPECT_TRUE(ColorRuleCache.entries.empty());
}

TEST_F(ColourRules, ChangedTextRebuildsTheCache) {
    std::string text = twoRules();
    EXPECT_EQ(colours(person(10, "Ann", "Oslo"), text, 1).back, 255);
    // "255" and "256" are equally long, so comparing the lengths of the texts would not notice
    // this change.
    ParSet(text, "cr_1_cola0", "256");  // one character differs
    EXPECT_EQ(colours(person(10, "Ann", "Oslo"), text, 1).back, 256);
    EXPECT_EQ(ColorRuleCache.text, text);
    ParSet(text, "cr_1_rule0", equalsText({{kName, "Bob"}}));
    // Rule 0 now wants Bob, so Ann from Oslo falls through to rule 1 and gets its 65280.
    EXPECT_EQ(colours(person(10, "Ann", "Oslo"), text, 1).back, 65280);
}

TEST_F(ColourRules, OlderLayoutUnreadableRulesAndTheLimit) {
    const std::string older = sheetOf({{"cr_1_n", "1"}, {"cr_1_rule0", olderEqualsText(kName, "Ann")},
                                       {"cr_1_cola0", "7"}, {"cr_1_colb0", "8"}});
    EXPECT_EQ(colours(person(10, "Ann", "Rome"), older, 1).back, 7);
    EXPECT_EQ(colours(person(11, "Bob", "Rome"), older, 1).back, -1);

    // A rule that cannot be read never matches; the next one still does.
    const std::string S(1, '\x05');
    // The second field of the first rule is larger than a 32-bit integer can hold. The second rule
    // matches Ann, so back colour 2 shows that the search went on.
    const std::string bad = sheetOf({{"cr_1_n", "2"}, {"cr_1_rule0", "-10" + S + "99999999999" + S + "7"},
                                     {"cr_1_cola0", "1"}, {"cr_1_rule1", equalsText({{kName, "Ann"}})},
                                     {"cr_1_cola1", "2"}});
    EXPECT_EQ(colours(person(10, "Ann", "Rome"), bad, 1).back, 2);

    // Rules past the 17th are ignored.
    std::string many = sheetOf({{"cr_1_n", "20"}});
    // Only rule 18 names Ann. With rules 0 to 16 read, nothing matches and the colour is -1; if
    // rule 18 were read, 118 would come out.
    for (int i = 0; i < 20; ++i) {
        ParSet(many, "cr_1_rule" + std::to_string(i), equalsText({{kName, i == 18 ? "Ann" : "Nobody"}}));
        ParSet(many, "cr_1_cola" + std::to_string(i), std::to_string(100 + i));
    }
    const Result r = colours(person(10, "Ann", "Rome"), many, 1);
    EXPECT_EQ(r.count, 17);
    EXPECT_EQ(r.back, -1);
}

TEST_F(ColourRules, Captions) {
    // A count above 0 is added to the sign, while a count of 0 and a missing key both leave the
    // bare sign.
    EXPECT_EQ(grColorRuleCaption(sheetOf({{"cr_57_n", "3"}}), "57"), "<=> 3");
    EXPECT_EQ(grColorRuleCaption(sheetOf({{"cr_57_n", "0"}}), "57"), "<=>");
    EXPECT_EQ(grColorRuleCaption("", "57"), "<=>");
}

TEST_F(ColourRules, GridCellsTakeTheRuleColours) {
    std::string sheet;
    std::string name = "S";
    tsSetDefaults(sheet, 1, 2001, 1, name);
    ParSet(sheet, "ts_col_n", "2");
    ParSet(sheet, "ts_col_id0", "1");
    ParSet(sheet, "ts_col_id1", "2");
    ParSet(sheet, "ts_col_width1", "1500");
    // The 1 at the end is the column's id here, not its position as in ts_col_id1: the last two
    // checks find 999 and 5 in column 1, which stands at position 0.
    ParSet(sheet, "ts_col_colb1", "999");
    ParSet(sheet, "ts_col_colf1", "5");
    std::vector<std::string> names, values;
    const int n = ParParse(twoRules(), names, values);
    // The rule keys are copied one by one into the sheet, which keeps the column settings made
    // above.
    for (int i = 0; i < n; ++i) ParSet(sheet, names[static_cast<size_t>(i)], values[static_cast<size_t>(i)]);
    Grid grid;
    tsSet(grid, sheet);
    // 0 means that the grid is not marked as free of rules, since column 1 has two.
    EXPECT_EQ(txtIdMapGet(GridNoRules, grid.hWnd()), 0);
    GridStore& m = grid.Model();
    // The row is first added with just its id; filling it then brings the text and the colours.
    m.AddIdRow(10);
    grFillRecordRow(grid, 1, person(10, "Ann", "Rome"));
    const int col1 = m.ColumnNumber("1");
    const int col2 = m.ColumnNumber("2");
    EXPECT_EQ(m.CellText(1, col1), "Ann");
    // Checked with ASSERT because the style is read right after it.
    ASSERT_TRUE(m.HasCellStyle(1, col1));
    EXPECT_EQ(m.CellStyle(1, col1).backColor, 255);
    EXPECT_EQ(m.CellStyle(1, col1).foreColor, 1);
    EXPECT_FALSE(m.HasCellStyle(1, col2));  // no rules: left alone
    // Refilled for a record no rule matches: the column's colours again.
    grFillRecordRow(grid, 1, person(10, "Cy", "Rome"));
    EXPECT_EQ(m.CellStyle(1, col1).backColor, 999);
    EXPECT_EQ(m.CellStyle(1, col1).foreColor, 5);
}

}  // namespace
}  // namespace kzmtest
