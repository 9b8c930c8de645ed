// Wheel routing and context-menu suppression.
#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "ui/controls.h"
#include "ui/picbox.h"
#include "ui/subclass.h"

namespace {

// Counts the wheel turns that reach a widget's own handler.
class WheelCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        // Returning false lets the event go on to the widget, so counting does not change how the
        // turn is handled.
        if (e->type() == QEvent::Wheel) ++turns;
        return false;
    }
    int turns = 0;
};

// Sends one turn straight to the target and returns whether it ended up accepted. Qt offers a
// wheel event that a widget ignores to its parent, so the answer covers the whole chain of
// parents, not the target alone.
bool sendWheel(QWidget* target, int delta) {
    QPointF pos(2, 2);
    QWheelEvent e(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
    return e.isAccepted();
}

// A form area as the main window has it: the form area picture with a combo
// box on it, and the vertical scroll bar beside it.
struct FormArea : ::testing::Test {
    void SetUp() override {
        window.resize(400, 300);
        BackPic.setGeometry(0, 0, 300, 300);
        VScroll1.setGeometry(300, 0, 20, 300);
        Combo.setGeometry(10, 10, 100, 24);
        Combo.AddItem("a");
        Combo.AddItem("b");
        Combo.AddItem("c");
        // The middle item of three leaves room on both sides, so a turn in either direction would
        // show as a changed index.
        Combo.SetListIndex(1);
        VScroll1.SetMin(0);
        VScroll1.SetMax(100);
        VScroll1.SetValue(50);
        // The route holds a test for the window under the turn, a function giving the bar to step,
        // and the widget that gets the focus afterwards.
        sysWheelSetRoute(kWheelMainFormArea,
                         {[this](QWidget* h) { return h == &BackPic; },
                          [this] { return &VScroll1; }, &BackPic});
        sysWheelHook(&BackPic);
        // The window is the parent of the form area, so a turn that the form area does not consume
        // travels up and is counted here.
        window.installEventFilter(&windowTurns);
    }
    // The route's functions capture this fixture and the route table outlives it, so the route
    // must be cleared before the members go.
    void TearDown() override {
        sysWheelUnhook(&BackPic);
        sysWheelClearRoute(kWheelMainFormArea);
    }
    // Declared first and so destroyed last: the children below are members too, and each leaves
    // its parent before the window's destructor would delete its remaining children.
    QWidget window;
    PicBox BackPic{&window};
    ScrollBar VScroll1{Qt::Vertical, &window};
    ComboBox Combo{&BackPic, false};
    WheelCounter windowTurns;
};

TEST_F(FormArea, ATurnStepsTheBarByOnePlusAFullSixtiethOfTheDelta) {
    struct Case {
        int start, delta, after;
    };
    // The number of steps is 1 + |delta| / 60 in whole numbers: 120 gives 3 (50 to 47), 59 gives 1
    // (49), 60 gives 2 (48) and -240 gives 5 (55). A positive delta lowers the value, and the
    // range 0 to 100 stops it at either end.
    for (Case c : {Case{50, 120, 47}, Case{50, -120, 53}, Case{50, 30, 49}, Case{50, 59, 49},
                   Case{50, 60, 48}, Case{50, -240, 55}, Case{1, 120, 0}, Case{0, 120, 0},
                   Case{99, -120, 100}}) {
        VScroll1.SetValue(c.start);
        EXPECT_TRUE(sendWheel(&BackPic, c.delta)) << "the turn is consumed";
        EXPECT_EQ(VScroll1.Value(), c.after) << c.start << " " << c.delta;
    }
    EXPECT_EQ(windowTurns.turns, 0) << "no turn reaches the window behind";
}

TEST_F(FormArea, EachAcceptedStepFiresChange) {
    int changes = 0;
    QObject::connect(&VScroll1, &ScrollBar::Change, [&] { ++changes; });
    VScroll1.SetValue(2);
    // Setting the start value moves the bar from 50 and may fire Change itself, so the count
    // starts again here.
    changes = 0;
    sendWheel(&BackPic, 120);  // 2 -> 1 -> 0, the third step refused
    EXPECT_EQ(changes, 2);
}

TEST_F(FormArea, TheFocusGoesBackToTheFormArea) {
    window.show();
    // A widget has the focus only while its window is active; without this wait the hasFocus check
    // could fail for reasons unrelated to the wheel.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    VScroll1.setFocus();
    sendWheel(&BackPic, 120);
    EXPECT_TRUE(BackPic.hasFocus());
}

TEST_F(FormArea, AComboBoxIgnoresTheWheelUnlessFocused) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    BackPic.setFocus();
    sendWheel(&Combo, 120);
    EXPECT_EQ(Combo.ListIndex(), 1) << "the unfocused combo box keeps its item";
    EXPECT_EQ(VScroll1.Value(), 47) << "the turn went on to the form area";

    Combo.setFocus();
    ASSERT_TRUE(Combo.hasFocus());
    sendWheel(&Combo, -120);
    EXPECT_NE(Combo.ListIndex(), 1) << "the focused combo box takes the turn";
    // Still 47 from the first turn: the focused combo box kept the second one to itself.
    EXPECT_EQ(VScroll1.Value(), 47);
}

