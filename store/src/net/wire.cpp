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
    flTrace("~ffnGetData(%i)", static_cast<int32_t>(n));
    while (n > 0) {
        flTrace("~1~(%i)", static_cast<int32_t>(n));
        if (frame_.empty()) flTrace("~2~(%i)", static_cast<int32_t>(n));
        else flTrace("~9~(%i)", static_cast<int32_t>(n));
        // Take what the frame being gathered still misses.
        const size_t take = std::min(n, total_ - frame_.size());
        frame_.append(reinterpret_cast<const char*>(p), take);
        p += take;
        n -= take;
        if (frame_.size() < total_) {
            flTrace(total_ == kHeaderSize ? "~3~(%i)" : "~7~(%i)", static_cast<int32_t>(n));
            break;
        }
        if (total_ == kHeaderSize) {
            // A header is complete: learn the frame's length.
            const int32_t length = getI32(reinterpret_cast<const uint8_t*>(frame_.data()) + 1);
            if (length < 0 || static_cast<uint32_t>(length) > max_) {
                flTrace("~bad length~(%i)", length);
                broken_ = true;
                frame_.clear();
                return false;
            }
            if (length > 0) {
                total_ = kHeaderSize + static_cast<size_t>(length);
                flTrace("~5~(%i)", static_cast<int32_t>(n));
                // Memory grows with the bytes that arrive, not with the
                // length the peer announced.
                frame_.reserve(std::min<size_t>(total_, 65536));
                continue;
            }
            flTrace("~4~(%i)", static_cast<int32_t>(n));
        } else {
            flTrace("~13~(%i)", static_cast<int32_t>(n));
        }
        // A whole frame.
        std::string frame;
        frame.swap(frame_);
        total_ = kHeaderSize;
        flTrace("~cm3b~(%i)", static_cast<int32_t>(n));
        dispatch(static_cast<uint8_t>(frame[0]), std::string_view(frame).substr(kHeaderSize));
        flTrace("~cm3e~(%i)", static_cast<int32_t>(n));
    }
    return true;
}

}  // namespace strovane
