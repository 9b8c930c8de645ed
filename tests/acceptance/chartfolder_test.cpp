// Acceptance check of a chart folder as a user meets it: choosing the demo's
// "Pages by language" in the tree shows its bar chart, drawn on screen with
// the data sets' colours and a legend naming them. See docs/acceptance.md.
#include <QImage>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include "harness.h"
#include "mainwin/mainform.h"
#include "views/chartservice.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

// Pixels of the screen rectangle in a strong blue (data set 0's colour,
// RGB(50, 50, 255), and the shades of its gradient) and in yellow (data set
// 1's, RGB(240, 240, 0)).
struct Colours {
    int blue = 0, yellow = 0;
};
Colours coloursIn(const QImage& screen, const QRect& area) {
    Colours out;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) {
            const QColor c = screen.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 120 && c.green() < 120) ++out.blue;
            if (c.red() > 200 && c.green() > 200 && c.blue() < 80) ++out.yellow;
        }
    return out;
}

}  // namespace

TEST(Accept, ChartFolderShowsItsBars) {
    MainForm& m = mainWindow();
    // The subfolders' nodes are made when Orders opens, as a click on its
    // arrow opens it.
    for (QTreeWidgetItem* orders : m.MainList.findItems(QStringLiteral("Orders"), Qt::MatchExactly))
        orders->setExpanded(true);
    idle();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Pages by language")));
    idle();
    shot("chart-folder");
    ASSERT_TRUE(ACC_EVENTUALLY(m.RootChartPic.isVisible()));
    EXPECT_FALSE(RootChartData.IsSample) << RootChartData.SampleErrText;
    const QRect area(m.RootChartPic.mapToGlobal(QPoint(0, 0)), m.RootChartPic.size());
    const Colours seen = coloursIn(acc::grabScreen(), area);
    EXPECT_GT(seen.blue, 200) << "the open orders' bars";
    EXPECT_GT(seen.yellow, 50) << "the done orders' bars";
    EXPECT_EQ(RootChartData.FinalLabels, (std::vector<std::string>{"French", "German", "Spanish"}));
}
