// Number rules: banker's rounding, the general number text and the readers.
#include "core/vbnum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while 2.5000001 is past the
// half and gives 3. The long 0.4999... is the largest double below 0.5: adding 0.5 and cutting off
// the fraction would give 1, because the sum itself rounds up to 1.
TEST(VbNum, RoundsHalvesToEven) {
    struct Case {
        double in, out;
    } cases[] = {
        {0.5, 0},        {1.5, 2},          {2.5, 2},   {3.5, 4},     {-0.5, 0},
        {-1.5, -2},      {-2.5, -2},        {2.4999, 2}, {2.5000001, 3}, {-2.5000001, -3},
        {0.49999999999999994, 0}, {4503599627370495.5, 4503599627370496.0},
        {1e20, 1e20},    {-7, -7},
    };
    // Minus zero compares equal to 0, so the -0.5 row accepts a result with either sign.
    for (const auto& c : cases) EXPECT_EQ(vbRound(c.in), c.out) << c.in;
    // NaN is unequal to itself, so it cannot be a row of the table.
    EXPECT_TRUE(std::isnan(vbRound(std::nan(""))));
}

// The checked conversions give no value when the rounded number does not fit; the plain ones take
// the nearest limit instead, and 0 for NaN.
TEST(VbNum, WholeNumberConversionsRoundAndCheckRange) {
    EXPECT_EQ(vbCLngChecked(2.5), 2);
    EXPECT_EQ(vbCLngChecked(-3.5), -4);
    // The range is tested after rounding: this input is above the largest int32 but rounds down
    // onto it.
    EXPECT_EQ(vbCLngChecked(2147483647.4), 2147483647);
    EXPECT_EQ(vbCLngChecked(2147483647.5), std::nullopt);  // rounds to 2^31
    EXPECT_EQ(vbCLngChecked(-2147483648.5), -2147483648);  // even: stays in range
    EXPECT_EQ(vbCLngChecked(-2147483649.0), std::nullopt);
    EXPECT_EQ(vbCLngChecked(std::nan("")), std::nullopt);
    // The even neighbour of 32767.5 is 32768, one too many for 16 bits, while -32768.5 below goes
    // to -32768 and fits.
    EXPECT_EQ(vbCIntChecked(32767.5), std::nullopt);
    EXPECT_EQ(vbCIntChecked(-32768.5), -32768);
    EXPECT_EQ(vbCIntChecked(32766.5), 32766);

    EXPECT_EQ(vbCLng(1e12), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(vbCLng(-1e12), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(vbCLng(std::nan("")), 0);
    EXPECT_EQ(vbCInt(40000), 32767);
    EXPECT_EQ(vbCInt(-40000), -32768);
    EXPECT_EQ(vbCInt(6.5), 6);
}

TEST(VbNum, RoundsToDecimalPlacesOnTheDecimalText) {
    struct Case {
        double in;
        int digits;
        double out;
    } cases[] = {
        {2.675, 2, 2.68},   {2.665, 2, 2.66},  {1.005, 2, 1.0},     {0.125, 2, 0.12},
        {0.135, 2, 0.14},   {-0.135, 2, -0.14}, {123.456, 1, 123.5}, {9.995, 2, 10.0},
        {0.0005, 3, 0.0},   {0.0015, 3, 0.002}, {0.00051, 3, 0.001}, {0.0004, 3, 0.0},
        {1e-9, 2, 0.0},     {12.5, 0, 12.0},   {1.25, -3, 1.0},     {1234.5678, 30, 1234.5678},
        {1e20, 2, 1e20},
    };
    for (const auto& c : cases) EXPECT_EQ(vbRoundTo(c.in, c.digits), c.out) << c.in << " " << c.digits;
}

// The text carries at most 15 significant digits, which hides the binary tail of 0.1 + 0.2. The
// exponent form begins at 1E+15 and again below 0.0001, with at least two exponent digits.
TEST(VbNum, GeneralNumberText) {
    struct Case {
        double in;
        const char* out;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-1.5, "-1.5"},
        {100, "100"},
        {1234.5, "1234.5"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {0.1 + 0.2, "0.3"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E+15"},
        {-1e15, "-1E+15"},
        {123456789012345678.0, "1.23456789012346E+17"},
        {1e300, "1E+300"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {0.00001, "1E-05"},
        {1.5e-7, "1.5E-07"},
        {-2.5e-10, "-2.5E-10"},
        {4.94e-324, "4.94065645841247E-324"},
    };
    for (const auto& c : cases) EXPECT_EQ(vbCStr(c.in), c.out) << c.in;
    // A number without a minus gets a blank in the place of the sign.
    EXPECT_EQ(vbStr(5), " 5");
    EXPECT_EQ(vbStr(0.5), " 0.5");
    EXPECT_EQ(vbStr(-5), "-5");
    // Written as a difference because 2147483648, before its minus is applied, does not fit an
    // int32.
    EXPECT_EQ(vbCStr(int32_t{-2147483647 - 1}), "-2147483648");
    EXPECT_EQ(vbCStr(int16_t{42}), "42");
}

// 45296.123f is held as 45296.12109375, which 15 digits would show in full. Seven digits cut that
// tail, and they turn the eight-digit 12345678 into the exponent form.
TEST(VbNum, SingleNumberTextHasSevenDigits) {
    struct Case { float x; const char* text; };
    const Case cases[] = {
        {45296.123f, "45296.12"},     // no binary tail of the single
        {0.1f, "0.1"},
        {0.5f, "0.5"},
        {-2.25f, "-2.25"},
        {12345678.0f, "1.234568E+07"},
        {0.00001234f, "1.234E-05"},
        {0.0f, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(vbCStrSingle(c.x), c.text) << c.text;
}

TEST(VbNum, GeneralNumberTextReadsBack) {
    // Every text reads back to the value rounded to 15 significant digits.
    for (double x : {1.0 / 7, -12345.678901234567, 6.02214076e23, 1e-5, 123456789012345.6}) {
        double back = vbVal(vbCStr(x));
        // Rounding to 15 significant digits moves a value by at most 5e-15 of its size, so this
        // bound leaves room for the reading.
        EXPECT_NEAR(back, x, std::fabs(x) * 1e-14) << x;
        // Once rounded, a value must give the same text again: a second round trip loses nothing
        // more.
        EXPECT_EQ(vbCStr(back), vbCStr(x));
    }
}

// Blanks are skipped even inside a number, a carriage return is not. An exponent mark without
// digits is dropped ("1e" is 1), and a number too large for a double gives 0. Hex and octal values
// that fit 16 bits are read as signed 16-bit numbers, so &HFFFF is -1 but &H10000 is 65536; beyond
// 32 bits the result is 0.
TEST(VbNum, ValReadsThePrefixThatIsANumber) {
    struct Case {
        const char* in;
        double out;
    } cases[] = {
        {"", 0},           {"   ", 0},        {"abc", 0},         {"12abc", 12},
        {"  12 34 ", 1234}, {"\t\n5", 5},      {"1.5.3", 1.5},     {"-3.25", -3.25},
        {"+7", 7},         {"- 7", -7},       {"--5", 0},         {"+-5", 0},
        {".5", 0.5},       {"-.5", -0.5},     {".", 0},           {"-", 0},
        {"1,5", 1},        {"1e3", 1000},     {"1E+3", 1000},     {"2.5d2", 250},
        {"4D-1", 0.4},     {"1e", 1},         {"1e+", 1},         {"1ex", 1},
        {"1 e 2", 100},    {"e5", 0},         {"1e400", 0},       {"-1e400", 0},
        {"1e-400", 0},     {"\r5", 0},        {"&HFF", 255},      {"&hff", 255},
        {"&HFFFF", -1},    {"&H8000", -32768}, {"&H10000", 65536}, {"&HFFFFFFFF", -1},
        {"&H7FFFFFFF", 2147483647},           {"&H100000000", 0}, {"&O17", 15},
        {"&O177777", -1},  {"&H", 0},         {"&", 0},           {"&HFG", 15},
        {" &H 1 0", 16},   {"&X10", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(vbVal(c.in), c.out) << '"' << c.in << '"';
}

// In mode 0 the first comma or point is the decimal mark and a second one ends the number; a stray
// character has the same effect, so "+5" gives 0.5. Mode -1 passes over text around the number and
// takes the last of mixed separators as the decimal mark: both "1.234,50" and "1,234.50" give
// 1234.5.
TEST(VbNum, TolerantReaderBothModes) {
    struct Case {
        const char* in;
        int16_t mode;
        double out;
    } cases[] = {
        {"", 0, 0},
        {"1,5", 0, 1.5},
        {"1.5", 0, 1.5},
        {"-3,25", 0, -3.25},
        {"1.234,5", 0, 1.234},
        {"12e3", 0, 12.3},  // only an upper-case E is an exponent
        {"12E3", 0, 12000},
        {"1E+3", 0, 1000},
        {"1E-3", 0, 0.001},
        {"+5", 0, 0.5},
        {"abc", 0, 0},
        {"12 345", 0, 12345},
        {"1E400", 0, 0},
        {"-1E400", 0, 0},
        {"&H10", 0, 0},
        {"\t7", 0, 0.7},
        {"Price: 1.234,50 EUR", -1, 1234.5},
        {"1,234.50", -1, 1234.5},
        {"1'234'567.5", -1, 1234567.5},
        {"1'234'567", -1, 1.234},
        {"-3,5", -1, -3.5},
        {"12abc", -1, 12},
        {"abc", -1, 0},
        {"", -1, 0},
        {"EUR -12,5", -1, -12.5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ccVal(c.in, c.mode), c.out) << '"' << c.in << "\" mode " << c.mode;
}

}  // namespace
