// The area editor's canvas editing: the pure rules by tables (snapping, the
// rubber band's touch test, the selection box, the handle changes, the
// Ctrl+arrow step), then the window offscreen driven by QTest mouse and key
// events: hit tests, the band, the multi-selection frame and its drag, the
// handles, the keys and the two grips.
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QTest>

#include <array>
#include <memory>
#include <vector>

#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/options.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist_fixture.h"
#include "reports/areaform.h"
#include "reports/areamousegeom.h"
#include "reports/areaprops.h"
#include "reports/repdrawarea.h"
#include "reports/repmodel.h"
#include "testpaths.h"
#include "ui/imagelist.h"
#include "ui_harness.h"

namespace {

// Builds a bare item for the rule tests, leaving its id at the default. The optional flag is
// stored as property "1"; the handle tests pass "varx" or "vary" to lock one axis.
ReportItem item(int32_t x, int32_t y, int32_t w, int32_t h, const char* flag = nullptr) {
    ReportItem it;
    if (flag) ParSet(it.props, flag, "1");
    it.x = x;
    it.y = y;
    it.width = w;
    it.height = h;
    return it;
}

// The value goes to the nearest multiple of the step, and an exact half goes outwards: 150 / 100 =
// 1.5 gives 200 and -150 gives -200, while -149 gives -100. With step 200, 300 is a half and gives
// 400 but 299 gives 200. Step 0 means no grid and returns the value as it is.
TEST(AreaMouseRules, SnappingRoundsHalvesAwayFromZero) {
    struct Case {
        double g, v, want;
    } cases[] = {{100, 130, 100}, {100, 150, 200}, {100, -150, -200}, {100, -149, -100},
                 {0, 137, 137},   {100, 0, 0},     {200, 300, 400},   {200, 299, 200}};
    for (const Case& c : cases) EXPECT_EQ(arSnap(c.g, c.v), c.want) << c.g << " " << c.v;
}

// The item covers 1000 to 1500 across and 1000 to 1300 down, and edges count as touching, so a
// band starting at x = 1500 meets it and one at 1501 does not. The band is in canvas twips and the
// item in area twips, which is why the scroll offset is taken off the item's top first: 1000 - 500
// = 500 is reached by a band ending at 500 and missed by one ending at 499.
TEST(AreaMouseRules, BandTouchesUnlessWhollyToOneSide) {
    const ReportItem it = item(1000, 1000, 500, 300);
    struct Case {
        ArRect band;
        int32_t viewTop;
        bool want;
    } cases[] = {{{1500, 1300, 100, 100}, 0, true},   // corners meet
                 {{1501, 1000, 100, 100}, 0, false},  // right of it
                 {{0, 0, 999, 999}, 0, false},        // above left
                 {{0, 0, 1000, 1000}, 0, true},       // corner meets
                 {{1200, 0, 10, 500}, 500, true},     // scrolled: item top at 500
                 {{1200, 0, 10, 499}, 500, false}};
    for (const Case& c : cases)
        EXPECT_EQ(arBandTouches(it, c.viewTop, c.band), c.want) << c.band.x << "," << c.band.y << " " << c.viewTop;
}

// The box takes its left and top from item 1 (1000, 500), its right from item 1 (3000) and its
// bottom from item 0 (2500). Width and height can be worked out only once the final left and top
// are known: 3000 - 1000 = 2000 and 2500 - 500 = 2000. Item 0 comes first with the larger left and
// top, so a size taken too early would show.
TEST(AreaMouseRules, SelectionBoundsNeedTheSecondPass) {
    ReportArea a;
    a.items = {item(1500, 2000, 500, 500), item(1000, 500, 2000, 400)};
    a.itemCount = 2;
    const ArRect b = arSelectionBounds(a, {0, 1});
    EXPECT_EQ(b.x, 1000);
    EXPECT_EQ(b.y, 500);
    EXPECT_EQ(b.w, 2000);
    EXPECT_EQ(b.h, 2000);
}

// The result is a change to x, y, width and height, not a new box. Handle 7 is the top left
// corner, 3 the bottom right, 5 the bottom left, 0 the top edge and 2 the right edge; an edge
// handle ignores the other axis, so the 40 of handle 0 is lost. Shrinking stops at size 0: handle
// 7 dragged 800 on a 500 x 300 item moves it by 500 and 300, leaving the opposite corner where it
// was.
TEST(AreaMouseRules, HandleChangesWithTheirLimits) {
    const ReportItem plain = item(1000, 1000, 500, 300);
    struct Case {
        int k;
        double dx, dy;
        ArRect want;
    } cases[] = {{7, 800, 800, {500, 300, -500, -300}},  // collapses to 0 x 0 at the bottom right
                 {3, 100, 50, {0, 0, 100, 50}},
                 {0, 40, -60, {0, -60, 0, 60}},
                 {5, -200, 100, {-200, 0, 200, 100}},
                 {2, -900, 0, {0, 0, -500, 0}}};
    for (const Case& c : cases) {
        const ArRect d = arHandleDelta(c.k, c.dx, c.dy, plain);
        EXPECT_EQ(d.x, c.want.x) << c.k;
        EXPECT_EQ(d.y, c.want.y) << c.k;
        EXPECT_EQ(d.w, c.want.w) << c.k;
        EXPECT_EQ(d.h, c.want.h) << c.k;
    }
    // With "varx" set the drag changes neither x nor width, while the vertical part still applies;
    // "vary" does the same for y and height. Position and size have to be locked together, or the
    // opposite edge would shift.
    const ArRect vx = arHandleDelta(7, 100, 100, item(0, 0, 500, 300, "varx"));
    EXPECT_EQ(vx.x, 0);
    EXPECT_EQ(vx.w, 0);
    EXPECT_EQ(vx.y, 100);
    const ArRect vy = arHandleDelta(7, 100, 100, item(0, 0, 500, 300, "vary"));
    EXPECT_EQ(vy.y, 0);
    EXPECT_EQ(vy.h, 0);
    EXPECT_EQ(vy.x, 100);
}

// Arguments are the current index, the direction and the item count. -1 stands for no selection,
// and a step back from it lands on the last item, 2 of 3. With a count of 0 there is nothing to
// wrap around, so the answer stays -1.
TEST(AreaMouseRules, CtrlStepWrapsAndAnEmptyAreaSelectsNothing) {
    EXPECT_EQ(arCtrlStep(2, 1, 3), 0);
    EXPECT_EQ(arCtrlStep(-1, -1, 3), 2);
    EXPECT_EQ(arCtrlStep(0, -1, 3), 2);
    EXPECT_EQ(arCtrlStep(0, 1, 3), 1);
    EXPECT_EQ(arCtrlStep(-1, 1, 0), -1);
    EXPECT_EQ(arCtrlStep(-1, -1, 0), -1);
}

TEST(AreaMouseRules, AlignmentInsideTheFrame) {
    // A (1000, 500, 2000 x 400) and B (1500, 2000, 500 x 500): frame 985, 485, 2045 x 2045.
    const ArRect frame{985, 485, 2045, 2045};
    // Expected position and size of both items for one command. The frame is 15 twips out on the
    // left and 30 on the right, so the true edges are 985 + 15 = 1000 and 985 + 2045 - 30 = 3000;
    // "ax2" therefore puts the 500 wide B at 2500. "axc" uses the middle 985 + 1022.5 = 2007.5,
    // giving 1007.5 and 1757.5, written as 1008 and 1758. "ax3" and "ay3" stretch to the full
    // extent, and the unknown tag "zz" changes nothing.
    struct Case {
        const char* tag;
        int32_t ax, ay, aw, ah, bx, by, bw, bh;
    } cases[] = {{"ax1", 1000, 500, 2000, 400, 1000, 2000, 500, 500}, {"ax2", 1000, 500, 2000, 400, 2500, 2000, 500, 500},
                 {"axc", 1008, 500, 2000, 400, 1758, 2000, 500, 500}, {"ax3", 1000, 500, 2000, 400, 1000, 2000, 2000, 500},
                 {"ay1", 1000, 500, 2000, 400, 1500, 500, 500, 500},  {"ay2", 1000, 2100, 2000, 400, 1500, 2000, 500, 500},
                 {"ay3", 1000, 500, 2000, 2000, 1500, 500, 500, 2000}, {"zz", 1000, 500, 2000, 400, 1500, 2000, 500, 500}};
    for (const Case& c : cases) {
        // Both items are rebuilt for each command, so a row does not depend on the rows before it.
        ReportItem a = item(1000, 500, 2000, 400), b = item(1500, 2000, 500, 500);
        arAlignItem(a, c.tag, frame, 15, 15, 0);
        arAlignItem(b, c.tag, frame, 15, 15, 0);
        EXPECT_EQ((std::array<int32_t, 8>{a.x, a.y, a.width, a.height, b.x, b.y, b.width, b.height}),
                  (std::array<int32_t, 8>{c.ax, c.ay, c.aw, c.ah, c.bx, c.by, c.bw, c.bh}))
            << c.tag;
    }
    // "ayc" scrolled by 1000: the frame is in canvas twips.
    ReportItem b = item(1500, 3000, 500, 500);
    // The last argument is the scroll offset. The frame's top -515 is 485 - 1000, and the offset
    // is added back so that the item keeps a position in the area and not on the canvas.
    arAlignItem(b, "ayc", {985, -515, 2045, 2045}, 15, 15, 1000);
    EXPECT_EQ(b.y, 1258);   // -515 + 1022.5 - 250 + 1000 = 1257.5, to even
}

// A later index lies further to the front. To the front, the chosen items go to the end in the
// order given: 1, then 3. To the back, 1 is put at the start and 3 then goes beneath it, which
// gives 3, 1. The id 999 belongs to no item and has no effect.
TEST(AreaMouseRules, RestackingKeepsTheSelectionsOrder) {
    auto order = [](bool toFront) {
        ReportArea a;
        for (int32_t i = 0; i < 5; ++i) {
            ReportItem it;
            it.id = 100 + i;
            a.items.push_back(it);
        }
        a.itemCount = 5;
        // Items are named by id and not by index, because indexes shift while the list is being
        // rearranged.
        arRestack(a, {101, 103, 999}, toFront);
        std::vector<int32_t> ids;
        for (const ReportItem& it : a.items) ids.push_back(it.id - 100);
        return ids;
    };
    EXPECT_EQ(order(true), (std::vector<int32_t>{0, 2, 4, 1, 3}));
    EXPECT_EQ(order(false), (std::vector<int32_t>{3, 1, 0, 2, 4}));
}

// ---- The window ---------------------------------------------------------------

class AreaMouseTest : public ::testing::Test {
protected:
    // Resets the global state the editor reads, then builds form 7 and a report on it. The form
    // has to be in FormsTable before repNewFormReport is called with its id, and the texts are
    // loaded before a test compares or shows them.
    void SetUp() override {
        kzmtest::resetPersistModel();
        lookupHooks().databaseReady = [] { return true; };
        ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false));
        // The options are global and some tests set argrid, so they go back to their defaults
        // before each test.
        ProgramOptions = {};
        ProgramOptions.isgrid = false;
        for (const char* key : {"arsel", "arnosel", "ar", "new", "copy", "delete", "up", "down", "prop", "frm"}) {
            QImage icon(16, 16, QImage::Format_ARGB32);
            icon.fill(Qt::darkGreen);
            images_.Add(key, icon);
        }
        uiSetMenuImages(&images_);
        // FormsTable is filled from index 1, so a form count of 1 means that entry 1 is in use.
        Head.formCount = 1;
        FormsTable[1].id = 7;
        FormsTable[1].name = "Orders";
        repResetModel();
        repNewFormReport(7, "A1");
        repDrawContext() = RepDrawContext{};
    }
    // The window goes first, while the images, dialogs and draw context it uses are still in
    // place. The menu image pointer is cleared before images_ is destroyed with the fixture, or it
    // would be left dangling.
    void TearDown() override {
        f.reset();
        arResetPanelDialogs();
        dialogTargetsReset();
        uiSetMenuImages(nullptr);
        repDrawContext() = RepDrawContext{};
        lookupHooksReset();
        kzmtest::resetPersistModel();
    }
    ReportTemplate& rep() { return ReportTemplateList.items[0]; }
    // Finds the record area through the report's area id at each call. The lookup result is
    // dereferenced unchecked, so this works only after SetUp has made the report.
    ReportArea& area() {
        return ReportAreaList.items[static_cast<size_t>(*repAreaIndex(rep().areaIds[kRepSlotRecord]))];
    }
    // Call this before open(): from then on the tests read and change the items in the form's
    // ArWork.
    void addItem(int32_t x, int32_t y, int32_t w, int32_t h) {
        ReportArea& a = area();
        repNewItem(a, a.itemCount);
        // itemCount still names the new item's slot here, so it is raised only after the fields
        // are filled in.
        ReportItem& it = a.items[static_cast<size_t>(a.itemCount)];
        it.x = x;
        it.y = y;
        it.width = w;
        it.height = h;
        ++a.itemCount;
    }
    // Creates a fresh window on the record area and replaces any earlier one. It is shown because
    // the tests send real mouse and key events to its widgets.
    AreaForm& open() {
        f = std::make_unique<AreaForm>();
        f->resize(1200, 800);
        // ResizeTo takes twips at 15 to the pixel, so this asks for 18000 x 11400.
        f->ResizeTo(1200 * 15, 760 * 15);
        f->Open(rep().areaIds[kRepSlotRecord]);
        f->show();
        return *f;
    }
    // Canvas twips to the canvas's pixels.
    static QPoint at(int32_t x, int32_t y) { return {x / 15, y / 15}; }
    // Leaves the button down, so a test can look at the state between press and release.
    void press(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mousePress(w, b, {}, p); }
    // Both points are in w's own pixels. There is a single move between press and release, so a
    // handler sees the whole distance at once.
    void drag(QWidget* w, QPoint from, QPoint to) {
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        QTest::mouseMove(w, to);
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);
    }
    // Reads the form's current item. Keep copies of ids and positions, not this reference, across
    // a paste or delete, since changing the list can move its elements.
    const ReportItem& it(int32_t i) const { return f->ArWork.items[static_cast<size_t>(i)]; }

    ImageList images_;
    std::unique_ptr<AreaForm> f;
    kzmtest::ScriptedModals modals;
    kzmtest::FakeMessageBox box;
};

