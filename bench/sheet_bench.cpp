// Benchmark of a record grid filled from a table sheet: a database of
// 100,000 records of one form with 8 fields (three texts, three numbers,
// two dates) is made in set-up and not timed; a sheet with those 8 columns
// is applied (tsSet), the folder's ids listed (grFillRecords) and every row
// filled through grFillRecordRow (records read by neLoadAdRec, values by
// adGetFieldValue). The baseline, measured in the same run, writes the same
// 800,000 values into a bare grid of 8 columns (AddIdRow, SetCell).
// Goals: the sheet fill under 1 s and at most 3 times the baseline. The fill
// runs twice: first reading every record from the store (the record cache
// emptied), then with the records in the record cache; both times are
// printed. Each of the three is timed in wall time and in processor time of
// the thread (which the other work of a shared machine disturbs less), the
// best of three rounds. Every fill takes a new grid after the grid of the
// fill before it has gone, so that each finds the same memory free: a fill
// into memory the process has never used pays a page fault per page, which
// would otherwise fall on whichever fill came first.
//
//   --small   the test suite's run: 2,000 records, checks that both grids
//             hold the same values and times nothing.
#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "benchdb.h"
#include "core/partext.h"
#include "grids/gridview.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storelib.h"
#include "records/install.h"
#include "sheets/grouprows.h"
#include "sheets/rowfill.h"
#include "sheets/sheetgrid.h"
#include "sheets/tablesheet.h"
#include "storefix.h"

namespace {

using benchdb::kFields;
using benchdb::Times;
using benchdb::timeBest;
using benchdb::kForm;
using benchdb::fieldText;
using benchdb::writeEl;
constexpr int32_t kFolder = 3;

// n records of form 1 in folder 3; each element is made first and then
// written with its own id inside.
std::vector<int32_t> makeRecords(const StrovaneApi& api, int32_t n) {
    std::vector<int32_t> ids;
    api.ffBatchBegin();
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = benchdb::reserve(api);
        std::string b;
        storefix::putInt32(b, kTypeRecord);
        storefix::putInt32(b, id);
        storefix::putInt32(b, kForm);
        storefix::putInt32(b, kFolder);
        storefix::putInt16(b, static_cast<int16_t>(kFields));
        std::vector<std::string> texts;
        for (int f = 0; f < kFields; ++f) texts.push_back(fieldText(i, f));
        for (int f = 0; f < kFields; ++f) storefix::putInt32(b, f + 1);
        int32_t end = 0;
        for (const std::string& t : texts) storefix::putInt32(b, end += static_cast<int32_t>(t.size()));
        for (const std::string& t : texts) b += t;
        writeEl(api, id, b);
        ids.push_back(id);
    }
    api.ffBatchEnd();
    return ids;
}

std::string benchSheet() {
    std::string s;
    std::string name = "Bench";
    tsSetDefaults(s, kForm, 2001, 1, name);
    ParSet(s, "ts_col_n", std::to_string(kFields));
    for (int k = 0; k < kFields; ++k) ParSet(s, "ts_col_id" + std::to_string(k), std::to_string(k + 1));
    return s;
}

void sheetFill(Grid& grid, const std::string& sheet, const std::vector<int32_t>& ids) {
    tsSet(grid, sheet);
    grFillRecords(grid, ids, false);
    const auto n = static_cast<int32_t>(ids.size());
    for (int32_t number = 1; number <= n; ++number) {
        RecordRec record;
        neLoadAdRec(ids[static_cast<size_t>(number - 1)], record, false, false);
        grFillRecordRow(grid, number, record);
    }
}

void bareFill(Grid& grid, const std::vector<int32_t>& ids, const std::vector<std::string>& values) {
    GridStore& m = grid.Model();
    m.AddColumn("-1");
    m.SetValueType(1, gtInt32);
    for (int k = 1; k <= kFields; ++k) m.AddColumn(std::to_string(k));
    size_t v = 0;
    for (int32_t id : ids) {
        const int32_t number = m.AddIdRow(id);
        for (int k = 0; k < kFields; ++k) m.SetCell(number, k + 2, GridValue{values[v++]});
    }
}

