// Snapping to the designer's grid and drawing its dots.
#include <QApplication>

#include <gtest/gtest.h>

#include <cmath>

#include "designer/designerform.h"
#include "designer/snapgrid.h"
#include "designer_fixture.h"
#include "dialogs/options.h"

namespace {

using kzmtest::DesignerTest;

struct SnapCase {
    double value;
    int32_t step;
    double snapped;
};

constexpr SnapCase kSnaps[] = {
    // Step 100: halves go up, negatives to the line below.
    {149, 100, 100},
    {150, 100, 200},
    {250, 100, 300},
    {-60, 100, -100},
    {-30, 100, 0},
    {0, 100, 0},
    // An odd step has a real half: 22 + 22.5 stays below 45.
    {22, 45, 0},
    {23, 45, 45},
    // A step below 1 (an edited options file) is taken as 100.
    {149, 0, 100},
    {160, -20, 200},
};

TEST(SnapGrid, SnapsToTheNearestLine) {
    for (const SnapCase& c : kSnaps)
        EXPECT_EQ(edSnapped(c.value, c.step), c.snapped) << c.value << " on step " << c.step;
}

TEST(SnapGrid, TheOptionsDecideWhetherAndHowFar) {
    ProgramOptions = {};
    ProgramOptions.gridx = 100;
    ProgramOptions.gridy = 45;
    // Off: every value passes unchanged.
    EXPECT_EQ(edSnappedX(149), 149);
    double x = 149, y = 23;
    edSnapX(x);
    edSnapY(y);
    EXPECT_EQ(x, 149);
    EXPECT_EQ(y, 23);
    // On: each axis with its own step.
    ProgramOptions.grid = true;
    EXPECT_EQ(edSnappedX(149), 100);
    EXPECT_EQ(edSnappedY(23), 45);
    int32_t ix = 250, iy = 22;
    edSnapX(ix);
    edSnapY(iy);
    EXPECT_EQ(ix, 300);
    EXPECT_EQ(iy, 0);
    ProgramOptions = {};
}

TEST(SnapGrid, DotsReachTheCanvasEdgeInclusive) {
    const auto dots = edGridDots(6000, 4500, 100, 100);
    ASSERT_EQ(dots.size(), 61u * 46u);
    EXPECT_EQ(dots.back().x, 6000);
    EXPECT_EQ(dots.back().y, 4500);
    // A step below 1 never loops for ever.
    EXPECT_EQ(edGridDots(300, 200, 0, -5).size(), 4u * 3u);
}

class GridDrawTest : public DesignerTest {};

TEST_F(GridDrawTest, DotsInTheCanvasContrastColourAndTheMenuTick) {
    const int32_t f = kzmtest::addSizedForm(1, "F", 3000, 2000, kzmtest::stackedTexts(1));
    kzmtest::formAt(f).backColour = 0;  // a dark canvas gets white dots
    ProgramOptions.grid = true;
    ProgramOptions.gridx = 300;
    ProgramOptions.gridy = 300;
    DesignerForm& d = designer();
    clickFormNode(d, f);
    EXPECT_TRUE(d.mnuGrid->isChecked());
    const QImage& img = d.MainPic.Image();
    EXPECT_EQ(img.pixelColor(20, 20), QColor(Qt::white));   // x = y = 300 twips
    EXPECT_EQ(img.pixelColor(20, 40), QColor(Qt::white));   // y = 600
    EXPECT_EQ(img.pixelColor(21, 20), QColor(Qt::black));   // beside a dot: the canvas
    // Off: the menu item is unticked and the canvas keeps no new dots.
    ProgramOptions.grid = false;
    clickFormNode(d, f);
    EXPECT_FALSE(d.mnuGrid->isChecked());
    EXPECT_EQ(d.MainPic.Image().pixelColor(20, 20), QColor(Qt::black));
}

}  // namespace
