// Table items and rich-text fields of the item drawing, on the records
// layer's small database: the Person form's "Items" grid (element 7)
// relates the Item form (Title 1, Qty 2). Tables are laid out on the
// recording surface (characters 100 twips wide, lines 200 high, 15 twips a
// pixel); rich text on an image surface, its page pieces compared with the
// renderer's own stops.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

#include "core/partext.h"
#include "core/vbnum.h"
#include "records_db.h"
#include "recsurface.h"
#include "reports/install.h"
#include "reports/repgroup.h"
#include "reports/reppages.h"
#include "reports/repvalues.h"
#include "dialogs/launchers.h"
#include "core/varframe.h"
#include "reports/repdrawarea.h"
#include "reports/repdrawitem.h"
#include "reports/repmodel.h"
#include "reports/repprint.h"
#include "reports/reprichtext.h"
#include "reports/reptable.h"
#include "ui/drawsurface.h"
#include "ui/reptext.h"
#include "ui/richtextbox.h"
#include "ui/rtfrender.h"

namespace {

using namespace kzmtest;

// Fields of a table value text: "", "table_data", rows, columns, then per
// column its width and its cells.
std::string tableValue(const std::vector<std::pair<int32_t, std::vector<std::string>>>& columns) {
    const size_t rows = columns.empty() ? 0 : columns[0].second.size();
    std::string v = std::string("\x08") + "table_data\x08" + std::to_string(rows) + "\x08" + std::to_string(columns.size());
    for (const auto& [width, cells] : columns) {
        v += "\x08" + std::to_string(width);
        for (const std::string& c : cells) v += "\x08" + c;
    }
    return v;
}

bool has(const RecordingSurface& s, const std::string& part) {
    return std::any_of(s.calls.begin(), s.calls.end(), [&](const std::string& c) { return c.find(part) != std::string::npos; });
}

class RepTableTest : public RecordsDbTest {
protected:
    void SetUp() override {
        RecordsDbTest::SetUp();
        repResetPrintState();
        repPrintRun() = RepPrintRun{};
        repDrawContext() = RepDrawContext{};
        area.id = 5;
        area.formId = kPerson;
        ReportItem item;
        item.id = 1;
        item.kind = kRepItemData;
        item.width = 2000;
        item.height = 400;
        for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{
                 {"field", "7"}, {"ts_col_n", "2"}, {"ts_col_id0", "1"}, {"ts_col_id1", "2"},
                 {"ts_col_width1", "1000"}, {"ts_col_width2", "3000"}, {"linespace", "1"}})
            ParSet(item.props, k, v);
        area.items = {item};
        area.itemCount = 1;
    }
    void TearDown() override {
        repResetPrintState();
        repPrintRun() = RepPrintRun{};
        repDrawContext() = RepDrawContext{};
        RecordsDbTest::TearDown();
    }
    ReportItem& item() { return area.items[0]; }
    ItemSize draw(const std::string& value, bool measure = false, bool design = false) {
        return repDrawTableItem(s, area, 0, 0, 0, item().width, value, design, measure, 15);
    }

    ReportArea area;
    RecordingSurface s;
};

TEST_F(RepTableTest, ColumnsFitTheItemUnlessItsWidthVaries) {
    const std::string value = tableValue({{1000, {"x", "y"}}, {3000, {"2", "3"}}});
    // Fitted: 500 and 1500; each row one line plus four pixels.
    ItemSize size = draw(value, true);
    EXPECT_EQ(size.width, 2000);
    EXPECT_EQ(size.height, 2 * (200 + 60));
    EXPECT_FALSE(has(s, "filledbox") || has(s, "print")) << s.Text();  // measuring paints nothing
    s.Clear();
    draw(value);
    EXPECT_TRUE(has(s, "filledbox 0 0 500 260")) << s.Text();
    EXPECT_TRUE(has(s, "filledbox 500 0 2000 260")) << s.Text();
    // The width varies: the columns keep 1000 and 3000.
    ParSet(item().props, "varx", "1");
    size = draw(value, true);
    EXPECT_EQ(size.width, 4000);
    // The item's own keys are left as they were.
    EXPECT_EQ(ParGet(item().props, "varx"), "1");
    EXPECT_EQ(ParGet(item().props, "font"), "");
}

