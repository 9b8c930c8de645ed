// A new database file written whole (see freshfile.h).
#include "freshfile.h"

#include <algorithm>

#include "diskfile.h"
#include "format.h"

namespace strovane {

// Builds the whole image in one zeroed buffer and passes it to flReplaceDiskFile at the end, so
// refused input returns before path is touched. A first pass checks ids and sums sizes, which fix
// the slot count and the start of the blocks. Then place lays the blocks end to end, element 0
// first, giving each the next slot.
bool flWriteFreshFile(const std::string& path, const int32_t (&headWords)[4],
                      const std::vector<FreshElement>& elements, int32_t nextId) {
    int32_t last = 0;
    uint64_t contentBytes = 0;
    for (const FreshElement& e : elements) {
        // Since last starts at 0, zero, negative and repeated ids all fail: 2, 5, 5 stops at the
        // second 5.
        if (e.id <= last || e.content.size() > UINT32_MAX - kFrameOverhead) return false;
        last = e.id;
        contentBytes += e.content.size() + kFrameOverhead;
    }
    // Ids 2 and 7 with nextId 5 give 8.
    nextId = std::max(nextId, last + 1);
    // Room for the elements and element 0, and more than the free slots
    // below which the table would grow at the first write.
    const uint32_t slots = std::max<uint32_t>(kInitialSlots, static_cast<uint32_t>(elements.size()) + 1 + kGrowSlots);
    const uint64_t blocksStart = slotOffset(slots);
    // The 1 is element 0's single content byte.
    const uint64_t size = blocksStart + 1 + kFrameOverhead + contentBytes;
    if (size > UINT32_MAX) return false;
    std::vector<uint8_t> file(static_cast<size_t>(size), 0);
    for (int k = 0; k < 4; ++k) putI32(file.data() + 4 * k, headWords[k]);
    uint8_t* ctl = file.data() + kControlOffset;
    putU32(ctl + 4 * kCtlSlotCount, slots);
    putU32(ctl + 4 * kCtlGap, 0);
    putI32(ctl + 4 * kCtlNextId, nextId);
    // Slots that place does not fill keep -1, as zero would be element 0's id.
    for (uint32_t i = 0; i < slots; ++i) putI32(file.data() + slotOffset(i), -1);
    uint64_t at = blocksStart;
    const auto place = [&](uint32_t slot, int32_t id, const uint8_t* bytes, size_t n, bool scrambled) {
        LayoutFields f;
        f.address = at;
        f.blockSize = static_cast<uint32_t>(n);
        encodeSlot(file.data() + slotOffset(slot), id, f);
        putI32(file.data() + at, id);
        if (n) {
            if (scrambled) flCopyScrambled(file.data() + at + 4, bytes, n, 0);
            else std::copy(bytes, bytes + n, file.data() + at + 4);
        }
        // The id stands at both ends of the block.
        putI32(file.data() + at + 4 + n, id);
        at += n + kFrameOverhead;
    };
    const uint8_t zero = kElementZeroByte;
    place(0, 0, &zero, 1, false);
    uint32_t slot = 1;
    for (const FreshElement& e : elements)
        place(slot++, e.id, reinterpret_cast<const uint8_t*>(e.content.data()), e.content.size(), true);
    return flReplaceDiskFile(path, file.data(), file.size());
}

}  // namespace strovane
