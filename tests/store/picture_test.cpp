// Stored BMP pictures painted into the caller's pixel buffer: the decoder
// for every bit depth and row order, the geometry of the four paint modes,
// and the refusal of headers that do not fit their data.
#include <cstring>
#include <fstream>
#include <functional>

#include "format.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

// Its top byte is 0x12, while the painted colours these tests expect have 0xFF there, so an
// expected colour can't be mistaken for an unpainted pixel.
constexpr uint32_t kSentinel = 0x12345678;

// Colour of picture pixel x, y (display order, 0 = top): red = x, green = y.
uint32_t coordColour(uint32_t x, uint32_t y) { return 0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8; }

// Describes one picture for buildBmp. The caller must set value, since calling an empty
// std::function throws. Masks and palette are written whenever they are filled in, whatever bits
// and compression say, so a spec has to keep these fields consistent itself.
struct BmpSpec {
    int32_t width = 4;
    int32_t height = 3;  // negative: top-down
    uint16_t bits = 24;
    uint32_t compression = 0;
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    std::vector<uint32_t> masks;    // with compression 3
    uint32_t colorsUsed = 0;
    // Stored value of pixel x, y (y in display order): a palette index for up
    // to 8 bits, a packed value for 16 and 32, 0xRRGGBB for 24.
    std::function<uint32_t(uint32_t, uint32_t)> value;
};

// Builds the parts in the order info header, masks and palette, rows, and makes the 14-byte file
// header last because it holds the total size and the offset of the rows. Every header field not
// set here stays zero.
std::string buildBmp(const BmpSpec& s) {
    const uint32_t w = static_cast<uint32_t>(s.width);
    const uint32_t h = static_cast<uint32_t>(s.height < 0 ? -s.height : s.height);
    // Rows are padded to whole 4-byte units. 13 pixels of 24 bits are 312 bits: (312 + 31) / 32 *
    // 4 = 40 bytes, one more than the 39 used. 13 pixels of 1 bit take 4 bytes.
    const uint32_t rowBytes = (w * s.bits + 31) / 32 * 4;
    std::string info(40, '\0');
    auto* p = reinterpret_cast<uint8_t*>(info.data());
    putU32(p, 40);
    putI32(p + 4, s.width);
    putI32(p + 8, s.height);
    putI16(p + 12, 1);
    putI16(p + 14, static_cast<int16_t>(s.bits));
    putU32(p + 16, s.compression);
    putU32(p + 20, rowBytes * h);
    putU32(p + 32, s.colorsUsed);
    std::string extra;
    // The masks follow the 40-byte header directly and precede the colour table, each as four
    // little-endian bytes.
    for (uint32_t m : s.masks) {
        std::string b(4, '\0');
        putU32(reinterpret_cast<uint8_t*>(b.data()), m);
        extra += b;
    }
    for (uint32_t c : s.palette) {
        std::string b(4, '\0');
        putU32(reinterpret_cast<uint8_t*>(b.data()), c);
        extra += b;
    }
    std::string bits(size_t(rowBytes) * h, '\0');
    for (uint32_t y = 0; y < h; ++y) {
        // The value callback counts rows from the top, but a positive height stores the bottom row
        // first. With h = 5, display row 0 goes to stored row 4; with height -5 it stays at row 0.
        const uint32_t stored = s.height > 0 ? h - 1 - y : y;
        auto* row = reinterpret_cast<uint8_t*>(bits.data()) + size_t(stored) * rowBytes;
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t v = s.value(x, y);
            switch (s.bits) {
                // The leftmost pixel takes the highest bit: x = 9 lands in byte 1, shifted by 7 -
                // 1 = 6. OR-ing works only because the rows start out zeroed and each pixel is
                // visited once.
                case 1: row[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8)); break;
                // Two pixels share a byte, the even x in the high half and the odd x in the low
                // half.
                case 4: row[x / 2] |= static_cast<uint8_t>((v & 15) << (x % 2 ? 0 : 4)); break;
                case 8: row[x] = static_cast<uint8_t>(v); break;
                case 16: putI16(row + 2 * x, static_cast<int16_t>(v)); break;
                case 24:
                    // The bytes go in as blue, green, red, the low byte of 0xRRGGBB first.
                    row[3 * x] = static_cast<uint8_t>(v);
                    row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
                    row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
                    break;
                default: putU32(row + 4 * x, v); break;
            }
        }
    }
    std::string file(14, '\0');
    auto* f = reinterpret_cast<uint8_t*>(file.data());
    f[0] = 'B';
    f[1] = 'M';
    putU32(f + 2, static_cast<uint32_t>(14 + info.size() + extra.size() + bits.size()));
    // Where the rows begin, counted from the start of the file: 54 without masks or palette, 62
    // with a palette of two colours.
    putU32(f + 10, static_cast<uint32_t>(14 + info.size() + extra.size()));
    return file + info + extra + bits;
}

