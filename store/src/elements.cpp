// Element reads and the packed-file writes.
#include "elements.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "cache.h"
#include "chain.h"
#include "errors.h"
#include "layout.h"
#include "message.h"
#include "net/net.h"
#include "state.h"
#include "textf.h"
#include "trace.h"

namespace strovane {
namespace {

// Bytes behind a part read from the file's mapping that are fetched ahead.
constexpr size_t kFetchAheadBytes = 256;

// Asks the kFetchAheadBytes of the file's mapping at offset into the
// processor's cache (nothing when the mapping does not hold them).
void fetchAhead(const StoreFile& file, uint64_t offset) {
    if (const uint8_t* ahead = file.mappedDisk(offset, kFetchAheadBytes))
        for (size_t k = 0; k < kFetchAheadBytes; k += 64) __builtin_prefetch(ahead + k);
}

uint32_t lo(uint64_t v) { return static_cast<uint32_t>(v); }
uint32_t u(int32_t v) { return static_cast<uint32_t>(v); }

// A part's layout is usable when its block lies behind the layout table and
// inside the file and its free bytes fit in the block.
bool blockInside(const LayoutFields& f, uint64_t fileSize) {
    return f.address >= kLayoutStart && f.end() <= fileSize && f.freeBytes <= f.blockSize;
}

// Grows part's block, the last block of the file, so that it holds `keep`
// bytes of its present content followed by the n bytes at src: the bytes go
// behind the kept ones, the trailing id behind them, and the block has no
// free bytes left.
void growLastBlock(int32_t part, LayoutFields& lay, uint32_t keep, const uint8_t* src, uint32_t n) {
    StoreFile& file = flFile();
    file.write(lay.address + 4 + keep, src, n);
    file.writeI32(lay.address + 4 + keep + n, part);
    lay.blockSize = keep + n;
    lay.freeBytes = 0;
    flSetLayout(part, lay);
}


}  // namespace

bool flCheckChain(int32_t id, std::string& why) {
    ChainWalk walk(id);
    LayoutFields f;
    for (int32_t part = id; part != 0; part = f.next) {
        if (!walk.step(part, f, why)) return false;
        // Writes go only where the block really is: its leading id must match,
        // and so must the trailing one, or a block size grown by damage would
        // let a rewrite run over the block behind it.
        if (flFile().readI32(f.address) != part) {
            why = textf("part %i of element %i is not at its address", part, id);
            return false;
        }
        if (flFile().readI32(f.address + 4 + f.blockSize) != part) {
            why = textf("part %i of element %i does not end where its size says", part, id);
            return false;
        }
    }
    return true;
}

ReadStatus flReadEl(int32_t id, uint32_t& size, std::string* why, bool* fromImage,
                    bool unscramble) {
    size = 0;
    if (fromImage) *fromImage = false;
    // A client reads the elements of the server's database.
    if (st().clientMode) {
        const ReadStatus status = flnReadEl(id, size);
        if (status == ReadStatus::ok && unscramble) flScramble(st().buf.data(), size);
        return status;
    }
    LayoutFields f;
    if (!flGetLayout(id, f) || f.address == 0 || f.parent != 0) return ReadStatus::missing;
    StoreFile& file = flFile();
    file.mapForBatchReads();
    uint64_t total = 0;
    auto damaged = [&](const std::string& reason) {
        if (why) *why = reason;
        size = 0;
        return ReadStatus::damaged;
    };
    ChainWalk walk(id);
    std::string reason;
    bool mapped = true;
    // The head part's layout is the one just looked up; each further part's
    // is looked up as the walk reaches it. Element 0 is a one-part element
    // too: the walk ends on a next of 0.
    LayoutFields after;
    for (int32_t part = id;;) {
        if (!walk.check(part, f, reason)) return damaged(reason);
        // The next part's layout row is looked up, and the start of its
        // block asked into the processor's cache, before this part's bytes
        // are touched: the two parts' memory stalls overlap instead of one
        // following the other. (The row is checked when the walk reaches it.)
        if (f.next != 0) {
            flGetLayout(f.next, after);
            fetchAhead(file, after.address);
        }
        const uint32_t n = f.contentSize();
        if (total + n > std::numeric_limits<uint32_t>::max() - 200)
            return damaged(textf("element %i is larger than the format allows", id));
        flElDataNeedSize(static_cast<size_t>(total + f.blockSize));
        uint8_t* at = st().buf.data() + total;
        // The leading id must name the part: a layout pointing elsewhere is
        // damage. In the file's read mapping (no held changes over it) the
        // id is checked where it lies and the content alone is copied,
        // unscrambled on the way when asked; otherwise the id is read with
        // the content (one read per part).
        const uint8_t* src = file.readImage() ? file.mappedDisk(f.address, size_t(n) + 4) : nullptr;
        mapped = mapped && src;
        // Otherwise the part's bytes may lie in the file's read-ahead window
        // (records read one behind the other): checked and copied from
        // there alike, instead of copied out of the window, moved over their
        // id and unscrambled, one pass each.
        if (!src) src = file.aheadBytes(f.address, size_t(n) + 4);
        if (src) {
            if (getI32(src) != part)
                return damaged(textf("part %i of element %i is not at its address", part, id));
            if (unscramble) flCopyScrambled(at, src + 4, n, total);
            else if (n > 0) std::memcpy(at, src + 4, n);
            // Reads of a folder's records walk forward through the file (a
            // record's parts lie one behind the other, and the next record
            // behind them): the bytes behind the last part are asked into
            // the processor's cache while the caller works. (A part with a
            // next one has asked for that part's block above.)
            if (f.next == 0) fetchAhead(file, f.end());
        } else {
            file.readExact(f.address, at, size_t(n) + 4);
            if (getI32(at) != part)
                return damaged(textf("part %i of element %i is not at its address", part, id));
            std::memmove(at, at + 4, n);
            if (unscramble) flScramble(at, n, total);
        }
        total += n;
        if (f.next == 0) break;
        part = f.next;
        f = after;
    }
    size = static_cast<uint32_t>(total);
    if (fromImage) *fromImage = mapped;
    return ReadStatus::ok;
}

int32_t flCreateEl(const uint8_t* content, uint32_t n, int32_t parent, int32_t idOffset) {
    // A slot is made available before the address is taken: growing the
    // table moves blocks to the end of the file.
    flEnsureFreeSlot();
    const int32_t id = flNewId();
    flCacheNoteChange();
    LayoutFields f;
    f.address = flGetFileSize();
    f.blockSize = n;
    f.parent = parent;
    flSetLayout(id, f);
    // The block (id, content, id) goes to the file in one write; its frame
    // is put together in a buffer kept between calls.
    static std::vector<uint8_t> block;
    block.resize(size_t(n) + kFrameOverhead);
    putI32(block.data(), id);
    if (n > 0) std::copy(content, content + n, block.data() + 4);
    if (idOffset >= 0 && uint64_t(idOffset) + 4 <= n) {
        uint8_t own[4];
        putI32(own, id);
        flScramble(own, 4, uint64_t(idOffset));
        std::copy(own, own + 4, block.data() + 4 + idOffset);
    }
    putI32(block.data() + 4 + n, id);
    flFile().write(f.address, block.data(), block.size());
    // A large frame's memory goes (swapped: `= {}` would keep it).
    if (block.capacity() > (size_t(1) << 20)) std::vector<uint8_t>().swap(block);
    flTrace("+flCreateEl: ID:%u Addr:%u, Size:%u", u(id), lo(f.address), n);
    return id;
}

void flUpdateChain(int32_t id, const uint8_t* content, uint32_t n) {
    flCacheDrop(id);
    LayoutFields head;
    if (flGetLayout(id, head) && head.address != 0) {
        std::string why;
        if (head.parent != 0) {
            // A continuation part is not an element: refuse as for a missing one.
            flProtection(textf("ElToUpdate(). Trying to update empty element. The Element ID is %i. "
                             "Cancelled.",
                             id));
            return;
        }
        if (!flCheckChain(id, why)) {
            flProtection("ElToUpdate(). The element is damaged: " + why + ". Cancelled.");
            return;
        }
        // Everything a rewrite may need later is checked before its first
        // write: a free slot, and an id counter that hands out unused ids.
        flEnsureFreeSlot();
        const ControlWords control = flReadControl();
        if (flLayoutMap().count(control.nextId)) {
            flProtection(textf("ElToUpdate(). The next element id %i is already in use. Cancelled. "
                             "Please, immediately optimize the database.",
                             control.nextId));
            return;
        }
    }
    uint32_t offset = 0;
    for (int32_t part = id; part != 0;) {
        UpdateStep step = flUpdateEl(part, content + offset, n - offset);
        if (step.stopped) return;
        offset += step.consumed;
        part = step.next;
    }
}

bool flPatchEl(int32_t id, uint32_t oldSize, const PatchRange* ranges, size_t count) {
    LayoutFields head;
    if (id == 0 || count == 0 || !flGetLayout(id, head) || head.address == 0 || head.parent != 0) return false;
    // Ascending ranges without overlap inside the content; only the last
    // may run past its end.
    uint64_t reach = 0;
    for (size_t k = 0; k < count; ++k) {
        const PatchRange& r = ranges[k];
        if (r.offset < reach || r.offset > oldSize || r.n > std::numeric_limits<uint32_t>::max() - 200 - r.offset)
            return false;
        reach = uint64_t(r.offset) + r.n;
        if (k + 1 < count && reach > oldSize) return false;
    }
    const uint32_t end = static_cast<uint32_t>(std::max<uint64_t>(reach, oldSize));
    struct Part {
        int32_t id;
        LayoutFields lay;
        uint32_t start;  // offset of its first content byte in the element
    };
    // The parts, walked with the checks of every walk (bounds, back links,
    // loops), and kept for the next patch of the same element while the
    // layout map watches that none of their entries changes (a list that
    // grew by one id at a time has a part per append: walking them all on
    // every add made each add cost more than the one before). Only the
    // blocks written below have their ids read from the file.
    struct Kept {
        int32_t id = 0;
        uint64_t total = 0;
        std::vector<Part> parts;
    };
    static Kept kept;
    std::vector<Part>& parts = kept.parts;
    std::string why;
    auto walkParts = [&]() {
        kept.id = 0;
        parts.clear();
        uint64_t walked = 0;
        ChainWalk walk(id);
        for (int32_t part = id; part != 0;) {
            LayoutFields f;
            if (!walk.step(part, f, why)) {
                flProtection("ffPatchEl(). The element is damaged: " + why + ". Cancelled.");
                return false;
            }
            parts.push_back({part, f, static_cast<uint32_t>(walked)});
            walked += f.contentSize();
            part = f.next;
        }
        std::vector<int32_t> ids;
        ids.reserve(parts.size());
        for (const Part& p : parts) ids.push_back(p.id);
        flWatchChain(ids.data(), ids.size());
        kept.id = id;
        kept.total = walked;
        return true;
    };
    if ((kept.id != id || !flChainWatched()) && !walkParts()) return false;
    if (kept.total != oldSize) return false;
    for (size_t k = 0; k + 1 < parts.size(); ++k)
        if (parts[k].lay.freeBytes != 0) return false;
    if (end > oldSize) {
        // As a rewrite: a free slot and an unused next id before the first
        // write. Growing the table moves the blocks behind it: the parts are
        // then walked again.
        flEnsureFreeSlot();
        if (flLayoutMap().count(flReadControl().nextId)) return false;
        if (!flChainWatched() && (!walkParts() || kept.total != oldSize)) return false;
    }
    // Calls use(part, from, to, at) for every piece of a range inside the
    // old content: bytes [from, to) of the element, which lie in the part,
    // taken from the range's bytes at `at`. The parts are in content order
    // and so are the ranges: one pass over both.
    auto eachPiece = [&](auto&& use) {
        size_t k = 0;
        for (size_t r = 0; r < count; ++r) {
            const PatchRange& range = ranges[r];
            const uint32_t rangeEnd = std::min(range.offset + range.n, oldSize);
            while (k < parts.size() && parts[k].start + parts[k].lay.contentSize() <= range.offset) ++k;
            for (size_t m = k; m < parts.size() && parts[m].start < rangeEnd; ++m) {
                const uint32_t from = std::max(range.offset, parts[m].start);
                const uint32_t to = std::min(rangeEnd, parts[m].start + parts[m].lay.contentSize());
                if (from < to) use(parts[m], from, to, range.bytes + (from - range.offset));
            }
        }
    };
    // Every block written (those the ranges reach, and the last one when
    // the content grows) must carry its part's id at both ends before the
    // first write: a block size changed by damage would otherwise let the
    // write run over the block behind it.
    StoreFile& file = flFile();
    bool sound = true;
    auto framed = [&](const Part& p) {
        if (!sound) return;
        if (file.readI32(p.lay.address) != p.id)
            why = textf("part %i of element %i is not at its address", p.id, id);
        else if (file.readI32(p.lay.address + 4 + p.lay.blockSize) != p.id)
            why = textf("part %i of element %i does not end where its size says", p.id, id);
        else
            return;
        sound = false;
    };
    eachPiece([&](const Part& p, uint32_t, uint32_t, const uint8_t*) { framed(p); });
    if (end > oldSize) framed(parts.back());
    if (!sound) {
        flProtection("ffPatchEl(). The element is damaged: " + why + ". Cancelled.");
        return false;
    }

    flCacheDrop(id);
    eachPiece([&](const Part& p, uint32_t from, uint32_t to, const uint8_t* bytes) {
        flCacheDrop(p.id);
        file.write(p.lay.address + 4 + (from - p.start), bytes, to - from);
    });
    if (end <= oldSize) return true;

    const PatchRange& tail = ranges[count - 1];
    const uint8_t* behind = tail.bytes + (oldSize - tail.offset);
    Part& last = parts.back();
    const int32_t lastId = last.id;
    const uint32_t grow = end - oldSize;
    if (last.lay.contentSize() + uint64_t(grow) > last.lay.blockSize && last.lay.end() == file.size()) {
        // As a rewrite does: the last part's block ends the file and grows
        // in place to hold the new bytes.
        growLastBlock(last.id, last.lay, last.lay.contentSize(), behind, grow);
    } else {
        const uint32_t take = std::min(grow, last.lay.freeBytes);
        if (take > 0) {
            file.write(last.lay.address + 4 + last.lay.contentSize(), behind, take);
            last.lay.freeBytes -= take;
            flSetLayout(last.id, last.lay);
        }
        if (take < grow) {
            const int32_t added = flCreateEl(behind + take, grow - take, last.id);
            flGetLayout(last.id, last.lay);
            last.lay.next = added;
            flSetLayout(last.id, last.lay);
            LayoutFields f;
            flGetLayout(added, f);
            parts.push_back({added, f, oldSize + take});
        }
    }
    // The entries this patch changed are kept as they are now (the last
    // part's, a new part's); the watch goes on over them.
    std::vector<int32_t> changed{lastId};
    if (parts.back().id != lastId) changed.push_back(parts.back().id);
    kept.total = end;
    flWatchChain(changed.data(), changed.size(), true);
    flTrace("*flPatchEl: ID:%u Size:%u Ranges:%u End:%u", u(id), oldSize, static_cast<uint32_t>(count), end);
    return true;
}

UpdateStep flUpdateEl(int32_t part, const uint8_t* content, uint32_t f) {
    flCacheDrop(part);
    LayoutFields lay;
    flGetLayout(part, lay);
    flTrace("*flUpdateEl: ID:%u Addr:%u, Size:%u, Next:%u", u(part), lo(lay.address), lay.blockSize,
            u(lay.next));
    if (lay.address == 0) {
        flProtection(textf("ElToUpdate(). Trying to update empty element. The Element ID is %i. "
                         "Cancelled.",
                         part));
        return UpdateStep{0, 0, true};
    }
    StoreFile& file = flFile();
    const uint32_t g = lay.blockSize;
    const uint32_t m = std::max(st().slack, kMinSlack);

    if (f > g) {
        if (lay.next == 0 && lay.end() == file.size()) {
            // The last part's block ends the file: it grows in place to hold
            // the whole rest (the file end moves), so no continuation part
            // and no new id is needed.
            growLastBlock(part, lay, 0, content, f);
            return UpdateStep{0, f, false};
        }
        file.write(lay.address + 4, content, g);
        lay.freeBytes = 0;
        if (lay.next != 0) {
            flSetLayout(part, lay);
            return UpdateStep{lay.next, g, false};
        }
        flSetLayout(part, lay);
        const int32_t added = flCreateEl(content + g, f - g, part);
        flGetLayout(part, lay);
        lay.next = added;
        flSetLayout(part, lay);
        return UpdateStep{0, f, false};
    }

    const int32_t formerNext = lay.next;
    if (g - f <= m) {
        file.write(lay.address + 4, content, f);
        lay.freeBytes = g - f;
        lay.next = 0;
        flSetLayout(part, lay);
        if (formerNext != 0) flDeleteEl(formerNext);
        return UpdateStep{0, f, false};
    }

    // Split: the part keeps exactly f bytes; the rest of its block becomes a
    // separate tail block that is then removed from the file.
    const int32_t tail = flNewId();
    LayoutFields t;
    t.address = lay.address + f + kFrameOverhead;
    t.blockSize = g - f - kFrameOverhead;
    flSetLayout(tail, t);
    file.writeI32(t.address, tail);
    file.writeI32(t.address + 4 + t.blockSize, tail);
    std::vector<uint8_t> bytes(size_t(f) + 4);
    if (f > 0) std::copy(content, content + f, bytes.data());
    putI32(bytes.data() + f, part);
    file.write(lay.address + 4, bytes.data(), bytes.size());
    lay.blockSize = f;
    lay.freeBytes = 0;
    lay.next = 0;
    flSetLayout(part, lay);
    if (formerNext != 0) flDeleteEl(formerNext);
    flDeleteEl(tail);
    return UpdateStep{0, f, false};
}

bool flDeleteEl(int32_t id) {
    flCacheDrop(id);
    LayoutFields first;
    if (!flGetLayout(id, first) || first.address == 0) {
        flTrace("-flDeleteEl: ID:%u Addr:%u, Size:%u, Next:%u", u(id), 0u, first.blockSize,
                u(first.next));
        return false;
    }
    std::string why;
    if (!flCheckChain(id, why)) {
        flProtection("flDeleteEl(). The element is damaged: " + why + ". Cancelled.");
        return false;
    }
    // Every part is removed once; parts moved by the filling are looked up
    // afresh, so the bound only guards against a chain changed under us.
    size_t budget = 2 * flLayoutMap().size() + 2;
    for (int32_t part = id; part != 0;) {
        LayoutFields lay;
        flGetLayout(part, lay);
        flTrace("-flDeleteEl: ID:%u Addr:%u, Size:%u, Next:%u", u(part), lo(lay.address),
                lay.blockSize, u(lay.next));
        if (lay.address == 0 || budget-- == 0) return false;
        const int32_t next = lay.next;
        flCacheDrop(part);
        if (!flMoveLastInto(part)) return false;
        part = next;
    }
    return true;
}

bool flMoveLastInto(int32_t hid) {
    StoreFile& file = flFile();
    LayoutFields h;
    flGetLayout(hid, h);
    flTrace("DELETE EL BEGIN: ID:%u Addr:%u, Size:%u", u(hid), lo(h.address), h.blockSize);
    if (h.address == 0 || !blockInside(h, file.size()) || file.readI32(h.address) != hid) {
        flProtection(textf("flMoveLastInto(). The block to remove is broken. The Element ID is %i. "
                         "Cancelled. Please, immediately optimize the database.",
                         hid));
        return false;
    }
    uint32_t moves = 0;
    int32_t lid = 0;
    LayoutFields l;
    for (;;) {
        const uint64_t fileSize = flGetFileSize();
        lid = fileSize >= 4 ? file.readI32(fileSize - 4) : -1;
        bool found = flGetLayout(lid, l);
        flTrace("DELETE EL LAST INFO ID:%u Addr:%u, Size:%u", u(lid), lo(l.address), l.blockSize);
        // The last block must be a registered block that ends the file and
        // carries its id in front; otherwise the file's tail is not what the
        // layout says and moving it would destroy data.
        bool sound = found && l.address != 0 && blockInside(l, fileSize) && l.end() == fileSize &&
                     file.readI32(l.address) == lid &&
                     (lid == hid || l.address >= h.end());
        if (!sound) {
            flProtection(textf("flMoveLastInto(). The last block of the file is not a registered "
                             "element. The Element ID is %i. Cancelled. Please, immediately "
                             "optimize the database.",
                             lid));
            return false;
        }
        if (uint64_t(h.blockSize) <= uint64_t(l.blockSize) + kFrameOverhead) break;
        const uint32_t n = l.blockSize + kFrameOverhead;
        file.copyWithin(l.address, h.address, n);
        file.truncate(l.address);
        l.address = h.address;
        flSetLayout(lid, l);
        h.address += n;
        h.blockSize -= n;
        h.freeBytes = 0;
        file.writeI32(h.address, hid);
        flSetLayout(hid, h);
        ++moves;
    }
    if (moves > 0) {
        file.writeI32(h.address, hid);
        flSetLayout(hid, h);
    }
    flTrace("DELETE EL MOVES END. MOVE_N=%u. ElToDel new info Addr:%u, Size:%u", moves,
            lo(h.address), h.blockSize);

    if (lid == hid) {
        file.truncate(h.address);
        flAddKnownEmpty(hid);
        flFreeLayout(hid);
        return true;
    }
    if (h.blockSize < l.blockSize) {
        // The last block gives up its final h bytes, which fill the hole; the
        // hole becomes the continuation part that follows it.
        const uint64_t from = l.address + 4 + l.blockSize - h.blockSize;
        file.copyWithin(from, h.address + 4, h.blockSize);
        file.writeI32(from, lid);
        file.truncate(from + 4);
        const uint32_t k = std::min(h.blockSize, l.freeBytes);
        l.blockSize -= h.blockSize;
        l.freeBytes -= k;
        h.freeBytes = k;
        h.next = l.next;
        h.parent = lid;
        if (l.next != 0) {
            LayoutFields after;
            if (flGetLayout(l.next, after)) {
                after.parent = hid;
                flSetLayout(l.next, after);
            }
        }
        l.next = hid;
        flSetLayout(lid, l);
        flSetLayout(hid, h);
        return true;
    }
    if (h.blockSize == l.blockSize) {
        file.copyWithin(l.address, h.address, size_t(l.blockSize) + kFrameOverhead);
        file.truncate(l.address);
        l.address = h.address;
        flSetLayout(lid, l);
    } else {
        // The hole is 1 to 8 bytes larger: the last block takes it over whole
        // and keeps the difference as free bytes.
        file.copyWithin(l.address, h.address, size_t(l.blockSize) + 4);
        file.truncate(l.address);
        file.writeI32(h.address + 4 + h.blockSize, lid);
        l.freeBytes += h.blockSize - l.blockSize;
        l.blockSize = h.blockSize;
        l.address = h.address;
        flSetLayout(lid, l);
    }
    flAddKnownEmpty(hid);
    flFreeLayout(hid);
    return true;
}

}  // namespace strovane
