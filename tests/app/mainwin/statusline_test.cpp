// The status-line ticker and the please-wait panel with a fake clock: the
// gates, the captions of both percent forms, the lock of the window and the
// menus together.
#include <functional>

#include <QEventLoop>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "core/progress.h"
#include "core/stoprun.h"
#include "core/textable.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"
#include "mainwin_fixture.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/nethooks.h"
#include "ui/geometry.h"
#include "ui/uitext.h"

using kzmtest::MainWinTest;

namespace {

class PanelTest : public MainWinTest {
protected:
    void SetUp() override {
        MainWinTest::SetUp();
        built();
        PleaseWaitPanel& p = mwPleaseWait();
        p.reset();
        p.now = [this] { return clock; };
        p.processEvents = [this] { ++processed; };
        ProgressSuppressed = false;
        RootNow.recordCount = 1;
        RootNow.recordIds = {7};
    }
    void TearDown() override {
        PleaseWaitPanel& p = mwPleaseWait();
        p.reset();
        p.now = [] { return 10.0; };
        p.processEvents = [] {};
        netHooksReset();
        MainWinTest::TearDown();
    }
    // A call at time t.
    void at(double t, double percent, const std::string& text, bool showNow = false) {
        clock = t;
        mwProgress(percent, text, showNow);
    }
    void atText(double t, std::string_view percent, const std::string& text, bool showNow = false) {
        clock = t;
        mwProgress(percent, text, showNow);
    }
    std::string caption() { return mwMainForm().PleaseWaitText.Caption(); }
    bool locked() { return !mwMainForm().isEnabled(); }

    double clock = 100;
    int processed = 0;
};

}  // namespace

TEST_F(PanelTest, LocksAfterHalfASecondShowsOneSecondLaterAndRefreshesTwiceASecond) {
    MainForm& m = mwMainForm();
    at(100.0, 10, "Importing");
    EXPECT_FALSE(locked());
    at(100.4, 12, "Importing");
    EXPECT_FALSE(PleaseWaitActive);
    at(100.5, 15, "Importing");  // active: locked, not shown
    EXPECT_TRUE(locked());
    EXPECT_TRUE(PleaseWaitActive && PleaseWaitShown);
    EXPECT_FALSE(m.mnuFile->menuAction()->isEnabled());
    EXPECT_FALSE(m.PleaseWaitPic.isVisibleTo(&m));
    at(101.1, 20, "Importing");  // refreshed, 0.6 s after activation
    EXPECT_FALSE(m.PleaseWaitPic.isVisibleTo(&m));
    at(101.7, 33.9, "Importing");  // 1.2 s: shown
    EXPECT_TRUE(m.PleaseWaitPic.isVisibleTo(&m));
    EXPECT_EQ(m.PleaseWaitBar->value(), 33);
    EXPECT_EQ(caption(), "Importing. 33% 815/2. 815/0");
    at(101.9, 50, "Importing", true);  // within 0.5 s: show-now does not pass
    EXPECT_EQ(m.PleaseWaitBar->value(), 33);
    at(102.3, 60, "...");  // keeps the last wording
    EXPECT_EQ(caption(), "Importing. 60% 815/2. 815/0");
    at(102.9, 200, "");
    EXPECT_FALSE(locked());
    EXPECT_FALSE(PleaseWaitActive || PleaseWaitShown);
    EXPECT_TRUE(m.mnuFile->menuAction()->isEnabled());
    EXPECT_FALSE(m.PleaseWaitPic.isVisibleTo(&m));
}

