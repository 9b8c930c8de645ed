// Figures, fitted pictures and arrow heads of report items: by pixels on an
// image surface, and by the recorded calls where a size or place in twips
// is the point.
#include <gtest/gtest.h>

#include <QColor>

#include <cmath>
#include <cstdio>

#include "core/partext.h"
#include "recsurface.h"
#include "reports/repfigure.h"
#include "ui/reptext.h"
#include "ui/drawsurface.h"

namespace {

constexpr int32_t kRed = 255;  // R + 256 G + 65536 B

// Builds the parameter string of a figure. A key that is left out stays out, so the default of the
// drawing code applies to it.
std::string figure(const std::vector<std::pair<std::string, std::string>>& keys) {
    std::string s;
    for (const auto& [k, v] : keys) ParSet(s, k, v);
    return s;
}

// The match is exact, so a pixel blended at a slanting edge counts as neither red nor white; test
// points should lie clear of such edges.
bool isRed(const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(255, 0, 0); }
bool isWhite(const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(255, 255, 255); }

class RepFigureTest : public ::testing::Test {
protected:
    // PageTouched in the run remembers that the page already had its first figure. Without the
    // reset, one test would decide whether the next one sees the white point.
    void SetUp() override { repPrintRun() = RepPrintRun{}; }
    void TearDown() override { repPrintRun() = RepPrintRun{}; }
};

TEST_F(RepFigureTest, AFillOfZeroIsNoFillAndAboveZeroFills) {
    // 96 dpi: 15 twips a pixel; a 1500-twip square is 100 pixels.
    for (const auto& [fill, filled] : std::vector<std::pair<std::string, bool>>{{"0", false}, {"255", true}}) {
        SCOPED_TRACE(fill);
        repPrintRun().PageTouched = false;
        ImageSurface image(200, 200, 96);
        repDrawFigure(image, 0, 0, 1500, 1500, figure({{"fig_i", "1"}, {"bkcol", fill}, {"linew", "0"}}));
        const QImage& out = image.Image();
        EXPECT_EQ(isRed(out, 30, 30), filled);
        EXPECT_EQ(isRed(out, 70, 60), filled);
        EXPECT_TRUE(isWhite(out, 150, 150));
    }
}

TEST_F(RepFigureTest, AStarHasTenPointsWithTheEvenOnesAtHalfTheRadius) {
    // The box of 200 x 200 has its centre at 100, 100 and a radius of 100. Five vertices give ten
    // points, tips at the odd indexes and inner points at the even ones. The star value 5 puts the
    // inner points at half the radius, so the first lies at 100 + 50 = 150.
    const QPolygonF star = repFigurePoints(kRepFigStar, 5, 5, 0, 0, 0, 200, 200);
    ASSERT_EQ(star.size(), 10);
    EXPECT_EQ(star[0], QPointF(100, 150));  // straight below the centre, half way out
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        const double radius = std::hypot(star[k].x() - 100, star[k].y() - 100);
        EXPECT_NEAR(radius, k % 2 == 0 ? 50 : 100, 1.0);
    }
    // Drawn, the tips are filled and the space between two tips is not.
    ImageSurface image(200, 200, 96);
    // 3000 twips at 15 a pixel are 200 pixels, so the points worked out above are also pixel
    // places in this image.
    repDrawFigure(image, 0, 0, 3000, 3000,
                  figure({{"fig_i", "4"}, {"fig_vertex", "5"}, {"fig_star", "5"}, {"bkcol", "255"}}));
    const QImage& out = image.Image();
    EXPECT_TRUE(isRed(out, 100, 100));
    // The pixel is taken 97 per cent of the way from the centre to the tip, because the tip itself
    // is too narrow to fill a whole one.
    EXPECT_TRUE(isRed(out, static_cast<int>(star[1].x() * 0.97 + 100 * 0.03),
                      static_cast<int>(star[1].y() * 0.97 + 100 * 0.03)));
    EXPECT_TRUE(isWhite(out, 100, 197));  // beyond the inner point below the centre
}

