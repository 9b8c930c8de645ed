// Values typed into text fields and combos: one table of number texts read
// in a whole-number and a currency field under an English and a German
// locale (what is stored, or which refusal names which accepted form);
// dates whose refusal names forms that are read back, and the editable
// forms read back; a combo's list matched regardless of letter case.
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include <optional>
#include <string>
#include <vector>

#include "core/codec.h"
#include "core/datetext.h"
#include "core/numtext.h"
#include "core/vbnum.h"
#include "records/typedvalues.h"
#include "records_fixture.h"

namespace kzmtest {
namespace {

// The user's locale for one test, the one before it back afterwards.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(before_); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    QLocale before_;
};

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

class TypedValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetRecordsLayer();
        // Each line shows its placeholders, so the test sees what was filled.
        setText(kTypedValueRefusedText, {"number [*] [*]", "date [*] [*] [*]", "time [*]", "whole [*] [*]",
                                         "places [*] [*] [*]"});
        setText(kComboValueRefusedText, {"list [*] [*]"});
    }
    static ElementRec field(const std::string& name, const std::string& ttype, const std::string& format = {}) {
        return makeElement(1, ekText, name, {{"ttype", ttype}, {"tformat", format}});
    }
};

TEST_F(TypedValuesTest, NumbersInTheUsersLocaleAndTheFieldsKind) {
    const ElementRec pages = field("Pages", "5", "math ### ##0");
    const ElementRec rate = field("Rate", "5", "math 0.00 EUR");
    struct Case {
        const QLocale* locale;
        const char* typed;
        const char* pages;  // stored, or the refusal
        const char* rate;
    };
    const Case cases[] = {
        // English: "," groups thousands, "." is the decimal separator.
        {&kEnglish, "2,500", "2500", "2500"},
        {&kEnglish, "1,5", "number Pages 1,250", "number Rate 1,250.75"},
        {&kEnglish, "1.5", "whole Pages 1,250", "1.5"},
        {&kEnglish, "1,250.75", "whole Pages 1,250", "1250.75"},
        {&kEnglish, "2 500", "2500", "2500"},
        {&kEnglish, "-3", "-3", "-3"},
        {&kEnglish, "1e3", "1000", "1000"},
        {&kEnglish, "abc", "number Pages 1,250", "number Rate 1,250.75"},
        {&kEnglish, "2.555", "whole Pages 1,250", "2.555"},  // places beyond the format kept
        {&kEnglish, "2.50", "whole Pages 1,250", "2.50"},
        {&kEnglish, "3.000", "3", "3.000"},
        {&kEnglish, " 007 ", "7", "7"},
        {&kEnglish, "12,34,567", "number Pages 1,250", "number Rate 1,250.75"},
        {&kEnglish, "1,250 000", "number Pages 1,250", "number Rate 1,250.75"},
        // German: "." groups thousands, "," is the decimal separator.
        {&kGerman, "2,500", "whole Pages 1.250", "2.500"},
        {&kGerman, "1,5", "whole Pages 1.250", "1.5"},
        {&kGerman, "1.5", "number Pages 1.250", "number Rate 1.250,75"},
        {&kGerman, "1,250.75", "number Pages 1.250", "number Rate 1.250,75"},
        {&kGerman, "1.250,75", "whole Pages 1.250", "1250.75"},
        {&kGerman, "2 500", "2500", "2500"},
        {&kGerman, "2.500", "2500", "2500"},
        {&kGerman, "-3", "-3", "-3"},
        {&kGerman, "1e3", "1000", "1000"},
        {&kGerman, "abc", "number Pages 1.250", "number Rate 1.250,75"},
    };
    for (const Case& c : cases) {
        LocaleScope scope(*c.locale);
        const std::string where = c.locale->name().toStdString() + " \"" + c.typed + "\"";
        for (const auto& [element, expected] : {std::pair{&pages, c.pages}, std::pair{&rate, c.rate}}) {
            const TypedValue value = adReadTypedValue(*element, c.typed);
            const std::string got = value.stored ? *value.stored : value.refusal;
            EXPECT_EQ(got, expected) << where << " in " << element->name;
            EXPECT_EQ(value.stored.has_value(), value.refusal.empty()) << where;
        }
    }
}

