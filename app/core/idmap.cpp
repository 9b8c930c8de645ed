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

void txtIdMapSet(IdMap& map, int32_t key, int32_t value) {
    if (map.initialised == 0 || map.buckets.empty()) {
        map.maxima.assign(1, IdPair{key, 0});
        map.buckets.assign(1, std::vector<IdPair>{});
        map.initialised = 1;
    }

    int32_t found = 0;
    txtIdMapFind(map.maxima, key, found);
    size_t b = static_cast<size_t>(found);
    std::vector<IdPair>& bucket = map.buckets[b];

    if (bucket.empty()) {
        bucket.push_back({key, value});
    } else {
        size_t mid = 0;
        if (halve(bucket, key, mid)) {
            bucket[mid].value = value;
        } else {
            size_t at = bucket[mid].key < key ? mid + 1 : mid;
            bucket.insert(bucket.begin() + static_cast<std::ptrdiff_t>(at), IdPair{key, value});
        }
    }
    if (map.maxima[b].key < key) map.maxima[b].key = key;

    // A bucket that received pairs from a split without splitting itself
    // splits at the next set that lands in it.
    if (map.buckets[b].size() >= kIdMapSplitAt) {
        if (b + 1 == map.buckets.size()) {
            map.buckets.emplace_back();
            map.maxima.push_back(IdPair{});
        }
        std::vector<IdPair>& from = map.buckets[b];
        std::vector<IdPair>& to = map.buckets[b + 1];
        auto first = from.end() - static_cast<std::ptrdiff_t>(kIdMapSplitMove);
        to.insert(to.begin(), first, from.end());
        from.erase(first, from.end());
        map.maxima[b].key = from.back().key;
        map.maxima[b + 1].key = to.back().key;
    }
}

int32_t txtIdMapGet(const IdMap& map, int32_t key, bool keyIfAbsent) {
    if (map.buckets.empty()) return keyIfAbsent ? key : -1;
    int32_t b = 0;
    txtIdMapFind(map.maxima, key, b);
    int32_t position = 0;
    int32_t r = txtIdMapFind(map.buckets[static_cast<size_t>(b)], key, position);
    if (r == -1 && keyIfAbsent) return key;
    return r;
}

int32_t txtIdMapGetNear(const IdMap& map, int32_t key, IdMapCursor& cursor) {
    const size_t count = map.buckets.size();
    size_t b = cursor.bucket;
    // The bucket the maxima search would give: the first whose maximum is not
    // below key (the last when key is above every maximum).
    const bool inBucket = b < count && count == map.maxima.size() &&
                          (b == 0 || map.maxima[b - 1].key < key) &&
                          (map.maxima[b].key >= key || b + 1 == count);
    if (!inBucket) {
        if (count == 0) return -1;
        int32_t found = 0;
        txtIdMapFind(map.maxima, key, found);
        b = static_cast<size_t>(found);
    }
    const std::vector<IdPair>& bucket = map.buckets[b];
    for (size_t i = cursor.index; inBucket && i < bucket.size() && i <= cursor.index + 1; ++i)
        if (bucket[i].key == key) {
            cursor.index = i;
            return bucket[i].value;
        }
    int32_t position = 0;
    const int32_t value = txtIdMapFind(bucket, key, position);
    if (!bucket.empty() && bucket[static_cast<size_t>(position)].key == key) {
        cursor.bucket = b;
        cursor.index = static_cast<size_t>(position);
    }
    return value;
}
