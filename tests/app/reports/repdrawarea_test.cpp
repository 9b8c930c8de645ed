// Area layout on the recording surface: every item call of DrawArea goes to
// a recording item drawer, so positions, growth, anchors, bands, the group
// view, absolute positions, measuring and design mode are compared as
// text. Then the zone clipping of split records.
#include <gtest/gtest.h>

#include "core/partext.h"
#include "recsurface.h"
#include "reports/repdrawarea.h"
#include "reports/repmodel.h"
#include "reports/repprint.h"
#include "ui/reptext.h"

namespace {

// A short form of a report item for the case tables. The keys go into the item's props; besides
// the real ones, "mw" and "mh" tell the recording drawer which size to report.
struct Item {
    int16_t kind;
    int32_t x, y, w, h;
    std::vector<std::pair<std::string, std::string>> keys;
};

// An area (id 7) of the items, ids 1, 2, 3 ... in order.
ReportArea makeArea(const std::vector<Item>& items) {
    ReportArea a;
    a.id = 7;
    for (const Item& it : items) {
        ReportItem r;
        // Ids start at 1 while positions start at 0, so an anchor key of "1" names the item at
        // position 0.
        r.id = static_cast<int32_t>(a.items.size()) + 1;
        r.kind = it.kind;
        r.x = it.x;
        r.y = it.y;
        r.width = it.w;
        r.height = it.h;
        for (const auto& [k, v] : it.keys) ParSet(r.props, k, v);
        a.items.push_back(r);
    }
    // The count has to match the list: DrawArea draws nothing when itemCount is larger than the
    // number of items, as a later test checks.
    a.itemCount = static_cast<int16_t>(a.items.size());
    a.nextItemId = a.itemCount + 1;
    return a;
}

class RepDrawAreaTest : public ::testing::Test {
protected:
    // The print state, the run and the drawing context are shared by the whole process, so each
    // test starts from empty ones and then puts in its own item drawer.
    void SetUp() override {
        repResetPrintState();
        repPrintRun() = RepPrintRun{};
        RepDrawContext& c = repDrawContext();
        c = RepDrawContext{};
        // Measures an item as its keys "mw" and "mh" say (else its box) and
        // records every call.
        c.DrawItem = [this](DrawSurface&, ReportArea& area, int32_t i, int32_t x, int32_t y, int32_t w, int32_t h,
                            const std::string& value, bool design, bool measure) {
            const ReportItem& item = area.items[static_cast<size_t>(i)];
            // A recorded call reads like 'draw 0 1000,2000 1550x200 "v1"': item position, place,
            // size, then the value if there is one, and " design" in design mode.
            calls.push_back(std::string(measure ? "measure " : "draw ") + std::to_string(i) + " " +
                            std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                            std::to_string(h) + (value.empty() ? "" : " \"" + value + "\"") +
                            (design ? " design" : ""));
            // A missing or zero key falls back to the size passed in, so an item without "mw" and
            // "mh" neither grows nor shrinks.
            const int32_t mw = ParGetNum(item.props, "mw"), mh = ParGetNum(item.props, "mh");
            return ItemSize{mw > 0 ? mw : w, mh > 0 ? mh : h};
        };
    }
    void TearDown() override {
        // The context holds a lambda that captures this fixture, so it is cleared before the
        // fixture is destroyed.
        repDrawContext() = RepDrawContext{};
        repResetPrintState();
        repPrintRun() = RepPrintRun{};
    }
    std::string draws() const {
        std::string s;
        // Measuring calls are left out, since the layout may measure items before it draws them
        // and the cases compare just what is drawn.
        for (const std::string& c : calls)
            if (c.rfind("draw ", 0) == 0) s += c + "\n";
        return s;
    }
    // The default id 7 is the one makeArea gives, which makes the tested area the record area of
    // the print report, the one the group lines belong to.
    void groupLines(const char* line0, const char* line1, int32_t recordAreaId = 7) {
        ReportTemplate& r = repPrintState().PrintReport;
        ParSet(r.props, "group_line0", line0);
        ParSet(r.props, "group_line1", line1);
        r.areaIds[kRepSlotRecord] = recordAreaId;
    }

