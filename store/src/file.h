// The one way the library touches a database file: positioned reads and
// writes of 64-bit offsets (looping over short transfers), resizing, size
// queries and syncing, on a descriptor opened close-on-exec and protected by
// an open-file-description write lock (one writer per database).
//
// A file this process holds (locked, or a journal under its database's
// lock) keeps its size in memory: only opening it asks the system.
//
// The open database's changes are held in its page buffer (pagebuf.h); the
// journal writes them out at the end of the call or batch (writeOut). Every write that reaches the database first passes the
// rollback journal (journal.h), which saves the bytes about to change; then
// every change of any StoreFile (database and journal alike) that reaches
// the disk passes a process-wide hook (FileHook), through which tests make
// the k-th write fail, simulate a crash or count writes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pagebuf.h"
#include "readahead.h"

struct iovec;

namespace strovane {

class StoreFile;

// Observer of every change of a StoreFile. A hook that throws stops the
// change before it happens (the exception reaches the caller).
class FileHook {
public:
    virtual ~FileHook() = default;
    virtual void beforeWrite(StoreFile& file, uint64_t offset, size_t n) = 0;
    virtual void beforeTruncate(StoreFile& file, uint64_t newSize) = 0;
    // Called after the file's data reached the disk (or would have, when
    // real syncing is off for tests).
    virtual void afterSync(StoreFile& /*file*/) {}
};

// Installs the process-wide hook (nullptr removes it); returns the previous one.
FileHook* setFileHook(FileHook* hook);

// Test switch: with false, sync() tells the hook but skips the real fsync
// (the crash tests simulate lost writes through the hook instead). On unless
// a test turns it off.
void setRealSync(bool on);

// System calls made on StoreFiles since the last reset (counting tests).
struct FileCalls {
    long reads = 0;      // pread
    long writes = 0;     // pwrite and pwritev
    long sizes = 0;      // fstat for a size
    long syncs = 0;      // syncs of files and folders (asked for, also when real syncing is off)
    long truncates = 0;  // ftruncate
    long mapped = 0;     // runs written through the file's shared mapping (no system call)
};
FileCalls flFileCalls();
void flResetFileCalls();

// Syncs the folder that holds path, so that a file just created there is
// found after a crash. Errors are ignored (some file systems refuse it).
void syncFolderOf(const std::string& path);

class StoreFile {
public:
    enum class OpenResult { ok, failed, locked };

    StoreFile() = default;
    ~StoreFile();
    StoreFile(StoreFile&& other) noexcept;
    StoreFile& operator=(StoreFile&& other) noexcept;
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    // Opens an existing file for reading and writing and takes the write
    // lock. `locked` when another opener holds the lock. Here and in
    // createEmpty a relative path is kept anchored to the current folder of
    // the open (path() answers it whole), so that the database and its
    // journal stay the same files when the process changes folder.
    OpenResult openExisting(const std::string& path);
    // Opens or creates the file, takes the write lock and only then empties
    // it, so that a database another process has open is never destroyed.
    // `companion`, when given, is removed after the lock is taken and before
    // the file is emptied (a stale journal must not outlive the database it
    // belonged to); failing to remove it fails the create.
    OpenResult createEmpty(const std::string& path, const std::string& companion = {});
    // Opens or creates an unlocked file for reading and writing and empties
    // it (the journal; its database's lock protects it). A failure to empty
    // it throws StoreIoError.
    OpenResult createScratch(const std::string& path);
    // Opens a file for reading only, without a lock (inspection tools).
    OpenResult openReadOnly(const std::string& path);
    // Opens an existing database for reading only: a shared lock (a writer
    // elsewhere makes it `locked`, and it keeps writers out), and every
    // write, resize or journal of a change refused with StoreReadOnly before
    // anything is written.
    OpenResult openExistingReadOnly(const std::string& path);
    bool readOnly() const { return readOnly_; }

    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    void close();

