// Value kinds of fields, stored forms of values by kind, and comparing kinds.
#include <gtest/gtest.h>

#include "core/numtext.h"
#include "persist/filevalue.h"
#include "persist/mathvalue.h"
#include "records/fieldvalues.h"
#include "records/runstate.h"
#include "records_fixture.h"

namespace kzmtest {
namespace {

using P = std::vector<std::pair<std::string, std::string>>;

constexpr int32_t kMain = 10, kOther = 20;

// Form 10 holds one element of every kind and sub-kind; form 20 the fields
// its links look up: 1 a date, 2 a number, 3 a label.
class FieldKinds : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        addForm(kMain, "Main",
                {makeElement(1, ekImage, "Pic"),
                 makeElement(2, ekLabel, "Label"),
                 makeElement(3, ekText, "Text", {{"ttype", "0"}}),
                 makeElement(4, ekText, "Password", {{"ttype", "1"}}),
                 makeElement(5, ekText, "Formula", {{"ttype", "2"}}),
                 makeElement(6, ekText, "Date", {{"ttype", "3"}}),
                 makeElement(7, ekText, "Time", {{"ttype", "4"}}),
                 makeElement(8, ekText, "Number", {{"ttype", "5"}}),
                 makeElement(9, ekText, "Odd", {{"ttype", "9"}}),
                 makeElement(10, ekLink, "Doing0", {{"doing", "0"}}),
                 makeElement(11, ekLink, "Doing1", {{"doing", "1"}}),
                 makeElement(12, ekLink, "Doing2", {{"doing", "2"}}),
                 makeElement(13, ekLink, "Folder", {{"doing", "6"}}),
                 makeElement(14, ekLink, "Lookup", {{"doing", "3"}, {"rel_rectype", "20"}, {"rel_recfield", "1"}}),
                 makeElement(15, ekLink, "RelLookup", {{"doing", "4"}, {"rel2_rel", "30"}, {"rel2_field", "2"}}),
                 makeElement(16, ekLink, "IdField", {{"doing", "5"}}),
                 makeElement(17, ekLink, "FileLink", {{"doing", "7"}}),
                 makeElement(18, ekLink, "Doing99", {{"doing", "99"}}),
                 makeElement(19, ekCombo, "Combo"),
                 makeElement(20, ekFlag, "Flag"),
                 makeElement(21, ekMultiLine, "Memo"),
                 makeElement(22, ekList, "List"),
                 makeElement(23, ekButton, "Button"),
                 makeElement(24, ekActionText, "Action"),
                 makeElement(25, ekShape, "Shape"),
                 makeElement(26, ekStaticImage, "Logo"),
                 makeElement(27, ekRichText, "Rich"),
                 makeElement(30, ekRelGrid, "Grid", {{"rel_rectype", "20"}, {"link_id", "1"}}),
                 makeElement(31, ekLink, "LookupNoForm", {{"doing", "3"}, {"rel_rectype", "77"}, {"rel_recfield", "1"}}),
                 makeElement(32, ekLink, "LookupLabel", {{"doing", "3"}, {"rel_rectype", "20"}, {"rel_recfield", "3"}}),
                 makeElement(33, ekLink, "RelNoGrid", {{"doing", "4"}, {"rel2_rel", "88"}, {"rel2_field", "2"}})});
        addForm(kOther, "Other",
                {makeElement(1, ekText, "When", {{"ttype", "3"}}),
                 makeElement(2, ekText, "Amount", {{"ttype", "5"}}),
                 makeElement(3, ekLabel, "Caption")});
    }
    static const FormRec& mainForm() { return FormsTable[1]; }
};

