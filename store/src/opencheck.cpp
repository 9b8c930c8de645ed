// The structural check of a database being opened (see opencheck.h).
#include "opencheck.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_set>
#include <vector>

#include "errors.h"
#include "format.h"
#include "layout.h"
#include "state.h"
#include "textf.h"

namespace strovane {

namespace {

// The file's bytes through a read-only mapping of its own; reads that the
// mapping cannot serve go to the file.
class MappedBytes {
public:
    MappedBytes(const std::string& path, uint64_t size) : size_(size) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0 || size == 0 || size > std::numeric_limits<size_t>::max()) return;
        void* m = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_SHARED, fd_, 0);
        if (m == MAP_FAILED) return;
        // The boundaries are visited in file order.
        ::madvise(m, static_cast<size_t>(size), MADV_SEQUENTIAL);
        image_ = static_cast<const uint8_t*>(m);
    }
    ~MappedBytes() {
        if (image_) ::munmap(const_cast<uint8_t*>(image_), static_cast<size_t>(size_));
        if (fd_ >= 0) ::close(fd_);
    }
    MappedBytes(const MappedBytes&) = delete;
    MappedBytes& operator=(const MappedBytes&) = delete;

    bool readI32(uint64_t offset, int32_t& v) const {
        if (offset > size_ || size_ - offset < 4) return false;
        uint8_t b[4];
        if (image_) {
            std::memcpy(b, image_ + offset, 4);
        } else if (fd_ < 0 || ::pread(fd_, b, 4, static_cast<off_t>(offset)) != 4) {
            return false;
        }
        v = getI32(b);
        return true;
    }

private:
    int fd_ = -1;
    const uint8_t* image_ = nullptr;
    uint64_t size_ = 0;
};

struct Placed {
    uint64_t address;
    uint64_t end;
    int32_t id;
};

std::string atByte(const char* what, uint64_t at) {
    return textf("%s at byte %llu", what, static_cast<unsigned long long>(at));
}

// The parts in address order must fill the blocks' area without a gap, an
// overlap or bytes behind them, each carrying its id at both ends.
std::string checkBlocks(const std::vector<Placed>& parts, uint64_t blocksStart, uint64_t fileSize,
                        const MappedBytes& bytes) {
    uint64_t at = blocksStart;
    for (const Placed& p : parts) {
        if (p.address != at) return atByte("the blocks stop being in order", at);
        if (p.end > fileSize) return atByte("the file ends inside a block", at);
        int32_t lead = 0, trail = 0;
        if (!bytes.readI32(p.address, lead) || lead != p.id || !bytes.readI32(p.end - 4, trail) ||
            trail != p.id)
            return atByte("the blocks stop being in order", at);
        at = p.end;
    }
    if (at != fileSize) return atByte("the blocks stop being in order", at);
    return {};
}

// The parts a walk of the chains has reached: a flag per id up to the
// highest (ids are handed out in order, so they are dense), a set where a
// damaged table names an id far beyond what a file holds.
class ReachedParts {
public:
    explicit ReachedParts(int32_t highest) {
        if (highest <= kDenseBound) flags_.assign(static_cast<size_t>(highest) + 1, 0);
    }
    // Marks id reached; false when it was reached before.
    bool reach(int32_t id) {
        if (flags_.empty()) return others_.insert(id).second;
        uint8_t& f = flags_[static_cast<size_t>(id)];
        if (f) return false;
        f = 1;
        return true;
    }
    bool reached(int32_t id) const {
        return flags_.empty() ? others_.count(id) != 0 : flags_[static_cast<size_t>(id)] != 0;
    }

private:
    static constexpr int32_t kDenseBound = 1 << 26;
    std::vector<uint8_t> flags_;
    std::unordered_set<int32_t> others_;
};

