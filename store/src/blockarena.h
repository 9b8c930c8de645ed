// Memory for many small blocks that come and go in any order (the element
// cache's copies of element contents): blocks in size classes of 32 bytes,
// carved from chunks of 1 MiB. A block given back goes on its class's free
// list without its bytes being touched (freeing it to the heap would read
// and merge the headers of its cold neighbours), and the next block of that
// class reuses it. The memory goes back to the system only at clear().
// Blocks larger than 64 KiB come from the heap one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace strovane {

class BlockArena {
public:
    // A block of at least n bytes (its bytes undefined), valid until it is
    // given back or the arena is cleared.
    uint8_t* take(uint32_t n);
    // Gives back a block that take(n) returned, with the same n (or any n
    // of the same size class).
    void give(uint8_t* block, uint32_t n);
    // True when blocks for n and m bytes are of one size class.
    static bool sameClass(uint32_t n, uint32_t m) { return classOf(n) == classOf(m); }
    // Releases every block and chunk.
    void clear();

private:
    static constexpr size_t kGrain = 32;
    static constexpr size_t kChunk = size_t(1) << 20;
    static constexpr size_t kLargest = kChunk / 16;
    static size_t classOf(uint32_t n) { return (size_t(n > 0 ? n : 1) + kGrain - 1) / kGrain; }

    std::vector<std::unique_ptr<uint8_t[]>> chunks_;
    size_t used_ = kChunk;  // bytes handed out of the last chunk
    std::vector<std::vector<uint8_t*>> free_;  // given-back blocks by class
    std::unordered_map<const uint8_t*, std::unique_ptr<uint8_t[]>> large_;
};

}  // namespace strovane
