// Benchmark of the export to an outside database (Google Benchmark): the
// records of one folder written by the import/export window's run, without
// showing the window, into an empty table of a new SQLite file, against the
// floor of that work in the same run: the same records read the way the
// run reads them and their six values inserted with SQLite alone (one
// prepared statement, one transaction). Both are timed by the elapsed time
// (a sync of the outside file is a wait the processor time misses); the
// least of three rounds of each is kept and the ratio printed after them
// (goal: at most 2).
//
// Then the run's pace, from one more export with the progress service
// watched: the time from the run's start to its first progress (the
// window's label and the status line moved, the events handled: goal
// within 1 s), the longest gap between two such turns (each one paints the
// windows: goal at most 0.5 s), and a run cancelled half-way (the window's
// Cancel as the progress service sees it pressed): the time from the press
// to the run's end (goal within 1 s) and the rows the table holds after it
// (none: the run's rows are taken back). Last, the resident memory before
// the first export and after the last with the window closed (goal: at
// most 1.5 times plus 100 MB).
//
//   --small   the test suite's run: 2,000 records, one round; checks that
//             every record became a row with its six values and judges no
//             time.
//   --rows N  another record count (default 50,000).
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "benchdb.h"
#include "core/memtrim.h"
#include "core/progress.h"
#include "core/stoprun.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "grids/gridview.h"
#include "import/imform.h"
#include "leasttime.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storelib.h"
#include "records/install.h"
#include "sheets/mainsurface.h"
#include "storefix.h"
#include "ui/controls.h"

