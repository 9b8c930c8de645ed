// The rich-text tool bar on real widgets: its layout full and compact, its
// placement next to the box, at the top or hidden, the selection's format
// shown on it, and its buttons, lists and colour button applied to a real
// rich-text box of a test host.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <string>

#include "core/partext.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/rtfbar.h"
#include "forms_fixture.h"
#include "persist/model.h"
#include "sheets/mainsurface.h"
#include "testhost.h"
#include "ui/geometry.h"
#include "ui_harness.h"

namespace {

using kzmtest::TestHost;

// Sizes and positions of the controls are in twips while images and mouse points are in pixels.
// This is the height of one pixel in twips, so 4 * kPx means four pixels down.
constexpr int kPx = TwipsPerPixelY;

// A host with one rich-text box (item 1, "hello world" in 10-point text)
// and its bar; the box is active unless a test says otherwise.
class RtfBar : public kzmtest::FormsTest {
protected:
    // The bar's state and Head.props outlive a single test, so both are put back to a known start:
    // "0" for rtfbox_pos places the bar next to the box, and "0" for rtfbox_butt gives the full
    // layout.
    void SetUp() override {
        kzmtest::FormsTest::SetUp();
        rtfBarReset();
        ParSet(Head.props, "rtfbox_pos", "0");
        ParSet(Head.props, "rtfbox_butt", "0");
    }
    // The bar is built on a reference to the host, so it has to go first. The members are declared
    // host before bar for the same reason: C++ destroys them in reverse order.
    void TearDown() override {
        bar.reset();
        host.reset();
        rtfBarReset();
        kzmtest::FormsTest::TearDown();
    }
    // Makes the host (main window or another one) with its bar and box.
    void make(HostKind kind = HostKind::Record) {
        host = std::make_unique<TestHost>(kind, 9000, 6000);
        // The window kind decides the bar's height and its place at the top, so a Main host must
        // get a Main bar; the other host kinds get Other.
        bar = std::make_unique<RichTextToolbar>(*host, kind == HostKind::Main ? RtfWindowKind::Main
                                                                              : RtfWindowKind::Other,
                                                host.get());
        host->MainPic.Move(0, 0, 9000, 6000);
        box().Move(600, 1500, 4500, 1500);
        box().SetVisible(true);
        box().SetText("hello world");
        // The selection has to cover the text before the size is set, because SetSelFontSize works
        // on the selection. The whole text stays selected afterwards, and the tests build on that.
        selectAll();
        box().SetSelFontSize(10);
        host->show();
        // The layout is chosen here, so a test that wants the compact bar sets rtfbox_butt before
        // make(). The placement is read later, so rtfbox_pos may still change between make() and
        // activate().
        rtfInitBar(*bar);
    }
    // Looks the item up anew at each call and holds no reference. After item 1 has been unloaded,
    // calling this creates a new, empty item 1.
    RichTextBox& box() { return host->SomeRTF[1]; }
    void selectAll() {
        box().SetSelStart(0);
        box().SetSelLength(static_cast<int32_t>(box().Text().size()));
    }
    // Makes the box and the bar the active pair, which also shows the selection's format on the
    // bar and places it. Tests therefore prepare the text, focus and settings first and call this
    // last.
    void activate() { rtfSetActiveBox(box(), *bar); }
    // Takes pixel coordinates in the picture of the colour button and returns the colour as the
    // number uiRGB yields, so the two can be compared directly.
    int32_t colsPixel(int x, int y) { return uiVbColor(bar->RTBoxCols.Image().pixelColor(x, y)); }
    int32_t edgePixel(int x, int y) { return uiVbColor(bar->RTBox.Image().pixelColor(x, y)); }

