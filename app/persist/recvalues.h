// Stored field values of records: reading, storing, setting and removing
// the (field id, text) pairs of a RecordRec, following a record that is
// being edited to its one live copy in EditedRecords (editedrecs.h).
//
// A record whose editSlot is not -1 is a handle: its id, folder id and form
// id mirror the slot's copy, and every read or write of field data, the
// folder id, the changed flag or the unavailable flag works on that copy
// (one step: the copy's own editSlot is -1). Field ids are kept ascending;
// lookups are binary searches. Texts are the stored bytes, never converted.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model.h"

// What setting a value needs of the higher layers. The defaults describe a
// local single-user session with no open views.
struct RecValueHooks {
    // Asks for the right to change the records of an id list (ids separated
    // by single blanks): as a network client the server decides, otherwise
    // write access is checked and the records are noted as opened for
    // editing. Default (a local session with full rights): the ids are
    // added to this instance's list of records opened for editing
    // (EditLockTable) and the change is allowed.
    std::function<bool(const std::string& idList)> beginRecordChange;
    // Propagates a changed field to grid rows, dependent elements and
    // computed elements of open forms. Default: nothing.
    std::function<void(RecordRec& record, int32_t fieldId, int16_t refreshFlag)> fieldChanged;
};

RecValueHooks& recValueHooks();
// Puts the defaults back (tests).
void recValueHooksReset();

// The record a routine works on: for a handle, the EditedRecords copy of its
// slot when that slot is in use and holds the same record id; else the
// record itself (a stale handle never reaches another record's data).
RecordRec* adLiveCopy(const RecordRec& record);
RecordRec& adResolve(RecordRec& record);
const RecordRec& adResolve(const RecordRec& record);

// Index (0-based) of fieldId among entries 0..fieldCount-1 of the record
// itself (no handle resolution); -1 when the count is 0 or the id is absent.
int16_t adFieldIndex(const RecordRec& record, int32_t fieldId);

// Where fields lie in records of one layout: the index (adFieldIndex, -1
// when absent) of each of a list of fields in a record. Records of one form
// mostly hold the same fields, so the indexes are found again only when a
// record's field ids differ from those of the record they were found for
// last: a caller reading the same fields of many records looks each one up
// once per layout.
class FieldPlaces {
public:
    // The index in record of each of count fields, field k's id being
    // idOf(k); valid until the next call. The same count of fields is asked
    // for on every call.
    template <typename IdOf>
    const std::vector<int16_t>& of(const RecordRec& record, size_t count, IdOf idOf) {
        // The ids adFieldIndex searches: the first fieldCount of them.
        const size_t held = static_cast<size_t>(
            std::clamp<int32_t>(std::min<int32_t>(record.fieldCount, static_cast<int32_t>(record.fieldIds.size())),
                                0, INT16_MAX));
        const auto ids = record.fieldIds.begin();
        if (places_.size() == count && placedIds_.size() == held &&
            std::equal(ids, ids + static_cast<std::ptrdiff_t>(held), placedIds_.begin()))
            return places_;
        placedIds_.assign(ids, ids + static_cast<std::ptrdiff_t>(held));
        places_.resize(count);
        for (size_t k = 0; k < count; ++k) places_[k] = adFieldIndex(record, idOf(k));
        return places_;
    }

private:
    std::vector<int32_t> placedIds_;
    std::vector<int16_t> places_;
};

// The stored text of a field, "" when absent, for record id -1, or for an
// unavailable record. A handle is read through its slot copy (which takes a
// second nesting level). At most five reads may be nested; a sixth is
// reported as a fault (suReportFault: logged, the user told in plain words)
// and gives "".
std::string adGetData(const RecordRec& record, int32_t fieldId);

// adGetData's read of a record holding its own data (the handle and nesting
// aside): the stored text of the field, nullptr when it is absent, for
// record id -1 and for an unavailable record. Notes the read for dependency
// tracing as adGetData does. The text lives as long as the record is
// unchanged.
const std::string* adStoredText(const RecordRec& record, int32_t fieldId);
// The same read with the field's place already known: index is
// adFieldIndex(record, fieldId) as the caller found it for this record (a
// caller reading many records of one layout looks each field up once).
// Defined below, inline: a grid row reads many fields.
inline const std::string* adStoredTextAt(const RecordRec& record, int32_t fieldId, int16_t index);

// Puts a value into a record without checks or notices. index >= 0
// replaces that entry (an empty value stays as an empty entry); -2 looks the
// field up first; -1 (absent) inserts the pair keeping ids ascending, and
// adds nothing for an empty value. A record already holding 10,000 fields
// takes no new field (the change is refused: such a record could not be
// written or read back).
void adStoreData(RecordRec& record, int32_t fieldId, const std::string& value, int16_t index);

// Sets a field: -1 when stored or already equal (case-sensitive; then
// nothing is asked or changed), 0 when beginRecordChange refused (record
// untouched) or the record is full. beginRecordChange is asked only while
// the record is not held for editing here (neIsRecordEditedHere): once its
// edit began, further changes go through without asking again. Sets the changed flag to -1 and, unless
// noRefresh is non-zero, calls the fieldChanged hook with refreshFlag.
int16_t adSetData(RecordRec& record, int32_t fieldId, const std::string& value,
                  int16_t noRefresh = 0, int16_t refreshFlag = 0);

// Removes a field: -1 removed, 0 absent.
int16_t adRemoveData(RecordRec& record, int32_t fieldId);

// Flags and the folder id, read and written through a handle's slot copy.
int16_t adRecordUnavailable(const RecordRec& record);
int16_t adRecordIsModified(const RecordRec& record);
int32_t adRecordFolderId(const RecordRec& record);
void adSetRecordFolderId(RecordRec& record, int32_t folderId);

// A standalone copy: of the slot's copy for a handle, else of the record.
RecordRec adRecordCopy(const RecordRec& record);

// Dependency tracing of the record grids: while on, every adGetData notes
// which fields and records a traced field reads.
struct DependencyTraceState {
    int16_t on = 0;            // -1 while tracing
    int32_t recordId = 0;      // the traced record
    int32_t fieldId = 0;       // the traced field
    std::string text;          // tokens noted so far
};
extern DependencyTraceState DependencyTrace;

// While tracing: for the traced record and another field appends
// "&<field>:<traced field>&", for any other record "*<record id>:<traced
// field>*", each token only once.
void adNoteDependency(const RecordRec& record, int32_t fieldId);

inline const std::string* adStoredTextAt(const RecordRec& record, int32_t fieldId, int16_t index) {
    if (record.id == -1 || record.unavailable == -1) return nullptr;
    // A traced field reading itself notes nothing: the common case is
    // decided here without the call.
    if (DependencyTrace.on == -1 &&
        (record.id != DependencyTrace.recordId || fieldId != DependencyTrace.fieldId))
        adNoteDependency(record, fieldId);
    if (index < 0 || static_cast<size_t>(index) >= record.texts.size()) return nullptr;
    return &record.texts[static_cast<size_t>(index)];
}
