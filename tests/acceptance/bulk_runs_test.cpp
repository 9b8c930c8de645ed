// Acceptance checks of the bulk paths as a user runs them:
// - File > Import > Parse records from Text file with a parser making one
//   client a line: 6,000 lines (more than one commit of a bulk run, 5,000)
//   become 6,000 clients in the Clients folder, the list shows them, the
//   form shows the last one and the status line says how many were made;
// - Folder > Find... over Clients holding 900 more clients, Replace ticked,
//   "Replace in all": the value changes in the 900 records in the store and
//   the end message says how many records were changed;
// - Restore on the maintenance window's advanced page (300 more clients),
//   answered Yes throughout: the end message says how many records were
//   restored, and the restore folder lists every one of them after
//   reopening;
// - File > Update and File > Import > From another database with a damaged
//   package: one message names the file and says the database was not
//   changed; no technical damage message, the working file keeps its size.
//   The database is first grown by 40,000 clients, and a whole database
//   that is no package is offered twice more: a failed update that
//   rewrote anything of the working file would show in its size.
// See docs/acceptance.md.
#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dbadmin/dbprops.h"
#include "dbadmin/dbrestore.h"
#include "dialogs/selectfield.h"
#include "forms/formglobals.h"
#include "harness.h"
#include "import/importpage.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"
#include "parsers/parserdefs.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storelib.h"
#include "queries/findform.h"
#include "records/bulkfolder.h"
#include "responder.h"
#include "sheets/gridlists.h"
#include "steps.h"
#include "ui/uitext.h"
#include "wizards/wizform.h"

namespace {

using acc::messagesSeen;
using acc::click;
using acc::idle;
using acc::shot;

constexpr int kMany = 6000;

int32_t nameField() { return suFieldIdByName(1, "Name"); }

std::string storedValue(int32_t id, int32_t field) {
    RecordRec r;
    neLoadAdRec(id, r, true, true);
    return adGetData(r, field);
}

// n clients "Bulk <i> alpha" added to the folder shown (Clients).
std::vector<int32_t> addClients(int n) {
    std::vector<int32_t> ids;
    BulkFolderFill run(RootNow.id, FormsTable[1].id, CurrentUserIndex);
    EXPECT_TRUE(run.ready());
    for (int i = 0; i < n; ++i) {
        RecordRec r = run.make();
        if (r.id <= 0) break;
        adSetData(r, nameField(), "Bulk " + std::to_string(i) + " alpha", 0, -1);
        ids.push_back(r.id);
        run.write(r);
    }
    return ids;
}

std::string widgetText(const std::string& bytes) { return uiToWidget(bytes).toStdString(); }

TEST(Accept, BulkParserRunMakesThousandsOfClients) {
    MainForm& m = acc::mainWindow();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.path() + "/many.txt";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < kMany; ++i) f.write(("Name: Parsed " + std::to_string(i) + "\n").c_str());
    }
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    const int32_t before = RootNow.recordCount;
    ASSERT_TRUE(acc::addOneClientALineParser());

    QAction* item = acc::menuItem(
        {QStringLiteral("File"), QStringLiteral("Import"), QStringLiteral("Parse records from Text file...")});
    ASSERT_NE(item, nullptr);
    {
        acc::PathResponder path({"SelectFieldForm"});
        path.expect("SelectFieldForm", [](QWidget& w) {
            auto& f = static_cast<SelectFieldForm&>(w);
            idle();
            QTreeWidgetItem* row = f.lv1.topLevelItem(0);
            ASSERT_NE(row, nullptr);
            QTest::mouseClick(f.lv1.viewport(), Qt::LeftButton, {}, f.lv1.visualItemRect(row).center());
            idle();
            QTest::mouseClick(&f.OkButt, Qt::LeftButton);
        });
        acc::typeFileName(path, file);
        item->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    shot("bulk-parser-run");
    ASSERT_EQ(RootNow.id, clients);
    // The last line ends with a line break: its empty block is a block too.
    const int32_t made = RootNow.recordCount - before;
    EXPECT_GE(made, kMany);
    EXPECT_LE(made, kMany + 1);
    EXPECT_EQ(m.MainGrid.Model().DataRows(), RootNow.recordCount) << "the list shows every client";
    neClearRecordCache();
    neClearFolderCache();
    FolderRec stored;
    neLoadFolderRaw(clients, stored);
    ASSERT_EQ(stored.recordCount, before + made);
    for (const int i : {0, 4999, 5000, kMany - 1})
        EXPECT_EQ(storedValue(stored.recordIds[static_cast<size_t>(before + i)], nameField()),
                  "Parsed " + std::to_string(i));
    EXPECT_EQ(RecordNow.id, stored.recordIds[static_cast<size_t>(before + made - 1)]) << "the form shows the last one";
    EXPECT_EQ(StatusNow.Message, glMsgArg(txtGet(8170, 0), made));
}

