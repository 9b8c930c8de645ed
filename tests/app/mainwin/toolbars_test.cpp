// The user-button strips through the real main window at 15 twips per
// pixel: where each item is placed, what the three rows of the back picture
// and the visible strip show (pixels), and the pointer, the drop-down, the
// right click, the hot keys and the access word as one table of steps.
#include <gtest/gtest.h>

#include <QImage>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "actions/actionline.h"
#include "actions/catalog.h"
#include "actions/dispatcher.h"
#include "core/colours.h"
#include "core/partext.h"
#include "forms/formhooks.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"
#include "mainwin/toolbarmouse.h"
#include "mainwin/toolbars.h"
#include "mainwin_fixture.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "ui/geometry.h"
#include "ui/reptext.h"
#include "ui/uitext.h"
#include "ui_harness.h"
#include "views/cmdhooks.h"
#include "views/names.h"
#include "views/panestate.h"
#include "views/viewstate.h"

namespace kzmtest {
namespace {

// Twips per pixel. The toolbar routines take and store twips while the pictures are probed in
// pixels, so place() divides by this factor and the simulated pointer positions multiply by it.
constexpr int kTbPx = 15;
// A system colour code, not an RGB value: the high bit is set, so it needs the cast to fit a
// signed 32-bit integer. It has to go through glColorToRgb before it is shaded or compared with a
// pixel.
constexpr int32_t kFace = static_cast<int32_t>(0x8000000F);
// The id of the test user's group. It must differ from the 99 that otherGroup() writes, or the
// items meant to be hidden would show.
constexpr int32_t kGroupId = 7;

// A plain button with a small icon (22 pixels wide), a caption button, an
// empty button, a menu item and a separator; "act" is the test action's p0.
ToolbarButton iconButton(const std::string& act, int16_t hotKey = 0, const std::string& tip = "") {
    // The action line carries act as its first parameter. The handler that SetUp registers appends
    // that parameter to ran, so each button leaves its own word there when it runs.
    ToolbarButton b;
    b.icon = "<ico>dot";
    b.action = bbBuildActionLine("tbtest", {act, "", "", ""});
    b.hotKey = hotKey;
    b.tip = tip;
    return b;
}
ToolbarButton emptyButton(const std::string& act = "") {
    // With neither icon nor caption the button is 1 pixel wide, which gives the width tests a base
    // to add to. It still has an action and can be clicked.
    ToolbarButton b;
    b.action = bbBuildActionLine("tbtest", {act, "", "", ""});
    return b;
}
ToolbarButton menuItem(const std::string& act, const std::string& caption = "item") {
    // A menu item takes no room on the strip. It belongs to the drop-down of the button before it,
    // and that button grows by 9 pixels for the arrow: 22 becomes 31.
    ToolbarButton b = emptyButton(act);
    b.kind = kToolbarMenu;
    b.caption = caption;
    return b;
}
ToolbarButton separator() {
    ToolbarButton b;
    b.kind = kToolbarSeparator;
    return b;
}
// Only for a group that the test user is not in.
ToolbarButton otherGroup(ToolbarButton b) {
    // The argument is a copy, so the caller's button stays as it was. Both options are needed: the
    // first turns the group filter on, the second lists the groups that pass it.
    ParSet(b.options, "only_for_groups", "1");
    ParSet(b.options, "groups", "99");
    return b;
}

// Packs the items into the first slots and sets the count to match. Slots past the count keep
// their defaults; the caption test fills one of them by hand to show that the count is what ends
// the strip.
ToolbarRec barOf(const std::vector<ToolbarButton>& items) {
    ToolbarRec bar;
    bar.count = static_cast<int16_t>(items.size());
    for (size_t i = 0; i < items.size(); ++i) bar.buttons[i] = items[i];
    return bar;
}

// Fixture for the strips: one action whose runs are logged in ran, a beep counter, and a logged-in
// user with limited rights. Tests call window() first, then fill UserToolbars and draw, because
// drawing is what computes the places that the pointer routines and place() read.
class ToolbarsTest : public MainWinTest {
protected:
    // Clears the toolbar and view state that earlier tests may have left in globals, then
    // registers the action under the same key as its catalog entry. The handler and the beep hook
    // capture this, so they must not be called once the fixture is gone.
    void SetUp() override {
        MainWinTest::SetUp();
        mwToolbarsReset();
        frViewStateReset();
        QueryToolbarShown = 0;
        ActionDef def;
        def.key = "tbtest";
        def.name = "tbtest";
        ActionCatalog = {def};
        bbRegisterAction("tbtest", [this](ActionCall& call) { ran.push_back(call.p[0]); });
        formHooks().beep = [this] { ++beeps; };
        // A user of a group without full rights.
        GroupList.count = 1;
        GroupList.items = {GroupRec{}};
        GroupList.items[0].id = kGroupId;
        GroupList.items[0].access = 1;
        UserList.count = 1;
        UserList.items = {UserRec{}};
        // An index into GroupList.items, not a group id: position 0 holds the group whose id is
        // kGroupId.
        UserList.items[0].groupIndex = 0;
        CurrentUserIndex = 0;
    }
    // Undoes the global state before the base class takes down its own part. The action goes first
    // because its handler points into this fixture, and the user index becomes -1 before the lists
    // it refers to are emptied.
    void TearDown() override {
        bbUnregisterAction("tbtest");
        ActionCatalog.clear();
        CurrentUserIndex = -1;
        GroupList = {};
        UserList = {};
        UserToolbars = {};
        PleaseWaitShown = false;
        KeyNameTable = {};
        frViewStateReset();
        QueryToolbarShown = 0;
        mwToolbarsReset();
        MainWinTest::TearDown();
    }
    // Builds the window, logs the user in again and adds the two pictures the strips draw. Call it
    // before any drawing, and set CurrentUserIndex after it, since it overwrites that value.
    MainForm& window() {
        MainForm& m = built();
        // Building the window enters the no-database state, which logs the
        // user out: the test's user logs in again.
        CurrentUserIndex = 0;
        // Black pictures whose top-left pixel (the transparent colour) is white.
        QImage dot(4, 4, QImage::Format_RGB32);
        // Black reads back as 0 in the probes, which no strip or face colour here equals. The
        // white corner is not drawn, so tests probe one pixel to the right of a picture's left
        // edge.
        dot.fill(QColor(0, 0, 0));
        dot.setPixelColor(0, 0, QColor(255, 255, 255));
        m.MenuIm.Add("<ico>dot", dot);
        // The arrow of buttons with a drop-down, 5 pixels wide and 3 high.
        QImage down(5, 3, QImage::Format_RGB32);
        down.fill(QColor(0, 0, 0));
        down.setPixelColor(0, 0, QColor(255, 255, 255));
        m.MenuIm.Add("down", down);
        return m;
    }
    // Item i's place in pixels.
    static std::pair<int, int> place(int t, int i) {
        // Holds what the last mwDrawUserToolbar of strip t stored, in twips. The division drops
        // fractions: 330 twips give 22 pixels.
        const ToolbarPlace& p = ToolbarButtonPlace[static_cast<size_t>(t)][static_cast<size_t>(i)];
        return {p.left / kTbPx, p.width / kTbPx};
    }
    // Reads the back picture, where a strip's three rows lie one under the other: normal, hovered,
    // pressed. Row s starts at s times the row height, so with 35-pixel rows the hovered one
    // starts at y 35. The result has the same form as glRgb and can be compared with it directly.
    static int32_t back(MainForm& m, int t, int x, int y) {
        return uiVbColor(m.ubBackPic[t].Image().pixelColor(x, y));
    }
    // Reads the visible strip, which shows the normal row except where a button's face has been
    // copied from one of the other two.
    static int32_t strip(MainForm& m, int t, int x, int y) {
        return uiVbColor(m.ubPic[t].Image().pixelColor(x, y));
    }

