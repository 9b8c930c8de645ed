// One record added, cloned, moved and deleted the way the program does it
// (adAddRecord, adCloneRecords, adMoveRecords, cmdDeleteRecords: each one
// durable change of the store: a small one is a frame of the journal's log,
// synced; a larger one saves old bytes and syncs journal and file) in
// folders of
// 10,000, 100,000 and 1,000,000 records, beside SQLite's autocommit insert and
// delete of one row of about the same size into a table of as many rows
// (journal_mode=DELETE, synchronous=FULL: SQLite's defaults), in one run.
//
// Each database is made in set-up (one batch, not timed) in the temporary
// folder (TMPDIR, default /tmp: the syncs go to that disk): folder 3 holds
// "Big" (n records of a form of eight fields) and "Other" (empty). Timed,
// per operation, wall time (the syncs are the cost a user waits for):
//   add     one new record in Big;
//   clone   a copy of Big's last record into Big;
//   move    Big's last record into Other, then back (two operations);
//   delete  the records the adds and clones made, last first.
// Beside them, in the same folder, the floor the add is held to: a 4 KiB
// write and a sync to each of two files (as a journal and a database that
// are both synced would make).
// The summary gives milliseconds per operation at every size, the growth
// from the smallest to the largest size (goal for the add: at most 1.2),
// the add over the floor (goal: at most 1.5), SQLite's time over the
// store's (goal: at least 1), and the minor page faults and resident memory
// gained per add. The folder is held before the adds, as the program holds
// the folder it shows. Google Benchmark's own runs of add and of SQLite's
// insert at the largest size follow.
//
// Options besides Google Benchmark's own:
//   --ops=N     operations of each kind per size (100)
//   --sizes=a,b,c  folder sizes (10000,100000,1000000)
//   --rounds=N  every size measured N times on a fresh database (3); each
//               figure is the least of its rounds, so a moment when other
//               work held the processor or the disk does not decide it
//   --small     the test suite's run: 1,000 and 3,000 records, a few of each
//               operation; checks the folders' lists, the records' folders
//               and SQLite's row counts, times nothing (exit status 1 on a
//               mismatch)
#include <QApplication>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "benchdb.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storelib.h"
#include "records/fieldvalues.h"
#include "records/folderops.h"
#include "records/install.h"
#include "records/recadd.h"
#include "storefix.h"
#include "views/delcmds.h"

namespace {

using benchdb::kFields;
using benchdb::kForm;
using benchdb::reserve;
using benchdb::writeEl;
constexpr int32_t kMainId = 3;

struct Db {
    int32_t big = 0, other = 0;
};

Db makeDatabase(const StrovaneApi& api, int32_t n) {
    Db db;
    api.ffBatchBegin();
    while (reserve(api) < kMainId) {
    }
    db.big = reserve(api);
    db.other = reserve(api);
    std::vector<int32_t> ids;
    ids.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = reserve(api);
        std::vector<storefix::Field> fields;
        for (int f = 0; f < kFields; ++f) fields.emplace_back(f + 1, benchdb::fieldText(i, f));
        writeEl(api, id, storefix::recordContent(id, kForm, db.big, fields));
        ids.push_back(id);
    }
    storefix::FolderSpec main;
    main.id = kMainId;
    main.name = "Main";
    main.parentId = -1;
    main.properties.clear();
    main.subfolderIds = {db.big, db.other};
    writeEl(api, kMainId, storefix::folderContent(main));
    storefix::FolderSpec big;
    big.id = db.big;
    big.name = "Big";
    big.properties.clear();
    big.recordIds = ids;
    writeEl(api, db.big, storefix::folderContent(big));
    storefix::FolderSpec other;
    other.id = db.other;
    other.name = "Other";
    other.properties.clear();
    writeEl(api, db.other, storefix::folderContent(other));
    api.ffBatchEnd();
    return db;
}

FolderRec folderNow(int32_t id) {
    FolderRec f;
    neLoadFolderRaw(id, f);
    return f;
}

// The last id of the folder's list, read where the program holds it (a
// copy of a list of 100,000 ids would be timed with the operation).
int32_t lastRecord(int32_t folderId) {
    FolderRec head;
    neLoadFolderHeadRaw(folderId, head);
    const FolderRec* f = neFolderHeld(folderId);
    if (f == nullptr) f = &head;
    const auto n = static_cast<size_t>(std::max(f->recordCount, 0));
    return n > 0 && f->recordIds.size() >= n ? f->recordIds[n - 1] : 0;
}

int32_t recordFolder(int32_t id) {
    RecordRec r;
    neLoadAdRec(id, r, false, false);
    return adRecordFolderId(r);
}

