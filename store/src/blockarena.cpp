// Size-class block memory of the element cache.
#include "blockarena.h"

namespace strovane {

// Rounds n up to a size class: 100 bytes give class 4, a 128-byte block, and 0 bytes give class 1.
uint8_t* BlockArena::take(uint32_t n) {
    const size_t c = classOf(n);
    const size_t bytes = c * kGrain;
    if (bytes > kLargest) {
        auto block = std::make_unique_for_overwrite<uint8_t[]>(bytes);
        uint8_t* at = block.get();
        large_.emplace(at, std::move(block));
        return at;
    }
    if (c < free_.size() && !free_[c].empty()) {
        uint8_t* at = free_[c].back();
        free_[c].pop_back();
        return at;
    }
    // used_ equals kChunk at the start and after clear(), so the first carve adds a chunk before
    // chunks_.back() is used.
    if (used_ + bytes > kChunk) {
        chunks_.push_back(std::make_unique_for_overwrite<uint8_t[]>(kChunk));
        used_ = 0;
    }
    uint8_t* at = chunks_.back().get() + used_;
    used_ += bytes;
    return at;
}

// n must lead to the class that take used, as it alone decides between large_ and a free list.
void BlockArena::give(uint8_t* block, uint32_t n) {
    const size_t c = classOf(n);
    if (c * kGrain > kLargest) {
        large_.erase(block);
        return;
    }
    if (c >= free_.size()) free_.resize(c + 1);
    free_[c].push_back(block);
}

void BlockArena::clear() {
    chunks_.clear();
    used_ = kChunk;
    free_.clear();
    large_.clear();
}

}  // namespace strovane
