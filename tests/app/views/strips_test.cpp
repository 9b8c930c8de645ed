// Title strips, corner grooves and pane moves, probed on the pixels drawn.
#include <QImage>
#include <QPainter>

#include "core/colours.h"
#include "dialogs/options.h"
#include "panes_fixture.h"
#include "ui/reptext.h"
#include "views/strips.h"

using panestest::inkedRect;
using panestest::pixelAt;

namespace {

// Paints title strips, corner grooves and pane positions onto the fixture's controls, then checks
// single pixels, colours inside an area and the properties left behind. The strip tests go through
// paint, which gives RootInfPic a fixed size and redraws it, and then read the picture back with
// pixelAt, inkedRect or hasColour. RootInfPic keeps its font and colours from one paint to the
// next, so the order of paints within a test matters.
struct Strips : panestest::PanesFixture {
    // A 400 x 44 pixel strip on the folder strip's box.
    void paint(int32_t back, const std::string& title, const std::string& icon, std::string_view style,
               int32_t titleColour = -1) {
        // The picture is sized in pixels while the strip routine takes twips, 15 to the pixel and
        // height first: 44 pixels become 660 and 400 become 6000.
        RootInfPic.resize(400, 44);
        frPaintStrip(RootInfPic, 44 * 15, 400 * 15, back, title, icon, 0, style, titleColour, 0);
    }
    bool hasColour(QRect area, int32_t colour) {
        const QImage& img = RootInfPic.Image();
        // QRect's bottom and right are the last pixels inside the area, so the loops include them:
        // QRect(24, 1, 120, 30) covers x 24 to 143 and y 1 to 30.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (uiVbColor(img.pixelColor(x, y)) == colour) return true;
        return false;
    }
};

TEST_F(Strips, OutlineTitleShadowAndTagOfAPlainStrip) {
    const int32_t back = uiRGB(200, 200, 200);
    const int32_t shade = glColorShift(back, -50);
    paint(back, "Projects", "", "");
    EXPECT_EQ(pixelAt(RootInfPic, 0, 0), shade);
    EXPECT_EQ(pixelAt(RootInfPic, 0, 20), shade);     // left side of the outline
    EXPECT_EQ(pixelAt(RootInfPic, 399, 43), shade);   // width less one pixel
    EXPECT_EQ(pixelAt(RootInfPic, 2, 20), back);
    EXPECT_EQ(RootInfPic.Tag, "Projects");
    // The title in black (contrast of a light colour) from x 24 pixels on,
    // its shadow one pixel right in the darker shade.
    const QRect title = inkedRect(RootInfPic.Image(), back, QRect(1, 1, 398, 42));
    // The searched area runs over x 1 to 398 and y 1 to 42, which leaves out the one-pixel outline
    // that would otherwise count as ink. The range up to 27 leaves room for blank space before the
    // first letter.
    EXPECT_GE(title.left(), 24);
    EXPECT_LE(title.left(), 27);
    EXPECT_TRUE(hasColour(QRect(24, 1, 120, 30), uiRGB(0, 0, 0)));
    EXPECT_TRUE(hasColour(QRect(25, 1, 120, 30), shade));
    // The text's middle lies near 11 pixels down.
    EXPECT_NEAR((title.top() + title.bottom()) / 2.0, 11.5, 3);
    EXPECT_EQ(RootInfPic.ForeColor(), uiRGB(0, 0, 0));
}

TEST_F(Strips, ContrastColourAndAnExplicitTitleColour) {
    struct Case {
        int32_t back, titleColour, expected;
    };
    // A title colour of -1 asks for the contrast colour: black on the light grey, white on the
    // dark one. The third case repeats the light grey with red, so the explicit colour has to win
    // over black.
    const Case cases[] = {
        {uiRGB(200, 200, 200), -1, uiRGB(0, 0, 0)},
        {uiRGB(40, 40, 40), -1, uiRGB(255, 255, 255)},
        {uiRGB(200, 200, 200), uiRGB(255, 0, 0), uiRGB(255, 0, 0)},
    };
    for (const Case& c : cases) {
        paint(c.back, "Projects", "", "", c.titleColour);
        EXPECT_TRUE(hasColour(QRect(24, 1, 120, 30), c.expected)) << c.back;
        EXPECT_EQ(RootInfPic.ForeColor(), c.expected);
    }
}

TEST_F(Strips, BarStylesHideTheOutlinesLeftSideAndTheStatusBarKeepsItsFont) {
    const int32_t back = uiRGB(200, 200, 200);
    const int32_t shade = glColorShift(back, -50);
    paint(back, "", "", "recbar");
    EXPECT_EQ(pixelAt(RootInfPic, 0, 20), back);
    EXPECT_EQ(pixelAt(RootInfPic, 5, 0), shade);
    EXPECT_EQ(RootInfPic.Font(), ProgramOptions.font4);
    const FontRec own{"Courier New", 14, false, true};
    // A font unlike font4 is set by hand, so that the status bar leaving it alone can be told from
    // setting font4 again.
    RootInfPic.SetFont(own);
    paint(back, "", "", "statusbar");
    EXPECT_EQ(pixelAt(RootInfPic, 0, 20), back);
    EXPECT_EQ(RootInfPic.Font(), own);
    // The hand-set font is still in place here, so finding font4 afterwards proves that this paint
    // set it.
    paint(back, "", "", "plain");
    EXPECT_EQ(RootInfPic.Font(), ProgramOptions.font4);
}

TEST_F(Strips, AnIconOfMoreThanOneCharacterIsMadeSureOfAndDrawnTransparently) {
    // A red square whose top-left pixel (the transparent colour) is blue.
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    icon.setPixelColor(0, 0, Qt::blue);
    menuImages.Add("<ico>folder", icon);
    const int32_t back = uiRGB(200, 200, 200);
    paint(back, "T", "<ico>folder", "");
    EXPECT_EQ(ensuredIcons, std::vector<std::string>{"<ico>folder"});
    // The icon's corner lies at (6, 3), so its 16 x 16 pixels cover x 6 to 21 and y 3 to 18. The
    // last check below reads the far corner, which shows that the icon is neither scaled nor cut.
    EXPECT_EQ(pixelAt(RootInfPic, 6, 3), back);           // transparent corner
    EXPECT_EQ(pixelAt(RootInfPic, 7, 4), uiRGB(255, 0, 0));
    EXPECT_EQ(pixelAt(RootInfPic, 21, 18), uiRGB(255, 0, 0));
    // One character or none: no icon, and nothing asked of the icon list.
    for (const char* code : {"", "x"}) {
        ensuredIcons.clear();
        paint(back, "T", code, "");
        EXPECT_TRUE(ensuredIcons.empty()) << code;
        // The area ends at x 22, just before the title's start at 24, so ink found here could only
        // come from an icon.
        EXPECT_TRUE(inkedRect(RootInfPic.Image(), back, QRect(1, 1, 22, 42)).isNull()) << code;
    }
}

TEST_F(Strips, GroovesClampEachChannel) {
    struct Case {
        int32_t base, dark, light;
    };
    // Dark is the base less 30 and light the base plus 30, channel by channel and held within 0 to
    // 255. For (100, 250, 10), blue 10 - 30 gives 0 and green 250 + 30 gives 255.
    const Case cases[] = {
        {uiRGB(255, 255, 255), uiRGB(225, 225, 225), uiRGB(255, 255, 255)},
        {uiRGB(0, 0, 0), uiRGB(0, 0, 0), uiRGB(30, 30, 30)},
        {uiRGB(100, 250, 10), uiRGB(70, 220, 0), uiRGB(130, 255, 40)},
    };
    for (const Case& c : cases) {
        RootInfPic.resize(60, 44);
        // This background is none of the expected groove colours, so untouched pixels can be
        // recognised, and clearing to it keeps one case's lines from satisfying the next.
        RootInfPic.SetBackColor(uiRGB(1, 2, 3));
        RootInfPic.Cls();
        frDraw3DBox(RootInfPic, c.base);
        // The groove is a dark upright at x 14 beside a light one at x 15, meeting a light level
        // line at y 33 above a dark one at y 34. The last two checks look just outside the corner.
        EXPECT_EQ(pixelAt(RootInfPic, 14, 21), c.dark) << c.base;    // line 1
        EXPECT_EQ(pixelAt(RootInfPic, 14, 33), c.dark) << c.base;
        EXPECT_EQ(pixelAt(RootInfPic, 15, 21), c.light) << c.base;   // line 2
        EXPECT_EQ(pixelAt(RootInfPic, 20, 34), c.dark) << c.base;    // line 3
        EXPECT_EQ(pixelAt(RootInfPic, 15, 34), c.dark) << c.base;
        EXPECT_EQ(pixelAt(RootInfPic, 20, 33), c.light) << c.base;   // line 4
        EXPECT_EQ(pixelAt(RootInfPic, 16, 33), c.light) << c.base;
        EXPECT_EQ(pixelAt(RootInfPic, 14, 35), uiRGB(1, 2, 3)) << c.base;
        EXPECT_EQ(pixelAt(RootInfPic, 13, 25), uiRGB(1, 2, 3)) << c.base;
    }
}

TEST_F(Strips, MoveToRectSizesBelowZeroAsZeroAndKeepsVisibilityWhenAsked) {
    TreeWB.show();
    // Twips divided by 15 give 10, 20, -30 and 40, and the negative width becomes 0. The
    // rectangle's last field, 0, would hide the control, but the true argument keeps it shown.
    frMoveToRect(&TreeWB, PaneRect{150, 300, -450, 600, 0}, true);
    EXPECT_EQ(TreeWB.geometry(), QRect(10, 20, 0, 40));
    EXPECT_FALSE(TreeWB.isHidden());
    // With the last argument false the rectangle's own flag decides: 0 hides the control and -1
    // shows it again.
    frMoveToRect(&TreeWB, PaneRect{0, 0, 1500, 1500, 0}, false);
    EXPECT_TRUE(TreeWB.isHidden());
    frMoveToRect(&TreeWB, PaneRect{0, 0, 1500, 1500, -1}, false);
    EXPECT_FALSE(TreeWB.isHidden());
    frMoveToRect(nullptr, PaneRect{0, 0, 1, 1, -1}, false);  // no control: nothing
}

}  // namespace
