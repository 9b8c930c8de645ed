// Id maps: sorted buckets with a search by halving and fixed-size splits.
#include "core/idmap.h"

#include <cstddef>

namespace {

// The halving search shared by lookups and inserts. Returns true on an exact
// hit; `mid` is the last index compared (the index of the hit).
bool halve(const std::vector<IdPair>& pairs, int32_t key, size_t& mid) {
    size_t lo = 0;
    size_t hi = pairs.size() - 1;
    for (;;) {
        mid = lo + (hi - lo) / 2;
        if (pairs[mid].key == key) return true;
        if (lo == hi) return false;
        if (pairs[mid].key < key)
            lo = mid + 1 < hi ? mid + 1 : hi;
        else
            hi = mid > lo ? mid - 1 : lo;
    }
}

// Whether key belongs to bucket b: the bucket the search of the maxima gives
// (the first whose maximum is not below key, the last when key is above
// every maximum).
bool nearBucket(const IdMap& map, int32_t key, size_t b) {
    const size_t count = map.buckets.size();
    return b < count && count == map.maxima.size() && (b == 0 || map.maxima[b - 1].key < key) &&
           (map.maxima[b].key >= key || b + 1 == count);
}

// After the pair of key was set at index at of bucket b: raises the bucket's
// maximum and splits the bucket when it is full (a bucket that received
// pairs from a split without splitting itself splits at the next set that
// lands in it, a replaced value included). Returns where the pair is then.
IdMapCursor settle(IdMap& map, size_t b, size_t at, int32_t key) {
    if (map.maxima[b].key < key) map.maxima[b].key = key;
    IdMapCursor where{b, at};
    if (map.buckets[b].size() >= kIdMapSplitAt) {
        if (b + 1 == map.buckets.size()) {
            // A new last bucket takes the room it can ever hold at once: keys
            // set in ascending order fill it up to its split without moving
            // its pairs to larger memory twice on the way.
            map.buckets.emplace_back().reserve(kIdMapSplitAt);
            map.maxima.push_back(IdPair{});
        }
        std::vector<IdPair>& from = map.buckets[b];
        std::vector<IdPair>& to = map.buckets[b + 1];
        const size_t keep = from.size() - kIdMapSplitMove;
        auto first = from.begin() + static_cast<std::ptrdiff_t>(keep);
        to.insert(to.begin(), first, from.end());
        from.erase(first, from.end());
        map.maxima[b].key = from.back().key;
        map.maxima[b + 1].key = to.back().key;
        if (at >= keep) where = IdMapCursor{b + 1, at - keep};
    }
    return where;
}

// Sets the value of key at index at of bucket b: replaces the pair there
// when it holds key, else inserts the pair there (where it keeps the bucket
// sorted). Returns where the pair is afterwards.
IdMapCursor setAt(IdMap& map, size_t b, size_t at, int32_t key, int32_t value) {
    std::vector<IdPair>& bucket = map.buckets[b];
    if (at < bucket.size() && bucket[at].key == key)
        bucket[at].value = value;
    else
        bucket.insert(bucket.begin() + static_cast<std::ptrdiff_t>(at), IdPair{key, value});
    return settle(map, b, at, key);
}

}  // namespace

void txtIdMapClear(IdMap& map) {
    map.initialised = 0;
    map.maxima.assign(1, IdPair{});
    map.buckets.assign(1, std::vector<IdPair>{IdPair{}});
}

int32_t txtIdMapFind(const std::vector<IdPair>& pairs, int32_t key, int32_t& position) {
    if (pairs.empty()) {
        position = 0;
        return -1;
    }
    size_t mid = 0;
    if (halve(pairs, key, mid)) {
        position = static_cast<int32_t>(mid);
        return pairs[mid].value;
    }
    if (pairs[mid].key < key && mid < pairs.size() - 1) ++mid;
    position = static_cast<int32_t>(mid);
    return -1;
}

