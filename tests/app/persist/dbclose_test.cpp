// Saving and closing the open database, closing timers, the backup copy.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <string>
#include <vector>

#include "core/partext.h"
#include "core/textroutines.h"
#include "fake_services.h"
#include "persist/dbclose.h"
#include "persist/access.h"
#include "persist/dbsession.h"
#include "persist/editlocks.h"
#include "persist/f2dll.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/storewatch.h"
#include "persist_fixture.h"
#include "testpaths.h"
#include "core/textable.h"
#include "fulldisk.h"

namespace {

using kzmtest::FakeDbLog;
using kzmtest::FakeProgress;

// A database open as after opening it: the fixture's file, known to the
// store wrappers, with a head written once.
class DbCloseTest : public kzmtest::PersistDbTest {
protected:
    // The base fixture opens the file, then the reset calls drop hooks left by an earlier test,
    // and the recording hooks go in last. A test may replace single hooks afterwards; the replaced
    // hook then leaves no entry in calls_ unless it adds one itself.
    void SetUp() override {
        PersistDbTest::SetUp();
        dbSessionHooksReset();
        netHooksReset();
        lookupHooksReset();
        BackupCopyName.clear();
        ClosingDepth = 0;
        SoundAliasOpen = false;
        // An open file is marked -1 and a closed one 0, so tests and TearDown compare with 0
        // instead of testing for a positive value.
        DbFile.open = -1;
        DbFile.path = QString::fromStdString(path_);
        NoDatabaseOpen = false;
        // Element 1 holds the head and element 2 the forms. The new element must get number 2,
        // because the tests read the stored forms back with readEl(2); four zero bytes hold the
        // place until neSaveForms writes it.
        ASSERT_EQ(createEl(std::string(4, '\0')), 2);
        neSaveHead(Head);
        neSaveForms();
        calls_.clear();
        auto& h = dbSessionHooks();
        h.closeSound = [this] { calls_.push_back("sound"); };
        h.releaseScanner = [this] { calls_.push_back("scanner"); };
        h.ipcHookOff = [this] { calls_.push_back("ipc off"); };
        h.resetWindows = [this] { calls_.push_back("windows"); };
        h.resetEngines = [this] { calls_.push_back("engines"); };
        h.leaveTopmost = [this] { calls_.push_back("topmost"); };
        // True lets the close go on. Tests of a refused close put in a hook that returns false.
        h.netStop = [this] {
            calls_.push_back("net stop");
            return true;
        };
        // The save flag goes into the recorded text, so a test can tell leaving with a save from
        // leaving without one.
        h.leaveRecord = [this](bool save) {
            calls_.push_back(save ? "leave record (save)" : "leave record");
            return true;
        };
    }
    // A test whose close succeeded leaves DbFile.open at 0, and the store is then not closed a
    // second time. The hooks capture this fixture, so they have to be reset before it is
    // destroyed.
    void TearDown() override {
        if (DbFile.open != 0) f2CloseDB();
        DbFile = {};
        NoDatabaseOpen = true;
        BackupCopyName.clear();
        dbSessionHooksReset();
        netHooksReset();
        lookupHooksReset();
        PersistDbTest::TearDown();
    }

    // Adds a timer to the timers table.
    // With onlyForGroups set, the timer applies only to the groups listed.
    void addTimer(int32_t per, bool enabled, const std::string& action,
                  const char* onlyForGroups = nullptr) {
        TimerDef t;
        // Ids count from 1 while the table counts from 0: the first timer gets id 1 and goes into
        // items[0].
        t.id = TimerList.count + 1;
        t.enabled = enabled ? -1 : 0;
        // "per" chooses the moment a timer runs. The tests use 4 for timers that run at the close
        // and 0 for one that runs at the start.
        ParSet(t.options, "per", std::to_string(per));
        if (onlyForGroups) {
            ParSet(t.options, "only_for_groups", "1");
            ParSet(t.options, "groups", onlyForGroups);
        }
        t.action = action;
        // Any text that is not empty will do here; it lets a test see whether running the timer
        // emptied it.
        t.schedule = "scheduled";
        // Keeps one spare slot behind the last timer: with count 0 the table grows to 2 items, the
        // timer takes items[0] and items[1] stays blank. The count must go up after the slot is
        // filled, since it is also the index.
        TimerList.items.resize(static_cast<size_t>(TimerList.count) + 2);
        TimerList.items[static_cast<size_t>(TimerList.count)] = t;
        ++TimerList.count;
    }