// A 24-bit picture whose pixels carry their own coordinates.
std::string coordBmp(int32_t w, int32_t h) {
    BmpSpec s;
    s.width = w;
    s.height = h;
    s.value = [](uint32_t x, uint32_t y) { return coordColour(x, y) & 0xFFFFFF; };
    return buildBmp(s);
}

// A pixel buffer with its descriptor for the paint calls. px.pixels points into data, so data must
// not be resized, and a copied Canvas would still paint into the buffer of the one it was copied
// from.
struct Canvas {
    Canvas(int32_t w, int32_t h) : data(size_t(w) * h, kSentinel) {
        px.width = w;
        px.height = h;
        px.strideBytes = w * 4;
        px.pixels = reinterpret_cast<uint8_t*>(data.data());
    }
    // Steps by width, not by strideBytes, so it reads correctly only what was painted with the
    // tight stride the constructor sets.
    uint32_t at(int32_t x, int32_t y) const { return data[size_t(y) * px.width + x]; }
    uint32_t red(int32_t x, int32_t y) const { return (at(x, y) >> 16) & 0xFF; }
    uint32_t green(int32_t x, int32_t y) const { return (at(x, y) >> 8) & 0xFF; }
    bool untouched() const {
        return std::all_of(data.begin(), data.end(), [](uint32_t v) { return v == kSentinel; });
    }
    // The bounding box of painted pixels: x0, y0, x1, y1 (exclusive).
    std::array<int32_t, 4> paintedBox() const {
        // Starts inverted so the first painted pixel sets all four sides: a lone pixel at 3, 2
        // gives 3, 2, 4, 3. An untouched canvas returns width, height, 0, 0. The box shows how far
        // painting reached, not that everything inside it was painted.
        std::array<int32_t, 4> box{px.width, px.height, 0, 0};
        for (int32_t y = 0; y < px.height; ++y)
            for (int32_t x = 0; x < px.width; ++x)
                if (at(x, y) != kSentinel) {
                    box[0] = std::min(box[0], x);
                    box[1] = std::min(box[1], y);
                    box[2] = std::max(box[2], x + 1);
                    box[3] = std::max(box[3], y + 1);
                }
        return box;
    }
    std::vector<uint32_t> data;
    StrovanePixels px{};
};

class PictureTest : public StoreTest {
protected:
    // Puts the type word for an uncompressed file in front of the BMP bytes and returns the new
    // element's id.
    int32_t storeRaw(const std::string& bmp) { return createEl(le32(kTypeFileRaw) + bmp); }
};

