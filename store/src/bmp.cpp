// BMP reader.
#include "bmp.h"

#include "format.h"

namespace strovane {
namespace {

constexpr uint32_t kFileHeader = 14;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
constexpr uint64_t kMaxPixels = uint64_t(1) << 28;

// Scales a masked colour component to 8 bits.
uint32_t component(uint32_t value, uint32_t mask) {
    // Besides giving 0 for an absent component, this keeps the loop below from searching for a set
    // bit that does not exist.
    if (mask == 0) return 0;
    uint32_t shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    // The largest value the shifted mask can hold, which maps to 255. Mask 0x03E0 has shift 5 and
    // max 31, so a stored 16 becomes 16 * 255 / 31 = 131.
    const uint64_t max = mask >> shift;
    return static_cast<uint32_t>(((value & mask) >> shift) * 255 / max);
}

}  // namespace

// Works through the headers in file order, each check making the next reads or sums possible. The
// view points into file and copies no pixels, so file must outlive it. Use out only after true: a
// refused file may leave masks or palette fields already set.
bool flParseBmp(const uint8_t* file, size_t n, BmpView& out) {
    out = BmpView{};
    // 54 bytes cover the file header and the shortest info header, so the fixed fields below can
    // be read without further checks.
    if (n < kFileHeader + 40) return false;
    const uint64_t bitsAt = getU32(file + 10);
    const uint8_t* info = file + kFileHeader;
    const uint64_t infoAvail = n - kFileHeader;
    const uint32_t headerSize = getU32(info);
    if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124)
        return false;
    if (headerSize > infoAvail) return false;
    const int32_t width = getI32(info + 4);
    const int32_t height = getI32(info + 8);
    const uint16_t bitCount = getU16(info + 14);
    const uint32_t compression = getU32(info + 16);
    const uint32_t colorsUsed = getU32(info + 32);
    if (width <= 0 || height == 0 || height == INT32_MIN) return false;
    const uint64_t w = uint32_t(width);
    // Widened to 64 bits before the sign is turned, and the product below cannot overflow as both
    // factors stay under 2^31.
    const uint64_t h = height < 0 ? uint64_t(-int64_t(height)) : uint64_t(height);
    if (w * h > kMaxPixels) return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32)
        return false;
    if (compression != kBiRgb && compression != kBiBitfields) return false;
    if (compression == kBiBitfields && bitCount != 16 && bitCount != 32) return false;

    uint64_t tableAt = headerSize;  // from the start of the info header
    if (compression == kBiBitfields) {
        // Behind a 40-byte header the masks are 12 extra bytes that push the colour table back.
        // The longer headers hold them at the same offset 40, but inside their own size.
        if (headerSize == 40) {
            if (tableAt + 12 > infoAvail) return false;
            for (int i = 0; i < 3; ++i) out.masks[i] = getU32(info + 40 + 4 * i);
            tableAt += 12;
        } else {
            for (int i = 0; i < 3; ++i) out.masks[i] = getU32(info + 40 + 4 * i);
        }
    } else if (bitCount == 16) {
        out.masks[0] = 0x7C00;
        out.masks[1] = 0x03E0;
        out.masks[2] = 0x001F;
    } else if (bitCount == 32) {
        out.masks[0] = 0x00FF0000;
        out.masks[1] = 0x0000FF00;
        out.masks[2] = 0x000000FF;
    }
    uint64_t tableEnd = tableAt;
    if (bitCount <= 8) {
        const uint32_t maxColors = 1u << bitCount;
        if (colorsUsed > maxColors) return false;
        // A stored count of 0 means the full table: 16 entries, or 64 bytes, at 4 bits per pixel.
        out.paletteCount = colorsUsed == 0 ? maxColors : colorsUsed;
        tableEnd = tableAt + uint64_t(out.paletteCount) * 4;
        if (tableEnd > infoAvail) return false;
        out.palette = info + tableAt;
    }
    // The pixel rows lie behind the headers and the colour table and must be
    // in the data whole.
    if (bitsAt < kFileHeader + tableEnd || bitsAt > n) return false;
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which round up to 4
    // words, 16 bytes.
    const uint64_t rowBytes = (w * bitCount + 31) / 32 * 4;
    if (rowBytes * h > n - bitsAt) return false;

    out.headerWidth = width;
    out.headerHeight = height;
    out.width = static_cast<uint32_t>(w);
    out.height = static_cast<uint32_t>(h);
    out.bottomUp = height > 0;
    out.bitCount = bitCount;
    out.bits = file + bitsAt;
    out.rowBytes = rowBytes;
    return true;
}

// Makes no bounds check on x or y and relies on a view that flParseBmp accepted. Up to 8 bits the
// stored value is a palette index; above that it is the colour itself, and alpha is set to 0xFF in
// all cases.
uint32_t BmpView::pixel(uint32_t x, uint32_t y) const {
    // In a bottom-up picture of 10 rows, display row 0 is stored row 9.
    const uint64_t row = bottomUp ? uint64_t(height - 1 - y) : y;
    const uint8_t* p = bits + row * rowBytes;
    uint32_t index = 0;
    switch (bitCount) {
        // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 shifted right by 5. With
        // 4 bits, even x takes the high half of the byte.
        case 1: index = (p[x / 8] >> (7 - x % 8)) & 1; break;
        case 4: index = (p[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F; break;
        case 8: index = p[x]; break;
        case 16: {
            const uint32_t v = getU16(p + 2 * uint64_t(x));
            return 0xFF000000u | component(v, masks[0]) << 16 | component(v, masks[1]) << 8 |
                   component(v, masks[2]);
        }
        case 24: {
            const uint8_t* q = p + 3 * uint64_t(x);
            return 0xFF000000u | uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
        }
        // Only 32 bits can arrive here, as flParseBmp refuses all other counts.
        default: {
            const uint32_t v = getU32(p + 4 * uint64_t(x));
            return 0xFF000000u | component(v, masks[0]) << 16 | component(v, masks[1]) << 8 |
                   component(v, masks[2]);
        }
    }
    // An index past the colour table paints black.
    if (index >= paletteCount) return 0xFF000000u;
    const uint8_t* c = palette + 4 * index;
    return 0xFF000000u | uint32_t(c[2]) << 16 | uint32_t(c[1]) << 8 | c[0];
}

}  // namespace strovane
