// The record grid's column menu: sorting the shown folder by a column, the
// per-folder quick filter (one rule per column, kept in FolderFilterTable
// while the database is open) and the totals of a column over the selected
// rows. Column keys above 0 are element ids; special columns have keys of 0
// or below and offer only the two sort items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "persist/model.h"

class ElementMenus;

// The column menu's captions: lines 0 and 1 sort ascending and descending,
// 2 the filter of a column without a rule ("[*]" the element's name), 3 the
// filter of a column with one ("[*]" the rule's text), 4 clear this filter,
// 5 clear all filters, 6 totals. The totals text: line 0 its heading ("[*]"
// the element's name), lines 1 to 5 the labels of count, sum, average,
// minimum and maximum.
inline constexpr int16_t kColumnMenuText = 6442;
// The line of kColumnMenuText that titles the filter dialog ("[*]" the
// column's field).
inline constexpr int16_t kColumnFilterTitleLine = 7;
inline constexpr int16_t kColumnTotalsText = 6443;

// The column items of the element popup for column key: item 7 captioned
// with the column's rule (kColumnMenuText line 3, "[*]" its readable text)
// or the element's name in the shown form (line 2), 8, 9 and 11 with lines
// 4, 5 and 6;
// 8 shown when the shown folder's filter has a rule for the column, 9 when
// the folder has a filter. Keys of 0 or below hide 8 and 9.
void elColumnMenuStates(ElementMenus& menus, int32_t columnKey);

// Runs column command 4 or 5 (sort ascending, descending), 7 (edit the
// column's filter rule), 8 (remove it), 9 (remove the folder's filter) or
// 11 (totals) on the main window's shown folder; other numbers do nothing,
// and so do all but the sort commands for a special column.
void elColumnCommand(int command, int32_t columnKey);

// The sort text for a column: formId ";" key, "z" appended for descending.
std::string elColumnSortText(int32_t formId, int32_t columnKey, bool descending);

// Sorts the shown folder by the column: the form is the one the main grid's
// sheet names (ts_form_id), the shown form when the sheet names none (-1).
void elSortByColumn(int32_t columnKey, bool descending);

// The main grid's sort mark as the shown folder's list stands: on the
// column of the first key of the sort that last ordered the list
// (kFolderSortedBy), in its direction; no mark when the list was not
// sorted or that field is not a column.
void elShowFolderSortMark();

// While a column sorts the main list: when one of the saved records of the
// shown folder no longer stands where the sort puts it beside its
// neighbours (a new record, a changed key), it is taken to its place by the
// list's sort (adKeepFolderSorted: a binary search, no sort of the whole
// list, no panel); the list keeps its mark and the current record. True
// when a record moved.
bool elPlaceSavedRecords(const std::vector<int32_t>& savedIds);
// Saved records of folders other than the shown one: each such folder kept
// sorted (adKeepFolderSorted) takes them to their places by its sort, as the
// shown list does, so that a record filled in its own window does not stay
// where it stood while blank.
void elPlaceSavedElsewhere(const std::vector<int32_t>& savedIds);
// Queues a saved record for elPlaceSavedElsewhere and elPlaceSavedRecords, which runs once the event
// loop is back (after the save and the row change that made it).
void elQueueSortedPlace(int32_t recordId);

// Position (1 on) of the first rule of set whose left side is columnKey,
// -1 when none.
int16_t elFindColumnRule(const RuleSet& set, int32_t columnKey);

// Edits the shown folder's rule for the column in the rule editor (a new
// rule: operator 3, value "1" + the element's shown value in RecordNow).
// Confirmed: stored (a new set for the folder, a new rule at the end, or
// the rule replaced in place) and the folder shown again. Cancelled:
// nothing changes.
void elEditColumnFilter(int32_t columnKey);

// Removes the folder's rule for the column (the last rule takes its place);
// a set left without rules is removed with elClearFolderFilter, otherwise
// the folder is shown again. Nothing without a set or such a rule.
void elClearColumnFilter(int32_t folderId, int32_t columnKey);

// Removes the folder's filter (the last set moves into the freed place and
// its folder's key follows it) and shows the folder again in every case.
void elClearFolderFilter(int32_t folderId);

// The totals text of values (count, sum, average, minimum, maximum) under
// the heading kColumnTotalsText line 0 naming elementName. With no values the count and
// sum are 0 and the others empty.
std::string elColumnTotalsText(const std::string& elementName, const std::vector<double>& values);

// The totals of the column over the main grid's selected rows (records the
// user may not see left out), shown by the results window's totals mode.
void elColumnTotals(int32_t columnKey);

// Registers elColumnMenuStates and elColumnCommand as the element menus'
// column routines.
void elInstallColumnMenu();
