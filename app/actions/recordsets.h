// Record sets: the short texts that name a set of records by where they
// come from (a kind number first: the selected grid rows, the context
// record, the current folder, the query result lists, a variable, a
// relational element, a folder, a stored query), resolved into ids each
// time an action runs, and the record arrays those ids are loaded into.
//
//   kind  text                         records
//   0, 3  "0" / "3"                    selected rows of the focused record grid
//   1     "1"                          the context record
//   2     "2"                          the current folder, stored order
//   4     "4"                          the result list the last query filled
//   5     "5 - " + variable name       the ids (an id list) the variable holds
//   6, 7  "6" / "7"                    first / second query result list
//   8     "8 - REL_FORM<f> REL_FIELD<e> REL_RECSall|sel"
//                                      records related through element e
//   9     "9 F " + folder id           that folder's records (access applies)
//   10    "10 Q " + query id           what that stored query finds
//
// Any other kind, and a set text whose source is missing, names no records;
// nothing is reported (an unknown variable of kind 5 is logged by the
// variable lookup).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/varframe.h"
#include "persist/model.h"

class ActionHost;

// The query-table position of the stored query the last kind-10 resolution
// ran; every resolution sets it to -1 first. The chart designer reads it.
extern int32_t LastSpecQueryIndex;

// The kind of a set text: ccVal of its first two characters as a whole number.
int32_t bbRecordSetKind(std::string_view setText);

// The ids a set text names for the context record (id -1: none) with frame's
// variables; ids gets count entries and at least two slots. Sets
// LastSpecQueryIndex (-1, or the query's position for kind 10).
void bbResolveRecordSet(const std::string& setText, const RecordRec& context, const VarFrame& frame,
                        std::vector<int32_t>& ids, int32_t& count);
// bbResolveRecordSet returning the ids alone.
std::vector<int32_t> bbResolveRecordSetIds(const std::string& setText, const RecordRec& context,
                                           const VarFrame& frame);
// The records layer's resolution (RecordActionsService::resolveRecordSet):
// the context is the record currentRecordId loaded from the store (one that
// cannot be loaded is none), vars null an empty frame.
std::vector<int32_t> bbRecordSetResolver(const std::string& setText, int32_t currentRecordId, const VarFrame* vars);

// The result list a set text of kind 4, 6 or 7 reads: 0 the results pane's
// list (ReportList), 1 result mode's (MReportList); kind 4 follows the pane
// kind the last query ran into (QueryPaneKind).
int16_t bbResultListOf(int32_t kind);
// The name of where a set text's records come from, for naming what is made
// of them (a printout's title and PDF file): the stored query whose results
// the list shows (kinds 4, 6, 7; "Query results", text 1200 line 1, when the
// list shows no stored query's results), the folder (kind 9), the stored
// query (kind 10), else the current folder. "" when a folder or query of the
// text is gone.
std::string bbRecordSetSourceName(const std::string& setText);

// The records related to record through element elementId of form formId:
// a multi-relational grid (kind 9) with selector "" or "all" gives its
// relation's records sorted by the element's "ts_sort", with "sel" the rows
// selected in that grid on host (null: the current host window); a link
// field (kind 3) gives the one record it names when readable, whatever the
// selector. Result i is values[order[i]]. count is set to 0 first; any
// other element kind or selector gives none.
void bbRelatedRecords(const RecordRec& record, ActionHost* host, int32_t formId, int32_t elementId,
                      const std::string& selector, int32_t& count, std::vector<int32_t>& values,
                      std::vector<int32_t>& order);

// ---- record arrays ---------------------------------------------------------
// An array of records with a separate count; the array always has more
// slots than the count.

// Growth step of a record array and the slots it keeps ahead of the count.
inline constexpr int32_t kRecordArrayStep = 100;
inline constexpr int32_t kRecordArrayAhead = 50;

// Makes room (the growth rule: when fewer than kRecordArrayAhead slots
// are left past count, kRecordArrayStep are added past count) and, when
// the current user's level on record id is above 0, loads the record into
// slot count and counts it. An unreadable id is skipped silently.
void bbAppendReadableRecord(int32_t id, std::vector<RecordRec>& records, int32_t& count);

// The set text's readable records, in the set text's order (the array's old
// contents dropped).
void bbLoadRecordSet(const std::string& setText, std::vector<RecordRec>& records, int32_t& count,
                     const VarFrame& frame, const RecordRec& context);
// bbLoadRecordSet for the main window's record with a fresh frame.
void bbLoadRecordSetHere(const std::string& setText, std::vector<RecordRec>& records, int32_t& count);

// The first sourceCount records of source whose form is formId, in source
// order, copied into out.
void bbFilterRecordsByForm(int32_t formId, const std::vector<RecordRec>& source, int32_t sourceCount,
                           std::vector<RecordRec>& out, int32_t& outCount);

// Whether record belongs to the set text: kind 1 compares with the context
// record, kind 9 compares the record's folder (no access check), kind 10
// matches the query's rule set alone (compiled for context), kinds 0 and
// 2 to 8 look the id up among the resolved ids; any other kind: false.
bool bbRecordInSpec(const std::string& setText, const RecordRec& context, const VarFrame& frame,
                    const RecordRec& record);

// The forms of the first count records, as (form name, form id) items in
// forms-table order; without any, the one item (text 507 line 0, -1).
std::vector<std::pair<std::string, int32_t>> bbListFormsOfRecords(const std::vector<RecordRec>& records,
                                                                 int32_t count);
