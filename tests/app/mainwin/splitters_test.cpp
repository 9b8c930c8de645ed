// The main window's splitter bars and folder column handle, its page tabs'
// right click and the drops on the tabs and the form area.
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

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
