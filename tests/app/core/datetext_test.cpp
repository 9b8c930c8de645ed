// Date and time texts are padded to their fixed widths.
#include <gtest/gtest.h>

#include <tuple>

#include <QLocale>

#include <string>
#include <vector>

#include "core/codec.h"
#include "core/datetext.h"
#include "core/numtext.h"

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

TEST(DateTextTest, PadZeroNeverCuts) {
    EXPECT_EQ(iePadZero("7", 2), "07");
    EXPECT_EQ(iePadZero("", 2), "00");
    EXPECT_EQ(iePadZero("12345", 2), "12345");
    EXPECT_EQ(iePadZero("5", -3), "5");
}

namespace {

struct NormCase {
    const char* text;
    const char* out;
    bool ok;
};

}  // namespace

TEST(DateTextTest, NormTimeTable) {
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    const NormCase cases[] = {
        // already in the stored form, digits unchecked
        {"07:05:03", "07:05:03", true},
        {"ab:cd:ef", "ab:cd:ef", true},
        // blank
        {"", "", false},
        {"   ", "", false},
        // decimal hours: -24 < v < 48.01
        {"1.5", "01:30:00", true},
        {"1,5", "01:30:00", true},
        {"25", "01:00:00", true},
        {"-1", "23:00:00", true},
        {"24", "00:00:00", true},
        {"48", "00:00:00", true},
        {"48.005", "00:00:18", true},
        {"23.99999", "00:00:00", true},   // the seconds carry into the hour
        {"3 PM", "03:00:00", true},       // reads as the number 3
        {"abc", "00:00:00", true},        // reads as 0
        // outside the decimal range or with ":": the time reader
        {"48.01", "", false},
        {"-24", "", false},
        {"10:5", "10:05:00", true},
        {"7:30", "07:30:00", true},
        {"7:3:4", "07:03:04", true},
        {"3:15 PM", "15:15:00", true},
        {"2004-01-05 10:30", "10:30:00", true},
        {"25:00", "", false},
        {"10:61", "", false},
    };
    for (const auto& c : cases) {
        std::string out = "stale";
        EXPECT_EQ(ieNormTime(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.out) << c.text;
        std::string inPlace = c.text;
        EXPECT_EQ(ieNormTime(inPlace, inPlace), c.ok) << c.text;
        EXPECT_EQ(inPlace, c.out) << c.text;
    }
    EXPECT_TRUE(glIsTimeText("10:5"));
    QLocale::setDefault(saved);
}

TEST(DateTextTest, NormDateTable) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const NormCase cases[] = {
        {"2004-01-05", "2004-01-05", true},
        {"abcd-ef-gh", "abcd-ef-gh", true},   // in form, digits unchecked
        {"", "", false},
        {"  ", "", false},
        {"2004-1-5", "2004-01-05", true},     // the stored form, short parts
        {"2004-2-30", "", false},
        {"1/5/04", "2004-01-05", true},       // the locale's short form
        {"38000", "2004-01-14", true},        // a date serial
        {"38000.75", "2004-01-14", true},     // its time of day dropped
        {"-1", "1899-12-29", true},
        {"99999999", "", false},              // no valid serial
        {"abc", "", false},
        {"1-2", "", false},
    };
    for (const auto& c : cases) {
        std::string out = "stale";
        EXPECT_EQ(ieNormDate(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.out) << c.text;
        std::string inPlace = c.text;
        EXPECT_EQ(ieNormDate(inPlace, inPlace), c.ok) << c.text;
        EXPECT_EQ(inPlace, c.out) << c.text;
    }
    QLocale::setDefault(saved);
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

// Dates written without Qt's format parser (numbers and month names) read as
// Qt writes them, in locales of every kind of short format, also when the
// locale changes between calls; years outside 1000..9999 and other digits
// go through Qt.
TEST(DateTextTest, ShortDateMatchesTheLocaleInEveryLocale) {
    const std::vector<QLocale> locales = {
        QLocale::c(),  // "d MMM yyyy": month names
        QLocale(),
        QLocale(QLocale::Russian, QLocale::Russia),
        QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::English, QLocale::UnitedKingdom),
        QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::French, QLocale::France),
        QLocale(QLocale::Japanese, QLocale::Japan),
        QLocale(QLocale::Swedish, QLocale::Sweden),
        QLocale(QLocale::Hungarian, QLocale::Hungary),
        QLocale(QLocale::Korean, QLocale::SouthKorea),
        QLocale(QLocale::Arabic, QLocale::Egypt),
        QLocale(QLocale::Persian, QLocale::Iran),
        QLocale(QLocale::Chinese, QLocale::China),
    };
    const std::vector<QDate> dates = {QDate(2024, 1, 4),  QDate(1999, 12, 31), QDate(2024, 10, 14),
                                      QDate(1000, 1, 1),  QDate(9999, 12, 31), QDate(999, 3, 7),
                                      QDate(1900, 2, 28), QDate(12345, 6, 7)};
    for (int pass = 0; pass < 2; ++pass)
        for (const QLocale& locale : locales)
            for (const QDate& date : dates) {
                QString format = locale.dateFormat(QLocale::ShortFormat);
                if (!format.contains(QLatin1String("yyyy")))
                    format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
                EXPECT_EQ(glShortDateText(date, locale), codecFromQString(locale.toString(date, format)))
                    << locale.name().toStdString() << " " << date.toString(Qt::ISODate).toStdString();
            }
    // By year, month and day in the default locale: the same texts.
    const QLocale saved;
    for (const QLocale& locale : locales) {
        QLocale::setDefault(locale);
        for (const QDate& date : dates)
            EXPECT_EQ(glShortDateText(date.year(), date.month(), date.day()), glShortDateText(date, locale))
                << locale.name().toStdString() << " " << date.toString(Qt::ISODate).toStdString();
    }
    QLocale::setDefault(saved);
}

