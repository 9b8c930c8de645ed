// The main window's panes: the surface a built window fills and empties,
// the one-shot row-change refusal and the burst timer, and a folder of the
// folder views' test database shown in the window's own grid, laid out in
// its client area, moved through by keys and resized by a splitter drag.
#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <type_traits>
#include <string>
#include <utility>
#include <vector>

#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/gridevhooks.h"
#include "grids/gridview.h"
#include "mainwin/mainform.h"
#include "mainwin/viewsservice.h"
#include "mainwin_fixture.h"
#include "persist/dbclose.h"
#include "persist/model.h"
#include "records/recevents.h"
#include "records/services.h"
#include "sheets/gridedit.h"
#include "sheets/gridevents.h"
#include "sheets/gridhooks.h"
#include "sheets/mainsurface.h"
#include "sheets/sheetgrid.h"
#include "ui/geometry.h"
#include "ui/timers.h"
#include "views/panestate.h"
#include "views/resultpanes.h"
#include "views/rootopen.h"
#include "views_fixture.h"

namespace kzmtest {
namespace {

// Every member of the surface by name, as the address it holds (a routine:
// its set state).
std::vector<std::pair<std::string, const void*>> surfaceMembers(const MainSurface& s) {
    const void* on = &s;  // stands for a routine that is set
    std::vector<std::pair<std::string, const void*>> m = {
        {"RecordBarPic", s.RecordBarPic}, {"ubPic0", s.ubPic0}, {"UpLogo", s.UpLogo},
        {"RTBox", s.RTBox}, {"MainStatus", s.MainStatus}, {"mnuMainField2", s.mnuMainField2},
        {"RecInfoLab", s.RecInfoLab}, {"RecRefreshLab", s.RecRefreshLab}, {"mnuMainField", s.mnuMainField},
        {"mnuRootAct", s.mnuRootAct}, {"mnuAddFiles", s.mnuAddFiles}, {"mnuLV_TS", s.mnuLV_TS},
        {"DebugLab0", s.DebugLab[0]}, {"DebugLab1", s.DebugLab[1]}, {"DebugLab2", s.DebugLab[2]},
        {"DebugCheck", s.DebugCheck}, {"attImages", s.attImages}, {"RecLinkPic", s.RecLinkPic},
        {"ubBackPic0", s.ubBackPic0}, {"mnuRecOp", s.mnuRecOp}, {"MainClient", s.MainClient},
        {"scanPic", s.scanPic}, {"StatusLab2", s.StatusLab2}, {"MainList", s.MainList}, {"TreeWB", s.TreeWB},
        {"ReportList", s.ReportList}, {"ReportPic", s.ReportPic}, {"DragPic0", s.DragPic[0]},
        {"DragPic1", s.DragPic[1]}, {"DragPic2", s.DragPic[2]}, {"DragPic3", s.DragPic[3]},
        {"RootInfPic", s.RootInfPic}, {"RecNLab", s.RecNLab}, {"ubPic1", s.ubPic1}, {"ubPic2", s.ubPic2},
        {"MainGrid", s.MainGrid}, {"MReportList", s.MReportList}, {"MReportPic", s.MReportPic},
        {"RefreshRepButt0", s.RefreshRepButt0}, {"RepTotalsText", s.RepTotalsText}, {"BackPic", s.BackPic},
        {"BackLinePic1", s.BackLinePic1}, {"FormsSwitch", s.FormsSwitch}, {"RootsPic", s.RootsPic},
        {"RootWB", s.RootWB}, {"RootChartPic", s.RootChartPic}, {"xCal", s.xCal}, {"xDates", s.xDates},
        {"NotifyPic", s.NotifyPic}, {"PleaseWaitPic", s.PleaseWaitPic}, {"ccErrPic", s.ccErrPic},
        {"mnuRepM", s.mnuRepM}, {"mnuView2", s.mnuView2}, {"mainWindow", s.mainWindow},
        {"mnuRecord", s.mnuRecord}, {"mnuSort", s.mnuSort}, {"mnuAddLink", s.mnuAddLink},
        {"mnuRecUserOp", s.mnuRecUserOp}, {"DebugCheck1", s.DebugCheck1},
        {"mwPlaceDebugConsole", s.mwPlaceDebugConsole ? on : nullptr},
        {"PopUpRecordMenu", s.PopUpRecordMenu ? on : nullptr},
        {"UpdateStatusLabs", s.UpdateStatusLabs ? on : nullptr},
        {"mwDrawUserToolbar", s.mwDrawUserToolbar ? on : nullptr},
        {"makeDates", s.makeDates ? on : nullptr},
    };
    return m;
}

// Members the window leaves empty: the calendar's date picker, made when
// first needed (makeDates).
const std::vector<std::string> kAbsent = {"xDates"};

// The widget of a surface member (nullptr for an absent one).
template <class T>
QWidget* asWidget(T* p) {
    if constexpr (std::is_base_of_v<QWidget, T>)
        return p;
    else
        return p ? &p->widget() : nullptr;
}

bool absentByDesign(const std::string& name) {
    return std::find(kAbsent.begin(), kAbsent.end(), name) != kAbsent.end();
}

class PanesTest : public MainWinTest {};

TEST_F(PanesTest, TheBuiltWindowFillsTheSurfaceAndEmptiesItWhenItGoes) {
    MainForm& m = built();
    const MainSurface& s = mainSurface();
    for (const auto& [name, address] : surfaceMembers(s))
        EXPECT_EQ(address != nullptr, !absentByDesign(name)) << name;

    // The surface holds the window's own controls under their own names,
    // all inside the client area the layout measures.
    EXPECT_EQ(s.MainClient, m.centralWidget());
    EXPECT_EQ(s.mainWindow, &m);
    const std::vector<std::pair<const char*, QWidget*>> named = {
        {"MainGrid", asWidget(s.MainGrid)},       {"ReportList", asWidget(s.ReportList)},     {"MReportList", asWidget(s.MReportList)},
        {"RootsPic", asWidget(s.RootsPic)},       {"RecNLab", asWidget(s.RecNLab)},           {"RecordBarPic", asWidget(s.RecordBarPic)},
        {"RecLinkPic", asWidget(s.RecLinkPic)},   {"ubPic1", asWidget(s.ubPic1)},             {"ubPic2", asWidget(s.ubPic2)},
        {"DragPic0", asWidget(s.DragPic[0])},     {"DragPic3", asWidget(s.DragPic[3])},       {"RootInfPic", asWidget(s.RootInfPic)},
        {"ReportPic", asWidget(s.ReportPic)},     {"MReportPic", asWidget(s.MReportPic)},     {"BackPic", asWidget(s.BackPic)},
        {"FormsSwitch", asWidget(s.FormsSwitch)}, {"TreeWB", asWidget(s.TreeWB)},             {"MainStatus", asWidget(s.MainStatus)},
        {"MainList", asWidget(s.MainList)},       {"RefreshRepButt0", asWidget(s.RefreshRepButt0)}};
    for (const auto& [name, w] : named) {
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->objectName(), QString::fromLatin1(name));
        EXPECT_TRUE(m.MainClient->isAncestorOf(w)) << name;
    }
    EXPECT_EQ(s.MainGrid, &m.MainGrid);
    EXPECT_EQ(s.mnuRecord, m.mnuRecord);
    EXPECT_EQ(s.mnuSort, m.mnuSort);
    EXPECT_EQ(s.mnuAddLink, m.mnuAddLink);
    EXPECT_EQ(s.mnuRecUserOp, &m.mnuRecUserOp);
    EXPECT_EQ(s.mnuRepM, &m.mnuRepM);
    EXPECT_EQ(s.mnuView2, &m.mnuView2);

