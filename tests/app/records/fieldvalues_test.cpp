// Field values as shown and for calculations, in memory: pseudo fields,
// each element kind, the raw number texts, fields that depend on
// themselves, and the record's position in the current folder.
#include <gtest/gtest.h>

#include <QLocale>

#include <cstdio>
#include <vector>

#include "core/ccmath.h"
#include "core/datetext.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "fake_services.h"
#include "persist/filevalue.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/walks.h"
#include "records/fieldplan.h"
#include "records/fieldvalues.h"
#include "records/runstate.h"
#include "records_fixture.h"

namespace kzmtest {
namespace {

constexpr int32_t kForm = 10;

// Form 10: 3 text (the title), 4 password, 5 formula (stored), 6 date,
// 7 time, 8 number, 9 formula of its own (7), 1 image, 13 folder link,
// 27 rich text, 40 formatted date.
class FieldValues : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const int32_t at = addForm(
            kForm, "Main",
            {makeElement(3, ekText, "Name", {{"ttype", "0"}}),
             makeElement(4, ekText, "Secret", {{"ttype", "1"}}),
             makeElement(5, ekText, "Formula", {{"ttype", "2"}}),
             makeElement(6, ekText, "Born", {{"ttype", "3"}}),
             makeElement(7, ekText, "Start", {{"ttype", "4"}}),
             makeElement(8, ekText, "Amount", {{"ttype", "5"}}),
             makeElement(9, ekText, "Seven",
                         {{"ttype", "2"}, {"mathstatic", "1"},
                          {"mathformula", txtEncode(neMakeMathValue("7", neMathValueCompiled("7")))}}),
             makeElement(1, ekImage, "Photo"),
             makeElement(13, ekLink, "Place", {{"doing", "6"}}),
             makeElement(27, ekRichText, "Notes"),
             makeElement(40, ekText, "Due", {{"ttype", "3"}, {"tformat", "dd.mm"}})});
        FormsTable[static_cast<size_t>(at)].titleElementId = 3;
        UserList.items.resize(2);
        UserList.items[0].id = 7;
        UserList.items[0].login = "ann";
        UserList.items[1].id = 8;
        UserList.items[1].login = "bob";
        UserList.count = 2;
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        RootNow = FolderRec{};
        walkHooksReset();
        lookupHooksReset();
        RecordsTest::TearDown();
    }

    static RecordRec record(std::vector<std::pair<int32_t, std::string>> fields) {
        RecordRec r;
        r.id = 42;
        r.folderId = 3;
        r.formId = kForm;
        for (const auto& [f, t] : fields) adStoreData(r, f, t, -1);
        return r;
    }
    static std::string shown(const RecordRec& r, int32_t field) { return adGetFieldValue(r, field, 0, 0, {}); }
    static std::string raw(const RecordRec& r, int32_t field) { return adGetFieldValue(r, field, -1, 0, {}); }
};