TEST(Accept, BulkReplaceOverAFolderSaysHowManyChanged) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    constexpr int kReplaced = 900;
    const std::vector<int32_t> ids = addClients(kReplaced);
    ASSERT_EQ(ids.size(), static_cast<size_t>(kReplaced));
    FindForm* findWindow = acc::searchFromFindWindow(QStringLiteral("alpha"));
    ASSERT_NE(findWindow, nullptr) << "Folder > Find... showed no find window";
    FindForm& f = *findWindow;
    ASSERT_EQ(grListedRecordIds(f.FindGrid, false).size(), static_cast<size_t>(kReplaced));
    acc::tickReplace(f, QStringLiteral("omega"));
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    answers.messageAnswer = vbYes;
    ASSERT_TRUE(f.ReplaceButt.ChooseItem("all"));
    idle();
    answers.messageAnswer = 0;
    shot("bulk-replace-done");
    const std::vector<std::string> messages = messagesSeen();
    ASSERT_EQ(messages.size(), 2u) << "the question and the end";
    EXPECT_EQ(messages[1], widgetText(glMsgArg(txtGet(8172, 0), kReplaced)));
    neClearRecordCache();
    for (const int i : {0, 1, kReplaced / 2, kReplaced - 1})
        EXPECT_EQ(storedValue(ids[static_cast<size_t>(i)], nameField()), "Bulk " + std::to_string(i) + " omega");
    click(f.CancelButt);
}

TEST(Accept, BulkRestoreSaysHowManyAndListsThemAll) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_EQ(addClients(300).size(), 300u);
    // The record elements of the database, read from the store.
    ASSERT_NE(strovaneApi(), nullptr);
    const std::vector<int32_t> records = acc::storedRecordElements();
    ASSERT_GT(records.size(), 300u);
    int ends = 0;
    restoreHooks().endProgram = [&] { ++ends; };
    acc::AnswerEverything& all = acc::AnswerEverything::current();
    all.clear();
    all.messageAnswer = vbYes;
    QAction* props = acc::menuItem({QStringLiteral("File"), QStringLiteral("Security and backup...")});
    ASSERT_NE(props, nullptr);
    all.onWindow = [](QWidget& w) {
        if (auto* p = dynamic_cast<DBProps*>(&w)) {
            p->TabStrip1.SetSelectedKey("advanced");
            idle();
            p->RestoreButt.Press();
            idle();
        }
    };
    props->trigger();
    idle();
    all.onWindow = nullptr;
    all.messageAnswer = 0;
    restoreHooksReset();
    shot("bulk-restore-done");
    EXPECT_EQ(ends, 1);
    const std::vector<std::string> messages = messagesSeen();
    ASSERT_FALSE(messages.empty());
    // The restore's last words: done, with the count and what comes next.
    const std::string end = messages.back();
    EXPECT_EQ(end.rfind("The restore is done.", 0), 0u) << end;
    EXPECT_NE(end.find("Records restored into a new folder: " + std::to_string(records.size()) + "."),
              std::string::npos)
        << end;
    EXPECT_NE(end.find("The program ends now"), std::string::npos) << end;
    f2OpenDB(DbPath);
    neClearFolderCache();
    FolderRec restored;
    neLoadFolderRaw(5, restored);
    std::vector<int32_t> listed(restored.recordIds.begin(), restored.recordIds.begin() + restored.recordCount);
    EXPECT_EQ(listed, records);
    f2CloseDB();
}

