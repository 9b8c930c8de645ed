// Stored-query benchmark: the ids of a stored query through the records
// layer (adQueryRecordIds: compiling the rule set, the folder list, the
// store's engine with the built query text, the sort by a plain field, the
// limit) against the bare library calls it rests on (ffQuery and ffSortRecs
// with the same texts) on the same open database.
//
// Data, made once per run in a temporary database in batch mode: one folder
// of n records (100,000) of an item form with a title (a word out of 26, by
// first letter) and a quantity (0..999, a number field). The query: title
// begins with "c" and quantity above 500, sorted by quantity, at most 100
// records. Both ways are timed in the same run (processor time of the
// thread, best of five rounds); the ratio is printed with its goal (the
// whole path at most 1.25 times the bare calls). Google Benchmark's own runs
// of both follow.
//
// Options besides Google Benchmark's own:
//   --n=N     records (100000)
//   --small   the test suite's run: 2,000 records, checks that both ways
//             give the same records in the same order, times nothing (exit
//             status 1 on a mismatch)
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "core/partext.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/storelib.h"
#include "records/install.h"
#include "records/ruleeval.h"
#include "records/rulesets.h"
#include "records/selection.h"
#include "benchstore.h"

namespace {

constexpr int32_t kForm = 2, kTitle = 1, kQty = 2;
int32_t gFolder = 0;
std::string gQueryText, gSortText;

using benchdb::Bytes;

const StrovaneApi& api() { return *strovaneApi(); }
int32_t createEl(const std::string& content) { return benchdb::createEl(api(), content); }
void writeEl(int32_t id, const std::string& content) { benchdb::writeEl(api(), id, content); }

ElementRec element(int32_t id, const std::string& name, const std::string& ttype) {
    ElementRec e;
    e.id = id;
    e.kind = ekText;
    e.name = name;
    ParSet(e.props, "ttype", ttype);
    return e;
}

// The model of the open database: one form, one query, its rule set.
void buildModel() {
    Head.formCount = 1;
    FormRec& f = FormsTable[1];
    f = FormRec{};
    f.id = kForm;
    f.name = "Item";
    f.elements = {element(kTitle, "Title", "0"), element(kQty, "Qty", "5")};
    f.elementCount = 2;
    f.titleElementId = kTitle;
    lookupHooks().databaseReady = [] { return true; };
    lookupHooks().folderAccess = [](int32_t) -> int16_t { return 3; };
    adInstallHooks();

    RuleSetList.nextId = 1;
    const int32_t setId = frNewRuleSet(kForm);
    RuleSet& set = RuleSetList.items[0];
    set.rules.resize(3);
    ParSet(set.rules[0].props, "comment", "1");
    set.rules[1].leftId = kTitle;
    set.rules[1].op = 5;
    set.rules[1].value = "0c";
    set.rules[2].leftId = kQty;
    set.rules[2].op = 1;
    set.rules[2].value = "0500";
    set.ruleCount = 3;
    Head.queryCount = 1;
    QueryRec& q = Head.queries[0];
    q.id = 1;
    q.formId = kForm;
    q.ruleSetId = setId;
    ParSet(q.props, "folder", std::to_string(gFolder));
    ParSet(q.props, "sort", std::to_string(kForm) + ";" + std::to_string(kQty));
    ParSet(q.props, "limitrec", "1");
    ParSet(q.props, "limitrecn", "100");

    // The same texts for the bare calls.
    CompiledRuleSet full = adCompileRuleSet(set, {}, {}, false, VarFrame{}, false), copy;
    bool check = false;
    adEngineRuleSet(full, copy, check);
    gQueryText = adStoreQueryText(copy, {gFolder}, kForm, 0, 0);
    gSortText = std::to_string(kForm) + ";1;" + std::to_string(kQty) + ";1;0;";
}

bool buildData(const std::string& path, int32_t n) {
    if (!strovaneApi()) return false;
    api().ffCreate(path.c_str());
    int32_t w0 = 200, w1 = 101, w2 = 7, w3 = 123;
    api().ffWriteHeadBytes(&w0, &w1, &w2, &w3);
    createEl(std::string(4, '\0'));
    api().ffBatchBegin();
    gFolder = createEl(Bytes{}.i4(0x60000001).i4(0).b);
    std::vector<int32_t> ids;
    ids.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const std::string title = std::string(1, static_cast<char>('a' + (i * 7) % 26)) + "word" + std::to_string(i);
        const std::string qty = std::to_string((i * 7919) % 1000);
        const int32_t id = createEl(std::string(4, '\0'));
        Bytes b;
        b.i4(kTypeRecord).i4(id).i4(kForm).i4(gFolder).i2(2);
        b.i4(kTitle).i4(kQty);
        b.i4(static_cast<int32_t>(title.size())).i4(static_cast<int32_t>(title.size() + qty.size()));
        b.b += title + qty;
        writeEl(id, b.b);
        ids.push_back(id);
    }
    Bytes f;
    f.i4(kTypeFolder).str("").i4(0xF0F0F0).str("<ico>root").i4(gFolder);
    f.str("Items").i4(gFolder);
    f.i4(n).i4(0).i4(-1).i4(-2);
    for (int32_t id : ids) f.i4(id);
    writeEl(gFolder, f.b);
    api().ffBatchEnd();
    buildModel();
    return true;
}

