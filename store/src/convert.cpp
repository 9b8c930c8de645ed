// Old-layout conversion.
#include "convert.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "diskfile.h"
#include "format.h"
#include "frame.h"
#include "layout.h"
#include "message.h"
#include "state.h"
#include "storedfile.h"
#include "textf.h"

namespace strovane {
namespace {

constexpr uint32_t kOldSlotSize = 20;

struct OldSlot {
    uint32_t address = 0;
    uint32_t blockSize = 0;
    uint32_t freeBytes = 0;
    int32_t next = 0;
    int32_t parent = 0;
};


// One part of an element to copy: where its content lies and how long it is.
struct PartRef {
    uint64_t contentAt = 0;
    uint32_t length = 0;
};

}  // namespace

void flConvertToV9(const std::string& path) {
    flForgetLayout();
    StoreFile& old = flFile();
    const uint64_t oldSize = old.size();

    uint8_t head[kHeadSize] = {};
    old.readSome(0, head, kHeadSize);
    if (getI32(head) != kFormatMagic || getI32(head + 4) != kLayoutOld || oldSize < kLayoutStart ||
        flSameFile(path, old.path())) {
        flClose();
        return;
    }
    uint8_t control[kControlSize];
    old.readExact(kControlOffset, control, kControlSize);
    const uint32_t n = getU32(control);
    int32_t nextId = getI32(control + 4 * kCtlNextId);
    const uint64_t tableEnd = kLayoutStart + uint64_t(n) * kOldSlotSize;
    if (tableEnd > oldSize) {
        flProtection(textf("ffConvertToV9(). The layout table of %u elements passes the end of the "
                         "file. Cancelled. ",
                         n));
        flClose();
        return;
    }

    DiskFile out;
    if (!out.create(path)) return;  // the old file stays open

    std::vector<uint8_t> raw(size_t(n) * kOldSlotSize);
    old.readExact(kLayoutStart, raw.data(), raw.size());
    std::vector<OldSlot> slots(n);
    uint32_t valid = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* p = raw.data() + size_t(i) * kOldSlotSize;
        OldSlot& s = slots[i];
        s.address = getU32(p);
        s.blockSize = getU32(p + 4);
        s.freeBytes = getU32(p + 8);
        s.next = getI32(p + 12);
        s.parent = getI32(p + 16);
        if (s.parent == 0 && s.address != 0 && s.blockSize != 0) ++valid;
    }
    raw.clear();
    raw.shrink_to_fit();

    // Slot count: the multiple of 16 at or below valid + 271; the slots no
    // element takes are kept as a gap that the first layout growth absorbs.
    const uint32_t m = (valid + 271) & ~15u;
    const uint32_t gap = (m - valid) * kSlotSize;
    std::vector<uint8_t> table(size_t(m) * kSlotSize);
    for (uint32_t i = 0; i < m; ++i)
        encodeSlot(table.data() + size_t(i) * kSlotSize, -1, LayoutFields{});

    // Ids of blocks in the old file are below n; the counter must stay above
    // every id that is kept.
    int32_t highest = 0;
    uint64_t d = kLayoutStart + uint64_t(m) * kSlotSize + gap;
    uint32_t nextSlot = 1;
    const uint64_t blocksFrom = tableEnd;
    auto inside = [&](const OldSlot& s) {
        return s.address >= blocksFrom && s.freeBytes <= s.blockSize &&
               uint64_t(s.address) + s.blockSize + kFrameOverhead <= oldSize;
    };
    std::vector<PartRef> parts;
    std::vector<uint8_t> content;
    for (uint32_t fi = 0; fi < n; ++fi) {
        const int32_t f = static_cast<int32_t>(fi);
        const OldSlot& s = slots[fi];
        if (s.parent != 0 || s.address == 0) continue;
        if (s.blockSize == 0 || s.blockSize <= s.freeBytes || !inside(s)) {
            flProtection(textf("ffConvertToV9(). Wrong layout element %i. Cancelled. ", f));
            continue;
        }
        const int32_t lead = old.readI32(s.address);
        if (lead != f) {
            flProtection(textf("ffConvertToV9(). Inconsistensy between layout and data (Elem %i "
                             "Value %i). Cancelled. ",
                             f, lead));
            continue;
        }
        // Gather the chain: every part inside the file, framed by its id,
        // the whole at most one visit per existing slot.
        parts.clear();
        parts.push_back(PartRef{uint64_t(s.address) + 4, s.blockSize - s.freeBytes});
        uint64_t total = parts.back().length;
        bool skip = false;
        for (int32_t part = s.next; part != 0 && !skip;) {
            if (parts.size() >= n) {
                flProtection(textf("ffConvertToV9(). The parts of element %i form a loop. Block "
                                 "skipped. ",
                                 f));
                skip = true;
                break;
            }
            if (part < 0 || uint32_t(part) >= n || !inside(slots[uint32_t(part)])) {
                flProtection(textf("ffConvertToV9(). Wrong layout of part %i of element %i. Block "
                                 "skipped. ",
                                 part, f));
                skip = true;
                break;
            }
            const OldSlot& ps = slots[uint32_t(part)];
            const int32_t value = old.readI32(ps.address);
            if (value != part) {
                flProtection(textf("ffConvertToV9(). Inconsistensy between layout and data (Elem "
                                 "%i, Part %i, Value %d). Block skipped. ",
                                 f, part, value));
                skip = true;
                break;
            }
            parts.push_back(PartRef{uint64_t(ps.address) + 4, ps.blockSize - ps.freeBytes});
            total += parts.back().length;
            if (total > kMaxStoredContent) {
                flProtection(textf("ffConvertToV9(). Wrong layout element %i. Cancelled. ", f));
                skip = true;
            }
            part = ps.next;
        }
        if (skip) continue;

        // Contents are copied as stored: scrambling does not depend on how a
        // content is split into parts.
        content.resize(size_t(total) + kFrameOverhead);
        putI32(content.data(), f);
        size_t at = 4;
        for (const PartRef& p : parts) {
            old.readExact(p.contentAt, content.data() + at, p.length);
            at += p.length;
        }
        putI32(content.data() + at, f);
        out.writeAt(d, content.data(), content.size());
        LayoutFields placed;
        placed.address = d;
        placed.blockSize = static_cast<uint32_t>(total);
        const uint32_t slot = f == 0 ? 0 : nextSlot++;
        encodeSlot(table.data() + size_t(slot) * kSlotSize, f, placed);
        d += content.size();
        highest = std::max(highest, f);
    }

    // Head: the old one with the current layout; control block: slot count,
    // gap, next id, nothing else.
    putI32(head + 4, kLayoutCurrent);
    std::vector<uint8_t> newControl(kControlSize, 0);
    if (nextId <= highest) nextId = highest + 1;
    putU32(newControl.data(), m);
    putU32(newControl.data() + 4, gap);
    putI32(newControl.data() + 8, nextId);
    out.writeAt(0, head, kHeadSize);
    out.writeAt(kControlOffset, newControl.data(), newControl.size());
    out.writeAt(kLayoutStart, table.data(), table.size());
    // The gap's bytes carry no meaning; they are written as zeros so that
    // the file has no hole before its first block.
    if (gap > 0) {
        std::vector<uint8_t> zeros(gap, 0);
        out.writeAt(kLayoutStart + uint64_t(m) * kSlotSize, zeros.data(), zeros.size());
    }
    out.sync();
    out.close();
    flClose();
}

}  // namespace strovane
