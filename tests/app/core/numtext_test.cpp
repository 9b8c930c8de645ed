// Number texts, sort keys and length units.
#include "core/numtext.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/codec.h"
#include "core/datetext.h"
#include "core/textable.h"
#include "core/vbnum.h"

namespace {

// Mode 0 works one character at a time: a comma or a stray character becomes a point, while
// digits, spaces and the E of an exponent stay, so "1E+5" survives and "1e5" gives "1.5". Mode -1
// also decides which separator is the decimal one: in "1'234'567.5" the last one stays and the
// earlier ones go, but the lone one in "1'234" is kept as the decimal point. It then cuts away
// what surrounds the number. With nothing to cut down to, "abc" remains as three points.
TEST(NumText, NormalizeByMode) {
    struct Case {
        const char* in;
        int16_t mode;
        const char* out;
    } cases[] = {
        {"3,5", 0, "3.5"},
        {"1.234,50", 0, "1.234.50"},
        {"1e5", 0, "1.5"},
        {"1E5", 0, "1E5"},
        {"1E+5", 0, "1E+5"},
        {"+5", 0, ".5"},
        {"1+5", 0, "1.5"},
        {"12 345", 0, "12 345"},
        {"", 0, ""},
        {"Price: 1,234.50 EUR", -1, "1234.50"},
        {"1.234,50", -1, "1234.50"},
        {"-3,5", -1, "-3.5"},
        {"12abc", -1, "12"},
        {"12a34", -1, "12.34"},
        {"", -1, ""},
        {"abc", -1, "..."},
        {"1'234", -1, "1.234"},
        {"1'234'567.5", -1, "1234567.5"},
        {"1`234\"567,5", -1, "1234567.5"},
        {"x-", -1, "-"},
        // another non-zero mode: separator rules without the narrowing
        {"a1,234.5b", 1, ".1234.5."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(glNumTextNormalize(c.in, c.mode), c.out) << '"' << c.in << "\" mode " << c.mode;

    // The text is changed in place by the rules of mode 0: the comma becomes a point, the space
    // stays, and "k" and "g" become a point each.
    std::string s = "3,5 kg";
    glNumTextFix(s);
    EXPECT_EQ(s, "3.5 ..");
}

// A text without a number counts as 0 and is then clamped like any other value, so "x" gives 0 in
// 0..255 but 10 in 10..255.
TEST(NumText, ClampReadsTheValue) {
    EXPECT_EQ(glClamp("250", 0, 255), 250);
    EXPECT_EQ(glClamp("300", 0, 255), 255);
    EXPECT_EQ(glClamp("-5", 0, 255), 0);
    EXPECT_EQ(glClamp("x", 0, 255), 0);
    EXPECT_EQ(glClamp("x", 10, 255), 10);
    EXPECT_EQ(glClamp("2,5", 0, 255), 2.5);
    EXPECT_EQ(glClamp(1e20, 0, 255), 255);
    EXPECT_EQ(glClamp(-3.25, -10, 10), -3.25);
    EXPECT_EQ(glClamp("1", 5, 3), 5);  // lo above hi: a value below lo gives lo

    EXPECT_EQ(glMin(10.0, 9.0), 9.0);
    EXPECT_EQ(glMax(10.0, 9.0), 10.0);
    // Compared as characters, "1" comes before "9", so "10" is the smaller here although 10.0 is
    // the larger above.
    EXPECT_EQ(glMin(std::string("10"), std::string("9")), "10");  // texts as texts
}

// A key is a sign digit, 1 for zero and above, 0 below, followed by 30 digits holding the value in
// millionths. 5 becomes 5000000 padded with zeros on the left. A negative value needs a complement
// so that a larger magnitude sorts earlier: for -5 it is 10^14 - 5000000 = 99999995000000.
TEST(NumText, NumberSortKeysHaveTheDocumentedForm) {
    EXPECT_EQ(glSortKey("5", kSortNumber), "1" + std::string(23, '0') + "5000000");
    EXPECT_EQ(glSortKey("-5", kSortNumber), "0" + std::string(16, '0') + "99999995000000");
    EXPECT_EQ(glSortKey("0", kSortNumber), "1" + std::string(29, '0') + "0");
    EXPECT_EQ(glSortKey("abc", kSortNumber), glSortKey("0", kSortNumber));
    EXPECT_EQ(glSortKey("-0", kSortNumber), glSortKey("0", kSortNumber));
    EXPECT_EQ(glSortKey("2,5", kSortNumber), glSortKey("2.5", kSortNumber));
    EXPECT_EQ(glSortKey("12.5", kSortNumber).size(), 31u);
    EXPECT_EQ(glSortKey("1E+15", kSortNumber), "1" + std::string(8, '0') + "1" + std::string(21, '0'));
}

TEST(NumText, NumberSortKeysSortLikeTheValues) {
    // The fixed texts sit where the key's form is under strain: on both sides of -100000000, below
    // a millionth, and from 1E+24 up, where the value in millionths (10^30) needs 31 digits and no
    // longer fits in 30.
    std::vector<std::string> texts = {
        "-1E+300", "-1E+15", "-1000000000", "-100000000,5", "-100000000", "-99999999.5",
        "-10", "-2", "-0,5", "-0.000001", " -3",  "0", "abc", "0.0000001", "0.000001",
        "3", "12", "999999999", "1000000000", "1E+15", "1E+23", "1E+24", "1.5E+24",
        "1E+30", "1E+300",
    };
    // The fixed seed makes a failure repeat on the next run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-7, 40);
    for (int i = 0; i < 400; ++i)
        texts.push_back(vbCStr(mantissa(rng) * std::pow(10.0, exponent(rng))));

    std::vector<std::pair<std::string, double>> keyed;
    for (const auto& t : texts) keyed.emplace_back(glSortKey(t, kSortNumber), ccVal(t, 0));
    // Pairs compare by key first and by value only when the keys are equal, so a falling value
    // between neighbours can only mean that two different keys are in the wrong order.
    std::sort(keyed.begin(), keyed.end());
    for (size_t i = 1; i < keyed.size(); ++i) {
        const auto& [keyA, a] = keyed[i - 1];
        const auto& [keyB, b] = keyed[i];
        // Keys order the values; values closer than a millionth may share a key.
        EXPECT_LE(a, b) << keyA << " / " << keyB;
        if (keyA == keyB) {
            // The allowed gap grows with the magnitude: about 0.000002 near zero, about 1000 at
            // 1E+9. 1E+24 and 1.5E+24 are much further apart than that and must have different
            // keys.
            EXPECT_LT(b - a, 1e-6 * std::max(1.0, std::fabs(a)) + 1e-6);
        }
    }
}

// A date key is the year in five digits, then month and day in three each: 02024 003 005. A time
// key holds hour, minute and second in the same widths. A time after the date is dropped, and a
// text that is no valid date or time, such as "2024-02-30" or "24:00", comes back unchanged.
TEST(NumText, DateAndTimeSortKeys) {
    struct Case {
        const char* in;
        int16_t kind;
        const char* out;
    } cases[] = {
        {"2024-03-05", kSortDate, "02024003005"},
        {"2024-3-5", kSortDate, "02024003005"},
        {"2024-03-05 10:20:30", kSortDate, "02024003005"},
        {"0999-12-31", kSortDate, "00999012031"},
        {"soon", kSortDate, "soon"},
        {"2024-02-30", kSortDate, "2024-02-30"},
        {"", kSortDate, ""},
        {"9:05", kSortTime, "00009005000"},
        {"23:59:59", kSortTime, "00023059059"},
        {" 07:30 ", kSortTime, "00007030000"},
        {"12:00 PM", kSortTime, "00012000000"},
        {"12:00 AM", kSortTime, "00000000000"},
        {"1:15:02 pm", kSortTime, "00013015002"},
        {"24:00", kSortTime, "24:00"},
        {"7:5", kSortTime, "00007005000"},  // one-digit minutes read too
        {"7:", kSortTime, "7:"},
        {"13:00 PM", kSortTime, "13:00 PM"},
        {"later", kSortTime, "later"},
    };
    for (const auto& c : cases) EXPECT_EQ(glSortKey(c.in, c.kind), c.out) << c.in;

    EXPECT_TRUE(glIsTimeText("10:00"));
    EXPECT_TRUE(glIsTimeText("10:00:59"));
    EXPECT_FALSE(glIsTimeText("10:60"));
    EXPECT_FALSE(glIsTimeText("10"));
    EXPECT_FALSE(glIsTimeText(""));

    // Dates of different centuries sort by value.
    EXPECT_LT(glSortKey("0999-12-31", kSortDate), glSortKey("2024-01-01", kSortDate));
    EXPECT_LT(glSortKey("2023-12-31", kSortDate), glSortKey("2024-01-01", kSortDate));
    // As plain text "9:59" would sort after "10:00"; the zeros in front of the hour put them
    // right.
    EXPECT_LT(glSortKey("9:59", kSortTime), glSortKey("10:00", kSortTime));
}

// A date typed in any of the common numeric forms reads as that day, in
// locales that write day or month first; "/" follows the locale's order,
// two-digit years the pivot; the program's own display form reads back;
// anything else is no date.
TEST(NumText, ReadDateTakesTheCommonNumericForms) {
    const QLocale saved;
    struct Case {
        const char* text;
        const char* date;  // "" when no date
    };
    struct LocaleCases {
        QLocale locale;
        std::vector<Case> cases;
    };
    // These hold in each locale below. A year has two or four digits, so "22.12.202" and "1.2.3"
    // are no dates, and both separators must be the same. Year 29 reads as 2029, 30 as 1930.
    const std::vector<Case> everywhere = {
        {"22.12.2026", "2026-12-22"}, {"16.12.2026", "2026-12-16"}, {" 1.2.2026 ", "2026-02-01"},
        {"22-12-2026", "2026-12-22"}, {"2026-12-22", "2026-12-22"}, {"2026/12/22", "2026-12-22"},
        {"2026.12.22", "2026-12-22"}, {"22.12.26", "2026-12-22"},   {"1.1.29", "2029-01-01"},
        {"1.1.30", "1930-01-01"},     {"5.3.99", "1999-03-05"},     {"29.02.2024", "2024-02-29"},
        {"29.02.2026", ""},           {"31.04.2026", ""},           {"22.13.2026", ""},
        {"22.12", ""},                {"22.12.2026x", ""},          {"22.12.202", ""},
        {"1.2.3", ""},                {"12.50", ""},                {"abc", ""},
        {"22..2026", ""},             {"22.12/2026", ""},           {"22 12 2026 1", ""},
    };
    // A slashed date that does not fit the locale's order is refused, not turned round:
    // "22/12/2026" is no date in the United States locale, as there is no month 22.
    const LocaleCases locales[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates),
         {{"12/22/2026", "2026-12-22"}, {"22/12/2026", ""}, {"1/5/04", "2004-01-05"}}},
        {QLocale(QLocale::German, QLocale::Germany), {{"22/12/2026", "2026-12-22"}, {"12/22/2026", ""}}},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), {{"22/12/2026", "2026-12-22"}}},
        {QLocale::c(), {{"22/12/2026", "2026-12-22"}}},
    };
    for (const LocaleCases& l : locales) {
        QLocale::setDefault(l.locale);
        std::vector<Case> all = everywhere;
        all.insert(all.end(), l.cases.begin(), l.cases.end());
        for (const Case& c : all) {
            const std::optional<QDate> d = glReadDate(c.text);
            const std::string got = d ? d->toString(Qt::ISODate).toStdString() : std::string();
            EXPECT_EQ(got, c.date) << "\"" << c.text << "\" in " << l.locale.name().toStdString();
        }
        // The program's display form of a date reads back as that date.
        for (const QDate day : {QDate(2026, 12, 19), QDate(2026, 1, 5), QDate(1999, 7, 31)}) {
            // 5 January shows up a swapped order, since 1 May would be a valid date too.
            const std::string shown = glShortDateText(day);
            EXPECT_EQ(glReadDate(shown), day) << shown << " in " << l.locale.name().toStdString();
        }
    }
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    QLocale::setDefault(saved);
}

