// The "backup" action on a real database file, and the other database and
// designer actions: the suffix by code and clock, overwriting, the
// refusals, the save dialog's default name, "opendb", "design" and
// "edittoar".
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "actions/actionhooks.h"
#include "actions/catalog.h"
#include "actions/dbactions.h"
#include "actions/dispatcher.h"
#include "actions/install.h"
#include "core/textable.h"
#include "fake_services.h"
#include "persist/dbopen.h"
#include "persist/nethooks.h"
#include "persist_fixture.h"
#include "testpaths.h"

namespace kzmtest {
namespace {

// A file that cannot be opened reads as an empty array, the same as an empty file. Comparing a
// copy with the open database therefore proves something only because the database itself is
// readable and has content.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The open database is <dir>/test.db; backups go to <dir>/out/.
class BackupTest : public PersistDbTest {
protected:
    // Handlers and hooks left by an earlier test are cleared before bbInstallActions, so each test
    // starts from the program's own set. DbPath has to name the fixture's database, because
    // bbBackupDatabase takes its source from there and not from a parameter.
    void SetUp() override {
        // The static makes the texts load once per process, while the kept result lets each later
        // test check it again. Messages are compared by their English wording, so no test here
        // could pass without them.
        static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
        ASSERT_TRUE(loaded);
        PersistDbTest::SetUp();
        actionHooksReset();
        netHooksReset();
        for (const std::string& key : bbRegisteredActionKeys()) bbUnregisterAction(key);
        bbInstallActions();
        DbPath = QString::fromStdString(path_);
        out = dir_.path() + "/out/";
        QDir().mkpath(out);
        // With this clock an empty code gives the suffix "2024-3-5_9_7": month, day, hour and
        // minute are not padded with zeros, and the 4 seconds do not appear.
        actionHooks().clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 4)); };
    }
    // Hooks, handlers and DbPath are global and would reach the next test. They are cleared before
    // the base fixture takes its database down, so that nothing still points at it.
    void TearDown() override {
        actionHooksReset();
        netHooksReset();
        for (const std::string& key : bbRegisteredActionKeys()) bbUnregisterAction(key);
        openHooksReset();
        DbPath.clear();
        PersistDbTest::TearDown();
    }
    QString out;
    FakeProgress progress;
    FakeDbLog log;
};

// Three outcomes: a code that begins with "ndx" gives the date, "nxx" gives no suffix, and other
// codes give date and time. The match is case-sensitive, so "NDX" falls through to date and time
// just as "" and "abc" do.
TEST_F(BackupTest, SuffixByCode) {
    struct Case {
        std::string code;
        QDateTime when;
        std::string suffix;
    };
    const QDateTime march(QDate(2024, 3, 5), QTime(9, 7));
    const std::vector<Case> cases{
        {"ndx", march, "2024-3-5"},
        {"ndx and more", march, "2024-3-5"},
        {"nxx", march, ""},
        {"", march, "2024-3-5_9_7"},
        {"NDX", march, "2024-3-5_9_7"},
        {"abc", QDateTime(QDate(2024, 12, 31), QTime(23, 59)), "2024-12-31_23_59"},
        {"", QDateTime(QDate(2025, 1, 1), QTime(0, 0)), "2025-1-1_0_0"},
    };
    for (const Case& c : cases) EXPECT_EQ(bbBackupSuffix(c.code, c.when), c.suffix) << c.code;
}

// The suffix goes between the base name and the extension: "db.zqd" with "ndx" on 5 March 2024
// becomes "db2024-3-5.zqd".
TEST_F(BackupTest, CopiesWithTheSuffixBeforeTheExtension) {
    FakeMessageBox box;
    box.expect("db2024-3-5.zqd", vbOK);  // "The copy ... was made."
    EXPECT_TRUE(bbBackupDatabase(out + "db.zqd", "ndx", "", ""));
    EXPECT_EQ(bytesOf(out + "db2024-3-5.zqd"), bytesOf(DbPath));
    EXPECT_EQ(box.messages()[0].buttons, vbInformation);
    ASSERT_FALSE(progress.calls().empty());
    // The last progress call carries 200 here and also after the failed copy further down, so the
    // value tells that the work has ended, not that it succeeded.
    EXPECT_EQ(progress.calls().back().percent, 200);
    // Backslashes separate folders too; no extension: the suffix is appended.
    QString windowsStyle = out;
    windowsStyle.replace('/', '\\');
    // The fourth argument "nop" keeps the closing message away, which is why the box still holds
    // just the one message from the first copy.
    EXPECT_TRUE(bbBackupDatabase(windowsStyle + "copy", "", "", "nop"));
    EXPECT_TRUE(QFileInfo::exists(out + "copy2024-3-5_9_7"));
    EXPECT_EQ(box.messages().size(), 1u);
}