    // The date picker, asked for, is the window's own, made once, named,
    // inside the client area, hidden until the layout shows it.
    EXPECT_FALSE(m.xDatesMade());
    Control* dates = mainSurface().datesPicker();
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(&dates->widget(), static_cast<QWidget*>(&m.xDates()));
    EXPECT_EQ(mainSurface().datesPicker(), dates);
    EXPECT_EQ(mainSurface().xDates, dates);
    EXPECT_EQ(dates->widget().objectName(), QStringLiteral("xDates"));
    EXPECT_EQ(dates->widget().parentWidget(), &m.RootsPic);
    EXPECT_TRUE(dates->widget().isHidden());
    // In the focus chain right after the calendar and its own parts.
    const QWidget* next = m.xCal.nextInFocusChain();
    while (next != &m.xCal && m.xCal.isAncestorOf(next)) next = next->nextInFocusChain();
    EXPECT_EQ(next, &dates->widget());

    mwUnloadMainForm();
    for (const auto& [name, address] : surfaceMembers(mainSurface())) EXPECT_EQ(address, nullptr) << name;
}

TEST_F(PanesTest, TheMainGridRefusesOneRowChangeWhenAskedAndTheTimerEndsTheBurst) {
    MainForm& m = built();
    m.MainGridRefuseRowChange = true;
    bool cancel = false;
    emit m.MainGrid.BeforeRowChange(1, 2, cancel);
    EXPECT_TRUE(cancel);
    EXPECT_FALSE(m.MainGridRefuseRowChange);
    cancel = false;
    emit m.MainGrid.BeforeRowChange(1, 2, cancel);
    EXPECT_FALSE(cancel);

    uiSetTimersManual(true);
    GridCellJustStored = true;
    GridReturnRecordId = 12;
    uiTimersAdvance(9);
    EXPECT_TRUE(GridCellJustStored);
    uiTimersAdvance(1);
    EXPECT_FALSE(GridCellJustStored);
    EXPECT_EQ(GridReturnRecordId, 0);
    uiSetTimersManual(false);
}

// The window on the folder views' test database.
class PanesDbTest : public FolderViewTest {
protected:
    void SetUp() override {
        FolderViewTest::SetUp();
        NoDatabaseOpen = false;
        MainForm& m = mwMainForm();
        views_.host = &m;
        m.resize(900, 600);
        m.show();
    }
    void TearDown() override {
        mwUnloadMainForm();
        NoDatabaseOpen = true;
        FolderViewTest::TearDown();
    }
    static std::vector<int32_t> rowIds(const Grid& g) {
        std::vector<int32_t> ids;
        for (int32_t row = 1; row <= g.Model().DataRows(); ++row)
            ids.push_back(static_cast<int32_t>(gridNumber(g.Model().Cell(row, kGridIdCol))));
        return ids;
    }
    static void arrange() {
        int16_t skip = 0;
        frArrangeMain(skip);
    }
    // Sends a mouse event to a splitter bar at a point of the bar (pixels).
    static void mouse(QWidget& bar, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), QPointF(bar.mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&bar, &e);
    }
};

