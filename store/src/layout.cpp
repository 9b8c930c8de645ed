// Layout map, free-slot list, control block words and layout growth.
#include "layout.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_set>
#include <vector>

#include "elements.h"
#include "errors.h"
#include "message.h"
#include "net/net.h"
#include "state.h"
#include "textf.h"

namespace strovane {
namespace {

struct LayoutState {
    LayoutMap map;
    std::deque<uint32_t> freeList;
    bool loaded = false;
    // The control block's words as last read or written (the file is only
    // changed through this process while it is open).
    std::optional<ControlWords> control;
    // The watched chain (flWatchChain): its ids, their range, and whether
    // every entry of them is as it was when the watch began.
    std::unordered_set<int32_t> watched;
    int32_t watchLow = 0, watchHigh = -1;
    bool watchHolds = false;
};

LayoutState& ly() {
    static LayoutState* state = new LayoutState;
    return *state;
}

// An entry changed: a watch over its id ends.
void noteChange(int32_t id) {
    auto& s = ly();
    if (s.watchHolds && id >= s.watchLow && id <= s.watchHigh && s.watched.count(id)) s.watchHolds = false;
}

// The whole map changes (loaded, emptied): every watch ends.
void endWatch() { ly().watchHolds = false; }

void ensureLoaded() {
    if (!ly().loaded) flLoadLayoutMap();
}

// Ids kept in the flat table at most: eight per slot of the table, and
// some room (a damaged file may name any id; those beyond go to the map).
size_t flatBound(size_t slots) { return 8 * slots + 65536; }
size_t flatBound() {
    const auto& s = ly();
    return flatBound(s.map.size() + s.freeList.size());
}

void writeSlot(uint32_t index, int32_t id, const LayoutFields& f) {
    uint8_t b[kSlotSize];
    encodeSlot(b, id, f);
    flFile().write(slotOffset(index), b, kSlotSize);
}

}  // namespace

ControlWords flReadControl() {
    StoreFile& file = flFile();
    auto& cached = ly().control;
    if (!cached) {
        uint8_t b[kControlSize];
        file.readExact(kControlOffset, b, sizeof b);
        ControlWords w;
        w.slotCount = getU32(b + 4 * kCtlSlotCount);
        w.gap = getU32(b + 4 * kCtlGap);
        w.nextId = getI32(b + 4 * kCtlNextId);
        w.knownEmptyCount = getU32(b + 4 * kCtlKnownEmptyCount);
        cached = w;
    }
    const ControlWords c = *cached;
    uint64_t size = file.size();
    if (uint64_t(kLayoutStart) + uint64_t(c.slotCount) * kSlotSize + c.gap > size)
        throw StoreDamaged(textf("the layout table (%u slots, gap %u) passes the end of the file",
                                 c.slotCount, c.gap));
    // Pages of the head, control block and table may be kept in memory.
    file.setCleanLimit(uint64_t(kLayoutStart) + uint64_t(c.slotCount) * kSlotSize);
    if (c.nextId < 1) throw StoreDamaged(textf("the next element id %i is invalid", c.nextId));
    return c;
}

uint64_t flBlocksStart() {
    ControlWords c = flReadControl();
    return slotOffset(c.slotCount) + c.gap;
}

void flLoadLayoutMap() {
    auto& s = ly();
    endWatch();
    s.map.clear();
    s.freeList.clear();
    s.loaded = false;
    s.control.reset();
    ControlWords c = flReadControl();
    // The table is read a run of slots at a time through one buffer, not
    // into a copy of its whole size (which a large file's open would zero,
    // fault in and let go again).
    constexpr uint32_t kRun = 4096;
    std::vector<uint8_t> table(size_t(std::min(c.slotCount, kRun)) * kSlotSize);
    const size_t bound = flatBound(c.slotCount);
    for (uint32_t first = 0; first < c.slotCount; first += kRun) {
        const uint32_t count = std::min(kRun, c.slotCount - first);
        flFile().readExact(slotOffset(first), table.data(), size_t(count) * kSlotSize);
        for (uint32_t k = 0; k < count; ++k) {
            int32_t id;
            LayoutFields f;
            decodeSlot(table.data() + size_t(k) * kSlotSize, id, f);
            if (id == -1) {
                s.freeList.push_back(first + k);
            } else {
                s.map.insert(id, LayoutEntry{f, first + k}, bound);
            }
        }
    }
    s.loaded = true;
}

bool flGetLayout(int32_t id, LayoutFields& out) {
    if (st().clientMode) return flnRequestLayout(id, out);
    ensureLoaded();
    if (ly().map.get(id, out)) return true;
    out = LayoutFields{};
    return false;
}

void flSetLayout(int32_t id, const LayoutFields& fields) {
    ensureLoaded();
    noteChange(id);
    uint32_t slot = 0;
    if (ly().map.slotOf(id, slot)) {
        writeSlot(slot, id, fields);
        ly().map.update(id, fields);
        return;
    }
    slot = flTakeFreeSlot();
    try {
        writeSlot(slot, id, fields);
    } catch (...) {
        ly().freeList.push_front(slot);
        throw;
    }
    ly().map.insert(id, LayoutEntry{fields, slot}, flatBound());
}

bool flFreeLayout(int32_t id) {
    ensureLoaded();
    noteChange(id);
    uint32_t slot = 0;
    if (!ly().map.slotOf(id, slot)) return false;
    flFile().writeI32(slotOffset(slot), -1);
    ly().map.erase(id);
    ly().freeList.push_back(slot);
    return true;
}

uint32_t flTakeFreeSlot() {
    ensureLoaded();
    if (ly().freeList.empty()) CheckLayoutSpace();
    if (ly().freeList.empty()) throw StoreDamaged("no free layout slot is left");
    uint32_t slot = ly().freeList.front();
    ly().freeList.pop_front();
    return slot;
}

void flResetLayout(uint32_t n) {
    auto& s = ly();
    endWatch();
    s.map.clear();
    s.freeList.clear();
    for (uint32_t i = 0; i < n; ++i) s.freeList.push_back(i);
    s.loaded = n > 0;
    s.control.reset();
}

void flClearLayoutMap() {
    endWatch();
    ly().map.clear();
    ly().loaded = false;
    ly().control.reset();
}

void flForgetLayout() {
    endWatch();
    ly().map.clear();
    ly().freeList.clear();
    ly().loaded = false;
    ly().control.reset();
    if (flIsOpen()) flFile().setCleanLimit(0);
}

void flReleaseLayoutMemory() {
    if (!ly().loaded) ly().map.release();
}

void flEnsureFreeSlot() {
    ensureLoaded();
    if (ly().freeList.empty()) CheckLayoutSpace();
    if (ly().freeList.empty()) throw StoreDamaged("no free layout slot is left");
}

bool CheckLayoutSpace() {
    if (st().clientMode) return true;
    ControlWords c = flReadControl();
    ensureLoaded();
    if (ly().freeList.size() > kMinFreeSlots) return true;

    StoreFile& file = flFile();
    const uint64_t tableEnd = slotOffset(c.slotCount);
    uint64_t a = c.gap;
    do {
        const uint64_t at = tableEnd + a;
        int32_t id = -1;
        LayoutFields lay;
        bool found = false;
        uint64_t size = file.size();
        if (at + 4 <= size) {
            id = file.readI32(at);
            found = flGetLayout(id, lay);
        }
        if (!found || lay.address != at || lay.end() > size) {
            flMsgBox(textf("CheckLayoutSpace(). Trying to move a broken element. The Element ID is "
                           "%i. Cancelled. Please, immediately optimize the database. Free space "
                           "left:%i",
                           id, static_cast<int32_t>(c.slotCount) - c.nextId),
                     "Protection system", kStyleWarning);
            return false;
        }
        const uint64_t end = flGetFileSize();
        const size_t n = size_t(lay.blockSize) + kFrameOverhead;
        file.copyWithin(at, end, n);
        lay.address = end;
        flSetLayout(id, lay);
        a += n;
    } while (a < kGrowScanBytes);

    // New free slots directly behind the old table.
    const uint32_t newCount = c.slotCount + kGrowSlots;
    std::vector<uint8_t> slots(size_t(kGrowSlots) * kSlotSize);
    for (uint32_t i = 0; i < kGrowSlots; ++i)
        encodeSlot(slots.data() + size_t(i) * kSlotSize, -1, LayoutFields{});
    file.write(tableEnd, slots.data(), slots.size());
    for (uint32_t i = c.slotCount; i < newCount; ++i) ly().freeList.push_back(i);
    uint8_t words[8];
    putU32(words, newCount);
    putU32(words + 4, 0);
    file.write(kControlOffset, words, sizeof words);
    if (ly().control) {
        ly().control->slotCount = newCount;
        ly().control->gap = 0;
    }

    // The rest of the moved-away space becomes a filler block, removed by
    // filling it from the end of the file.
    const int32_t filler = flNewId();
    const uint64_t fillerAt = slotOffset(newCount);
    const uint32_t fillerSize = static_cast<uint32_t>(a - kGrowSlots * kSlotSize - kFrameOverhead);
    file.writeI32(fillerAt, filler);
    file.writeI32(fillerAt + 4 + fillerSize, filler);
    LayoutFields f;
    f.address = fillerAt;
    f.blockSize = fillerSize;
    flSetLayout(filler, f);
    return flMoveLastInto(filler);
}

int32_t flNewId() {
    ControlWords c = flReadControl();
    if (c.nextId == std::numeric_limits<int32_t>::max())
        throw StoreDamaged("the element id counter is exhausted");
    ensureLoaded();
    if (ly().map.count(c.nextId))
        throw StoreDamaged(textf("the next element id %i is already in use", c.nextId));
    flFile().writeI32(kControlOffset + 4 * kCtlNextId, c.nextId + 1);
    if (ly().control) ly().control->nextId = c.nextId + 1;
    return c.nextId;
}

void flAddKnownEmpty(int32_t id) {
    StoreFile& file = flFile();
    const uint64_t countAt = kControlOffset + 4 * uint64_t(kCtlKnownEmptyCount);
    const uint32_t count = flReadControl().knownEmptyCount;
    if (count >= kKnownEmptyMax) return;
    file.writeI32(kControlOffset + 4 * uint64_t(kCtlKnownEmptyFirst + count), id);
    file.writeI32(countAt, static_cast<int32_t>(count + 1));
    ly().control->knownEmptyCount = count + 1;
}

void flWatchChain(const int32_t* ids, size_t n, bool renew) {
    auto& s = ly();
    if (!renew) {
        s.watched.clear();
        s.watchLow = std::numeric_limits<int32_t>::max();
        s.watchHigh = std::numeric_limits<int32_t>::min();
    }
    for (size_t k = 0; k < n; ++k) {
        s.watched.insert(ids[k]);
        s.watchLow = std::min(s.watchLow, ids[k]);
        s.watchHigh = std::max(s.watchHigh, ids[k]);
    }
    s.watchHolds = s.loaded;
}

bool flChainWatched() { return ly().watchHolds; }

const LayoutMap& flLayoutMap() { return ly().map; }
const std::deque<uint32_t>& flFreeSlots() { return ly().freeList; }
bool flLayoutLoaded() { return ly().loaded; }

}  // namespace strovane
