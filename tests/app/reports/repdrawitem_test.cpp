// Item drawing on the recording surface (15 twips a pixel, characters 100
// twips wide, lines 200 high): zone clipping, measuring, colour tags,
// backgrounds and borders, figures, design captions and special values.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/numtext.h"
#include "core/partext.h"
#include "core/textable.h"
#include "recsurface.h"
#include "reports/repdrawarea.h"
#include "reports/repdrawitem.h"
#include "reports/repmodel.h"
#include "reports/repoverlay.h"
#include "reports/repprint.h"
#include "ui/reptext.h"

namespace {

// Builds an area with a single item of 2000 x 600 twips. The given keys are set after linespace,
// so a case may bring its own line spacing. itemCount is set by hand because it, and not the size
// of the vector, tells how many items are in use.
ReportArea oneItem(int16_t kind, const std::vector<std::pair<std::string, std::string>>& keys) {
    ReportArea a;
    a.id = 3;
    a.formId = -1;
    ReportItem item;
    item.id = 1;
    item.kind = kind;
    item.width = 2000;
    item.height = 600;
    ParSet(item.props, "linespace", "1");
    for (const auto& [k, v] : keys) ParSet(item.props, k, v);
    a.items = {item};
    a.itemCount = 1;
    return a;
}

// Counts the calls that begin with the prefix, so a short prefix takes in its longer relatives:
// "fill" counts filledbox and fillrect, and "frame" counts framerect.
size_t countOf(const RecordingSurface& s, const std::string& prefix) {
    return static_cast<size_t>(std::count_if(s.calls.begin(), s.calls.end(),
                                             [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

// Looks for the part anywhere within a call. A number at the end of the part may be the start of a
// longer one: "col 7" is also found in "col 70".
bool has(const RecordingSurface& s, const std::string& part) {
    return std::any_of(s.calls.begin(), s.calls.end(), [&](const std::string& c) { return c.find(part) != std::string::npos; });
}

class RepDrawItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The print state, the run and the editor flag are shared by the whole program, so each
        // test starts from fresh ones whatever ran before it.
        repResetPrintState();
        repPrintRun() = RepPrintRun{};
        repInEditorPaint = false;
    }
    void TearDown() override {
        repResetPrintState();
        repPrintRun() = RepPrintRun{};
        // The overlay tests built on this fixture change ViewTop and MultiSelFlags in the context;
        // left in place they would carry over into later tests.
        repDrawContext() = RepDrawContext{};
    }
    RecordingSurface s;
};

TEST_F(RepDrawItemTest, AnItemOutsideTheZoneReturnsNothingAndPaintsNothing) {
    repPrintRun().DrawingRecords = true;
    // The top of the zone lives in the run and its bottom in the print state, so both have to be
    // set. The item reaches from 3000 to 3600, wholly below a zone of 1000 to 2000.
    repPrintRun().ZoneTop = 1000;
    repPrintState().ZoneBottom = 2000;
    // Text, border and background are all asked for, so that each of them would leave a call if
    // the zone were checked too late.
    ReportArea a = oneItem(kRepItemText, {{"text", "Hello"}, {"linew", "1"}, {"bkcol", "255"}});
    const ItemSize size = DrawItem(s, a, 0, 0, 3000, 2000, 600, "", false, false);
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
    EXPECT_TRUE(s.calls.empty()) << s.Text();
}

// Five characters of 100 twips make 500 by one line of 200. A border of one pixel adds 15 twips
// for its width and 45 for each of two margins: 500 + 15 + 90 = 605 and 200 + 15 + 90 = 305. An
// empty text with a border of two pixels keeps just 30 + 90 = 120 both ways, without the height of
// a line.
TEST_F(RepDrawItemTest, MeasuringPaintsNothingAndGivesTheSize) {
    struct Case {
        const char* name;
        int16_t kind;
        std::vector<std::pair<std::string, std::string>> keys;
        std::string value;
        int32_t w, h;
    };
    for (const Case& c : std::vector<Case>{
             {"text plus the border inset and inner margins", kRepItemText, {{"text", "Hello"}, {"linew", "1"}}, "", 605, 305},
             {"no border: no inner margin", kRepItemText, {{"text", "Hello"}}, "", 500, 200},
             {"a tagged value measured without its tag", kRepItemFormula, {}, std::string("12,50\x07" "col\x07" "255 65280"), 500, 200},
             {"a figure its own box", kRepItemFigure, {{"fig_i", "1"}, {"bkcol", "255"}, {"linew", "1"}}, "", 2000, 600},
             {"an empty text only the inset and margins", kRepItemFormula, {{"linew", "2"}}, "", 120, 120},
         }) {
        SCOPED_TRACE(c.name);
        s.Clear();
        ReportArea a = oneItem(c.kind, c.keys);
        const ItemSize size = DrawItem(s, a, 0, 100, 100, 2000, 600, c.value, false, true);
        EXPECT_EQ(size.width, c.w);
        EXPECT_EQ(size.height, c.h);
        // The painting calls are summed by name instead of asking for an empty list, so a call
        // that paints nothing would not fail the case.
        EXPECT_EQ(countOf(s, "print") + countOf(s, "filledbox") + countOf(s, "line") + countOf(s, "fill") +
                      countOf(s, "frame") + countOf(s, "pset"),
                  0u)
            << s.Text();
    }
}

// A value may end in a tag: byte 7, "col", byte 7, then the background and the text colour with a
// blank between them. These go before the item's own colours, here 7 and 100. A text colour of -1
// falls back to the item's col, but a background of -1 leaves the box unfilled and does not fall
// back to bkcol.
TEST_F(RepDrawItemTest, ColourTagsGiveTheValueItsColours) {
    struct Case {
        const char* name;
        std::string value;
        std::string back;  // the filled box, "" for none
        std::string print;
    };
    // The literals are split after \x07 because a hex escape swallows every hex digit behind it:
    // in one piece, the c of "col" or the digits of "255" would become part of the escape.
    for (const Case& c : std::vector<Case>{
             {"text on background", std::string("12,50\x07" "col\x07" "255 65280"), "col 255", "col 65280 \"12,50\""},
             {"a rule without a text colour keeps col", std::string("x\x07" "col\x07" "255 -1"), "col 255", "col 100 \"x\""},
             {"a rule without a background fills nothing", std::string("x\x07" "col\x07" "-1 65280"), "", "col 65280 \"x\""},
             {"no blank after the tag: drawn whole", std::string("ab\x07" "col\x07" "255"), "col 7", "\"ab\x07"},
         }) {
        SCOPED_TRACE(c.name);
        s.Clear();
        ReportArea a = oneItem(kRepItemFormula, {{"bkcol", "7"}, {"col", "100"}});
        DrawItem(s, a, 0, 0, 0, 2000, 600, c.value, false, false);
        if (c.back.empty()) {
            EXPECT_EQ(countOf(s, "filledbox"), 0u) << s.Text();
        } else {
            // The box is given by its corners and covers the whole item of 2000 x 600, not just
            // the space of the text.
            EXPECT_TRUE(has(s, "filledbox 0 0 2000 600 " + c.back)) << s.Text();
        }
        EXPECT_TRUE(has(s, c.print)) << s.Text();
    }
}

TEST_F(RepDrawItemTest, BordersSkipTheirPartsAndFiguresFrameThemselves) {
    // The item at 100, 200 has its right edge at 100 + 2000 = 2100 and its bottom at 200 + 600 =
    // 800. Part 1 is the right side, so that line alone is missing.
    ReportArea text = oneItem(kRepItemText, {{"text", "T"}, {"linew", "1"}, {"bordercol", "99"}, {"border_skip_part1", "1"}});
    DrawItem(s, text, 0, 100, 200, 2000, 600, "", false, false);
    EXPECT_TRUE(has(s, "line 100 200 2100 200 col 99"));    // top
    EXPECT_FALSE(has(s, "line 2100 200 2100 800 col 99"));  // right: skipped
    EXPECT_TRUE(has(s, "line 100 800 2100 800 col 99"));    // bottom
    EXPECT_TRUE(has(s, "line 100 200 100 800 col 99"));     // left
    EXPECT_EQ(s.DrawWidth, 1);

    s.Clear();
    // A figure uses bkcol and linew for its own shape. If the item's background and border were
    // drawn as well, a round figure would sit in a filled and framed rectangle.
    ReportArea figure = oneItem(kRepItemFigure, {{"fig_i", "1"}, {"bkcol", "255"}, {"linew", "1"}, {"bordercol", "99"}});
    DrawItem(s, figure, 0, 0, 0, 1500, 1500, "", false, false);
    EXPECT_EQ(countOf(s, "filledbox"), 0u) << s.Text();
    EXPECT_EQ(countOf(s, "line"), 0u) << s.Text();
    EXPECT_EQ(countOf(s, "fillrect"), 1u) << s.Text();
    EXPECT_EQ(countOf(s, "framerect"), 1u) << s.Text();
}

// A framed value keeps 45 twips (three screen pixels) off its border past
// the border's own width; an unframed one starts at its corner.
TEST_F(RepDrawItemTest, AFramedValueKeepsAnInnerMarginFromItsBorder) {
    // With linew 1 the text starts at 100 + 15 + 45 = 160 and 200 + 15 + 45 = 260; with linew 0
    // both additions fall away.
    for (const auto& [linew, at] : {std::pair{"1", "160 260"}, {"0", "100 200"}}) {
        SCOPED_TRACE(linew);
        s.Clear();
        ReportArea a = oneItem(kRepItemFormula, {{"linew", linew}, {"bkcol", "-1"}});
        DrawItem(s, a, 0, 100, 200, 2000, 600, "42", false, false);
        // The blank after the place ends the number, so that 200 does not match 2000.
        EXPECT_TRUE(has(s, "print " + std::string(at) + " ")) << s.Text();
    }
}

TEST_F(RepDrawItemTest, DesignModeShowsCaptionsAndSkipsItemsOffTheCanvas) {
    ReportArea formula = oneItem(kRepItemFormula, {{"bkcol", "-1"}});
    // The stored formula is wrapped: its caption is what stands between "*math:" and "*opt:", so
    // 1+2 is shown and not the result 3.
    formula.items[0].text2 = std::string("\x08*math:1+2*opt:");
    DrawItem(s, formula, 0, 0, 0, 2000, 600, "", true, false);
    EXPECT_TRUE(has(s, "\"1+2\"")) << s.Text();
    s.Clear();
    ReportArea text = oneItem(kRepItemText, {{"text", "Hello"}, {"bkcol", "255"}});
    const ItemSize size = DrawItem(s, text, 0, 0, 20000, 2000, 600, "", true, false);  // below the surface
    EXPECT_TRUE(s.calls.empty() || countOf(s, "print") + countOf(s, "filledbox") == 0) << s.Text();
    EXPECT_EQ(size.width, 500);  // still measured
}

TEST_F(RepDrawItemTest, SpecialValuesReadThePageOfTheRun) {
    PrintState& p = repPrintState();
    p.CurrentPage = 2;
    p.PageCount = 7;
    p.SelectedCount = 40;
    p.CurrentRecordNumber = 12;
    // Two columns after a front page: page 2 begins at column page 3.
    ParSet(p.PrintReport.props, "col_n", "1");
    ParSet(p.PrintReport.props, "title_as_front", "1");
    // PageFirstRecord holds the number of records before each column page and PageRecordCount how
    // many the page takes, so the two must agree: 0 + 5 = 5, 5 + 5 = 10, 10 + 4 = 14. Index 0 is
    // the front page, which has no records.
    p.PageFirstRecord = {0, 0, 5, 10, 14};
    p.PageRecordCount = {0, 5, 5, 4, 3};
    ReportItem item;
    ParSet(item.props, "spectext", "fixed");
    struct Case {
        int kind;
        std::string text;
    };
    // Page 2 reads index 3 of both tables, that is 10 records before it and 4 on it. Kind 11 gives
    // the 4, kind 12 the first record 10 + 1 = 11, kind 13 the last one 10 + 4 = 14, and kind 10
    // the place of record 12 on its page, 12 - 10 = 2. Kind 14 hands back the value passed in.
    for (const Case& c : std::vector<Case>{{0, "fixed"},
                                           {1, "3 " + txtGet(1507) + " 7"},
                                           {2, "3"},
                                           {3, "7"},
                                           {7, "40"},
                                           {8, ""},
                                           {9, "12"},
                                           {10, "2"},
                                           {11, "4"},
                                           {12, "11"},
                                           {13, "14"},
                                           {14, "the value"},
                                           {15, ""}}) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(repSpecialValue(c.kind, item, "the value"), c.text);
    }
    EXPECT_FALSE(repSpecialValue(4, item, "").empty());
    p.CurrentPage = 0;  // the front page reads column page 0
    EXPECT_EQ(repSpecialValue(11, item, ""), "0");
}

}  // namespace

namespace {

// Design overlays on the recording surface (15 twips a screen pixel).
class RepOverlayTest : public RepDrawItemTest {};

// The anchor ends at x 1000 and the item starts at 1500, which leaves 500 twips for the connector.
// Both are 600 high, so with firstY 0 their middles are level at 300. The cases give alignx and
// aligny the value 1, the anchor's id.
ReportArea twoItems(const std::vector<std::pair<std::string, std::string>>& second, int32_t firstY = 0) {
    ReportArea a;
    a.id = 3;
    a.formId = -1;
    ReportItem anchor;
    anchor.id = 1;
    anchor.x = 0;
    anchor.y = firstY;
    anchor.width = 1000;
    anchor.height = 600;
    ReportItem item;
    item.id = 2;
    item.kind = kRepItemData;
    item.x = 1500;
    item.y = 0;
    item.width = 900;
    item.height = 600;
    for (const auto& [k, v] : second) ParSet(item.props, k, v);
    a.items = {anchor, item};
    a.itemCount = 2;
    return a;
}

// For alignx the connector joins the middle of the item's left edge, 1500 and 300, to the middle
// of the anchor's right edge. An anchor 300 lower has its middle at 600, and the line then bends
// at 1350, 150 twips before the item. Heights are compared as seen: an anchor at 1000 in a view
// scrolled by 1000 is level again and gets the straight line.
TEST_F(RepOverlayTest, TagsConnectorsPositionsCornersAndSelection) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> keys;
        int32_t anchorY;
        int32_t viewTop;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // For aligny the line runs from above the item's middle, 1500 + 450 = 1950 and 150 twips over
    // its top, to the anchor's bottom at 495. That is 33 whole pixels of 15 twips, just short of
    // the true middle at 500.
    const std::vector<Case> cases = {
        {"variable sizes", {{"varx", "1"}, {"vary", "1"}}, 0, 0, {"\"*w*\"", "\"*h*\""}, {}},
        {"a level anchor: one straight connector and an arrow at the left edge", {{"alignx", "1"}}, 0, 0,
         {"line 1000 330 1000 270 col 200", "line 1000 300 1500 300 col 200"}, {"line 1350 300"}},
        {"a lower anchor: a bent connector", {{"alignx", "1"}}, 300, 0,
         {"line 1350 300 1000 600 col 200", "line 1350 300 1500 300 col 200"}, {}},
        {"a scrolled canvas compares both bottoms on the canvas", {{"alignx", "1"}}, 1000, 1000,
         {"line 1000 300 1500 300 col 200"}, {"line 1350 300"}},
        {"a vertical anchor meets the anchor's bottom centre as seen", {{"aligny", "1"}}, 1000, 1000,
         {"line 525 600 465 600 col 200", "line 1950 -150 495 600 col 200"}, {}},
        {"corner arms are at most 5 pixels", {}, 0, 0,
         {"line 1500 0 1575 0 col 16711680", "line 1500 0 1500 75 col 16711680"}, {}},
        {"multi-selection frame", {{"sel", "1"}}, 0, 0, {"box 1500 0 2400 600 col 255"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.Clear();
        ReportArea a = twoItems(c.keys, c.anchorY);
        RepDrawContext& context = repDrawContext();
        context.ViewTop = c.viewTop;
        // The flags are indexed like the items of the area, so the second belongs to the item
        // drawn. Each case sets both fields anew because the context outlives the pass.
        context.MultiSelFlags = {false, ParGet(a.items[1].props, "sel") == "1"};
        repDrawDesignOverlays(s, a, 1, 1500, 0, 900, 600);
        for (const std::string& p : c.present) EXPECT_TRUE(has(s, p)) << p << "\n" << s.Text();
        for (const std::string& p : c.absent) EXPECT_FALSE(has(s, p)) << p << "\n" << s.Text();
    }
    // A 6-pixel item gets arms of 2 pixels (a third of its width).
    s.Clear();
    ReportArea small = twoItems({});
    repDrawDesignOverlays(s, small, 1, 0, 0, 90, 600);
    EXPECT_TRUE(has(s, "line 0 0 30 0 col 16711680")) << s.Text();
    // Around the area in edit: greys and no corner signs.
    s.Clear();
    // The flag is cleared right after the call so that nothing later is drawn in grey. 9868950 is
    // 150 for red, green and blue alike; 16711680 is full blue, the colour of the corner arms
    // above.
    repInEditorPaint = true;
    ReportArea grey = twoItems({{"alignx", "1"}});
    repDrawDesignOverlays(s, grey, 1, 1500, 0, 900, 600);
    repInEditorPaint = false;
    EXPECT_TRUE(has(s, "col 9868950")) << s.Text();
    EXPECT_FALSE(has(s, "col 16711680")) << s.Text();
}

TEST_F(RepOverlayTest, AnAbsolutePositionIsTold) {
    ReportArea a = twoItems({{"absolutepos", "1"}, {"absoluteposx", "1134"}, {"absoluteposy", "567"}});
    repDrawDesignOverlays(s, a, 1, 1500, 0, 900, 600);
    // The expected text is made with glTwipsToText itself, so the test fixes the order and the
    // separator but not how a number is written.
    EXPECT_TRUE(has(s, "\"ABS POS: " + glTwipsToText(1134, false) + ", " + glTwipsToText(567, true) + "\""))
        << s.Text();
}

}  // namespace
