// Pagination and page drawing on the recording surface. The areas hold
// items of fixed height; the record area's one value item is as high as
// the record's value text says, so a case lists its record heights. The
// page drawing is checked through a recording item drawer: which area is
// drawn where, with which continuation.
#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "fake_services.h"
#include "recsurface.h"
#include "reports/repdrawarea.h"
#include "reports/repmodel.h"
#include "reports/reppages.h"
#include "reports/repprint.h"
#include "ui/reptext.h"

namespace {

using kzmtest::FakeMessageBox;

// Area id of slot s is 100 + s; its one item is 1000 twips wide and, for
// fixed areas, height twips high. The record area's item is a data item
// growing to its value.
ReportArea fixedArea(int slot, int32_t height) {
    // The id encodes the slot, so a recorded call such as "area 103" shows which slot was drawn.
    ReportArea a;
    a.id = 100 + slot;
    ReportItem item;
    item.id = 1;
    item.kind = slot == kRepSlotRecord ? kRepItemData : kRepItemText;
    item.width = 1000;
    item.height = height;
    if (slot == kRepSlotRecord) ParSet(item.props, "vary", "1");
    a.items = {item};
    a.itemCount = 1;
    a.nextItemId = 2;
    return a;
}

// The cases fill this struct by position, so a new member belongs at the end. In {{25000}, {},
// 1000} the third entry is the title height. The order here (title, header, footer, summary)
// differs from the slot numbers 3, 1, 2, 4 that prepare() gives them.
struct Layout {
    std::vector<int32_t> heights;                                 // records
    std::vector<std::pair<std::string, std::string>> keys;        // report keys
    // Only a negative height leaves the area out; a height of 0 would still create one.
    int32_t title = -1, header = -1, footer = -1, summary = -1;   // -1: no area
    bool recordArea = true;
    std::vector<int32_t> bands;                                   // per record; empty: 0
};

class RepPagesTest : public ::testing::Test {
protected:
    // Print state, print run and draw context are globals shared by all tests, so each test starts
    // from fresh ones.
    void SetUp() override {
        repResetPrintState();
        repPrintRun() = RepPrintRun{};
        RepDrawContext& c = repDrawContext();
        c = RepDrawContext{};
        // A value item measures as high as its value; every drawing is
        // recorded with the area's id and the run's piece numbers.
        c.DrawItem = [this](DrawSurface&, ReportArea& area, int32_t, int32_t x, int32_t y, int32_t w, int32_t h,
                            const std::string& value, bool, bool measure) {
            // Pagination takes record heights from this result: the value "4000" makes a record
            // 4000 high, while an item without a value keeps the height it is passed.
            const int32_t height = value.empty() ? h : static_cast<int32_t>(ccVal(value));
            if (!measure) {
                // Record and continuation numbers are not arguments of the hook. They are read
                // from the globals at the moment of the call, which checks that the page drawing
                // sets them before it draws each piece.
                const PrintState& s = repPrintState();
                calls.push_back("area " + std::to_string(area.id) + " at " + std::to_string(x) + "," +
                                std::to_string(y) +
                                (area.id == 100 ? " rec " + std::to_string(s.CurrentRecordNumber) + " cont " +
                                                      std::to_string(s.ContinuationNumber) +
                                                      (repPrintRun().RecordSplit ? " split" : "")
                                                : ""));
            }
            return ItemSize{w, height};
        };
    }
    void TearDown() override {
        // The hook captures this test object and writes to its calls list. It must leave the
        // global context before the fixture is destroyed, or a later draw would call into a dead
        // object.
        repDrawContext() = RepDrawContext{};
        repResetPrintState();
        repPrintRun() = RepPrintRun{};
    }

