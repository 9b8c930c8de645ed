// Benchmark of a click on a column heading of the main window's record list,
// on the path the click takes: a copy of the demo database gets a folder of
// 1,000,000 clients (name, contact person, e-mail, country, a client number
// and 200-character notes; made in set-up and not timed), shown in the main
// window. Timed: the heading click's handler (mwMainGridHeaderClick) on the
// Name column and on the Client number column, until the folder's new order
// is saved, listed and the grid painted. Then the query "Country equal to
// Austria" sorted by Name, run as the Reports menu runs it, until its result
// list is painted; then a click on the Contact person heading of that
// result list, with the resident memory before and after.
// The baseline, in the same run, is SQLite over the same rows (one table
// with the same columns, made in set-up): SELECT id ... ORDER BY the column,
// every row stepped; and SELECT id ... WHERE country = 'Austria' ORDER BY
// name. Goals: a heading click at most 1.5 times SQLite's sort and under
// 2 s on a quiet machine, the query at most 2 times SQLite's; memory after
// sorting the query results at most 1.5 times before plus 100 MB.
// Each time is the least of the rounds; one thread.
//
//   --small   the test suite's run: 2,000 records; checks that the clicks
//             sort the list and mark the column and that the query lists
//             the clients of Austria; times nothing.
//   --n=N     another record count.
//   --make=PATH   only makes the database (with N records) and copies it to
//             PATH, for trying the program on it.
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "benchapp.h"
#include "benchclients.h"
#include "benchdb.h"
#include "core/memtrim.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "forms/formglobals.h"
#include "grids/gridview.h"
#include "mainwin/gridevents.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/defaults.h"
#include "persist/head.h"
#include "persist/newobjects.h"
#include "records/rulesets.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist_fixture.h"
#include "records/bulkwrite.h"
#include "records/folderops.h"
#include "records/queries.h"
#include "records/recadd.h"
#include "sheets/gridlists.h"
#include "sheets/sheetgrid.h"
#include "startup/install.h"
#include "views/queryview.h"
#include "views/rootopen.h"

