// Store benchmark: the record store against SQLite on the same work, and the
// growth of one element operation's time with the number of elements.
//
// Work: create n record-like elements of about 500 bytes, read all of them in
// random order, rewrite 10% with longer contents, delete half, compact (the
// store's compacted copy, ffProDefragment2, against SQLite's VACUUM). At two
// durability levels:
//   durable: the store with its journal, every call synced, against SQLite's
//            rollback journal with synchronous=FULL, every statement its own
//            transaction;
//   fast:    SQLite with synchronous=OFF and each phase in one transaction
//            (its journal is written but never synced: safe from a crash of
//            the process, not from a power loss), against the store's batch
//            mode at the same durability: one journal per phase, written but
//            not synced (the library's sync switch off). Beside it: the
//            store's batch synced at its end (safe from a power loss too,
//            so stronger than SQLite's OFF), and the store without journal
//            call by call (each call reaches the file before it returns);
//   synced batch: the store's batch synced at its end against SQLite's
//            rollback journal with synchronous=FULL and each phase in one
//            transaction (its journal and file synced at the commit): the
//            same promise, both safe from a power loss.
// Compaction runs outside any transaction or batch (VACUUM cannot run inside
// one; the compacted copy is a new file that needs no journal); the store
// syncs the copy once at its end at both levels, SQLite syncs its VACUUM
// at the durable level only.
// Every engine works in a fresh file in the temporary folder (TMPDIR).
// The ratios printed are SQLite time / store time per phase, by elapsed and
// by processor time, followed by the store's system calls per operation.
//
// Options besides Google Benchmark's own:
//   --n=N            elements of the fast level (100000)
//   --durable-n=N    elements of the durable level (100000; every write is
//                    synced, so this level runs for a long time)
//   --scale-max=N    largest element count of the growth runs (1000000)
//   --rounds=N       rounds of the work per runner (3), each on a fresh file;
//                    per phase the least elapsed and the least processor
//                    time are kept, as the other benchmarks keep the least of
//                    their repetitions (a round that met a slow flush of the
//                    disk or a busy core does not decide the ratio)
//   --small          the test suite's run: small counts, then one operation's
//                    time on 4,000 and on 40,000 elements, printed only
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "file.h"
#include "journal.h"
#include "strovane.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

long gN = 100000;
long gDurableN = 100000;
long gScaleMax = 1000000;
long gRounds = 3;

std::string tempFolder() {
    static std::string dir = [] {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/storebench-XXXXXX";
        if (!mkdtemp(tmpl.data())) {
            std::perror("mkdtemp");
            std::exit(2);
        }
        return tmpl;
    }();
    return dir;
}

// A record-like content: the record type word, then bytes of a text-like
// spread; about `size` bytes.
std::string recordContent(std::mt19937& rng, size_t size) {
    std::string s(size, '\0');
    const uint32_t type = 0x30000003;
    std::memcpy(s.data(), &type, 4);
    for (size_t i = 4; i < size; ++i) s[i] = static_cast<char>('a' + rng() % 26);
    return s;
}

// The operations both engines offer.
class Engine {
public:
    virtual ~Engine() = default;
    virtual void open(const std::string& path) = 0;
    virtual int64_t create(const std::string& content) = 0;
    virtual size_t read(int64_t id, std::string& out) = 0;
    virtual void update(int64_t id, const std::string& content) = 0;
    virtual void remove(int64_t id) = 0;
    // Compacts the database (the timed part).
    virtual void compact() = 0;
    // Goes on with the compacted database (not timed).
    virtual void useCompacted() {}
    virtual void bulkBegin() {}
    virtual void bulkEnd() {}
    virtual void close() = 0;
};

enum class StoreMode { durable, fast, batch, batchNoSync };

