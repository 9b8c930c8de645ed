// Rule-set compilation and matching in memory: grouping into trees,
// simplification, compare modes and operators, dates, formulas, prompts
// and the rule editor's status line.
#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/txtutil.h"
#include "fake_services.h"
#include "persist/recvalues.h"
#include "records/prompts.h"
#include "records/ruleeval.h"
#include "records/textexpand.h"
#include "persist_fixture.h"
#include "records/runstate.h"
#include "records_fixture.h"

namespace kzmtest {
namespace {

// Compiles rule sets into trees of conditions and matches them against records held in memory.
// Most tests build rules with the small helpers, pass them through compile, and then either
// compare the tree written out as text or ask adMatchRules about a record. Prompts, variables and
// text expansion are answered by fakes and hooks that a test sets up before it compiles. The
// constants are the element ids of the one form the fixture adds.
constexpr int32_t kName = 1, kAge = 2, kBorn = 3, kCity = 4;

// The first character of value is the mode digit and the rest is its text: "0ann" is mode 0 with
// the literal "ann", "2City" is mode 2 with the prompt label "City". Bracket and connector
// settings travel in props.
Rule rule(int32_t left, int16_t op, std::string value, std::string props = {}) {
    Rule r;
    r.leftId = left;
    r.op = op;
    r.value = std::move(value);
    r.props = std::move(props);
    return r;
}

// A rule set of form 1: the comment line and rules.
RuleSet ruleSet(std::vector<Rule> rules) {
    RuleSet set;
    set.formId = 1;
    // The comment line takes index 0, so the rules passed in start at index 1. Its props can still
    // open a bracket, which withHeader makes use of.
    set.rules.push_back(rule(0, 0, ""));
    ParSet(set.rules[0].props, "comment", "1");
    for (auto& r : rules) set.rules.push_back(std::move(r));
    // The count includes the comment line: three rules give 4, and an empty set gives 1.
    set.ruleCount = static_cast<int16_t>(set.rules.size());
    return set;
}

// A condition on Name equal to the letter, with its connector and brackets.
Rule letter(const std::string& l, const std::string& props = {}) { return rule(kName, 3, "0" + l, props); }

// The tree as text: a group is "(mode: items)", an item its value text or
// "T"/"F" for a constant, a subgroup "<n>".
std::string tree(const CompiledRuleSet& c, size_t g = 0) {
    // Starts at group 0, the root, and calls itself for subgroups. An empty group is written as
    // "(all:)".
    const ConditionGroup& group = c.groups[g];
    std::string out = group.joinMode == 1 ? "(any:" : "(all:";
    for (const Condition& it : group.items) {
        out += " ";
        // Group 0 is the root, so a subgroup of 0 can stand for "no subgroup". Constants are
        // tested before the text, which is why a folded condition prints as T or F and not as its
        // right side.
        if (it.subgroup > 0) out += tree(c, static_cast<size_t>(it.subgroup));
        else if (it.alwaysTrue) out += "T";
        else if (it.alwaysFalse) out += "F";
        else out += it.text[1];
    }
    return out + ")";
}

class RuleEval : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        addForm(1, "Person",
                {makeElement(kName, ekText, "Name", {{"ttype", "0"}}),
                 makeElement(kAge, ekText, "Age", {{"ttype", "5"}}),
                 makeElement(kBorn, ekText, "Born", {{"ttype", "3"}}),
                 makeElement(kCity, ekText, "City", {{"ttype", "0"}})});
        // The tests compare against these exact words. For text 1295 the order is what counts:
        // engine, program, never, always.
        setText(1290, {"only the comment line", "", "brackets do not match"});
        setText(1295, {"engine", "program", "never", "always"});
        loadProjectCatalog();
    }
    // Separators in the props helper above are written with ParSet instead.
    static std::string props(std::vector<std::pair<std::string, std::string>> kv) {
        std::string s;
        for (auto& [k, v] : kv) ParSet(s, k, v);
        return s;
    }
    // By default there is no context record and no asking, and prompts take their values from
    // answers by position. With ask set an input box is opened, so the test needs a FakeInputBox
    // in place first.
    CompiledRuleSet compile(const RuleSet& set, const RecordRec& context = {},
                            std::vector<std::string> answers = {}, bool ask = false, bool fieldRef = false) {
        return adCompileRuleSet(set, context, answers, ask, VarFrame{}, fieldRef);
    }
    // Compiles without a context record, answers or asking. Tests that need any of these call
    // compile and adMatchRules themselves.
    bool matches(const RuleSet& set, const RecordRec& record) {
        return adMatchRules(record, compile(set), VarFrame{});
    }
};

