// The layout entries by id (flat table plus map for far ids) behave like a
// std::map of id to entry: the same entries, found the same way, iterated in
// ascending id order, whatever mix of ordinary, negative and far ids a
// (possibly damaged) file names and however the flat table grows.
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "layout.h"

namespace storetest {
namespace {

using namespace strovane;

LayoutEntry entryFor(int32_t id, uint32_t slot) {
    LayoutEntry e;
    e.slot = slot;
    e.fields.address = 1000 + uint64_t(uint32_t(id));
    // A damaged slot's address may have a high word.
    if (id % 5 == 0) e.fields.address |= uint64_t(uint32_t(id) & 0xff) << 32;
    e.fields.blockSize = uint32_t(id) * 3;
    // Parts with chain links and parts without.
    if (id % 4 != 0) e.fields.next = id ^ 0x55;
    if (id % 3 == 1) e.fields.parent = id + 7;
    return e;
}

// Compares every view of the table with the model.
void expectSame(const LayoutMap& table, const std::map<int32_t, LayoutEntry>& model,
                const std::vector<int32_t>& probes) {
    ASSERT_EQ(table.size(), model.size());
    std::vector<int32_t> seen;
    for (const auto& [id, entry] : table) {
        seen.push_back(id);
        auto it = model.find(id);
        ASSERT_NE(it, model.end()) << "id " << id << " is not in the model";
        EXPECT_EQ(entry.slot, it->second.slot) << "id " << id;
        EXPECT_EQ(entry.fields, it->second.fields) << "id " << id;
    }
    std::vector<int32_t> expected;
    for (const auto& [id, entry] : model) expected.push_back(id);
    EXPECT_EQ(seen, expected) << "iteration is not the model's ascending order";
    for (int32_t id : probes) {
        const bool has = model.count(id) > 0;
        EXPECT_EQ(table.count(id), has ? 1u : 0u) << "id " << id;
        auto it = table.find(id);
        EXPECT_EQ(it != table.end(), has) << "id " << id;
        LayoutFields fields;
        uint32_t slot = 0;
        EXPECT_EQ(table.get(id, fields), has) << "id " << id;
        EXPECT_EQ(table.slotOf(id, slot), has) << "id " << id;
        if (has) {
            EXPECT_EQ(fields, model.at(id).fields) << "id " << id;
            EXPECT_EQ(slot, model.at(id).slot) << "id " << id;
        }
        if (has) {
            EXPECT_EQ(it->first, id);
            EXPECT_EQ(it->second.slot, model.at(id).slot);
            EXPECT_EQ(table.at(id).slot, model.at(id).slot);
        } else {
            EXPECT_THROW(table.at(id), std::out_of_range) << "id " << id;
        }
    }
}

TEST(LayoutMapTest, BehavesLikeAnOrderedMapOfIds) {
    std::mt19937 rng(77);
    // Ids from four ranges: the ordinary low ones, ones near the bound, far
    // ones (a damaged slot may name any id) and negative ones.
    auto pickId = [&]() -> int32_t {
        switch (rng() % 8) {
        case 0: return -static_cast<int32_t>(rng() % 50) - 2;
        case 1: return static_cast<int32_t>(2000 + rng() % 4000);
        case 2: return static_cast<int32_t>(rng() % 2000000000);
        default: return static_cast<int32_t>(rng() % 600);
        }
    };
    LayoutMap table;
    std::map<int32_t, LayoutEntry> model;
    std::vector<int32_t> probes{-1, 0, 1, INT32_MAX, INT32_MIN};
    uint32_t slot = 0;
    for (int step = 0; step < 4000; ++step) {
        const int32_t id = pickId();
        probes.push_back(id);
        if (rng() % 3 == 0) {
            EXPECT_EQ(table.erase(id), model.erase(id) == 1) << "erase " << id;
        } else {
            // The bound moves as the table of a file grows (and may stay
            // below ids already entered).
            const size_t bound = 1024 + size_t(step) * 2;
            const LayoutEntry e = entryFor(id, slot++);
            const bool fresh = model.emplace(id, e).second;
            EXPECT_EQ(table.insert(id, e, bound), fresh) << "insert " << id;
        }
        if (step % 500 == 0) expectSame(table, model, probes);
    }
    expectSame(table, model, probes);
    // Entries change in place, as the layout's writes do; the slot stays.
    for (auto& [id, e] : model) {
        e.fields.freeBytes = 7;
        if (id % 3 == 0) e.fields.address ^= uint64_t(1) << 33;
        if (id % 2 == 0) e.fields.next = e.fields.next == 0 ? 5 : 0;
        EXPECT_TRUE(table.update(id, e.fields)) << "id " << id;
    }
    EXPECT_FALSE(table.update(-77, LayoutFields{}));
    EXPECT_FALSE(table.update(601, LayoutFields{}));
    expectSame(table, model, probes);
    table.clear();
    model.clear();
    expectSame(table, model, probes);
    EXPECT_TRUE(table.begin() == table.end());
    // Filled again after the clear (which keeps the flat table's memory):
    // the new entries only, none of the old ones showing through.
    for (int32_t id = 0; id < 600; id += 3) {
        LayoutEntry e = entryFor(id, slot++);
        if (id % 2 == 0) e.fields.next = id + 1;
        model.emplace(id, e);
        EXPECT_TRUE(table.insert(id, e, 1024)) << "insert " << id;
    }
    expectSame(table, model, probes);
}

// The first entry of an id wins (a file whose table names an id twice keeps
// the lowest slot); an erased id can be entered again.
TEST(LayoutMapTest, AnIdHoldsOneEntry) {
    for (int32_t id : {0, 5, 70000, -3}) {
        LayoutMap table;
        EXPECT_TRUE(table.insert(id, entryFor(id, 4), 1024));
        EXPECT_FALSE(table.insert(id, entryFor(id, 9), 1024));
        EXPECT_EQ(table.at(id).slot, 4u);
        EXPECT_TRUE(table.erase(id));
        EXPECT_FALSE(table.erase(id));
        EXPECT_EQ(table.size(), 0u);
        EXPECT_TRUE(table.insert(id, entryFor(id, 9), 1024));
        EXPECT_EQ(table.at(id).slot, 9u);
    }
}

}  // namespace
}  // namespace storetest
