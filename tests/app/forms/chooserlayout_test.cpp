// The chooser's layout: the record-mode places with and without the comment
// line, the quick search and the tree, the minimum sizes of a tiny window,
// and the folder-mode places.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "forms/chooserlayout.h"

void PrintTo(const TwipRect& r, std::ostream* os) {
    *os << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}

namespace {

// The quick-search controls move with the grid whether shown or not.
struct RecordCase {
    std::string name;
    ChooserShown shown;
    int32_t width, height;
    TwipRect tree, grid, queryText;
    int32_t buttonsTop, cancelLeft, okLeft, newRecLeft;
};

TEST(ChooserLayout, RecordModeTable) {
    // Client 8085 x 5370: grid left 120 + 3000 + 120 = 3240, width
    // 8085 - 3240 - 125 - 200 + 200 = 4720; tree height 5370 - top - 375 - 400
    // + 200. The quick search box is 285 high: the grid starts 405 lower.
    const RecordCase cases[] = {
        {"plain", {true, false, false, false, false}, 8085, 5370,
         {120, 120, 3000, 4675}, {3240, 120, 4720, 4675}, {4905, 120, 3055, 285}, 4895, 6745, 5430, 2835},
        {"comment", {true, false, false, true, false}, 8085, 5370,
         {120, 615, 3000, 4180}, {3240, 615, 4720, 4180}, {4905, 615, 3055, 285}, 4895, 6745, 5430, 2835},
        {"query", {true, false, true, false, false}, 8085, 5370,
         {120, 120, 3000, 4675}, {3240, 525, 4720, 4270}, {4905, 120, 3055, 285}, 4895, 6745, 5430, 2835},
        {"query and comment", {true, false, true, true, false}, 8085, 5370,
         {120, 615, 3000, 4180}, {3240, 1020, 4720, 3775}, {4905, 615, 3055, 285}, 4895, 6745, 5430, 2835},
        {"empty query label", {true, false, true, false, true}, 8085, 5370,
         {120, 120, 3000, 4675}, {3240, 525, 4720, 4270}, {3240, 120, 4720, 285}, 4895, 6745, 5430, 2835},
        {"tree hidden", {true, true, false, false, false}, 8085, 5370,
         {120, 120, 3000, 4675}, {120, 120, 7840, 4675}, {1785, 120, 6175, 285}, 4895, 6745, 5430, 2835},
        // A tiny window: grid width 200, tree height 200, grid height 0.
        {"tiny", {true, false, true, false, false}, 100, 100,
         {120, 120, 3000, 200}, {3240, 525, 200, 0}, {4905, 120, 0, 285}, 420, 2225, 910, -1685},
    };
    for (const RecordCase& c : cases) {
        ChooserPlaces p;
        choLayout(p, c.shown, c.width, c.height);
        EXPECT_EQ(p.tree, c.tree) << c.name;
        EXPECT_EQ(p.grid, c.grid) << c.name;
        EXPECT_EQ(p.queryText, c.queryText) << c.name;
        EXPECT_EQ(p.queryLab.left, c.grid.left) << c.name;
        EXPECT_EQ(p.queryLab.top, c.tree.top) << c.name;
        EXPECT_EQ(p.ok.top, c.buttonsTop) << c.name;
        EXPECT_EQ(p.cancel.top, c.buttonsTop) << c.name;
        EXPECT_EQ(p.newRec.top, c.buttonsTop) << c.name;
        EXPECT_EQ(p.cancel.left, c.cancelLeft) << c.name;
        EXPECT_EQ(p.ok.left, c.okLeft) << c.name;
        EXPECT_EQ(p.newRec.left, c.newRecLeft) << c.name;
        // The comment line never moves or widens, the new-folder button
        // keeps its design place in record mode.
        EXPECT_EQ(p.comment, (TwipRect{120, 120, 7815, 375})) << c.name;
        EXPECT_EQ(p.newRoot, (TwipRect{4080, 4920, 1215, 375})) << c.name;
    }
}

TEST(ChooserLayout, RecordModeIsStableWhenRepeated) {
    ChooserPlaces once;
    const ChooserShown shown{true, false, true, true, false};
    choLayout(once, shown, 9000, 6000);
    ChooserPlaces twice = once;
    choLayout(twice, shown, 9000, 6000);
    EXPECT_EQ(once, twice);
}

TEST(ChooserLayout, FolderMode) {
    // The tree's height counts from its top before the move (600 at first).
    ChooserPlaces p;
    choLayout(p, ChooserShown{}, 4880, 5370);
    EXPECT_EQ(p.tree, (TwipRect{120, 120, 4635, 4195}));
    EXPECT_EQ(p.ok.top, 4415);
    EXPECT_EQ(p.cancel.top, 4415);
    EXPECT_EQ(p.newRoot.top, 4415);
    EXPECT_EQ(p.cancel.left, 120 + 4635 - 1215);
    EXPECT_EQ(p.ok.left, 3540 - 1215 - 100);
    EXPECT_EQ(p.newRoot.left, 2225 - 1215 - 200);
    // The grid and the record controls stay where they were.
    EXPECT_EQ(p.grid, ChooserPlaces{}.grid);
    EXPECT_EQ(p.newRec, ChooserPlaces{}.newRec);

    // Laid out again, the tree's top is 120: 480 more height.
    choLayout(p, ChooserShown{}, 4880, 5370);
    EXPECT_EQ(p.tree.height, 4675);
}

TEST(ChooserLayout, FolderModeNarrowWindowKeepsTreeWidthAtZero) {
    ChooserPlaces p;
    choLayout(p, ChooserShown{}, 100, 100);
    EXPECT_EQ(p.tree.width, 0);
    EXPECT_EQ(p.tree.height, 200);
    EXPECT_EQ(p.cancel.left, 120 - 1215);
}

}  // namespace