// Where items overlap, the one with the highest index wins: (5700, 900) lies in items 1 and 2 and
// selects 2. The line has height 0 at y = 1000, so a press 40 or 50 twips away still hits it,
// while 65 or 70 away misses. The y values of those four rows are multiples of 15, so at() loses
// nothing of the distance.
TEST_F(AreaMouseTest, APressSelectsTheTopmostAndAThinLineWithin50Twips) {
    addItem(500, 1000, 3000, 0);   // a line
    addItem(5000, 500, 1000, 1000);
    addItem(5500, 800, 1000, 1000);   // covers the right part of item 1
    AreaForm& e = open();
    struct Case {
        int32_t x, y, want;
    } cases[] = {{1000, 960, 0}, {1000, 1050, 0}, {1000, 1065, -1}, {1000, 930, -1},
                 {5700, 900, 2}, {5100, 600, 1},  {8000, 3000, -1}};
    for (const Case& c : cases) {
        press(&e.ViewPic, at(c.x, c.y));
        QTest::mouseRelease(&e.ViewPic, Qt::LeftButton, {}, at(c.x, c.y));
        EXPECT_EQ(e.ElNow, c.want) << c.x << "," << c.y;
        // A press and release without a move must leave neither the rubber band nor a
        // multi-selection frame behind.
        EXPECT_TRUE(e.SelShape.isHidden());
        EXPECT_TRUE(e.MultiSelLab.isHidden());
    }
}

