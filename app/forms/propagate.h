// Change propagation: when a field of a record changes in memory, or a whole
// record is saved or received from another user, every view that shows the
// record follows (the main window's three record grids, the
// multi-relational grids of the hosts that list it, and on the record's own
// host its shown value, the computed elements reading the field, relational
// lookups, rule-dependent elements and combos based on the changed combo).
//
// The update batch lets a long operation (a script run, a batch of relation
// edits) change many fields first and refresh the views once at its end:
// while a batch is open the changes are queued per record, and the
// outermost end replays them in the order the records were first queued, a
// record's field changes before its whole-record change. During a replay a
// visited list keeps every (record, field) pair from being propagated more
// than once. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "persist/model.h"

class Grid;

// One record's queued changes.
struct UpdateEntry {
    RecordRec record;               // as last queued (a later queuing replaces it)
    bool wholeRecord = false;       // frRecordChanged was asked for
    bool updateWindows = false;     // its argument at the last whole-record queuing
    std::vector<int32_t> elementIds;  // changed elements, in order of first queuing
    std::vector<bool> showFlags;      // per element: once true, stays true
};

// The (record, element) pairs propagated in the running replay, with
// whether the element's value was shown again on its host.
struct VisitedEntry {
    std::unordered_map<int32_t, bool> shown;   // element id -> shown
};

struct UpdateBatchState {
    int32_t depth = 0;          // open batch levels; 0 = none
    bool replaying = false;     // set while the outermost end replays the queue
    std::vector<UpdateEntry> entries;
    std::unordered_map<int32_t, size_t> entryOf;   // record id -> position in entries
    std::unordered_map<int32_t, VisitedEntry> visited;  // record id -> its pairs
};

// The one batch of the program.
extern UpdateBatchState UpdateBatch;

// A relation element of a form: its position in the form's elements and
// the link-list field id its related record ids are kept in.
struct RelationElement {
    int16_t elementIndex = 0;
    int32_t linkFieldId = 0;
};

// What propagation reads that other parts of the program own; tests replace
// them with recording fakes.
struct PropagationHooks {
    // Refreshes the row of record in grid (elementId -1: every cell; else the
    // columns of that element and those noted as reading it); true when the
    // grid holds a row of the record. Default: grRefreshRecordRow.
    std::function<bool(Grid& grid, const RecordRec& record, int32_t elementId)> refreshRecordRow;
    // Refreshes the cells of rows noted as showing something of record
    // recordId. Default: grRefreshLinkedRows.
    std::function<void(Grid& grid, int32_t recordId)> refreshLinkedRows;
    // The form's relation elements (multi-relational grids and relational
    // link fields) in element order. Default: worked out from the elements:
    // kind 9 or option doing 3, the field neRelLinkFieldId(link_id,
    // rel_rectype).
    std::function<std::vector<RelationElement>(const FormRec& form)> relationElements;
    // Positions of the elements of the form whose visibility or edit rule
    // reads element elementIndex. Default: none.
    std::function<std::vector<int16_t>(const FormRec& form, int16_t elementIndex)> ruleDependents;
};
PropagationHooks& propagationHooks();
void propagationHooksReset();

// The main window registers its three record grids (MainGrid, ReportList,
// MReportList), refreshed in this order; nullptr for a grid it lacks. A
// grid that is destroyed is skipped from then on.
void frSetMainGrids(Grid* mainGrid, Grid* reportList, Grid* mReportList);

// Opens one batch level. Nothing while replaying.
void frUpdBegin();
// Closes one level; nothing while replaying or with no level open. When
// the last level closes the queue is replayed. A failure inside the replay
// is logged (database log, "error") and still leaves the batch idle.
void frUpdEnd();
// Closes every open level and replays the queue at once (before a window
// is shown modally). With no open batch nothing is replayed.
void frUpdFlush();
// Puts the batch into its idle start state, dropping anything queued
// (start-up, tests).
void frUpdReset();

// Field elementId of record changed in memory. showValue non-zero asks that
// the element's shown value on the record's own host be shown again (the
// element's own handlers pass 0: their control already shows it). A record
// with an edit slot is followed to its slot's copy. A link-list field id
// (-1,299,998 .. -200,000) reaches the multi-relational grid elements bound
// to that list. While a batch is open the change is queued; otherwise the
// main grids, the multi-relational grids of every live host and the
// record's own live host are refreshed, with the element events muted.
void frFieldChanged(const RecordRec& record, int32_t elementId, int16_t showValue);

// The whole record changed (saved, or replaced by a copy from the
// network). Queued while a batch is open; otherwise the rows showing it or
// something of it in the three main grids are refreshed, with
// updateWindows every live host showing it reloads it (UpdateFormRecord),
// and the multi-relational grids of the live hosts refresh what they show
// of it.
void frRecordChanged(const RecordRec& record, bool updateWindows);

// Registers the propagation behind the persistence hooks: recValueHooks()
// fieldChanged, recordHooks() recordChanged and relationHooks()
// updateBegin / updateEnd. The program calls it once at start-up.
void frInstallPropagation();
