// Acceptance check that a record added through the main window survives a
// kill of the program. A small change is durable once the journal's log
// holds it, so a program killed right after the new record shows (no close,
// the database itself never synced) finds the record again at its next
// start, which writes the log back into the file and removes the journal
// without a word to the user.
//
// The check runs the acceptance program three more times, each on a copy
// of the demo database opened where it lies (--in-place): the first run
// adds a client with a name typed into the form, saves it and says so on
// its output; the check then kills it with SIGKILL and sees the journal
// beside the file holding the add. The second run starts on the file as
// the kill left it and looks at Clients; the third does the same on the
// copy as it was before the add with that journal beside it, as a power
// cut leaves it (only the synced log reached the disk). See
// docs/acceptance.md.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "forms/formglobals.h"
#include "grids/gridstore.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "sheets/gridlists.h"
#include "steps.h"
#include "testtime.h"
#include "views/notify.h"

namespace {

using acc::idle;
using acc::shot;

constexpr char kName[] = "Kill-proof client 26";
// The line the first run writes once the saved record shows in the list.
constexpr char kShownMark[] = "s26: the added client is shown";
// The journal's log: a 64-byte header, then frames of 24 bytes and their spans.
constexpr qint64 kLogHeader = 64;
constexpr qint64 kFrameHeader = 24;

QString journalOf(const QString& db) { return db + QStringLiteral("-journal"); }

// A folder of the run's home holding a copy of the demo database, private
// to its user as a runtime folder must be (the run started on the copy
// takes the folder as its home); the copy's path.
QString demoCopyIn(const QString& name) {
    const QString folder = acc::runPaths().home + QStringLiteral("/") + name;
    if (!QDir().mkpath(folder)) return {};
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString db = QDir(folder).filePath(QFileInfo(acc::runPaths().source).fileName());
    if (!QFile::copy(acc::runPaths().source, db)) return {};
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    return db;
}

// The rows of the main window's list whose Name cell reads name.
int rowsNamed(int32_t nameElement, const std::string& name) {
    const GridStore& model = std::as_const(acc::mainWindow().MainGrid.Model());
    const int col = model.ColumnNumber(std::to_string(nameElement));
    if (col <= 0) return 0;
    int found = 0;
    for (int32_t n = 1; n <= model.DataRows(); ++n)
        if (model.CellText(n, col) == name) ++found;
    return found;
}

std::string storedName(int32_t recordId, int32_t nameElement) {
    RecordRec r;
    neLoadAdRec(recordId, r, true, true);
    return r.id == recordId ? adGetData(r, nameElement) : "(no record)";
}

int32_t storedCount(int32_t folderId) {
    FolderRec f;
    neLoadFolderRaw(folderId, f);
    return f.recordCount;
}

// Starts the program again on db, running the check that reads Clients
// (S26StartAfterTheKill), and expects it to pass and to leave no journal.
void expectStartFindsTheClient(const QString& db, const char* when) {
    SCOPED_TRACE(when);
    acc::ProgramRun again(db, "S26StartAfterTheKill");
    ASSERT_TRUE(acc::waitFor([&again] { return again.ended(); }, 60000)) << "the run did not end:\n" << again.out();
    EXPECT_EQ(again.process().exitStatus(), QProcess::NormalExit) << again.out();
    EXPECT_EQ(again.process().exitCode(), 0) << again.out();
    EXPECT_TRUE(again.said("[  PASSED  ] 1 test")) << again.out();
    EXPECT_FALSE(QFile::exists(journalOf(db))) << "a journal is left after the run";
}

}  // namespace