// A bracket opens after the rule that carries br_o, so one that starts before rule 1 has to sit on
// the comment line.
RuleSet withHeader(std::vector<Rule> rules, const std::string& headerProps) {
    RuleSet set = ruleSet(std::move(rules));
    ParSet(set.rules[0].props, "br_o", headerProps);
    return set;
}

// The isor setting joins a rule to the next one, and AND binds tighter than OR. With A marked, A,
// B, C becomes A OR (B AND C). The mark on the last rule has nothing to join, as C in the first
// case shows. The values of br_o and br_c are numbers of brackets, opened or closed after their
// rule: "2" on C closes both the bracket from the comment line and the one after A.
TEST_F(RuleEval, GroupingTrees) {
    auto P = [](std::vector<std::pair<std::string, std::string>> kv) { return props(std::move(kv)); };
    struct Case {
        const char* what;
        RuleSet set;
        std::string want;
    } cases[] = {
        {"A OR (B AND C)", ruleSet({letter("A", P({{"isor", "1"}})), letter("B"), letter("C", P({{"isor", "1"}}))}),
         "(any: A (all: B C))"},
        {"(A AND B) OR (C AND D)",
         ruleSet({letter("A"), letter("B", P({{"isor", "1"}})), letter("C"), letter("D")}),
         "(any: (all: A B) (all: C D))"},
        {"only AND", ruleSet({letter("A"), letter("B"), letter("C")}), "(all: A B C)"},
        {"only OR", ruleSet({letter("A", P({{"isor", "1"}})), letter("B", P({{"isor", "1"}})), letter("C")}),
         "(any: A B C)"},
        {"brackets after rule 1 to rule 3",
         ruleSet({letter("A", P({{"br_o", "1"}})), letter("B", P({{"isor", "1"}})), letter("C", P({{"br_c", "1"}})),
                  letter("D")}),
         "(all: A (any: B C) D)"},
        {"a one-rule bracket is inlined",
         ruleSet({letter("A", P({{"br_o", "1"}})), letter("B", P({{"br_c", "1"}})), letter("C")}),
         "(all: A B C)"},
        {"the comment line opens before rule 1",
         withHeader({letter("A", P({{"isor", "1"}})), letter("B", P({{"br_c", "1"}})), letter("C")}, "1"),
         "(all: (any: A B) C)"},
        {"nested brackets (group 0 keeps its one reference)",
         withHeader({letter("A", P({{"isor", "1"}, {"br_o", "1"}})), letter("B"),
                     letter("C", P({{"br_c", "2"}}))}, "1"),
         "(all: (any: A (all: B C)))"},
        {"header only", ruleSet({}), "(all:)"},
    };
    for (const Case& c : cases) {
        CompiledRuleSet compiled = compile(c.set);
        // tree reads group 0 without a check, so a set that failed to compile ends the test here.
        // On this flag and on compiledFlag -1 stands for true.
        ASSERT_EQ(compiled.errorFlag, 0) << c.what;
        EXPECT_EQ(tree(compiled), c.want) << c.what;
        EXPECT_EQ(compiled.compiledFlag, -1) << c.what;
    }
}