    std::unique_ptr<TestHost> host;
    std::unique_ptr<RichTextToolbar> bar;
};

// ---- Layout -------------------------------------------------------------

TEST_F(RtfBar, FullAndCompactLayouts) {
    struct Case {
        const char* what;
        HostKind kind;
        const char* butt;
        int barWidth;
        bool secondGroup;
        int height;
    };
    // The height follows the window kind (430 for the main window, 470 for a record window) and
    // not the layout: the compact record bar is as high as the full one.
    const Case cases[] = {
        {"full, main window", HostKind::Main, "0", 2000, true, 430},
        {"full, record window", HostKind::Record, "0", 2000, true, 470},
        {"compact, record window", HostKind::Record, "1", 1200, false, 470},
    };
    for (const Case& c : cases) {
        ParSet(Head.props, "rtfbox_butt", c.butt);
        // make() replaces the host before the bar, so the bar of the previous round must be gone
        // by then or it would outlive the host it refers to. In the first round there is none and
        // this does nothing.
        bar.reset();
        make(c.kind);
        RichTextToolbar& b = *bar;
        EXPECT_EQ(b.RTBoxFontName.Left(), 60) << c.what;
        EXPECT_EQ(b.RTBoxFontSize.Left(), b.RTBoxFontName.Left() + b.RTBoxFontName.Width() + 60) << c.what;
        EXPECT_EQ(b.RTBoxBar.Left(), b.RTBoxFontSize.Left() + b.RTBoxFontSize.Width() + 120) << c.what;
        // The width passes through pixels and back because a widget is a whole number of pixels
        // wide; comparing with the plain twips could miss by the rounding.
        EXPECT_EQ(b.RTBoxBar.Width(), uiPxToTwips(uiTwipsToPx(c.barWidth))) << c.what;
        for (Control* part : {static_cast<Control*>(&b.RTBoxFontName), static_cast<Control*>(&b.RTBoxFontSize),
                              static_cast<Control*>(&b.RTBoxBar), static_cast<Control*>(&b.RTBoxCols)})
            EXPECT_EQ(part->Top(), 4 * kPx) << c.what;
        EXPECT_EQ(b.RTBoxCols.Left(), b.RTBoxBar.Left() + b.RTBoxBar.Width()) << c.what;
        EXPECT_EQ(b.barHeight(), c.height) << c.what;
        // The compact layout drops the second group and also takes "up" and "down" out of the
        // first, which is why its first group is 1200 wide and not 2000.
        EXPECT_EQ(b.RTBoxBar2.Visible(), c.secondGroup) << c.what;
        EXPECT_EQ(b.RTBoxBar.ButtonVisible("up"), c.secondGroup) << c.what;
        EXPECT_EQ(b.RTBoxBar.ButtonVisible("down"), c.secondGroup) << c.what;
        if (c.secondGroup) {
            EXPECT_EQ(b.RTBoxBar2.Left(), b.RTBoxCols.Left() + b.RTBoxCols.Width() + 90) << c.what;
            EXPECT_EQ(b.RTBoxBar2.Top(), 4 * kPx) << c.what;
            EXPECT_EQ(b.RTBox.Width(), b.RTBoxBar2.Left() + b.RTBoxBar2.Width() + 120) << c.what;
            // The group must reach at least to the right side of "list": that button's left plus
            // one button width.
            EXPECT_GE(b.RTBoxBar2.Width(), b.RTBoxBar2.ButtonLeft("list") + b.RTBoxBar2.ButtonWidth())
                << c.what << ": every button of the second group shows";
        } else {
            EXPECT_EQ(b.RTBox.Width(), b.RTBoxCols.Left() + b.RTBoxCols.Width() + 120)
                << c.what << ": the container ends after the colour button";
        }
    }
}

TEST_F(RtfBar, TheListsHoldTheSizesAndEveryFontThenADash) {
    make();
    // Seventeen sizes at positions 0 to 16 and the dash at 17 make 18. The dash is the entry shown
    // when the selection has more than one size.
    ASSERT_EQ(bar->RTBoxFontSize.ListCount(), 18);
    EXPECT_EQ(bar->RTBoxFontSize.List(0), "6");
    EXPECT_EQ(bar->RTBoxFontSize.List(16), "72");
    EXPECT_EQ(bar->RTBoxFontSize.List(17), "-");
    rtfFillFontList(*bar);
    const int n = bar->RTBoxFontName.ListCount();
    // Two is the least possible: one installed font and the dash. It is an ASSERT because List(n -
    // 1) below needs a filled list.
    ASSERT_GE(n, 2) << "the test machine has fonts installed";
    EXPECT_EQ(bar->RTBoxFontName.List(n - 1), "-");
    EXPECT_EQ(bar->RTBoxBar.Width(), uiPxToTwips(uiTwipsToPx(2000))) << "laid out after filling";
}

// ---- Placement ------------------------------------------------------------

TEST(RtfBarTop, NextToTheBoxAboveItsFirstLineOrOutOfSight) {
    struct Case {
        const char* what;
        int32_t boxTop, boxHeight, backTop, mainTop;
        int32_t top;
    };
    // With a bar 430 high: a box at 1000 puts it at 1000 - 430 = 570. A box at 100 leaves no room,
    // so it rests at 0 over the box. If that box is only 200 high it ends at 300, above the bar's
    // lower edge, and the bar goes to -430, wholly out of sight. An area starting at 300 makes 300
    // the smallest top. Scrolled by -600, the box gives 1000 - 600 - 430 = -30, raised to 0.
    const Case cases[] = {
        {"room above the box", 1000, 2000, 0, 0, 570},
        {"no room: over its first line", 100, 500, 0, 0, 0},
        {"the bar would reach below a low box", 100, 200, 0, 0, -430},
        {"never above the form area", 200, 2000, 300, 0, 300},
        {"a scrolled form area", 1000, 2000, 0, -600, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rtfBarTopNextToBox(c.boxTop, c.boxHeight, c.backTop, c.mainTop, kRtfBarHeightMain), c.top)
            << c.what;
}

TEST_F(RtfBar, PlacedNextToTheBoxWithGreyEdges) {
    make(HostKind::Main);
    // A form area wide enough for the full bar beside the box.
    host->BackPic.Move(300, 450, 12000, 6000);
    box().Move(990, 990, 4500, 1995);
    // Shown while the box is edited: the box has the focus.
    QApplication::setActiveWindow(host.get());
    // The focus is set before the box is activated because the bar next to a box is shown only
    // while the box or the bar has the focus.
    box().setFocus(Qt::MouseFocusReason);
    activate();
    // 450 is the top of BackPic set above, 0 the top of MainPic, and 430 the height of a main
    // window bar.
    const int32_t expected = rtfBarTopNextToBox(box().Top(), box().Height(), 450, 0, 430);
    EXPECT_EQ(bar->RTBox.Top(), uiPxToTwips(uiTwipsToPx(expected)));
    // The box's left is measured inside the form area, so the area's own left of 300 is added:
    // 1290. The area is wide enough that the bar is not pushed left.
    EXPECT_EQ(bar->RTBox.Left(), 990 + 300);
    EXPECT_TRUE(bar->RTBox.Visible());
    // Image positions count pixels from 0, so the last column is w - 1 and the last row h - 1. The
    // edges are probed at the middle of a side, away from the corners.
    const int w = bar->RTBox.Image().width(), h = bar->RTBox.Image().height();
    EXPECT_EQ(edgePixel(w / 2, 0), kRtfEdgeGrey) << "top edge";
    EXPECT_EQ(edgePixel(0, h / 2), kRtfEdgeGrey) << "left edge";
    EXPECT_EQ(edgePixel(w - 1, h / 2), kRtfEdgeGrey) << "right edge: its last pixel column";
    EXPECT_NE(edgePixel(w / 2, h - 1), kRtfEdgeGrey) << "no bottom edge";
    EXPECT_TRUE(bar->RTBoxBar.ButtonEnabled("b"));

    box().SetVisible(false);
    // Hiding the box is followed by an explicit placement, which is where the bar takes over the
    // box's visibility.
    rtfPlaceBar(*bar);
    EXPECT_FALSE(bar->RTBox.Visible()) << "shown exactly when the box is";
}

// Next to its box the bar follows the focus: hidden while another field of
// the window is edited, shown when the box or the bar itself has it.
TEST_F(RtfBar, NextToTheBoxShownWhileTheBoxIsEdited) {
    make(HostKind::Main);
    rtfInstallHooks();  // the bar follows the focus
    // The field is a child of MainPic but lives on the stack. It is destroyed when the test body
    // ends, before TearDown deletes the host, and a Qt child that goes first takes itself off its
    // parent's list.
    QLineEdit other(&host->MainPic);
    other.show();
    QApplication::setActiveWindow(host.get());
    other.setFocus(Qt::MouseFocusReason);
    activate();
    EXPECT_FALSE(bar->RTBox.Visible()) << "shown while another field is edited";
    // From here on the test does not call rtfPlaceBar: the installed hooks must react to the
    // change of focus by themselves.
    box().setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(bar->RTBox.Visible()) << "not shown once the box has the focus";
    // The size list is part of the bar. If its focus counted as leaving the box, the bar would
    // vanish as soon as the user reached for a size.
    bar->RTBoxFontSize.setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(bar->RTBox.Visible()) << "hidden when its own list took the focus";
    other.setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(bar->RTBox.Visible()) << "still shown after the box was left";
}

// Escape in the box puts the bar away; a click in the box brings it back.
// The focus in another window (the designer, another record) is leaving
// the box; a box of another window never places this window's bar.
TEST_F(RtfBar, GoneAfterEscapeAndWhenTheBoxIsLeftForAnotherWindow) {
    make(HostKind::Main);
    rtfInstallHooks();
    QApplication::setActiveWindow(host.get());
    box().setFocus(Qt::MouseFocusReason);
    activate();
    ASSERT_TRUE(bar->RTBox.Visible());
    QTest::keyClick(&box(), Qt::Key_Escape);
    EXPECT_FALSE(bar->RTBox.Visible()) << "the bar stays after Escape";
    // The click goes to the viewport because in a Qt scroll area that inner widget receives the
    // mouse events, not the box around it.
    QTest::mouseClick(box().viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(bar->RTBox.Visible()) << "a click in the box does not bring it back";

    QWidget other;
    QLineEdit field(&other);
    other.show();
    QApplication::setActiveWindow(&other);
    field.setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(bar->RTBox.Visible()) << "the bar stays while another window is worked in";

    TestHost designerLike(HostKind::Record);
    designerLike.show();
    RichTextBox& elsewhere = designerLike.SomeRTF[1];
    elsewhere.SetVisible(true);
    QApplication::setActiveWindow(&designerLike);
    elsewhere.setFocus(Qt::MouseFocusReason);
    // The reset changes the active box but leaves the active window, so the bar still belongs to
    // the active window while the box sits in another host. Placement has to compare the box's
    // window too, even though this box is visible and has the focus.
    rtfResetBox(elsewhere);  // a new box of that window becomes the active box
    rtfPlaceBar(*bar);
    EXPECT_FALSE(bar->RTBox.Visible()) << "this window's bar placed for another window's box";
}

// Next to a box near the form area's right edge, the bar moves left to stay
// inside the area, never past its left edge.
TEST(RtfBarLeft, StaysInsideTheFormArea) {
    struct Case {
        const char* what;
        int32_t boxLeft, barWidth, areaLeft, areaWidth, left;
    };
    // The area in the first two rows ends at 300 + 9000 = 9300. A bar from 1000 to 5400 fits and
    // stays. From 6000 it would reach 10400, so it moves to 9300 - 4400 = 4900. In the narrow area
    // the same sum gives 3300 - 4400 = -1100, and the area's left of 300 wins. The box's left is
    // passed with the area's left already included.
    const Case cases[] = {
        {"room beside: at the box's left", 1000, 4400, 300, 9000, 1000},
        {"near the right edge: moved left", 6000, 4400, 300, 9000, 4900},
        {"a narrow area: at its left edge", 1000, 4400, 300, 3000, 300},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rtfBarLeftNextToBox(c.boxLeft, c.barWidth, c.areaLeft, c.areaWidth), c.left) << c.what;
}

TEST_F(RtfBar, PlacedAtTheTopOrHidden) {
    make(HostKind::Main);
    PicBox ub(host.get());
    ub.Move(0, 0, 9000, 600);
    // The main surface is shared, and the bar finds the user tool bar through this pointer. It
    // must be set before activate(), which places the bar.
    mainSurface().ubPic0 = &ub;
    ParSet(Head.props, "rtfbox_pos", "1");
    activate();
    // The bar starts one pixel above the lower end of the 600 high tool bar, so the two overlap by
    // a pixel.
    EXPECT_EQ(bar->RTBox.Top(), 600 - kPx) << "the main window: below the user tool bar";
    EXPECT_EQ(bar->RTBox.Left(), 0);
    EXPECT_EQ(bar->RTBox.Width(), uiPxToTwips(host->width()));
    EXPECT_TRUE(bar->RTBox.Visible());

    // The setting is read at each placement, so changing it and placing again is enough; "2" hides
    // the bar although the box is still visible.
    ParSet(Head.props, "rtfbox_pos", "2");
    rtfPlaceBar(*bar);
    EXPECT_FALSE(bar->RTBox.Visible());
    // ub is a local, so the shared pointer is cleared before it goes out of scope. The checks
    // above are EXPECTs, which continue after a failure, so this line is still reached.
    mainSurface().ubPic0 = nullptr;
}

TEST_F(RtfBar, AtTheTopOfAnotherWindowWithAGreyBottomEdge) {
    make(HostKind::Record);
    ParSet(Head.props, "rtfbox_pos", "1");
    activate();
    EXPECT_EQ(bar->RTBox.Top(), 0);
    EXPECT_EQ(bar->RTBox.Width(), uiPxToTwips(host->width()));
    const int w = bar->RTBox.Image().width(), h = bar->RTBox.Image().height();
    // At the top of a window the grey line is at the bottom of the bar and the top has none, the
    // reverse of a bar placed next to its box.
    EXPECT_EQ(edgePixel(w / 2, h - 1), kRtfEdgeGrey);
    EXPECT_NE(edgePixel(w / 2, 0), kRtfEdgeGrey);
    EXPECT_TRUE(bar->RTBox.Visible());
    EXPECT_TRUE(bar->RTBoxFontSize.isEnabled());
    box().SetLocked(true);
    // Locking the box is picked up at the next placement, which disables the bar's parts but
    // leaves the bar in place.
    rtfPlaceBar(*bar);
    EXPECT_FALSE(bar->RTBoxFontSize.isEnabled()) << "a locked box disables the bar";
}

TEST_F(RtfBar, NothingIsPlacedForAnotherWindowOrAGoneBox) {
    make(HostKind::Record);
    activate();
    // The position is kept for the last check, where a placement that does nothing must leave it
    // as it was.
    const int top = bar->RTBox.Top();
    TestHost other(HostKind::Record);
    RichTextToolbar otherBar(other, RtfWindowKind::Other, &other);
    // activate() made the first bar the active one, so placing a bar of another window must leave
    // that bar hidden.
    rtfPlaceBar(otherBar);
    EXPECT_FALSE(otherBar.RTBox.Visible()) << "not the active window";

    host->SomeRTF.Unload(1);
    EXPECT_FALSE(rtfBoxAlive());
    // The new box has the same item number as the old one but is a different object, and it was
    // not made active. A placement that went by the number would move the bar to it.
    box();  // a new item 1 at 0, 0
    rtfPlaceBar(*bar);
    EXPECT_EQ(bar->RTBox.Top(), top) << "a gone box: placement does nothing";
}

// ---- Showing the selection's format ----------------------------------------

TEST_F(RtfBar, AWholeSizeMissingFromTheListIsAppendedOnce) {
    make();
    // The fraction is cut off, not rounded: 13.5 shows as 13. That size is not among the 18
    // entries, so it is appended as the 19th, and showing it again finds it there.
    box().SetSelFontSize(13.5);
    activate();
    EXPECT_EQ(bar->RTBoxFontSize.Text(), "13");
    EXPECT_EQ(bar->RTBoxFontSize.ListCount(), 19);
    // Setting this list's text normally applies the size to the selection. Without a guard while
    // showing, the 13 would be written back and the half point lost.
    EXPECT_DOUBLE_EQ(box().SelFontSize().value_or(0), 13.5) << "showing never applies the list back";
    rtfShowSelFormat();
    EXPECT_EQ(bar->RTBoxFontSize.ListCount(), 19);
    // Rounding would give 13 here; 12 proves that the fraction is dropped.
    box().SetSelFontSize(12.75);
    rtfShowSelFormat();
    EXPECT_EQ(bar->RTBoxFontSize.Text(), "12") << "an entry of that whole size";
}

TEST_F(RtfBar, MixedValuesShowAsADashAndTheButtonsFollowTheSelection) {
    make();
    rtfFillFontList(*bar);
    box().SetSelStart(0);
    // Only "hello" gets the new format, while " world" keeps its 10 points. The first half of the
    // test reads a uniform selection, the second half a mixed one.
    box().SetSelLength(5);
    box().SetSelBold(true);
    box().SetSelFontSize(18);
    box().SetSelCharOffset(40);
    // Alignment 3 is the one shown by "c"; 2 belongs to "r", as the alignment test further down
    // shows.
    rtfSetAlign(box(), 3);
    box().SetSelBullet(true);
    activate();
    EXPECT_EQ(bar->RTBoxFontSize.Text(), "18");
    EXPECT_EQ(bar->RTBoxBar.Value("b"), 1);
    EXPECT_EQ(bar->RTBoxBar.Value("i"), 0);
    EXPECT_EQ(bar->RTBoxBar.Value("up"), 1);
    EXPECT_EQ(bar->RTBoxBar.Value("down"), 0);
    EXPECT_EQ(bar->RTBoxBar2.Value("c"), 1);
    EXPECT_EQ(bar->RTBoxBar2.Value("l"), 0);
    EXPECT_EQ(bar->RTBoxBar2.Value("list"), 1);
    EXPECT_FALSE(bar->RTBoxBar2.ButtonEnabled("im")) << "no indent";

    // The selection now spans both parts. A mixed size has the dash to stand for it, but a button
    // has no such state and shows released.
    selectAll();
    rtfShowSelFormat();
    EXPECT_EQ(bar->RTBoxFontSize.Text(), "-") << "18 and 10 points";
    EXPECT_EQ(bar->RTBoxBar.Value("b"), 0) << "mixed bold shows released";
    // One name is set on the whole text and another on its first three characters, so two names
    // are sure to be present whatever font the box began with.
    box().SetSelFontName("Courier New");
    box().SetSelStart(0);
    box().SetSelLength(3);
    box().SetSelFontName("Arial");
    selectAll();
    rtfShowSelFormat();
    EXPECT_EQ(bar->RTBoxFontName.Text(), "-");
}

TEST_F(RtfBar, TheColourButtonShowsTextOverHighlightOrThreeBoxesWhenMixed) {
    make();
    box().SetSelColor(uiRGB(255, 0, 0));
    rtfSetSelBackColor(box(), uiRGB(255, 255, 0));
    activate();
    // The button is probed on its middle row, near the left end for the text colour and near the
    // right end for the highlight.
    const int h = bar->RTBoxCols.Image().height();
    EXPECT_EQ(colsPixel(6, h / 2), uiRGB(255, 0, 0)) << "text colour on the left";
    EXPECT_EQ(colsPixel(bar->RTBoxCols.Image().width() - 4, h / 2), uiRGB(255, 255, 0)) << "highlight";

    // -1 takes the highlight off. Colouring the first two characters blue then leaves red on the
    // rest, so the text colour is mixed while the missing highlight is uniform.
    rtfSetSelBackColor(box(), -1);
    box().SetSelStart(0);
    box().SetSelLength(2);
    box().SetSelColor(uiRGB(0, 0, 255));
    selectAll();
    rtfShowSelFormat();
    EXPECT_EQ(colsPixel(6, h / 2), uiRGB(100, 100, 255)) << "mixed: the innermost box";
    EXPECT_EQ(colsPixel(bar->RTBoxCols.Image().width() - 4, h / 2), uiRGB(255, 255, 255))
        << "no highlight shows white";
}

// ---- Buttons ------------------------------------------------------------

TEST_F(RtfBar, RaisedAndLoweredBySixTimesTheSize) {
    make();
    activate();
    // The offset is six times the font size: 10 points give 60 up or -60 down. Pressing "down"
    // while "up" is in replaces the offset and does not add to it.
    bar->RTBoxBar.Press("up");
    EXPECT_EQ(box().SelCharOffset().value_or(0), 60);
    bar->RTBoxBar.Press("down");
    EXPECT_EQ(box().SelCharOffset().value_or(0), -60);
    EXPECT_EQ(bar->RTBoxBar.Value("up"), 0) << "down releases up";
    bar->RTBoxBar.Press("down");
    // The fallback is 1 because the expected value is 0: a missing offset must fail the check and
    // not pass as a zero.
    EXPECT_EQ(box().SelCharOffset().value_or(1), 0) << "released: on the base line";
}

TEST_F(RtfBar, IndentAndSpacingButtons) {
    struct Case {
        const char* what;
        int32_t indent;       // before
        int32_t spacing;      // before (twentieths; 0 single)
        const char* presses;  // keys separated by blanks
        int32_t indentAfter;
        int32_t spacingAfter;
        bool imEnabled;
    };
    // Indents move by 300 and stop at 0: 700 gives 400, 200 gives 0 and turns "im" off, and twice
    // "ip" gives 600. Spacing moves by 5 twentieths and stops at 20, a single line: 40 gives 35
    // and 25 gives 20. Single spacing stored as 0 counts as 20, so "sp" gives 25 and "sm" leaves
    // 20.
    const Case cases[] = {
        {"im on 200: to 0, im disabled", 200, 0, "im", 0, 0, false},
        {"im on 700: less by 300", 700, 0, "im", 400, 0, true},
        {"ip twice from 0", 0, 0, "ip ip", 600, 0, true},
        {"sm on single spacing", 0, 0, "sm", 0, 20, true},
        {"sm on 25", 0, 25, "sm", 0, 20, true},
        {"sm on 40", 0, 40, "sm", 0, 35, true},
        {"sp on single spacing", 0, 0, "sp", 0, 25, true},
        {"sp on 30", 0, 30, "sp", 0, 35, true},
    };
    make();
    for (const Case& c : cases) {
        selectAll();
        box().SetSelIndent(c.indent);
        // Single spacing is written as 0 straight to the box, because the rows need that stored
        // form and not the value 20.
        if (c.spacing > 0) rtfSetLineSpacing(box(), c.spacing);
        else box().SetSelLineSpacing(0);
        activate();
        // With no indent, activate() leaves "im" disabled. It is switched on by hand so that a
        // disabled button in the result can come only from the press itself; the spacing rows
        // expect it to stay on.
        bar->RTBoxBar2.SetButtonEnabled("im", true);
        std::string keys = c.presses;
        // Presses the keys between blanks one by one. For "ip ip" the first blank is at 2, so "ip"
        // is pressed and the search goes on at 3; no further blank is found, the rest is pressed,
        // and npos ends the loop.
        for (size_t at = 0; at != std::string::npos;) {
            const size_t blank = keys.find(' ', at);
            bar->RTBoxBar2.Press(keys.substr(at, blank == std::string::npos ? blank : blank - at));
            at = blank == std::string::npos ? blank : blank + 1;
        }
        EXPECT_EQ(rtfGetSelIndent(box()), c.indentAfter) << c.what;
        EXPECT_EQ(rtfGetLineSpacing(box()), c.spacingAfter) << c.what;
        EXPECT_EQ(bar->RTBoxBar2.ButtonEnabled("im"), c.imEnabled) << c.what;
    }
}

TEST_F(RtfBar, AlignmentButtonsPressExactlyOne) {
    make();
    activate();
    bar->RTBoxBar2.Press("r");
    EXPECT_EQ(rtfGetAlign(box()), 2);
    EXPECT_EQ(bar->RTBoxBar2.Value("r"), 1);
    EXPECT_EQ(bar->RTBoxBar2.Value("l"), 0);
    // The alignment is changed behind the bar's back, so "r" still shows pressed while the text is
    // aligned otherwise. Pressing it again must apply 2 once more and not release the button,
    // since one of the group has to stay in.
    rtfSetAlign(box(), 1);
    bar->RTBoxBar2.Press("r");
    EXPECT_EQ(bar->RTBoxBar2.Value("r"), 1) << "the pressed button stays pressed";
    EXPECT_EQ(rtfGetAlign(box()), 2) << "and is applied again";
    // The updating flag must be down again once a press has been handled.
    EXPECT_FALSE(RtfBarUpdating);
}

TEST_F(RtfBar, CharacterButtonsListsAndBullets) {
    make();
    rtfFillFontList(*bar);
    activate();
    bar->RTBoxBar.Press("b");
    bar->RTBoxBar.Press("u");
    EXPECT_TRUE(box().SelBold().value_or(false));
    EXPECT_TRUE(box().SelUnderline().value_or(false));
    bar->RTBoxBar.Press("b");
    // The fallbacks are the opposite of what is expected, true here and false above, so a
    // selection without a single value fails the check.
    EXPECT_FALSE(box().SelBold().value_or(true));
    bar->RTBoxBar2.Press("list");
    EXPECT_TRUE(box().SelBullet().value_or(false));

    // Setting the list's text applies the size at once, as a choice by the user would. The dash
    // stands for "mixed" and is not a size, so the 24 stays.
    bar->RTBoxFontSize.SetText("24");
    EXPECT_DOUBLE_EQ(box().SelFontSize().value_or(0), 24);
    bar->RTBoxFontSize.SetText("-");
    EXPECT_DOUBLE_EQ(box().SelFontSize().value_or(0), 24) << "the dash never applies";
    const int n = bar->RTBoxFontName.ListCount();
    bar->RTBoxFontName.SetListIndex(0);
    EXPECT_EQ(box().SelFontName().value_or(""), bar->RTBoxFontName.List(0));
    // Entry n - 1 is the dash at the end of the font list. Choosing it must leave the font that
    // entry 0 has just set.
    bar->RTBoxFontName.SetListIndex(n - 1);
    EXPECT_EQ(box().SelFontName().value_or(""), bar->RTBoxFontName.List(0)) << "nor the font list's";
}

// ---- Colour button --------------------------------------------------------

TEST_F(RtfBar, ColourButtonPicksClearsAndCancels) {
    make();
    activate();
    // A modal dialog blocks the click that opens it, so the script that answers it has to be
    // queued before the click. The right click comes first with nothing queued, as it must open no
    // dialog.
    kzmtest::ScriptedModals modals;
    const int w = bar->RTBoxCols.Width();
    // A right click on the highlight half: removed without a dialog.
    rtfSetSelBackColor(box(), uiRGB(255, 255, 0));
    // The control's width is in twips but Qt's mouse point is in pixels, hence the conversion;
    // three pixels from the right end lies on the highlight half.
    QTest::mouseClick(&bar->RTBoxCols, Qt::RightButton, {}, QPoint(uiTwipsToPx(w) - 3, 5));
    // 0 is the answer for text without a highlight, whereas -1 is the answer for a mixed
    // selection, as the cancelled case below relies on.
    EXPECT_EQ(rtfGetSelBackColor(box()), 0);
    // A left click on the text half: the chosen colour.
    modals.expect("ColorPickDialog", [](QWidget& d) {
        auto& dlg = static_cast<QColorDialog&>(d);
        dlg.setCurrentColor(QColor(0, 128, 0));
        dlg.accept();
    });
    QTest::mouseClick(&bar->RTBoxCols, Qt::LeftButton, {}, QPoint(3, 5));
    EXPECT_EQ(rtfGetSelColor(box()), uiRGB(0, 128, 0));
    // Cancelled on a mixed selection: nothing changes.
    box().SetSelStart(0);
    // The first two characters turn red and the rest keeps the green just chosen, so the selection
    // has two colours. A cancelled dialog that still applied its colour would make it uniform.
    box().SetSelLength(2);
    box().SetSelColor(uiRGB(255, 0, 0));
    selectAll();
    modals.expect("ColorPickDialog", [](QWidget& d) { static_cast<QColorDialog&>(d).reject(); });
    // Called directly, the handler takes the mouse button, 1 for left, and a position in twips, so
    // 30 lies on the text half and w - 30 on the highlight half.
    rtfColorClick(1, 30);
    EXPECT_EQ(rtfGetSelColor(box()), -1) << "still mixed";
    // A left click on the highlight half: the chosen highlight.
    modals.expect("ColorPickDialog", [](QWidget& d) {
        auto& dlg = static_cast<QColorDialog&>(d);
        dlg.setCurrentColor(QColor(0, 255, 255));
        dlg.accept();
    });
    rtfColorClick(1, w - 30);
    EXPECT_EQ(rtfGetSelBackColor(box()), uiRGB(0, 255, 255));
    // Fails if one of the three scripted dialogs was not opened.
    modals.verifyAllConsumed();
}

// ---- Enabling, resetting, the hooks -------------------------------------------

TEST_F(RtfBar, DisabledBarKeepsEveryPartDisabled) {
    make();
    selectAll();
    // An indent of 600 would enable "im" on an enabled bar. That makes the check after
    // rtfShowSelFormat meaningful: refreshing the format must not switch a button on while the bar
    // is disabled.
    box().SetSelIndent(600);
    activate();
    rtfEnableBar(false);
    EXPECT_FALSE(bar->RTBoxBar.ButtonEnabled("b"));
    EXPECT_FALSE(bar->RTBoxBar2.ButtonEnabled("list"));
    EXPECT_FALSE(bar->RTBoxFontName.isEnabled());
    // The colour button is hidden on a disabled bar, where the lists and the other buttons stay in
    // sight and are greyed.
    EXPECT_FALSE(bar->RTBoxCols.Visible());
    rtfShowSelFormat();
    EXPECT_FALSE(bar->RTBoxBar2.ButtonEnabled("im")) << "an indent does not enable it on a disabled bar";
    rtfEnableBar(true);
    // Enabling the bar also looks at the selection again: "im" comes back because the indent is
    // still 600.
    EXPECT_TRUE(bar->RTBoxBar2.ButtonEnabled("im"));
    EXPECT_TRUE(bar->RTBoxCols.Visible());

    TestHost results(HostKind::Record);
    RichTextToolbar resultsBar(results, RtfWindowKind::Results, nullptr);
    // rtfEnableBar works on the active window's bar, so the results bar is made active first;
    // otherwise the call would not concern it.
    rtfSetActiveBox(box(), resultsBar);
    rtfEnableBar(false);
    EXPECT_TRUE(resultsBar.RTBoxBar.ButtonEnabled("b")) << "the results window's bar stays enabled";
}

TEST_F(RtfBar, ANewBoxIsResetThroughTheFormHooks) {
    make();
    rtfInstallHooks();
    rtfSetActiveBox(box(), *bar);
    // Asking for item 2 creates it, and the hook installed above resets it on the way. That makes
    // it the active box without a call from the test, while the bar it works with stays the same.
    auto* fresh = static_cast<RichTextBox*>(frGetObj(*host, kElRichText, 2));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(ActiveRtfBox.data(), fresh);
    EXPECT_EQ(ActiveRtfWindow, bar.get()) << "the active window stays";
    EXPECT_FLOAT_EQ(fresh->BulletIndent(), 150);
    EXPECT_EQ(fresh->Text(), "");
    EXPECT_EQ(rtfGetSelBackColor(*fresh), 0);
    EXPECT_EQ(formHooks().rtfBarBox(), fresh);

    // The first box is made active again so that the remaining hooks are tried on a known pair of
    // box and bar.
    rtfSetActiveBox(box(), *bar);
    formHooks().rtfEnableBar(false);
    EXPECT_FALSE(bar->RTBoxBar.ButtonEnabled("b"));
    ParSet(Head.props, "rtfbox_pos", "2");
    // The bar is forced visible first, so that finding it hidden proves the hook placed it. The
    // hook is given the host, not the bar, and has to find the bar from it.
    bar->RTBox.SetVisible(true);
    formHooks().rtfPlaceBar(*host);
    EXPECT_FALSE(bar->RTBox.Visible()) << "the host's own bar is placed";
}

}  // namespace
