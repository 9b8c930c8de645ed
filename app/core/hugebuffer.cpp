// The huge-page byte buffer (see hugebuffer.h).
#include "core/hugebuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

size_t wholeHugePages(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

HugeBuffer::~HugeBuffer() { clear(); }

HugeBuffer::HugeBuffer(HugeBuffer&& other) noexcept
    : at_(std::exchange(other.at_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

HugeBuffer& HugeBuffer::operator=(HugeBuffer&& other) noexcept {
    if (this != &other) {
        clear();
        at_ = std::exchange(other.at_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
    }
    return *this;
}

void HugeBuffer::clear() noexcept {
    if (at_) ::munmap(at_, mapped_);
    at_ = nullptr;
    size_ = 0;
    mapped_ = 0;
}

void HugeBuffer::append(std::string_view bytes) {
    if (bytes.size() > mapped_ - size_) {
        if (bytes.size() > SIZE_MAX / 4 - size_) throw std::bad_alloc();
        const size_t want = wholeHugePages(std::max(mapped_ * 2, size_ + bytes.size()));
        void* m = at_ ? ::mremap(at_, mapped_, want, MREMAP_MAYMOVE)
                      : ::mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) throw std::bad_alloc();
        // Advice only: without huge pages the buffer works the same.
        ::madvise(m, want, MADV_HUGEPAGE);
        at_ = static_cast<char*>(m);
        mapped_ = want;
    }
    if (!bytes.empty()) std::memcpy(at_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
}
