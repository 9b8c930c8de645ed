// The zip entry reader (see zipread.h).
#include "zipread.h"

#include <zlib.h>

#include <stdexcept>

namespace {

// Finds one named entry in a zip archive held in memory and returns its unpacked bytes.
// zipReadEntry starts from the end record that zrFindEnd locates, walks the central directory it
// points to, and follows the matching entry to its local header and data. Deflated data goes
// through zrInflate and stored data is copied; both must then match the directory's checksum.
// Numbers are read through zrRead, which checks bounds, and failures leave through zrFail as
// std::runtime_error.
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
constexpr size_t kMaxComment = 0xffff;

[[noreturn]] void zrFail(const std::string& reason) { throw std::runtime_error(reason); }

// Little-endian numbers at offset, checked against the archive's end.
uint32_t zrRead(std::string_view zip, uint64_t offset, int bytes) {
    // The offset is compared first so that the subtraction cannot wrap. With 100 bytes in the
    // archive, offset 98 and 4 bytes wanted, 100 - 98 = 2 is less than 4 and the read fails.
    if (offset > zip.size() || zip.size() - offset < static_cast<uint64_t>(bytes))
        zrFail("The archive is damaged (a record lies outside the file).");
    uint32_t value = 0;
    // Runs from the highest byte down, so the bytes 50 4b 05 06 give 0x06054b50.
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(zip[static_cast<size_t>(offset) + static_cast<size_t>(i)]);
    return value;
}

// The offset of the end-of-directory record, searched from the back.
uint64_t zrFindEnd(std::string_view zip) {
    if (zip.size() < kEndSize) zrFail("The file is not a zip archive.");
    const uint64_t last = zip.size() - kEndSize;
    // A comment of up to 65535 bytes may follow the end record, so its start cannot lie further
    // back than that.
    const uint64_t first = last > kMaxComment ? last - kMaxComment : 0;
    // Comparing before the decrement lets the unsigned at reach first, even when that is 0, and
    // still end the loop.
    for (uint64_t at = last + 1; at-- > first;)
        if (zrRead(zip, at, 4) == kEndSignature) return at;
    zrFail("The file is not a zip archive.");
}

std::string zrInflate(std::string_view packed, uint64_t size) {
    std::string out(static_cast<size_t>(size), '\0');
    z_stream z{};
    // Negative window bits select raw deflate data: zip entries carry no zlib header or trailer.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) zrFail("The archive cannot be unpacked.");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    // One spare byte shows an entry that inflates to more than it says.
    std::string spare(1, '\0');
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int rc = inflate(&z, Z_FINISH);
    // out is full but the stream has not ended. A byte written to spare makes total_out size + 1,
    // which the check below refuses.
    if (rc == Z_BUF_ERROR && z.avail_out == 0) {
        z.next_out = reinterpret_cast<Bytef*>(spare.data());
        z.avail_out = 1;
        rc = inflate(&z, Z_FINISH);
    }
    const uint64_t produced = z.total_out;
    inflateEnd(&z);
    if (rc != Z_STREAM_END || produced != size) zrFail("The archive is damaged (an entry does not unpack).");
    return out;
}

}  // namespace

std::string zipReadEntry(std::string_view zip, std::string_view name) {
    const uint64_t end = zrFindEnd(zip);
    const uint32_t entries = zrRead(zip, end + 10, 2);
    const uint32_t dirSize = zrRead(zip, end + 12, 4);
    const uint32_t dirOffset = zrRead(zip, end + 16, 4);
    if (dirOffset == 0xffffffffu || entries == 0xffffu) zrFail("Zip archives of this size are not supported.");
    // Added in 64 bits, because the sum of two 32-bit values could wrap and pass the test.
    if (static_cast<uint64_t>(dirOffset) + dirSize > end) zrFail("The archive is damaged (its directory).");

    uint64_t at = dirOffset;
    for (uint32_t i = 0; i < entries; ++i) {
        if (zrRead(zip, at, 4) != kCentralSignature) zrFail("The archive is damaged (its directory).");
        const uint32_t flags = zrRead(zip, at + 8, 2);
        const uint32_t method = zrRead(zip, at + 10, 2);
        const uint32_t crc = zrRead(zip, at + 16, 4);
        // Both sizes come from the directory, since a local header may hold zeros when its archive
        // was written as a stream.
        const uint32_t packedSize = zrRead(zip, at + 20, 4);
        const uint32_t size = zrRead(zip, at + 24, 4);
        const uint32_t nameLength = zrRead(zip, at + 28, 2);
        const uint32_t extraLength = zrRead(zip, at + 30, 2);
        const uint32_t commentLength = zrRead(zip, at + 32, 2);
        const uint32_t localOffset = zrRead(zip, at + 42, 4);
        const uint64_t nameAt = at + kCentralSize;
        if (nameAt + nameLength > end) zrFail("The archive is damaged (its directory).");
        // Moved on before the name is compared, so that continue lands on the next header. A step
        // past the archive's end is caught by the next zrRead.
        at = nameAt + nameLength + extraLength + commentLength;
        if (zip.substr(static_cast<size_t>(nameAt), nameLength) != name) continue;

        if (flags & 1u) zrFail("The archive is encrypted.");
        if (packedSize == 0xffffffffu || size == 0xffffffffu || localOffset == 0xffffffffu)
            zrFail("Zip archives of this size are not supported.");
        // Must come before zrInflate, which allocates size bytes at once.
        if (size > kZipMaxEntrySize) zrFail("The document is too large (above 64 MB of text).");
        if (method != 0 && method != 8) zrFail("The archive uses a packing method that cannot be read.");
        if (zrRead(zip, localOffset, 4) != kLocalSignature) zrFail("The archive is damaged (an entry's header).");
        // The local header has its own name and extra lengths, and its extra field may differ from
        // the directory's, so the data's start is worked out from these.
        const uint64_t dataAt =
            uint64_t{localOffset} + kLocalSize + zrRead(zip, localOffset + 26, 2) + zrRead(zip, localOffset + 28, 2);
        if (dataAt > zip.size() || zip.size() - dataAt < packedSize) zrFail("The archive is damaged (an entry is cut off).");
        const std::string_view packed = zip.substr(static_cast<size_t>(dataAt), packedSize);
        std::string data;
        if (method == 0) {
            if (packedSize != size) zrFail("The archive is damaged (an entry's size).");
            data.assign(packed);
        } else {
            data = zrInflate(packed, size);
        }
        uLong check = crc32(0L, Z_NULL, 0);
        // crc32 takes at most UINT_MAX bytes at once; entries stay below 64 MiB.
        check = crc32(check, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
        if (check != crc) zrFail("The archive is damaged (an entry's checksum).");
        return data;
    }
    zrFail("The archive holds no entry " + std::string(name) + ".");
}
