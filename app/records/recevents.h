// Field-change and element events, and leaving, validating and saving a
// record: the uniqueness rule and change script of an element after its
// value was committed, element event scripts, the form's confirm and add
// scripts, the mandatory and unique checks before a save, the save of the
// main window's current record, and the shown values change scripts get
// as the previous value. Windows reach these through RecordHost and the
// views service; scripts run through the actions service.
#pragma once

#include <cstdint>
#include <string>

#include "persist/model.h"
#include "records/recordhost.h"

// Name "<record id>.<element id>": "1" when the last uniqueness check of
// that field found its value in another record, "" when it passed.
extern std::string UniqueViolations;
// The element that stopped the last validation, -1 when none.
extern int32_t ValidationElementId;
// A record whose save was refused while a host showed it (the main grid
// selects it again and clears this).
extern int32_t GridReturnRecordId;

// After the value of element elementId of a shown record was committed:
// the uniqueness rule ("sys_unique" 1 the folder, 2 the tree; a repeat
// shows text 5330 line 2 and is noted in UniqueViolations, the value
// stays), the change script ("onchange_use" 1) with the previous value in
// the local variable old_value (the previous value is then refreshed), and
// the host's page tabs redrawn.
void adOnFieldChanged(RecordHost* host, RecordRec& record, int32_t elementId, int32_t runFlags);
// Runs the script of event n of the element in the host's form; -1 when
// the event is switched on (|onevent_use<n>| = 1), also when its text is no
// action line; 0 otherwise.
int16_t adFireElementEvent(RecordHost* host, RecordRec& record, int32_t elementId, int32_t n,
                           int32_t runFlags);

// Commits a pending grid row, then saves the main window's current record;
// true when it may be left. A new record nobody typed into (it carries the
// new-record stamp and holds what it was made with) is not saved but taken
// from the file (frDropUntouchedNewRecord).
bool frLeaveRecord(int16_t showAccessAfter);
// Whether record is a new one nobody has changed since it was made: it
// carries the new-record stamp (field -300000, its maker's id) and, the
// stamp aside, holds what the store holds (the form's defaults and the
// values it was made with).
bool frIsUntouchedNewRecord(const RecordRec& record);
// Takes record away when it is an untouched new record (frIsUntouchedNewRecord)
// that the current user made or may delete: its edit ends unsaved and the
// record goes from the file (RecordViewsService::dropNewRecord), whatever
// the user's rights on it. True when it went; false (nothing done) for any
// other record.
bool frDropUntouchedNewRecord(RecordRec& record);
// Saves the main window's current record: unless only the list shows, its
// pending text edits are taken over (also when nothing else changed), and
// a modified one has its confirm script and checks run; then its edit slot
// is released (kept with keepEditSlot -1). -1 saved or nothing to save, 0
// refused or not saved (the disk refused the record: the user was told and
// the record keeps its edit).
int16_t frSaveRecordNow(int16_t showAccessAfter, int16_t keepEditSlot);
// -1 when a record may be saved: an unmodified one always; else, element by
// element, unique elements are checked again and empty mandatory ones warn
// ("sys_mandatory" 1) or refuse (2, its text winning over a repeat of the
// same element); the first refusal shows text 5320 line 0 and its reason,
// focuses the element when the host shows the record and no grid row is
// pending, and gives 0. While a grid row is pending for the record, an
// element without a column in that grid cannot refuse.
int16_t frValidateRecord(RecordHost* host, RecordRec& record);
// Remembers the element's shown value as its previous value in the host,
// for text, date, flag, time and number fields only.
void frRememberOldVal(RecordHost* host, const RecordRec& record, int16_t formIndex, int32_t elementId);
// The form's confirm script ("onconfirm_use" 1) of a modified record with
// is_ok and cancel "0": -1 when cancel is still exactly "0" afterwards (or
// the script does not run), else 0.
int16_t frOnConfirm(RecordRec& record, RecordHost* host, const std::string& isOk);
// The form's add script ("onadd_use" 1) with type = addType, run with the
// main window's current record: 0 when it ran, -1 when the caller adds the
// record itself.
int16_t frOnAdd(int16_t formIndex, const std::string& addType);
