// The damage check of a database file (see damagecheck.h).
#include "damagecheck.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include "file.h"
#include "hugemem.h"
#include "storedfile.h"
#include "format.h"
#include "textf.h"
#include "wholefile.h"

namespace strovane {

namespace {

struct Slot {
    LayoutFields f;
    uint32_t index;
};

// The layout table by id: ids from 0 below a bound sit in a dense table
// (the usual case: the library hands ids out in order), any other id a
// damaged table may hold in an ordered map. Walked in id order, as a map of
// all of them would be.
class SlotTable {
public:
    explicit SlotTable(uint64_t denseIds)
        : region_(static_cast<size_t>(denseIds) * sizeof(Entry)),
          dense_(region_.data() ? reinterpret_cast<Entry*>(region_.data()) : nullptr),
          denseSize_(region_.data() ? static_cast<size_t>(denseIds) : 0) {
        // A region kept from an earlier walk holds its bytes: all zero is
        // no slot, not reached.
        if (dense_) std::memset(static_cast<void*>(dense_), 0, denseSize_ * sizeof(Entry));
    }

    // Adds id's slot; false when id already has one (the lowest slot wins).
    bool add(int32_t id, const Slot& s) {
        if (isDense(id)) {
            Entry& e = dense_[static_cast<size_t>(id)];
            if (e.held) return false;
            e.slot = s;
            e.held = true;
            return true;
        }
        return other_.try_emplace(id, s).second;
    }
    const Slot* find(int32_t id) const {
        if (isDense(id)) {
            const Entry& e = dense_[static_cast<size_t>(id)];
            return e.held ? &e.slot : nullptr;
        }
        auto it = other_.find(id);
        return it == other_.end() ? nullptr : &it->second;
    }
    // Marks id reached; false when it was reached before.
    bool reach(int32_t id) {
        if (isDense(id)) {
            Entry& e = dense_[static_cast<size_t>(id)];
            if (e.reached) return false;
            e.reached = true;
            return true;
        }
        return otherReached_.insert(id).second;
    }
    bool reached(int32_t id) const {
        return isDense(id) ? dense_[static_cast<size_t>(id)].reached : otherReached_.count(id) != 0;
    }
    // Calls fn(id, slot) for every id in ascending order; stops when fn
    // returns true, and returns whether it did.
    template <typename Fn>
    bool forEach(Fn&& fn) const {
        auto it = other_.begin();
        for (; it != other_.end() && it->first < 0; ++it)
            if (fn(it->first, it->second)) return true;
        for (size_t id = 0; id < denseSize_; ++id)
            if (dense_[id].held && fn(static_cast<int32_t>(id), dense_[id].slot)) return true;
        for (; it != other_.end(); ++it)
            if (fn(it->first, it->second)) return true;
        return false;
    }

private:
    // All zero bytes: no slot, not reached.
    struct Entry {
        Slot slot;
        bool held;
        bool reached;
    };
    bool isDense(int32_t id) const { return id >= 0 && static_cast<size_t>(id) < denseSize_; }

    // The dense table in huge pages kept from walk to walk (wholefile.h):
    // fresh pages cost more to back than the whole walk takes per id.
    // Without memory for it every id goes to the map.
    SpareRegion region_;
    Entry* dense_;
    size_t denseSize_;
    std::map<int32_t, Slot> other_;
    std::set<int32_t> otherReached_;
};

// The file's bytes. A file of up to kWholeReadLimit is read whole, in file
// order and large reads, into memory in huge pages (each byte is read once
// and no part costs a system call or a fresh small page); a larger one is
// served from a mapping of the file, or read piece by piece when the system
// gives none.
class CheckedBytes {
public:
    // progress hears the share of a large file read whole so far.
    CheckedBytes(StoreFile& file, const std::function<void(int32_t)>& progress) : file_(file) {
        if (whole_.read(file_, progress)) {
            image_ = whole_.data();
            size_ = whole_.size();
            return;
        }
        if (file_.mapReadImage(true)) image_ = file_.readImage();
        size_ = image_ ? file_.readImageSize() : 0;
    }
    ~CheckedBytes() {
        if (!whole_.data()) file_.unmapReadImage();
    }
    CheckedBytes(const CheckedBytes&) = delete;
    CheckedBytes& operator=(const CheckedBytes&) = delete;

