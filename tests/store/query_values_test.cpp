// Reading of query and sort values: separated values, integers and numbers
// as the C run time reads them (whatever the process locale), and the byte
// fold that makes text comparisons follow the code page.
#include <gtest/gtest.h>

#include <locale.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <random>
#include <limits>
#include <string>

#include "query/text_values.h"

using namespace strovane;

TEST(QueryValues, NextFieldStopsAtSeparatorAndLeavesCursorWhenMissing) {
    const std::string text = std::string("12") + std::string(kQuerySeparator) + "ab";
    size_t cursor = 0;
    std::string_view v;
    ASSERT_TRUE(flNextField(text, cursor, kQuerySeparator, v));
    EXPECT_EQ(v, "12");
    EXPECT_EQ(cursor, 5u);
    v = "unchanged";
    EXPECT_FALSE(flNextField(text, cursor, kQuerySeparator, v));
    EXPECT_EQ(cursor, 5u);
    EXPECT_EQ(v, "unchanged");
    // An empty value between two separators, and a cursor past the end.
    size_t c2 = 0;
    ASSERT_TRUE(flNextField("  x", c2, " ", v));
    EXPECT_EQ(v, "");
    size_t far = 100;
    EXPECT_FALSE(flNextField("abc", far, " ", v));
}

