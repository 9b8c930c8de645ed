// Acceptance checks of long work on a large folder, on a small one with the
// bound or the pace lowered by the check: a click on a column heading and
// Folder > Sort... either sort the list or say in a sentence why not (no
// arrow for a sort not made); a click on a heading of the query results
// sorts them; File > Export > Records to an outside database shows its
// progress from the start, stops at Cancel and leaves the table as it was,
// and does not start on the database an import read; printing into a PDF
// file stops at the panel's Cancel and leaves no file; Find's percentage is
// the share of the records searched and each hit is listed (painted) as it
// is found. See docs/acceptance.md.
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/joboutcome.h"
#include "core/codec.h"
#include "core/progress.h"
#include "core/sysfiles.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "forms/formglobals.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "harness.h"
#include "import/imform.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/relations.h"
#include "queries/findform.h"
#include "queries/findsearch.h"
#include "queries/sortform.h"
#include "reports/printerform.h"
#include "responder.h"
#include "sheets/gridlists.h"
#include "sheets/sheetgrid.h"
#include "steps.h"
#include "ui/geometry.h"
#include "ui/printer.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

// A test setting put back at the end of the check.
template <typename T>
struct Lowered {
    T& setting;
    T was;
    Lowered(T& s, T value) : setting(s), was(s) { setting = value; }
    ~Lowered() { setting = was; }
};

using acc::recordsOf;

int columnCaptioned(const Grid& grid, const std::string& caption) {
    const GridStore& m = grid.Model();
    for (int col = kGridFirstSheetCol; col <= m.Cols(); ++col)
        if (!m.Column(col).hidden && m.Column(col).caption == caption) return col;
    return 0;
}

void clickHeading(Grid& grid, int col) {
    const int head = uiTwipsToPx(grid.Model().HeaderHeight());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      {grid.CellRect(grid.Model().HeaderRows(), col).center().x(), head / 2});
    idle();
}

std::vector<std::string> columnValues(const Grid& grid, int col) {
    const GridStore& m = grid.Model();
    std::vector<std::string> out;
    for (int32_t index = m.HeaderRows(); index < m.RowIndexCount(); ++index)
        if (const int32_t number = m.RowNumberAt(index); number > 0) out.push_back(m.CellText(number, col));
    return out;
}

// The message boxes a path saw, in order.
std::function<void(QWidget&)> keepMessage(std::vector<std::string>& seen, const std::string& shotName) {
    return [&seen, shotName](QWidget& w) {
        if (auto* box = qobject_cast<QMessageBox*>(&w)) seen.push_back(box->text().toStdString());
        shot(shotName);
        QTest::keyClick(&w, Qt::Key_Return);
    };
}

// ---- Item: the sort of a record list -----------------------------------------

TEST(Accept, S28SortBoundSaidAndNoArrow) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    Grid& grid = m.MainGrid;
    const int country = columnCaptioned(grid, "Country");
    ASSERT_GT(country, 0);
    const std::vector<int32_t> before = recordsOf(RootNow.id);
    ASSERT_GE(before.size(), 3u);

    // The program's sort bound below the folder's size: the list keeps its
    // order and its stored order, no arrow, one sentence.
    {
        Lowered<int32_t> bound(ProgramSortMaxIds, 2);
        acc::PathResponder path;
        std::vector<std::string> seen;
        path.expect("kzmMessageBox", keepMessage(seen, "s28-sort-bound-said"));
        const std::vector<std::string> shown = columnValues(grid, country);
        clickHeading(grid, country);
        EXPECT_EQ(path.problems(), "");
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], neSortBoundText(static_cast<int32_t>(before.size())));
        EXPECT_NE(seen[0].find(std::to_string(before.size())), std::string::npos) << seen[0];
        EXPECT_EQ(grid.SortMarkKey(), "") << "an arrow for a sort not made";
        EXPECT_EQ(columnValues(grid, country), shown);
        EXPECT_EQ(recordsOf(RootNow.id), before);

        // Folder > Sort... by Name: the same sentence, nothing changed.
        acc::PathResponder sortPath({"SortForm"});
        std::vector<std::string> sortSeen;
        const int32_t nameField = suFieldIdByName(1, "Name");
        sortPath.expect("SortForm", [nameField](QWidget& w) {
            auto& f = static_cast<SortForm&>(w);
            ComboBox& c = *f.SortFieldCombo[0];
            for (int i = 0; i < c.ListCount(); ++i)
                if (c.ItemData(i) == nameField) c.SetListIndex(i);
            shot("s28-sort-dialog");
            click(f.SortButt);
        });
        sortPath.expect("kzmMessageBox", keepMessage(sortSeen, "s28-sort-dialog-bound-said"));
        m.mnuSort->trigger();
        idle();
        EXPECT_EQ(sortPath.problems(), "");
        ASSERT_EQ(sortSeen.size(), 1u);
        EXPECT_EQ(sortSeen[0], seen[0]);
        EXPECT_EQ(recordsOf(RootNow.id), before);
        EXPECT_EQ(grid.SortMarkKey(), "");
    }

    // Within the bound the click sorts and shows its arrow.
    clickHeading(grid, country);
    shot("s28-sort-made");
    const std::vector<std::string> values = columnValues(grid, country);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(grid.SortMarkKey(), grid.Model().Column(country).key);
}

