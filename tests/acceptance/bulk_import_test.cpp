// Acceptance checks of the outside-database import at size, as a user runs
// it through File > Import > Records from an outside database... on the
// Clients folder: 20,000 rows of an SQLite file arrive with their values and
// the end says how many were read and imported, the folder lists them at
// once and the form still takes typing; Cancel pressed once a batch is
// stored keeps the committed rows whole and in order and says how many came;
// a source file with a damaged page stops the run with a warning that gives
// the counts; and after a failed File > Update the form edits the record it
// shows. See docs/acceptance.md.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/joboutcome.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "forms/formglobals.h"
#include "grids/gridstore.h"
#include "harness.h"
#include "import/imform.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "responder.h"
#include "steps.h"
#include "workwait.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

std::string nameOf(int i) { return "Bulk client " + std::to_string(i); }
std::string mailOf(int i) { return "client" + std::to_string(i) + "@bulk.example"; }

// The table people (name, mail, city) of n rows in a new SQLite file.
void makePeople(const QString& path, int n) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "accept_bulk");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE people (name TEXT, mail TEXT, city TEXT)"));
        db.transaction();
        q.prepare("INSERT INTO people VALUES (?, ?, ?)");
        for (int i = 0; i < n; ++i) {
            q.addBindValue(QString::fromStdString(nameOf(i)));
            q.addBindValue(QString::fromStdString(mailOf(i)));
            q.addBindValue(QStringLiteral("Bergen"));
            ASSERT_TRUE(q.exec());
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("accept_bulk");
}

// Overwrites the cells of a leaf page in the middle of the file (its page
// header and cell pointers kept): the table still counts its rows, but
// reading them stops there with an error.
void damageMiddlePage(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 page = 4096;
    const qint64 middle = (f.size() / page) / 2;
    ASSERT_GT(middle, 2);
    ASSERT_TRUE(f.seek(middle * page + 1000));
    f.write(QByteArray(3000, '\xff'));
}

using acc::pickElement;

using acc::doubleClickRow;

struct RunSeen {
    std::string message;  // the end's message text
    bool cancelClicked = false;
};

// File > Import > Records from an outside database... on the open folder:
// the file chosen, name and mail mapped to Name and E-mail, Import pressed;
// duringRun is called every few milliseconds while the run goes (true:
// done with it). The end's message is answered and the window closed.
RunSeen importThroughWindow(const QString& source, const std::string& shotPrefix,
                            const std::function<bool(ImForm&)>& duringRun = {}) {
    RunSeen seen;
    const int32_t name = suFieldIdByName(1, "Name");
    const int32_t mail = suFieldIdByName(1, "E-mail");
    QAction* item = acc::menuItem({QStringLiteral("File"), QStringLiteral("Import"),
                                   QStringLiteral("Records from an outside database...")});
    EXPECT_NE(item, nullptr);
    if (!item) return seen;
    acc::PathResponder path({"ImForm"});
    path.expect("ImForm", [&](QWidget& w) {
        auto& f = static_cast<ImForm&>(w);
        idle();
        click(f.DBButt);
        idle();
        doubleClickRow(f, 1);
        doubleClickRow(f, 2);
        shot(shotPrefix + "-mapped");
        QTimer watch;
        bool shotTaken = false;
        if (duringRun) {
            watch.setInterval(5);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (!f.isVisible()) return;
                if (!shotTaken && f.RunRows > 0) {
                    shot(shotPrefix + "-running");
                    shotTaken = true;
                }
                if (duringRun(f)) watch.stop();
            });
            watch.start();
        }
        click(f.ImExButt);
        watch.stop();
        idle();
    });
    acc::typeFileName(path, source, shotPrefix + "-file", nullptr, QStringLiteral("(*.db)"));
    pickElement(path, name);
    pickElement(path, mail);
    path.expect("kzmMessageBox", [&seen, shotPrefix](QWidget& w) {
        if (auto* box = qobject_cast<QMessageBox*>(&w)) seen.message = box->text().toStdString();
        shot(shotPrefix + "-end");
        QTest::keyClick(&w, Qt::Key_Return);
    });
    item->trigger();
    idle();
    if (ieImportFormLoaded() && ieImportForm().isVisible()) click(ieImportForm().CancelButt);
    EXPECT_EQ(path.problems(), "");
    return seen;
}

