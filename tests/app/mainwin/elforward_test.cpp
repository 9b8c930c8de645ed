// Element event forwarding: events raised on the main window's real element
// controls reach the registered routine with the row's arguments.
#include <QApplication>
#include <QDropEvent>
#include <QFocusEvent>
#include <QMimeData>
#include <QTest>

#include "forms/formglobals.h"
#include "mainwin/elforward.h"
#include "mainwin/mainform.h"
#include "ui/richtextbox.h"
#include "mainwin_fixture.h"
#include "ui_harness.h"

using kzmtest::MainWinTest;

namespace {

// Records what the forwarding calls and compares it with what a raised event should produce. The
// fixture registers a recorder under each name in a fixed list, and all recorders append to one
// shared list in call order. Tests raise events on the window's controls, or call the forwarder
// directly, then read that list. It only grows by itself, so a test that raises several events
// clears it in between. The window must be enabled, sized and shown before events are raised, and
// the recorders must go before the fixture does.
struct Seen {
    std::string routine;
    ElementCall call;
};

class ForwardTest : public MainWinTest {
protected:
    void SetUp() override {
        MainWinTest::SetUp();
        MainForm& m = built();
        // The form area takes events only in the database state.
        m.MainPic.setEnabled(true);
        // A value unlike the -1 of rows that pass no form index, so a 7 in a recorded call shows
        // that this field was forwarded.
        m.FormFormI = 7;
        m.resize(800, 600);
        // In twips at 15 to the pixel: 600 by 400 pixels, so the press at (500, 350) further down
        // lands inside the area.
        m.BackPic.Move(0, 0, 9000, 6000);
        m.MainPic.Move(0, 0, 9000, 6000);
        m.BackPic.show();
        m.MainPic.show();
        m.show();
        const char* names[] = {"elTextChange", "elTextGotFocus", "elTextLostFocus", "elTextKeyPress",
                               "elMultiTextChange", "elRTFChange", "rtfSetActiveBox", "rtfShowSelFormat",
                               "elFlagClick", "elButtonClick", "elLinkFieldClick", "elLinkFieldKeyDown",
                               "elLinkFieldKeyUp", "elLinkFieldMouseDown", "elImageDblClick",
                               "elImageMouseUp", "elMRGridKeyDown", "elListChange", "elActionTextEnter",
                               "MainPic_Click", "MainPic_MouseDown", "adHandleDrop"};
        // The name is captured by value and points to a string literal, so it outlives the array.
        // The captured fixture pointer does not outlive the test, which is why TearDown empties
        // the table.
        for (const char* n : names)
            mwElementRoutines()[n] = [this, n](const ElementCall& c) { seen.push_back({n, c}); };
    }
    // Clears the recorders first, so that nothing raised while the window hides or the base class
    // tears down can reach this fixture.
    void TearDown() override {
        mwElementRoutines().clear();
        mwMainForm().hide();
        MainWinTest::TearDown();
    }
    // The calls of one routine.
    std::vector<ElementCall> calls(const std::string& routine) const {
        // Returns copies in call order, so a result stays valid after the shared list is cleared.
        std::vector<ElementCall> out;
        for (const Seen& s : seen)
            if (s.routine == routine) out.push_back(s.call);
        return out;
    }
    std::vector<Seen> seen;
};

// Puts a control at a known place and shows it, then returns the same control so the call can be
// nested in an event helper. The size is 100 by 40 pixels, which keeps the small press points used
// below inside it.
template <class C>
C& shown(C& control) {
    control.Move(300, 300, 1500, 600);
    control.show();
    return control;
}

}  // namespace

