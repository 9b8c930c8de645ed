// A reader of stored BMP pictures: a 14-byte file header, an info header
// (BITMAPINFOHEADER or one of its longer successors), an optional colour
// table or colour masks, and uncompressed pixel rows of 1, 4, 8, 16, 24 or
// 32 bits, stored bottom-up (positive height) or top-down (negative height).
// Every header field is checked against the data before any pixel is read;
// pixels are then sampled straight from the stored rows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace strovane {

struct BmpView {
    int32_t headerWidth = 0;   // the width and height fields as stored
    int32_t headerHeight = 0;
    uint32_t width = 0;        // pixels
    uint32_t height = 0;       // rows (the height field without its sign)
    bool bottomUp = true;      // the first stored row is the bottom one
    uint16_t bitCount = 0;
    const uint8_t* bits = nullptr;     // first stored row
    uint64_t rowBytes = 0;             // stored row length, 4-byte aligned
    const uint8_t* palette = nullptr;  // BGRx entries
    uint32_t paletteCount = 0;
    uint32_t masks[3] = {0, 0, 0};     // red, green, blue of 16 and 32 bits

    // The colour of pixel x of display row y (0 = top) as 0xFFRRGGBB;
    // x < width, y < height.
    uint32_t pixel(uint32_t x, uint32_t y) const;
};

// Checks a whole BMP file and describes it. false when any field does not
// fit the data or names something this reader does not handle (compressed
// rows, unknown header sizes or bit counts, more than 2^28 pixels).
bool flParseBmp(const uint8_t* file, size_t n, BmpView& out);

}  // namespace strovane
