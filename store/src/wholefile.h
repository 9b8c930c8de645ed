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
#include <functional>
#include <memory>

namespace strovane {

class StoreFile;

// Files up to this size are read whole.
inline constexpr uint64_t kWholeReadLimit = uint64_t(1) << 30;

// A region of huge pages of at least the bytes asked for (its bytes as a
// walk before left them), taken from those the last walks gave back when
// one is large enough; given back for the next walk when it goes (see
// wholefile.cpp). data() is nullptr when no memory could be had. A fresh
// region's pages are backed at once unless populate is false (the user
// backs them as it goes).
class SpareRegion {
public:
    explicit SpareRegion(size_t bytes, bool populate = true);
    ~SpareRegion();
    SpareRegion(const SpareRegion&) = delete;
    SpareRegion& operator=(const SpareRegion&) = delete;
    uint8_t* data() const { return bytes_; }
    size_t capacity() const { return capacity_; }

private:
    uint8_t* bytes_ = nullptr;
    size_t capacity_ = 0;
};

class WholeFile {
public:
    WholeFile() = default;
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Reads the disk's bytes of file (held changes not included) when the
    // file holds 1 to kWholeReadLimit bytes; false (nothing kept) when it is
    // larger or empty, when the memory cannot be had or a read fails or
    // comes short. A file of more than one read's worth (8 MiB) tells
    // progress the share read so far (0..100) after each read, so that a
    // walk that waits for a large file can show it; a smaller one tells
    // nothing.
    bool read(const StoreFile& file, const std::function<void(int32_t percent)>& progress = {});
    const uint8_t* data() const { return region_ ? region_->data() : nullptr; }
    uint64_t size() const { return size_; }

    // Largest region kept after a walk for the next one (see wholefile.cpp).
    static constexpr size_t kSpareBound = size_t(256) << 20;

private:
    std::unique_ptr<SpareRegion> region_;
    uint64_t size_ = 0;
};

// Gives back the regions kept for the next walks (the database closes).
void flReleaseSpareWholeFile();

}  // namespace strovane