    bool has(const std::string& call) const {
        return std::find(calls_.begin(), calls_.end(), call) != calls_.end();
    }

    // Names of the outside steps in the order the hooks were called. SetUp empties it after its
    // own saves, so it starts blank for the test body.
    std::vector<std::string> calls_;
};

// Each piece of state is first given a value that differs from its closed state, so a close that
// forgot to reset one of them would fail the matching check below.
TEST_F(DbCloseTest, ClosingAnOpenDatabaseSavesClosesAndEmptiesEverything) {
    FakeProgress progress;
    ParSet(Head.props, "note", "changed");
    Head.enteredPassword = "secret";
    SoundAliasOpen = true;
    txtIdMapSet(ElementTypeCache, 1, 0x10000016);
    OpenedFilesList.count = 3;
    EditLockTable.ownList = "12 13";
    const std::string before = readEl(1);

    EXPECT_TRUE(neCloseDB());

    EXPECT_EQ(DbFile.open, 0);
    EXPECT_TRUE(NoDatabaseOpen);
    EXPECT_FALSE(SoundAliasOpen);
    EXPECT_TRUE(Head.enteredPassword.empty());
    // The map answers -1 for an id it does not hold, so this shows the entry for element 1 is
    // gone.
    EXPECT_EQ(txtIdMapGet(ElementTypeCache, 1), -1);
    EXPECT_EQ(OpenedFilesList.count, 0);
    EXPECT_TRUE(EditLockTable.ownList.empty());
    EXPECT_EQ(ClosingDepth, 0);
    // The whole list is compared, so a missing, extra or moved step fails. Leaving the record
    // comes first because it can still refuse the close, before anything outside is released.
    EXPECT_EQ(calls_, (std::vector<std::string>{"leave record (save)", "sound", "scanner",
                                                "ipc off", "net stop", "engines", "windows",
                                                "topmost"}));
    ASSERT_GE(progress.calls().size(), 2u);
    EXPECT_EQ(progress.calls().front().percent, 10);
    EXPECT_GE(progress.calls().back().percent, 100);

    // The head was saved before the file was closed.
    int32_t w2 = 0, w3 = 0, mode = 0;
    // neCloseDB closed the file, so it is opened again through the store's own interface to look
    // at what was really written. mode starts at 0, so the 1 must come from this call.
    api().ffOpen(path_.c_str(), &w2, &w3, &mode);
    EXPECT_EQ(mode, 1);
    EXPECT_NE(readEl(1), before);
    int16_t ok = neLoadHead(Head);
    EXPECT_EQ(ok, -1);
    EXPECT_EQ(ParGet(Head.props, "note"), "changed");
}

// DbFile still counts as open here; NoDatabaseOpen alone makes the close skip the timers and the
// record edit. Sound, scanner and the hook between programs are released all the same, as they do
// not depend on a database.
TEST_F(DbCloseTest, ClosingWithNoDatabaseOpenStillReleasesTheOutsideResources) {
    NoDatabaseOpen = true;
    SoundAliasOpen = true;
    bool timerRan = false;
    // An enabled timer with "per" 4 would run at an ordinary close, so timerRan staying false is
    // due to NoDatabaseOpen and not to the timer.
    addTimer(4, true, "x");
    dbSessionHooks().runActionLineWithVars = [&](const std::string&, DbVarFrame&) {
        timerRan = true;
    };

    EXPECT_TRUE(neCloseDB());

    EXPECT_FALSE(timerRan);
    EXPECT_FALSE(has("leave record (save)"));
    EXPECT_TRUE(has("sound"));
    EXPECT_TRUE(has("scanner"));
    EXPECT_TRUE(has("ipc off"));
    EXPECT_TRUE(NoDatabaseOpen);
}

// The timers run before the record edit, the log entry and the save. A cancel therefore finds
// nothing to undo: no hook was called, Head.props is the same and element 1 holds its old bytes.
TEST_F(DbCloseTest, AClosingTimerThatSetsCancelKeepsTheDatabaseOpenAndUnsaved) {
    ParSet(Head.props, "note", "unsaved change");
    const std::string props = Head.props;
    const std::string before = readEl(1);
    addTimer(4, true, "cancel it");
    std::vector<std::string> seenCancel;
    dbSessionHooks().runActionLineWithVars = [&](const std::string& action, DbVarFrame& vars) {
        // Read before the action changes it, so the one "0" expected below is what the close
        // itself put into the variable, and a single entry means the timer ran once.
        seenCancel.push_back(vars["cancel"]);
        if (action == "cancel it") vars["cancel"] = "1";
    };

    EXPECT_FALSE(neCloseDB());

    EXPECT_EQ(seenCancel, std::vector<std::string>{"0"});
    EXPECT_FALSE(NoDatabaseOpen);
    EXPECT_NE(DbFile.open, 0);
    EXPECT_EQ(readEl(1), before);
    EXPECT_EQ(Head.props, props);
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(ClosingDepth, 0);
}

TEST_F(DbCloseTest, OnlyEnabledClosingTimersOfTheCurrentGroupRunInTableOrder) {
    // The current user belongs to group 7 (change rights).
    GroupList.items.assign(2, GroupRec{});
    // The id 7 differs from the table index 0 on purpose: the timers list group ids, and a lookup
    // that used the index would not find this group.
    GroupList.items[0].id = 7;
    GroupList.items[0].access = kAccessChange;
    GroupList.count = 1;
    UserList.items.assign(2, UserRec{});
    UserList.items[0].id = 1;
    UserList.items[0].groupId = 7;
    UserList.items[0].groupIndex = 0;
    UserList.count = 1;
    CurrentUserIndex = 0;
    CurrentGroupIndex = 0;
    addTimer(4, true, "a");
    addTimer(0, true, "startup");                               // runs at start, not here
    addTimer(4, false, "disabled");
    // Group 7 is not in this list although 70 contains the digit. Matching has to compare whole
    // numbers; a plain text search for "7" would run this timer.
    addTimer(4, true, "other group", "3 12 70");
    addTimer(4, true, "my group", "3 7");
    addTimer(4, true, "b");
    std::vector<std::string> ran;
    dbSessionHooks().runActionLineWithVars = [&](const std::string& action, DbVarFrame&) {
        ran.push_back(action);
    };

    EXPECT_TRUE(neCloseDB());

    // Of the six timers three remain: "startup" has another moment, "disabled" is off and "other
    // group" does not name group 7.
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "my group", "b"}));
    EXPECT_EQ(CurrentUserIndex, -1);
}