    // Sets up the input of PaginateReport and must run before it. It may run repeatedly within one
    // test, but it does not reset the whole print state: results of the last pagination remain
    // until the next one overwrites them.
    void prepare(const Layout& l) {
        PrintState& s = repPrintState();
        // The new template drops the keys and area ids of an earlier layout. PrintAreas entries of
        // slots that are not put again keep their old content, so the area ids decide which slots
        // are in use.
        s.PrintReport = ReportTemplate{};
        // Column positions in the drawing cases follow from this width: two columns start 5000
        // apart, three start at 0, 3333 and 6667. The left margin margin0 shifts the columns
        // without narrowing them.
        ParSet(s.PrintReport.props, "width", "10000");
        for (const auto& [k, v] : l.keys) ParSet(s.PrintReport.props, k, v);
        const auto put = [&s](int slot, int32_t height) {
            if (height < 0) return;
            s.PrintReport.areaIds[static_cast<size_t>(slot)] = 100 + slot;
            s.PrintAreas[static_cast<size_t>(slot)] = fixedArea(slot, height);
        };
        if (l.recordArea) put(kRepSlotRecord, 10);
        put(1, l.header);
        put(2, l.footer);
        put(3, l.title);
        put(4, l.summary);
        s.SelectedCount = static_cast<int32_t>(l.heights.size());
        s.SelectedIds.clear();
        s.RecordValues.clear();
        s.BandModes.clear();
        // The three lists run in parallel, one entry per record. Ids count from 1, and the only
        // value of a record is its height as text, which the DrawItem hook turns back into a
        // number.
        for (size_t i = 0; i < l.heights.size(); ++i) {
            s.SelectedIds.push_back(static_cast<int32_t>(i) + 1);
            s.RecordValues.push_back({std::to_string(l.heights[i])});
            s.BandModes.push_back(i < l.bands.size() ? l.bands[i] : 0);
        }
    }

    // Column pages as "first+count" texts.
    static std::string columnPages() {
        // A split record repeats its index, as in "1+1 1+1 1+1". "0+0" is a front page without
        // records and "2+0" a page for the summary alone. A count of -1 skips the loop and gives
        // an empty text.
        const PrintState& s = repPrintState();
        std::string out;
        for (int32_t c = 0; c < s.ColumnPageCount; ++c)
            out += (out.empty() ? "" : " ") + std::to_string(s.PageFirstRecord[static_cast<size_t>(c)]) + "+" +
                   std::to_string(s.PageRecordCount[static_cast<size_t>(c)]);
        return out;
    }

