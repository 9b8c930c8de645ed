// Acceptance check of the chart designer as a user meets it: on the demo's
// "Pages by language" the Folder menu's "Chart settings..." opens the
// designer over the folder's chart; a click on the pie entry redraws the
// preview as a pie, the tabs follow, and OK turns the folder's bars into
// sectors. See docs/acceptance.md.
#include <QImage>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include "charts/cdform.h"
#include "core/partext.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "responder.h"
#include "views/chartservice.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

// Pixels of the screen rectangle in a strong blue (data set 0's bars) and
// in the pie's first sector colour (a bright red).
struct Colours {
    int blue = 0, red = 0;
};
Colours coloursIn(const QImage& screen, const QRect& area) {
    Colours out;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) {
            const QColor c = screen.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 120 && c.green() < 120) ++out.blue;
            if (c.red() > 220 && c.green() < 90 && c.blue() < 90) ++out.red;
        }
    return out;
}

QRect onScreen(QWidget& w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); }

}  // namespace

TEST(Accept, ChartDesignerTurnsTheBarsIntoAPie) {
    MainForm& m = mainWindow();
    for (QTreeWidgetItem* orders : m.MainList.findItems(QStringLiteral("Orders"), Qt::MatchExactly))
        orders->setExpanded(true);
    idle();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Pages by language")));
    idle();
    const Colours before = coloursIn(acc::grabScreen(), onScreen(m.RootChartPic));
    ASSERT_GT(before.blue, 200) << "the open orders' bars";

    acc::PathResponder path({kChartDesignerObjectName});
    Colours preview;
    std::vector<std::string> tabs;
    path.expect(kChartDesignerObjectName, [&](QWidget& window) {
        auto& f = static_cast<ChartDesignerForm&>(window);
        idle();
        shot("chart-designer-type");
        EXPECT_EQ(f.MainTab.SelectedKey(), "cdop0");
        EXPECT_TRUE(ACC_EVENTUALLY(!f.cdPic[1].isVisible())) << "the demo's data gather: no message";
        int pie = -1;
        for (int i = 0; i < f.cdTypeList.ListCount(); ++i)
            if (f.cdTypeList.ItemData(i) == 4) pie = i;
        ASSERT_GE(pie, 0);
        QTest::mouseClick(f.cdTypeList.viewport(), Qt::LeftButton, {},
                          f.cdTypeList.visualItemRect(f.cdTypeList.item(pie)).center());
        idle();
        shot("chart-designer-pie");
        preview = coloursIn(acc::grabScreen(), onScreen(f.cdPic[0]));
        for (int i = 0; i < f.MainTab.TabCount(); ++i) tabs.push_back(f.MainTab.TabKey(i));
        QTest::mouseClick(&f.OkButt, Qt::LeftButton);
    });
    QAction* settings = acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Chart settings...")});
    ASSERT_NE(settings, nullptr) << "the Folder menu offers the chart settings";
    settings->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_GT(preview.red, 100) << "the preview shows the pie's sectors";
    EXPECT_LT(preview.blue, 20) << "and no bars";
    EXPECT_EQ(tabs, (std::vector<std::string>{"cdop0", "cdop1", "cdop6", "cdop5"}));

    shot("chart-designer-folder-after");
    EXPECT_EQ(ParGet(RootNow.props, "cd_type"), "4");
    const Colours after = coloursIn(acc::grabScreen(), onScreen(m.RootChartPic));
    EXPECT_LT(after.blue, before.blue / 10) << "the bar colour is gone";
    EXPECT_GT(after.red, 200) << "sector colours appear";
}
