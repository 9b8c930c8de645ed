// The huge-page byte buffer (see hugebuffer.h).
#include "core/hugebuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
// The most a growth adds at once.
constexpr size_t kLargestStep = size_t(64) << 20;

size_t wholeHugePages(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

HugeBuffer::~HugeBuffer() { clear(); }

HugeBuffer::HugeBuffer(HugeBuffer&& other) noexcept
    : at_((other.settle(), std::exchange(other.at_, nullptr))),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

HugeBuffer& HugeBuffer::operator=(HugeBuffer&& other) noexcept {
    if (this != &other) {
        clear();
        other.settle();
        at_ = std::exchange(other.at_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
    }
    return *this;
}

void HugeBuffer::settle() noexcept {
    if (backing_.joinable()) backing_.join();
}

void HugeBuffer::clear() noexcept {
    settle();
    if (at_) ::munmap(at_, mapped_);
    at_ = nullptr;
    size_ = 0;
    mapped_ = 0;
}

void HugeBuffer::growTo(size_t want) {
    settle();
    void* m = at_ ? ::mremap(at_, mapped_, want, MREMAP_MAYMOVE)
                  : ::mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::bad_alloc();
    // Advice only: without huge pages the buffer works the same.
    ::madvise(m, want, MADV_HUGEPAGE);
    at_ = static_cast<char*>(m);
    const size_t had = mapped_;
    mapped_ = want;
#ifdef MADV_POPULATE_WRITE
    // What the growth added, from the first whole huge page the caller is
    // not about to write, is backed on another thread.
    char* from = at_ + std::max(had, wholeHugePages(size_ + 1));
    char* end = at_ + want;
    if (from >= end) return;
    try {
        backing_ = std::thread([from, end] { ::madvise(from, static_cast<size_t>(end - from), MADV_POPULATE_WRITE); });
    } catch (const std::system_error&) {
        // No thread: the copies fault the pages in as they reach them.
    }
#else
    (void)had;
#endif
}

void HugeBuffer::append(std::string_view bytes) {
    if (bytes.size() > SIZE_MAX / 4 - size_) throw std::bad_alloc();
    const size_t need = size_ + bytes.size();
    // The buffer doubles (by at most kLargestStep) once less than half a
    // step is left, so that the pages it adds are backed before the copies
    // reach them.
    const size_t step = std::clamp(mapped_, kHugePage, kLargestStep);
    if (need > mapped_ || mapped_ - need < step / 2) growTo(wholeHugePages(std::max(need, mapped_ + step)));
    if (!bytes.empty()) std::memcpy(at_ + size_, bytes.data(), bytes.size());
    size_ = need;
}
