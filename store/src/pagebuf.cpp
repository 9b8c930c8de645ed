// The page buffer of the open database.
#include "pagebuf.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "hugemem.h"

namespace strovane {
namespace {

// Memory of page buffers: slabs of pages, taken and given back page by page.
// Memory the process already touched costs no allocation and no page faults
// when the next call or batch reuses it; once every page is back, the slabs
// beyond the buffer's bound (beyond a smaller spare at a batch's end and at
// close) are released.
// A slab: kSlabPages pages mapped at once, on a boundary of its size and
// advised as a huge page, its memory populated (one system call instead of
// a page fault for every page on first use). On virtual machines the first
// write to each fresh 4 KiB page of memory costs many microseconds; a huge
// page is backed in one step.
class Slab {
public:
    // huge false: ordinary pages, backed as they are first written (the
    // pool's first slab, all that small changes use; see flMapHuge).
    explicit Slab(bool huge) : pages_(static_cast<PageBuffer::Page*>(flMapHuge(kBytes, huge, huge))) {}
    ~Slab() { flUnmapHuge(pages_, kBytes); }
    Slab(Slab&& other) noexcept : pages_(std::exchange(other.pages_, nullptr)) {}
    Slab& operator=(Slab&&) = delete;
    Slab(const Slab&) = delete;
    Slab& operator=(const Slab&) = delete;
    PageBuffer::Page* pages() const { return pages_; }