class StoreEngine : public Engine {
public:
    explicit StoreEngine(StoreMode mode) : mode_(mode) {}
    ~StoreEngine() override {
        std::error_code ec;
        if (!compacted_.empty()) fs::remove(compacted_, ec);
    }
    void open(const std::string& path) override {
        compacted_ = path + ".compact";
        strovane::setRealSync(mode_ != StoreMode::batchNoSync);
        strovane::flJournalSetEnabled(mode_ != StoreMode::fast);
        ffCreate(path.c_str());
        int32_t w0 = 200, w1 = 101, w2 = 0, w3 = 0;
        ffWriteHeadBytes(&w0, &w1, &w2, &w3);
        int32_t slack = 400;  // as the program sets it
        ffSetMaxFreeSpaceAfterEl(&slack);
    }
    int64_t create(const std::string& content) override {
        ffCreateElBegin();
        int32_t n = static_cast<int32_t>(content.size());
        ffOutArr(content.data(), &n);
        int32_t id = 0;
        ffCreateElEnd(&id);
        return id;
    }
    size_t read(int64_t id64, std::string& out) override {
        int32_t id = static_cast<int32_t>(id64), ok = 0;
        ffReadElBegin(&id, &ok);
        int32_t n = static_cast<int32_t>(out.size());
        if (ok == 1) ffInArr(out.data(), &n);
        ffReadElEnd();
        return ok == 1 ? out.size() : 0;
    }
    void update(int64_t id64, const std::string& content) override {
        int32_t id = static_cast<int32_t>(id64);
        ffUpdateElBegin();
        int32_t n = static_cast<int32_t>(content.size());
        ffOutArr(content.data(), &n);
        ffUpdateElEnd(&id);
    }
    void remove(int64_t id64) override {
        int32_t id = static_cast<int32_t>(id64);
        ffDeleteEl(&id);
    }
    // The compacted copy beside the database; the progress callback counts
    // its calls, as a progress bar would be fed.
    void compact() override {
        int32_t result = -1;
        ffProDefragment2(compacted_.c_str(), &StoreEngine::progress, &progressCalls_, &result);
        if (result != 0) {
            std::fprintf(stderr, "store: the compacted copy failed (result %d)\n", result);
            std::exit(2);
        }
        benchmark::DoNotOptimize(progressCalls_);
    }
    // Closes the database and opens the compacted copy in its place.
    void useCompacted() override {
        ffClose();
        int32_t w2 = 0, w3 = 0, mode = 0;
        ffOpen(compacted_.c_str(), &w2, &w3, &mode);
        if (mode != 1) {
            std::fprintf(stderr, "store: the compacted copy does not open (mode %d)\n", mode);
            std::exit(2);
        }
    }
    void bulkBegin() override {
        if (batched()) ffBatchBegin();
    }
    void bulkEnd() override {
        if (batched()) ffBatchEnd();
    }
    void close() override {
        ffClose();
        strovane::flJournalSetEnabled(true);
        strovane::setRealSync(true);
    }

private:
    bool batched() const { return mode_ == StoreMode::batch || mode_ == StoreMode::batchNoSync; }
    static void progress(void* ctx, int32_t* answer, int32_t*) {
        ++*static_cast<long*>(ctx);
        *answer = 0;
    }
    StoreMode mode_;
    std::string compacted_;
    long progressCalls_ = 0;
};

