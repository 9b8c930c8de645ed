// Structural check of a database file.
#include "verify.h"

#include <algorithm>
#include <set>

#include "file.h"
#include "format.h"
#include "layout.h"
#include "textf.h"

namespace strovane {

std::string StoreCheck::report() const {
    std::string out;
    for (const auto& p : problems) out += p + "\n";
    return out;
}

// Runs in stages over one copy of the file: control block, slot table, framing, packing, chains,
// then memory. Findings are collected and the check goes on, so one run can report several faults.
// It returns early only where the later stages would have nothing sound to read. The fields filled
// in up to that point stay in the result.
StoreCheck flVerifyFile(const std::string& path, bool compareMemory) {
    StoreCheck c;
    auto problem = [&](std::string text) { c.problems.push_back(std::move(text)); };
    StoreFile file;
    if (file.openReadOnly(path) != StoreFile::OpenResult::ok) {
        problem("cannot open " + path);
        return c;
    }
    c.fileSize = file.size();
    // One buffer reused across checks: tests run the check after every
    // operation, and a fresh file-sized allocation each time dominates.
    static thread_local std::vector<uint8_t> bytes;
    // The buffer grows but never shrinks, so after a larger file its tail holds that file's bytes.
    // Bounds below are therefore tested against c.fileSize, not bytes.size().
    if (bytes.size() < c.fileSize) bytes.resize(c.fileSize);
    if (file.readSome(0, bytes.data(), c.fileSize) != c.fileSize) {
        problem("cannot read the whole file");
        return c;
    }
    if (c.fileSize < kLayoutStart) {
        problem("the file is shorter than head and control block");
        return c;
    }
    const uint8_t* ctl = bytes.data() + kControlOffset;
    c.slotCount = getU32(ctl + 4 * kCtlSlotCount);
    const uint32_t gap = getU32(ctl + 4 * kCtlGap);
    c.nextId = getI32(ctl + 4 * kCtlNextId);
    const uint32_t knownCount = getU32(ctl + 4 * kCtlKnownEmptyCount);
    if (knownCount > kKnownEmptyMax) problem(textf("known-empty count %u", knownCount));
    // An excessive count is reported above, yet no more than kKnownEmptyMax entries are read.
    for (uint32_t i = 0; i < std::min(knownCount, kKnownEmptyMax); ++i)
        c.knownEmpty.push_back(getI32(ctl + 4 * (kCtlKnownEmptyFirst + i)));
    // Blocks begin after the last slot plus the gap. A start beyond the file's end stops the check
    // here, because the slots are decoded next.
    const uint64_t blocksStart = slotOffset(c.slotCount) + gap;
    if (blocksStart > c.fileSize) {
        problem("the layout table passes the end of the file");
        return c;
    }

    // The table, lowest slot index winning.
    struct Slot {
        LayoutFields f;
        uint32_t index;
    };
    std::map<int32_t, Slot> map;
    std::set<uint32_t> freeSet;
    for (uint32_t i = 0; i < c.slotCount; ++i) {
        int32_t id;
        LayoutFields f;
        decodeSlot(bytes.data() + slotOffset(i), id, f);
        // Id -1 marks a free slot. A slot repeating an id is reported and enters neither map nor
        // freeSet.
        if (id == -1) {
            freeSet.insert(i);
        } else if (!map.try_emplace(id, Slot{f, i}).second) {
            problem(textf("id %i is held by slots %u and %u", id, map[id].index, i));
        }
    }
    c.freeSlots = static_cast<uint32_t>(freeSet.size());

    // Every registered part: a frame inside the block area carrying its id.
    for (const auto& [id, s] : map) {
        const LayoutFields& f = s.f;
        // With a next id of 5, id 4 passes and id 5 is reported. Element 0 is exempt from the
        // upper bound.
        if (id < 0 || (id >= c.nextId && id != 0))
            problem(textf("id %i is not below the next id %i", id, c.nextId));
        // The range is tested before the frame is read, since both id offsets are computed from
        // these fields.
        if (f.address < blocksStart || f.end() > c.fileSize || f.freeBytes > f.blockSize) {
            problem(textf("part %i: block at %llu size %u free %u lies outside the blocks", id,
                          static_cast<unsigned long long>(f.address), f.blockSize, f.freeBytes));
            continue;
        }
        // The id stands before and after the block's bytes: with address 1000 and block size 100,
        // it is read at 1000 and at 1104.
        if (getI32(bytes.data() + f.address) != id ||
            getI32(bytes.data() + f.address + 4 + f.blockSize) != id)
            problem(textf("part %i: block at %llu is not framed by its id", id,
                          static_cast<unsigned long long>(f.address)));
    }

    // The blocks are packed from the table's end to the file's end.
    size_t walked = 0;
    uint64_t at = blocksStart;
    while (at < c.fileSize) {
        if (at + 4 > c.fileSize) {
            problem(textf("a partial block at %llu", static_cast<unsigned long long>(at)));
            break;
        }
        const int32_t id = getI32(bytes.data() + at);
        auto it = map.find(id);
        // The next block's start is known only through this block's table entry, so the walk
        // cannot go on past a mismatch.
        if (it == map.end() || it->second.f.address != at) {
            problem(textf("the block at %llu (id %i) is not registered there",
                          static_cast<unsigned long long>(at), id));
            break;
        }
        ++walked;
        at = it->second.f.end();
    }
    if (walked != map.size())
        problem(textf("%zu blocks in the file, %zu registered parts", walked, map.size()));

    // Chains: every continuation part belongs to exactly one element.
    std::set<int32_t> reached;
    for (const auto& [id, s] : map) {
        // A parent of 0 marks the first part of an element; continuation parts are reached through
        // next.
        if (s.f.parent != 0) continue;
        std::string content;
        int32_t prev = 0;
        bool sound = true;
        int32_t part = id;
        // The test comes last because 0 is both element 0's id and the end mark of a chain.
        do {
            auto it = map.find(part);
            if (it == map.end()) {
                problem(textf("element %i: part %i has no layout", id, part));
                sound = false;
                break;
            }
            // The set is shared by all elements, so it catches two chains meeting in one part as
            // well as a loop such as 5, 7, 5, which would otherwise never end.
            if (!reached.insert(part).second) {
                problem(textf("element %i: part %i is reached twice", id, part));
                sound = false;
                break;
            }
            const LayoutFields& f = it->second.f;
            // For a chain 5, 7, 9 the expected parents are 0, 5 and 7. A wrong parent is reported,
            // but the content is still gathered.
            if (f.parent != prev) problem(textf("part %i: parent %i, expected %i", part, f.parent, prev));
            // A part failing these bounds was reported above; its bytes are left out, so the
            // element's content comes out shorter.
            if (f.end() <= c.fileSize && f.address >= blocksStart && f.freeBytes <= f.blockSize)
                content.append(reinterpret_cast<const char*>(bytes.data() + f.address + 4),
                               f.contentSize());
            prev = part;
            part = f.next;
        } while (part != 0);
        if (!sound) continue;
        // Scrambling runs over the joined content, not part by part. Element 0 goes through it
        // twice, which relies on the second pass undoing the first.
        flScramble(reinterpret_cast<uint8_t*>(content.data()), content.size());
        if (id == 0) {
            // Element 0 is stored unscrambled.
            flScramble(reinterpret_cast<uint8_t*>(content.data()), content.size());
            if (content != "d") problem("element 0 does not hold \"d\"");
        } else {
            c.contents.emplace(id, std::move(content));
        }
    }
    if (!map.count(0)) problem("element 0 is missing");
    // This also finds closed rings, such as 7 and 9 naming each other as parent, which no first
    // part leads to.
    for (const auto& [id, s] : map)
        if (!reached.count(id)) problem(textf("part %i belongs to no element", id));

    if (compareMemory && flLayoutLoaded()) {
        const auto& mem = flLayoutMap();
        // Equal sizes together with the lookup of each memory part below also rule out parts that
        // only the file has.
        if (mem.size() != map.size())
            problem(textf("memory holds %zu parts, the file %zu", mem.size(), map.size()));
        for (const auto& [id, e] : mem) {
            auto it = map.find(id);
            if (it == map.end() || it->second.index != e.slot || !(it->second.f == e.fields))
                problem(textf("part %i: memory and file differ", id));
        }
        // A set ignores the list's order; a size smaller than the list's reveals a repeated slot.
        std::set<uint32_t> memFree(flFreeSlots().begin(), flFreeSlots().end());
        if (memFree.size() != flFreeSlots().size()) problem("the free list repeats a slot");
        if (memFree != freeSet) problem("the free list differs from the file's free slots");
    }
    return c;
}

}  // namespace strovane