    RecordingSurface surface;
    std::vector<std::string> calls;
};

TEST_F(RepDrawAreaTest, LayoutCases) {
    struct Case {
        const char* name;
        std::vector<Item> items;
        const char* line0;
        const char* line1;
        bool showGroups;
        // Selects which bands between the group lines are drawn: in these cases 1 draws the middle
        // one and 6 draws all three.
        int32_t band;
        bool design;
        std::string expected;
        // Width and height reached by the items, measured from the area's origin and not from the
        // surface, so 1000 and 2000 do not enter into them.
        std::pair<int32_t, int32_t> extents;
    };
    // Two cases traced. Anchored item: the width 1500 plus margins 20 and 30 is 1550, the designed
    // gap 1100 - 1000 = 100 is kept, so item 1 starts at 1000 + 1650 = 2650. Group view: the
    // hidden band from 500 to 1000 is closed, so the item at 1200 moves to 700 and is drawn at
    // 2700. An absolute item still counts in the extents with its designed place, 100 + 500 and
    // 100 + 200.
    const std::vector<Case> cases = {
        {"a negative y is drawn at 0",
         {{kRepItemText, 100, -50, 500, 200, {}}}, "", "", false, 0, false,
         "draw 0 1100,2000 500x200\n", {600, 200}},
        {"an anchored item keeps its gap after its anchor grows",
         {{kRepItemData, 0, 0, 1000, 200, {{"varx", "1"}, {"mw", "1500"}, {"margin0", "20"}, {"margin1", "30"}}},
          {kRepItemText, 1100, 0, 400, 200, {{"alignx", "1"}}}},
         "", "", false, 0, false,
         "draw 0 1000,2000 1550x200 \"v1\"\ndraw 1 2650,2000 400x200\n", {2050, 200}},
        {"a chain C to B to A",
         {{kRepItemData, 0, 0, 1000, 200, {{"vary", "1"}, {"mh", "700"}}},
          {kRepItemText, 0, 300, 500, 200, {{"aligny", "1"}}},
          {kRepItemText, 0, 600, 500, 200, {{"aligny", "2"}}}},
         "", "", false, 0, false,
         "draw 0 1000,2000 1000x700 \"v1\"\ndraw 1 1000,2800 500x200\ndraw 2 1000,3100 500x200\n", {1000, 1300}},
        {"band mode 1 draws the middle band moved up by line0",
         {{kRepItemText, 0, 100, 500, 200, {}}, {kRepItemText, 0, 600, 500, 200, {}},
          {kRepItemText, 0, 1200, 500, 200, {}}},
         "500", "1000", false, 1, false, "draw 1 1000,2100 500x200\n", {500, 300}},
        {"band mode 6 draws every band",
         {{kRepItemText, 0, 100, 500, 200, {}}, {kRepItemText, 0, 600, 500, 200, {}},
          {kRepItemText, 0, 1200, 500, 200, {}}},
         "500", "1000", false, 6, false,
         "draw 0 1000,2100 500x200\ndraw 1 1000,2600 500x200\ndraw 2 1000,3200 500x200\n", {500, 1400}},
        {"nothing above line0 moves everything up even with band mode 0",
         {{kRepItemText, 0, 600, 500, 200, {}}, {kRepItemText, 0, 1200, 500, 200, {}}},
         "500", "1000", false, 0, false, "draw 0 1000,2100 500x200\ndraw 1 1000,2700 500x200\n", {500, 900}},
        {"the group view hides the middle band and closes the gap",
         {{kRepItemText, 0, 100, 500, 200, {}}, {kRepItemText, 0, 600, 500, 200, {}},
          {kRepItemText, 0, 1200, 500, 200, {}}},
         "500", "1000", true, 0, false, "draw 0 1000,2100 500x200\ndraw 2 1000,2700 500x200\n", {500, 900}},
        {"an absolute position ignores the origin",
         {{kRepItemText, 100, 100, 500, 200, {{"absolutepos", "1"}, {"absoluteposx", "50"}, {"absoluteposy", "70"}}}},
         "", "", false, 0, false, "draw 0 50,70 500x200\n", {600, 300}},
        {"in design mode an absolute item stays where designed, nothing grows, no value",
         {{kRepItemData, 100, 100, 500, 200,
           {{"absolutepos", "1"}, {"absoluteposx", "50"}, {"absoluteposy", "70"}, {"varx", "1"}, {"mw", "900"}}}},
         "", "", true, 0, true, "draw 0 1100,2100 500x200 design\n", {600, 300}},
        {"an item anchored to itself is unanchored",
         {{kRepItemText, 300, 0, 500, 200, {{"alignx", "1"}}}}, "", "", false, 0, false,
         "draw 0 1300,2000 500x200\n", {800, 200}},
        {"a cycle leaves the item met again unanchored",
         {{kRepItemText, 300, 0, 500, 200, {{"alignx", "2"}}}, {kRepItemText, 1000, 0, 500, 200, {{"alignx", "1"}}}},
         "", "", false, 0, false, "draw 0 1300,2000 500x200\ndraw 1 2000,2000 500x200\n", {1500, 200}},
        {"an anchor naming no item resolves against item 0",
         {{kRepItemText, 0, 0, 500, 200, {}}, {kRepItemText, 600, 0, 500, 200, {{"alignx", "99"}}}},
         "", "", false, 0, false, "draw 0 1000,2000 500x200\ndraw 1 1600,2000 500x200\n", {1100, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        groupLines(c.line0, c.line1);
        repDrawContext().ShowGroups = c.showGroups;
        ReportArea area = makeArea(c.items);
        // The origin of 1000, 2000 differs in x and y, so a swapped or forgotten offset shows in
        // the expected text.
        const auto extents = DrawArea(surface, area, 1000, 2000, {"v1", "v2"}, c.design, false, c.band);
        EXPECT_EQ(draws(), c.expected);
        EXPECT_EQ(extents, c.extents);
        // Growth and anchors stay in the working copy; the caller's area
        // keeps only the clamping.
        for (size_t i = 0; i < c.items.size(); ++i) {
            // The y of -50 in the first case becomes 0 in the caller's area too, while the grown
            // width of an anchored case must not appear there.
            EXPECT_EQ(area.items[i].x, std::max(c.items[i].x, 0));
            EXPECT_EQ(area.items[i].y, std::max(c.items[i].y, 0));
            EXPECT_EQ(area.items[i].width, c.items[i].w);
        }
        // Measuring gives the same extents and draws nothing.
        calls.clear();
        // The same area is used a second time, which works because the first call left no growth
        // or moved positions in it.
        EXPECT_EQ(DrawArea(surface, area, 1000, 2000, {"v1", "v2"}, c.design, true, c.band), c.extents);
        EXPECT_EQ(draws(), "");
    }
}

TEST_F(RepDrawAreaTest, AChainIsResolvedOnceAndMemoised) {
    ReportArea area = makeArea({{kRepItemText, 0, 0, 1000, 200, {}},
                                {kRepItemText, 1100, 0, 500, 200, {{"alignx", "1"}}},
                                {kRepItemText, 1700, 0, 500, 200, {{"alignx", "2"}}}});
    // Measuring is enough here, because the anchors are resolved in the context's working copy
    // whether or not anything is drawn.
    DrawArea(surface, area, 0, 0, {}, false, true, 0);
    const ReportArea& w = repDrawContext().Working;
    // An emptied key marks an item as resolved. Nothing grew, so item 2 keeps its designed 1700.
    EXPECT_EQ(ParGet(w.items[1].props, "alignx"), "");
    EXPECT_EQ(ParGet(w.items[2].props, "alignx"), "");
    EXPECT_EQ(w.items[2].x, 1700);
    // Resolved again, a memoised item reads its stored place.
    repDrawContext().Working.items[1].x = 5000;
    int32_t x = 0, y = 0;
    // Had the anchor been worked out again, x would be 1100; getting the planted 5000 proves that
    // the stored place is read.
    repResolveAnchors(1, "x", x, y);
    EXPECT_EQ(x, 5000);
}

TEST_F(RepDrawAreaTest, ValuesFollowTheValueItemsOfEveryItem) {
    // More items than the editor allows (a paste): the last still gets its value.
    std::vector<Item> items;
    // Formula items sit at the even positions and take a value; the text items between them take
    // none, so ordinals and positions drift apart.
    for (int i = 0; i < kRepMaxItems + 3; ++i) items.push_back({i % 2 ? kRepItemText : kRepItemFormula, 0, 0, 10, 10, {}});
    ReportArea area = makeArea(items);
    std::vector<std::string> values;
    // One value for each formula item, given an even kRepMaxItems. Were it 10, there would be 13
    // items with formulas at 0, 2 up to 12, which makes 13 / 2 + 1 = 7 values, the last one for
    // position 12.
    for (int i = 0; i < (kRepMaxItems + 3) / 2 + 1; ++i) values.push_back("n" + std::to_string(i + 1));
    DrawArea(surface, area, 0, 0, values, false, false, 0);
    const std::vector<int32_t>& ordinals = repDrawContext().Ordinals;
    EXPECT_EQ(repValueListEntry(values, ordinals, 0), "n1");
    EXPECT_EQ(repValueListEntry(values, ordinals, 1), "");
    EXPECT_EQ(repValueListEntry(values, ordinals, kRepMaxItems + 2), "n" + std::to_string(values.size()));
    EXPECT_EQ(calls.back(), "draw " + std::to_string(kRepMaxItems + 2) + " 0,0 10x10 \"n" +
                                std::to_string(values.size()) + "\"");
    // A short item list draws nothing.
    calls.clear();
    // The count now claims one item more than the list holds; DrawArea has to notice this before
    // it reads past the end.
    area.itemCount = static_cast<int16_t>(area.items.size() + 1);
    EXPECT_EQ(DrawArea(surface, area, 0, 0, values, false, false, 0), std::make_pair(0, 0));
    EXPECT_TRUE(calls.empty());
}

TEST_F(RepDrawAreaTest, ContinuedRecordsMoveUpAndClipToTheZone) {
    RepPrintRun& run = repPrintRun();
    // The zone reaches from 1000 to 5000, and continuation number 1 means the second piece of a
    // record. Each later piece repeats a strip of 300 twips, so it moves up by 3700 for each
    // piece, not by the full 4000.
    run.DrawingRecords = true;
    run.ZoneTop = 1000;
    run.ZoneHeight = 4000;
    repPrintState().ZoneBottom = 5000;
    repPrintState().ContinuationNumber = 1;
    ReportArea area = makeArea({{kRepItemText, 0, 4500, 500, 200, {}}});
    DrawArea(surface, area, 0, 1000, {}, false, false, 0);
    EXPECT_EQ(draws(), "draw 0 0,1800 500x200\n");  // 4500 - (4000 - 300)

    struct Clip {
        const char* name;
        double y, h;
        int32_t continuation;
        bool drawn;
        double outY, outH;
    };
    // Two cases traced: a box from 800 to 1300 loses the 200 above the zone and becomes 1000 with
    // height 300; one from 4800 to 5300 keeps 200. In a later piece the strip from 1000 to 1300 is
    // taken, so a box ending at 1200 is not drawn, though its numbers come back unchanged.
    for (const Clip& c : std::vector<Clip>{{"inside", 2000, 500, 0, true, 2000, 500},
                                           {"above the zone", 800, 500, 0, true, 1000, 300},
                                           {"below the zone", 4800, 500, 0, true, 4800, 200},
                                           {"wholly above", 200, 500, 0, false, 1000, 0},
                                           {"wholly below", 5200, 500, 0, false, 5200, 0},
                                           {"in the repeated strip of a later piece", 1000, 200, 1, false, 1000, 200}}) {
        SCOPED_TRACE(c.name);
        repPrintState().ContinuationNumber = c.continuation;
        double y = 0, h = 0;
        // With the last argument true, y comes back as passed in, without clipping, even for the
        // boxes outside the zone.
        repClipToZone(y, h, c.y, c.h, true);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(repClipToZone(y, h, c.y, c.h, false), c.drawn);
        EXPECT_EQ(y, c.outY);
        EXPECT_EQ(h, c.outH);
    }
    // The clamping applies while a record is split. In the first piece the limits are the zone's
    // own, 1000 and 5000; in a later piece the upper limit drops below the repeated strip, to 1000
    // + 300 = 1300.
    run.RecordSplit = true;
    repPrintState().ContinuationNumber = 0;
    EXPECT_EQ(repClampToZone(900), 1000);
    EXPECT_EQ(repClampToZone(6000), 5000);
    repPrintState().ContinuationNumber = 2;
    EXPECT_EQ(repClampToZone(1200), 1300);
    EXPECT_EQ(repClampToZone(2000), 2000);
    // Without a split the same 900 that was raised to 1000 above passes unchanged.
    run.RecordSplit = false;
    EXPECT_EQ(repClampToZone(900), 900);
}

}  // namespace