class SqliteEngine : public Engine {
public:
    // durable: synchronous=FULL; oneTransaction: each phase one transaction
    // (else every statement its own).
    SqliteEngine(bool durable, bool oneTransaction) : durable_(durable), oneTransaction_(oneTransaction) {}
    ~SqliteEngine() override { close(); }
    void open(const std::string& path) override {
        fs::remove(path);
        fs::remove(path + "-journal");
        check(sqlite3_open(path.c_str(), &db_));
        exec("PRAGMA journal_mode=DELETE");
        exec(durable_ ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
        exec("CREATE TABLE el(id INTEGER PRIMARY KEY, content BLOB)");
        insert_ = prepare("INSERT INTO el(content) VALUES(?)");
        select_ = prepare("SELECT content FROM el WHERE id=?");
        update_ = prepare("UPDATE el SET content=? WHERE id=?");
        delete_ = prepare("DELETE FROM el WHERE id=?");
    }
    int64_t create(const std::string& content) override {
        sqlite3_bind_blob(insert_, 1, content.data(), static_cast<int>(content.size()), SQLITE_STATIC);
        step(insert_);
        return sqlite3_last_insert_rowid(db_);
    }
    size_t read(int64_t id, std::string& out) override {
        sqlite3_bind_int64(select_, 1, id);
        size_t n = 0;
        if (sqlite3_step(select_) == SQLITE_ROW) {
            n = static_cast<size_t>(sqlite3_column_bytes(select_, 0));
            std::memcpy(out.data(), sqlite3_column_blob(select_, 0), std::min(n, out.size()));
        }
        sqlite3_reset(select_);
        return n;
    }
    void update(int64_t id, const std::string& content) override {
        sqlite3_bind_blob(update_, 1, content.data(), static_cast<int>(content.size()), SQLITE_STATIC);
        sqlite3_bind_int64(update_, 2, id);
        step(update_);
    }
    void remove(int64_t id) override {
        sqlite3_bind_int64(delete_, 1, id);
        step(delete_);
    }
    void compact() override { exec("VACUUM"); }
    void bulkBegin() override {
        if (oneTransaction_) exec("BEGIN");
    }
    void bulkEnd() override {
        if (oneTransaction_) exec("COMMIT");
    }
    void close() override {
        for (sqlite3_stmt* s : {insert_, select_, update_, delete_}) sqlite3_finalize(s);
        insert_ = select_ = update_ = delete_ = nullptr;
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) {
            std::fprintf(stderr, "sqlite: %s\n", db_ ? sqlite3_errmsg(db_) : "open failed");
            std::exit(2);
        }
    }
    void exec(const char* sql) { check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        check(sqlite3_prepare_v2(db_, sql, -1, &s, nullptr));
        return s;
    }
    void step(sqlite3_stmt* s) {
        if (sqlite3_step(s) != SQLITE_DONE) check(SQLITE_ERROR);
        sqlite3_reset(s);
    }
    bool durable_;
    bool oneTransaction_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* update_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
};

// Seconds of each phase of the work.
struct PhaseTimes {
    double create = 0, read = 0, rewrite = 0, remove = 0, compact = 0;
    double total() const { return create + read + rewrite + remove + compact; }
};

double since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

std::map<std::string, PhaseTimes>& results() {
    static std::map<std::string, PhaseTimes> r;
    return r;
}

// Processor time of the phases (this thread, system calls included, waits
// for the disk not): the figure that holds on a machine shared with other
// work, where the elapsed time of the fast level mostly measures the queue.
std::map<std::string, PhaseTimes>& cpuResults() {
    static std::map<std::string, PhaseTimes> r;
    return r;
}

double cpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The store's system calls in one phase (create, read, rewrite, delete) and
// the number of element operations it made.
struct PhaseCalls {
    strovane::FileCalls calls;
    long ops = 0;
};
std::map<std::string, std::array<PhaseCalls, 4>>& calls() {
    static std::map<std::string, std::array<PhaseCalls, 4>> c;
    return c;
}

// Counts the system calls of one phase: from construction to done().
class PhaseCounter {
public:
    PhaseCounter(const std::string& name, int phase, long ops) : name_(name), phase_(phase), ops_(ops) {
        strovane::flResetFileCalls();
    }
    void done() {
        if (name_.rfind("store", 0) == 0) calls()[name_][size_t(phase_)] = PhaseCalls{strovane::flFileCalls(), ops_};
    }

private:
    std::string name_;
    int phase_;
    long ops_;
};

