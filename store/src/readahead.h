// Read-ahead of the open database: when reads walk forward through the file
// (a folder's records read in id order lie one behind the other), one larger
// read fills a window of the disk's bytes that serves the reads that follow
// without a system call each. Scattered reads go to the system as before.
//
// The window holds what the disk held when it was filled; its owner
// (StoreFile) forgets it before every change of the disk, so a read served
// from it sees exactly what a read of the file would. It is used only for a
// file this process holds locked (no other writer of the library).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace strovane {

class ReadAhead {
public:
    ReadAhead() = default;
    // A moved window leaves its source empty.
    ReadAhead(ReadAhead&& other) noexcept { *this = std::move(other); }
    ReadAhead& operator=(ReadAhead&& other) noexcept {
        if (this != &other) {
            window_ = std::move(other.window_);
            start_ = other.start_;
            valid_ = other.valid_;
            lastEnd_ = other.lastEnd_;
            other.forget();
        }
        return *this;
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Bytes one filling read asks for.
    static constexpr size_t kWindow = size_t(64) << 10;
    // A read counts as following the previous one when it starts at most
    // this many bytes behind its end (the frame and free bytes of a block).
    static constexpr uint64_t kGap = 4096;
    // Reads larger than this always go to the system.
    static constexpr size_t kLargest = kWindow / 4;

    // Reads n bytes at offset: from the window when it holds them all, else
    // through `sys` (the positioned read: returns the bytes read, fewer only
    // at the end of the file, throws on an error), filling the window first
    // when the read follows the previous one or the window's end and lies
    // inside the file's size `fileEnd` (a fill never asks for bytes behind
    // it: a short read would cost a second system call). Returns what `sys`
    // would have returned for the same request.
    template <typename Sys>
    size_t read(uint64_t offset, void* dst, size_t n, uint64_t fileEnd, Sys&& sys) {
        if (n == 0) return 0;
        size_t held = 0;
        if (const uint8_t* bytes = view(offset, n, fileEnd, sys, held)) {
            std::memcpy(dst, bytes, held);
            return held;
        }
        return sys(offset, dst, n);
    }

    // What read would copy, in place: the window's bytes at offset (filled
    // first when read would fill it) and in `held` how many of the n asked
    // for it holds (fewer only where the file ends); nullptr when read would
    // ask the system for them (a scattered or large read). The bytes stay
    // valid until the next read or forget. n must not be 0.
    template <typename Sys>
    const uint8_t* view(uint64_t offset, size_t n, uint64_t fileEnd, Sys&& sys, size_t& held) {
        held = 0;
        if (offset >= start_ && offset - start_ <= valid_ && valid_ - (offset - start_) >= n) {
            lastEnd_ = offset + n;
            held = n;
            return window_.get() + (offset - start_);
        }
        const bool follows = near(lastEnd_, offset) || (valid_ > 0 && near(start_ + valid_, offset)) ||
                             (valid_ > 0 && offset >= start_ && offset < start_ + valid_);
        lastEnd_ = offset + n;
        if (!follows || n > kLargest || offset >= fileEnd || fileEnd - offset < n) return nullptr;
        if (!window_) window_ = std::make_unique_for_overwrite<uint8_t[]>(kWindow);
        valid_ = 0;  // stays empty when the read throws
        const size_t got =
            sys(offset, window_.get(), static_cast<size_t>(std::min<uint64_t>(kWindow, fileEnd - offset)));
        start_ = offset;
        valid_ = got;
        held = std::min(n, got);
        return window_.get();
    }

    // Forgets the window's bytes (before the disk changes).
    void forget() {
        valid_ = 0;
        lastEnd_ = kNone;
    }

    // Frees the window (the file is closed).
    void release() {
        forget();
        window_.reset();
    }

private:
    static constexpr uint64_t kNone = ~uint64_t(0);
    static bool near(uint64_t end, uint64_t offset) {
        return end != kNone && offset >= end && offset - end <= kGap;
    }

    std::unique_ptr<uint8_t[]> window_;
    uint64_t start_ = 0;
    size_t valid_ = 0;
    uint64_t lastEnd_ = kNone;
};

}  // namespace strovane
