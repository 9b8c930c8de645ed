// Deleting records and folders. Outside the Recycle Bin a delete moves the
// records (after the user confirms) or the folder into the bin; what already lies in the bin, or in a
// folder below it, is deleted for good after the user confirms. The record
// menu, the Delete key of a record grid, the Folder menu, actions and the
// network layer reach these commands.
//
// A network client deletes nothing itself: it sends the request text
// "del_recs" Chr(8) folder Chr(8) count Chr(8) id Chr(8) id ... to the
// server as a database action; the server deletes the records and sends
// the same text to every client as a "DONE" notice, which each client
// applies (cmdApplyDeleteNotice). A new record its maker leaves untouched
// or cancels is asked for as "del_new" with the same fields: the server
// deletes it for a maker without full rights too (adIsOwnNewRecord).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "persist/model.h"

class Grid;
class HostForm;

// Below this many records a deletion keeps the grids up to date row by
// row; from it on the result lists are refilled once.
inline constexpr int32_t kDeleteRowByRowLimit = 300;

// The last used record grid (MainGrid, ReportList or MReportList of the
// main surface) and its number for the records layer (kMainGrid 0,
// ReportList 1, MReportList 2). Without a registered hook the main grid.
Grid* cmdLastRecordGrid();
int32_t cmdLastRecordGridNumber();

// The record menu's "onlyone" mode: record commands act on RecordNow alone.
bool cmdOnlyOneMode();

// The question before records go: line 0 moves one record into the
// Recycle Bin ("[*]" its title), line 1 several ("[*]" their number), lines
// 2 and 3 delete one or several for good.
inline constexpr int16_t kDeleteQuestionText = 6441;

// Asks the user Yes/No whether ids may go (kDeleteQuestionText; forGood:
// deleted for good, else moved into the Recycle Bin). True on Yes; false on
// any other answer and for an empty list.
bool cmdConfirmDelete(const std::vector<int32_t>& ids, bool forGood);

// The delete command on the selected records of the last used record grid
// (RecordNow alone in onlyone mode). Unless noAsk the user confirms first
// (cmdConfirmDelete). Outside the Recycle Bin they are moved into it
// (adMoveSelectedRecords: its result). Inside it only local databases
// delete (text 1850/2 otherwise); records of the selection that lie outside
// the bin (a result list shows any folder's) are moved into it, the others
// deleted with cmdDeleteRecords. True when it went ahead.
bool cmdDeleteSelectedRecords(bool noAsk);

// Deletes records ids of folder for good, on behalf of the user at
// userIndex (-1 the current user; the server passes the requesting
// client's user). Unless editorsClosed, every window editing one of them
// is asked to finish first (a refusal: false). Unless appliedNotice, every
// id must name a record the current user can see (else false, no message)
// and that the user holds full rights on (else text 4370/0 with its title
// and false); nothing is deleted then. A network client only sends the
// request (the server's answer is the result). Otherwise, from the last id
// to the first: edits of the record end (the main window's released,
// another window closed), the id leaves the folder (and the folder that
// holds it, when that is another), the record's files and element are
// deleted (with appliedNotice only the caches forget it), and below 300
// records the rows leave the main window's grids and the records' grids of
// open windows; the progress panel shows (count - i) x 95 / count with
// text 2700/1. Then the folder is saved (without its own notice), its view
// follows, the main window moves to the nearest row or opens the folder
// again when its record went, a server sends "DONE" to every client, and
// the panel closes. True when deleted. With ownNew a record the user made
// and nobody saved since (adIsOwnNewRecord) needs no full rights.
bool cmdDeleteRecords(FolderRec& folder,
                      const std::vector<int32_t>& ids, int32_t userIndex, bool appliedNotice,
                      bool editorsClosed, bool ownNew = false);

// Deletes the records for good without asking, each run of records of one
// folder with cmdDeleteRecords for the current user (emptying the bin,
// deleting a folder's records). True when every run was deleted.
bool cmdDeleteRecordIds(const std::vector<int32_t>& ids);

// Takes away a new record the current user made and leaves untouched or
// cancels, for good and without asking: its maker needs no full rights on
// it (cmdDeleteRecords with ownNew). True when it went.
bool cmdDropNewRecord(int32_t id);

// The request and notice text for folderId and ids ("del_new" with ownNew).
std::string cmdDeleteRequestText(int32_t folderId, const std::vector<int32_t>& ids, bool ownNew = false);
// Reads a request or notice text: false (outputs untouched) unless it is
// "del_recs" or "del_new", a folder id, a count from 1 to 2,000,000 and
// exactly that many record ids above 0, all decimal. ownNew (when given)
// tells "del_new".
bool cmdParseDeleteRequest(const std::string& text, int32_t& folderId, std::vector<int32_t>& ids,
                           bool* ownNew = nullptr);

// The server's answer to a client's request text: the records deleted
// with the client's user (userIndex) holding full rights on each ("del_new":
// or having made it, untouched since). True when deleted; a text that does
// not read or names no folder is false.
bool cmdServeDeleteRequest(const std::string& text, int32_t userIndex);
// A client's handling of the server's "DONE" notice of that kind: the
// records leave this program's folders, caches, windows and grids.
bool cmdApplyDeleteNotice(const std::string& text);

// The Folder menu's delete on RootNow (and the tree's Delete key): the
// Recycle Bin itself shows text 520/0 (no result); a folder below the bin
// is deleted for good after text 520/2 with the folder's name
// (adDeleteCurrentFolder's result; no result when not confirmed), only in
// local mode (otherwise the local-only refusal, no result and, when given,
// refusedRemote set); any other folder moves under the bin for the current
// user (adMoveFolder's result) when the user has right 21 and may change the
// folder structure (GroupMayEditFolders), silently no result otherwise. A
// folder that holds records (in it or its subfolders) moves only after the
// user answered Yes to text kMoveFolderWithRecordsText (no result on No).
std::optional<bool> cmdDeleteFolder(bool* refusedRemote = nullptr);
inline constexpr int16_t kMoveFolderWithRecordsText = 9850;
// The records in folder folderId and in its subfolders, each folder counted
// once.
int64_t cmdRecordsWithinFolder(int32_t folderId);