// Writes and removes a scratch file of `bytes` in the temporary folder (not
// timed). Memory the system hands out for the first time costs far more than
// memory it got back a moment ago (on a virtual machine, many times more), and
// each runner frees its files for the next: without this the runner that
// comes first pays for all. Every runner starts from the same state instead.
void primeMemory(size_t bytes) {
    const std::string path = tempFolder() + "/prime.bin";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::vector<char> chunk(size_t(1) << 20, 'p');
    for (size_t done = 0; done < bytes; done += chunk.size()) std::fwrite(chunk.data(), 1, chunk.size(), f);
    std::fclose(f);
    std::remove(path.c_str());
}

// Runs the work on a fresh file; aborts when a read does not give back what
// was written.
PhaseTimes runWork(Engine& e, const std::string& name, long n) {
    primeMemory(std::max<size_t>(size_t(64) << 20, size_t(n) * 2000));
    const std::string path = tempFolder() + "/" + name + ".db";
    std::mt19937 rng(12345);
    std::vector<std::string> contents(static_cast<size_t>(n));
    for (auto& c : contents) c = recordContent(rng, 450 + rng() % 101);
    std::vector<int64_t> ids(static_cast<size_t>(n));
    PhaseTimes t, cpu;
    e.open(path);

    PhaseCounter createCalls(name, 0, n);
    auto t0 = Clock::now();
    double c0 = cpuNow();
    e.bulkBegin();
    for (long i = 0; i < n; ++i) ids[size_t(i)] = e.create(contents[size_t(i)]);
    e.bulkEnd();
    t.create = since(t0);
    cpu.create = cpuNow() - c0;
    createCalls.done();

    std::vector<size_t> order(static_cast<size_t>(n));
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    std::string buf;
    PhaseCounter readCalls(name, 1, n);
    t0 = Clock::now();
    c0 = cpuNow();
    size_t bytes = 0;
    for (size_t i : order) {
        buf.resize(contents[i].size());
        bytes += e.read(ids[i], buf);
        if (buf != contents[i]) {
            std::fprintf(stderr, "%s: element %zu reads back wrong\n", name.c_str(), i);
            std::exit(2);
        }
    }
    t.read = since(t0);
    cpu.read = cpuNow() - c0;
    readCalls.done();
    benchmark::DoNotOptimize(bytes);

    PhaseCounter rewriteCalls(name, 2, long(order.size() / 10));
    t0 = Clock::now();
    c0 = cpuNow();
    e.bulkBegin();
    for (size_t k = 0; k < order.size() / 10; ++k) {
        const size_t i = order[k];
        contents[i] += recordContent(rng, 50 + rng() % 200).substr(4);
        e.update(ids[i], contents[i]);
    }
    e.bulkEnd();
    t.rewrite = since(t0);
    cpu.rewrite = cpuNow() - c0;
    rewriteCalls.done();

    std::shuffle(order.begin(), order.end(), rng);
    PhaseCounter deleteCalls(name, 3, long(order.size() / 2));
    t0 = Clock::now();
    c0 = cpuNow();
    e.bulkBegin();
    for (size_t k = 0; k < order.size() / 2; ++k) e.remove(ids[order[k]]);
    e.bulkEnd();
    t.remove = since(t0);
    cpu.remove = cpuNow() - c0;
    deleteCalls.done();

    t0 = Clock::now();
    c0 = cpuNow();
    e.compact();
    t.compact = since(t0);
    cpu.compact = cpuNow() - c0;
    e.useCompacted();

    // The survivors still read back from the compacted database (outside the
    // timing), and the deleted elements are gone.
    for (size_t k = order.size() / 2; k < order.size(); k += 97) {
        const size_t i = order[k];
        buf.resize(contents[i].size());
        e.read(ids[i], buf);
        if (buf != contents[i]) {
            std::fprintf(stderr, "%s: element %zu reads back wrong after compaction\n",
                         name.c_str(), i);
            std::exit(2);
        }
    }
    for (size_t k = 0; k < order.size() / 2; k += 97) {
        buf.assign(1, '\0');
        if (e.read(ids[order[k]], buf) != 0) {
            std::fprintf(stderr, "%s: deleted element %zu is back after compaction\n",
                         name.c_str(), order[k]);
            std::exit(2);
        }
    }
    e.close();
    fs::remove(path);
    cpuResults()[name] = cpu;
    return t;
}