namespace {

constexpr int32_t kMainId = 3;
constexpr int kColumns = 6;

class BenchHost : public QWidget, public HostForm {
public:
    BenchHost() : QWidget(nullptr), HostForm(*this, HostKind::Main) {
        resize(1000, 700);
        frSetMainHost(this);
    }
    ~BenchHost() override {
        if (frMainHost() == this) frSetMainHost(nullptr);
        if (HostNow == this) HostNow = nullptr;
    }
};

// Folder 3 holding one empty folder; its id.
int32_t makeFolder(const StrovaneApi& api) {
    api.ffBatchBegin();
    while (benchdb::reserve(api) < kMainId) {
    }
    const int32_t id = benchdb::reserve(api);
    storefix::FolderSpec main;
    main.id = kMainId;
    main.name = "Main";
    main.parentId = -1;
    main.subfolderIds = {id};
    benchdb::writeEl(api, kMainId, storefix::folderContent(main));
    storefix::FolderSpec f;
    f.id = id;
    f.name = "Records";
    f.parentId = kMainId;
    benchdb::writeEl(api, id, storefix::folderContent(f));
    api.ffBatchEnd();
    return id;
}

// Column k of row i: texts for 0..2 (fields 1..3), whole numbers for 3..5
// (fields 4..6).
std::string cell(int32_t row, int k) {
    return k < 3 ? "v" + std::to_string(row) + "-" + std::to_string(k) : std::to_string(row * 10 + k);
}

constexpr const char* kSchema = "CREATE TABLE rows (c0 TEXT, c1 TEXT, c2 TEXT, c3 INTEGER, c4 INTEGER, c5 INTEGER)";

// A new SQLite file at path holding the empty table "rows" (an old file of
// that name is removed first).
void makeEmptyTable(const std::string& path) {
    QFile::remove(QString::fromStdString(path));
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The records to export: n rows put into the folder by the window's import
// run (the way a user fills a folder from an outside table).
bool fillFolder(const QTemporaryDir& dir, int32_t folder, int32_t n) {
    const std::string path = dir.path().toStdString() + "/source.db";
    makeEmptyTable(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO rows VALUES (?, ?, ?, ?, ?, ?)", -1, &st, nullptr);
    for (int32_t i = 0; i < n; ++i) {
        for (int k = 0; k < kColumns; ++k) {
            const std::string v = cell(i, k);
            sqlite3_bind_text(st, k + 1, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ImForm& w = ieImportForm();
    w.IsImport = true;
    w.Init(path, 0);
    w.WhereButt.Tag = std::to_string(folder);
    for (int k = 0; k < kColumns; ++k) w.Map[static_cast<size_t>(k)] = k + 1;
    w.NoMsgCheck.SetValue(1);
    w.ImportRows();
    w.CloseExtDB();
    return w.RunRows == n;
}

// The window's export of the folder into the table of path.
void exportRun(const std::string& path, int32_t folder) {
    ImForm& w = ieImportForm();
    w.IsImport = false;
    w.Init(path, 0);
    w.WhereButt.Tag = std::to_string(folder);
    if (w.MapFormIndex == 0) w.MapFormIndex = 1;
    for (int k = 0; k < kColumns; ++k) w.Map[static_cast<size_t>(k)] = k + 1;
    w.NoMsgCheck.SetValue(1);
    w.ExportRecords();
    w.CloseExtDB();
}

// The floor: the folder's records read one by one as the run reads them,
// their six values inserted into the table of path with SQLite alone, one
// prepared statement in one transaction.
void floorRun(const std::string& path, int32_t folderId) {
    FolderRec folder;
    neLoadFolder(folderId, folder, false, true);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO rows VALUES (?, ?, ?, ?, ?, ?)", -1, &st, nullptr);
    for (int32_t i = 0; i < folder.recordCount; ++i) {
        RecordRec r;
        neLoadAdRec(folder.recordIds[static_cast<size_t>(i)], r, false, true);
        for (int k = 0; k < kColumns; ++k) {
            const std::string v = adGetData(r, k + 1);
            if (k < 3)
                sqlite3_bind_text(st, k + 1, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_int64(st, k + 1, std::atoll(v.c_str()));
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The table of path holds the n rows with their six values, the numbers as
// integers.
bool checkTable(const std::string& path, int32_t n) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT c0, c1, c2, c3, c4, c5, typeof(c3) FROM rows ORDER BY rowid", -1, &st, nullptr);
    int32_t row = 0;
    bool right = true;
    while (right && sqlite3_step(st) == SQLITE_ROW) {
        for (int k = 0; k < kColumns; ++k) {
            const char* v = reinterpret_cast<const char*>(sqlite3_column_text(st, k));
            if (v == nullptr || cell(row, k) != v) {
                std::fprintf(stderr, "%s row %d column %d: \"%s\"\n", path.c_str(), row, k, v ? v : "(null)");
                right = false;
            }
        }
        if (right && std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 6)), "integer") != 0) {
            std::fprintf(stderr, "%s row %d: the number is no integer\n", path.c_str(), row);
            right = false;
        }
        ++row;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (right && row != n) {
        std::fprintf(stderr, "%s holds %d rows, not %d\n", path.c_str(), row, n);
        right = false;
    }
    return right;
}

// The progress of one export run as the window's turns show it: their times
// and, when asked, Cancel pressed at the first turn past the given share.
class PaceWatch final : public ProgressService {
public:
    using Clock = std::chrono::steady_clock;
    explicit PaceWatch(double cancelAtPercent) : cancelAt_(cancelAtPercent), previous_(progressService()) {
        setProgressService(this);
    }
    ~PaceWatch() override { setProgressService(previous_); }
    // The run's own turns only: not the long-work runner's opening of the
    // panel nor its "..." pumps between them.
    void progressWithoutPercent(double, const std::string&, bool) override {}
    void progress(double percent, const std::string& text, bool) override {
        if (percent >= 100 || text == "...") return;
        turns.push_back(Clock::now());
        if (cancelAt_ >= 0 && percent >= cancelAt_ && !cancelled) {
            cancelled = true;
            pressed = Clock::now();
            mwAskStop();
        }
    }
    std::vector<Clock::time_point> turns;
    bool cancelled = false;
    Clock::time_point pressed;

private:
    double cancelAt_;
    ProgressService* previous_;
};

double msBetween(PaceWatch::Clock::time_point a, PaceWatch::Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

int32_t tableRows(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM rows", -1, &st, nullptr);
    const int32_t n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    int32_t n = 50000;
    bool small = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--small") == 0) small = true;
        else if (i > 0 && i + 1 < argc && std::strcmp(argv[i], "--rows") == 0) n = std::max(10, std::atoi(argv[++i]));
        else rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;
    if (small) n = 2000;
    const int rounds = small ? 1 : 3;

    QTemporaryDir dir;
    const StrovaneApi* api = benchdb::openStore(dir);
    if (api == nullptr) return 1;
    benchdb::makeForm();
    lookupHooks().databaseReady = [] { return true; };
    adInstallHooks();
    benchdb::logInAdmin();
    const int32_t folder = makeFolder(*api);

    BenchHost host;
    Grid grid;
    Label counter;
    MainSurface& s = mainSurface();
    s.MainGrid = &grid;
    s.RecNLab = &counter;
    RootNow.id = kMainId;
    if (!fillFolder(dir, folder, n)) {
        std::fprintf(stderr, "the folder could not be filled with %d records\n", n);
        return 1;
    }

    // The resident memory before the first export, and after the last with
    // the window closed and the run ended as the window ends it
    // (coReleaseJobMemory).
    coReleaseJobMemory();
    const long long beforeJobs = coResidentBytes();
    const std::string exported = dir.path().toStdString() + "/exported.db";
    const std::string floor = dir.path().toStdString() + "/floor.db";
    bool right = true;
    leasttime::add(
        "Export/Run", rounds,
        [&] {
            exportRun(exported, folder);
            if (ieImportForm().RunRows != n) right = false;
        },
        [&] { makeEmptyTable(exported); }, leasttime::Clock::Wall);
    leasttime::add(
        "Export/ReadAndSqliteInsert", rounds, [&] { floorRun(floor, folder); }, [&] { makeEmptyTable(floor); },
        leasttime::Clock::Wall);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The last round's tables stay: both hold every record.
    if (leasttime::ms("Export/Run") > 0 && !checkTable(exported, n)) right = false;
    if (leasttime::ms("Export/ReadAndSqliteInsert") > 0 && !checkTable(floor, n)) right = false;
    // The run's pace: a whole run watched, then one cancelled half-way.
    double firstTurn = 0, longestGap = 0, cancelToEnd = 0;
    int32_t rowsAfterCancel = -1;
    {
        makeEmptyTable(exported);
        PaceWatch watch(-1);
        const auto start = PaceWatch::Clock::now();
        exportRun(exported, folder);
        const auto end = PaceWatch::Clock::now();
        watch.turns.push_back(end);
        if (watch.turns.size() > 1) firstTurn = msBetween(start, watch.turns.front());
        for (size_t i = 1; i < watch.turns.size(); ++i)
            longestGap = std::max(longestGap, msBetween(watch.turns[i - 1], watch.turns[i]));
    }
    {
        makeEmptyTable(exported);
        PaceWatch watch(small ? 0.0 : 49.0);
        exportRun(exported, folder);
        const auto end = PaceWatch::Clock::now();
        if (watch.cancelled) cancelToEnd = msBetween(watch.pressed, end);
        rowsAfterCancel = tableRows(exported);
        if (!watch.cancelled || !ieImportForm().RunCancelled || rowsAfterCancel != 0) {
            std::fprintf(stderr, "the cancelled export left %d rows (cancelled: %d)\n", rowsAfterCancel,
                         watch.cancelled ? 1 : 0);
            right = false;
        }
    }
    ieUnloadImportForm();
    coReleaseJobMemory();
    const long long afterJobs = coResidentBytes();
    api->ffClose();
    if (!right) {
        std::fprintf(stderr, "the export did not write every record as a row with its six values\n");
        return 1;
    }
    std::printf("%d records x %d values, least of %d rounds, elapsed time\n", n, kColumns, rounds);
    std::printf("export run:                       %10.1f ms\n", leasttime::ms("Export/Run"));
    std::printf("record reads + SQLite insert:     %10.1f ms\n", leasttime::ms("Export/ReadAndSqliteInsert"));
    leasttime::judge("export / floor", leasttime::ratio("Export/Run", "Export/ReadAndSqliteInsert"), 2.0, !small);
    std::printf("first progress after the start:   %10.1f ms (goal: within 1000)\n", firstTurn);
    std::printf("longest gap between two turns:    %10.1f ms (goal: at most 500)\n", longestGap);
    std::printf("Cancel half-way to the run's end: %10.1f ms (goal: within 1000); rows left in the table: %d\n",
                cancelToEnd, rowsAfterCancel);
    const double mb = 1024.0 * 1024.0;
    std::printf("resident memory: before the first export %.0f MB, after the last with the window closed %.0f MB "
                "(after / before %.2f; goal: at most 1.5 times plus 100 MB)\n",
                static_cast<double>(beforeJobs) / mb, static_cast<double>(afterJobs) / mb,
                static_cast<double>(afterJobs) / static_cast<double>(std::max(beforeJobs, 1LL)));
    return 0;
}
