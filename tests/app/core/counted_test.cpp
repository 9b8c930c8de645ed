// Counted phrases: the form for one thing and the form for any other count,
// and the language file's texts that name a count, each with both forms.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <string>

#include "core/counted.h"
#include "paths/testpaths.h"

namespace {

TEST(Counted, TheFormFollowsTheCount) {
    struct Case {
        const char* text;
        int64_t n;
        const char* shown;
    };
    const Case cases[] = {
        {"[*] record was imported.|[*] records were imported.", 1, "1 record was imported."},
        {"[*] record was imported.|[*] records were imported.", 0, "0 records were imported."},
        {"[*] record was imported.|[*] records were imported.", 2, "2 records were imported."},
        {"[*] record was imported.|[*] records were imported.", -1, "-1 record was imported."},
        // A text with one form only is both.
        {"Rows read: [*].", 1, "Rows read: 1."},
        {"Rows read: [*].", 7, "Rows read: 7."},
        // Places after the count stay for further values.
        {"[*] mail has no recipient: [*].|[*] mails have no recipient: [*].", 2,
         "2 mails have no recipient: [*]."},
        {"", 3, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(glMsgCount(c.text, c.n), c.shown) << c.text << " / " << c.n;
    EXPECT_EQ(glCountForm("hit in|hits in", 1), "hit in");
    EXPECT_EQ(glCountForm("hit in|hits in", 3), "hits in");
}

// Every text of the English language file that puts a count before a noun
// has its form for one thing ("1 record was imported", never "1 records"
// or "record(s)"). Texts where the place holds no count, or a limit that is
// never 1, are named here.
TEST(Counted, EveryCountedTextOfTheLanguageFileHasBothForms) {
    QFile file(QString::fromStdString(kzmtest::sourceDir()) + "/Texts/main_eng.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split("\r\n");
    const QRegularExpression counted(
        R"(\[\*\d?\] (?:[a-z]+ )?(?:record|mail|element|user|file|folder|row|password|template|attachment|hit|form|value|)"
        R"(page|step|item|picture|icon|rule|change|copy|field|part|error|line)s\b|\(s\))");
    // Not a count, or a limit of many; and texts whose form for one thing
    // is a line of its own, the one before (the code picks the line).
    const char* const notCounts[] = {"at most", "At most", "No more than", "the most a search lists", "Each [*1]",
                                     "Only the first [*]", "stops at [*]", "It stopped after [*] of [*] pages",
                                     "Make a folder for the [*] records", "Ask for the [*]",
                                     "is shown by [*] form elements",
                                     // the form for one is the line before
                                     "selected records", "mails could not be sent", "Saved to Drafts: [*] mails",
                                     "records copied to the clipboard", "Sent: [*] mails",
                                     "Kept in Drafts, to be sent from there: [*] mails",
                                     "elements are damaged: [*]", "mails were not sent because",
                                     "and the [*] records in it"};
    std::string missing;
    for (const QString& line : lines) {
        if (!line.contains(counted) || line.contains('|')) continue;
        bool exempt = false;
        for (const char* words : notCounts) exempt = exempt || line.contains(QLatin1String(words));
        if (!exempt) missing += "\n" + line.trimmed().toStdString();
    }
    EXPECT_TRUE(missing.empty()) << "texts naming a count without the form for one:" << missing;
}

}  // namespace
