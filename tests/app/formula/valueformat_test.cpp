// The general value formatter in two locales: number, date, text and named
// patterns, sections and the reading of value texts.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "formula/valueformat.h"

namespace {

// Each case formats one value text with one pattern and states the expected bytes for an American
// and a German locale. runValueFormatCases passes the locale explicitly, so those results do not
// depend on the machine's settings. Results that rest on the locale data, such as short day names
// and currency signs, are checked separately after the tables. The last test covers the overload
// without a locale, which uses a setting shared by the whole process and therefore has to be put
// back.
struct ValueFormatCase {
    const char* value;
    const char* pattern;
    const char* us;  // en_US
    const char* de;  // de_DE
};

const QLocale kUs(QLocale::English, QLocale::UnitedStates);
const QLocale kDe(QLocale::German, QLocale::Germany);
// Results are stored bytes in code page 1252 ("\xE4" is a-umlaut).

void runValueFormatCases(const std::initializer_list<ValueFormatCase>& cases) {
    // The trace names value and pattern, since a failure inside this shared loop would otherwise
    // not tell which case it was.
    for (const ValueFormatCase& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " | " + c.pattern);
        EXPECT_EQ(tfFormatValue(c.value, c.pattern, kUs), c.us);
        EXPECT_EQ(tfFormatValue(c.value, c.pattern, kDe), c.de);
    }
}

}  // namespace

// The value is always written with a point; only the result takes the locale's decimal and
// grouping signs.
TEST(ValueFormat, NumberPatterns) {
    // 1.005 as a double lies slightly below 1.005, so plain binary rounding would give 1.00. 9.999
    // rounds to 10.00 at two decimals, so the mantissa becomes 1.00 and the exponent goes up by
    // one. In "#.##" the decimal sign stays even when no digit follows it.
    runValueFormatCases({
        {"1234.567", "0.00", "1234.57", "1234,57"},
        {"1.005", "0.00", "1.01", "1,01"},          // rounded on the decimal digits
        {"-2.5", "0", "-3", "-3"},                  // halves away from zero
        {"1234567.891", "#,##0.00", "1,234,567.89", "1.234.567,89"},
        {"0.5", "#,##0.00", "0.50", "0,50"},
        {"0.256", "0%", "26%", "26%"},
        {"12345.6789", "0.00E+00", "1.23E+04", "1,23E+04"},
        {"0.00012", "0.0E-00", "1.2E-04", "1,2E-04"},
        {"9.999", "0.00E+00", "1.00E+01", "1,00E+01"},  // carry into the exponent
        {"5", "#.##", "5.", "5,"},
        {"0.5", "#.##", ".5", ",5"},
        {"1.5", "0.0#", "1.5", "1,5"},
        {"1.567", "0.0#", "1.57", "1,57"},
        {"42", "000", "042", "042"},
        {"1234", "00-00", "12-34", "12-34"},
        {"7", "\"No. \"0\\!", "No. 7!", "No. 7!"},
        {"3.5", "", "3.5", "3,5"},
        {"3", "0 items", "3 items", "3 items"},      // a unit's letters stay literal
        {"2.5", "0.0 sec", "2.5 sec", "2,5 sec"},
    });
}

TEST(ValueFormat, Sections) {
    // The sections serve positive, negative and zero values in that order, and a fourth serves the
    // empty text. A negative section shows the number without its minus, hence (5.00). When that
    // section is empty the first one is used and the minus returns.
    const char* three = "0.00;(0.00);\"zero\"";
    runValueFormatCases({
        {"5", three, "5.00", "5,00"},
        {"-5", three, "(5.00)", "(5,00)"},
        {"0", three, "zero", "zero"},
        {"", three, "", ""},                         // no fourth section
        {"", "0;0;0;\"none\"", "none", "none"},
        {"-5", "0.00;;\"zero\"", "-5.00", "-5,00"},  // an empty negative section
    });
}

// 5 March 2024 is a Tuesday, day 3 of a week starting on Sunday, in quarter 1, and day 31 + 29 + 5
// = 65 of the year. Serials count days from 1899-12-30, which is serial 0.
TEST(ValueFormat, DatePatterns) {
    runValueFormatCases({
        {"2024-03-05", "dd.mm.yyyy", "05.03.2024", "05.03.2024"},
        {"2024-03-05", "yyyy-mm-dd", "2024-03-05", "2024-03-05"},
        {"2024-03-05", "d/m/yy", "5/3/24", "5.3.24"},   // the locale's date separator
        {"13:04:05", "hh:nn:ss", "13:04:05", "13:04:05"},
        {"2024-03-05 13:04:05", "h:mm", "13:04", "13:04"},  // m after h is minutes
        {"2024-03-05 13:04:05", "hh AM/PM", "01 PM", "01 PM"},
        {"2024-03-05 09:04:05", "h a/p", "9 a", "9 a"},
        {"2024-03-05", "mmmm", "March", "M\xE4rz"},
        {"2024-03-05", "mmm", "Mar", "M\xE4rz"},
        {"2024-03-05", "dddd", "Tuesday", "Dienstag"},
        {"2024-03-05", "w q y", "3 1 65", "3 1 65"},
        {"45356", "yyyy-mm-dd", "2024-03-05", "2024-03-05"},  // a number is a serial
        {"0", "yyyy-mm-dd", "1899-12-30", "1899-12-30"},
        {"2024-13-45", "yyyy", "2024-13-45", "2024-13-45"},   // no date: unchanged
        {"hello", "dd.mm.yyyy", "hello", "hello"},
        {"hello", "0.00", "hello", "hello"},
    });
    // Week numbers: weeks start on Sunday and week 1 holds 1 January.
    const std::pair<const char*, const char*> weeks[] = {
        {"2022-01-01", "1"}, {"2022-01-02", "2"}, {"2023-01-01", "1"},
        {"2023-01-07", "1"}, {"2023-01-08", "2"}, {"2023-12-31", "53"},
    };
    // 1 January 2022 is a Saturday, so week 1 has a single day and the 2nd opens week 2. 2023
    // starts on a Sunday, so 52 full weeks end on 30 December and the 31st falls in week 53.
    for (const auto& [date, week] : weeks) EXPECT_EQ(tfFormatValue(date, "ww", kUs), week) << date;
    const std::string ddd = tfFormatValue("2024-03-05", "ddd", kDe);
    EXPECT_EQ(tfFormatValue("2024-03-05", "ddd", kUs), "Tue");
    // The German short name is taken from QLocale because its spelling, such as a trailing point,
    // can differ between Qt releases. Qt counts days from Monday = 1, so 2 is Tuesday.
    EXPECT_EQ(QString::fromLatin1(ddd.c_str()), kDe.dayName(2, QLocale::ShortFormat));
}

