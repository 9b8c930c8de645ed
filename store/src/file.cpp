// POSIX implementation of the database file access.
#include "file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "errors.h"
#include "format.h"
#include "journal.h"

namespace strovane {
namespace {

std::atomic<FileHook*> gHook{nullptr};
std::atomic<bool> gRealSync{true};

std::string errnoText(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// Takes the write lock of the whole file on the open file description.
bool lockWrite(int fd) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    // A file system without lock support cannot protect the file; it is
    // still usable by one process.
    return !(errno == EAGAIN || errno == EACCES);
}

}  // namespace

FileHook* setFileHook(FileHook* hook) { return gHook.exchange(hook); }

void setRealSync(bool on) { gRealSync = on; }

void syncFolderOf(const std::string& path) {
    if (!gRealSync) return;
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    while (::fsync(fd) != 0 && errno == EINTR) {
    }
    ::close(fd);
}

StoreFile::~StoreFile() { close(); }

StoreFile::StoreFile(StoreFile&& other) noexcept
    : fd_(other.fd_), journaled_(other.journaled_), path_(std::move(other.path_)) {
    other.fd_ = -1;
    other.journaled_ = false;
}

StoreFile& StoreFile::operator=(StoreFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        journaled_ = other.journaled_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
        other.journaled_ = false;
    }
    return *this;
}

void StoreFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    journaled_ = false;
    path_.clear();
}

StoreFile::OpenResult StoreFile::openLocked(const std::string& path, int flags) {
    close();
    int fd = ::open(path.c_str(), flags | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) return OpenResult::failed;
    struct stat sb {};
    if (fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
        ::close(fd);
        return OpenResult::failed;
    }
    if (!lockWrite(fd)) {
        ::close(fd);
        return OpenResult::locked;
    }
    fd_ = fd;
    path_ = path;
    return OpenResult::ok;
}

StoreFile::OpenResult StoreFile::openExisting(const std::string& path) {
    return openLocked(path, 0);
}

StoreFile::OpenResult StoreFile::createEmpty(const std::string& path, const std::string& companion) {
    OpenResult r = openLocked(path, O_CREAT);
    if (r != OpenResult::ok) return r;
    if (!companion.empty() && ::unlink(companion.c_str()) != 0 && errno != ENOENT) {
        close();
        return OpenResult::failed;
    }
    try {
        truncate(0);
    } catch (const StoreIoError&) {
        close();
        return OpenResult::failed;
    }
    return OpenResult::ok;
}

StoreFile::OpenResult StoreFile::createScratch(const std::string& path) {
    close();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return OpenResult::failed;
    fd_ = fd;
    path_ = path;
    try {
        // (Cutting an empty file would make some file systems flush it on
        // close, a wait the journal does not need.)
        if (size() > 0) truncate(0);
    } catch (...) {
        close();
        throw;
    }
    return OpenResult::ok;
}

StoreFile::OpenResult StoreFile::openReadOnly(const std::string& path) {
    close();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return OpenResult::failed;
    fd_ = fd;
    path_ = path;
    return OpenResult::ok;
}

size_t StoreFile::readSome(uint64_t offset, void* dst, size_t n) const {
    auto* out = static_cast<uint8_t*>(dst);
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            throw StoreIoError(errnoText("cannot read", path_));
        }
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    return done;
}

void StoreFile::readExact(uint64_t offset, void* dst, size_t n) const {
    if (readSome(offset, dst, n) != n)
        throw StoreDamaged("the file ends before offset " + std::to_string(offset + n));
}

int32_t StoreFile::readI32(uint64_t offset) const {
    uint8_t b[4];
    readExact(offset, b, 4);
    return getI32(b);
}

void StoreFile::write(uint64_t offset, const void* src, size_t n) {
    if (journaled_) flJournalBeforeWrite(*this, offset, n);
    if (FileHook* hook = gHook.load()) hook->beforeWrite(*this, offset, n);
    const auto* in = static_cast<const uint8_t*>(src);
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::pwrite(fd_, in + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            throw StoreIoError(errnoText("cannot write", path_));
        }
        if (r == 0) throw StoreIoError("cannot write " + path_ + ": no progress");
        done += static_cast<size_t>(r);
    }
}

void StoreFile::writeI32(uint64_t offset, int32_t value) {
    uint8_t b[4];
    putI32(b, value);
    write(offset, b, 4);
}

void StoreFile::copyWithin(uint64_t src, uint64_t dst, size_t n) {
    std::vector<uint8_t> bytes(n);
    readExact(src, bytes.data(), n);
    write(dst, bytes.data(), n);
}

void StoreFile::truncate(uint64_t newSize) {
    if (journaled_) flJournalBeforeTruncate(*this, newSize);
    if (FileHook* hook = gHook.load()) hook->beforeTruncate(*this, newSize);
    while (::ftruncate(fd_, static_cast<off_t>(newSize)) != 0) {
        if (errno != EINTR) throw StoreIoError(errnoText("cannot resize", path_));
    }
}

uint64_t StoreFile::size() const {
    struct stat sb {};
    if (fstat(fd_, &sb) != 0) throw StoreIoError(errnoText("cannot query the size of", path_));
    return static_cast<uint64_t>(sb.st_size);
}

void StoreFile::sync() {
    while (gRealSync && ::fsync(fd_) != 0) {
        if (errno != EINTR) throw StoreIoError(errnoText("cannot sync", path_));
    }
    if (FileHook* hook = gHook.load()) hook->afterSync(*this);
}

}  // namespace strovane
