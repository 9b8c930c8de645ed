// The database log's routing to the log list and the notifications, and the
// debug log file: its name, its line format, where it goes and when it is
// written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>
#include <vector>

#include "core/codec.h"
#include "core/dblog.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "fake_services.h"

namespace {

using kzmtest::FakeDbLog;
using kzmtest::FakeFolders;
using kzmtest::FakeMessageBox;
using kzmtest::FakeNotifications;

// Fakes are made anew for each case, so the counts below belong to that one call.
TEST(DbLog, CategoriesDecideRowAndNotification) {
    struct Case {
        const char* category;
        bool quiet;
        bool row;
        bool note;
    };
    // Only the exact lower-case words "error" and "warning" notify, and quiet holds back the
    // notification but never the row. "Error" with a capital is an unknown category like "smtp" or
    // "": a row and no notification. "debug" gives neither.
    const std::vector<Case> cases = {
        {"debug", false, false, false}, {"error", false, true, true},
        {"error", true, true, false},   {"warning", false, true, true},
        {"warning", true, true, false}, {"Error", false, true, false},
        {"log", false, true, false},    {"smtp", false, true, false},
        {"", false, true, false},
    };
    for (const Case& c : cases) {
        FakeDbLog log;
        FakeNotifications notes;
        txtDbLog("disk is full", c.category, c.quiet);
        // A fatal check, because the lines below index the first entry and must not run on an
        // empty list.
        ASSERT_EQ(log.lines().size(), c.row ? 1u : 0u) << c.category << " quiet " << c.quiet;
        if (c.row) {
            EXPECT_EQ(log.lines()[0].text, "disk is full");
            EXPECT_EQ(log.lines()[0].category, c.category);
        }
        ASSERT_EQ(notes.notes().size(), c.note ? 1u : 0u) << c.category << " quiet " << c.quiet;
        if (c.note) {
            EXPECT_EQ(notes.notes()[0].text, "disk is full");
            EXPECT_EQ(notes.notes()[0].sourceKind, "log");
            EXPECT_EQ(notes.notes()[0].linkAction, "log");
            EXPECT_TRUE(notes.notes()[0].noLog);
        }
    }
}

// The link's wording comes from the loaded language file, not from the code, so the file has to be
// loaded before the message is logged.
TEST(DbLog, NotificationLinkIsText4920) {
    FakeFolders folders;
    // A line of the file is the number in five digits, two blanks and the text, ended by CR LF.
    folders.writeProgramFile("Texts/main_eng.txt", "04920  Show the log\r\n");
    ASSERT_TRUE(txtLoad(folders.programFolder() + "Texts/main_eng.txt", false));
    FakeDbLog log;
    FakeNotifications notes;
    txtDbLog("x", "warning");
    ASSERT_EQ(notes.notes().size(), 1u);
    EXPECT_EQ(notes.notes()[0].linkText, "Show the log");
}

// The category is put in upper case and padded to 12 characters, with one blank on either side, so
// the text starts in column 22 counted from 0. A longer category is not cut and pushes the text to
// the right: 13 characters move it by one.
TEST(DebugLog, LineFormat) {
    const QTime t(14, 7, 9);
    struct Case {
        const char* category;
        const char* text;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"MSGBOX", "Saved.", "14:07:09 MSGBOX       Saved."},
        {"", "***LOG START", "14:07:09              ***LOG START"},
        {"warn", "x", "14:07:09 WARN         x"},
        {"twelve_chars", "y", "14:07:09 TWELVE_CHARS y"},
        {"thirteen_char", "z", "14:07:09 THIRTEEN_CHAR z"},  // longer: kept whole
    };
    for (const Case& c : cases) EXPECT_EQ(txtDebugLogLine(t, c.category, c.text), c.line);
    // The 14 blanks are the separator after the time, the 12 of the empty category and the
    // separator before the text. They stay even when the text is empty.
    EXPECT_EQ(txtDebugLogLine(QTime(0, 0, 0), "", ""), "00:00:00" + std::string(14, ' '));
}

// A file's name carried with the letters the code page lacks marked (as
// messages carry it) is logged with those letters as their code points, and
// with the others as the database's text.
TEST(DebugLog, MarkedLettersAreWrittenAsCodePoints) {
    // The bytes expected below hold only while texts are kept in a code page. In Unicode mode the
    // letters would need no marks.
    ASSERT_FALSE(codecIsUnicode());
    const QString name = QString::fromUtf8("/home/ola/\u0141\u00F3d\u017A.zqd");  // Łódź
    // The expected text is split after \xF3 because a hex escape takes in every hex digit that
    // follows, and the "d" of the name is one.
    EXPECT_EQ(txtDebugLogLine(QTime(1, 2, 3), "open", glPathText(name)),
              "01:02:03 OPEN         /home/ola/<U+0141>\xF3" "d<U+017A>.zqd");
    // A text of the database's own holds no mark and is written as it is.
    EXPECT_EQ(txtDebugLogLine(QTime(1, 2, 3), "open", "caf\xE9"), "01:02:03 OPEN         caf\xE9");
}

