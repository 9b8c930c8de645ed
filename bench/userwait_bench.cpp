// Benchmark of the user's wait: the program started as it starts itself, its
// main window on a copy of the demo database whose folder "Many clients"
// holds 1,000,000 clients (benchclients.h; made in set-up, not timed). The
// real mouse clicks go through the window system's events to the widgets,
// and each time runs from the click until what the user waits for is on
// the screen (the state reached, then the widget painted):
//   - a click on the Name heading and on the Client number heading of the
//     main list, until the list is in the column's order, with its arrow;
//   - a click on the stored query "Clients in Austria" (Country equal to
//     Austria, sorted by Name) in the opened Reports menu, until the result
//     list holds every client of Austria;
//   - a click on Start of Folder > Find... for "Zebrafish", until the search
//     has ended and the window lists the last record with a hit.
// The baseline, in the same run, is SQLite over the same rows (a file read
// from the page cache, no index besides the row id):
//   SELECT rowid FROM clients ORDER BY name | number
//   SELECT rowid FROM clients WHERE country = ? ORDER BY name
//   SELECT rowid FROM clients WHERE name LIKE ? OR ... (the five text columns)
// Goals, as ratios to SQLite: the sorts at most 1.5, the query at most 2,
// Find at most 3. Each time is the least of the rounds (wall time).
//
//   --small   the test suite's run: 2,000 clients; checks that each click
//             leads to its result on the screen; times nothing.
//   --n=N     another number of clients.
//   --rounds=R   rounds to take the least of (3).
//   --only=sort|query|find   times one of the three.
//   --make=PATH  only makes the database (with N clients) and copies it to
//             PATH, for trying the program on it.
//   --db=PATH    times a copy of a database made by --make (with --n=N as
//             it was made) instead of making one.
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "benchapp.h"
#include "benchclients.h"
#include "benchdb.h"
#include "core/progress.h"
#include "core/textable.h"
#include "grids/gridview.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/model.h"
#include "persist_fixture.h"
#include "queries/findform.h"
#include "ui/geometry.h"
#include "views/queryview.h"
#include "views/rootopen.h"

namespace {

using namespace benchclients;
using Clock = std::chrono::steady_clock;

// How long a click may take before the run gives up on it.
constexpr double kGiveUpSeconds = 900;

std::string argumentValue(int argc, char** argv, const char* name) {
    const size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, n) == 0) return argv[i] + n;
    return {};
}

// Lets the program run until shown() holds, then paints widget (what the
// screen shows next); the seconds since t0, or a negative number when it
// did not come.
double untilShown(Clock::time_point t0, const std::function<bool()>& shown, QWidget& widget) {
    while (!shown()) {
        if (secondsSince(t0) > kGiveUpSeconds) return -1;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    widget.repaint();
    return secondsSince(t0);
}

QString plainCaption(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char('&'));
    return t.trimmed();
}

// The mouse click on the heading of column col of grid.
void clickHeading(Grid& grid, int col) {
    const int head = uiTwipsToPx(grid.Model().HeaderHeight());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      {grid.CellRect(grid.Model().HeaderRows(), col).center().x(), head / 2});
}

// Opens the Reports menu as a click on it does and clicks the stored
// query's entry; false when the menu does not list it.
bool clickQueryInReports(MainForm& m) {
    frSetReportList();
    QMenu& reports = *m.mnuREp;
    emit reports.aboutToShow();
    QApplication::processEvents();
    QAction* item = nullptr;
    for (QAction* a : reports.actions())
        if (plainCaption(a->text()) == QString::fromLatin1(kQueryName) && a->isVisible()) item = a;
    if (!item) return false;
    reports.popup(m.mapToGlobal(QPoint(250, 30)));
    while (!reports.isVisible()) QApplication::processEvents(QEventLoop::AllEvents, 10);
    QTest::mouseClick(&reports, Qt::LeftButton, {}, reports.actionGeometry(item).center());
    return true;
}

Grid& resultList(MainForm& m) { return CurrentResultPane == 0 ? m.ReportList : m.MReportList; }

// A time of each round: the least, and the first (a click on a program
// just opened, as a user's first click).
struct Time {
    double least = 1e300;
    double first = -1;
};

