// The rule-set page (7) and the colour-rules page (18).
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/codeedit.h"
#include "props_fixture.h"
#include "records/rulesets.h"
#include "ui/timers.h"

namespace kzmtest {
namespace {

// Checks how the two rule pages turn stored text into controls and back. Page 7 reads a set from
// data.RuleSetNowSS into WorkRuleSet on Setup and writes it back on OK. Page 18 keeps its rules in
// data.crParSS under keys made of the list id and an index, with a separate count, and changes
// that string as soon as a rule is added, deleted or edited. Most tests fill data and call Setup
// directly, so data must be complete before Setup; the others go through the modal entry points.
// The helpers build the stored input.
Rule fieldRule(int32_t field, const std::string& value) {
    Rule r;
    r.op = 3;
    r.leftId = field;
    r.value = value;
    return r;
}

// A set of Clients: the comment rule and the given rules.
RuleSet clientsSet(std::vector<Rule> rules) {
    RuleSet set;
    set.formId = 10;
    Rule comment;
    ParSet(comment.props, "comment", "1");
    set.rules = {comment};
    for (Rule& r : rules) set.rules.push_back(r);
    // Counted before the blank rule is appended, so that last entry lies outside ruleCount: one
    // given rule makes ruleCount 2 with three entries in rules.
    set.ruleCount = static_cast<int16_t>(set.rules.size());
    set.rules.push_back(Rule{});
    return set;
}

// A default set selects entry 0, the any-type entry. The first menu action, which needs a record
// type, is then disabled, while the second stays usable. After OK the set holds just the comment
// rule.
TEST_F(PropsTest, AnEmptyRuleSetGetsItsCommentRuleAndAnyTypeDisablesFieldRules) {
    RuleSet set;
    modals_->expect("OptionsForm", [](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        EXPECT_EQ(f.RuleSetFormCombo.ListIndex(), 0);
        EXPECT_EQ(f.RuleSetFormCombo.List(0), txtGet(1242, 1));
        EXPECT_FALSE(f.ruleMenu.Menu().actions()[0]->isEnabled());
        EXPECT_TRUE(f.ruleMenu.Menu().actions()[1]->isEnabled());
        EXPECT_FALSE(f.ApplyButt.isEnabled());
        f.OkButt.Press();
    });
    ASSERT_TRUE(suEditRuleSet(set));
    EXPECT_EQ(set.ruleCount, 1);
    EXPECT_EQ(ParGet(set.rules[0].props, "comment"), "1");
}

TEST_F(PropsTest, ANewRecordTypeAsksAndOnlyYesDropsTheConditions) {
    struct Case {
        int answer;
        int32_t formId;
        int16_t rules;
        int selected;
    };
    // Combo entry 1 is Clients (10) and entry 2 is Orders (20). Yes moves to Orders; No and Cancel
    // both put the combo back on 1 and keep the set.
    const Case cases[] = {{vbYes, 20, 0, 2}, {vbNo, 10, 2, 1}, {vbCancel, 10, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        OptionsForm& f = form(1);
        f.data.RuleSetNowSS = frRuleSetToText(clientsSet({fieldRule(1, "0Ann")}));
        f.Setup(7);
        ASSERT_EQ(f.RuleSetFormCombo.ListIndex(), 1);
        EXPECT_TRUE(f.ruleMenu.Menu().actions()[0]->isEnabled());
        // Has to be queued first, because SetListIndex asks the question before it returns.
        messages_->expect(txtGet(1242, 0), c.answer);
        f.RuleSetFormCombo.SetListIndex(2);
        EXPECT_EQ(f.WorkRuleSet.formId, c.formId);
        // After Yes the rebuilt grid gives the empty set its comment rule.
        EXPECT_EQ(f.WorkRuleSet.ruleCount, c.answer == vbYes ? 1 : 2);
        EXPECT_EQ(f.RuleSetFormCombo.ListIndex(), c.selected);
        messages_->verifyAllConsumed();
    }
    // Only the comment rule: no question.
    OptionsForm& f = form(1);
    // The comment rule does not count as a condition, so there is nothing to lose and no message
    // is queued; the type changes to 20 at once.
    f.data.RuleSetNowSS = frRuleSetToText(clientsSet({}));
    f.Setup(7);
    f.RuleSetFormCombo.SetListIndex(2);
    EXPECT_EQ(f.WorkRuleSet.formId, 20);
}

TEST_F(PropsTest, ASetOfAHiddenFormSelectsNothingAndKeepsItsTypeWhenTheUserSaysNo) {
    // A hidden form gets no combo entry. Orders therefore moves up from entry 2 to entry 1, and
    // the set's own type 10 has nothing to select, which gives -1.
    FormsTable[1].hidden = 1;
    OptionsForm& f = form(1);
    f.data.RuleSetNowSS = frRuleSetToText(clientsSet({fieldRule(1, "0Ann")}));
    f.Setup(7);
    EXPECT_EQ(f.RuleSetFormCombo.ListIndex(), -1);
    messages_->expect(txtGet(1242, 0), vbNo);
    f.RuleSetFormCombo.SetListIndex(1);  // Orders
    EXPECT_EQ(f.RuleSetFormCombo.ListIndex(), -1);
    EXPECT_EQ(f.WorkRuleSet.formId, 10);
    EXPECT_EQ(f.WorkRuleSet.ruleCount, 2);
    // Saving goes by WorkRuleSet.formId, not by the combo, so type 10 survives although nothing is
    // selected.
    f.OkClick();
    EXPECT_EQ(frRuleSetFromText(f.data.RuleSetNowSS)->formId, 10);
}

TEST_F(PropsTest, AnAddChosenFromTheMenuRunsOnceAfterTheMenuClosed) {
    OptionsForm& f = form(1);
    f.data.RuleSetNowSS = frRuleSetToText(clientsSet({}));
    f.Setup(7);
    int opened = 0;
    ruleWizard = [&](Rule& r) {
        ++opened;
        r.op = 3;
        r.value = "0Ann";
        return true;
    };
    // Choosing the item only schedules the add. The first timer step runs it and the second shows
    // that it does not repeat.
    ASSERT_TRUE(f.ruleMenu.ChooseItem("1"));
    EXPECT_EQ(opened, 0);  // not inside the menu's event
    uiTimersAdvance(5);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(f.WorkRuleSet.ruleCount, 2);
    uiTimersAdvance(5);
    EXPECT_EQ(opened, 1);
    f.OkClick();
    EXPECT_EQ(f.data.RuleSetNowSS, frRuleSetToText(f.WorkRuleSet));
}

// ---- Colour rules ---------------------------------------------------------

// A list "7" of n rules in a parameter string.
std::string colourList(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        // Value and colours carry the index: rule 2 has "0r2", 102 and 202. A rule that moves can
        // so be recognised in its new place. The keys hold list id 7, so tests set crID to "7" to
        // match.
        ParSet(s, "cr_7_rule" + std::to_string(i), frRuleSetToText(clientsSet({fieldRule(1, "0r" + std::to_string(i))})));
        ParSet(s, "cr_7_cola" + std::to_string(i), std::to_string(100 + i));
        ParSet(s, "cr_7_colb" + std::to_string(i), std::to_string(200 + i));
    }
    ParSet(s, "cr_7_n", std::to_string(n));
    return s;
}

TEST_F(PropsTest, ColourRuleRowsScrollFiveAtATime) {
    struct Case {
        int n;
        int max;
        bool bar;
    };
    // The largest scroll value is the number of rules beyond the five visible rows, and at least
    // 0: 6 rules give 1, 16 give 11. The bar shows only above five rules, and adding stops at
    // sixteen.
    const Case cases[] = {{0, 0, false}, {5, 0, false}, {6, 1, true}, {16, 11, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        OptionsForm& f = form(0);
        f.data.crID = "7";
        f.data.crParSS = colourList(c.n);
        f.Setup(18);
        EXPECT_EQ(f.CRScroll.Max(), c.max);
        EXPECT_EQ(!f.CRScroll.isHidden(), c.bar);
        EXPECT_EQ(f.ColRuleAddButt.isEnabled(), c.n < 16);
        int shown = 0;
        for (const auto& label : f.ColRuleRLab) shown += label->isHidden() ? 0 : 1;
        EXPECT_EQ(shown, std::min(c.n, 5));
    }
    OptionsForm& f = form(0);
    f.data.crParSS = colourList(6);
    f.Setup(18);
    // Controls are indexed by rule, not by visible row. Scrolled by one, rule 0 is hidden, rule 1
    // moves to the top row and rule 5 comes into view. Captions count from one, so index 1 reads
    // "2. ".
    f.CRScroll.SetValue(1);
    EXPECT_TRUE(f.ColRuleRLab[0]->isHidden());
    EXPECT_EQ(f.ColRuleRLab[1]->Top(), 600);
    EXPECT_EQ(f.ColRuleRLab[1]->Caption().substr(0, 3), "2. ");
    EXPECT_FALSE(f.ColRuleRLab[5]->isHidden());
    EXPECT_EQ(f.ColRuleRLab[5]->Caption().substr(0, 3), "6. ");
    EXPECT_EQ(f.ColRuleAPic[1]->BackColor(), 101);
    EXPECT_EQ(f.ColRuleBPic[1]->BackColor(), 201);
}

TEST_F(PropsTest, AnAddedColourRuleTestsTheListsFieldAndTakesTheNextPaletteColour) {
    struct Case {
        int n;
        int32_t colb;
    };
    // The second colour depends on how many rules exist before the add; the first colour is the
    // same in all three cases.
    const Case cases[] = {{0, 8388608}, {15, 0}, {4, 8388736}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        OptionsForm& f = form(0);
        f.data.crID = "7";
        // This is a slot in FormsTable, not a form id: slot 1 holds Clients, so the stored set
        // gets formId 10.
        f.data.CRFormI = 1;
        f.data.crParSS = colourList(c.n);
        f.Setup(18);
        int32_t leftSeen = 0;
        ruleWizard = [&](Rule& r) {
            // Captured before the wizard changes anything, to show that the list id "7" was
            // already filled in as the rule's left field.
            leftSeen = r.leftId;
            r.op = 3;
            r.value = "0new";
            return true;
        };
        f.ColRuleAddButt.Press();
        EXPECT_EQ(leftSeen, 7);
        // The old count is the new rule's index: with 4 rules the keys end in 4 and the count
        // becomes 5.
        const std::string n = std::to_string(c.n);
        EXPECT_EQ(ParGetNum(f.data.crParSS, "cr_7_n"), c.n + 1);
        EXPECT_EQ(ParGetNum(f.data.crParSS, "cr_7_cola" + n), 255 + 255 * 256 + 180 * 65536);
        EXPECT_EQ(ParGetNum(f.data.crParSS, "cr_7_colb" + n), c.colb);
        const RuleSet set = *frRuleSetFromText(ParGet(f.data.crParSS, "cr_7_rule" + n));
        EXPECT_EQ(set.formId, 10);
        ASSERT_EQ(set.ruleCount, 2);
        EXPECT_EQ(ParGet(set.rules[0].props, "comment"), "1");
        EXPECT_EQ(set.rules[1].value, "0new");
    }
    // Sixteen rules: the add is refused; a cancelled wizard writes nothing.
    OptionsForm& f = form(0);
    f.data.crParSS = colourList(16);
    f.Setup(18);
    const int before = wizardOpened;
    // The handler is called directly because the button is disabled at sixteen rules; the limit
    // must hold in the handler as well.
    f.ColRuleAddClick();
    EXPECT_EQ(wizardOpened, before);
    f.data.crParSS = colourList(1);
    f.Setup(18);
    // Without a ruleWizard the fixture answers cancelled, and the parameter string must stay
    // identical, count included.
    ruleWizard = nullptr;
    f.ColRuleAddButt.Press();
    EXPECT_EQ(f.data.crParSS, colourList(1));
}

TEST_F(PropsTest, DeletingAColourRuleMovesTheLaterRulesWithTheirColours) {
    OptionsForm& f = form(0);
    f.data.crID = "7";
    f.data.crParSS = colourList(3);
    const std::string rule2 = ParGet(f.data.crParSS, "cr_7_rule2");
    f.Setup(18);
    // Rules 1 and 2 each move down one index with both colours: cola0 becomes 101, colb1 becomes
    // 202 and the text of rule 2 ends up under rule1.
    f.ColRuleDelButt[0]->Press();
    EXPECT_EQ(ParGetNum(f.data.crParSS, "cr_7_n"), 2);
    EXPECT_EQ(ParGetNum(f.data.crParSS, "cr_7_cola0"), 101);
    EXPECT_EQ(ParGetNum(f.data.crParSS, "cr_7_colb1"), 202);
    EXPECT_EQ(ParGet(f.data.crParSS, "cr_7_rule1"), rule2);
    // The last rule: only the count changes.
    f.ColRuleDelButt[1]->Press();
    EXPECT_EQ(ParGetNum(f.data.crParSS, "cr_7_n"), 1);
    // The deleted rule's keys stay in the string, so code that reads the list must stop at cr_7_n
    // and not look for a missing key.
    EXPECT_EQ(ParGet(f.data.crParSS, "cr_7_rule1"), rule2);
    // Sixteen rules, one deleted: the add button is enabled again.
    f.data.crParSS = colourList(16);
    f.Setup(18);
    EXPECT_FALSE(f.ColRuleAddButt.isEnabled());
    // Deleting one of sixteen leaves fifteen, which is below the limit again.
    f.ColRuleDelButt[3]->Press();
    EXPECT_TRUE(f.ColRuleAddButt.isEnabled());
}

TEST_F(PropsTest, OneColourListsHideTheSecondSwatch) {
    OptionsForm& f = form(0);
    f.data.crID = "7";
    f.data.crParSS = colourList(2);
    // Set before Setup, which decides there which swatches are visible.
    f.data.CROnlyOneColor = true;
    f.Setup(18);
    EXPECT_FALSE(f.ColRuleAPic[0]->isHidden());
    EXPECT_TRUE(f.ColRuleBPic[0]->isHidden());
    EXPECT_TRUE(f.ColRuleBPic[1]->isHidden());
}

TEST_F(PropsTest, AConditionEditedOnTheRuleSetPageIsWrittenBackConfirmedOrNot) {
    std::string rules = colourList(1);
    modals_->expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        // Queued from inside the outer handler, because the click below shows page 7 modally on
        // top of page 18 and returns after it closes.
        modals_->expect("OptionsForm", [](QWidget& w2) {
            auto& page7 = static_cast<OptionsForm&>(w2);
            EXPECT_EQ(page7.OptTypeNow, 7);
            // Index 0 is the comment rule, so the first real condition is at index 1.
            page7.WorkRuleSet.rules[1].value = "0changed";
            page7.OkButt.Press();
        });
        emit f.ColRuleRLab[0]->Click();
        EXPECT_EQ(frRuleSetFromText(ParGet(f.data.crParSS, "cr_7_rule0"))->rules[1].value, "0changed");
        // The second round cancels page 7. Its edit is lost, and the stored rule keeps "0changed"
        // from the first round.
        modals_->expect("OptionsForm", [](QWidget& w2) {
            auto& page7 = static_cast<OptionsForm&>(w2);
            page7.WorkRuleSet.rules[1].value = "0dropped";
            page7.CancelButt.Press();
        });
        emit f.ColRuleRLab[0]->Click();
        EXPECT_EQ(frRuleSetFromText(ParGet(f.data.crParSS, "cr_7_rule0"))->rules[1].value, "0changed");
        f.OkButt.Press();
    });
    EXPECT_TRUE(suEditColorRules(rules, "7", 10, false));
    // The caller's string is checked after the outer OK, which shows that the edit made two
    // dialogs deep reached it.
    EXPECT_EQ(frRuleSetFromText(ParGet(rules, "cr_7_rule0"))->rules[1].value, "0changed");
}

}  // namespace
}  // namespace kzmtest
