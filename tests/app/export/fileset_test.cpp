// File sets: the attachments of the current record by mask, files on disk
// by wildcard and mask, a missing query, the 1000-path limit, and the
// upgrade of a template's older attachment keys.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "export/fileset.h"
#include "records/paramtexts.h"
#include "export_fixture.h"
#include "../records/records_fixture.h"
#include "fake_services.h"
#include "testpaths.h"
#include "persist/recvalues.h"

namespace kzmtest {
namespace {

class FilesetTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        // Three attachments of the lamp, all the same stored file.
        std::string att;
        const char* names[] = {"/in/a.pdf", "/in/b.PDF", "/in/notes.txt"};
        ParSet(att, "filen", "3");
        for (int k = 0; k < 3; ++k) {
            ParSet(att, "file" + std::to_string(k) + "id", std::to_string(fileId_));
            ParSet(att, "file" + std::to_string(k) + "addedfrom", names[k]);
        }
        adStoreData(lamp_, -10, att, -2);
        disk_ = dir_.path() + "/disk/";
        ASSERT_TRUE(QDir().mkpath(disk_));
        for (const char* n : {"x1.pdf", "x2.pdf", "y.doc", "z.txt"}) touch(disk_ + n);
    }
    static void touch(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    static std::string line(const std::string& kind, const std::string& arg, const std::string& mask) {
        return "-" + fileSetSeparator() + kind + fileSetSeparator() + arg + fileSetSeparator() + mask;
    }
    std::vector<std::string> names(const std::string& spec) {
        // Saved attachments take free names, so each case starts clean.
        QDir(suSessionTempFolder()).removeRecursively();
        QDir().mkpath(suSessionTempFolder());
        std::vector<QString> files;
        toCreateFileset(spec, lamp_, files, vars_);
        std::vector<std::string> out;
        for (const QString& f : files) out.push_back(QFileInfo(f).fileName().toStdString());
        return out;
    }
    QString disk_;
};

TEST_F(FilesetTest, LinesTakeTheFilesTheirMasksFit) {
    const std::string disk = disk_.toStdString();
    struct Case {
        std::string spec;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {line("current_rec", "", "*.pdf"), {"a.pdf"}},
        {line("current_rec", "", "*.PDF|*.txt"), {"b.PDF", "notes.txt"}},
        {line("current_rec", "", ""), {"a.pdf", "b.PDF", "notes.txt"}},
        {line("current_rec", "", "?.pdf"), {"a.pdf"}},
        {line("file", disk + "*.pdf", "*"), {"x1.pdf", "x2.pdf"}},
        {line("file", disk + "*", "*.doc|z*"), {"y.doc", "z.txt"}},
        {line("file", disk + "x?.pdf", ""), {"x1.pdf", "x2.pdf"}},
        // Lines without the separator or of another kind count for nothing.
        {"current_rec *\r\n" + line("other", "", "*") + "\r\n" + line("file", disk + "z.txt", ""), {"z.txt"}},
        {line("file", disk + "y.doc", "") + "\r\n" + line("current_rec", "", "notes*"), {"y.doc", "notes.txt"}},
    };
    for (const Case& c : cases) EXPECT_EQ(names(c.spec), c.names) << c.spec;
}

// A template that outlived its query: the user reads which query is gone,
// in plain words; the other lines of the file set still count.
TEST_F(FilesetTest, AMissingQueryIsToldAndTheOtherLinesStillCount) {
    static const bool textsLoaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
    ASSERT_TRUE(textsLoaded);
    FakeMessageBox box;
    box.answerAllWithDefault();
    const std::string spec = line("recs_by_query", "987", "*") + "\r\n" + line("file", disk_.toStdString() + "z*", "");
    EXPECT_EQ(names(spec), std::vector<std::string>{"z.txt"});
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "The template's file set names a stored query (id 987) that no longer exists; the attachments "
              "of that query's records were not added.");
    EXPECT_EQ(box.messages()[0].buttons, vbOKOnly | vbExclamation);
}

TEST_F(FilesetTest, AListStopsAtAThousandPaths) {
    const QString many = dir_.path() + "/many/";
    ASSERT_TRUE(QDir().mkpath(many));
    for (int i = 0; i < 1005; ++i) touch(many + QString::number(i) + ".dat");
    std::vector<QString> files(10, "earlier");
    toCreateFileset(line("file", many.toStdString() + "*.dat", "") + "\r\n" + line("current_rec", "", ""), lamp_,
                    files, vars_);
    EXPECT_EQ(files.size(), kMaxFilesetFiles);
    EXPECT_EQ(files[0], "earlier");
}

TEST_F(FilesetTest, OlderKeysBecomeAFilesetOnlyWhenThereIsNone) {
    FakeMessageBox box;
    box.answerAllWithDefault();
    setText(2246, {"", "", "", "\"[*]\" refused"});
    std::string settings;
    ParSet(settings, "mail_add_files", "/a/one.pdf\r\n/b/two.txt\r\n  odd > path");
    ParSet(settings, "mail_add_rec_att", "1");
    toUpgradeFileset(settings);
    EXPECT_EQ(ParGet(settings, "fileset"), line("file", "/a/one.pdf", "*") + "\r\n" + line("file", "/b/two.txt", "*") +
                                                "\r\n" + line("current_rec", "", "*"));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_NE(box.messages()[0].text.find("\"odd\""), std::string::npos) << box.messages()[0].text;

    // A template that has a file set keeps it, whatever the older keys say.
    std::string kept;
    ParSet(kept, "fileset", line("file", "/k", "*"));
    ParSet(kept, "mail_add_files", "/other");
    const std::string before = kept;
    toUpgradeFileset(kept);
    EXPECT_EQ(kept, before);

    // Nothing to take over still leaves an empty fileset behind.
    std::string none;
    ParSet(none, "ext", "txt");
    toUpgradeFileset(none);
    EXPECT_EQ(ParGet(none, "fileset"), "");
    EXPECT_EQ(ParGet(none, "ext"), "txt");
}

TEST_F(FilesetTest, AddingATemplatesFilesUpgradesItFirst) {
    std::string settings;
    ParSet(settings, "mail_add_rec_att", "1");
    std::vector<QString> files;
    toAddFilesetFiles(lamp_, settings, files, vars_);
    EXPECT_EQ(files.size(), 3u);
    EXPECT_FALSE(ParGet(settings, "fileset").empty());
}

}  // namespace
}  // namespace kzmtest
