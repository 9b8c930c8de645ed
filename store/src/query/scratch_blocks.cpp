// Spare scratch blocks of the record sort.
#include "scratch_blocks.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace strovane {

namespace {

// New blocks are a multiple of this, so that requests of nearly the same
// size (the same sort run again on a folder that grew a little) fit a kept
// block.
constexpr size_t kBlockGrain = size_t{64} << 10;

struct Spare {
    std::unique_ptr<std::byte[]> block;
    size_t size = 0;
};

struct SparePool {
    std::mutex lock;
    std::vector<Spare> spares;
    size_t total = 0;
};

SparePool& sparePool() {
    static SparePool* p = new SparePool;  // never destroyed: blocks may come back during exit
    return *p;
}

}  // namespace

ScratchBlock::ScratchBlock(size_t bytes) {
    bytes = std::max<size_t>(bytes, 1);
    {
        SparePool& p = sparePool();
        std::lock_guard<std::mutex> hold(p.lock);
        auto best = p.spares.end();
        for (auto it = p.spares.begin(); it != p.spares.end(); ++it)
            if (it->size >= bytes && (best == p.spares.end() || it->size < best->size)) best = it;
        if (best != p.spares.end()) {
            block_ = std::move(best->block);
            size_ = best->size;
            p.total -= size_;
            p.spares.erase(best);
            return;
        }
    }
    size_ = (bytes + kBlockGrain - 1) / kBlockGrain * kBlockGrain;
    block_ = std::make_unique_for_overwrite<std::byte[]>(size_);
}

ScratchBlock::~ScratchBlock() { release(); }

ScratchBlock::ScratchBlock(ScratchBlock&& other) noexcept
    : block_(std::move(other.block_)), size_(std::exchange(other.size_, 0)) {}

ScratchBlock& ScratchBlock::operator=(ScratchBlock&& other) noexcept {
    if (this != &other) {
        release();
        block_ = std::move(other.block_);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void ScratchBlock::release() {
    if (!block_) return;
    const size_t size = std::exchange(size_, 0);
    if (size > kKeptScratchBytes) {
        block_.reset();
        return;
    }
    SparePool& p = sparePool();
    std::lock_guard<std::mutex> hold(p.lock);
    p.spares.push_back({std::move(block_), size});
    p.total += size;
    // Over the limits: the smallest spare blocks go first.
    while (p.total > kKeptScratchBytes || p.spares.size() > kKeptScratchBlocks) {
        auto smallest = std::min_element(p.spares.begin(), p.spares.end(),
                                         [](const Spare& a, const Spare& b) { return a.size < b.size; });
        p.total -= smallest->size;
        p.spares.erase(smallest);
    }
}

size_t scratchBytesKept() {
    std::lock_guard<std::mutex> hold(sparePool().lock);
    return sparePool().total;
}

void scratchBlocksDrop() {
    std::lock_guard<std::mutex> hold(sparePool().lock);
    sparePool().spares.clear();
    sparePool().total = 0;
}

}  // namespace strovane
