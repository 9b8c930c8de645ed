// The print run's shared state and its first stages: the progress shown
// while a run is prepared, the collection of the records to print, the
// choice of the records of the report's form and the preparation that
// copies the report and its areas, notes the items with colour rules,
// applies the report's printer settings and sorts the records.
//
// Order of a run (the print and preview window and the results window):
// repSetPrintTarget, repSetRunSource, the collection (repClearCollection
// and repCollectRecord, or repCollectRecordSet), repSelectForm,
// repPreparePrint, repPrepareValues (repvalues.h), then pagination and the
// page drawing. One run at a time; each run replaces the state stage by
// stage. User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/idmap.h"
#include "core/varframe.h"
#include "persist/model.h"

// The most records one run collects.
inline constexpr int32_t kRepMaxRecords = 200000;

struct PrintState {
    // Copies of the report being printed and of its six areas. A slot whose
    // area id is -1 keeps what an earlier run left and is never read.
    ReportTemplate PrintReport;
    std::array<ReportArea, 6> PrintAreas;
    // Per slot: item id -> -1 without colour rules, else 0, 1, 2 ... counted
    // within the slot.
    std::array<IdMap, 6> RuleItems;
    // The collected records (id and form id, collection order).
    std::vector<int32_t> CollectedIds, CollectedFormIds;
    int32_t CollectedCount = 0;
    // The collected records of the report's form, in print order.
    std::vector<int32_t> SelectedIds;
    int32_t SelectedCount = 0;
    // Value texts (one array per selected record, one text per value item
    // of the record area), group modes per record (0 none; 1 inside a
    // group; 2 first, 4 last of its group, added) and the texts of the
    // value items of slots 1 to 5.
    std::vector<std::vector<std::string>> RecordValues;
    std::vector<int32_t> BandModes;
    std::array<std::vector<std::string>, 6> FixedValues;
    // Pagination results (twips) and the page table.
    std::vector<int32_t> RecordHeights, RecordOffsets;
    std::vector<int32_t> PageFirstRecord, PageRecordCount;
    int32_t HeaderHeight = 0, FooterHeight = 0, ColumnHeaderHeight = 0;
    int32_t FreeHeight = 0, ColumnPageCount = 0, PageCount = 0, SummaryTop = 0;
    bool SameHeights = true;
    // The page being drawn and its drawing context. DrawingRecords,
    // RecordSplit, ZoneTop, ZoneHeight and PageTouched are those of
    // repPrintRun() (ui/reptext.h), which the text layout reads too.
    int32_t CurrentPage = 0;
    int32_t CurrentRecordNumber = 0, CurrentColumnPage = 0;
    int32_t ZoneBottom = 0;
    bool DrawingHeader = false;
    int32_t ContinuationNumber = 0;
    // Chart bookkeeping keys and where rich-text fields stopped.
    std::string ChartKeys, RichTextStops;
    // First and last record (index in SelectedIds) of the group seen last.
    int32_t GroupFirst = 0, GroupLast = 0;
    // The variables and the record of the window that started the run; they
    // live in that window (no copy is kept here). Never null.
    const VarFrame* PrintVarFrame = nullptr;
    const RecordRec* PrintCallerRecord = nullptr;
    // Time of the last progress update (seconds since midnight) and whether
    // that update left the run busy (below 100).
    double LastProgressTime = -1.0;
    bool ProgressBusy = false;
    // Set once a run has been prepared (repPreparePrint).
    bool Prepared = false;
};

// The program-wide print state. Its frame and caller record start as the
// print window's (PrintJobVars, PrintJobRecord).
PrintState& repPrintState();
// Puts the state back to its start (tests; a database closing).
void repResetPrintState();
// The end of a print job, when its window is closed or its printout made
// without one: the state (collected records, value texts, pages) goes back
// to its start and the memory it held to the system.
void repEndPrintJob();
// The variables and record the run reads (the print window passes
// PrintJobVars and PrintJobRecord, the results window PrintVarFrame with
// an empty record). Both must outlive the run.
void repSetRunSource(const VarFrame& vars, const RecordRec& callerRecord);

// ---- Progress -----------------------------------------------------------

// What the print and preview window registers to show a run's progress.
struct RepProgressSink {
    // Whether the window is shown; while it is not, progress goes to the
    // main window's please-wait panel (text 2701).
    std::function<bool()> visible;
    // Whether the window is disabled (a run is busy in it).
    std::function<bool()> busy;
    // Shows percent: below 100 the panel, its bar and percent label, the
    // window and its three lists disabled, events processed once; 100 or
    // more hides the panel and enables everything.
    std::function<void(int16_t percent)> show;
    // Whether the window's Cancel was pressed during the run: the record
    // walks of a preview stop at their next record. Default: never.
    std::function<bool()> stopAsked;
};
RepProgressSink& repProgressSink();
// Whether the run was asked to stop (the sink's stopAsked; false without).
bool repStopAsked();
// The clock of repProgress in seconds since midnight (tests set their own;
// an empty function means the system clock).
std::function<double()>& repProgressClock();

// Shows a run's progress; 100 or more ends it. A call within 0.4 seconds
// of the last one that would not change the window's state is dropped; a
// call at 100 or more never is.
void repProgress(int16_t percent);

// ---- Collection ---------------------------------------------------------

// Empties the collection.
void repClearCollection();
// Adds a record the current user may read (loaded once to learn its form);
// others are skipped silently. At kRepMaxRecords the record is not added
// and text 555 is shown, once per collection.
void repCollectRecord(int32_t recordId);
// Empties the collection and collects the records that setText names for
// the run's caller record and variables. A set of kLongWorkFrom records or
// more (core/longwork.h) shows its share (repProgress) and stops at the run's
// Cancel (repStopAsked), leaving the collection empty: false then.
bool repCollectRecordSet(const std::string& setText);
// SelectedIds = the collected records of formId in collection order; the
// per-record arrays of pagination are emptied to that size.
void repSelectForm(int32_t formId);
// Prepares the run for the report at reportIndex of ReportTemplateList:
// the copies of the report and its areas, the RuleItems maps, the report's
// printer settings, and the sort of SelectedIds when sort_on is above 0.
// An index outside the table prepares nothing.
void repPreparePrint(int32_t reportIndex);

// ---- The run seen by the formulas ---------------------------------------

// Once a run has been prepared: the selected ids, the group seen last and
// the report's form; false before the first run.
struct RunRecords;
bool repRunRecords(RunRecords& out);
