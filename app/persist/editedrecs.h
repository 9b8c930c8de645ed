// EditedRecords: the one live copy of every record that some window is
// editing. A window registers the record it edits; from then on the
// record's editSlot points at the table's slot and every field read and
// write (recvalues.h) goes to the slot's copy, so that all windows editing
// the record share one buffer. Registrations are counted; the last release
// saves the copy (neSaveRecord) and frees the slot.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "model.h"

// A window that hosts a designed form. Persistence only keeps it as an
// identity; the window layers define it.
class HostForm;

// Slots the table has after it is cleared; it grows to count + 21 slots
// whenever fewer than count + 4 exist at a registration.
inline constexpr int kEditedRecordsInitialSlots = 11;
// Entries of a new slot's dependency list.
inline constexpr int kEditedDependencySlots = 17;

// A field read by computed elements, with the ids of those elements.
struct FieldDependency {
    int32_t fieldId = 0;
    std::vector<int32_t> dependents;
};

struct EditedRecordSlot {
    int16_t inUse = 0;              // -1 while registered
    RecordRec record;               // the live copy: editSlot -1, ownSlot the slot
    int16_t liveHost = 0;           // -1: the host is a real host window (not the splash)
    HostForm* host = nullptr;       // not owned
    int32_t refCount = 0;
    std::vector<FieldDependency> dependencies;  // filled by the form runtime
    int16_t dependencyCount = 0;
};

struct EditedRecordsTable {
    std::vector<EditedRecordSlot> entries =
        std::vector<EditedRecordSlot>(kEditedRecordsInitialSlots);
    // Slots in use or used since the last clear; slots at count and above
    // were never used.
    int32_t count = 0;
};

extern EditedRecordsTable EditedRecords;

// What the table needs of the higher layers.
struct EditedRecordsHooks {
    // True when host is the splash window. Default: false.
    std::function<bool(const HostForm* host)> isSplashWindow;
};

EditedRecordsHooks& editedRecordsHooks();
void editedRecordsHooksReset();

// Empties the table to kEditedRecordsInitialSlots free slots, count 0.
void suClearEditedRecords();

// The slot copy of a handle (editSlot in range), else nullptr.
RecordRec* suEditedCopy(int32_t editSlot);

// Registers a record (id above 0, or -88; other ids: nothing). A slot in use
// with the same id gets one more reference; otherwise the first free slot
// (or slot count, growing the table) receives a copy of the record (editSlot
// -1, ownSlot the slot), the host, the live-host flag (0 for a null host or
// the splash window), reference count 1 and empty dependencies. The record's editSlot is set to the slot.
void suRegisterEditedRecord(RecordRec& record, HostForm* host);

// Releases one registration of a record (editSlot set, id above 0 or -88;
// otherwise nothing). When the count reaches 0: with keep it is set back to
// 1; unless noSave the slot's copy is saved (neSaveRecord, which writes it
// when changed and releases this program's edit lock); with noSave and
// without keep nothing is written but the edit lock is released all the
// same (neDropRecordEdit); without keep the slot is freed and the record's
// editSlot and id become -1. False when the save did not reach the disk
// (neSaveRecord told the user): the registration then stays as it was.
bool suReleaseEditedRecord(RecordRec& record, bool keep, bool noSave);
