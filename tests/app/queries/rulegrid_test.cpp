// The rule-list grid: rule sets turned into rows (keys, indentation,
// connectors), the rule buttons' states and actions, adding a rule with the
// brackets moved and the 32-rule refusal, and the rule buffer shared by two
// grids (copy, cut, paste onto a rule with brackets, paste at the limit,
// an empty buffer).
#include <QPushButton>

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "dialogs/inputdlg.h"
#include "dialogs/targets.h"
#include "grids/gridview.h"
#include "persist/dbclose.h"
#include "queries/rulegrid.h"
#include "queries_fixture.h"
#include "records/ruleedit.h"
#include "records/ruleeval.h"
#include "sheets/gridlists.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

struct Row {
    std::string key;
    std::string text;
};

std::vector<Row> rowsOf(const Grid& grid) {
    std::vector<Row> out;
    const GridStore& s = grid.Model();
    for (int32_t i = s.HeaderRows(); i < s.RowIndexCount(); ++i)
        out.push_back({rgRowKey(grid, i), s.CellText(s.RowNumberAt(i), 1)});
    return out;
}

// The text of a rule row: the indentation of its level, the rule's text and
// what follows it.
std::string ruleRow(int level, const Rule& r, const std::string& tail = {}) {
    return adIndentText(static_cast<int16_t>(level), 0, "") + adRuleText(10, r) + tail;
}

std::string prop(const RuleSet& set, int i, const char* key) { return ParGet(set.rules.at(i).props, key); }

class RuleGridTest : public QueriesTest {
protected:
    void SetUp() override {
        QueriesTest::SetUp();
        for (size_t i = 0; i < 7; ++i) {
            butt[i] = std::make_unique<QPushButton>();
            host.ruleButt[i] = butt[i].get();
        }
        for (size_t i = 0; i < 3; ++i) {
            buff[i] = std::make_unique<QPushButton>();
            host.ruleBuffButt[i] = buff[i].get();
        }
        grid.resize(400, 300);
        AND = txtGet(2600, 0);
        OR = txtGet(2600, 1);
    }
    void select(Grid& g, const std::string& key) { ASSERT_TRUE(grSelectRowByKey(g, key)) << key; }

    Grid grid;
    RuleGridHost host;
    std::array<std::unique_ptr<QPushButton>, 7> butt;
    std::array<std::unique_ptr<QPushButton>, 3> buff;
    // The connector words (the texts are loaded in SetUp).
    std::string AND, OR;
};

