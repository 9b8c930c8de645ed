// Adding files to records and file extensions.
#include "records/attachments.h"

#include <gtest/gtest.h>

#include <QFile>

#include "access_fixture.h"
#include "core/partext.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"

namespace kzmtest {
namespace {

// The extension is what follows the last dot, without the dot and in its original case, and a dot
// counts only after the last slash or backslash: "C:\dir.x\file" has none, while ".hidden" gives
// "hidden".
TEST(FileExt, Table) {
    struct Case {
        const char* name;
        const char* ext;
    } cases[] = {{"a.tar.gz", "gz"}, {"C:\\dir.x\\file", ""}, {"/d.x/file", ""}, {"file.", ""},
                 {".hidden", "hidden"}, {"plain", ""}, {"", ""}, {"C:\\d\\Report.PDF", "PDF"}};
    for (const Case& c : cases) EXPECT_EQ(adFileExt(c.name), c.ext) << c.name;
}

// The limit is inclusive: 268435456 is 2^28 bytes. 3 << 30 is 3221225472, which cut to a signed
// 32-bit int would turn negative and slip under the limit.
TEST(AttachmentSize, Boundary) {
    EXPECT_TRUE(adAttachmentSizeOk(268435456));
    EXPECT_FALSE(adAttachmentSizeOk(268435457));
    EXPECT_FALSE(adAttachmentSizeOk(int64_t{3} << 30)) << "beyond 32 bits";
}

class AttachmentsTest : public AccessDbTest {
protected:
    std::string file(const std::string& name, const QByteArray& content) {
        const QString p = dir_.path() + "/" + QString::fromStdString(name);
        QFile f(p);
        // EXPECT, since ASSERT cannot be used in a function that returns a value. The destructor
        // of f closes the file, so the content is on disk before a caller reads its size.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return p.toStdString();
    }
};

TEST_F(AttachmentsTest, AddsStoredFilesToTheList) {
    RecordRec r = load(10);
    const std::string a = file("a.txt", "alpha"), b = file("b.pdf", "beta!");
    EXPECT_EQ(adAddFileToRecord(r, QString::fromStdString(a)), -1);
    EXPECT_EQ(adAddFileToRecord(r, QString::fromStdString(b)), -1);
    const std::string list = adGetData(r, -10);
    // The list keeps its count in filen and numbers its entries from 0, so the second file is
    // file1, with the 5 bytes of "beta!".
    EXPECT_EQ(ParGet(list, "filen"), "2");
    EXPECT_EQ(ParGet(list, "file0addedfrom"), a);
    EXPECT_EQ(ParGet(list, "file1size"), "5");
    EXPECT_EQ(ParGet(list, "file1modified").size(), 19u);
    EXPECT_TRUE(neIsFileElement(ParGetNum(list, "file0id")));
    EXPECT_NE(ParGetNum(list, "file0id"), ParGetNum(list, "file1id"));
    EXPECT_EQ(adRecordIsModified(r), -1);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(AttachmentsTest, RefusalsAddNothing) {
    RecordRec r = load(10);
    EXPECT_EQ(adAddFileToRecord(r, dir_.path() + "/missing.txt"), 0);
    EXPECT_EQ(takeMessages().at(0).rfind("509/0", 0), 0u);

    const std::string big = file("big.bin", "");
    // One byte over the limit. Without the ASSERT a failed resize would leave an empty file, which
    // is no test of the size check.
    ASSERT_TRUE(QFile::resize(QString::fromStdString(big), 268435457));
    EXPECT_EQ(adAddFileToRecord(r, QString::fromStdString(big)), 0);
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"1111/3 [*]" + big + "1111/5 [*]"});
    EXPECT_EQ(box_.messages().back().buttons, vbCritical);

    // The file itself is acceptable here, so only the hook can cause the 0.
    recValueHooks().beginRecordChange = [](const std::string&) { return false; };
    EXPECT_EQ(adAddFileToRecord(r, QString::fromStdString(file("c.txt", "x"))), 0);
    EXPECT_TRUE(takeMessages().empty()) << "a refused change is quiet";
    recValueHooksReset();
    // Three refusals leave the list text empty, without even a zero count.
    EXPECT_EQ(adGetData(r, -10), "");
}

}  // namespace
}  // namespace kzmtest
