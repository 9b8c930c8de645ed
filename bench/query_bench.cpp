// Benchmarks of the record query and sort engine against SQLite on the same
// records (about 500 bytes each, all in one folder):
//   Engine/warm   the engine over contents held in memory (element cache hits),
//                 keeping columns of the folder between runs as it does over
//                 the store: repeated runs over unchanged contents;
//   Engine/fresh  the same with the columns dropped before each run: the
//                 first run after a change (the records read);
//   Engine/second the run after that one (the records read, the columns
//                 built);
//   Engine/third  the run after that one (from the columns; a sort over one
//                 folder finds the ranks of the folder's keys);
//   Engine/cold   the engine over scrambled contents, copied and unscrambled
//                 on every read (the element cache's miss path, minus the
//                 disk), keeping nothing;
//   SqliteBlob    an in-memory SQLite table of the same record contents, the
//                 fields read by application functions;
//   SqliteColumns an in-memory SQLite table with one column per field
//                 (texts COLLATE NOCASE, the amount as REAL).
//   SqliteIndexed the same columns in a table with an index on every field
//                 the cases compare or sort by (and ANALYZE run), so that
//                 SQLite may answer from an index instead of a pass.
//   MemoryScan    no query: every byte of the same record contents read once,
//                 as the engine gets them (the floor of any pass over them).
// After the run the ratios SQLite time / engine time are printed (above 1:
// the engine is faster), the engine's time over the scan's (the goal is at
// most 5), and how the engine's time grows with the records.
//
// Options of our own (the rest go to Google Benchmark):
//   --sizes=10000,100000,1000000   record counts (the default)
//   --small                        10,000 records, then a growth check that
//                                  fails (exit 1) when the sort or the query
//                                  grows much faster than n log n.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "query/query_engine.h"
#include "query/record_sort.h"
#include "query/record_view.h"
#include "query/text_values.h"
#include "storefix.h"

using namespace storefix;
using namespace strovane;

namespace {

// The stored form of element contents: every byte XORed with the file
// format's 32-byte key, except bytes i with i mod 35 = 7.
// The pattern repeats every 1,120 bytes (32 x 35).
struct ScrambleMask {
    unsigned char m[1120];
    ScrambleMask() {
        const char key[33] = "302-61-47*0*0*0*0*0*0*219-04-96";
        for (size_t i = 0; i < sizeof m; ++i)
            m[i] = i % 35 == 7 ? 0 : static_cast<unsigned char>(key[i % 32]);
    }
};
void scramble(char* p, size_t n) {
    static const ScrambleMask mask;
    for (size_t at = 0; at < n; at += sizeof mask.m) {
        const size_t k = std::min(n - at, sizeof mask.m);
        for (size_t i = 0; i < k; ++i) p[at + i] = static_cast<char>(p[at + i] ^ mask.m[i]);
    }
}

// Scrambled contents, unscrambled into the scratch buffer on every read.
class ColdSource : public ElementSource {
public:
    void put(int32_t id, std::string content) {
        scramble(content.data(), content.size());
        elements_[id] = std::move(content);
    }
    bool readFolderContent(int32_t id, std::string& scratch, std::string_view& out) override {
        return read(id, scratch, out);
    }
    bool readRecordContent(int32_t id, std::string& scratch, std::string_view& out) override {
        return read(id, scratch, out);
    }

private:
    bool read(int32_t id, std::string& scratch, std::string_view& out) {
        auto it = elements_.find(id);
        if (it == elements_.end()) return false;
        scratch.assign(it->second);
        scramble(scratch.data(), scratch.size());
        out = scratch;
        return true;
    }
    std::unordered_map<int32_t, std::string> elements_;
};

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite %s: %s\n", what, sqlite3_errmsg(db));
        std::exit(2);
    }
}

