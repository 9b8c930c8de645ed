// Compacted copy, byte copy, integrity walk and the raw type lookup.
#include "maintenance.h"

#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "chain.h"
#include "diskfile.h"
#include "elements.h"
#include "file.h"
#include "format.h"
#include "gather.h"
#include "layout.h"
#include "message.h"
#include "state.h"
#include "textf.h"
#include "wholefile.h"

namespace strovane {
namespace {

// Asks the progress callback; true when it answered 1 (cancel).
bool report(StrovaneProgress progress, void* ctx, int64_t percent) {
    if (!progress) return false;
    int32_t answer = 0;
    int32_t pct = static_cast<int32_t>(percent);
    progress(ctx, &answer, &pct);
    return answer == 1;
}


// The largest content a read of an element accepts (see flReadEl).
constexpr uint32_t kLargestContent = std::numeric_limits<uint32_t>::max() - 200;

// The compacted copy's head, control block and layout table, put together
// in pages of the page buffer's pool (memory kept for reuse, in huge pages;
// a table of its own would be fresh memory, whose first touch costs many
// times more) and written at the copy's end.
class CopyHead {
public:
    CopyHead(const uint8_t* headAndControl, uint32_t slots) : end_(slotOffset(slots)) {
        for (uint64_t p = 0; p * kPageSize < end_; ++p) {
            bool fresh = false;
            std::memset(pages_.touch(p, fresh).data(), 0, kPageSize);
        }
        pages_.put(0, headAndControl, kLayoutStart);
    }
    // Marks slots 0 .. slots - 1 free (id -1, the rest zero), a run of
    // whole slots at a time.
    void setAllFree(uint32_t slots) {
        constexpr size_t kRunSlots = 1024;
        static const std::array<uint8_t, kRunSlots * kSlotSize> run = [] {
            std::array<uint8_t, kRunSlots * kSlotSize> r{};
            for (size_t i = 0; i < kRunSlots; ++i) putI32(r.data() + i * kSlotSize, -1);
            return r;
        }();
        for (uint64_t i = 0; i < slots; i += kRunSlots) {
            const uint64_t count = std::min<uint64_t>(kRunSlots, slots - i);
            pages_.put(slotOffset(static_cast<uint32_t>(i)), run.data(), static_cast<size_t>(count * kSlotSize));
        }
    }
    void setSlot(uint32_t index, int32_t id, const LayoutFields& f) {
        uint8_t b[kSlotSize];
        encodeSlot(b, id, f);
        pages_.put(slotOffset(index), b, kSlotSize);
    }
    // Writes the head and the table (not the rest of the table's last page).
    void write(DiskFile& out) const {
        std::vector<::iovec> runs;
        runs.reserve(pages_.pages().size());
        for (const auto& [page, data] : pages_.pages()) {
            const uint64_t at = page * kPageSize;
            runs.push_back(::iovec{data->data(),
                                   static_cast<size_t>(std::min<uint64_t>(kPageSize, end_ - at))});
        }
        out.writeAt(0, runs.data(), runs.size());
    }

private:
    PageBuffer pages_;
    uint64_t end_;  // behind the table
};

// The source's bytes a compacted copy takes its blocks from: the file read
// whole, or a mapping of it; none (image nullptr) inside a batch with held
// changes, whose bytes neither shows.
struct SourceImage {
    const uint8_t* image = nullptr;
    uint64_t size = 0;
};

// Adds bytes of the source to the copy. Small runs are copied into the
// writer's buffer, which goes out in large writes from memory the
// processor's caches still hold; a run large enough to be worth a write
// of its own is handed over as it lies.
void addSourceBytes(GatherWriter& blocks, const uint8_t* p, size_t n) {
    constexpr size_t kBorrowFrom = size_t(64) << 10;
    if (n >= kBorrowFrom) blocks.addBorrowed(p, n);
    else blocks.addCopy(p, n);
}

// Adds element e to the copy as one block (its id, its content, its id).
// An element whose parts pass a read's checks (chain, bounds, the leading id
// of each part) comes straight from the source's bytes: a single part
// without free bytes is the stored block itself, any other the contents of
// its parts between new frame ids. Otherwise (no source bytes, a long
// chain, anything a check refuses) the element is read as a read would,
// which also gives the reason of a damaged one. false (with why, nothing
// added) for a damaged element; size is the content's size.
bool addBlock(int32_t e, const SourceImage& src, GatherWriter& blocks, uint32_t& size, std::string& why) {
    uint8_t frame[4];
    putI32(frame, e);
    if (const uint8_t* image = src.image) {
        // The parts' contents, checked whole before any is added.
        // (Left uninitialised: filling 64 entries would cost more than most
        // elements take to copy.)
        constexpr size_t kMostParts = 64;
        struct Part {
            const uint8_t* first;
            uint32_t second;
        };
        Part parts[kMostParts];
        size_t count = 0;
        uint64_t total = 0;
        bool ok = true;
        LayoutFields f;
        ChainWalk walk(e);
        std::string reason;
        for (int32_t part = e;; part = f.next) {
            if (count == kMostParts || !walk.step(part, f, reason) || f.end() > src.size ||
                getI32(image + f.address) != part) {
                ok = false;
                break;
            }
            total += f.contentSize();
            parts[count++] = {image + f.address + 4, f.contentSize()};
            if (total > kLargestContent) {
                ok = false;
                break;
            }
            if (f.next == 0) break;
        }
        if (ok) {
            size = static_cast<uint32_t>(total);
            const uint8_t* block = parts[0].first - 4;
            if (count == 1 && f.freeBytes == 0 && getI32(block + 4 + size) == e) {
                addSourceBytes(blocks, block, size_t(size) + kFrameOverhead);
                return true;
            }
            blocks.addCopy(frame, 4);
            for (size_t i = 0; i < count; ++i) addSourceBytes(blocks, parts[i].first, parts[i].second);
            blocks.addCopy(frame, 4);
            return true;
        }
    }
    if (flReadEl(e, size, &why) != ReadStatus::ok) return false;
    blocks.addCopy(frame, 4);
    blocks.addCopy(st().buf.data(), size);
    blocks.addCopy(frame, 4);
    return true;
}

// Walks every element's chain and reports each part that belongs to two
// chains or fails the chain check (a back link that disagrees, a loop, a
// part outside the file).
void checkChains(const std::string& title) {
    if (!flLayoutLoaded()) flLoadLayoutMap();
    std::map<int32_t, int32_t> owner;  // part -> the element whose chain reached it first
    for (const auto& [id, entry] : flLayoutMap()) {
        if (entry.fields.parent != 0 || entry.fields.address == 0) continue;
        ChainWalk walk(id);
        LayoutFields f;
        std::string why;
        for (int32_t part = id;; part = f.next) {
            if (auto it = owner.find(part); it != owner.end()) {
                flMsgBox(textf("Error El. Part %i belongs to the chains of elements %i and %i",
                               part, it->second, id),
                         title, kStyleWarning);
                break;
            }
            if (!walk.step(part, f, why)) {
                flMsgBox("Error El. " + why, title, kStyleWarning);
                break;
            }
            owner.emplace(part, id);
            if (f.next == 0) break;
        }
    }
}

}  // namespace

bool flPeekEl(int32_t id, uint8_t* out, size_t want, size_t& got, uint64_t* total) {
    got = 0;
    if (total) *total = 0;
    LayoutFields f;
    if (!flGetLayout(id, f) || f.address == 0 || f.parent != 0) return false;
    StoreFile& file = flFile();
    ChainWalk walk(id);
    std::string why;
    std::vector<uint8_t> bytes(4 + want);
    for (int32_t part = id;; part = f.next) {
        if (!walk.step(part, f, why)) return false;
        const size_t take = std::min<size_t>(want - got, f.contentSize());
        file.readExact(f.address, bytes.data(), 4 + take);
        if (getI32(bytes.data()) != part) return false;
        if (take > 0) std::memcpy(out + got, bytes.data() + 4, take);
        got += take;
        if (total) *total += f.contentSize();
        if (f.next == 0 || (!total && got == want)) break;
    }
    flScramble(out, got);
    return true;
}

uint32_t flGetElType(int32_t id) {
    uint8_t type[4] = {0, 0, 0, 0};
    size_t got = 0;
    // A content shorter than a type word reads its missing bytes as zeros.
    if (!flPeekEl(id, type, 4, got, nullptr)) return 0;
    return getU32(type);
}

namespace {

struct HeadTypesKept {
    HeadTypes tables;
    std::vector<uint8_t> window;
};

HeadTypesKept& headTypesKept() {
    static auto* kept = new HeadTypesKept;
    return *kept;
}

}  // namespace

void flReleaseHeadTypes() {
    HeadTypesKept& kept = headTypesKept();
    std::vector<uint32_t>().swap(kept.tables.types);
    std::vector<uint8_t>().swap(kept.tables.known);
    std::vector<uint8_t>().swap(kept.window);
}

const HeadTypes& flHeadTypes(int32_t n) {
    HeadTypesKept& kept = headTypesKept();
    std::vector<uint32_t>& types = kept.tables.types;
    std::vector<uint8_t>& known = kept.tables.known;
    types.assign(static_cast<size_t>(std::max(n, 0)), 0);
    known.assign(types.size(), 0);
    if (st().clientMode) return kept.tables;
    StoreFile& file = flFile();
    if (!flLayoutLoaded()) flLoadLayoutMap();
    const auto& map = flLayoutMap();
    const uint64_t size = file.size();
    // The blocks follow each other from the table's end to the file's end;
    // the file is read in order through one window, refilled where a block
    // starts behind what it holds. Without held changes the window is
    // filled by plain reads (the system's copy from its cache of the file,
    // as a sequential read of the file costs, instead of faulting in the
    // pages of a mapping).
    constexpr size_t kWindow = size_t(256) << 10;
    std::vector<uint8_t>& window = kept.window;
    window.resize(kWindow);
    const bool plain = !file.hasHeldChanges();
    uint64_t from = 0, valid = 0;
    auto at = [&](uint64_t offset) -> const uint8_t* {
        if (offset < from || offset + 8 > from + valid) {
            from = offset;
            const auto want = static_cast<size_t>(std::min<uint64_t>(kWindow, size - offset));
            valid = plain ? file.readPlain(offset, window.data(), want) : file.readSome(offset, window.data(), want);
            if (valid < 8) return nullptr;
        }
        return window.data() + (offset - from);
    };
    // The first four content bytes are unscrambled with the first four
    // bytes of the mask (the same for every element).
    uint8_t mask[4] = {0, 0, 0, 0};
    flScramble(mask, 4);
    uint64_t a = flBlocksStart();
    while (a + 8 <= size) {
        const uint8_t* p = at(a);
        if (!p) break;
        const int32_t id = getI32(p);
        LayoutFields f;
        // A block the table does not place here ends the walk (damage: the
        // ids behind it are read one by one).
        if (!map.get(id, f) || f.address != a || f.freeBytes > f.blockSize || f.end() > size) break;
        if (f.parent == 0 && f.contentSize() >= 4 && id >= 0 && static_cast<size_t>(id) < types.size()) {
            uint8_t type[4];
            for (int k = 0; k < 4; ++k) type[k] = static_cast<uint8_t>(p[4 + k] ^ mask[k]);
            types[static_cast<size_t>(id)] = getU32(type);
            known[static_cast<size_t>(id)] = 1;
        }
        a = f.end();
    }
    return kept.tables;
}

int32_t flDefragment(const std::string& path, StrovaneProgress progress, void* ctx) {
    StoreFile& src = flFile();
    // Creating the target empties it: never when it is the open database.
    if (flSameFile(path, src.path())) return kCopyCannotCreate;
    DiskFile out;
    if (!out.create(path)) return kCopyCannotCreate;

    uint8_t headAndControl[kLayoutStart];
    src.readExact(0, headAndControl, sizeof headAndControl);
    const ControlWords c = flReadControl();

    // The layout map follows every change of the open file: it is loaded
    // only when it is not (a reload of a large table is a third of the copy).
    if (!flLayoutLoaded()) flLoadLayoutMap();
    // The walk in id order takes every part from the file's bytes in memory
    // instead of one system call each (after deletes the parts lie anywhere
    // in the file): the file read whole in large reads (see wholefile.h),
    // else (a file too large, no memory) a mapping of it; with neither
    // (inside a batch with held changes, or when the system refuses) it
    // reads element by element.
    struct MappingScope {
        StoreFile& file;
        ~MappingScope() { file.unmapReadImage(); }
    } mapping{src};
    WholeFile whole;
    SourceImage source;
    // A large file's reads tell the first tenth of the progress (a Cancel
    // then is heard at the first pass's first call).
    int64_t readDone = 0;
    if (!src.hasHeldChanges() && !st().clientMode) {
        // The copy takes what the disk holds, as a mapping shows it, not the
        // copies of pages kept from the last writes.
        src.dropCleanCopies();
        if (whole.read(src, [&](int32_t percent) {
                readDone = 10;
                report(progress, ctx, int64_t(percent) * 10 / 100);
            })) {
            source = SourceImage{whole.data(), whole.size()};
        } else if (src.mapReadImage()) {
            source = SourceImage{src.readImage(), src.readImageSize()};
        }
    }
    const uint32_t n = c.slotCount;
    CopyHead head(headAndControl, n);
    // First pass: the copy's table starts with every slot free; only the
    // slots that receive an element below are taken. (Marking unused slots
    // with their own index would make them look taken, and a later id equal
    // to such an index would collide with it.)
    head.setAllFree(n);
    for (uint32_t i = 0; i < n; ++i) {
        if (report(progress, ctx, std::max<int64_t>(readDone, int64_t(i) * 10 / n))) {
            head.write(out);
            return kCopyCancelled;
        }
    }

    // Second pass: every element as one block, in id order, written into the
    // slot that holds it in the open file. The blocks follow each other in
    // the copy and go out in large sequential writes; the file is synced
    // once, at the end.
    GatherWriter blocks(out, flBlocksStart());
    const int32_t k = c.nextId;
    const auto& map = flLayoutMap();
    // The blocks of the ids a little ahead start moving into the
    // processor's caches while the ones before them are copied: each
    // element's first bytes (its framing id) are otherwise a stall each.
    constexpr int32_t kAhead = 16;
    for (int32_t e = 0; e < k; ++e) {
        if (source.image && e + kAhead < k) {
            LayoutFields ahead;
            if (map.get(e + kAhead, ahead) && ahead.address + 64 <= source.size) {
                const uint8_t* at = source.image + ahead.address;
                __builtin_prefetch(at);
                __builtin_prefetch(at + 64);
            }
        }
        LayoutFields lf;
        uint32_t slot = 0;
        if (map.get(e, lf) && lf.parent == 0 && lf.address != 0 && map.slotOf(e, slot)) {
            std::string why;
            LayoutFields placed;
            placed.address = blocks.end();
            // Stored bytes are copied as they are (element 0 included).
            if (!addBlock(e, source, blocks, placed.blockSize, why)) {
                // A damaged element is left out (its slot stays free).
                flProtection(textf("ffProDefragment2(). The element %i is damaged and is not "
                                 "copied: %s.",
                                 e, why.c_str()));
            } else {
                head.setSlot(slot, e, placed);
            }
        }
        if (report(progress, ctx, int64_t(e) * 90 / k + 10)) {
            blocks.flush();
            head.write(out);
            return kCopyCancelled;
        }
    }
    blocks.flush();
    head.write(out);
    out.sync();
    return kCopyDone;
}

int32_t flMakeCopy(const std::string& path, StrovaneProgress progress, void* ctx) {
    StoreFile& src = flFile();
    if (flSameFile(path, src.path())) return kCopyCannotCreate;
    constexpr size_t kChunk = 1000000;
    std::vector<uint8_t> buf(kChunk);
    DiskFile out;
    if (!out.create(path)) return kCopyCannotCreate;
    const uint64_t size = src.size();
    for (uint64_t at = 0; at < size; at += kChunk) {
        const size_t got = src.readSome(at, buf.data(), kChunk);
        out.write(buf.data(), got);
        report(progress, ctx, static_cast<int64_t>(double(at) / double(size) * 100.0));
        if (got < kChunk) break;
    }
    out.sync();
    return kCopyDone;
}

void flCheckWholeFile() {
    const std::string title = "Protection system";
    flMsgBox("ffCheckWholeFile - Begin", title, kStyleWarning);
    StoreFile& file = flFile();
    // The walk checks what the disk holds, not the copies kept of it.
    file.dropCleanCopies();
    checkChains(title);
    const uint64_t size = file.size();
    const uint64_t start = flBlocksStart();
    auto lo = [](uint64_t v) { return static_cast<uint32_t>(v); };
    uint32_t count = 0;
    uint64_t a = size >= 4 ? size - 4 : 0;
    // Each step moves back by at least 8 bytes and stops at the first block.
    while (a + 4 > start && a >= kLayoutStart) {
        const int32_t last = file.readI32(a);
        LayoutFields f;
        if (!flGetLayout(last, f) || f.address == 0 || f.address + 4 + f.blockSize != a ||
            f.address < start)
            break;
        const int32_t pre = file.readI32(f.address);
        if (pre != last) {
            flMsgBox(textf("Error El. PreID!=LastID. Checked=%u, Address=%u, Head Size=%u, "
                           "PreID=%u LastID=%u",
                           count, lo(a), lo(start), static_cast<uint32_t>(pre),
                           static_cast<uint32_t>(last)),
                     title, kStyleWarning);
            flMsgBox("ffCheckWholeFile - End", title, kStyleWarning);
            return;
        }
        a = f.address - 4;
        ++count;
    }
    if (a + 4 != start)
        flMsgBox(textf("Error El. Checked=%u, Address=%u, Head Size=%u", count, lo(a), lo(start)),
                 title, kStyleWarning);
    flMsgBox("ffCheckWholeFile - End", title, kStyleWarning);
}

}  // namespace strovane
