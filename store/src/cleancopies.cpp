// Which pages the database file keeps as clean copies of the disk after its
// changes were written out: the head, control block and layout table (below
// the clean limit) and the last few pages of the file, where the next call
// most likely writes again (an append completes the last page, a delete
// moves the last blocks into its hole). Serving them from memory saves the
// positioned read of every page that a call changes only in part.
#include <algorithm>

#include "file.h"

namespace strovane {

void StoreFile::keepCleanCopies(PageBuffer& written) {
    const uint64_t endPage = (diskSize() + kPageSize - 1) / kPageSize;
    const uint64_t tailFirst = std::max(cleanPages_, endPage > kTailPages ? endPage - kTailPages : 0);
    // Between the table and the tail window no copy is kept: those written
    // now are let go, older ones are stale or out of the window.
    written.dropRange(cleanPages_, tailFirst);
    clean_.dropRange(cleanPages_, tailFirst);
    if (written.bytes() > kCleanBound) {
        // Too many to keep: no older copy of a written page may survive.
        clean_.clear();
        return;
    }
    if (clean_.bytes() + written.bytes() > kCleanBound) clean_.clear();
    clean_.absorb(written);
}

void StoreFile::keepPageOf(uint64_t offset, size_t n) const {
    // Pages the read mapping covers are read from it (pages the file grew
    // by since it was made are not).
    if (!journaled_ || n == 0 || (image_ && offset + n <= imageSize_)) return;
    const uint64_t page = offset / kPageSize;
    const uint64_t at = page * kPageSize;
    const uint64_t size = diskSize();
    if ((offset + n - 1) / kPageSize != page || offset + n > size) return;
    if ((held_.active() && held_.find(page)) || clean_.find(page)) return;
    if (clean_.bytes() + kPageSize > kCleanBound) return;
    bool fresh = false;
    PageBuffer::Page& p = clean_.touch(page, fresh);
    const size_t want = static_cast<size_t>(std::min<uint64_t>(kPageSize, size - at));
    size_t got = 0;
    try {
        got = readFile(at, p.data(), want);
    } catch (...) {
        clean_.dropRange(page, page + 1);
        throw;
    }
    if (got != want) {
        // The file is shorter than this process knows: no copy.
        clean_.dropRange(page, page + 1);
    }
}

}  // namespace strovane