namespace {

// txtIdMapSet's work: finds key's bucket and place by search and sets the
// pair there. Returns where the pair is afterwards.
IdMapCursor setSearched(IdMap& map, int32_t key, int32_t value) {
    if (map.initialised == 0 || map.buckets.empty()) {
        map.maxima.assign(1, IdPair{key, 0});
        map.buckets.assign(1, std::vector<IdPair>{});
        map.initialised = 1;
    }
    int32_t found = 0;
    txtIdMapFind(map.maxima, key, found);
    const size_t b = static_cast<size_t>(found);
    const std::vector<IdPair>& bucket = map.buckets[b];
    size_t at = 0;
    if (!bucket.empty()) {
        size_t mid = 0;
        at = halve(bucket, key, mid) || bucket[mid].key > key ? mid : mid + 1;
    }
    return setAt(map, b, at, key, value);
}

}  // namespace

void txtIdMapSet(IdMap& map, int32_t key, int32_t value) { setSearched(map, key, value); }

void txtIdMapSetNear(IdMap& map, int32_t key, int32_t value, IdMapCursor& cursor) {
    const size_t b = cursor.bucket;
    const size_t i = cursor.index;
    if (map.initialised != 0 && b < map.buckets.size() && i < map.buckets[b].size()) {
        const std::vector<IdPair>& bucket = map.buckets[b];
        // key's place: the cursor's pair (keys are unique across the
        // buckets), the place after it when key is not above the next pair,
        // or the end of the bucket when key belongs to it.
        if (bucket[i].key == key) {
            cursor = setAt(map, b, i, key, value);
            return;
        }
        if (bucket[i].key < key && (i + 1 < bucket.size() ? bucket[i + 1].key >= key : nearBucket(map, key, b))) {
            cursor = setAt(map, b, i + 1, key, value);
            return;
        }
    }
    // The cursor was not next to key.
    cursor = setSearched(map, key, value);
}

int32_t txtIdMapGet(const IdMap& map, int32_t key, bool keyIfAbsent) {
    // A key above the last bucket's largest is in no bucket (a new id, asked
    // of a cache that names older ones, is answered without a search).
    if (map.buckets.empty() || map.maxima.empty() || key > map.maxima.back().key) return keyIfAbsent ? key : -1;
    int32_t b = 0;
    txtIdMapFind(map.maxima, key, b);
    int32_t position = 0;
    int32_t r = txtIdMapFind(map.buckets[static_cast<size_t>(b)], key, position);
    if (r == -1 && keyIfAbsent) return key;
    return r;
}

int32_t txtIdMapGetNear(const IdMap& map, int32_t key, IdMapCursor& cursor) {
    const size_t count = map.buckets.size();
    if (count == 0) return -1;
    // Keys are unique across the buckets, so a pair next to the cursor that
    // holds key is key's pair, however the cursor was left; and a key that
    // falls between two neighbouring pairs of a bucket, or after the last
    // pair of the last bucket, is in no bucket.
    if (cursor.bucket < count) {
        const std::vector<IdPair>& bucket = map.buckets[cursor.bucket];
        const size_t i = cursor.index;
        const size_t n = bucket.size();
        if (i < n && bucket[i].key <= key) {
            if (bucket[i].key == key) return bucket[i].value;
            if (i + 1 < n) {
                if (bucket[i + 1].key == key) {
                    cursor.index = i + 1;
                    return bucket[i + 1].value;
                }
                if (bucket[i + 1].key > key) return -1;
            } else if (cursor.bucket + 1 == count) {
                return -1;
            }
        }
    }
    int32_t found = 0;
    txtIdMapFind(map.maxima, key, found);
    const auto b = static_cast<size_t>(found);
    if (b >= count) return -1;
    const std::vector<IdPair>& bucket = map.buckets[b];
    int32_t position = 0;
    const int32_t value = txtIdMapFind(bucket, key, position);
    if (!bucket.empty() && bucket[static_cast<size_t>(position)].key == key) {
        cursor.bucket = b;
        cursor.index = static_cast<size_t>(position);
    }
    return value;
}
