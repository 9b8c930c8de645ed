// Colour helpers and the system colour table.
#include "core/colours.h"

#include <gtest/gtest.h>

namespace {

// Each channel is one byte of the value, red lowest: 0x123456 splits into red 0x56, green 0x34 and
// blue 0x12.
TEST(Colours, SplitAndChannels) {
    int16_t r = 0, g = 0, b = 0;
    glColorSplit(static_cast<int32_t>(0x7F123456), r, g, b);  // bits above 23 ignored
    EXPECT_EQ(r, 0x56);
    EXPECT_EQ(g, 0x34);
    EXPECT_EQ(b, 0x12);
    EXPECT_EQ(glColorGreen(0x123456), 0x34);
    EXPECT_EQ(glColorBlue(0x123456), 0x12);
    EXPECT_EQ(glColorGreen(static_cast<int32_t>(0x80FF00FF)), 0);  // system colours as they are
}

TEST(Colours, HelperTable) {
    // The helpers run while the table is built, so got already holds a result and one loop can
    // check all of them.
    struct Case {
        const char* what;
        int32_t got;
        int32_t expected;
    };
    // Channels are clamped on their own: 250 + 10 stops at 255 and 5 - 10 at 0. Lightening moves a
    // channel by that percentage of its distance to 255, so 1 at 50 gives 1 + 127 = 128. Contrast
    // is black for a mean above 150, and the mean keeps its fraction: 151, 150, 150 gives 150.33
    // and so black.
    const Case cases[] = {
        {"shift +10", glColorShift(glRgb(250, 100, 5), 10), glRgb(255, 110, 15)},
        {"shift -10", glColorShift(glRgb(250, 100, 5), -10), glRgb(240, 90, 0)},
        {"shift 0", glColorShift(glRgb(1, 2, 3), 0), glRgb(1, 2, 3)},
        {"shift huge", glColorShift(glRgb(1, 2, 3), 100000), glRgb(255, 255, 255)},
        {"lighten black 50", glColorLighten(0, 50), glRgb(128, 128, 128)},
        {"lighten 0", glColorLighten(glRgb(10, 20, 30), 0), glRgb(10, 20, 30)},
        {"lighten 100", glColorLighten(glRgb(10, 20, 30), 100), glRgb(255, 255, 255)},
        {"lighten 1 by 50 (128 even)", glColorLighten(glRgb(1, 1, 1), 50), glRgb(128, 128, 128)},
        {"lighten negative", glColorLighten(glRgb(100, 100, 100), -200), glRgb(0, 0, 0)},
        {"contrast 151", glContrastColor(glRgb(151, 151, 151)), 0},
        {"contrast 150", glContrastColor(glRgb(150, 150, 150)), glRgb(255, 255, 255)},
        {"contrast white", glContrastColor(glRgb(255, 255, 255)), 0},
        {"contrast mean 150.33", glContrastColor(glRgb(151, 150, 150)), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

// Without the flag a value is a plain colour and loses its top byte. With it the low part is an
// index into the table, and index 99 gives 0.
TEST(Colours, SystemColoursResolveThroughTheTable) {
    EXPECT_EQ(glColorToRgb(glRgb(1, 2, 3)), glRgb(1, 2, 3));
    EXPECT_EQ(glColorToRgb(0x7F010203), glRgb(3, 2, 1));
    const auto btnFace = static_cast<int32_t>(kSystemColourFlag | 15);
    EXPECT_EQ(glColorToRgb(btnFace), glRgb(240, 240, 240));
    EXPECT_EQ(glColorToRgb(static_cast<int32_t>(kSystemColourFlag | 5)), glRgb(255, 255, 255));
    EXPECT_EQ(glColorToRgb(static_cast<int32_t>(kSystemColourFlag | 99)), 0);

    std::array<int32_t, kSystemColourCount> palette{};
    palette[15] = glRgb(10, 20, 30);
    glSetSystemColours(palette);
    EXPECT_EQ(glColorToRgb(btnFace), glRgb(10, 20, 30));
    // The table is shared by the whole process, so it is put back before other tests read it.
    glResetSystemColours();
    EXPECT_EQ(glColorToRgb(btnFace), glRgb(240, 240, 240));
}

}  // namespace