// Each case starts with a target file holding "old". The third argument decides: a text beginning
// with "alw" replaces the file at once, an empty one asks, and then only Yes replaces it.
TEST_F(BackupTest, ExistingFileIsReplacedOnlyWithLeaveOrAlw) {
    QFile old(out + "same.zqd");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    struct Case {
        const char* name;
        std::string overwrite;
        int answer;  // to question 502/1; 0: not asked
        bool replaced;
    };
    const std::vector<Case> cases{
        {"No keeps the file", "", vbNo, false},
        {"Cancel keeps the file", "", vbCancel, false},
        {"Yes replaces it", "", vbYes, true},
        {"alw replaces without asking", "alw", 0, true},
        {"alw again", "always", 0, true},
    };
    for (const Case& c : cases) {
        // A new box for each case makes messages()[0] the question of that case and not one left
        // from an earlier round.
        FakeMessageBox box;
        if (c.answer) box.expect("exists. Replace it?", c.answer);
        EXPECT_EQ(bbBackupDatabase(out + "same.zqd", "nxx", c.overwrite, "nop"), c.replaced) << c.name;
        if (c.answer) {
            EXPECT_EQ(box.messages()[0].buttons, vbYesNoCancel | vbQuestion) << c.name;
        }
        // This checks both directions: a replaced file must equal the database, and a kept one
        // must still differ from it.
        EXPECT_EQ(bytesOf(out + "same.zqd") == bytesOf(DbPath), c.replaced) << c.name;
        box.verifyAllConsumed();
        // Back to the old bytes for the next case.
        QFile::remove(out + "same.zqd");
        // The destructor closes f at the end of the round, so "old" is on disk before the next
        // case calls the backup.
        QFile f(out + "same.zqd");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
}

TEST_F(BackupTest, Refusals) {
    // Outside local mode: text 1850/2 and no copy.
    {
        netHooks().netMode = [] { return kNetServer; };
        FakeMessageBox box;
        box.expect("", vbOK);
        // Neither "alw" nor "nop" helps here: the refusal stands, and its message is shown
        // although "nop" silences the other ones.
        EXPECT_FALSE(bbBackupDatabase(out + "net.zqd", "nxx", "alw", "nop"));
        EXPECT_EQ(box.messages()[0].text, txtGet(1850, 2));
        EXPECT_FALSE(QFileInfo::exists(out + "net.zqd"));
        // Without this the next block would be refused for the network mode, and its checks of the
        // target would not be reached.
        netHooksReset();
    }
    // The open database itself and a folder are never overwritten.
    {
        FakeMessageBox box;
        box.expect("open database or a folder", vbOK);
        box.expect("open database or a folder", vbOK);
        // Taken before the attempt, because a copy of the file onto itself could empty it, and
        // comparing DbPath with itself afterwards would not show that.
        const QByteArray before = bytesOf(DbPath);
        EXPECT_FALSE(bbBackupDatabase(DbPath, "nxx", "alw", ""));
        QDir().mkpath(out + "folder.zqd");
        EXPECT_FALSE(bbBackupDatabase(out + "folder.zqd", "nxx", "alw", ""));
        EXPECT_EQ(bytesOf(DbPath), before);
        EXPECT_TRUE(QFileInfo(out + "folder.zqd").isDir());
        box.verifyAllConsumed();
    }
}

// A file that exists and that no one may write, not even the administrator
// (a read-only kernel file); "" where there is none.
QString unwritableFile() {
    // isFile is tested first, so the open for reading and writing can never create a file that was
    // not there. A path qualifies only if it exists and that open fails.
    for (const char* p : {"/sys/kernel/notes", "/proc/sys/kernel/osrelease"})
        if (QFileInfo(p).isFile() && !QFile(p).open(QIODevice::ReadWrite)) return p;
    return {};
}

TEST_F(BackupTest, ExistingFileThatCannotBeWrittenIsRefused) {
    const QString target = unwritableFile();
    if (target.isEmpty()) GTEST_SKIP() << "no file here that cannot be written";
    FakeMessageBox box;
    // With "alw" there is no question about replacing, so this refusal is the only message, as the
    // count below confirms.
    box.expect("cannot be opened for reading and writing", vbOK);
    EXPECT_FALSE(bbBackupDatabase(target, "nxx", "alw", ""));
    box.verifyAllConsumed();
    EXPECT_EQ(box.messages().size(), 1u);
    EXPECT_TRUE(QFileInfo(target).isFile());
}

TEST_F(BackupTest, WithoutAUsablePathTheSaveDialogAsks) {
    std::vector<std::string> initial;
    std::string answer = "cancel";
    // The dialog is replaced by a function that notes the suggested name and returns answer. It
    // holds answer by reference, so the assignment further down changes what the next call
    // returns. The text "cancel" is how the dialog reports that it was cancelled.
    actionHooks().saveFileDialog = [&](const std::string& filter, const std::string& title, const std::string& name) {
        EXPECT_EQ(filter, "*.*");
        EXPECT_EQ(title, "");
        initial.push_back(name);
        return answer;
    };
    FakeMessageBox box;
    // An empty path and a folder that does not exist: the dialog, cancelled.
    EXPECT_FALSE(bbBackupDatabase("", "", "", ""));
    EXPECT_FALSE(bbBackupDatabase(out + "missing/db.zqd", "ndx", "", ""));
    ASSERT_EQ(initial.size(), 2u);
    // The suggestion is "backup" plus the suffix for the code plus ".zqd". The empty code gives
    // date and time, and "ndx" in the second call gives the date alone.
    EXPECT_EQ(QFileInfo(QString::fromStdString(initial[0])).fileName(), "backup2024-3-5_9_7.zqd");
    EXPECT_EQ(QFileInfo(QString::fromStdString(initial[1])).fileName(), "backup2024-3-5.zqd");
    EXPECT_NE(initial[0].find('/'), std::string::npos);  // a full path, never a drive root
    EXPECT_TRUE(box.messages().empty());
    // A chosen name is used as it is.
    answer = (out + "chosen.bak").toStdString();
    box.expect("chosen.bak", vbOK);
    // The code is empty, which would normally add date and time, yet a name picked in the dialog
    // gets no suffix: the copy is exactly "chosen.bak".
    EXPECT_TRUE(bbBackupDatabase("", "", "", ""));
    EXPECT_EQ(bytesOf(out + "chosen.bak"), bytesOf(DbPath));
}

TEST_F(BackupTest, FailedCopyIsReportedAsFailed) {
    // A folder where no file can be made, not even by the administrator.
    if (!QFileInfo("/proc/self").exists()) GTEST_SKIP() << "no /proc";
    const QString target = "/proc/kzm_backup_test.zqd";
    FakeMessageBox box;
    box.expect("The backup copy stopped: ", vbOK);
    EXPECT_FALSE(bbBackupDatabase(target, "nxx", "", ""));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].buttons, vbCritical);
    EXPECT_NE(box.messages()[0].text.find("Nothing was written to " + target.toStdString()), std::string::npos)
        << box.messages()[0].text;
    // The log may hold other lines too, so one error line that names the target and says it was
    // not saved is enough.
    bool logged = false;
    for (const auto& line : log.lines())
        logged = logged || (line.category == "error" && line.text.find("The file " + target.toStdString() + " was not saved: ") != std::string::npos);
    EXPECT_TRUE(logged);
    EXPECT_EQ(progress.calls().back().percent, 200);
    // With "nop" the failure is still logged but not shown.
    FakeMessageBox quiet;
    EXPECT_FALSE(bbBackupDatabase(target, "nxx", "", "nop"));
    EXPECT_TRUE(quiet.messages().empty());
}

