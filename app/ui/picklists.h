// Special elements and the pick lists of forms, fields and record sets.
//
// Special elements are thirteen negative element ids standing for properties
// every record has (title, owner, dates, attachments...); field lists,
// table-sheet columns and reports offer them beside the real fields. Their
// names are lines 0..12 of the numbered text 855.
//
// The pick lists fill a list or combo box (ListItems) and carry each entry's
// id or kind as the item data; callers select entries by that number
// (glSelectByItemData), never by their text.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "persist/model.h"
#include "ui/controls.h"

// The special element ids by index 0..12 (the index is also the line of text
// 855 that names the element).
inline constexpr std::array<int32_t, 13> SpecialElementIds = {
    -2,    // the record's title
    -3,    // position of the form's record icon in the main icon list
    -41,   // number of attached files
    -51,   // number of record links
    -6,    // text the find window noted in its last run
    -5,    // name of the record's folder
    -26,   // name of the record's owner
    -25,   // the current user's access level on the record (text 2472)
    -250,  // date and time of creation
    -251,  // name of the user who created the record
    -252,  // date and time of the last change
    -253,  // name of the user who made the last change
    -256,  // position in the current folder's record list (from 1; 0 absent)
};

// Record-set kinds of glFillRecordSetList (the item data of each entry).
inline constexpr int32_t kSetCurrentRecord = 1;
inline constexpr int32_t kSetCurrentFolder = 2;
inline constexpr int32_t kSetGridSelection = 3;
inline constexpr int32_t kSetQueryResults = 4;
inline constexpr int32_t kSetVariable = 5;
inline constexpr int32_t kSetReportList = 6;
inline constexpr int32_t kSetMReportList = 7;
inline constexpr int32_t kSetRelation = 8;
inline constexpr int32_t kSetFolder = 9;
inline constexpr int32_t kSetQuery = 10;

// The state of the main window's record grids that the record-set list reads.
struct RecordGridState {
    // A last used record grid exists; its number of selected rows.
    bool lastGridExists = false;
    int32_t lastGridSelected = 0;
    // The query-results grid: its rows, whether it is visible, and which of
    // the main window's grids it is (kSetReportList, kSetMReportList, or 0
    // when a result window's grid took its place).
    int32_t queryRows = 0;
    bool queryVisible = false;
    int32_t queryGrid = kSetMReportList;
    // The main window's ReportList and MReportList grids.
    int32_t reportListRows = 0;
    bool reportListVisible = false;
    int32_t mReportListRows = 0;
    bool mReportListVisible = false;
};

// What the pick lists need of the windows and the action engine. Each is
// replaceable; the defaults describe a program without a main window.
struct PickListHooks {
    // The record-set description (description kind 120) of a record-set
    // text such as "9 F 12". Default: the text itself.
    std::function<std::string(const std::string& recordSetText)> recordSetDescription;
    // The main window's record grids. Default: no grid, no rows.
    std::function<RecordGridState()> recordGrids;
    // The current folder of the main window: its name and record count.
    // Default: those of RootNow.
    std::function<std::string()> currentFolderName;
    std::function<int32_t()> currentFolderRecordCount;
};

PickListHooks& pickListHooks();
// Puts the defaults back (tests, and the main window at its end).
void pickListHooksReset();

// Gives the id and name (text 855, line index) of the special element at
// index 0..12. Another index is a fault report (logged, the user notified,
// no box), leaves id unchanged and gives an empty name.
void GetSpecialElByI(int16_t index, int32_t& id, std::string& name);

// The name of the special element with this id; "" for any other id.
std::string glSpecialElName(int32_t id);

// Fills a list with the listed forms of FormsTable in table order (forms
// whose hidden field is not 0 are left out), item data the form id. Unless
// keepItems, the list is cleared first (new items go after the kept ones).
// Selects the form with id selectId when it was added; otherwise the
// selection stays as it was.
void glFillFormList(ListItems& list, int32_t selectId, bool keepItems);

// Puts the elements of form formId at the top of a list in element order,
// item data the element id, before any items kept (keepItems) and selects
// the one with id selectId. dataOnly leaves out elements that hold no value
// in records; numbersOnly keeps only number and formula fields (following
// relations, through the registered FieldKindService); skipFlagged leaves
// out elements whose run-time system flag is set. An unknown form adds
// nothing.
void glFillFieldList(ListItems& list, int32_t formId, bool dataOnly, bool keepItems,
                     int32_t selectId, bool numbersOnly, bool skipFlagged);

// Clears a list and fills it with the record sets on offer, item data the
// record-set kind:
//   - source "" (or any text not matched below): the general list, from the
//     current record id, the grids, the current folder and the kind of the
//     current record-set text (its first digit, which is always offered);
//   - source "F ..." / "Q ...": the one folder (kind 9) / query (kind 10);
//   - a source holding "REL_FIELD" with "FROMREL_FORM<id>;" and
//     "FROMREL_FIELD<id>;": the relation field (kind 8) "form: field" when
//     the form has that element, else the general list;
//   - "- name": the variable entry (kind 5).
// Selects nothing.
void glFillRecordSetList(ListItems& list, int32_t currentRecordId, const std::string& source,
                         const std::string& currentSet);

// The texts of the general list's kinds that need no argument (the current
// record, the selected rows, the query results and the report lists), as
// glFillRecordSetList writes them: a box that lists record sets can be made
// wide enough for whichever of them a later filling offers.
std::vector<std::string> glGeneralRecordSetTexts();

// Selects the first item whose item data is number and returns true; returns
// false and leaves the selection when no item has it.
bool glSelectByItemData(ListItems& list, int32_t number);
