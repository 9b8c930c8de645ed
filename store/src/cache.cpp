// Element cache with the asymmetric admission rule.
#include "cache.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "cachemem.h"
#include "elements.h"
#include "format.h"
#include "hugemem.h"
#include "layout.h"
#include "journal.h"
#include "state.h"

namespace strovane {
namespace {

struct Entry {
    uint8_t* data = nullptr;  // `size` bytes of the cache's memory (cachemem.h); null: no entry
    uint32_t size = 0;
};

// Element ids come from the file's counter and stay close to the number of
// elements: entries sit in a table indexed by id (one memory access per read
// or drop), while ids far beyond the elements cached and the file's ids (a
// damaged file, a caller asking for any number) go to a hash table. The
// table lies in huge-page memory that growing does not touch: a query's
// pass keeps every few thousandth to every other record it reads, and
// looking up the rest in a hash table of those cost a tenth of the pass.
constexpr size_t kFlatLeast = size_t(1) << 16;

struct CacheState {
    HugeArray<Entry> byId;
    std::unordered_map<int32_t, Entry> others;
    size_t count = 0;
    uint64_t total = 0;
    uint64_t cap = kCacheCap;
    // Entries ordinary reads added inside the current batch, and their bytes.
    std::vector<int32_t> batchIds;
    uint64_t batchBytes = 0;
    uint64_t changes = 0;  // flCacheChangeCount
};

CacheState& cs() {
    static CacheState* state = new CacheState;
    return *state;
}

uint8_t* copyOf(const uint8_t* content, uint32_t n) {
    uint8_t* data = flCacheMemTake(n);
    if (n > 0) std::memcpy(data, content, n);
    return data;
}

// The entry of id, or nullptr.
Entry* findEntry(int32_t id) {
    auto& c = cs();
    if (id >= 0 && size_t(id) < c.byId.size()) {
        Entry& e = c.byId[size_t(id)];
        return e.data ? &e : nullptr;
    }
    // (Most ids of a pass over an empty cache end here: no hashing then.)
    if (c.others.empty()) return nullptr;
    auto it = c.others.find(id);
    return it == c.others.end() ? nullptr : &it->second;
}

// The place for a new entry of id (which has none): the table, grown when id
// lies within twice the entries held (and at least kFlatLeast), else the
// hash table. Entries the grown table now covers move into it.
Entry& placeFor(int32_t id) {
    auto& c = cs();
    const size_t fileIds = flLayoutLoaded() ? flLayoutMap().flatIds() : 0;
    if (id >= 0 && size_t(id) >= c.byId.size() && size_t(id) < std::max({kFlatLeast, 2 * c.count + 2, fileIds})) {
        c.byId.resize(std::max({size_t(id) + 1, 2 * c.byId.size(), size_t(1024)}));
        for (auto it = c.others.begin(); it != c.others.end();) {
            if (it->first >= 0 && size_t(it->first) < c.byId.size()) {
                c.byId[size_t(it->first)] = std::move(it->second);
                it = c.others.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (id >= 0 && size_t(id) < c.byId.size()) return c.byId[size_t(id)];
    return c.others[id];
}

void addEntry(int32_t id, const uint8_t* content, uint32_t n) {
    auto& c = cs();
    Entry& e = placeFor(id);
    e.data = copyOf(content, n);
    e.size = n;
    ++c.count;
    c.total += n;
}

// Forgets an entry found by findEntry.
void removeEntry(int32_t id, Entry& e) {
    auto& c = cs();
    c.total -= e.size;
    --c.count;
    flCacheMemGive(e.data, e.size);
    if (id >= 0 && size_t(id) < c.byId.size()) {
        e.data = nullptr;
        e.size = 0;
    } else {
        c.others.erase(id);
    }
}

}  // namespace

void flCachePut(int32_t id, const uint8_t* content, uint32_t n) {
    if (st().clientMode) return;
    auto& c = cs();
    Entry* found = findEntry(id);
    if (!found) {
        if (c.total > c.cap) return;
        if (flJournalInBatch()) {
            // (Each entry counts its table row too: empty contents add up.)
            const uint64_t cost = uint64_t(n) + sizeof(Entry) + sizeof(int32_t);
            if (c.batchBytes + cost > kBatchCacheBytes) return;
            c.batchIds.push_back(id);
            c.batchBytes += cost;
        }
        addEntry(id, content, n);
        return;
    }
    Entry& e = *found;
    if (e.size < n) {
        if (c.total > c.cap) {
            removeEntry(id, e);
            return;
        }
        c.total += n - e.size;
    } else {
        c.total -= e.size - n;
    }
    // An entry keeps a block of its size's class.
    if (!flCacheMemSameBlock(e.size, n)) {
        flCacheMemGive(e.data, e.size);
        e.data = flCacheMemTake(n);
    }
    if (n > 0) std::memcpy(e.data, content, n);
    e.size = n;
}

uint32_t flCacheRead(int32_t id) {
    if (Entry* e = findEntry(id)) {
        flElDataNeedSize(e->size);
        if (e->size > 0) std::memcpy(st().buf.data(), e->data, e->size);
        return e->size;
    }
    uint32_t size = 0;
    if (flReadEl(id, size) != ReadStatus::ok) size = 0;
    flScramble(st().buf.data(), size);
    addEntry(id, st().buf.data(), size);
    return size;
}

const uint8_t* flCacheView(int32_t id, uint32_t& size) {
    if (const Entry* e = findEntry(id)) {
        size = e->size;
        return e->data;
    }
    const auto& c = cs();
    if (c.total > c.cap && !flJournalInBatch() && !st().clientMode) {
        // Past the cap (outside a batch) a run's read is not kept: the run
        // lets every copy go at its end anyway (flCacheFitCap), and copying
        // each record of a large folder into new memory first cost about
        // as much as reading it.
        size = 0;
        if (flReadEl(id, size) != ReadStatus::ok) size = 0;
        flScramble(st().buf.data(), size);
        return st().buf.data();
    }
    size = flCacheRead(id);
    return st().buf.data();
}

const uint8_t* flCacheFind(int32_t id, uint32_t& size) {
    const Entry* e = findEntry(id);
    size = e ? e->size : 0;
    return e ? e->data : nullptr;
}

bool flCacheRoomFor(uint64_t n) {
    const auto& c = cs();
    return c.total <= c.cap && n <= c.cap - c.total;
}

void flCacheKeep(int32_t id, const uint8_t* content, uint32_t n) {
    if (flCacheRoomFor(n)) flCachePut(id, content, n);
}

void flCacheDrop(int32_t id) {
    ++cs().changes;
    if (st().clientMode) return;
    if (Entry* e = findEntry(id)) removeEntry(id, *e);
}

void flCacheBatchEnded() {
    auto& c = cs();
    ++c.changes;
    // (An id listed twice, or dropped by a rewrite since, finds no entry.)
    for (int32_t id : c.batchIds)
        if (Entry* e = findEntry(id)) removeEntry(id, *e);
    std::vector<int32_t>().swap(c.batchIds);
    c.batchBytes = 0;
}

namespace {

// Every copy let go, their memory and the table's with them.
void forgetAll() {
    auto& c = cs();
    std::vector<int32_t>().swap(c.batchIds);
    c.batchBytes = 0;
    for (size_t i = 0; i < c.byId.size(); ++i)
        if (Entry& e = c.byId[i]; e.data) flCacheMemGive(e.data, e.size);
    for (auto& [id, e] : c.others) flCacheMemGive(e.data, e.size);
    c.byId.clear();
    std::unordered_map<int32_t, Entry>().swap(c.others);
    c.count = 0;
    c.total = 0;
    flCacheMemTrim(kCacheMemSpareKeep);
}

}  // namespace

void flCacheClear() {
    ++cs().changes;
    if (st().clientMode) return;
    forgetAll();
}

void flCacheFitCap() {
    const auto& c = cs();
    if (c.total <= c.cap || st().clientMode || flJournalInBatch()) return;
    forgetAll();
}

uint64_t flCacheChangeCount() { return cs().changes; }
void flCacheNoteChange() { ++cs().changes; }

uint64_t flCacheTotal() { return cs().total; }
size_t flCacheCount() { return cs().count; }
bool flCacheHas(int32_t id, uint32_t* size) {
    const Entry* e = findEntry(id);
    if (!e) return false;
    if (size) *size = e->size;
    return true;
}
void flCacheSetCap(uint64_t cap) { cs().cap = cap; }

void flCachePrefetch(int32_t id) {
    const Entry* e = findEntry(id);
    if (!e) return;
    // The record header, its field tables and its first texts.
    const uint8_t* p = e->data;
    const uint32_t n = std::min<uint32_t>(e->size, 256);
    for (uint32_t at = 0; at < n; at += 64) __builtin_prefetch(p + at);
}

}  // namespace strovane
