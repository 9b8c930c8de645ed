// Plain files outside the database.
#include "diskfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "errors.h"
#include "failure.h"
#include "sysio.h"

namespace strovane {
namespace {

// The failure of a system call on path, with the system's error number.
[[noreturn]] void ioFailure(const char* what, const std::string& path, bool change = true) {
    // The error number is taken first, since building the text can itself change errno. With
    // change true the failure is thrown as StoreWriteError, otherwise as StoreIoError, which the
    // reading and querying methods ask for.
    const int error = errno;
    std::string text = std::string(what) + " " + path + ": " + std::strerror(error);
    if (change) throw StoreWriteError(std::move(text), error);
    throw StoreIoError(std::move(text), error);
}

}  // namespace

DiskFile::~DiskFile() { close(); }

DiskFile::DiskFile(DiskFile&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
    // The descriptor now has one owner; without this the destructor of other would close it under
    // the new object.
    other.fd_ = -1;
}

DiskFile& DiskFile::operator=(DiskFile&& other) noexcept {
    // Moving onto itself must do nothing, as close() would drop the very descriptor about to be
    // taken over.
    if (this != &other) {
        close();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

bool DiskFile::create(const std::string& path) {
    // Closing comes first, so after a failed create the object is closed and no longer holds its
    // earlier file.
    close();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    fd_ = fd;
    path_ = path;
    return true;
}

bool DiskFile::openRead(const std::string& path) {
    close();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat sb {};
    // The check is made on the open descriptor, so it concerns the very file that will be read. A
    // folder also opens with O_RDONLY and is turned away here.
    if (fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    return true;
}

// May be called repeatedly: fd_ is -1 afterwards, which isOpen() and a second close() rely on.
void DiskFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
}

size_t DiskFile::read(void* dst, size_t n) {
    auto* out = static_cast<uint8_t*>(dst);
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::read(fd_, out + done, n - done);
        if (r < 0) {
            // A signal arrived before any byte was moved, so the same request is made again.
            if (errno == EINTR) continue;
            ioFailure("cannot read", path_, false);
        }
        // End of the file: the caller sees it as a count below n, not as a failure.
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    return done;
}

void DiskFile::write(const void* src, size_t n) {
    const auto* in = static_cast<const uint8_t*>(src);
    size_t done = 0;
    while (done < n) {
        ssize_t r = flSysWrite(fd_, in + done, n - done);
        if (r < 0) {
            if (errno == EINTR) continue;
            ioFailure("cannot write", path_);
        }
        // A write that takes nothing, repeated, would keep this loop running forever, so it ends
        // as a failure. With n of 0 the loop is not entered.
        if (r == 0) throw StoreWriteError("cannot write " + path_ + ": no progress");
        done += static_cast<size_t>(r);
    }
}

void DiskFile::writeAt(uint64_t offset, const void* src, size_t n) {
    const auto* in = static_cast<const uint8_t*>(src);
    size_t done = 0;
    while (done < n) {
        ssize_t r = flSysPwrite(fd_, in + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            ioFailure("cannot write", path_);
        }
        if (r == 0) throw StoreWriteError("cannot write " + path_ + ": no progress");
        done += static_cast<size_t>(r);
    }
}

void DiskFile::writeAt(uint64_t offset, const ::iovec* runs, size_t count) {
    // A short write leaves the rest of a run: that run is continued from a
    // copy of its entry, the callers' entries stay as they are.
    ::iovec part{};
    while (count > 0) {
        // Empty runs are passed over first: a call holding nothing but empty runs would return 0
        // and be taken for a write without progress.
        if (runs[0].iov_len == 0) {
            ++runs;
            --count;
            continue;
        }
        // One call takes at most IOV_MAX runs; the remaining ones go out in later turns of the
        // loop.
        const int n = static_cast<int>(std::min<size_t>(count, IOV_MAX));
        ssize_t r = flSysPwritev(fd_, runs, n, static_cast<off_t>(offset));
        if (r < 0) {
            if (errno == EINTR) continue;
            ioFailure("cannot write", path_);
        }
        if (r == 0) throw StoreWriteError("cannot write " + path_ + ": no progress");
        offset += static_cast<uint64_t>(r);
        auto done = static_cast<size_t>(r);
        // Drops the runs written completely. With runs of 100, 50 and 30 bytes and 120 written,
        // the first is dropped and done is left at 20, so the last 30 bytes of the second are
        // written below before the loop goes on with the third.
        while (count > 0 && done >= runs[0].iov_len) {
            done -= runs[0].iov_len;
            ++runs;
            --count;
        }
        if (done > 0) {
            // Only the first run was written in part: it is finished alone.
            part.iov_base = static_cast<uint8_t*>(runs[0].iov_base) + done;
            part.iov_len = runs[0].iov_len - done;
            writeAt(offset, part.iov_base, part.iov_len);
            offset += part.iov_len;
            ++runs;
            --count;
        }
    }
}

uint64_t DiskFile::size() const {
    struct stat sb {};
    if (fstat(fd_, &sb) != 0) ioFailure("cannot query the size of", path_, false);
    return static_cast<uint64_t>(sb.st_size);
}

uint64_t DiskFile::position() const {
    // Moving by 0 from the current position changes nothing and returns that position.
    off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0) throw StoreIoError("cannot query the position in " + path_);
    return static_cast<uint64_t>(at);
}

void DiskFile::sync() {
    while (flSysFsync(fd_) != 0) {
        if (errno != EINTR) ioFailure("cannot sync", path_);
    }
}

bool DiskFile::sameFileAs(const std::string& path) const {
    struct stat a {}, b {};
    if (fd_ < 0 || fstat(fd_, &a) != 0 || ::stat(path.c_str(), &b) != 0) return false;
    // Device and inode together identify a file, so two hard links, or a symbolic link and its
    // target, count as the same. A false may also mean that one of the two could not be queried.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool flSameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool flReadDiskFile(const std::string& path, uint64_t maxSize, std::vector<uint8_t>& out) {
    out.clear();
    DiskFile in;
    if (!in.openRead(path)) return false;
    const uint64_t size = in.size();
    // A file of exactly maxSize bytes is still read.
    if (size > maxSize) return false;
    out.resize(static_cast<size_t>(size));
    // A file that shrinks meanwhile gives what was there; one that grows
    // gives its size at the start.
    out.resize(in.read(out.data(), out.size()));
    return true;
}

bool flReplaceDiskFile(const std::string& path, const uint8_t* data, size_t n) {
    // Shared by all threads of the process, hence atomic; the process id in the name keeps other
    // processes apart.
    static std::atomic<unsigned> counter{0};
    // A failure is noted with its system error (a full disk, no permission,
    // a folder that is gone), so the caller can name the reason.
    const auto failed = [](int error) {
        flNoteFailure(error != 0 ? error : EIO);
        return false;
    };
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL refuses a name already in use, and only then is the next number tried, up to 100
        // times. Any other error would meet each name alike and ends the attempt.
        if (fd < 0 && errno != EEXIST) return failed(errno);
    }
    if (fd < 0) return failed(EEXIST);
    // The replacement keeps the permissions of the file it replaces.
    struct stat existing {};
    // For a new target stat fails, and the file keeps the mode it was created with, 0666 less the
    // umask.
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        (void)::fchmod(fd, existing.st_mode & 07777);
    int error = 0;
    size_t done = 0;
    while (error == 0 && done < n) {
        ssize_t r = flSysWrite(fd, data + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        // A write that takes nothing is a full disk.
        if (r < 0) error = errno;
        else if (r == 0) error = ENOSPC;
        else done += static_cast<size_t>(r);
    }
    // Synced before the rename, so that path does not come to name a file whose bytes have not
    // reached the disk.
    while (error == 0 && flSysFsync(fd) != 0)
        if (errno != EINTR) error = errno;
    // The descriptor is closed after a failure too, but the first error is the one kept.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error == 0) return true;
    ::unlink(temp.c_str());
    // The error was saved before unlink, which may set errno itself.
    return failed(error);
}

}  // namespace strovane
