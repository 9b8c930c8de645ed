// The layout map: every element part's slot, kept in memory as a table
// from id to slot fields plus the first-in first-out list of free slots,
// loaded from the file on first use and written through at every change.
// Also the control block's words (next id, known-empty list) and the growth
// of the layout table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "format.h"
#include "hugemem.h"

namespace strovane {

struct LayoutEntry {
    LayoutFields fields;
    uint32_t slot = 0;
};

// The layout entries by id. Ids from 0 up to a bound that follows the
// table's slot count sit in a flat table indexed by id (a create adds one
// row, no allocation of its own); the ids a damaged file may name beyond
// it (or below 0) sit in a map. Read like a std::map<int32_t, LayoutEntry>
// whose entries are handed out by value: iteration runs in ascending id
// order and yields (id, entry) pairs.
//
// A row of the flat table is 16 bytes, one for every id of the file: the
// id is its index, an address keeps its low word there (a file's blocks lie
// below 4 GiB; the high words a damaged slot may give are kept aside), and
// the chain links of the parts that have any (an element of more than one
// part) sit in a second table of which only those rows are written.
class LayoutMap {
public:
    using Row = std::pair<int32_t, LayoutEntry>;

    class const_iterator {
    public:
        using value_type = Row;
        using difference_type = std::ptrdiff_t;
        Row operator*() const;
        // it->second reads the entry (the pair lives in the returned proxy).
        struct Arrow {
            Row row;
            const Row* operator->() const { return &row; }
        };
        Arrow operator->() const { return Arrow{**this}; }
        const_iterator& operator++();
        bool operator==(const const_iterator& o) const {
            return phase_ == o.phase_ && flat_ == o.flat_ && (phase_ == 1 || other_ == o.other_);
        }

    private:
        friend class LayoutMap;
        // Phase 0: map ids below 0; 1: the flat table; 2: map ids behind it;
        // 3: the end.
        void settle();
        const LayoutMap* owner_ = nullptr;
        int phase_ = 3;
        size_t flat_ = 0;
        std::map<int32_t, LayoutEntry>::const_iterator other_;
    };

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // One past the ids the flat table covers (the file's ids, as its slot
    // count bounds them).
    size_t flatIds() const { return flat_.size(); }
    size_t count(int32_t id) const {
        if (id >= 0 && size_t(id) < flat_.size()) return held(size_t(id)) ? 1 : 0;
        return lookupOther(id) ? 1 : 0;
    }
    const_iterator find(int32_t id) const;
    // The entry of id; std::out_of_range when there is none.
    LayoutEntry at(int32_t id) const;
    const_iterator begin() const;
    const_iterator end() const;

    // The entry of id, or nothing. (Inline: the walks over every id of a
    // large file look up each one.)
    std::optional<LayoutEntry> lookup(int32_t id) const {
        if (id >= 0 && size_t(id) < flat_.size()) {
            if (!held(size_t(id))) return std::nullopt;
            return decode(size_t(id));
        }
        if (const LayoutEntry* e = lookupOther(id)) return *e;
        return std::nullopt;
    }
    // The fields of id's entry into out; false (out untouched) when it has
    // none. The layout's reads take this path: no slot, no optional.
    bool get(int32_t id, LayoutFields& out) const {
        if (id >= 0 && size_t(id) < flat_.size()) {
            const size_t i = size_t(id);
            if (!held(i)) return false;
            const FlatRow& r = flat_[i];
            out.address = r.address;
            if (!high_.empty()) [[unlikely]] out.address |= highWord(i);
            out.blockSize = r.blockSize;
            out.freeBytes = r.freeBytes;
            if (linked(i)) {
                out.next = links_[i].next;
                out.parent = links_[i].parent;
            } else {
                out.next = 0;
                out.parent = 0;
            }
            return true;
        }
        if (const LayoutEntry* e = lookupOther(id)) {
            out = e->fields;
            return true;
        }
        return false;
    }
    // The slot of id's entry into slot; false when it has none.
    bool slotOf(int32_t id, uint32_t& slot) const {
        if (id >= 0 && size_t(id) < flat_.size()) {
            if (!held(size_t(id))) return false;
            slot = flat_[size_t(id)].slot;
            return true;
        }
        if (const LayoutEntry* e = lookupOther(id)) {
            slot = e->slot;
            return true;
        }
        return false;
    }
    // Adds an entry for an id without one (false, nothing changed, when
    // the id has one). `bound`: ids below it may enter the flat table.
    bool insert(int32_t id, const LayoutEntry& entry, size_t bound);
    // Changes the fields of an id's entry (its slot stays); false when the
    // id has none.
    bool update(int32_t id, const LayoutFields& fields);
    // Removes the id's entry; false when it has none.
    bool erase(int32_t id);
    // Empties the map; a flat table that is not large keeps its memory for
    // the next database's layout.
    void clear();
    // Empties the map and gives every table's memory back (no database open).
    void release();
    // The memory the tables hold, used or kept.
    size_t heldBytes() const {
        return flat_.capacity() * sizeof(FlatRow) + links_.capacity() * sizeof(Links) + bits_.capacity() * 8;
    }

private:
    // One id's entry in the flat table.
    struct FlatRow {
        uint32_t address;  // low word; the high word, if any, is in high_
        uint32_t blockSize;
        uint32_t freeBytes;
        uint32_t slot;
    };
    static_assert(sizeof(FlatRow) == 16);
    // The chain links of an id whose links bit is set.
    struct Links {
        int32_t next;
        int32_t parent;
    };

