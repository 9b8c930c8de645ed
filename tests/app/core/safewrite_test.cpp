// Writing a file whole or not at all: a written file replaces the old one
// only when all of it reached the disk; every way a write can fail (a full
// disk part way, a failing sync, a folder that is gone, no permission, a
// folder under the name) leaves the target as it was, no temporary file
// behind, and one plain sentence naming the file and the reason. A writer
// that writes the temporary file by its path is checked before its file is
// renamed over the target.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/safewrite.h"
#include "fake_services.h"

namespace {

// The marker tells a file that cannot be opened from an empty one. A folder or a locked path gives
// it too, so comparing the result before and after a failed write also shows that no new file
// appeared.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The names in folder other than the ones given.
QStringList othersIn(const QString& folder, const QStringList& known) {
    // Hidden files are listed as well, so that a temporary file with a leading dot is not
    // overlooked. Folders are left out.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& k : known) names.removeAll(k);
    return names;
}

// The write fault is global, and a failed ASSERT leaves the test at once. The destructor clears
// the fault on that way out too, so it cannot spoil the tests that follow.
struct FaultOff {
    ~FaultOff() { suSetFileWriteFault({}); }
};

TEST(SafeWrite, AWholeWriteReplacesTheFileAndKeepsItsPermissions) {
    kzmtest::FakeFolders folders;
    const QString path = folders.writeProgramFile("out.txt", "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    SafeFile out(path);
    ASSERT_TRUE(out.open());
    {
        // The inner block matters: QTextStream buffers, and its destructor hands the rest to the
        // file. Without the block the commit could come before the text.
        QTextStream text(&out);
        text << "new " << 42;
    }
    // Nothing under the name changes before the commit.
    EXPECT_EQ(readAll(path), "old");
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(readAll(path), "new 42");
    struct stat sb {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &sb), 0);
    // The mask keeps the nine permission bits and drops the file type. The mode set on the old
    // file has to be carried over to the file that takes its place.
    EXPECT_EQ(sb.st_mode & 0777, 0640u);
    EXPECT_EQ(othersIn(folders.programFolder(), {"out.txt"}), QStringList());
    EXPECT_TRUE(out.failure().empty());

    // A new file, and a write dropped without a commit.
    const QString fresh = folders.programFolder() + "fresh.txt";
    EXPECT_TRUE(suWriteFileWhole(fresh, "abc", "test"));
    EXPECT_EQ(readAll(fresh), "abc");
    {
        // Leaving the block without a commit must discard the temporary file and keep "abc" under
        // the name.
        SafeFile dropped(fresh);
        ASSERT_TRUE(dropped.open());
        dropped.write("never");
    }
    EXPECT_EQ(readAll(fresh), "abc");
    EXPECT_EQ(othersIn(folders.programFolder(), {"out.txt", "fresh.txt"}), QStringList());
}

TEST(SafeWrite, EveryFailureLeavesTheTargetAsItWasAndTellsOneSentence) {
    kzmtest::FakeFolders folders;
    FaultOff off;
    const QString dir = folders.programFolder();
    const QString existing = folders.writeProgramFile("kept.csv", "old contents");
    const QString fresh = dir + "new.csv";
    const QString gone = dir + "gone/c.csv";
    QDir().mkpath(dir + "sub.csv");
    const QString locked = dir + "locked/c.csv";
    QDir().mkpath(dir + "locked");
    ::chmod(QFile::encodeName(dir + "locked").constData(), 0500);
    // Root may write into a folder of mode 0500, so the permission case would succeed there and is
    // skipped.
    const bool rootIgnoresModes = ::geteuid() == 0;
    // Far longer than the 4096 and 100 bytes given in the write faults below, so those failures
    // come in the middle of the data.
    const std::string big(200000, 'x');

    struct Case {
        const char* name;
        QString target;
        FileWriteFault fault;
        std::string reason;
    };
    // Cases with an empty fault fail because of the real state of the disk set up above; the
    // others need the injected error code, which also decides the reason in the sentence.
    const std::vector<Case> cases = {
        {"full disk part way, old file", existing, {FileWriteFault::Step::write, ENOSPC, 4096},
         "no space left on device"},
        {"full disk at once, new file", fresh, {FileWriteFault::Step::write, ENOSPC, 0}, "no space left on device"},
        {"failing sync", existing, {FileWriteFault::Step::sync, EIO, 0}, "input/output error"},
        {"quota", fresh, {FileWriteFault::Step::write, EDQUOT, 100}, "disk quota exceeded"},
        {"folder gone", gone, {}, "the folder " + (dir + "gone").toStdString() + " does not exist"},
        {"a folder under the name", dir + "sub.csv", {}, "is a directory"},
        {"no permission", locked, {}, "permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.target == locked && rootIgnoresModes) continue;
        const QByteArray before = readAll(c.target);
        suSetFileWriteFault(c.fault);
        // Both fakes are made anew for each case, so the counts of one message and one log line
        // below belong to this write alone.
        kzmtest::FakeMessageBox box;
        kzmtest::FakeDbLog log;
        box.expect("was not saved", vbOK);
        EXPECT_FALSE(suWriteFileWhole(c.target, big, "myWriter"));
        // Cleared before the checks, so that a failed ASSERT among them does not carry the fault
        // along.
        suSetFileWriteFault({});
        const std::string sentence = "The file " + c.target.toStdString() + " was not saved: " + c.reason + ".";
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, sentence);
        EXPECT_EQ(box.messages()[0].buttons, vbExclamation);
        ASSERT_EQ(log.lines().size(), 1u);
        // The log gets the same sentence as the user, with the writer's name from the third
        // argument in front.
        EXPECT_EQ(log.lines()[0].text, "myWriter failed: " + sentence);
        EXPECT_EQ(readAll(c.target), before);
        // The folder looked at is the target's own, which differs between the cases. kept.csv is
        // always allowed because it lies beside most of the targets.
        EXPECT_EQ(othersIn(QFileInfo(c.target).absolutePath(), {QFileInfo(c.target).fileName(), "kept.csv"}),
                  QStringList());
    }
    ::chmod(QFile::encodeName(dir + "locked").constData(), 0700);
}

TEST(SafeWrite, AFileWrittenByItsPathIsCheckedBeforeItReplacesTheTarget) {
    kzmtest::FakeFolders folders;
    FaultOff off;
    const QString target = folders.writeProgramFile("print.pdf", "old");
    // Stands for a writer that knows only a path. The file is closed when the lambda returns, so
    // the bytes are written out before the commit looks at them.
    const auto writeBy = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    // The caller supplies the test of completeness. It gets a path and here accepts only a file
    // that ends in END.
    const auto endsWell = [](const QString& path) { return readAll(path).endsWith("END"); };
    {
        SafeFile out(target);
        ASSERT_TRUE(out.open());
        writeBy(out.tempPath(), "cut sho");
        // The check refuses the file but there is no error code to go with it, so the reason given
        // is an input/output error.
        EXPECT_FALSE(out.commitWrittenFile(endsWell));
        EXPECT_EQ(out.failure(), "The file " + target.toStdString() + " was not saved: input/output error.");
    }
    {
        SafeFile out(target);
        ASSERT_TRUE(out.open());
        writeBy(out.tempPath(), "whole END");
        // The contents would pass the check. The error code handed in by the writer is enough to
        // refuse the file, and it gives the reason.
        EXPECT_FALSE(out.commitWrittenFile(endsWell, ENOSPC)) << "the writer's own failure counts";
        EXPECT_EQ(out.failure(), "The file " + target.toStdString() + " was not saved: no space left on device.");
    }
    {
        SafeFile out(target);
        ASSERT_TRUE(out.open());
        writeBy(out.tempPath(), "whole END");
        // Set after the file is open and written, so it is the commit that meets the failing sync,
        // even with complete contents.
        suSetFileWriteFault({FileWriteFault::Step::sync, EIO, 0});
        EXPECT_FALSE(out.commitWrittenFile(endsWell));
        suSetFileWriteFault({});
    }
    EXPECT_EQ(readAll(target), "old");
    EXPECT_EQ(othersIn(folders.programFolder(), {"print.pdf"}), QStringList());
    // A new SafeFile for each try. The same contents as in the two tries before now go through, so
    // it was the error code and the sync that stopped those.
    SafeFile out(target);
    ASSERT_TRUE(out.open());
    writeBy(out.tempPath(), "whole END");
    EXPECT_TRUE(out.commitWrittenFile(endsWell));
    EXPECT_EQ(readAll(target), "whole END");
}

TEST(SafeWrite, ALinkUnderTheNameIsReplacedNeverWrittenThrough) {
    kzmtest::FakeFolders folders;
    const QString elsewhere = folders.writeProgramFile("elsewhere.txt", "theirs");
    const QString link = folders.programFolder() + "link.txt";
    ASSERT_TRUE(QFile::link(elsewhere, link));
    ASSERT_TRUE(suWriteFileWhole(link, "ours", "test"));
    // Reading through the link would give "ours" in either case. Only the untouched file behind it
    // and the missing link show that the name itself was replaced.
    EXPECT_EQ(readAll(elsewhere), "theirs");
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(link), "ours");
}

}  // namespace
