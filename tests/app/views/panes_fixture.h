// A plain frame standing for the main window: every control the pane
// layout, the strips and the panels use, made real and registered in
// mainSurface(); the view state, the folder shown and the hooks reset.
#pragma once

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grids/gridview.h"
#include "ui/controls.h"
#include "ui/imagelist.h"
#include "ui/picbox.h"

namespace panestest {

// The pixel rectangle of every pixel in within that is not back.
QRect inkedRect(const QImage& image, int32_t back, QRect within = {});
// The model colour at pixel (x, y).
int32_t pixelAt(PicBox& box, int x, int y);

struct PanesFixture : ::testing::Test {
    void SetUp() override;
    void TearDown() override;

    QWidget window;
    PicBox scanPic{&window}, ReportPic{&window}, RootInfPic{&window}, ubPic1{&window}, ubPic2{&window};
    PicBox MReportPic{&window}, BackPic{&window}, RootsPic{&window}, NotifyPic{&window};
    PicBox MainStatus{&window}, PleaseWaitPic{&window}, ubPic0{&window}, ccErrPic{&window};
    PicBox MainList{&window}, TreeWB{&window};
    PicBox DragPic0{&window}, DragPic1{&window}, DragPic2{&window}, DragPic3{&window};
    Grid ReportList{&window}, MainGrid{&window}, MReportList{&window};
    Label RecNLab{&RootInfPic};
    CommandButton RefreshRepButt0{&MReportPic};
    PicBox RepTotalsText{&window};
    PicBox BackLinePic1{&BackPic}, RecordBarPic{&BackPic}, FormsSwitch{&BackPic};
    Label RecInfoLab{&RecordBarPic}, RecRefreshLab{&RecordBarPic};
    PicBox RootWB{&RootsPic}, RootChartPic{&RootsPic}, xCal{&RootsPic}, xDates{&RootsPic};
    Label StatusLab2{&MainStatus};
    ImageList menuImages;
    std::vector<std::string> ensuredIcons;
};

}  // namespace panestest
