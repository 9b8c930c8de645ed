// Format strings: the kinds, the text functions, number pictures, record
// templates over a fake host, and the escapes.
#include <gtest/gtest.h>

#include <string>

#include "core/codec.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "formula/formatstring.h"
#include "formula/valueformat.h"
#include "formula_fixture.h"
#include "persist/model.h"
#include "testpaths.h"

namespace {

struct Case {
    const char* value;
    const char* format;
    const char* result;
};

void runCases(const std::initializer_list<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(tfApplyFormat(c.value, c.format), c.result)
            << "'" << c.format << "' on '" << c.value << "'";
}

// The tests read dates and numbers in en_US and restore the formatter's
// locale afterwards.
class FormatString : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = tfFormatLocale();
        tfSetFormatLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override {
        tfSetFormatLocale(saved_);
        codecSetCodePage(1252);
    }
    QLocale saved_;
};

}  // namespace

TEST_F(FormatString, KindsAndParsing) {
    runCases({
        {"abcdef", "text LEFT 3^text UCASE", "ABC"},
        {"abcdef", "^", "abcdef"},
        {"abcdef", "", "abcdef"},
        {"abcdef", "   ", "abcdef"},
        {"abcdef", "^^text LEFT 2^", "ab"},         // empty pieces change nothing
        {"12.5", "  main 0.00", "12.50"},
        {"12.5", "Main 0.00", "12.5"},              // kinds are lower case
        {"12.5", "mat 0.00", "12.5"},
        {"12.5", "xyzw 0.00", "12.5"},
        {"abc", "spfr", ""},
        {"1", "bool a[br]b/no", "a\r\nb"},          // [BR] in any case, any kind
        {"x", "text", "x"},
        {"12.5", "main#0.00", "12.50"},             // any separator character
        {"12.5", "main", "12.5"},                   // five characters: no pattern
        {"1.005", "main 0.00", "1.01"},
    });
}

TEST_F(FormatString, BoolDateTime) {
    runCases({
        {"1", "bool Yes/No", "Yes"},
        {"0", "bool Yes/No", "No"},
        {"", "bool Yes/No", "No"},
        {"FALSE", "bool Yes/No", "No"},
        {" - ", "bool Yes/No", "Yes"},
        {"-", "bool Yes/No", "No"},
        {"0", "bool Yes", ""},
        {"x", "bool Yes", "Yes"},
        {"x", "bool  a/b/c", " a"},                 // untrimmed, first "/"
        {"2013-05-09", "date numb", "41403"},
        {"2013-05-09", "date  numb ", "41403"},     // trimmed for the test
        {"hello", "date numb", "0"},
        {"", "date numb", "0"},
        {"", "date", ""},
        {"hello", "date", ""},
        {"2013-05-09", "date", "5/9/2013"},
        {"2013-05-09", "date   ", "5/9/2013"},
        {"2013-05-09", "date dd.mm.yyyy", "09.05.2013"},
        {"41403", "date yyyy-mm-dd", "2013-05-09"},
        {"1.5", "time hh:nn:ss", "01:30:00"},       // normalised first
        {"13:04:05", "time h:nn", "13:04"},
    });
}