void reportPhases(benchmark::State& state, const PhaseTimes& t, long n) {
    state.SetIterationTime(t.total());
    state.counters["elements"] = static_cast<double>(n);
    state.counters["create_s"] = t.create;
    state.counters["read_s"] = t.read;
    state.counters["rewrite_s"] = t.rewrite;
    state.counters["delete_s"] = t.remove;
    state.counters["compact_s"] = t.compact;
}

// Per phase the lesser of two measurements.
PhaseTimes least(const PhaseTimes& a, const PhaseTimes& b) {
    return PhaseTimes{std::min(a.create, b.create), std::min(a.read, b.read), std::min(a.rewrite, b.rewrite),
                      std::min(a.remove, b.remove), std::min(a.compact, b.compact)};
}

template <typename MakeEngine>
void workBenchmark(benchmark::State& state, const std::string& name, bool durable,
                   MakeEngine make) {
    const long n = durable ? gDurableN : gN;
    for (auto _ : state) {
        PhaseTimes best, bestCpu;
        for (long round = 0; round < gRounds; ++round) {
            auto engine = make();
            const PhaseTimes t = runWork(*engine, name, n);
            const PhaseTimes cpu = cpuResults()[name];
            best = round == 0 ? t : least(best, t);
            bestCpu = round == 0 ? cpu : least(bestCpu, cpu);
        }
        results()[name] = best;
        cpuResults()[name] = bestCpu;
        reportPhases(state, best, n);
    }
}

void BM_Work_Store_Durable(benchmark::State& s) {
    workBenchmark(s, "store_durable", true, [] { return std::make_unique<StoreEngine>(StoreMode::durable); });
}
void BM_Work_Sqlite_Full(benchmark::State& s) {
    workBenchmark(s, "sqlite_full", true, [] { return std::make_unique<SqliteEngine>(true, false); });
}
void BM_Work_Store_NoJournal(benchmark::State& s) {
    workBenchmark(s, "store_nojournal", false, [] { return std::make_unique<StoreEngine>(StoreMode::fast); });
}
void BM_Work_Store_Batch(benchmark::State& s) {
    workBenchmark(s, "store_batch", false, [] { return std::make_unique<StoreEngine>(StoreMode::batch); });
}
void BM_Work_Store_BatchNoSync(benchmark::State& s) {
    workBenchmark(s, "store_batch_nosync", false, [] { return std::make_unique<StoreEngine>(StoreMode::batchNoSync); });
}
void BM_Work_Sqlite_OffOneTransaction(benchmark::State& s) {
    workBenchmark(s, "sqlite_off", false, [] { return std::make_unique<SqliteEngine>(false, true); });
}
void BM_Work_Sqlite_FullOneTransaction(benchmark::State& s) {
    workBenchmark(s, "sqlite_full_one", false, [] { return std::make_unique<SqliteEngine>(true, true); });
}

// Growth: one database per element count, built once (without journal) and
// then used by the read, rewrite, create and delete runs in that order.
struct ScaleDb {
    long n = 0;
    std::vector<int32_t> ids;
    std::mt19937 rng{777};
};

