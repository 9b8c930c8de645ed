// Gathered sequential output: runs collected, merged and written together.
#include "gather.h"

#include <cstring>

namespace strovane {

GatherWriter::GatherWriter(DiskFile& out, uint64_t at) : out_(out), at_(at), end_(at) {
    runs_.reserve(kMaxRuns);
    copies_.reserve(kCopyBytes);
}

void GatherWriter::addRun(const uint8_t* p, size_t n) {
    if (n == 0) return;
    if (!runs_.empty()) {
        ::iovec& last = runs_.back();
        if (static_cast<const uint8_t*>(last.iov_base) + last.iov_len == p) {
            last.iov_len += n;
            bytes_ += n;
            end_ += n;
            if (bytes_ >= kMaxBytes) flush();
            return;
        }
    }
    if (runs_.size() == kMaxRuns) flush();
    runs_.push_back(::iovec{const_cast<uint8_t*>(p), n});
    bytes_ += n;
    end_ += n;
    if (bytes_ >= kMaxBytes) flush();
}

void GatherWriter::addBorrowed(const uint8_t* p, size_t n) {
    addRun(p, n);
}

void GatherWriter::addCopy(const uint8_t* p, size_t n) {
    if (n == 0) return;
    // The copies' storage must not move under the runs that point into it,
    // and the copy must not be let go by a flush before its run is added.
    if (copies_.size() + n > copies_.capacity() || runs_.size() == kMaxRuns) {
        flush();
        if (n > copies_.capacity()) copies_.reserve(n);
    }
    uint8_t* at = copies_.data() + copies_.size();
    copies_.insert(copies_.end(), p, p + n);
    addRun(at, n);
}

void GatherWriter::flush() {
    if (!runs_.empty()) out_.writeAt(at_, runs_.data(), runs_.size());
    runs_.clear();
    at_ = end_;
    bytes_ = 0;
    // A copy larger than the usual storage is not kept for the next ones.
    if (copies_.capacity() > kCopyBytes) std::vector<uint8_t>().swap(copies_);  // `= {}` would keep it
    copies_.clear();
    if (copies_.capacity() < kCopyBytes) copies_.reserve(kCopyBytes);
}

}  // namespace strovane
