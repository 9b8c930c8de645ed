// The guarded file open: success in both directions and the message that
// names the file, the direction, the caller and the system's error number.
#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>
#include <string>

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

TEST(GuardedOpen, FailureNamesFileDirectionCallerAndErrorNumber) {
    kzmtest::FakeFolders folders;
    QString missing = folders.programFolder() + "no-such-folder/file.txt";
    struct Case {
        bool forReading;
        const char* flag;
    };
    for (const Case& c : {Case{true, "True"}, Case{false, "False"}}) {
        kzmtest::FakeMessageBox box;
        box.expect("Sorry, Where is an error in programm.", vbOK);
        QFile f(missing);
        EXPECT_FALSE(suOpenFileChecked(f, c.forReading, "myCaller"));
        EXPECT_FALSE(f.isOpen());
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "Sorry, Where is an error in programm.\r\n\r\n" +
                                              missing.toStdString() + " : " + c.flag +
                                              " : myCaller : " + std::to_string(ENOENT));
        EXPECT_EQ(box.messages()[0].buttons, vbCritical);
        EXPECT_EQ(box.messages()[0].title, "");
    }
}

}  // namespace
