// Rule sets as text (both layouts), the rule-set table, rule editing, rule
// texts and the upgrade of older rule sets (also through the head hook).
#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/txtutil.h"
#include "fake_services.h"
#include "persist/headhooks.h"
#include "records/ruleedit.h"
#include "records/rulesets.h"
#include "records_fixture.h"

namespace kzmtest {
namespace {

// Field separator of the stored texts. Text that may itself contain it goes through txtEncode
// before joining, or it would split into extra fields.
const std::string S(1, '\x05');

// Puts a separator before each field but the first, so an empty field still leaves its two
// neighbouring separators and the field count stays right.
std::string join(const std::vector<std::string>& fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) out += (i ? S : "") + fields[i];
    return out;
}

// The first character of value is a mode digit and the rest is the operand: "0Ann" is mode 0 with
// "Ann".
Rule setRule(int32_t left, int16_t op, std::string value, std::string props = {}, std::string leftText = {}) {
    Rule r;
    r.leftId = left;
    r.op = op;
    r.value = std::move(value);
    r.props = std::move(props);
    r.leftText = std::move(leftText);
    return r;
}

class RuleSets : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        addForm(12, "Person", {makeElement(1, ekText, "Name"), makeElement(2, ekText, "City"),
                               makeElement(3, ekFlag, "Regular")});
        addForm(20, "Item", {makeElement(1, ekText, "Title")});
        // Operator words are found by position: operator 1 is "greater than", 3 is "equal to". The
        // list after it serves the older operators counted from 50, so 51 reads "old begins".
        setText(1210, {"greater than", "less than", "equal to", "contains", "begins with", "ends with"});
        setText(1225, {"old contains", "old begins", "old ends"});
        setText(1250, {"", "not"});
        setText(1270, {"[*1] [*2] [*3]"});
        // One pattern per value mode, in the order of the mode digit: 0 gives single quotes, 1
        // double quotes, 2 angle brackets, 3 a field, 4 a field of another form.
        setText(1271, {"'[*]'", "\"[*]\"", "<[*]>", "field [*]", "[*] of [*2]", "[*] of record [*2]",
                       "formula [*]"});
        setText(1212, {"", "", "", "", "At most [*] rules."});
        setText(2597, {"Operator converted."});
        setText(7430, {"Yes", "No"});
    }
};

TEST_F(RuleSets, NewSetGoldenTextAndRoundTrip) {
    RuleSetList.nextId = 7;
    int32_t id = frNewRuleSet(12);
    EXPECT_EQ(id, 7);
    EXPECT_EQ(RuleSetList.count, 1);
    EXPECT_EQ(RuleSetList.nextId, 8);
    const RuleSet& set = RuleSetList.items[0];
    EXPECT_EQ(set.name, "RuleSet7");
    std::string text = frRuleSetToText(set);
    // The leading -10 marks the current layout; the older one starts directly with the form id.
    // Then come form, id, flag and name, and at the end the encoded parameters and the rule count.
    EXPECT_EQ(text, join({"-10", "12", "7", "False", "RuleSet7", "0", txtEncode(""), "0"}));
    auto back = frRuleSetFromText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, set);
}

TEST_F(RuleSets, RoundTripWithRulesAndTableUntouched) {
    RuleSet set;
    set.id = -1;
    set.formId = 12;
    set.name = "Mine";
    set.flag = -1;
    set.props = "a=1";
    // The rules cover a negated operator and, in the third, separators inside both value and left
    // text, which must come back unchanged.
    set.rules = {setRule(0, 0, "", "comment=1"), setRule(1, -3, "0Ann", "isor=1"),
                 setRule(-101, 4, "1x\x05y", "br_o=1", "formula\x05text")};
    set.ruleCount = 3;
    std::string text = frRuleSetToText(set);
    auto fields = text.size();
    EXPECT_GT(fields, 0u);
    // Reading a text must hand back a loose rule set without adding it to the table or moving
    // nextId, so the whole table is compared.
    auto before = RuleSetList;
    auto back = frRuleSetFromText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, set);
    EXPECT_EQ(RuleSetList, before);

    // A separator in the name is written as a blank; the text reads whole.
    set.name = "a\x05" "b";
    // The rule count of 3 shows that the fields after the name have not shifted.
    back = frRuleSetFromText(frRuleSetToText(set));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "a b");
    EXPECT_EQ(back->ruleCount, 3);
}

