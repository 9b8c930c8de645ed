// The page buffer of the open database.
#include "pagebuf.h"

#include <algorithm>
#include <cstring>

namespace strovane {

void PageBuffer::begin(uint64_t diskSize) {
    pages_.clear();
    active_ = true;
    size_ = diskSize;
    diskSize_ = diskSize;
}

const PageBuffer::Page* PageBuffer::find(uint64_t page) const {
    auto it = pages_.find(page);
    return it == pages_.end() ? nullptr : it->second.get();
}

PageBuffer::Page& PageBuffer::touch(uint64_t page, bool& fresh) {
    auto [it, inserted] = pages_.try_emplace(page);
    fresh = inserted;
    if (inserted) it->second = std::make_unique<Page>(Page{});
    return *it->second;
}

void PageBuffer::put(uint64_t offset, const uint8_t* src, size_t n) {
    size_t done = 0;
    while (done < n) {
        const uint64_t at = offset + done;
        const uint64_t page = at / kPageSize;
        const size_t in = static_cast<size_t>(at % kPageSize);
        const size_t take = std::min(n - done, size_t(kPageSize) - in);
        std::memcpy(pages_.at(page)->data() + in, src + done, take);
        done += take;
    }
    size_ = std::max(size_, offset + n);
}

void PageBuffer::cut(uint64_t newSize) {
    const uint64_t keep = (newSize + kPageSize - 1) / kPageSize;  // pages still (partly) inside
    pages_.erase(pages_.lower_bound(keep), pages_.end());
    if (newSize % kPageSize != 0) {
        auto it = pages_.find(newSize / kPageSize);
        if (it != pages_.end()) {
            const size_t in = static_cast<size_t>(newSize % kPageSize);
            std::memset(it->second->data() + in, 0, kPageSize - in);
        }
    }
    size_ = newSize;
}

void PageBuffer::clear() {
    pages_.clear();
    active_ = false;
    size_ = 0;
    diskSize_ = 0;
}

}  // namespace strovane