TEST_F(RuleEval, BracketErrors) {
    // The first set closes a bracket that was not opened; the second opens two and closes one.
    // Either way the whole set fails.
    for (RuleSet set : {ruleSet({letter("A", props({{"br_c", "1"}})), letter("B")}),
                        ruleSet({letter("A", props({{"br_o", "2"}})), letter("B", props({{"br_c", "1"}}))})}) {
        CompiledRuleSet c = compile(set);
        EXPECT_EQ(c.errorFlag, -1);
        EXPECT_EQ(c.errorText, "brackets do not match");
        // The record would satisfy the condition on A, but a set with an error matches nothing.
        EXPECT_FALSE(adMatchRules(makeRecord(1, 3, 1, {{kName, "A"}}), c, VarFrame{}));
    }
    // A lone comment line is not checked; its open bracket is dropped.
    CompiledRuleSet lone = compile(withHeader({}, "1"));
    EXPECT_EQ(lone.errorFlag, 0);
    // With no conditions left, a record of the right form passes.
    EXPECT_TRUE(adMatchRules(makeRecord(1, 3, 1, {}), lone, VarFrame{}));
}

TEST_F(RuleEval, SimplificationFoldsConstants) {
    auto T = rule(0, 4, "0");       // "" contains "": always true
    auto F = rule(0, 3, "1x");      // "" equals "x": always false
    auto OR = props({{"isor", "1"}});
    // Copies, so that the connector is set on the OR variants alone while T and F stay joined by
    // AND.
    auto orT = T, orF = F;
    orT.props = orF.props = OR;
    // A constant that decides its group replaces all of it, so A AND F AND B becomes a single F.
    // One that decides nothing is dropped. In the bracket case A OR (F AND B), the bracket folds
    // to false and drops out, leaving "(any: A)". An unanswered prompt without skip_if_empty stays
    // as a comparison with empty text, which prints as the blank in "(all: A )".
    struct Case {
        const char* what;
        RuleSet set;
        std::string want;
    } cases[] = {
        {"AND drops true", ruleSet({letter("A"), T}), "(all: A)"},
        {"AND with false is false", ruleSet({letter("A"), F, letter("B")}), "(all: F)"},
        {"OR drops false", ruleSet({rule(kName, 3, "0A", OR), orF, letter("B")}), "(any: A B)"},
        {"OR with true is true", ruleSet({rule(kName, 3, "0A", OR), orT, letter("B")}), "(any: T)"},
        {"a false bracket in an OR",
         ruleSet({rule(kName, 3, "0A", props({{"isor", "1"}, {"br_o", "1"}})), F, rule(kName, 3, "0B", props({{"br_c", "1"}}))}),
         "(any: A)"},
        {"skip when empty", ruleSet({letter("A"), rule(kCity, 3, "2Where", props({{"skip_if_empty", "1"}}))}),
         "(all: A)"},
        {"asked empty without skip", ruleSet({letter("A"), rule(kCity, 3, "2Where")}), "(all: A )"},
        {"mode 4 without a context record", ruleSet({letter("A"), rule(kCity, 3, "41&4")}), "(all: F)"},
    };
    for (const Case& c : cases) EXPECT_EQ(tree(compile(c.set)), c.want) << c.what;

    // A lone skipped condition lets every record through.
    RuleSet skipped = ruleSet({rule(kCity, 3, "2Where", props({{"skip_if_empty", "1"}}))});
    EXPECT_TRUE(matches(skipped, makeRecord(5, 3, 1, {{kCity, "Rome"}})));
    // The same kind of record is refused once the single condition is a false constant, so a
    // skipped condition and a false one must stay distinct.
    EXPECT_FALSE(matches(ruleSet({F}), makeRecord(5, 3, 1, {})));
}