// Parts that name no date give "".
TEST(DateTextTest, ShortDateOfPartsThatNameNoDate) {
    for (const auto& [y, m, d] : {std::tuple{2023, 2, 29}, {2024, 13, 1}, {2024, 0, 5}, {2024, 4, 31}, {2024, 1, 0},
                                  {1900, 2, 29}, {2100, 2, 29}, {0, 1, 1}, {2024, 2, 30}, {2024, 1, 32}}) {
        EXPECT_EQ(glShortDateText(y, m, d), "") << y << "-" << m << "-" << d;
        std::string out = "left over";
        glShortDateTextTo(out, y, m, d, QLocale());
        EXPECT_EQ(out, "") << y << "-" << m << "-" << d;
    }
}

// The text written in place is the short date text: for leap days and years
// outside the written range, for a date asked again (the remembered text),
// for dates that share a remembered slot (64 years apart) asked in turn, and
// when the locale changes between calls.
TEST(DateTextTest, ShortDateWrittenInPlaceIsTheShortDateText) {
    const std::vector<QLocale> locales = {QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c(),
                                          QLocale(QLocale::German, QLocale::Germany),
                                          QLocale(QLocale::Arabic, QLocale::Egypt)};
    const std::vector<QDate> dates = {QDate(2024, 2, 29), QDate(2000, 2, 29), QDate(1000, 1, 1), QDate(9999, 12, 31),
                                      QDate(999, 3, 7),   QDate(12345, 6, 7), QDate(2024, 1, 14), QDate(2088, 1, 14),
                                      QDate(2024, 1, 14), QDate(1960, 1, 14), QDate(2024, 12, 31)};
    for (int pass = 0; pass < 2; ++pass)
        for (const QLocale& locale : locales)
            for (const QDate& date : dates) {
                std::string out = "a text longer than any date it will hold";
                glShortDateTextTo(out, date.year(), date.month(), date.day(), locale);
                EXPECT_EQ(out, glShortDateText(date, locale))
                    << locale.name().toStdString() << " " << date.toString(Qt::ISODate).toStdString();
            }
}