TEST(NumText, TextSortKeysUseTheCodePageCase) {
    codecSetCodePage(1252);
    EXPECT_EQ(glSortKey("AbC", kSortText), "abc");
    // Byte C4 has its small letter at E4 in code page 1252. The bytes C0 and C1 further down
    // become E0 and E1 under 1251, so the folding must follow the code page set at the time.
    EXPECT_EQ(glSortKey("\xC4Z", kSortText), "\xE4z");
    EXPECT_EQ(glSortKey("MiXed", 9), "mixed");  // unknown kinds sort as text
    codecSetCodePage(1251);
    EXPECT_EQ(glSortKey("\xC0\xC1", kSortText), "\xE0\xE1");
    codecSetCodePage(1252);
}

class FakeFieldKinds final : public FieldKindService {
public:
    int fieldValueKind(int16_t formIndex, int32_t fieldId) override {
        lastForm = formIndex;
        return fieldId;  // the test names the kind as the field id
    }
    // Starts at a value the test does not pass, so that finding 2 later proves the form index was
    // handed on.
    int16_t lastForm = -1;
};

TEST(NumText, FieldSortTypeByValueKind) {
    // Field 8 sorts as a number once the service below is registered; without one the answer falls
    // back to text.
    EXPECT_EQ(glFieldSortType(0, 8), kSortText);  // no forms table registered
    FakeFieldKinds kinds;
    setFieldKindService(&kinds);
    struct Case {
        int32_t field;
        int16_t sort;
    } cases[] = {
        {-101, kSortNumber}, {-102, kSortText}, {-250, kSortText}, {-2, kSortText},
        {3, kSortDate},      {7, kSortTime},    {8, kSortNumber},  {109, kSortNumber},
        {0, kSortText},      {1, kSortText},    {110, kSortText},
    };
    for (const auto& c : cases) EXPECT_EQ(glFieldSortType(2, c.field), c.sort) << c.field;
    EXPECT_EQ(kinds.lastForm, 2);
    // The service is a local object, so its registration must end before the test returns, or a
    // dangling pointer would stay behind.
    setFieldKindService(nullptr);
}

