// The main window's splitter bars and folder column handle, its page tabs'
// right click and the drops on the tabs and the form area.
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <functional>
#include <string>

#include "core/partext.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "mainevents_fixture.h"
#include "mainwin/formarea.h"
#include "mainwin/mainform.h"
#include "mainwin/splitters.h"
#include "mainwin/tabevents.h"
#include "persist/recvalues.h"
#include "persist/records.h"
#include "ui/geometry.h"
#include "ui/modal.h"
#include "ui_harness.h"
#include "views/panestate.h"
#include "views/resultpanes.h"
#include "views/rootopen.h"

namespace kzmtest {
namespace {

class SplittersTest : public MainEventsTest {
protected:
    void SetUp() override {
        MainEventsTest::SetUp();
        savedClock = mwSplitterClock();
        mwSplitterClock() = [this] { return clockMs; };
        frSetRoot(kWork, 15, 0);
        int16_t skip = 0;
        frArrangeMain(skip);
        QApplication::processEvents();
        uiSetModalResponder(&modals);
    }
    void TearDown() override {
        uiSetModalResponder(nullptr);
        mwSplitterClock() = savedClock;
        MainEventsTest::TearDown();
    }
    int64_t clockMs = 100000;
    std::function<int64_t()> savedClock;
    ScriptedModals modals;
};

TEST_F(SplittersTest, EachBarChangesItsSizeOnceThePointerLeftThePressPixel) {
    struct Case {
        const char* name;
        int bar;
        int dx, dy;
        int32_t* size;
        int32_t change;  // the size's change; 0 with no relayout
    };
    const Case cases[] = {
        {"bar 0 down 300", 0, 0, 300, &TreePaneHeight, 300},
        {"bar 1 right 300", 1, 300, 0, &TreeColumnWidth, 300},
        {"bar 2 up 300", 2, 0, -300, &LowerPaneHeight, 300},
        {"bar 3 left 300", 3, -300, 0, &RightPaneWidth, 300},
        {"within one pixel", 1, TwipsPerPixelX, TwipsPerPixelY, &TreeColumnWidth, 0},
    };
    for (const Case& c : cases) {
        clockMs += 1000;
        mwSplitterPress(c.bar, 100, 100);
        ASSERT_TRUE(mwSplitterActive()) << c.name;
        const int32_t start = *c.size;
        const bool laidOut = mwSplitterMove(window(), c.bar, 1, 100 + c.dx, 100 + c.dy);
        EXPECT_EQ(laidOut, c.change != 0) << c.name;
        EXPECT_EQ(*c.size, start + c.change) << c.name;
        // The form area's height is kept with the form.
        if (c.bar == 2) {
            const FormRec* form = frHostForm(window());
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(ParGetNum(form->props, "h_for_mainform"), LowerPaneHeight);
        }
        mwSplitterRelease(c.bar);
        EXPECT_FALSE(mwSplitterActive()) << c.name;
        // The side-by-side width is kept with the database.
        if (c.bar == 3) EXPECT_EQ(Head.formWidth, RightPaneWidth) << c.name;
    }
}

// The form area's grey line down its left edge runs its whole height however
// the bar between the record list and the form area went: a taller area
// showed it cut off at the old height, a band of the form without it.
TEST_F(SplittersTest, TheFormAreaLineRunsItsWholeHeightAfterTheBarMoved) {
    MainForm& m = window();
    const QColor line(190, 190, 190);
    // The line is painted over the background: what the area shows.
    const auto lineRows = [&] {
        const QImage image = m.BackPic.grab().toImage();
        int rows = 0;
        for (int y = 0; y < image.height(); ++y) rows += image.pixelColor(0, y) == line;
        return rows;
    };
    ASSERT_GT(m.BackPic.height(), 0);
    EXPECT_EQ(lineRows(), m.BackPic.height()) << "at the start";
    struct Step {
        const char* name;
        int dy;  // twips; up makes the form area taller
    };
    const Step steps[] = {{"up 1500", -1500}, {"down 2500", 2500}, {"up 2000", -2000}};
    for (const Step& s : steps) {
        clockMs += 1000;
        mwSplitterPress(2, 100, 100);
        ASSERT_TRUE(mwSplitterMove(m, 2, 1, 100, 100 + s.dy)) << s.name;
        mwSplitterRelease(2);
        QApplication::processEvents();
        EXPECT_EQ(lineRows(), m.BackPic.height()) << s.name;
        // The bar sits right above the area.
        EXPECT_EQ(m.DragPic[2].y() + m.DragPic[2].height(), m.BackPic.y()) << s.name;
    }
}

// A drag with the mouse through the window: the bar keeps the pointer while
// the panes are laid out under it, and on release it moves to the new place.
// A relayout that hid the bar for a moment took the pointer from it, so the
// release went elsewhere and the bar stayed where the drag began, a band
// across the form area.
TEST_F(SplittersTest, ABarDraggedWithTheMouseMovesToTheNewPlaceOnRelease) {
    MainForm& m = window();
    QWindow* handle = m.QWidget::windowHandle();
    ASSERT_NE(handle, nullptr);
    struct Case {
        const char* name;
        int bar;
        QPoint by;  // pixels the pointer moves
    };
    const Case cases[] = {
        {"form area taller", 2, {0, -60}},
        {"form area lower", 2, {0, 40}},
        {"folder column wider", 1, {50, 0}},
        {"tree taller", 0, {0, 30}},
    };
    for (const Case& c : cases) {
        PicBox& bar = m.DragPic[c.bar];
        ASSERT_TRUE(bar.isVisible()) << c.name;
        const QPoint start = handle->mapFromGlobal(bar.mapToGlobal(QPoint(bar.width() / 2, bar.height() / 2)));
        const QPoint before = bar.pos();
        clockMs += 1000;
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        ASSERT_TRUE(mwSplitterActive()) << c.name;
        for (int step = 1; step <= 2; ++step) {
            clockMs += 100;
            QTest::mouseMove(handle, start + c.by * step / 2);
        }
        EXPECT_EQ(bar.pos(), before) << c.name << ": the bar stays put during the drag";
        QTest::mouseRelease(handle, Qt::LeftButton, {}, start + c.by);
        EXPECT_FALSE(mwSplitterActive()) << c.name << ": the release reached the bar";
        EXPECT_EQ(bar.pos(), before + c.by) << c.name;
        if (c.bar == 2) {
            EXPECT_EQ(bar.y() + bar.height(), m.BackPic.y()) << c.name;
        }
    }
}

TEST_F(SplittersTest, MovesCloserThanTenMillisecondsAreSkipped) {
    mwSplitterPress(1, 100, 100);
    const int32_t start = TreeColumnWidth;
    EXPECT_TRUE(mwSplitterMove(window(), 1, 1, 400, 100));
    clockMs += 5;
    EXPECT_FALSE(mwSplitterMove(window(), 1, 1, 700, 100)) << "5 ms later";
    EXPECT_EQ(TreeColumnWidth, start + 300);
    clockMs += 5;
    EXPECT_TRUE(mwSplitterMove(window(), 1, 1, 700, 100)) << "10 ms after the first";
    EXPECT_EQ(TreeColumnWidth, start + 600);
    // Without the left button, or on another bar, nothing.
    clockMs += 50;
    EXPECT_FALSE(mwSplitterMove(window(), 1, 0, 900, 100));
    EXPECT_FALSE(mwSplitterMove(window(), 0, 1, 900, 400));
    mwSplitterRelease(1);
    clockMs += 50;
    EXPECT_FALSE(mwSplitterMove(window(), 1, 1, 900, 100)) << "after the release";
}

TEST_F(SplittersTest, TheFolderColumnHandleHidesANarrowTreeAndIgnoresTooWideOnes) {
    const int32_t mainWidth = uiPxToTwips(window().width());
    const int32_t start = window().MainList.Width();
    struct Case {
        const char* name;
        int dx;
        bool applied;
        int32_t width;  // when applied
    };
    const Case cases[] = {
        {"a little wider", 300, true, start + 300},
        {"below 200 twips", 199 - start, true, 0},
        {"below 0", -start - 500, true, 0},
        {"main width less 1000", mainWidth - 1000 - start, false, 0},
        {"just under it", mainWidth - 1001 - start, true, mainWidth - 1001},
    };
    for (const Case& c : cases) {
        TreeColumnWidth = start;
        mwFormTreePress(window(), 0);
        EXPECT_EQ(mwFormTreeMove(window(), 1, c.dx), c.applied) << c.name;
        EXPECT_EQ(TreeColumnWidth, c.applied ? c.width : start) << c.name;
        mwFormTreeRelease(window());
        EXPECT_EQ(TreeColumnWidth, window().MainList.Width()) << c.name << ": the width the layout granted";
        window().MainList.SetWidth(start);
    }
}

TEST_F(SplittersTest, ARightClickOnThePageTabsNeedsARecord) {
    RecordNow.id = -1;
    mwFormsSwitchMouseUp(window(), 2);
    modals.verifyAllConsumed();  // an unscripted popup would have failed
    frSetRoot(kWork, 15, 0);
    bool shown = false;
    modals.expect("mnuRecord", [&](QWidget& w) {
        shown = true;
        w.hide();
    });
    mwFormsSwitchMouseUp(window(), 2);
    modals.verifyAllConsumed();
    EXPECT_TRUE(shown);
    // The left button shows nothing.
    mwFormsSwitchMouseUp(window(), 1);
}

TEST_F(SplittersTest, FilesDroppedOnThePageTabsOrTheFormAttachToTheRecord) {
    frSetRoot(kWork, 16, 0);
    QTemporaryDir dir;
    const auto file = [&](const char* name) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return path;
    };
    const auto attached = [] {
        RecordRec r;
        neLoadAdRec(16, r, false, false);
        return ParGetNum(adGetData(r, -10), "filen");
    };
    QMimeData one;
    one.setUrls({QUrl::fromLocalFile(file("a.txt"))});
    mwFormAreaDrop(&one);
    EXPECT_EQ(attached(), 1);
    // A real drop on the tab strip and on the form area.
    for (QWidget* target : {static_cast<QWidget*>(&window().FormsSwitch), static_cast<QWidget*>(&window().MainPic)}) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file(target == &window().MainPic ? "c.txt" : "b.txt"))});
        // Qt delivers a drop to the widget the drag entered.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }
    EXPECT_EQ(attached(), 3);
}

}  // namespace
}  // namespace kzmtest