TEST_F(RuleEval, ContextAndFieldReferences) {
    // In "41&4" the 4 is the mode, then come form 1 and field 4. The value is taken from the
    // context record, not from the record being tested.
    RuleSet sameCity = ruleSet({rule(kCity, 3, "41&4")});
    RecordRec context = makeRecord(9, 3, 1, {{kCity, "Rome"}});
    CompiledRuleSet c = compile(sameCity, context);
    // "Rome" is already in the compiled tree, so the context record plays no part in the two
    // matches that follow.
    EXPECT_EQ(tree(c), "(all: Rome)");
    EXPECT_TRUE(adMatchRules(makeRecord(5, 3, 1, {{kCity, "rome"}}), c, VarFrame{}));
    EXPECT_FALSE(adMatchRules(makeRecord(6, 3, 1, {{kCity, "Oslo"}}), c, VarFrame{}));
    // Another form's context: always false.
    EXPECT_EQ(tree(compile(sameCity, makeRecord(9, 3, 2, {{kCity, "Rome"}}))), "(all: F)");
    // The switch makes mode 4 a field of the tested record; mode 3 too.
    CompiledRuleSet ref = compile(ruleSet({rule(kCity, 3, "41&1")}), {}, {}, false, true);
    // With fieldRef set, City is compared with Name of the same record, "x" against "X", and holds
    // because letter case is ignored. No context record is given.
    EXPECT_TRUE(adMatchRules(makeRecord(5, 3, 1, {{kName, "X"}, {kCity, "x"}}), ref, VarFrame{}));
    // Mode 3 is followed by the field id alone: "31" is field 1 of the tested record.
    EXPECT_FALSE(matches(ruleSet({rule(kCity, 3, "31")}), makeRecord(5, 3, 1, {{kName, "y"}, {kCity, "x"}})));
    EXPECT_TRUE(matches(ruleSet({rule(kCity, 3, "31")}), makeRecord(5, 3, 1, {{kName, "X"}, {kCity, "x"}})));
    // A record of another form never matches.
    EXPECT_FALSE(matches(ruleSet({}), makeRecord(5, 3, 2, {})));
}

TEST_F(RuleEval, CompareModesAndOperators) {
    // The stored value is the left side: 1 is greater, 2 less, 3 equal, 4 contains, 5 starts with,
    // 6 ends with, and a minus sign negates. The mode digit can change the outcome: against a
    // stored "9" in Name, "010" compares 9 > 10 as numbers and fails, while "110" compares texts
    // and holds because "9" sorts after "1". In the date cases 45305 turns into 2024-01-14, and
    // "notadate" stays text that sorts after "2024".
    struct Case {
        int32_t field;
        int16_t op;
        const char* value;   // value text with its mode digit
        const char* stored;  // the record's value of the field
        bool want;
    } cases[] = {
        // numbers: a number field, or a mode-0 number literal, compares numerically
        {kAge, 1, "010", "9", false},  {kAge, 2, "010", "9", true},  {kName, 1, "010", "9", false},
        {kName, 1, "110", "9", true},  // a mode-1 literal is a text: "9" after "10"
        {kAge, 3, "02,5", "2.5", true}, {kAge, 1, "1abc", "9", true},  // a number field reads the text as 0
        // texts ignore letter case for every operator
        {kName, 3, "0ANN", "ann", true},  {kName, 1, "0B", "a", false}, {kName, 2, "0B", "a", true},
        {kName, -3, "0ann", "Ann", false}, {kName, -3, "0ann", "Bob", true},
        {kName, 4, "0", "x", true},       {kName, 4, "0NN", "Ann", true}, {kName, -4, "0z", "Ann", true},
        {kName, 5, "0an", "Ann", true},   {kName, 5, "0Anna", "Ann", false}, {kName, 6, "0NN", "Ann", true},
        {kName, 6, "0xAnn", "Ann", false}, {kName, 5, "0", "", true},
        // dates: literals normalised and compared as texts
        {kBorn, 3, "045305", "2024-01-14", true}, {kBorn, 1, "02024-01-01", "2024-01-14", true},
        {kBorn, 2, "0notadate", "2024-01-14", true},  // kept as typed
        // unknown operators never hold; their negation always does
        {kName, 0, "0x", "x", false}, {kName, 7, "0x", "x", false}, {kName, -7, "0x", "x", true},
        // a value mode that is no mode: an empty right side
        {kName, 3, "9x", "", true},
    };
    for (const Case& c : cases) {
        // The record holds nothing but the field under test.
        RecordRec rec = makeRecord(5, 3, 1, {{c.field, c.stored}});
        EXPECT_EQ(matches(ruleSet({rule(c.field, c.op, c.value)}), rec), c.want)
            << "field " << c.field << " op " << c.op << " value " << c.value << " stored " << c.stored;
    }
    // Looks inside the compiled condition: the day number has become the text form in which dates
    // are stored, so comparing texts is enough and the condition counts as engine capable.
    CompiledRuleSet date = compile(ruleSet({rule(kBorn, 3, "045305")}));
    EXPECT_EQ(date.groups[0].items[0].text[1], "2024-01-14");
    EXPECT_EQ(date.groups[0].items[0].compareMode, kCompareText);
    EXPECT_EQ(date.groups[0].items[0].engineCapable, 1);
}