struct Figures {
    Time name, number, query, find;
    Time liteName, liteNumber, liteQuery, liteFind;
};

void keepLeast(Time& best, double t) {
    if (t < 0) return;
    best.least = std::min(best.least, t);
    if (best.first < 0) best.first = t;
}

void printRatio(const char* what, const Time& program, const Time& lite, double goal) {
    std::printf("%-34s %8.3f s   SQLite %7.3f s   ratio %5.2f (goal: at most %.1f); first round %.3f s / %.3f s\n",
                what, program.least, lite.least, program.least / lite.least, goal, program.first, lite.first);
}

constexpr const char* kLikeSql =
    "SELECT id FROM clients WHERE name LIKE ?1 OR contact LIKE ?1 OR mail LIKE ?1 OR country LIKE ?1 OR "
    "notes LIKE ?1";

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const benchapp::MainWindowGone windowGone;
    const bool small = benchdb::smallRun(argc, argv);
    const int32_t n = small ? 2000 : countArgument(argc, argv, 1000000);
    const std::string makeOnly = makeArgument(argc, argv);
    const std::string rounds_ = argumentValue(argc, argv, "--rounds=");
    const int rounds = small ? 1 : std::max(1, rounds_.empty() ? 3 : std::atoi(rounds_.c_str()));
    const std::string only = argumentValue(argc, argv, "--only=");
    const auto timing = [&only](const char* what) { return only.empty() || only == what; };

    kzmtest::TempHome home;
    const std::string made = argumentValue(argc, argv, "--db=");
    QString path = home.copyDemo("clients.zqd");
    if (!made.empty() && !path.isEmpty()) {
        QFile::remove(path);
        if (!QFile::copy(QString::fromStdString(made), path)) path.clear();
    }
    if (path.isEmpty()) {
        std::fprintf(stderr, "no demo database\n");
        return 1;
    }
    benchapp::QuietBoxes boxes("USERWAIT_BENCH_SAY");
    benchapp::startProgram();
    if (!neOpenDB(path, 0, "Admin", "") || NoDatabaseOpen) {
        std::fprintf(stderr, "the demo does not open\n");
        return 1;
    }
    Fields f;
    int32_t folder = 0;
    if (made.empty()) {
        f = clientFields();
        const auto made0 = Clock::now();
        folder = makeClients(n, f);
        addAustriaQuery(f, folder);
        std::fprintf(stderr, "%d clients made in %.1f s\n", n, secondsSince(made0));
    } else {
        f = madeFields();
        folder = madeFolder();
    }
    neCloseDB();
    if (!makeOnly.empty()) return keepMadeDatabase(path, makeOnly, n);
    QTemporaryDir liteDir;
    sqlite3* lite = makeSqlite(liteDir.filePath("clients.sqlite"), n);

    // The program as a user has it: the main window on the database, the
    // folder shown.
    int nameCol = 0, numberCol = 0;
    if (!showClients(path, folder, f, n, nameCol, numberCol)) return 1;
    MainForm& m = mwMainForm();
    Grid& grid = m.MainGrid;
    const int64_t austria = sqliteRows(lite, "SELECT id FROM clients WHERE country = ? ORDER BY name", "Austria");
    const std::string pattern = std::string("%") + kRareWord + "%";
    const int64_t rare = sqliteRows(lite, kLikeSql, pattern.c_str());

    Figures best;
    // A heading click, until the list is sorted by the column and shows its
    // arrow, painted.
    const auto sortBy = [&](int col, int32_t field) {
        const std::string key = std::to_string(field);
        const auto t0 = Clock::now();
        clickHeading(grid, col);
        return untilShown(
            t0, [&] { return grid.SortMarkKey() == key && !grid.SortMarkDescending() && !PleaseWaitActive; },
            *grid.viewport());
    };
    for (int round = 0; round < rounds && timing("sort"); ++round) {
        keepLeast(best.name, sortBy(nameCol, f.name));
        if (small && !listedInOrder(grid, f.name, false)) {
            std::fprintf(stderr, "the click on the Name heading did not sort the list\n");
            return 1;
        }
        keepLeast(best.number, sortBy(numberCol, f.number));
        if (small && !listedInOrder(grid, f.number, true)) {
            std::fprintf(stderr, "the click on the Client number heading did not sort the list\n");
            return 1;
        }
        auto t0 = Clock::now();
        sqliteRows(lite, "SELECT id FROM clients ORDER BY name COLLATE NOCASE");
        keepLeast(best.liteName, secondsSince(t0));
        t0 = Clock::now();
        sqliteRows(lite, "SELECT id FROM clients ORDER BY number");
        keepLeast(best.liteNumber, secondsSince(t0));
    }

    // The stored query from the Reports menu, until its result list holds
    // every client of Austria, painted.
    for (int round = 0; round < rounds && timing("query"); ++round) {
        m.ReportList.Model().SetDataRows(0);
        m.MReportList.Model().SetDataRows(0);
        const auto t0 = Clock::now();
        if (!clickQueryInReports(m)) {
            std::fprintf(stderr, "the Reports menu does not list the query\n");
            return 1;
        }
        const double t = untilShown(
            t0,
            [&] {
                Grid& list = resultList(m);
                return !PleaseWaitActive && list.isVisible() && list.Model().DataRows() == austria;
            },
            *resultList(m).viewport());
        if (t < 0) {
            std::fprintf(stderr, "the query listed %d clients, SQLite %lld\n", resultList(m).Model().DataRows(),
                         static_cast<long long>(austria));
            return 1;
        }
        keepLeast(best.query, t);
        if (small && !listedInOrder(resultList(m), f.name, false)) {
            std::fprintf(stderr, "the query's results are not in name order\n");
            return 1;
        }
        const auto t1 = Clock::now();
        sqliteRows(lite, "SELECT id FROM clients WHERE country = ? ORDER BY name COLLATE NOCASE", "Austria");
        keepLeast(best.liteQuery, secondsSince(t1));
    }

    // Find over the folder, until the search has ended and the window lists
    // the last record with a hit, painted.
    if (timing("find")) {
        m.mnuFind->trigger();
        QApplication::processEvents();
        FindForm& find = qrFindForm();
        if (!find.isVisible()) {
            std::fprintf(stderr, "Folder > Find... did not open the window\n");
            return 1;
        }
        find.WhatText.setFocus();
        find.WhatText.selectAll();
        QTest::keyClicks(&find.WhatText, QString::fromLatin1(kRareWord));
        const std::string found = txtGet(462, 0);
        for (int round = 0; round < rounds; ++round) {
            find.FindGrid.Model().SetDataRows(0);
            find.FindNLab.SetCaption("");
            const auto t0 = Clock::now();
            QTest::mouseClick(&find.StartButt, Qt::LeftButton);
            const double t = untilShown(
                t0,
                [&] {
                    return find.StartButt.Caption() == txtGet(465, 0) && find.FindNLab.Caption().rfind(found, 0) == 0 &&
                           find.FindGrid.Model().DataRows() == rare;
                },
                *find.FindGrid.viewport());
            if (t < 0) {
                std::fprintf(stderr, "Find listed %d records (\"%s\"), SQLite %lld\n", find.FindGrid.Model().DataRows(),
                             find.FindNLab.Caption().c_str(), static_cast<long long>(rare));
                return 1;
            }
            keepLeast(best.find, t);
            const auto t1 = Clock::now();
            sqliteRows(lite, kLikeSql, pattern.c_str());
            keepLeast(best.liteFind, secondsSince(t1));
        }
        find.hide();
    }
    sqlite3_close(lite);
    if (small) {
        std::printf("%d clients: the heading clicks sort the list by Name and by Client number, the query lists the %lld "
                    "clients of Austria, Find lists the %lld records with \"%s\"\n",
                    n, static_cast<long long>(austria), static_cast<long long>(rare), kRareWord);
        return 0;
    }
    std::printf("%d clients, least of %d rounds, load %.1f; wall time from the click to the result on the screen\n", n,
                rounds, loadAverage());
    if (timing("sort")) {
        printRatio("heading click, Name", best.name, best.liteName, 1.5);
        printRatio("heading click, Client number", best.number, best.liteNumber, 1.5);
    }
    if (timing("query")) printRatio("query Country = Austria by Name", best.query, best.liteQuery, 2.0);
    if (timing("find")) printRatio("Find \"Zebrafish\"", best.find, best.liteFind, 3.0);
    return 0;
}