TEST_F(PanesDbTest, AFolderFillsTheWindowsGridAndThePanesGetTheirPlaces) {
    MainForm& m = mwMainForm();
    // The database's side-by-side width: 0 reads as 2500 twips, too narrow
    // for the form's record bar, so the pane starts at its usable 320
    // pixels and bar; a usable width is kept.
    Head.formWidth = 0;
    mwPrepareWorkMode(false);
    EXPECT_EQ(RightPaneWidth, 320 * 15 + 100);
    Head.formWidth = 6000;
    mwPrepareWorkMode(false);
    EXPECT_EQ(RightPaneWidth, 6000);

    frSetRoot(kWork, 0, 0);
    EXPECT_EQ(rowIds(m.MainGrid), (std::vector<int32_t>{15, 16, 17}));
    EXPECT_EQ(RecordNow.id, 15);
    arrange();

    const QRect client = m.MainClient->rect();
    for (QWidget* w : std::initializer_list<QWidget*>{&m.MainGrid, &m.BackPic, &m.MainList, &m.RootInfPic}) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->geometry().isEmpty());
        EXPECT_TRUE(client.contains(w->geometry().topLeft()));
    }
    // Tree on the left, the list above the form on the right.
    EXPECT_LE(m.MainList.geometry().right(), m.MainGrid.geometry().left());
    EXPECT_LE(m.MainGrid.geometry().bottom(), m.BackPic.geometry().top());
    EXPECT_TRUE(m.DragPic[1].isVisible());
    EXPECT_TRUE(m.DragPic[2].isVisible());

    // A wider window gives the right-hand panes the width it gained.
    const int gridWidth = m.MainGrid.width();
    m.resize(m.width() + 100, m.height());
    QApplication::processEvents();
    EXPECT_EQ(m.MainGrid.width(), gridWidth + 100);
    EXPECT_EQ(m.BackPic.width(), m.MainGrid.width());

    // The window's grid events reach the grid routines: End moves to the
    // last row, whose record becomes current once the key has been handled.
    frInstallGridEventHooks();
    int key = kGridKeyEnd;
    emit m.MainGrid.KeyDown(key, 0);
    EXPECT_EQ(m.MainGrid.Row(), 3);
    QApplication::processEvents();
    EXPECT_EQ(RecordNow.id, 17);
    gridEventHooksReset();
}