// rfield(body, fieldId): the field's text of a record content.
void sqlField(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const void* blob = sqlite3_value_blob(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    RecordView rec;
    if (!blob || !rec.parse(std::string_view(static_cast<const char*>(blob), static_cast<size_t>(n)))) {
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
        return;
    }
    const std::string_view t = rec.flRecFieldText(sqlite3_value_int(argv[1]));
    if (t.empty()) {
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);  // absent: empty, never NULL
        return;
    }
    sqlite3_result_text(ctx, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

// rform(body): the record's form id.
void sqlForm(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const void* blob = sqlite3_value_blob(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    RecordView rec;
    const bool ok = blob && rec.parse(std::string_view(static_cast<const char*>(blob), static_cast<size_t>(n)));
    sqlite3_result_int(ctx, ok ? rec.formId() : -1);
}

// rnum(text): the text read as a number (decimal comma or point).
void sqlNum(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const unsigned char* t = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    sqlite3_result_double(ctx, t ? flAtof(std::string_view(reinterpret_cast<const char*>(t), static_cast<size_t>(n))) : 0.0);
}

// One data set of n records, in every form the benchmarks read.
struct World {
    int32_t n = 0;
    DataSet ds;
    MemorySource warm;
    ColdSource cold;
    sqlite3* db = nullptr;
    std::vector<int32_t> allIds;

    explicit World(int32_t count) : n(count) {
        ds = makeDataSet(warm, n, 500, 1);
        // As over the store, the engine keeps columns of the folder between
        // runs over unchanged contents.
        warm.keepColumns();
        check(sqlite3_open(":memory:", &db), db, "open");
        sqlite3_create_function(db, "rfield", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlField, nullptr, nullptr);
        sqlite3_create_function(db, "rform", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlForm, nullptr, nullptr);
        sqlite3_create_function(db, "rnum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlNum, nullptr, nullptr);
        exec("CREATE TABLE rec(id INTEGER PRIMARY KEY, folder INTEGER, body BLOB)");
        exec("CREATE TABLE col(id INTEGER PRIMARY KEY, folder INTEGER, form INTEGER,"
             " name TEXT COLLATE NOCASE, amount REAL, cat TEXT COLLATE NOCASE,"
             " city TEXT COLLATE NOCASE, date TEXT COLLATE NOCASE, seq INTEGER,"
             " note TEXT COLLATE NOCASE, owner INTEGER, restricted INTEGER, g2 INTEGER)");
        exec("BEGIN");
        sqlite3_stmt* insRec = prepare("INSERT INTO rec VALUES(?1, ?2, ?3)");
        sqlite3_stmt* insCol = prepare("INSERT INTO col VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13)");
        std::string scratch;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t id = ds.firstId + i;
            allIds.push_back(id);
            std::string_view content;
            warm.readRecordContent(id, scratch, content);
            cold.put(id, std::string(content));
            sqlite3_bind_int(insRec, 1, id);
            sqlite3_bind_int(insRec, 2, ds.folderId);
            sqlite3_bind_blob(insRec, 3, content.data(), static_cast<int>(content.size()), SQLITE_STATIC);
            check(sqlite3_step(insRec), db, "insert");
            sqlite3_reset(insRec);
            RecordView rec;
            rec.parse(content);
            auto text = [&](int col, int32_t field) {
                const std::string_view t = rec.flRecFieldText(field);
                sqlite3_bind_text(insCol, col, t.empty() ? "" : t.data(), static_cast<int>(t.size()),
                                  SQLITE_TRANSIENT);
            };
            sqlite3_bind_int(insCol, 1, id);
            sqlite3_bind_int(insCol, 2, ds.folderId);
            sqlite3_bind_int(insCol, 3, rec.formId());
            text(4, 10);
            sqlite3_bind_double(insCol, 5, flAtof(rec.flRecFieldText(11)));
            text(6, 12);
            text(7, 13);
            text(8, 14);
            sqlite3_bind_int(insCol, 9, flAtoi(rec.flRecFieldText(15)));
            text(10, 16);
            sqlite3_bind_int(insCol, 11, flAtoi(rec.flRecFieldText(-200)));
            sqlite3_bind_int(insCol, 12, flAtoi(rec.flRecFieldText(-201)));
            sqlite3_bind_int(insCol, 13, flAtoi(rec.flRecFieldText(-100002)));
            check(sqlite3_step(insCol), db, "insert");
            sqlite3_reset(insCol);
        }
        sqlite3_finalize(insRec);
        sqlite3_finalize(insCol);
        exec("COMMIT");
        exec("CREATE TABLE idx(id INTEGER PRIMARY KEY, folder INTEGER, form INTEGER,"
             " name TEXT COLLATE NOCASE, amount REAL, cat TEXT COLLATE NOCASE,"
             " city TEXT COLLATE NOCASE, date TEXT COLLATE NOCASE, seq INTEGER,"
             " note TEXT COLLATE NOCASE, owner INTEGER, restricted INTEGER, g2 INTEGER)");
        exec("INSERT INTO idx SELECT * FROM col");
        for (const char* column : {"name", "amount", "cat", "city", "date", "seq", "owner"})
            exec(("CREATE INDEX idx_" + std::string(column) + " ON idx(" + column + ")").c_str());
        exec("CREATE INDEX idx_cat_amount ON idx(cat, amount DESC)");
        exec("ANALYZE");
        std::string folderContentCopy;
        std::string_view fc;
        warm.readFolderContent(ds.folderId, folderContentCopy, fc);
        cold.put(ds.folderId, std::string(fc));
    }
    ~World() { sqlite3_close(db); }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void exec(const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql); }
    sqlite3_stmt* prepare(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db, sql.c_str());
        return st;
    }
};

std::unique_ptr<World> gWorld;

World& world(int32_t n) {
    if (!gWorld || gWorld->n != n) {
        gWorld.reset();
        gWorld = std::make_unique<World>(n);
    }
    return *gWorld;
}

// The work compared: a query (engine text, two SQL forms) or a sort.
struct Case {
    const char* name;
    std::string query;    // engine query text ("" for a sort)
    int32_t distinct = 0;
    std::string sort;     // engine sort text
    std::string sqlBlob;
    std::string sqlColumns;
    // The columns' statement on the indexed table.
    std::string sqlIndexed() const {
        std::string sql = sqlColumns;
        const auto at = sql.find("FROM col");
        if (at != std::string::npos) sql.replace(at, 8, "FROM idx");
        return sql;
    }
};

std::vector<Case> cases(const DataSet& ds) {
    auto q = [&](std::vector<Group> groups, int32_t user = 0, int32_t group = 0) {
        QuerySpec s;
        s.folders = {ds.folderId};
        s.formId = ds.formId;
        s.userId = user;
        s.groupId = group;
        s.groups = std::move(groups);
        return queryText(s);
    };
    const std::string where = "WHERE folder=10 AND rform(body)=7";
    const std::string whereCol = "WHERE folder=10 AND form=7";
    std::vector<Case> out;
    out.push_back({"NumberGreaterHalf", q({Group{0, {fieldVsText(11, 1, "500", 1)}}}), 0, "0;0;0;",
                   "SELECT id FROM rec " + where + " AND rnum(rfield(body,11)) > 500",
                   "SELECT id FROM col " + whereCol + " AND amount > 500"});
    out.push_back({"TextContains5pc", q({Group{0, {fieldVsText(10, 4, "alpha")}}}), 0, "0;0;0;",
                   "SELECT id FROM rec " + where + " AND rfield(body,10) LIKE '%alpha%'",
                   "SELECT id FROM col " + whereCol + " AND name LIKE '%alpha%'"});
    out.push_back({"AccessFilter", q({Group{}}, 9, 2), 0, "0;0;0;",
                   "SELECT id FROM rec " + where +
                       " AND (CAST(rfield(body,-200) AS INTEGER)=9 OR CAST(rfield(body,-201) AS INTEGER)<=0"
                       " OR CAST(rfield(body,-100002) AS INTEGER)>=1)",
                   "SELECT id FROM col " + whereCol + " AND (owner=9 OR restricted<=0 OR g2>=1)"});
    out.push_back({"DistinctField", q({Group{}}), 13, "0;0;0;",
                   "SELECT MIN(id) FROM rec " + where + " GROUP BY rfield(body,13) ORDER BY 1",
                   "SELECT MIN(id) FROM col " + whereCol + " GROUP BY city COLLATE BINARY ORDER BY 1"});
    out.push_back({"TwoGroupsSubGroup",
                   q({Group{0, {subGroup(1), fieldVsText(12, -3, "cat03")}},
                      Group{1, {fieldVsText(11, 1, "900", 1), fieldVsText(13, 3, "city007")}}}),
                   0, "0;0;0;",
                   "SELECT id FROM rec " + where +
                       " AND (rnum(rfield(body,11)) > 900 OR rfield(body,13) = 'city007' COLLATE NOCASE)"
                       " AND NOT (rfield(body,12) = 'cat03' COLLATE NOCASE)",
                   "SELECT id FROM col " + whereCol +
                       " AND (amount > 900 OR city = 'city007') AND NOT (cat = 'cat03')"});
    // A condition on one field and a sort: the form of most stored queries.
    out.push_back({"QueryThenSort", q({Group{0, {fieldVsText(11, 1, "500", 1)}}}), 0,
                   sortText(ds.formId, {{12, 2, 0}, {11, 1, 1}}),
                   "SELECT id FROM rec " + where + " AND rnum(rfield(body,11)) > 500"
                   " ORDER BY rfield(body,12) COLLATE NOCASE, rnum(rfield(body,11)) DESC",
                   "SELECT id FROM col " + whereCol + " AND amount > 500 ORDER BY cat, amount DESC"});
    out.push_back({"SortTextAscNumberDesc", "", 0, sortText(ds.formId, {{12, 2, 0}, {11, 1, 1}}),
                   "SELECT id FROM rec WHERE folder=10 ORDER BY rfield(body,12) COLLATE NOCASE,"
                   " rnum(rfield(body,11)) DESC",
                   "SELECT id FROM col WHERE folder=10 ORDER BY cat, amount DESC"});
    out.push_back({"SortSixKeys", "", 0,
                   sortText(ds.formId, {{12, 2, 0}, {13, 2, 1}, {14, 2, 0}, {11, 1, 1}, {15, 1, 0}, {10, 2, 0}}),
                   "SELECT id FROM rec WHERE folder=10 ORDER BY rfield(body,12) COLLATE NOCASE,"
                   " rfield(body,13) COLLATE NOCASE DESC, rfield(body,14) COLLATE NOCASE,"
                   " rnum(rfield(body,11)) DESC, rnum(rfield(body,15)), rfield(body,10) COLLATE NOCASE",
                   "SELECT id FROM col WHERE folder=10 ORDER BY cat, city DESC, date, amount DESC, seq, name"});
    return out;
}

int32_t runEngine(World& w, ElementSource& src, const Case& c, std::vector<int32_t>& ids,
                  std::vector<int32_t>& order) {
    ids.resize(static_cast<size_t>(w.n));
    order.resize(static_cast<size_t>(w.n));
    if (c.query.empty()) {
        flSortRecs(src, c.sort, w.allIds.data(), w.n, order.data(), EngineOptions{});
        return w.n;
    }
    return flRunQuery(src, c.query, c.distinct, c.sort, ids.data(), order.data(), w.n, EngineOptions{}).count;
}

int32_t runSql(World& w, const std::string& sql, std::vector<int32_t>& ids) {
    sqlite3_stmt* st = w.prepare(sql);
    ids.clear();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) ids.push_back(sqlite3_column_int(st, 0));
    check(rc, w.db, sql.c_str());
    sqlite3_finalize(st);
    return static_cast<int32_t>(ids.size());
}

