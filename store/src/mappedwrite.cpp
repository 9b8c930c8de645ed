// Writing a call's changed pages inside the database file without a system
// call per run: the runs are copied into a shared, writable mapping of the
// file. The copied bytes are in the system's cache of the file as soon as
// the copy ends, exactly as after a positioned write (a process that dies
// afterwards loses nothing), and the next sync of the file writes them to
// the disk with its other pages. Only runs of the head, control block and
// layout table go this way (the pages below the clean limit, which a cut
// never reaches): a cut of the file takes the mapped pages behind its new
// end out of every mapping, which on a machine of several processors
// interrupts all of them to flush their address caches, so element blocks,
// appends and cuts stay system calls. The mapping is larger than the table
// so that it is made again only when the table outgrows it; the database's
// write lock keeps other writers of the library from cutting the file under
// it.
#include <sys/mman.h>
#include <sys/uio.h>

#include <algorithm>
#include <cstring>

#include "file.h"

namespace strovane {
namespace {

constexpr uint64_t kMapGrain = uint64_t(4) << 20;
constexpr uint64_t kMapLeast = uint64_t(64) << 20;

}  // namespace

bool StoreFile::writeMapped(uint64_t offset, const iovec* run, size_t count, uint64_t bytes) {
    const uint64_t limit = std::min(cleanPages_ * kPageSize, diskSize());
    if (fd_ < 0 || wmapRefused_ || offset + bytes > limit) return false;
    if (offset + bytes > wmapSize_) {
        unmapWrites();
        // Room for the table to grow to twice its size before the next map.
        const uint64_t want = std::max(kMapLeast, 2 * limit);
        const uint64_t size = (want + kMapGrain - 1) / kMapGrain * kMapGrain;
        if (size > uint64_t(SIZE_MAX)) return false;
        void* m = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
        if (m == MAP_FAILED) {
            wmapRefused_ = true;
            return false;
        }
        wmap_ = static_cast<uint8_t*>(m);
        wmapSize_ = size;
    }
    uint8_t* at = wmap_ + offset;
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(at, run[i].iov_base, run[i].iov_len);
        at += run[i].iov_len;
    }
    return true;
}

void StoreFile::unmapWrites() {
    if (wmap_) ::munmap(wmap_, static_cast<size_t>(wmapSize_));
    wmap_ = nullptr;
    wmapSize_ = 0;
}

}  // namespace strovane