TEST_F(PanelTest, CaptionFormsAndTheQuestionMarkPercent) {
    struct Case {
        const char* percent;
        const char* text;
        int bar;
        const char* caption;
    };
    const Case cases[] = {
        {"?45", "Upload", 45, "Upload. 815/0"},
        {"45?", "Upload", 45, "Upload. 815/0"},
        {"?45", "", 45, "815/0"},
        {"45.7", "Upload", 45, "Upload. 45% 815/2. 815/0"},
        {"45", "", 45, "45% 815/2. 815/0"},
        {"-5", "Upload", 1, "Upload. 1% 815/2. 815/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        mwPleaseWait().reset();
        atText(200, c.percent, c.text, true);  // locked and shown at once
        EXPECT_EQ(mwMainForm().PleaseWaitBar->value(), c.bar);
        EXPECT_EQ(caption(), c.caption);
        at(201, 100, "");
    }
}

TEST_F(PanelTest, ANegativePercentBecomesOneInTheCallersVariable) {
    double percent = -5;
    mwPleaseWait().run(percent, true, "x", false);
    EXPECT_EQ(percent, 1);
}

TEST_F(PanelTest, AShortOperationNeverLocksAndItsEndStillEnablesTheWindow) {
    MainForm& m = mwMainForm();
    mwEnableMenus(false);  // as the no-database state leaves them
    at(100.0, 10, "Sorting");
    at(100.3, 90, "Sorting");
    EXPECT_FALSE(locked());
    at(100.4, 100, "");
    EXPECT_TRUE(m.mnuFile->menuAction()->isEnabled());
    // A final call of an operation that never started clears a pending start.
    at(300.0, 10, "Sorting");
    at(300.1, 200, "");
    at(300.2, 10, "Sorting");
    at(300.6, 10, "Sorting");  // 0.4 s after the new start: not locked
    EXPECT_FALSE(locked());
}

TEST_F(PanelTest, SuppressedCallsAreIgnored) {
    ProgressSuppressed = true;
    at(100, 10, "x", true);
    EXPECT_FALSE(PleaseWaitActive);
    EXPECT_EQ(mwPleaseWait().StartTime, 0);
    ProgressSuppressed = false;
}

TEST_F(PanelTest, MenusTogetherFollowNetworkModeAndRecords) {
    MainForm& m = mwMainForm();
    NoDatabaseOpen = false;
    netHooks().netMode = [] { return kNetServer; };
    mwEnableMenus(true);
    EXPECT_FALSE(m.mnuMod->menuAction()->isEnabled());
    EXPECT_TRUE(m.mnuRecord->menuAction()->isEnabled());
    netHooks().netMode = [] { return kNetLocal; };
    RootNow.recordCount = 0;
    RootNow.recordIds.clear();
    mwEnableMenus(true);
    EXPECT_TRUE(m.mnuMod->menuAction()->isEnabled());
    EXPECT_FALSE(m.mnuRecord->menuAction()->isEnabled());
    NoDatabaseOpen = true;
}

// Without an open database (the Login of a file being opened) the end of a
// progress run turns the File menu on and leaves the others off.
TEST_F(PanelTest, WithoutADatabaseOnlyTheFileMenuComesOn) {
    MainForm& m = mwMainForm();
    ASSERT_TRUE(NoDatabaseOpen);
    RootNow.recordCount = 3;
    RootNow.recordIds = {1, 2, 3};
    mwEnableMenus(false);
    at(100.0, 10, "Opening");
    at(101.5, 50, "Opening");
    at(101.6, 100, "");
    EXPECT_TRUE(m.mnuFile->menuAction()->isEnabled());
    for (QMenu* menu : {m.mnuAdd, m.mnuREp, m.mnuFolder, m.mnuMyMenu, m.mnuMod, m.mnuRecord})
        EXPECT_FALSE(menu->menuAction()->isEnabled()) << menu->objectName().toStdString();
}

TEST_F(PanelTest, TickerDrawsOnTheFirstAndLastFourStepsThenTheHint) {
    MainForm& m = mwMainForm();
    m.MainStatus.SetBackColor(0xFFFFFF);
    m.MainStatus.Cls();
    StatusTable[3] = "Saved";
    std::vector<int> drawn;  // the steps that changed the status bar
    QImage before = m.MainStatus.Image().copy();
    suSetStatusIcon(3);
    int step = 1;
    auto check = [&] {
        const QImage after = m.MainStatus.Image().copy();
        if (after != before) drawn.push_back(step);
        before = after;
    };
    check();
    for (step = 2; step <= 115; ++step) {
        mwStatusTick();
        check();
    }
    // Steps 97..100 fade; the hint ten idle steps after the message ended
    // (the idle step of the last message step counts as the first).
    EXPECT_EQ(drawn, (std::vector<int>{1, 97, 98, 99, 100, 109}));
    EXPECT_EQ(StatusNow.IdleSteps, 11);
    // A new message starts again at 100.
    suSetStatusIcon(3);
    EXPECT_EQ(StatusNow.StepsLeft, 99);
    StatusTable[3].clear();
}

TEST_F(PanelTest, AMessageReplacesTheHintAndTheMessageBeforeIt) {
    MainForm& m = mwMainForm();
    m.MainStatus.SetBackColor(0xFFFFFF);
    StatusTable[3] = "Saved";
    StatusTable[4] = "Folder made";
    // What a message alone looks like on a clean bar.
    auto alone = [&](int n) {
        m.MainStatus.Cls();
        StatusNow = StatusState{};
        StatusNow.IdleSteps = 11;
        suSetStatusIcon(n);
        return m.MainStatus.Image().copy();
    };
    const QImage saved = alone(3), made = alone(4);
    ASSERT_NE(saved, made);
    struct Case {
        const char* what;
        std::function<void()> before;  // what the bar shows when message 3 comes
    };
    const Case cases[] = {
        {"the hint", [] { for (int i = 0; i < 10; ++i) mwStatusTick(); }},
        {"another message", [] { suSetStatusIcon(4); }},
        {"a message fading out", [] { suSetStatusIcon(4); for (int i = 0; i < 98; ++i) mwStatusTick(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m.MainStatus.Cls();
        StatusNow = StatusState{};
        c.before();
        suSetStatusIcon(3);
        EXPECT_EQ(m.MainStatus.Image(), saved) << "the new message is drawn over what was there";
    }
    StatusTable[3].clear();
    StatusTable[4].clear();
}

TEST_F(PanelTest, TheHintDrawsTheHelpIconTransparentlyAtThreeThreePixels) {
    MainForm& m = mwMainForm();
    const QImage icon = m.StatusIm.Image("help");
    ASSERT_FALSE(icon.isNull()) << "the window's build loads the status line's icon";
    const int32_t back = 0x00FF00;  // unlike every colour of the icon
    m.MainStatus.SetBackColor(back);
    m.MainStatus.Cls();
    // A pixel of the bar (pixels) and of the icon, as colour values.
    auto bar = [&](int x, int y) { return m.MainStatus.Point(x * TwipsPerPixelX, y * TwipsPerPixelY); };
    auto ico = [&](int x, int y) {
        const QRgb c = icon.pixel(x, y);
        return static_cast<int32_t>(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
    };
    StatusNow = StatusState{};
    for (int i = 0; i < 9; ++i) mwStatusTick();
    EXPECT_EQ(bar(3 + 3, 3 + 7), back) << "nothing before the tenth idle step";
    mwStatusTick();  // the tenth: the hint
    // The icon's key colour (its corner) leaves the bar's colour; its body
    // is drawn shifted by (3, 3) pixels.
    EXPECT_EQ(bar(3, 3), back);
    EXPECT_NE(ico(3, 7), back);
    EXPECT_EQ(bar(3 + 3, 3 + 7), ico(3, 7));
    EXPECT_EQ(bar(3 + 8, 3 + 1), ico(8, 1));
    // Held at 11: not drawn again.
    m.MainStatus.SetBackColor(back);
    m.MainStatus.Cls();
    for (int i = 0; i < 20; ++i) mwStatusTick();
    EXPECT_EQ(bar(3 + 3, 3 + 7), back);
}

TEST_F(PanelTest, TheHintIsDrawnAgainWhenTheBarWidens) {
    MainForm& m = mwMainForm();
    const int32_t back = 0x00FF00;  // unlike every colour of the help icon
    m.MainStatus.SetBackColor(back);
    // A pixel of the help icon's body as the hint draws it.
    auto iconShown = [&] { return m.MainStatus.Point(6 * TwipsPerPixelX, 10 * TwipsPerPixelY) != back; };
    // The hint drawn while the bar is narrow (the window at its first size):
    // its text is cut at that width.
    m.MainStatus.resize(100, 22);
    m.MainStatus.Cls();
    StatusNow = StatusState{};
    for (int i = 0; i < 10; ++i) mwStatusTick();
    ASSERT_TRUE(iconShown());
    // The bar widened: the next tick (the layout's) draws the hint again.
    m.MainStatus.resize(600, 22);
    m.MainStatus.Cls();
    mwStatusTick();
    EXPECT_TRUE(iconShown()) << "the hint stays as drawn at the narrow width";
    // At the same width it is not drawn again.
    m.MainStatus.Cls();
    for (int i = 0; i < 5; ++i) mwStatusTick();
    EXPECT_FALSE(iconShown()) << "the hint was drawn again without the bar widening";
}

TEST_F(PanelTest, SuppressionHoldsForItsScopeAndRestoresTheOuterOne) {
    {
        const ProgressSuppression outer;
        {
            const ProgressSuppression inner;
            at(100, 10, "x", true);
        }
        EXPECT_TRUE(ProgressSuppressed) << "the inner scope leaves the outer one in force";
        at(101, 10, "x", true);
    }
    EXPECT_FALSE(ProgressSuppressed);
    EXPECT_FALSE(PleaseWaitActive);
    EXPECT_EQ(mwPleaseWait().StartTime, 0);
    at(102, 10, "x", true);
    EXPECT_TRUE(PleaseWaitActive);
}

// Cancel shows at the panel's right end only while the panel is shown and a
// run that offers it is going; it works while the window is locked, asks the
// run to stop when pressed (greyed then) and goes when the panel goes.
TEST_F(PanelTest, CancelShowsWithAStoppableRunAndAsksItToStop) {
    MainForm& m = mwMainForm();
    const auto cancelShown = [] {
        const QPushButton* b = mwPleaseWait().cancelButton();
        return b && !b->isHidden();
    };
    at(100, 10, "x");
    at(100.6, 20, "x");
    at(101.7, 30, "x");
    ASSERT_TRUE(m.PleaseWaitPic.isVisibleTo(&m));
    EXPECT_FALSE(cancelShown()) << "no run that Cancel can stop";
    {
        StoppableRun run;
        ASSERT_TRUE(cancelShown()) << "shown as the run begins under a shown panel";
        QPushButton& b = *mwPleaseWait().cancelButton();
        EXPECT_TRUE(locked());
        EXPECT_TRUE(b.isEnabled()) << "the window's lock does not reach Cancel";
        EXPECT_EQ(b.text(), uiToWidget(txtGet(4, 0)));
        const QWidget& panel = m.PleaseWaitPic;
        const int panelRight = panel.mapToGlobal(QPoint(panel.width(), 0)).x();
        EXPECT_LE(b.geometry().right(), panelRight);
        EXPECT_GE(b.geometry().left(), panelRight - b.width() - 4);
        at(102.3, 40, "x");
        EXPECT_TRUE(cancelShown());
        EXPECT_FALSE(mwStopAsked());
        b.click();
        EXPECT_TRUE(mwStopAsked());
        EXPECT_FALSE(b.isEnabled());
        at(102.9, 50, "x");
        EXPECT_FALSE(b.isEnabled()) << "stays grey until the run ends";
        at(103.0, 200, "");
        EXPECT_FALSE(cancelShown()) << "the panel closed";
    }
    EXPECT_FALSE(mwStopAsked());
    // The next run's panel offers an enabled Cancel again.
    StoppableRun next;
    at(110, 10, "y", true);
    at(110.6, 20, "y");
    ASSERT_TRUE(cancelShown());
    EXPECT_TRUE(mwPleaseWait().cancelButton()->isEnabled());
}

// A wait during which no event may run (a request to the server under the
// database lock) shows its text on the panel at once, without running the
// event loop and without locking the window; its end puts the panel back as
// it was: hidden, or showing the run that was going with its caption.
TEST_F(PanelTest, AWaitWithoutEventsShowsItsTextAndPutsThePanelBack) {
    MainForm& m = mwMainForm();
    PleaseWaitPanel& p = mwPleaseWait();
    ASSERT_TRUE(m.PleaseWaitPic.isHidden());
    p.showWaiting("The server srv is working on the request: 4 s");
    EXPECT_FALSE(m.PleaseWaitPic.isHidden());
    EXPECT_EQ(caption(), "The server srv is working on the request: 4 s. 815/0");
    EXPECT_EQ(processed, 0);
    EXPECT_FALSE(locked());
    p.showWaiting("The server srv is working on the request: 5 s");
    EXPECT_EQ(caption(), "The server srv is working on the request: 5 s. 815/0");
    p.endWaiting();
    EXPECT_TRUE(m.PleaseWaitPic.isHidden());
    EXPECT_EQ(processed, 0);
    // Within a run that shows the panel: its caption comes back.
    atText(200, "?45", "Query", true);
    const std::string before = caption();
    p.showWaiting("Waiting for the server srv: 2 s");
    p.endWaiting();
    EXPECT_FALSE(m.PleaseWaitPic.isHidden());
    EXPECT_EQ(caption(), before);
    at(201, 100, "");
}

// A run that never gave its last call is taken down by the main loop's own
// tick, and only there: not while a handler works beneath the tick (an event
// pass or a nested loop), not within a second of the run's last call, and
// not where nothing counts the depth.
TEST_F(PanelTest, ARunLeftWithoutItsEndIsTakenDownOnlyFromTheMainLoop) {
    struct Case {
        const char* name;
        int depth;
        bool nested;      // the tick comes from a loop under the main one
        double sinceLast;  // seconds since the run's last call
        bool takenDown;
    };
    const Case cases[] = {
        {"the main loop's tick, a second after", 1, false, 1.5, true},
        {"inside a handler's event pass", 2, false, 1.5, false},
        {"inside a nested loop", 1, true, 1.5, false},
        {"the run called half a second ago", 1, false, 0.5, false},
        {"nothing counts the depth", -1, false, 1.5, false},
    };
    const int depthWas = UiDeliveryDepth;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mwPleaseWait().reset();
        at(100.0, 10, "Sorting");
        at(100.6, 20, "Sorting");
        ASSERT_TRUE(locked());
        clock = 100.6 + c.sinceLast;
        // The tick runs from an event loop, as the main loop's timer does;
        // nested, from a loop inside that one.
        QEventLoop outer;
        QTimer::singleShot(0, &outer, [&] {
            if (c.nested) {
                QEventLoop inner;
                QTimer::singleShot(0, &inner, [&] {
                    UiDeliveryDepth = c.depth;
                    mwPleaseWait().endIfLeft();
                    inner.quit();
                });
                inner.exec();
            } else {
                UiDeliveryDepth = c.depth;
                mwPleaseWait().endIfLeft();
            }
            outer.quit();
        });
        outer.exec();
        UiDeliveryDepth = depthWas;
        EXPECT_EQ(!locked(), c.takenDown);
        EXPECT_EQ(!PleaseWaitActive, c.takenDown);
    }
}

// A run that reported once and never ended (too short to lock the window)
// is ended by the same tick: left started, the next operation's first
// report would lock the window at once.
TEST_F(PanelTest, ARunLeftStartedIsEndedSoTheNextOneDoesNotLockAtOnce) {
    const int depthWas = UiDeliveryDepth;
    at(100.0, 10, "Sorting");
    clock = 102.0;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        UiDeliveryDepth = 1;
        mwPleaseWait().endIfLeft();
        loop.quit();
    });
    loop.exec();
    UiDeliveryDepth = depthWas;
    at(200.0, 10, "Saving");
    EXPECT_FALSE(locked()) << "a report long after a run left started locks the window";
}
