// Reading the study documents' info.txt files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "startup/studydocs.h"

namespace {

// The text must carry its own line ends, since it is written unchanged. The file is closed when f
// goes out of scope on return, so a later suReadStudyDocs sees the full content. ASSERT_TRUE ends
// only this helper, not the calling test.
void writeInfo(const QString& folder, const std::string& text) {
    QDir().mkpath(folder);
    QFile f(folder + "/info.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.c_str());
}

TEST(StudyDocs, InfoFileFields) {
    QTemporaryDir dir;
    writeInfo(dir.filePath("a"),
              "Invoices\r\nPDF Video DB\r\nunused\r\n  First line\r\nsecond line  \r\n\r\n"
              "inv.zqd, -, Open the database\r\nguide.pdf\r\n  movie.html ,x, Watch  \r\n\r\nlate.txt\r\n");
    const auto docs = suReadStudyDocs(dir.path());
    ASSERT_EQ(docs.size(), 1u);
    const StudyDoc& d = docs[0];
    EXPECT_EQ(d.folder, "a");
    EXPECT_EQ(d.title, "Invoices");
    EXPECT_EQ(d.types, (std::vector<std::string>{"pdf", "video", "db"}));  // their order kept
    // Each details line is trimmed and gets one space after it, which leaves the space at the end.
    EXPECT_EQ(d.details, "First line second line ");
    EXPECT_EQ(d.files, (std::vector<std::string>{"inv.zqd", "guide.pdf", "movie.html"}));
    // The caption is a file line's third part; guide.pdf has none, so its name stands in.
    EXPECT_EQ(d.captions, (std::vector<std::string>{"Open the database", "guide.pdf", "Watch"}));
}

TEST(StudyDocs, LimitsAndUnreadableFolders) {
    QTemporaryDir dir;
    // Eight types and twenty files go past both limits, of 6 and 17.
    std::string many = "T\r\na b c d e f g h\r\n-\r\nd\r\n\r\n";
    for (int i = 0; i < 20; ++i) many += "f" + std::to_string(i) + "\r\n";
    writeInfo(dir.filePath("b"), many);
    QDir().mkpath(dir.filePath("c"));  // no info.txt: skipped
    QFile loose(dir.filePath("d.txt"));
    ASSERT_TRUE(loose.open(QIODevice::WriteOnly));
    loose.close();
    writeInfo(dir.filePath("e"), "Only a title");
    const auto docs = suReadStudyDocs(dir.path());
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0].types.size(), 6u);
    EXPECT_EQ(docs[0].files.size(), 17u);
    EXPECT_EQ(docs[1].folder, "e");
    EXPECT_TRUE(docs[1].files.empty());
    EXPECT_EQ(docs[1].details, " ");
    EXPECT_TRUE(suReadStudyDocs(dir.filePath("missing")).empty());
}

TEST(StudyDocs, AtMost129AndTheScrollRange) {
    QTemporaryDir dir;
    for (int i = 0; i < 131; ++i)
        writeInfo(dir.filePath(QString::asprintf("d%03d", i)), "t\r\n");
    EXPECT_EQ(suReadStudyDocs(dir.path()).size(), 129u);
    struct Case {
        int count, max;
    };
    // The range is count - 7, held between 0 and 1000: 8 gives 1, 129 gives 122, 2000 stops at
    // 1000.
    for (const Case c : {Case{0, 0}, Case{7, 0}, Case{8, 1}, Case{129, 122}, Case{2000, 1000}})
        EXPECT_EQ(suDocsScrollMax(c.count), c.max) << c.count;
}

}  // namespace