    RecordingSurface surface;
    std::vector<std::string> calls;
};

// ---- Pagination -----------------------------------------------------------

TEST_F(RepPagesTest, PaginationCases) {
    struct Case {
        const char* name;
        Layout layout;
        // Header and footer reduce this height: 10000 - 1000 - 1500 leaves 7500, so two records of
        // 4000 no longer share a column page.
        int32_t pageHeight;
        const char* columnPages;  // first+count per column page
        // col_n counts the columns beyond the first, so "1" means two. With a front page, three
        // column pages of records then need 1 + 2 = 3 pages. Without a summary area, summaryTop is
        // the end of the last record; a summary that fits lies 60 lower (8000 becomes 8060), and
        // one on its own page starts at 0.
        int32_t columnPageCount, pageCount, summaryTop;
    };
    // A split piece leaves 300 of the column page unused: 10000 - 300 = 9700, and 25000 - 2 * 9700
    // leaves 5600. The next record starts a new column page although 1000 more would fit. Below a
    // title of 1000 the pieces are 8700 and 9700, so the rest is 6600, which is also the expected
    // summaryTop.
    const std::vector<Case> cases = {
        {"two records of 4000 share a column page of 10000",
         {{4000, 4000, 4000}}, 10000, "0+2 2+1", 2, 2, 4000},
        {"one record per page",
         {{4000, 4000, 4000}, {{"one_rec_per_page", "1"}}}, 10000, "0+1 1+1 2+1", 3, 3, 4000},
        {"a record of 25000 is split 9700 / 9700 / rest",
         {{2000, 25000, 1000}}, 10000, "0+1 1+1 1+1 1+1 2+1", 5, 5, 1000},
        {"the first piece below a title of 1000 is 8700",
         {{25000}, {}, 1000}, 10000, "0+1 0+1 0+1", 3, 3, 6600},
        {"FreeHeight 900 splits nothing",
         {{5000, 5000}}, 900, "0+1 1+1", 2, 2, 5000},
        {"each group on a new page",
         {{1000, 1000, 1000}, {{"each_group_on_new_page", "1"}}, -1, -1, -1, -1, true, {6, 6, 6}},
         10000, "0+1 1+1 2+1", 3, 3, 1000},
        {"groups stay together without the key",
         {{1000, 1000, 1000}, {}, -1, -1, -1, -1, true, {6, 6, 6}}, 10000, "0+3", 1, 1, 3000},
        {"front page with two columns: four column pages, three pages",
         {{6000, 6000, 6000}, {{"title_as_front", "1"}, {"col_n", "1"}}, 500}, 10000, "0+0 0+1 1+1 2+1", 4,
         3, 6000},
        {"a summary that does not fit gets a page of its own",
         {{4000, 4000}, {}, -1, -1, -1, 3000}, 10000, "0+2 2+0", 2, 2, 0},
        {"a summary that fits follows the records",
         {{4000, 4000}, {}, -1, -1, -1, 1000}, 10000, "0+2", 1, 1, 8060},
        {"header and footer take their heights from the page",
         {{4000, 4000}, {}, -1, 1000, 1500}, 10000, "0+1 1+1", 2, 2, 4000},
        {"without a record area every record measures 0",
         {{4000, 4000, 4000}, {}, -1, -1, -1, -1, false}, 10000, "0+3", 1, 1, 0},
        {"no records and no front page", {{}}, 10000, "", -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c.layout);
        PaginateReport(surface, c.pageHeight);
        const PrintState& s = repPrintState();
        EXPECT_EQ(columnPages(), c.columnPages);
        EXPECT_EQ(s.ColumnPageCount, c.columnPageCount);
        EXPECT_EQ(s.PageCount, c.pageCount);
        EXPECT_EQ(s.SummaryTop, c.summaryTop);
    }
}

TEST_F(RepPagesTest, PaginationRecordsHeightsOffsetsAndFreeHeight) {
    prepare({{25000}, {{"margin2", "500"}, {"margin3", "400"}}, 1000, 600, 700});
    PaginateReport(surface, 12000);
    const PrintState& s = repPrintState();
    EXPECT_EQ(s.HeaderHeight, 600);
    EXPECT_EQ(s.FooterHeight, 700);
    // This gives 9800. The title is not taken off here; it only moves the first record down, as
    // the offset of 1000 shows.
    EXPECT_EQ(s.FreeHeight, 12000 - 500 - 400 - 600 - 700);
    EXPECT_EQ(s.RecordHeights[0], 25000);
    EXPECT_EQ(s.RecordOffsets[0], 1000);  // below the title
    EXPECT_FALSE(s.SameHeights);
    // Equal records keep SameHeights.
    prepare({{1000, 1000}});
    PaginateReport(surface, 10000);
    EXPECT_TRUE(repPrintState().SameHeights);
    EXPECT_TRUE(repPrintState().RichTextStops.empty());
}

// With col_order set the records fill rows across the columns, and unequal heights such as 1000
// and 2000 raise a yes/no question.
TEST_F(RepPagesTest, AcrossLayoutWithUnequalRecordsIsQuestioned) {
    FakeMessageBox box;
    box.expect("", vbNo);
    prepare({{1000, 2000}, {{"col_order", "1"}, {"col_n", "1"}}});
    PaginateReport(surface, 10000);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].buttons, vbYesNo + vbQuestion);
    // Equal heights ask nothing.
    prepare({{1000, 1000}, {{"col_order", "1"}, {"col_n", "1"}}});
    PaginateReport(surface, 10000);
    // The box keeps its messages, so a count still at 1 means the second pagination asked nothing.
    EXPECT_EQ(box.messages().size(), 1u);
}

// ---- Page drawing -----------------------------------------------------------

