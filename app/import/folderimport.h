// Importing folders from a source database: a folder tree copied without
// its records under a folder of the open database (filling the import's
// folder id map), the look of one folder copied onto another, and the
// carrying of the icons a source folder uses.
#pragma once

#include <cstdint>
#include <string>

struct FolderRec;

// While the source is open: carries the folder's icon and the icon of every
// button of its own tool bar ("root_toolbar").
void ieCarryFolderIcons(const FolderRec& folder);

// Copies the source folder sourceFolderId with its whole subtree (no
// records) under targetParentId of the open database; -1 in either lets the
// user pick. Each folder is made by adNewFolder (its map entry is the new
// id, -1 when refused) and takes the source's record with id, parent and
// both counts reset. Each subfolder switches to the source and back once.
// A source folder met a second time in one call (a damaged source whose
// subfolder lists lead back up) is not copied again.
void ieImportFolders(const std::string& sourcePath, int32_t sourceFolderId, int32_t targetParentId);

// Copies a picked source folder's back colour, icon, name, view flag and
// whole property string onto a picked folder of the open database.
void ieImportFolderIcons(const std::string& sourcePath);