// Every 97th row's values from column first on.
std::vector<std::string> sample(const Grid& grid, int first) {
    std::vector<std::string> out;
    const int32_t rows = grid.Model().DataRows();
    for (int32_t r = 1; r <= rows; r += 97)
        for (int k = 0; k < kFields; ++k) out.push_back(grid.Model().CellText(r, first + k));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const bool small = benchdb::smallRun(argc, argv);
    const int32_t n = small ? 2000 : 100000;

    QTemporaryDir dir;
    const StrovaneApi* api = benchdb::openStore(dir);
    if (api == nullptr) return 1;
    benchdb::makeForm();
    lookupHooks().databaseReady = [] { return true; };
    adInstallHooks();
    const std::vector<int32_t> ids = makeRecords(*api, n);
    const std::string sheet = benchSheet();

    // First with every record read from the store, then again with the
    // records in the record cache, which isolates the grid and sheet work;
    // then the bare grid with the values the sheet showed. Each fill takes a
    // new grid and each grid goes before the next fill starts, as a view's
    // grid is emptied before it is filled again: every fill finds the memory
    // of the grid before it free, whatever its place in the round.
    Times cold, cached, bareTimes;
    std::vector<std::string> values;
    std::vector<std::string> coldSample, sheetSample, bareSample;
    const int rounds = small ? 1 : 3;
    for (int round = 0; round < rounds; ++round) {
        neClearRecordCache();
        {
            Grid fromStore;
            timeBest(cold, [&] { sheetFill(fromStore, sheet, ids); });
            coldSample = sample(fromStore, kGridFirstSheetCol);
        }
        {
            Grid grid;
            timeBest(cached, [&] { sheetFill(grid, sheet, ids); });
            if (values.empty()) {
                values.reserve(static_cast<size_t>(n) * kFields);
                for (int32_t r = 1; r <= n; ++r)
                    for (int k = 0; k < kFields; ++k)
                        values.push_back(grid.Model().CellText(r, kGridFirstSheetCol + k));
            }
            sheetSample = sample(grid, kGridFirstSheetCol);
        }
        Grid bare;
        timeBest(bareTimes, [&] { bareFill(bare, ids, values); });
        bareSample = sample(bare, 2);
    }

    // The three grids hold the same values, and the values are the records'.
    for (size_t k = 0; k < sheetSample.size(); ++k)
        if (sheetSample[k] != bareSample[k] || sheetSample[k] != coldSample[k] || sheetSample[k].empty()) {
            std::fprintf(stderr, "sampled value %zu differs: \"%s\"\n", k, sheetSample[k].c_str());
            return 1;
        }
    if (sheetSample.empty() || sheetSample.front() != fieldText(0, 0)) {
        std::fprintf(stderr, "row 1 does not show \"%s\"\n", fieldText(0, 0).c_str());
        return 1;
    }
    api->ffClose();
    if (small) {
        std::printf("%d rows of %d values: equal\n", n, kFields);
        return 0;
    }
    std::printf("%d records x %d fields, best of %d rounds   wall / thread processor time\n", n, kFields,
                rounds);
    std::printf("sheet fill, records from the store: %.3f s / %.3f s (goal: under 1 s)\n", cold.wall,
                cold.thread);
    std::printf("sheet fill, records cached:         %.3f s / %.3f s\n", cached.wall, cached.thread);
    std::printf("bare grid, same values:             %.3f s / %.3f s\n", bareTimes.wall, bareTimes.thread);
    std::printf("ratio from the store / bare:        %.2f / %.2f (goal: at most 3)\n", cold.wall / bareTimes.wall,
                cold.thread / bareTimes.thread);
    std::printf("ratio cached / bare:                %.2f / %.2f\n", cached.wall / bareTimes.wall,
                cached.thread / bareTimes.thread);
    std::printf("a record from the store over a cached one: %.3f us / %.3f us\n",
                (cold.wall - cached.wall) / n * 1e6, (cold.thread - cached.thread) / n * 1e6);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    return 0;
}
