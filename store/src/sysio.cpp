// The library's file-changing system calls and the test fault plan.
#include "sysio.h"

#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

namespace strovane {
namespace {

struct FaultState {
    std::mutex lock;
    IoFault plan;
    long writes = 0;
    long syncs = 0;
    bool failNext = false;  // a short write happened: the next write fails
    bool diskFull = false;  // from the failing write on, growing fails
};

// Set only while a plan is in place: the calls without one test this flag.
std::atomic<bool> gArmed{false};

FaultState& fs() {
    static FaultState* state = new FaultState;
    return *state;
}

// The first `keep` bytes of the vectors (keep no more than they hold).
std::vector<iovec> firstBytes(const iovec* iov, int count, size_t keep) {
    std::vector<iovec> out;
    for (int i = 0; i < count && keep > 0; ++i) {
        const size_t n = std::min(keep, iov[i].iov_len);
        out.push_back(iovec{iov[i].iov_base, n});
        keep -= n;
    }
    return out;
}

size_t totalBytes(const iovec* iov, int count) {
    size_t n = 0;
    for (int i = 0; i < count; ++i) n += iov[i].iov_len;
    return n;
}

// How many of the n bytes a write at offset may write under the plan
// (n: all of them; less: a short write; -1 with errno: it fails).
ssize_t allowedBytes(int fd, off_t offset, size_t n) {
    FaultState& s = fs();
    std::lock_guard<std::mutex> hold(s.lock);
    ++s.writes;
    if (s.plan.kind != IoFault::Kind::write) return static_cast<ssize_t>(n);
    if (s.failNext) {
        s.failNext = false;
        errno = s.plan.error;
        return -1;
    }
    if (!s.diskFull && s.writes == s.plan.nth) {
        if (s.plan.full) {
            s.diskFull = true;
        } else if (s.plan.shortBytes > 0 && s.plan.shortBytes < n) {
            s.failNext = true;
            return static_cast<ssize_t>(s.plan.shortBytes);
        } else {
            errno = s.plan.error;
            return -1;
        }
    }
    if (!s.diskFull) return static_cast<ssize_t>(n);
    // A full disk: the bytes inside the file's extent are written, the
    // first write that grows the file writes what fits (shortBytes of the
    // growth at most) and then the disk refuses.
    struct stat sb {};
    if (::fstat(fd, &sb) != 0) return -1;
    const off_t size = sb.st_size;
    const size_t inside = offset >= size ? 0 : std::min<size_t>(n, static_cast<size_t>(size - offset));
    if (inside == n) return static_cast<ssize_t>(n);
    const size_t fits = inside + std::min(s.plan.shortBytes, n - inside);
    s.plan.shortBytes = 0;  // what fitted is taken
    if (fits > 0) return static_cast<ssize_t>(fits);
    errno = s.plan.error;
    return -1;
}

}  // namespace

void flSetIoFault(const IoFault& fault) {
    FaultState& s = fs();
    std::lock_guard<std::mutex> hold(s.lock);
    s.plan = fault;
    s.writes = 0;
    s.syncs = 0;
    s.failNext = false;
    s.diskFull = false;
    gArmed = true;
}

void flClearIoFault() {
    FaultState& s = fs();
    std::lock_guard<std::mutex> hold(s.lock);
    gArmed = false;
    s.plan = IoFault{};
    s.failNext = false;
    s.diskFull = false;
}

long flIoFaultWrites() {
    std::lock_guard<std::mutex> hold(fs().lock);
    return fs().writes;
}

long flIoFaultSyncs() {
    std::lock_guard<std::mutex> hold(fs().lock);
    return fs().syncs;
}

ssize_t flSysPwrite(int fd, const void* buf, size_t n, off_t offset) {
    if (!gArmed.load(std::memory_order_relaxed)) return ::pwrite(fd, buf, n, offset);
    const ssize_t allowed = allowedBytes(fd, offset, n);
    if (allowed < 0) return -1;
    return ::pwrite(fd, buf, static_cast<size_t>(allowed), offset);
}

ssize_t flSysPwritev(int fd, const iovec* iov, int count, off_t offset) {
    if (!gArmed.load(std::memory_order_relaxed)) return ::pwritev(fd, iov, count, offset);
    const size_t n = totalBytes(iov, count);
    const ssize_t allowed = allowedBytes(fd, offset, n);
    if (allowed < 0) return -1;
    if (static_cast<size_t>(allowed) == n) return ::pwritev(fd, iov, count, offset);
    const std::vector<iovec> part = firstBytes(iov, count, static_cast<size_t>(allowed));
    return ::pwritev(fd, part.data(), static_cast<int>(part.size()), offset);
}

ssize_t flSysWrite(int fd, const void* buf, size_t n) {
    if (!gArmed.load(std::memory_order_relaxed)) return ::write(fd, buf, n);
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    const ssize_t allowed = allowedBytes(fd, at < 0 ? 0 : at, n);
    if (allowed < 0) return -1;
    return ::write(fd, buf, static_cast<size_t>(allowed));
}

int flSysFsync(int fd, bool real, bool dataOnly) {
    if (gArmed.load(std::memory_order_relaxed)) {
        FaultState& s = fs();
        std::lock_guard<std::mutex> hold(s.lock);
        if (++s.syncs == s.plan.nth && s.plan.kind == IoFault::Kind::sync) {
            errno = s.plan.error;
            return -1;
        }
    }
    if (!real) return 0;
    return dataOnly ? ::fdatasync(fd) : ::fsync(fd);
}

}  // namespace strovane
