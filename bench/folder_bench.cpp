// Benchmark of opening a folder in the main window: a database of one folder
// of 100,000 records of a form with eight fields, listed through a table
// sheet of eight columns, is made in set-up and not timed (the elements are
// built by the store fixtures). Timed: frSetRoot on that folder coming from
// another folder, right after the database opened (folder and record caches
// empty), until the first record is current in the form area and the first
// screen of MainGrid is filled and painted into an image. Also timed:
// opening the current folder again (from memory, the records cached). The
// baseline, measured in the same run, is the bare grid work of the same
// result: 100,000 id rows, the first screen's eight values per row read
// from the records and the screen painted.
// Goal: the opening under 1 s. Each time is the best of three rounds, in
// wall time and in processor time of the thread.
//
// Then a click on a column heading of the open folder (elSortByColumn on
// the first text column, ascending and descending in turn), until the
// folder's new order is saved, listed and its first screen painted; the
// baseline, in the same run, is the store library's sort of the same ids by
// the same key alone (ffSortRecs). Goal: a million records sorted on screen
// within 2 s. Then a query with a condition over the folder and a Find of
// a name (the find window's walk), each ended as the program ends a large
// job (coReleaseJobMemory: its caches let go, the freed memory given
// back). The resident memory of the process is printed before the database
// is made, after the open, after the sorts, before and after the query and
// the Find, and after the database's close (goals: after a job at most 1.5
// times what it was before, after the close at most 1.2 times a program
// with no database open: the store library loaded and the windows shown
// and painted once, measured before the database is made).
//
//   --small   the test suite's run: 10,000 records; checks the folder, the
//             current record, the rows and the first row's values, that a
//             heading click sorts the list and marks its column, and times
//             nothing.
//   --n=N     the folder's record count (default 100,000).
#include <malloc.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "benchdb.h"
#include "core/memtrim.h"
#include "forms/colmenu.h"
#include "core/partext.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "grids/gridview.h"
#include "persist/access.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storelib.h"
#include "persist/dbclose.h"
#include "records/fieldvalues.h"
#include "records/install.h"
#include "records/selection.h"
#include "core/varframe.h"
#include "queries/findsearch.h"
#include "records/services.h"
#include "sheets/mainsurface.h"
#include "sheets/sheetgrid.h"
#include "storefix.h"
#include "ui/controls.h"
#include "ui/geometry.h"
#include "views/recordviews.h"
#include "views/rootopen.h"

