// Paint modes of stored pictures.
#include "paint.h"

#include <algorithm>
#include <cstring>

namespace strovane {
namespace {

// The stride is applied in bytes before the cast, so rows may carry padding. The row number is not
// checked: callers clip y to 0 .. height - 1 first.
uint32_t* rowOf(StrovanePixels& px, int64_t y) {
    return reinterpret_cast<uint32_t*>(px.pixels + y * int64_t(px.strideBytes));
}

}  // namespace

// The painters below do not call this themselves, so it has to hold before they run. Both sides
// are widened to 64 bits so that width * 4 cannot overflow; a negative stride fails the
// comparison.
bool flPixelsUsable(const StrovanePixels& px) {
    return px.pixels && px.width > 0 && px.height > 0 &&
           int64_t(px.strideBytes) >= int64_t(px.width) * 4;
}

void flStretchPaint(const BmpView& bmp, StrovanePixels& px, int64_t sx, int64_t sy, int64_t sw,
                    int64_t sh, int64_t dx, int64_t dy, int64_t dw, int64_t dh) {
    // Besides skipping empty rectangles, this keeps the divisions by dw and dh in span from
    // dividing by zero.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    // The source rectangle's rows in display order (0 = top row).
    const int64_t w = bmp.width, h = bmp.height;
    // With h = 100, sy = 10 and sh = 20, a bottom-up picture gives display rows 70 to 89.
    const int64_t top = bmp.bottomUp ? h - sy - sh : sy;
    const int64_t x0 = std::max<int64_t>(dx, 0), x1 = std::min<int64_t>(dx + dw, px.width);
    const int64_t y0 = std::max<int64_t>(dy, 0), y1 = std::min<int64_t>(dy + dh, px.height);
    // Enlarging takes the nearest source pixel; shrinking averages the
    // source pixels that fall on each destination pixel (a halftone stretch).
    auto span = [](int64_t i, int64_t srcLen, int64_t dstLen, int64_t& from, int64_t& to) {
        if (srcLen <= dstLen) {
            // Samples at the destination pixel's centre: 2 source pixels over 4 give 0, 0, 1, 1.
            // At equal lengths this yields exactly i, so an unscaled paint copies pixel for pixel.
            from = (i * 2 + 1) * srcLen / (2 * dstLen);
            to = from + 1;
        } else {
            // Neighbouring ranges meet without a gap: 5 source pixels over 2 give 0 to 1 and 2 to
            // 4.
            from = i * srcLen / dstLen;
            to = std::max(from + 1, (i + 1) * srcLen / dstLen);
        }
    };
    for (int64_t y = y0; y < y1; ++y) {
        int64_t ya, yb;
        // Counted from dy, not from the clipped y0, so clipping does not shift the scaling.
        span(y - dy, sh, dh, ya, yb);
        ya = std::max<int64_t>(ya + top, 0);
        yb = std::min<int64_t>(yb + top, h);
        // Destination pixels whose source lies wholly outside the picture keep what the buffer
        // held.
        if (ya >= yb) continue;
        uint32_t* out = rowOf(px, y);
        for (int64_t x = x0; x < x1; ++x) {
            int64_t xa, xb;
            span(x - dx, sw, dw, xa, xb);
            xa = std::max<int64_t>(xa + sx, 0);
            xb = std::min<int64_t>(xb + sx, w);
            if (xa >= xb) continue;
            uint64_t r = 0, g = 0, b = 0;
            for (int64_t v = ya; v < yb; ++v)
                for (int64_t u = xa; u < xb; ++u) {
                    const uint32_t c =
                        bmp.pixel(static_cast<uint32_t>(u), static_cast<uint32_t>(v));
                    r += (c >> 16) & 0xFF;
                    g += (c >> 8) & 0xFF;
                    b += c & 0xFF;
                }
            // Counts only the source pixels left after clipping, and is at least 1 because both
            // ranges are non-empty here.
            const uint64_t n = uint64_t(yb - ya) * uint64_t(xb - xa);
            // The average rounds down, and the top byte is always set to 0xFF.
            const uint32_t value = 0xFF000000u | uint32_t(r / n) << 16 | uint32_t(g / n) << 8 |
                                   uint32_t(b / n);
            std::memcpy(out + x, &value, 4);
        }
    }
}

void flCopyArea(StrovanePixels& px, int64_t fromX, int64_t fromY, int64_t w, int64_t h,
                int64_t toX, int64_t toY) {
    // Clip so that both the source and the destination lie in the buffer.
    int64_t left = std::max<int64_t>({0, -fromX, -toX});
    // The same skip applies to source and destination, which keeps them aligned: copying 50 rows
    // from 0 to -30 skips 30 and moves rows 30 to 49 to 0 to 19.
    int64_t topSkip = std::max<int64_t>({0, -fromY, -toY});
    int64_t right = std::min<int64_t>({w, px.width - fromX, px.width - toX});
    int64_t bottom = std::min<int64_t>({h, px.height - fromY, px.height - toY});
    if (left >= right || topSkip >= bottom) return;
    for (int64_t r = topSkip; r < bottom; ++r) {
        uint32_t* src = rowOf(px, fromY + r) + fromX + left;
        uint32_t* dst = rowOf(px, toY + r) + toX + left;
        // memmove allows for overlap within one row only; rows go top to bottom, so a destination
        // overlapping lower source rows would overwrite them before they are read.
        std::memmove(dst, src, size_t(right - left) * 4);
    }
}

void flPaintPlain(const BmpView& bmp, StrovanePixels& px) {
    flStretchPaint(bmp, px, 0, 0, bmp.width, bmp.height, 0, 0, bmp.width, bmp.height);
}

void flPaintTiled(const BmpView& bmp, StrovanePixels& px, int64_t areaW, int64_t areaH) {
    flPaintPlain(bmp, px);
    const int64_t w = bmp.width, h = bmp.height;
    if (areaW <= 0 || w <= 0 || h <= 0) return;
    // Tiles wholly outside the buffer change nothing: stop there.
    const int64_t limitW = std::min<int64_t>(areaW, px.width);
    const int64_t limitH = std::min<int64_t>(areaH, px.height);
    // A tile that starts inside the area is copied whole: areaW = 250 with w = 100 gives three
    // columns of tiles, reaching 300 if the buffer does.
    for (int64_t i = 0; i * w < limitW; ++i)
        for (int64_t j = 0; j * h < limitH; ++j)
            if (i != 0 || j != 0) flCopyArea(px, 0, 0, w, h, i * w, j * h);
}

void flPaintStretch(const BmpView& bmp, StrovanePixels& px, int64_t x, int64_t y, int64_t w,
                    int64_t h) {
    flStretchPaint(bmp, px, 0, 0, bmp.width, bmp.height, x, y, w, h);
}

void flPaintFill(const BmpView& bmp, StrovanePixels& px, int64_t x, int64_t y, int64_t w,
                 int64_t h, int64_t xPercent, int64_t yPercent) {
    const int64_t bw = bmp.width, bh = bmp.height;
    // A tile without width or height paints nothing (and scales nothing).
    if (bw * xPercent / 100 <= 0 || bh * yPercent / 100 <= 0) return;
    int64_t tw = bw * xPercent / 100, sw = bw;
    if (tw > w) {
        // Uses the unshrunk tw, so it must come before tw is reduced: bw = 100 at 200 percent in w
        // = 150 takes 75 source columns for 150 pixels, keeping the scale.
        sw = bw * w / tw;
        tw = w;
    }
    int64_t th = bh * yPercent / 100, sh = bh;
    if (th > h) {
        sh = bh * h / th;
        th = h;
    }
    flStretchPaint(bmp, px, 0, 0, sw, sh, x, y, tw, th);
    // Tile sizes must be positive from here on, as they are divisors and loop steps below.
    if (w <= 0 || tw <= 0 || th <= 0) return;
    // Copies beyond the buffer's right or bottom edge change nothing.
    const int64_t limitW = std::min<int64_t>(w, px.width - x);
    const int64_t limitH = std::min<int64_t>(h, px.height - y);
    // Likewise the columns and rows wholly left of or above the buffer.
    const int64_t iFirst = x < 0 ? std::max<int64_t>(0, -x / tw - 1) : 0;
    const int64_t jFirst = y < 0 ? std::max<int64_t>(0, -y / th - 1) : 0;
    for (int64_t i = iFirst; i * tw < limitW; ++i) {
        // The last column is cut at the rectangle's edge: w = 250 with tw = 100 leaves 50.
        const int64_t cw = std::min<int64_t>(tw, w - i * tw);
        for (int64_t j = jFirst; j * th < limitH; ++j) {
            if (i == 0 && j == 0) continue;
            const int64_t ch = std::min<int64_t>(th, h - j * th);
            flCopyArea(px, x, y, cw, ch, x + i * tw, y + j * th);
        }
    }
}

}  // namespace strovane
