// Large scratch memory of the record sort, kept between sorts: memory fresh
// from the system costs a page fault for every 4 KiB on its first touch,
// which for a sort of 100,000 records costs about as much as the sort
// itself. Blocks handed back are kept (at most kKeptScratchBytes in all, for
// the whole process) and handed out again to the next sort.
#pragma once

#include <cstddef>
#include <memory>

namespace strovane {

// Spare blocks kept for later sorts: at most this many bytes and blocks.
inline constexpr size_t kKeptScratchBytes = size_t{64} << 20;
inline constexpr size_t kKeptScratchBlocks = 8;

// A block of at least `bytes` bytes of uninitialised memory, suitably
// aligned for any scalar type: the smallest spare block that is large
// enough, else a new one. Goes back to the spare blocks when destroyed or
// replaced. Safe to use from several threads at once.
class ScratchBlock {
public:
    ScratchBlock() = default;
    explicit ScratchBlock(size_t bytes);
    ~ScratchBlock();
    ScratchBlock(ScratchBlock&& other) noexcept;
    ScratchBlock& operator=(ScratchBlock&& other) noexcept;
    ScratchBlock(const ScratchBlock&) = delete;
    ScratchBlock& operator=(const ScratchBlock&) = delete;

    size_t size() const { return size_; }
    // The block as an array of a trivially copyable type T.
    template <typename T>
    T* as() const {
        return reinterpret_cast<T*>(block_.get());
    }

private:
    void release();
    std::unique_ptr<std::byte[]> block_;
    size_t size_ = 0;
};

// Bytes held in spare blocks now (for tests).
size_t scratchBytesKept();

// Frees every spare block (for tests).
void scratchBlocksDrop();

}  // namespace strovane