    // bits_ holds two words for each 64 ids: which rows hold an entry, then
    // which of those have chain links (one cache line for both).
    bool held(size_t i) const { return (bits_[2 * (i / 64)] >> (i % 64)) & 1; }
    bool linked(size_t i) const { return (bits_[2 * (i / 64) + 1] >> (i % 64)) & 1; }
    LayoutEntry decode(size_t i) const {
        const FlatRow& r = flat_[i];
        LayoutEntry e;
        e.fields.address = r.address;
        if (!high_.empty()) [[unlikely]] e.fields.address |= highWord(i);
        e.fields.blockSize = r.blockSize;
        e.fields.freeBytes = r.freeBytes;
        if (linked(i)) {
            e.fields.next = links_[i].next;
            e.fields.parent = links_[i].parent;
        }
        e.slot = r.slot;
        return e;
    }
    // Writes fields (and the slot) into row i.
    void encode(size_t i, const LayoutFields& f, uint32_t slot) {
        FlatRow& r = flat_[i];
        r.address = static_cast<uint32_t>(f.address);
        r.blockSize = f.blockSize;
        r.freeBytes = f.freeBytes;
        r.slot = slot;
        if (f.next != 0 || f.parent != 0) setLinks(i, f.next, f.parent);
        else bits_[2 * (i / 64) + 1] &= ~(uint64_t(1) << (i % 64));
        const auto high = static_cast<uint32_t>(f.address >> 32);
        if (high != 0 || !high_.empty()) [[unlikely]] setHighWord(i, high);
    }
    void setLinks(size_t i, int32_t next, int32_t parent);
    // Keeps (or, for 0, drops) row i's address high word.
    void setHighWord(size_t i, uint32_t high);
    // The high word of row i's address, as a 64-bit value shifted in place.
    uint64_t highWord(size_t i) const;
    // An id outside the flat table: the map's entry, or nullptr.
    const LayoutEntry* lookupOther(int32_t id) const {
        if (other_.empty()) return nullptr;
        auto it = other_.find(id);
        return it == other_.end() ? nullptr : &it->second;
    }
    // Rows by id, megabytes for large files: in huge pages, and growing
    // touches none of the rows not yet written (see hugemem.h). A row holds
    // an entry when its bit in bits_ is set.
    HugeArray<FlatRow> flat_;
    std::vector<uint64_t> bits_;
    // Links by id: a file whose elements are one part each writes only a
    // few scattered rows (a huge page that no linked part touches costs no
    // memory).
    HugeArray<Links> links_;
    // Address high words of flat rows (only a damaged slot gives one).
    std::map<size_t, uint32_t> high_;
    std::map<int32_t, LayoutEntry> other_;
    size_t count_ = 0;
};

// The control block's words that the library uses.
struct ControlWords {
    uint32_t slotCount = 0;
    uint32_t gap = 0;
    int32_t nextId = 0;
    uint32_t knownEmptyCount = 0;
};

// The control block's words, read from the file once and then kept in
// memory with the layout map (written through by the routines here,
// forgotten with the map); checked against the file size at every call
// (StoreDamaged when the table or gap would pass the end of the file).
ControlWords flReadControl();

// First byte behind the layout table and the gap: where blocks begin.
uint64_t flBlocksStart();

// Reads the whole layout table: free slots (id -1) join the free list in
// index order; other slots enter the map unless their id is already there
// (the lowest slot index wins).
void flLoadLayoutMap();

// Looks up a part's fields; false (and zero fields) for an id without an entry.
bool flGetLayout(int32_t id, LayoutFields& out);
// Updates an entry, or registers a new id in a slot taken from the free list;
// the slot is written at once.
void flSetLayout(int32_t id, const LayoutFields& fields);
// Frees an id's slot (its id field becomes -1) and appends the slot to the
// free list; false for an id without an entry.
bool flFreeLayout(int32_t id);
// Removes and returns the front of the free list, growing the table first
// when the list is empty (StoreDamaged when none can be had).
uint32_t flTakeFreeSlot();
// Empties the map and the free list and makes slots 0 .. n-1 free.
void flResetLayout(uint32_t n);
// Empties the map only: the next lookup reloads the table from the file.
void flClearLayoutMap();
// Forgets map and free list entirely (after an error or at close).
void flForgetLayout();
// With no layout loaded (no database open): gives back the memory the map
// kept for the next database. A loaded layout is left as it is.
void flReleaseLayoutMemory();

// Makes sure more than 128 slots are free, moving the blocks behind the table
// to the end of the file and adding 250 slots when needed. false (after the
// "Protection system" message) when a block there is broken.
bool CheckLayoutSpace();
// Makes sure at least one slot is free before an operation computes
// addresses (growth moves blocks). StoreDamaged when none can be had.
void flEnsureFreeSlot();

// Takes a new id from the control block's counter.
int32_t flNewId();
// Appends an id to the known-empty list while it holds fewer than 1024.
void flAddKnownEmpty(int32_t id);

// A watch over the entries of a chain of parts whose layouts a caller keeps
// (the parts of the element patched last): it holds until an entry of one
// of the ids changes or is freed, or the whole map is loaded or emptied.
// flWatchChain starts a watch over ids[0, n), or with renew adds them to
// the ids watched and starts it again (after the caller's own changes of
// them, whose results it keeps); flChainWatched tells whether it holds.
void flWatchChain(const int32_t* ids, size_t n, bool renew = false);
bool flChainWatched();

// Read-only views for maintenance and verification.
const LayoutMap& flLayoutMap();
const std::deque<uint32_t>& flFreeSlots();
bool flLayoutLoaded();

}  // namespace strovane