// A calendar folder that shows its date picker beside the calendar gives
// the picker the width of its seven day columns: narrower, Sunday and the
// month's name were cut off at the window's right edge.
TEST_F(PanesDbTest, TheCalendarsDatePickerShowsTheWholeMonth) {
    MainForm& m = mwMainForm();
    frSetRoot(kWork, 0, 0);
    arrange();
    // Until a calendar folder shows it, the picker is not made.
    EXPECT_FALSE(m.xDatesMade());
    ParSet(RootNow.props, "root_content_type", "3");
    ParSet(RootNow.props, "xcal_showdates", "1");
    RootNow.viewFlag = 1;
    viewsPaneHooks().rootShowsPage = [] { return true; };
    arrange();
    QApplication::processEvents();
    EXPECT_GE(m.xDates().width(), m.xDates().minimumSizeHint().width());
    EXPECT_LE(m.xCal.geometry().right(), m.xDates().geometry().left());
    EXPECT_LE(m.xDates().geometry().right(), m.RootsPic.width());
    // Its natural height at the page's top, not stretched over the page.
    EXPECT_EQ(m.xDates().y(), 0);
    EXPECT_EQ(m.xDates().height(), std::min(m.xDates().minimumSizeHint().height(), m.RootsPic.height()));
    viewsPaneHooksReset();
}

// The record bar is a painted strip: every layout that sizes it paints it
// again at its new width (a window widened, the form put beside the list
// and back), or it shows the picture of its old width in a wider box.
TEST_F(PanesDbTest, TheRecordBarIsPaintedAgainWhenTheLayoutSizesIt) {
    MainForm& m = mwMainForm();
    frSetRoot(kWork, 0, 0);
    arrange();
    ASSERT_FALSE(m.RecordBarPic.isHidden());
    std::vector<std::pair<int32_t, int>> painted;  // record id, bar width then
    const auto kept = formHooks().drawRecLinks;
    formHooks().drawRecLinks = [&](HostForm& host, const RecordRec& record) {
        EXPECT_EQ(&host, static_cast<HostForm*>(&m));
        painted.emplace_back(record.id, m.RecordBarPic.width());
    };
    m.resize(m.width() + 100, m.height());
    QApplication::processEvents();
    ASSERT_FALSE(painted.empty());
    EXPECT_EQ(painted.back(), std::make_pair(RecordNow.id, m.RecordBarPic.width()));
    // A folder without a record bar paints none.
    painted.clear();
    m.RecordBarPic.hide();
    arrange();
    EXPECT_TRUE(painted.empty());
    formHooks().drawRecLinks = kept;
}

// The layouts of a window not on the screen (those of a database opening
// before the window shows) paint no record bar; the bar is painted once it
// shows, with the record current then, also where no layout follows.
TEST_F(PanesDbTest, TheRecordBarIsPaintedOnceItShowsNotWhileHidden) {
    MainForm& m = mwMainForm();
    frSetRoot(kWork, 0, 0);
    arrange();
    ASSERT_FALSE(m.RecordBarPic.isHidden());
    std::vector<int32_t> painted;  // the record of each painting
    const auto kept = formHooks().drawRecLinks;
    formHooks().drawRecLinks = [&](HostForm&, const RecordRec& record) { painted.push_back(record.id); };

    m.MainClient->hide();
    arrange();
    arrange();
    EXPECT_TRUE(painted.empty());
    m.MainClient->show();
    EXPECT_TRUE(painted.empty());  // after the show, not inside it
    QApplication::processEvents();
    EXPECT_EQ(painted, std::vector<int32_t>{RecordNow.id});

    // A layout on the screen first paints it: the bar is not painted twice.
    painted.clear();
    m.MainClient->hide();
    arrange();
    m.MainClient->show();
    arrange();
    QApplication::processEvents();
    EXPECT_EQ(painted.size(), 1u);
    formHooks().drawRecLinks = kept;
}

