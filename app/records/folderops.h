// Folder operations: moving records between folders, creating, moving,
// reordering and deleting folders, folder paths, and keeping the stored
// folders, the main window's tree and grid (through the views service) and
// the other instances of a shared database in step. A network client sends
// each change to the server as a database action and changes nothing
// locally; the server and a local program send "DONE" notices.
//
// A user index names the user on whose behalf an operation runs (-1: the
// current user); messages go to the current user only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "persist/model.h"

// flags gets one entry per position of the folder's record list, -1 where
// the id is one of ids (stopping once ids.size() are flagged); with
// currentIncluded -1 when the main window's current record is among ids.
// -1 when every id was found.
int16_t adFolderFlagRecords(const FolderRec& folder, const std::vector<int32_t>& ids,
                            std::vector<int16_t>& flags, int16_t& currentIncluded);
// Appends ids to the folder's record list.
void adFolderAppendRecords(FolderRec& folder, const std::vector<int32_t>& ids);
// Removes the flagged positions, keeping the order of the others.
void adFolderRemoveFlagged(FolderRec& folder, const std::vector<int16_t>& flags);

// A folder whose list was sorted by a column (kFolderSortedBy, records/
// gridops.h) keeps that order when records come into it or change, so that
// they stand where the sort puts them and not at the end under the
// heading's sort mark. arrived names the records that came or changed (up
// to a couple of hundred): each is taken out and put back in its place in
// the rest of the list by a binary search over the sort (some twenty
// comparisons for a million records, no sort of the whole list); without
// arrived the whole list is sorted again by that sort text. The list is
// saved (and the shown folder's list in memory follows): records put in
// their places one by one write only the part of the list they moved
// over. True when the order changed; false (nothing written) for a folder
// without that sort, one already in order, or a list the sort cannot take
// (a warning of the database log says so). With moves given, it receives
// the moves made, (from, to) positions in turn, or stays empty when the
// whole list was sorted again.
bool adKeepFolderSorted(int32_t folderId, const std::vector<int32_t>& arrived = {},
                        std::vector<std::pair<int32_t, int32_t>>* moves = nullptr);

// Moves the records to folder targetId. sourceId -1: taken from the
// records, split into runs of one folder (the result is the last run's);
// it comes back set to the source. Checks in order: editors released,
// target not the source, level 2 on both folders, room in the target,
// its only form, level 2 on every record, every id in the source. -1 moved.
// A target kept sorted places the moved records by its sort
// (adKeepFolderSorted).
int16_t adMoveRecords(const std::vector<int32_t>& ids, int32_t targetId, int32_t userIndex,
                      int32_t& sourceId);

// The folder whose record list holds recordId: namedId (the folder the
// record's own field names) when it lists it, else the shown folder, else
// the first folder met going down the tree from the main folder; 0 when no
// folder lists it. The list is where a record lives: the tree and the grid
// show it there, and the check's repair files the record under it.
int32_t adFolderListingRecord(int32_t recordId, int32_t namedId);

// True for the Recycle Bin and the folders inside it: they are not cloned
// (a copy of the bin would look and act like a second bin, and a copy of a
// deleted folder would be born deleted).
bool adFolderInRecycleBin(int32_t folderId);

// Creates a folder named name ("N-N-M": text 12 line 0) under parentId (no
// folder: 3), copying a template folder's colour, icon and options. The new
// id; -1 refused (also a template in the Recycle Bin); 0 as a network
// client.
int32_t adNewFolder(int32_t parentId, int32_t userIndex, int32_t templateId, std::string& name,
                    int16_t noOpen, const std::string& icon);
// Asks for the name of a new folder under parentId (no folder: RootNow's
// parent, else 3); -1 when a folder was made. An empty name (or blanks) is
// refused with adRefuseEmptyFolderName and asked for again until a name is
// given or the question is cancelled.
int16_t adPromptNewFolder(int32_t parentId, int16_t noOpen);

// The message a nameless folder is refused with (new or renamed).
inline constexpr int16_t kFolderNameMissingText = 7247;
// True when name is empty or only blanks: the user is told that a
// folder needs a name (text kFolderNameMissingText, exclamation icon) and
// the caller makes nothing.
bool adRefuseEmptyFolderName(const std::string& name);
// Takes folder id out of its parent's subfolder list.
void adDetachFolder(int32_t folderId);
// Deletes folder id with its subfolders and records after checking full
// access on every one of them; the main folder and the Recycle Bin are only
// emptied (result 0). -1 deleted, 0 not.
int16_t adDeleteFolder(int32_t folderId);
int16_t adDeleteCurrentFolder();
// -1 when folder id is ancestorId or lies below it (a folder is never
// within the main folder unless it is the main folder).
int16_t adFolderIsWithin(int32_t folderId, int32_t ancestorId);
// Moves folder id under newParentId; position (not -1) puts it just before
// the entry that stood there. -1 moved, 0 not.
int16_t adMoveFolder(int32_t folderId, int32_t newParentId, int16_t position, int32_t userIndex);
// Swap the folder with its neighbour before / after it in parent's list.
void adSubfolderUp(FolderRec& parent, int32_t folderId);
void adSubfolderDown(FolderRec& parent, int32_t folderId);
// The names from the top folder down to folderId, each followed by "\";
// "Root" for the main folder; "" for an id that is no folder (unless
// noCheck).
std::string adFolderPath(int32_t folderId, int16_t noCheck);
// The folder's path as windows show it: the names from the top folder down,
// joined by " / " ("Root" for the main folder; "" for an id that is no
// folder). adFolderPath keeps the stored form with "\".
std::string adShownFolderPath(int32_t folderId);
// After the records or subfolders of folder changed: the views service
// updates the shown count and the empty-folder picture.
void adAfterFolderChange(const FolderRec& folder);
// Removes the folder's node from the main window's tree; true when removed.
bool adTreeRemoveFolderNode(int32_t folderId);