// A number field's value: a whole number written plainly skips the number
// reading; every text must still come out as the reading writes it.
TEST(NumberValues, PlainWholeNumbersComeOutAsTheReadingWritesThem) {
    struct Case {
        const char* text;
        bool plain;  // taken without the reading
    };
    const Case cases[] = {
        // whole numbers written plainly, up to 15 digits
        {"0", true}, {"7", true}, {"42", true}, {"-7", true},
        {"123456789012345", true}, {"-999999999999999", true},
        // everything else goes through the reading
        {"1234567890123456", false}, {"-1234567890123456", false}, {"9007199254740993", false},
        {"007", false}, {"-0", false}, {"-07", false}, {"+5", false}, {"-", false}, {"", false},
        {"1.50", false}, {"1,5", false}, {" 12", false}, {"12 ", false}, {"1e3", false},
        {"abc12", false}, {"12abc", false}, {"--1", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(adIsPlainWholeNumber(c.text), c.plain) << '"' << c.text << '"';
        std::string value = c.text;
        adNormalizeValueOfKind(kValueNumber, value);
        EXPECT_EQ(value, vbCStr(ccVal(c.text, -1))) << '"' << c.text << '"';
    }
}

TEST_F(FieldValues, PseudoFields) {
    std::string attachments;
    ParSet(attachments, "filen", "2");
    RecordRec r = record({{3, "Smith"}, {-10, attachments}, {-20, "4 5 6"}, {-200, "7"},
                          {-250, "2024-01-01 10:00:00"}, {-251, "8"}, {-252, "2024-02-02 11:00:00"},
                          {-253, "99"}});
    ParSet(RunNow.findMatchTexts, "42", "matched text");
    walkHooks().recordAccess = [](int32_t id) -> int16_t { return id == 42 ? 2 : 0; };
    RootNow.id = 3;
    RootNow.recordCount = 2;
    RootNow.recordIds = {5, 42};
    lookupHooks().databaseReady = [] { return true; };  // the default title asks the form

    struct Case {
        int32_t field;
        const char* value;
    };
    const Case cases[] = {
        {kSpecialTitle, "Smith"},        // default title: the title element as shown
        {kSpecialMenuIcon, "1"},         // the form has no icon
        {kSpecialFindMatch, "matched text"},
        {kSpecialRecordId, "42"},
        {kSpecialFolderId, "3"},
        {kSpecialAccessText, "change"},
        {kSpecialOwnerName, "ann"},
        {kSpecialAttachmentCount, "2"},
        {kSpecialLinkCount, "3"},
        {kSpecialEmpty, ""},
        {kFieldCreateTime, "2024-01-01 10:00:00"},
        {kFieldCreateUser, "bob"},
        {kFieldChangeTime, "2024-02-02 11:00:00"},
        {kFieldChangeUser, ""},          // no such user
        {kSpecialListPosition, "2"},
        {-999, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(r, c.field), c.value) << "field " << c.field;
    EXPECT_EQ(raw(r, kSpecialRecordId), "42");
    EXPECT_TRUE(RunNow.fieldValueStack.empty());

    // An icon code asks the views for its index; a registered title view answers.
    FakeViews views;
    views.title = [](const RecordRec& rec) { return "Title of " + std::to_string(rec.id); };
    views.icon = [](const std::string& code) { return code == "<ico>star" ? "17" : "?"; };
    FormsTable[1].icon = "<ico>star";
    EXPECT_EQ(shown(r, kSpecialMenuIcon), "17");
    EXPECT_EQ(shown(r, kSpecialTitle), "Title of 42");
}

TEST_F(FieldValues, EachKindAsShown) {
    const std::string file = neMakeFileValue("/pics/holiday/cat.png", 12);
    const RecordRec r = record({{1, file}, {4, "secret"}, {6, "2024-01-14"}, {40, "2024-03-01"},
                                {5, neMakeMathValue("12", neMathValueCompiled("12"))}, {13, "77"},
                                {27, std::string("Hello\x08{\\rtf1 Hello}")}, {8, "3.5"}});
    EXPECT_EQ(shown(r, 1), "cat.png");                         // a stored file: its name
    EXPECT_EQ(adGetFieldValue(r, 1, 0, 0, "ts_x"), "{IMAGE}" + txtEncode(file));
    EXPECT_EQ(shown(record({{1, "not a file"}}), 1), "not a file");

    EXPECT_EQ(shown(r, 4), "secret");
    RunNow.passwordMaskOnce = -1;
    EXPECT_EQ(shown(r, 4), "******");                          // masked once
    EXPECT_EQ(RunNow.passwordMaskOnce, 0);
    EXPECT_EQ(shown(r, 4), "secret");

    EXPECT_EQ(shown(r, 9), "7");                               // its own formula
    EXPECT_EQ(shown(r, 5), "12");                              // the stored formula
    EXPECT_EQ(shown(record({{5, "plain words"}}), 5), "plain words");

    EXPECT_EQ(shown(r, 6), "1/14/2024");                       // the locale's short date
    {
        FlagGuard keep(RunNow.keepStoredDates, -1);
        EXPECT_EQ(shown(r, 6), "2024-01-14");
    }
    EXPECT_EQ(adGetFieldValue(r, 6, 0, -1, {}), "2024-01-14");  // no format
    recordSlots().formatValue = [](const std::string& v, const std::string& f) { return f + "|" + v; };
    EXPECT_EQ(shown(r, 40), "dd.mm|2024-03-01");               // the element's format

    EXPECT_EQ(shown(r, 13), "-");                              // no such folder
    EXPECT_EQ(shown(r, 27), "Hello");                          // rich text: its plain part
    EXPECT_EQ(shown(record({{27, std::string("\x08rtf")}}), 27), "");
    // A plain text stored without its RTF (by an older import) shows as the
    // form shows it: that text. RTF alone shows none.
    EXPECT_EQ(shown(record({{27, "no marker"}}), 27), "no marker");
    EXPECT_EQ(shown(record({{27, "{\\rtf1 Hello}"}}), 27), "");
    EXPECT_EQ(shown(r, 8), "3.5");
    EXPECT_EQ(shown(r, 55), "");                               // no element, nothing stored

    RecordRec gone = r;
    gone.unavailable = -1;
    EXPECT_EQ(shown(gone, 8), "");
}

// A column's planned value is the field value itself, for every kind, stored
// text and switch a grid fill meets, including the switches' side effects.
TEST_F(FieldValues, PlannedValuesAreTheFieldValues) {
    FormRec& form = FormsTable[static_cast<size_t>(frFormIndex(kForm))];
    for (ElementRec el : {makeElement(50, ekCombo, "Pick"), makeElement(51, ekFlag, "Done"),
                          makeElement(52, ekLink, "Doc", {{"doing", "7"}}),
                          makeElement(53, ekLink, "Code", {{"doing", "1"}}),
                          makeElement(54, ekText, "Cost", {{"ttype", "5"}, {"tformat", "0.00"}}),
                          makeElement(56, ekMultiLine, "Memo")}) {
        form.elements.push_back(std::move(el));
        ++form.elementCount;
    }
    const std::string file = neMakeFileValue("/pics/holiday/cat.png", 12);
    struct Case {
        int32_t field;
        std::string stored;
    };
    const Case cases[] = {
        {1, file}, {1, "not a file"}, {3, "Ann"}, {3, ""}, {4, "secret"}, {4, ""},
        {5, neMakeMathValue("12", neMathValueCompiled("12"))}, {5, "plain words"}, {9, ""},
        {6, "2024-01-14"}, {6, "2024-1-14"}, {6, "abcd-ef-gh"}, {6, ""}, {7, "01:30:00"},
        {8, "3.5"}, {8, "12,5"}, {13, "77"}, {27, std::string("Hello\x08{\\rtf1 Hello}")},
        {27, std::string("\x08rtf")}, {27, "no marker"}, {40, "2024-03-01"}, {40, ""},
        {50, "red"}, {51, "1"}, {52, file}, {52, "plain"}, {53, "x1"}, {54, "7.125"},
        {56, "two\r\nlines"}, {55, "kept"}, {kSpecialRecordId, ""},
    };
    // What the switches are set to around a value: none, stored dates kept,
    // an element format slot, a password masked once.
    const auto format = [](const std::string& v, const std::string& f) { return f + "|" + v; };
    for (int variant = 0; variant < 4; ++variant) {
        FlagGuard keep(RunNow.keepStoredDates, variant == 1 ? -1 : 0);
        if (variant == 2) recordSlots().formatValue = format;
        for (const Case& c : cases)
            for (int16_t noFormat : {int16_t{0}, int16_t{-1}}) {
                const FieldValuePlan plan = adPlanFieldValue(form, c.field, noFormat);
                RecordRec r = record({{c.field, c.stored}, {3, "other"}});
                RunNow.passwordMaskOnce = variant == 3 ? -1 : 0;
                const std::string expected = adGetFieldValue(r, c.field, 0, noFormat, {});
                const int16_t maskAfter = RunNow.passwordMaskOnce;
                RunNow.passwordMaskOnce = variant == 3 ? -1 : 0;
                EXPECT_EQ(adPlannedFieldValue(r, plan), expected)
                    << "field " << c.field << " \"" << c.stored << "\" variant " << variant
                    << " noFormat " << noFormat;
                EXPECT_EQ(RunNow.passwordMaskOnce, maskAfter) << "field " << c.field;
                // Written in place with the locale the caller fetched.
                RunNow.passwordMaskOnce = variant == 3 ? -1 : 0;
                std::string out = "left over";
                const QLocale fetched;
                adPlannedFieldValue(r, plan, out, &fetched);
                EXPECT_EQ(out, expected) << "field " << c.field << " \"" << c.stored << "\" variant " << variant
                                         << " noFormat " << noFormat << " in place";
                EXPECT_EQ(RunNow.passwordMaskOnce, maskAfter) << "field " << c.field;
                // And with the locale's date format and the field's place.
                RunNow.passwordMaskOnce = variant == 3 ? -1 : 0;
                out = "left over";
                adPlannedFieldValue(r, plan, out, &glShortDateFormat(fetched), adFieldIndex(r, c.field));
                EXPECT_EQ(out, expected) << "field " << c.field << " \"" << c.stored << "\" variant " << variant
                                         << " noFormat " << noFormat << " placed";
                EXPECT_EQ(RunNow.passwordMaskOnce, maskAfter) << "field " << c.field;
            }
    }
    RunNow.passwordMaskOnce = 0;

    // The record's own state: unavailable, of another form, a value held by
    // the calculation session, a value being worked out.
    const FieldValuePlan date = adPlanFieldValue(form, 6, 0);
    RecordRec r = record({{6, "2024-01-14"}, {8, "3.5"}});
    RecordRec gone = r;
    gone.unavailable = -1;
    EXPECT_EQ(adPlannedFieldValue(gone, date), "");
    RecordRec other = r;
    other.formId = kForm + 1;
    EXPECT_EQ(adPlannedFieldValue(other, date), adGetFieldValue(other, 6, 0, 0, {}));
    RunNow.calcSessionValues[{42, 6}] = {45306.0, -1};
    EXPECT_EQ(adPlannedFieldValue(r, date), "1/15/2024");
    RunNow.calcSessionValues.clear();
    RunNow.fieldValueStack.push_back({42, 6});
    EXPECT_EQ(adPlannedFieldValue(r, date), adGetFieldValue(r, 6, 0, 0, {}));
    RunNow.fieldValueStack.clear();
    EXPECT_EQ(adPlannedFieldValue(r, date), "1/14/2024");

    // Dependency tracing notes the same reads.
    DependencyTrace.on = -1;
    DependencyTrace.recordId = 42;
    DependencyTrace.fieldId = 8;
    DependencyTrace.text.clear();
    adPlannedFieldValue(r, adPlanFieldValue(form, 6, 0));
    adPlannedFieldValue(r, adPlanFieldValue(form, 8, -1));
    const std::string planned = DependencyTrace.text;
    DependencyTrace.text.clear();
    adGetFieldValue(r, 6, 0, 0, {});
    adGetFieldValue(r, 8, 0, -1, {});
    EXPECT_EQ(planned, DependencyTrace.text);
    EXPECT_EQ(planned, "&6:8&");
    DependencyTrace = DependencyTraceState{};
}

// One plan serves records whose fields lie at other places (fields missing,
// more fields before it, a damaged count, ids out of order): every value is
// still the field value.
TEST_F(FieldValues, PlannedValueFollowsTheFieldWhereverTheRecordHoldsIt) {
    const FormRec& form = FormsTable[static_cast<size_t>(frFormIndex(kForm))];
    struct Case {
        const char* what;
        RecordRec r;
    };
    RecordRec shortCount = record({{3, "Ann"}, {6, "2024-01-14"}, {8, "3.5"}});
    shortCount.fieldCount = 1;  // the arrays hold more than the count says
    RecordRec noArrays = record({{6, "2024-01-14"}});
    noArrays.fieldIds.clear();
    noArrays.texts.clear();
    // A damaged record whose ids are not ascending (as read from a file).
    RecordRec unordered = record({{1, "a"}, {2, "b"}, {3, "Fay"}, {6, "2024-01-18"}, {8, "9"}});
    unordered.fieldIds = {1, 3, 9, 0, 3, 8, 6};
    unordered.fieldCount = 7;
    unordered.texts = {"a", "Gus", "n", "z", "Hal", "10", "2024-01-19"};
    RecordRec gone = record({{6, "2024-02-01"}, {8, "1.5"}});
    gone.unavailable = -1;
    const Case cases[] = {
        {"all three", record({{3, "Ann"}, {6, "2024-01-14"}, {8, "3.5"}})},
        {"fields before them", record({{1, "x"}, {2, "y"}, {3, "Bob"}, {6, "2024-01-15"}, {8, "4"}})},
        {"the date missing", record({{3, "Cid"}, {8, "5"}})},
        {"only the number", record({{8, "6"}})},
        {"all three again", record({{3, "Dan"}, {6, "2024-01-16"}, {8, "7"}})},
        {"no fields", record({})},
        {"count short of the arrays", shortCount},
        {"count beyond the arrays", noArrays},
        {"unavailable", gone},
        {"fields after them", record({{3, "Eve"}, {6, "2024-01-17"}, {8, "8"}, {9, "z"}, {12, "w"}})},
        {"one field before them", record({{1, "x"}, {3, "Ivy"}, {6, "2024-01-20"}, {8, "11"}})},
        {"ids out of order", unordered},
    };
    const FieldValuePlan plans[] = {adPlanFieldValue(form, 3, 0), adPlanFieldValue(form, 6, 0),
                                    adPlanFieldValue(form, 8, -1)};
    for (int pass = 0; pass < 2; ++pass)
        for (const Case& c : cases)
            for (const FieldValuePlan& plan : plans) {
                const std::string expected = adGetFieldValue(c.r, plan.fieldId, 0, plan.noFormat, {});
                EXPECT_EQ(adPlannedFieldValue(c.r, plan), expected)
                    << c.what << ", field " << plan.fieldId << ", pass " << pass;
                // With the place the caller found (the dates' format
                // fetched here).
                std::string out = "left over";
                adPlannedFieldValue(c.r, plan, out, nullptr, adFieldIndex(c.r, plan.fieldId));
                EXPECT_EQ(out, expected) << c.what << ", field " << plan.fieldId << ", pass " << pass << ", placed";
            }
}

// A stored date is shown as the day its serial names: plain dates as they
// stand, impossible days and months rolled over, two-digit years read as
// this century's or the last, in locales of numbers and of month names.
TEST_F(FieldValues, StoredDatesShowTheDayOfTheirSerial) {
    const auto stored = [](int y, int m, int d) {
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
        return std::string(text);
    };
    std::vector<std::string> texts = {"0999-12-31", "0029-01-05", "0099-07-04", "0000-01-01",
                                      "2024-00-10", "2024-13-01", "2024-02-00", "9999-12-31",
                                      "1000-01-01", "1582-10-10", "1900-02-29", "2000-02-29",
                                      "2023-02-29", "2024-1 -14", "abcd-ef-gh"};
    for (int y : {1000, 1582, 1600, 1899, 1900, 1999, 2000, 2024, 2100, 9999})
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d) texts.push_back(stored(y, m, d));
    const auto bySerial = [](const std::string& s) {
        const double serial = ccDateSerial(vbVal(s.substr(0, 4)), vbVal(s.substr(5, 2)), vbVal(s.substr(8, 2)));
        return glShortDateText(adSerialDate(serial));
    };
    // The planned value (a grid column) shows the same, with the default
    // locale fetched by the routine or handed in by the caller once per row.
    const FieldValuePlan plan = adPlanFieldValue(FormsTable[static_cast<size_t>(frFormIndex(kForm))], 6, 0);
    ASSERT_TRUE(adPlanShowsDate(plan));
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
        QLocale::setDefault(locale);
        const QLocale fetched;
        for (const std::string& text : texts) {
            const RecordRec r = record({{6, text}});
            EXPECT_EQ(shown(r, 6), bySerial(text)) << text << " " << locale.name().toStdString();
            EXPECT_EQ(adPlannedFieldValue(r, plan), bySerial(text)) << text << " " << locale.name().toStdString();
            std::string out = "left over";
            adPlannedFieldValue(r, plan, out, &fetched);
            EXPECT_EQ(out, bySerial(text)) << text << " " << locale.name().toStdString();
            out = "left over";
            adPlannedFieldValue(r, plan, out, &glShortDateFormat(fetched), adFieldIndex(r, 6));
            EXPECT_EQ(out, bySerial(text)) << text << " " << locale.name().toStdString();
        }
    }
}

