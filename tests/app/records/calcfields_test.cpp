// Formula fields in memory: fields that need their own value, the error
// state, formulas of no field, date results, sessions and dependency lists.
#include <gtest/gtest.h>

#include "core/ccmath.h"
#include "core/partext.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "fake_services.h"
#include "persist/editedrecs.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "records/calcfields.h"
#include "records/fieldvalues.h"
#include "records/runstate.h"
#include "records_fixture.h"

namespace kzmtest {
namespace {

constexpr int32_t kCalcForm = 10;

// Form 10: 1 A = field(2) + 1 and 2 B = field(1) * 2 (each other's), 3 a
// number, 4 a text, 5 Asked = ask(5, 0), 6 Plain = field(3) + 1,
// 7 Deps = field(3) + textlength(4), all formulas of their own.
class CalcFields : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        addForm(kCalcForm, "Main",
                {own(1, "A", "field(2)+1"), own(2, "B", "field(1)*2"),
                 makeElement(3, ekText, "Number", {{"ttype", "5"}}),
                 makeElement(4, ekText, "Text", {{"ttype", "0"}}),
                 own(5, "Asked", "ask(5,0)"), own(6, "Plain", "field(3)+1"),
                 own(7, "Deps", "field(3)+textlength(4)")});
        rec.id = 42;
        rec.folderId = 3;
        rec.formId = kCalcForm;
        adStoreData(rec, 3, "4", -1);
        adStoreData(rec, 4, "abc", -1);
    }
    static ElementRec own(int32_t id, const std::string& name, const std::string& formula) {
        return makeElement(id, ekText, name,
                           {{"ttype", "2"}, {"mathstatic", "1"}, {"mathformula", txtEncode(mathValue(formula))}});
    }
    std::string shown(int32_t field) { return adGetFieldValue(rec, field, 0, 0, {}); }

    RecordRec rec;
};

TEST_F(CalcFields, AFieldThatNeedsItselfIsReportedOnceAndStopsEveryFormula) {
    FakeViews views;
    FakeMessageBox box;
    box.expect("Field: [A]", vbOK);
    EXPECT_EQ(shown(1), "#ERR");
    box.verifyAllConsumed();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "Calculation error \r\n\r\nFolder: , Record Index: 1\r\nForm: Main, Field: [A]");
    EXPECT_EQ(box.messages()[0].buttons, vbExclamation);
    EXPECT_EQ(box.messages()[0].title, "");
    EXPECT_EQ(RunNow.calcErrorState, -1);
    EXPECT_EQ(RunNow.calcErrorRecordId, -1);  // the outer fields report a nested error
    EXPECT_TRUE(RunNow.formulaFieldStack.empty());
    EXPECT_TRUE(RunNow.fieldValueStack.empty());
    ASSERT_FALSE(views.indicator.empty());
    EXPECT_TRUE(views.indicator.front().first);
    EXPECT_EQ(views.indicator[1].second, box.messages()[0].text);  // the message is the tag

    // Both fields, and then every formula field, show the error text
    // without a message until the error is cleared.
    EXPECT_EQ(shown(2), "#ERR");
    EXPECT_EQ(shown(6), "#ERR");
    EXPECT_EQ(box.messages().size(), 1u);
    ccClearCalcError();
    EXPECT_FALSE(views.indicator.back().first);
    EXPECT_EQ(shown(6), "5");
}

TEST_F(CalcFields, FormulasOfNoFieldAreNeverRefused) {
    RunNow.formulaFieldStack.push_back({42, -1});
    EXPECT_EQ(ccCalcFieldText(rec, -1, compiled("1+1")), "2");
    EXPECT_EQ(RunNow.formulaFieldStack.size(), 1u);
}

TEST_F(CalcFields, MoreThan512NestedFieldsAreRefused) {
    FakeMessageBox box;
    box.expect("Field: [Plain]", vbOK);
    for (int32_t i = 0; i < static_cast<int32_t>(kFormulaFieldStackLimit); ++i)
        RunNow.formulaFieldStack.push_back({1000 + i, 6});
    EXPECT_EQ(ccCalcFieldText(rec, 6, compiled("1")), "#ERR");
    box.verifyAllConsumed();
}

TEST_F(CalcFields, DateResultsAreStoredDateTexts) {
    EXPECT_EQ(ccCalcFieldText(rec, 9, compiled("date(2024,2,29)")), "2024-02-29");
    EXPECT_EQ(RunNow.lastCalcIsDate, -1);
    EXPECT_EQ(ccCalcFieldText(rec, 9, compiled("2+3*4")), "14");
    EXPECT_EQ(RunNow.lastCalcIsDate, 0);
    EXPECT_EQ(ccCalcFieldText(rec, 9, compiled("10/4")), "2.5");
}