TEST_F(RuleGridTest, RuleSetsBecomeRows) {
    const Rule a = rule("a"), b = rule("b"), c = rule("c");
    struct Case {
        const char* name;
        RuleSet set;
        std::vector<Row> rows;  // the status row's text is not compared
    };
    const std::vector<Case> cases = {
        // The worked example: "(" before the first rule, OR, then a ")"
        // row carrying the AND to the last rule.
        {"worked example",
         clientsSet({{"br_o", "1"}}, {rule("a", {{"isor", "1"}}), rule("b", {{"br_c", "1"}, {"isor", "0"}}), c}),
         {{"comm0", ""}, {"br_o0", "(  "}, {"rule1", ruleRow(1, a, " " + OR)}, {"rule2", ruleRow(1, b)},
          {"br_c2", ")   " + AND}, {"rule3", ruleRow(0, c)}}},
        // More closed than opened: the level goes below 0, no indentation.
        {"closing more than opened",
         clientsSet({}, {rule("a", {{"br_c", "2"}}), b}),
         {{"comm0", ""}, {"rule1", ruleRow(0, a)}, {"br_c1", ")  )   " + AND}, {"rule2", ruleRow(0, b)}}},
        // Both kinds after a rule: the connector on a row of its own.
        {"both bracket kinds",
         clientsSet({{"br_o", "1"}}, {rule("a", {{"br_c", "1"}, {"br_o", "1"}, {"isor", "1"}}), rule("b", {{"br_c", "1"}})}),
         {{"comm0", ""}, {"br_o0", "(  "}, {"rule1", ruleRow(1, a)}, {"br_c1", ")  "}, {"isor1", OR},
          {"br_o1", "(  "}, {"rule2", ruleRow(1, b)}, {"br_c2", ")  "}}},
        // Only opening brackets: the connector goes on the rule row.
        {"opening only",
         clientsSet({}, {rule("a", {{"br_o", "1"}}), rule("b", {{"br_c", "1"}})}),
         {{"comm0", ""}, {"rule1", ruleRow(0, a, " " + AND)}, {"br_o1", "(  "}, {"rule2", ruleRow(1, b)},
          {"br_c2", ")  "}}},
        // The last rule shows a connector only with brackets opened after it.
        {"last rule opening", clientsSet({}, {rule("a", {{"br_o", "1"}})}),
         {{"comm0", ""}, {"rule1", ruleRow(0, a, " " + AND)}, {"br_o1", "(  "}}},
        {"last rule plain", clientsSet({}, {a, b}),
         {{"comm0", ""}, {"rule1", ruleRow(0, a, " " + AND)}, {"rule2", ruleRow(0, b)}}},
    };
    for (const Case& c : cases) {
        RuleSet set = c.set;
        rgBuildRuleGrid(grid, set);
        const std::vector<Row> got = rowsOf(grid);
        ASSERT_EQ(got.size(), c.rows.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].key, c.rows[i].key) << c.name << " row " << i;
            if (i > 0) EXPECT_EQ(got[i].text, c.rows[i].text) << c.name << " row " << i;
        }
        // The first row after the status row is current.
        EXPECT_EQ(grCurrentRowKey(grid), c.rows[1].key) << c.name;
    }
}

TEST_F(RuleGridTest, AnEmptySetGainsItsCommentRule) {
    RuleSet set;
    set.formId = 10;
    rgBuildRuleGrid(grid, set);
    EXPECT_EQ(set.ruleCount, 1);
    EXPECT_EQ(ParGet(set.rules.at(0).props, "comment"), "1");
    const auto rows = rowsOf(grid);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].key, "comm0");
    int32_t colour = 0;
    EXPECT_EQ(rows[0].text, adRuleSetStatusText(set, colour));
    EXPECT_EQ(grid.Model().CellStyle(1, 1).backColor, colour);
    // Only "(" works on the status row of a set without conditions.
    rgUpdateRuleButtons(host, grid, set);
    EXPECT_EQ(grCurrentRowKey(grid), "comm0");
    const std::array<bool, 5> expected = {false, false, false, true, false};
    for (size_t b = 2; b <= 6; ++b) EXPECT_EQ(butt[b]->isEnabled(), expected[b - 2]) << "button " << b;
}

TEST_F(RuleGridTest, ButtonStatesFollowTheCurrentRow) {
    // Rows: comm0, br_o0, rule1, rule2, br_c2, rule3.
    RuleSet example = clientsSet({{"br_o", "1"}}, {rule("a", {{"isor", "1"}}), rule("b", {{"br_c", "1"}}), rule("c")});
    // Rows: comm0, br_o0, rule1, br_c1 (last row closes rule 1).
    RuleSet closing = clientsSet({{"br_o", "1"}}, {rule("a", {{"br_c", "1"}})});
    struct Case {
        RuleSet* set;
        const char* key;
        std::array<bool, 5> enabled;  // buttons 2..6
    };
    const std::vector<Case> cases = {
        {&example, "comm0", {false, false, false, true, false}},
        {&example, "br_o0", {true, true, true, true, true}},
        {&example, "rule2", {true, true, true, true, true}},
        {&example, "rule3", {true, true, false, true, true}},  // the last row
        {&closing, "rule1", {true, true, false, true, false}},  // last row closes it; 2 rules
        {&closing, "br_c1", {true, true, false, true, false}},
    };
    for (const Case& c : cases) {
        rgBuildRuleGrid(grid, *c.set);
        select(grid, c.key);
        rgUpdateRuleButtons(host, grid, *c.set);
        for (size_t b = 2; b <= 6; ++b)
            EXPECT_EQ(butt[b]->isEnabled(), c.enabled[b - 2]) << c.key << " button " << b;
    }
    // No current row: all off.
    grid.Model().RemoveAllRows();
    rgUpdateRuleButtons(host, grid, example);
    for (size_t b = 2; b <= 6; ++b) EXPECT_FALSE(butt[b]->isEnabled());
}