// The hook takes nothing but a path and adds no suffix, so the caller's name is used unchanged.
// The closing message still appears.
TEST_F(BackupTest, OpenHookIsTheBackupWithoutSuffix) {
    FakeMessageBox box;
    box.expect("was made", vbOK);
    EXPECT_TRUE(openHooks().backupAction(out + "x-prev_ver.zqd"));
    EXPECT_EQ(bytesOf(out + "x-prev_ver.zqd"), bytesOf(DbPath));
}

class DbActionsTest : public BackupTest {
protected:
    // Adds a bare catalog entry for each key these tests dispatch, "design" and the five tools it
    // starts included. Only key, name and group are filled.
    void SetUp() override {
        BackupTest::SetUp();
        for (const char* key : {"opendb", "backup", "design", "edittoar", "editor", "editbar", "editrep", "reporte",
                                "editto"}) {
            ActionDef d;
            d.key = key;
            d.name = std::string("DBS: ") + key;
            d.group = "b";
            ActionCatalog.push_back(d);
        }
    }
    // The catalog and the three request strings are globals, so a request left by "opendb" would
    // otherwise still be there in the next test.
    void TearDown() override {
        ActionCatalog.clear();
        OpenDBFromScriptSS.clear();
        OpenDBFromScriptSSL.clear();
        OpenDBFromScriptSSP.clear();
        BackupTest::TearDown();
    }
    // Runs an action without any context: record id -1 stands for no record, the host is null and
    // the variable frame is new for each call. The parameters of an action must therefore carry
    // all it needs.
    std::string run(const std::string& key, ActionParams p) {
        RecordRec record;
        record.id = -1;
        VarFrame vars;
        return bbExecAction(key, p, record, nullptr, vars, 0, 0);
    }
};

