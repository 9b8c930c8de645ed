// The page buffer of the open database: the changes of one library call (or
// of a whole batch) held in memory as 4 KiB pages of the file's new content,
// plus the file's new size. Reads of the open database see the buffer over
// the file. When the call or batch ends (or the buffer passes its bound) the
// journal saves the old content of the changed pages under one sync, and the
// pages are written out in file order, each run of adjacent pages in one
// system call, followed by at most one cut of the file.
//
// The buffer itself never touches the file: its owner (StoreFile) reads the
// pages it has to complete and performs the writes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace strovane {

inline constexpr uint32_t kPageSize = 4096;
// Most bytes of changed pages held before they are written out early (under
// the same journal) inside a call or batch.
inline constexpr size_t kPageBufferBound = size_t(64) << 20;

// The bound in force (kPageBufferBound unless a test lowers it).
size_t flPageBufferBound();
void flSetPageBufferBound(size_t bytes);

class PageBuffer {
public:
    using Page = std::array<uint8_t, kPageSize>;

    // The held pages by number, for lookups by every change and read
    // without walking the map: a table of chunks of 512 entries, each made
    // when a page in its range is first held. A buffer that holds the head
    // and a page at the end of a large file takes two chunks, not an entry
    // for every page between (a run of 100 MB would zero and grow 200 KB of
    // entries at every call and batch end otherwise).
    class Index {
    public:
        Page* get(uint64_t page) const {
            const uint64_t c = page / kChunk;
            if (c >= chunks_.size() || !chunks_[c]) return nullptr;
            return (*chunks_[c])[page % kChunk];
        }
        void set(uint64_t page, Page* data);
        void unset(uint64_t page) {
            const uint64_t c = page / kChunk;
            if (c < chunks_.size() && chunks_[c]) (*chunks_[c])[page % kChunk] = nullptr;
        }
        void clear() { chunks_.clear(); }

    private:
        static constexpr size_t kChunk = 512;
        using Chunk = std::array<Page*, kChunk>;
        std::vector<std::unique_ptr<Chunk>> chunks_;
    };

    PageBuffer() = default;
    ~PageBuffer();
    PageBuffer(PageBuffer&& other) noexcept;
    PageBuffer& operator=(PageBuffer&& other) noexcept;
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    // True while changes are held (the file's size counts as a change).
    bool active() const { return active_; }
    // Starts holding changes of a file whose size on disk is diskSize.
    void begin(uint64_t diskSize);
    // The file's size with the held changes.
    uint64_t size() const { return size_; }
    // The file's size on disk when the buffer began.
    uint64_t diskSize() const { return diskSize_; }
    size_t bytes() const { return pages_.size() * size_t(kPageSize); }
    // The held pages by number (the pages belong to a process-wide pool).
    const std::map<uint64_t, Page*>& pages() const { return pages_; }

    // The page's buffer, or nullptr when it holds no change.
    const Page* find(uint64_t page) const;
    // The page's buffer for a change; `fresh` tells that it was just made
    // (its bytes undefined): the caller fills in the file's bytes it keeps.
    Page& touch(uint64_t page, bool& fresh);
    // Copies n bytes to offset (pages must have been touched and completed
    // by the caller) and grows the size to cover them.
    void put(uint64_t offset, const uint8_t* src, size_t n);
    // Cuts the file: pages behind newSize are dropped, the tail of the page
    // holding it is zeroed.
    void cut(uint64_t newSize);
    // Forgets every change (its pages are kept for reuse, up to the bound).
    void clear();
    // Gives back every page from number `first` on (the size stays).
    void dropFrom(uint64_t first);
    // Gives back the pages numbered first .. last - 1 (the size stays).
    void dropRange(uint64_t first, uint64_t last);
    // Moves the pages numbered first .. last - 1 into `to` (sizes stay).
    void moveRange(uint64_t first, uint64_t last, PageBuffer& to);
    // Takes over every page of `from` (replacing pages of the same number);
    // `from` is left empty.
    void absorb(PageBuffer& from);

private:
    // The page's buffer, or nullptr.
    Page* heldPage(uint64_t page) const { return index_.get(page); }
    // Adds or replaces a page in both the map and the index.
    void link(uint64_t page, Page* data);
    // Removes a page from the index (the map is the caller's).
    void unlink(uint64_t page) { index_.unset(page); }

    bool active_ = false;
    uint64_t size_ = 0;
    uint64_t diskSize_ = 0;
    std::map<uint64_t, Page*> pages_;  // in file order, for writing out
    // The same pages by number (nullptr: not held).
    Index index_;
};

// Of the memory kept for page buffers, when none is in use, keeps whole
// slabs up to keep bytes (at the end of a batch, at close).
void flTrimSparePages(size_t keep);

}  // namespace strovane
