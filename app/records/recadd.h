// Putting records into folders: the folder limit checks every operation
// that adds records or subfolders calls, the new record element and its
// initial values (defaults, owner, stamps, combo first lines, explicit
// values, unique ids), the add in its silent, interactive, through-window
// and client forms, cloning with stored files and attachments, and taking
// the stored files out of records about to be deleted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "persist/model.h"

// -1 when the last adAddRecord added a record; cleared when it starts.
extern int16_t RecordAdded;
// -1 when an add, clone or move stopped for lack of access (the network
// server clears it before it runs a client's action).
extern int16_t AccessRefused;
// The id of the last record made by the last clone run.
extern int32_t LastClonedRecordId;
// The record the server made for this client's request (the network layer
// fills it); its id is -1 when the request failed.
extern RecordRec ServerNewRecord;

inline constexpr int32_t kNoFolderId = -888;

// -1 when n more records may go into folder, else 0. Checks in order: free
// disk space (unless skipDiskCheck), the folder's own limit (max_rec_limit,
// max_rec_limit_n; its text max_rec_limit_text with "{rec_limit}" replaced,
// shown even when quiet), the main folder (text 557, shown even when
// quiet), a folder showing other content (root_content_type; text 2397),
// the 2,000,000 records of a folder (text 800 line 0).
int16_t adCheckFolderRecordLimit(const FolderRec& folder, int32_t n, int16_t quiet,
                                 int16_t skipDiskCheck);
// How many more records folder takes before adCheckFolderRecordLimit
// refuses one for a reason other than the free disk space (its own limit,
// the main folder, other content, the most records of a folder); 0 when it
// takes none. A bulk run asks this once and the full check only where it
// may refuse (and where it asks the disk space again).
int32_t adFolderRecordRoom(const FolderRec& folder);
// -1 when n more subfolders fit (512 at most, text 800 line 1), after the
// free disk space unless skipped.
int16_t adCheckFolderSubfolderLimit(const FolderRec& folder, int16_t n, int16_t skipDiskCheck);

// Reserves a new record element of form formId: a cleared record with that
// form and the changed flag set; its id is 0 or less when the store made
// no element.
RecordRec adCreateRecordElement(int32_t formId);
// The same record without an element: id 0, for a bulk run that stores it
// with BulkWrite::createRecord (its id comes with the store call).
RecordRec adNewRecordInMemory(int32_t formId);

// Sets the form, empties the fields and stores the initial values in
// order: the form's defaults, owner (-200), created (-250, -251), modified
// (-252, -253), per element a combo's first list line, a date or time text
// element's "now", the explicit value "el<id>" (decoded, normalized; an
// absent key leaves the field, an empty one overwrites), and, only when
// explicitValues is empty, the unique ids (the forms element is saved when
// a counter grew). user: index into UserList.
void adInitNewRecord(RecordRec& record, int32_t formId, const std::string& explicitValues,
                     int32_t userIndex);
// The starting values of the new records of one run, worked out once from
// the form formId and the user at userIndex: apply(record) gives a record
// exactly what adInitNewRecord(record, formId, "", userIndex) gives it (the
// fixed values copied, the stamps and a date or time element's "now" of the
// moment, the unique ids counted on), without scanning the form again. Made
// for a run in which the form, the users and the groups do not change.
class NewRecordStart {
public:
    NewRecordStart(int32_t formId, int32_t userIndex);
    void apply(RecordRec& record) const;

private:
    int32_t formId_ = 0;
    int32_t userIndex_ = -1;
    int16_t formIndex_ = 0;
    std::vector<int32_t> ids_;
    std::vector<std::string> texts_;
    std::vector<uint8_t> clocks_;  // per field: fixed, a stamp, a day or a time of day
    bool timed_ = false;
    bool numbered_ = false;
};

// Every link element with "doing" 5 of the form at FormsTable position
// formIndex: its counter rec_uid grows by one and the record takes it. True
// when a counter grew (the caller saves the forms element).
bool adAssignUniqueIds(RecordRec& record, int16_t formIndex);

// The record numbers of a bulk run that adds records of one form without
// working out their starting values (their values come whole from
// elsewhere): count() moves each numbering link element of the form on by
// one, as adInitNewRecord does for a new record; save() writes the forms
// element when a counter moved since the last save (a run calls it with the
// batch that holds the records). A form without such elements costs nothing
// per record.
class NewRecordNumbers {
public:
    explicit NewRecordNumbers(int32_t formId);
    void count();
    void save();

private:
    int16_t formIndex_ = 0;
    bool numbered_ = false;
    bool grew_ = false;
};

// The sheet a folder gets with its first record: its own sheet when that
// shows form formId, else the first sheet of TableSheetList (table order)
// whose ts_form_id is formId; none such leaves the folder's sheet id.
void adChooseFolderSheet(FolderRec& folder, int32_t formId);

// Adds a record of form formId (unknown: the shown form, else the first)
// to folder folderId (not a folder: RootNow; kNoFolderId: none) for the
// user at userIndex. quiet: no leaving, showing or stamping in the main
// window; keepView: the main window's list and form stay; throughWindow:
// the record window opens on it and cancelling deletes it again. The new
// record, or an empty one with id 0 (a client's failed request: id -1).
RecordRec adAddRecord(int32_t folderId, int32_t formId, int32_t userIndex, int16_t quiet,
                      int16_t keepView, const std::string& explicitValues, int16_t throughWindow);

// Validates every record of the list held open for editing
// (frValidateRecord with the main window as host); 0 at the first refusal,
// else -1.
int16_t adCloseRecordEditors(const std::vector<int32_t>& ids);
int16_t adCloseRecordEditor(int32_t id);

// Copies the records into folder targetId for the user at userIndex: stored
// files and attachments get copies of their elements, fields at or below
// -200000 are dropped, unique ids are new, everything else is kept; a
// missing or unreadable source gives no clone. -1 when
// done; 0 when refused, and when a record element could not be made (the
// folder then keeps the clones made so far).
int16_t adCloneRecords(const std::vector<int32_t>& ids, int32_t targetId, int32_t userIndex,
                       int16_t quiet);

// Removes the last occurrence of the record's id from the folder's record
// list (nothing when absent); the caller saves the folder.
void adRemoveRecordFromFolder(FolderRec& folder, const RecordRec& record);
// Deletes the record's stored files and attachments and empties its fields
// (its copy in EditedRecords when it is held open); the caller deletes the
// record itself.
void adDeleteRecordFiles(RecordRec& record);
// Deletes attachment k (0-based) of the attachment string: its stored file,
// later entries move down one place, filen shrinks by one.
void adDeleteAttachment(std::string& attachments, int16_t k);