TEST(NumText, LengthUnits) {
    // The unit names are text 1661: line 0 centimetres, line 1 inches.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("main_tst.txt");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[lang Test]\r\n01661  cm\r\n       in\r\n");
    }
    ASSERT_TRUE(txtLoad(path, false));

    const int16_t saved = glLengthUnit();
    EXPECT_EQ(glTwipsPerUnit(1), 1440);
    EXPECT_EQ(glTwipsPerUnit(0), 567);

    glSetLengthUnit(1);
    EXPECT_EQ(glTwipsToText(1440, false), "1");
    EXPECT_EQ(glTwipsToText(720, false), "0.5");
    // 1000 / 1440 = 0.6944..., shown with three decimals.
    EXPECT_EQ(glTwipsToText(1000, false), "0.694");
    EXPECT_EQ(glUnitsToTwips(2.5), 3600);
    EXPECT_EQ(glUnitName(), "in");
    EXPECT_EQ(glTwipsToText(1440, true), "1 in");

    glSetLengthUnit(2);  // any non-zero value means inches
    EXPECT_EQ(glUnitsToTwips(1), 1440);
    EXPECT_EQ(glUnitName(), "in");

    glSetLengthUnit(0);
    EXPECT_EQ(glTwipsToText(100, false), "0.176");
    // 100 / 567 = 0.17637...; the third decimal is rounded downwards, not towards zero, so the
    // negative length gives -0.177 where the positive one gives 0.176.
    EXPECT_EQ(glTwipsToText(-100, false), "-0.177");
    EXPECT_EQ(glTwipsToText(0, false), "0");
    // 2.5 × 567 = 1417.5: the result keeps its fraction and is not rounded to whole twips.
    EXPECT_EQ(glUnitsToTwips(2.5), 1417.5);
    EXPECT_EQ(glTwipsToText(567, true), "1 cm");
    glSetLengthUnit(saved);

    // Leave the text table empty for the tests that follow.
    const QString empty = dir.filePath("main_nul.txt");
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(empty).open(QIODevice::WriteOnly);
    txtLoad(empty, false);
}

}  // namespace