ScaleDb& scaleDb(long n) {
    static ScaleDb db;
    if (db.n != n) {
        ffClose();
        strovane::flJournalSetEnabled(false);
        const std::string path = tempFolder() + "/scale.db";
        ffCreate(path.c_str());
        int32_t w0 = 200, w1 = 101, w2 = 0, w3 = 0;
        ffWriteHeadBytes(&w0, &w1, &w2, &w3);
        db = ScaleDb{};
        db.n = n;
        ffBatchBegin();
        const std::string content = recordContent(db.rng, 200);
        for (long i = 0; i < n; ++i) {
            ffCreateElBegin();
            int32_t len = static_cast<int32_t>(content.size());
            ffOutArr(content.data(), &len);
            int32_t id = 0;
            ffCreateElEnd(&id);
            db.ids.push_back(id);
        }
        ffBatchEnd();
    }
    return db;
}

void BM_Scale_Read(benchmark::State& state) {
    ScaleDb& db = scaleDb(state.range(0));
    char buf[200];
    for (auto _ : state) {
        int32_t id = db.ids[db.rng() % db.ids.size()], ok = 0, n = sizeof buf;
        ffReadElBegin(&id, &ok);
        ffInArr(buf, &n);
        ffReadElEnd();
        benchmark::DoNotOptimize(buf);
    }
}

void BM_Scale_Rewrite(benchmark::State& state) {
    ScaleDb& db = scaleDb(state.range(0));
    const std::string content = recordContent(db.rng, 200);
    for (auto _ : state) {
        int32_t id = db.ids[db.rng() % db.ids.size()];
        ffUpdateElBegin();
        int32_t n = static_cast<int32_t>(content.size());
        ffOutArr(content.data(), &n);
        ffUpdateElEnd(&id);
    }
}

void BM_Scale_Create(benchmark::State& state) {
    ScaleDb& db = scaleDb(state.range(0));
    const std::string content = recordContent(db.rng, 200);
    for (auto _ : state) {
        ffCreateElBegin();
        int32_t n = static_cast<int32_t>(content.size());
        ffOutArr(content.data(), &n);
        int32_t id = 0;
        ffCreateElEnd(&id);
        db.ids.push_back(id);
    }
}

void BM_Scale_Delete(benchmark::State& state) {
    ScaleDb& db = scaleDb(state.range(0));
    for (auto _ : state) {
        const size_t k = db.rng() % db.ids.size();
        int32_t id = db.ids[k];
        db.ids[k] = db.ids.back();
        db.ids.pop_back();
        ffDeleteEl(&id);
    }
}

void registerAll(bool small) {
    if (small) {
        gN = 2000;
        gDurableN = 40;
        gRounds = 1;
    }
    auto work = [](const char* name, void (*fn)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, fn)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    work("Work/Store/Durable", BM_Work_Store_Durable);
    work("Work/Sqlite/Full", BM_Work_Sqlite_Full);
    work("Work/Store/NoJournal", BM_Work_Store_NoJournal);
    work("Work/Store/Batch", BM_Work_Store_Batch);
    work("Work/Store/BatchNoSync", BM_Work_Store_BatchNoSync);
    work("Work/Sqlite/OffOneTransaction", BM_Work_Sqlite_OffOneTransaction);
    work("Work/Sqlite/FullOneTransaction", BM_Work_Sqlite_FullOneTransaction);
    if (small) return;  // the small run checks growth itself
    std::vector<long> counts;
    for (long n = 10000; n <= gScaleMax; n *= 10) counts.push_back(n);
    for (long n : counts) {
        benchmark::RegisterBenchmark("Scale/Read", BM_Scale_Read)->Arg(n);
        benchmark::RegisterBenchmark("Scale/Rewrite", BM_Scale_Rewrite)->Arg(n);
        benchmark::RegisterBenchmark("Scale/Create", BM_Scale_Create)->Arg(n)->Iterations(20000);
        benchmark::RegisterBenchmark("Scale/Delete", BM_Scale_Delete)->Arg(n)->Iterations(5000);
    }
}

