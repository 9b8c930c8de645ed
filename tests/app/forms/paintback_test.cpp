// Page background painting, read back from the pixels of MainPic: the
// page's own colour, a transparent form, the frame styles, the drop shadow
// with its cut corners and the forms that follow the area size.
#include <QImage>

#include "core/partext.h"
#include "forms/hostform.h"
#include "forms/paintback.h"
#include "forms_fixture.h"
#include "testhost.h"
#include "ui/geometry.h"

namespace kzmtest {
namespace {

// The tests multiply these by 15 because form sizes and Move take units of which 15 make one
// pixel: 100 pixels become 1500 units.
constexpr int kW = 100, kH = 80;  // MainPic in pixels

class PaintBackTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        form = addSizedForm(10, "F", kW * 15, kH * 15, {});
        formAt(form).backColour = 0xFFFFFF;
    }
    // Paints the form on a record host and gives MainPic's pixels.
    QImage paint() {
        // A new host for each call keeps pixels of an earlier paint out of the result. copy()
        // gives the caller an image of its own, since the host is gone when this returns.
        TestHost host;
        host.FormFormI = form;
        host.MainPic.Move(0, 0, kW * 15, kH * 15);
        frPaintBack(host.MainPic);
        return host.MainPic.Image().copy();
    }
    int32_t form = 0;
};

QRgb rgb(int r, int g, int b) { return qRgb(r, g, b); }
// Forces the alpha byte to 255, as qRgb does, so a comparison depends on red, green and blue
// alone.
QRgb at(const QImage& img, int x, int y) { return img.pixel(x, y) | 0xFF000000u; }

TEST_F(PaintBackTest, APageColourWinsOverTheFormColour) {
    ParSet(formAt(form).props, "sheet_col_use0", "1");
    // Colours hold red in the low byte, so decimal 255 is pure red and not blue.
    ParSet(formAt(form).props, "sheet_col0", "255");
    const QImage img = paint();
    EXPECT_EQ(at(img, 50, 40), rgb(255, 0, 0));
    // sheet_col0 keeps its 255, so the flag alone decides, and the form's white comes back.
    ParSet(formAt(form).props, "sheet_col_use0", "0");
    EXPECT_EQ(at(paint(), 50, 40), rgb(255, 255, 255)) << "sheet_col without sheet_col_use";
}

TEST_F(PaintBackTest, ATransparentFormHasTheButtonFaceAndStillItsFrame) {
    // The white backColour stays set, so the button face in the middle proves that it is ignored.
    formAt(form).pictureOff = -1;
    formAt(form).border = 1;
    const QImage img = paint();
    EXPECT_EQ(at(img, 50, 40), uiColor(kButtonFaceColour).rgb() | 0xFF000000u);
    EXPECT_EQ(at(img, 0, 40), rgb(0, 0, 0));
}

TEST_F(PaintBackTest, BorderStyles) {
    struct Case {
        int16_t border;
        QRgb outer, inner;
    };
    // outer is expected in columns 0 and 99, inner in columns 1 and 98. The middle must stay white
    // for each style.
    const Case cases[] = {
        {0, rgb(255, 255, 255), rgb(255, 255, 255)},
        {1, rgb(0, 0, 0), rgb(255, 255, 255)},
        {2, rgb(0, 0, 0), rgb(128, 128, 128)},
    };
    for (const Case& c : cases) {
        formAt(form).border = c.border;
        const QImage img = paint();
        EXPECT_EQ(at(img, 0, 40), c.outer) << "border " << c.border;
        EXPECT_EQ(at(img, kW - 1, 40), c.outer) << "border " << c.border << ": right edge";
        EXPECT_EQ(at(img, 1, 40), c.inner) << "border " << c.border;
        EXPECT_EQ(at(img, kW - 2, 40), c.inner) << "border " << c.border << ": right inner line";
        EXPECT_EQ(at(img, 50, 40), rgb(255, 255, 255)) << "border " << c.border;
    }
}

TEST_F(PaintBackTest, DropShadowStripsAndCutCorners) {
    // This host has to live through paint(): the strips are painted on another host, yet their
    // background is the 200 grey of this BackPic.
    TestHost main(HostKind::Main);
    main.BackPic.SetBackColor(0x00C8C8C8);  // 200, 200, 200
    main.BackPic.Cls();
    formAt(form).border = 1;
    formAt(form).frameStyle = 1;
    const QImage img = paint();
    const QRgb b = rgb(200, 200, 200), c1 = rgb(150, 150, 150), c2 = rgb(110, 110, 110);
    // The frame moves 4 pixels in.
    EXPECT_EQ(at(img, kW - 5, 40), rgb(0, 0, 0));
    // With a width of 100 and a height of 80, the frame lies at column 95 and row 75, and the
    // strips take columns 96 to 99 and rows 76 to 79.
    EXPECT_EQ(at(img, 40, kH - 5), rgb(0, 0, 0));
    // Right strip: background above row 4, then darker next to the frame.
    EXPECT_EQ(at(img, kW - 2, 2), b);
    EXPECT_EQ(at(img, kW - 4, 40), c2);
    EXPECT_EQ(at(img, kW - 1, 40), c1);
    // The corner pixel (99, 4) shows the background, while (98, 5), one step diagonally inward, is
    // already shadow. The other cut corners are checked in such pairs too.
    EXPECT_EQ(at(img, kW - 1, 4), b) << "cut corner e";
    EXPECT_EQ(at(img, kW - 2, 5), c1) << "f";
    // Bottom strip: background left of column 4.
    EXPECT_EQ(at(img, 2, kH - 2), b);
    EXPECT_EQ(at(img, 40, kH - 4), c2);
    EXPECT_EQ(at(img, 40, kH - 1), c1);
    EXPECT_EQ(at(img, 4, kH - 1), b) << "i";
    EXPECT_EQ(at(img, 5, kH - 2), c1) << "j";
    EXPECT_EQ(at(img, kW - 1, kH - 1), b) << "k";
    EXPECT_EQ(at(img, kW - 2, kH - 2), c1) << "l";
}

TEST_F(PaintBackTest, FormsFollowingTheAreaGetNoFrameOrShadow) {
    // Border and shadow are both switched on, so only positionMode can be what suppresses them.
    // Column 95, black in the shadow test, has to be red here.
    formAt(form).border = 2;
    formAt(form).frameStyle = 1;
    formAt(form).positionMode = 2;
    formAt(form).backColour = 255;
    const QImage img = paint();
    EXPECT_EQ(at(img, 0, 0), rgb(255, 0, 0));
    EXPECT_EQ(at(img, kW - 1, kH - 1), rgb(255, 0, 0));
    EXPECT_EQ(at(img, kW - 5, 40), rgb(255, 0, 0));
}

TEST_F(PaintBackTest, OtherPictureBoxesAreLeftAlone) {
    TestHost host;
    host.FormFormI = form;
    host.BackPic.SetBackColor(0x123456);
    frPaintBack(host.BackPic);
    EXPECT_EQ(host.BackPic.BackColor(), 0x123456);
}

}  // namespace
}  // namespace kzmtest