    // The n bytes at offset in memory, nullptr when they are not (or the
    // file holds fewer).
    const uint8_t* at(uint64_t offset, uint64_t n) const {
        return image_ && offset <= size_ && n <= size_ - offset ? image_ + offset : nullptr;
    }
    // Copies n bytes at offset to dst; false when the file holds fewer.
    bool read(uint64_t offset, void* dst, size_t n) const {
        if (image_) {
            if (offset > size_ || n > size_ - offset) return false;
            std::memcpy(dst, image_ + offset, n);
            return true;
        }
        return file_.readSome(offset, dst, n) == n;
    }
    // Copies n stored bytes at offset to dst unscrambled, as the bytes at
    // position `start` of an element's content.
    bool readUnscrambled(uint64_t offset, uint8_t* dst, size_t n, uint64_t start) const {
        if (image_) {
            if (offset > size_ || n > size_ - offset) return false;
            flCopyScrambled(dst, image_ + offset, n, start);
            return true;
        }
        if (file_.readSome(offset, dst, n) != n) return false;
        flScramble(dst, n, start);
        return true;
    }
    bool readI32(uint64_t offset, int32_t& v) const {
        uint8_t b[4];
        if (!read(offset, b, 4)) return false;
        v = getI32(b);
        return true;
    }

private:
    StoreFile& file_;
    WholeFile whole_;
    const uint8_t* image_ = nullptr;
    uint64_t size_ = 0;
};

// An element's unscrambled content, in one buffer kept from element to
// element (grown, never filled with zeros first).
class Content {
public:
    uint8_t* extend(size_t n) {
        if (size_ + n > capacity_) {
            const size_t want = std::max(size_ + n, 2 * capacity_);
            auto grown = std::make_unique<uint8_t[]>(want);
            if (size_) std::memcpy(grown.get(), bytes_.get(), size_);
            bytes_ = std::move(grown);
            capacity_ = want;
        }
        uint8_t* at = bytes_.get() + size_;
        size_ += n;
        return at;
    }
    void clear() { size_ = 0; }
    // Drops the bytes from n on (a part that could not be read).
    void cut(size_t n) { size_ = std::min(size_, n); }
    size_t size() const { return size_; }
    std::string_view view() const { return {reinterpret_cast<const char*>(bytes_.get()), size_}; }

private:
    std::unique_ptr<uint8_t[]> bytes_;
    size_t size_ = 0, capacity_ = 0;
};

// The reason element id's chain is not sound, "" when every part lies inside
// the blocks, carries its id at both ends and names the part it was reached
// from; content gets the joined stored bytes of a sound chain, or of the
// sound parts before the first one that is not.
std::string walkChain(const CheckedBytes& file, SlotTable& table, int32_t id, uint64_t blocksStart,
                      uint64_t fileSize, Content& content) {
    content.clear();
    int32_t prev = 0;
    int32_t part = id;
    do {
        const Slot* slot = table.find(part);
        if (!slot) return textf("part %i of the element has no place in the layout table", part);
        if (!table.reach(part)) return textf("part %i of the element is reached twice", part);
        const LayoutFields& f = slot->f;
        if (f.parent != prev)
            return textf("part %i of the element names part %i before it, not %i", part, f.parent, prev);
        if (f.address < blocksStart || f.end() > fileSize || f.freeBytes > f.blockSize)
            return textf("part %i of the element lies outside the file's blocks", part);
        int32_t lead = 0, trail = 0;
        if (!file.readI32(f.address, lead) || lead != part ||
            !file.readI32(f.address + 4 + f.blockSize, trail) || trail != part)
            return textf("part %i of the element is not at its address", part);
        const size_t at = content.size();
        if (!file.readUnscrambled(f.address + 4, content.extend(f.contentSize()), f.contentSize(), at)) {
            content.cut(at);
            return textf("part %i of the element cannot be read", part);
        }
        prev = part;
        part = f.next;
    } while (part != 0);
    return {};
}

// The layout table of a file whose control block cannot be trusted: slots
// are read from the table's start while each is free or places a part
// behind the slots read so far and inside the file; the table ends where
// the lowest such part begins. found: its slot count; highest: the highest
// id it holds. False when no slot places a part.
bool inferLayout(StoreFile& file, uint64_t fileSize, uint32_t& found, int32_t& highest) {
    uint64_t firstBlock = fileSize;
    highest = 0;
    uint8_t slot[kSlotSize];
    uint32_t k = 0;
    for (; slotOffset(k) + kSlotSize <= firstBlock; ++k) {
        if (file.readSome(slotOffset(k), slot, kSlotSize) != kSlotSize) return false;
        int32_t id;
        LayoutFields f;
        decodeSlot(slot, id, f);
        if (id == -1) continue;
        if (id < 0 || f.address < slotOffset(k + 1) || f.end() > fileSize) break;
        firstBlock = std::min<uint64_t>(firstBlock, f.address);
        highest = std::max(highest, id);
    }
    if (firstBlock == fileSize || (firstBlock - kLayoutStart) % kSlotSize != 0) return false;
    found = static_cast<uint32_t>((firstBlock - kLayoutStart) / kSlotSize);
    return true;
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
    uint32_t slotCount = getU32(ctl + 4 * kCtlSlotCount);
    uint32_t gap = getU32(ctl + 4 * kCtlGap);
    int32_t nextId = getI32(ctl + 4 * kCtlNextId);
    if (slotCount == 0 || slotOffset(slotCount) + gap > fileSize) {
        // The control block is damaged (a zeroed or overwritten file head):
        // the table is found by its slots, which end where the first block
        // begins.
        uint32_t found = 0;
        int32_t highest = 0;
        if (inferLayout(file, fileSize, found, highest)) {
            visit(0, {}, textf("the file's head is damaged: its layout table (%u slots) was found by its slots",
                               found));
            slotCount = found;
            gap = 0;
            nextId = highest + 1;
        }
    }
    const uint64_t blocksStart = slotOffset(slotCount) + gap;
    if (blocksStart > fileSize) {
        visit(0, {}, "the layout table passes the end of the file");
        return kDamageCheckCannotRead;
    }
    // A large file read whole into memory takes the first share of the
    // progress (its reads can be most of the check's time), the walk over
    // the elements the rest; a small one is walked from 0.
    int32_t readShare = 0;
    const CheckedBytes bytes(file, [&](int32_t percent) {
        readShare = kCheckReadShare;
        if (progress) progress(percent * kCheckReadShare / 100);
    });
    // The table's bytes where the file's bytes are in memory, else a copy.
    std::vector<uint8_t> tableCopy;
    const uint8_t* tableBytes = bytes.at(kLayoutStart, uint64_t(slotCount) * kSlotSize);
    if (!tableBytes) {
        tableCopy.resize(uint64_t(slotCount) * kSlotSize);
        if (!bytes.read(kLayoutStart, tableCopy.data(), tableCopy.size())) {
            visit(0, {}, "the layout table cannot be read");
            return kDamageCheckCannotRead;
        }
        tableBytes = tableCopy.data();
    }

    // The table, lowest slot index winning (as the library reads it). Ids
    // are dense up to the next id; a damaged next id larger than the table
    // could hold does not size the dense part.
    const uint64_t denseIds = std::min<uint64_t>(nextId > 0 ? uint64_t(nextId) : 0, uint64_t(slotCount) * 2 + 1);
    SlotTable table(denseIds);
    for (uint32_t i = 0; i < slotCount; ++i) {
        int32_t id;
        LayoutFields f;
        decodeSlot(tableBytes + uint64_t(i) * kSlotSize, id, f);
        if (id == -1) continue;
        if (!table.add(id, Slot{f, i})) {
            if (visit(0, {}, textf("id %i is held by two slots of the layout table", id)))
                return kDamageCheckCancelled;
        }
    }
    tableCopy = {};
    table.forEach([&](int32_t id, const Slot& s) {
        if (id > 0 && s.f.parent == 0) ++elements;
        return false;
    });

    // The blocks are packed from the table's end to the file's end.
    uint64_t at = blocksStart;
    while (at < fileSize) {
        int32_t id = 0;
        if (at + 4 > fileSize || !bytes.readI32(at, id)) {
            visit(0, {}, textf("the file ends inside a block (byte %llu)", static_cast<unsigned long long>(at)));
            break;
        }
        const Slot* s = table.find(id);
        if (!s || s->f.address != at) {
            if (visit(0, {}, textf("the blocks stop being in order at byte %llu",
                                   static_cast<unsigned long long>(at))))
                return kDamageCheckCancelled;
            break;
        }
        at = s->f.end();
    }

    // Every element, in id order.
    int32_t done = 0, lastPercent = -1;
    Content content;
    bool cancelled = table.forEach([&](int32_t id, const Slot& s) {
        if (s.f.parent != 0) return false;
        std::string why = walkChain(bytes, table, id, blocksStart, fileSize, content);
        if (id == 0) return false;
        // A compressed stored file must inflate to its stated size: bytes
        // written over its stream leave its frames whole.
        if (why.empty() && content.size() >= 4 &&
            getU32(reinterpret_cast<const uint8_t*>(content.view().data())) == kTypeFileCompressed) {
            std::vector<uint8_t> file;
            if (flUnpackFile(reinterpret_cast<const uint8_t*>(content.view().data()), content.size(), file) ==
                UnpackStatus::damaged)
                why = "its stored file's compressed bytes are damaged";
        }
        if (visit(id, content.view(), why)) return true;
        const int32_t percent =
            readShare + static_cast<int32_t>(int64_t(++done) * (100 - readShare) / std::max(elements, 1));
        if (percent != lastPercent) {
            lastPercent = percent;
            if (progress && progress(percent)) return true;
        }
        return false;
    });
    if (cancelled) return kDamageCheckCancelled;
    if (!table.find(0)) visit(0, {}, "the file's first element is missing");
    cancelled = table.forEach([&](int32_t id, const Slot&) {
        return id >= nextId && id != 0 && visit(0, {}, textf("id %i is not below the next id %i", id, nextId));
    });
    if (cancelled) return kDamageCheckCancelled;
    cancelled = table.forEach([&](int32_t id, const Slot&) {
        return !table.reached(id) && visit(0, {}, textf("part %i belongs to no element", id));
    });
    return cancelled ? kDamageCheckCancelled : kDamageCheckDone;
}

}  // namespace strovane