std::vector<int32_t> viaRecordsLayer() {
    int32_t count = 0;
    std::vector<int32_t> ids, order;
    adQueryRecordIds(0, count, ids, order, VarFrame{}, {}, kNoAnswer, kNoAnswer);
    std::vector<int32_t> out;
    for (int32_t i = 0; i < count; ++i) out.push_back(ids[static_cast<size_t>(order[static_cast<size_t>(i)])]);
    return out;
}

std::vector<int32_t> viaBareCalls(int32_t n) {
    int32_t capacity = n + 1, count = -1, distinct = 0;
    std::vector<int32_t> ids(static_cast<size_t>(capacity)), order(static_cast<size_t>(capacity));
    api().ffQuery(gQueryText.c_str(), ids.data(), &count, &distinct, "0;0;0", order.data(), &capacity);
    std::vector<int32_t> sorted(static_cast<size_t>(count) + 1);
    api().ffSortRecs(gSortText.c_str(), ids.data(), &count, sorted.data());
    std::vector<int32_t> out;
    for (int32_t i = 0; i < std::min(count, 100); ++i)
        out.push_back(ids[static_cast<size_t>(sorted[static_cast<size_t>(i)])]);
    return out;
}

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <typename F>
double bestOfFive(F f, int rounds) {
    double best = 1e30;
    for (int r = 0; r < 5; ++r) {
        const double start = threadSeconds();
        for (int i = 0; i < rounds; ++i) benchmark::DoNotOptimize(f());
        best = std::min(best, (threadSeconds() - start) / rounds);
    }
    return best;
}

int32_t gN = 100000;

void BM_BareCalls(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(viaBareCalls(gN));
}
BENCHMARK(BM_BareCalls)->Unit(benchmark::kMillisecond);

void BM_QueryRecordIds(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(viaRecordsLayer());
}
BENCHMARK(BM_QueryRecordIds)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bool small = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--small") == 0) small = true;
        else if (std::strncmp(argv[i], "--n=", 4) == 0) gN = std::atoi(argv[i] + 4);
        else rest.push_back(argv[i]);
    }
    if (small) gN = 2000;
    QTemporaryDir dir;
    if (!dir.isValid() || !buildData((dir.path() + "/bench.db").toStdString(), gN)) {
        std::fprintf(stderr, "the benchmark database could not be made\n");
        return 1;
    }
    const std::vector<int32_t> layer = viaRecordsLayer(), bare = viaBareCalls(gN);
    if (layer != bare || layer.empty()) {
        std::fprintf(stderr, "mismatch: the records layer gave %zu ids, the bare calls %zu\n", layer.size(),
                     bare.size());
        api().ffClose();
        return 1;
    }
    std::printf("check: %zu records in the same order both ways\n", layer.size());
    if (small) {
        api().ffClose();
        return 0;
    }
    const double bareTime = bestOfFive([] { return viaBareCalls(gN); }, 5);
    const double layerTime = bestOfFive([] { return viaRecordsLayer(); }, 5);
    std::printf("%d records: bare ffQuery + ffSortRecs %.3f ms, adQueryRecordIds %.3f ms, ratio %.3f (goal <= 1.25)\n",
                gN, bareTime * 1e3, layerTime * 1e3, layerTime / bareTime);
    int rc = 0;
    int restc = static_cast<int>(rest.size());
    benchmark::Initialize(&restc, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    api().ffClose();
    return rc;
}
