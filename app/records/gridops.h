// Small operations on what the main window shows: moving the selected rows
// of a record grid to another folder, emptying the Recycle Bin, sorting the
// shown folder, opening the folder selected in the tree and choosing the
// row to show after rows disappeared.
#pragma once

#include <cstdint>
#include <string>

// Moves the grid's selected records (in "onlyone" mode the current record
// alone) to targetId (no folder or the main folder: the folder picker).
// The main grid moves from the shown folder; a query list moves each
// record from its own folder and loses the moved rows. The result of the
// move, 0 when nothing moved.
int16_t adMoveSelectedRecords(int32_t grid, int32_t targetId);
// Empties the Recycle Bin (Head.recycleBinId) after asking (text 551), for
// a local database and a user with full rights, whatever folder is shown;
// a shown Recycle Bin is opened again.
void adEmptyRecycleBin();
// Sorts the shown folder's record list by sortText, saves the new order and
// shows it (through the folder's filter when it has one). Nothing with
// fewer than 2 records, nor while the please-wait panel runs for another
// job (the user reads that the list was not sorted and why). A
// list of kLongWorkFrom records or more sorts as long work
// (core/longwork.h): the panel at once with Cancel, which keeps the old
// order. A list the sort cannot take (too long for a key that needs the
// program's sort) keeps its order and the user reads why (neSortBoundText).
// progress is not used. True when the list stands sorted by sortText.
bool adSortCurrentFolder(const std::string& sortText, int16_t progress);
// Shows the shown folder (RootNow) in its list's order now: the main grid
// refilled (through the folder's filter when it has one), the current
// record's row shown again and the counter naming its place.
void adShowFolderOrder();
// The same after the shown folder's list changed only by these moves
// ((from, to) positions in turn, as adKeepFolderSorted made them): the
// grid's rows move with the records, nothing else of it is filled again
// (the whole refill where the grid lists the folder otherwise).
void adShowFolderMoves(const std::vector<std::pair<int32_t, int32_t>>& moves);
// The folder property that keeps the sort text its list was last sorted by
// (adSortCurrentFolder writes it with the list), so that the list's
// heading shows the order again when the folder is shown again; a list
// the user reorders by hand loses it.
inline constexpr const char* kFolderSortedBy = "root_sorted_by";
// Opens the folder of the tree's selected node ("root" + id).
void adOpenTreeSelection();
// Shows the record of the main-grid row nearest to row (that row, else the
// nearest above, else below) whose record the current user may see; with
// none, the shown folder is opened again.
void adSelectNearestRow(int32_t row);