TEST_F(RepTableTest, CellColourTagsPaintTheCell) {
    const std::string value = tableValue({{1000, {"12>COLA>255>COLB>65280"}}, {3000, {"3"}}});
    draw(value);
    EXPECT_TRUE(has(s, "filledbox 0 0 500 260 col 255")) << s.Text();
    EXPECT_TRUE(has(s, "col 65280 \"12\"")) << s.Text();
    EXPECT_FALSE(has(s, "COL")) << s.Text();
}

TEST_F(RepTableTest, HeaderRowNumbersDesignRowsAndMissingElements) {
    ParSet(item().props, "ts_header", "1");
    ParSet(item().props, "ts_col_id0", "-3");
    ParSet(item().props, "ts_col_width-3", "1000");
    const std::string value = tableValue({{1000, {"", ""}}, {3000, {"a", "b"}}});
    ItemSize size = draw(value, true);
    EXPECT_EQ(size.height, 3 * 260);  // the header and two rows
    draw(value);
    for (const char* cell : {"\"N\"", "\"Qty\"", "\"1\"", "\"2\"", "\"a\"", "\"b\""})
        EXPECT_TRUE(has(s, cell)) << cell << "\n" << s.Text();
    // In design mode: the header and one row of element names.
    s.Clear();
    ParSet(item().props, "ts_col_id0", "1");
    ParSet(item().props, "varx", "1");
    size = draw("", true, true);
    EXPECT_EQ(size.height, 2 * 260);
    draw("", false, true);
    EXPECT_TRUE(has(s, "\"Title\"")) << s.Text();
    // An element the related form no longer has shows "?".
    s.Clear();
    ParSet(item().props, "ts_col_id1", "99");
    ParSet(item().props, "ts_col_width99", "3000");
    draw(value);
    EXPECT_TRUE(has(s, "\"?\"")) << s.Text();
}

TEST_F(RepTableTest, TallestCellSetsTheRowAndEmptyTablesMayTakeNoRoom) {
    // Three lines of the 1500-twip column (15 characters a line at most).
    const std::string value = tableValue({{1000, {"x"}}, {3000, {"aaaaaaaaaa bbbbbbbbbb cccccccccc"}}});
    ParSet(item().props, "margin2", "30");
    ParSet(item().props, "margin3", "40");
    const ItemSize size = draw(value, true);
    EXPECT_EQ(size.height, 3 * 200 + 60 + 30 + 40);
    s.Clear();
    draw(value);
    EXPECT_TRUE(has(s, "filledbox 0 0 500 730")) << s.Text();
    // No rows: with ts_header_hide 1 nothing at all; without it width 0.
    ParSet(item().props, "ts_header_hide", "1");
    s.Clear();
    const ItemSize none = draw("nothing here", false);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
    EXPECT_TRUE(s.calls.empty());
    ParSet(item().props, "ts_header_hide", "0");
    EXPECT_EQ(draw("nothing here", true).width, 0);
}

TEST_F(RepTableTest, FooterTablesKeepTheirCellsWhateverZoneThePageLeft) {
    const std::string value = tableValue({{1000, {"x"}}, {3000, {"y"}}});
    repPrintRun().ZoneTop = 500;
    repPrintRun().ZoneHeight = 1000;
    repPrintState().ZoneBottom = 1500;
    repPrintRun().DrawingRecords = false;
    repDrawTableItem(s, area, 0, 0, 9000, item().width, value, false, false, 15);
    EXPECT_TRUE(has(s, "filledbox 0 9000 500 9260")) << s.Text();
}

// ---- Rich text ---------------------------------------------------------------

class RepRichTextTest : public RepTableTest {
protected:
    void SetUp() override {
        RepTableTest::SetUp();
        repInstallHooks();
        ReportItem& field = item();
        field.props.clear();
        ParSet(field.props, "field", "1");
        ParSet(field.props, "vary", "1");
        field.width = 3000;
        field.height = 400;
        std::string lines;
        for (int i = 1; i <= 60; ++i) lines += "Line " + std::to_string(i) + "\\par ";
        rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + lines + "}";
    }
    std::string rtf;
};

