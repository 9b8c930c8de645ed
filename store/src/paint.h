// Painting a stored BMP into the caller's pixel buffer in the four paint
// modes: at its own size, tiled at its own size, stretched into a
// rectangle, and scaled by percentages and tiled with clipping. Source
// rectangles count from the picture's first stored row, as device-independent
// bitmaps do (the bottom row for a bottom-up picture). Everything is clipped
// to the buffer.
#pragma once

#include <cstdint>

#include "bmp.h"
#include "strovane.h"

namespace strovane {

// True when the buffer can be drawn into (pixels set, positive size, each
// row at least width * 4 bytes).
bool flPixelsUsable(const StrovanePixels& px);

// Paints the source rectangle sx, sy, sw, sh of the picture into the
// destination rectangle dx, dy, dw, dh: the nearest source pixel where the
// picture is enlarged, the average of the covered source pixels where it is
// reduced. Nothing for an empty rectangle.
void flStretchPaint(const BmpView& bmp, StrovanePixels& px, int64_t sx, int64_t sy, int64_t sw,
                    int64_t sh, int64_t dx, int64_t dy, int64_t dw, int64_t dh);

// Copies the w x h pixels at fromX, fromY to toX, toY inside the buffer
// (both clipped to the buffer; the areas must not overlap).
void flCopyArea(StrovanePixels& px, int64_t fromX, int64_t fromY, int64_t w, int64_t h,
                int64_t toX, int64_t toY);

// Mode 0: at 0, 0 in the picture's size.
void flPaintPlain(const BmpView& bmp, StrovanePixels& px);
// Mode 1: as mode 0, then, when areaW > 0, the first tile copied to every
// i * w, j * h with i * w < areaW and j * h < areaH, whole.
void flPaintTiled(const BmpView& bmp, StrovanePixels& px, int64_t areaW, int64_t areaH);
// Mode 2: the whole picture stretched into x, y, w, h.
void flPaintStretch(const BmpView& bmp, StrovanePixels& px, int64_t x, int64_t y, int64_t w,
                    int64_t h);
// Mode 3: tiles of w * xPercent / 100 by h * yPercent / 100 (a tile larger
// than the rectangle shrinks to it and takes a proportional part of the
// source), repeated over x, y, w, h and clipped at its right and bottom.
void flPaintFill(const BmpView& bmp, StrovanePixels& px, int64_t x, int64_t y, int64_t w,
                 int64_t h, int64_t xPercent, int64_t yPercent);

}  // namespace strovane