TEST_F(PictureTest, EveryBitDepthAndRowOrderDecodes) {
    createDatabase();
    const uint32_t pal[4] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // Neighbours in a row use different entries: row 0 runs 0, 1, 2, 3, 0 and row 1 starts at
    // entry 2.
    auto palIndex = [](uint32_t x, uint32_t y) { return (x + 2 * y) % 4; };
    struct Case {
        const char* name;
        uint16_t bits;
        uint32_t compression;
        std::vector<uint32_t> masks;
        // value gives what buildBmp stores, expect the colour the canvas must then show, opaque
        // alpha included. Both take display coordinates, so one pair serves both row orders.
        std::function<uint32_t(uint32_t, uint32_t)> value;
        std::function<uint32_t(uint32_t, uint32_t)> expect;
    };
    auto fromPal = [&](uint32_t x, uint32_t y) { return 0xFF000000u | pal[palIndex(x, y)]; };
    // The last case puts red in the lowest byte, the reverse of the unmasked layout. A decoder
    // that ignored the masks would show x as blue instead of red.
    const Case cases[] = {
        {"1 bit", 1, 0, {}, [](uint32_t x, uint32_t y) { return (x + y) % 2; },
         [&](uint32_t x, uint32_t y) { return 0xFF000000u | pal[(x + y) % 2]; }},
        {"4 bits", 4, 0, {}, palIndex, fromPal},
        {"8 bits", 8, 0, {}, palIndex, fromPal},
        {"16 bits 5-5-5", 16, 0, {},
         [](uint32_t x, uint32_t y) { return (x % 2 ? 0x7C00u : 0u) | (y % 2 ? 0x001Fu : 0u); },
         [](uint32_t x, uint32_t y) {
             // A full 5-bit channel must widen to a full 8-bit one: 31 becomes 255, not 31 * 8 =
             // 248.
             return 0xFF000000u | (x % 2 ? 0xFF0000u : 0u) | (y % 2 ? 0xFFu : 0u);
         }},
        {"16 bits 5-6-5 masks", 16, 3, {0xF800, 0x07E0, 0x001F},
         [](uint32_t x, uint32_t) { return x % 2 ? 0x07E0u : 0xF800u; },
         [](uint32_t x, uint32_t) { return x % 2 ? 0xFF00FF00u : 0xFFFF0000u; }},
        {"24 bits", 24, 0, {}, [](uint32_t x, uint32_t y) { return coordColour(x, y) & 0xFFFFFF; },
         coordColour},
        {"32 bits", 32, 0, {}, [](uint32_t x, uint32_t y) { return coordColour(x, y) & 0xFFFFFF; },
         coordColour},
        {"32 bits with masks", 32, 3, {0xFF, 0xFF00, 0xFF0000},
         [](uint32_t x, uint32_t y) { return x | y << 8; }, coordColour},
    };
    for (const auto& c : cases) {
        for (int32_t sign : {1, -1}) {
            SCOPED_TRACE(std::string(c.name) + (sign > 0 ? " bottom-up" : " top-down"));
            BmpSpec s;
            s.width = 13;  // rows with padding, bits across byte boundaries
            s.height = 5 * sign;
            s.bits = c.bits;
            s.compression = c.compression;
            s.masks = c.masks;
            if (c.bits <= 8) {
                // The 4 and 8 bit pictures carry fewer colours than their depth allows, so
                // colorsUsed has to state the table's real length.
                const uint32_t count = c.bits == 1 ? 2 : 4;
                s.palette.assign(pal, pal + count);
                s.colorsUsed = count;
            }
            s.value = c.value;
            int32_t id = storeRaw(buildBmp(s));
            // Three columns and three rows larger than the picture, so row padding painted as
            // pixels or an extra row would overwrite the sentinel.
            Canvas canvas(16, 8);
            ffLoadEltoHDC(&id, &canvas.px);
            for (int32_t y = 0; y < 8; ++y)
                for (int32_t x = 0; x < 16; ++x) {
                    uint32_t expect = x < 13 && y < 5 ? c.expect(x, y) : kSentinel;
                    ASSERT_EQ(canvas.at(x, y), expect) << x << "," << y;
                }
            int32_t w = 0, h = 0;
            ffGetBMPSize(&id, &w, &h);
            EXPECT_EQ(w, 13);
            EXPECT_EQ(h, 5 * sign) << "the header's height field as stored";
        }
    }
}

TEST_F(PictureTest, CompressedPictureAndPictureBehindAnyTypeWordPaint) {
    createDatabase();
    const std::string bmp = coordBmp(20, 10);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // ffOutFile reads it.
    std::ofstream(dir_ + "/pic.bmp", std::ios::binary) << bmp;
    int32_t stored = 0;
    ffOutFile(&stored, (dir_ + "/pic.bmp").c_str());
    ASSERT_GT(stored, 0);
    // The type word is an arbitrary value here; the picture has to be found from the bytes behind
    // it.
    int32_t other = createEl(le32(0x12345678) + bmp);
    for (int32_t id : {stored, other}) {
        Canvas canvas(20, 10);
        ffLoadEltoHDC(&id, &canvas.px);
        // Opposite corners together show that the size and the row order survived storing.
        EXPECT_EQ(canvas.at(19, 9), coordColour(19, 9));
        EXPECT_EQ(canvas.at(0, 0), coordColour(0, 0));
    }
}

