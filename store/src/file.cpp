// POSIX implementation of the database file access.
#include "file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "errors.h"
#include "format.h"
#include "journal.h"
#include "sysio.h"

namespace strovane {
namespace {

// Address space a batch's read mapping reserves behind the file's end (at
// least; as much again as the file's size when that is larger).
constexpr uint64_t kImageRoom = uint64_t(64) << 20;

std::atomic<FileHook*> gHook{nullptr};
std::atomic<bool> gRealSync{true};

struct CallCounters {
    std::atomic<long> reads{0}, writes{0}, sizes{0}, syncs{0}, truncates{0}, mapped{0};
};
CallCounters& calls() {
    static CallCounters* c = new CallCounters;
    return *c;
}

std::string errnoText(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// The failure of a system call on path, with the system's error number
// (taken before anything else can change it).
[[noreturn]] void ioFailure(const char* what, const std::string& path, bool change = true) {
    const int error = errno;
    std::string text = errnoText(what, path);
    if (change) throw StoreWriteError(std::move(text), error);
    throw StoreIoError(std::move(text), error);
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

// Takes a shared lock of the whole file: held by readers, refused while a
// writer holds the file, and keeping writers out meanwhile.
bool lockRead(int fd) {
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    return !(errno == EAGAIN || errno == EACCES);
}

// The path anchored to the current folder when it is relative: the open
// database keeps naming the same file (and its journal the same place)
// when the process changes its current folder while the file is open.
std::string anchoredPath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::string here(PATH_MAX, '\0');
    if (!::getcwd(here.data(), here.size())) return path;
    here.resize(std::strlen(here.c_str()));
    if (here.empty() || here.back() != '/') here += '/';
    return here + path;
}

}  // namespace

FileHook* setFileHook(FileHook* hook) { return gHook.exchange(hook); }

FileCalls flFileCalls() {
    auto& c = calls();
    return FileCalls{c.reads.load(), c.writes.load(), c.sizes.load(), c.syncs.load(),
                     c.truncates.load(), c.mapped.load()};
}

void flResetFileCalls() {
    auto& c = calls();
    c.reads = 0;
    c.writes = 0;
    c.sizes = 0;
    c.syncs = 0;
    c.truncates = 0;
    c.mapped = 0;
}

void setRealSync(bool on) { gRealSync = on; }

void syncFolderOf(const std::string& path) {
    ++calls().syncs;
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = gRealSync ? ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (gRealSync && fd < 0) return;
    int failed = 0;
    while (flSysFsync(fd, gRealSync) != 0) {
        if (errno == EINTR) continue;
        // A file system that cannot sync a folder says so with EINVAL (or
        // refuses it as read-only); any other error means the folder's
        // entries may not be on the disk.
        if (errno != EINVAL && errno != EROFS && errno != ENOTSUP) failed = errno;
        break;
    }
    if (fd >= 0) ::close(fd);
    if (failed != 0) {
        errno = failed;
        ioFailure("cannot sync the folder", dir);
    }
}

StoreFile::~StoreFile() { close(); }

StoreFile::StoreFile(StoreFile&& other) noexcept
    : fd_(other.fd_),
      readOnly_(std::exchange(other.readOnly_, false)),
      journaled_(other.journaled_),
      sizeKnown_(other.sizeKnown_),
      size_(other.size_),
      held_(std::move(other.held_)),
      clean_(std::move(other.clean_)),
      cleanPages_(other.cleanPages_),
      path_(std::move(other.path_)),
      readAhead_(other.readAhead_),
      ahead_(std::move(other.ahead_)),
      wmap_(std::exchange(other.wmap_, nullptr)),
      wmapSize_(std::exchange(other.wmapSize_, 0)),
      wmapRefused_(other.wmapRefused_) {
    other.fd_ = -1;
    other.readAhead_ = false;
    other.journaled_ = false;
    other.sizeKnown_ = false;
    other.held_.clear();
    other.clean_.clear();
}

StoreFile& StoreFile::operator=(StoreFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        readOnly_ = std::exchange(other.readOnly_, false);
        journaled_ = other.journaled_;
        sizeKnown_ = other.sizeKnown_;
        size_ = other.size_;
        held_ = std::move(other.held_);
        clean_ = std::move(other.clean_);
        cleanPages_ = other.cleanPages_;
        path_ = std::move(other.path_);
        readAhead_ = other.readAhead_;
        ahead_ = std::move(other.ahead_);
        wmap_ = std::exchange(other.wmap_, nullptr);
        wmapSize_ = std::exchange(other.wmapSize_, 0);
        wmapRefused_ = other.wmapRefused_;
        other.fd_ = -1;
        other.readAhead_ = false;
        other.journaled_ = false;
        other.sizeKnown_ = false;
        other.held_.clear();
        other.clean_.clear();
    }
    return *this;
}

void StoreFile::close() {
    unmapWrites();
    wmapRefused_ = false;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    readOnly_ = false;
    journaled_ = false;
    sizeKnown_ = false;
    size_ = 0;
    held_.clear();
    clean_.clear();
    cleanPages_ = 0;
    path_.clear();
    unmapReadImage();
    readAhead_ = false;
    ahead_.release();
}

void StoreFile::learnSize() {
    sizeKnown_ = false;
    size_ = size();
    sizeKnown_ = true;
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
    path_ = anchoredPath(path);
    size_ = static_cast<uint64_t>(sb.st_size);
    sizeKnown_ = true;
    readAhead_ = true;
    return OpenResult::ok;
}

StoreFile::OpenResult StoreFile::openExisting(const std::string& path) {
    return openLocked(path, 0);
}

StoreFile::OpenResult StoreFile::openExistingReadOnly(const std::string& path) {
    close();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return OpenResult::failed;
    struct stat sb {};
    if (fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
        ::close(fd);
        return OpenResult::failed;
    }
    if (!lockRead(fd)) {
        ::close(fd);
        return OpenResult::locked;
    }
    fd_ = fd;
    readOnly_ = true;
    path_ = anchoredPath(path);
    size_ = static_cast<uint64_t>(sb.st_size);
    sizeKnown_ = true;
    readAhead_ = true;
    return OpenResult::ok;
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
        learnSize();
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
    return readLayered(offset, dst, n, true);
}

size_t StoreFile::readDisk(uint64_t offset, void* dst, size_t n) const {
    return readLayered(offset, dst, n, false);
}

size_t StoreFile::readPlain(uint64_t offset, void* dst, size_t n) const {
    auto* out = static_cast<uint8_t*>(dst);
    size_t done = 0;
    while (done < n) {
        ++calls().reads;
        ssize_t r = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            ioFailure("cannot read", path_, false);
        }
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    return done;
}

bool StoreFile::mapReadImage(bool populate) {
    unmapReadImage();
    const uint64_t size = diskSize();
    if (fd_ < 0 || size == 0 || size > uint64_t(std::numeric_limits<size_t>::max())) return false;
    // Populated at once: the pages are read (or found in the page cache)
    // in one pass instead of one fault each.
    // Not populated, the mapping reserves room behind the file's end (only
    // address space: nothing behind the end is ever read through it), so
    // that it can follow the file as a batch grows it (see mapBatchImage).
    const int flags = MAP_SHARED | (populate ? MAP_POPULATE : 0);
    const uint64_t length = populate ? size : size + std::max(size, kImageRoom);
    if (length > uint64_t(std::numeric_limits<size_t>::max())) return false;
    void* m = ::mmap(nullptr, static_cast<size_t>(length), PROT_READ, flags, fd_, 0);
    if (m == MAP_FAILED) return false;
    image_ = static_cast<const uint8_t*>(m);
    imageSize_ = size;
    imageMapped_ = length;
    return true;
}

void StoreFile::releaseBatchMemory() {
    if (!image_ || imageSize_ == 0 || held_.active()) return;
    if (imageReadPages_ < kReleasePages) return;
    releaseReadMemory();
}

void StoreFile::releaseReadMemory() {
    if (!image_ || imageSize_ == 0 || held_.active()) return;
    forgetImageReads();
    const uint64_t bytes = (imageSize_ + kPageSize - 1) / kPageSize * kPageSize;
    // Advice only: a refusal leaves the pages mapped, which is no fault.
    ::madvise(const_cast<uint8_t*>(image_), static_cast<size_t>(std::min(bytes, imageMapped_)), MADV_DONTNEED);
    if (imageSize_ != diskSize()) return;
    clean_.clear();
    flTrimSparePages(kSpareKeep);
}

void StoreFile::unmapReadImage() {
    if (image_) ::munmap(const_cast<uint8_t*>(image_), static_cast<size_t>(imageMapped_));
    forgetImageReads();
    image_ = nullptr;
    imageSize_ = 0;
    imageMapped_ = 0;
}

size_t StoreFile::readLayered(uint64_t offset, void* dst, size_t n, bool withHeld) const {
    const bool held = withHeld && held_.active();
    if (!held && image_ && offset + n <= imageSize_) {
        noteImageRead(offset, n);
        std::memcpy(dst, image_ + offset, n);
        return n;
    }
    // Without held pages, a read behind the last clean copy (the head and
    // the layout table lie in front of the elements) goes to the file.
    if (!held && (clean_.pages().empty() || clean_.pages().rbegin()->first < offset / kPageSize))
        return readFile(offset, dst, n);
    // Held pages, then clean copies, come from memory; the runs between them
    // from the file (pages held by neither lie inside the disk's extent: the
    // file grows only by writes, which are held).
    const uint64_t size = held ? held_.size() : diskSize();
    if (offset >= size) return 0;
    n = static_cast<size_t>(std::min<uint64_t>(n, size - offset));
    auto* out = static_cast<uint8_t*>(dst);
    size_t done = 0;
    while (done < n) {
        const uint64_t at = offset + done;
        const uint64_t page = at / kPageSize;
        const size_t in = static_cast<size_t>(at % kPageSize);
        const PageBuffer::Page* p = held ? held_.find(page) : nullptr;
        if (!p) p = clean_.find(page);
        if (p) {
            const size_t take = std::min(n - done, size_t(kPageSize) - in);
            std::memcpy(out + done, p->data() + in, take);
            done += take;
            continue;
        }
        if (image_ && at < imageSize_) {
            // The disk's bytes of this page straight from the mapping: no
            // search of the held pages for the next one and no filling of
            // the read-ahead window (a chain check reads one word). Pages
            // behind the mapping (appended and written out early in this
            // batch) are read from the file below.
            const size_t take = static_cast<size_t>(
                std::min<uint64_t>({n - done, kPageSize - in, imageSize_ - at}));
            noteImageRead(at, take);
            std::memcpy(out + done, image_ + at, take);
            done += take;
            continue;
        }
        uint64_t until = offset + n;
        auto nextClean = clean_.pages().lower_bound(page);
        if (nextClean != clean_.pages().end()) until = std::min(until, nextClean->first * kPageSize);
        if (held) {
            auto nextHeld = held_.pages().lower_bound(page);
            if (nextHeld != held_.pages().end()) until = std::min(until, nextHeld->first * kPageSize);
        }
        const size_t want = static_cast<size_t>(until - at);
        const size_t got = readFile(at, out + done, want);
        done += got;
        if (got < want) break;
    }
    return done;
}

const uint8_t* StoreFile::aheadBytes(uint64_t offset, size_t n) const {
    // The conditions under which readLayered hands the read to readFile.
    if (!readAhead_ || n == 0 || held_.active() || image_) return nullptr;
    // readLayered takes the pages that have clean copies from them (the
    // head and table pages in front, the file's last pages behind a pass's
    // records): none may lie over the bytes.
    const auto& copies = clean_.pages();
    if (!copies.empty() && copies.rbegin()->first >= offset / kPageSize) {
        const auto next = copies.lower_bound(offset / kPageSize);
        if (next != copies.end() && next->first <= (offset + n - 1) / kPageSize) return nullptr;
    }
    size_t held = 0;
    const uint8_t* bytes = ahead_.view(offset, n, diskSize(), [this](uint64_t at, void* to, size_t k) {
        return readSystem(at, to, k);
    }, held);
    return held == n ? bytes : nullptr;
}

size_t StoreFile::readFile(uint64_t offset, void* dst, size_t n) const {
    if (readAhead_)
        return ahead_.read(offset, dst, n, diskSize(),
                           [this](uint64_t at, void* to, size_t k) { return readSystem(at, to, k); });
    return readSystem(offset, dst, n);
}

size_t StoreFile::readSystem(uint64_t offset, void* dst, size_t n) const {
    auto* out = static_cast<uint8_t*>(dst);
    size_t done = 0;
    if (image_ && offset < imageSize_) {
        // The image is the disk's content up to its size (a change inside
        // it drops it; pages appended behind it are read by the call below).
        done = static_cast<size_t>(std::min<uint64_t>(n, imageSize_ - offset));
        noteImageRead(offset, done);
        std::memcpy(out, image_ + offset, done);
    }
    if (done < n) done += readPlain(offset + done, out + done, n - done);
    return done;
}

void StoreFile::readExact(uint64_t offset, void* dst, size_t n) const {
    if (readSome(offset, dst, n) != n)
        throw StoreDamaged("the file ends before offset " + std::to_string(offset + n));
}

int32_t StoreFile::readI32(uint64_t offset) const {
    uint8_t b[4];
    keepPageOf(offset, 4);
    readExact(offset, b, 4);
    return getI32(b);
}

bool StoreFile::holding() const { return held_.active() || journaled_; }

void StoreFile::write(uint64_t offset, const void* src, size_t n) {
    if (readOnly_) throw StoreReadOnly(path_);
    if (n == 0) return;
    if (!holding()) {
        writeDisk(offset, src, n);
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(src);
    trimUnchanged(offset, bytes, n);
    if (n == 0) return;
    hold(offset, bytes, n);
    // A buffer past its bound is written out early, under the same journal;
    // a long run of appends much before that (1 MiB at the default bound),
    // so that a batch of creates cycles through a few warm pages instead of
    // taking fresh memory for each.
    const size_t bound = flPageBufferBound();
    if (held_.bytes() > bound) flJournalSpill();
    else if (held_.size() > diskSize() + bound / 64) flJournalWriteAppends();
}

void StoreFile::hold(uint64_t offset, const uint8_t* src, size_t n) {
    // Held changes leave the disk as it is: a read image stays valid.
    if (!held_.active()) held_.begin(diskSize());
    // A write behind the end first fills the gap with zeros, so that every
    // held byte below the size is defined (the bytes of a held page behind
    // the size are not: they are neither read nor written out).
    while (offset > held_.size()) {
        static const std::array<uint8_t, kPageSize> zeros{};
        const size_t gap = static_cast<size_t>(std::min<uint64_t>(offset - held_.size(), kPageSize));
        hold(held_.size(), zeros.data(), gap);
    }
    const uint64_t end = offset + n;
    // Pages written only in part keep the bytes around the change that the
    // file has (on disk, inside the current size). A page taken fresh lies
    // either inside that extent (its bytes are read) or starts at the size
    // (the pages between the disk's end and the size are all held already),
    // so no byte of it below the new size is left undefined.
    const uint64_t known = std::min(held_.size(), diskSize());
    for (uint64_t page = offset / kPageSize; page * kPageSize < end; ++page) {
        bool fresh = false;
        PageBuffer::Page& p = held_.touch(page, fresh);
        const uint64_t at = page * kPageSize;
        const bool whole = offset <= at && end >= at + kPageSize;
        if (fresh && !whole && at < known) {
            mapBatchImage();
            const size_t have = static_cast<size_t>(std::min<uint64_t>(kPageSize, known - at));
            if (readDisk(at, p.data(), have) != have)
                throw StoreIoError("the file " + path_ + " ended while it was changed");
        }
    }
    held_.put(offset, src, n);
}

void StoreFile::mapBatchImage() {
    // Inside a batch, pages completed from the disk, the chain checks' reads
    // and the journal's saving of old pages come from a mapping of the file
    // (a memory copy instead of a system call each) until the batch's pages
    // are written. Not populated: a batch may touch a few pages of a large
    // file, and a fault maps the neighbouring cached pages as well.
    //
    // The mapping is kept from batch to batch while the file only grows:
    // on a virtual machine the first read of each page through a new
    // mapping costs several microseconds, so a batch that reads pages an
    // earlier one read pays nothing for them. It covers the pages appended
    // since as long as its reserve reaches; past that it is made anew.
    if (!journaled_ || !flJournalInBatch()) return;
    if (image_) {
        if (!sizeKnown_) return;  // (a size query per write would cost more)
        if (followImage()) return;
    }
    mapReadImage(false);
}

bool StoreFile::followImage() {
    if (!image_ || !sizeKnown_) return false;
    const uint64_t size = diskSize();
    if (size < imageSize_ || size > imageMapped_) return false;
    imageSize_ = size;
    return true;
}

void StoreFile::writeDisk(uint64_t offset, const void* src, size_t n) {
    if (readOnly_) throw StoreReadOnly(path_);
    if (journaled_) flJournalBeforeWrite(*this, offset, n);
    clean_.clear();
    ahead_.forget();
    unmapReadImage();
    if (FileHook* hook = gHook.load()) hook->beforeWrite(*this, offset, n);
    const auto* in = static_cast<const uint8_t*>(src);
    size_t done = 0;
    while (done < n) {
        ++calls().writes;
        ssize_t r = flSysPwrite(fd_, in + done, n - done, static_cast<off_t>(offset + done));
        if (r > 0) {
            done += static_cast<size_t>(r);
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        // What a short write put there before the failure counts: the file
        // may have grown by it, and a rollback must cut it off again.
        noteWritten(offset + done);
        if (r == 0) throw StoreWriteError("cannot write " + path_ + ": no progress");
        ioFailure("cannot write", path_);
    }
    noteWritten(offset + n);
}

void StoreFile::noteWritten(uint64_t end) {
    if (sizeKnown_) size_ = std::max(size_, end);
}

// Writes the vectors at offset in as few system calls as the kernel allows,
// going on after a short write; the vectors are moved on as they go out.
void StoreFile::writeVectors(iovec* v, size_t count, uint64_t offset) {
    if (readOnly_) throw StoreReadOnly(path_);
    size_t index = 0;
    uint64_t done = 0;
    while (index < count) {
        ++calls().writes;
        const int n = static_cast<int>(std::min<size_t>(count - index, IOV_MAX));
        ssize_t r = flSysPwritev(fd_, v + index, n, static_cast<off_t>(offset + done));
        if (r <= 0) {
            if (r < 0 && errno == EINTR) continue;
            noteWritten(offset + done);
            if (r == 0) throw StoreWriteError("cannot write " + path_ + ": no progress");
            ioFailure("cannot write", path_);
        }
        done += static_cast<uint64_t>(r);
        // Skips what was written: whole vectors, then part of one.
        auto rest = static_cast<size_t>(r);
        while (index < count && rest >= v[index].iov_len) rest -= v[index++].iov_len;
        if (rest > 0) {
            v[index].iov_base = static_cast<uint8_t*>(v[index].iov_base) + rest;
            v[index].iov_len -= rest;
        }
    }
}

void StoreFile::writeGather(uint64_t offset, const iovec* iov, size_t count) {
    if (readOnly_) throw StoreReadOnly(path_);
    if (holding()) {
        for (size_t i = 0; i < count; ++i) {
            write(offset, iov[i].iov_base, iov[i].iov_len);
            offset += iov[i].iov_len;
        }
        return;
    }
    uint64_t total = 0;
    for (size_t i = 0; i < count; ++i) total += iov[i].iov_len;
    if (total == 0) return;
    clean_.clear();
    ahead_.forget();
    unmapReadImage();
    if (FileHook* hook = gHook.load()) hook->beforeWrite(*this, offset, static_cast<size_t>(total));
    // A copy of the list: a short write moves its first entries on.
    std::vector<iovec> left(iov, iov + count);
    writeVectors(left.data(), left.size(), offset);
    if (sizeKnown_) size_ = std::max(size_, offset + total);
}

PageBuffer StoreFile::takeHeldChanges() {
    PageBuffer taken = std::move(held_);
    held_.clear();
    return taken;
}

void StoreFile::writeOut(PageBuffer changes, bool mapped) {
    if (!changes.active()) return;
    // The read mapping stays (it shows the written pages; a cut shortens it),
    // and covers what they appended while its reserve reaches, so that the
    // reads after a batch that grew the file find the new elements in it.
    try {
        writeRuns(changes, true, mapped);
    } catch (...) {
        clean_.clear();
        unmapReadImage();
        throw;
    }
    followImage();
    keepCleanCopies(changes);
}

void StoreFile::writeOutHeldPages(uint64_t first, uint64_t last) {
    if (!held_.active() || first >= last) return;
    // The pages lie behind the disk's size: a read image stays valid (the
    // bytes behind it are read by system calls).
    // Written straight from the held pages, which then go back to the pool.
    const auto& pages = held_.pages();
    const uint64_t end = std::min(held_.size(), last * kPageSize);
    writePages(pages.lower_bound(first), pages.lower_bound(last), end, false);
    // The system starts writing these pages to the disk now, while the
    // change goes on: the sync at its end then waits only for the rest
    // (the sync still decides what is on the disk; this only starts it).
    if (gRealSync && end > first * kPageSize)
        ::sync_file_range(fd_, static_cast<off_t>(first * kPageSize), static_cast<off_t>(end - first * kPageSize),
                          SYNC_FILE_RANGE_WRITE);
    held_.dropRange(first, last);
    // A clean copy taken before a page was held is older than what was
    // just written: no longer hidden by the held page, it would be read.
    clean_.dropRange(first, last);
}

void StoreFile::setCleanLimit(uint64_t offset) {
    const uint64_t pages = offset / kPageSize;
    if (pages < cleanPages_) clean_.dropFrom(pages);
    cleanPages_ = pages;
}

void StoreFile::writeRuns(const PageBuffer& changes, bool cut, bool mapped) {
    const uint64_t target = changes.size();
    writePages(changes.pages().begin(), changes.pages().end(), target, mapped);
    if (cut && diskSize() > target) truncateDisk(target);
}

void StoreFile::writePages(PageIter it, PageIter to, uint64_t target, bool mapped) {
    ahead_.forget();
    std::vector<iovec> run;
    while (it != to) {
        // A run: adjacent pages, at most IOV_MAX of them.
        const uint64_t first = it->first;
        run.clear();
        uint64_t bytes = 0;
        for (uint64_t page = first; it != to && it->first == page && run.size() < IOV_MAX;
             ++it, ++page) {
            const uint64_t at = page * kPageSize;
            if (at >= target) break;
            const size_t n = static_cast<size_t>(std::min<uint64_t>(kPageSize, target - at));
            run.push_back(iovec{const_cast<uint8_t*>(it->second->data()), n});
            bytes += n;
        }
        if (run.empty()) {
            ++it;  // a page behind the size (cannot happen: cut drops them)
            continue;
        }
        const uint64_t offset = first * kPageSize;
        if (FileHook* hook = gHook.load()) hook->beforeWrite(*this, offset, static_cast<size_t>(bytes));
        if (mapped && writeMapped(offset, run.data(), run.size(), bytes)) {
            ++calls().mapped;
            continue;
        }
        writeVectors(run.data(), run.size(), offset);
        if (sizeKnown_) size_ = std::max(size_, offset + bytes);
    }
}

void StoreFile::writeI32(uint64_t offset, int32_t value) {
    uint8_t b[4];
    putI32(b, value);
    write(offset, b, 4);
}

void StoreFile::copyWithin(uint64_t src, uint64_t dst, size_t n) {
    // A delete moves a block or two per call: the bytes pass through a
    // buffer kept between calls (taken out while in use, so that a nested
    // call would get its own) instead of a fresh, zeroed one each time.
    static std::vector<uint8_t> spare;
    std::vector<uint8_t> bytes = std::move(spare);
    if (bytes.size() < n) bytes.resize(n);
    readExact(src, bytes.data(), n);
    write(dst, bytes.data(), n);
    if (bytes.capacity() <= (size_t(1) << 20)) spare = std::move(bytes);
}

void StoreFile::truncate(uint64_t newSize) {
    if (readOnly_) throw StoreReadOnly(path_);
    if (!holding()) {
        truncateDisk(newSize);
        return;
    }
    if (!held_.active()) held_.begin(diskSize());
    held_.cut(newSize);
}

void StoreFile::truncateDisk(uint64_t newSize) {
    if (readOnly_) throw StoreReadOnly(path_);
    if (journaled_) flJournalBeforeTruncate(*this, newSize);
    ahead_.forget();
    // Copies of pages inside the new size stay what the disk holds (reads
    // never pass the size).
    clean_.dropFrom((newSize + kPageSize - 1) / kPageSize);
    // A read image stays, cut to the new size: a shared mapping shows the
    // file as it is, and nothing behind the size is read through it (a file
    // that grows again is followed as after a batch). Made anew, each page
    // a batch reads through it would fault again (a delete in a large
    // folder would pay for every page of the folder's list).
    if (image_) imageSize_ = std::min(imageSize_, newSize);
    if (FileHook* hook = gHook.load()) hook->beforeTruncate(*this, newSize);
    ++calls().truncates;
    while (::ftruncate(fd_, static_cast<off_t>(newSize)) != 0) {
        if (errno != EINTR) {
            const int error = errno;
            // The system knows what the file holds now.
            try {
                learnSize();
            } catch (const StoreIoError&) {
            }
            errno = error;
            ioFailure("cannot resize", path_);
        }
    }
    if (sizeKnown_) size_ = newSize;
}

uint64_t StoreFile::size() const {
    if (held_.active()) return held_.size();
    return diskSize();
}

uint64_t StoreFile::diskSize() const {
    if (sizeKnown_) return size_;
    ++calls().sizes;
    struct stat sb {};
    if (fstat(fd_, &sb) != 0) ioFailure("cannot query the size of", path_, false);
    return static_cast<uint64_t>(sb.st_size);
}

void StoreFile::sync() {
    ++calls().syncs;
    while (flSysFsync(fd_, gRealSync, true) != 0) {
        if (errno != EINTR) ioFailure("cannot sync", path_);
    }

    if (FileHook* hook = gHook.load()) hook->afterSync(*this);
}

}  // namespace strovane