    // Reads up to n bytes at offset, held changes included; returns how many
    // were read (fewer only at the end of the file). Throws StoreIoError on
    // an error.
    size_t readSome(uint64_t offset, void* dst, size_t n) const;
    // Reads what the disk holds, ignoring held changes.
    size_t readDisk(uint64_t offset, void* dst, size_t n) const;
    // Reads what the disk holds by system calls alone (neither the read
    // mapping nor clean copies; held changes ignored): for a long forward
    // pass through the file, where faulting in a mapping's pages one by
    // one costs more than the system's copy. Returns how many bytes were
    // read (fewer only at the end of the file).
    size_t readPlain(uint64_t offset, void* dst, size_t n) const;
    // Most bytes of clean page copies kept after changes were written out.
    static constexpr size_t kCleanBound = size_t(16) << 20;
    // Pages at the end of the file whose written copies are kept.
    static constexpr uint64_t kTailPages = 8;
    // Reads exactly n bytes; a short file is an error (StoreDamaged).
    void readExact(uint64_t offset, void* dst, size_t n) const;
    // The n bytes at offset in place, when readSome would copy all of them
    // out of the read-ahead window (no held changes or clean copies over
    // them; the window filled first when the read follows the ones before,
    // as readSome fills it), else nullptr: then readSome reads them. Valid
    // until the next read or change of the file. For a pass that checks and
    // unscrambles each element's bytes where they lie.
    const uint8_t* aheadBytes(uint64_t offset, size_t n) const;
    // Reads the word at offset. On the open database the whole page that
    // holds it is read (one system call either way) and kept as a clean
    // copy (see keepPageOf), since the words read are the ids that a write
    // checks before it changes the block around them.
    int32_t readI32(uint64_t offset) const;
    // Writes n bytes at offset (StoreIoError on failure); held in the page
    // buffer while it is in use.
    void write(uint64_t offset, const void* src, size_t n);
    void writeI32(uint64_t offset, int32_t value);
    // Writes the buffers of iov one after the other from offset, in as few
    // system calls as the system allows (StoreIoError on failure). For a
    // file whose changes are not held (the journal); one that holds them
    // takes each buffer as a write.
    void writeGather(uint64_t offset, const ::iovec* iov, size_t count);
    // The disk's bytes [offset, offset + n) in the file's read mapping when
    // it covers them (held changes not included), else nullptr. Valid until
    // the next change of the file's disk or unmapReadImage.
    const uint8_t* mappedDisk(uint64_t offset, size_t n) const {
        if (!image_ || offset + n > imageSize_) return nullptr;
        noteImageRead(offset, n);
        return image_ + offset;
    }
    // Copies n bytes inside the file from src to dst (ranges may not overlap
    // in a way that matters: the source is read whole before writing).
    void copyWithin(uint64_t src, uint64_t dst, size_t n);
    void truncate(uint64_t newSize);
    // The file's size with its held changes.
    uint64_t size() const;
    // The file's size on disk.
    uint64_t diskSize() const;
    // Syncs the file's data and size (fdatasync: its times are not needed
    // to read it back).
    void sync();

    // Page buffer: true while changes are held in memory.
    bool hasHeldChanges() const { return held_.active(); }
    const PageBuffer& heldChanges() const { return held_; }
    // Takes the held changes out: reads and writes reach the disk again.
    PageBuffer takeHeldChanges();
    // Forgets the held changes (the disk stays as it is).
    void dropHeldChanges() { held_.clear(); }
    // Writes taken changes to the disk: each run of adjacent pages in one
    // system call, in file order, then cuts the file to their size when it
    // is larger. The caller (the journal) has saved what they overwrite.
    // The written pages that lie wholly below the clean limit (the head,
    // control block and layout table, which the library alone reads and
    // writes) and those of the file's last kTailPages pages are kept as
    // clean copies of the disk (up to kCleanBound bytes), from which later
    // reads and partial writes are served (the next append completes the
    // last page, a delete moves the last blocks, without reading them back);
    // a cut keeps the copies inside the new size, any other change of the
    // disk forgets them.
    // With `mapped`, runs of the head, control block and layout table are
    // copied into a shared mapping of the file instead (see writeMapped).
    void writeOut(PageBuffer changes, bool mapped = false);
    // Writes the held pages numbered first .. last - 1 to the disk (runs of
    // adjacent pages, no cut) and stops holding them; the rest stays held.
    // The caller (the journal) has made their writing safe.
    void writeOutHeldPages(uint64_t first, uint64_t last);
    // Forgets the clean copies: the next reads ask the disk (checks of what
    // the disk really holds).
    void dropCleanCopies() { clean_.clear(); }
    // Sets the offset below which written pages are kept as clean copies
    // (0: none; copies above a lowered limit are forgotten).
    void setCleanLimit(uint64_t offset);

