// The main window's panes: its client area holds the folder tree, the
// record grid and the results lists, the strips and splitter bars between
// them, the folder page and the form area, which the folder views lay out
// (frLayoutPanes) and paint through mainSurface(). This module places the
// window's controls in the client area, fills the surface with them, wires
// the record grids' events and the splitter drags, and arranges the panes
// when the window is resized or a database opens.
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>

#include <cstdlib>
#include <string>

#include "core/partext.h"
#include "forms/formglobals.h"
#include "forms/layout.h"
#include "forms/propagate.h"
#include "mainwin/panefocus.h"
#include "mainwin/calevents.h"
#include "mainwin/gridcells.h"
#include "mainwin/guarded.h"
#include "mainwin/splitters.h"
#include "mainwin/mainform.h"
#include "mainwin/recnav.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "sheets/cellaction.h"
#include "sheets/gridedit.h"
#include "sheets/gridevents.h"
#include "sheets/mainsurface.h"
#include "sheets/rowfill.h"
#include "ui/geometry.h"
#include "ui/viewinput.h"
#include "views/panelayout.h"
#include "views/panestate.h"
#include "views/resultpanes.h"

namespace {

// The splitter bars the layout places.
constexpr int kDragBars = 4;
// First widths (pixels) of the record counter on the folder strip and of
// the record's state on the record bar; each label then takes the width of
// its text, so that the title beside it keeps the rest of the strip.
constexpr int kRecordCounterPx = 220;
constexpr int kRecordStatePx = 160;
// The smallest main window (pixels): the folder column keeps its readable
// width beside a usable list, and the status line and the record bar keep
// their texts apart.
constexpr int kMainMinWidthPx = 640;
constexpr int kMainMinHeightPx = 480;

// The icons of the result panes' title strips, under their kind words: a
// click on pane 0's strip opens the Reports menu, so its icon ("rep") is a
// list with the drop mark of a menu; find results ("find") show a
// magnifying glass. Painted on the icons' key colour, which is left out.
QImage resultStripIcon(bool find) {
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(uiIconKeyColour);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (find) {
        p.setPen(QPen(QColor(40, 40, 40), 2));
        p.setBrush(QColor(230, 240, 255));
        p.drawEllipse(2, 2, 8, 8);
        p.drawLine(10, 10, 14, 14);
        return icon;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(1, 2, 14, 12);
    p.setBrush(QColor(40, 40, 60));
    for (int y : {4, 7, 10}) p.drawRect(3, y, 6, 2);
    const QPoint mark[] = {QPoint(10, 7), QPoint(14, 7), QPoint(12, 10)};
    p.drawPolygon(mark, 3);
    return icon;
}

// Connects the events of a record grid of the main window to the grid
// routines; which routine a row change runs depends on the grid.
void wireRecordGrid(MainForm& m, Grid& grid) {
    QObject::connect(&grid, &Grid::KeyDown, &m, [&grid](int& code, int) { grMainKeyDown(grid, code); });
    QObject::connect(&grid, &Grid::VisibleRowsChanged, &m, [&grid](int32_t, int32_t) { grFillVisible(grid); });
    QObject::connect(&grid, &Grid::Validate, &m, [&grid](bool& keepFocus) { grOnValidate(grid, keepFocus); });
    QObject::connect(&grid, &Grid::LostFocus, &m, [&grid] { grOnLostFocus(grid); });
    QObject::connect(&grid, &Grid::KeyPress, &m, [&m, &grid](int& key) {
        grCellAction(&m, grid, static_cast<int16_t>(key));
    });
}

void wireGrids(MainForm& m) {
    for (Grid* g : {&m.MainGrid, &m.ReportList, &m.MReportList}) wireRecordGrid(m, *g);
    QObject::connect(&m.MainGrid, &Grid::BeforeRowChange, &m, [&m](int32_t, int32_t, bool& cancel) {
        // A refusal the window asked for holds for one change only.
        if (m.MainGridRefuseRowChange) {
            m.MainGridRefuseRowChange = false;
            cancel = true;
        }
        grOnSelectRecord(m.MainGrid, cancel, true, false, true);
    });
    QObject::connect(&m.MainGrid, &Grid::CellButtonClick, &m,
                     [&m](int32_t, int) { grCellAction(&m, m.MainGrid, 0); });
    QObject::connect(&m.ReportList, &Grid::BeforeRowChange, &m, [&m](int32_t, int32_t, bool& cancel) {
        grOnSelectRecord(m.ReportList, cancel, true, false, false);
    });
    QObject::connect(&m.ReportList, &Grid::RowChanged, &m, [&m] {
        bool dummy = false;
        grOnSelectRecord(m.ReportList, dummy, false, false, false);
    });
    QObject::connect(&m.MReportList, &Grid::BeforeRowChange, &m, [&m](int32_t, int32_t, bool& cancel) {
        grOnSelectRecord(m.MReportList, cancel, true, true, false);
    });
}

void fillSurface(MainForm& m) {
    MainSurface& s = mainSurface();
    s.mainWindow = &m;
    s.MainClient = m.MainClient;
    s.RecordBarPic = &m.RecordBarPic;
    s.ubPic0 = &m.ubPic[0];
    s.ubPic1 = &m.ubPic[1];
    s.ubPic2 = &m.ubPic[2];
    s.ubBackPic0 = &m.ubBackPic[0];
    s.UpLogo = &m.UpLogo;
    s.MainStatus = &m.MainStatus;
    s.StatusLab2 = &m.StatusLab[2];
    s.StatusLab1 = &m.StatusLab[1];
    s.StatusLab0 = &m.StatusLab[0];
    s.mnuMainField = m.mnuMainField->menuAction();
    s.mnuMainField2 = &m.mnuMainField2;
    s.RecInfoLab = &m.RecInfoLab;
    s.RecRefreshLab = &m.RecRefreshLab;
    s.mnuRootAct = &m.mnuRootAct;
    s.mnuAddFiles = m.mnuAddFiles;
    s.mnuLV_TS = &m.mnuLV_TS;
    s.RecLinkPic = &m.RecLinkPic;
    s.mnuRecOp = &m.mnuRecOp;
    s.scanPic = &m.scanPic;
    s.MainList = &m.MainList;
    s.TreeWB = &m.TreeWB;
    s.ReportList = &m.ReportList;
    s.ReportPic = &m.ReportPic;
    for (int i = 0; i < kDragBars; ++i) s.DragPic[static_cast<size_t>(i)] = &m.DragPic[i];
    s.RootInfPic = &m.RootInfPic;
    s.RecNLab = &m.RecNLab;
    s.MainGrid = &m.MainGrid;
    s.MReportList = &m.MReportList;
    s.MReportPic = &m.MReportPic;
    s.RefreshRepButt0 = &m.RefreshRepButt[0];
    s.RepTotalsText = &m.RepTotalsText;
    s.BackPic = &m.BackPic;
    s.BackLinePic1 = &m.BackLinePic1;
    s.FormsSwitch = &m.FormsSwitch;
    s.RootsPic = &m.RootsPic;
    s.RootWB = &m.RootWB;
    s.RootChartPic = &m.RootChartPic;
    s.xCal = &m.xCal;
    s.xDates = m.xDatesMade() ? &m.xDates() : nullptr;
    s.makeDates = [&m]() -> Control* { return &m.xDates(); };
    s.NotifyPic = &m.NotifyPic;
    s.PleaseWaitPic = &m.PleaseWaitPic;
    s.ccErrPic = &m.ccErrPic;
    s.attImages = &m.attImages;
    s.mnuRepM = &m.mnuRepM;
    s.mnuRep2 = &m.mnuRep2;
    s.mnuView2 = &m.mnuView2;
    s.mnuRecord = m.mnuRecord;
    s.mnuSort = m.mnuSort;
    s.mnuAddLink = m.mnuAddLink;
    s.mnuRecUserOp = &m.mnuRecUserOp;
    s.PopUpRecordMenu = [&m](bool forOneRec, bool skipPopup) { m.PopUpRecordMenu(forOneRec, skipPopup); };
    for (int i = 0; i < 3; ++i) s.RootChartLab[static_cast<size_t>(i)] = &m.RootChartLab[i];
    s.RootChartCombo0 = &m.RootChartCombo[0];
    for (int i = 0; i < 2; ++i) s.RootChartText[static_cast<size_t>(i)] = &m.RootChartText[i];
    s.RootChartButt0 = &m.RootChartButt[0];
}

}  // namespace

void mwAttachPanes(MainForm& m) {
    // Tab and Shift+Tab go round the panes.
    mwInstallPaneFocus(m);
    m.setMinimumSize(kMainMinWidthPx, kMainMinHeightPx);
    QWidget* client = m.MainClient;
    // The controls made before the client area move into it.
    for (QWidget* w : std::initializer_list<QWidget*>{&m.BackPic, &m.VScroll1, &m.HScroll1, &m.MainList,
                                                      &m.MainStatus, &m.PleaseWaitPic, &m.ccErrPic})
        w->setParent(client);
    for (int i = 0; i < 3; ++i) {
        m.ubBackPic[i].setParent(client);
        m.ubPic[i].setParent(client);
    }
    m.RootChartPic.setParent(&m.RootsPic);
    m.RecLinkPic.setParent(&m.RecordBarPic);
    m.RefreshRepButt[0].setParent(&m.MReportPic);
    m.MainStatus.show();
    m.BackPic.show();

    const auto name = [](QWidget& w, const char* n) { w.setObjectName(QString::fromLatin1(n)); };
    name(m.MainGrid, "MainGrid");
    name(m.ReportList, "ReportList");
    name(m.MReportList, "MReportList");
    name(m.scanPic, "scanPic");
    name(m.TreeWB, "TreeWB");
    name(m.ReportPic, "ReportPic");
    name(m.MReportPic, "MReportPic");
    name(m.RepTotalsText, "RepTotalsText");
    name(m.RootInfPic, "RootInfPic");
    name(m.RecNLab, "RecNLab");
    name(m.RootsPic, "RootsPic");
    name(m.RootWB, "RootWB");
    name(m.xCal, "xCal");
    name(m.NotifyPic, "NotifyPic");
    name(m.UpLogo, "UpLogo");
    name(m.BackLinePic1, "BackLinePic1");
    name(m.RecordBarPic, "RecordBarPic");
    name(m.RecInfoLab, "RecInfoLab");
    name(m.RecRefreshLab, "RecRefreshLab");
    name(m.BackPic, "BackPic");
    name(m.MainPic, "MainPic");
    name(m.VScroll1, "VScroll1");
    name(m.HScroll1, "HScroll1");
    name(m.CornerPic, "CornerPic");
    name(m.FormsSwitch, "FormsSwitch");
    name(m.RootChartPic, "RootChartPic");
    name(m.ccErrPic, "ccErrPic");
    name(m.RecLinkPic, "RecLinkPic");
    for (int i = 0; i < 3; ++i) {
        m.ubPic[i].setObjectName(QStringLiteral("ubPic%1").arg(i));
        m.ubBackPic[i].setObjectName(QStringLiteral("ubBackPic%1").arg(i));
    }
    m.RefreshRepButt[0].setObjectName(QStringLiteral("RefreshRepButt0"));
    for (int i = 0; i < kDragBars; ++i) {
        PicBox& bar = m.DragPic[i];
        bar.setObjectName(QStringLiteral("DragPic%1").arg(i));
        bar.SetBorderStyle(0);
        bar.setCursor(i == 0 || i == 2 ? Qt::SizeVerCursor : Qt::SizeHorCursor);
        bar.installEventFilter(&m);
        bar.hide();
    }
    for (PicBox* p : {&m.ReportPic, &m.MReportPic, &m.RootInfPic, &m.RootsPic, &m.RecordBarPic})
        p->SetBorderStyle(0);
    // Sizes the layout reads before it places them. The record counter is
    // placed by its right edge, so its text stands at the strip's right end;
    // it is as wide as its text, never wider: an opaque label wider than its
    // words would cover the folder's name on a narrow strip.
    m.RecNLab.resize(kRecordCounterPx, 15);
    m.RecNLab.SetAlignment(1);
    m.RecNLab.setWordWrap(false);
    m.RecNLab.SetAutoSize(true);
    m.MenuIm.Add("rep", resultStripIcon(false));
    m.MenuIm.Add("find", resultStripIcon(true));
    m.RefreshRepButt[0].resize(40, 20);
    // The record's state shows on one line. It stands on the painted band,
    // so it draws no background of its own, and its text ends at the
    // label's right edge, next to the bar's end.
    m.RecInfoLab.resize(kRecordStatePx, 14);
    m.RecInfoLab.SetBackStyle(0);
    m.RecInfoLab.SetAlignment(1);
    // As wide as its text: the record's title on the bar ends where the
    // state's words begin, not where a wide empty label would begin.
    m.RecInfoLab.setWordWrap(false);
    m.RecInfoLab.SetAutoSize(true);
    m.RecRefreshLab.resize(50, 14);
    m.RecRefreshLab.SetBackStyle(0);
    // The calendar's drags and clicks change records (calevents.cpp).
    mwWireCalendarEvents(m);
    m.scanPic.resize(30, 30);
    m.scanPic.hide();
    m.NotifyPic.resize(200, 80);
    m.NotifyPic.hide();
    m.TreeWB.hide();
    m.RootWB.hide();
    m.xCal.hide();
    m.UpLogo.hide();
    m.RootsPic.hide();
    m.MReportList.hide();
    m.MReportPic.hide();
    m.ReportList.hide();
    m.ReportPic.hide();
    m.RepTotalsText.hide();

    wireGrids(m);
    frSetMainGrids(&m.MainGrid, &m.ReportList, &m.MReportList);
    m.burstTimer.SetInterval(10);
    m.burstTimer.SetPolling();
    QObject::connect(&m.burstTimer, &TimerCtl::Timer, &m, [] { grClearBurstFlags(); });
    fillSurface(m);
    mwAttachRecordNav(m);
    mwAttachGridCells(m);
}

DatePicker& MainForm::xDates() {
    if (xDates_) return *xDates_;
    auto* picker = new DatePicker(&RootsPic);
    xDates_ = picker;
    picker->setObjectName(QStringLiteral("xDates"));
    // The picker keeps its width beside the calendar: wide enough for the
    // month's name and its seven day columns.
    picker->resize(picker->minimumSizeHint().width(), 100);
    picker->hide();
    // In the window's focus chain right after the calendar, where a picker
    // made with the window stood.
    QWidget::setTabOrder(&xCal, picker);
    picker->AttachToCalendar(&xCal);
    mainSurface().xDates = picker;
    return *picker;
}

void mwDetachPanes(MainForm& m) {
    // The chart panel and the links strip are members of the window made
    // before the folder page and the record bar that hold them: they go back
    // to the client area, which outlives them all.
    m.RootChartPic.setParent(m.MainClient);
    m.RecLinkPic.setParent(m.MainClient);
    frSetMainGrids(nullptr, nullptr, nullptr);
    mainSurfaceReset();
}

void mwPanesDatabaseOpened() {
    frInitRightPaneWidth(Head.formWidth);
    // The folder column's handle shows while a database is open.
    mwMainForm().FormTreePic.show();
    int16_t skip = 0;
    frArrangeMain(skip);
}

void MainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The preferred pane sizes are checked again against the new size: one
    // that leaves a pane too small to work with in the new window gets the
    // default for it, one that still fits stays.
    if (event->oldSize().isValid() && event->oldSize() != event->size()) PaneSizesChecked = false;
    Form_Resize();
}

void MainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A window sized while hidden gets its resize event just before it
    // counts as visible, so Form_Resize laid nothing out: the panes are
    // arranged here, whether or not a window manager resizes the window
    // afterwards. The geometry is not recorded, as on the first resize.
    if (isMinimized() || NoDatabaseOpen || ImportSourceOpen) return;
    int16_t skip = 0;
    frArrangeMain(skip);
}

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
    int bar = -1;
    for (int i = 0; i < kDragBars; ++i)
        if (watched == &DragPic[i]) bar = i;
    const bool handle = watched == &FormTreePic;
    if (bar < 0 && !handle) return QMainWindow::eventFilter(watched, event);
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse) return QMainWindow::eventFilter(watched, event);
    // Points in the bar or handle pressed (they stay put during a drag).
    const QPoint px = mouse->position().toPoint();
    const int x = uiPxToTwips(px.x()), y = uiPxToTwips(px.y());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton) return false;
        mwGuarded("DragPic_MouseDown", [&] {
            if (handle) mwFormTreePress(*this, x);
            else mwSplitterPress(bar, x, y);
        });
        return true;
    case QEvent::MouseMove:
        mwGuarded("DragPic_MouseMove", [&] {
            if (handle) mwFormTreeMove(*this, uiMouseButtons(mouse->buttons()), x);
            else mwSplitterMove(*this, bar, uiMouseButtons(mouse->buttons()), x, y);
        });
        return true;
    case QEvent::MouseButtonRelease:
        if (mouse->button() != Qt::LeftButton) return false;
        mwGuarded("DragPic_MouseUp", [&] {
            if (handle) mwFormTreeRelease(*this);
            else mwSplitterRelease(bar);
        });
        return true;
    default: return QMainWindow::eventFilter(watched, event);
    }
}