TEST_F(DbCloseTest, TimersRunBeforeTheCloseEmptyTheirScheduleText) {
    addTimer(4, true, "a");
    addTimer(0, true, "b");
    dbSessionHooks().runActionLineWithVars = [](const std::string&, DbVarFrame& vars) {
        vars["cancel"] = "1";
    };
    // The cancel stops the close, so the timer table can be checked as the timers left it. The
    // text of "a" is emptied although its action refused the close, while "b", which did not run,
    // keeps its text.
    EXPECT_FALSE(neCloseDB());
    EXPECT_EQ(TimerList.items[0].schedule, "");
    EXPECT_EQ(TimerList.items[1].schedule, "scheduled");
}

TEST_F(DbCloseTest, TheCloseIsWrittenToTheActivityLogBeforeTheHeadIsSaved) {
    UserList.items.assign(2, UserRec{});
    UserList.items[0].login = "closer";
    UserList.count = 1;
    CurrentUserIndex = 0;
    EXPECT_TRUE(neCloseDB());
    int32_t w2 = 0, w3 = 0, mode = 0;
    api().ffOpen(path_.c_str(), &w2, &w3, &mode);
    ASSERT_EQ(neLoadHead(Head), -1);
    // Head was just loaded from the file, so the entry can be here only if it was added to the
    // "alog" parameter before the head was saved.
    const std::string log = ParGet(Head.props, "alog");
    EXPECT_NE(log.find("closer"), std::string::npos) << log;
    EXPECT_EQ(glRight(log, 2), "\r\n");
}

