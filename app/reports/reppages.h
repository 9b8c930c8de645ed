// Pagination and page drawing of a prepared print run. PaginateReport
// measures the fixed areas and every selected record once and lays the
// records out into column pages and pages (the page table of PrintState);
// DrawReportPage draws any one page from that table onto a surface (the
// printer, a preview picture, the results window's picture), setting the
// drawing context the area and item drawing read while it runs.
#pragma once

#include <cstdint>

class DrawSurface;

// Column pages of a report: col_n + 1, to the nearest whole number.
int32_t repColumnCount();
// 1 when the report's title is a front page of its own, else 0.
int32_t repFrontPages();

// Lays the selected records out on pages pageHeight twips high, measuring
// on surface. Replaces the page table (HeaderHeight, FooterHeight,
// ColumnHeaderHeight, FreeHeight, RecordHeights, RecordOffsets,
// PageFirstRecord, PageRecordCount, ColumnPageCount, PageCount,
// SummaryTop, SameHeights) and empties RichTextStops. Without records and
// without a front page ColumnPageCount and PageCount are -1. Reports
// progress 50 to 95 through repProgress. On a report with several
// down-then-across columns whose records differ in height the user is
// told that the across layout is not used (text 1571; Yes opens help).
void PaginateReport(DrawSurface& surface, int32_t pageHeight);

// Draws page (0-based) of the paginated run on surface: title or front
// page, records, summary, page header, column header, footer, in that
// order. On the printer a white dot marks the page as started and the
// printer's physical left offset is added unless noOffset is set. A page
// beyond the last draws the fixed areas only.
void DrawReportPage(DrawSurface& surface, int32_t page, bool noOffset, int32_t pageHeight);
