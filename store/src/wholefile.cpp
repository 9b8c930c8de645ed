// A database file read whole into huge pages (see wholefile.h).
#include "wholefile.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "file.h"
#include "hugemem.h"

namespace strovane {
namespace {

// The size of each read.
constexpr size_t kReadChunk = size_t(8) << 20;

// Regions of the last walks, kept for the next ones while each is no larger
// than kSpareBound: memory the system hands out for the first time costs far
// more on the machines the library runs on than reading the file into it or
// clearing it (the check and the compacted copy of the optimisation run one
// after the other over the same file).
struct WholeReadSpare {
    std::mutex lock;
    std::array<std::pair<uint8_t*, size_t>, 2> regions{};  // (bytes, capacity)
};
WholeReadSpare& spare() {
    static WholeReadSpare s;
    return s;
}

size_t wholeHugePages(uint64_t bytes) {
    return static_cast<size_t>((bytes + kHugePage - 1) / kHugePage * kHugePage);
}

}  // namespace

SpareRegion::SpareRegion(size_t bytes, bool populate) {
    {
        WholeReadSpare& s = spare();
        std::lock_guard<std::mutex> hold(s.lock);
        std::pair<uint8_t*, size_t>* best = nullptr;
        for (auto& r : s.regions)
            if (r.first && r.second >= bytes && (!best || r.second < best->second)) best = &r;
        if (best) {
            bytes_ = std::exchange(best->first, nullptr);
            capacity_ = std::exchange(best->second, 0);
            return;
        }
    }
    capacity_ = wholeHugePages(std::max<size_t>(bytes, 1));
    try {
        bytes_ = static_cast<uint8_t*>(flMapHuge(capacity_, populate));
    } catch (const std::bad_alloc&) {
        capacity_ = 0;
    }
}

SpareRegion::~SpareRegion() {
    if (!bytes_) return;
    WholeReadSpare& s = spare();
    std::lock_guard<std::mutex> hold(s.lock);
    if (capacity_ <= WholeFile::kSpareBound) {
        // An empty place, else the place of the smallest region kept.
        auto* place = &s.regions[0];
        for (auto& r : s.regions)
            if (!r.first || (place->first && r.second < place->second)) place = &r;
        if (!place->first || place->second < capacity_) {
            std::swap(place->first, bytes_);
            std::swap(place->second, capacity_);
        }
    }
    if (bytes_) flUnmapHuge(bytes_, capacity_);
}

void flReleaseSpareWholeFile() {
    WholeReadSpare& s = spare();
    std::lock_guard<std::mutex> hold(s.lock);
    for (auto& r : s.regions) {
        if (r.first) flUnmapHuge(r.first, r.second);
        r = {};
    }
}

WholeFile::~WholeFile() = default;

bool WholeFile::read(const StoreFile& file, const std::function<void(int32_t percent)>& progress) {
    region_.reset();
    size_ = 0;
    const uint64_t size = file.diskSize();
    if (size == 0 || size > kWholeReadLimit) return false;
    // The pages are backed read by read (each before its read), so that the
    // progress moves from the first read on.
    region_ = std::make_unique<SpareRegion>(static_cast<size_t>(size), false);
    if (!region_->data()) {
        region_.reset();
        return false;
    }
    size_ = size;
    uint8_t* bytes_ = region_->data();
    for (uint64_t at = 0; at < size; at += kReadChunk) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(kReadChunk, size - at));
#ifdef MADV_POPULATE_WRITE
        ::madvise(bytes_ + at, want, MADV_POPULATE_WRITE);
#endif
        if (file.readDisk(at, bytes_ + at, want) != want) {
            region_.reset();
            size_ = 0;
            return false;
        }
        if (progress && size > kReadChunk) progress(static_cast<int32_t>((at + want) * 100 / size));
    }
    return true;
}

}  // namespace strovane