TEST_F(FormatString, RandomId) {
    EXPECT_EQ(tfApplyFormat("", "rrec"), "");
    EXPECT_EQ(tfApplyFormat("42", "rrec"), "42");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = tfApplyFormat("1 2 3", "rrec");
        ASSERT_TRUE(id == "1" || id == "2" || id == "3") << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(FormatString, NumberPictures) {
    runCases({
        // The worked pictures.
        {"1234.5", "math ### ###0.00", "1 234.50"},
        {"1234.5", "math #0.00 EUR", "1234.50 EUR"},
        {"1234.5", "math #", "1234.5"},
        {"1234.5", "math #0.*", "1234.5"},
        {"1234.5", "math #000", "1234"},
        {"1234.5", "math $ ###,###", "$ 1,234.5"},
        // Edge cases.
        {"-0.004", "math #0.00", "-0.00"},
        {"0", "math |NO_ZERO|#0.00", ""},
        {"", "math #0.00 EUR", ""},                 // an empty field is no 0
        {"  ", "math #0.00", ""},
        {"5", "math |no_zero|#0.00", "5.00"},
        {"1234", "math ##.##", "12.34"},
        {"1234", "math ###,####", "1,234#"},         // the extra "#" is suffix text
        {"1000005", "math ### ###", "1 000 005"},    // lower groups keep g digits
        {"1.005", "math #0.00", "1.01"},             // on the decimal digits
        {"1.999", "math #0.00", "1.99"},             // a carry becomes nines
        {"1.2", "math #0.000", "1.200"},
        {"12.999", "math #0.00", "12.99"},           // the whole part is truncated
        {"7", "math #0000", "0007"},
        {"123456789012345678", "math #0.00", "123456789012346000.00"},  // 15 digits
        {"0.9999999999999999", "math #0.00", "1.00"},
        {"0.5", "math #", "0.5"},
        {"12 kg", "math #", "12"},                   // no typed decimals
        {"1,5", "math #", "1.5"},
        {"a 12", "math #", "12"},
        {"abc", "math #0.00", "0.00"},
        // A single "#" before the separator marks the separator only: the
        // digit places after it give the group.
        {"12345.6789", "math #,##0.00", "12,345.68"},
        {"-1234567.891", "math #,##0.00", "-1,234,567.89"},
        {"999.5", "math #,##0.00", "999.50"},
        {"0.5", "math #,##0.00", "0.50"},
        {"1000000", "math #,##0", "1,000,000"},
        {"1234567", "math # ##0 EUR", "1 234 567 EUR"},
        {"1234567.5", "math #,### EUR", "1,234,567.5 EUR"},   // typed decimals before the suffix
        {"1234567", "math #.##0,00", "1.234.567,00"},
        {"1234567", "math $ #,##0", "$ 1,234,567"},
        {"12345", "math #'####", "1'2345"},
        // The value patterns group the same way.
        {"12345.6789", "main #,##0.00", "12,345.68"},
        {"-1234567.891", "main #,##0", "-1,234,568"},
        // Without "#" the whole part is written in full.
        {"12.5", "math 0.00", "12.50"},
        {"12.5", "math 000.0", "012.5"},
        {"-12.5", "math x", "-12"},
        {"0", "math x", "0"},
        {"12.5", "math 0,00 EUR", "12,50 EUR"},
    });
}

// Every example the format dialog offers (text 1592, one line per tab),
// applied to a test value of its tab as the dialog shows it.
TEST_F(FormatString, TheFormatDialogsExamples) {
    ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
    struct Example {
        const char* format;
        const char* value;
        const char* result;
    };
    const std::vector<std::vector<Example>> tabs = {
        {   // Number
            {"math 0.00", "12345.6789", "12345.68"},
            {"math #,##0.00", "12345.6789", "12,345.68"},
            {"math 0", "12345.6789", "12345"},
            {"main 0%", "0.125", "13%"},
            {"main 0.000E+00", "12345.6789", "1.235E+04"},
        },
        {   // Date
            {"date dd.mm.yyyy", "2026-12-20", "20.12.2026"},
            {"date yyyy-mm-dd", "2026-12-20", "2026-12-20"},
            {"date d mmmm yyyy", "2026-12-20", "20 December 2026"},
            {"date dddd, d mmmm yyyy", "2026-12-20", "Sunday, 20 December 2026"},
            {"date numb", "2026-12-20", "46376"},
        },
        {   // Time
            {"time hh:nn", "13:04:05", "13:04"},
            {"time hh:nn:ss", "13:04:05", "13:04:05"},
            {"time h:nn AM/PM", "13:04:05", "1:04 PM"},
        },
        {   // Yes/No
            {"bool Yes/No", "1", "Yes"},
            {"bool On/Off", "0", "Off"},
            {"bool X/", "0", ""},
        },
        {   // Text
            {"text UCASE", "Hello World!", "HELLO WORLD!"},
            {"text LCASE", "Hello World!", "hello world!"},
            {"text LEFT 10", "Hello World!", "Hello Worl"},
            {"text TRIM", "  Hello World!  ", "Hello World!"},
        },
    };
    for (size_t tab = 0; tab < tabs.size(); ++tab) {
        std::vector<std::string> offered;
        for (const std::string& line : txtSplit(txtGet(1592, static_cast<int16_t>(tab)), "\r\n"))
            if (!line.empty()) offered.push_back(line);
        ASSERT_EQ(offered.size(), tabs[tab].size()) << "tab " << tab;
        for (size_t i = 0; i < offered.size(); ++i) {
            const Example& e = tabs[tab][i];
            EXPECT_EQ(offered[i], e.format) << "tab " << tab;
            EXPECT_EQ(tfApplyFormat(e.value, offered[i]), e.result) << "'" << offered[i] << "' on '" << e.value << "'";
        }
    }
}

TEST_F(FormatString, TextFunctions) {
    runCases({
        {"abcdef", "text LEFT -2", "cdef"},
        {"abcdef", "text RIGHT -2", "abcd"},
        {"abcdef", "text LEFT 0", "abcdef"},
        {"abcdef", "text RIGHT 0", "abcdef"},
        {"abcdef", "text left 3", "abc"},
        {"abcdef", "text l e f t 3", "abc"},
        {"abcdef", "text RIGHT 2", "ef"},
        {"abcdef", "text LEFT 99", "abcdef"},
        {"abcdef", "text LEFT -99", ""},
        {"", "text LZRO 5", "00000"},
        {"", "text UCASE;LZRO 3", "000"},
        {"12", "text LEFT 3;LZRO 5", "00012"},
        {"123456", "text LZRO 3", "123456"},
        {"ab", "text LSTR*6", "****ab"},
        {"ab", "text FSTRx4", "abXX"},
        {"ab", "text LSPC 4", "  ab"},
        {"ab", "text FSPC 4;SIZE", "4"},
        {"a\r\nb", "text LINE 1", "b"},
        {"a\r\nb", "text LINE 2", ""},
        {"a\r\nb", "text LINE -1", ""},
        {"a\r\nb", "text LINEN", "2"},
        {"Hello, world. Again", "text WORD 1", "world"},
        {"a   b", "text WORD 2", "b"},             // three blanks leave two: an empty word
        {"a    b", "text WORD 2", "b"},            // four blanks leave two as well
        {"The quick bro", "text TRIMW", "The quick "},
        {"One. Two? Thr", "text TRIMS", "One. Two?"},
        {"no end", "text TRIMS", "no end"},
        {"  x  ", "text TRIM;SIZE", "1"},
        {"c:\\dir/sub\\f.txt", "text FLDR", "c:\\dir/sub\\"},
        {"c:\\dir\\f.txt", "text FILE", "f.txt"},
        {"f.txt", "text FLDR", ""},
        {"xyz", "text SYMB 0", "x"},
        {"xyz", "text SYMB 3", ""},
        {"b a a", "text REPM a->x", "bxx"},          // the blank belongs to the search text
        {"Aaa", "text REPMa->x", "xxx"},
        {"Aaa", "text REPOa->x", "xaa"},
        {"aa", "text REPMa->aa", "aaaa"},            // inserted text is not searched again
        {"abc", "text REPMb", "abc"},
        {"abc", "text REPM->x", "abc"},
        {"abc", "text REPMb->x->y", "axc"},
        {"a;b", "text REPM:':->,", "a,b"},           // an escaped ";"
        {"axb", "text REPMx:>:y", "ayb"},            // a decoded ":>:" is the arrow
        {"-user:guest# -port:6420#", "text FROM-user:;UPTO#", "guest"},
        {"a b c", "text FROM ;", "b c"},
        {"a b c", "text UPTO ;", "a"},
        {"x REL_FORM12 REL_FIELD3", "text FROMREL_FORM;UPTO ;", "12"},
        {"aXb", "text FROMx", ""},                   // case counts
        {"abc", "text FROM", "abc"},                 // an empty text is found at the start
        {"abc", "text UPTO", ""},
        {"hello big  world", "text CAPI", "Hello Big  World"},
        {"abc", "text SIZE", "3"},
        {"abc", "text MD5", "900150983CD24FB0D6963F7D28E17F72"},
        {"<b>x</b>", "text NOTAGS", " x "},
        {"abc", "text CODE 1;CODE 1", "abc"},
        {"abc", "text CODE 256", "`cb"},             // key 1
        {"abc", "text CODE 1.9", "`cb"},             // rounded down
        {"abc", "text CODE -1", "abc"},
        {"abc", "text CODE 0", "abc"},
        {"abc", "text XYZ 5;;UCASE;", "ABC"},        // unknown and empty items are ignored
        {"", "text UCASE;LEFT 2;MD5;SIZE", ""},      // an empty value stays empty
        {"ab", "text LZRO 1000000000000;SIZE", "1000000"},  // fills are bounded
        {"a^b", "text REPM:/\\:->+", "a+b"},          // an escaped "^" starts no format
        {"a\tb", "text REPM:>>:->+", "a+b"},
    });
}

TEST_F(FormatString, CodePageBytes) {
    codecSetCodePage(1251);
    // Cyrillic capital A (0xC0) and small a (0xE0) in code page 1251.
    EXPECT_EQ(tfApplyFormat("\xC0\xC1", "text LCASE"), "\xE0\xE1");
    EXPECT_EQ(tfApplyFormat("\xE0\xE1", "text UCASE"), "\xC0\xC1");
    EXPECT_EQ(tfApplyFormat("\xE0 \xE1", "text CAPI"), "\xC0 \xC1");
    EXPECT_EQ(tfApplyFormat("\xC0", "text CODE 32"), "\xE0");
    EXPECT_EQ(tfApplyFormat("\xC0", "text CODE 32;CODE 32"), "\xC0");
}

TEST_F(FormatString, Utf8LettersAreCountedAndCutWhole) {
    // A database that stores UTF-8: counts and cuts are in letters, a
    // letter of two, three or four bytes is never split.
    codecSetUnicode(true);
    const std::string lodz = "\xC5\x81\xC3\xB3""d\xC5\xBA";      // Łódź
    const std::string tokyo = "\xE6\x9D\xB1\xE4\xBA\xAC";          // 東京
    const std::string party = "a\xF0\x9F\x8E\x89";                   // a🎉
    struct Case {
        std::string value;
        const char* format;
        std::string expected;
    };
    const Case cases[] = {
        {lodz, "text LEFT 2", "\xC5\x81\xC3\xB3"},
        {lodz, "text RIGHT 1", "\xC5\xBA"},
        {lodz, "text RIGHT -3", "\xC5\x81"},
        {lodz, "text LEFT -3", "\xC5\xBA"},
        {tokyo, "text SYMB 1", "\xE4\xBA\xAC"},
        {tokyo, "text SIZE", "2"},
        {party, "text SIZE", "2"},
        {party, "text LEFT 1", "a"},
        {tokyo, "text LSPC 4", "  " + tokyo},
        {lodz, "text UCASE", "\xC5\x81\xC3\x93""D\xC5\xB9"},
        {"\xC5\x82\xC3\xB3""d\xC5\xBA \xC5\xBC""aba", "text CAPI", "\xC5\x81\xC3\xB3""d\xC5\xBA \xC5\xBB""aba"},
    };
    for (const Case& c : cases) EXPECT_EQ(tfApplyFormat(c.value, c.format), c.expected) << c.format;
    codecSetUnicode(false);
}

TEST(FormatEscapes, RoundTripAndTab) {
    std::string text = "a;b[c]d->e^f\tg";
    tfDecodeEscapes(text, true);
    EXPECT_EQ(text, "a:':b:{:c:}:d:>:e:/\\:f\tg");  // the tab is not encoded
    tfDecodeEscapes(text, false);
    EXPECT_EQ(text, "a;b[c]d->e^f\tg");
    std::string tab = "x:>>:y:{:";
    tfDecodeEscapes(tab, false);
    EXPECT_EQ(tab, "x\ty[");
}

namespace {

// Two records of form 40 and one the user may not see (id 13 is not in the
// host), with field 3 "name" and field 4 "x".
class RecordTemplates : public FormatString {
protected:
    void SetUp() override {
        FormatString::SetUp();
        savedForms_ = FormsTable;
        savedHead_ = Head;
        FormsTable.assign(kFormSlots, FormRec{});
        Head.formCount = 1;
        FormRec& form = FormsTable[1];
        form.id = 40;
        ElementRec name, x;
        name.id = 3;
        name.kind = ekText;
        name.name = "name";
        x.id = 4;
        x.kind = ekText;
        x.name = "x";
        form.elements = {name, x};
        form.elementCount = 2;
        host_.addRecord(11, 40, 3, {{3, "Alpha"}, {4, "1"}, {-7, "11"}});
        host_.addRecord(12, 40, 3, {{3, "Beta"}, {4, "2"}, {-7, "12"}});
    }
    void TearDown() override {
        FormsTable = savedForms_;
        Head = savedHead_;
        FormatString::TearDown();
    }
    formulatest::FakeHost host_;
    std::vector<FormRec> savedForms_;
    DbHead savedHead_;
};

}  // namespace

TEST_F(RecordTemplates, JoinsRecords) {
    // The fake host shows a value as "shown " and its text.
    runCases({
        {"11 12", "rset |name|, ", "shown Alpha, shown Beta"},
        {"11 13 12", "rset |name|, ", "shown Alpha, shown Beta"},  // 13 left out
        {"11 12", "rset |name|[BR]", "shown Alpha\r\nshown Beta"},
        {"11 12", "rset <|NAME|=|x|>;", "<shown Alpha=shown 1>;<shown Beta=shown 2"},
        {"11 12", "rset |_id|,|name|/", "shown 11,shown Alpha/shown 12,shown Beta"},
        {"11 12", "rset |name||NO_LAST|, ", "shown Alpha, shown Beta"},
        {"11 12", "rset A|name|B|x", kRsetBarError},
        {"11 12", "rset no bars", ""},
        {"13", "rset |name|, ", ""},
        {"", "rset |name|, ", ""},
    });
}

TEST_F(RecordTemplates, ResolvesNamesOnce) {
    EXPECT_EQ(tfApplyFormat("11 12 11", "rset |nothing|-"), "--");  // an unknown field shows ""
    host_.loads = 0;
    tfApplyFormat("11 12", "rset |name|,");
    EXPECT_EQ(host_.loads, 2);
}
