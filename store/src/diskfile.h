// Files outside the database that the maintenance, stored-file and backup
// exports read and write: a plain descriptor (close-on-exec) with positioned
// or sequential transfers that loop over short reads and writes, and a
// replace-on-success writer for files the user already has. These files
// never pass the database file's change hook.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct iovec;

namespace strovane {

class DiskFile {
public:
    DiskFile() = default;
    ~DiskFile();
    DiskFile(DiskFile&& other) noexcept;
    DiskFile& operator=(DiskFile&& other) noexcept;
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    // Creates (or empties) a file for reading and writing. false on failure.
    bool create(const std::string& path);
    // Opens an existing regular file for reading. false on failure.
    bool openRead(const std::string& path);
    bool isOpen() const { return fd_ >= 0; }
    void close();

    // Sequential transfers at the file's own position. read returns the
    // bytes read (fewer only at the end of the file), write all or throws
    // StoreIoError.
    size_t read(void* dst, size_t n);
    void write(const void* src, size_t n);
    // Positioned write (StoreIoError on failure).
    void writeAt(uint64_t offset, const void* src, size_t n);
    // Positioned gather write: the count runs, one after the other, from
    // offset on, in as few system calls as the system allows (StoreIoError
    // on failure). The runs themselves are not changed.
    void writeAt(uint64_t offset, const ::iovec* runs, size_t count);
    uint64_t size() const;
    uint64_t position() const;
    void sync();

    // True when this file and `path` are the same file on disk.
    bool sameFileAs(const std::string& path) const;

private:
    int fd_ = -1;
    std::string path_;
};

// True when two paths name the same existing file.
bool flSameFile(const std::string& a, const std::string& b);

// Reads a whole regular file. false when it cannot be opened or read, or
// when it is larger than maxSize (then nothing is read).
bool flReadDiskFile(const std::string& path, uint64_t maxSize, std::vector<uint8_t>& out);

// Writes bytes to path through a temporary file in the same folder, synced
// and renamed over the target only when everything was written; on failure
// the temporary file is removed and an existing target stays as it was.
// The new file takes the permissions of the one it replaces.
// A failure is noted (flNoteFailure) with its system error.
bool flReplaceDiskFile(const std::string& path, const uint8_t* data, size_t n);

}  // namespace strovane
