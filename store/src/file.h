// The one way the library touches a database file: positioned reads and
// writes of 64-bit offsets (looping over short transfers), resizing, size
// queries and syncing, on a descriptor opened close-on-exec and protected by
// an open-file-description write lock (one writer per database).
//
// Every change of the open database first passes the rollback journal
// (journal.h), which saves the bytes about to change; then every change of
// any StoreFile (database and journal alike) passes a process-wide hook
// (FileHook), through which tests make the k-th write fail or simulate a
// crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
    // lock. `locked` when another opener holds the lock.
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

    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    void close();

    // Reads up to n bytes at offset; returns how many were read (fewer only
    // at the end of the file). Throws StoreIoError on an error.
    size_t readSome(uint64_t offset, void* dst, size_t n) const;
    // Reads exactly n bytes; a short file is an error (StoreDamaged).
    void readExact(uint64_t offset, void* dst, size_t n) const;
    int32_t readI32(uint64_t offset) const;
    // Writes n bytes at offset (StoreIoError on failure).
    void write(uint64_t offset, const void* src, size_t n);
    void writeI32(uint64_t offset, int32_t value);
    // Copies n bytes inside the file from src to dst (ranges may not overlap
    // in a way that matters: the source is read whole before writing).
    void copyWithin(uint64_t src, uint64_t dst, size_t n);
    void truncate(uint64_t newSize);
    uint64_t size() const;
    void sync();

    // Marks the file as the open database whose changes the journal saves
    // first (off for journals, copies and while a journal is applied).
    void setJournaled(bool on) { journaled_ = on; }
    bool journaled() const { return journaled_; }

private:
    // Opens path read-write with extra open flags, refuses anything but a
    // regular file, and takes the write lock.
    OpenResult openLocked(const std::string& path, int flags);

    int fd_ = -1;
    bool journaled_ = false;
    std::string path_;
};

}  // namespace strovane