enum class Runner { kWarm, kFresh, kSecond, kThird, kCold, kSqlBlob, kSqlColumns, kSqlIndexed };

// The engine's run over the warm contents that follows `before` runs since
// its columns were dropped (as after a change); the runs before it are not
// timed.
int32_t runAfterChange(benchmark::State& state, World& w, const Case& c, int before, std::vector<int32_t>& ids,
                       std::vector<int32_t>& order) {
    if (before == 0) {
        w.warm.keepColumns();
        return runEngine(w, w.warm, c, ids, order);
    }
    state.PauseTiming();
    w.warm.keepColumns();
    for (int k = 0; k < before; ++k) runEngine(w, w.warm, c, ids, order);
    state.ResumeTiming();
    return runEngine(w, w.warm, c, ids, order);
}

void benchCase(benchmark::State& state, int32_t n, size_t caseIndex, Runner runner) {
    World& w = world(n);
    const Case c = cases(w.ds)[caseIndex];
    std::vector<int32_t> ids, order;
    int32_t count = 0;
    for (auto _ : state) {
        switch (runner) {
            case Runner::kWarm: count = runEngine(w, w.warm, c, ids, order); break;
            case Runner::kFresh: count = runAfterChange(state, w, c, 0, ids, order); break;
            case Runner::kSecond: count = runAfterChange(state, w, c, 1, ids, order); break;
            case Runner::kThird: count = runAfterChange(state, w, c, 2, ids, order); break;
            case Runner::kCold: count = runEngine(w, w.cold, c, ids, order); break;
            case Runner::kSqlBlob: count = runSql(w, c.sqlBlob, ids); break;
            case Runner::kSqlColumns: count = runSql(w, c.sqlColumns, ids); break;
            case Runner::kSqlIndexed: count = runSql(w, c.sqlIndexed(), ids); break;
        }
        benchmark::DoNotOptimize(ids.data());
        benchmark::DoNotOptimize(order.data());
    }
    state.counters["rows"] = count;
    state.SetItemsProcessed(state.iterations() * n);
}