TEST_F(FieldKinds, EveryKindAndSubKindWithAndWithoutFollow) {
    struct Case {
        int32_t field;
        int16_t kind;          // follow 0
        int16_t followed;      // follow -1
    };
    const Case cases[] = {
        // image, label
        {1, kValueFile, kValueFile}, {2, kValueNone, kValueNone},
        // text elements by ttype (unknown ttype: no value)
        {3, kValueText, kValueText}, {4, kValueText, kValueText}, {5, kValueFormula, kValueFormula},
        {6, kValueDate, kValueDate}, {7, kValueTime, kValueTime}, {8, kValueNumber, kValueNumber},
        {9, kValueNone, kValueNone},
        // link fields by doing
        {10, kValueText, kValueText}, {11, kValueText, kValueText}, {12, kValueText, kValueText},
        {13, kValueText, kValueText},
        {14, kValueLink, kValueDate},       // doing 3: the looked-up date field
        {15, kValueMultiRel, kValueNumber}, // doing 4: 9, then the looked-up number
        {16, kValueNumber, kValueNumber}, {17, kValueFile, kValueFile}, {18, kValueText, kValueText},
        {31, kValueLink, kValueLink},       // its form does not exist
        {32, kValueLink, kValueNone},       // whatever the looked-up field is, 0 included
        {33, kValueMultiRel, kValueMultiRel},  // its grid element does not exist
        // the other kinds
        {19, kValueText, kValueText}, {20, kValueFlag, kValueFlag}, {21, kValueText, kValueText},
        {22, kValueText, kValueText}, {23, kValueNone, kValueNone}, {24, kValueNone, kValueNone},
        {25, kValueNone, kValueNone}, {26, kValueNone, kValueNone}, {27, kValueText, kValueText},
        {30, kValueMultiRel, kValueMultiRel},
        // a field the form does not have
        {99, kValueNone, kValueNone}, {-7, kValueNone, kValueNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(adFieldValueKind(mainForm(), c.field, 0), c.kind) << "field " << c.field;
        EXPECT_EQ(adFieldValueKind(mainForm(), c.field, -1), c.followed) << "field " << c.field;
    }
    EXPECT_EQ(RunNow.kindNesting, 0);
}

TEST_F(FieldKinds, NestedMoreThanTenDeepGivesNoValue) {
    RunNow.kindNesting = 9;
    EXPECT_EQ(adFieldValueKind(mainForm(), 8, 0), kValueNumber);  // the tenth level
    RunNow.kindNesting = 10;
    EXPECT_EQ(adFieldValueKind(mainForm(), 8, 0), kValueNone);
    EXPECT_EQ(RunNow.kindNesting, 10);  // lowered again on the way out
}

TEST_F(FieldKinds, FieldKindServiceFollowsRelationsForSorting) {
    // adInstallHooks registered the service: a lookup of a date sorts as a date.
    EXPECT_EQ(glFieldSortType(1, 14), kSortDate);
    EXPECT_EQ(glFieldSortType(1, 5), kSortNumber);
    EXPECT_EQ(glFieldSortType(1, 7), kSortTime);
    EXPECT_EQ(glFieldSortType(1, 3), kSortText);
    EXPECT_EQ(glFieldSortType(3, 8), kSortText);  // no form at position 3
}

TEST_F(FieldKinds, NormalizeBringsValuesIntoTheirStoredForm) {
    const std::string file = neMakeFileValue("/nowhere/cat.png", 12);
    const std::string math = neMakeMathValue("2+3", neMathValueCompiled("5"));
    struct Case {
        int32_t field;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {2, "x", ""},                         // no value
        {99, "x", ""},                        // unknown field
        {3, " Hi there ", " Hi there "},      // text unchanged
        // rich text: stored with its RTF, as the form stores what is typed
        {27, "rich", "rich\x08{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\r\n\\viewkind4\\uc1\\pard rich\\par\r\n}\r\n"},
        {30, "a, b", "a, b"},                 // multi-relational unchanged
        {6, "2024-01-14", "2024-01-14"},      // date
        {6, "45305", "2024-01-14"},
        {6, "soon", ""},                      // left as the normaliser leaves it
        {7, "1.5", "01:30:00"},               // time
        {7, "13:05:09", "13:05:09"},
        {1, "plain", ""},                     // file: only stored-file values
        {1, file, file},
        {17, file, file},
        {14, "5", ""},                        // link to a record nobody can read
        {20, "false", ""}, {20, "FALSE", ""}, {20, "0", ""}, {20, "-", ""}, {20, "  ", ""},
        {20, "yes", "1"}, {20, "1", "1"},
        {8, "12,50 EUR", "12.5"},             // number: characters around it dropped
        {8, "Price: 1.234,50", "1234.5"},
        {16, "abc", "0"},
        {5, "abc 3,5", "3.5"},                // formula field holding plain text: a number
        {5, math, math},                      // a per-record formula is kept
    };
    for (const Case& c : cases) {
        std::string v = c.in;
        adNormalizeFieldValue(mainForm(), c.field, v);
        EXPECT_EQ(v, c.out) << "field " << c.field << " value \"" << c.in << "\"";
    }
}

TEST_F(FieldKinds, CompareKinds) {
    struct Case {
        int16_t a, b, result;
    };
    const Case cases[] = {{kValueFile, kValueFile, 0}, {kValueFile, kValueText, 2},
                          {kValueText, kValueFile, 2}, {kValueText, kValueDate, 1},
                          {kValueNumber, kValueNumber, 0}, {kValueNone, kValueUnchanged, 1}};
    for (const Case& c : cases) EXPECT_EQ(adCompareValueKinds(c.a, c.b), c.result) << c.a << "," << c.b;
}

}  // namespace
}  // namespace kzmtest