TEST_F(RuleGridTest, ButtonActions) {
    struct Case {
        const char* name;
        RuleSet set;
        const char* key;
        int16_t button;
        std::function<void(const RuleSet&)> check;
        const char* currentAfter;
    };
    const std::vector<Case> cases = {
        {"delete hands brackets to a plain previous rule",
         clientsSet({{"br_o", "1"}}, {rule("a"), rule("b", {{"br_c", "1"}, {"isor", "1"}}), rule("c")}), "rule2", 3,
         [](const RuleSet& s) {
             EXPECT_EQ(s.ruleCount, 3);
             EXPECT_EQ(prop(s, 1, "br_c"), "1");
             EXPECT_EQ(prop(s, 1, "isor"), "1");
             EXPECT_EQ(s.rules[2].value, "0c");
         },
         nullptr},
        {"delete drops brackets when the previous rule has some",
         clientsSet({}, {rule("a", {{"br_o", "1"}}), rule("b", {{"br_c", "1"}})}), "rule2", 3,
         [](const RuleSet& s) {
             EXPECT_EQ(s.ruleCount, 2);
             EXPECT_EQ(prop(s, 1, "br_o"), "1");
             EXPECT_EQ(prop(s, 1, "br_c"), "");
         },
         "br_o1"},  // the last rule went: the last row is current
        {"delete an opening bracket", clientsSet({{"br_o", "2"}}, {rule("a")}), "br_o0", 3,
         [](const RuleSet& s) { EXPECT_EQ(prop(s, 0, "br_o"), "1"); }, nullptr},
        {"delete a closing bracket", clientsSet({}, {rule("a", {{"br_c", "2"}}), rule("b")}), "br_c1", 3,
         [](const RuleSet& s) { EXPECT_EQ(prop(s, 1, "br_c"), "1"); }, nullptr},
        {"toggle on a bracket row flips its rule's connector",
         clientsSet({}, {rule("a", {{"br_c", "1"}}), rule("b")}), "br_c1", 4,
         [](const RuleSet& s) { EXPECT_EQ(prop(s, 1, "isor"), "1"); }, nullptr},
        {"toggle from OR", clientsSet({}, {rule("a", {{"isor", "1"}}), rule("b")}), "rule1", 4,
         [](const RuleSet& s) { EXPECT_EQ(prop(s, 1, "isor"), "0"); }, nullptr},
        {"( on the status row", clientsSet({}, {rule("a")}), "comm0", 5,
         [](const RuleSet& s) { EXPECT_EQ(prop(s, 0, "br_o"), "1"); }, "br_o0"},
        {")", clientsSet({}, {rule("a"), rule("b")}), "rule1", 6,
         [](const RuleSet& s) { EXPECT_EQ(prop(s, 1, "br_c"), "1"); }, "br_c1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuleSet set = c.set;
        rgBuildRuleGrid(grid, set);
        select(grid, c.key);
        rgRuleButtonAction(grid, set, c.button);
        c.check(set);
        if (c.currentAfter) EXPECT_EQ(grCurrentRowKey(grid), c.currentAfter);
    }
}

TEST_F(RuleGridTest, InsertMovesTheBracketsToTheNewRule) {
    RuleSet set = clientsSet({{"br_o", "1"}}, {rule("a", {{"br_c", "1"}}), rule("z")});
    rgBuildRuleGrid(grid, set);
    select(grid, "rule1");
    ruleDialog = [](Rule& r) {
        r.leftId = 2;
        r.value = "0new";
        return true;
    };
    ASSERT_TRUE(rgInsertRule(grid, set, ""));
    ASSERT_EQ(set.ruleCount, 4);
    EXPECT_EQ(set.rules[2].value, "0new");
    EXPECT_EQ(set.rules[2].op, 3);  // the prepared rule went to the dialog
    EXPECT_EQ(prop(set, 2, "br_c"), "1");
    EXPECT_EQ(prop(set, 1, "br_c"), "0");
    EXPECT_EQ(grCurrentRowKey(grid), "rule2");

    // A cancelled dialog adds nothing.
    ruleDialog = nullptr;
    EXPECT_FALSE(rgInsertRule(grid, set, ""));
    EXPECT_EQ(set.ruleCount, 4);

    // A variable rule: named through the input box.
    ruleDialog = [](Rule&) { return true; };
    ScriptedModals modals;
    modals.expect("InputForm", [](QWidget& w) {
        auto& in = static_cast<InputForm&>(w);
        in.Text1.SetText("price");
        in.OkButt.Press();
    });
    grid.Model().RemoveAllRows();  // no current row: appended after the last rule
    ASSERT_TRUE(rgInsertRule(grid, set, "var"));
    EXPECT_EQ(set.ruleCount, 5);
    EXPECT_EQ(set.rules[4].leftId, -102);
    EXPECT_EQ(set.rules[4].leftText, "price");
    // A cancelled name adds nothing.
    modals.expect("InputForm", [](QWidget& w) { static_cast<InputForm&>(w).CancelButt.Press(); });
    EXPECT_FALSE(rgInsertRule(grid, set, "var"));
    EXPECT_EQ(set.ruleCount, 5);
    modals.verifyAllConsumed();
}

TEST_F(RuleGridTest, AFormulaRuleOpensTheEditorAsAQueryRule) {
    RuleSet set = clientsSet({}, {rule("a")});
    rgBuildRuleGrid(grid, set);
    select(grid, "rule1");
    ruleDialog = [](Rule&) { return true; };
    std::vector<CodeEditorRequest> opened;
    const std::string answer = "7";
    // The editor opens only on an open database.
    struct OpenDatabase {
        OpenDatabase() { NoDatabaseOpen = false; }
        ~OpenDatabase() { NoDatabaseOpen = true; }
    } open;
    dialogTargets().codeEditor = [&](const CodeEditorRequest& r) {
        opened.push_back(r);
        return EditorAnswer{answer, false};
    };
    ASSERT_TRUE(rgInsertRule(grid, set, "formula"));
    ASSERT_EQ(opened.size(), 1u);
    // The query rule's mode, the set's form counted from 0, no element,
    // shown (not converted).
    EXPECT_EQ(opened[0].insertKind, 4);
    EXPECT_EQ(opened[0].formIndex, 0);
    EXPECT_EQ(opened[0].elementId, -1);
    EXPECT_EQ(opened[0].convertText, "");
    EXPECT_EQ(set.rules[2].leftId, -101);
    EXPECT_EQ(set.rules[2].leftText, txtEncode(answer));
}

TEST_F(RuleGridTest, TheThirtySecondRuleIsTheLast) {
    std::vector<Rule> rules(31, rule("x"));
    RuleSet set = clientsSet({}, rules);
    ASSERT_EQ(set.ruleCount, 32);
    rgBuildRuleGrid(grid, set);
    ruleDialog = [](Rule&) { return true; };
    messages_->expect(glMsgArg(txtGet(1212, 4), 32), vbOK);
    EXPECT_FALSE(rgInsertRule(grid, set, ""));
    EXPECT_EQ(set.ruleCount, 32);
    EXPECT_EQ(ruleDialogOpened, 0);
}

TEST_F(RuleGridTest, TheBufferCarriesRulesBetweenGrids) {
    // Copy rules 1 and 2 (rows rule1 and rule2, with a bracket row between
    // them that is not copied) in one grid...
    RuleSet from = clientsSet({{"br_o", "1"}}, {rule("a", {{"isor", "1"}}), rule("b", {{"br_c", "1"}}), rule("c")});
    rgBuildRuleGrid(grid, from);
    GridStore& s = grid.Model();
    s.ClearSelection();
    s.AddSelection(0, 4);  // comm0, br_o0, rule1, rule2, br_c2
    rgRuleBufferOp(host, grid, from, "copy");
    ASSERT_EQ(ruleBuffer().rules.size(), 2u);
    EXPECT_EQ(ParGet(ruleBuffer().rules[0].props, "isor"), "1");
    EXPECT_EQ(ParGet(ruleBuffer().rules[1].props, "br_c"), "0");
    EXPECT_TRUE(buff[2]->isEnabled());

    // ...and paste them onto a rule with two closing brackets in another.
    Grid other;
    RuleSet into = clientsSet({{"br_o", "2"}}, {rule("x", {{"br_c", "2"}}), rule("y")});
    rgBuildRuleGrid(other, into);
    select(other, "rule1");
    rgRuleBufferOp(host, other, into, "paste");
    ASSERT_EQ(into.ruleCount, 5);
    EXPECT_EQ(into.rules[1].value, "0x");
    EXPECT_EQ(prop(into, 1, "br_c"), "0");
    EXPECT_EQ(into.rules[2].value, "0a");
    EXPECT_EQ(into.rules[3].value, "0b");
    EXPECT_EQ(prop(into, 3, "br_c"), "2");
    EXPECT_EQ(into.rules[4].value, "0y");
    // The buffer stays for further pastes.
    EXPECT_EQ(ruleBuffer().rules.size(), 2u);
}

TEST_F(RuleGridTest, CutDeletesOnlyTheCurrentRow) {
    RuleSet set = clientsSet({}, {rule("a"), rule("b"), rule("c")});
    rgBuildRuleGrid(grid, set);
    select(grid, "rule2");
    grid.Model().AddSelection(1, 1);  // rule1 selected as well
    rgRuleBufferOp(host, grid, set, "cut");
    ASSERT_EQ(ruleBuffer().rules.size(), 2u);
    ASSERT_EQ(set.ruleCount, 3);
    EXPECT_EQ(set.rules[1].value, "0a");
    EXPECT_EQ(set.rules[2].value, "0c");
}

TEST_F(RuleGridTest, APasteStoppedAtTheLimitKeepsTheBracketsBalanced) {
    std::vector<Rule> rules(29, rule("x"));
    rules.push_back(rule("last", {{"br_c", "1"}}));
    RuleSet set = clientsSet({{"br_o", "1"}}, rules);
    ASSERT_EQ(set.ruleCount, 31);
    ruleBuffer().rules = {rule("p"), rule("q"), rule("r")};
    rgBuildRuleGrid(grid, set);
    select(grid, "rule30");
    messages_->expect(glMsgArg(txtGet(1212, 4), 32), vbOK);
    rgRuleBufferOp(host, grid, set, "paste");
    ASSERT_EQ(set.ruleCount, 32);
    EXPECT_EQ(set.rules[31].value, "0p");
    EXPECT_EQ(prop(set, 30, "br_c"), "0");
    EXPECT_EQ(prop(set, 31, "br_c"), "1");
}

TEST_F(RuleGridTest, AnEmptyBufferPastesNothing) {
    RuleSet set = clientsSet({{"br_o", "1"}}, {rule("a", {{"br_c", "1"}})});
    const RuleSet before = set;
    rgBuildRuleGrid(grid, set);
    select(grid, "rule1");
    rgRuleBufferOp(host, grid, set, "paste");
    EXPECT_EQ(set, before);
    EXPECT_FALSE(buff[2]->isEnabled());
}

}  // namespace
}  // namespace kzmtest
