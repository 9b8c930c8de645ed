// Benchmark of what a user of a large folder waits for and keeps in memory
// around the jobs that a heading click, a query and a saved record start,
// in the main window of the program started as it starts itself: a copy of
// the demo database gets a folder of 1,000,000 clients (name, contact
// person, country and 200-character notes; made in set-up and not timed).
//
// Printed, each with its goal:
// - the resident memory with no database open, and after File > Close the
//   database once the jobs below ran (goal: at most 1.2 times the first
//   plus 100 MB);
// - the resident memory before a heading sort by Name cancelled at about
//   30 % of its run and once it ended (goal: at most 1.5 times before plus
//   100 MB), and the same for the stored query "Country equal to Austria"
//   sorted by Name cancelled at about 40 %;
// - the time from a new record of the shown folder to its save and its
//   place in the list, in the folder sorted by Name and in the same folder
//   in its own order (goal: at most a few milliseconds more sorted).
// A cancel is pressed by a timer at the share of the same job's full run
// (timed first), as a user's click on Cancel reaches the running job.
//
//   --small   the test suite's run: 25,000 clients (enough for the sort to
//             run as long work with its Cancel); checks that the cancelled
//             sort keeps the order, that the new record of the sorted list
//             stands at its place by name, and times nothing.
//   --n=N     another record count.
//   --make=PATH   only makes the database (with N records) and copies it to
//             PATH, for trying the program on it.
#include <QApplication>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "benchapp.h"
#include "benchdb.h"
#include "core/memtrim.h"
#include "core/partext.h"
#include "core/stoprun.h"
#include "core/varframe.h"
#include "forms/colmenu.h"
#include "forms/formglobals.h"
#include "grids/gridview.h"
#include "mainwin/gridevents.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/defaults.h"
#include "persist/folders.h"
#include "persist/head.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/newobjects.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist_fixture.h"
#include "records/bulkwrite.h"
#include "records/folderops.h"
#include "records/gridops.h"
#include "records/queries.h"
#include "records/recadd.h"
#include "records/rulesets.h"
#include "sheets/gridlists.h"
#include "sheets/sheetgrid.h"
#include "views/dbcmds.h"
#include "views/rootopen.h"

namespace {

constexpr const char* kCountries[] = {"Germany", "France", "Spain", "Italy", "Austria",
                                      "Belgium", "Sweden", "Norway", "Poland", "Denmark"};

struct Fields {
    int32_t name = 0, contact = 0, country = 0, notes = 0;
};

uint32_t mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// The folder "Many clients" of n clients; its id.
int32_t makeClients(int32_t n, const Fields& f) {
    const int32_t form = FormsTable[1].id;
    std::string folderName = "Many clients";
    const int32_t folder = adNewFolder(kMainFolderId, CurrentUserIndex, 0, folderName, -1, "<ico>root");
    std::string notes;
    while (notes.size() < 200) notes += "Notes on the client's orders, terms and visits. ";
    notes.resize(200);
    BulkWrite bulk;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t h = mix(static_cast<uint32_t>(i) + 1);
        RecordRec r = adCreateRecordElement(form);
        adSetRecordFolderId(r, folder);
        adInitNewRecord(r, form, "", CurrentUserIndex);
        adStoreData(r, f.name, "Client " + std::to_string(h % 10000019u) + " Ltd", -2);
        adStoreData(r, f.contact, "Contact " + std::to_string(mix(h) % 99991u), -2);
        adStoreData(r, f.country, kCountries[static_cast<size_t>(i) % std::size(kCountries)], -2);
        adStoreData(r, f.notes, notes, -2);
        BulkWrite::writeRecord(r);
        bulk.addToFolder(folder, r.id, form);
        bulk.recordWritten();
    }
    return folder;
}

// The stored query "Clients in Austria": Country equal to Austria over the
// folder, sorted by Name; its id.
int32_t addAustriaQuery(const Fields& f, int32_t folder) {
    int16_t at = Head.queryCount;
    neInitNewQuery(Head, at, FormsTable[1].id);
    QueryRec& query = Head.queries[static_cast<size_t>(at)];
    query.name = "Clients in Austria";
    query.includeSubfolders = 0;
    ParSet(query.props, "folder", std::to_string(folder));
    ParSet(query.props, "sort", std::to_string(FormsTable[1].id) + ";" + std::to_string(f.name));
    ++Head.queryCount;
    const int16_t set = frRuleSetIndex(query.ruleSetId);
    if (set < 0) return 0;
    RuleSet& rules = RuleSetList.items[static_cast<size_t>(set)];
    rules.rules.resize(static_cast<size_t>(std::max<int16_t>(rules.ruleCount, 1)));
    Rule rule;
    rule.op = 3;  // equal
    rule.leftId = f.country;
    rule.value = "1Austria";  // a value typed in the rule
    rules.rules.push_back(rule);
    rules.ruleCount = static_cast<int16_t>(rules.rules.size());
    neSaveHead(Head);
    return query.id;
}

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double megabytes(long long bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// The resident memory once the events a job left have run.
long long residentNow() {
    QApplication::processEvents();
    return coResidentBytes();
}

int columnOf(const Grid& grid, int32_t fieldId) {
    const GridStore& m = grid.Model();
    for (int col = kGridFirstSheetCol; col <= m.Cols(); ++col)
        if (m.Column(col).key == std::to_string(fieldId)) return col;
    return 0;
}

int32_t countArgument(int argc, char** argv, int32_t fallback) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--n=", 4) == 0) return std::max(10, std::atoi(argv[i] + 4));
    return fallback;
}

