// Frames, their reassembly and the login field.
#include "net/wire.h"

#include <algorithm>

#include "format.h"
#include "trace.h"

namespace strovane {

namespace {
constexpr char kLoginKey[] = "lakzunbotipmexvo";
}

std::string flnFrame(uint8_t type, std::string_view payload) {
    std::string f;
    f.reserve(kHeaderSize + payload.size());
    f.push_back(static_cast<char>(type));
    flnPut32(f, static_cast<int32_t>(payload.size()));
    f.append(payload);
    return f;
}

void flnPut32(std::string& out, int32_t v) {
    uint8_t b[4];
    putI32(b, v);
    out.append(reinterpret_cast<const char*>(b), 4);
}

int32_t flnGet32(std::string_view in, size_t offset) {
    return getI32(reinterpret_cast<const uint8_t*>(in.data()) + offset);
}

void flnXorPassword(uint8_t out[kLoginFieldSize], std::string_view password) {
    const size_t n = std::min(kLoginFieldSize, password.size());
    for (size_t i = 0; i < kLoginFieldSize; ++i)
        out[i] = i < n ? static_cast<uint8_t>(password[i] ^ kLoginKey[i]) : 0;
}

int flnCheckPassword(const uint8_t field[kLoginFieldSize], std::string_view password) {
    uint8_t want[kLoginFieldSize];
    flnXorPassword(want, password);
    uint8_t diff = 0;
    for (size_t i = 0; i < kLoginFieldSize; ++i) diff |= static_cast<uint8_t>(field[i] ^ want[i]);
    return diff == 0 ? 0 : 1;
}

bool FrameAssembler::feed(const uint8_t* p, size_t n, const Dispatch& dispatch) {
    if (broken_) return false;
    const auto left = [&n] { return static_cast<int32_t>(n); };
    flTrace("~ffnGetData(%i)", left());
    // Hands on the whole frame in frame_ from the path named by `path`
    // (1 completed header, 2 partial frame, 3 fresh frame), starts a fresh
    // frame, then consumes the `used` input bytes that ended the frame.
    const auto deliver = [&](char path, size_t used) {
        std::string frame;
        frame.swap(frame_);
        total_ = kHeaderSize;
        flTrace("~cm%cb~(%i)", path, left());
        dispatch(static_cast<uint8_t>(frame[0]), std::string_view(frame).substr(kHeaderSize));
        flTrace("~cm%ce~(%i)", path, left());
        flTrace("~20~(%i)", left());
        flTrace("~21~(%i)", left());
        p += used;
        n -= used;
    };
    // The payload length of the header in frame_; false (the stream is
    // broken) when it is negative or above the limit.
    const auto learnLength = [&](int32_t& length) {
        length = getI32(reinterpret_cast<const uint8_t*>(frame_.data()) + 1);
        const int64_t typeMost = typeLimit_ ? typeLimit_(static_cast<uint8_t>(frame_[0])) : int64_t{INT32_MAX};
        if (length >= 0 && static_cast<uint32_t>(length) <= max_ && length <= typeMost) return true;
        flTrace("~bad length~(%i) of type %u", length, static_cast<unsigned>(static_cast<uint8_t>(frame_[0])));
        broken_ = true;
        frame_.clear();
        total_ = kHeaderSize;
        return false;
    };
    // The head check's first look, at the header alone (type and length);
    // false (the stream is broken) when it refuses the frame already.
    const auto firstLook = [&](int32_t length) {
        checkAt_ = 0;
        if (!headCheck_) return true;
        const int64_t want = headCheck_(static_cast<uint8_t>(frame_[0]), static_cast<uint32_t>(length), {});
        if (want < 0 || want > length) {
            flTrace("~bad head~ of type %u", static_cast<unsigned>(static_cast<uint8_t>(frame_[0])));
            broken_ = true;
            frame_.clear();
            total_ = kHeaderSize;
            return false;
        }
        checkAt_ = static_cast<size_t>(want);
        return true;
    };
    // Stops the stream: the frame being gathered is dropped.
    const auto breakStream = [&] {
        broken_ = true;
        frame_.clear();
        total_ = kHeaderSize;
        checkAt_ = 0;
    };
    // The head check's look at the payload held so far, when one is due:
    // false (the stream is broken) when the frame is refused, or when the
    // check wants to see more bytes than the frame has.
    const auto headOk = [&] {
        while (checkAt_ > 0) {
            const size_t have = frame_.size() - kHeaderSize;
            const size_t length = total_ - kHeaderSize;
            if (have < checkAt_) return true;
            const int64_t want = headCheck_(static_cast<uint8_t>(frame_[0]), static_cast<uint32_t>(length),
                                            std::string_view(frame_).substr(kHeaderSize));
            if (want < 0 || static_cast<uint64_t>(want) > length) {
                flTrace("~bad head~ of type %u", static_cast<unsigned>(static_cast<uint8_t>(frame_[0])));
                breakStream();
                return false;
            }
            checkAt_ = static_cast<size_t>(want) > have ? static_cast<size_t>(want) : 0;
        }
        return true;
    };
    // Copies k input bytes into frame_; take() also consumes them.
    const auto copy = [&](size_t k) { frame_.append(reinterpret_cast<const char*>(p), k); };
    const auto take = [&](size_t k) {
        copy(k);
        p += k;
        n -= k;
    };
    // Memory grows with the bytes that arrive, not with the length the
    // peer announced.
    const auto start = [&](int32_t length) {
        total_ = kHeaderSize + static_cast<size_t>(length);
        frame_.reserve(std::min<size_t>(total_, 65536));
    };
    while (n > 0) {
        flTrace("~1~(%i)", left());
        if (frame_.empty()) {
            flTrace("~2~(%i)", left());
            if (n < kHeaderSize) {
                copy(n);
                flTrace("~3~(%i)", left());
                break;
            }
            frame_.assign(reinterpret_cast<const char*>(p), kHeaderSize);
            int32_t length;
            if (!learnLength(length) || !firstLook(length)) return false;
            frame_.clear();
            if (length == 0) {
                flTrace("~4~(%i)", left());
                copy(kHeaderSize);
                deliver('3', kHeaderSize);
                continue;
            }
            start(length);
            flTrace("~5~(%i)", left());
            if (n < total_) {
                copy(n);
                flTrace("~7~(%i)", left());
                if (!headOk()) return false;
                break;
            }
            copy(total_);
            flTrace("~6~(%i)", left());
            if (!headOk()) return false;
            deliver('3', total_);
            continue;
        }
        flTrace("~9~(%i)", left());
        const size_t missing = total_ - frame_.size();
        if (n < missing) {
            flTrace("~10~(%i)", left());
            copy(n);
            flTrace("~11~(%i)", left());
            flTrace("~12~(%i)", left());
            if (total_ > kHeaderSize && !headOk()) return false;
            break;
        }
        flTrace("~13~(%i)", left());
        if (total_ == kHeaderSize) {
            flTrace("~14~(%i)", left());
            take(missing);
            int32_t length;
            if (!learnLength(length) || !firstLook(length)) return false;
            if (length == 0) {
                flTrace("~16~(%i)", left());
                deliver('1', 0);
                continue;
            }
            start(length);
            flTrace("~17~(%i)", left());
            if (n < static_cast<size_t>(length)) {
                copy(n);
                if (!headOk()) return false;
                break;
            }
            copy(static_cast<size_t>(length));
            if (!headOk()) return false;
            deliver('1', static_cast<size_t>(length));
            continue;
        }
        copy(missing);
        flTrace("~18~(%i)", left());
        if (!headOk()) return false;
        deliver('2', missing);
    }
    return true;
}

std::string FrameAssembler::takeHeld() {
    std::string rest;
    rest.swap(frame_);
    total_ = kHeaderSize;
    checkAt_ = 0;
    return rest;
}

}  // namespace strovane