TEST_F(RepFigureTest, RotationTurnsThePolygonAndThePointCountIsBounded) {
    struct Case {
        int kind;
        double vertices, rotation;
        int count;
        QPointF first;
    };
    // The first point starts straight below the centre, and rotation carries it against the clock
    // as seen on screen: 90 degrees puts it at the right, 180 at the top. A star of 20 vertices
    // asks for 40 points and gets kRepFigMaxPoints; its star value 0 pulls the inner points into
    // the centre.
    for (const Case& c : std::vector<Case>{{kRepFigPolygon, 4, 0, 4, {50, 100}},
                                           {kRepFigPolygon, 4, 90, 4, {100, 50}},
                                           {kRepFigPolygon, 3, 180, 3, {50, 0}},
                                           {kRepFigStar, 20, 0, kRepFigMaxPoints, {50, 50}}}) {
        SCOPED_TRACE(c.rotation);
        const QPolygonF p = repFigurePoints(c.kind, c.vertices, 0, c.rotation, 0, 0, 100, 100);
        ASSERT_EQ(p.size(), c.count);
        EXPECT_EQ(p[0], c.first);
    }
}

TEST_F(RepFigureTest, LinesGoTheirFourWaysAndLeaveDrawWidthAtOne) {
    struct Case {
        const char* pos;
        const char* call;
    };
    // The box runs from 100, 200 to 1100, 700. Position 0 falls from the top left, 1 from the top
    // right, 2 follows the top edge and 3 the left one. A position outside these, such as the 7
    // below, draws nothing.
    for (const Case& c : std::vector<Case>{{"0", "line 100 200 1100 700 col 255"},
                                           {"1", "line 1100 200 100 700 col 255"},
                                           {"2", "line 1100 200 100 200 col 255"},
                                           {"3", "line 100 200 100 700 col 255"}}) {
        RecordingSurface s;
        s.DrawWidth = 1;
        repDrawFigure(s, 100, 200, 1000, 500,
                      figure({{"fig_i", "2"}, {"fig_line_pos", c.pos}, {"bordercol", "255"}, {"linew", "3"}}));
        ASSERT_EQ(s.calls.size(), 1u) << s.Text();  // no white point, no region
        EXPECT_EQ(s.calls[0], c.call);
        // linew is 3 here, so a width left on the surface would thicken whatever is drawn next.
        EXPECT_EQ(s.DrawWidth, 1);
    }
    RecordingSurface none;
    repDrawFigure(none, 0, 0, 10, 10, figure({{"fig_i", "2"}, {"fig_line_pos", "7"}}));
    EXPECT_TRUE(none.calls.empty());
}

TEST_F(RepFigureTest, TheFrameIsLinewPixelsAndOnAPrinterTimesItsTwipsPerPixel) {
    const std::string rect = figure({{"fig_i", "1"}, {"bordercol", "255"}, {"linew", "2"}});
    RecordingSurface screen;
    repDrawFigure(screen, 0, 0, 1500, 1500, rect);
    // The white point at the middle, 1500 / 2 = 750, has to come before the shape, or it would
    // leave a hole in a filled figure.
    EXPECT_EQ(screen.Text(), "pset 750 750 col 16777215\nframerect 0 0 1500 1500 col 255 2x2\n");
    RecordingSurface printer(12000, 15000, true);
    // The figure on the screen has already touched the page, so the flag is cleared to make the
    // printer's figure a first one. The two printer figures then make 2 + 1 = 3 calls.
    repPrintRun().PageTouched = false;
    repDrawFigure(printer, 0, 0, 1500, 1500, rect);
    EXPECT_EQ(printer.calls.back(), "framerect 0 0 1500 1500 col 255 30x30");
    // The white point only on the first figure of a page.
    repDrawFigure(printer, 0, 0, 1500, 1500, rect);
    EXPECT_EQ(printer.calls.size(), 3u);
    // By pixels: a 2-pixel frame, nothing inside.
    ImageSurface image(200, 200, 96);
    repDrawFigure(image, 0, 0, 1500, 1500, rect);
    const QImage& out = image.Image();
    EXPECT_TRUE(isRed(out, 0, 50));
    EXPECT_TRUE(isRed(out, 1, 50));
    EXPECT_TRUE(isWhite(out, 3, 50));
}