    static constexpr size_t kPages = 512;  // 2 MiB, a huge page
    static constexpr size_t kBytes = kPages * sizeof(PageBuffer::Page);

private:
    PageBuffer::Page* pages_ = nullptr;
};

class PagePool {
public:
    PageBuffer::Page* take() {
        if (free_.empty()) {
            slabs_.emplace_back(!slabs_.empty());
            PageBuffer::Page* slab = slabs_.back().pages();
            for (size_t i = kSlabPages; i > 0; --i) free_.push_back(slab + (i - 1));
        }
        PageBuffer::Page* page = free_.back();
        free_.pop_back();
        return page;
    }
    void give(PageBuffer::Page* page) { free_.push_back(page); }
    // When no page is in use, keeps whole slabs up to `keep` bytes and
    // releases the others.
    void trim(size_t keep) {
        if (free_.size() != slabs_.size() * kSlabPages) return;
        const size_t kept = std::min(slabs_.size(), keep / Slab::kBytes);
        if (kept == slabs_.size()) return;
        while (slabs_.size() > kept) slabs_.pop_back();
        free_.clear();
        for (const Slab& slab : slabs_)
            for (size_t i = kSlabPages; i > 0; --i) free_.push_back(slab.pages() + (i - 1));
    }

private:
    static constexpr size_t kSlabPages = Slab::kPages;
    std::vector<Slab> slabs_;
    std::vector<PageBuffer::Page*> free_;
};

PagePool& pool() {
    static auto* p = new PagePool;
    return *p;
}

void givePagesBack(std::map<uint64_t, PageBuffer::Page*>& pages) {
    for (auto& entry : pages) pool().give(entry.second);
    pages.clear();
    pool().trim(kPageBufferBound);
}

}  // namespace

void flTrimSparePages(size_t keep) { pool().trim(keep); }

namespace {
std::atomic<size_t> gBound{kPageBufferBound};
}

size_t flPageBufferBound() { return gBound; }
void flSetPageBufferBound(size_t bytes) { gBound = bytes; }

PageBuffer::~PageBuffer() { givePagesBack(pages_); }

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : active_(other.active_),
      size_(other.size_),
      diskSize_(other.diskSize_),
      pages_(std::move(other.pages_)),
      index_(std::move(other.index_)) {
    other.pages_.clear();
    other.index_.clear();
    other.active_ = false;
}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept {
    if (this != &other) {
        givePagesBack(pages_);
        active_ = other.active_;
        size_ = other.size_;
        diskSize_ = other.diskSize_;
        pages_ = std::move(other.pages_);
        index_ = std::move(other.index_);
        other.pages_.clear();
        other.index_.clear();
        other.active_ = false;
    }
    return *this;
}

void PageBuffer::begin(uint64_t diskSize) {
    givePagesBack(pages_);
    index_.clear();
    active_ = true;
    size_ = diskSize;
    diskSize_ = diskSize;
}

const PageBuffer::Page* PageBuffer::find(uint64_t page) const { return heldPage(page); }

void PageBuffer::Index::set(uint64_t page, Page* data) {
    const auto c = static_cast<size_t>(page / kChunk);
    if (c >= chunks_.size()) chunks_.resize(c + 1);
    if (!chunks_[c]) chunks_[c] = std::make_unique<Chunk>(Chunk{});
    (*chunks_[c])[page % kChunk] = data;
}

void PageBuffer::link(uint64_t page, Page* data) {
    index_.set(page, data);
    pages_[page] = data;
}

PageBuffer::Page& PageBuffer::touch(uint64_t page, bool& fresh) {
    if (Page* held = heldPage(page)) {
        fresh = false;
        return *held;
    }
    fresh = true;
    // A fresh page's bytes are left as the pool has them: the caller
    // fills what lies below the size.
    Page* data = pool().take();
    link(page, data);
    return *data;
}

void PageBuffer::put(uint64_t offset, const uint8_t* src, size_t n) {
    size_t done = 0;
    while (done < n) {
        const uint64_t at = offset + done;
        const uint64_t page = at / kPageSize;
        const size_t in = static_cast<size_t>(at % kPageSize);
        const size_t take = std::min(n - done, size_t(kPageSize) - in);
        Page* held = heldPage(page);
        if (!held) throw std::out_of_range("PageBuffer::put: page not held");
        std::memcpy(held->data() + in, src + done, take);
        done += take;
    }
    size_ = std::max(size_, offset + n);
}

void PageBuffer::cut(uint64_t newSize) {
    const uint64_t keep = (newSize + kPageSize - 1) / kPageSize;  // pages still (partly) inside
    std::map<uint64_t, Page*> dropped;
    dropped.insert(std::make_move_iterator(pages_.lower_bound(keep)),
                   std::make_move_iterator(pages_.end()));
    pages_.erase(pages_.lower_bound(keep), pages_.end());
    for (const auto& entry : dropped) unlink(entry.first);
    givePagesBack(dropped);
    if (newSize % kPageSize != 0) {
        if (Page* last = heldPage(newSize / kPageSize)) {
            const size_t in = static_cast<size_t>(newSize % kPageSize);
            std::memset(last->data() + in, 0, kPageSize - in);
        }
    }
    size_ = newSize;
}

void PageBuffer::dropFrom(uint64_t first) { dropRange(first, UINT64_MAX); }

void PageBuffer::dropRange(uint64_t first, uint64_t last) {
    for (auto it = pages_.lower_bound(first); it != pages_.end() && it->first < last;) {
        pool().give(it->second);
        unlink(it->first);
        it = pages_.erase(it);
    }
}

void PageBuffer::moveRange(uint64_t first, uint64_t last, PageBuffer& to) {
    for (auto it = pages_.lower_bound(first); it != pages_.end() && it->first < last;) {
        if (Page* old = to.heldPage(it->first)) pool().give(old);
        to.link(it->first, it->second);
        unlink(it->first);
        it = pages_.erase(it);
    }
}

void PageBuffer::absorb(PageBuffer& from) {
    for (auto& [page, data] : from.pages_) {
        if (Page* old = heldPage(page)) pool().give(old);
        link(page, data);
    }
    from.pages_.clear();
    from.clear();
}

void PageBuffer::clear() {
    givePagesBack(pages_);
    index_.clear();
    active_ = false;
    size_ = 0;
    diskSize_ = 0;
}

}  // namespace strovane
