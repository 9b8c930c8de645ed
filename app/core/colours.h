// Colour values and shades of them. A colour is the stored 32-bit value:
// red in bits 0-7, green 8-15, blue 16-23; a value with the top bit set is a
// system colour whose low byte is the index of an entry of the system colour
// table, resolved by glColorToRgb.
#pragma once

#include <array>
#include <cstdint>

// Green and blue of a colour, 0..255.
int16_t glColorGreen(int32_t colour);
int16_t glColorBlue(int32_t colour);
// Red, green and blue of a colour; the bits above 23 are ignored.
void glColorSplit(int32_t colour, int16_t& red, int16_t& green, int16_t& blue);
// The colour of three values (each 0..255).
int32_t glRgb(int red, int green, int blue);

// Each of red, green and blue moved by amount and held to 0..255: a lighter
// shade for a positive amount, a darker one for a negative. The three low
// bytes are taken as they are (system colours are not resolved first).
int32_t glColorShift(int32_t colour, int32_t amount);
// Each of red, green and blue moved percent of the way to 255, rounded to
// the nearest whole number, halves to even: 100 gives white, 0 the colour.
int32_t glColorLighten(int32_t colour, int32_t percent);
// Black (0) when the mean of red, green and blue is above 150, else white.
int32_t glContrastColor(int32_t colour);

// Number of entries of the system colour table (indices 0..30).
inline constexpr int kSystemColourCount = 31;
// The flag that marks a system colour.
inline constexpr uint32_t kSystemColourFlag = 0x80000000u;

// The plain colour (red + 256 green + 65536 blue) a colour stands for: a
// system colour is looked up in the system colour table (an index outside
// it gives black); any other value is its three low bytes.
int32_t glColorToRgb(int32_t colour);

// Replaces the system colour table (the user interface registers its
// palette's colours at start-up); glResetSystemColours restores the
// built-in defaults.
void glSetSystemColours(const std::array<int32_t, kSystemColourCount>& table);
void glResetSystemColours();