void printRatios() {
    struct Row {
        const char* title;
        const char* store;
        const char* sqlite;
    };
    const Row rows[] = {
        {"durable: store journal / SQLite FULL", "store_durable", "sqlite_full"},
        {"fast: store one batch, unsynced / SQLite OFF, one transaction", "store_batch_nosync", "sqlite_off"},
        {"  store one batch, synced at its end / SQLite OFF", "store_batch", "sqlite_off"},
        {"  store no journal, call by call / SQLite OFF, one tr.", "store_nojournal", "sqlite_off"},
        {"synced: store one batch, synced at its end / SQLite FULL, one tr.", "store_batch", "sqlite_full_one"},
    };
    for (int table = 0; table < 2; ++table) {
        auto& r = table == 0 ? results() : cpuResults();
        auto ratio = [&](const char* store, const char* sqlite, double PhaseTimes::*phase) -> double {
            if (!r.count(store) || !r.count(sqlite) || r[store].*phase <= 0) return 0;
            return r[sqlite].*phase / (r[store].*phase);
        };
        std::printf("\nSpeed ratios by %s, least of %ld round(s) per phase (SQLite / store; above 1: the "
                    "store is faster; goal 1.5)\n",
                    table == 0 ? "elapsed time" : "processor time", gRounds);
        std::printf("%-62s %8s %8s %8s %8s %8s\n", "", "create", "read", "rewrite", "delete",
                    "compact");
        for (const Row& row : rows) {
            if (!r.count(row.store) || !r.count(row.sqlite)) continue;
            std::printf("%-62s %8.2f %8.2f %8.2f %8.2f %8.2f\n", row.title,
                        ratio(row.store, row.sqlite, &PhaseTimes::create),
                        ratio(row.store, row.sqlite, &PhaseTimes::read),
                        ratio(row.store, row.sqlite, &PhaseTimes::rewrite),
                        ratio(row.store, row.sqlite, &PhaseTimes::remove),
                        ratio(row.store, row.sqlite, &PhaseTimes::compact));
        }
    }
    // Processor time per element operation.
    std::printf("\nProcessor time per operation (microseconds; compaction: milliseconds)\n");
    for (const auto& [name, t] : cpuResults()) {
        const double n = name.find("durable") != std::string::npos || name == "sqlite_full"
                             ? double(gDurableN)
                             : double(gN);
        std::printf("%-18s create %8.2f  read %8.2f  rewrite %8.2f  delete %8.2f  compact %8.2f\n",
                    name.c_str(), t.create / n * 1e6, t.read / n * 1e6, t.rewrite / (n / 10) * 1e6,
                    t.remove / (n / 2) * 1e6, t.compact * 1e3);
    }
    // What the store asked of the system per element operation.
    std::printf("\nStore system calls per operation (pwrite(v) / pread / fstat / fsync / ftruncate)\n");
    const char* phases[] = {"create", "read", "rewrite", "delete"};
    for (const char* name : {"store_durable", "store_nojournal", "store_batch"}) {
        auto it = calls().find(name);
        if (it == calls().end()) continue;
        std::printf("%-18s", name);
        for (int p = 0; p < 4; ++p) {
            const PhaseCalls& c = it->second[size_t(p)];
            const double ops = c.ops > 0 ? double(c.ops) : 1.0;
            std::printf("  %s %.2f/%.2f/%.2f/%.2f/%.3f", phases[p], double(c.calls.writes) / ops,
                        double(c.calls.reads) / ops, double(c.calls.sizes) / ops,
                        double(c.calls.syncs) / ops, double(c.calls.truncates) / ops);
        }
        std::printf("\n");
    }
    // A batch makes a handful of calls per phase: per operation they all
    // print as zero, so the batch's totals are printed as well.
    if (auto it = calls().find("store_batch"); it != calls().end()) {
        std::printf("\nStore batch: system calls per phase (pwrite(v) / pread / fstat / fsync / ftruncate)\n");
        std::printf("%-18s", "store_batch");
        for (int p = 0; p < 4; ++p) {
            const strovane::FileCalls& c = it->second[size_t(p)].calls;
            std::printf("  %s %ld/%ld/%ld/%ld/%ld", phases[p], c.writes, c.reads, c.sizes, c.syncs,
                        c.truncates);
        }
        std::printf("\n");
    }
}