TEST(Accept, BulkDamagedPackageIsNamedAndChangesNothing) {
    acc::damagesDatabaseOnPurpose("an update package whose bytes were written over");
    acc::mainWindow();
    // A database of some megabytes: anything a failed update rewrote (the
    // records, the folder lists) would show in the file's size.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_TRUE(acc::growFolderCopies(RootNow.id, 40000));
    ASSERT_TRUE(acc::reopenDatabase());
    idle();
    ASSERT_TRUE(neSaveAll());
    ASSERT_GT(QFileInfo(DbPath).size(), 5 * 1024 * 1024);
    const QString home = acc::runPaths().home;
    const QString package = home + "/damaged-package.zqd";
    QFile::remove(package);
    ASSERT_TRUE(QFile::copy(DbPath, package));
    {
        QFile f(package);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(4264));
        f.write(QByteArray(64 * 1024, '\xff'));
    }
    const QString working = DbPath;
    const qint64 sizeBefore = QFileInfo(working).size();
    const std::string expected =
        widgetText(glMsgArg(txtGet(8174, 0), std::string("damaged-package.zqd")));

    QAction* update = acc::menuItem({QStringLiteral("File"), QStringLiteral("Update...")});
    ASSERT_NE(update, nullptr);
    acc::AnswerEverything& all = acc::AnswerEverything::current();
    std::vector<std::string> shown;
    const auto noteMessage = [&shown](acc::PathResponder& path) {
        path.expect("kzmMessageBox", [&shown](QWidget& w) {
            if (auto* box = qobject_cast<QMessageBox*>(&w)) shown.push_back(box->text().toStdString());
            shot("bulk-damaged-message");
            for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
                if (b->text().remove('&') == QStringLiteral("OK")) click(*b);
        });
    };
    {
        acc::PathResponder path;
        acc::typeFileName(path, package);
        noteMessage(path);
        all.clear();
        update->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    // Nothing else was shown: no technical damage message.
    EXPECT_EQ(messagesSeen(), std::vector<std::string>{});
    EXPECT_EQ(shown, std::vector<std::string>{expected});
    EXPECT_EQ(DbPath, working);
    EXPECT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(QFileInfo(working).size(), sizeBefore) << "the failed update wrote to the working database";

    // A whole database that is no update package, offered twice: refused,
    // and the working file keeps its size each time.
    const QString plain = home + "/plain-copy.zqd";
    QFile::remove(plain);
    ASSERT_TRUE(QFile::copy(DbPath, plain));
    for (int round = 0; round < 2; ++round) {
        acc::PathResponder path;
        acc::typeFileName(path, plain);
        noteMessage(path);
        shown.clear();
        all.clear();
        update->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
        EXPECT_EQ(shown, std::vector<std::string>{widgetText(txtGet(2858, 0))});
        EXPECT_EQ(QFileInfo(working).size(), sizeBefore) << "round " << round;
    }

    // The same file as another database to import from.
    QAction* item = acc::menuItem({QStringLiteral("File"), QStringLiteral("Import"),
                                   QStringLiteral("From another database of this program...")});
    ASSERT_NE(item, nullptr);
    {
        acc::PathResponder path({kWizardObjectName});
        acc::onImportPage(path, [](ImportPage&) { shot("bulk-damaged-source"); });
        acc::typeFileName(path, package);
        noteMessage(path);
        shown.clear();
        all.clear();
        item->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    const std::string asSource = widgetText(glMsgArg(txtGet(8175, 0), std::string("damaged-package.zqd")));
    EXPECT_EQ(messagesSeen(), std::vector<std::string>{});
    EXPECT_EQ(shown, std::vector<std::string>{asSource});
    EXPECT_EQ(DbPath, working);
    ASSERT_TRUE(neSaveAll());
    EXPECT_EQ(QFileInfo(working).size(), sizeBefore) << "the failed update and import wrote nothing";
}

}  // namespace