TEST_F(RepFigureTest, PicturesKeepTheirProportionsAndAtLeastFiftyTwips) {
    QImage wide(40, 10, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QImage square(4, 4, QImage::Format_RGB32);
    square.fill(Qt::red);
    struct Case {
        const char* name;
        const QImage* picture;
        int32_t x, y, w, h;
        const char* call;
    };
    // The picture grows until one side meets the box and is centred along the other, with half a
    // pixel of 7.5 twips added to both places. For 40 x 10 in a box of 1200 the height is 300 and
    // the top (1200 - 300) / 2 + 7.5 = 457.5. The box of 10 is widened to 50 about its middle:
    // 1000 - 20 + 7.5 = 987.5.
    for (const Case& c : std::vector<Case>{
             {"wide in a square box: full width, centred down", &wide, 0, 0, 1200, 1200, "picture 40x10 7.5 457.5 1200 300"},
             {"square in a tall box", &square, 0, 0, 600, 1200, "picture 4x4 7.5 307.5 600 600"},
             {"square in a 10-twip box", &square, 1000, 1000, 10, 10, "picture 4x4 987.5 987.5 50 50"},
         }) {
        SCOPED_TRACE(c.name);
        RecordingSurface s;
        repDrawPictureFitted(s, c.x, c.y, c.w, c.h, *c.picture);
        ASSERT_EQ(s.calls.size(), 1u);
        EXPECT_EQ(s.calls[0], c.call);
    }
    // On an image: the square fills its 50-twip box around the 10-twip one.
    ImageSurface image(200, 200, 144);  // 10 twips a pixel
    // The picture starts at 500 - 20 + 5 = 485 twips and is 50 wide, so it covers about pixels
    // 48.5 to 53.5: 46 and 55 must stay white.
    repDrawPictureFitted(image, 500, 500, 10, 10, square);
    const QImage& out = image.Image();
    EXPECT_TRUE(isRed(out, 50, 50));
    EXPECT_TRUE(isRed(out, 49, 51));
    EXPECT_TRUE(isWhite(out, 46, 50));
    EXPECT_TRUE(isWhite(out, 55, 50));
    RecordingSurface nothing;
    // Neither a null picture nor an empty field value may reach the surface.
    repDrawPictureFitted(nothing, 0, 0, 100, 100, QImage());
    repDrawFieldPicture(nothing, 0, 0, 100, 100, "");
    EXPECT_TRUE(nothing.calls.empty());
}

TEST_F(RepFigureTest, AnArrowHeadHasTwoStrokesTwentyFiveDegreesApart) {
    RecordingSurface s;
    // Each stroke leaves the point at 25 degrees to one side of the direction, so 50 degrees lie
    // between them. With length 100 both end at x 1000 + 90.63, one at y 1000 - 42.26 and the
    // other at 1000 + 42.26.
    repDrawArrowHead(s, 1000, 1000, 100, 0, kRed);
    ASSERT_EQ(s.calls.size(), 2u);
    // cos 25 deg = 0.9063, sin 25 deg = 0.4226 (with pi 3.1415).
    EXPECT_EQ(s.calls[0].substr(0, 15), "line 1000 1000 ");
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The starred fields skip the start of the stroke and are not counted, so reading both end
    // coordinates gives 2.
    ASSERT_EQ(std::sscanf(s.calls[0].c_str(), "line %*f %*f %lf %lf", &x1, &y1), 2);
    ASSERT_EQ(std::sscanf(s.calls[1].c_str(), "line %*f %*f %lf %lf", &x2, &y2), 2);
    EXPECT_NEAR(x1, 1090.63, 0.05);
    EXPECT_NEAR(y1, 957.74, 0.05);
    EXPECT_NEAR(x2, 1090.63, 0.05);
    EXPECT_NEAR(y2, 1042.26, 0.05);
}

}  // namespace