TEST_F(PanesDbTest, DraggingTheColumnBarWidensTheTreeAndPlacesTheBarWhenReleased) {
    MainForm& m = mwMainForm();
    TreeColumnWidth = 3000;
    frSetRoot(kWork, 0, 0);
    arrange();
    PicBox& bar = m.DragPic[1];
    ASSERT_TRUE(bar.isVisible());
    const int treeWidth = m.MainList.width();
    const int barLeft = bar.x();
    const int32_t startWidth = TreeColumnWidth;

    mouse(bar, QEvent::MouseButtonPress, {2, 10}, Qt::LeftButton);
    mouse(bar, QEvent::MouseMove, {42, 10}, Qt::LeftButton);
    EXPECT_EQ(TreeColumnWidth, startWidth + uiPxToTwips(40));
    EXPECT_EQ(bar.x(), barLeft);  // the held bar stays under the pointer
    EXPECT_EQ(m.MainList.width(), treeWidth + 40);
    mouse(bar, QEvent::MouseButtonRelease, {42, 10}, Qt::NoButton);
    EXPECT_EQ(bar.x(), barLeft + 40);
    EXPECT_GT(m.MainGrid.x(), bar.x());

    // A move without the button held changes nothing.
    mouse(bar, QEvent::MouseMove, {90, 10}, Qt::NoButton);
    EXPECT_EQ(TreeColumnWidth, startWidth + uiPxToTwips(40));
}

// A preferred width below the layout's minimum (a column shown 500 twips
// wide) does not swallow the start of the drag: it starts from the width
// the column shows.
TEST_F(PanesDbTest, TheColumnBarDragsFromTheWidthTheColumnShows) {
    MainForm& m = mwMainForm();
    TreeColumnWidth = 0;
    frSetRoot(kWork, 0, 0);
    arrange();
    PicBox& bar = m.DragPic[1];
    const int shown = uiTwipsToPx(500);
    ASSERT_EQ(m.MainList.width(), shown);
    mouse(bar, QEvent::MouseButtonPress, {2, 10}, Qt::LeftButton);
    mouse(bar, QEvent::MouseMove, {22, 10}, Qt::LeftButton);
    EXPECT_EQ(m.MainList.width(), shown + 20);
    mouse(bar, QEvent::MouseButtonRelease, {22, 10}, Qt::NoButton);
    EXPECT_EQ(TreeColumnWidth, 500 + uiPxToTwips(20));
    EXPECT_EQ(bar.x(), shown + 20);
}

// The window laid out as a user first sees it: shown once, with no resize
// from outside (no window manager), nothing stored for the pane sizes.
class PanesFirstShowTest : public FolderViewTest {
protected:
    void SetUp() override {
        FolderViewTest::SetUp();
        NoDatabaseOpen = false;
        for (FormRec& f : FormsTable) f.designHeight = 4000;
    }
    void TearDown() override {
        mwUnloadMainForm();
        NoDatabaseOpen = true;
        FolderViewTest::TearDown();
    }
    // Pairs of the client area's children that overlap on purpose: the
    // form area's scroll bars over it, the column's bar running down to
    // the screen's bottom edge through the status bar.
    static bool overlapsOnPurpose(const QString& a, const QString& b) {
        static const std::vector<std::pair<QString, QString>> pairs = {
            {"VScroll1", "BackPic"}, {"HScroll1", "BackPic"}, {"CornerPic", "BackPic"},
            {"DragPic1", "MainStatus"}};
        return std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) {
            return (p.first == a && p.second == b) || (p.first == b && p.second == a);
        });
    }
    // The visible children of the client area that overlap, as far as the
    // client area shows them.
    static std::vector<std::string> overlaps(MainForm& m) {
        std::vector<QWidget*> shown;
        for (QObject* o : m.MainClient->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isVisibleTo(m.MainClient)) shown.push_back(w);
        std::vector<std::string> found;
        const QRect client = m.MainClient->rect();
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const QRect both = (shown[i]->geometry() & shown[j]->geometry()) & client;
                // One pixel is the rounding of twips to pixels.
                if (both.width() <= 1 || both.height() <= 1) continue;
                if (overlapsOnPurpose(shown[i]->objectName(), shown[j]->objectName())) continue;
                found.push_back(shown[i]->objectName().toStdString() + " / " + shown[j]->objectName().toStdString());
            }
        return found;
    }
};

