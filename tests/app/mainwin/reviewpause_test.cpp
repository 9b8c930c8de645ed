// The review-pause panel offscreen: its two buttons, the drag with the left
// button only, and a whole "review_pause" action answered by a button that
// a manual timer presses during the bounded wait.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "actions/catalog.h"
#include "actions/dispatcher.h"
#include "actions/specialactions.h"
#include "actions/variables.h"
#include "core/waitservice.h"
#include "mainwin/mainform.h"
#include "mainwin/reviewpause.h"
#include "ui/geometry.h"
#include "ui/timers.h"
#include "ui/waitinstall.h"

namespace {

// A window of 600 x 400 pixels that holds the panel.
struct ReviewPauseTest : ::testing::Test {
    void SetUp() override {
        uiSetTimersManual(true);
        window.resize(600, 400);
        panel = &mwReviewPausePanel(window);
    }
    void TearDown() override {
        specialHooksReset();
        setWaitService(nullptr);
        bbUnregisterAction("special");
        TestErrorList.clear();
    }
    // Sends a mouse event at pixel (x, y) inside the panel.
    void mouse(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF local(x, y);
        QMouseEvent e(type, local, panel->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(panel, &e);
    }

    QWidget window;
    ReviewPauseBox* panel = nullptr;
};

TEST_F(ReviewPauseTest, OnePanelPerWindowHiddenUntilShown) {
    EXPECT_EQ(&mwReviewPausePanel(window), panel);
    EXPECT_FALSE(panel->isVisibleTo(&window));
    EXPECT_EQ(panel->objectName(), "ReviewPausePic");
    EXPECT_TRUE(panel->ReviewPauseButt.Exists(0));
    EXPECT_TRUE(panel->ReviewPauseButt.Exists(1));
}

TEST_F(ReviewPauseTest, ButtonsSetTheTag) {
    panel->Tag.clear();
    panel->ReviewPauseButt[0].Press();
    EXPECT_EQ(panel->Tag, "0");
    panel->ReviewPauseButt[1].Press();
    EXPECT_EQ(panel->Tag, "1");
    // Other items answer nothing.
    mwReviewPauseButtClick(*panel, 2);
    EXPECT_EQ(panel->Tag, "1");
}

TEST_F(ReviewPauseTest, DragsWithTheLeftButtonOnly) {
    panel->Move(1500, 1500);
    mouse(QEvent::MouseButtonPress, 10, 10, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(panel->ReviewPanelDownX, 150);
    EXPECT_EQ(panel->ReviewPanelDownY, 150);
    // Left button held: the panel follows the mouse, 20 and 5 pixels on.
    mouse(QEvent::MouseMove, 30, 15, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(panel->Left(), 1500 + 300);
    EXPECT_EQ(panel->Top(), 1500 + 75);
    // No button, the right button, or both buttons: the panel stays.
    for (Qt::MouseButtons held : {Qt::MouseButtons(Qt::NoButton), Qt::MouseButtons(Qt::RightButton),
                                  Qt::MouseButtons(Qt::LeftButton | Qt::RightButton)}) {
        mouse(QEvent::MouseMove, 50, 50, Qt::NoButton, held);
        EXPECT_EQ(panel->Left(), 1800);
        EXPECT_EQ(panel->Top(), 1575);
    }
}

TEST_F(ReviewPauseTest, ReviewPauseActionWaitsForTheButton) {
    uiInstallWaitService();
    // The engine's handler, with this window's panel.
    bbInstallSpecialActions();
    ActionDef def;
    def.key = "special";
    def.name = "SCR: special";
    def.group = "b";
    const auto savedCatalog = ActionCatalog;
    ActionCatalog = {def};
    WindowReviewPause adapter(&window);
    specialHooks().reviewPausePanel = [&] { return static_cast<ReviewPausePanel*>(&adapter); };

    // A manual timer presses "failed" after 100 ms of the wait.
    int answer = 1;
    TimerCtl presser;
    presser.SetInterval(100);
    QObject::connect(&presser, &TimerCtl::Timer, [&] {
        presser.SetEnabled(false);
        panel->ReviewPauseButt[answer].Press();
    });
    ActionParams p{"review_pause", "Check the totals", "", ""};
    RecordRec record;
    record.id = -1;
    VarFrame vars;
    EXPECT_EQ(bbExecAction("special", p, record, nullptr, vars, 0, 0), "0");
    EXPECT_EQ(TestErrorList, "Error in: Check the totals");
    EXPECT_FALSE(panel->isVisibleTo(&window));
    EXPECT_EQ(panel->ReviewPauseLab.Caption(), "Check the totals");
    // First use: placed 100 twips from the left, 900 twips above the bottom.
    // (Twips are kept as whole pixels.)
    EXPECT_EQ(panel->x(), uiTwipsToPx(kReviewPanelLeft));
    EXPECT_EQ(panel->y(), uiTwipsToPx(uiPxToTwips(400) - panel->Height() - kReviewPanelBottomGap));

    // Moved by the user, answered "passed": stays put, nothing recorded.
    panel->Move(3000, 2010);
    answer = 0;
    presser.SetEnabled(true);
    EXPECT_EQ(bbExecAction("special", p, record, nullptr, vars, 0, 0), "0");
    EXPECT_EQ(TestErrorList, "Error in: Check the totals");
    EXPECT_EQ(panel->Left(), 3000);
    EXPECT_EQ(panel->Top(), 2010);
    EXPECT_EQ(panel->Tag, "0");
    ActionCatalog = savedCatalog;
}

TEST_F(ReviewPauseTest, MainWindowPanelIsRegistered) {
    mwInstallReviewPause();
    mwMainForm();
    ReviewPausePanel* p = specialHooks().reviewPausePanel();
    ASSERT_NE(p, nullptr);
    p->setTag("1");
    EXPECT_EQ(mwReviewPausePanel(mwMainForm()).Tag, "1");
    p->setTag("");
    mwUnloadMainForm();
    // Without a main window there is no panel: a waiting pause ends.
    EXPECT_EQ(specialHooks().reviewPausePanel(), nullptr);
}

}  // namespace
