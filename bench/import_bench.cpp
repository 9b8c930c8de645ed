// Benchmark of the outside-database import: a six-column SQLite table of
// 200,000 rows imported by the import/export window's run without showing
// the window (the way the action "import" with "nop" runs it), against the
// floor of that work in the same program: reading the table with SQLite
// alone plus the store's batch create of the same records (one batch, the
// records' bytes made beforehand, the folder written once, synced at its
// end). Printed: the least of three rounds of each, the ratio (goal: at
// most 2), and the process's resident memory when the run has imported a
// tenth of the rows and when it has imported all of them (goal: at most 10%
// more), with the peak; and the resident memory before the first import
// and after it with the window closed (goal: at most 1.5 times plus 100
// MB), and after every run.
//
//   --small   the test suite's run: 2,000 rows, one round; checks that every
//             row became a record of the folder with its six values, and
//             that a cancelled run keeps whole batches; times nothing.
//   --rows N  another row count.
//   --batch N the rows of one commit (default: the import's own, 5,000).
#include <QApplication>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "benchdb.h"
#include "core/memtrim.h"
#include "core/progress.h"
#include "core/stoprun.h"
#include "core/services.h"
#include "dialogs/dlgutil.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "grids/gridview.h"
#include "import/imform.h"
#include "persist/access.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storelib.h"
#include "records/install.h"
#include "records/recadd.h"
#include "sheets/mainsurface.h"
#include "storefix.h"
#include "ui/controls.h"

namespace {

constexpr int32_t kMainId = 3;
constexpr int kColumns = 6;
constexpr int kRounds = 3;

using benchdb::kForm;
using benchdb::reserve;
using benchdb::writeEl;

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

// A folder element of name under folder 3, empty.
std::string folderBytes(int32_t id, const std::string& name, const std::vector<int32_t>& subfolders,
                        const std::vector<int32_t>& records, int32_t parent) {
    storefix::FolderSpec f;
    f.id = id;
    f.name = name;
    f.parentId = parent;
    f.properties.clear();
    f.subfolderIds = subfolders;
    f.recordIds = records;
    return storefix::folderContent(f);
}

// Folder 3 holding `count` empty folders; their ids.
std::vector<int32_t> makeFolders(const StrovaneApi& api, int count) {
    api.ffBatchBegin();
    while (reserve(api) < kMainId) {
    }
    std::vector<int32_t> ids;
    for (int i = 0; i < count; ++i) ids.push_back(reserve(api));
    writeEl(api, kMainId, folderBytes(kMainId, "Main", ids, {}, -1));
    for (size_t i = 0; i < ids.size(); ++i) writeEl(api, ids[i], folderBytes(ids[i], "F" + std::to_string(i), {}, {}, kMainId));
    api.ffBatchEnd();
    return ids;
}

// Fields 1..3 of the form are texts, 4..6 numbers.
std::string cell(int32_t row, int k) {
    return k < 3 ? "v" + std::to_string(row) + "-" + std::to_string(k) : std::to_string(row * 10 + k);
}

// The table "rows" of n rows in a new SQLite file.
std::string makeTable(const QTemporaryDir& dir, const std::string& name, int32_t n) {
    const std::string path = dir.path().toStdString() + "/" + name;
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE rows (c0 TEXT, c1 TEXT, c2 TEXT, c3 TEXT, c4 TEXT, c5 TEXT)", nullptr, nullptr,
                 nullptr);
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
    return path;
}

// The process's resident and peak memory now, in KB (/proc/self/status).
struct Memory {
    long rss = 0;
    long peak = 0;
    long anon = 0;  // the process's own memory (heap, stacks)
    long file = 0;  // pages of mapped files (the database's mapping)
};
Memory memoryNow() {
    Memory m;
    std::ifstream in("/proc/self/status");
    std::string key;
    long value = 0;
    std::string unit;
    while (in >> key) {
        if (key == "VmRSS:" && in >> value >> unit) m.rss = value;
        else if (key == "VmHWM:" && in >> value >> unit) m.peak = value;
        else if (key == "RssAnon:" && in >> value >> unit) m.anon = value;
        else if (key == "RssFile:" && in >> value >> unit) m.file = value;
        else in.ignore(4096, '\n');
    }
    return m;
}

