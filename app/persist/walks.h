// Depth-first walks over the folder tree: the readable records of a folder
// (and, when asked, of all its subfolders), and the visible folders of a
// subtree, one per call. Folders and records are loaded through persistence,
// so a walk sees what the current user may see.
//
// Each walk keeps all its state in its own walker, so walks may be nested or
// interleaved freely. A walk goes back up along the folders it came down
// through (not the parent ids stored in the folders), and enters each folder
// at most once, so a damaged tree (a folder not listed in its parent, a
// folder listed twice, a cycle) cannot make it loop or leave its subtree.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

#include "model.h"

// What the walks need of the records layer. The default describes a session
// without it.
struct WalkHooks {
    // The current user's access level (0..3) on a record. Default: read
    // access when neIsRecordReadable, else none.
    std::function<int16_t(int32_t recordId)> recordAccess;
};

WalkHooks& walkHooks();
// Puts the defaults back (tests).
void walkHooksReset();

// A folder on the way down from the walk's start folder: its id and the
// position, in its subfolder list, of the subfolder the walk went into.
struct WalkStep {
    int32_t folderId = 0;
    int16_t subfolderPos = 0;
};

// The state of one record walk, owned by its caller.
struct RecordWalker {
    FolderRec folder;                 // the current folder (access applied)
    int32_t recordPos = -3;           // next record position; -1 used up, -3 over
    int16_t subfolderPos = 0;         // next subfolder position in folder
    int32_t rootId = 0;               // the start folder
    int16_t includeSubfolders = 0;    // flag
    std::vector<WalkStep> path;       // from the start folder down to folder's parent
    std::unordered_set<int32_t> entered;  // folders entered in this walk
    // When set (after the walk's start): only records with these ids are
    // handed out; the others are stepped over without being loaded.
    const std::unordered_set<int32_t>* only = nullptr;
};

// The state of one folder walk, owned by its caller.
struct FolderWalker {
    FolderRec folder;                 // the folder of the last step; id -1 when over
    int16_t subfolderPos = -3;        // next subfolder position; -3 when over
    int32_t rootId = 0;               // the start folder
    std::vector<WalkStep> path;
    std::unordered_set<int32_t> entered;
};

// With a start folder id (not 0): starts a walk over the records of that
// folder (and, with includeSubfolders, of its whole subtree) and returns an
// empty record (id, folder and form 0). With 0: returns the next record the
// current user may read (access level above 0), loaded with neLoadAdRec, or
// a record with id -1 when the walk is over (and at every later call).
// With walker.only set, records not in it are passed over unread.
// Records of a folder come from the end of its list to the start; a folder's
// records come before its subfolders', subfolders in list order, each with
// its whole subtree. Subfolders the current user may not see give no records
// but their own subfolders are walked.
RecordRec glNextRecordWalk(RecordWalker& walker, int32_t startFolderId, bool includeSubfolders);

// With a start folder id (not 0): starts a walk of the subtree below that
// folder; walker.folder holds the start folder. With 0: walker.folder
// becomes the next folder of the subtree the current user may see (depth
// first, subfolders in list order; hidden folders are passed over but their
// subfolders are walked; a folder whose element is missing is passed over),
// or gets id -1 when the walk is over.
void glNextFolderWalk(FolderWalker& walker, int32_t startFolderId);