TEST(Accept, S26AddSurvivesKill) {
    MainForm& m = acc::mainWindow();
    const QString db = demoCopyIn(QStringLiteral("killed"));
    ASSERT_FALSE(db.isEmpty()) << "cannot copy the demo database";
    // The runs below have the screen to themselves.
    m.showMinimized();
    idle();

    {
        acc::ProgramRun first(db, "S26KilledAfterAnAdd");
        ASSERT_TRUE(acc::waitFor([&first] { return first.said(kShownMark) || first.ended(); }, 60000))
            << "the first run neither showed the client nor ended:\n" << first.out();
        ASSERT_TRUE(first.said(kShownMark)) << "the first run ended before the client showed:\n" << first.out();
        first.killHard();
        ASSERT_TRUE(acc::waitFor([&first] { return first.ended(); }, 10000)) << "SIGKILL did not end the first run";
        EXPECT_EQ(first.process().exitStatus(), QProcess::CrashExit) << first.out();
    }
    // The log beside the file holds the add: its header and at least one frame.
    ASSERT_TRUE(QFile::exists(journalOf(db))) << "no journal beside the file after the kill";
    EXPECT_GT(QFileInfo(journalOf(db)).size(), kLogHeader + kFrameHeader) << "the journal holds no frame";
    QByteArray log;
    {
        QFile f(journalOf(db));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        log = f.readAll();
    }

    // The program started again on the file as the kill left it.
    expectStartFindsTheClient(db, "on the file the kill left");

    // A power cut after the add: none of the database's own writes since
    // the start reached the disk (they are never synced), only the synced
    // log did. The copy as it was before the first run, with the log beside
    // it: the start writes the add back from the log alone.
    const QString cut = demoCopyIn(QStringLiteral("power-cut"));
    ASSERT_FALSE(cut.isEmpty()) << "cannot copy the demo database";
    {
        QFile f(journalOf(cut));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(log), log.size());
    }
    expectStartFindsTheClient(cut, "on the file as it was before the add, with the log");
    m.showNormal();
    idle();
}

// The first run: Add > Clients, the name typed into the new record's first
// box and saved with Ctrl+S; once the list shows it, the run says so and
// waits to be killed.
TEST(Accept, S26KilledAfterAnAdd) {
    if (!acc::runPaths().inPlace) GTEST_SKIP() << "the first run of S26AddSurvivesKill";
    acc::ClientsFolder clients;
    ASSERT_TRUE(acc::selectClients(clients));
    QAction* add = acc::menuItem({QStringLiteral("Add"), QStringLiteral("Clients")});
    ASSERT_NE(add, nullptr) << "the Add menu has no Clients item";
    add->trigger();
    ASSERT_TRUE(ACC_EVENTUALLY(storedCount(clients.id) == clients.before + 1)) << "Add > Clients stored no record";
    ASSERT_TRUE(ACC_EVENTUALLY(RecordNow.id > 0 && storedName(RecordNow.id, clients.name).empty()))
        << "the new record is not the one shown";
    const int32_t added = RecordNow.id;
    QLineEdit* box = nullptr;
    ASSERT_TRUE(ACC_EVENTUALLY((box = qobject_cast<QLineEdit*>(QApplication::focusWidget())) != nullptr))
        << "no text box of the new record has the focus";
    QTest::keyClicks(box, QString::fromLatin1(kName));
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(ACC_EVENTUALLY(storedName(added, clients.name) == kName)) << storedName(added, clients.name);
    ASSERT_TRUE(ACC_EVENTUALLY(rowsNamed(clients.name, kName) == 1)) << "the list does not show the client";
    idle();
    shot("s26-added");
    std::printf("%s\n", kShownMark);
    std::fflush(stdout);
    // The check kills this run now; the wait runs out only when it does not.
    acc::waitFor([] { return false; }, 60000);
    ADD_FAILURE() << "the run was not killed";
}

// The second run, started on the file the kill left: the journal is gone
// once the start is over, no notification was raised (a message box at the
// start fails the run in the harness), and Clients lists the client once,
// stored with its name.
TEST(Accept, S26StartAfterTheKill) {
    if (!acc::runPaths().inPlace) GTEST_SKIP() << "the second run of S26AddSurvivesKill";
    const QString db = acc::runPaths().db;
    EXPECT_FALSE(QFile::exists(journalOf(db))) << "the start left the journal beside the file";
    EXPECT_EQ(NotifyList.count, 0) << "the start raised a notification";
    acc::ClientsFolder clients;
    ASSERT_TRUE(acc::selectClients(clients));
    shot("s26-after-the-kill");
    EXPECT_EQ(rowsNamed(clients.name, kName), 1) << "Clients does not list the client added before the kill";
    int named = 0;
    for (int32_t id : grListedRecordIds(acc::mainWindow().MainGrid, false))
        if (storedName(id, clients.name) == kName) ++named;
    EXPECT_EQ(named, 1) << "the store does not hold the client once";
}