TEST(QueryValues, IntegersReadAsAtoi) {
    struct Case {
        const char* text;
        int32_t want;
    } cases[] = {
        {"42", 42},          {"  -17xyz", -17},   {"+8", 8},
        {"\t\n 5", 5},       {"abc", 0},          {"", 0},
        {"- 5", 0},          {"12 34", 12},       {"3.9", 3},
        {"2147483647", 2147483647},               {"99999999999999", 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"-99999999999999", std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases) EXPECT_EQ(flAtoi(c.text), c.want) << '"' << c.text << '"';
}

TEST(QueryValues, NumbersReadAsAtofWithEitherDecimalSeparator) {
    struct Case {
        const char* text;
        double want;
    } cases[] = {
        {"2,50", 2.5},     {"2.5", 2.5},     {"  -1,25 kg", -1.25}, {"+3", 3.0},
        {"1e3", 1000.0},   {"1E-2", 0.01},   {"1e", 1.0},           {"1e+", 1.0},
        {".5", 0.5},       {",5", 0.5},      {"5.", 5.0},           {"1,5,3", 1.5},
        {"1.5.3", 1.5},    {"abc", 0.0},     {"", 0.0},             {".", 0.0},
        {"-", 0.0},        {"0x1p3", 0.0},   {"inf", 0.0},          {"nan", 0.0},
        {"- 5", 0.0},      {"007", 7.0},     {"12abc", 12.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(flAtof(c.text), c.want) << '"' << c.text << '"';
    EXPECT_TRUE(std::isinf(flAtof("1e999")));
    EXPECT_EQ(flAtof("1e-999"), 0.0);
    // Very long digit strings still read.
    EXPECT_DOUBLE_EQ(flAtof(std::string(300, '1') + "e-299"), flAtof("1.1111111111111111"));
}

TEST(QueryValues, ShortNumbersReadExactlyAsTheFullReader) {
    // Numbers of up to fifteen digits take a shorter path; it must give the
    // same bits as the C reader for every form: signs, either separator,
    // leading zeros, no integer or no fraction digits, trailing text.
    locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    ASSERT_NE(c, static_cast<locale_t>(nullptr));
    std::mt19937_64 rng(42);
    for (int round = 0; round < 200000; ++round) {
        std::string t;
        const int sign = static_cast<int>(rng() % 3);
        if (sign == 1) t += '-';
        if (sign == 2) t += '+';
        const int whole = static_cast<int>(rng() % 10);
        const int frac = static_cast<int>(rng() % (round % 2 ? 17 : 6));
        for (int k = 0; k < whole; ++k) t += static_cast<char>('0' + rng() % 10);
        if (frac > 0 || rng() % 4 == 0) t += rng() % 2 ? ',' : '.';
        for (int k = 0; k < frac; ++k) t += static_cast<char>('0' + rng() % 10);
        if (whole + frac == 0) t += '0';
        std::string dotted = t;
        for (char& ch : dotted)
            if (ch == ',') ch = '.';
        const double want = strtod_l(dotted.c_str(), nullptr, c);
        const double got = flAtof(t + (round % 5 == 0 ? " kg" : ""));
        ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << '"' << t << '"';
    }
    freelocale(c);
}

TEST(QueryValues, NumberReadingIgnoresTheProcessLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    // A locale with a decimal comma, when the system has one.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE")) {
        EXPECT_DOUBLE_EQ(flAtof("2.5"), 2.5);
        EXPECT_DOUBLE_EQ(flAtof("2,5"), 2.5);
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_DOUBLE_EQ(flAtof("2.5"), 2.5);
    const char sep = flProbeDecimalSeparator();
    EXPECT_TRUE(sep == '.' || sep == ',');
    EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), saved);
}

TEST(QueryValues, FoldFollowsCodePageAndDecimalSeparator) {
    const ByteFold fold1252(1252, '.');
    EXPECT_EQ(foldCompare(fold1252, "\xC4pfel", "\xE4PFEL"), 0);  // Äpfel, äPFEL
    EXPECT_EQ(foldCompare(fold1252, "1,5", "1.5"), 0);
    EXPECT_LT(foldCompare(fold1252, "a", "B"), 0);
    EXPECT_LT(foldCompare(fold1252, "ab", "abc"), 0);
    EXPECT_GT(foldCompare(fold1252, "\xC4", "z"), 0);  // ä sorts by its byte
    const ByteFold commaFold(1252, ',');
    EXPECT_EQ(foldCompare(commaFold, "1,5", "1.5"), 0);
    EXPECT_EQ(commaFold('.'), ',');
    const ByteFold plain(1252, 0);
    EXPECT_NE(foldCompare(plain, "1,5", "1.5"), 0);
    // Cyrillic under 1251: capital and small be (0xC1, 0xE1).
    const ByteFold fold1251(1251, '.');
    EXPECT_EQ(foldCompare(fold1251, "\xC1", "\xE1"), 0);
    EXPECT_EQ(foldFind(fold1252, "Hello World", "O w"), 4u);
    EXPECT_EQ(foldFind(fold1252, "abc", ""), 0u);
    EXPECT_EQ(foldFind(fold1252, "ab", "abc"), std::string_view::npos);
}

TEST(QueryValues, Utf8TextsCompareAndAreFoundByWholeLetters) {
    // The engine's fold for a database that stores UTF-8 (code page 65001).
    const ByteFold utf8(65001, 0);
    EXPECT_EQ(foldCompare(utf8, "\xC5\x81\xC3\x93""D\xC5\xB9", "\xC5\x82\xC3\xB3""d\xC5\xBA"), 0);  // ŁÓDŹ, łódź
    EXPECT_EQ(foldCompare(utf8, "\xCE\x95\xCE\xBB", "\xCE\xB5\xCE\xBB"), 0);                        // Ελ, ελ
    EXPECT_LT(foldCompare(utf8, "Zebra", "\xC5\x81\xC3\xB3""d\xC5\xBA"), 0);  // letters in their order
    EXPECT_LT(foldCompare(utf8, "\xC5\x82", "\xE6\x9D\xB1"), 0);               // ł before 東
    EXPECT_EQ(foldFind(utf8, "Biuro \xC5\x81\xC3\xB3""d\xC5\xBA", "\xC5\x82\xC3\xB3""D"), 6u);
    EXPECT_EQ(foldFind(utf8, "\xE6\x9D\xB1\xE4\xBA\xAC", "\xBA\xAC"), std::string_view::npos);  // never inside a letter
    // A decimal separator fold keeps the byte fold (numbers are ASCII).
    const ByteFold withSeparator(65001, '.');
    EXPECT_EQ(foldCompare(withSeparator, "1,5", "1.5"), 0);
}

TEST(QueryValues, CTextCutsAtTheFirstZeroByte) {
    EXPECT_EQ(cText(std::string_view("ab\0cd", 5)), "ab");
    EXPECT_EQ(cText("abc"), "abc");
    EXPECT_EQ(cText({}), "");
}