// Reads every byte of every record's content once, fetched from the same
// source as the engine's (one virtual call per record): the time of a bare
// pass over the bytes at memory speed.
void benchScan(benchmark::State& state, int32_t n) {
    World& w = world(n);
    std::string scratch;
    uint64_t bytes = 0;
    for (auto _ : state) {
        uint64_t sum = 0;
        for (int32_t id : w.allIds) {
            std::string_view content;
            if (!w.warm.readRecordContent(id, scratch, content)) continue;
            // Eight bytes at a time, the rest one by one.
            const char* p = content.data();
            size_t left = content.size();
            for (; left >= 8; left -= 8, p += 8) {
                uint64_t word;
                std::memcpy(&word, p, 8);
                sum ^= word;
            }
            for (; left > 0; --left, ++p) sum += static_cast<unsigned char>(*p);
            bytes += content.size();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// The engine's and SQLite's answers agree (ids, and the sorted order).
void crossCheck(int32_t n) {
    World& w = world(n);
    for (const Case& c : cases(w.ds)) {
        std::vector<int32_t> ids, order, sqlIds, colIds, idxIds;
        const int32_t count = runEngine(w, w.warm, c, ids, order);
        std::vector<int32_t> engine;
        if (c.query.empty()) {
            for (int32_t k = 0; k < count; ++k) engine.push_back(w.allIds[static_cast<size_t>(order[static_cast<size_t>(k)])]);
        } else {
            engine.assign(ids.begin(), ids.begin() + count);
        }
        runSql(w, c.sqlBlob, sqlIds);
        runSql(w, c.sqlColumns, colIds);
        runSql(w, c.sqlIndexed(), idxIds);
        // Sorted results may differ in the order of equal keys.
        const bool sorted = c.query.empty() || c.sort != "0;0;0;";
        auto same = [&](std::vector<int32_t> a, std::vector<int32_t> b) {
            if (sorted) {
                std::sort(a.begin(), a.end());
                std::sort(b.begin(), b.end());
            }
            return a == b;
        };
        std::printf("check %-22s n=%-8d rows engine %d, blob %zu%s, columns %zu%s\n", c.name, n, count,
                    sqlIds.size(), same(engine, sqlIds) ? "" : " (DIFFERENT)", colIds.size(),
                    same(engine, colIds) ? "" : " (DIFFERENT)");
        // The indexed table gives unsorted rows in the order of the index
        // it reads: compared as sets.
        std::vector<int32_t> a = engine, b = idxIds;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        std::printf("check %-22s n=%-8d rows indexed %zu%s\n", c.name, n, idxIds.size(),
                    a == b ? "" : " (DIFFERENT)");
    }
}

// Collects the time of every benchmark for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration) {
                std::string n = r.benchmark_name();
                const std::string suffix = "/real_time";
                if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
                    n.resize(n.size() - suffix.size());
                keepLeast(times, n, r.GetAdjustedRealTime());
                keepLeast(cpuTimes, n, r.GetAdjustedCPUTime());
            }
    }
    // Of repeated runs (--benchmark_repetitions) the least time counts: on
    // a shared machine the others mostly add other programs' work.
    static void keepLeast(std::map<std::string, double>& m, const std::string& name, double t) {
        auto [it, fresh] = m.emplace(name, t);
        if (!fresh) it->second = std::min(it->second, t);
    }
    std::map<std::string, double> times;     // elapsed
    std::map<std::string, double> cpuTimes;  // processor time of the running thread
};

