// A byte buffer for the bulk data of a long run (the records an import keeps
// while its source is open): held in huge pages where the system gives them,
// so that filling tens of megabytes takes a few page faults rather than
// thousands, and grown by remapping its pages, never by copying them. The
// memory of a buffer let go (up to 64 MiB) is kept for the next one.
#pragma once

#include <cstddef>
#include <string_view>

class HugeBuffer {
public:
    HugeBuffer() = default;
    ~HugeBuffer();
    HugeBuffer(HugeBuffer&& other) noexcept;
    HugeBuffer& operator=(HugeBuffer&& other) noexcept;
    HugeBuffer(const HugeBuffer&) = delete;
    HugeBuffer& operator=(const HugeBuffer&) = delete;

    // Appends bytes (std::bad_alloc when no memory can be had).
    void append(std::string_view bytes);
    // Lets the memory go (kept for the next buffer when it is not large).
    void clear() noexcept;

    const char* data() const { return at_; }
    size_t size() const { return size_; }
    std::string_view view(size_t offset, size_t n) const { return {at_ + offset, n}; }

private:
    char* at_ = nullptr;
    size_t size_ = 0;
    size_t mapped_ = 0;
};