// The first two items lie on multiples of 15 where it matters, so that a drag can end exactly on
// an edge. The stages follow one another: a single hit, an empty band, a multi-selection, then its
// end.
TEST_F(AreaMouseTest, TheBandSelectsWhatItTouches) {
    addItem(1005, 495, 1995, 405);   // (1005, 495) - (3000, 900)
    addItem(1500, 2000, 495, 495);
    addItem(6000, 3000, 600, 600);
    AreaForm& e = open();
    // Touching only the first item's bottom right corner: a single selection.
    drag(&e.ViewPic, at(3600, 1500), at(3000, 900));
    EXPECT_EQ(e.ElNow, 0);
    EXPECT_TRUE(e.MultiSelLab.isHidden());
    EXPECT_FALSE(e.SelPic[0].isHidden());
    // Over empty canvas: nothing.
    press(&e.ViewPic, at(9000, 6000));
    QTest::mouseRelease(&e.ViewPic, Qt::LeftButton, {}, at(9000, 6000));
    drag(&e.ViewPic, at(9000, 6000), at(9600, 6600));
    EXPECT_EQ(e.ElNow, -1);
    EXPECT_TRUE(e.MultiSelLab.isHidden());
    // Over the first two: the frame one pixel out and three larger.
    drag(&e.ViewPic, at(900, 300), at(2100, 2100));
    ASSERT_FALSE(e.MultiSelLab.isHidden());
    // The first of the selected items becomes the current one; which others belong to the
    // selection is kept by index in MultiSelFlags.
    EXPECT_EQ(e.ElNow, 0);
    // The items reach from 1005 to 3000 and from 495 to 2495, which is 1995 x 2000. One pixel out
    // gives 990 and 480, and three pixels add 45 to each side length. Item 0 counts in full
    // although the band stops at 2100.
    EXPECT_EQ(e.MultiFrame.x, 990);
    EXPECT_EQ(e.MultiFrame.y, 480);
    EXPECT_EQ(e.MultiFrame.w, 1995 + 45);
    EXPECT_EQ(e.MultiFrame.h, 2000 + 45);
    EXPECT_TRUE(repDrawContext().MultiSelFlags[0]);
    EXPECT_TRUE(repDrawContext().MultiSelFlags[1]);
    EXPECT_FALSE(repDrawContext().MultiSelFlags[2]);
    // The resize handles and the first edit command belong to a single item, so both are off here.
    for (int k = 0; k < 8; ++k) EXPECT_TRUE(e.SelPic[k].isHidden()) << k;
    EXPECT_FALSE(e.mnuEdit2->Item(0).isEnabled());
    // Keys do nothing under a multi-selection.
    ProgramOptions.argrid = 100;
    QTest::keyClick(&e.ViewPic, Qt::Key_Right);
    EXPECT_EQ(it(0).x, 1005);
    // A press inside the frame keeps it; one outside ends it.
    press(&e.MultiSelLab, QPoint(10, 10));
    QTest::mouseRelease(&e.MultiSelLab, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(e.MultiSelLab.isHidden());
    // There is no release yet: the press alone already ends the multi-selection and clears its
    // flags.
    press(&e.ViewPic, at(9000, 6000));
    EXPECT_TRUE(e.MultiSelLab.isHidden());
    EXPECT_FALSE(repDrawContext().MultiSelFlags[0]);
    EXPECT_EQ(e.ElNow, -1);
}

TEST_F(AreaMouseTest, SelectItemsGivesTheFrameOfTheSpecifiedBox) {
    addItem(1000, 500, 2000, 400);
    addItem(1500, 2000, 500, 500);
    AreaForm& e = open();
    // The list is given in reverse to show that ElNow takes the first item passed, index 1, and
    // not the lowest index.
    e.SelectItems({it(1), it(0)});
    EXPECT_EQ(e.ElNow, 1);
    EXPECT_EQ(e.MultiFrame.x, 985);
    EXPECT_EQ(e.MultiFrame.y, 485);
    EXPECT_EQ(e.MultiFrame.w, 2045);
    EXPECT_EQ(e.MultiFrame.h, 2045);
    // The label stands on whole pixels around it.
    EXPECT_NEAR(e.MultiSelLab.Left(), 985, 15);
    // Dropping the frame 130 twips to the right with a 100-twip grid.
    e.GridStep = 100;
    // Puts item 1 off the grid, to show that the drop snaps each item and not just the distance.
    e.ArWork.items[1].x = 1510;
    // 130 / 15 + 1 is 9 pixels, or 135 twips, which snaps to a shift of 100. Item 0 goes from 1000
    // to 1100, the frame from 985 to 1085, and item 1 from 1510 to 1610 and then to 1600, so the
    // gap between the items changes from 510 to 500.
    drag(&e.MultiSelLab, QPoint(20, 20), QPoint(20 + 130 / 15 + 1, 20));   // 135 twips
    EXPECT_EQ(it(0).x, 1100);
    EXPECT_EQ(it(1).x, 1600);   // 1610 snapped
    EXPECT_EQ(it(0).y, 500);
    EXPECT_EQ(e.MultiFrame.x, 1085);
    EXPECT_FALSE(e.MultiSelLab.isHidden());
    // Clearing: no selection and a redraw only when there was one.
    const int draws = e.RedrawCount;
    e.ClearMultiSel();
    EXPECT_EQ(e.ElNow, -1);
    EXPECT_EQ(e.RedrawCount, draws + 1);
    e.ClearMultiSel();
    EXPECT_EQ(e.RedrawCount, draws + 1);
}

TEST_F(AreaMouseTest, AlignButtonsAndStackingCommandsKeepTheSelection) {
    addItem(1000, 500, 2000, 400);
    addItem(1500, 2000, 500, 500);
    addItem(4000, 4000, 300, 300);
    AreaForm& e = open();
    e.SelectItems({it(0), it(1)});
    ASSERT_FALSE(e.MultiSelLab.isHidden());
    ASSERT_TRUE(e.Panel);
    // The selection's right edge is 3000, so the 500 wide item 1 goes to 2500, while the 2000 wide
    // item 0 already ends there and stays at 1000.
    e.Panel->AlignButt2[1].click();   // "ax2"
    EXPECT_EQ(it(1).x, 2500);
    e.Panel->AlignButt2[0].click();   // "ax1" reads the same frame
    EXPECT_EQ(it(0).x, 1000);
    EXPECT_EQ(it(1).x, 1000);
    EXPECT_FALSE(e.MultiSelLab.isHidden());
    // Item 2 is not in the selection, so the align commands must leave it alone.
    EXPECT_EQ(it(2).x, 4000);
    // To the back and to the front: the same items stay selected.
    const int32_t id0 = it(0).id, id1 = it(1).id, id2 = it(2).id;
    // The selected pair moves to the end in its old order. The flags are kept by index, so they
    // have to move from 0 and 1 to 1 and 2, or the wrong items would be selected afterwards.
    e.BringToFront();
    EXPECT_EQ((std::vector<int32_t>{it(0).id, it(1).id, it(2).id}), (std::vector<int32_t>{id2, id0, id1}));
    EXPECT_TRUE(repDrawContext().MultiSelFlags[1]);
    EXPECT_TRUE(repDrawContext().MultiSelFlags[2]);
    EXPECT_FALSE(repDrawContext().MultiSelFlags[0]);
    // One item through the position page's button.
    e.ClearMultiSel();
    // ElNow is set directly, so RefreshEditor has to bring the panel's buttons up to date before
    // one is clicked. Index 2 now holds the item with id1.
    e.ElNow = 2;
    e.RefreshEditor(true);
    EXPECT_TRUE(e.Panel->arPosDown.isEnabled());
    e.Panel->arPosDown.click();
    // The item goes to index 0 and ElNow follows it there, so the same item stays selected.
    EXPECT_EQ(it(0).id, id1);
    EXPECT_EQ(e.ElNow, 0);
}

TEST_F(AreaMouseTest, TheClipboardCopiesCutsPastesAndDeletes) {
    addItem(1000, 1000, 600, 300);
    addItem(2000, 1000, 600, 300);
    // The formula is set up before the window opens; it matters further down, when the clipboard
    // seems to come from another form.
    area().items[1].kind = kRepItemFormula;
    addItem(5000, 3000, 400, 400);
    std::vector<std::string> messages;
    arPanelDialogs().message = [&messages](const std::string& t) { messages.push_back(t); };
    AreaForm& e = open();
    EXPECT_FALSE(e.mnuEdit2->Item(4).isEnabled());
    const int32_t id0 = it(0).id, id1 = it(1).id;
    e.SelectItems({it(0), it(1)});
    e.mnuEdit2->Item(3).trigger();   // copy
    EXPECT_TRUE(e.mnuEdit2->Item(4).isEnabled());
    e.mnuEdit2->Item(4).trigger();   // paste 300 away under new ids, selected
    ASSERT_EQ(e.ArWork.itemCount, 5);
    EXPECT_EQ(it(3).x, 1300);
    EXPECT_EQ(it(3).y, 1300);
    EXPECT_EQ(it(4).x, 2300);
    EXPECT_NE(it(3).id, id0);
    EXPECT_NE(it(4).id, id1);
    EXPECT_NE(it(3).id, it(4).id);
    EXPECT_FALSE(e.MultiSelLab.isHidden());
    EXPECT_TRUE(repDrawContext().MultiSelFlags[3]);
    EXPECT_TRUE(repDrawContext().MultiSelFlags[4]);
    EXPECT_FALSE(repDrawContext().MultiSelFlags[0]);
    EXPECT_TRUE(e.mnuEdit2->Item(4).isEnabled());
    EXPECT_TRUE(messages.empty());
    // With a 200-twip grid the offset is 400.
    e.GridStep = 200;
    // The offset 300 is snapped to the grid: 300 / 200 = 1.5 gives 400. It is counted from the
    // copied items and not from the previous paste, so the first one lands at 1400.
    e.PasteItems();
    ASSERT_EQ(e.ArWork.itemCount, 7);
    EXPECT_EQ(it(5).x, 1400);
    EXPECT_EQ(it(6).y, 1400);
    // Deleting the multi-selection takes both and ends it.
    e.DeleteItems();
    EXPECT_EQ(e.ArWork.itemCount, 5);
    EXPECT_TRUE(e.MultiSelLab.isHidden());
    EXPECT_EQ(e.ElNow, -1);
    // The formula is left out in an area of another form.
    e.ElClipFormId = e.ArWork.formId + 1;
    e.PasteItems();
    EXPECT_EQ(e.ArWork.itemCount, 6);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("1 ", 0), 0u) << messages[0];
    // Cut, then paste: the item comes back 400 away.
    e.GridStep = 0;
    // Without a grid the offset is the plain 300, so the item cut at 5000 comes back at 5300. A
    // single pasted item becomes the current one, index 5.
    e.ElNow = 2;
    e.RefreshEditor(true);
    const int32_t x2 = it(2).x;
    e.mnuEdit2->Item(2).trigger();
    EXPECT_EQ(e.ArWork.itemCount, 5);
    e.PasteItems();
    EXPECT_EQ(e.ArWork.itemCount, 6);
    EXPECT_EQ(it(5).x, x2 + 300);
    EXPECT_EQ(e.ElNow, 5);
    // Nothing selected: the delete command says so.
    e.ElNow = -1;
    e.DeleteItems();
    EXPECT_EQ(messages.back(), "No one element Selected");
    EXPECT_EQ(e.ArWork.itemCount, 6);
}