// The program's four operations on one record.
int32_t addOne(const Db& db) { return adAddRecord(db.big, kForm, -1, -1, -1, "", 0).id; }
bool cloneLast(const Db& db) { return adCloneRecords({lastRecord(db.big)}, db.big, -1, -1) != 0; }
bool moveOne(int32_t id, int32_t from, int32_t to) {
    int32_t source = from;
    return adMoveRecords({id}, to, -1, source) != 0;
}
bool deleteOne(int32_t folderId, int32_t id) {
    FolderRec f = folderNow(folderId);
    return cmdDeleteRecords(f, {id}, -1, false, false);
}

// SQLite beside it: one table of n rows of about a record's size.
struct Lite {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* erase = nullptr;
    int64_t next = 0;
    ~Lite() {
        sqlite3_finalize(insert);
        sqlite3_finalize(erase);
        sqlite3_close(db);
    }
    bool open(const std::string& path, int32_t n, size_t rowBytes) {
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "CREATE TABLE rec(id INTEGER PRIMARY KEY, content BLOB)", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO rec(id, content) VALUES(?, ?)", -1, &insert, nullptr);
        sqlite3_prepare_v2(db, "DELETE FROM rec WHERE id = ?", -1, &erase, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int32_t i = 0; i < n; ++i) put(rowBytes);
        return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    bool put(size_t rowBytes) {
        const std::string content(rowBytes, static_cast<char>('a' + next % 26));
        sqlite3_bind_int64(insert, 1, ++next);
        sqlite3_bind_blob(insert, 2, content.data(), static_cast<int>(content.size()), SQLITE_TRANSIENT);
        const bool ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
        return ok;
    }
    bool drop(int64_t id) {
        sqlite3_bind_int64(erase, 1, id);
        const bool ok = sqlite3_step(erase) == SQLITE_DONE && sqlite3_changes(db) == 1;
        sqlite3_reset(erase);
        return ok;
    }
    int64_t rows() {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM rec", -1, &s, nullptr);
        int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return n;
    }
};

// The content size of a record as the fixture writes it (the SQLite rows
// get as many bytes).
size_t recordBytes() {
    std::vector<storefix::Field> fields;
    for (int f = 0; f < kFields; ++f) fields.emplace_back(f + 1, benchdb::fieldText(500, f));
    return storefix::recordContent(1000, kForm, 4, fields).size();
}

// Seconds per operation, wall time (with the waits for the disk) and
// processor time of the thread (the work, system calls included).
struct Cost {
    double wall = 0, cpu = 0;
};
struct Stopwatch {
    std::chrono::steady_clock::time_point w0 = std::chrono::steady_clock::now();
    double c0 = benchdb::threadSeconds();
    Cost per(double ops) const {
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count() / ops,
                (benchdb::threadSeconds() - c0) / ops};
    }
};

struct Figures {
    int32_t n = 0;
    Cost add, clone, move, del, liteInsert, liteDelete, floor;
    double addFaults = 0;   // minor page faults of the thread per add
    double addGrowthKb = 0; // resident memory gained per add, KiB
};

// Minor page faults of the running thread so far.
long threadFaults() {
    rusage ru{};
    getrusage(RUSAGE_THREAD, &ru);
    return ru.ru_minflt;
}