TEST_F(CalcFields, ASessionComputesAFieldOnce) {
    FakeInputBox box;
    box.answerAll("3");
    {
        CalcSession session;
        EXPECT_EQ(shown(5), "3");
        EXPECT_EQ(shown(5), "3");
        {
            CalcSession inner;
            EXPECT_EQ(adGetFieldValue(rec, 5, -1, 0, {}), "3");
        }
        EXPECT_EQ(box.asked().size(), 1u);  // asked once
        EXPECT_EQ(box.asked()[0].defaultText, "5");
    }
    EXPECT_TRUE(RunNow.calcSessionValues.empty());
    EXPECT_EQ(shown(5), "3");
    EXPECT_EQ(box.asked().size(), 2u);  // computed again after the session
}

TEST_F(CalcFields, CancelledQuestionGivesZeroForTheRestOfTheField) {
    FakeInputBox box;
    box.cancel();
    EXPECT_EQ(ccCalcFieldText(rec, 9, compiled("ask(5,0)+ask(6,0)")), "0");
    EXPECT_EQ(box.asked().size(), 1u);
    box.answer("2");
    EXPECT_EQ(ccCalcFieldText(rec, 9, compiled("ask(5,0)")), "2");  // the next field asks again
}

// An empty field counts as 0 in a formula, so a formula over it shows 0
// (Gross budget of a client with no Budget); the field's number format with
// |NO_ZERO| shows nothing for it instead, and a formula field the record
// never stored a formula in shows nothing.
TEST_F(CalcFields, AFormulaOverAnEmptyFieldShowsZeroOrNothingByItsFormat) {
    FormRec& form = FormsTable[static_cast<size_t>(frFormIndex(kCalcForm))];
    form.elements.push_back(own(20, "Gross", "field(3)*1.2"));
    form.elements.push_back(makeElement(21, ekText, "Saved", {{"ttype", "2"}}));
    form.elementCount = static_cast<int16_t>(form.elements.size());
    struct Case {
        const char* what;
        const char* budget;  // nullptr: the record holds no such field
        const char* format;  // the Gross field's format
        const char* shown;
    };
    const Case cases[] = {
        // no format: the number the formula gives
        {"no budget", nullptr, "", "0"},
        {"a budget emptied", "", "", "0"},
        {"a budget", "1000", "", "1200"},
        // a number format shows 0 as a number too
        {"no budget, a number format", nullptr, "math #,##0.00", "0.00"},
        {"a budget, a number format", "1000", "math #,##0.00", "1,200.00"},
        // |NO_ZERO| shows nothing for 0, every other number as before
        {"no budget, shown as nothing", nullptr, "math #,##0.00|NO_ZERO|", ""},
        {"a budget emptied, shown as nothing", "", "math #,##0.00|NO_ZERO|", ""},
        {"a budget of 0, shown as nothing", "0", "math #,##0.00|NO_ZERO|", ""},
        {"a budget, no zero", "1000", "math #,##0.00|NO_ZERO|", "1,200.00"},
        {"a negative budget, no zero", "-5", "math #,##0.00|NO_ZERO|", "-6.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParSet(form.elements.back().props, "tformat", "");
        ParSet(form.elements[form.elements.size() - 2].props, "tformat", c.format);
        RecordRec r;
        r.id = 43;
        r.folderId = 3;
        r.formId = kCalcForm;
        if (c.budget) adStoreData(r, 3, c.budget, -1);
        EXPECT_EQ(adGetFieldValue(r, 20, 0, 0, {}), c.shown);
        EXPECT_EQ(adGetFieldValue(r, 20, -1, 0, {}), c.budget && *c.budget ? vbCStr(ccVal(c.budget, 0) * 1.2) : "0")
            << "calculations read the number, whatever the format";
        EXPECT_EQ(adGetFieldValue(r, 21, 0, 0, {}), "") << "no formula stored with the record";
        adStoreData(r, 21, mathValue("field(3)*2"), -1);
        EXPECT_EQ(adGetFieldValue(r, 21, 0, 0, {}), c.budget && *c.budget ? vbCStr(ccVal(c.budget, 0) * 2) : "0")
            << "a formula stored with the record";
    }
}

TEST_F(CalcFields, DependenciesAreNotedOnlyWhileAPageIsFilled) {
    suRegisterEditedRecord(rec, nullptr);
    ASSERT_NE(rec.editSlot, -1);
    const EditedRecordSlot& slot = EditedRecords.entries[static_cast<size_t>(rec.editSlot)];

    EXPECT_EQ(shown(7), "7");
    EXPECT_EQ(slot.dependencyCount, 0);

    {
        FlagGuard filling(RunNow.fillingPage, -1);
        EXPECT_EQ(shown(7), "7");
        EXPECT_EQ(shown(7), "7");  // noted once
        EXPECT_EQ(shown(6), "5");
    }
    EXPECT_EQ(RunNow.fillingPage, 0);
    // The evaluator works from the right: textlength(4) is read first.
    ASSERT_EQ(slot.dependencyCount, 2);
    EXPECT_EQ(slot.dependencies[0].fieldId, 4);
    EXPECT_EQ(slot.dependencies[0].dependents, (std::vector<int32_t>{7}));
    EXPECT_EQ(slot.dependencies[1].fieldId, 3);
    EXPECT_EQ(slot.dependencies[1].dependents, (std::vector<int32_t>{7, 6}));
    suReleaseEditedRecord(rec, false, true);
}

}  // namespace
}  // namespace kzmtest
