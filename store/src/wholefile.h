// A database file's bytes read whole into memory for the maintenance walks
// (the compacted copy, the damage check): in file order, in large reads,
// into huge pages. A walk in id order then jumps between the blocks of
// memory mapped in 2 MiB pages, where the same walk over a mapping of the
// file pays a page-table walk for almost every 4 KiB page it enters (on the
// virtual machines the library runs on, a slow one) and a stall on every
// block's first bytes. The memory of the last read is kept for the next
// one until the database closes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace strovane {

class StoreFile;

// Files up to this size are read whole.
inline constexpr uint64_t kWholeReadLimit = uint64_t(1) << 30;

class WholeFile {
public:
    WholeFile() = default;
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Reads the disk's bytes of file (held changes not included) when the
    // file holds 1 to kWholeReadLimit bytes; false (nothing kept) when it is
    // larger or empty, when the memory cannot be had or a read fails or
    // comes short.
    bool read(const StoreFile& file);
    const uint8_t* data() const { return bytes_; }
    uint64_t size() const { return size_; }

    // Largest region kept after a read for the next one (see wholefile.cpp).
    static constexpr size_t kSpareBound = size_t(256) << 20;

private:
    void release();

    uint8_t* bytes_ = nullptr;
    uint64_t size_ = 0;
    size_t capacity_ = 0;  // bytes_ mapped (whole huge pages)
};

// Gives back the region kept for the next whole read (the database closes).
void flReleaseSpareWholeFile();

}  // namespace strovane