TEST(Accept, S28QueryResultsSortByHeading) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    // Folder > Find... on a letter every client's name holds, the hits copied
    // into the query results.
    FindForm* find = acc::searchFromFindWindow(QStringLiteral("e"));
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(find->ReportButt.isEnabled()) << "the search found nothing";
    click(find->ReportButt);
    idle();
    if (find->isVisible()) click(find->CancelButt);
    idle();
    Grid& results = m.ReportList.isVisible() ? m.ReportList : m.MReportList;
    ASSERT_TRUE(results.isVisible()) << "no query results shown";
    ASSERT_GE(results.Model().DataRows(), 2);
    // Find's results list each record's title and folder.
    const int name = columnCaptioned(results, "Title");
    ASSERT_GT(name, 0) << "the results list has no Title column";

    clickHeading(results, name);
    shot("s28-results-ascending");
    std::vector<std::string> up = columnValues(results, name);
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end())) << "the click did not sort the results";
    EXPECT_EQ(results.SortMarkKey(), results.Model().Column(name).key);
    EXPECT_FALSE(results.SortMarkDescending());
    clickHeading(results, name);
    shot("s28-results-descending");
    std::vector<std::string> down = columnValues(results, name);
    EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend())) << "a second click did not turn the order";
    EXPECT_TRUE(results.SortMarkDescending());
}

// ---- Item: the export to an outside database ---------------------------------

using acc::doubleClickRow;

int tableRows(const QString& file) {
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "accept_s28");
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec("SELECT count(*) FROM clients") && q.next()) n = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("accept_s28");
    return n;
}

struct ExportSeen {
    std::string startDb;                   // the window's database at its start
    std::vector<std::string> waitCaptions; // the wait label while the run went
    std::string message;
    int rowsAtCancel = -1;
};

// The run's turns, as the window's please-wait panel gets them: with
// cancelAt >= 0, the window's Cancel is clicked at the first turn once that
// many rows are written (the state the check needs, whatever the pace of
// the run against the clock), then the panel goes on as it would.
class CancelOnceRowsWritten final : public ProgressService {
public:
    CancelOnceRowsWritten(ImForm& form, int cancelAt, ExportSeen& seen, std::string prefix)
        : form_(form), cancelAt_(cancelAt), seen_(seen), prefix_(std::move(prefix)) {
        setProgressService(this);
    }
    ~CancelOnceRowsWritten() override { setProgressService(panel_); }
    CancelOnceRowsWritten(const CancelOnceRowsWritten&) = delete;
    CancelOnceRowsWritten& operator=(const CancelOnceRowsWritten&) = delete;

    void progress(double percent, const std::string& text, bool showNow) override {
        turn(percent);
        if (panel_) panel_->progress(percent, text, showNow);
    }
    void progressWithoutPercent(double percent, const std::string& text, bool showNow) override {
        turn(percent);
        if (panel_) panel_->progressWithoutPercent(percent, text, showNow);
    }
    void showWaiting(const std::string& text) override {
        if (panel_) panel_->showWaiting(text);
    }
    void endWaiting() override {
        if (panel_) panel_->endWaiting();
    }

private:
    void turn(double percent) {
        if (cancelAt_ < 0 || seen_.rowsAtCancel >= 0 || percent >= 100 || !form_.WaitFrame.isVisible() ||
            form_.RunRows < cancelAt_)
            return;
        seen_.rowsAtCancel = form_.RunRows;
        shot(prefix_ + "-running");
        QTest::mouseClick(&form_.CancelButt, Qt::LeftButton);
    }
    ImForm& form_;
    int cancelAt_;
    ExportSeen& seen_;
    std::string prefix_;
    ProgressService* panel_ = progressService();
};