TEST_F(RuleEval, EngineCapableItems) {
    // Shows which conditions are marked engine capable. A number field has its literal normalised
    // from "1,5" to "1.5", while a text field compared as a number keeps "1,5" and is not capable.
    // Field references in brackets, formulas and literals holding separator characters are not
    // capable either.
    struct Case {
        const char* what;
        Rule r;
        int16_t capable;
        std::string right;  // the right text after preparation
    } cases[] = {
        {"number field, number literal", rule(kAge, 1, "01,5"), 1, "1.5"},
        {"text field as number", rule(kName, 1, "01,5"), 0, "1,5"},
        {"text field, text", rule(kName, 4, "0abc"), 1, "abc"},
        {"two plain fields", rule(kName, 3, "34"), 1, ""},
        {"a separator in the literal", rule(kName, 3, "1a\x05\x07\x06" "b"), 0, "a\x05\x07\x06" "b"},
        {"field reference text", rule(kName, 3, "0[City]"), 0, "[City]"},
        {"formula", rule(kName, 3, "6" + txtEncode(mathValue("1+1"))), 0, ""},
    };
    for (const Case& c : cases) {
        CompiledRuleSet set = compile(ruleSet({c.r}));
        ASSERT_EQ(set.groups[0].items.size(), 1u) << c.what;
        const Condition& it = set.groups[0].items[0];
        EXPECT_EQ(it.engineCapable, c.capable) << c.what;
        // For a field or a formula on the right the text is not compared, so the empty strings
        // given in those two cases carry no expectation.
        if (it.sideKind[1] != kSideField && it.sideKind[1] != kSideFormula) {
            EXPECT_EQ(it.text[1], c.right) << c.what;
        }
    }
}

TEST_F(RuleEval, FormulaSides) {
    // Left formula: a number compared numerically.
    Rule big;
    // A left side that is not a field is chosen by a special leftId, and its content goes into
    // leftText, here an encoded formula.
    big.leftId = kRuleLeftFormula;
    big.leftText = txtEncode(mathValue("field(2)*2"));
    big.op = 1;
    big.value = "010";
    EXPECT_TRUE(matches(ruleSet({big}), makeRecord(5, 3, 1, {{kAge, "6"}})));
    // 4 * 2 = 8 is not greater than 10. Compared as texts "8" would sort after "10", so this case
    // tells a numeric comparison from a text one.
    EXPECT_FALSE(matches(ruleSet({big}), makeRecord(5, 3, 1, {{kAge, "4"}})));
    // Value mode 6: the formula of the value, per record.
    EXPECT_TRUE(matches(ruleSet({rule(kAge, 3, "6" + txtEncode(mathValue("3+4")))}), makeRecord(5, 3, 1, {{kAge, "7"}})));
}

