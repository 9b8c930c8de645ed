// The huge-page byte buffer (see hugebuffer.h).
#include "core/hugebuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
// The largest memory a buffer let go keeps for the next.
constexpr size_t kSpareBound = size_t(64) << 20;

size_t wholeHugePages(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

// The memory of the last buffer let go, for the next one: on the virtual
// machines the program runs on, memory the system hands out anew costs far
// more than the copies into it (a second import of a session reuses the
// first's).
struct Spare {
    std::mutex lock;
    char* at = nullptr;
    size_t mapped = 0;
};
Spare& spare() {
    static Spare s;
    return s;
}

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
    if (at_ && mapped_ <= kSpareBound) {
        Spare& s = spare();
        std::lock_guard<std::mutex> hold(s.lock);
        if (s.mapped < mapped_) {
            std::swap(s.at, at_);
            std::swap(s.mapped, mapped_);
        }
    }
    if (at_) ::munmap(at_, mapped_);
    at_ = nullptr;
    size_ = 0;
    mapped_ = 0;
}

void HugeBuffer::append(std::string_view bytes) {
    if (bytes.size() > mapped_ - size_) {
        if (bytes.size() > SIZE_MAX / 4 - size_) throw std::bad_alloc();
        const size_t want = wholeHugePages(std::max(mapped_ * 2, size_ + bytes.size()));
        if (!at_) {
            Spare& s = spare();
            std::lock_guard<std::mutex> hold(s.lock);
            at_ = std::exchange(s.at, nullptr);
            mapped_ = std::exchange(s.mapped, 0);
        }
        if (want > mapped_) {
            void* m = at_ ? ::mremap(at_, mapped_, want, MREMAP_MAYMOVE)
                          : ::mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (m == MAP_FAILED) throw std::bad_alloc();
            // Advice only: without huge pages the buffer works the same.
            ::madvise(m, want, MADV_HUGEPAGE);
            at_ = static_cast<char*>(m);
            mapped_ = want;
        }
    }
    if (!bytes.empty()) std::memcpy(at_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
}
