// The picture box's drawing verbs, image lists, shapes and image controls,
// probed pixel by pixel.
#include <QPainter>

#include <gtest/gtest.h>

#include "ui/imagelist.h"
#include "ui/picbox.h"

namespace {

constexpr int32_t kBack = uiRGB(200, 200, 200);
constexpr int32_t kRed = uiRGB(255, 0, 0);

// A borderless 100 x 50 pixel box in twips.
struct Box : ::testing::Test {
    // The border goes first, since it would take pixels from the inside, and the back colour is
    // set before Cls, which fills with it.
    void SetUp() override {
        box.SetBorderStyle(0);
        box.resize(100, 50);
        box.SetBackColor(kBack);
        box.Cls();
    }
    int32_t at(int x, int y) { return uiVbColor(box.Image().pixelColor(x, y)); }
    PicBox box;
};

TEST_F(Box, ClsFillsTheInsideWithTheBackColour) {
    EXPECT_EQ(box.Image().size(), QSize(100, 50));
    EXPECT_EQ(at(0, 0), kBack);
    EXPECT_EQ(at(99, 49), kBack);
    // 100 x 50 pixels at 15 twips each give 1500 x 750.
    EXPECT_DOUBLE_EQ(box.ScaleWidth(), 1500);
    EXPECT_DOUBLE_EQ(box.ScaleHeight(), 750);
}

TEST_F(Box, ALineLeavesOutItsEndPoint) {
    // 150 twips is pixel 10, so the line covers columns 0 to 9 of row 10. The current position
    // still moves to the end point itself, so the next line can start there without a gap.
    box.Line(0, 150, 150, 150, kRed);
    EXPECT_EQ(at(0, 10), kRed);
    EXPECT_EQ(at(9, 10), kRed);
    EXPECT_EQ(at(10, 10), kBack);
    EXPECT_EQ(at(5, 9), kBack);
    EXPECT_DOUBLE_EQ(box.CurrentX(), 150);
    box.Line(300, 0, 300, 300, kRed);  // vertical, 20 pixels
    EXPECT_EQ(at(20, 0), kRed);
    EXPECT_EQ(at(20, 19), kRed);
    EXPECT_EQ(at(20, 20), kBack);
}

TEST_F(Box, BoxesIncludeBothCorners) {
    // The corners 15 and 150 twips are pixels 1 and 10. Unlike a line, a box includes the end
    // point, which makes it 10 pixels wide, not 9.
    box.Line(15, 15, 150, 150, kRed, PicBox::LineKind::Box);
    EXPECT_EQ(at(1, 1), kRed);
    EXPECT_EQ(at(10, 10), kRed);
    EXPECT_EQ(at(10, 5), kRed);
    EXPECT_EQ(at(5, 5), kBack) << "an outline only";
    EXPECT_EQ(at(11, 11), kBack);
    box.Line(300, 300, 450, 450, kRed, PicBox::LineKind::FilledBox);
    EXPECT_EQ(at(25, 25), kRed);
    EXPECT_EQ(at(30, 30), kRed);
    EXPECT_EQ(at(31, 31), kBack);
}

// Boxes and thick lines that reach past the image are cut at its edges.
TEST_F(Box, FillsReachingPastTheImageAreCutAtItsEdges) {
    // Ends at pixel (3, 2), so only 4 x 3 pixels of the box fall on the image.
    box.Line(-300, -300, 45, 30, kRed, PicBox::LineKind::FilledBox);
    EXPECT_EQ(at(0, 0), kRed);
    EXPECT_EQ(at(3, 2), kRed);
    EXPECT_EQ(at(4, 2), kBack);
    EXPECT_EQ(at(3, 3), kBack);
    // Starts at pixel (90, 40) and runs far past the lower right corner; column 89 must stay
    // untouched.
    box.Line(1350, 600, 3000, 3000, kRed, PicBox::LineKind::FilledBox);
    EXPECT_EQ(at(90, 40), kRed);
    EXPECT_EQ(at(99, 49), kRed);
    EXPECT_EQ(at(89, 49), kBack);
    box.SetDrawWidth(5);
    // A width of 5 puts two rows on each side of row 49. Rows 47 to 49 are drawn, 50 and 51 lie
    // below the image.
    box.Line(-150, 735, 3000, 735, kRed);  // row 49, two rows above it
    EXPECT_EQ(at(0, 47), kRed);
    EXPECT_EQ(at(50, 49), kRed);
    EXPECT_EQ(at(50, 46), kBack);
    box.Line(0, 0, 0, 300, kRed);  // column 0, two columns left of it cut
    // Probed in row 5, below the first box, which already coloured columns 0 to 3 of rows 0 to 2.
    EXPECT_EQ(at(2, 5), kRed);
    EXPECT_EQ(at(3, 5), kBack);
}

// Solid boxes, filled boxes and lines are the pixels a painter draws for
// them: in the middle, at and past the edges, of no width or height. A box
// reaching past the image is cut there as the box drawn whole would be (a
// painter drawing it on the image itself leaves out a corner pixel of the
// part inside).
TEST_F(Box, BoxesAndLinesAreThePixelsAPainterDraws) {
    // Width and height are used as distances between the corners, so a box covers one pixel more
    // each way: {0, 0, 99, 49} fills the 100 x 50 image exactly, and {7, 7, 0, 0} is a single
    // pixel.
    const QRect cases[] = {{5, 5, 20, 10}, {0, 0, 99, 49}, {-5, -5, 10, 10}, {90, 40, 30, 30},
                           {30, 20, 0, 12}, {30, 20, 12, 0}, {7, 7, 0, 0}, {-20, 10, 200, 5}};
    for (const QRect& r : cases) {
        for (const auto kind : {PicBox::LineKind::Box, PicBox::LineKind::FilledBox}) {
            box.Cls();
            box.Line(r.left() * 15.0, r.top() * 15.0, (r.left() + r.width()) * 15.0, (r.top() + r.height()) * 15.0,
                     kRed, kind);
            constexpr int kMargin = 50;
            // The margin gives boxes such as {-5, -5, 10, 10} and {90, 40, 30, 30} room to be
            // drawn whole; the cut to image size comes afterwards.
            QImage whole(box.Image().size() + QSize(2 * kMargin, 2 * kMargin), QImage::Format_ARGB32);
            whole.fill(uiColor(kBack));
            QPainter p(&whole);
            p.translate(kMargin, kMargin);
            if (kind == PicBox::LineKind::Box) {
                p.setPen(QPen(uiColor(kRed), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
                p.drawRect(r);
            } else {
                // A QRect made from two points includes both, which matches a filled box. Filling
                // r itself would leave out the last column and row.
                p.fillRect(QRect(r.topLeft(), QPoint(r.left() + r.width(), r.top() + r.height())), uiColor(kRed));
            }
            // The painter has to finish before the picture is copied.
            p.end();
            const QImage expected = whole.copy(QRect(QPoint(kMargin, kMargin), box.Image().size()));
            EXPECT_TRUE(box.Image() == expected)
                << (kind == PicBox::LineKind::Box ? "box " : "filled box ") << r.x() << "," << r.y() << " "
                << r.width() << "x" << r.height();
        }
    }
}

TEST_F(Box, PointsAndTheForeColour) {
    box.SetForeColor(uiRGB(0, 0, 255));
    // Without a colour the point takes the fore colour. 30 and 45 twips are pixel (2, 3).
    box.PSet(30, 45);
    EXPECT_EQ(box.Point(30, 45), uiRGB(0, 0, 255));
    EXPECT_EQ(at(2, 3), uiRGB(0, 0, 255));
    EXPECT_EQ(box.Point(-15, 0), -1) << "outside the image";
    // From here on coordinates count in pixels. Read as twips, 7 and 8 would both fall in pixel 0,
    // so the next check shows that the scale was applied.
    box.SetScaleMode(PicBox::Scale::Pixels);
    box.PSet(7, 8, kRed);
    EXPECT_EQ(at(7, 8), kRed);
    EXPECT_EQ(box.Point(7, 8), kRed);
}

TEST_F(Box, PrintMovesTheCurrentPositionByTheTextsSize) {
    box.SetForeColor(kRed);
    double h = box.TextHeight("Wg");
    double w = box.TextWidth("Wg");
    EXPECT_GT(h, 0);
    EXPECT_GT(w, 0);
    // Carriage return and line feed together count as one line break, so the text is two lines
    // high, not three.
    EXPECT_DOUBLE_EQ(box.TextHeight("a\r\nb"), 2 * h);
    // With false the position stays behind the text on the same line. Without it the next Print
    // ends the line: back to 0 and one text height down.
    box.Print("Wg", false);
    EXPECT_DOUBLE_EQ(box.CurrentX(), w);
    EXPECT_DOUBLE_EQ(box.CurrentY(), 0);
    box.Print("Wg");
    EXPECT_DOUBLE_EQ(box.CurrentX(), 0);
    EXPECT_DOUBLE_EQ(box.CurrentY(), h);
    // Text is smoothed: count the pixels that are reddish.
    int red = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) {
            QColor c = box.Image().pixelColor(x, y);
            // Red must be above 200, so the background, exactly 200 in each part, never counts,
            // and neither do the palest edges of the letters.
            red += c.red() > 200 && c.green() < 150 && c.blue() < 150;
        }
    EXPECT_GT(red, 10) << "the text was drawn in the fore colour";
}

TEST_F(Box, PaintPictureScalesIntoTheRectangle) {
    QImage pic(2, 2, QImage::Format_ARGB32);
    pic.setPixelColor(0, 0, Qt::red);
    pic.setPixelColor(1, 0, Qt::green);
    pic.setPixelColor(0, 1, Qt::blue);
    pic.setPixelColor(1, 1, Qt::white);
    box.PaintPicture(pic, 150, 150, 600, 600);  // 40 x 40 pixels from (10, 10)
    // The probes stay near the corners of the 40 x 40 area, away from the middle, where smooth
    // scaling could blend neighbouring colours.
    EXPECT_EQ(at(12, 12), uiRGB(255, 0, 0));
    EXPECT_EQ(at(47, 12), uiRGB(0, 255, 0));
    EXPECT_EQ(at(12, 47), uiRGB(0, 0, 255));
    EXPECT_EQ(at(9, 9), kBack);
    EXPECT_EQ(at(50, 30), kBack);
    EXPECT_EQ(at(47, 47), uiRGB(255, 255, 255));
}

TEST_F(Box, DrawingsSurviveGrowingAndTheNewAreaTakesTheBackColour) {
    box.PSet(15, 15, kRed);
    box.resize(200, 80);
    // Growing gives a larger image at once. The old drawing is carried over, and Cls further down
    // is what removes it.
    EXPECT_EQ(box.Image().size(), QSize(200, 80));
    EXPECT_EQ(at(1, 1), kRed);
    EXPECT_EQ(at(150, 70), kBack);
    box.Cls();
    EXPECT_EQ(at(1, 1), kBack);
    // A see-through pixel someone painted on the canvas is laid over the
    // back colour when the box grows, as a painter lays it.
    const QColor seeThrough(255, 0, 0, 128);
    box.Canvas().setPixelColor(2, 2, seeThrough);
    // The expected colour is made by a painter on a single pixel, so the test does not depend on
    // how the blend is rounded.
    QImage expected(1, 1, QImage::Format_ARGB32);
    expected.fill(uiColor(kBack));
    QPainter(&expected).fillRect(0, 0, 1, 1, seeThrough);
    box.resize(220, 90);
    EXPECT_EQ(box.Image().pixel(2, 2), expected.pixel(0, 0));
    EXPECT_EQ(at(1, 1), kBack);
}

// A box nothing was drawn into shows its back colour; what is painted over
// it is shown at every size and never enters the drawn image.
TEST(PicBoxPaint, BlankBoxesAndWhatIsPaintedOverThem) {
    PicBox box;
    box.SetBorderStyle(0);
    box.SetBackColor(kBack);
    box.resize(60, 30);
    // Grabs the whole widget, with whatever is painted over it, whereas Point reads only the drawn
    // image. Comparing the two is how the test tells them apart.
    const auto shown = [&box](int x, int y) { return uiVbColor(box.grab().toImage().pixelColor(x, y)); };
    EXPECT_EQ(shown(30, 10), kBack);
    // (59, 29) is the last pixel of a 60 x 30 box; one column further Point answers -1.
    EXPECT_EQ(box.Point(59 * 15, 29 * 15), kBack);
    EXPECT_EQ(box.Point(60 * 15, 0), -1) << "outside";
    // The literal is too large for a signed 32-bit number, hence the cast. Point must answer the
    // colour the system shows, not this code.
    box.SetBackColor(static_cast<int32_t>(0x8000000F));
    EXPECT_EQ(box.Point(0, 0), uiVbColor(uiColor(static_cast<int32_t>(0x8000000F)))) << "a system colour as shown";
    box.SetBackColor(kBack);
    // The painter is called with the inside of the box as it is at that moment, so the mark grows
    // with the box although it is set only once.
    box.SetPaintOver([](QPainter& p, const QRect& inside) {
        p.fillRect(QRect(inside.left(), inside.top(), 1, inside.height()), uiColor(kRed));
    });
    EXPECT_EQ(shown(0, 29), kRed);
    EXPECT_EQ(shown(1, 29), kBack);
    box.resize(80, 70);
    EXPECT_EQ(shown(0, 69), kRed) << "down the whole new height";
    // The first real drawing. From now on the box has something of its own to show, and the red
    // mark must still appear on top of it.
    box.PSet(30 * 15, 10 * 15, uiRGB(0, 0, 255));
    EXPECT_EQ(shown(30, 10), uiRGB(0, 0, 255));
    EXPECT_EQ(shown(0, 5), kRed);
    EXPECT_EQ(box.Point(0, 5 * 15), kBack) << "the mark is not in the image";
}

TEST(PicBoxBorder, TheBorderNarrowsTheInside) {
    PicBox box;
    box.resize(100, 50);
    EXPECT_EQ(box.BorderStyle(), 1);
    // The default border takes 2 pixels on every side, so 4 come off the width and 4 off the
    // height. Removing it gives them back at once.
    EXPECT_EQ(box.Image().size(), QSize(96, 46));
    box.SetBorderStyle(0);
    EXPECT_EQ(box.Image().size(), QSize(100, 50));
}

}  // namespace

namespace {

TEST(ImageLists, PicturesByKeyAndByPosition) {
    ImageList list;
    QImage a(4, 4, QImage::Format_ARGB32), b(6, 6, QImage::Format_ARGB32);
    a.fill(Qt::red);
    b.fill(Qt::blue);
    list.Add("a", a);
    list.Add("b", b);
    EXPECT_EQ(list.Count(), 2);
    // Positions count from 1, which leaves 0 free to mean that the key is not in the list.
    EXPECT_EQ(list.IndexOf("b"), 2);
    EXPECT_EQ(list.IndexOf("c"), 0);
    EXPECT_EQ(list.Image(1).size(), QSize(4, 4));
    EXPECT_EQ(list.Image("b").size(), QSize(6, 6));
    // A position past the end and an unknown key both give a null picture instead of an error.
    EXPECT_TRUE(list.Image(3).isNull());
    EXPECT_TRUE(list.Image("c").isNull());
    // An existing key keeps its position and only its picture changes, so positions already handed
    // out stay valid.
    list.Add("a", b);  // replaced in place
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Image(1).size(), QSize(6, 6));

