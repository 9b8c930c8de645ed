// Element cache with the asymmetric admission rule.
#include "cache.h"

#include <cstring>
#include <unordered_map>

#include "cachemem.h"
#include "elements.h"
#include "format.h"
#include "state.h"

namespace strovane {
namespace {

struct Entry {
    CacheBytes data;  // exactly `size` bytes
    uint32_t size = 0;
};

struct CacheState {
    // Looked up once per element read: a hash table takes one or two memory
    // accesses where a tree of 100,000 entries takes about seventeen.
    std::unordered_map<int32_t, Entry> map;
    uint64_t total = 0;
    uint64_t cap = kCacheCap;
};

CacheState& cs() {
    static CacheState* state = new CacheState;
    return *state;
}

CacheBytes copyOf(const uint8_t* content, uint32_t n) {
    CacheBytes data(n);
    if (n > 0) std::memcpy(data.get(), content, n);
    return data;
}

}  // namespace

void flCachePut(int32_t id, const uint8_t* content, uint32_t n) {
    if (st().clientMode) return;
    auto& c = cs();
    auto it = c.map.find(id);
    if (it == c.map.end()) {
        if (c.total > c.cap) return;
        c.map.emplace(id, Entry{copyOf(content, n), n});
        c.total += n;
        return;
    }
    Entry& e = it->second;
    if (e.size < n) {
        e.data.reset();
        if (c.total > c.cap) {
            c.total -= e.size;
            c.map.erase(it);
            return;
        }
        c.total += n - e.size;
        e.data = copyOf(content, n);
        e.size = n;
        return;
    }
    c.total -= e.size - n;
    // Entries keep a block of exactly their size.
    if (e.size != n) e.data = copyOf(content, n);
    else if (n > 0) std::memcpy(e.data.get(), content, n);
    e.size = n;
}

uint32_t flCacheRead(int32_t id) {
    auto& c = cs();
    auto it = c.map.find(id);
    if (it != c.map.end()) {
        flElDataNeedSize(it->second.size);
        if (it->second.size > 0) std::memcpy(st().buf.data(), it->second.data.get(), it->second.size);
        return it->second.size;
    }
    uint32_t size = 0;
    if (flReadEl(id, size) != ReadStatus::ok) size = 0;
    flScramble(st().buf.data(), size);
    c.map.emplace(id, Entry{copyOf(st().buf.data(), size), size});
    c.total += size;
    return size;
}

void flCacheDrop(int32_t id) {
    if (st().clientMode) return;
    auto& c = cs();
    auto it = c.map.find(id);
    if (it == c.map.end()) return;
    c.total -= it->second.size;
    c.map.erase(it);
}

void flCacheClear() {
    if (st().clientMode) return;
    cs().map.clear();
    cs().total = 0;
    flCacheMemTrim();
}

uint64_t flCacheTotal() { return cs().total; }
size_t flCacheCount() { return cs().map.size(); }
bool flCacheHas(int32_t id, uint32_t* size) {
    auto it = cs().map.find(id);
    if (it == cs().map.end()) return false;
    if (size) *size = it->second.size;
    return true;
}
void flCacheSetCap(uint64_t cap) { cs().cap = cap; }

}  // namespace strovane