// File > Export > Records to an outside database... of the Clients folder
// into target's table; with cancelAt >= 0 Cancel is clicked once that many
// rows are written.
ExportSeen exportClients(const QString& target, int32_t clients, int cancelAt, const std::string& prefix) {
    ExportSeen seen;
    const int32_t name = suFieldIdByName(1, "Name");
    acc::PathResponder path({"ImForm"});
    path.expect("ImForm", [&](QWidget& w) {
        auto& f = static_cast<ImForm&>(w);
        idle();
        seen.startDb = f.DBText.Tag;
        click(f.DBButt);
        idle();
        f.WhereButt.Tag = std::to_string(clients);
        doubleClickRow(f, 1);
        shot(prefix + "-mapped");
        // The wait label as each pass of events paints it.
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!f.WaitFrame.isVisible()) return;
            const std::string caption = f.WaitLab.Caption();
            if (seen.waitCaptions.empty() || seen.waitCaptions.back() != caption) seen.waitCaptions.push_back(caption);
        });
        watch.start();
        {
            const CancelOnceRowsWritten cancel(f, cancelAt, seen, prefix);
            click(f.ImExButt);
        }
        watch.stop();
        idle();
        click(f.CancelButt);
    });
    acc::typeFileName(path, target, {}, nullptr, QStringLiteral("(*.db)"));
    acc::pickKey(path, "ffff" + std::to_string(name));
    path.expect("kzmMessageBox", [&seen, prefix](QWidget& w) {
        if (auto* box = qobject_cast<QMessageBox*>(&w)) seen.message = box->text().toStdString();
        shot(prefix + "-end");
        QTest::keyClick(&w, Qt::Key_Return);
    });
    acc::menuItem({QStringLiteral("File"), QStringLiteral("Export"), QStringLiteral("Records to an outside database...")})
        ->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    return seen;
}

TEST(Accept, S28ExportShowsProgressAndCancelWritesNothing) {
    acc::mainWindow();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    ASSERT_TRUE(acc::growFolderCopies(clients, 60));
    ASSERT_TRUE(acc::reopenDatabase());
    const size_t count = recordsOf(clients).size();
    ASSERT_GE(count, 60u);

    // An import's source first: the export window does not start on it.
    const QString source = dir.path() + "/source.db";
    acc::makeSqliteFile(source, {"CREATE TABLE people (name TEXT)", "INSERT INTO people VALUES ('x')"});
    {
        acc::PathResponder path({"ImForm"});
        path.expect("ImForm", [](QWidget& w) {
            auto& f = static_cast<ImForm&>(w);
            click(f.DBButt);
            idle();
            click(f.CancelButt);
        });
        acc::typeFileName(path, source, {}, nullptr, QStringLiteral("(*.db)"));
        acc::menuItem({QStringLiteral("File"), QStringLiteral("Import"),
                       QStringLiteral("Records from an outside database...")})
            ->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }

    const QString target = dir.path() + "/target.db";
    acc::makeSqliteFile(target, {"CREATE TABLE clients (name TEXT)"});
    // A turn of the run every row: Cancel is clicked once 5 rows are written
    // and heard at the next row.
    Lowered<int32_t> pace(RunPaceMs, 0);
    const ExportSeen cancelled = exportClients(target, clients, 5, "s28-export-cancel");
    EXPECT_NE(cancelled.startDb, codecFromQString(source)) << "the export starts on the import's source";
    ASSERT_GE(cancelled.rowsAtCancel, 5) << "the run ended before Cancel";
    EXPECT_EQ(tableRows(target), 0) << "a cancelled export left rows in the table";
    EXPECT_NE(cancelled.message.find(glMsgArg(txtGet(8114, 1), jobName(JobName::Export))), std::string::npos)
        << cancelled.message;
    EXPECT_NE(cancelled.message.find(glMsgArg(txtGet(8114, 5), glPathText(target))), std::string::npos)
        << cancelled.message;
    // The run's first word is its progress at 0%, before any row.
    const auto first = std::find_if(cancelled.waitCaptions.begin(), cancelled.waitCaptions.end(),
                                    [](const std::string& c) { return c.find('%') != std::string::npos; });
    ASSERT_NE(first, cancelled.waitCaptions.end()) << "the window showed no progress";
    EXPECT_NE(first->find(" 0%"), std::string::npos) << "the progress did not show from the start: " << *first;

    // Run to its end: every record, the progress moving meanwhile.
    const ExportSeen whole = exportClients(target, clients, -1, "s28-export-whole");
    EXPECT_EQ(whole.startDb, codecFromQString(target)) << "the export's own last database is offered";
    EXPECT_EQ(tableRows(target), static_cast<int>(count));
    EXPECT_GE(whole.waitCaptions.size(), 3u) << "the progress did not move";
}