TEST_F(DbActionsTest, BackupThroughTheDispatcher) {
    FakeMessageBox box;
    // The four parameters are path, suffix code, overwrite mode and message mode, in the order
    // bbBackupDatabase takes them. Success comes back as the text "0".
    EXPECT_EQ(run("backup", {(out + "db.zqd").toStdString(), "ndx", "", "nop"}), "0");
    EXPECT_EQ(bytesOf(out + "db2024-3-5.zqd"), bytesOf(DbPath));
    EXPECT_TRUE(box.messages().empty());
}

// The action opens nothing itself. It leaves path, user and password in three globals, and DbPath
// still names the database that was open before.
TEST_F(DbActionsTest, OpenDbOnlyLeavesTheRequest) {
    run("opendb", {"/data/other.zqd", "anna", "secret", ""});
    EXPECT_EQ(OpenDBFromScriptSS, "/data/other.zqd");
    EXPECT_EQ(OpenDBFromScriptSSL, "anna");
    EXPECT_EQ(OpenDBFromScriptSSP, "secret");
    EXPECT_EQ(DbPath.toStdString(), path_);
    // The password must reach the request but never the log, so each line is searched for it.
    for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
}

TEST_F(DbActionsTest, DesignRunsTheToolByCode) {
    // The tools are the main window's; fakes stand for them by key.
    std::vector<std::string> opened;
    const char* tools[] = {"editor", "editbar", "editrep", "reporte", "editto"};
    for (const char* key : tools) bbRegisterAction(key, [&opened](ActionCall& call) { opened.push_back(call.key); });
    // Eight codes lead to six starts: "" and "de1" both open the editor, "de2" to "de5" open one
    // tool each, and "de6" and the upper-case "DE2" open nothing.
    for (const char* code : {"", "de1", "de2", "de3", "de4", "de5", "de6", "DE2"}) run("design", {code, "", "", ""});
    // The fakes hold a reference to opened, which ends with this test, so they are removed here
    // and not left to TearDown.
    for (const char* key : tools) bbUnregisterAction(key);
    EXPECT_EQ(opened, (std::vector<std::string>{"editor", "editor", "reporte", "editbar", "editrep", "editto"}));
}

TEST_F(DbActionsTest, EditTemplatePartThroughAMultiLineBox) {
    // Forms are stored from index 1, so one form needs two slots and slot 0 stays empty.
    FormsTable.resize(2);
    FormsTable[1].id = 7;
    Head.formCount = 1;
    TextOutTemplate t;
    t.number = 3;
    t.parts[4] = "old part";
    FormsTable[1].templates = {t};
    FormsTable[1].templateCount = 1;
    FakeInputBox input;
    input.answer("new\r\npart");
    input.cancel();
    // "7*3" means template number 3 of the form with id 7, and "4" is the index of the part. Both
    // are looked up by value, not by position: the form sits in slot 1 and the template in slot 0.
    run("edittoar", {"7*3", "4", "Part 4:", ""});
    EXPECT_EQ(FormsTable[1].templates[0].parts[4], "new\r\npart");
    ASSERT_EQ(input.asked().size(), 1u);
    EXPECT_EQ(input.asked()[0].prompt, "Part 4:");
    EXPECT_EQ(input.asked()[0].defaultText, "old part");
    // Cancelled: unchanged.
    run("edittoar", {"7*3", "4", "Part 4:", ""});
    EXPECT_EQ(FormsTable[1].templates[0].parts[4], "new\r\npart");
    // No such template, or a part outside 0..8: no box, nothing changes.
    run("edittoar", {"7*9", "4", "x", ""});
    run("edittoar", {"7*3", "9", "x", ""});
    run("edittoar", {"7*3", "-1", "x", ""});
    // The two questions are the answered one and the cancelled one. The three calls with a wrong
    // template or part added none.
    EXPECT_EQ(input.asked().size(), 2u);
    EXPECT_EQ(FormsTable[1].templates[0].parts[4], "new\r\npart");
}

}  // namespace
}  // namespace kzmtest
