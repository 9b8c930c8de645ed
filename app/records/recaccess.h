// Access levels of folders and records: how far a user may reach a folder
// (owners, the group's level, the folder's own rights, else inherited from
// the parent) or a record (owner, restriction fields, else its folder's
// level; read only while another user edits it), and the access cache.
//
// Levels: kAccessNone 0 (hidden), kAccessRead 1, kAccessChange 2,
// kAccessFull 3. A user index is a position in UserList; -1 means the
// current user. While nobody is logged in every folder gives full access.
#pragma once

#include <cstdint>

#include "persist/model.h"

// The user index itself, or the current user's (CurrentUserIndex) for -1.
int32_t adResolvedUser(int32_t userIndex);

// True when index is a position in UserList.
bool adUserExists(int32_t index);

// The user's level on folder (its "!o" owners, "!c" custom rights and "!g<group
// id>" levels; the main folder gives the group's level). With askedLevel 1..3
// and a result below it, the current user is told (text 2530, line askedLevel
// - 1, "[*]" the folder's name). Parents are read without access applied; an
// upward walk that meets a repeated or missing folder gives 0 and is logged.
// Every folder met on the way gets the result in the access cache.
int16_t adFolderAccessLevel(const FolderRec& folder, int32_t userIndex, int32_t askedLevel);

// adFolderAccessLevel for folder id, answered from the access cache when the
// level of that user and folder is known. An id that is no folder gives 0
// (3 while nobody is logged in).
int16_t adFolderAccessCached(int32_t folderId, int32_t userIndex, int32_t askedLevel);

// After the rights of folder id changed: when the cache knows the folder,
// every user's entry of it and of its cached subfolders is dropped and the
// current user's level computed again; a folder shown in the main window
// whose level became 0 is opened again (the views service's setRoot).
void adRefreshFolderAccess(int32_t folderId);

// Drops every user's entries of folder id and of its whole subtree (after a
// folder moved).
void adDropFolderAccess(int32_t folderId);

// Empties the access cache (database closed, users or groups changed).
void adClearAccessCache();

// The user's level on record: unknown user index text 611 line 1 and 0;
// id -88 (an input form's record) 2; ids 1 and below and records the user
// may not read 0; full-rights group 3; owner (field -200) 3; unrestricted
// (field -201 not "1") the folder level given (-1: worked out); restricted
// field -(100000 + group id). Above 1 the level drops to 1 while another
// user holds the record's edit lock. With showMessage and a level below 2,
// text 2535 line 2 ("[*]" the record's title).
int16_t adRecordAccessLevel(const RecordRec& record, int16_t showMessage, int32_t userIndex,
                            int16_t folderLevel);

// adRecordAccessLevel for the record with that id (loaded as needed).
int16_t adRecordAccessById(int32_t recordId, int16_t showMessage, int32_t userIndex);

// adRecordAccessLevel for the current user on a record just read through
// neLoadAdRec or neLoadRecordOnce: the read tested that the user may read it
// (the store's record filter, the folder's level), so the store is not asked
// again; the fields, the folder and the edit locks are tested as there. A
// record that came back unavailable has level 0 (the caller passes over a
// record whose read failed, RecordLoadFailed); a proxy of a record held in
// EditedRecords is tested through adRecordAccessById.
int16_t adLoadedRecordAccess(const RecordRec& record);

// True when the stored record recordId is a new record the user at
// userIndex (-1 the current one) made and nobody has saved since: its maker
// (-251) is that user and its last change (-252, -253) is its making
// (-250, -251). Such a record its maker may drop without full access, as
// leaving or cancelling it untouched does. False for a user who does not
// exist or a record that cannot be read.
bool adIsOwnNewRecord(int32_t recordId, int32_t userIndex);

// -1 when the current user may change the record (level 2 or more), else 0;
// unless silent, a refusal shows text 1851 line 1.
int16_t adCanEditRecord(const RecordRec& record, int16_t silent);

// Registers the access rules below: lookupHooks().folderAccess,
// walkHooks().recordAccess, and the cache emptying in
// dbSessionHooks().resetEngines (chained with what was registered).
void adInstallAccessHooks();
