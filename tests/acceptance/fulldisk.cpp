// The acceptance program's full disk: a small tmpfs of its own, or the
// stand-ins of the C library's write calls (see fulldisk.h).
#include "fulldisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::mutex gLock;
std::string gFolder;
std::atomic<bool> gSet{false};
std::atomic<long> gSeen{0};
std::atomic<long> gRefused{0};

template <typename Fn>
Fn real(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// True when a write of n bytes at offset (-1: the file's position) to fd
// would grow a file of the full folder.
bool refused(int fd, off_t offset, size_t n) {
    if (!gSet.load(std::memory_order_relaxed)) return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t len = ::readlink(link, path, sizeof path - 1);
    if (len <= 0) return false;
    const std::string file(path, static_cast<size_t>(len));
    {
        std::lock_guard<std::mutex> hold(gLock);
        if (gFolder.empty() || file.rfind(gFolder + "/", 0) != 0) return false;
    }
    gSeen.fetch_add(1);
    struct stat sb {};
    if (::fstat(fd, &sb) != 0) return false;
    if (offset < 0) offset = ::lseek(fd, 0, SEEK_CUR);
    if (offset + static_cast<off_t>(n) <= sb.st_size) return false;
    gRefused.fetch_add(1);
    return true;
}

size_t total(const iovec* iov, int count) {
    size_t n = 0;
    for (int i = 0; i < count; ++i) n += iov[i].iov_len;
    return n;
}

}  // namespace

namespace acc {

void setFullDiskFolder(const std::string& folder) {
    std::lock_guard<std::mutex> hold(gLock);
    gFolder = folder;
    gSet = !folder.empty();
    if (gSet) gRefused = 0;
}

long refusedWriteCount() { return gRefused.load(); }

bool fullDiskStandInsBound() {
    // A write of nothing through the library's binding: the store library
    // resolves pwrite in the global scope first, where the program's
    // definition stands when it is exported.
    using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
    auto* found = reinterpret_cast<Pwrite>(dlsym(RTLD_DEFAULT, "pwrite"));
    return found == &::pwrite;
}

SmallDisk::SmallDisk(const QString& at, size_t bytes) : at_(at.toStdString()) {
    QDir().mkpath(at);
    const std::string options = "size=" + std::to_string(bytes);
    if (std::getenv("KZM_ACCEPTANCE_NO_MOUNT")) why_ = "not tried: KZM_ACCEPTANCE_NO_MOUNT is set";
    else if (::mount("tmpfs", at_.c_str(), "tmpfs", 0, options.c_str()) == 0) mounted_ = true;
    else why_ = std::strerror(errno);
}

SmallDisk::~SmallDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
}

long long fillDisk(const QString& path) {
    FILE* f = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!f) return -1;
    std::setvbuf(f, nullptr, _IONBF, 0);
    static const char block[4096] = {};
    long long total = 0;
    size_t n = sizeof block;
    while (n > 0) {
        const size_t put = std::fwrite(block, 1, n, f);
        total += static_cast<long long>(put);
        if (put < n) n = n > 1 ? n / 2 : 0;  // the last blocks: smaller pieces
    }
    std::fclose(f);
    return total;
}

FolderOnSmallDisk::FolderOnSmallDisk(const QString& folder) : folder_(folder), disk_(folder, 8 << 20) {}

FolderOnSmallDisk::~FolderOnSmallDisk() { setFullDiskFolder({}); }

bool FolderOnSmallDisk::fill() {
    if (disk_.mounted()) return fillDisk(folder_ + "/filler") > 0;
    if (!fullDiskStandInsBound()) return false;
    setFullDiskFolder(QFileInfo(folder_).canonicalFilePath().toStdString());
    return true;
}

bool FolderOnSmallDisk::makeRoom() {
    if (disk_.mounted()) return QFile::remove(folder_ + "/filler");
    setFullDiskFolder({});
    return true;
}

}  // namespace acc

extern "C" {

ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
    static const auto next = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    if (refused(fd, offset, n)) {
        errno = ENOSPC;
        return -1;
    }
    return next(fd, buf, n, offset);
}

// SQLite's writes (the outside databases of imports and exports) come
// through the 64-bit name, which the C library keeps apart from pwrite's.
ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t offset) {
    static const auto next = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    if (refused(fd, static_cast<off_t>(offset), n)) {
        errno = ENOSPC;
        return -1;
    }
    return next(fd, buf, n, offset);
}

// Sequential writes (Qt's files, the program's own whole-file writer, the
// store's copies) refuse the same way where the program exports this one.
ssize_t write(int fd, const void* buf, size_t n) {
    static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    if (refused(fd, -1, n)) {
        errno = ENOSPC;
        return -1;
    }
    return next(fd, buf, n);
}

ssize_t pwritev(int fd, const iovec* iov, int count, off_t offset) {
    static const auto next = real<ssize_t (*)(int, const iovec*, int, off_t)>("pwritev");
    if (refused(fd, offset, total(iov, count))) {
        errno = ENOSPC;
        return -1;
    }
    return next(fd, iov, count, offset);
}

}  // extern "C"
