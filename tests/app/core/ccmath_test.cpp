// The formula engine's number, text and date routines: substrings, number
// predicates, clamped arithmetic, safe conversions, date serials and the two
// name keys.
#include <gtest/gtest.h>

#include <string>

#include "core/ccmath.h"
#include "core/codec.h"
#include "core/textable.h"
#include "fake_services.h"

namespace {

struct MidCase {
    std::string text;
    int32_t start;
    int32_t length;
    std::string expect;
};

TEST(CcMath, MidNeverReturnsAShortenedTail) {
    const MidCase cases[] = {
        {"abcdef", 5, 2, "ef"},
        {"abcdef", 5, 3, ""},   // runs past the end
        {"abcdef", 0, 2, ""},   // start before the text
        {"abcdef", 1, 0, ""},
        {"abcdef", 2, -1, ""},
        {"abcdef", 1, 6, "abcdef"},
        {"abcdef", 7, 1, ""},
        {"", 1, 1, ""},
        {"abcdef", 2, 2147483647, ""},  // no overflow of start + length
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ccMid(c.text, c.start, c.length), c.expect)
            << c.text << " from " << c.start << " for " << c.length;
    }
}

struct PredicateCase {
    std::string text;
    bool integersOnly;
    bool expect;
};

TEST(CcMath, NumberTextAndNumericPredicates) {
    const PredicateCase cases[] = {
        {"-12,5", false, true},
        {"", false, true},
        {"1,,2,", false, true},     // commas anywhere
        {"12", true, true},
        {"1-2", false, false},      // "-" after a digit
        {"--1", false, false},
        {".-1", false, false},
        {"1.2.3", false, false},
        {"1.5", true, false},
        {"1.5", false, true},
        {"1a", false, false},
        {" 1", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ccIsNumberText(c.text, c.integersOnly), c.expect)
            << "\"" << c.text << "\" integers only " << c.integersOnly;
    }

    EXPECT_TRUE(ccIsNumeric(std::string(35, '1')));
    EXPECT_FALSE(ccIsNumeric(std::string(36, '1')));
    EXPECT_TRUE(ccIsNumeric("abc"));      // reads as 0
    EXPECT_TRUE(ccIsNumeric("1,5"));
    EXPECT_FALSE(ccIsNumeric("1E400"));   // out of the double range

    EXPECT_TRUE(ccIsBarEnclosed("  |a b|  "));
    EXPECT_TRUE(ccIsBarEnclosed("|"));
    EXPECT_FALSE(ccIsBarEnclosed("|a"));
    EXPECT_FALSE(ccIsBarEnclosed("   "));
}

TEST(CcMath, ClampedArithmeticAndSafeConversions) {
    EXPECT_EQ(ccClamp(2e150), 1e100);
    EXPECT_EQ(ccClamp(-2e150), -1e100);
    EXPECT_EQ(ccClamp(5.5), 5.5);
    EXPECT_EQ(ccMul(1e60, 1e60), 1e100);
    EXPECT_EQ(ccMul(-1e60, 1e60), -1e100);
    EXPECT_EQ(ccAdd(1e100, 1e100), 1e100);
    EXPECT_EQ(ccDiv(1e300, 1e-300), 1e100);    // beyond the double range
    EXPECT_EQ(ccDiv(-1e300, 1e-300), -1e100);
    EXPECT_EQ(ccDiv(7, 2), 3.5);

    EXPECT_EQ(ccSafeInt(2.5), 2);
    EXPECT_EQ(ccSafeInt(3.5), 4);
    EXPECT_EQ(ccSafeInt(-2.5), -2);
    EXPECT_EQ(ccSafeInt(40000), 0);
    EXPECT_EQ(ccSafeInt(-32768), -32768);
    EXPECT_EQ(ccSafeInt(32767.5), 0);   // rounds out of range
    EXPECT_EQ(ccSafeInt(std::nan("")), 0);

    EXPECT_EQ(ccSafeLong(2.5), 2.5);    // not rounded
    EXPECT_EQ(ccSafeLong(2147483647.0), 2147483647.0);
    EXPECT_EQ(ccSafeLong(2147483648.0), 0.0);
    EXPECT_EQ(ccSafeLong(-2147483649.0), 0.0);
    EXPECT_EQ(ccSafeLong(std::nan("")), 0.0);
}