TEST_F(PictureTest, TiledModeRepeatsWholeTilesOverTheArea) {
    createDatabase();
    int32_t id = storeRaw(coordBmp(30, 20));
    Canvas canvas(200, 100);
    // The area decides where tiles may start, not where they end: a fourth column starts at 90,
    // inside 100, and runs on to 120.
    int32_t w = 100, h = 50;
    ffLoadEltoHDC2(&id, &canvas.px, &w, &h);
    // Columns at 0, 30, 60, 90 and rows at 0, 20, 40, each whole.
    EXPECT_EQ(canvas.paintedBox(), (std::array<int32_t, 4>{0, 0, 120, 60}));
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 120; ++x)
            ASSERT_EQ(canvas.at(x, y), coordColour(x % 30, y % 20)) << x << "," << y;

    Canvas single(200, 100);
    // A zero width turns tiling off in both directions, although h still asks for 50 rows: the
    // picture appears once at its own 30 x 20.
    int32_t zero = 0;
    ffLoadEltoHDC2(&id, &single.px, &zero, &h);
    EXPECT_EQ(single.paintedBox(), (std::array<int32_t, 4>{0, 0, 30, 20}));
}

TEST_F(PictureTest, StretchFillsTheRectangle) {
    createDatabase();
    int32_t id = storeRaw(coordBmp(2, 2));
    Canvas canvas(60, 60);
    // Each of the 2 x 2 source pixels covers 20 x 15 target pixels, so the colour changes at x =
    // 10 + 20 = 30 and y = 5 + 15 = 20. The checks sit on both sides of those edges, which must be
    // hard, without blending.
    int32_t x = 10, y = 5, w = 40, h = 30;
    ffLoadEltoHDCStretch(&id, &canvas.px, &x, &y, &w, &h);
    EXPECT_EQ(canvas.paintedBox(), (std::array<int32_t, 4>{10, 5, 50, 35}));
    EXPECT_EQ(canvas.at(10, 5), coordColour(0, 0));
    EXPECT_EQ(canvas.at(29, 19), coordColour(0, 0));
    EXPECT_EQ(canvas.at(30, 19), coordColour(1, 0));
    EXPECT_EQ(canvas.at(29, 20), coordColour(0, 1));
    EXPECT_EQ(canvas.at(49, 34), coordColour(1, 1));

    // Reduced, each pixel averages the source pixels it covers.
    BmpSpec stripes;
    // Going from 4 x 2 to 2 x 1, each target pixel covers two black and two white source pixels: 2
    // * 255 / 4 = 127.5, expected as 127 (0x7F), rounded down. Alpha stays at 0xFF.
    stripes.width = 4;
    stripes.height = 2;
    stripes.value = [](uint32_t px, uint32_t) { return px % 2 ? 0xFFFFFFu : 0u; };
    int32_t striped = storeRaw(buildBmp(stripes));
    Canvas small(4, 4);
    x = 0, y = 0, w = 2, h = 1;
    ffLoadEltoHDCStretch(&striped, &small.px, &x, &y, &w, &h);
    EXPECT_EQ(small.at(0, 0), 0xFF7F7F7Fu);
    EXPECT_EQ(small.at(1, 0), 0xFF7F7F7Fu);
    EXPECT_EQ(small.at(2, 0), kSentinel);
}