// The folder's record ids as the store holds them.
std::vector<int32_t> storedList(int32_t folderId) {
    FolderRec f;
    neLoadFolderRaw(folderId, f);
    return {f.recordIds.begin(), f.recordIds.begin() + std::max(f.recordCount, 0)};
}

// Imported record k of the folder (after `before` records) holds row i.
std::string rowProblem(const std::vector<int32_t>& ids, size_t before, int i) {
    const int32_t name = suFieldIdByName(1, "Name");
    const int32_t mail = suFieldIdByName(1, "E-mail");
    if (before + static_cast<size_t>(i) >= ids.size()) return "row " + std::to_string(i) + " is missing";
    RecordRec r;
    neLoadAdRec(ids[before + static_cast<size_t>(i)], r, true, true);
    if (adGetData(r, name) != nameOf(i) || adGetData(r, mail) != mailOf(i))
        return "row " + std::to_string(i) + " holds \"" + adGetData(r, name) + "\", \"" + adGetData(r, mail) + "\"";
    return {};
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Typing into the shown record's first text box and saving stores it.
void expectFormTakesTyping(const std::string& when) {
    SCOPED_TRACE(when);
    const int32_t shown = RecordNow.id;
    ASSERT_GT(shown, 0) << "no record is current";
    QLineEdit* box = nullptr;
    for (QLineEdit* w : acc::mainWindow().MainPic.findChildren<QLineEdit*>())
        if (w->isVisible() && !box) box = w;
    ASSERT_NE(box, nullptr) << "the form shows no text box";
    box->setFocus();
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, QStringLiteral(" typed"));
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    idle();
    RecordRec stored;
    neLoadAdRec(shown, stored, true, false);
    EXPECT_TRUE(contains(adGetData(stored, suFieldIdByName(1, "Name")), " typed"))
        << "the stored Name is \"" << adGetData(stored, suFieldIdByName(1, "Name")) << "\"";
}

TEST(Accept, BulkImportOfTwentyThousandRows) {
    MainForm& m = acc::mainWindow();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.path() + "/people.db";
    constexpr int kRows = 20000;
    makePeople(source, kRows);
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    const size_t before = storedList(clients).size();

    const RunSeen seen = importThroughWindow(source, "bulk-rows");
    EXPECT_TRUE(contains(seen.message, glMsgArg(txtGet(8114, 0), jobName(JobName::Import)))) << seen.message;
    EXPECT_TRUE(contains(seen.message, glMsgArg(txtGet(8110, 0), std::to_string(kRows)))) << seen.message;
    EXPECT_TRUE(contains(seen.message, glMsgArg(txtGet(7630, 0), std::to_string(kRows)))) << seen.message;

    const std::vector<int32_t> ids = storedList(clients);
    ASSERT_EQ(ids.size(), before + kRows);
    for (int i : {0, 1, 4999, 5000, 12345, kRows - 1}) EXPECT_EQ(rowProblem(ids, before, i), "");
    // The folder opens at once with every record in its list.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    shot("bulk-rows-folder");
    EXPECT_EQ(RootNow.recordCount, static_cast<int32_t>(before + kRows));
    EXPECT_EQ(m.MainGrid.Model().DataRows(), static_cast<int32_t>(before + kRows));
    expectFormTakesTyping("after the import");
}