// "@" pads a missing character with a space and "&" with nothing. Text fills the places from the
// right unless "!" makes it start at the left. Text longer than the pattern is kept whole.
TEST(ValueFormat, TextPatterns) {
    runValueFormatCases({
        {"ab", "@@@", " ab", " ab"},
        {"ab", "&&&", "ab", "ab"},
        {"ab", "!@@@", "ab ", "ab "},
        {"abcd", "@@", "abcd", "abcd"},
        {"abc", ">", "ABC", "ABC"},
        {"AbC", "<", "abc", "abc"},
        {"12345", "@@-@@@", "12-345", "12-345"},
        {"x", "(@)", "(x)", "(x)"},
    });
}

// Names match in any letter case. Any number but zero counts as Yes, and a text that is no number
// comes back unchanged.
TEST(ValueFormat, NamedFormats) {
    runValueFormatCases({
        {"1234.5", "Standard", "1,234.50", "1.234,50"},
        {"1234.5", "FIXED", "1234.50", "1234,50"},
        {"0.125", "percent", "12.50%", "12,50%"},
        {"1234.5", "Scientific", "1.23E+03", "1,23E+03"},
        {"1234.5", "General Number", "1234.5", "1234,5"},
        {"2", "Yes/No", "Yes", "Yes"},
        {"0", "True/False", "False", "False"},
        {"0", "on/off", "Off", "Off"},
        {"2024-03-05", "Short Date", "3/5/2024", "05.03.2024"},
        {"2024-03-05", "medium date", "05-Mar-24", "05-M\xE4rz-24"},
        {"2024-03-05 13:04:05", "Short Time", "13:04", "13:04"},
        {"abc", "Standard", "abc", "abc"},
    });
    // A value without a time shows the date alone, with no midnight added.
    EXPECT_EQ(tfFormatValue("2024-03-05", "General Date", kUs), "3/5/2024");
    EXPECT_EQ(tfFormatValue("2024-03-05 13:04:05", "General Date", kDe), "05.03.2024 13:04:05");
    // Only the digits are searched for, since the currency sign, its side and its spacing come
    // from the locale data.
    EXPECT_NE(tfFormatValue("1234.5", "Currency", kUs).find("1,234.50"), std::string::npos);
    EXPECT_NE(tfFormatValue("1234.5", "Currency", kDe).find("1.234,50"), std::string::npos);
}

// The sign is dropped, so -2.5 gives "3", and the caller has to add it. The fraction has exactly
// the requested number of digits, padded with zeros.
TEST(ValueFormat, RoundDigits) {
    struct R {
        double x;
        int decimals;
        const char* whole;
        const char* frac;
    };
    // 1.999 at two decimals carries into the whole part and gives "2" and "00". 1e20 does not fit
    // a 64-bit integer, yet its digits must come out complete.
    const R cases[] = {
        {1.005, 2, "1", "01"}, {1.999, 2, "2", "00"}, {0.004, 2, "0", "00"},
        {-2.5, 0, "3", ""},    {0, 3, "0", "000"},    {1e20, 1, "100000000000000000000", "0"},
        {0.00012, 5, "0", "00012"},
    };
    for (const R& r : cases) {
        std::string whole, frac;
        tfRoundDigits(r.x, r.decimals, whole, frac);
        EXPECT_EQ(whole, r.whole) << r.x;
        EXPECT_EQ(frac, r.frac) << r.x;
    }
}

TEST(ValueFormat, LeavesProcessLocaleAlone) {
    const QLocale before;
    // A null second argument only asks for the current locale. The text is copied because a later
    // setlocale call may overwrite it.
    const std::string cBefore = std::setlocale(LC_ALL, nullptr);
    const QLocale saved = tfFormatLocale();
    tfSetFormatLocale(kDe);
    EXPECT_EQ(tfFormatValue("1.5", "0.00"), "1,50");
    tfSetFormatLocale(kUs);
    EXPECT_EQ(tfFormatValue("1.5", "0.00"), "1.50");
    // Put back for the tests that follow. The checks above are EXPECT, not ASSERT, so this line is
    // reached even when one fails.
    tfSetFormatLocale(saved);
    EXPECT_EQ(QLocale(), before);
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), cBefore);
}