TEST_F(TypedValuesTest, FieldKindsFromTheirFormats) {
    struct Case {
        const char* ttype;
        const char* format;
        int places;
    };
    const Case cases[] = {
        {"5", "math ### ##0", 0}, {"5", "math 0.00 EUR", 2}, {"5", "math #,##0.000", 3},
        {"5", "main #,##0", 0},   {"5", "main 0.0", 1},      {"5", "main Currency", 2},
        {"5", "", -1},            {"5", "main 0%", -1},      {"5", "math 0*", -1},
        {"5", "date dd.mm.yyyy", -1}, {"5", "math 0^text 1", -1},
        // A formula field takes any number.
        {"2", "math ### ##0", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(adTypedDecimals(field("F", c.ttype, c.format)), c.places) << c.ttype << " " << c.format;
}

// A blank text empties every kind of field; a number that is too large is
// refused, not cut.
TEST_F(TypedValuesTest, BlanksAndLimits) {
    LocaleScope scope(kEnglish);
    for (const char* ttype : {"2", "3", "4", "5"}) {
        const TypedValue value = adReadTypedValue(field("F", ttype), "  ");
        ASSERT_TRUE(value.stored) << ttype;
        EXPECT_EQ(*value.stored, "") << ttype;
    }
    EXPECT_FALSE(adReadTypedValue(field("F", "5"), "1e200").stored);
    EXPECT_EQ(*adReadTypedValue(field("F", "5"), "-1e99").stored, "-1E+99");
}

// The refusal of a date names two forms; each is read back as today, and
// so is the form the field shows while it is edited.
TEST_F(TypedValuesTest, DatesNameFormsTheyReadBack) {
    const ElementRec deadline = field("Deadline", "3");
    const QDate today = QDate::currentDate();
    const std::string todayStored = ieDateText(today.year(), today.month(), today.day());
    for (const QLocale* locale : {&kEnglish, &kGerman}) {
        LocaleScope scope(*locale);
        const std::string where = locale->name().toStdString();
        const TypedValue refused = adReadTypedValue(deadline, "soon");
        ASSERT_FALSE(refused.stored) << where;
        const std::string shortForm = glShortDateText(today);
        const std::string monthForm = codecFromQString(locale->toString(today, QStringLiteral("d MMM yyyy")));
        EXPECT_EQ(adDateExamples(today), (std::vector<std::string>{shortForm, monthForm})) << where;
        EXPECT_EQ(refused.refusal, "date Deadline " + shortForm + " " + monthForm) << where;
        for (const std::string& form : {shortForm, monthForm, todayStored, adEditableValue(deadline, todayStored)}) {
            const TypedValue read = adReadTypedValue(deadline, form);
            ASSERT_TRUE(read.stored) << where << " " << form;
            EXPECT_EQ(*read.stored, todayStored) << where << " " << form;
        }
        EXPECT_EQ(*adReadTypedValue(deadline, "24 Dec 2026").stored, "2026-12-24") << where << ": English names";
        EXPECT_EQ(*adReadTypedValue(deadline, "24 December 2026").stored, "2026-12-24") << where;
        EXPECT_FALSE(adReadTypedValue(deadline, "24.12.2026 10:00").stored) << where << ": a time of day is no date";
    }
}

// What a number field shows while it is edited is read back as the same
// number, in either locale.
TEST_F(TypedValuesTest, EditableNumbersAreReadBack) {
    const ElementRec rate = field("Rate", "5", "math 0.00 EUR");
    for (const QLocale* locale : {&kEnglish, &kGerman})
        for (const char* stored : {"1250.75", "-3", "2.5", "1E+20"}) {
            LocaleScope scope(*locale);
            const std::string editable = adEditableValue(rate, stored);
            const TypedValue read = adReadTypedValue(rate, editable);
            ASSERT_TRUE(read.stored) << locale->name().toStdString() << " " << stored << " as " << editable;
            EXPECT_EQ(ccVal(*read.stored), ccVal(stored)) << editable;
        }
    LocaleScope german(kGerman);
    EXPECT_EQ(adEditableValue(rate, "1250.75"), "1250,75");
}

TEST_F(TypedValuesTest, ComboListsMatchRegardlessOfCase) {
    const std::vector<std::string> items = {"Germany", "United Kingdom"};
    const ElementRec free = makeElement(1, ekCombo, "Country", {{"canedit", "1"}});
    const ElementRec strict = makeElement(1, ekCombo, "Country", {{"canedit", "0"}});
    struct Case {
        const char* text;
        std::optional<std::string> free;
        std::optional<std::string> strict;
    };
    const Case cases[] = {
        {"United Kingdom", "United Kingdom", "United Kingdom"},
        {"united kingdom", "United Kingdom", "United Kingdom"},
        {"  GERMANY ", "Germany", "Germany"},
        {"Atlantis", "Atlantis", std::nullopt},
        {" Atlantis ", "Atlantis", std::nullopt},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(adComboValue(free, items, c.text), c.free) << '"' << c.text << "\" outside values allowed";
        EXPECT_EQ(adComboValue(strict, items, c.text), c.strict) << '"' << c.text << "\" list only";
    }
}

// A value from outside (an import, a parser run) meets the same match: an
// item in the list's spelling, a value the list lacks as it came (blanks
// kept) where the combo takes it, else refused.
TEST_F(TypedValuesTest, OutsideValuesMatchTheListTheSameWay) {
    const std::string list = "Germany\r\nUnited Kingdom";
    const ElementRec free = makeElement(1, ekCombo, "Country", {{"canedit", "1"}, {"liststr", list}});
    const ElementRec strict = makeElement(1, ekCombo, "Country", {{"canedit", "0"}, {"liststr", list}});
    EXPECT_EQ(adFixedListItems(strict), (std::vector<std::string>{"Germany", "United Kingdom"}));
    struct Case {
        const char* text;
        std::optional<std::string> free;
        std::optional<std::string> strict;
    };
    const Case cases[] = {
        {"united kingdom", "United Kingdom", "United Kingdom"},
        {" GERMANY  ", "Germany", "Germany"},
        {" Atlantis ", " Atlantis ", std::nullopt},
        {"   ", "   ", "   "},  // blanks only: no value to refuse
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(adOutsideComboValue(free, c.text), c.free) << '"' << c.text << "\" outside values allowed";
        EXPECT_EQ(adOutsideComboValue(strict, c.text), c.strict) << '"' << c.text << "\" list only";
    }
    const std::vector<std::string> items = adFixedListItems(strict);
    EXPECT_EQ(adListItemMatch(items, "UNITED kingdom"), &items[1]);
    EXPECT_EQ(adListItemMatch(items, "United"), nullptr);
    EXPECT_EQ(adListItemMatch(items, " "), nullptr);
}

}  // namespace
}  // namespace kzmtest