TEST_F(RuleSets, FlagAndShortOrMalformedTexts) {
    // The flag word is read with its case: lower-case "true" leaves the flag 0.
    auto lower = frRuleSetFromText(join({"-10", "12", "7", "true", "N", "0", "", "0"}));
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->flag, 0);

    // Texts too short to hold a rule set give a default one, not a failure, unlike the malformed
    // texts further down.
    for (std::string t : {std::string{}, std::string("no separator"), join({"-10", "5"})}) {
        auto r = frRuleSetFromText(t);
        ASSERT_TRUE(r) << t;
        EXPECT_EQ(*r, RuleSet{}) << t;
    }
    // Each text breaks one limit: an id above 32 bits, a count above 32767, two announced rules
    // with the five fields of one, and an operator above 16 bits. The reader must refuse them
    // rather than truncate.
    struct Bad {
        const char* what;
        std::string text;
    } bad[] = {
        {"form id overflows", join({"-10", "99999999999", "7", "False", "N", "0", "", "0"})},
        {"rule count overflows", join({"-10", "1", "7", "False", "N", "0", "", "40000"})},
        {"rule count beyond the fields", join({"-10", "1", "7", "False", "N", "0", "", "2", "1", "3", "", "", ""})},
        {"operator overflows", join({"-10", "1", "7", "False", "N", "0", "", "1", "1", "70000", "", "", ""})},
    };
    for (const Bad& b : bad) EXPECT_FALSE(frRuleSetFromText(b.text)) << b.what;
}

TEST_F(RuleSets, OlderLayoutIsUpgraded) {
    FakeMessageBox box;
    // One message is queued because one of the two rules has an older operator, 50.
    box.expect("Operator converted.", vbOK);
    // form 12, id 3, flag, name, OR flag True, parameters, 2 rules of four fields.
    std::string text = join({"12", "3", "False", "Old", "True", txtEncode("p=1"), "2",
                             "1", "50", txtEncode(""), txtEncode("0abc"),
                             "2", "3", txtEncode(""), txtEncode("0x\x08")});
    auto set = frRuleSetFromText(text);
    ASSERT_TRUE(set);
    box.verifyAllConsumed();
    EXPECT_EQ(set->formId, 12);
    EXPECT_EQ(set->id, 3);
    EXPECT_EQ(set->props, "p=1");
    // Two stored rules plus the comment rule that the upgrade puts first.
    ASSERT_EQ(set->ruleCount, 3);
    EXPECT_EQ(set->rules[0].leftId, 0);
    EXPECT_EQ(ParGet(set->rules[0].props, "comment"), "1");
    // Operator 50 becomes 4, "contains", and the value gains a trailing "-".
    EXPECT_EQ(set->rules[1].op, 4);
    EXPECT_EQ(set->rules[1].value, "0abc-");
    EXPECT_EQ(ParGet(set->rules[1].props, "isor"), "1");
    // The trailing \x08 of the older value is cut off and lives on as the skip_if_empty parameter.
    EXPECT_EQ(set->rules[2].value, "0x");
    EXPECT_EQ(ParGet(set->rules[2].props, "skip_if_empty"), "1");
    EXPECT_EQ(ParGet(set->rules[2].props, "isor"), "1");

    // With "no comment line" nothing is put first.
    auto plain = frRuleSetFromText(join({"12", "3", "False", "Old", "False", "", "1", "1", "3", "", txtEncode("0a")}),
                                   true);
    ASSERT_TRUE(plain);
    // The OR flag is False here, so the rule gets no isor and its parameters stay empty.
    EXPECT_EQ(plain->ruleCount, 1);
    EXPECT_EQ(plain->rules[0].props, "");
}

