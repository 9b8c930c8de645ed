// Date and time texts are padded to their fixed widths.
#include <gtest/gtest.h>

#include "core/datetext.h"

TEST(DateTextTest, PadsEachPartToItsWidth) {
    struct Case {
        int a, b, c;
        const char* text;
    };
    const Case dates[] = {{2026, 12, 9, "2026-12-09"}, {5, 1, 1, "0005-01-01"}, {1999, 10, 31, "1999-10-31"}};
    for (const Case& c : dates) EXPECT_EQ(ieDateText(c.a, c.b, c.c), c.text);
    const Case times[] = {{0, 0, 0, "00:00:00"}, {9, 5, 7, "09:05:07"}, {23, 59, 59, "23:59:59"}};
    for (const Case& c : times) EXPECT_EQ(ieTimeText(c.a, c.b, c.c), c.text);
}