TEST_F(RepRichTextTest, AFieldContinuesOverPagePiecesAndGrowsPerPage) {
    ImageSurface image(300, 2000, 96);
    // The whole text's height, and the growth of 300 twips per page of text.
    repPrintState().FreeHeight = 0;
    const int32_t whole = repDrawRichTextItem(image, area, 0, 0, 0, 3000, 400, rtf, false, true, 0).height;
    ASSERT_GT(whole, 3000);
    repPrintState().FreeHeight = static_cast<int32_t>(whole * 0.4);
    EXPECT_EQ(repDrawRichTextItem(image, area, 0, 0, 0, 3000, 400, rtf, false, true, 0).height, whole + 750);

    // Three page pieces of a zone 3000 high: each ends 300 above the zone's
    // bottom and the next goes on where it stopped.
    RepPrintRun& run = repPrintRun();
    PrintState& s = repPrintState();
    run.DrawingRecords = true;
    run.ZoneTop = 0;
    run.ZoneHeight = 3000;
    s.ZoneBottom = 3000;
    s.RichTextStops.clear();
    RichTextBox& box = repRichTextBox();
    int32_t expected = 0;
    for (int32_t piece = 0; piece < 3; ++piece) {
        SCOPED_TRACE(piece);
        s.CurrentColumnPage = piece;
        ImageSurface page(300, 300, 96);
        repDrawRichTextItem(page, area, 0, 0, -2700 * piece, 3000, 400, rtf, false, false, 0);
        QImage check(300, 300, QImage::Format_RGB32);
        check.setDotsPerMeterX(static_cast<int>(std::lround(96 / 0.0254)));
        check.setDotsPerMeterY(static_cast<int>(std::lround(96 / 0.0254)));
        QPainter painter(&check);
        box.SetTextRTF(rtf);
        expected = rtfDrawRange(box, painter, 0, 0, 3000, 2700, expected).value_or(-1);
        EXPECT_EQ(ParGet(s.RichTextStops, repRichTextStopKey(piece, 0)), std::to_string(expected));
        EXPECT_GT(expected, 0);
    }
    // The second piece drawn alone (nothing drawn since the pagination)
    // starts at the first character.
    s.RichTextStops.clear();
    s.CurrentColumnPage = 1;
    ImageSurface alone(300, 300, 96);
    repDrawRichTextItem(alone, area, 0, 0, -2700, 3000, 400, rtf, false, false, 0);
    const std::string first = ParGet(s.RichTextStops, repRichTextStopKey(1, 0));
    s.RichTextStops.clear();
    s.CurrentColumnPage = 0;
    ImageSurface top(300, 300, 96);
    repDrawRichTextItem(top, area, 0, 0, 0, 3000, 400, rtf, false, false, 0);
    EXPECT_EQ(first, ParGet(s.RichTextStops, repRichTextStopKey(0, 0)));
}

TEST_F(RepRichTextTest, OutsideTheRecordZoneAFieldIsDrawnInItsOwnBox) {
    RepPrintRun& run = repPrintRun();
    PrintState& s = repPrintState();
    run.DrawingRecords = false;  // the page footer
    run.ZoneTop = 0;
    run.ZoneHeight = 3000;
    s.CurrentColumnPage = 4;
    ImageSurface image(300, 1200, 96);
    repDrawRichTextItem(image, area, 0, 0, 9000, 3000, 400, rtf, false, false, 0);
    // Drawn from its first character: its stop lies past the first lines.
    EXPECT_GT(vbVal(ParGet(s.RichTextStops, repRichTextStopKey(4, 0))), 0);
    // In design mode the field's name, 300 twips high.
    RecordingSurface rec;
    EXPECT_EQ(repDrawRichTextItem(rec, area, 0, 0, 0, 3000, 400, "", true, false, 0).height, 300);
}

}  // namespace

