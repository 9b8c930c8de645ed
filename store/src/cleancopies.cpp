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
    {
        PageBuffer dropped;
        written.moveRange(cleanPages_, tailFirst, dropped);
        clean_.moveRange(cleanPages_, tailFirst, dropped);
    }
    if (written.bytes() > kCleanBound) {
        // Too many to keep: no older copy of a written page may survive.
        clean_.clear();
        return;
    }
    if (clean_.bytes() + written.bytes() > kCleanBound) clean_.clear();
    clean_.absorb(written);
}

}  // namespace strovane