TEST_F(RepPagesTest, PageDrawingCases) {
    struct Case {
        const char* name;
        Layout layout;
        // Pages count from 0. Without a front page, page p starts at column page p * columns: with
        // three columns, page 1 shows column pages 3 to 5.
        int32_t page;
        std::vector<std::string> expected;
    };
    // Calls are compared in drawing order: title, records, then header and footer. Each
    // continuation of a split record is drawn higher by the pieces already shown, hence y of 0,
    // -9700 and -19400. The footer top is the page height less the footer, 10000 - 300 = 9700.
    const std::vector<Case> cases = {
        {"columns at x 1000 and 6000 on page 1",
         {{6000, 6000, 6000, 6000}, {{"col_n", "1"}, {"margin0", "1000"}}},
         1,
         {"area 100 at 1000,0 rec 3 cont 0", "area 100 at 6000,0 rec 4 cont 0"}},
        {"a record over column pages 3 to 5 is drawn with continuations 0, 1, 2",
         {{6000, 6000, 6000, 25000}, {{"col_n", "2"}}},
         1,
         {"area 100 at 0,0 rec 4 cont 0 split", "area 100 at 3333,-9700 rec 4 cont 1 split",
          "area 100 at 6667,-19400 rec 4 cont 2 split"}},
        {"the front page shows the title alone",
         {{1000}, {{"title_as_front", "1"}}, 500, 400, 300},
         0,
         {"area 103 at 0,0"}},
        {"after the front page: records, then header and footer",
         {{1000}, {{"title_as_front", "1"}}, 500, 400, 300},
         1,
         {"area 100 at 0,400 rec 1 cont 0", "area 101 at 0,0", "area 102 at 0,9700"}},
        {"on page 0 the title lies below the header and the records below both",
         {{1000, 1000}, {{"margin2", "200"}}, 500, 400},
         0,
         {"area 103 at 0,600", "area 100 at 0,1100 rec 1 cont 0", "area 100 at 0,2100 rec 2 cont 0",
          "area 101 at 0,200"}},
        {"seven records across three columns: rows of three, three and one, then the summary",
         {{1000, 1000, 1000, 1000, 1000, 1000, 1000}, {{"col_n", "2"}, {"col_order", "1"}}, -1, -1, -1, 500},
         0,
         {"area 100 at 0,0 rec 1 cont 0", "area 100 at 3333,0 rec 2 cont 0", "area 100 at 6667,0 rec 3 cont 0",
          "area 100 at 0,1000 rec 4 cont 0", "area 100 at 3333,1000 rec 5 cont 0",
          "area 100 at 6667,1000 rec 6 cont 0", "area 100 at 0,2000 rec 7 cont 0", "area 104 at 0,3060"}},
        {"a page beyond the last draws the fixed areas only",
         {{1000}, {}, -1, 400, 300},
         5,
         {"area 101 at 0,0", "area 102 at 0,9700"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c.layout);
        PaginateReport(surface, 10000);
        // The cases share one fixture, so the calls of the case before must go.
        calls.clear();
        DrawReportPage(surface, c.page, false, 10000);
        EXPECT_EQ(calls, c.expected);
        // Drawing must leave the shared run and state as it found them, even after a split record
        // ended on continuation 2.
        EXPECT_FALSE(repPrintRun().DrawingRecords);
        EXPECT_EQ(repPrintState().ContinuationNumber, 0);
    }
}

TEST_F(RepPagesTest, ColumnHeaderLiesBelowTheTitleAndZoneIsSet) {
    prepare({{1000}, {{"margin2", "200"}, {"margin3", "100"}}, 500, 400, 300});
    PrintState& s = repPrintState();
    // Layout has no column header, so the slot is filled by hand: after prepare(), which replaces
    // the template, and before pagination, which needs the height.
    s.PrintReport.areaIds[kRepSlotColumnHeader] = 105;
    s.PrintAreas[kRepSlotColumnHeader] = fixedArea(kRepSlotColumnHeader, 250);
    PaginateReport(surface, 10000);
    calls.clear();
    DrawReportPage(surface, 0, false, 10000);
    // From the top: margin 200, header 400, title 500 at 600, column header 250 at 1100, records
    // at 1350.
    const std::vector<std::string> expected = {"area 103 at 0,600", "area 100 at 0,1350 rec 1 cont 0",
                                               "area 101 at 0,200", "area 105 at 0,1100", "area 102 at 0,9600"};
    EXPECT_EQ(calls, expected);
    // The zone leaves out the title: it starts at 850, is 8750 high and so ends at 9600, the
    // footer top and ZoneBottom.
    EXPECT_EQ(repPrintRun().ZoneTop, 200 + 400 + 250);
    EXPECT_EQ(repPrintRun().ZoneHeight, 10000 - 200 - 100 - 400 - 300 - 250);
    EXPECT_EQ(s.ZoneBottom, 10000 - 100 - 300);
}

TEST_F(RepPagesTest, PictureSurfaceGetsNoDotAndNoOffset) {
    prepare({{1000}, {{"margin0", "700"}}});
    PaginateReport(surface, 10000);
    // Drops what pagination did on the surface, so that only the page drawing is searched for a
    // printed dot.
    surface.calls.clear();
    calls.clear();
    DrawReportPage(surface, 0, false, 10000);
    for (const std::string& call : surface.calls) EXPECT_EQ(call.find("\".\""), std::string::npos) << call;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "area 100 at 700,0 rec 1 cont 0");
}

}  // namespace