TEST_F(PictureTest, FillTilesScaledCopiesAndClipsAtTheRectangle) {
    createDatabase();
    int32_t id = storeRaw(coordBmp(100, 80));
    // 50 percent into 120 x 100: tiles of 50 x 40, columns at 0, 50, 100
    // (the last 20 wide), rows at 0, 40, 80 (the last 20 high).
    Canvas canvas(200, 150);
    int32_t x = 0, y = 0, w = 120, h = 100, px = 50, py = 50;
    ffLoadEltoHDCFill(&id, &canvas.px, &x, &y, &w, &h, &px, &py);
    EXPECT_EQ(canvas.paintedBox(), (std::array<int32_t, 4>{0, 0, 120, 100}));
    // Compares each pixel with its counterpart in the first tile, so the cut tiles at the right
    // and bottom edges must be plain cut-offs, not rescaled to fit.
    for (int32_t yy = 0; yy < 100; ++yy)
        for (int32_t xx = 0; xx < 120; ++xx)
            ASSERT_EQ(canvas.at(xx, yy), canvas.at(xx % 50, yy % 40)) << xx << "," << yy;
    // The tile is the whole picture at half size.
    EXPECT_LE(canvas.red(0, 0), 1u);
    // Target column 49 covers source columns 98 and 99, and target row 39 covers rows 78 and 79.
    // The bounds accept either source pixel or their average.
    EXPECT_GE(canvas.red(49, 0), 98u);
    EXPECT_GE(canvas.green(0, 39), 78u);

    // 200 percent into 150 x 100: one tile of 150 x 100 from the source
    // rectangle 0, 0, 75, 50 counted from the first stored row, which is the
    // bottom row of a bottom-up picture.
    Canvas big(200, 150);
    w = 150, h = 100, px = 200, py = 200;
    ffLoadEltoHDCFill(&id, &big.px, &x, &y, &w, &h, &px, &py);
    EXPECT_EQ(big.paintedBox(), (std::array<int32_t, 4>{0, 0, 150, 100}));
    EXPECT_EQ(big.red(0, 0), 0u);
    // The 50 stored rows from the bottom are display rows 30 to 79 of 80, so green runs from 30 at
    // the top to 79 at the last line.
    EXPECT_EQ(big.green(0, 0), 30u);
    EXPECT_EQ(big.red(149, 99), 74u);
    EXPECT_EQ(big.green(149, 99), 79u);

    // The same for a top-down picture takes its top rows.
    int32_t topDown = storeRaw(coordBmp(100, -80));
    Canvas top(200, 150);
    ffLoadEltoHDCFill(&topDown, &top.px, &x, &y, &w, &h, &px, &py);
    EXPECT_EQ(top.green(0, 0), 0u);
    EXPECT_EQ(top.green(149, 99), 49u);

    // An offset rectangle partly outside the buffer is clipped to it.
    Canvas clipped(100, 100);
    // The rectangle spans x 70 to 190 and y -10 to 90; cut to the 100 x 100 buffer this leaves 70,
    // 0, 100, 90.
    x = 70, y = -10, w = 120, h = 100, px = 50, py = 50;
    ffLoadEltoHDCFill(&id, &clipped.px, &x, &y, &w, &h, &px, &py);
    EXPECT_EQ(clipped.paintedBox(), (std::array<int32_t, 4>{70, 0, 100, 90}));

    // A tile width of 0 paints the first tile only (which is empty).
    Canvas none(50, 50);
    x = 0, y = 0, px = 0;
    ffLoadEltoHDCFill(&id, &none.px, &x, &y, &w, &h, &px, &py);
    EXPECT_TRUE(none.untouched());
    w = -5;  // with an empty rectangle as well
    ffLoadEltoHDCFill(&id, &none.px, &x, &y, &w, &h, &px, &py);
    // A negative scale is tried with a valid width again, so that the rectangle is not what makes
    // the call paint nothing.
    px = -50, w = 40;
    ffLoadEltoHDCFill(&id, &none.px, &x, &y, &w, &h, &px, &py);
    EXPECT_TRUE(none.untouched());
}

