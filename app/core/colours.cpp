// Colour arithmetic and the system colour table.
#include "core/colours.h"

#include "core/numtext.h"
#include "core/vbnum.h"

namespace {

constexpr int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// Built-in values of the system colours, used until the user interface
// registers the colours of its palette.
constexpr std::array<int32_t, kSystemColourCount> kDefaultSystemColours = {
    rgb(200, 200, 200),  // 0 scroll bar
    rgb(0, 0, 0),        // 1 desktop
    rgb(153, 180, 209),  // 2 active caption
    rgb(191, 205, 219),  // 3 inactive caption
    rgb(240, 240, 240),  // 4 menu
    rgb(255, 255, 255),  // 5 window background
    rgb(100, 100, 100),  // 6 window frame
    rgb(0, 0, 0),        // 7 menu text
    rgb(0, 0, 0),        // 8 window text
    rgb(0, 0, 0),        // 9 caption text
    rgb(180, 180, 180),  // 10 active border
    rgb(244, 247, 252),  // 11 inactive border
    rgb(171, 171, 171),  // 12 application workspace
    rgb(0, 120, 215),    // 13 highlight
    rgb(255, 255, 255),  // 14 highlight text
    rgb(240, 240, 240),  // 15 button face
    rgb(160, 160, 160),  // 16 button shadow
    rgb(109, 109, 109),  // 17 disabled text
    rgb(0, 0, 0),        // 18 button text
    rgb(0, 0, 0),        // 19 inactive caption text
    rgb(255, 255, 255),  // 20 button highlight
    rgb(105, 105, 105),  // 21 3-D dark shadow
    rgb(227, 227, 227),  // 22 3-D light
    rgb(0, 0, 0),        // 23 tool tip text
    rgb(255, 255, 225),  // 24 tool tip background
    rgb(0, 0, 0),        // 25 (unused)
    rgb(0, 102, 204),    // 26 hot-tracked item
    rgb(185, 209, 234),  // 27 gradient of the active caption
    rgb(215, 228, 242),  // 28 gradient of the inactive caption
    rgb(0, 120, 215),    // 29 menu highlight
    rgb(240, 240, 240),  // 30 menu bar
};

std::array<int32_t, kSystemColourCount> gSystemColours = kDefaultSystemColours;

int byteAt(int32_t colour, int shift) {
    return static_cast<int>((static_cast<uint32_t>(colour) >> shift) & 255u);
}

int clampByte(double x) { return static_cast<int>(vbRound(glClamp(x, 0, 255))); }

}  // namespace

int16_t glColorGreen(int32_t colour) { return static_cast<int16_t>(byteAt(colour, 8)); }

int16_t glColorBlue(int32_t colour) { return static_cast<int16_t>(byteAt(colour, 16)); }

void glColorSplit(int32_t colour, int16_t& red, int16_t& green, int16_t& blue) {
    red = static_cast<int16_t>(byteAt(colour, 0));
    green = static_cast<int16_t>(byteAt(colour, 8));
    blue = static_cast<int16_t>(byteAt(colour, 16));
}

int32_t glRgb(int red, int green, int blue) { return rgb(red, green, blue); }

int32_t glColorShift(int32_t colour, int32_t amount) {
    const double a = amount;
    return rgb(clampByte(byteAt(colour, 0) + a), clampByte(byteAt(colour, 8) + a),
               clampByte(byteAt(colour, 16) + a));
}

int32_t glColorLighten(int32_t colour, int32_t percent) {
    const auto lighten = [percent](int x) {
        return clampByte(x + (255.0 - x) * static_cast<double>(percent) / 100.0);
    };
    return rgb(lighten(byteAt(colour, 0)), lighten(byteAt(colour, 8)),
               lighten(byteAt(colour, 16)));
}

int32_t glContrastColor(int32_t colour) {
    const double mean = (byteAt(colour, 0) + byteAt(colour, 8) + byteAt(colour, 16)) / 3.0;
    return mean > 150 ? 0 : rgb(255, 255, 255);
}

int32_t glColorToRgb(int32_t colour) {
    const auto bits = static_cast<uint32_t>(colour);
    if (bits & kSystemColourFlag) {
        const uint32_t index = bits & 0x00FFFFFFu;
        return index < static_cast<uint32_t>(kSystemColourCount) ? gSystemColours[index] : 0;
    }
    return static_cast<int32_t>(bits & 0x00FFFFFFu);
}

void glSetSystemColours(const std::array<int32_t, kSystemColourCount>& table) {
    gSystemColours = table;
}

void glResetSystemColours() { gSystemColours = kDefaultSystemColours; }
