// Stored-file contents and their compression.
#include "storedfile.h"

#include <zlib.h>

#include <cstring>

#include "format.h"
#include "state.h"

namespace strovane {
namespace {

// deflate never expands data by more than this factor in reverse: a stream
// that claims a larger inflated size than this bound allows is damaged, and
// no buffer is allocated for it.
constexpr uint64_t kMaxInflateRatio = 1100;

}  // namespace

bool flPackFile(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& content) {
    const uint64_t size = bytes.size();
    if (size > kMaxStoredFile) return false;
    // The stream must be smaller than the file: the destination is exactly
    // as large as the file, and zlib reports Z_BUF_ERROR when it does not fit.
    content.assign(size_t(size) + 8, 0);
    uLongf streamLen = static_cast<uLongf>(size);
    int rc = size == 0 ? Z_BUF_ERROR
                       : compress2(content.data() + 8, &streamLen, bytes.data(),
                                   static_cast<uLong>(size), Z_DEFAULT_COMPRESSION);
    if (rc == Z_OK && streamLen + 8 <= kMaxStoredContent) {
        putU32(content.data(), kTypeFileCompressed);
        putU32(content.data() + 4, static_cast<uint32_t>(size));
        content.resize(size_t(streamLen) + 8);
        return true;
    }
    if (size + 4 > kMaxStoredContent) {
        content.clear();
        return false;
    }
    content.resize(size_t(size) + 4);
    putU32(content.data(), kTypeFileRaw);
    if (size > 0) std::memcpy(content.data() + 4, bytes.data(), size_t(size));
    return true;
}

UnpackStatus flUnpackFile(const uint8_t* content, size_t n, std::vector<uint8_t>& out) {
    out.clear();
    if (n < 4) return UnpackStatus::notAFile;
    const uint32_t type = getU32(content);
    if (type == kTypeFileRaw) {
        out.assign(content + 4, content + n);
        return UnpackStatus::ok;
    }
    if (type != kTypeFileCompressed) return UnpackStatus::notAFile;
    if (n < 8) return UnpackStatus::damaged;
    const uint64_t size = getU32(content + 4);
    const uint64_t streamLen = n - 8;
    if (size > streamLen * kMaxInflateRatio + 1024) return UnpackStatus::damaged;
    out.resize(size_t(size));
    uLongf got = static_cast<uLongf>(size);
    // uncompress wants a non-null destination even for an empty file.
    uint8_t none = 0;
    int rc = uncompress(size > 0 ? out.data() : &none, &got, content + 8,
                        static_cast<uLong>(streamLen));
    if (rc != Z_OK || got != size) {
        out.clear();
        return UnpackStatus::damaged;
    }
    return UnpackStatus::ok;
}

ReadStatus flReadContent(int32_t id, std::vector<uint8_t>& out, std::string* why) {
    out.clear();
    // A client reads the server's element (flReadEl asks the server).
    if (id == 0 || (!flIsOpen() && !st().clientMode)) return ReadStatus::missing;
    uint32_t size = 0;
    ReadStatus status = flReadEl(id, size, why);
    if (status != ReadStatus::ok) return status;
    out.assign(st().buf.data(), st().buf.data() + size);
    flScramble(out.data(), out.size());
    return ReadStatus::ok;
}

}  // namespace strovane