std::string name(const char* runner, const char* c, int32_t n) {
    return std::string(runner) + "/" + c + "/" + std::to_string(n);
}

// The ratio table by one of the reporter's clocks (times: name -> ms).
void printRatioTable(const std::map<std::string, double>& times, const char* clock,
                     const std::vector<int32_t>& sizes) {
    DataSet ds;
    std::printf("\nBy %s: SQLite time / engine time (above 1: the engine is faster; goal against the"
                " columns: 2)\nand engine time / time of a bare pass over the record bytes (goal: at"
                " most 5)\n", clock);
    std::printf("%-24s %9s %12s %12s %12s %12s %12s %15s %15s %15s %12s\n", "case", "records", "engine ms",
                "fresh ms", "second ms", "third ms", "cold ms", "blob/engine", "columns/engine", "indexed/engine",
                "engine/scan");
    for (int32_t n : sizes) {
        const auto scanIt = times.find("MemoryScan/" + std::to_string(n));
        const double scan = scanIt == times.end() ? 0.0 : scanIt->second;
        for (const Case& c : cases(ds)) {
            auto t = [&](const char* r) {
                auto it = times.find(name(r, c.name, n));
                return it == times.end() ? 0.0 : it->second;
            };
            const double e = t("Engine/warm");
            if (e <= 0) continue;
            std::printf("%-24s %9d %12.3f %12.3f %12.3f %12.3f %12.3f %15.2f %15.2f %15.2f %12.2f\n", c.name, n, e,
                        t("Engine/fresh"), t("Engine/second"), t("Engine/third"), t("Engine/cold"), t("SqliteBlob") / e, t("SqliteColumns") / e, t("SqliteIndexed") / e,
                        scan > 0 ? e / scan : 0.0);
        }
        if (scan > 0) std::printf("%-24s %9d %12.3f\n", "(bare pass over the bytes)", n, scan);
    }
}

