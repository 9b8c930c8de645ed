// Benchmarks of the grid control: filling id-only rows as a record list is
// first filled, grouping 100,000 rows on a column of 500 values with sums,
// and painting a screen of rows while scrolling through 2,000,000 rows
// (offscreen, into an image, with the rows filled lazily from the
// visible-rows event as the record lists fill them).
//
// Counters: bytes_per_row (the store's own account of its row memory) and
// heap_per_row (growth of the allocator's heap in use while filling).
#include <QApplication>
#include <QScrollBar>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>

#include "grids/gridview.h"

namespace {

// The record-grid layout: record id, fill state, dependency list, then the
// sheet's columns.
void keyColumns(GridStore& g) {
    g.AddColumn("-1");
    g.SetValueType(1, gtInt32);
    g.AddColumn("-100");
    g.SetValueType(2, gtInt16);
    g.AddColumn("-200");
}

size_t heapInUse() { return mallinfo2().uordblks; }

void BM_FillIdRows(benchmark::State& state) {
    const int32_t n = int32_t(state.range(0));
    double bytesPerRow = 0, heapPerRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<GridStore>();
        keyColumns(*g);
        for (int c = 0; c < 8; ++c) g->AddColumn(std::to_string(100 + c));
        size_t before = heapInUse();
        state.ResumeTiming();
        for (int32_t i = 1; i <= n; ++i) g->AddIdRow(i);
        benchmark::DoNotOptimize(g->DataRows());
        state.PauseTiming();
        bytesPerRow = double(g->RowBytes()) / n;
        heapPerRow = double(heapInUse() - before) / n;
        g.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_row"] = bytesPerRow;
    state.counters["heap_per_row"] = heapPerRow;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FillIdRows)->Arg(100'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond);

// The record lists' own way: each row appended as the one-field delimited
// text of its id.
void BM_FillDelimitedIdRows(benchmark::State& state) {
    const int32_t n = int32_t(state.range(0));
    double bytesPerRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<GridStore>();
        keyColumns(*g);
        state.ResumeTiming();
        for (int32_t i = 1; i <= n; ++i) g->AddRow(std::to_string(i), ';');
        state.PauseTiming();
        bytesPerRow = double(g->RowBytes()) / n;
        g.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_row"] = bytesPerRow;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FillDelimitedIdRows)->Arg(2'000'000)->Unit(benchmark::kMillisecond);

// The same rows with the fill state written too (the grouped fill does so).
void BM_FillIdRowsWithState(benchmark::State& state) {
    const int32_t n = int32_t(state.range(0));
    double bytesPerRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<GridStore>();
        keyColumns(*g);
        state.ResumeTiming();
        g->SetDataRows(n);
        for (int32_t d = 0; d < n; ++d) {
            g->SetData(d, 0, d + 1);
            g->SetData(d, 1, 0);
        }
        state.PauseTiming();
        bytesPerRow = double(g->RowBytes()) / n;
        g.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_row"] = bytesPerRow;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FillIdRowsWithState)->Arg(2'000'000)->Unit(benchmark::kMillisecond);

// 100,000 rows, a text column of 500 distinct values, an amount summed,
// averaged and counted per group; the time covers building the groups and
// their calculations.
void BM_Group100k(benchmark::State& state) {
    const int32_t n = 100'000;
    GridStore g;
    keyColumns(g);
    g.AddColumn("city");
    g.AddColumn("amount");
    g.SetValueType(5, gtDouble);
    char city[16];
    for (int32_t i = 0; i < n; ++i) {
        int32_t row = g.AddIdRow(i + 1);
        std::snprintf(city, sizeof city, "City %03d", int((i * 7919) % 500));
        g.SetCell(row, 4, std::string(city));
        g.SetCell(row, 5, double(i % 1000) / 4);
    }
    for (auto _ : state) {
        g.ClearGrouping();
        GridGroupLevel& level = g.AddGroup("city");
        level.footer = true;
        level.calcs = {{gcSum, "amount"}, {gcAverage, "amount"}, {gcCount, "amount"}};
        level.footerCaption = "' Total: ' & GroupCalc(1) & ' Avg: ' & GroupCalc(2)";
        benchmark::DoNotOptimize(g.Groups().size());
        benchmark::DoNotOptimize(g.GroupCalc(0, 1));
    }
    state.counters["groups"] = double(g.Groups().size());
    state.counters["rows_shown"] = double(g.DisplayRows());
    state.counters["bytes_per_row"] = double(g.RowBytes()) / n;
}
BENCHMARK(BM_Group100k)->Unit(benchmark::kMillisecond);

// A 1000 x 700 pixel grid over 2,000,000 rows, eight visible columns; every
// iteration scrolls one screen down (the visible-rows event fills the new
// rows) and paints the screen into an image.
void BM_ScrollPaintScreen(benchmark::State& state) {
    Grid grid;
    grid.resize(1000, 700);
    grid.show();
    QCoreApplication::processEvents();
    GridStore& g = grid.Model();
    keyColumns(g);
    for (int c = 1; c <= 3; ++c) g.Column(c).hidden = true;
    for (int c = 0; c < 8; ++c) {
        int no = g.AddColumn(std::to_string(100 + c));
        g.Column(no).width = 1800;
        g.Column(no).caption = "Column " + std::to_string(c);
    }
    g.SetValueType(5, gtDouble);
    g.SetDefaultRowHeight(300);
    QObject::connect(&grid, &Grid::VisibleRowsChanged, [&g](int32_t first, int32_t last) {
        for (int32_t i = first; i <= last && i >= 0; ++i) {
            int32_t row = g.RowNumberAt(i);
            if (row == 0 || !std::holds_alternative<std::monostate>(g.Cell(row, 2))) continue;
            g.SetCell(row, 2, 1);
            g.SetCell(row, 4, "Record title " + std::to_string(row));
            g.SetCell(row, 5, row * 1.25);
            for (int c = 6; c <= 11; ++c) g.SetCell(row, c, "value " + std::to_string(row % 97) + "/" + std::to_string(c));
        }
    });
    for (int32_t i = 1; i <= 2'000'000; ++i) g.AddIdRow(i);
    QImage first = grid.Snapshot();
    // GRID_BENCH_PICTURE=<file.png> keeps the first screen for a person to look at.
    if (qEnvironmentVariableIsSet("GRID_BENCH_PICTURE")) first.save(qEnvironmentVariable("GRID_BENCH_PICTURE"));
    QScrollBar* bar = grid.verticalScrollBar();
    for (auto _ : state) {
        int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        QImage shot = grid.Snapshot();
        benchmark::DoNotOptimize(shot.constBits());
    }
    state.counters["rows_on_screen"] = double(grid.LastVisibleRow() - grid.FirstVisibleRow() + 1);
    state.counters["screen_px"] = double(grid.viewport()->width()) * grid.viewport()->height();
}
BENCHMARK(BM_ScrollPaintScreen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