// Copying the chart is allowed; the refusal comes at the paste, with one message and no item
// added.
TEST_F(AreaMouseTest, AChartIsNotPastedIntoTheRecordArea) {
    addItem(1000, 1000, 600, 300);
    area().items[0].kind = kRepItemChart;
    int shown = 0;
    arPanelDialogs().message = [&shown](const std::string&) { ++shown; };
    AreaForm& e = open();
    e.ElNow = 0;
    e.CopyItems();
    e.PasteItems();
    EXPECT_EQ(e.ArWork.itemCount, 1);
    EXPECT_EQ(shown, 1);
}

TEST_F(AreaMouseTest, DraggingAnItemMovesItAndRedrawsOnceAtTheRelease) {
    addItem(1000, 1000, 600, 300);
    AreaForm& e = open();
    QTest::mousePress(&e.ViewPic, Qt::LeftButton, {}, at(1200, 1100));
    // Counted after the press, because selecting the item may redraw by itself.
    const int draws = e.RedrawCount;
    QTest::mouseMove(&e.ViewPic, at(1500, 1100));
    EXPECT_EQ(it(0).x, 1300);
    EXPECT_FALSE(e.DragLab.isHidden());
    // The distance is measured from the press: 40 pixels across are 600 twips, so x is 1000 + 600
    // and not 1300 + 600.
    QTest::mouseMove(&e.ViewPic, at(1800, 1400));
    EXPECT_EQ(it(0).x, 1600);
    EXPECT_EQ(it(0).y, 1300);
    EXPECT_EQ(e.RedrawCount, draws);
    QTest::mouseRelease(&e.ViewPic, Qt::LeftButton, {}, at(1800, 1400));
    EXPECT_EQ(e.RedrawCount, draws + 1);
    EXPECT_TRUE(e.DragLab.isHidden());
    EXPECT_FALSE(e.ElDragging);
}