// A locale's format fetched once writes the same texts as the locale does,
// and stays valid while the formats of other locales are fetched and used.
TEST(DateTextTest, ShortDateFormatFetchedOnceWritesTheLocalesTexts) {
    const std::vector<QLocale> locales = {QLocale(QLocale::English, QLocale::UnitedStates),
                                          QLocale(QLocale::German, QLocale::Germany),
                                          QLocale(QLocale::Arabic, QLocale::Egypt), QLocale::c()};
    const std::vector<QDate> dates = {QDate(2024, 2, 29), QDate(1000, 1, 1), QDate(999, 3, 7),
                                      QDate(2024, 1, 14), QDate(12345, 6, 7), QDate()};
    std::vector<const ShortDateFormat*> held;
    for (const QLocale& locale : locales) held.push_back(&glShortDateFormat(locale));
    for (int pass = 0; pass < 2; ++pass)
        for (size_t k = 0; k < locales.size(); ++k) {
            ASSERT_EQ(&glShortDateFormat(locales[k]), held[k]);
            EXPECT_TRUE(glShortDateLocale(*held[k]) == locales[k]);
            for (const QDate& date : dates) {
                const std::string expected = glShortDateText(date, locales[k]);
                EXPECT_EQ(glShortDateText(date, *held[k]), expected) << locales[k].name().toStdString();
                if (!date.isValid()) continue;
                std::string out = "left over";
                glShortDateTextTo(out, date.year(), date.month(), date.day(), *held[k]);
                EXPECT_EQ(out, expected) << locales[k].name().toStdString() << " "
                                         << date.toString(Qt::ISODate).toStdString();
            }
        }
    std::string out = "left over";
    glShortDateTextTo(out, 2023, 2, 29, *held[0]);
    EXPECT_EQ(out, "");
}

// A stored date text written through a format is the short date text of its
// parts, the first time and when asked again, for many dates in turn (more
// than the remembered slots) and in each locale; texts that are not a stored
// date in plain digits from the year 1000 on, or name no date, are refused.
TEST(DateTextTest, StoredDateTextWrittenThroughAFormat) {
    const std::vector<QLocale> locales = {QLocale(QLocale::English, QLocale::UnitedStates),
                                          QLocale(QLocale::German, QLocale::Germany),
                                          QLocale(QLocale::Arabic, QLocale::Egypt), QLocale::c()};
    struct Refused {
        const char* name;
        std::string stored;
    };
    const Refused refused[] = {
        {"empty", ""},
        {"ten NUL bytes (an unused slot's key)", std::string(10, '\0')},
        {"short", "2024-1-14"},
        {"long", "2024-01-140"},
        {"other separators", "2024/01/14"},
        {"a letter in the year", "2O24-01-14"},
        {"a blank in the day", "2024-01- 4"},
        {"a sign in the month", "2024-+1-14"},
        {"year under 1000", "0999-03-07"},
        {"no leap day", "2023-02-29"},
        {"month 13", "2024-13-01"},
        {"day 0", "2024-01-00"},
    };
    for (const QLocale& locale : locales) {
        const ShortDateFormat& format = glShortDateFormat(locale);
        const std::string where = locale.name().toStdString();
        for (int pass = 0; pass < 2; ++pass) {
            // Every day of three years (leap days included), then again.
            for (QDate date(2023, 1, 1); date <= QDate(2025, 12, 31); date = date.addDays(1)) {
                const std::string stored = date.toString(Qt::ISODate).toStdString();
                std::string out = "a text longer than any date it will hold";
                ASSERT_TRUE(glStoredShortDateTextTo(out, stored, format)) << where << " " << stored;
                ASSERT_EQ(out, glShortDateText(date, locale)) << where << " " << stored;
            }
            for (const char* stored : {"1000-01-01", "9999-12-31", "2000-02-29"}) {
                const QDate date = QDate::fromString(QString::fromLatin1(stored), Qt::ISODate);
                std::string out;
                ASSERT_TRUE(glStoredShortDateTextTo(out, stored, format)) << where << " " << stored;
                EXPECT_EQ(out, glShortDateText(date, locale)) << where << " " << stored;
            }
            for (const Refused& r : refused) {
                std::string out;
                EXPECT_FALSE(glStoredShortDateTextTo(out, r.stored, format)) << where << " " << r.name;
            }
        }
    }
}
