// The run-time fields of forms and elements: one form built to show every
// rule as a table of element expectations, the rebuild after the forms are
// read from the store, the field-value lookup and the start-up reset.
#include <string>
#include <vector>

#include "core/partext.h"
#include "core/txtutil.h"
#include "persist/lookups.h"
#include "persist/forms.h"
#include "records/rulesets.h"
#include "records/runstate.h"
#include "records_fixture.h"
#include "views/elementdeps.h"
#include "views_fixture.h"

namespace kzmtest {
namespace {

class ElementDepsTest : public FolderViewTest {
protected:
    // The rule-set text "field a is x or field b is y" of form formId.
    static std::string ruleReading(int32_t formId, const std::vector<int32_t>& fields) {
        RuleSet set;
        set.formId = formId;
        Rule header;
        ParSet(header.props, "comment", "1");
        set.rules = {header};
        for (int32_t f : fields) {
            Rule r;
            r.leftId = f;
            r.op = 3;
            r.value = "0x";
            set.rules.push_back(r);
        }
        set.ruleCount = static_cast<int16_t>(set.rules.size());
        return frRuleSetToText(set);
    }
};

//   form 30 "Deps":
//   0 text "A"          (id 1)
//   1 combo "Kind"      (id 2)
//   2 text "B"          (id 3)  is_system 1
//   3 label "Note"      (id 4)  is_system 0
//   4 link "Owner"      (id 5)  doing 3, link_id 7, rel_rectype 3
//   5 grid "Lines"      (id 6)  link_id 1, rel_rectype 2
//   6 text "Gate"       (id 7)  edit rule reads A and B; visible rule reads A and id 99
//   7 text "Calc"       (id 8)  mathstatic 1, mathformula 6*7
//   8 text "Kept"       (id 9)  mathstatic 0
TEST_F(ElementDepsTest, EveryRuntimeField) {
    const int32_t fi = addForm(30, "Deps",
                               {makeElement(1, ekText, "A", {{"ttype", "5"}, {"tformat", "0.00"}}),
                                makeElement(2, ekCombo, "Kind"),
                                makeElement(3, ekText, "B", {{"is_system", "1"}}),
                                makeElement(4, ekLabel, "Note", {{"is_system", "0"}}),
                                makeElement(5, ekLink, "Owner", {{"doing", "3"}, {"link_id", "7"}, {"rel_rectype", "3"}}),
                                makeElement(6, ekRelGrid, "Lines", {{"link_id", "1"}, {"rel_rectype", "2"}}),
                                makeElement(7, ekText, "Gate",
                                            {{"edit_i", "2"},
                                             {"edit_rule", ruleReading(30, {1, 3})},
                                             {"visible_i", "2"},
                                             {"visible_rule", ruleReading(30, {1, 99})}}),
                                makeElement(8, ekText, "Calc", {{"mathstatic", "1"}, {"mathformula", txtEncode(mathValue("6*7"))}}),
                                makeElement(9, ekText, "Kept", {{"mathstatic", "0"}})});
    FormRec& form = FormsTable[static_cast<size_t>(fi)];
    form.elements[8].staticFormula = compiled("1+1");
    const CompiledFormula kept = form.elements[8].staticFormula;
    addForm(31, "Bare", {});

    ieBuildElementDeps();
    ieBuildElementDeps();  // a second run starts the lists from nothing

    struct Expect {
        int16_t ctlIndex, tType, doing, notData, hasDependents;
        std::vector<int32_t> dependents;
    };
    const std::vector<Expect> expected = {
        {0, 5, 0, 0, -1, {6, 6}},  // A: read by both rules of Gate
        {0, 0, 0, 0, 0, {}},       // the first combo
        {1, 0, 0, -1, -1, {6}},    // B: the second text box; a system field
        {0, 0, 0, -1, 0, {}},      // a label holds no data
        {0, 0, 3, 0, 0, {}},
        {0, 0, 0, 0, 0, {}},
        {2, 0, 0, 0, 0, {}},
        {3, 0, 0, 0, 0, {}},
        {4, 0, 0, 0, 0, {}},
    };
    for (size_t j = 0; j < expected.size(); ++j) {
        SCOPED_TRACE(form.elements[j].name);
        const ElementRec& el = form.elements[j];
        const Expect& e = expected[j];
        EXPECT_EQ(el.ctlIndex, e.ctlIndex);
        EXPECT_EQ(el.tType, e.tType);
        EXPECT_EQ(el.doing, e.doing);
        EXPECT_EQ(el.systemFlag, e.notData);
        EXPECT_EQ(el.hasRuleDependents, e.hasDependents);
        ASSERT_EQ(el.ruleDependents.count, static_cast<int32_t>(e.dependents.size()));
        for (size_t k = 0; k < e.dependents.size(); ++k) EXPECT_EQ(el.ruleDependents.items[k], e.dependents[k]);
    }
    EXPECT_EQ(form.elements[0].tFormat, "0.00");
    EXPECT_EQ(form.relationCount, 2);
    EXPECT_EQ(form.relationElements[0], 4);
    EXPECT_EQ(form.relationFields[0], -900003);
    EXPECT_EQ(form.relationElements[1], 5);
    EXPECT_EQ(form.relationFields[1], -300002);
    EXPECT_EQ(form.elements[7].mathStatic, 1);
    EXPECT_EQ(form.elements[7].staticFormula, compiled("6*7"));
    EXPECT_EQ(form.elements[8].staticFormula, kept) << "mathstatic 0 keeps what it had";
    const FormRec& bare = FormsTable[static_cast<size_t>(frFormIndex(31))];
    EXPECT_EQ(bare.relationCount, 0);
    EXPECT_TRUE(bare.relationElements.empty());
}

TEST_F(ElementDepsTest, ExtremeLinkOptionsStayInRange) {
    EXPECT_EQ(ieRelationFieldId(7, 3), -900003);
    EXPECT_EQ(ieRelationFieldId(30000, 0), INT32_MIN);
    EXPECT_EQ(ieRelationFieldId(-30000, 0), INT32_MAX);
}

TEST_F(ElementDepsTest, RebuiltWhenTheFormsAreRead) {
    // The forms go to the store; reading them back rebuilds the fields
    // through the registered dependency rebuild.
    neSaveForms();
    for (ElementRec& el : FormsTable[1].elements) el.ctlIndex = 99;
    int16_t quiet = -1, keep = 0;
    ASSERT_NE(neLoadAllFR(quiet, keep), 0);
    const FormRec& person = FormsTable[static_cast<size_t>(frFormIndex(kPerson))];
    EXPECT_EQ(person.elements[1].ctlIndex, 0) << "Friend, the first link";
    EXPECT_EQ(person.elements[2].ctlIndex, 1) << "Loop, the second link";
    EXPECT_EQ(person.relationCount, 3) << "Friend, Loop and Items";
}

TEST_F(ElementDepsTest, FieldValueTextAndStartUpReset) {
    FormRec form;
    form.defaultCount = 3;
    form.defaultIds = {4, 7, 4};
    form.defaultTexts = {"first", "seven", "second"};
    EXPECT_EQ(ieFieldValueText(form, 4), "first");
    EXPECT_EQ(ieFieldValueText(form, 7), "seven");
    EXPECT_EQ(ieFieldValueText(form, 5), "");
    form.defaultCount = 1;
    EXPECT_EQ(ieFieldValueText(form, 7), "") << "only the used entries";

    RunNow.fieldValueStack.push_back({1, 2});
    RuleSetList.items.clear();
    frResetRunCaches();
    EXPECT_TRUE(RunNow.fieldValueStack.empty());
    EXPECT_GE(RunNow.fieldValueStack.capacity(), 3u);
    EXPECT_EQ(RuleSetList.items.size(), 3u);
}

}  // namespace
}  // namespace kzmtest