void printRatios(const RatioReporter& rep, const std::vector<int32_t>& sizes) {
    DataSet ds;
    // On a shared machine the elapsed time mostly measures the waits for a
    // processor; the thread's processor time does not.
    printRatioTable(rep.times, "elapsed time", sizes);
    printRatioTable(rep.cpuTimes, "processor time of the thread", sizes);
    if (sizes.size() > 1) {
        std::printf("\nEngine (warm) time growth between record counts\n");
        for (const Case& c : cases(ds)) {
            std::printf("%-24s", c.name);
            for (size_t k = 1; k < sizes.size(); ++k) {
                auto a = rep.times.find(name("Engine/warm", c.name, sizes[k - 1]));
                auto b = rep.times.find(name("Engine/warm", c.name, sizes[k]));
                if (a != rep.times.end() && b != rep.times.end() && a->second > 0)
                    std::printf("  %d->%d: x%.1f", sizes[k - 1], sizes[k], b->second / a->second);
            }
            std::printf("\n");
        }
    }
}

// Processor time of this thread, in seconds: other programs running beside
// the check (a parallel test run) do not count.
double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Best of a few runs, in seconds of processor time.
template <typename F>
double bestTime(F&& f) {
    double best = 1e30;
    for (int rep = 0; rep < 5; ++rep) {
        const double t0 = threadSeconds();
        f();
        best = std::min(best, threadSeconds() - t0);
    }
    return best;
}