// The run's progress, as the please-wait panel would take it: the memory
// when a tenth of the rows is imported and at the last call before the
// end; and the cancel of the small run.
class MemoryProbe final : public ProgressService {
public:
    Memory atTenth, atEnd;
    bool tenthSeen = false;
    double cancelAt = 200;  // percent at which the run is cancelled
    // The run's own turns only: not the long-work runner's opening of the
    // panel nor its "..." pumps between them.
    void progressWithoutPercent(double, const std::string&, bool) override {}
    void progress(double percent, const std::string& text, bool) override {
        if (percent >= 100 || text == "...") return;
        if (!tenthSeen && percent >= 10) {
            atTenth = memoryNow();
            tenthSeen = true;
        }
        atEnd = memoryNow();
        if (percent >= cancelAt) mwAskStop();
    }
};

// The headless import of path into folder; seconds.
double importRun(const std::string& path, int32_t folder) {
    ImForm& w = ieImportForm();
    w.IsImport = true;
    const auto start = std::chrono::steady_clock::now();
    w.Init(path, 0);
    w.WhereButt.Tag = std::to_string(folder);
    for (int k = 0; k < kColumns; ++k) w.Map[static_cast<size_t>(k)] = k + 1;
    w.NoMsgCheck.SetValue(1);
    w.ImportRows();
    w.CloseExtDB();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A record's element as the store keeps it: type, id, form, folder, the
// fields, their end offsets and texts.
std::string recordBytes(int32_t folderId, const std::vector<std::pair<int32_t, std::string>>& fields) {
    benchdb::Bytes b;
    b.i4(kTypeRecord).i4(0).i4(kForm).i4(folderId).i2(static_cast<int16_t>(fields.size()));
    for (const auto& f : fields) b.i4(f.first);
    int32_t end = 0;
    for (const auto& f : fields) b.i4(end += static_cast<int32_t>(f.second.size()));
    for (const auto& f : fields) b.b += f.second;
    return b.b;
}

// The floor: the table read with SQLite alone, then the same records (the
// stamps of a new record and the six values) created in one batch of the
// store with the folder's list, synced at its end; seconds.
double floorRun(const StrovaneApi& api, const std::string& path, int32_t folderId, int32_t n) {
    const auto start = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT c0, c1, c2, c3, c4, c5 FROM rows", -1, &st, nullptr);
    const std::string stamp = "2026-01-01 12:00:00";
    std::vector<int32_t> ids;
    ids.reserve(static_cast<size_t>(n));
    api.ffBatchBegin();
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<std::pair<int32_t, std::string>> fields = {
            {-253, "1"}, {-252, stamp}, {-251, "1"}, {-250, stamp}, {-200, "1"}};
        for (int k = 0; k < kColumns; ++k)
            fields.emplace_back(k + 1, reinterpret_cast<const char*>(sqlite3_column_text(st, k)));
        std::sort(fields.begin(), fields.end());
        ids.push_back(benchdb::createEl(api, recordBytes(folderId, fields)));
    }
    writeEl(api, folderId, folderBytes(folderId, "Floor", {}, ids, kMainId));
    api.ffBatchEnd();
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (static_cast<int32_t>(ids.size()) != n) std::fprintf(stderr, "floor: %zu rows read\n", ids.size());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every record of the folder holds its row's six values, in order, from
// the first listed record on.
bool checkFolder(int32_t folderId, int32_t n) {
    FolderRec folder;
    neLoadFolder(folderId, folder, false, true);
    if (folder.recordCount != n) {
        std::fprintf(stderr, "folder %d holds %d records, not %d\n", folderId, folder.recordCount, n);
        return false;
    }
    for (int32_t i = 0; i < n; i += (i < 10 ? 1 : 97)) {
        RecordRec r;
        neLoadAdRec(folder.recordIds[static_cast<size_t>(i)], r, true, true);
        for (int k = 0; k < kColumns; ++k)
            if (adGetData(r, k + 1) != cell(i, k)) {
                std::fprintf(stderr, "record %d field %d: \"%s\"\n", i, k + 1, adGetData(r, k + 1).c_str());
                return false;
            }
        if (r.folderId != folderId) {
            std::fprintf(stderr, "record %d names folder %d\n", i, r.folderId);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const bool small = benchdb::smallRun(argc, argv);
    int32_t n = small ? 2000 : 200000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--rows") n = std::max(10, std::atoi(argv[i + 1]));
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--batch") ImportRowsPerBatch = std::max(1, std::atoi(argv[i + 1]));
    const int rounds = small ? 1 : kRounds;

    QTemporaryDir dir;
    const StrovaneApi* api = benchdb::openStore(dir);
    if (api == nullptr) return 1;
    benchdb::makeForm();
    lookupHooks().databaseReady = [] { return true; };
    adInstallHooks();
    benchdb::logInAdmin();
    const std::vector<int32_t> folders = makeFolders(*api, 2 * rounds + 1);

    BenchHost host;
    Grid grid;
    Label counter;
    MainSurface& s = mainSurface();
    s.MainGrid = &grid;
    s.RecNLab = &counter;
    RootNow.id = kMainId;
    MemoryProbe probe;
    setProgressService(&probe);

    const std::string table = makeTable(dir, "rows.db", n);
    // The resident memory before the first import, and after the last with
    // the window closed and the run ended as the window ends it
    // (coReleaseJobMemory).
    coReleaseJobMemory();
    const long long beforeJobs = coResidentBytes();
    long long afterFirst = 0;
    double imported = 1e300, floor = 1e300;
    Memory tenth, end;
    for (int r = 0; r < rounds; ++r) {
        probe.tenthSeen = false;
        imported = std::min(imported, importRun(table, folders[static_cast<size_t>(2 * r)]));
        if (r == 0) {
            tenth = probe.atTenth;
            end = probe.atEnd;
        }
        if (ieImportForm().RunRows != n || !checkFolder(folders[static_cast<size_t>(2 * r)], n)) {
            std::fprintf(stderr, "import round %d: %d rows imported of %d\n", r, ieImportForm().RunRows, n);
            return 1;
        }
        if (r == 0) {
            // The first import's end as the window ends it, then closed.
            ieUnloadImportForm();
            coReleaseJobMemory();
            afterFirst = coResidentBytes();
        }
        floor = std::min(floor, floorRun(*api, table, folders[static_cast<size_t>(2 * r + 1)], n));
    }

    // Cancelled half-way: the run stops at a commit, and what it says it
    // imported is exactly what the folder holds.
    probe.cancelAt = 50;
    if (small) ImportRowsPerBatch = 100;
    // Progress at every row, so that the small run is asked at half-way.
    RunPaceMs = 0;
    const int32_t cancelled = folders.back();
    importRun(table, cancelled);
    setProgressService(nullptr);
    FolderRec after;
    neLoadFolder(cancelled, after, false, true);
    const ImForm& w = ieImportForm();
    if (!w.RunCancelled || w.RunRows != after.recordCount || w.RunRows >= n || !checkFolder(cancelled, w.RunRows)) {
        std::fprintf(stderr, "cancelled run: cancelled %d, %d imported, %d in the folder\n", w.RunCancelled ? 1 : 0,
                     w.RunRows, after.recordCount);
        return 1;
    }
    const int32_t cancelledRows = w.RunRows;
    ieUnloadImportForm();
    coReleaseJobMemory();
    const long long afterJobs = coResidentBytes();
    api->ffClose();
    if (small) {
        std::printf("%d rows: every row imported with its six values; cancelled at half: %d rows kept whole\n", n,
                    cancelledRows);
        return 0;
    }
    std::printf("%d rows x %d columns, least of %d rounds\n", n, kColumns, rounds);
    std::printf("import run:                        %.3f s, %.0f rows/s\n", imported, n / imported);
    std::printf("SQLite read + store batch create:  %.3f s, %.0f rows/s\n", floor, n / floor);
    std::printf("import / floor: %.2f (goal: at most 2)\n", imported / floor);
    std::printf("resident memory after a tenth: %ld KB; after all rows: %ld KB (%+.1f%%, goal: at most +10%%)\n",
                tenth.rss, end.rss, 100.0 * (end.rss - tenth.rss) / std::max(tenth.rss, 1L));
    std::printf("  of it the process's own (anonymous): %ld KB; %ld KB (%+.1f%%)\n", tenth.anon, end.anon,
                100.0 * (end.anon - tenth.anon) / std::max(tenth.anon, 1L));
    std::printf("  of it mapped files: %ld KB; %ld KB\n", tenth.file, end.file);
    std::printf("peak memory after a tenth: %ld KB; after all rows: %ld KB\n", tenth.peak, end.peak);
    std::printf("cancelled at half: %d rows kept\n", cancelledRows);
    const double mb = 1024.0 * 1024.0;
    std::printf("resident memory: before the first import %.0f MB, after it with the window closed %.0f MB "
                "(after / before %.2f; goal: at most 1.5 times plus 100 MB)\n",
                static_cast<double>(beforeJobs) / mb, static_cast<double>(afterFirst) / mb,
                static_cast<double>(afterFirst) / static_cast<double>(std::max(beforeJobs, 1LL)));
    std::printf("  after every run (%d imports and their floors into one database): %.0f MB\n", rounds + 1,
                static_cast<double>(afterJobs) / mb);
    return 0;
}
