// Form-area layout: the area geometry and the scaling modes as pure tables,
// placement on a host (no shrinking below the design size), grid parking
// and the face of a link-field button by its pixels.
#include <QImage>

#include "core/partext.h"
#include "forms/elsetup.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "forms/layout.h"
#include "forms/rights.h"
#include "forms_fixture.h"
#include "persist_fixture.h"
#include "sheets/mainsurface.h"
#include "records/rulesets.h"
#include "testhost.h"
#include "ui/geometry.h"

namespace kzmtest {
namespace {

using LayoutTest = FormsTest;

// Each row pairs one input with the bars, scroll limits and surface position expected from
// frAreaGeometry. It is a plain calculation, so no window is needed.
TEST(AreaGeometry, RunTimeCases) {
    struct Case {
        const char* what;
        AreaInput in;
        AreaResult want;
    };
    // Bars are 255 thick in every row. The default mode 1 centres the form, and mode 0 puts it at
    // the top left under the bars.
    auto input = [](int32_t w, int32_t h, int32_t aw, int32_t ah, int32_t bars = 0, int16_t mode = 1,
                    int32_t hValue = 0, int32_t vValue = 0) {
        AreaInput in;
        in.formWidth = w;
        in.formHeight = h;
        in.areaWidth = aw;
        in.areaHeight = ah;
        in.bars = bars;
        in.positionMode = mode;
        in.hBarHeight = 255;
        in.vBarWidth = 255;
        in.hValue = hValue;
        in.vValue = vValue;
        return in;
    };
    // In "second check" the height alone fits: 5800 + 45 - 6000 = -155. The horizontal bar's 255
    // turns that into 100, so vMax = 1 + 100 / 150 = 1.67 -> 2. The vertical bar then makes dx
    // 1045 + 255 = 1300, so hMax = 9.67 -> 10. With 375 of bars above, the form is centred in what
    // is left: (6000 - 375) / 2 - 2250 - 30 + 375 = 907.5 -> 908.
    const Case cases[] = {
        // Centred: 8000 / 2 - 3000 - 30 and 6000 / 2 - 2250 - 30.
        {"fits, centred", input(6000, 4500, 8000, 6000), {false, false, 0, 0, 970, 720}},
        // dx = 9000 + 45 - 8000 = 1045, Max = 1 + 1045 / 150 = 7.97 -> 8.
        {"too wide", input(9000, 3000, 8000, 6000), {true, false, 8, 0, 0, 1470}},
        {"too wide, scrolled to 3", input(9000, 3000, 8000, 6000, 0, 1, 3), {true, false, 8, 0, -450, 1470}},
        // The horizontal bar's height makes the height overflow too, and
        // then the vertical bar's width widens the horizontal overflow.
        {"second check", input(9000, 5800, 8000, 6000), {true, true, 10, 2, 0, 15}},
        // Centring never goes above 150: a top below gives bars + 150.
        {"tight area", input(6000, 4500, 6050, 4600), {false, false, 0, 0, 150, 150}},
        {"top left", input(6000, 4500, 8000, 6000, 375, 0), {false, false, 0, 0, 0, 375}},
        {"bars above, centred", input(6000, 4500, 8000, 6000, 375, 1), {false, false, 0, 0, 970, 908}},
    };
    for (const Case& c : cases) {
        const AreaResult r = frAreaGeometry(c.in);
        EXPECT_EQ(r.hBar, c.want.hBar) << c.what;
        EXPECT_EQ(r.vBar, c.want.vBar) << c.what;
        // A maximum counts only while its bar is shown. The zeros in the rows without a bar are
        // fillers and are not compared.
        if (c.want.hBar) {
            EXPECT_EQ(r.hMax, c.want.hMax) << c.what;
        }
        if (c.want.vBar) {
            EXPECT_EQ(r.vMax, c.want.vMax) << c.what;
        }
        EXPECT_EQ(r.left, c.want.left) << c.what;
        EXPECT_EQ(r.top, c.want.top) << c.what;
    }
}

// In design mode both bars appear even though the form fits the area, and the surface starts 150
// in from the left and 150 below the tabs: 150 + 375 = 525.
TEST(AreaGeometry, DesignerShowsBothBars) {
    AreaInput in;
    in.formWidth = 6000;
    in.formHeight = 4500;
    in.areaWidth = 8000;
    in.areaHeight = 6000;
    in.design = true;
    in.tabsHeight = 375;
    AreaResult r = frAreaGeometry(in);
    EXPECT_TRUE(r.hBar && r.vBar);
    // 1.2 x 4500 = 5400 and 1.2 x 6000 = 7200 both stay inside the area, so each maximum falls to
    // its lowest value here, 2.
    EXPECT_EQ(r.vMax, 2);
    EXPECT_EQ(r.hMax, 2);
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.top, 525);
    in.formHeight = 9000;  // 1.2 x 9000 - 6000 = 4800: 32 units
    in.vValue = 2;
    r = frAreaGeometry(in);
    // The 32 units of overflow come on top of the 2 that are there without any: 34.
    EXPECT_EQ(r.vMax, 34);
    // The margin of 150, less two scroll steps of 150, plus the tabs: 225.
    EXPECT_EQ(r.top, 150 - 300 + 375);
}

// The far edge lies at 1500, which is 4500 from the form's right side. Mode 1 keeps that distance:
// 12000 - 4500 - 1000 = 6500. Mode 5 keeps it together with the size: 12000 - 4500 - 500 = 7000.
// Mode 6 centres 500 in the scaled span 2000..3000, which gives 2250.
TEST(ScaleSpan, ModesAtTwiceTheWidth) {
    struct Case {
        int16_t mode;
        Span want;
    };
    // An element at 1000 wide 500 in a form 6000 wide shown 12000 wide.
    const Case cases[] = {
        {0, {2000, 1000}},  // moves and grows
        {1, {1000, 6500}},  // far edge keeps its distance
        {2, {1000, 2000}},  // far edge scaled
        {3, {2000, 5500}},  // start scaled, far edge keeps its distance
        {4, {1000, 500}},   // unchanged
        {5, {7000, 500}},   // moves with the far edge
        {6, {2250, 500}},   // centred in its scaled span
        {7, {1000, 500}},   // unknown: unchanged
    };
    for (const Case& c : cases) EXPECT_EQ(frScaleSpan(c.mode, 2.0, 1000, 500, 12000, 6000), c.want) << "mode " << c.mode;
    // The far edge would land at 3000 - 4500 = -1500, left of the start at 1000. The size of -2500
    // is cut to 0.
    EXPECT_EQ(frScaleSpan(1, 0.5, 1000, 500, 3000, 6000).size, 0) << "a size never below 0";
}

// Position mode 2 makes the form follow the area. Both scaling modes are 0, so the element moves
// and grows by the full factor.
TEST_F(LayoutTest, FollowingFormsScaleButNeverShrink) {
    ElementRec el = element(1, kElText, "A", 1050, 600, 600, 300);
    el.hScaling = 0;
    el.vScaling = 0;
    const int32_t f = addSizedForm(10, "F", 6000, 4000, {el});
    formAt(f).positionMode = 2;
    {
        // availW = 12060 - 60 = 12000: twice the design width.
        TestHost host(HostKind::Record, 12060, 8060);
        host.FormFormI = f;
        frPlaceEls(host, f, 0);
        EXPECT_FLOAT_EQ(AreaScaleX, 2.0f);
        EXPECT_EQ(host.SomeText[0].Left(), 2100);
        EXPECT_EQ(host.SomeText[0].Width(), 1200);
        EXPECT_EQ(host.SomeText[0].Top(), 1200);
    }
    {
        TestHost host(HostKind::Record, 3000, 2000);
        host.FormFormI = f;
        frPlaceEls(host, f, 0);
        // The factor itself is still reported below 1, (3000 - 60) / 6000 = 0.49. Only the
        // placement holds on to the design values.
        EXPECT_LT(AreaScaleX, 1.0f);
        EXPECT_EQ(host.SomeText[0].Left(), 1050);
        EXPECT_EQ(host.SomeText[0].Width(), 600);
    }
}

// The same sizes as the "too wide" rows of the table, this time carried through to the real
// controls of a host.
TEST_F(LayoutTest, LayingTheAreaOutPlacesTheSurfaceAndTheBars) {
    const int32_t f = addSizedForm(10, "F", 9000, 3000, {});
    TestHost host(HostKind::Record, 8000, 6000);
    host.FormFormI = f;
    frLayoutArea(host, 0);
    EXPECT_TRUE(host.HScroll1.Visible());
    EXPECT_FALSE(host.VScroll1.Visible());
    EXPECT_EQ(host.HScroll1.Max(), 8);
    host.HScroll1.SetValue(3);
    // The area is laid out again so that the surface follows the new bar value: 3 steps of 150 to
    // the left.
    frLayoutArea(host, 0);
    EXPECT_EQ(host.MainPic.Left(), -450);
    EXPECT_EQ(host.MainPic.Width(), 9000);
}


// The rule shows the grid only for a record whose field 1 is "Ann". For another record the grid is
// moved out of sight above the area and stays visible.
TEST_F(LayoutTest, GridsAreParkedAboveTheAreaNotHidden) {
    const int32_t f = addSizedForm(10, "F", 6000, 4000,
                                   {element(1, kElText, "Name", 0, 0, 1500, 300),
                                    element(2, kElGrid, "Rows", 300, 600, 3000, 1500,
                                            {{"visible_i", "2"}, {"visible_rule", ruleFieldIs(10, 1, "Ann")}})});
    const RecordRec ann = makeRecord(5, 3, 10, {{1, "Ann"}});
    const RecordRec bob = makeRecord(6, 3, 10, {{1, "Bob"}});
    TestHost host;
    host.FormFormI = f;
    frPlaceEls(host, f, 0);
    Grid& grid = host.SomeMR2[0];
    grid.SetVisible(true);
    EXPECT_EQ(grid.Top(), 600);

    // frShowEl answers 0 for an element its rule hides and -1 for one it shows.
    EXPECT_EQ(frShowEl(host, bob, &grid, 1), 0);
    EXPECT_TRUE(grid.Visible()) << "a grid is never hidden";
    EXPECT_NEAR(grid.Top(), -grid.Height() - 100, 15);
    // Placed again while parked: further up, and the design top is kept.
    frPlaceEls(host, f, 0);
    // Placing a parked grid moves it another 100 up. Its design top therefore can't be read back
    // from the control and has to be remembered apart.
    EXPECT_NEAR(grid.Top(), -grid.Height() - 200, 15);

    EXPECT_EQ(frShowEl(host, ann, &grid, 1), -1);
    EXPECT_EQ(grid.Top(), 600);
    // The parking state is kept per grid, under the host's and the grid's window handles joined:
    // "v" for shown, "t" for the design top.
    const std::string key = std::to_string(uiHwnd(&host)) + std::to_string(grid.hWnd());
    EXPECT_EQ(ParGetNum(GridParkParSS, key + "v"), 1);
    EXPECT_EQ(ParGetNum(GridParkParSS, key + "t"), 600);
}

// Heights are set in pixels and read in twips, 15 to the pixel: logo 150, buttons 450, status 270.
// The forms switch adds 375.
TEST_F(LayoutTest, BarsAboveTheAreaAndAroundThePanes) {
    QWidget window;  // children are shown unless hidden
    PicBox recordBar(&window), buttons(&window);
    QWidget logo(&window), status(&window);
    recordBar.resize(100, 20);  // 300 twips
    buttons.resize(100, 30);
    logo.resize(100, 10);
    status.resize(100, 18);
    MainSurface& surface = mainSurface();
    surface.RecordBarPic = &recordBar;
    surface.ubPic0 = &buttons;
    surface.UpLogo = &logo;
    surface.MainStatus = &status;
    TestHost main(HostKind::Main);
    TestHost record;
    EXPECT_EQ(frTopBarsHeight(main), 300);
    main.FormsSwitch.SetVisible(true);
    record.FormsSwitch.SetVisible(true);
    EXPECT_EQ(frTopBarsHeight(main), 675);
    EXPECT_EQ(frTopBarsHeight(record), 375) << "the record bar is the main window's only";
    recordBar.hide();
    EXPECT_EQ(frTopBarsHeight(main), 375);

    EXPECT_EQ(frMainTopOffset(), 150) << "the logo; the button row is not shown";
    // The button row counts only when this flag is set, even though its widget is not hidden: 150
    // + 450 = 600.
    surface.userButtonsShown = true;
    EXPECT_EQ(frMainTopOffset(), 600);
    logo.hide();
    EXPECT_EQ(frMainTopOffset(), 450);
    EXPECT_EQ(frMainStatusHeight(), 270);
    status.hide();
    EXPECT_EQ(frMainStatusHeight(), 0);
}

// The form exceeds the area both ways, so both bars and the corner piece between them are shown.
TEST_F(LayoutTest, TheMainWindowPlacesItsBarsAndTheirCorner) {
    const int32_t f = addSizedForm(10, "F", 12000, 9000, {});
    TestHost main(HostKind::Main, 8000, 6000);
    main.FormFormI = f;
    frLayoutArea(main, 0);
    EXPECT_TRUE(main.HScroll1.Visible());
    EXPECT_TRUE(main.VScroll1.Visible());
    EXPECT_TRUE(main.CornerPic.Visible());
    // The vertical bar stands at the area's right edge, the horizontal one
    // at its bottom, short of the vertical bar.
    // (Lengths are whole pixels: compared to 15 twips.)
    EXPECT_NEAR(main.VScroll1.Left(), 8000 - 255, 15);
    EXPECT_EQ(main.VScroll1.Top(), 0);
    EXPECT_NEAR(main.HScroll1.Top(), 6000 - 255 - 50 + 45, 15);
    EXPECT_NEAR(main.HScroll1.Width(), 8000 - 255 - 60 + 60, 15);
    EXPECT_NEAR(main.VScroll1.Height(), 6000 - 45 - 255 + 30, 15);
    // With only the list shown there is no form area to scroll, so both bars must go although the
    // form still overflows.
    MainListOnly = -1;
    frLayoutArea(main, 0);
    EXPECT_FALSE(main.HScroll1.Visible());
    EXPECT_FALSE(main.VScroll1.Visible());
}

// Pixels of the colour family: red clearly above green and blue.
bool reddish(QColor c) { return c.red() > 150 && c.green() < 120 && c.blue() < 120; }

// QRect's bottom() and right() are the last pixels inside the rectangle, hence the <= in both
// loops.
int redPixels(const QImage& img, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += reddish(img.pixelColor(x, y));
    return n;
}

// The face is judged by counting red pixels, so the element gets a red fore colour and no border
// that could add to the count.
TEST_F(LayoutTest, LinkButtonFaceAndFocusOutline) {
    ElementRec el = element(1, kElLink, "Mail", 0, 0, 1500, 450);
    el.foreColour = 255;  // red
    el.borderStyle = 0;
    const int32_t f = addSizedForm(10, "F", 6000, 4000, {el});
    TestHost host;
    host.FormFormI = f;
    Control* c = frElObj(host, 0);
    c->Move(0, 0, 1500, 450);
    frSetEl(host, f, c, 0, 0);
    PicBox& button = host.SomeButt[0];
    frSetButtCaption(host, 0, "Go there");
    EXPECT_EQ(button.Tag, "Go there");
    // A copy is taken so that later drawing on the button can't change the pixels being counted.
    QImage face = button.Image().copy();
    const int w = face.width(), h = face.height();
    EXPECT_GT(redPixels(face, QRect(0, 0, w, h)), 10) << "the caption in the element's fore colour";
    EXPECT_EQ(redPixels(face, QRect(0, 0, w, 1)), 0) << "no outline without the focus";

    frSetButtFocused(button, true);
    // The focus state is set before the redraw, because the outline is checked on the newly drawn
    // face.
    frDrawButt(host, button, 0);
    face = button.Image().copy();
    const int top = redPixels(face, QRect(0, 0, w - 1, 1));
    EXPECT_GT(top, 10) << "a dotted outline";
    EXPECT_LT(top, w - 10) << "dotted, not solid";
    // The two outer pixels on each side are left out, so the outline can't pass for the caption.
    EXPECT_GT(redPixels(face, QRect(2, 2, w - 4, h - 4)), 10) << "the caption stays";

    // A picture is fitted and centred: 10 x 10 in 100 x 30 pixels becomes
    // 30 x 30 at 35..64.
    QImage pic(10, 10, QImage::Format_ARGB32);
    pic.fill(Qt::red);
    frSetButtFocused(button, false);
    button.SetPicture(pic);
    frDrawButt(host, button, 0);
    face = button.Image().copy();
    // Column 50 lies inside the fitted picture, columns 5 and 95 to either side of it. A picture
    // stretched over the whole face would fail the last two checks.
    EXPECT_TRUE(reddish(face.pixelColor(50, 15)));
    EXPECT_FALSE(reddish(face.pixelColor(5, 15)));
    EXPECT_FALSE(reddish(face.pixelColor(95, 15)));
}

}  // namespace
}  // namespace kzmtest