// The time in the name has underscores in place of colons, and every part is padded, so names sort
// by time.
TEST(DebugLog, FileNameAndCommandLine) {
    EXPECT_EQ(txtDebugLogFileName(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))),
              "txr_log_2024-03-05 14_07_09.txt");
    EXPECT_EQ(txtDebugLogFileName(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 0))),
              "txr_log_2024-12-31 23_59_00.txt");
    struct Case {
        const char* commandLine;
        bool wanted;
    };
    // The switch is found as a piece of the command line with its case respected: "-logfile"
    // contains "-log" and counts, "-LOG" does not.
    const std::vector<Case> cases = {
        {"kzm -log", true}, {"kzm db.kzm -log", true}, {"kzm -logfile", true},
        {"kzm -LOG", false}, {"kzm db.kzm", false},    {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(txtDebugLogWanted(c.commandLine), c.wanted) << c.commandLine;
}

// Reads the file from disk afresh on each call, with its CR LF untouched. A file that can't be
// opened gives an empty array, which then fails the caller's check on the content.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(DebugLog, ClosedLogWritesNothing) {
    FakeFolders folders;
    // The open log is state of the whole process. One left open by an earlier test would make the
    // checks below meaningless, so the test stops here.
    ASSERT_FALSE(txtDebugLogIsOpen());
    txtDebugLog("dropped", "");
    txtDebugLogClose();  // nothing to close
    EXPECT_TRUE(QDir(folders.userDataFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(folders.programFolder()).entryList(QDir::Files).isEmpty());
}

// Follows one log from opening to closing. The steps are in the order of the lines checked at the
// end, so a step that logs something more also changes the count and the indexes there.
TEST(DebugLog, FileInTheUserDataFolderFlushedPerLine) {
    FakeFolders folders;
    txtDebugLogOpen();
    ASSERT_TRUE(txtDebugLogIsOpen());
    QString path = txtDebugLogPath();
    QFileInfo info(path);
    // Both sides are made canonical so that a trailing slash or a symbolic link in the temporary
    // path makes no difference.
    EXPECT_EQ(QDir(info.absolutePath()).canonicalPath(),
              QDir(folders.userDataFolder()).canonicalPath());
    EXPECT_TRUE(info.fileName().startsWith("txr_log_"));
    // Masks out the rights of the group and of others. None may be left, since the log holds the
    // texts of messages shown to the user.
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                    QFile::WriteOther),
              QFile::Permissions());

    txtDebugLogOpen();  // already open: the first file stays the log
    EXPECT_EQ(txtDebugLogPath(), path);

    txtDebugLog("Loading folders", "");
    // Readable at once, before the log is closed.
    EXPECT_TRUE(readAll(path).contains("Loading folders\r\n"));

    {
        // The fake answers the question, so no window opens. suMsgBox itself writes the question
        // to the log under MSGBOX, which is the third line below.
        FakeMessageBox box;
        box.expect("Delete the record?", vbYes);
        EXPECT_EQ(suMsgBox("Delete the record?", vbYesNo), vbYes);
    }
    txtDebugLogClose();
    EXPECT_FALSE(txtDebugLogIsOpen());
    // Must leave no trace: a line written here would be a fifth one and break the count below.
    txtDebugLog("after close", "");

    // Splitting at LF leaves the CR at the end of each piece, hence the \r in the checks. A single
    // LOG START also shows that the second open wrote nothing.
    QList<QByteArray> lines = readAll(path).split('\n');
    ASSERT_EQ(lines.size(), 5);  // four lines and the empty piece after the last CR LF
    EXPECT_TRUE(lines[0].endsWith(" " + QByteArray(12, ' ') + " ***LOG START\r"));
    EXPECT_TRUE(lines[1].endsWith(QByteArray(12, ' ') + " Loading folders\r"));
    EXPECT_TRUE(lines[2].endsWith(" MSGBOX       Delete the record?\r"));
    EXPECT_TRUE(lines[3].endsWith(QByteArray(12, ' ') + " ***LOG CLOSE\r"));
    EXPECT_TRUE(lines[4].isEmpty());
}

// A log that can't be created stays closed without an error, and later lines are dropped as they
// are for a log never opened.
TEST(DebugLog, UnwritableFolderLeavesTheLogClosed) {
    FakeFolders folders;
    QString blocked = folders.userDataFolder() + "not-a-folder";
    // The unnamed QFile creates the empty file and closes it again at the end of this statement. A
    // path below a plain file can't be created even by root, whom missing write permission would
    // not stop.
    ASSERT_TRUE(QFile(blocked).open(QIODevice::WriteOnly));  // a file where a folder should be

    struct BlockedFolders final : FolderService {
        QString at;
        QString programFolder() override { return at; }
        QString userDataFolder() override { return at + "/"; }
        QString sessionTempFolder() override { return at + "/"; }
    } bad;
    bad.at = blocked;
    setFolderService(&bad);
    txtDebugLogOpen();
    EXPECT_FALSE(txtDebugLogIsOpen());
    txtDebugLog("goes nowhere", "");  // no failure, no message
    // The service is held by pointer and bad is a local, so the fake folders are put back before
    // bad goes out of scope.
    setFolderService(&folders);
}

}  // namespace