struct SerialCase {
    double y, m, d;
    double expect;
};

TEST(CcMath, DateSerialsRollOverAndStayInRange) {
    const SerialCase cases[] = {
        {1899, 12, 30, 0},
        {1900, 1, 1, 2},
        {2023, 13, 1, 45292},       // month 13 is January of the next year
        {2024, 1, 1, 45292},
        {2024, 3, 0, 45351},        // day 0 is the last of February
        {2024, 2, 29, 45351},
        {2024, 0, 1, 45261},        // month 0 is December before
        {24, 1, 1, 45292},          // two-digit years 0..29: 2000..2029
        {29, 12, 31, 47483},
        {30, 1, 1, 10959},          // 30..99: 1930..1999
        {99, 12, 31, 36525},
        {100, 1, 1, -657434},       // first valid day
        {9999, 12, 31, 2958465},    // last valid day
        {9999, 12, 32, 0},          // past the range
        {2024, 1, 1.5, 45293},      // arguments round halves to even: 2
        {2024, 1, 2.5, 45293},
        {40000, 1, 1, 0},           // year beyond 16 bits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ccDateSerial(c.y, c.m, c.d), c.expect) << c.y << "-" << c.m << "-" << c.d;
    }
    EXPECT_EQ(ccYear(45292.75), 2024);
    EXPECT_EQ(ccMonth(45351), 2);
    EXPECT_EQ(ccDay(45351), 29);
    EXPECT_EQ(ccYear(-1.25), 1899);
    EXPECT_EQ(ccDay(-1.25), 29);
    EXPECT_EQ(ccYear(1e9), 0);
}

TEST(CcMath, DateOnlyDropsTheTimeAndRepairsInvalidSerials) {
    EXPECT_EQ(ccDateOnly(45292.75), 45292);
    EXPECT_EQ(ccDateOnly(-1.25), -1);   // cut toward zero
    EXPECT_EQ(ccDateOnly(-657434), -657434);

    kzmtest::FakeFolders folders;
    folders.writeProgramFile("Texts/main_eng.txt", "01137  Invalid date: [*]\r\n");
    ASSERT_TRUE(txtLoad(folders.programFolder() + "Texts/main_eng.txt", false));
    kzmtest::FakeDbLog log;
    EXPECT_EQ(ccDateOnly(3e6), ccToday());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "Invalid date: 3000000");
    EXPECT_EQ(log.lines()[0].category, "error");
}

TEST(CcMath, TextKeyGoldenValuesFoldingAndCase) {
    EXPECT_EQ(ccTextKey("a"), "7760000000000");
    EXPECT_EQ(ccTextKey(""), "0000000000000");
    EXPECT_EQ(ccTextKey("Amount"), ccTextKey("aMOUNT"));
    EXPECT_EQ(ccTextKey("Amount"), "5047137786950");
    EXPECT_NE(ccTextKey("amount"), ccTextKey("amounts"));
    // A long text folds its 14-digit sum down to 13 digits; much longer
    // texts keep 13 characters however the fold ends.
    const std::string longName(60, 'x');
    EXPECT_EQ(ccTextKey(longName), "1008549630624");
    for (size_t n : {600u, 5000u, 100000u}) {
        EXPECT_EQ(ccTextKey(std::string(n, '\xff')).size(), 13u) << n;
    }
}

TEST(CcMath, NameKeyGoldenValuesAndCase) {
    // Frozen: stored variables carry these keys.
    EXPECT_EQ(ccNameKey("a"), "519996101194106");
    EXPECT_EQ(ccNameKey("Amount"), "587136520177316");
    EXPECT_EQ(ccNameKey("customer_total"), "2.62416097792085");   // two chunks
    EXPECT_EQ(ccNameKey(""), "709996101194106");
    EXPECT_EQ(ccNameKey("Customer_Total"), ccNameKey("customer_total"));
    EXPECT_NE(ccNameKey("amount"), ccNameKey("amounts"));
}

}  // namespace