TEST_F(FormArea, UnhookedWindowsRouteNothing) {
    sysWheelUnhook(&BackPic);
    sendWheel(&BackPic, 120);
    EXPECT_EQ(VScroll1.Value(), 50);
    sysWheelHook(&BackPic);
    sysWheelHook(&BackPic);  // hooked once only
    sendWheel(&BackPic, 120);
    // One turn still moves the bar by three; handled twice, it would have ended at 44.
    EXPECT_EQ(VScroll1.Value(), 47);
}

TEST(WheelRoutes, TheFirstMatchingRankWinsAndTheBarIsChosenWhenTheTurnArrives) {
    QWidget editor, welcome;
    ScrollBar viewPic(Qt::Vertical), vscroll(Qt::Vertical), docs(Qt::Vertical);
    for (ScrollBar* b : {&viewPic, &vscroll, &docs}) {
        b->SetMax(10);
        b->SetValue(5);
    }
    bool viewPicVisible = true;
    // The report area editor: its own bar while visible, else VScroll1.
    sysWheelSetRoute(kWheelReportEditor,
                     {[&](QWidget* h) { return h == &editor; },
                      [&]() -> QScrollBar* { return viewPicVisible ? &viewPic : &vscroll; }, {}});
    // The welcome window takes every other turn while it is visible.
    bool welcomeVisible = false;
    sysWheelSetRoute(kWheelWelcome, {[&](QWidget* h) { return h == &welcome || welcomeVisible; },
                                     [&] { return &docs; }, {}});
    // The routing function is called directly, so these widgets need no hook.
    sysWheelRoute(&editor, 120);
    EXPECT_EQ(viewPic.Value(), 2);
    // Only the flag changes, not the route: the next turn moves the other bar because the route's
    // function is asked again for each turn.
    viewPicVisible = false;
    sysWheelRoute(&editor, 120);
    EXPECT_EQ(vscroll.Value(), 2);
    QWidget elsewhere;
    sysWheelRoute(&elsewhere, 120);
    EXPECT_EQ(docs.Value(), 5) << "no route matches: nothing moves";
    welcomeVisible = true;
    sysWheelRoute(&elsewhere, 120);
    EXPECT_EQ(docs.Value(), 2);
    // Both routes match now, since the welcome test accepts every window while its flag is set. A
    // delta of -60 makes two steps, 2 to 4.
    sysWheelRoute(&editor, -60);
    EXPECT_EQ(vscroll.Value(), 4) << "the editor's rank comes first";
    // Both routes capture local variables by reference, so they must not outlive this test.
    sysWheelClearRoute(kWheelReportEditor);
    sysWheelClearRoute(kWheelWelcome);
}

