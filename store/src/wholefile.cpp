// A database file read whole into huge pages (see wholefile.h).
#include "wholefile.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <utility>

#include "file.h"
#include "hugemem.h"

namespace strovane {
namespace {

// The size of each read.
constexpr size_t kReadChunk = size_t(8) << 20;

// The region of the last whole read, kept for the next one while it is no
// larger than kSpareBound: memory the system hands out for the first time
// costs far more on the machines the library runs on than reading the file
// into it (the check and the compacted copy of the optimisation run one
// after the other over the same file).
struct Spare {
    std::mutex lock;
    uint8_t* bytes = nullptr;
    size_t capacity = 0;
};
Spare& spare() {
    static Spare s;
    return s;
}

size_t wholeHugePages(uint64_t bytes) {
    return static_cast<size_t>((bytes + kHugePage - 1) / kHugePage * kHugePage);
}

}  // namespace

WholeFile::~WholeFile() { release(); }

void WholeFile::release() {
    if (bytes_) {
        Spare& s = spare();
        std::lock_guard<std::mutex> hold(s.lock);
        if (capacity_ <= kSpareBound && capacity_ > s.capacity) {
            std::swap(s.bytes, bytes_);
            std::swap(s.capacity, capacity_);
        }
        if (bytes_) flUnmapHuge(bytes_, capacity_);
    }
    bytes_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

void flReleaseSpareWholeFile() {
    Spare& s = spare();
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.bytes) flUnmapHuge(s.bytes, s.capacity);
    s.bytes = nullptr;
    s.capacity = 0;
}

bool WholeFile::read(const StoreFile& file) {
    release();
    const uint64_t size = file.diskSize();
    if (size == 0 || size > kWholeReadLimit) return false;
    {
        Spare& s = spare();
        std::lock_guard<std::mutex> hold(s.lock);
        if (s.bytes && s.capacity >= size) {
            bytes_ = std::exchange(s.bytes, nullptr);
            capacity_ = std::exchange(s.capacity, 0);
        }
    }
    if (!bytes_) {
        try {
            capacity_ = wholeHugePages(size);
            bytes_ = static_cast<uint8_t*>(flMapHuge(capacity_, true));
        } catch (const std::bad_alloc&) {
            capacity_ = 0;
            return false;
        }
    }
    size_ = size;
    for (uint64_t at = 0; at < size; at += kReadChunk) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(kReadChunk, size - at));
        if (file.readDisk(at, bytes_ + at, want) != want) {
            release();
            return false;
        }
    }
    return true;
}

}  // namespace strovane
