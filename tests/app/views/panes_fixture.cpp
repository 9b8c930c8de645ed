// The frame of controls the folder-view pane tests share.
#include "panes_fixture.h"

#include <QString>

#include "core/textable.h"
#include "dialogs/options.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "sheets/mainsurface.h"
#include "testpaths.h"
#include "views/panestate.h"

namespace panestest {

// Builds the window the pane tests share and reads back what was painted on it. SetUp sizes the
// controls, puts their addresses into mainSurface() and gives the global view state known values;
// TearDown undoes the registrations while the controls still exist. The two pixel helpers convert
// through uiVbColor, so their results compare directly with model colours.
QRect inkedRect(const QImage& image, int32_t back, QRect within) {
    // A null rectangle, the default argument, stands for the whole image.
    if (within.isNull()) within = image.rect();
    // Clipping keeps pixelColor inside the image; an area wholly outside leaves an empty
    // rectangle, whose loops do not run, and the result is a null QRect.
    within &= image.rect();
    QRect found;
    // bottom() and right() are the last row and column themselves, hence <= in both loops.
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (uiVbColor(image.pixelColor(x, y)) != back) found |= QRect(x, y, 1, 1);
    return found;
}

int32_t pixelAt(PicBox& box, int x, int y) { return uiVbColor(box.Image().pixelColor(x, y)); }

void PanesFixture::SetUp() {
    // A failed load ends this SetUp and skips the test body, but TearDown still runs.
    ASSERT_TRUE(txtLoad(
        QString::fromStdString(kzmtest::sourceDir() + "/tests/app/views/panes_texts.txt"), false));
    window.resize(800, 600);
    for (PicBox* p : {&ReportPic, &RootInfPic, &MReportPic, &RootsPic, &RecordBarPic}) p->SetBorderStyle(0);
    RecNLab.resize(60, 15);
    RefreshRepButt0.resize(40, 20);
    RecInfoLab.resize(90, 14);
    RecRefreshLab.resize(50, 14);
    xDates.resize(150, 100);
    NotifyPic.resize(200, 80);
    NotifyPic.hide();
    MainStatus.resize(800, 20);
    StatusLab2.resize(100, 16);
    scanPic.resize(30, 30);
    MainSurface& s = mainSurface();
    s.MainClient = &window;
    s.scanPic = &scanPic;
    s.MainStatus = &MainStatus;
    s.StatusLab2 = &StatusLab2;
    s.MainList = &MainList;
    s.TreeWB = &TreeWB;
    s.ReportList = &ReportList;
    s.ReportPic = &ReportPic;
    s.DragPic = {&DragPic0, &DragPic1, &DragPic2, &DragPic3};
    s.RootInfPic = &RootInfPic;
    s.RecNLab = &RecNLab;
    s.ubPic0 = &ubPic0;
    s.ubPic1 = &ubPic1;
    s.ubPic2 = &ubPic2;
    s.MainGrid = &MainGrid;
    s.MReportList = &MReportList;
    s.MReportPic = &MReportPic;
    s.RefreshRepButt0 = &RefreshRepButt0;
    s.RepTotalsText = &RepTotalsText;
    s.BackPic = &BackPic;
    s.BackLinePic1 = &BackLinePic1;
    s.RecordBarPic = &RecordBarPic;
    s.RecInfoLab = &RecInfoLab;
    s.RecRefreshLab = &RecRefreshLab;
    s.FormsSwitch = &FormsSwitch;
    s.RootsPic = &RootsPic;
    s.RootWB = &RootWB;
    s.RootChartPic = &RootChartPic;
    s.xCal = &xCal;
    s.xDates = &xDates;
    s.NotifyPic = &NotifyPic;
    s.PleaseWaitPic = &PleaseWaitPic;
    s.ccErrPic = &ccErrPic;
    uiSetMenuImages(&menuImages);
    // The hook captures this, so it must not outlive the fixture; TearDown resets it.
    openHooks().ensureMenuIcon = [this](const std::string& code) { ensuredIcons.push_back(code); };
    NoDatabaseOpen = false;
    CurrentUserIndex = -1;
    RootNow = FolderRec{};
    RootNow.id = 3;
    // The view flags hold -1 for on and 0 for off.
    ViewFolders = -1;
    ViewRecords = -1;
    ViewQueryRes = 0;
    ViewToolbar = -1;
    ViewStatusBar = -1;
    FolderToolbarShown = FormAreaHidden = ResultMode = ResultListOnly = QueryToolbarShown = 0;
    ResultPaneTitle = {};
    ResultPaneKind = {};
    TreeColumnWidth = TreePaneHeight = LowerPaneHeight = 0;
    RightPaneWidth = 2500;
    TreePaneHeightShown = LowerPaneHeightShown = RightPaneWidthShown = 0;
    // The frame lays out the sizes each test sets (the checks of stored
    // sizes have tests of their own).
    PaneSizesChecked = true;
    InfoTitleWidth = 0;
    ProgramOptions.font4 = FontRec{"Arial", 9, true, false};
}

void PanesFixture::TearDown() {
    // The surface is global while the controls are members, so its pointers must be cleared before
    // the fixture is destroyed.
    mainSurfaceReset();
    uiSetMenuImages(nullptr);
    openHooksReset();
    viewsPaneHooksReset();
    formHooksReset();
    NoDatabaseOpen = true;
    RootNow = FolderRec{};
    CurrentUserIndex = -1;
}

}  // namespace panestest