TEST_F(FieldValues, RawValuesAreNumberTexts) {
    const std::string longDate = QLocale().toString(QDate(2024, 1, 14), QLocale::LongFormat).toStdString();
    struct Case {
        int32_t field;
        std::string stored;
        std::string raw;
    };
    const Case cases[] = {
        {7, "01:30:00", "1.5"},
        {7, "1:30", "1.30"},              // not the stored time form: a number text
        {6, "2024-01-14", "45305"},
        {5, "2024-01-14", "45305"},       // a formula result of date shape
        {8, "1E+101", "1E+100"},
        {8, "-1E+101", "-1E+100"},
        {8, "12,5", "12.5"},
        {3, longDate, "45305"},           // a date the reader accepts, with its year
        {3, "abc", "..."},
        {3, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(raw(record({{c.field, c.stored}}), c.field), c.raw) << c.stored;
}

TEST_F(FieldValues, AShownValueAskedWhileItIsWorkedOutGivesTheSelfReferenceText) {
    FakeViews views;
    // A title that shows the title again (a title field that depends on itself).
    views.title = [](const RecordRec& r) { return "T:" + adGetFieldValue(r, kSpecialTitle, 0, 0, {}); };
    const RecordRec r = record({});
    EXPECT_EQ(shown(r, kSpecialTitle), "T:<self>");
    // For calculations the pair is not worked out again: "" (no formula field).
    views.title = [](const RecordRec& r) { return "T:" + adGetFieldValue(r, kSpecialTitle, -1, 0, {}); };
    EXPECT_EQ(shown(r, kSpecialTitle), "T:");
    EXPECT_TRUE(RunNow.fieldValueStack.empty());
}

TEST_F(FieldValues, TooDeepGivesEmptyAndALogLine) {
    FakeDbLog log;
    const RecordRec r = record({{3, "x"}});
    for (int32_t i = 0; i < static_cast<int32_t>(kFieldValueStackLimit); ++i)
        RunNow.fieldValueStack.push_back({1000 + i, 1});
    EXPECT_EQ(shown(r, 3), "");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].category, "error");
    RunNow.fieldValueStack.pop_back();
    EXPECT_EQ(shown(r, 3), "x");
}