TEST_F(DbCloseTest, ACloseRefusedByTheRecordEditLosesNothing) {
    ParSet(Head.props, "note", "before");
    const std::string props = Head.props;
    dbSessionHooks().leaveRecord = [](bool) { return false; };

    EXPECT_FALSE(neCloseDB());

    EXPECT_FALSE(NoDatabaseOpen);
    EXPECT_NE(DbFile.open, 0);
    EXPECT_EQ(Head.props, props);
    EXPECT_FALSE(has("net stop"));
    EXPECT_FALSE(has("engines"));
    EXPECT_EQ(ClosingDepth, 0);
}

// The network step comes after the save. A refusal here keeps the database open, but element 1
// already has the new head; a refusal by the record edit, in contrast, comes before any write.
TEST_F(DbCloseTest, ACloseRefusedByTheNetworkStepHasSavedTheModel) {
    ParSet(Head.props, "note", "saved anyway");
    const std::string before = readEl(1);
    dbSessionHooks().netStop = [] { return false; };

    EXPECT_FALSE(neCloseDB());

    EXPECT_FALSE(NoDatabaseOpen);
    EXPECT_NE(DbFile.open, 0);
    EXPECT_NE(readEl(1), before);
    EXPECT_FALSE(has("engines"));
}

TEST_F(DbCloseTest, TheClosingDepthIsRaisedWhileTheCloseRuns) {
    int32_t depthSeen = 0;
    dbSessionHooks().netStop = [&] {
        // The depth is 0 both before and after the close, so it can be seen raised only from
        // inside a hook that runs during it.
        depthSeen = ClosingDepth;
        return true;
    };
    EXPECT_TRUE(neCloseDB());
    EXPECT_EQ(depthSeen, 1);
    EXPECT_EQ(ClosingDepth, 0);
}

TEST_F(DbCloseTest, SaveAllWritesNothingAsANetworkClientOrWithNoDatabase) {
    ParSet(Head.props, "note", "change");
    const std::string before = readEl(1);
    netHooks().netMode = [] { return kNetClient; };
    // With this refusal in place a true result shows that neSaveAll returned early. The hook
    // outlives netHooksReset below, as it belongs to the session hooks, and so the third call
    // returns false.
    dbSessionHooks().leaveRecord = [](bool) { return false; };
    EXPECT_TRUE(neSaveAll());
    EXPECT_EQ(readEl(1), before);

    netHooksReset();
    NoDatabaseOpen = true;
    EXPECT_TRUE(neSaveAll());
    EXPECT_EQ(readEl(1), before);

    NoDatabaseOpen = false;
    EXPECT_FALSE(neSaveAll());      // the record edit refused, the rest saved
    EXPECT_NE(readEl(1), before);
}