TEST_F(PictureTest, InvalidPicturesPaintAndReportNothing) {
    createDatabase();
    const std::string good = coordBmp(8, 4);
    // Changes four bytes in a copy of the sound picture, so each case breaks a single header
    // field. Offsets count from the start of the file: 10 is the rows' offset, 14 the info
    // header's size, 18 the width, 22 the height, 30 the compression.
    auto patched = [&](size_t at, uint32_t v) {
        std::string b = good;
        putU32(reinterpret_cast<uint8_t*>(b.data()) + at, v);
        return b;
    };
    // The bit count at 28 is only two bytes wide; a four-byte write would also overwrite the
    // compression at 30.
    auto patched16 = [&](size_t at, uint16_t v) {
        std::string b = good;
        putI16(reinterpret_cast<uint8_t*>(b.data()) + at, static_cast<int16_t>(v));
        return b;
    };
    // A sound 8-bit picture of 14 + 40 + 8 + 32 = 94 bytes. Claiming 256 colours is legal for the
    // depth but needs a 1024-byte table; claiming 257 exceeds the depth itself.
    BmpSpec pal;
    pal.width = 8;
    pal.height = 4;
    pal.bits = 8;
    pal.palette = {0xFF0000, 0x00FF00};
    pal.colorsUsed = 2;
    pal.value = [](uint32_t x, uint32_t) { return x % 2; };
    const std::string palBmp = buildBmp(pal);
    auto palPatched = [&](size_t at, uint32_t v) {
        std::string b = palBmp;
        putU32(reinterpret_cast<uint8_t*>(b.data()) + at, v);
        return b;
    };
    struct Case {
        const char* name;
        std::string bmp;
    };
    // The sound picture has 150 bytes with its rows at 54. A 124-byte info header would end at
    // 138, past the start of the rows though still inside the file.
    const Case cases[] = {
        {"empty", ""},
        {"file header only", good.substr(0, 14)},
        {"cut info header", good.substr(0, 30)},
        {"rows cut short", good.substr(0, good.size() - 1)},
        {"bits offset past the end", patched(10, 100000)},
        {"bits offset inside the header", patched(10, 20)},
        {"unknown header size", patched(14, 20)},
        {"header size past the data", patched(14, 124)},
        {"width 0", patched(18, 0)},
        {"negative width", patched(18, static_cast<uint32_t>(-8))},
        {"height 0", patched(22, 0)},
        {"huge picture", patched(18, 0x7FFFFFFF)},
        {"bit count 7", patched16(28, 7)},
        {"run-length compression", patched(30, 1)},
        {"bit fields on 24 bits", patched(30, 3)},
        {"more colours than 8 bits hold", palPatched(46, 257)},
        {"colour table past the data", palPatched(46, 256)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t type : {kTypeFileRaw, 0x11111111u}) {
            int32_t id = createEl(le32(type) + c.bmp);
            Canvas canvas(40, 40);
            // Sizes and scale are ones that would paint a sound picture, so an untouched canvas
            // can only come from the refusal.
            int32_t x = 0, y = 0, w = 40, h = 40, p = 100;
            ffLoadEltoHDC(&id, &canvas.px);
            ffLoadEltoHDC2(&id, &canvas.px, &w, &h);
            ffLoadEltoHDCStretch(&id, &canvas.px, &x, &y, &w, &h);
            ffLoadEltoHDCFill(&id, &canvas.px, &x, &y, &w, &h, &p, &p);
            EXPECT_TRUE(canvas.untouched());
            // Odd starting values reveal a call that writes anything at all, even zeros, for a
            // refused picture.
            int32_t bw = -5, bh = -6;
            ffGetBMPSize(&id, &bw, &bh);
            EXPECT_EQ(bw, -5);
            EXPECT_EQ(bh, -6);
        }
    }
    // A damaged compressed picture, a missing id and unusable buffers.
    int32_t damaged = createEl(le32(kTypeFileCompressed) + le32(good.size()) + "garbage!");
    // Has to be an id that nothing in this test has created.
    int32_t missing = 4242;
    int32_t sound = storeRaw(good);
    for (int32_t id : {damaged, missing}) {
        Canvas canvas(10, 10);
        ffLoadEltoHDC(&id, &canvas.px);
        EXPECT_TRUE(canvas.untouched());
        int32_t bw = -5, bh = -6;
        ffGetBMPSize(&id, &bw, &bh);
        EXPECT_EQ(bw, -5);
        EXPECT_EQ(bh, -6);
    }
    Canvas narrow(10, 10);
    // A row of 10 pixels needs 40 bytes.
    narrow.px.strideBytes = 39;  // shorter than a row
    ffLoadEltoHDC(&sound, &narrow.px);
    EXPECT_TRUE(narrow.untouched());
    // There is no canvas to check here; the call only has to return.
    ffLoadEltoHDC(&sound, nullptr);
}

TEST_F(PictureTest, PaintingIsClippedToASmallBuffer) {
    createDatabase();
    int32_t id = storeRaw(coordBmp(50, 40));
    Canvas canvas(7, 5);
    // The tiled, stretched and filled calls ask for 1000 x 1000 pixels on a buffer of 7 x 5, the
    // last two starting left of and above it, so nearly everything they would draw falls outside
    // and must be cut off.
    int32_t w = 1000, h = 1000, x = -20, y = -30, p = 300;
    ffLoadEltoHDC(&id, &canvas.px);
    EXPECT_EQ(canvas.at(6, 4), coordColour(6, 4));
    ffLoadEltoHDC2(&id, &canvas.px, &w, &h);
    ffLoadEltoHDCStretch(&id, &canvas.px, &x, &y, &w, &h);
    ffLoadEltoHDCFill(&id, &canvas.px, &x, &y, &w, &h, &p, &p);
    EXPECT_NE(canvas.at(0, 0), kSentinel);
}

}  // namespace
}  // namespace storetest
