// A chart folder of the demo database through the real main window,
// offscreen: choosing it in the tree draws its bars, a range chosen by the
// user regathers and redraws, and printing the folder puts the chart on a
// PDF page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include "core/partext.h"
#include "demowin_fixture.h"
#include "mainwin/chartrange.h"
#include "mainwin/mainform.h"
#include "mainwin/menus_print.h"
#include "mainwin/printauto.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "ui/printer.h"
#include "ui/timers.h"
#include "views/foldertree.h"
#include "ui_harness.h"
#include "views/chartservice.h"

namespace kzmtest {
namespace {

// Pixels of the picture in the colour of data set 0, RGB(50, 50, 255) and
// the shades of its gradient (a strong blue).
int bluePixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 120 && c.green() < 120) ++n;
        }
    return n;
}

class ChartFolder : public DemoWindowTest {
protected:
    void SetUp() override {
        copyDemo(QStringLiteral("chart.zqd"));
        RootChartData = ChartData{};
    }
    void TearDown() override {
        RootChartData = ChartData{};
        DemoWindowTest::TearDown();
    }
    // Chooses Orders, makes its subfolders' nodes and chooses the chart.
    bool chooseChart() {
        if (!openFolder("Orders")) return false;
        for (int32_t i = 0; i < RootNow.subfolderCount; ++i)
            adTreeEnsureNode(RootNow.subfolderIds[static_cast<size_t>(i)]);
        demoFolderNode("Pages by language").EnsureVisible();
        QApplication::processEvents();
        const bool chosen = openFolder("Pages by language");
        for (int i = 0; i < 10; ++i) uiTimersAdvance(50);
        QApplication::processEvents();
        return chosen;
    }
    MainForm& openChart() {
        MainForm& m = start();
        EXPECT_TRUE(chooseChart());
        return m;
    }
};

TEST_F(ChartFolder, ChoosingTheFolderDrawsItsBars) {
    MainForm& m = openChart();
    ASSERT_EQ(RootNow.name, "Pages by language");
    EXPECT_TRUE(m.RootChartPic.isVisible());
    EXPECT_FALSE(RootChartData.IsSample) << RootChartData.SampleErrText;
    EXPECT_EQ(RootChartData.FinalN, 3);  // French, German, Spanish
    EXPECT_GT(bluePixels(m.RootChartPic.Image()), 100);
    EXPECT_FALSE(m.RootChartButt[0].isVisible()) << "no range row without a user range";
    // The chart is as large as the inside of its box: the legend at its
    // right edge and the labels at its foot are shown whole.
    EXPECT_EQ(m.RootChartPic.Picture().size(), m.RootChartPic.contentsRect().size());
}

TEST_F(ChartFolder, AUserRangeShowsTheRangeRowAndItsUpdateRedraws) {
    MainForm& m = start();
    // A day chart over the deadlines, in the range the user chooses.
    ASSERT_TRUE(chooseChart());
    const FormRec& orders = FormsTable[3];
    ParSet(RootNow.props, "cd_date", "1");
    ParSet(RootNow.props, "cd_date_user", "1");
    ParSet(RootNow.props, "cd_ds_arg0", std::to_string(orders.elements[5].id));
    ParSet(RootNow.props, "cd_ds_arg1", std::to_string(orders.elements[5].id));
    RootChartData.DateFrom = "2026-11-01";
    RootChartData.DateTo = "2026-12-31";
    VarFrame frame;
    cdPrepareData(RootNow.props, RootChartData, frame, RecordRec{}, 0);
    ASSERT_TRUE(RootChartData.UseUserRange) << RootChartData.SampleErrText;
    EXPECT_EQ(RootChartData.FinalN, 3);
    // Only December: the order done in November drops out.
    RootChartData.DateFrom = "2026-12-01";
    RootChartButt_Click(0);
    EXPECT_EQ(RootChartData.FinalN, 2);
    EXPECT_GT(bluePixels(m.RootChartPic.Image()), 100);
}

TEST_F(ChartFolder, PrintingTheFolderPutsTheChartOnAPage) {
    openChart();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    prnSetPrinterListSource([] { return QStringList{QStringLiteral("Office Laser")}; });
    prnCurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
    prnCurrentPrinter().setOutputFileName(pdf);
    ScriptedModals modals;
    modals.expect(kPrintSetupDialogObjectName, [](QWidget& w) { static_cast<QPrintDialog&>(w).accept(); });
    PrintAuto();
    modals.verifyAllConsumed();
    prnSetPrinterListSource(nullptr);
    EXPECT_GT(QFileInfo(pdf).size(), 2000);
}

}  // namespace
}  // namespace kzmtest