// The designer's changes of the forms live in memory until the database is
// saved as a whole. A save the full disk refuses tells so in one plain
// sentence and keeps them: a save that keeps the database open is refused,
// a close asks whether to close without them (No keeps it open). With room
// again they are stored; a close the user allows goes without them.
TEST_F(DbCloseTest, FormChangesTheDiskRefusesAreToldKeptAndAskedForAtTheClose) {
    if (!acc::fullDiskStandInsBound()) GTEST_SKIP() << "the full-disk stand-ins are not bound";
    ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
    // The destructor lifts the full-disk state even when a failed ASSERT leaves the test early;
    // otherwise the state would carry over to later tests.
    struct Room {
        ~Room() { acc::setFullDiskFolder({}); }
    } room;
    const auto fullDisk = [this] {
        acc::setFullDiskFolder(QFileInfo(QFileInfo(QString::fromStdString(path_)).canonicalFilePath())
                                   .absolutePath()
                                   .toStdString());
    };
    Head.formCount = 1;
    FormsTable[1].id = 1;
    FormsTable[1].name = "Clients";
    neSaveForms();
    const std::string stored = readEl(2);
    kzmtest::FakeMessageBox box;

    // Nothing designed: a close on the full disk says nothing.
    neNoteFormsEditing();
    // neNoteFormsEditing has just taken the present forms as the starting point, so with nothing
    // edited there is no change to report.
    EXPECT_FALSE(neFormsChanged());
    fullDisk();
    EXPECT_TRUE(neSaveAll());
    EXPECT_TRUE(box.messages().empty()) << box.messages().front().text;

    // A form renamed in the designer to a name the disk has no room for.
    const std::string designed(9000, 'd');
    // The name goes straight into the table with no call to announce it, and neFormsChanged must
    // notice it all the same.
    FormsTable[1].name = designed;
    EXPECT_TRUE(neFormsChanged());
    const std::string sentence = neChangeFailureText(StoreChangeKind::SaveForms, ENOSPC, Head.dbPath);
    // The save above already went through the record edit, so its entry is removed; the check
    // below then speaks only of the refused save.
    calls_.clear();
    box.expect("the form's changes were not saved", vbOK);
    EXPECT_FALSE(neSaveAll(true)) << "a save that kept the database open";
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages().back().text, sentence);
    EXPECT_FALSE(has("leave record (save)"));

    box.expect("Close the database without them?", vbNo);
    EXPECT_FALSE(neCloseDB()) << "a close answered No";
    ASSERT_EQ(box.messages().size(), 2u);
    // rfind with position 0 tests whether the text starts with the sentence: the close tells the
    // same failure first and puts its question after it.
    EXPECT_EQ(box.messages().back().text.rfind(sentence, 0), 0u) << box.messages().back().text;
    EXPECT_FALSE(NoDatabaseOpen);
    EXPECT_FALSE(has("net stop"));
    EXPECT_EQ(readEl(2), stored) << "the refused forms reached the file";
    EXPECT_EQ(FormsTable[1].name, designed) << "the designer's change was dropped";
    EXPECT_TRUE(neFormsChanged());

    // Room again: stored without a word.
    acc::setFullDiskFolder({});
    EXPECT_TRUE(neSaveAll());
    // Still the two earlier messages, so the successful save showed none.
    EXPECT_EQ(box.messages().size(), 2u);
    EXPECT_NE(readEl(2).find(designed), std::string::npos);
    EXPECT_FALSE(neFormsChanged());

    // Full again, changed again: Yes closes without them.
    FormsTable[1].name = designed + designed;
    // The name is now 18,000 characters against the 9,000 just stored, so the forms count as
    // changed again and the close has something it cannot save.
    fullDisk();
    box.expect("Close the database without them?", vbYes);
    EXPECT_TRUE(neCloseDB());
    EXPECT_TRUE(NoDatabaseOpen);
    EXPECT_EQ(box.messages().size(), 3u);
    box.verifyAllConsumed();
}

// ---- Backup copy -----------------------------------------------------------