TEST_F(RuleSets, NestedRuleSetsBecomeBrackets) {
    // The inner set is a complete older text of its own. It is encoded below so that its
    // separators do not split the outer one.
    std::string inner = join({"12", "4", "False", "In", "True", "", "2", "1", "3", "", txtEncode("0a"), "2", "3",
                              "", txtEncode("0b")});
    std::string outer = join({"12", "3", "False", "Out", "False", "", "2", "1", "3", "", txtEncode("0x"), "-103", "0",
                              txtEncode(inner), txtEncode("0")});
    auto set = frRuleSetFromText(outer);
    ASSERT_TRUE(set);
    // The rule with left id -103 is replaced by the two rules it carries: 1 header + 1 outer + 2
    // inner.
    ASSERT_EQ(set->ruleCount, 4);  // header, x, a, b
    EXPECT_EQ(set->rules[1].value, "0x");
    EXPECT_EQ(ParGetNum(set->rules[1].props, "br_o"), 1);
    EXPECT_EQ(set->rules[2].value, "0a");
    EXPECT_EQ(ParGetNum(set->rules[2].props, "isor"), 1);
    EXPECT_EQ(set->rules[3].value, "0b");
    EXPECT_EQ(ParGetNum(set->rules[3].props, "br_c"), 1);
    // The inner set joins with OR, but its last rule does not keep that, since what follows
    // belongs to the outer AND set.
    EXPECT_EQ(ParGetNum(set->rules[3].props, "isor"), 0);
}

TEST_F(RuleSets, TableOperations) {
    EXPECT_EQ(frRuleSetIndex(1), -1);
    RuleSetList.nextId = 5;
    frNewRuleSet(12);
    frNewRuleSet(99);  // not a form: the first form's id
    frNewRuleSet(20);
    EXPECT_EQ(RuleSetList.items[1].formId, 12);
    EXPECT_EQ(frRuleSetIndex(6), 1);
    // Makes a duplicate id on purpose; it is set back to 7 before the deletions.
    RuleSetList.items[2].id = 5;
    EXPECT_EQ(frRuleSetIndex(5), 0);  // the lower of two

    RuleSet loose;
    // Form 0 is kept as given, whereas frNewRuleSet replaces an unknown form.
    frInitRuleSet(loose, 0, -1);
    EXPECT_EQ(loose.formId, 0);
    EXPECT_EQ(loose.name, "RuleSet-1");

    RuleSetList.items[2].id = 7;
    // Deleting closes the gap and keeps the order of the rest; an unknown id, as 42 below, changes
    // nothing.
    adDeleteRuleSet(6);
    ASSERT_EQ(RuleSetList.count, 2);
    EXPECT_EQ(RuleSetList.items[0].id, 5);
    EXPECT_EQ(RuleSetList.items[1].id, 7);
    adDeleteRuleSet(42);
    EXPECT_EQ(RuleSetList.count, 2);

    // The counter could not move past this value without overflowing, so no row is added and -1
    // comes back.
    RuleSetList.nextId = INT32_MAX;
    EXPECT_EQ(frNewRuleSet(12), -1);
    EXPECT_EQ(RuleSetList.count, 2);
}

TEST_F(RuleSets, HeadHooksAreRegistered) {
    RuleSetList.nextId = 3;
    EXPECT_EQ(headHooks().newRuleSet(12), 3);
    EXPECT_EQ(RuleSetList.nextId, 4);
    RuleSet set;
    set.rules = {setRule(1, 3, "0a"), setRule(2, 3, "0b")};
    set.ruleCount = 2;
    // Here true asks for OR joining: both rules get isor and move down behind the new comment
    // rule.
    headHooks().upgradeRuleSet(set, true);
    ASSERT_EQ(set.ruleCount, 3);
    EXPECT_EQ(ParGet(set.rules[0].props, "comment"), "1");
    EXPECT_EQ(ParGet(set.rules[2].props, "isor"), "1");
}