TEST_F(ForwardTest, EachEventReachesItsRoutineWithItsArguments) {
    MainForm& m = mwMainForm();
    struct Case {
        const char* name;
        std::function<void()> raise;
        const char* routine;
        int index;
        int32_t formIndex;  // -1: not passed
        // The character for a key press ('a', '\r'), the key code for a key going down or up (115
        // for F4), 0 where no key is expected.
        int key;
        // 1 for Shift, 2 for Ctrl.
        int shift;
        // 1 for the left button, 2 for the right.
        int button;
    };
    const Case cases[] = {
        {"text change", [&] { shown(m.SomeText[2]).setText("x"); }, "elTextChange", 2, 7, 0, 0, 0},
        {"text key press", [&] { QTest::keyClick(&shown(m.SomeText[0]), Qt::Key_A); }, "elTextKeyPress", 0, -1,
         'a', 0, 0},
        {"text focus",
         [&] {
             QFocusEvent in(QEvent::FocusIn);
             QApplication::sendEvent(&shown(m.SomeText[1]), &in);
         },
         "elTextGotFocus", 1, 7, 0, 0, 0},
        {"multi-line change", [&] { shown(m.SomeTextM[0]).SetText("y"); }, "elMultiTextChange", 0, -1, 0, 0, 0},
        {"flag click", [&] { shown(m.SomeFlag[3]).click(); }, "elFlagClick", 3, -1, 0, 0, 0},
        {"button click", [&] { shown(m.SomeRB[0]).Press(); }, "elButtonClick", 0, -1, 0, 0, 0},
        {"link key down",
         [&] { QTest::keyPress(&shown(m.SomeButt[0]), Qt::Key_F4, Qt::ShiftModifier); },
         "elLinkFieldKeyDown", 0, -1, 115, 1, 0},
        {"link key up",
         [&] { QTest::keyRelease(&shown(m.SomeButt[0]), Qt::Key_F4, Qt::ControlModifier); },
         "elLinkFieldKeyUp", 0, -1, 115, 2, 0},
        {"link press", [&] { QTest::mousePress(&shown(m.SomeButt[1]), Qt::RightButton, {}, QPoint(4, 6)); },
         "elLinkFieldMouseDown", 1, -1, 0, 0, 2},
        {"image release", [&] { QTest::mouseRelease(&shown(m.SomeImage[0]), Qt::LeftButton, {}, QPoint(2, 2)); },
         "elImageMouseUp", 0, -1, 0, 0, 1},
        {"image double click", [&] { QTest::mouseDClick(&shown(m.SomeImage[0]), Qt::LeftButton); },
         "elImageDblClick", 0, -1, 0, 0, 0},
        {"list key", [&] { QTest::keyClick(&shown(m.SomeP[0]), Qt::Key_B); }, "elListChange", 0, -1, 0, 0, 0},
        {"action text key", [&] { QTest::keyClick(&shown(m.SomeAT[0]), Qt::Key_Return); }, "elActionTextEnter", 0,
         -1, '\r', 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        c.raise();
        // Only the case's routine is looked at, since one event may call others too: a typed key
        // can also change the text.
        const std::vector<ElementCall> got = calls(c.routine);
        ASSERT_FALSE(got.empty());
        // Key helpers also press and release the modifier keys: the call of
        // the case's key is the one checked.
        const ElementCall* found = &got.front();
        // With Shift+F4 the first call may be for Shift itself, and the search moves on to the one
        // with key 115. If no key matches, the first call stays and the key check below fails.
        for (const ElementCall& g : got)
            if (c.key != 0 && g.key == c.key) found = &g;
        const ElementCall& call = *found;
        EXPECT_EQ(call.host, static_cast<HostForm*>(&m));
        // Compares addresses: the routine must get the global current record itself, not a copy.
        EXPECT_EQ(call.record, &RecordNow);
        EXPECT_EQ(call.index, c.index);
        EXPECT_EQ(call.formIndex, c.formIndex);
        EXPECT_EQ(call.key, c.key);
        EXPECT_EQ(call.shift, c.shift);
        EXPECT_EQ(call.button, c.button);
    }
}

TEST_F(ForwardTest, MousePointsArriveInTwipsAndLabelsHandOverToTheFormArea) {
    MainForm& m = mwMainForm();
    QTest::mousePress(&shown(m.SomeButt[0]), Qt::LeftButton, {}, QPoint(4, 6));
    ASSERT_EQ(calls("elLinkFieldMouseDown").size(), 1u);
    // 4 pixels across and 6 down, at 15 twips each, give 60 and 90.
    EXPECT_EQ(calls("elLinkFieldMouseDown")[0].x, 60);
    EXPECT_EQ(calls("elLinkFieldMouseDown")[0].y, 90);
    seen.clear();
    Label& label = shown(m.SomeLabel[0]);
    // Moved away from where shown() put it, with different left and top values, so a missing
    // offset or swapped axes would show.
    label.Move(1500, 750, 1500, 600);
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(2, 3));
    const auto down = calls("MainPic_MouseDown");
    ASSERT_EQ(down.size(), 1u);  // once: the area does not take the press again
    // The point is relative to the area, not the label: the label's left edge plus 2 pixels, 1530
    // in all.
    EXPECT_EQ(down[0].x, 1500 + 30);
    EXPECT_EQ(down[0].y, 750 + 45);
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(2, 3));
    EXPECT_EQ(calls("MainPic_Click").size(), 1u);
}