// Time growth of a sort with every key equal (where the insertion's moves
// of the plain form are quadratic), from n to 20 n, and of a query, from n
// to 10 n. n log n gives about 26 and 12 times (some times more once the
// data outgrows the caches or other work fills the shared caches, and the
// sort's first touch of fresh memory weighs more at the larger count);
// quadratic 400 and 100 times and more. Each probe has its own limit well
// between the two.
bool growthCheck() {
    auto sortTime = [](int32_t n) {
        MemorySource src;
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < n; ++i) {
            src.put(i + 1, recordContent(i + 1, 7, 10, {{20, "same"}, {21, std::to_string(i % 7)}}));
            ids.push_back(i + 1);
        }
        std::vector<int32_t> order(static_cast<size_t>(n));
        return bestTime([&] { flSortRecs(src, "7;1;20;2;0;", ids.data(), n, order.data(), EngineOptions{}); });
    };
    auto queryTime = [](int32_t n) {
        MemorySource src;
        const DataSet ds = makeDataSet(src, n, 200, 3);
        QuerySpec q;
        q.folders = {ds.folderId};
        q.formId = ds.formId;
        q.groups = {Group{0, {fieldVsText(10, 4, "alpha")}}};
        const std::string text = queryText(q);
        const std::string sort = sortText(ds.formId, {{12, 2, 0}});
        std::vector<int32_t> ids(static_cast<size_t>(n)), order(static_cast<size_t>(n));
        return bestTime([&] { flRunQuery(src, text, 13, sort, ids.data(), order.data(), n, EngineOptions{}); });
    };
    bool ok = true;
    struct Probe {
        const char* what;
        int32_t small, large;
        double smallTime, largeTime, limit;
    } probes[] = {{"sort, all keys equal", 20000, 400000, sortTime(20000), sortTime(400000), 200.0},
                  {"query with distinct and sort", 20000, 200000, queryTime(20000), queryTime(200000), 75.0}};
    for (const Probe& p : probes) {
        const double growth = p.largeTime / p.smallTime;
        std::printf("growth %-30s %d -> %d records: %.4f s -> %.4f s, x%.1f (limit x%.0f)\n", p.what, p.small,
                    p.large, p.smallTime, p.largeTime, growth, p.limit);
        if (growth > p.limit) {
            std::printf("FAIL: %s grows faster than n log n\n", p.what);
            ok = false;
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int32_t> sizes = {10000, 100000, 1000000};
    bool small = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--small") == 0) {
            small = true;
            sizes = {10000};
        } else if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
            sizes.clear();
            for (const char* p = argv[i] + 8; *p;) {
                sizes.push_back(static_cast<int32_t>(std::strtol(p, const_cast<char**>(&p), 10)));
                if (*p == ',') ++p;
                else if (*p) break;
            }
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());

    const DataSet shape;
    const size_t caseCount = cases(shape).size();
    for (int32_t n : sizes) {
        for (size_t k = 0; k < caseCount; ++k) {
            const char* c = cases(shape)[k].name;
            const struct {
                const char* label;
                Runner runner;
            } runners[] = {{"Engine/warm", Runner::kWarm}, {"Engine/fresh", Runner::kFresh},
                           {"Engine/second", Runner::kSecond}, {"Engine/third", Runner::kThird},
                           {"Engine/cold", Runner::kCold},
                           {"SqliteBlob", Runner::kSqlBlob}, {"SqliteColumns", Runner::kSqlColumns},
                           {"SqliteIndexed", Runner::kSqlIndexed}};
            for (const auto& r : runners)
                benchmark::RegisterBenchmark(name(r.label, c, n).c_str(),
                                             [n, k, runner = r.runner](benchmark::State& s) { benchCase(s, n, k, runner); })
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
        }
    }
    for (int32_t n : sizes)
        benchmark::RegisterBenchmark(("MemoryScan/" + std::to_string(n)).c_str(),
                                     [n](benchmark::State& s) { benchScan(s, n); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    for (int32_t n : sizes) crossCheck(n);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter, sizes);
    gWorld.reset();
    if (small && !growthCheck()) return 1;
    return 0;
}
