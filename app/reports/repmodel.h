// The report model: the reports (report styles) of the open database with
// their six area slots, the areas with their positioned items, and the
// routines that find, create, change and delete them. The records and the
// two tables are those persistence stores with the head (persist/model.h):
// ReportTemplateList and ReportAreaList. Stored names differ from the words
// used here in four places: an area's height is ReportArea::size, every
// "params" string is props, an item's type is ReportItem::kind and its
// extra text (the formula of a formula item, a chart's settings) is text2.
//
// Ids only grow while a database is open: a deleted report's or area's id
// is never given out again (only repResetModel restarts the counters), and
// an item id never twice within its area. Indexes are valid until the next
// insertion or deletion; everything outside this module keeps ids.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "persist/model.h"

// Area slots of a report (index into ReportTemplate::areaIds).
inline constexpr int kRepSlotRecord = 0;
inline constexpr int kRepSlotPageHeader = 1;
inline constexpr int kRepSlotPageFooter = 2;
inline constexpr int kRepSlotTitle = 3;
inline constexpr int kRepSlotSummary = 4;
inline constexpr int kRepSlotColumnHeader = 5;
inline constexpr int kRepSlotCount = 6;

// Item types (ReportItem::kind).
inline constexpr int16_t kRepItemText = 0;
inline constexpr int16_t kRepItemData = 1;
inline constexpr int16_t kRepItemFormula = 2;
inline constexpr int16_t kRepItemSpecial = 3;
inline constexpr int16_t kRepItemImage = 4;
inline constexpr int16_t kRepItemFigure = 5;
inline constexpr int16_t kRepItemChart = 6;

// The most items an area holds (the editor adds no more).
inline constexpr int32_t kRepMaxItems = 4048;

// ---- Lookups (nothing changes) --------------------------------------------

// Position of the area with that id in ReportAreaList; nullopt when none.
std::optional<int32_t> repAreaIndex(int32_t areaId);
// The report of an id: repReportIndex of persist/lookups.h.
// Position of the item with that id among the area's items in use.
std::optional<int32_t> repItemIndex(const ReportArea& area, int32_t itemId);
// Position of the first item in use whose parameter key equals value
// exactly (letter case counts); -1 when there is none.
int32_t repFindItemByKey(const ReportArea& area, const std::string& key, const std::string& value);
// Number of value items (data, formula, special) in use.
int32_t repCountValueItems(const ReportArea& area);
// Position of the first value item at or after start; -1 when none.
int32_t repNextValueItem(const ReportArea& area, int32_t start);
// The caption of the item at index for lists and tips: a text item's text,
// a data item's field name (in the form that feeds it), a formula's text,
// a special item's kind name (text 1505; kinds 0 and 8 show specname, 14
// specvar), "Image", "Figura"; empty for charts and unknown types. Mode
// "tip" (exactly) puts the type's prefix ("TEXT: " ...) in front. An index
// outside the items in use gives "".
std::string repItemCaption(int32_t index, const ReportArea& area, const std::string& mode);

// ---- Creation and deletion ------------------------------------------------

// Empties both tables: counts 0, next ids 2, the first entry of each table
// holding a default area (id 1) and a default report (id 1) not counted.
void repResetModel();
// Appends a default area ("Simple Area", the first form, height 1000, room
// for six items) and returns its position (the last one).
int32_t repAppendArea();
// Appends a default report (name text 12 line 4, printer keys of the
// current printer when one is available, margins "1000", the first form,
// width "10000") and returns its position (the last one).
int32_t repAppendReport();
// Appends a report for formId named name with six new areas of that form,
// one per slot (the record area's onlyform "1"); returns its position.
int32_t repNewFormReport(int32_t formId, const std::string& name);
// Deletes the report at index and the areas of its six slots (slot 0
// first); an index outside the table changes nothing.
void repDeleteReport(int32_t index);
// Deletes the area with that id (later areas move down); an id that names
// no area changes nothing. Reports that name the id are not changed.
void repDeleteArea(int32_t areaId);
// Deletes every area whose form is set (not -1) and no longer exists.
void repPurgeOrphanAreas();
// Gives the entry at index of the area's items the defaults of a new item
// (the array grows to index + 26 entries when index lies beyond it); the
// area's next item id grows, itemCount does not change.
void repNewItem(ReportArea& area, int32_t index);
// Removes the item at index (later ones move down, itemCount drops by 1).
// A negative index, or one at or beyond itemCount, changes nothing.
void repDeleteItem(ReportArea& area, int32_t index);
// Fills the area with items made from the elements of the form at
// FormsTable position formIndex. sheetMode -2: every sheet, stacked below
// each other by the design height; -1: every element, 300 twips down;
// 0 or more: only the elements of that sheet (by position), 300 down.
// Elements left of the design width's right edge only.
void repAreaFromForm(int32_t formIndex, ReportArea& area, int32_t sheetMode);
// When item's field is a multi-relational grid element of form formId:
// copies its table-sheet keys into the item, with the report-item font at
// size 8 for every column and the header, and ts_grid3d "0". Otherwise
// nothing changes.
void repTableItemDefaults(ReportItem& item, int32_t formId);
