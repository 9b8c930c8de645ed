// The events of the record grids in which the user works with records: the
// main window's MainGrid (the folder's list), ReportList and MReportList
// (the query result lists) and the multi-relational grids SomeMR2. The
// windows connect the grids' events to these routines; a grid is told apart
// by its object name.
//
//   MainGrid, ReportList, MReportList   KeyDown -> grMainKeyDown
//   MainGrid     BeforeRowChange -> grOnSelectRecord(before, -, from main)
//   ReportList   BeforeRowChange -> grOnSelectRecord(before, -, -)
//                RowChanged      -> grOnSelectRecord(-, -, -)
//   MReportList  BeforeRowChange -> grOnSelectRecord(before, any folder, -)
//   all record grids  VisibleRowsChanged -> grFillVisible
//                     Validate -> grOnValidate, LostFocus -> grOnLostFocus
//                     KeyPress, CellButtonClick -> grCellAction
#pragma once

#include <cstdint>

class Grid;

// Virtual-key codes the grids act on.
inline constexpr int kGridKeyReturn = 13;
inline constexpr int kGridKeyPageUp = 33;
inline constexpr int kGridKeyPageDown = 34;
inline constexpr int kGridKeyEnd = 35;
inline constexpr int kGridKeyHome = 36;
inline constexpr int kGridKeyUp = 38;
inline constexpr int kGridKeyDown = 40;
inline constexpr int kGridKeyInsert = 45;
inline constexpr int kGridKeyDelete = 46;

// Operations (suHasRight) the keys need: deleting records (9 and 29) and
// adding one (8).
inline constexpr int32_t kRightDeleteRecords = 9;
inline constexpr int32_t kRightDeleteRecords2 = 29;
// The folder refusals (text 2530); the line saying that the folder's
// properties forbid deleting its records ("[*]" the folder's name).
inline constexpr int16_t kFolderRefusalTexts = 2530;
inline constexpr int16_t kNoDeleteInFolderLine = 3;
// What the Delete key tells a user whose group may not delete records.
inline constexpr int16_t kGroupMayNotDeleteText = 9852;
inline constexpr int32_t kRightAddRecord = 8;

// The system field a record made in the grid holds its maker's user id in.
inline constexpr int32_t kGridNewRecordField = -300000;

// A key pressed in a record grid. Nothing while the please-wait panel is
// up or a cell editor is open. Only in "MainGrid": Delete deletes the
// selected records (after asking) when the record menu's delete item
// (mnuRecOp item 0 of the main surface) is visible and the user has rights
// 9 and 29, else beeps; Insert adds a record in the grid (grInsertGridRecord).
// In every grid Home and End move to the first and last row; after Home,
// End, Up, Down, Page Up and Page Down have moved the grid, the new row's
// record is made current (grOnSelectRecord, any folder in "MReportList"
// only), run after the key event has returned.
void grMainKeyDown(Grid& grid, int keyCode);

// Insert in the main grid: the form is the current record's, else the only
// form of the database, else none; nothing without a form, without right
// 8, or in a folder whose "root_block_add" is not 0. A form with an add
// script gets it run (type "list") instead. A record still held from cell
// edits is committed first; while it stays held (refused, or its confirm
// script cancelled) nothing is added. Otherwise a record of that form
// (the first form when no record is current) is added to the shown folder
// for the current user. Only when the grid allows editing and the main
// window shows only its list: the editor opens in the first column from
// number 2 to the last but one whose key is an element id and which is
// neither locked nor hidden (grReturnToCell; no such column: no editor);
// the new record becomes the grid's edited record (grid = this one), is
// registered without a host window, and its field -300000 gets the current
// user's id.
void grInsertGridRecord(Grid& grid);

// The visible rows changed: fills those not filled yet (grRefreshRows
// without scrolling).
void grFillVisible(Grid& grid);

// The current row changed (beforeChange false) or is about to change
// (beforeChange true; the grid already tells the new row):
// 1. A pending return (GridReturnRecordId) is cleared and that record's row
//    shown again (after a coming row change has settled); nothing more.
// 2. Before a change, unless a cell value was just stored: nothing at all
//    while busy, without a database or on an import source; a group row as
//    the new row sets cancel.
// 3. Otherwise the row's record (when not 0 and not the current one) is
//    made current: a readable record through setRecord (keepGridRow from
//    fromMainGrid, showHere from anyFolder; cancel when refused), any other
//    one shows text 555 line 1, a blank and its id, and loses its row.
// 4. In cases 2 (not busy) and 3 the rows in view are filled, and for the
//    main window's three grids the record menu is titled.
void grOnSelectRecord(Grid& grid, bool& cancel, bool beforeChange, bool anyFolder, bool fromMainGrid);

// The grid is about to lose the focus: cell editing ends and the edited
// record is committed; when that fails keepFocus is set.
void grOnValidate(Grid& grid, bool& keepFocus);

// The grid lost the focus: when it is the edited record's grid, cell
// editing ends and the record is committed (its answer is not used).
void grOnLostFocus(Grid& grid);
