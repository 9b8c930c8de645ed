// The guarded file open: success in both directions and, on failure, the
// plain sentence that names the file, the direction and the system's reason,
// with the caller's label kept for the log.
#include <gtest/gtest.h>

#include <QFile>

#include <string>
#include <vector>

#include "core/fileopen.h"
#include "fake_services.h"

namespace {

TEST(GuardedOpen, OpensForReadingAndForWritingReplacingTheFile) {
    kzmtest::FakeFolders folders;
    QString path = folders.writeProgramFile("old.txt", "old contents");
    {
        QFile f(path);
        ASSERT_TRUE(suOpenFileChecked(f, true, "test"));
        EXPECT_EQ(f.readAll(), "old contents");
    }
    {
        QFile f(path);
        ASSERT_TRUE(suOpenFileChecked(f, false, "test"));
        f.write("new");
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "new");
}

TEST(GuardedOpen, FailureTellsFileDirectionAndReasonAndLogsTheCaller) {
    kzmtest::FakeFolders folders;
    const QString missing = folders.programFolder() + "no-such-folder/file.txt";
    const QString folder = folders.programFolder();  // a folder is no file to write
    struct Case {
        QString path;
        bool forReading;
        std::string sentence;
    };
    const std::vector<Case> cases = {
        {missing, true,
         "The file " + missing.toStdString() + " could not be opened for reading: no such file or directory."},
        {missing, false,
         "The file " + missing.toStdString() + " could not be opened for writing: no such file or directory."},
        {folder, false, "The file " + folder.toStdString() + " could not be opened for writing: is a directory."},
    };
    for (const Case& c : cases) {
        kzmtest::FakeMessageBox box;
        kzmtest::FakeDbLog log;
        box.expect("The file ", vbOK);
        QFile f(c.path);
        EXPECT_FALSE(suOpenFileChecked(f, c.forReading, "myCaller"));
        EXPECT_FALSE(f.isOpen());
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, c.sentence);
        EXPECT_EQ(box.messages()[0].buttons, vbExclamation);
        EXPECT_EQ(box.messages()[0].title, "");
        // The routine's label is for whoever reads the log, never for the box.
        EXPECT_EQ(box.messages()[0].text.find("myCaller"), std::string::npos);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text, "myCaller failed: " + c.sentence);
        EXPECT_EQ(log.lines()[0].category, "error");
    }
}

}  // namespace
