// Lengths, colours and fonts in the model's units.
//
// Geometry stays in twips in the model: 15 twips make one device-independent
// pixel. Colours stay the model's 32-bit integers: red + 256 x green +
// 65536 x blue, or a system colour (top bit set, the low byte the index of the
// system colour: 15 button face, 16 button shadow, 20 button highlight, ...)
// that takes its value from the application's palette. Fonts are FontRec,
// with the Windows font names the model stores mapped to the fonts installed
// here.
#pragma once

#include <QColor>
#include <QFont>

#include <cstdint>
#include <string_view>

#include "core/fontrec.h"

inline constexpr int TwipsPerPixel = 15;
inline constexpr int TwipsPerPixelX = TwipsPerPixel;
inline constexpr int TwipsPerPixelY = TwipsPerPixel;

// Twips to whole pixels, rounded to the nearest pixel (halves away from 0).
int uiTwipsToPx(double twips);
// The pixel length of a span of length twips starting at start twips, its
// two edges rounded each on its own: spans that meet in twips meet in
// pixels too, where rounding the length alone could leave them a pixel
// over each other or apart. Never below 0.
int uiTwipsSpanToPx(double start, double length);
// Pixels to twips.
inline int uiPxToTwips(int px) { return px * TwipsPerPixel; }
// The width of the primary screen in twips (0 without a screen).
int32_t uiScreenWidthTwips();

// The model colour of red, green and blue (each 0..255).
inline constexpr int32_t uiRGB(int r, int g, int b) { return r + 256 * g + 65536 * b; }
// True when the colour names a system colour (top bit set).
inline constexpr bool uiIsSystemColor(int32_t colour) { return colour < 0; }
// The QColor of a model colour. System colours come from the application's
// palette (an unknown index gives black); the top byte of a plain colour is
// ignored.
QColor uiColor(int32_t colour);
// The model colour of a QColor (never a system colour; alpha ignored).
int32_t uiVbColor(const QColor& colour);
// Copies the palette's system colours into the core's system colour table
// (core/colours.h), so that glColorToRgb resolves them as uiColor does. Run at
// start-up and after the palette changes.
void uiRegisterSystemColours();

// The family installed here for a font name of the model: "Arial" gives
// "Liberation Sans", "MS Sans Serif" and "Tahoma" give "DejaVu Sans",
// "Courier New" gives "Liberation Mono" (names compared without regard to
// letter case); every other name is kept.
QString uiFontFamily(std::string_view modelName);
// The QFont of a FontRec: mapped family, size in points (a size of 0 or less
// gives 8), bold and italic.
QFont uiFont(const FontRec& font);
// The width in twips of the first line of text (the open database's bytes)
// in font, measured on the letters it shows (any script), rounded up.
int32_t uiTextWidthTwips(const FontRec& font, std::string_view text);
