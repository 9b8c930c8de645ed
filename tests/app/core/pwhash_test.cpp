// Password check values: the two sums and their overflow.
#include "core/pwhash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Method 0 adds up the bytes: 97 + 98 + 99 = 294 for "abc". Method 1 multiplies each byte by the
// square of its position, counted from 1, and adds 3: 100 + 395 + 894 = 1389.
TEST(PwHash, SumsByMethod) {
    struct Case {
        std::string text;
        int16_t method;
        int32_t out;
    } cases[] = {
        {"abc", 1, 1389},
        {"abc", 0, 294},
        {"", 0, 0},
        {"", 1, 0},
        {"A", 1, 68},
        {"a", 1, 100},
        {"A", 0, 65},
        {"\xFF", 0, 255},  // bytes count as 0..255, never negative
        {"\xFF\xFF", 1, 255 + 3 + 255 * 4 + 3},
        {std::string(292, '\xFF'), 1, 2127136926},
        {std::string(404, 'a'), 1, 2139959922},
        {std::string(8421504, '\xFF'), 0, 2147483520},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(glStrHash(c.text, c.method), c.out) << c.text.size() << " method " << c.method;
        EXPECT_TRUE(glStrHashMatches(c.text, c.method, c.out));
        // The largest value in the table is 2147483520, so adding 1 stays inside int32_t.
        EXPECT_FALSE(glStrHashMatches(c.text, c.method, c.out + 1));
    }
}

TEST(PwHash, OverflowGivesNoValueAndNeverMatches) {
    const std::string longest(292, '\xFF');
    const std::string tooLong(293, '\xFF');
    // The 293rd byte adds 255 x 293 x 293 + 3 and takes the sum to 2149028424, above the int32_t
    // limit of 2147483647.
    EXPECT_EQ(glStrHash(tooLong, 1), std::nullopt);
    EXPECT_EQ(glStrHash(std::string(405, 'a'), 1), std::nullopt);
    EXPECT_EQ(glStrHash(std::string(8421505, '\xFF'), 0), std::nullopt);
    EXPECT_EQ(glStrHash(tooLong, 0), 293 * 255);

    // What a wrapping sum would have given must not match either.
    const int32_t wrapped = static_cast<int32_t>(2127136926LL + 255LL * 293 * 293 + 3 - 4294967296LL);
    // wrapped is 2149028424 - 4294967296 = -2145938872.
    EXPECT_FALSE(glStrHashMatches(tooLong, 1, wrapped));
    EXPECT_TRUE(glStrHashMatches(tooLong, 0, 293 * 255));

    EXPECT_TRUE(glPasswordHashable(longest));
    EXPECT_TRUE(glPasswordHashable(""));
    // Method 1 sets the limit: 293 such bytes are refused although method 0 can still add them up.
    EXPECT_FALSE(glPasswordHashable(tooLong));
}

}  // namespace