// Records whether its own context-menu handler ran.
class MenuTarget : public QWidget {
public:
    void contextMenuEvent(QContextMenuEvent* e) override {
        ++menus;
        e->accept();
    }
    int menus = 0;
};

// The count starts from zero on each call, so the result tells whether this one click reached the
// handler: 1 if it did, 0 if it was suppressed.
int rightClick(MenuTarget& w) {
    w.menus = 0;
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(1, 1), w.mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(&w, &e);
    return w.menus;
}

TEST(ContextMenus, SuppressedOutsideTheReservedSlots) {
    struct Case {
        int slot;
        int menus;
    };
    // The cases sit on the edges: 20001 to 29999 are the reserved slots, where the menu still
    // appears, while 20000 and 30000 just outside them suppress it.
    for (Case c : {Case{0, 0}, Case{20000, 0}, Case{20001, 1}, Case{25000, 1}, Case{29999, 1},
                   Case{30000, 0}, Case{60000, 0}}) {
        MenuTarget w;
        sysNoContextMenuOn(&w, c.slot);
        EXPECT_EQ(rightClick(w), c.menus) << c.slot;
        sysNoContextMenuOff(&w, c.slot);
        EXPECT_EQ(rightClick(w), 1) << "freed slot " << c.slot << " gives the menu back";
    }
}

TEST(ContextMenus, ATakenSlotIsKeptAndAFreedSlotCapturesNothing) {
    MenuTarget a, b;
    sysNoContextMenuOn(&a, 100);
    sysNoContextMenuOn(&a, 100);  // registered twice: once
    sysNoContextMenuOn(&b, 100);  // slot taken: b is not registered
    EXPECT_EQ(rightClick(a), 0);
    EXPECT_EQ(rightClick(b), 1);
    // One release is enough although the slot was registered twice for the same widget.
    sysNoContextMenuOff(&a, 100);
    EXPECT_EQ(rightClick(a), 1);

    // a registered again under a reserved slot; the freed slot 100 must not
    // capture its events any more.
    sysNoContextMenuOn(&a, 20005);
    EXPECT_EQ(rightClick(a), 1);
    sysNoContextMenuOff(&a, 20005);
    sysNoContextMenuOn(&a, -1);
    sysNoContextMenuOn(&a, 60001);
    EXPECT_EQ(rightClick(a), 1) << "slots outside 0..60000 are ignored";
}

TEST(WebPanes, HaveNothingToFilter) {
    QWidget pane;
    sysHookBrowserPane(0, &pane);
    // Arbitrary numbers go in and 0 comes back; the pane call above has no result to check.
    EXPECT_EQ(sysSetWndProc(1234, 5678), 0);
}

}  // namespace

// A turn over a scroll bar itself steps it as a turn routed to it does
// (three small changes a notch), not by one small change.
TEST(ScrollBarWheel, ANotchOverTheBarStepsItThreeSmallChanges) {
    struct Case {
        int start, delta, smallChange, after;
    };
    // Three steps of 5 take 50 to 65. From 2, a step of 5 would pass the minimum, and the bar ends
    // at 0 instead of staying at 2.
    for (Case c : {Case{50, -120, 1, 53}, Case{50, 120, 1, 47}, Case{50, -120, 5, 65}, Case{50, -240, 1, 55},
                   Case{99, -120, 1, 100}, Case{1, 120, 1, 0}, Case{2, 120, 5, 0}}) {
        // A new bar for each case, with neither hook nor route set: the bar handles the turn
        // itself.
        ScrollBar bar(Qt::Vertical);
        bar.SetMin(0);
        bar.SetMax(100);
        bar.SetSmallChange(c.smallChange);
        bar.SetValue(c.start);
        EXPECT_TRUE(sendWheel(&bar, c.delta)) << "the turn is consumed";
        EXPECT_EQ(bar.Value(), c.after) << c.start << " " << c.delta << " by " << c.smallChange;
    }
}