TEST_F(RuleSets, InsertAndDeleteRules) {
    FakeMessageBox box;
    RuleSet set;
    set.rules = {setRule(0, 0, "", "comment=1"), setRule(1, 3, "0a")};
    set.ruleCount = 2;
    // pos is in and out: 9 is pulled back to the last index, 1, and the new rule lands behind it
    // at 2.
    int16_t pos = 9;  // beyond the last: appended
    EXPECT_EQ(adInsertRule(set, "", -1, pos, true), -1);
    EXPECT_EQ(pos, 1);
    ASSERT_EQ(set.ruleCount, 3);
    EXPECT_EQ(set.rules[2].leftId, -1);
    pos = 0;
    EXPECT_EQ(adInsertRule(set, "", 1, pos, true), -1);  // a copy of rule 1 after rule 0
    EXPECT_EQ(set.rules[1], set.rules[2]);
    // With false the rule must pass the edit dialog. Without one the result is 0 and the rule set
    // stays at four rules.
    EXPECT_EQ(adInsertRule(set, "", 1, pos, false), 0);  // no dialog registered
    ruleEditHooks().editRule = [](Rule& r, int32_t, const std::string&, const std::string&) {
        r.value = "1edited";
        return true;
    };
    EXPECT_EQ(adInsertRule(set, "", -1, pos, false), -1);
    EXPECT_EQ(set.rules[1].value, "1edited");
    // The hook is global and would otherwise stay in force for later tests.
    ruleEditHooksReset();

    EXPECT_EQ(adDeleteRule(set, 1), -1);
    EXPECT_EQ(set.ruleCount, 4);
    EXPECT_EQ(set.rules[1].value, "0a");
    // Index -1 removes the last rule, here the blank one appended first.
    EXPECT_EQ(adDeleteRule(set, -1), -1);
    EXPECT_EQ(set.ruleCount, 3);
    EXPECT_EQ(set.rules[2].value, "0a");

    while (set.ruleCount < 32) {
        pos = 0;
        ASSERT_EQ(adInsertRule(set, "", 1, pos, true), -1);
    }
    box.expect("At most 32 rules.", vbOK);
    // At 32 rules the insertion is refused with a message and 0, and the set is left as it was.
    EXPECT_EQ(adInsertRule(set, "", 1, pos, true), 0);
    EXPECT_EQ(set.ruleCount, 32);
    box.verifyAllConsumed();
}

TEST_F(RuleSets, Texts) {
    EXPECT_EQ(adIndentText(1, 0, "x"), "   ");
    EXPECT_EQ(adIndentText(0, 0, "x"), "");
    EXPECT_EQ(adIndentText(0, 1, "("), "(  ");
    // Three blanks for each of two levels, then the bracket with two blanks, twice.
    EXPECT_EQ(adIndentText(2, 2, ")"), "      )  )  ");
    EXPECT_EQ(adOperatorText(-3), "not equal to");
    EXPECT_EQ(adOperatorText(1), "greater than");
    EXPECT_EQ(adOperatorText(51), "old begins");

    struct Case {
        std::string value, text;
    } cases[] = {
        {"0abc", "'abc'"}, {"1abc", "\"abc\""}, {"2Ask", "<Ask>"}, {"32", "field City"},
        {"420&1", "Title of Item"}, {"4bad", " of "}, {"", "''"},
    };
    // "420&1" is mode 4, form 20, element 1. "4bad" holds no ids, so both names stay empty around
    // " of ", and an empty value reads as an empty mode 0 text.
    for (const Case& c : cases) EXPECT_EQ(adRuleValueText(12, c.value), c.text) << c.value;

    EXPECT_EQ(adRuleText(12, setRule(1, -4, "0x")), "[Name] not contains 'x'");
    // Left id -102 takes its name from the rule's left text, shown with a "$".
    EXPECT_EQ(adRuleText(12, setRule(-102, 3, "1y", "", "who")), "[$who] equal to \"y\"");

    // A yes/no field's typed value reads as the flag it names.
    const Case flags[] = {
        {"01", "[Regular] equal to 'Yes'"},  {"1True", "[Regular] equal to \"Yes\""},
        {"00", "[Regular] equal to 'No'"},   {"0", "[Regular] equal to 'No'"},
        {"0maybe", "[Regular] equal to 'maybe'"}, {"2Regular?", "[Regular] equal to <Regular?>"},
    };
    // "01" is mode 0 with the value 1, and a bare "0" is mode 0 with nothing typed, which counts
    // as No. "maybe" names no flag and a mode 2 prompt is not a value yet, so both stay as
    // written.
    for (const Case& c : flags) EXPECT_EQ(adRuleText(12, setRule(3, 3, c.value)), c.text) << c.value;
}

}  // namespace
}  // namespace kzmtest