// Resident memory of the process, KiB.
long residentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The floor of one durable change: a 4 KiB write and a sync to each of two
// files in dir (the journal, then the database, as an add makes them),
// ops times; per operation.
Cost twoSyncedWrites(const QTemporaryDir& dir, int ops) {
    const std::string a = (dir.path() + "/floor-a").toStdString();
    const std::string b = (dir.path() + "/floor-b").toStdString();
    const int fa = ::open(a.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const int fb = ::open(b.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    std::vector<char> page(4096, 'x');
    bool ok = fa >= 0 && fb >= 0;
    // The files exist and are synced before the timing, as the journal and
    // the database are.
    for (int fd : {fa, fb})
        ok = ok && ::pwrite(fd, page.data(), page.size(), 0) == 4096 && ::fsync(fd) == 0;
    Stopwatch t;
    for (int i = 0; ok && i < ops; ++i) {
        page[0] = static_cast<char>('a' + i % 26);
        for (int fd : {fa, fb})
            ok = ok && ::pwrite(fd, page.data(), page.size(), 0) == 4096 && ::fsync(fd) == 0;
    }
    Cost c = t.per(ops);
    if (fa >= 0) ::close(fa);
    if (fb >= 0) ::close(fb);
    if (!ok) {
        std::fprintf(stderr, "the synced writes of the floor failed\n");
        c = Cost{};
    }
    return c;
}

int failures = 0;
void check(bool ok, const char* what, int32_t n) {
    if (ok) return;
    std::fprintf(stderr, "check failed at %d records: %s\n", n, what);
    ++failures;
}

// Runs every operation ops times on a fresh database of n records.
Figures runSize(int32_t n, int ops) {
    Figures fig;
    fig.n = n;
    QTemporaryDir dir;
    const StrovaneApi* api = benchdb::openStore(dir);
    if (api == nullptr) {
        ++failures;
        return fig;
    }
    // What the program forgets when it closes a database: element types and
    // readability are cached by id, and the next database reuses the ids.
    neClearModel();
    const Db db = makeDatabase(*api, n);

    fig.floor = twoSyncedWrites(dir, ops);
    // The folder held as the program holds the folder it shows (an add
    // into it does not read its list).
    check(folderNow(db.big).recordCount == n, "the folder lists the records made", n);

    // Faults and resident memory are counted from the second add on: the
    // first one grows the held lists' capacity (doubled, so once in as many
    // adds as the folder holds records).
    std::vector<int32_t> made;
    long faults0 = 0, resident0 = 0;
    Stopwatch t;
    for (int i = 0; i < ops; ++i) {
        made.push_back(addOne(db));
        if (i == 0) {
            faults0 = threadFaults();
            resident0 = residentKb();
        }
    }
    fig.add = t.per(ops);
    const double counted = std::max(1, ops - 1);
    fig.addFaults = static_cast<double>(threadFaults() - faults0) / counted;
    fig.addGrowthKb = static_cast<double>(residentKb() - resident0) / counted;
    check(std::find(made.begin(), made.end(), 0) == made.end(), "every add made a record", n);
    check(lastRecord(db.big) == made.back(), "the last add ends the folder's list", n);
    check(recordFolder(made.back()) == db.big, "the added record names its folder", n);

    t = Stopwatch{};
    for (int i = 0; i < ops; ++i) check(cloneLast(db), "clone", n);
    fig.clone = t.per(ops);
    check(folderNow(db.big).recordCount == n + 2 * ops, "the folder lists the adds and clones", n);
    for (int i = 0; i < ops; ++i) made.push_back(folderNow(db.big).recordIds[static_cast<size_t>(n + ops + i)]);

    t = Stopwatch{};
    for (int i = 0; i < ops; ++i) {
        const int32_t id = lastRecord(db.big);
        check(moveOne(id, db.big, db.other), "move out", n);
        check(moveOne(id, db.other, db.big), "move back", n);
    }
    fig.move = t.per(2.0 * ops);
    check(folderNow(db.other).recordCount == 0, "the moves came back", n);
    check(recordFolder(lastRecord(db.big)) == db.big, "the moved record names its folder", n);

    t = Stopwatch{};
    for (auto it = made.rbegin(); it != made.rend(); ++it) check(deleteOne(db.big, *it), "delete", n);
    fig.del = t.per(static_cast<double>(made.size()));
    check(folderNow(db.big).recordCount == n, "the deletes took the records out", n);
    check(!neIsRecordReadable(made.front()), "a deleted record is gone", n);
    api->ffClose();

    Lite lite;
    if (!lite.open((dir.path() + "/lite.db").toStdString(), n, recordBytes())) {
        check(false, "SQLite table", n);
        return fig;
    }
    const int64_t first = lite.next + 1;
    Stopwatch u;
    for (int i = 0; i < ops; ++i) check(lite.put(recordBytes()), "SQLite insert", n);
    fig.liteInsert = u.per(ops);
    u = Stopwatch{};
    for (int i = 0; i < ops; ++i) check(lite.drop(first + i), "SQLite delete", n);
    fig.liteDelete = u.per(ops);
    check(lite.rows() == n, "SQLite rows", n);
    return fig;
}

// Google Benchmark's runs at the largest size.
int32_t gLargest = 100000;

void BM_AddRecord(benchmark::State& state) {
    QTemporaryDir dir;
    const StrovaneApi* api = benchdb::openStore(dir);
    if (api == nullptr) return;
    neClearFolderCache();
    neClearRecordCache();
    const Db db = makeDatabase(*api, gLargest);
    for (auto _ : state) benchmark::DoNotOptimize(addOne(db));
    api->ffClose();
}

void BM_SqliteInsert(benchmark::State& state) {
    QTemporaryDir dir;
    Lite lite;
    if (!lite.open((dir.path() + "/lite.db").toStdString(), gLargest, recordBytes())) return;
    for (auto _ : state) benchmark::DoNotOptimize(lite.put(recordBytes()));
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    bool small = false;
    int ops = 100;
    int rounds = 3;
    std::vector<int32_t> sizes = {10000, 100000, 1000000};
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--small") == 0) {
            small = true;
        } else if (std::strncmp(argv[i], "--ops=", 6) == 0) {
            ops = std::max(1, std::atoi(argv[i] + 6));
        } else if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
        } else if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
            sizes.clear();
            for (const char* p = argv[i] + 8; *p != '\0';) {
                sizes.push_back(std::atoi(p));
                p = std::strchr(p, ',');
                if (p == nullptr) break;
                ++p;
            }
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (small) {
        sizes = {1000, 3000};
        ops = 5;
        rounds = 1;
    }
    benchdb::makeForm();
    lookupHooks().databaseReady = [] { return true; };
    lookupHooks().folderAccess = [](int32_t) -> int16_t { return 3; };
    adInstallHooks();
    benchdb::logInAdmin();

    std::vector<Figures> figures;
    for (int32_t n : sizes) figures.push_back(runSize(n, ops));
    for (int r = 1; r < rounds; ++r) {
        for (Figures& best : figures) {
            const Figures f = runSize(best.n, ops);
            for (auto m : {&Figures::add, &Figures::clone, &Figures::move, &Figures::del, &Figures::liteInsert,
                           &Figures::liteDelete, &Figures::floor}) {
                (best.*m).wall = std::min((best.*m).wall, (f.*m).wall);
                (best.*m).cpu = std::min((best.*m).cpu, (f.*m).cpu);
            }
            best.addFaults = std::min(best.addFaults, f.addFaults);
            best.addGrowthKb = std::min(best.addGrowthKb, f.addGrowthKb);
        }
    }
    if (failures > 0) return 1;
    if (small) {
        std::printf("checks passed at %d and %d records\n", sizes.front(), sizes.back());
        return 0;
    }

    for (int k = 0; k < 2; ++k) {
        const auto of = [k](const Cost& c) { return k == 0 ? c.wall : c.cpu; };
        std::printf("\nms per operation, %s (each a durable change; least of %d rounds)\n",
                    k == 0 ? "wall time" : "processor time of the thread", rounds);
        std::printf("%9s %8s %8s %8s %8s %10s %10s %8s %9s\n", "records", "add", "clone", "move", "delete",
                    "sql insert", "sql delete", "2 syncs", "add/syncs");
        for (const Figures& f : figures)
            std::printf("%9d %8.3f %8.3f %8.3f %8.3f %10.3f %10.3f %8.3f %9.2f\n", f.n, of(f.add) * 1e3,
                        of(f.clone) * 1e3, of(f.move) * 1e3, of(f.del) * 1e3, of(f.liteInsert) * 1e3,
                        of(f.liteDelete) * 1e3, of(f.floor) * 1e3, of(f.add) / of(f.floor));
        const Figures& a = figures.front();
        const Figures& z = figures.back();
        std::printf("growth %d -> %d: add %.2f (goal <= 1.2), clone %.2f, move %.2f, delete %.2f\n", a.n, z.n,
                    of(z.add) / of(a.add), of(z.clone) / of(a.clone), of(z.move) / of(a.move), of(z.del) / of(a.del));
        if (k == 0)
            std::printf("add over two synced 4 KiB writes (goal <= 1.5): %.2f at %d, %.2f at %d\n",
                        of(a.add) / of(a.floor), a.n, of(z.add) / of(z.floor), z.n);
        std::printf("SQLite / store at %d (goal >= 1): insert/add %.2f, insert/clone %.2f, delete/delete %.2f, "
                    "delete/move %.2f\n",
                    z.n, of(z.liteInsert) / of(z.add), of(z.liteInsert) / of(z.clone), of(z.liteDelete) / of(z.del),
                    of(z.liteDelete) / of(z.move));
    }
    std::printf("\nper add (least of the rounds): minor page faults");
    for (const Figures& f : figures) std::printf(", %.1f at %d", f.addFaults, f.n);
    std::printf("; resident memory gained, KiB");
    for (const Figures& f : figures) std::printf(", %.2f at %d", f.addGrowthKb, f.n);
    std::printf("\n\n");

    gLargest = sizes.back();
    benchmark::RegisterBenchmark("AddRecord", BM_AddRecord)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("SqliteInsert", BM_SqliteInsert)->Unit(benchmark::kMillisecond)->UseRealTime();
    int restc = static_cast<int>(rest.size());
    benchmark::Initialize(&restc, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