TEST_F(RuleEval, VariablesAndExpandedTexts) {
    // Registers itself as the actions service until the end of the test, so the variable can be
    // looked up during compilation.
    FakeActions actions;
    actions.var = [](const std::string& name) { return name == "who" ? std::string("Ann") : std::string("5"); };
    Rule byVar;
    byVar.leftId = kRuleLeftVariable;
    byVar.leftText = "who";
    byVar.op = 3;
    byVar.value = "0ann";
    // The variable is read while compiling. Both sides are then known, "Ann" equals "ann" without
    // regard to case, and the condition folds to a constant.
    EXPECT_EQ(tree(compile(ruleSet({byVar}))), "(all: T)");
    // Stands in for the real expansion and reads City from the record it is handed. The same rule
    // therefore holds for Rome and fails for Oslo.
    textExpandHooks().expand = [](const std::string& text, const RecordRec& rec, const VarFrame&, bool) {
        return text == "[City]" ? adGetData(rec, kCity) : text;
    };
    EXPECT_TRUE(matches(ruleSet({rule(kName, 3, "0[City]")}), makeRecord(5, 3, 1, {{kName, "rome"}, {kCity, "Rome"}})));
    EXPECT_FALSE(matches(ruleSet({rule(kName, 3, "0[City]")}), makeRecord(5, 3, 1, {{kName, "rome"}, {kCity, "Oslo"}})));
    // Removes the fake expansion again so that it does not reach beyond this test.
    textExpandHooksReset();
}

TEST_F(RuleEval, Prompts) {
    // A variable before the prompt does not disturb it; only a variable is
    // left, so the text is expanded now.
    FakeInputBox box;
    textExpandHooks().expand = [](const std::string& text, const RecordRec&, const VarFrame&, bool) {
        std::string t = text;
        // The 7 is the length of "[$year]".
        if (auto p = t.find("[$year]"); p != std::string::npos) t.replace(p, 7, "2024");
        return t;
    };
    box.answer("05");
    std::string v = "[$year]-[?Month]";
    PromptAnswers answers;
    bool onlyVars = false;
    // The prompt is filled with the answer "05" and leaves "[$year]-05". With only a variable
    // remaining it is expanded at once, giving "2024-05", and onlyVars reports this.
    ASSERT_TRUE(adResolvePrompts(v, {}, answers, onlyVars, true, VarFrame{}));
    EXPECT_EQ(v, "2024-05");
    EXPECT_TRUE(onlyVars);
    ASSERT_EQ(box.asked().size(), 1u);
    EXPECT_EQ(box.asked()[0].prompt, "Month");

    // A field reference stays for the per-record expansion.
    v = "[Name] <#x#>";
    PromptAnswers other;
    // Asking is off, so the prompt takes the first given answer. [Name] depends on the record, so
    // it is left in the text and onlyVars becomes false.
    ASSERT_TRUE(adResolvePrompts(v, {"given"}, other, onlyVars, false, VarFrame{}));
    EXPECT_EQ(v, "[Name] given");
    EXPECT_FALSE(onlyVars);

    // An answer is never searched again.
    PromptAnswers fresh;
    v = "<#a#>|[?b]";
    // The first answer itself looks like two prompts. It must come through unchanged while the
    // real [?b] after the bar becomes "B"; a second pass over the inserted text would replace it
    // too.
    ASSERT_TRUE(adResolvePrompts(v, {"<#a#>[?b]", "B"}, fresh, onlyVars, false, VarFrame{}));
    EXPECT_EQ(v, "<#a#>[?b]|B");
    textExpandHooksReset();

    // One label in two rules is asked once (trimmed, ignoring case).
    box.answer("Rome");
    CompiledRuleSet c = compile(ruleSet({rule(kCity, 3, "2City"), rule(kName, 4, "0<# city #>")}), {}, {}, true);
    // The box already holds the Month question from above, so 2 means that one more was asked for
    // the two rules. "City" and " city " count as the same label, and both rules receive "Rome".
    EXPECT_EQ(box.asked().size(), 2u);
    EXPECT_EQ(PromptAsked, -1);
    EXPECT_EQ(tree(c), "(all: Rome Rome)");

    // Without asking, the n-th distinct prompt takes the n-th answer.
    c = compile(ruleSet({rule(kCity, 3, "2A"), rule(kName, 3, "2B"), rule(kName, 4, "0<#a#>")}), {}, {"x", "y"});
    EXPECT_EQ(tree(c), "(all: x y x)");
    // The run before left -1 here, so this also shows that a compilation without questions sets
    // the flag back.
    EXPECT_EQ(PromptAsked, 0);

    // A cancelled box fails the compilation with no text.
    box.cancel();
    c = compile(ruleSet({rule(kCity, 3, "2City")}), {}, {}, true);
    EXPECT_EQ(c.errorFlag, -1);
    // The empty text tells a cancelled prompt from a real error such as unmatched brackets, which
    // comes with a message.
    EXPECT_EQ(c.errorText, "");
}