TEST_F(ForwardTest, ARightPressOnALabelOrTheAreaOpensTheRecordMenu) {
    MainForm& m = mwMainForm();
    // Without a current record nothing opens.
    RecordNow.id = -1;
    QTest::mousePress(&m.MainPic, Qt::RightButton, {}, QPoint(500, 350));
    RecordNow.id = 1;
    kzmtest::ScriptedModals modals;
    std::string tag;
    // The tag is read while the menu is open; hiding the menu then closes it.
    modals.expect("mnuRecord", [&](QWidget& w) {
        tag = m.mnuRecordTag;
        w.hide();
    });
    QTest::mousePress(&shown(m.SomeLabel[0]), Qt::RightButton, {}, QPoint(2, 3));
    modals.verifyAllConsumed();
    EXPECT_EQ(tag, "onlyone");
    // Scripted only after the first menu was used up, so the area's press must open a menu of its
    // own.
    modals.expect("mnuRecord", [](QWidget& w) { w.hide(); });
    QTest::mousePress(&m.MainPic, Qt::RightButton, {}, QPoint(500, 350));
    modals.verifyAllConsumed();
    // The record is global, so it is put back to none for later tests.
    RecordNow.id = -1;
}

TEST_F(ForwardTest, RichTextSelectionSetsTheActiveBoxThenTheFormat) {
    MainForm& m = mwMainForm();
    ElementCall args;
    args.control = &m.SomeRTF[0];
    mwForwardElementEvent(m, kElRichText, 0, ElForwardEvent::SelChange, args);
    // Stops here on any other count, because the lines below index both entries.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].routine, "rtfSetActiveBox");
    EXPECT_EQ(seen[0].call.control, static_cast<QWidget*>(&m.SomeRTF[0]));
    EXPECT_EQ(seen[1].routine, "rtfShowSelFormat");
}

TEST_F(ForwardTest, SelectionReleaseAndDropRowsFromTheRealControls) {
    MainForm& m = mwMainForm();
    QMimeData dropped;
    dropped.setText("dropped text");
    struct Case {
        const char* name;
        std::function<void()> raise;
        // Compared as a whole list, so an extra, missing or reordered call fails the case.
        std::vector<std::string> routines;  // in their order
        int index;
        const QMimeData* data;
    };
    const Case cases[] = {
        {"rich-text selection",
         [&] {
             RichTextBox& box = shown(m.SomeRTF[1]);
             box.SetText("abcdef");
             // Drops whatever setting the text forwarded, leaving only the calls of the selection
             // move.
             seen.clear();
             box.SetSelStart(3);
         },
         {"rtfSetActiveBox", "rtfShowSelFormat"}, 1, nullptr},
        // A list's clicks land on its viewport.
        {"list release",
         [&] { QTest::mouseRelease(shown(m.SomeP[2]).viewport(), Qt::LeftButton, {}, QPoint(3, 3)); },
         {"elListChange"}, 2, nullptr},
        {"label drop",
         [&] {
             Label& label = shown(m.SomeLabel[3]);
             ASSERT_TRUE(label.acceptDrops());
             // A drag over the label is taken, and forwards nothing.
             QDragEnterEvent enter(QPoint(2, 3), Qt::CopyAction, &dropped, Qt::LeftButton, {});
             QApplication::sendEvent(&label, &enter);
             EXPECT_TRUE(enter.isAccepted());
             EXPECT_TRUE(seen.empty());
             QDropEvent drop(QPointF(2, 3), Qt::CopyAction, &dropped, Qt::LeftButton, {});
             QApplication::sendEvent(&label, &drop);
             EXPECT_TRUE(drop.isAccepted());
         },
         {"adHandleDrop"}, 3, &dropped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        c.raise();
        std::vector<std::string> got;
        for (const Seen& s : seen) got.push_back(s.routine);
        // An assertion that fails inside a raise function leaves only that function, so this
        // comparison still runs.
        ASSERT_EQ(got, c.routines);
        for (const Seen& s : seen) {
            EXPECT_EQ(s.call.host, static_cast<HostForm*>(&m));
            EXPECT_EQ(s.call.record, &RecordNow);
            EXPECT_EQ(s.call.index, c.index);
            // The same object must arrive, not a copy; cases without a drag expect null.
            EXPECT_EQ(s.call.data, c.data);
        }
    }
    // A press on a list forwards nothing.
    seen.clear();
    // This list is still visible from the release case above.
    QTest::mousePress(m.SomeP[2].viewport(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(seen.empty());
}