    // Maps the whole file for reading: reads of the disk's bytes are served
    // from the mapping (no system call each; held changes, while there are
    // any, are still read over it) until unmapReadImage or a write outside
    // the page buffer; a cut of the file shortens what it covers to the new
    // size (the mapping stays and follows the file when it grows again).
    // Written-out pages stay mapped:
    // the mapping shares the system's cache of the file, so it shows what
    // the writes put there. For long runs of small reads all over the file
    // (the compacted copy, a batch). false when the file cannot be mapped;
    // reads then go on as before. The database's write lock keeps other
    // writers of the library from cutting the file while it is mapped.
    bool mapReadImage(bool populate = true);
    void unmapReadImage();
    // At the end of a batch: lets go of the read mapping's pages in this
    // process's memory (they stay in the system's cache of the file; the
    // mapping stays and the next read through it maps its page again) and,
    // when the mapping covers the whole file, of the clean copies (the
    // mapping serves the same bytes) and of the spare page-buffer memory
    // beyond kSpareKeep. A long run of batches would otherwise keep every
    // page any of them read through the mapping, and a copy of every page
    // of the layout table they wrote (up to kCleanBound), as the process's
    // resident memory.
    // Batches that read little through the mapping (a user's single change
    // reads a few pages of the layout table and of one folder) keep what
    // they mapped: letting it go after each of them made the next one fault
    // the same pages in again, a cost that grew with the file. The release
    // happens once the batches since the last one have read kReleasePages
    // pages' worth through the mapping, so the memory it holds stays bounded.
    void releaseBatchMemory();
    // The same at once, whatever the mapping's reads since the last release
    // (a large job's end, ffReleaseMemory); nothing while changes are held.
    void releaseReadMemory();
    static constexpr size_t kSpareKeep = size_t(8) << 20;
    static constexpr uint64_t kReleasePages = kSpareKeep / kPageSize;
    // Distinct pages read through the read mapping since the last release
    // (what the reads mapped into the process, not counting the neighbours
    // the system maps along).
    uint64_t imageReadPages() const { return imageReadPages_; }
    // The mapped bytes of the disk, when mapped and no changes are held
    // (nullptr otherwise), and how many: what reads would return. Valid
    // until the next change of the file or unmapReadImage.
    const uint8_t* readImage() const { return held_.active() ? nullptr : image_; }
    // Inside a batch of the journaled database, makes the read image before
    // the batch's first write, so that a batch that reads many elements
    // (before it writes, or without writing) reads them from the mapping.
    void mapForBatchReads() {
        if (!image_ && !held_.active()) mapBatchImage();
    }
    uint64_t readImageSize() const { return imageSize_; }

