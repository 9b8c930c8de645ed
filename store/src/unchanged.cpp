// Writes inside a batch that give bytes the file already holds. A rewrite
// writes the whole content of every part it keeps, and a record that grows
// or changes one field keeps most of its bytes where they were: holding
// such a write would take a whole page of the page buffer (fresh memory),
// save its old bytes in the journal and write it out again, all for bytes
// the disk already has. The write is narrowed to the span from its first
// to its last changed byte, and dropped when no byte changes; the file's
// bytes afterwards are the same either way.
//
// Only inside a batch of the open database, where the disk's bytes are at
// hand in the batch's mapping of the file: a single call compares nothing
// (it would need a read of the disk to do so, and its counts of writes and
// syncs stay as they are).
#include <algorithm>
#include <cstring>

#include "file.h"
#include "journal.h"
#include "samebytes.h"

namespace strovane {

const uint8_t* StoreFile::bytesAtHand(uint64_t at, size_t& avail) const {
    const uint64_t page = at / kPageSize;
    const size_t in = static_cast<size_t>(at % kPageSize);
    // The same layers as a read: held pages over clean copies over the disk.
    const PageBuffer::Page* p = held_.active() ? held_.find(page) : nullptr;
    if (!p) p = clean_.find(page);
    if (p) {
        avail = kPageSize - in;
        return p->data() + in;
    }
    // Pages behind the mapping (appended and written out early in this
    // batch) are not at hand.
    if (image_ && at < imageSize_) {
        avail = static_cast<size_t>(std::min<uint64_t>(kPageSize - in, imageSize_ - at));
        noteImageRead(at, avail);
        return image_ + at;
    }
    return nullptr;
}

void StoreFile::trimUnchanged(uint64_t& offset, const uint8_t*& src, size_t& n) {
    // A write that reaches the end of the file changes its size: held as it is.
    if (n == 0 || !journaled_ || !flJournalInBatch() || offset + n > size()) return;
    mapBatchImage();
    // The equal bytes at the front.
    size_t lead = 0;
    while (lead < n) {
        size_t avail = 0;
        const uint8_t* now = bytesAtHand(offset + lead, avail);
        if (!now) break;
        const size_t k = std::min(avail, n - lead);
        const size_t diff = sameFront(src + lead, now, k);
        lead += diff;
        if (diff < k) break;
    }
    if (lead == n) {
        n = 0;
        return;
    }
    // The equal bytes at the back, page by page from the end.
    size_t keep = n;  // bytes [lead, keep) stay in the write
    while (keep > lead) {
        const uint64_t end = offset + keep;
        const uint64_t pageStart = (end - 1) / kPageSize * kPageSize;
        const uint64_t from = std::max(pageStart, offset + lead);
        size_t avail = 0;
        const uint8_t* now = bytesAtHand(from, avail);
        const size_t k = static_cast<size_t>(end - from);
        if (!now || avail < k) break;
        const size_t same = sameBack(src + (from - offset), now, k);
        keep -= same;
        if (same < k) break;
    }
    offset += lead;
    src += lead;
    n = keep - lead;
}

}  // namespace strovane
