// Reading and writing the records of a bulk run (an import, a parser run, a
// replace, a restore) without filling the record cache with them, and
// writing a record the run changed without comparing it with a cached copy.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "persist/model.h"

struct RecordElementView;

// neWriteRecord for a bulk run's new records: a record RecordCache does not
// hold is checked, stamped with userId (-1: the current user, written back)
// and written without entering the cache, so that a run of many records
// leaves the cache (and the memory) as it found it; a record the cache
// holds, or a proxy, goes through neWriteRecord.
void neWriteRecordUncached(RecordRec& record, int32_t& userId);

// The same for a bulk run's new record that is not in the store yet (id 0,
// not a proxy): checked, stamped and stored as a new element that holds its
// own id, in one store call (no id reserved first), outside the cache.
// record.id is then the new id; false (id 0) when it could not be stored.
bool neCreateRecordUncached(RecordRec& record, int32_t& userId);

// Stores the bytes of a record element (its type word on; the id word after
// it is taken by the new id) as a new element in one store call. The new
// id, 0 when nothing was stored.
int32_t neStoreNewRecordElement(std::string& element);

// The elements of records ids as the store holds them, read for a run that
// copies records out of an import's source database in as few store calls
// as the folders they lie in allow: with neLoadAdRec's access tests (the
// user's record filter, the folder's read right) but not through the record
// cache or the records in edit. take(k, element, view) is called in order
// for each record ids[k] that reads whole and sound, with its bytes (type
// word on) and their neParseRecordElement view, valid during the call,
// which must not use the store (what it throws ends the reads and is
// thrown again). The others are skipped (neLoadAdRec tells why).
using RecordElementTake = std::function<void(int32_t, std::string_view, const RecordElementView&)>;
void neReadRecordElements(std::span<const int32_t> ids, const RecordElementTake& take);

// A new record of a bulk run made from such an element: its fields as they
// are, with form formId and folder folderId, checked and stamped as
// neCreateRecordUncached does (userId -1: the current user, written back)
// and stored as a new element holding its own id, in one store call and
// outside the cache. The new id; 0 when the element is not a sound record
// or nothing was stored.
int32_t neCreateRecordFromElement(std::string_view element, int32_t formId, int32_t folderId, int32_t& userId);

// neLoadAdRec for a record a bulk run reads once (a replace, a restore): the
// same record (a proxy of a record held in EditedRecords unless bypass, the
// access test, RecordLoadFailed), taken from RecordCache when the cache holds
// it (unless bypass) but, read from the store, not put into the cache.
void neLoadRecordOnce(int32_t id, RecordRec& record, bool bypass);

// neWriteRecord for a record the caller read (neLoadAdRec / neLoadRecordOnce)
// and changed, so that it differs from its stored and cached copies: checked,
// stamped with userId (-1: the current user, written back) and written
// without comparing it with the cached copy. A copy RecordCache holds is
// replaced by the written record; a record the cache does not hold stays out
// of it. A proxy writes its EditedRecords copy through neWriteRecord.
void neWriteChangedRecord(RecordRec& record, int32_t& userId);

// The save of a record that a bulk run of a local session (no server, no
// clients: no other holder can take an edit lock while the run goes) read,
// tested itself (adLoadedRecordAccess: its rights, and that no other user
// holds its edit lock) and changed without taking its edit, in the same
// step: the edit-user field (-300000) emptied, the record written through
// neWriteChangedRecord and its views refreshed (unless noRefresh), as
// neSaveRecord would have ended that edit. Nothing for ids below 3, an
// unavailable record, a proxy or a record whose changed flag is not set.
void neSaveRunRecord(RecordRec& record, bool noRefresh);

// The local time "yyyy-mm-dd hh:mm:ss" of the stamps a record gets. The
// local time is worked out once per second of the system clock (working it
// out asks the system for the time zone each time), so that a run stamping
// thousands of records a second does not.
const std::string& neNowStampText();
