// A database file read whole into huge pages (see wholefile.h).
#include "wholefile.h"

#include <algorithm>
#include <new>

#include "file.h"
#include "hugemem.h"

namespace strovane {
namespace {

// The size of each read.
constexpr size_t kReadChunk = size_t(8) << 20;

}  // namespace

WholeFile::~WholeFile() { release(); }

void WholeFile::release() {
    if (bytes_) flUnmapHuge(bytes_, static_cast<size_t>(size_));
    bytes_ = nullptr;
    size_ = 0;
}

bool WholeFile::read(const StoreFile& file) {
    release();
    const uint64_t size = file.diskSize();
    if (size == 0 || size > kWholeReadLimit) return false;
    try {
        bytes_ = static_cast<uint8_t*>(flMapHuge(static_cast<size_t>(size), true));
    } catch (const std::bad_alloc&) {
        return false;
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
