// Date and time texts are padded to their fixed widths.
#include <gtest/gtest.h>

#include <QLocale>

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

TEST(DateTextTest, NormalisersKeepStoredFormsAndConvertOthers) {
    struct Case {
        const char* in;
        bool ok;
        const char* out;  // result (the input itself when not ok)
    };
    const Case dates[] = {
        {"", true, ""},
        {"2024-01-14", true, "2024-01-14"},
        {"2024-1-4", true, "2024-01-04"},        // read and padded
        {"45305", true, "2024-01-14"},           // a date serial
        {"45305.75", true, "2024-01-14"},        // its time of day dropped
        {"2024-01-14 10:00:00", true, "2024-01-14"},
        {"yesterday", false, "yesterday"},
        {"2024-02-30 ", false, ""},             // 11 characters: read, invalid
    };
    for (const Case& c : dates) {
        std::string out = c.in;
        EXPECT_EQ(ieNormDate(c.in, out), c.ok) << c.in;
        if (c.ok) EXPECT_EQ(out, c.out) << c.in;
        else EXPECT_EQ(out, c.in) << c.in;
    }
    const Case times[] = {
        {"", true, ""},
        {"01:30:00", true, "01:30:00"},
        {"1:30", true, "01:30:00"},
        {"1.5", true, "01:30:00"},
        {"23.9999999", true, "23:59:59"},
        {"24", false, ""},
        {"noon", false, ""},
    };
    for (const Case& c : times) {
        std::string out = c.in;
        EXPECT_EQ(ieNormTime(c.in, out), c.ok) << c.in;
        if (c.ok) EXPECT_EQ(out, c.out) << c.in;
        else EXPECT_EQ(out, c.in) << c.in;
    }
}

TEST(DateTextTest, ShortDateWidensTheYear) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(glShortDateText(QDate(2024, 1, 14)), "1/14/2024");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(glShortDateText(QDate(2024, 1, 14)), "14.01.2024");
    EXPECT_EQ(glShortDateText(QDate()), "");
    QLocale::setDefault(before);
}