    std::vector<std::string> ran;
    int beeps = 0;
};

// Redraws strip 0 for each table row. The first item starts at pixel 1 and each visible one at the
// end of the one before, plus 7 pixels per separator between them: 1 + 22 = 23 for two icons, 23 +
// 7 = 30 across one separator, 37 across two.
TEST_F(ToolbarsTest, ItemsArePlacedAsTheirPartsAdd) {
    struct Case {
        const char* what;
        std::vector<ToolbarButton> items;
        std::vector<std::pair<int, int>> places;  // (left, width) pixels of each item
        int height;                               // of the strip, pixels
    };
    const Case cases[] = {
        {"two icon buttons", {iconButton("a"), iconButton("b")}, {{1, 22}, {23, 22}}, 35},
        {"an empty button is 1 pixel, with an arrow 10; menu items take no room",
         {emptyButton(), emptyButton(), menuItem("m"), menuItem("n"), iconButton("c")},
         {{1, 1}, {2, 10}, {0, 0}, {0, 0}, {12, 22}},
         35},
        {"a separator before a button: 7 pixels",
         {iconButton("a"), separator(), iconButton("b")},
         {{1, 22}, {0, 0}, {30, 22}},
         35},
        {"two separators: 14 pixels",
         {iconButton("a"), separator(), separator(), iconButton("b")},
         {{1, 22}, {0, 0}, {0, 0}, {37, 22}},
         35},
        {"a separator before a menu item belongs to the drop-down",
         {iconButton("a"), menuItem("m"), separator(), menuItem("n"), iconButton("b")},
         {{1, 31}, {0, 0}, {0, 0}, {0, 0}, {32, 22}},
         35},
        {"items the group does not see take no room",
         {otherGroup(iconButton("a")), iconButton("b"), otherGroup(iconButton("c")), iconButton("d")},
         {{1, 0}, {1, 22}, {0, 0}, {23, 22}},
         35},
        {"a strip ending in separators does not shift the other rows",
         {otherGroup(iconButton("a")), iconButton("b"), separator(), separator()},
         {{1, 0}, {1, 22}, {0, 0}, {0, 0}},
         35},
        {"every item hidden from the group: no strip",
         {otherGroup(iconButton("a")), otherGroup(iconButton("b"))},
         {{1, 0}, {0, 0}},
         0},
    };
    MainForm& m = window();
    for (const Case& c : cases) {
        UserToolbars[0] = barOf(c.items);
        // A stale hover from an earlier layout. Drawing has to reset it to -1, as the index may
        // mean another item, or none, in the new layout.
        ToolbarHover[0].hovered = 3;
        mwDrawUserToolbar(0);
        for (size_t i = 0; i < c.places.size(); ++i) {
            const auto [left, width] = place(0, static_cast<int>(i));
            // The left edge is compared only for items that take room; for a width of 0 the
            // table's left value is just a filler.
            if (c.places[i].second != 0) EXPECT_EQ(left, c.places[i].first) << c.what << ": item " << i;
            EXPECT_EQ(width, c.places[i].second) << c.what << ": item " << i;
        }
        EXPECT_EQ(m.ubPic[0].Height(), c.height * kTbPx) << c.what;
        EXPECT_EQ(ToolbarHover[0].hovered, -1) << c.what;
    }
}

// The 6 pixels are the 1 of an empty button plus 5 for having a caption. The text is measured on
// the back picture itself, so the test uses the font that the drawing uses.
TEST_F(ToolbarsTest, ACaptionAddsItsWidthAndFiveAndTheItemAfterTheCountIsAbsent) {
    MainForm& m = window();
    ToolbarButton named = emptyButton();
    named.caption = "Save";
    UserToolbars[0] = barOf({named, iconButton("x")});
    // Slot 2 lies beyond the count of 2. If it were read, the icon button before it would get an
    // arrow and be 31 pixels wide instead of 22.
    UserToolbars[0].buttons[2] = menuItem("beyond the count");
    mwDrawUserToolbar(0);
    int32_t w = 0, h = 0;
    repTextExtent(&m.ubBackPic[0], "Save", w, h);
    EXPECT_EQ(place(0, 0).second * kTbPx, w + 6 * kTbPx);
    EXPECT_EQ(place(0, 1).second, 22) << "no arrow for a menu item beyond the count";
    EXPECT_EQ(place(0, 1).first, 1 + place(0, 0).second);
}

// Checks the faces of the second button in the hovered and pressed rows of all three strips,
// working inwards from the corner: strip colour, inner outline, fill, icon.
TEST_F(ToolbarsTest, RowsShowNormalHoveredAndPressedFacesInTheStripColours) {
    MainForm& m = window();
    // Has to be set before the folder strip is drawn, since that strip takes its colour from here.
    RootNow.backColour = glRgb(100, 150, 200);
    const int32_t face = glColorToRgb(kFace);
    const int32_t k0 = glColorShift(face, 5);
    struct Case {
        const char* what;
        int t;
        int32_t k;      // strip colour
        int h;          // row height, pixels
        int faceTop;    // of row 0, pixels
    };
    const Case cases[] = {
        {"main strip: button face + 5", 0, k0, 35, 2},
        {"folder strip: the folder's colour", 1, glRgb(100, 150, 200), 30, -2},
        {"query strip: 240 grey", 2, glRgb(240, 240, 240), 35, 2},
    };
    for (const Case& c : cases) {
        UserToolbars[static_cast<size_t>(c.t)] = barOf({iconButton("a"), iconButton("b")});
        mwDrawUserToolbar(static_cast<int16_t>(c.t));
        EXPECT_EQ(ToolbarHeight[static_cast<size_t>(c.t)], c.h * kTbPx) << c.what;
        EXPECT_EQ(m.ubPic[c.t].Height(), c.h * kTbPx) << c.what;
        EXPECT_EQ(back(m, c.t, 0, 5), c.k) << c.what;
        // Button 1 starts at x 23. Row 1 hovered, row 2 pressed.
        for (int s = 1; s <= 2; ++s) {
            // Where the face begins in row s. On the main strip row 1 gives 35 + 2 = 37; on the
            // folder strip 30 - 2 = 28, which is still inside row 0.
            const int top = s * c.h + c.faceTop;
            EXPECT_EQ(back(m, c.t, 23, top), c.k) << c.what << ": corner, row " << s;
            // Hovered and pressed swap the shading: hovered has a dark inner outline around a
            // light fill, pressed has the strip colour around a dark fill.
            EXPECT_EQ(back(m, c.t, 24, top + 1), s == 1 ? glColorShift(c.k, -20) : c.k)
                << c.what << ": inner outline, row " << s;
            EXPECT_EQ(back(m, c.t, 25, top + 2), glColorShift(c.k, s == 1 ? 20 : -20)) << c.what << ": fill, row " << s;
            // The icon starts 3 pixels into the face, so its first column is x 26. Its corner
            // pixel is transparent, hence the probe at x 27.
            EXPECT_EQ(back(m, c.t, 23 + 4, top + 8), 0) << c.what << ": the icon at (3, 8), row " << s;
        }
        // Row 0 has no face; the strip shows row 0.
        EXPECT_EQ(strip(m, c.t, 25, 12), c.k) << c.what;
        EXPECT_EQ(strip(m, c.t, 27, c.faceTop + 8), 0) << c.what << ": the icon on the strip";
    }
    // The folder strip's faces start 2 pixels above their row: the bottom two
    // pixel rows of the strip show the top of the hover face.
    EXPECT_EQ(strip(m, 1, 25, 28), glColorShift(glRgb(100, 150, 200), 20));
    // The second row of that face, y 28 + 1 = 29, is its dark inner outline. The main strip's
    // hover face starts at y 37, outside the 35 pixels shown, so no such lines appear there.
    EXPECT_EQ(strip(m, 1, 25, 29), glColorShift(glRgb(100, 150, 200), -20));
    EXPECT_EQ(strip(m, 0, 25, 33), k0) << "no such line on the main strip";
}

TEST_F(ToolbarsTest, SeparatorLinesAndTheArrow) {
    MainForm& m = window();
    const int32_t face = glColorToRgb(kFace);
    const int32_t k0 = glColorShift(face, 5);
    // Icon button 1..22, separators 2 and 3, then a button with a drop-down.
    UserToolbars[0] = barOf({iconButton("a"), separator(), separator(), iconButton("b"), menuItem("m")});
    mwDrawUserToolbar(0);
    // The separators push the button to 1 + 22 + 2 x 7 = 37, and its arrow widens it from 22 to
    // 31.
    EXPECT_EQ(place(0, 3), std::make_pair(37, 31));
    // The first separator 3 pixels after the button's right edge (23), the
    // second 7 further; row 0 shaded from the face colour read before the
    // fill, rows 1 and 2 from the fill colour.
    for (int s = 0; s <= 2; ++s) {
        // Row 0 differs from the others although the strip colour is the same; comparing all rows
        // with k0 would fail on the first one.
        const int32_t k = s == 0 ? face : k0;
        const int y = s * 35 + 5;
        for (int x : {26, 33}) {
            EXPECT_EQ(back(m, 0, x, y), glColorShift(k, -20)) << "row " << s << " x " << x;
            EXPECT_EQ(back(m, 0, x + 1, y), glColorShift(k, 20)) << "row " << s << " x " << x;
            // With y at row offset 5, the line's last pixel is at offset 23, and offset 24 shows
            // the plain strip colour again.
            EXPECT_EQ(back(m, 0, x, y + 35 - 17), glColorShift(k, -20)) << "last pixel, row " << s;
            EXPECT_EQ(back(m, 0, x, y + 35 - 16), k0) << "line end, row " << s;
        }
    }
    // The arrow at the button's width - 9 pixels, 5 pixels down its face.
    EXPECT_EQ(back(m, 0, 37 + 30 - 9 + 1, 2 + 5), 0);
    // Probed one row lower than in row 0, which still falls inside the arrow's 3-pixel height.
    EXPECT_EQ(back(m, 0, 37 + 30 - 9 + 1, 35 + 2 + 5 + 1), 0) << "in the hover row too";
}

// The limit compares the sum of two right edges, which for button i is 44 i + 24 pixels, or 660 i
// + 360 twips. Button 105 gives 69660 and passes; button 106 gives 70320, is still placed, and
// ends the strip.
TEST_F(ToolbarsTest, ALongStripStopsPlacingAtTheTwipLimit) {
    MainForm& m = window();
    std::vector<ToolbarButton> items(128, iconButton("x"));
    UserToolbars[0] = barOf(items);
    mwDrawUserToolbar(0);
    // Button i ends at 22 i + 23 pixels; the previous one at 22 i + 1: their
    // sum passes 70000 twips first at i = 106, which is drawn, the rest not.
    EXPECT_EQ(place(0, 106), std::make_pair(22 * 106 + 1, 22));
    // Width 0 marks an item that was not placed, the same as for a hidden one.
    EXPECT_EQ(place(0, 107).second, 0);
    EXPECT_EQ(m.ubPic[0].Height(), 35 * kTbPx);
    EXPECT_EQ(m.ubBackPic[0].Width(), uiScreenWidthTwips()) << "only as wide as the screen";
}

// The interaction strip, pixels: 0 "a" 1..22 (tip, Ctrl+O), 1 "b" 23..44,
// separator, 3 "c" 52..82 with the drop-down m1, -, m2, then a separator
// on the strip, 8 "d" 90..111; a last item only another group sees.
TEST_F(ToolbarsTest, PointerClicksDropDownRightClickHotKeysAndAccessWord) {
    MainForm& m = window();
    // Supplies the key name for the tip. The hot key 0x800 + 79 is then shown as "Ctrl+O".
    KeyNameTable[79] = "O";
    // Buttons a and c share a hot key on purpose, to show that one press runs just the first of
    // them. The hidden button has a key of its own, which must not be found.
    UserToolbars[0] = barOf({iconButton("a", 0x800 + 79, "Open"), iconButton("b", 0, "Plain"), separator(),
                             iconButton("c", 0x800 + 79), menuItem("m1", "First"), separator(),
                             menuItem("m2", "Second"), separator(), iconButton("d"),
                             otherGroup(iconButton("hidden", 0x800 + 80))});
    mwDrawUserToolbar(0);
    m.ubPic[0].SetVisible(true);
    ASSERT_EQ(place(0, 3), std::make_pair(52, 31));
    ASSERT_EQ(place(0, 8), std::make_pair(90, 22));
    const int32_t k = glColorShift(glColorToRgb(kFace), 5);
    const int32_t hoverFill = glColorShift(k, 20), pressedFill = glColorShift(k, -20);
    // A pixel of the strip, probed inside the face of a button.
    const auto faceOf = [&](int leftPx) { return strip(m, 0, leftPx + 3, 4); };
    const auto tip = [&] { return uiFromWidget(m.ubPic[0].toolTip()); };
    const auto move = [](int x, int y, int16_t button) { mwToolbarMouseMove(0, x * kTbPx, y * kTbPx, button); };
    const auto release = [](int x, int y) {
        // The move comes first because the click goes to the item found by the last move, not to
        // the one where the button was pressed.
        mwToolbarMouseMove(0, x * kTbPx, y * kTbPx, 1);
        mwToolbarMouseUp(0, 0);
    };

    struct Step {
        const char* what;
        std::function<void()> act;
        int16_t hovered;
        const char* tip;
        std::vector<std::string> ran;  // every action run so far
        int probeLeft;                 // a button whose face is probed (-1 none)
        int32_t probe;
    };
    const Step steps[] = {
        {"hover a: tip and hot key", [&] { move(10, 10, 0); }, 0, "Open  (Ctrl+O)", {}, 1, hoverFill},
        {"moving within a draws nothing",
         [&] {
             // Plants a red pixel, value 255, in a's hovered face. If it survives the next move,
             // the face was not redrawn; the step after this one then shows that leaving a does
             // repaint it.
             m.ubPic[0].PSet(4 * kTbPx, 4 * kTbPx, 255);
             move(12, 20, 0);
         },
         0, "Open  (Ctrl+O)", {}, 1, 255},
        {"a's right edge is the gap: a normal again, no tip", [&] { move(23, 10, 0); }, -1, "", {}, 1, k},
        {"hover b: a tip without a hot key", [&] { move(30, 10, 0); }, 1, "Plain", {}, 23, hoverFill},
        {"below the strip is outside", [&] { move(30, 35, 0); }, -1, "", {}, 23, k},
        {"above the strip is inside: no lower bound", [&] { move(30, -50, 0); }, 1, "Plain", {}, 23, hoverFill},
        {"press on b: pressed", [&] { move(30, 10, 1); }, 1, "Plain", {}, 23, pressedFill},
        {"release over d clicks d", [&] { release(95, 10); }, 8, "", {"d"}, 23, k},
        {"d shows hovered after the release", [] {}, 8, "", {"d"}, 90, hoverFill},
        {"press on a, release over a gap: nothing",
         [&] {
             move(10, 10, 1);
             // Pixel 48 lies in the separator's gap between b, which ends at 44, and c, which
             // starts at 52.
             release(48, 10);
         },
         -1, "", {"d"}, 1, k},
        {"a click while the please-wait panel shows runs nothing",
         [&] {
             // The panel blocks the action but not the pointer tracking, so b still ends up
             // hovered with its tip.
             PleaseWaitShown = true;
             move(30, 10, 1);
             release(30, 10);
             PleaseWaitShown = false;
         },
         1, "Plain", {"d"}, 23, hoverFill},
        {"the drop-down records the choice and runs nothing",
         [&] {
             // The menu opens inside the release below, and the scripted responder stands in for
             // the user: it checks the entries, picks one and closes the menu. The script has to
             // be in place before the release.
             ScriptedModals modals;
             modals.expect("ubDropDown", [&](QWidget& w) {
                 EXPECT_EQ(m.ubMenuItem.Caption(0), "First\t");
                 EXPECT_EQ(m.ubMenuItem.Caption(1), "-");
                 EXPECT_EQ(m.ubMenuItem.Caption(2), "Second\t");
                 EXPECT_FALSE(m.ubMenuItem.Exists(3)) << "the separator after m2 is on the strip";
                 // Menu entry 2 is strip item 6: a, b, separator, c, m1, separator, m2 count from
                 // 0. Picking it stores that strip index and leaves the run log unchanged.
                 m.ubMenuItem.Item(2).trigger();
                 w.hide();
             });
             move(60, 10, 1);
             release(60, 10);
             modals.verifyAllConsumed();
             EXPECT_EQ(ToolbarMenuChoice.item, 6);
             EXPECT_EQ(ToolbarMenuChoice.toolbar, 0);
         },
         3, "  (Ctrl+O)", {"d"}, -1, 0},
        {"the deferred work runs the choice once",
         [&] {
             // The first call runs m2 and sets the choice back to 0; the second then finds nothing
             // to do. Zero can mean "none" because a drop-down's items come after their button and
             // so have an index of at least 1.
             mwRunToolbarMenuChoice();
             mwRunToolbarMenuChoice();
             EXPECT_EQ(ToolbarMenuChoice.item, 0);
         },
         3, "  (Ctrl+O)", {"d", "m2"}, -1, 0},
        {"a list picker's item only sets the menu's Tag",
         [&] {
             // The picker borrows the tool bars' drop-down menu. Its answer comes back as the
             // return value and the Tag, and the toolbar choice stays 0, so the deferred work
             // would not mistake it for a button's item.
             ScriptedModals modals;
             modals.expect("ubDropDown", [&](QWidget& w) {
                 m.ubMenuItem.Item(1).trigger();
                 w.hide();
             });
             EXPECT_EQ(mwPopupPickerMenu({"x", "y"}), 1);
             EXPECT_EQ(m.ubDropDownTag, "1");
             EXPECT_EQ(ToolbarMenuChoice.item, 0);
         },
         3, "  (Ctrl+O)", {"d", "m2"}, -1, 0},
        {"a hot key runs one button per strip; the other group's is not found",
         [&] {
             EXPECT_EQ(mwRunToolbarHotkey(0x800 + 79), 1);
             EXPECT_EQ(mwRunToolbarHotkey(0x800 + 80), 0);
         },
         3, "  (Ctrl+O)", {"d", "m2", "a"}, -1, 0},
        {"leaving ends the hover", [&] { mwClearToolbarHover(0); }, -1, "", {"d", "m2", "a"}, 52, k},
    };
    // The run log is compared as a whole after each step, so an action that ran twice or too early
    // shows up at the step that caused it.
    for (const Step& st : steps) {
        st.act();
        EXPECT_EQ(ToolbarHover[0].hovered, st.hovered) << st.what;
        EXPECT_EQ(tip(), st.tip) << st.what;
        EXPECT_EQ(ran, st.ran) << st.what;
        if (st.probeLeft >= 0) EXPECT_EQ(faceOf(st.probeLeft), st.probe) << st.what;
    }
}

TEST_F(ToolbarsTest, ADropDownWithNothingForTheGroupDoesNotPopUp) {
    MainForm& m = window();
    UserToolbars[0] = barOf({iconButton("a"), otherGroup(menuItem("m1")), otherGroup(menuItem("m2"))});
    mwDrawUserToolbar(0);
    // The arrow depends on a menu item following the button, not on whether the group may see it.
    // The click therefore has to work out for itself that the menu would be empty.
    ASSERT_EQ(place(0, 0).second, 31) << "the arrow shows";
    // A leftover caption, as an earlier popup would leave it. It must not be taken for an entry of
    // this menu.
    m.ubMenuItem.SetCaption(0, "from before");
    mwToolbarButtonClick(0, 0);  // the strict responder fails on any popup
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(ToolbarMenuChoice.item, 0);
}

TEST_F(ToolbarsTest, TheStripsMouseEventsReachTheRoutines) {
    MainForm& m = window();
    UserToolbars[0] = barOf({iconButton("a", 0, "Open"), iconButton("b")});
    mwDrawUserToolbar(0);
    PicBox& strip = m.ubPic[0];
    strip.SetVisible(true);
    // Sends a Qt event straight to the strip, with x in the widget's pixels. As in Qt, button is
    // the one that caused the event and held is what is down afterwards, so a release of the left
    // button passes NoButton as held.
    const auto send = [&](QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF at(x, 10);
        QMouseEvent e(type, at, strip.mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&strip, &e);
    };
    send(QEvent::MouseMove, 30, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(ToolbarHover[0].hovered, 1);
    // The press lands on a with no move before it, so the press itself has to update the hover
    // from 1 to 0.
    send(QEvent::MouseButtonPress, 10, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(ToolbarHover[0].hovered, 0);
    EXPECT_EQ(ToolbarHover[0].lastButton, 1);
    send(QEvent::MouseMove, 30, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(ToolbarHover[0].lastButton, 1) << "held while moving";
    send(QEvent::MouseButtonRelease, 30, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(ran, std::vector<std::string>{"b"}) << "the button under the release";
    EXPECT_EQ(ToolbarHover[0].hovered, 1);
    send(QEvent::MouseButtonRelease, 10, Qt::MiddleButton, Qt::NoButton);
    EXPECT_EQ(ran.size(), 1u) << "another button does nothing";
    // Keys typed on the strip reach the access word routine, which opens the console after the
    // last letter.
    QTest::keyClicks(&strip, "tovbex");
    EXPECT_FALSE(m.DebugFrame.isHidden());
}

// Nothing is drawn here: the hot key search reads UserToolbars and the two shown flags, not the
// computed places. In each strip the first button with the code runs, which is why "folder2" never
// appears in the log.
TEST_F(ToolbarsTest, HotKeysSearchTheFolderAndQueryStripsOnlyWhileTheyApply) {
    window();
    UserToolbars[0] = barOf({iconButton("main", 65), separator()});
    UserToolbars[0].buttons[1].hotKey = 66;
    UserToolbars[1] = barOf({iconButton("folder", 65), iconButton("folder2", 65)});
    UserToolbars[2] = barOf({iconButton("query", 65), iconButton("query only", 67)});
    struct Case {
        const char* what;
        int16_t folderShown, queryShown;
        int32_t code;
        std::vector<std::string> ran;
    };
    const Case cases[] = {
        {"one per strip, in strip order", -1, -1, 65, {"main", "folder", "query"}},
        {"no folder tool bar: the search ends before strip 2", 0, -1, 67, {}},
        {"the query strip not shown", -1, 0, 65, {"main", "folder"}},
        {"a separator's hot key runs nothing", -1, -1, 66, {}},
        {"the query strip's own key", -1, -1, 67, {"query only"}},
    };
    for (const Case& c : cases) {
        ran.clear();
        // A hidden folder strip ends the search even when the query strip is shown, as the second
        // case proves with a key that only strip 2 has.
        FolderToolbarShown = c.folderShown;
        QueryToolbarShown = c.queryShown;
        mwRunToolbarHotkey(c.code);
        EXPECT_EQ(ran, c.ran) << c.what;
    }
    ran.clear();
    // A different flag from PleaseWaitShown, which TearDown resets; this one is put back by hand
    // below.
    PleaseWaitActive = true;
    EXPECT_EQ(mwRunToolbarHotkey(65), 0) << "not while the panel holds the window";
    PleaseWaitActive = false;
}

TEST_F(ToolbarsTest, RightClickEditsTheFolderStripOnlyWithItsOwnToolBar) {
    window();
    CurrentUserIndex = -1;  // nobody logged in: every right
    int edits = 0;
    // Both hooks replace the real properties window. The second one changes the button's caption
    // as an edit would and captures locals of this test by reference, so the hooks must be reset
    // before the test returns.
    commandHooks().propertiesShown = [] { return false; };
    commandHooks().showProperties = [&](int16_t, const std::string&, int16_t toolbar, int16_t button) {
        ++edits;
        EXPECT_EQ(toolbar, 1);
        EXPECT_EQ(button, 0);
        UserToolbars[1].buttons[0].caption = "Edited";
    };
    UserToolbars[1] = barOf({iconButton("f")});
    // The right click finds its button by place, so the strip must be drawn first; pixel 10 falls
    // in item 0, which covers 1 to 22.
    mwDrawUserToolbar(1);
    ParSet(RootNow.props, "root_toolbar_show", "2");
    mwToolbarRightClick(1, 10 * kTbPx, 10 * kTbPx);
    EXPECT_EQ(beeps, 1) << "an inherited tool bar";
    EXPECT_EQ(edits, 0);

    ParSet(RootNow.props, "root_toolbar_show", "1");
    mwToolbarRightClick(1, 10 * kTbPx, 10 * kTbPx);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(beeps, 1);
    // The edit was made in UserToolbars; reading it back from the folder's properties shows that
    // the right click also stored the strip there as text.
    EXPECT_EQ(glTextToToolbar(ParGet(RootNow.props, "root_toolbar")).buttons[0].caption, "Edited");

    // The query strip without a stored query shown: nothing at all.
    mwToolbarRightClick(2, 10 * kTbPx, 10 * kTbPx);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(beeps, 1);
    commandHooksReset();
}

TEST_F(ToolbarsTest, TheAccessWordTogglesTheConsoleAndAWrongLetterRestarts) {
    MainForm& m = window();
    const auto type = [](const std::string& text) {
        // The cast keeps a character above 127 from turning into a negative key code where char is
        // signed.
        for (char c : text) mwToolbarKeyPress(static_cast<unsigned char>(c));
    };
    ASSERT_TRUE(m.DebugFrame.isHidden());
    // The first three letters match silently; the X beeps and sets the position back to the start.
    type("tovX");
    EXPECT_EQ(beeps, 1) << "one beep for the wrong letter";
    type("tovbex");
    EXPECT_FALSE(m.DebugFrame.isHidden()) << "the whole word again after the wrong letter";
    EXPECT_EQ(beeps, 1);
    type("TOVBEX");
    EXPECT_EQ(beeps, 7) << "case counts";
    // The first t matches. The second beeps and resets the position without counting as a new
    // start, so o, v, b, e and x beep too: 6 more, from 7 to 13.
    type("ttovbex");
    EXPECT_EQ(beeps, 13) << "a second t restarts; the rest no longer matches";
    EXPECT_FALSE(m.DebugFrame.isHidden());
    type("tovbex");
    EXPECT_TRUE(m.DebugFrame.isHidden());
    EXPECT_EQ(AccessWordPosition, 0);
}

// The second call meets a file that is already deleted and the third an empty path. Both failures
// come back as false, with no message for the caller to handle.
TEST_F(ToolbarsTest, DeleteFileQuietReportsOnlyThroughItsResult) {
    const QString path = folders->writeProgramFile(QStringLiteral("gone.txt"), "x");
    EXPECT_TRUE(mwDeleteFileQuiet(path.toStdString()));
    EXPECT_FALSE(mwDeleteFileQuiet(path.toStdString())) << "already gone";
    EXPECT_FALSE(mwDeleteFileQuiet(""));
}

}  // namespace
}  // namespace kzmtest