std::string makeArgument(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--make=", 7) == 0) return argv[i] + 7;
    return {};
}

// Runs work with Cancel pressed after afterSeconds (never when negative);
// the seconds it took.
template <class Work>
double runCancelledAt(double afterSeconds, Work&& work) {
    QTimer cancel;
    cancel.setSingleShot(true);
    QObject::connect(&cancel, &QTimer::timeout, [] { mwAskStop(); });
    if (afterSeconds >= 0) cancel.start(static_cast<int>(afterSeconds * 1000));
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return secondsSince(t0);
}

std::string nameOf(int32_t id, int32_t field) {
    RecordRec r;
    neLoadAdRec(id, r, false, false);
    return QString::fromStdString(adGetData(r, field)).toCaseFolded().toStdString();
}

// A new record of the shown folder named name, as Record > New record,
// typing and Ctrl+S make it: added, its name stored and saved, then placed
// once the events run; the seconds it took.
double addNamedRecord(const Fields& f, const std::string& name, int32_t& id) {
    const auto t0 = std::chrono::steady_clock::now();
    RecordRec r = adAddRecord(RootNow.id, FormsTable[1].id, CurrentUserIndex, -1, 0, "", 0);
    id = r.id;
    adStoreData(r, f.name, name, -2);
    int32_t writer = -1;
    neWriteRecord(r, writer);
    elQueueSortedPlace(r.id);
    QApplication::processEvents();
    return secondsSince(t0);
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const benchapp::MainWindowGone windowGone;
    const bool small = benchdb::smallRun(argc, argv);
    const int32_t n = small ? 25000 : countArgument(argc, argv, 1000000);

    kzmtest::TempHome home;
    const QString path = home.copyDemo("clients.zqd");
    if (path.isEmpty()) {
        std::fprintf(stderr, "no demo database\n");
        return 1;
    }
    benchapp::QuietBoxes boxes("MEMBACK_BENCH_SAY");
    benchapp::startProgram();
    if (!neOpenDB(path, 0, "Admin", "") || NoDatabaseOpen) {
        std::fprintf(stderr, "the demo does not open\n");
        return 1;
    }
    Fields f;
    f.name = suFieldIdByName(1, "Name");
    f.contact = suFieldIdByName(1, "Contact person");
    f.country = suFieldIdByName(1, "Country");
    f.notes = suFieldIdByName(1, "Notes");
    const auto made0 = std::chrono::steady_clock::now();
    const int32_t folder = makeClients(n, f);
    const int32_t query = addAustriaQuery(f, folder);
    std::fprintf(stderr, "%d clients made in %.1f s\n", n, secondsSince(made0));
    cmdCloseDatabase();
    if (const std::string makeOnly = makeArgument(argc, argv); !makeOnly.empty()) {
        QFile::remove(QString::fromStdString(makeOnly));
        if (!QFile::copy(path, QString::fromStdString(makeOnly))) {
            std::fprintf(stderr, "cannot write %s\n", makeOnly.c_str());
            return 1;
        }
        std::printf("%s: the demo with the folder \"Many clients\" of %d clients\n", makeOnly.c_str(), n);
        return 0;
    }

    // The program as a user has it: the main window, no database, then the
    // database with the folder shown.
    MainForm& m = mwMainForm();
    m.resize(1400, 900);
    m.show();
    QApplication::processEvents();
    coReleaseJobMemory();
    const long long noDatabase = residentNow();
    if (!neOpenDB(path, 0, "Admin", "") || NoDatabaseOpen) {
        std::fprintf(stderr, "the database does not open\n");
        return 1;
    }
    QApplication::processEvents();
    frSetRoot(folder, 0, 0);
    QApplication::processEvents();
    Grid& grid = m.MainGrid;
    const int nameCol = columnOf(grid, f.name), contactCol = columnOf(grid, f.contact);
    if (RootNow.id != folder || grid.Model().DataRows() != n || nameCol == 0 || contactCol == 0) {
        std::fprintf(stderr, "folder %d shown, %d rows, Name column %d\n", RootNow.id, grid.Model().DataRows(), nameCol);
        return 1;
    }
    const auto click = [&](int col) {
        mwMainGridHeaderClick(m, col, 1);
        grid.viewport()->repaint();
    };

    // A heading sort by Name cancelled at about 30 % of its full run.
    const double sortWhole = runCancelledAt(-1, [&] { click(nameCol); });
    click(contactCol);
    const std::vector<int32_t> byContact(RootNow.recordIds.begin(), RootNow.recordIds.begin() + RootNow.recordCount);
    coReleaseJobMemory();
    const long long beforeSort = residentNow();
    const double sortRan = runCancelledAt(small ? 0 : sortWhole * 0.3, [&] { click(nameCol); });
    const long long afterSort = residentNow();
    const bool sortKept =
        std::equal(byContact.begin(), byContact.end(), RootNow.recordIds.begin()) && grid.SortMarkKey() == std::to_string(f.contact);
    if (!sortKept) {
        std::fprintf(stderr, "the cancelled sort did not keep the order by Contact person (mark \"%s\")\n",
                     grid.SortMarkKey().c_str());
        if (small) return 1;
    }

    // The query cancelled at about 40 % of its full run.
    VarFrame vars;
    const double queryWhole = runCancelledAt(-1, [&] { adRunQueryEx(query, RecordRec{}, vars, false); });
    coReleaseJobMemory();
    const long long beforeQuery = residentNow();
    const double queryRan = runCancelledAt(small ? 0 : queryWhole * 0.4, [&] { adRunQueryEx(query, RecordRec{}, vars, false); });
    const long long afterQuery = residentNow();

    // One new record: in the folder sorted by Name, then in the same folder
    // in its own order (no column sorts it).
    click(nameCol);
    int32_t sortedId = 0, plainId = 0;
    double sortedAdd = 1e300, plainAdd = 1e300;
    const int rounds = small ? 1 : 3;
    for (int round = 0; round < rounds; ++round) {
        sortedAdd = std::min(sortedAdd, addNamedRecord(f, "Client 5000005 Ltd", sortedId));
        const auto at = std::find(RootNow.recordIds.begin(), RootNow.recordIds.begin() + RootNow.recordCount, sortedId);
        const auto end = RootNow.recordIds.begin() + RootNow.recordCount;
        const bool placed = at != end && at + 1 != end && (at == RootNow.recordIds.begin() || nameOf(*(at - 1), f.name) <= nameOf(sortedId, f.name)) &&
                            nameOf(*(at + 1), f.name) >= nameOf(sortedId, f.name) && grid.SortMarkKey() == std::to_string(f.name);
        if (!placed) {
            std::fprintf(stderr, "the new record of the sorted list is not at its place by name\n");
            return 1;
        }
    }
    FolderRec own = RootNow;
    ParSet(own.props, kFolderSortedBy, "");
    neSaveFolder(own.id, own, false);
    RootNow = own;
    grid.SetSortMark("", false);
    for (int round = 0; round < rounds; ++round) plainAdd = std::min(plainAdd, addNamedRecord(f, "Client 5000006 Ltd", plainId));
    if (RootNow.recordIds[static_cast<size_t>(RootNow.recordCount - 1)] != plainId) {
        std::fprintf(stderr, "the new record of the unsorted list does not stand last\n");
        return 1;
    }

    // File > Close the database.
    cmdCloseDatabase();
    const long long closed = residentNow();

    if (small) {
        std::printf("%d clients: a cancelled sort keeps the order; a new record of the sorted list stands at its "
                    "place by name\n",
                    n);
        return 0;
    }
    const auto line = [](const char* what, long long before, long long after, double factor, double ran, double whole) {
        std::printf("%-34s before %5.0f MB, after %5.0f MB, ratio %.2f (goal: at most %.1f x before + 100 MB = %.0f MB)%s\n",
                    what, megabytes(before), megabytes(after), static_cast<double>(after) / std::max(before, 1LL), factor,
                    megabytes(before) * factor + 100, after <= before * factor + 100LL * 1024 * 1024 ? "" : "  MISSED");
        if (whole > 0) std::printf("%-34s cancelled after %.2f s of %.2f s\n", "", ran, whole);
    };
    std::printf("%d clients\n", n);
    line("heading sort by Name, cancelled:", beforeSort, afterSort, 1.5, sortRan, sortWhole);
    line("query Austria by Name, cancelled:", beforeQuery, afterQuery, 1.5, queryRan, queryWhole);
    line("no database / after File > Close:", noDatabase, closed, 1.2, 0, 0);
    std::printf("a new record saved, sorted by Name:  %.1f ms\n", sortedAdd * 1000);
    std::printf("the same, the folder unsorted:       %.1f ms\n", plainAdd * 1000);
    std::printf("more when sorted:                    %.1f ms (goal: a few)\n", (sortedAdd - plainAdd) * 1000);
    return 0;
}