namespace {

using benchdb::kFields;
using benchdb::Times;
using benchdb::timeBest;
using benchdb::kForm;
using benchdb::createEl;
using benchdb::fieldText;
using benchdb::reserve;
using benchdb::writeEl;
constexpr int32_t kMainId = 3;
constexpr int32_t kSheetId = 2001;

// The main window as the folder view sees it: a host for the form area.
class BenchHost : public QWidget, public HostForm {
public:
    BenchHost() : QWidget(nullptr), HostForm(*this, HostKind::Main) {
        resize(1000, 700);
        BackPic.Move(0, 0, 15000, 6000);
        frSetMainHost(this);
    }
    ~BenchHost() override {
        if (frMainHost() == this) frSetMainHost(nullptr);
        if (HostNow == this) HostNow = nullptr;
    }
};

// Sheets: 1001 (no form) in slot 0, the form's sheet of eight columns.
void makeSheets() {
    TableSheetList = TextList{};
    std::string plain;
    ParSet(plain, "ts_id", "1001");
    ParSet(plain, "ts_form_id", "-1");
    ParSet(plain, "ts_col_n", "1");
    ParSet(plain, "ts_col_id0", "-2");
    std::string sheet;
    ParSet(sheet, "ts_id", std::to_string(kSheetId));
    ParSet(sheet, "ts_form_id", std::to_string(kForm));
    ParSet(sheet, "ts_header", "1");
    ParSet(sheet, "ts_col_n", std::to_string(kFields));
    for (int k = 0; k < kFields; ++k) ParSet(sheet, "ts_col_id" + std::to_string(k), std::to_string(k + 1));
    TableSheetList.texts[0] = plain;
    TableSheetList.texts[1] = sheet;
    TableSheetList.count = 2;
}

struct Db {
    int32_t other = 0, big = 0;
    std::vector<int32_t> ids;
};

// Folder 3 holding "Other" (one record) and "Big" (n records).
Db makeDatabase(const StrovaneApi& api, int32_t n) {
    Db db;
    api.ffBatchBegin();
    while (reserve(api) < kMainId) {
    }
    db.other = reserve(api);
    db.big = reserve(api);
    const int32_t lone = reserve(api);
    db.ids.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = reserve(api);
        std::vector<storefix::Field> fields;
        for (int f = 0; f < kFields; ++f) fields.emplace_back(f + 1, fieldText(i, f));
        writeEl(api, id, storefix::recordContent(id, kForm, db.big, fields));
        db.ids.push_back(id);
    }
    writeEl(api, lone, storefix::recordContent(lone, kForm, db.other, {{1, "Lone"}}));
    storefix::FolderSpec main;
    main.id = kMainId;
    main.name = "Main";
    main.parentId = -1;
    main.properties.clear();
    main.subfolderIds = {db.other, db.big};
    writeEl(api, kMainId, storefix::folderContent(main));
    storefix::FolderSpec other;
    other.id = db.other;
    other.name = "Other";
    other.properties.clear();
    other.recordIds = {lone};
    other.tableSheetId = kSheetId;
    writeEl(api, db.other, storefix::folderContent(other));
    storefix::FolderSpec big;
    big.id = db.big;
    big.name = "Big";
    big.properties.clear();
    big.recordIds = db.ids;
    big.tableSheetId = kForm;  // the form's first sheet
    writeEl(api, db.big, storefix::folderContent(big));
    api.ffBatchEnd();
    return db;
}

// The caches a freshly opened database starts with.
void forgetCaches() {
    neClearFolderCache();
    neClearRecordCache();
    RootNow.id = -1;
}

// The bare work of the same result: id rows, the first screen's values
// read from the records, the screen painted.
QImage bareOpen(Grid& grid, const std::vector<int32_t>& ids) {
    GridStore& m = grid.Model();
    m.RemoveAllRows();
    m.RemoveAllColumns();
    m.AddColumn("-1");
    m.SetValueType(1, gtInt32);
    for (int k = 1; k <= kFields; ++k) m.AddColumn(std::to_string(k));
    for (int32_t id : ids) m.AddIdRow(id);
    const int32_t last = std::min(grid.LastVisibleRow() + 1, static_cast<int32_t>(ids.size()));
    for (int32_t number = 1; number <= std::max(last, int32_t{1}); ++number) {
        RecordRec record;
        neLoadAdRec(ids[static_cast<size_t>(number - 1)], record, false, false);
        for (int k = 1; k <= kFields; ++k) m.SetCell(number, k + 1, GridValue{adGetFieldValue(record, k, 0, 0, {})});
    }
    return grid.Snapshot();
}

// The value of --n=N, else fallback.
int32_t countArgument(int argc, char** argv, int32_t fallback) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--n=", 4) == 0) return std::max(10, std::atoi(argv[i] + 4));
    return fallback;
}