// A handle drag shows its outline in DragLab and writes the item only at the release. Moving 54
// pixels asks for 810 twips, more than the item's 495 x 300, so it collapses onto its bottom right
// corner: 1005 + 495 = 1500 and 1005 + 300 = 1305.
TEST_F(AreaMouseTest, HandlesResizeAtTheReleaseOnlyAfterAMove) {
    addItem(1005, 1005, 495, 300);
    AreaForm& e = open();
    press(&e.ViewPic, at(1200, 1100));
    QTest::mouseRelease(&e.ViewPic, Qt::LeftButton, {}, at(1200, 1100));
    ASSERT_EQ(e.ElNow, 0);
    // A click on a handle changes nothing.
    QTest::mouseClick(&e.SelPic[7], Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(it(0).x, 1005);
    EXPECT_EQ(it(0).width, 495);
    // Handle 7 dragged by (+810, +810): 0 x 0 at the bottom right corner.
    QTest::mousePress(&e.SelPic[7], Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(&e.SelPic[7], QPoint(3 + 54, 3 + 54));
    EXPECT_EQ(it(0).x, 1005);   // unchanged while dragging
    EXPECT_FALSE(e.DragLab.isHidden());
    QTest::mouseRelease(&e.SelPic[7], Qt::LeftButton, {}, QPoint(3 + 54, 3 + 54));
    EXPECT_EQ(it(0).x, 1500);
    EXPECT_EQ(it(0).y, 1305);
    EXPECT_EQ(it(0).width, 0);
    EXPECT_EQ(it(0).height, 0);
    EXPECT_TRUE(e.DragLab.isHidden());
}

TEST_F(AreaMouseTest, ArrowKeysOnRelease) {
    addItem(1000, 1000, 200, 200);
    addItem(2000, 1000, 500, 500);
    addItem(3000, 1000, 500, 500);
    AreaForm& e = open();
    ProgramOptions.argrid = 100;
    // x, y, w and h are those of item 0 in every row, even when another item is selected, and the
    // rows build on each other: from the second row on x stays 1100. Plain arrows move by argrid,
    // Shift resizes, Ctrl with Left or Right steps through the items, and Shift with Ctrl does
    // nothing. Shrinking 200 by 100 would go below 120, so it is refused with a beep.
    struct Case {
        int32_t sel;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int32_t wantSel, x, y, w, h;
        int beeps;
    } cases[] = {
        {0, Qt::Key_Left, Qt::ShiftModifier, 0, 1000, 1000, 200, 200, 0},   // 200 - 100 < 120: beep
        {0, Qt::Key_Right, {}, 0, 1100, 1000, 200, 200, 0},
        {0, Qt::Key_Down, {}, 0, 1100, 1100, 200, 200, 0},
        {0, Qt::Key_Down, Qt::ShiftModifier, 0, 1100, 1100, 200, 300, 0},
        {2, Qt::Key_Right, Qt::ControlModifier, 0, 1100, 1100, 200, 300, 0},   // wraps
        {-1, Qt::Key_Left, Qt::ControlModifier, 2, 1100, 1100, 200, 300, 0},
        {1, Qt::Key_Up, Qt::ControlModifier, 1, 1100, 1100, 200, 300, 0},
        {0, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier, 0, 1100, 1100, 200, 300, 0},
        {-1, Qt::Key_Left, {}, -1, 1100, 1100, 200, 300, 0},
    };
    int beeps = 0;
    for (const Case& c : cases) {
        e.ElNow = c.sel;
        const int before = e.Beeps;
        QTest::keyClick(&e.ViewPic, c.key, c.mods);
        EXPECT_EQ(e.ElNow, c.wantSel) << c.key << " " << c.mods;
        EXPECT_EQ(it(0).x, c.x);
        EXPECT_EQ(it(0).y, c.y);
        EXPECT_EQ(it(0).width, c.w);
        EXPECT_EQ(it(0).height, c.h);
        beeps += e.Beeps - before;
    }
    EXPECT_EQ(beeps, 1);
    // "argrid" 0 moves nothing.
    ProgramOptions.argrid = 0;
    e.ElNow = 0;
    QTest::keyClick(&e.ViewPic, Qt::Key_Right);
    EXPECT_EQ(it(0).x, 1100);
}

TEST_F(AreaMouseTest, ARightClickOnAnItemSelectsItAndShowsTheEditMenu) {
    addItem(1000, 1000, 600, 300);
    AreaForm& e = open();
    QTest::mouseClick(&e.ViewPic, Qt::RightButton, {}, at(1200, 1100));
    EXPECT_EQ(e.ElNow, 0);
    EXPECT_TRUE(e.mnuEdit->isVisible());
    // Closes the popup so that it is not still open when the fixture destroys the window.
    e.mnuEdit->hide();
}

// The two grips write to different places: the width goes to the report's "width" property as
// text, the height to the area's own size. Both drags go 2000 pixels or so too far, so the stored
// values are the lower limits.
TEST_F(AreaMouseTest, TheGripsSetWidthAndHeightWithinTheirLimits) {
    addItem(0, 0, 100, 100);
    AreaForm& e = open();
    // The width grip dragged far to the left stops 150 twips right of the canvas.
    const QPoint g(3, 20);
    QTest::mousePress(&e.XBorderLab, Qt::LeftButton, {}, g);
    QTest::mouseMove(&e.XBorderLab, QPoint(3 - 2000, 20));
    QTest::mouseRelease(&e.XBorderLab, Qt::LeftButton, {}, QPoint(3 - 2000, 20));
    EXPECT_EQ(ParGet(rep().props, "width"), "150") << e.XBorderLab.Left() << " " << e.ViewPic.Left();
    // The height grip dragged up as far as it goes: 300 twips.
    QTest::mousePress(&e.YBorderLab, Qt::LeftButton, {}, QPoint(3, 0));
    QTest::mouseMove(&e.YBorderLab, QPoint(3, -2000));
    QTest::mouseRelease(&e.YBorderLab, Qt::LeftButton, {}, QPoint(3, -2000));
    EXPECT_EQ(e.ArWork.size, 300);
}

}  // namespace
