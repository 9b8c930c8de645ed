// A stored query's result in the main window: the results pane (pane 0,
// ReportList) or result mode (pane 1, MReportList, in place of the record
// grid), the result tool bar, the refresh button and the totals line of
// result mode, the offer to print, the export wizard and the first record;
// the Reports menu's query list and print item; dropping vanished records
// from a result list.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/varframe.h"

struct QueryResultsShow;
struct FolderRec;

// The pane whose list the last run filled (-1 none: no current results
// grid). The query shown in each pane is the records layer's QueryShownIds.
extern int16_t CurrentResultPane;

// Shows a query run's result (records/queries.h): the pane opened (pane 0:
// frSetReport; 1: frSetResultMode with listOnly) or, with noWindow, the
// pane hidden / result mode off; the pane's query id kept and its grid
// made the current results grid; the result tool bar's shown flag cleared;
// the grid configured from the query's parameter string (tsSet) and titled
// with the query name, " (", the count and ")" (kind "rep"); its rows in
// the given order with group rows (tsGroupRows); the print item updated.
// Then the result tool bar (rep_toolbar) when asked, drawn on MReportPic
// over a raised box in RGB(240, 240, 240); in result mode the refresh
// button (item 0, Tag the query id) and the totals box (the screen's width;
// "name | totals" at 340 twips and 3 pixels with the tool bar, the totals
// alone at 360 twips and 24 pixels without; hidden unless asked); the
// offer to print (text 1220 line 2, Yes prints); wizard 7; and the first
// record shown (with the list focused and the window arranged).
void frShowQueryResults(const QueryResultsShow& show);

// A click on a column heading of pane's result list: its records sorted by
// that column (the form of the list's sheet, else the query's, else the
// first record's), the
// column's sort mark set; the list is left as it was, without a mark, when
// the sort cannot be made (the user reads why). True when sorted.
bool frSortQueryResults(int16_t pane, int32_t columnKey, bool descending);

// Enables item 2 (print the result) of the Reports menu mnuRepM when the
// current results grid has a row, disables it otherwise.
void frUpdateResultMenu();
// The print window on the result list (record set "4", no template, not
// printed at once).
void frPrintQueryResults(const VarFrame& vars);
// A folder's record list changed: each result list follows the records its
// query's run listed: those now in the Recycle Bin or deleted for good
// leave it (a deleted record is no longer a result), those restored from
// the bin come back in their places, and each pane's title counts the rows.
void frResultsFolderChanged(const FolderRec& folder);
// Records were moved to another folder (not the Recycle Bin) or edited:
// a pane that lists one of them and whose query selects by folder or by
// rules (it could now find other records) says in its title that its
// results are out of date, until the query runs again.
void frResultsRecordsChanged(const std::vector<int32_t>& ids);
// The result lists were emptied (the database is prepared anew): they
// follow no query's run until one runs again.
void frForgetQueryResults();
// Removes, last first, the rows of records that no longer exist or may not
// be read from pane's result list.
void frGridDropMissingRecords(int16_t pane);

// Refills the Reports menu's query list mnuRep2: item i captions query i of
// the queries table with its id as the item's data, shown unless the
// query's nomenu is set; items past the last query are hidden; item 0 of
// mnuRepM (the line under the list) shows while any query shows.
void frSetReportList();