// Whether the first slots of the layout table describe blocks that are
// where they say, framed by their ids: what a database whose head (and
// control block) were overwritten still shows. Some must, and none may
// contradict it.
bool tableLooksSound(const MappedBytes& bytes, uint64_t fileSize) {
    constexpr uint32_t kSlotsLooked = 64;
    int sound = 0;
    for (uint32_t i = 0; i < kSlotsLooked && slotOffset(i + 1) <= fileSize; ++i) {
        uint8_t slot[kSlotSize];
        for (uint32_t k = 0; k < kSlotSize; k += 4) {
            int32_t v = 0;
            if (!bytes.readI32(slotOffset(i) + k, v)) return false;
            std::memcpy(slot + k, &v, 4);
        }
        int32_t id;
        LayoutFields f;
        decodeSlot(slot, id, f);
        if (id == -1) continue;
        int32_t lead = 0, trail = 0;
        if (id < 0 || f.address < slotOffset(i + 1) || f.end() > fileSize || !bytes.readI32(f.address, lead) ||
            lead != id || !bytes.readI32(f.end() - 4, trail) || trail != id)
            return false;
        ++sound;
    }
    return sound >= 2;
}

// Every element's chain of parts: each part reached once, naming the part it
// was reached from; no part outside a chain.
std::string checkChains(const LayoutMap& map, int32_t nextId) {
    int32_t highest = 0;
    for (const auto& [id, entry] : map) {
        if (id < 0 || id >= nextId) return textf("id %i is not below the next id %i", id, nextId);
        highest = std::max(highest, id);
    }
    ReachedParts reached(highest);
    for (const auto& [id, entry] : map) {
        if (entry.fields.parent != 0) continue;
        int32_t prev = 0;
        for (int32_t part = id;;) {
            LayoutFields f;
            if (part < 0 || part > highest || !map.get(part, f) || f.address == 0)
                return textf("part %i of element %i has no place in the layout table", part, id);
            if (!reached.reach(part)) return textf("part %i is reached twice", part);
            if (f.parent != prev)
                return textf("part %i of element %i names part %i before it, not %i", part, id,
                             f.parent, prev);
            if (f.next == 0) break;
            prev = part;
            part = f.next;
        }
    }
    for (const auto& [id, entry] : map)
        if (!reached.reached(id) && entry.fields.address != 0)
            return textf("part %i belongs to no element", id);
    return {};
}

}  // namespace

OpenCheck flCheckOpenStructure(std::string& why) {
    why.clear();
    try {
        StoreFile& file = flFile();
        const uint64_t fileSize = file.diskSize();
        uint8_t head[8] = {};
        file.readDisk(0, head, sizeof head);
        const int32_t format = getI32(head), layout = getI32(head + 4);
        if (format == kFormatMagic && layout == kLayoutOld) return OpenCheck::sound;
        if (format != kFormatMagic || (layout != kLayoutCurrent && layout != kLayoutFlagged)) {
            const MappedBytes bytes(file.path(), fileSize);
            if (!tableLooksSound(bytes, fileSize)) return OpenCheck::notDatabase;
            why = "the file's head is damaged";
            return OpenCheck::damaged;
        }
        const ControlWords c = flReadControl();
        if (!flLayoutLoaded()) flLoadLayoutMap();
        const uint64_t blocksStart = slotOffset(c.slotCount) + c.gap;
        const LayoutMap& map = flLayoutMap();
        std::vector<Placed> parts;
        parts.reserve(map.size());
        for (const auto& [id, entry] : map) {
            if (!why.empty()) break;
            const LayoutFields& f = entry.fields;
            if (f.address == 0) continue;
            if (f.freeBytes > f.blockSize || f.address < blocksStart)
                why = textf("part %i lies outside the file's blocks", id);
            parts.push_back(Placed{f.address, f.end(), id});
        }
        if (why.empty()) {
            std::sort(parts.begin(), parts.end(),
                      [](const Placed& a, const Placed& b) { return a.address < b.address; });
            const MappedBytes bytes(file.path(), fileSize);
            why = checkBlocks(parts, blocksStart, fileSize, bytes);
        }
        if (why.empty()) why = checkChains(map, c.nextId);
    } catch (const StoreDamaged& e) {
        why = e.what();
    } catch (const StoreIoError& e) {
        why = std::string("the file cannot be read: ") + e.what();
    }
    return why.empty() ? OpenCheck::sound : OpenCheck::damaged;
}

}  // namespace strovane