namespace {

using namespace benchclients;

double megabytes(long long bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const benchapp::MainWindowGone windowGone;
    const bool small = benchdb::smallRun(argc, argv);
    const int32_t n = small ? 2000 : countArgument(argc, argv, 1000000);
    const std::string makeOnly = makeArgument(argc, argv);
    const int rounds = small ? 1 : 3;

    kzmtest::TempHome home;
    const QString path = home.copyDemo("clients.zqd");
    if (path.isEmpty()) {
        std::fprintf(stderr, "no demo database\n");
        return 1;
    }
    benchapp::QuietBoxes boxes("CLICKSORT_BENCH_SAY");
    benchapp::startProgram();
    if (!neOpenDB(path, 0, "Admin", "") || NoDatabaseOpen) {
        std::fprintf(stderr, "the demo does not open\n");
        return 1;
    }
    const Fields f = clientFields();
    const auto made0 = std::chrono::steady_clock::now();
    const int32_t folder = makeClients(n, f);
    const int32_t query = addAustriaQuery(f, folder);
    std::fprintf(stderr, "%d clients made in %.1f s\n", n, secondsSince(made0));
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

    // The clicks, ascending; SQLite's ORDER BY of the same column.
    benchdb::Times byName, byNumber;
    double liteName = 1e300, liteNumber = 1e300;
    const auto click = [&](int col) {
        mwMainGridHeaderClick(m, col, 1);
        grid.viewport()->repaint();
    };
    for (int round = 0; round < rounds; ++round) {
        // The other column first, so that each timed click sorts anew.
        click(numberCol);
        benchdb::timeBest(byName, [&] { click(nameCol); });
        if (small && (!listedInOrder(grid, f.name, false) || grid.SortMarkKey() != std::to_string(f.name))) {
            std::fprintf(stderr, "the click on Name did not sort the list (mark \"%s\", panel %d, first rows %s, %s, %s)\n",
                         grid.SortMarkKey().c_str(), PleaseWaitActive ? 1 : 0, grid.Model().CellText(1, nameCol).c_str(),
                         grid.Model().CellText(2, nameCol).c_str(), grid.Model().CellText(3, nameCol).c_str());
            return 1;
        }
        click(nameCol);  // descending
        benchdb::timeBest(byNumber, [&] { click(numberCol); });
        if (small && (!listedInOrder(grid, f.number, true) || grid.SortMarkKey() != std::to_string(f.number))) {
            std::fprintf(stderr, "the click on Client number did not sort the list\n");
            return 1;
        }
        auto t0 = std::chrono::steady_clock::now();
        sqliteRows(lite, "SELECT id FROM clients ORDER BY name COLLATE NOCASE");
        liteName = std::min(liteName, secondsSince(t0));
        t0 = std::chrono::steady_clock::now();
        sqliteRows(lite, "SELECT id FROM clients ORDER BY number");
        liteNumber = std::min(liteNumber, secondsSince(t0));
    }

    // The query as the Reports menu runs it, to its painted result list;
    // SQLite's WHERE ... ORDER BY.
    double queried = 1e300, liteQuery = 1e300;
    int64_t liteHits = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto t0 = std::chrono::steady_clock::now();
        VarFrame vars;
        adRunQueryEx(query, RecordRec{}, vars, false);
        if (Grid* list = CurrentResultPane == 0 ? &m.ReportList : &m.MReportList) list->viewport()->repaint();
        queried = std::min(queried, secondsSince(t0));
        const auto t1 = std::chrono::steady_clock::now();
        liteHits = sqliteRows(lite, "SELECT id FROM clients WHERE country = 'Austria' ORDER BY name COLLATE NOCASE");
        liteQuery = std::min(liteQuery, secondsSince(t1));
    }
    Grid& results = CurrentResultPane == 0 ? m.ReportList : m.MReportList;
    if (results.Model().DataRows() != liteHits) {
        std::fprintf(stderr, "the query listed %d clients, SQLite %lld\n", results.Model().DataRows(),
                     static_cast<long long>(liteHits));
        return 1;
    }
    // A click on the Contact person heading of the result list.
    coReleaseJobMemory();
    const long long beforeResultSort = coResidentBytes();
    const int contactCol = columnOf(results, f.contact);
    if (contactCol == 0) {
        std::string keys;
        for (int col = 1; col <= results.Model().Cols(); ++col) keys += results.Model().Column(col).key + " ";
        std::fprintf(stderr, "the result list has no Contact person column (%d): %s\n", f.contact, keys.c_str());
        return 1;
    }
    double resultSort = 0;
    if (contactCol > 0) {
        const auto t0 = std::chrono::steady_clock::now();
        mwResultListHeaderClick(results, CurrentResultPane, contactCol, 1);
        results.viewport()->repaint();
        resultSort = secondsSince(t0);
        if (small && !listedInOrder(results, f.contact, false)) {
            std::fprintf(stderr, "the click on Contact person did not sort the results\n");
            return 1;
        }
    }
    const long long afterResultSort = coResidentBytes();
    sqlite3_close(lite);
    if (small) {
        std::printf("%d clients: the heading clicks sort the list by Name and by Client number; the query lists the "
                    "%lld clients of Austria%s\n",
                    n, static_cast<long long>(liteHits), contactCol > 0 ? " and a heading click sorts them" : "");
        return 0;
    }
    std::printf("%d clients, least of %d rounds, load %.1f          wall / thread processor time\n", n, rounds,
                loadAverage());
    std::printf("heading click, Name, sorted on screen:   %.3f s / %.3f s\n", byName.wall, byName.thread);
    std::printf("SQLite ORDER BY name:                    %.3f s\n", liteName);
    std::printf("ratio (goal: at most 1.5, under 2 s):    %.2f\n", byName.wall / liteName);
    std::printf("heading click, Client number:            %.3f s / %.3f s\n", byNumber.wall, byNumber.thread);
    std::printf("SQLite ORDER BY number:                  %.3f s\n", liteNumber);
    std::printf("ratio (goal: at most 1.5, under 2 s):    %.2f\n", byNumber.wall / liteNumber);
    std::printf("query Country = Austria by Name (%lld):  %.3f s\n", static_cast<long long>(liteHits), queried);
    std::printf("SQLite WHERE ... ORDER BY name:          %.3f s\n", liteQuery);
    std::printf("ratio (goal: at most 2):                 %.2f\n", queried / liteQuery);
    std::printf("results sorted by Contact person:        %.3f s\n", resultSort);
    std::printf("resident memory before %.0f MB, after %.0f MB (goal: at most 1.5 x before + 100 MB = %.0f MB)\n",
                megabytes(beforeResultSort), megabytes(afterResultSort), megabytes(beforeResultSort) * 1.5 + 100);
    return 0;
}