class BackupCopyTest : public DbCloseTest {
protected:
    QString inDir(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    // A failed ASSERT leaves only this helper, not the calling test, and it needs a void function
    // to compile.
    static void touch(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    static QByteArray bytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The first gap is taken, not the highest number plus one: with 1 and 3 present the answer is 2,
// and with 1, 2 and 3 it is 4. The call only picks a name and creates no file, so asking twice
// gives 2 both times.
TEST_F(BackupCopyTest, TheNameIsTheFirstFreeNumberBeforeATildeAndTheFileName) {
    const QString db = inDir("a.zqd");
    EXPECT_EQ(neBackupCopyPath(db), inDir("1~a.zqd"));
    touch(inDir("1~a.zqd"));
    EXPECT_EQ(neBackupCopyPath(db), inDir("2~a.zqd"));
    touch(inDir("3~a.zqd"));
    EXPECT_EQ(neBackupCopyPath(db), inDir("2~a.zqd"));
    touch(inDir("2~a.zqd"));
    EXPECT_EQ(neBackupCopyPath(db), inDir("4~a.zqd"));
    // Another database's copies do not count.
    EXPECT_EQ(neBackupCopyPath(inDir("b.zqd")), inDir("1~b.zqd"));
}

TEST_F(BackupCopyTest, TheCopyHoldsTheFileAndIsDeletedWhenTheDatabaseCloses) {
    FakeProgress progress;
    const QString name = QFileInfo(DbFile.path).fileName();
    // Number 1 is taken, which forces the new copy to 2 and later shows that the close deletes
    // just the copy named in BackupCopyName.
    touch(inDir("1~" + name));   // left from an earlier run

    neBackupCopy();

    EXPECT_EQ(BackupCopyName, inDir("2~" + name));
    EXPECT_EQ(bytes(BackupCopyName), bytes(DbFile.path));
    ASSERT_FALSE(progress.calls().empty());
    EXPECT_EQ(progress.calls().front().percent, 0);

    // Kept aside because the close clears BackupCopyName, and the path is needed afterwards to see
    // that the file is gone.
    const QString copy = BackupCopyName;
    EXPECT_TRUE(neCloseDB());
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(BackupCopyName.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(inDir("1~" + name)));   // not ours: kept
}

TEST_F(BackupCopyTest, ASecondCopyDuringTheSameOpenReplacesTheFirst) {
    neBackupCopy();
    const QString first = BackupCopyName;
    ASSERT_FALSE(first.isEmpty());
    // Changes the database between the two copies, so a first copy left in place would fail the
    // comparison of bytes below.
    ParSet(Head.props, "note", "more");
    neSaveHead(Head);

    neBackupCopy();

    EXPECT_EQ(BackupCopyName, first);    // the first was deleted, its name is free again
    EXPECT_EQ(bytes(BackupCopyName), bytes(DbFile.path));
    const QStringList copies = QDir(dir_.path()).entryList({"*~*"}, QDir::Files);
    EXPECT_EQ(copies.size(), 1);
}

TEST_F(BackupCopyTest, NothingIsCopiedWhileSharingOrConnected) {
    for (int mode : {kNetServer, kNetClient}) {
        netHooks().netMode = [mode] { return mode; };
        neBackupCopy();
        EXPECT_TRUE(BackupCopyName.isEmpty()) << mode;
    }
    // The folder is searched too, which would show a copy that was made without its name being
    // kept.
    EXPECT_TRUE(QDir(dir_.path()).entryList({"*~*"}, QDir::Files).isEmpty());
}

TEST_F(BackupCopyTest, ACopyThatCannotBeMadeKeepsNoNameAndIsLogged) {
    FakeDbLog log;
    // The database's folder is gone from under its path: the copy fails.
    DbFile.path = inDir("missing-folder/a.zqd");

    neBackupCopy();

    // The close deletes the file named here, so a failed copy must not leave a name behind.
    EXPECT_TRUE(BackupCopyName.isEmpty());
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().category, "warning");
}

}  // namespace
