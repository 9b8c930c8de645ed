// Id maps: the halving search, the cleared state, the bucket splits and a
// randomised comparison with std::map that checks the bucket invariants after
// every split.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "core/idmap.h"

namespace {

// Checks the invariants of a map that holds at least one pair: as many maxima
// as buckets, no bucket empty, each sorted ascending without a key twice,
// every key above those of the previous bucket, and each bucket's maximum
// equal to its last key (a key only raises the maximum of the bucket it
// goes into, and a split sets both maxima to the last keys).
void expectInvariants(const IdMap& m) {
    ASSERT_GE(m.buckets.size(), 1u);
    ASSERT_EQ(m.buckets.size(), m.maxima.size());
    for (size_t b = 0; b < m.buckets.size(); ++b) {
        const auto& bucket = m.buckets[b];
        ASSERT_FALSE(bucket.empty()) << "bucket " << b;
        for (size_t i = 1; i < bucket.size(); ++i)
            ASSERT_LT(bucket[i - 1].key, bucket[i].key) << "bucket " << b << " index " << i;
        ASSERT_EQ(bucket.back().key, m.maxima[b].key) << "maximum of bucket " << b;
        if (b > 0) {
            ASSERT_LT(m.buckets[b - 1].back().key, bucket.front().key) << "bucket " << b;
        }
    }
}

size_t pairCount(const IdMap& m) {
    size_t n = 0;
    for (const auto& bucket : m.buckets) n += bucket.size();
    return n;
}

TEST(IdMap, FindSearchesByHalving) {
    const std::vector<IdPair> pairs = {{1, 10}, {3, 30}, {5, 50}, {7, 70}};
    struct Case {
        int32_t key;
        int32_t value;
        int32_t position;
    };
    const std::vector<Case> cases = {
        {0, -1, 0}, {1, 10, 0}, {2, -1, 1}, {3, 30, 1}, {4, -1, 2},
        {5, 50, 2}, {6, -1, 3}, {7, 70, 3}, {8, -1, 3},  // beyond all: last index
    };
    for (const Case& c : cases) {
        int32_t pos = -99;
        EXPECT_EQ(txtIdMapFind(pairs, c.key, pos), c.value) << c.key;
        EXPECT_EQ(pos, c.position) << c.key;
    }
    int32_t pos = -99;
    EXPECT_EQ(txtIdMapFind({}, 4, pos), -1);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(txtIdMapFind({{9, 90}}, 9, pos), 90);
    EXPECT_EQ(txtIdMapFind({{9, 90}}, 10, pos), -1);
    EXPECT_EQ(pos, 0);
}

TEST(IdMap, ClearedMapAnswersOnlyThePlaceholder) {
    IdMap fresh;  // a new map is already cleared
    IdMap cleared;
    txtIdMapSet(cleared, 5, 50);
    txtIdMapClear(cleared);
    for (const IdMap* m : {&fresh, &cleared}) {
        EXPECT_EQ(m->initialised, 0);
        EXPECT_EQ(txtIdMapGet(*m, 0), 0);
        EXPECT_EQ(txtIdMapGet(*m, 5), -1);
        EXPECT_EQ(txtIdMapGet(*m, 5, true), 5);
        EXPECT_EQ(txtIdMapGet(*m, -5, true), -5);
    }
    txtIdMapSet(cleared, 7, 70);  // the first set drops the placeholder
    EXPECT_EQ(cleared.initialised, 1);
    EXPECT_EQ(txtIdMapGet(cleared, 0), -1);
    EXPECT_EQ(txtIdMapGet(cleared, 7), 70);
    EXPECT_EQ(pairCount(cleared), 1u);
}

TEST(IdMap, SetReplacesDropsAndOrdersSignedKeys) {
    IdMap m;
    txtIdMapSet(m, 3, 30);
    txtIdMapSet(m, -5, 50);
    txtIdMapSet(m, 3, 31);  // replaces, count unchanged
    EXPECT_EQ(pairCount(m), 2u);
    EXPECT_EQ(m.buckets[0].front().key, -5);
    EXPECT_EQ(txtIdMapGet(m, 3), 31);
    txtIdMapSet(m, 3, -1);  // dropped: the pair stays, reads as absent
    EXPECT_EQ(pairCount(m), 2u);
    EXPECT_EQ(txtIdMapGet(m, 3), -1);
    EXPECT_EQ(txtIdMapGet(m, 3, true), 3);
    EXPECT_EQ(txtIdMapGet(m, -5), 50);
}

TEST(IdMap, RisingKeysSplitIntoBucketsOf514AndTheRest) {
    IdMap m;
    for (int32_t k = 1; k <= 1026; ++k) txtIdMapSet(m, k, k * 10);
    ASSERT_EQ(m.buckets.size(), 2u);
    EXPECT_EQ(m.buckets[0].size(), 514u);
    EXPECT_EQ(m.buckets[0].front().key, 1);
    EXPECT_EQ(m.maxima[0].key, 514);
    EXPECT_EQ(m.buckets[1].front().key, 515);
    EXPECT_EQ(m.maxima[1].key, 1026);
    expectInvariants(m);

    // Buckets made by a split take their room once: rising keys fill them to
    // the split without moving them to larger memory.
    for (int32_t k = 1027; k <= 6000; ++k) txtIdMapSet(m, k, k * 10);
    for (size_t b = 1; b < m.buckets.size(); ++b) EXPECT_EQ(m.buckets[b].capacity(), kIdMapSplitAt) << b;
    expectInvariants(m);

    txtIdMapSet(m, 0, 1);  // below every key: front of bucket 0
    EXPECT_EQ(m.buckets[0].front().key, 0);
    txtIdMapSet(m, 9000, 1);  // above every key: last bucket, maximum raised
    EXPECT_EQ(m.buckets.back().back().key, 9000);
    EXPECT_EQ(m.maxima.back().key, 9000);
    expectInvariants(m);
}

TEST(IdMap, FallingKeysGrowTheSecondBucketUntilAnInsertLandsInIt) {
    IdMap m;
    for (int32_t k = 3000; k > 3000 - 1026 - 514 - 512; --k) txtIdMapSet(m, k, 1);
    // Bucket 0 split twice, each time pushing 512 pairs into bucket 1.
    ASSERT_EQ(m.buckets.size(), 2u);
    EXPECT_GT(m.buckets[1].size(), 1025u);
    expectInvariants(m);
    size_t before = m.buckets[1].size();
    txtIdMapSet(m, 3001, 1);  // lands in bucket 1, which now splits
    ASSERT_EQ(m.buckets.size(), 3u);
    EXPECT_EQ(m.buckets[1].size(), before + 1 - 512);
    EXPECT_EQ(m.buckets[2].size(), 512u);
    expectInvariants(m);
}

TEST(IdMap, AgreesWithStdMapUnderRandomSets) {
    std::mt19937 rng(20261212);
    IdMap m;
    std::map<int32_t, int32_t> oracle;
    int splits = 0;
    auto randomKey = [&](int op) -> int32_t {
        switch ((op / 2000) % 4) {
        case 0: return static_cast<int32_t>(rng() % 20000) - 10000;  // dense, many repeats
        case 1: return 100000 + op;                                   // rising ids
        case 2: return -op;                                           // falling ids
        default: return static_cast<int32_t>(rng());                  // anywhere in 32 bits
        }
    };
    for (int op = 0; op < 40000; ++op) {
        int32_t key = randomKey(op);
        int32_t value = (rng() % 10 == 0) ? -1 : static_cast<int32_t>(rng() % 1000000);
        std::vector<size_t> sizes;
        for (const auto& bucket : m.buckets) sizes.push_back(bucket.size());

        txtIdMapSet(m, key, value);
        oracle[key] = value;

        bool split = m.buckets.size() != sizes.size();
        for (size_t b = 0; !split && b < sizes.size(); ++b) split = m.buckets[b].size() < sizes[b];
        if (split) {
            ++splits;
            expectInvariants(m);
            if (HasFatalFailure()) return;
            ASSERT_EQ(pairCount(m), oracle.size());
        }
        // Spot checks: the key just set, and a key that may be absent.
        ASSERT_EQ(txtIdMapGet(m, key), value);
        int32_t probe = randomKey(op) + 1;
        auto it = oracle.find(probe);
        int32_t want = it == oracle.end() ? -1 : it->second;
        ASSERT_EQ(txtIdMapGet(m, probe), want) << "probe " << probe;
        ASSERT_EQ(txtIdMapGet(m, probe, true), want == -1 ? probe : want);
    }
    EXPECT_GT(splits, 20);
    expectInvariants(m);
    ASSERT_EQ(pairCount(m), oracle.size());
    for (const auto& [key, value] : oracle) ASSERT_EQ(txtIdMapGet(m, key), value) << key;
}

// A cursor gives txtIdMapGet's answer whatever it holds: kept across sets
// and splits, across a cleared map, taken from another map, or pointing past
// the buckets; keys asked in order, backwards, next to each other and at
// random.
TEST(IdMap, CursorLookupsGiveTheMapsAnswer) {
    std::mt19937 rng(20261213);
    IdMap m;
    IdMap other;
    for (int32_t k = 0; k < 3000; ++k) txtIdMapSet(other, k * 3, k);
    IdMapCursor cursor;
    IdMapCursor fromOther;
    const auto check = [&](int32_t key, IdMapCursor& c) {
        ASSERT_EQ(txtIdMapGetNear(m, key, c), txtIdMapGet(m, key)) << "key " << key;
    };
    // The cleared map: only the placeholder key 0.
    for (int32_t key : {0, 1, -1}) check(key, cursor);
    for (int32_t key = 0; key < 3000; ++key) txtIdMapGetNear(other, key * 3, fromOther);
    check(5, fromOther);
    for (int op = 0; op < 20000; ++op) {
        const int32_t key = op % 3 == 0 ? static_cast<int32_t>(rng() % 9000) : 2 * op;
        txtIdMapSet(m, key, op % 11 == 0 ? -1 : op);
        if (op % 7 == 0) {
            // A run of neighbours in order and backwards, hits and misses.
            const int32_t from = static_cast<int32_t>(rng() % 40000) - 100;
            for (int32_t k = from; k < from + 40; ++k) check(k, cursor);
            for (int32_t k = from + 40; k > from; --k) check(k, cursor);
        }
        check(static_cast<int32_t>(rng() % 42000) - 1000, cursor);
        if (HasFatalFailure()) return;
    }
    ASSERT_GT(m.buckets.size(), 10u);
    for (const IdPair& p : other.buckets.back()) check(p.key, fromOther);
    IdMapCursor past{m.buckets.size() + 5, 99999};
    check(2 * 19998, past);
    check(-7, past);
    txtIdMapClear(m);
    for (int32_t key : {0, 2 * 19998, 5}) check(key, cursor);
    IdMap empty;
    empty.buckets.clear();
    empty.maxima.clear();
    EXPECT_EQ(txtIdMapGetNear(empty, 3, cursor), -1);
}

// The same map, bucket by bucket (keys, values and maxima).
void expectSameMap(const IdMap& a, const IdMap& b) {
    ASSERT_EQ(a.initialised, b.initialised);
    ASSERT_EQ(a.buckets.size(), b.buckets.size());
    ASSERT_EQ(a.maxima.size(), b.maxima.size());
    for (size_t k = 0; k < a.maxima.size(); ++k) ASSERT_EQ(a.maxima[k].key, b.maxima[k].key) << "maximum " << k;
    for (size_t k = 0; k < a.buckets.size(); ++k) {
        ASSERT_EQ(a.buckets[k].size(), b.buckets[k].size()) << "bucket " << k;
        for (size_t i = 0; i < a.buckets[k].size(); ++i) {
            ASSERT_EQ(a.buckets[k][i].key, b.buckets[k][i].key) << "bucket " << k << " index " << i;
            ASSERT_EQ(a.buckets[k][i].value, b.buckets[k][i].value) << "bucket " << k << " index " << i;
        }
    }
}

// A cache's use of a cursor: look a key up near the cursor and, when it is
// absent, set it with the same cursor. Compared with the plain routines on a
// second map for orders of keys that keep the cursor next to the key (in
// order, the same key again) and that do not (backwards, at random, gaps
// filled in later), with values of -1, splits and clears: both maps stay
// identical, the lookups agree, and the cursor ends on the key's pair.
TEST(IdMap, NearSetsLeaveTheMapAsPlainSets) {
    struct Order {
        const char* name;
        int32_t (*key)(int op, std::mt19937& rng);
    };
    const std::vector<Order> orders = {
        {"ascending", [](int op, std::mt19937&) { return op + 3; }},
        {"descending", [](int op, std::mt19937&) { return 40000 - op; }},
        {"every second, then the gaps",
         [](int op, std::mt19937&) { return op < 6000 ? 2 * op : 2 * (op - 6000) + 1; }},
        {"runs in order from random starts",
         [](int op, std::mt19937& rng) {
             static int32_t from = 0;
             if (op % 50 == 0) from = static_cast<int32_t>(rng() % 30000) - 50;
             return from + op % 50;
         }},
        {"random, some twice", [](int op, std::mt19937& rng) {
             return op % 5 == 0 ? op / 2 : static_cast<int32_t>(rng() % 20000) - 100;
         }},
    };
    for (const Order& order : orders) {
        SCOPED_TRACE(order.name);
        std::mt19937 rng(7);
        IdMap plain, near;
        IdMapCursor cursor;
        size_t mostBuckets = 0;
        for (int op = 0; op < 12000; ++op) {
            mostBuckets = std::max(mostBuckets, near.buckets.size());
            if (op == 9000) {
                // Cleared in the middle; the cursor is left as it was.
                txtIdMapClear(plain);
                txtIdMapClear(near);
            }
            const int32_t key = order.key(op, rng);
            const int32_t value = op % 13 == 0 ? -1 : op;
            const int32_t before = txtIdMapGet(plain, key);
            ASSERT_EQ(txtIdMapGetNear(near, key, cursor), before) << "key " << key << " op " << op;
            const size_t buckets = near.buckets.size();
            if (before == -1 || op % 3 == 0) {
                txtIdMapSet(plain, key, value);
                txtIdMapSetNear(near, key, value, cursor);
                ASSERT_LT(cursor.bucket, near.buckets.size());
                ASSERT_LT(cursor.index, near.buckets[cursor.bucket].size());
                ASSERT_EQ(near.buckets[cursor.bucket][cursor.index].key, key) << "op " << op;
            }
            if (op % 97 == 0 || near.buckets.size() != buckets) {
                expectSameMap(plain, near);
                expectInvariants(near);
            }
            if (HasFatalFailure()) return;
        }
        EXPECT_GE(mostBuckets, 2u) << "the keys made splits";
        expectSameMap(plain, near);
    }
}

// A bucket filled past the split size by an earlier split splits at the
// next set that lands in it, a replaced value included, near or not.
TEST(IdMap, NearSetOfAPresentKeySplitsAFullBucket) {
    // Bucket 0 one pair short of splitting (even keys 0..2048), bucket 1 of
    // 600 pairs above it.
    IdMap plain;
    plain.initialised = 1;
    plain.buckets.assign(2, {});
    for (int32_t k = 0; k < 1025; ++k) plain.buckets[0].push_back({2 * k, k});
    for (int32_t k = 0; k < 600; ++k) plain.buckets[1].push_back({5000 + k, k});
    plain.maxima = {IdPair{2048, 0}, IdPair{5599, 0}};
    IdMap near = plain;
    // A new key in bucket 0 splits it: bucket 1 takes 512 more pairs and
    // holds 1112, more than the split size, without splitting itself.
    txtIdMapSet(plain, 1, 1);
    IdMapCursor c{0, 0};
    txtIdMapSetNear(near, 1, 1, c);
    expectSameMap(plain, near);
    EXPECT_EQ(near.buckets[c.bucket][c.index].key, 1);
    ASSERT_EQ(plain.buckets.size(), 2u);
    ASSERT_GE(plain.buckets[1].size(), kIdMapSplitAt);
    // Replacing a value there splits it, near as plain.
    const int32_t present = plain.buckets[1][3].key;
    c = IdMapCursor{1, 3};
    txtIdMapSet(plain, present, 77);
    txtIdMapSetNear(near, present, 77, c);
    expectSameMap(plain, near);
    EXPECT_EQ(plain.buckets.size(), 3u) << "the replaced value split the bucket";
    EXPECT_EQ(near.buckets[c.bucket][c.index].key, present);
    EXPECT_EQ(txtIdMapGet(near, present), 77);
}

}  // namespace
