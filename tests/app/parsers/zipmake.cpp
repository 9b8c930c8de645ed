// Zip archives made by the tests (see zipmake.h).
#include "zipmake.h"

#include <zlib.h>

#include <cstdint>

namespace kzmtest {
namespace {

// Builds zip archives in memory, with stored or deflated entries. Numbers go out byte by byte,
// lowest first, whatever the host's byte order, so put32 of 0x04034b50 gives 50 4b 03 04. zipOf
// grows the file part and the central directory side by side, then joins them and closes with the
// end record.
void put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>((v >> 8) & 0xff);
}
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

std::string deflateRaw(const std::string& data) {
    z_stream z{};
    // Negative window bits give a bare deflate stream without zlib header and checksum, which is
    // what method 8 in a zip entry holds.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is the upper limit for this input, so the one deflate call with Z_FINISH has
    // room to end the stream; the resize cuts off the rest.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries, bool deflated) {
    std::string zip, dir;
    for (const auto& [name, content] : entries) {
        const std::string packed = deflated ? deflateRaw(content) : content;
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
        // Taken before the local header is appended: after one stored entry "a.txt" of 2 bytes the
        // next offset is 30 + 5 + 2 = 37.
        const auto offset = static_cast<uint32_t>(zip.size());
        put32(zip, 0x04034b50);
        put16(zip, 20), put16(zip, 0), put16(zip, deflated ? 8 : 0), put16(zip, 0), put16(zip, 0);
        put32(zip, crc), put32(zip, static_cast<uint32_t>(packed.size())), put32(zip, static_cast<uint32_t>(content.size()));
        put16(zip, static_cast<uint32_t>(name.size())), put16(zip, 0);
        zip += name + packed;
        put32(dir, 0x02014b50);
        put16(dir, 20), put16(dir, 20), put16(dir, 0), put16(dir, deflated ? 8 : 0), put16(dir, 0), put16(dir, 0);
        put32(dir, crc), put32(dir, static_cast<uint32_t>(packed.size())), put32(dir, static_cast<uint32_t>(content.size()));
        put16(dir, static_cast<uint32_t>(name.size())), put16(dir, 0), put16(dir, 0), put16(dir, 0), put16(dir, 0);
        put32(dir, 0), put32(dir, offset);
        dir += name;
    }
    // The end record needs the directory's start, which is the archive's length before dir is
    // appended.
    const auto dirOffset = static_cast<uint32_t>(zip.size());
    zip += dir;
    put32(zip, 0x06054b50);
    put16(zip, 0), put16(zip, 0), put16(zip, static_cast<uint32_t>(entries.size())),
        put16(zip, static_cast<uint32_t>(entries.size()));
    put32(zip, static_cast<uint32_t>(dir.size())), put32(zip, dirOffset), put16(zip, 0);
    return zip;
}

}  // namespace kzmtest
