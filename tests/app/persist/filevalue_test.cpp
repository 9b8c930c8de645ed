// Stored-file values and their copies on disk, on the real store library.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

#include <unistd.h>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "persist/dbdamage.h"
#include "persist/dbopen.h"
#include "persist/f2dll.h"
#include "persist/filevalue.h"
#include "persist_fixture.h"
#include "fake_services.h"

namespace kzmtest {
namespace {

class FileValueTest : public PersistDbTest {
protected:
    void SetUp() override {
        PersistDbTest::SetUp();
        ASSERT_TRUE(QDir(dir_.path()).mkpath("out"));
        out_ = dir_.path() + "/out/";
        const QString src = dir_.path() + "/source.bin";
        writeFile(src, content_);
        const QByteArray p = src.toUtf8();
        api().ffOutFile(&id_, p.constData());
        ASSERT_GT(id_, 0);
        fileValueHooks().writeStoredFile = [this](int32_t id, const QString& path) {
            ++writes_;
            int32_t q = id;
            const QByteArray b = path.toUtf8();
            api().ffInFile(&q, b.constData());
        };
    }
    void TearDown() override {
        fileValueHooksReset();
        PersistDbTest::TearDown();
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QByteArray content_ = QByteArray("stored file content ").repeated(50);
    QString out_;
    int32_t id_ = 0;
    int writes_ = 0;
};

TEST_F(FileValueTest, MakeAndRecogniseValues) {
    const std::string src = (dir_.path() + "/source.bin").toStdString();
    const std::string made = neMakeFileValue(src, 57);
    EXPECT_EQ(ParGetNum(made, "file_id"), 57);
    EXPECT_EQ(ParGet(made, "file_addedfrom"), src);
    const std::string stamp = ParGet(made, "file_modified");
    ASSERT_EQ(stamp.size(), 19u);
    EXPECT_EQ(stamp[4], '-');
    EXPECT_EQ(stamp[10], ' ');
    EXPECT_EQ(stamp[13], ':');

    const std::string missing = neMakeFileValue("/no/such/file.pdf", 3);
    ParGet(missing, "file_modified");
    EXPECT_FALSE(ParFound);

    struct Row { std::string text; bool file; };
    const Row rows[] = {
        {made, true},
        {missing, true},
        {neMakeFileValue("/no/such/file.pdf", 0), false},
        {neMakeFileValue("/no/such/file.pdf", -4), false},
        {[] { std::string v; ParSet(v, "file_id", "9"); return v; }(), false},
        {"", false},
    };
    for (const Row& r : rows) EXPECT_EQ(neIsFileValue(r.text), r.file) << r.text;
}

TEST(FileValueTime, Formats) {
    FileStampRec s;
    s.year = 2026; s.month = 3; s.day = 7; s.hour = 4; s.minute = 5; s.second = 9;
    EXPECT_EQ(neFormatFileTime(s), "2026-03-07 04:05:09");
}

TEST_F(FileValueTest, TemporaryCopyIsWrittenOnceAndReused) {
    const QString path = neExtractFile(id_, "C:\\docs\\plan.final.pdf", out_, "");
    EXPECT_EQ(path, out_ + "f" + QString::number(id_) + ".pdf");
    EXPECT_EQ(readFile(path), content_);
    EXPECT_EQ(writes_, 1);
    EXPECT_EQ(neExtractFile(id_, "C:\\docs\\plan.final.pdf", out_, ""), path);
    EXPECT_EQ(writes_, 1);
}

TEST_F(FileValueTest, TemporaryNamesStayInTheFolder) {
    const QString f = "f" + QString::number(id_) + ".";
    struct Row { const char* from; QString name; };
    const Row rows[] = {
        {"C:\\docs\\plan", f},                      // no extension: ends with the dot
        {"C:\\my.docs\\plan", f},                   // a dot of a folder is no extension
        {"/a/b.c/../../x", f},
        {"/tmp/x.p/../../../etc", f},
        {"/tmp/x.a\\..\\..\\b", f},
        {"doc.t x/t", f},
        {"doc.p$d*f", f + "pdf"},
        {"doc.tar_gz-1", f + "tar_gz-1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.from);
        const QString path = neExtractFile(id_, r.from, out_, "");
        EXPECT_EQ(path, out_ + r.name);
        EXPECT_EQ(readFile(path), content_);
        QFile::remove(path);
    }
}

TEST_F(FileValueTest, DefaultFolderIsTheTemporaryFolder) {
    const QString path = neExtractFile(id_, "a.txt", "", "");
    QString folder = suSessionTempFolder();
    if (!folder.endsWith('/')) folder += '/';
    EXPECT_EQ(path, folder + "f" + QString::number(id_) + ".txt");
    EXPECT_EQ(readFile(path), content_);
    QFile::remove(path);
}

TEST_F(FileValueTest, OldNameModes) {
    writeFile(out_ + "plan.pdf", "old");
    // A free name next to the existing file.
    EXPECT_EQ(neExtractFile(id_, "C:\\docs\\plan.pdf", out_, kExtractTryOldName), out_ + "plan1.pdf");
    EXPECT_EQ(readFile(out_ + "plan1.pdf"), content_);
    EXPECT_EQ(readFile(out_ + "plan.pdf"), "old");
    // The added-from path itself, overwritten.
    const QString own = out_ + "own.bin";
    writeFile(own, "old");
    EXPECT_EQ(neExtractFile(id_, own.toStdString(), out_, kExtractUseFileName), own);
    EXPECT_EQ(readFile(own), content_);
    // An unknown mode writes nothing and gives the folder.
    writes_ = 0;
    EXPECT_EQ(neExtractFile(id_, "x.pdf", out_, "other"), out_);
    EXPECT_EQ(writes_, 0);
    // A name of ".." never leaves the folder.
    EXPECT_EQ(neExtractFile(id_, "/a/..", out_, kExtractTryOldName),
              out_ + "f" + QString::number(id_) + ".");
}

// A copy to open, in the temporary folder, keeps the file's own name when a
// file of that name there holds the same bytes already (opened before, or
// the picture the program stored from there); any other file of that name,
// and every file of a folder the user chose, gets a numbered neighbour.
TEST_F(FileValueTest, AnIdenticalCopyInTheTemporaryFolderKeepsItsName) {
    QString temp = suSessionTempFolder();
    if (!temp.endsWith('/')) temp += '/';
    struct Case {
        const char* what;
        bool inTemp;           // the temporary folder, else out_
        const char* existing;  // the bytes of a file of the own name, nullptr: none
        const char* name;      // the name of the copy handed back
    };
    const Case cases[] = {
        {"none there", true, nullptr, "cphoto1.jpg"},
        {"the same bytes there", true, "<content>", "cphoto1.jpg"},
        {"other bytes there", true, "changed", "cphoto.jpg"},
        {"an empty file there", true, "", "cphoto.jpg"},
        {"the same bytes in a folder chosen", false, "<content>", "cphoto.jpg"},
        {"other bytes in a folder chosen", false, "changed", "cphoto.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = c.inTemp ? temp : out_;
        for (const char* name : {"cphoto1.jpg", "cphoto.jpg"}) QFile::remove(folder + name);
        const QByteArray existing = c.existing && std::string(c.existing) == "<content>" ? content_ : QByteArray(c.existing);
        if (c.existing) writeFile(folder + "cphoto1.jpg", existing);
        const QString path = neExtractFile(id_, "/tmp/run/cphoto1.jpg", c.inTemp ? QString() : out_, kExtractTryOldName);
        EXPECT_EQ(path, folder + c.name);
        EXPECT_EQ(readFile(path), content_);
        if (c.existing) EXPECT_EQ(readFile(folder + "cphoto1.jpg"), existing) << "the file there is left as it was";
        const bool neighbour = QFileInfo::exists(folder + "cphoto.jpg");
        EXPECT_EQ(neighbour, std::string(c.name) == "cphoto.jpg") << "a copy left beside it";
        for (const char* name : {"cphoto1.jpg", "cphoto.jpg"}) QFile::remove(folder + name);
    }
}

// A name with control characters reads with spaces in their place, and the
// copy written under the file's own name carries that same name (not the
// temporary "f<id>" name); a name of blanks only falls back to it.
TEST_F(FileValueTest, ControlCharactersInNamesShowAsSpaces) {
    struct Row { std::string from; std::string shown; QString written; };
    const Row rows[] = {
        {"C:\\in\\new\nline.txt", "new line.txt", "new line.txt"},
        {"/in/a\tb\r\n\x7f.txt", "a b   .txt", "a b   .txt"},
        {"/in/plain.txt", "plain.txt", "plain.txt"},
        {"/in/\n\t", "  ", "f" + QString::number(id_) + "."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.from);
        EXPECT_EQ(neShownFileName(r.from), r.shown);
        EXPECT_EQ(neShownFileName(QString::fromStdString(r.from)), QString::fromStdString(r.shown));
        const QString path = neExtractFile(id_, r.from, out_, kExtractTryOldName);
        EXPECT_EQ(path, out_ + r.written);
        EXPECT_EQ(readFile(path), content_);
        QFile::remove(path);
    }
}

TEST_F(FileValueTest, OldNameOrCancelAsksBeforeReplacing) {
    const QString target = out_ + "plan.pdf";
    const std::string ask = glMsgArg(txtGet(502, 1), "plan.pdf");
    {
        // Not there yet: written without asking.
        EXPECT_EQ(neExtractFile(id_, "C:\\docs\\plan.pdf", out_, kExtractOldNameOrCancel), target);
        EXPECT_EQ(readFile(target), content_);
    }
    struct Row { int answer; QByteArray after; };
    const Row rows[] = {{vbYes, content_}, {vbNo, "old"}, {vbCancel, "old"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.answer);
        writeFile(target, "old");
        FakeMessageBox box;
        box.expect(ask, r.answer);
        EXPECT_EQ(neExtractFile(id_, "C:\\docs\\plan.pdf", out_, kExtractOldNameOrCancel), target);
        EXPECT_EQ(readFile(target), r.after);
        box.verifyAllConsumed();
    }
}

TEST_F(FileValueTest, SaveFileValueReadsValueOrAttachment) {
    const std::string value = neMakeFileValue("C:\\a\\one.txt", id_);
    EXPECT_EQ(neSaveFileValue(value, -1, out_, ""), out_ + "f" + QString::number(id_) + ".txt");
    std::string att;
    ParSet(att, "file0id", "999");
    ParSet(att, "file0addedfrom", "zero.doc");
    ParSet(att, "file1id", std::to_string(id_));
    ParSet(att, "file1addedfrom", "C:\\b\\two.csv");
    EXPECT_EQ(neSaveFileValue(att, 1, out_, kExtractTryOldName), out_ + "two.csv");
    EXPECT_EQ(readFile(out_ + "two.csv"), content_);
}

// A stored file the database does not hold is the database's damage: told
// once in the damaged-database sentence (not in the store's words), no file
// is written and the caller gets "" (it opens or lists nothing).
TEST_F(FileValueTest, UnreadableElementLeavesNoFile) {
    // As the program has it: the database open, under its path.
    const QString keptPath = DbPath;
    const auto keptOpen = DbFile.open;
    DbPath = QString::fromStdString(path_);
    DbFile.open = 1;
    neForgetOpenedDamage();
    FakeMessageBox box;
    box.answerAllWithDefault();
    for (const char* mode : {"", kExtractTryOldName, kExtractOldNameOrCancel}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(neExtractFile(id_ + 100, "x.txt", out_, mode), QString());
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(QDir(out_).entryList(QDir::Files | QDir::Hidden).isEmpty());
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_NE(box.messages()[0].text.find("stored file " + std::to_string(id_ + 100) + " cannot be read"),
              std::string::npos)
        << box.messages()[0].text;
    EXPECT_EQ(box.messages()[0].text.find("ID:"), std::string::npos) << box.messages()[0].text;
    DbPath = keptPath;
    DbFile.open = keptOpen;
}

// Saving a stored file out into a folder that is gone or may not be written
// is told in the plain sentence naming the file and the reason (not in the
// store's words), and gives "" to the caller.
TEST_F(FileValueTest, AFileThatCannotBeSavedOutIsToldPlainly) {
    const QString gone = dir_.path() + "/gone/";
    struct Case {
        QString folder;
        std::string reason;
    };
    std::vector<Case> cases{{gone, "the folder " + (dir_.path() + "/gone").toStdString() + " does not exist"}};
    const QString locked = dir_.path() + "/locked/";
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    if (::geteuid() != 0) cases.push_back({locked, "permission denied"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        FakeMessageBox box;
        box.answerAllWithDefault();
        EXPECT_EQ(neExtractFile(id_, "C:\\docs\\plan.pdf", c.folder, kExtractTryOldName), QString());
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text,
                  "The file " + (c.folder + "plan.pdf").toStdString() + " was not saved: " + c.reason + ".");
    }
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(QDir(locked).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
}  // namespace kzmtest