    // Marks the file as the open database whose changes the journal saves
    // first (off for journals, copies and while a journal is applied).
    void setJournaled(bool on) { journaled_ = on; }
    bool journaled() const { return journaled_; }

private:
    // Opens path read-write with extra open flags, refuses anything but a
    // regular file, and takes the write lock.
    OpenResult openLocked(const std::string& path, int flags);
    // Asks the system for the size and keeps it.
    void learnSize();
    // Marks the pages [offset, offset + n) spans as read through the
    // mapping, counting those not read since the last release.
    void noteImageRead(uint64_t offset, size_t n) const {
        const uint64_t last = (offset + std::max<size_t>(n, 1) - 1) / kPageSize;
        for (uint64_t page = offset / kPageSize; page <= last; ++page) {
            const uint64_t word = page / 64, bit = uint64_t(1) << (page % 64);
            if (word >= imageSeen_.size()) imageSeen_.resize(word + 1 + word / 8);
            if (imageSeen_[word] & bit) continue;
            imageSeen_[word] |= bit;
            ++imageReadPages_;
        }
    }
    // Forgets which pages were read (after the mapping's pages were let go).
    void forgetImageReads() const {
        std::fill(imageSeen_.begin(), imageSeen_.end(), 0);
        imageReadPages_ = 0;
    }
    // Reads through held changes (withHeld) and clean copies.
    size_t readLayered(uint64_t offset, void* dst, size_t n, bool withHeld) const;
    // The disk's bytes: through the read-ahead window when it is on, else
    // the system call (readSystem).
    size_t readFile(uint64_t offset, void* dst, size_t n) const;
    size_t readSystem(uint64_t offset, void* dst, size_t n) const;
    // Changes that reach the disk.
    // Writes the vectors at offset with pwritev, going on after short writes.
    void writeVectors(::iovec* v, size_t count, uint64_t offset);
    // Writes the runs, then (with cut) cuts the file to the changes' size
    // when it is larger.
    void writeRuns(const PageBuffer& changes, bool cut = true, bool mapped = false);
    // Writes the pages of [from, to) (ascending page numbers), each run of
    // adjacent pages in one system call (or through the mapping, see
    // writeMapped), none of their bytes at or behind `target`.
    using PageIter = std::map<uint64_t, PageBuffer::Page*>::const_iterator;
    void writePages(PageIter from, PageIter to, uint64_t target, bool mapped);
    // Copies a run of pages at offset into the file's shared mapping (made
    // or grown on demand) when the run lies wholly below the clean limit
    // (head, control block, layout table; inside the file): the
    // pages are in the system's cache of the file at once, as after a write
    // call, and a sync writes them to the disk. false (nothing written) when
    // the run reaches past the file's end or the file cannot be mapped; the
    // caller then writes it with a system call.
    bool writeMapped(uint64_t offset, const ::iovec* run, size_t count, uint64_t bytes);
    void unmapWrites();
    void writeDisk(uint64_t offset, const void* src, size_t n);
    // The file reaches at least to end (a write, whole or short, put bytes
    // there): the size kept in memory follows.
    void noteWritten(uint64_t end);
    void truncateDisk(uint64_t newSize);
    // Maps the read image for a batch of the journaled database, or lets
    // the one kept from an earlier batch cover what the file grew by since
    // (a new one when its reserve does not reach): see file.cpp.
    void mapBatchImage();
    // Lets the kept read mapping cover the file's current size when the file
    // only grew since and its reserve reaches that far; false when it does
    // not (or there is none).
    bool followImage();
    // Keeps the written pages as clean copies where they are worth keeping
    // (see writeOut) and forgets every other copy they made stale.
    void keepCleanCopies(PageBuffer& written);
    // Reads the page that holds [offset, offset + n) into a clean copy when
    // the file is the open database, the range lies in one page inside the
    // file and neither held changes nor a copy hold that page yet. Copies
    // made this way between the table and the file's last pages are let go
    // when the next changes are written out.
    void keepPageOf(uint64_t offset, size_t n) const;
    // Puts a change into the page buffer.
    void hold(uint64_t offset, const uint8_t* src, size_t n);
    // Inside a batch of the open database: narrows a write inside the
    // file's current size to the bytes from its first to its last one that
    // differ from what the file holds now (n = 0: none differs). Only bytes
    // at hand without a system call (held pages, clean copies, the batch's
    // mapping) are compared; the rest counts as changed. See unchanged.cpp.
    void trimUnchanged(uint64_t& offset, const uint8_t*& src, size_t& n);
    // The file's current bytes from `at` to the end of its page (`avail`
    // of them) when they are in memory, else nullptr.
    const uint8_t* bytesAtHand(uint64_t at, size_t& avail) const;
    bool holding() const;

    int fd_ = -1;
    bool readOnly_ = false;
    bool journaled_ = false;
    bool sizeKnown_ = false;  // size_ is the size on disk (the file is ours)
    uint64_t size_ = 0;
    PageBuffer held_;
    mutable PageBuffer clean_;  // copies of pages as the disk holds them
    uint64_t cleanPages_ = 0;  // pages below this number may have clean copies
    std::string path_;
    const uint8_t* image_ = nullptr;  // see mapReadImage
    uint64_t imageSize_ = 0;    // the file's bytes readable through it
    uint64_t imageMapped_ = 0;  // its length (room for the file to grow)
    mutable uint64_t imageReadPages_ = 0;  // see releaseBatchMemory
    mutable std::vector<uint64_t> imageSeen_;  // a bit per page read through the mapping
    // Forward reads of a file held locked are served from a window of the
    // disk's bytes (readahead.h), forgotten before every change of the disk.
    bool readAhead_ = false;
    mutable ReadAhead ahead_;
    uint8_t* wmap_ = nullptr;  // see writeMapped
    uint64_t wmapSize_ = 0;
    bool wmapRefused_ = false;  // the file could not be mapped: calls only
};

}  // namespace strovane
