// The journal's output of one change, collected before it is written: its
// header and record heads (kept here), and the saved pages, which are
// either copied in or, when the database's mapping holds them, referred to
// where they are and written from there (one copy of every saved page less,
// and no buffer of their size). Written in order with one gather write.
#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace strovane {

class JournalOut {
public:
    bool empty() const { return spans_.empty(); }
    // Bytes collected.
    size_t size() const { return bytes_; }
    // Adds a copy of n bytes.
    void copy(const uint8_t* p, size_t n) {
        if (n == 0) return;
        if (!spans_.empty() && spans_.back().owned) spans_.back().n += n;
        else spans_.push_back(Span{true, own_.size(), nullptr, n});
        own_.insert(own_.end(), p, p + n);
        bytes_ += n;
    }
    // Adds n bytes that stay where they are, unchanged, until written.
    void refer(const uint8_t* p, size_t n) {
        if (n == 0) return;
        spans_.push_back(Span{false, 0, p, n});
        bytes_ += n;
    }
    // The copied bytes from the first one on (the header, when it was
    // added first), to be changed before they are written.
    uint8_t* copied() { return own_.data(); }
    void reserveCopies(size_t n) { own_.reserve(n); }
    // The buffers in order, for one gather write.
    std::vector<::iovec> buffers() {
        std::vector<::iovec> out;
        out.reserve(spans_.size());
        for (const Span& s : spans_)
            out.push_back(::iovec{s.owned ? own_.data() + s.at : const_cast<uint8_t*>(s.p), s.n});
        return out;
    }
    void clear() {
        own_.clear();
        spans_.clear();
        bytes_ = 0;
    }

private:
    struct Span {
        bool owned;          // in own_ at `at`, else at p
        size_t at;
        const uint8_t* p;
        size_t n;
    };
    std::vector<uint8_t> own_;
    std::vector<Span> spans_;
    size_t bytes_ = 0;
};

}  // namespace strovane