double megabytes(long long bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// The F1 values of the folder's records in list order are in order (or in
// the reverse order when descending).
bool listSorted(bool descending) {
    std::string last;
    const int32_t n = std::min<int32_t>(RootNow.recordCount, static_cast<int32_t>(RootNow.recordIds.size()));
    for (int32_t i = 0; i < n; ++i) {
        RecordRec r;
        neLoadAdRec(RootNow.recordIds[static_cast<size_t>(i)], r, false, false);
        std::string v = adGetData(r, 1);
        std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (i > 0 && (descending ? v > last : v < last)) return false;
        last = std::move(v);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const bool small = benchdb::smallRun(argc, argv);
    const int32_t n = small ? 10000 : countArgument(argc, argv, 100000);
    // Two baselines: the bare process, and the program with no database
    // open: its store library loaded, its windows shown and painted once
    // (the close is judged against the second, what a user starts from).
    const long long bareStart = coResidentBytes();
    if (strovaneApi() == nullptr) return 1;
    BenchHost host;
    host.show();
    Grid grid;
    grid.resize(1000, 400);
    grid.show();
    (void)grid.Snapshot();
    coReleaseJobMemory();
    const long long atStart = coResidentBytes();  // no database open yet

    QTemporaryDir dir;
    const StrovaneApi* api = benchdb::openStore(dir);
    if (api == nullptr) return 1;
    benchdb::makeForm();
    makeSheets();
    lookupHooks().databaseReady = [] { return true; };
    adInstallHooks();
    benchdb::logInAdmin();
    Db db = makeDatabase(*api, n);
    Label counter;
    MainSurface& s = mainSurface();
    s.MainGrid = &grid;
    s.RecNLab = &counter;

    Times open, reopen, bare;
    QImage screen;
    const int rounds = small ? 1 : 3;
    for (int round = 0; round < rounds; ++round) {
        forgetCaches();
        frSetRoot(db.other, 0, 0);
        neClearRecordCache();
        timeBest(open, [&] {
            frSetRoot(db.big, 0, 0);
            screen = grid.Snapshot();
        });
        timeBest(reopen, [&] {
            frSetRoot(db.big, 0, 0);
            screen = grid.Snapshot();
        });
        Grid plain;
        plain.resize(1000, 400);
        neClearRecordCache();
        timeBest(bare, [&] { bareOpen(plain, db.ids); });
    }

    // The folder is open on its first record, every record listed, the
    // first row filled from its record.
    const std::string first =
        grid.Model().Cols() >= kGridFirstSheetCol && grid.Model().DataRows() > 0 ? grid.Model().CellText(1, kGridFirstSheetCol) : "";
    if (RootNow.id != db.big || RecordNow.id != db.ids[0] || grid.Model().DataRows() != n ||
        first != fieldText(0, 0) || screen.isNull()) {
        std::fprintf(stderr, "folder %d, record %d, %d rows, first cell \"%s\"\n", RootNow.id, RecordNow.id,
                     grid.Model().DataRows(), first.c_str());
        return 1;
    }
    const long long afterOpen = coResidentBytes();

    // The heading click, ascending and descending in turn; the store's sort
    // of the same ids as the baseline.
    FolderViewsService views;
    setRecordViewsService(&views);
    Times sorted, engine;
    bool descending = false;
    for (int round = 0; round < 2 * rounds; ++round) {
        descending = round % 2 == 1;
        timeBest(sorted, [&] {
            elSortByColumn(1, descending);
            screen = grid.Snapshot();
        });
        if (small && (!listSorted(descending) || grid.SortMarkKey() != "1" || grid.SortMarkDescending() != descending ||
                      grid.Model().DataRows() != n)) {
            std::fprintf(stderr, "the heading click did not sort the %d records (round %d)\n", n, round);
            return 1;
        }
        std::vector<int32_t> ids(RootNow.recordIds.begin(), RootNow.recordIds.begin() + n), order(static_cast<size_t>(n));
        timeBest(engine, [&] {
            int32_t count = n;
            api->ffSortRecs(descending ? "1;1;1;2;1;" : "1;1;1;2;0;", ids.data(), &count, order.data());
        });
    }
    setRecordViewsService(nullptr);
    // Each heading click ends as the program ends a large job; the store's
    // sorts of the baseline are the bench's own, ended the same way.
    coReleaseJobMemory();
    const long long afterSort = coResidentBytes();

    // A query with a condition over the folder and a Find of a name, each
    // ended as the program ends them (its caches let go, the freed memory
    // given back): the resident memory before and after each.
    const long long beforeQuery = coResidentBytes();
    int32_t selected = 0;
    {
        // A rule set as the find window's narrowing makes one: a comment
        // line, then "the first field contains 7".
        constexpr int16_t kOpContains = 4;
        constexpr char kModeLiteral = '1';
        RuleSet set;
        set.id = -1;
        set.formId = kForm;
        Rule comment;
        ParSet(comment.props, "comment", "1");
        set.rules.push_back(comment);
        Rule rule;
        rule.op = kOpContains;
        rule.leftId = 1;
        rule.value = kModeLiteral + std::string("7");
        set.rules.push_back(rule);
        set.ruleCount = 2;
        std::vector<int32_t> ids;
        adSelectRecordsEx(db.big, false, set, RecordRec{}, std::vector<std::string>(11), selected, ids, VarFrame{},
                          true, false, 0);
    }
    coReleaseJobMemory();
    const long long afterQuery = coResidentBytes();
    int32_t found = 0;
    {
        FindSettings settings;
        settings.terms = fdSplitTerms(fieldText(n / 2, 0), 1252);
        settings.folderId = db.big;
        FindWalk walk(settings);
        RecordRec record;
        std::string hitText;
        while (walk.next(record, hitText)) {
        }
        found = walk.hitRecords;
    }
    coReleaseJobMemory();
    const long long afterFind = coResidentBytes();
    if (selected <= 0 || found <= 0) {
        std::fprintf(stderr, "the query selected %d records, the Find found %d\n", selected, found);
        return 1;
    }

    // The database closed as the program closes it: its lists and caches
    // let go, then the grid's rows.
    api->ffClose();
    neClearModel();
    grid.Model().RemoveAllRows();
    // The bench's own copy of the ids is no memory of the program's.
    std::vector<int32_t>().swap(db.ids);
    screen = QImage();
    coReleaseJobMemory();
    const long long afterClose = coResidentBytes();
    // What the heap still hands out after the close (the rest of the
    // resident memory is the program's code and the system's libraries).
    const struct mallinfo2 heap = ::mallinfo2();
    const double heapInUse = static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
    if (small) {
        std::printf("%d records: folder open on its first record, rows listed; a heading click sorts them\n", n);
        return 0;
    }
    std::printf("%d records x %d columns, best of %d rounds    wall / thread processor time\n", n, kFields, rounds);
    std::printf("open from another folder, not cached: %.3f s / %.3f s (goal: under 1 s)\n", open.wall, open.thread);
    std::printf("open the current folder again:        %.3f s / %.3f s\n", reopen.wall, reopen.thread);
    std::printf("bare grid, same rows and screen:      %.3f s / %.3f s\n", bare.wall, bare.thread);
    std::printf("ratio open / bare:                    %.2f / %.2f\n", open.wall / bare.wall,
                open.thread / bare.thread);
    std::printf("heading click, sorted on screen:      %.3f s / %.3f s (goal: under 2 s at 1,000,000)\n", sorted.wall,
                sorted.thread);
    std::printf("the store's sort of the same ids:     %.3f s / %.3f s\n", engine.wall, engine.thread);
    std::printf("ratio click / store's sort:           %.2f / %.2f\n", sorted.wall / engine.wall,
                sorted.thread / engine.thread);
    std::printf("resident memory: no database %.0f MB, after the open %.0f MB, after the sorts %.0f MB "
                "(sorts / open %.2f)\n",
                megabytes(atStart), megabytes(afterOpen), megabytes(afterSort),
                static_cast<double>(afterSort) / static_cast<double>(std::max(afterOpen, 1LL)));
    std::printf("  a query (%d records): before %.0f MB, after %.0f MB (after / before %.2f)\n", selected,
                megabytes(beforeQuery), megabytes(afterQuery),
                static_cast<double>(afterQuery) / static_cast<double>(std::max(beforeQuery, 1LL)));
    std::printf("  a Find (%d records with hits): after %.0f MB (after / before %.2f)\n", found, megabytes(afterFind),
                static_cast<double>(afterFind) / static_cast<double>(std::max(afterQuery, 1LL)));
    std::printf("  after the close %.0f MB (close / no database %.2f; goal: at most 1.5 after a job, 1.2 after the "
                "close)\n",
                megabytes(afterClose), static_cast<double>(afterClose) / static_cast<double>(std::max(atStart, 1LL)));
    std::printf("  the bare process before the program's start: %.0f MB\n", megabytes(bareStart));
    std::printf("  heap in use after the close: %.0f MB\n", heapInUse);
    // --n is this program's own.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i)
        if (std::strncmp(argv[i], "--n=", 4) != 0) rest.push_back(argv[i]);
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;
    return 0;
}