    QImage target(10, 10, QImage::Format_ARGB32);
    target.fill(Qt::white);
    QPainter p(&target);
    EXPECT_TRUE(list.Draw(p, "b", 2, 2, false));
    // An unknown key reports false, which lets a caller notice the missing picture.
    EXPECT_FALSE(list.Draw(p, "c", 0, 0, false));
    p.end();
    EXPECT_EQ(target.pixelColor(2, 2), QColor(Qt::blue));
    EXPECT_EQ(target.pixelColor(1, 1), QColor(Qt::white));
}

TEST(Shapes, AFilledShapePaintsItsFillInside) {
    Shape shape;
    shape.resize(40, 20);
    // Style 0 is the solid fill; the colour set next shows in the middle while the border keeps
    // the outermost pixels.
    shape.SetFillStyle(0);
    shape.SetFillColor(uiRGB(0, 128, 0));
    shape.SetBorderColor(uiRGB(0, 0, 0));
    QImage img = shape.grab().toImage();
    EXPECT_EQ(img.pixelColor(20, 10), QColor(0, 128, 0));
    EXPECT_EQ(img.pixelColor(0, 0), QColor(0, 0, 0)) << "the border";
}

TEST(ImageControls, StretchScalesThePictureToTheControl) {
    ImageCtl image;
    QImage pic(2, 2, QImage::Format_ARGB32);
    pic.fill(Qt::red);
    image.SetPicture(pic);
    EXPECT_EQ(image.size(), QSize(2, 2)) << "unstretched it takes the picture's size";
    // Stretching is switched on before the resize. The probe at (25, 25) lies far outside the 2 x
    // 2 original, so it is red only if the picture was scaled up.
    image.SetStretch(true);
    image.resize(30, 30);
    EXPECT_EQ(image.grab().toImage().pixelColor(25, 25), QColor(Qt::red));
}

}  // namespace