// ---- Item: printing into a PDF file and Find ---------------------------------

TEST(Accept, S28PrintToPdfCancelLeavesNoFile) {
    if (prnAvailable()) GTEST_SKIP() << "a printer is installed on this computer";
    prnCurrentPrinter().setOutputFileName(QString());
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const QString pdf = sysSpecialFolder(kFolderDocuments) + QStringLiteral("Clients.pdf");
    QFile::remove(pdf);
    std::vector<std::string> seen;
    bool cancelShown = false;
    acc::PathResponder path({kPrinterFormObjectName});
    path.expect(kPrinterFormObjectName, [&](QWidget& w) {
        auto& f = static_cast<PrinterForm&>(w);
        idle();
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!f.PWCancel.isVisible() || cancelShown) return;
            cancelShown = true;
            shot("s28-print-cancel-shown");
            QTest::mouseClick(&f.PWCancel, Qt::LeftButton);
        });
        watch.start();
        QTest::mouseClick(&f.PrintButt, Qt::LeftButton);
        watch.stop();
        idle();
        EXPECT_FALSE(f.Busy());
        QTest::mouseClick(&f.CancelButt, Qt::LeftButton);
        idle();
    });
    path.expect("kzmMessageBox", keepMessage(seen, "s28-print-cancelled"));
    acc::menuItem({QStringLiteral("File"), QStringLiteral("Print...")})->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(cancelShown) << "no Cancel while the pages were printed";
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("cancelled"), std::string::npos) << seen[0];
    EXPECT_FALSE(QFileInfo::exists(pdf)) << "a cancelled printout left " << pdf.toStdString();
}

// The progress calls of a search, and what the find window's list showed then.
class SearchWatch : public ProgressService {
public:
    explicit SearchWatch(const Grid& list) : list_(list), next_(progressService()) { setProgressService(this); }
    ~SearchWatch() override { setProgressService(next_); }
    void progress(double percent, const std::string& text, bool showNow) override {
        if (percent < 100) {
            percents.push_back(percent);
            if (list_.Model().DataRows() > 0 && !list_.viewport()->updatesEnabled()) ++hitsNotPainted;
        }
        if (next_) next_->progress(percent, text, showNow);
    }
    std::vector<double> percents;
    int hitsNotPainted = 0;

private:
    const Grid& list_;
    ProgressService* next_;
};

TEST(Accept, S28FindPercentIsTheShareSearchedAndHitsShowAsFound) {
    acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    // Copies of the first client at the list's end, which the search reads
    // first: the hit of the third client comes after them.
    ASSERT_TRUE(acc::growFolderCopies(clients, 150));
    ASSERT_TRUE(acc::reopenDatabase());
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const size_t count = recordsOf(clients).size();

    // Every record read (no narrowing by a query first), so that the search
    // reports its progress at each of them.
    Lowered<bool> narrowing(FindNarrowing, false);
    FindForm* find = nullptr;
    std::vector<double> percents;
    int hitsNotPainted = -1;
    {
        // The window made first, so that its list can be watched.
        find = acc::searchFromFindWindow(QStringLiteral("zzzz-none"));
        ASSERT_NE(find, nullptr);
        SearchWatch watch(find->FindGrid);
        find->WhatText.SetText("Sol y Mar");
        click(find->StartButt);
        idle();
        percents = watch.percents;
        hitsNotPainted = watch.hitsNotPainted;
    }
    shot("s28-find-done");
    EXPECT_EQ(find->FindGrid.Model().DataRows(), 1);
    ASSERT_GE(percents.size(), count / 2);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())) << "the percentage went back";
    EXPECT_GE(percents.back(), 95.0) << "the percentage is not the share of the " << count << " records searched";
    EXPECT_LE(percents.back(), 100.0);
    EXPECT_EQ(hitsNotPainted, 0) << "a hit was listed while the list was not painted";
    click(find->CancelButt);
    idle();
}

}  // namespace
