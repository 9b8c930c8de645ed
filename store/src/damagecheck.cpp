// The damage check of a database file (see damagecheck.h).
#include "damagecheck.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "file.h"
#include "format.h"
#include "textf.h"

namespace strovane {

namespace {

struct Slot {
    LayoutFields f;
    uint32_t index;
};

// The reason element id's chain is not sound, "" when every part lies inside
// the blocks, carries its id at both ends and names the part it was reached
// from; content gets the joined stored bytes of a sound chain.
std::string walkChain(const StoreFile& file, const std::map<int32_t, Slot>& map, int32_t id,
                      uint64_t blocksStart, uint64_t fileSize, std::set<int32_t>& reached,
                      std::string& content) {
    int32_t prev = 0;
    int32_t part = id;
    do {
        auto it = map.find(part);
        if (it == map.end()) return textf("part %i of the element has no place in the layout table", part);
        if (!reached.insert(part).second) return textf("part %i of the element is reached twice", part);
        const LayoutFields& f = it->second.f;
        if (f.parent != prev)
            return textf("part %i of the element names part %i before it, not %i", part, f.parent, prev);
        if (f.address < blocksStart || f.end() > fileSize || f.freeBytes > f.blockSize)
            return textf("part %i of the element lies outside the file's blocks", part);
        uint8_t frame[4];
        if (file.readSome(f.address, frame, 4) != 4 || getI32(frame) != part ||
            file.readSome(f.address + 4 + f.blockSize, frame, 4) != 4 || getI32(frame) != part)
            return textf("part %i of the element is not at its address", part);
        const size_t at = content.size();
        content.resize(at + f.contentSize());
        if (file.readSome(f.address + 4, content.data() + at, f.contentSize()) != f.contentSize())
            return textf("part %i of the element cannot be read", part);
        prev = part;
        part = f.next;
    } while (part != 0);
    return {};
}

}  // namespace

int32_t flCheckFileDamage(const std::string& path, const DamageVisitor& visit,
                          const DamageProgress& progress, int32_t& elements) {
    elements = 0;
    StoreFile file;
    if (file.openReadOnly(path) != StoreFile::OpenResult::ok) {
        visit(0, {}, "the file cannot be opened");
        return kDamageCheckCannotRead;
    }
    const uint64_t fileSize = file.size();
    std::vector<uint8_t> head(kLayoutStart);
    if (fileSize < kLayoutStart || file.readSome(0, head.data(), kLayoutStart) != kLayoutStart) {
        visit(0, {}, "the file is shorter than a database's head");
        return kDamageCheckCannotRead;
    }
    const uint8_t* ctl = head.data() + kControlOffset;
    const uint32_t slotCount = getU32(ctl + 4 * kCtlSlotCount);
    const uint32_t gap = getU32(ctl + 4 * kCtlGap);
    const int32_t nextId = getI32(ctl + 4 * kCtlNextId);
    const uint64_t blocksStart = slotOffset(slotCount) + gap;
    if (blocksStart > fileSize) {
        visit(0, {}, "the layout table passes the end of the file");
        return kDamageCheckCannotRead;
    }
    std::vector<uint8_t> table(uint64_t(slotCount) * kSlotSize);
    if (file.readSome(kLayoutStart, table.data(), table.size()) != table.size()) {
        visit(0, {}, "the layout table cannot be read");
        return kDamageCheckCannotRead;
    }

    // The table, lowest slot index winning (as the library reads it).
    std::map<int32_t, Slot> map;
    for (uint32_t i = 0; i < slotCount; ++i) {
        int32_t id;
        LayoutFields f;
        decodeSlot(table.data() + uint64_t(i) * kSlotSize, id, f);
        if (id == -1) continue;
        if (!map.try_emplace(id, Slot{f, i}).second) {
            if (visit(0, {}, textf("id %i is held by two slots of the layout table", id)))
                return kDamageCheckCancelled;
        }
    }
    for (const auto& [id, s] : map)
        if (id > 0 && s.f.parent == 0) ++elements;

    // The blocks are packed from the table's end to the file's end.
    uint64_t at = blocksStart;
    while (at < fileSize) {
        uint8_t frame[4];
        if (at + 4 > fileSize || file.readSome(at, frame, 4) != 4) {
            visit(0, {}, textf("the file ends inside a block (byte %llu)", static_cast<unsigned long long>(at)));
            break;
        }
        const int32_t id = getI32(frame);
        auto it = map.find(id);
        if (it == map.end() || it->second.f.address != at) {
            if (visit(0, {}, textf("the blocks stop being in order at byte %llu",
                                   static_cast<unsigned long long>(at))))
                return kDamageCheckCancelled;
            break;
        }
        at = it->second.f.end();
    }

    // Every element, in id order.
    std::set<int32_t> reached;
    int32_t done = 0, lastPercent = -1;
    for (const auto& [id, s] : map) {
        if (s.f.parent != 0) continue;
        std::string content;
        std::string why = walkChain(file, map, id, blocksStart, fileSize, reached, content);
        if (id == 0) continue;
        if (why.empty()) flScramble(reinterpret_cast<uint8_t*>(content.data()), content.size());
        if (visit(id, why.empty() ? std::string_view(content) : std::string_view(), why))
            return kDamageCheckCancelled;
        const int32_t percent = static_cast<int32_t>(int64_t(++done) * 100 / std::max(elements, 1));
        if (percent != lastPercent) {
            lastPercent = percent;
            if (progress && progress(percent)) return kDamageCheckCancelled;
        }
    }
    if (!map.count(0)) visit(0, {}, "the file's first element is missing");
    for (const auto& [id, s] : map)
        if (id >= nextId && id != 0)
            if (visit(0, {}, textf("id %i is not below the next id %i", id, nextId))) return kDamageCheckCancelled;
    for (const auto& [id, s] : map)
        if (!reached.count(id))
            if (visit(0, {}, textf("part %i belongs to no element", id))) return kDamageCheckCancelled;
    return kDamageCheckDone;
}

}  // namespace strovane
