// Where the command line's password comes from: -password:TEXT#, the first
// line of a -password-file: file, or the KZM_VN_PASSWORD variable, in that
// order; the variable is removed once read, and a file that cannot be read
// is reported without a password.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "startup/cmdline.h"

namespace {

class PasswordSources : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { qunsetenv(kPasswordVariable); }
    // A file of the temporary folder holding bytes; its path.
    QString file(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(PasswordSources, Table) {
    const QString plain = file("plain", "from file\n");
    const QString crlf = file("crlf", "se cret\r\nsecond line\r\n");
    const QString noEnd = file("noend", "last");
    const QString empty = file("empty", "");
    struct Case {
        const char* what;
        QStringList args;
        const char* env;  // nullptr: the variable is not set
        std::string password, database, unread;
    };
    const Case cases[] = {
        {"nothing", {"d.zqd"}, nullptr, "", "d.zqd", ""},
        {"the variable", {"d.zqd"}, "env pw", "env pw", "d.zqd", ""},
        {"an empty variable", {"d.zqd"}, "", "", "d.zqd", ""},
        {"a file", {"d.zqd", "-password-file:" + plain}, nullptr, "from file", "d.zqd", ""},
        // Only the first line, without its CR LF; blanks are kept.
        {"CR LF and a second line", {"-password-file:" + crlf, "d.zqd"}, nullptr, "se cret", "d.zqd", ""},
        {"no line end", {"d.zqd", "-password-file:" + noEnd}, nullptr, "last", "d.zqd", ""},
        {"an empty file", {"d.zqd", "-password-file:" + empty}, nullptr, "", "d.zqd", ""},
        // The switch wins over the file and the variable, the file over the
        // variable.
        {"switch before file", {"-password:typed#", "-password-file:" + plain, "d.zqd"}, "env pw", "typed",
         "d.zqd", ""},
        {"file before variable", {"-password-file:" + plain, "d.zqd"}, "env pw", "from file", "d.zqd", ""},
        // A file that cannot be read gives no password (not the variable's)
        // and is reported.
        {"missing file", {"d.zqd", "-password-file:" + dir.filePath("none")}, "env pw", "", "d.zqd",
         dir.filePath("none").toStdString()},
        {"a folder", {"d.zqd", "-password-file:" + dir.path()}, nullptr, "", "d.zqd", dir.path().toStdString()},
        // A path with blanks is one argument; quotes are removed.
        {"path with blanks", {"d.zqd", "\"-password-file:" + file("a b", "blank path\n") + "\""}, nullptr,
         "blank path", "d.zqd", ""},
        // In capitals the option is removed but has no effect.
        {"capitals", {"d.zqd", "-PASSWORD-FILE:" + plain}, nullptr, "", "d.zqd", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.env)
            qputenv(kPasswordVariable, c.env);
        else
            qunsetenv(kPasswordVariable);
        suParseCommandLine(c.args);
        EXPECT_EQ(CommandLineParts[3], c.password);
        EXPECT_EQ(CommandLineParts[1], c.database);
        EXPECT_EQ(PasswordFileUnread, c.unread);
        // Read once, then gone: programs started from this one do not
        // inherit it.
        EXPECT_FALSE(qEnvironmentVariableIsSet(kPasswordVariable));
    }
}

TEST_F(PasswordSources, ReadingAFileDirectly) {
    std::string password = "kept";
    EXPECT_FALSE(suReadPasswordFile(dir.filePath("none").toStdString(), password));
    EXPECT_EQ(password, "kept");
    EXPECT_TRUE(suReadPasswordFile(file("p", "x\ny").toStdString(), password));
    EXPECT_EQ(password, "x");
}

}  // namespace