// Mean seconds of one operation over `ops` operations on a database of n
// elements (journal off): read, rewrite, create, delete.
std::vector<double> perOperation(long n, long ops) {
    ScaleDb& db = scaleDb(n);
    const std::string content = recordContent(db.rng, 200);
    std::vector<double> out;
    char buf[200];
    auto t0 = Clock::now();
    for (long i = 0; i < ops; ++i) {
        int32_t id = db.ids[db.rng() % db.ids.size()], ok = 0, len = sizeof buf;
        ffReadElBegin(&id, &ok);
        ffInArr(buf, &len);
        ffReadElEnd();
    }
    out.push_back(since(t0) / double(ops));
    t0 = Clock::now();
    for (long i = 0; i < ops; ++i) {
        int32_t id = db.ids[db.rng() % db.ids.size()];
        ffUpdateElBegin();
        int32_t len = static_cast<int32_t>(content.size());
        ffOutArr(content.data(), &len);
        ffUpdateElEnd(&id);
    }
    out.push_back(since(t0) / double(ops));
    t0 = Clock::now();
    for (long i = 0; i < ops; ++i) {
        ffCreateElBegin();
        int32_t len = static_cast<int32_t>(content.size());
        ffOutArr(content.data(), &len);
        int32_t id = 0;
        ffCreateElEnd(&id);
        db.ids.push_back(id);
    }
    out.push_back(since(t0) / double(ops));
    t0 = Clock::now();
    for (long i = 0; i < ops; ++i) {
        const size_t k = db.rng() % db.ids.size();
        int32_t id = db.ids[k];
        db.ids[k] = db.ids.back();
        db.ids.pop_back();
        ffDeleteEl(&id);
    }
    out.push_back(since(t0) / double(ops));
    return out;
}

// The small run's growth figures: one operation on 4,000 and on 40,000
// elements. They are printed for the reader (an operation whose cost grows
// with the element count takes about ten times as long), never checked: a
// test run shares the machine, so its times prove nothing.
void growthReport() {
    const char* names[] = {"read", "rewrite", "create", "delete"};
    const std::vector<double> small = perOperation(4000, 2000);
    const std::vector<double> large = perOperation(40000, 2000);
    std::printf("\nOne operation, 4,000 and 40,000 elements (journal off):\n");
    for (size_t i = 0; i < small.size(); ++i) {
        const bool flat = large[i] <= 4 * small[i] + 20e-6;
        std::printf("  %-8s %9.2f us %9.2f us  %s\n", names[i], small[i] * 1e6, large[i] * 1e6,
                    flat ? "flat" : "grows with the element count?");
    }
}

long optionValue(const char* arg, const char* name) {
    const size_t len = std::strlen(name);
    if (std::strncmp(arg, name, len) != 0) return -1;
    return std::strtol(arg + len, nullptr, 10);
}

}  // namespace

int main(int argc, char** argv) {
    bool small = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        long v;
        if (i > 0 && std::strcmp(argv[i], "--small") == 0) small = true;
        else if (i > 0 && (v = optionValue(argv[i], "--n=")) > 0) gN = v;
        else if (i > 0 && (v = optionValue(argv[i], "--durable-n=")) > 0) gDurableN = v;
        else if (i > 0 && (v = optionValue(argv[i], "--scale-max=")) > 0) gScaleMax = v;
        else if (i > 0 && (v = optionValue(argv[i], "--rounds=")) > 0) gRounds = v;
        else rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    registerAll(small);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios();
    if (small) growthReport();
    ffClose();
    std::error_code ec;
    fs::remove_all(tempFolder(), ec);
    return 0;
}
