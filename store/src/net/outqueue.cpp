// A server connection's queue of frames to send.
#include "net/outqueue.h"

#include <algorithm>

#include "net/tls.h"

namespace strovane {

namespace {
// Bytes offered to one write: one TLS record. Small frames are joined up
// to this size, so that a burst of short answers goes out in few records.
constexpr size_t kPiece = 16384;
}  // namespace

bool OutQueue::push(std::string frame) {
    std::lock_guard lock(m_);
    if (full_) return false;
    if (bytes_ + frame.size() > kOutQueueLimit && bytes_ >= kOutQueueSmall) {
        full_ = true;
        return false;
    }
    bytes_ += frame.size();
    if (chunks_.size() >= 2 && chunks_.back().size() + frame.size() <= kPiece)
        chunks_.back().append(frame);
    else
        chunks_.push_back(std::move(frame));
    return true;
}

bool OutQueue::flush(TlsStream& tls) {
    for (;;) {
        const char* data = nullptr;
        size_t n = 0;
        {
            std::lock_guard lock(m_);
            if (chunks_.empty()) return true;
            // Only this thread removes or changes the first chunk: its bytes
            // stay where they are while the write runs unlocked.
            const std::string& first = chunks_.front();
            data = first.data() + offset_;
            n = std::min(first.size() - offset_, kPiece);
        }
        const long r = tls.writeSome(data, n);
        if (r < 0) return false;
        std::lock_guard lock(m_);
        if (r == 0) {
            if (!refused_) {
                refused_ = true;
                refusedAt_ = Clock::now();
            }
            return true;
        }
        offset_ += static_cast<size_t>(r);
        bytes_ -= static_cast<size_t>(r);
        refused_ = false;
        if (offset_ == chunks_.front().size()) {
            chunks_.pop_front();
            offset_ = 0;
        }
    }
}

size_t OutQueue::size() const {
    std::lock_guard lock(m_);
    return bytes_;
}

bool OutQueue::full() const {
    std::lock_guard lock(m_);
    return full_;
}

OutQueue::Clock::duration OutQueue::refusedFor(Clock::time_point now) const {
    std::lock_guard lock(m_);
    return refused_ && bytes_ > 0 ? now - refusedAt_ : Clock::duration::zero();
}

}  // namespace strovane
