// A client's handling of the server's action notices (DONE): after the
// server added, cloned, moved or deleted records, or made or moved a
// folder, the client brings its open folder, folder cache, grid, records
// in edit and record cache up to date. Folder changes also come from
// "root_changed" notices.
#pragma once

#include <cstdint>
#include <string>

#include "persist/model.h"

void netOnDone(const std::string& data);

// A change of kind "newrec" (data: one id), "recsmovefrom" / "recsmoveto"
// (data: ids separated by blanks) or "root_changed" (data: the whole
// notice) applied to the open folder and to the cached copy of folderId;
// a folder neither open nor cached is left alone.
void netApplyFolderChange(int32_t folderId, const std::string& kind, const std::string& data);
void netApplyFolderChangeRec(FolderRec& folder, const std::string& kind, const std::string& data);
// The main window's grid after n ids were added at the end of the open
// folder's list.
void netRefreshFolderViews(FolderRec& folder, int32_t n);

// The deletion of a "del_recs" notice in the views layer (without checks
// and without a request to the server); registered by the program.
struct NetDoneHooks {
    bool (*applyDeleteNotice)(const std::string& text) = nullptr;
};
NetDoneHooks& netDoneHooks();
