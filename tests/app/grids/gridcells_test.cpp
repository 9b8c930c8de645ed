// The cells of one grid column: integers until the first other value, then
// general values in blocks of rows. Checked against a plain vector of values
// through sets, erases, shrinks and row moves that cross block borders.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "grids/gridstore.h"

namespace {

// The same column as a vector: rows past its end read as empty.
struct Reference {
    std::vector<GridValue> cells;
    GridValue get(int32_t row) const { return size_t(row) < cells.size() ? cells[size_t(row)] : GridValue{}; }
    void set(int32_t row, const GridValue& v) {
        if (size_t(row) >= cells.size()) {
            if (std::holds_alternative<std::monostate>(v)) return;
            cells.resize(size_t(row) + 1);
        }
        cells[size_t(row)] = v;
    }
    void erase(int32_t row) {
        if (size_t(row) < cells.size()) cells.erase(cells.begin() + row);
    }
    void resize(int32_t rows) {
        if (cells.size() > size_t(rows)) cells.resize(size_t(rows));
    }
    void move(int32_t from, int32_t to) {
        if (cells.size() <= size_t(std::max(from, to))) cells.resize(size_t(std::max(from, to)) + 1);
        const GridValue v = cells[size_t(from)];
        cells.erase(cells.begin() + from);
        cells.insert(cells.begin() + to, v);
    }
};

void expectSame(const GridCells& cells, const Reference& ref, int32_t upTo, const std::string& step) {
    for (int32_t r = 0; r < upTo; ++r) ASSERT_EQ(cells.get(r), ref.get(r)) << step << ", row " << r;
}

TEST(GridCells, RowByRowFillAcrossBlocksKeepsEveryValue) {
    GridCells cells;
    Reference ref;
    cells.setInt(0, 5);  // integers first, then a text turns the column general
    ref.set(0, 5);
    for (int32_t r = 1; r < 5000; ++r) {
        const GridValue v = r % 3 == 0 ? GridValue(r) : r % 3 == 1 ? GridValue("t" + std::to_string(r)) : GridValue(r * 0.5);
        cells.set(r, v);
        ref.set(r, v);
    }
    expectSame(cells, ref, 5200, "filled");
    EXPECT_GT(cells.bytes(), 5000 * sizeof(GridValue));
}

TEST(GridCells, SparseSetsErasesAndShrinksMatchAVector) {
    std::mt19937 random(30);
    GridCells cells;
    Reference ref;
    for (int step = 0; step < 4000; ++step) {
        const int32_t row = int32_t(random() % 4500);
        switch (random() % 8) {
        case 0:
            cells.erase(row);
            ref.erase(row);
            break;
        case 1:
            if (random() % 20 == 0) {
                cells.resize(row);
                ref.resize(row);
            }
            break;
        case 2:
            cells.set(row, GridValue{});
            ref.set(row, GridValue{});
            break;
        case 3:
            cells.setInt(row, int32_t(step));
            ref.set(row, int32_t(step));
            break;
        default: {
            const GridValue v(std::string(size_t(random() % 40), char('a' + step % 26)));
            cells.set(row, v);
            ref.set(row, v);
        }
        }
        if (step % 500 == 0) expectSame(cells, ref, 4600, "step " + std::to_string(step));
    }
    expectSame(cells, ref, 4600, "end");
    cells.clear();
    EXPECT_EQ(cells.get(0), GridValue{});
    cells.setInt(2000, 7);  // an integer column again after clear
    EXPECT_EQ(cells.get(2000), GridValue(7));
    EXPECT_EQ(cells.get(1999), GridValue{});
}

// A row moved up or down over many blocks, in a column filled only here and
// there (as a long list fills the rows it shows): every cell ends where a
// vector's erase and insert put it, in integer and in general columns.
TEST(GridCells, RowMovesOverSparseBlocksMatchAVector) {
    std::mt19937 random(189);
    for (const bool general : {false, true}) {
        SCOPED_TRACE(general ? "general" : "integers");
        GridCells cells;
        Reference ref;
        // Filled rows at the start, around 3,000 and at the end of 9,000.
        for (const int32_t from : {0, 2990, 8950})
            for (int32_t r = from; r < from + 40; ++r) {
                const GridValue v = general && r % 2 ? GridValue("r" + std::to_string(r)) : GridValue(r + 1);
                cells.set(r, v);
                ref.set(r, v);
            }
        const std::vector<std::pair<int32_t, int32_t>> fixed = {
            {8989, 5}, {3, 8989}, {8960, 3000}, {2995, 8999}, {1023, 1024}, {1024, 1023}, {9100, 2}, {1, 9100}, {7, 7}};
        for (const auto& [from, to] : fixed) {
            cells.move(from, to);
            ref.move(from, to);
            expectSame(cells, ref, 9200, "move " + std::to_string(from) + " to " + std::to_string(to));
        }
        for (int step = 0; step < 60; ++step) {
            const auto from = int32_t(random() % 9100), to = int32_t(random() % 9100);
            cells.move(from, to);
            ref.move(from, to);
            expectSame(cells, ref, 9200, "random move " + std::to_string(step));
        }
    }
}

TEST(GridCells, IntegerColumnTurningGeneralKeepsItsEmptyTail) {
    GridCells cells;
    cells.setInt(0, 1);
    cells.setInt(3000, 2);
    cells.set(1, GridValue{});  // empty stays an integer column
    cells.set(10, GridValue(std::string("x")));
    EXPECT_EQ(cells.get(0), GridValue(1));
    EXPECT_EQ(cells.get(1500), GridValue{});
    EXPECT_EQ(cells.get(3000), GridValue(2));
    EXPECT_EQ(cells.get(10), GridValue(std::string("x")));
    cells.erase(0);
    EXPECT_EQ(cells.get(2999), GridValue(2));
    EXPECT_EQ(cells.get(9), GridValue(std::string("x")));
    cells.resize(2999);
    EXPECT_EQ(cells.get(2999), GridValue{});
    EXPECT_EQ(cells.get(9), GridValue(std::string("x")));
}

}  // namespace