TEST(Accept, BulkImportCancelledKeepsWholeBatches) {
    acc::mainWindow();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.path() + "/people.db";
    constexpr int kRows = 20000;
    constexpr int kBatch = 1000;
    makePeople(source, kRows);
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    const size_t before = storedList(clients).size();

    // Cancel once the store holds a first commit of the run (the folder's
    // stored list is longer), however many rows were read by then: a batch
    // is committed at kBatch rows or after a second, whichever comes first.
    const int32_t kept = ImportRowsPerBatch;
    ImportRowsPerBatch = kBatch;
    bool clicked = false;
    int32_t storedAtPress = -1;
    const RunSeen seen = importThroughWindow(source, "bulk-cancel", [&](ImForm& f) {
        const int32_t stored = acc::storedRecordCount(clients);
        if (stored <= static_cast<int32_t>(before)) return false;
        storedAtPress = stored;
        clicked = true;
        click(f.CancelButt);
        return true;
    });
    ImportRowsPerBatch = kept;
    ASSERT_TRUE(clicked) << "the run ended before Cancel could be pressed";

    // The commits made before the press stay, the run stops at its next
    // one: every row kept is whole and in the source's order, and the end
    // counts them.
    const std::vector<int32_t> ids = storedList(clients);
    const size_t imported = ids.size() - before;
    EXPECT_GE(ids.size(), static_cast<size_t>(storedAtPress)) << "Cancel took back rows already stored";
    EXPECT_LT(imported, static_cast<size_t>(kRows)) << "Cancel did not stop the run";
    EXPECT_TRUE(contains(seen.message, txtGet(8112, 1))) << seen.message;
    EXPECT_TRUE(contains(seen.message, glMsgArg(txtGet(7630, 0), std::to_string(imported)))) << seen.message;
    for (int i = 0; i < static_cast<int>(imported); ++i) {
        const std::string problem = rowProblem(ids, before, i);
        ASSERT_EQ(problem, "") << "of the " << imported << " rows kept";
    }
}

TEST(Accept, BulkImportFromADamagedSourceStopsAndSaysSo) {
    acc::mainWindow();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.path() + "/damaged.db";
    constexpr int kRows = 5000;
    makePeople(source, kRows);
    damageMiddlePage(source);
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    const size_t before = storedList(clients).size();

    const RunSeen seen = importThroughWindow(source, "bulk-damaged");
    const std::vector<int32_t> ids = storedList(clients);
    const size_t imported = ids.size() - before;
    ASSERT_GT(imported, 0u);
    ASSERT_LT(imported, static_cast<size_t>(kRows));
    const std::string n = std::to_string(imported);
    EXPECT_FALSE(contains(seen.message, glMsgArg(txtGet(8114, 0), jobName(JobName::Import))))
        << "a broken-off run says it is done: " << seen.message;
    EXPECT_TRUE(contains(seen.message, glMsgArg(txtGet(8112, 0), n))) << seen.message;
    EXPECT_TRUE(contains(seen.message, glMsgArg(txtGet(8110, 0), n))) << seen.message;
    EXPECT_TRUE(contains(seen.message, glMsgArg(txtGet(7630, 0), n))) << seen.message;
    EXPECT_TRUE(contains(seen.message, glMsgArg(txtGet(8110, 1), "0"))) << seen.message;
    EXPECT_EQ(rowProblem(ids, before, static_cast<int>(imported) - 1), "");
}

TEST(Accept, FormWorksAfterAFailedUpdate) {
    acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t shown = RecordNow.id;
    ASSERT_GT(shown, 0);
    // A database of this program that is no update package.
    const QString notPackage = acc::runPaths().home + "/not-a-package.zqd";
    QFile::remove(notPackage);
    ASSERT_TRUE(neSaveAll());
    ASSERT_TRUE(QFile::copy(DbPath, notPackage));
    QAction* update = acc::menuItem({QStringLiteral("File"), QStringLiteral("Update...")});
    ASSERT_NE(update, nullptr);
    {
        acc::PathResponder path;
        acc::typeFileName(path, notPackage);
        acc::pressButton(path, QStringLiteral("OK"), "bulk-update-refused");
        update->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    shot("bulk-update-after");
    EXPECT_EQ(RecordNow.id, shown) << "the record shown before the update is not current again";
    expectFormTakesTyping("after a failed update");
}

}  // namespace