// Typed words are trimmed and compared without regard to case, and empty or blank text counts as
// no. The match is on whole words, not on numeric value: "1" is yes, but "1.0" and "2" name no
// flag.
TEST_F(RuleEval, FlagWords) {
    // The program's own words for yes and no come from the language file.
    setText(7430, {"Ja", "Nein"});
    struct Case {
        const char* typed;
        int flag;  // 1 yes, 0 no, -1 names no flag
    };
    const Case cases[] = {
        {"Yes", 1}, {"yes", 1}, {"  TRUE ", 1}, {"On", 1}, {"1", 1}, {"-1", 1}, {"ja", 1},
        {"No", 0}, {"FALSE", 0}, {"off", 0}, {"0", 0}, {"", 0}, {"   ", 0}, {"NEIN", 0},
        {"Yess", -1}, {"2", -1}, {"1.0", -1}, {"y", -1}, {"n", -1}, {"not", -1},
    };
    for (const Case& c : cases) {
        const std::optional<bool> got = adFlagRuleValue(c.typed);
        // Folds the optional result into the table's three values, with no value as -1, so that
        // "no" and "not a flag" stay apart.
        EXPECT_EQ(got.has_value() ? (*got ? 1 : 0) : -1, c.flag) << "'" << c.typed << "'";
    }
}

// Constant sets show their own word, "always" or "never", but share the colour of the engine case.
// In the last case the conditions are plain, yet A OR (B AND C) needs a nested group, and that
// alone turns the status to "program".
TEST_F(RuleEval, StatusLine) {
    struct Case {
        const char* what;
        RuleSet set;
        std::string text;
        int32_t colour;
    } cases[] = {
        {"comment line only", ruleSet({}), "only the comment line", 0xC8C8C8},
        {"bracket error", ruleSet({letter("A", props({{"br_c", "1"}})), letter("B")}), "brackets do not match",
         0x7878FF},
        {"always true", ruleSet({rule(0, 4, "0")}), "always", 0x78FF78},
        {"always false", ruleSet({rule(0, 3, "1x")}), "never", 0x78FF78},
        {"engine", ruleSet({letter("A"), rule(kAge, 1, "05")}), "engine", 0x78FF78},
        {"formula", ruleSet({rule(kName, 3, "6" + txtEncode(mathValue("1")))}), "program", 0x64FFFF},
        {"a bracketed pair", ruleSet({rule(kName, 3, "0A", props({{"isor", "1"}})), letter("B"), letter("C")}),
         "program", 0x64FFFF},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so a colour left over from the previous one cannot make the
        // check pass.
        int32_t colour = 0;
        EXPECT_EQ(adRuleSetStatusText(c.set, colour), c.text) << c.what;
        EXPECT_EQ(colour, c.colour) << c.what;
    }
}

// RunNow is shared state, so compiling a rule on a date field must leave keepStoredDates at 0, as
// it found it. The check before the call makes sure the test starts from that value.
TEST_F(RuleEval, KeepStoredDatesOnlyWhileWorking) {
    EXPECT_EQ(RunNow.keepStoredDates, 0);
    compile(ruleSet({rule(kBorn, 3, "02024-01-14")}));
    EXPECT_EQ(RunNow.keepStoredDates, 0);
}

}  // namespace
}  // namespace kzmtest
