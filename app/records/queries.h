// Running stored queries: select, sort and limit the records of a query,
// run its actions before, for each shown record and after, and hand the
// result to the views (pane or result mode, grid, toolbar, refresh button,
// totals, printing, wizard, first record) in one call. Also finding a query
// by id and repairing a query whose form or fields disappeared.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/varframe.h"
#include "persist/model.h"

// What a query run hands to the views to show.
struct QueryResultsShow {
    int32_t queryId = 0;
    std::string queryName;
    std::string props;           // the query's parameter string (ts_ keys, toolbar, options)
    int16_t pane = 0;            // 0 the results pane, 1 result mode
    int16_t noWindow = 0;        // fill the grid without opening the pane / result mode
    int16_t listOnly = 0;        // result mode: hide the form area
    std::vector<int32_t> ids;    // the shown records, in sort order
    int16_t showToolbar = 0;     // rep_toolbar_show 1
    int16_t showRefresh = 0;     // result mode and refresh_show 1
    int16_t showTotals = 0;      // result mode and show_totals 1
    std::string totalsText;
    int16_t offerPrint = 0;      // auto_print
    int16_t openWizard = 0;      // add_op0
    int16_t showFirst = 0;       // add_op1 or result mode
    const VarFrame* vars = nullptr;  // the run's variables (for printing)
};

// The pane kind of the last run (its wndtype, 0 or 1).
extern int16_t QueryPaneKind;
// The id of the query whose results the result list shows: item 0 the
// results pane's list (ReportList), item 1 result mode's (MReportList); 0
// before the first run into it. The folder views write it when they show
// the results.
extern std::array<int32_t, 2> QueryShownIds;

// adRunQueryEx with a fresh frame, not forcing result mode.
void adRunQuery(int32_t queryId, const RecordRec& context);
// Runs query queryId for context with vars; resultMode forces result mode.
// A missing query: text 556 line 0. The before-action may set "cancel" to
// "1" to stop. Nothing found: text 1220 line 1 (unless norecwarn 1), or,
// after a prompt was asked and with add_op2, the offer to run again (text
// 1220 line 1, CR LF, text 1222 line 0; Yes runs it again). Returns the
// number of records shown (0 when nothing was shown).
int32_t adRunQueryEx(int32_t queryId, const RecordRec& context, VarFrame& vars, bool resultMode);
// The position of query id in Head.queries; when absent -1 with missing
// set, else 0.
int16_t adQueryIndexById(int32_t queryId, bool missing);
// A query whose form is gone takes the first form; then its rule set's
// fields are repaired.
void adRepairQuery(int16_t queryIndex);
// Rules whose left field is an element of the form that holds no data take
// the form's title element; fields no longer on the form stay.
void adRepairRuleFields(int16_t ruleSetIndex);
// Handed to the views service.
void adGridDropMissingRecords(int16_t pane);
void adUpdateResultMenu();
void adPrintQueryResults(const VarFrame& vars);