TEST_F(PanesFirstShowTest, TheFirstShowLaysThePanesOutWithUsableSizes) {
    struct Case {
        const char* name;
        QSize size;
        bool maximised;
    };
    const Case cases[] = {{"1024 x 768", {1024, 768}, false},
                          {"1400 x 900", {1400, 900}, false},
                          {"maximised", {1024, 768}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeColumnWidth = TreePaneHeight = LowerPaneHeight = 0;
        PaneSizesChecked = false;
        MainForm& m = mwMainForm();
        views_.host = &m;
        m.resize(c.size);
        frSetRoot(kWork, 0, 0);  // opened while the window is hidden
        if (c.maximised) m.showMaximized();
        else m.show();

        // A column wide enough to read folder names, the list above the
        // form pane, which shows the whole form (its height + 1000).
        EXPECT_TRUE(PaneSizesChecked);
        EXPECT_TRUE(m.MainList.isVisible());
        EXPECT_EQ(m.MainList.width(), 240);
        EXPECT_EQ(m.DragPic[1].x(), 240);
        EXPECT_EQ(LowerPaneHeight, 4000 + 1000);
        EXPECT_NEAR(m.BackPic.height(), (4000 + 1000 - 100) / 15, 1);
        EXPECT_TRUE(m.MainGrid.isVisible());
        EXPECT_GE(m.MainGrid.height(), 120);
        EXPECT_EQ(m.MainGrid.x(), 247);
        EXPECT_EQ(m.MainGrid.width(), m.MainClient->width() - 247);
        EXPECT_LE(m.MainGrid.geometry().bottom(), m.DragPic[2].y());
        EXPECT_EQ(m.BackPic.geometry().bottom() + 1, m.MainStatus.y());
        // The user toolbar's row above the panes, the folder strip whole.
        EXPECT_EQ(m.RootInfPic.y(), m.ubPic[0].height());
        EXPECT_EQ(m.RootInfPic.height(), 44);
        EXPECT_EQ(overlaps(m), std::vector<std::string>{});
        EXPECT_EQ(m.isMaximized(), c.maximised);
        mwUnloadMainForm();
    }
}

// The records layer asks the window through the views service: the current
// record and its host, showing another record, the record grid and the
// calculation-error sign.
TEST_F(PanesDbTest, TheRecordsLayerAsksTheWindowThroughTheViewsService) {
    MainForm& m = mwMainForm();
    frSetRoot(kWork, 0, 0);
    mwInstallViewsService();
    RecordViewsService& v = *recordViewsService();
    EXPECT_EQ(v.recordNow(), &RecordNow);
    EXPECT_EQ(v.mainHost(), static_cast<RecordHost*>(&m));
    EXPECT_EQ(v.currentRecordId(), 15);
    EXPECT_FALSE(v.mainListOnly());
    EXPECT_EQ(v.pendingGridRecordId(), 0) << "no new grid row is being entered";
    EXPECT_GE(v.gridRowOf(17), 1);

    v.showRecord(16);
    EXPECT_EQ(RecordNow.id, 16);
    EXPECT_EQ(v.currentRecordId(), 16);

    v.calcErrorIndicator(true, "Division by zero");
    EXPECT_TRUE(m.ccErrPic.isVisibleTo(&m));
    EXPECT_EQ(m.ccErrPic.Tag, "Division by zero");
    v.calcErrorIndicator(false, "");
    EXPECT_FALSE(m.ccErrPic.isVisibleTo(&m));
    EXPECT_EQ(m.ccErrPic.Tag, "Division by zero") << "the last error stays as the tag";

    v.fileTypeIcon("/tmp/report.pdf");
    EXPECT_GT(m.attImages.IndexOf("ext:pdf"), 0) << "the attachment icon of the extension";
    mwUninstallViewsService();
}

}  // namespace
}  // namespace kzmtest
