// Pagination and page drawing (see reppages.h).
#include "reppages.h"

#include <algorithm>
#include <cmath>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/help.h"
#include "repdrawarea.h"
#include "repmodel.h"
#include "repprint.h"
#include "ui/drawsurface.h"
#include "ui/reptext.h"

namespace {

constexpr int32_t kPieceGap = 300;    // what a split record leaves free at a column page's bottom
constexpr int32_t kSummaryGap = 60;   // room between the last record and the summary (4 screen pixels)
constexpr int32_t kMinSplitHeight = 1000;

// In the default rounding mode a half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
int32_t pgRound(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

int32_t pgReportNumber(const char* key) { return pgRound(ccVal(ParGet(repPrintState().PrintReport.props, key))); }

bool pgHasArea(int slot) { return repPrintState().PrintReport.areaIds[static_cast<size_t>(slot)] != -1; }

const std::vector<std::string>& pgFixedValues(int slot) { return repPrintState().FixedValues[static_cast<size_t>(slot)]; }

// Draws (or measures) the area of slot; returns the bottom extent.
int32_t pgDrawSlot(DrawSurface& surface, int slot, double x, double y, const std::vector<std::string>& values,
                 bool measure, int32_t bandMode) {
    // An empty slot has height 0, so callers can add up heights without asking first whether the
    // area exists.
    if (!pgHasArea(slot)) return 0;
    ReportArea& area = repPrintState().PrintAreas[static_cast<size_t>(slot)];
    return DrawArea(surface, area, x, y, values, false, measure, bandMode).second;
}

// The page table entry of column page c, growing the table as pagination
// moves on (always at least 100 free entries).
void pgEnsurePage(int32_t c) {
    PrintState& s = repPrintState();
    if (c < 0) return;
    const auto want = static_cast<size_t>(c) + 100;
    // Grows past what is asked, to spare a resize at every new column page: with 200 entries, c =
    // 150 wants 250 and the tables grow to 350. New entries hold 0.
    if (s.PageFirstRecord.size() < want) {
        s.PageFirstRecord.resize(want + 100, 0);
        s.PageRecordCount.resize(want + 100, 0);
    }
}

// Reads 0 outside the table, so a column page past its end looks like one without records and the
// drawing needs no range check of its own.
int32_t pgTableAt(const std::vector<int32_t>& v, int32_t c) {
    return c >= 0 && static_cast<size_t>(c) < v.size() ? v[static_cast<size_t>(c)] : 0;
}

}  // namespace

// Kept at 1 or more because the page arithmetic divides by it: col_n = 0 gives one column, col_n =
// 2 gives three.
int32_t repColumnCount() { return std::max<int32_t>(1, pgReportNumber("col_n") + 1); }

int32_t repFrontPages() { return ParGet(repPrintState().PrintReport.props, "title_as_front") == "1" ? 1 : 0; }

// One pass over the records fills the tables. j is the open column page, count its records so far,
// used the height taken on it and widest the lowest extent on the current page. A column page's
// count is written when it closes, that of the last one after the loop. The report, its areas and
// the record values must already be in the print state, since measuring reads them.
void PaginateReport(DrawSurface& surface, int32_t pageHeight) {
    PrintState& s = repPrintState();
    const std::string& props = s.PrintReport.props;
    // 1. The report's keys.
    const int32_t columns = repColumnCount();
    const int32_t eachGroup = ParGetNum(props, "each_group_on_new_page");
    const int32_t front = repFrontPages();
    const bool onePerPage = ParGet(props, "one_rec_per_page") == "1";
    const int32_t top = pgReportNumber("margin2"), bottom = pgReportNumber("margin3");
    // Column pages are numbered through all pages, and a front page takes number 0 alone. With
    // front = 1 and columns = 3, column pages 1 to 3 make up page 1, and 4 begins page 2: 1 + (4 -
    // 1) / 3 = 2.
    const auto beginsPage = [front, columns](int32_t c) { return c >= front && (c - front) % columns == 0; };
    const auto pageOf = [front, columns](int32_t c) { return c < front ? 0 : front + (c - front) / columns; };

    // 2. Start over.
    s.ColumnPageCount = front;
    s.RichTextStops.clear();
    s.PageFirstRecord.assign(200, 0);
    s.PageRecordCount.assign(200, 0);

    // 3, 4. The fixed heights and what is left for records.
    s.HeaderHeight = pgDrawSlot(surface, kRepSlotPageHeader, 0, 0, pgFixedValues(kRepSlotPageHeader), true, 0);
    s.FooterHeight = pgDrawSlot(surface, kRepSlotPageFooter, 0, 0, pgFixedValues(kRepSlotPageFooter), true, 0);
    s.ColumnHeaderHeight = pgDrawSlot(surface, kRepSlotColumnHeader, 0, 0, pgFixedValues(kRepSlotColumnHeader), true, 0);
    s.FreeHeight = pageHeight - top - bottom - s.HeaderHeight - s.FooterHeight - s.ColumnHeaderHeight;
    const int32_t free = s.FreeHeight;

    // 5, 6. The records.
    int32_t j = front, used = 0, count = 0, widest = 0, k = 0, titleHeight = 0;
    s.SameHeights = true;
    const auto n = static_cast<size_t>(std::max(0, s.SelectedCount));
    s.RecordHeights.assign(n, 0);
    s.RecordOffsets.assign(n, 0);
    for (int32_t i = 0; i < s.SelectedCount; ++i) {
        const auto at = static_cast<size_t>(i);
        ++k;
        // Goes from 50 to just under 95: index 100 of 200 records gives 72.5, which rounds to 72.
        repProgress(static_cast<int16_t>(pgRound(static_cast<double>(i) / s.SelectedCount * 45 + 50)));
        // Stopping leaves the loop but not the function: the steps below still run, so the tables
        // describe the records laid out so far.
        if (repStopAsked()) break;
        if (i == 0 && pgHasArea(kRepSlotTitle) && front == 0) {
            titleHeight = pgDrawSlot(surface, kRepSlotTitle, 0, 0, pgFixedValues(kRepSlotTitle), true, 0);
            used = titleHeight;
        }
        const int32_t band = at < s.BandModes.size() ? s.BandModes[at] : 0;
        static const std::vector<std::string> kNoValues;
        int32_t h = pgDrawSlot(surface, kRepSlotRecord, 0, 0, at < s.RecordValues.size() ? s.RecordValues[at] : kNoValues,
                             true, band);
        s.RecordHeights[at] = h;
        if (i > 0 && h != s.RecordHeights[at - 1]) s.SameHeights = false;

        // The test on count keeps an empty column page open, so a record higher than the whole
        // zone leaves no blank one before it. With free = 10000 and used = 9000, a record of 1500
        // moves on if others stand before it.
        const bool full = used + h > free && count > 0;
        const bool groupStart = (band & 2) != 0 && count > 0 && eachGroup == 1;
        if (full || (onePerPage && i > 0) || groupStart) {
            pgEnsurePage(j);
            s.PageRecordCount[static_cast<size_t>(j)] = count;
            ++j;
            if (beginsPage(j)) {
                widest = 0;
                k = 0;
            }
            count = 0;
            used = 0;
            if (j < columns) used = titleHeight;  // the first page's other columns start below the title
        }
        s.RecordOffsets[at] = used;
        widest = std::max(widest, used + h);

        // The column page has no records here, since a record higher than free has just closed any
        // that had. The minimum keeps free - kPieceGap above 700, a positive divisor for the piece
        // count.
        if (h > free && free > kMinSplitHeight) {
            // The record is split into column-page pieces.
            s.SameHeights = false;
            const int32_t first = free - used - kPieceGap;
            pgEnsurePage(j);
            if (count == 0) s.PageFirstRecord[static_cast<size_t>(j)] = i;
            s.PageRecordCount[static_cast<size_t>(j)] = count + 1;
            ++j;
            if (beginsPage(j)) widest = 0;
            // With free = 10000, used = 0 and h = 25000, first is 9700 and parts is 15300 / 9700 +
            // 1 = 2. The loop then enters one middle piece of 9700, and the remaining 5600 are the
            // last piece, which is entered after this block like an ordinary record.
            const int32_t parts = (h - first) / (free - kPieceGap) + 1;
            for (int32_t p = 0; p <= parts - 2; ++p) {
                pgEnsurePage(j);
                s.PageFirstRecord[static_cast<size_t>(j)] = i;
                s.PageRecordCount[static_cast<size_t>(j)] = 1;
                ++j;
                if (beginsPage(j)) widest = (h - first) - (p + 1) * (free - kPieceGap);
            }
            count = 0;
            used = 0;
            h = free;  // the last piece fills its column page
        }
        pgEnsurePage(j);
        if (count == 0) s.PageFirstRecord[static_cast<size_t>(j)] = i;
        ++count;
        used += h;
    }

    // 7. The across layout needs records of one height.
    if (pgReportNumber("col_order") == 1 && !s.SameHeights && columns > 1 && s.SelectedCount > 1) {
        if (suMsgBox(txtGet(1571), vbYesNo + vbQuestion) == vbYes) suShowHelp("rs_options.htm");
    }

    // 8, 9. Column pages and pages.
    if (count > 0) {
        s.PageRecordCount[static_cast<size_t>(j)] = count;
        // j is the index of the column page still open, hence the + 1. With front = 1, columns = 3
        // and j = 5, pageOf gives 1 + 4 / 3 = 2, so there are 3 pages.
        s.ColumnPageCount = j + 1;
        s.PageCount = pageOf(j) + 1;
    } else {
        s.ColumnPageCount = j - 1;
        s.PageCount = s.ColumnPageCount;
    }

    // 10. The summary, below the lowest record of the last page or on a
    //     page of its own.
    int32_t summaryTop = widest;
    if (pgHasArea(kRepSlotSummary)) {
        // The summary starts below the last record's bottom border, never
        // over it.
        if (summaryTop > 0) summaryTop += kSummaryGap;
        const int32_t height = pgDrawSlot(surface, kRepSlotSummary, 0, 0, pgFixedValues(kRepSlotSummary), true, 0);
        const int32_t firstHeight = s.RecordHeights.empty() ? 0 : s.RecordHeights[0];
        const bool ownPage = pgReportNumber("col_order") == 0 || !s.SameHeights ||
                             (k / columns + 1) * firstHeight + height > free;
        if (summaryTop + height > free && count > 0 && ownPage) {
            ++s.ColumnPageCount;
            ++s.PageCount;
            pgEnsurePage(s.ColumnPageCount - 1);
            // The count of 0 matters because this entry can fall among the columns of the page
            // before. With front = 0, three columns and j = 3, entry 4 belongs to page 1 and draws
            // no record there, while page 2 would start at 6, past the last entry, and so shows
            // the summary without records.
            s.PageFirstRecord[static_cast<size_t>(s.ColumnPageCount - 1)] = s.SelectedCount;
            s.PageRecordCount[static_cast<size_t>(s.ColumnPageCount - 1)] = 0;
            summaryTop = 0;
        }
    }
    s.SummaryTop = summaryTop;
}

// PaginateReport must have run first with the same pageHeight: the record zone is worked out again
// here from the heights it measured, and the stored offsets fit that zone alone.
void DrawReportPage(DrawSurface& surface, int32_t page, bool noOffset, int32_t pageHeight) {
    PrintState& s = repPrintState();
    RepPrintRun& run = repPrintRun();
    // 1, 2. Front page and margins.
    const int32_t front = repFrontPages();
    run.PageTouched = false;
    s.CurrentPage = page;
    const int32_t top = pgReportNumber("margin2"), bottom = pgReportNumber("margin3");
    double left = pgReportNumber("margin0");
    // 3. The printer's unprintable left edge.
    if (surface.IsPrinter() && !noOffset) {
        if (const auto* printer = dynamic_cast<const PrinterSurface*>(&surface)) left += printer->LeftOffset();
    }
    // 4. The record zone.
    run.ZoneHeight = pageHeight - top - bottom - s.HeaderHeight - s.FooterHeight - s.ColumnHeaderHeight;
    s.ZoneBottom = pageHeight - bottom - s.FooterHeight;
    run.ZoneTop = top + s.HeaderHeight + s.ColumnHeaderHeight;
    // 5. A page is started by the job itself: nothing is drawn to mark it
    // (a marker text would be extracted from a PDF with the page's text).
    // 6. The front page holds the title alone.
    if (front == 1 && page <= 0) {
        pgDrawSlot(surface, kRepSlotTitle, left, top, pgFixedValues(kRepSlotTitle), false, 0);
        return;
    }
    // 7a. The title on the first page.
    int32_t titleHeight = 0;
    if (page == 0 && front == 0)
        titleHeight = pgDrawSlot(surface, kRepSlotTitle, left, top + s.HeaderHeight, pgFixedValues(kRepSlotTitle), false, 0);
    // 7b. The column pages of this page.
    run.DrawingRecords = true;
    const int32_t columns = repColumnCount();
    // With front = 1 and columns = 2, page 3 has column pages 5 and 6. On a page beyond the last,
    // first is greater than last and the loops below draw no records.
    const int32_t first = (page - front) * columns + front;
    const int32_t last = std::min(first + columns - 1, s.ColumnPageCount - 1);
    const double columnWidth = ccVal(ParGet(s.PrintReport.props, "width")) / columns;
    static const std::vector<std::string> kNoValues;
    const auto valuesOf = [&s](int32_t r) -> const std::vector<std::string>& {
        return static_cast<size_t>(r) < s.RecordValues.size() ? s.RecordValues[static_cast<size_t>(r)] : kNoValues;
    };
    const auto offsetOf = [&s](int32_t r) { return pgTableAt(s.RecordOffsets, r); };
    const bool lastPage = page == s.PageCount - 1;
    if (pgReportNumber("col_order") == 1 && s.SameHeights) {
        // 7c. Across then down: rows of equal records.
        int32_t startRecord = -1, endRecord = -2;
        for (int32_t c = first; c <= last; ++c) {
            const int32_t count = pgTableAt(s.PageRecordCount, c);
            if (count <= 0) continue;
            if (startRecord < 0) startRecord = pgTableAt(s.PageFirstRecord, c);
            endRecord = pgTableAt(s.PageFirstRecord, c) + count - 1;
        }
        // On a first page that carries the title this offset is the title's height, which moves
        // the rows below it.
        const int32_t base = startRecord >= 0 ? offsetOf(startRecord) : 0;
        const int32_t rowHeight = pgTableAt(s.RecordHeights, 0);
        int32_t column = 0, row = 0;
        for (int32_t r = std::max(0, startRecord); r <= endRecord && r < s.SelectedCount; ++r) {
            s.CurrentRecordNumber = r + 1;
            pgDrawSlot(surface, kRepSlotRecord, left + column * columnWidth, run.ZoneTop + base + row * rowHeight,
                     valuesOf(r), false, 0);
            if (++column == columns) {
                column = 0;
                ++row;
            }
        }
        if (lastPage) {
            // A row begun but not filled still takes its height: 10 records in 3 columns leave row
            // = 3 and column = 1, so the summary starts 4 rows and the gap below base.
            if (column > 0) ++row;
            const int32_t below = row > 0 ? kSummaryGap : 0;
            pgDrawSlot(surface, kRepSlotSummary, left, run.ZoneTop + base + row * rowHeight + below,
                     pgFixedValues(kRepSlotSummary), false, 0);
        }
    } else {
        // 7d. Down then across, column page by column page.
        for (int32_t c = first; c <= last; ++c) {
            s.CurrentColumnPage = c;
            const int32_t from = pgTableAt(s.PageFirstRecord, c), count = pgTableAt(s.PageRecordCount, c);
            for (int32_t r = from; r < from + count && r < s.SelectedCount; ++r) {
                // Pieces of a split record: column pages before this one
                // (and the next one) that begin with it.
                const auto beginsWith = [&s, r](int32_t page) {
                    return pgTableAt(s.PageRecordCount, page) > 0 && pgTableAt(s.PageFirstRecord, page) == r;
                };
                // Counts the pieces of this record already drawn. If record 7 begins column pages
                // 4, 5 and 6, the numbers are 0, 1 and 2. The first piece has nothing before it,
                // so only the look at the next column page marks it as split.
                int32_t continuation = 0;
                for (int32_t b = c - 1; b >= front && beginsWith(b); --b) ++continuation;
                s.ContinuationNumber = continuation;
                run.RecordSplit = continuation > 0 || (c < s.ColumnPageCount - 1 && beginsWith(c + 1));
                s.CurrentRecordNumber = r + 1;
                const auto at = static_cast<size_t>(r);
                pgDrawSlot(surface, kRepSlotRecord, left + (c - first) * columnWidth, run.ZoneTop + offsetOf(r),
                         valuesOf(r), false, at < s.BandModes.size() ? s.BandModes[at] : 0);
            }
        }
        if (lastPage)
            pgDrawSlot(surface, kRepSlotSummary, left, run.ZoneTop + s.SummaryTop, pgFixedValues(kRepSlotSummary), false, 0);
    }
    // 7e-h. The fixed areas over the records.
    run.DrawingRecords = false;
    run.RecordSplit = false;
    s.ContinuationNumber = 0;
    s.DrawingHeader = true;
    pgDrawSlot(surface, kRepSlotPageHeader, left, top, pgFixedValues(kRepSlotPageHeader), false, 0);
    pgDrawSlot(surface, kRepSlotColumnHeader, left, top + s.HeaderHeight + titleHeight, pgFixedValues(kRepSlotColumnHeader),
             false, 0);
    s.DrawingHeader = false;
    pgDrawSlot(surface, kRepSlotPageFooter, left, pageHeight - bottom - s.FooterHeight, pgFixedValues(kRepSlotPageFooter), false, 0);
}