TEST_F(FieldValues, SessionValuesAreReused) {
    const RecordRec r = record({{5, "stored"}});
    RunNow.calcSessionValues[{42, 5}] = {45305.5, -1};
    EXPECT_EQ(shown(r, 5), "1/14/2024");   // a date: the whole day, shown
    EXPECT_EQ(raw(r, 5), "45305.5");
    RunNow.calcSessionValues[{42, 8}] = {2.25, 0};
    EXPECT_EQ(shown(r, 8), "2.25");
}

TEST_F(FieldValues, ListPositionInTheCurrentFolder) {
    RootNow.id = 3;
    RootNow.recordIds = {10, 20, 30, 40, 50};
    RootNow.recordCount = 5;
    auto at = [](int32_t id, int32_t folder = 3) {
        RecordRec r;
        r.id = id;
        r.folderId = folder;
        return adRecordListPosition(r);
    };
    EXPECT_EQ(at(30), 3);
    EXPECT_EQ(RunNow.listPosition, 2);
    EXPECT_EQ(at(40), 4);        // the next one
    EXPECT_EQ(at(10), 1);        // a scan
    RunNow.listPosition = 99;       // the folder shrank under it: limited to the last entry
    EXPECT_EQ(at(50), 5);
    EXPECT_EQ(RunNow.listPosition, 4);
    EXPECT_EQ(at(99), 0);        // absent
    EXPECT_EQ(at(30, 4), 0);     // its folder is not the current one
    RootNow.recordCount = 0;
    EXPECT_EQ(at(30), 0);

    FolderRec f;
    f.recordIds = {10, 20, 30};
    f.recordCount = 3;
    EXPECT_EQ(adFolderRecordIndex(10, f), 0);
    EXPECT_EQ(adFolderRecordIndex(30, f), 2);
    EXPECT_EQ(adFolderRecordIndex(99, f), 0);
}

}  // namespace
}  // namespace kzmtest
