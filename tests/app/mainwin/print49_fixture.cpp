// The print, chart-range and console-dump tests' fixture (see
// print49_fixture.h).
#include "print49_fixture.h"

#include <QColor>
#include <QImage>

#include "dialogs/options.h"
#include "mainwin/chartrange.h"
#include "mainwin/mainform.h"
#include "mainwin/menus_print.h"
#include "persist/dbclose.h"
#include "ui/geometry.h"
#include "ui/picbox.h"
#include "ui/printer.h"
#include "views/rootchart.h"

namespace kzmtest {

// Reports a finished, non-sample chart with a non-empty user range and no error text, whatever
// chart definition or record comes in. Of the arguments only the stage is recorded, so a test can
// check the order of the calls.
void RecordingCharts::prepareData(const std::string&, ChartData& data, VarFrame&, const RecordRec&,
                                  int16_t stage) {
    stages.push_back(stage);
    data.IsSample = false;
    data.ErrText.clear();
    data.UseUserRange = true;
    data.RangeEmpty = false;
    data.Stage = kChartStageFinish;
}

void RecordingCharts::drawChart(PicBox& target, const std::string&, ChartData&, int32_t widthPx,
                                int32_t heightPx) {
    drawn.push_back({widthPx, heightPx});
    QImage picture(widthPx, heightPx, QImage::Format_ARGB32);
    picture.fill(QColor(200, 30, 30));
    target.SetPicture(picture);
    target.Cls();
}

void Print49Test::SetUp() {
    FolderViewTest::SetUp();
    programFolders = std::make_unique<FakeFolders>();
    printMenuHooksReset();
    chartRangeClockReset();
    // The service is passed by address and charts is a member of this fixture, so TearDown sets it
    // back to null before the fixture is destroyed.
    setChartService(&charts);
    RootChartData = ChartData{};
    RootChartTextAuto = false;
    NoDatabaseOpen = false;
    dialogTargets().printerAvailable = [] { return true; };
    dialogTargets().printWindow = [this](const PrintRequest& request, bool show) {
        printed.emplace_back(request, show);
    };
    MainForm& m = mwMainForm();
    views_.host = &m;
    m.resize(900, 600);
    m.show();
    becomeUser(2);  // an Admin
}

void Print49Test::TearDown() {
    // The window goes first, while the chart service, dialog targets and program folders set up
    // for it are still in place.
    mwUnloadMainForm();
    setChartService(nullptr);
    RootChartData = ChartData{};
    printMenuHooksReset();
    chartRangeClockReset();
    dialogTargetsReset();
    // SetUp above leaves the printer list and output file alone, but a derived fixture such as
    // PrintAutoTest sets both, so they are cleared here for the next test.
    prnSetPrinterListSource({});
    prnCurrentPrinter().setOutputFileName(QString());
    NoDatabaseOpen = true;
    programFolders.reset();
    FolderViewTest::TearDown();
}

MainForm& Print49Test::window() { return mwMainForm(); }

}  // namespace kzmtest
