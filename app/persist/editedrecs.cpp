// The records-in-edit table: registration counting, growth and release.
#include "editedrecs.h"

#include "records.h"

EditedRecordsTable EditedRecords;

namespace {

EditedRecordsHooks defaultEditedRecordsHooks() {
    EditedRecordsHooks h;
    h.isSplashWindow = [](const HostForm*) { return false; };
    return h;
}

EditedRecordsHooks& editedRecordsHooksStore() {
    static EditedRecordsHooks hooks = defaultEditedRecordsHooks();
    return hooks;
}

bool registrable(int32_t id) { return id > 0 || id == -88; }

}  // namespace

EditedRecordsHooks& editedRecordsHooks() { return editedRecordsHooksStore(); }
void editedRecordsHooksReset() { editedRecordsHooksStore() = defaultEditedRecordsHooks(); }

void suClearEditedRecords() { EditedRecords = EditedRecordsTable{}; }

RecordRec* suEditedCopy(int32_t editSlot) {
    if (editSlot < 0 || editSlot >= EditedRecords.count ||
        static_cast<size_t>(editSlot) >= EditedRecords.entries.size())
        return nullptr;
    EditedRecordSlot& slot = EditedRecords.entries[static_cast<size_t>(editSlot)];
    if (slot.inUse == 0) return nullptr;
    return &slot.record;
}

void suRegisterEditedRecord(RecordRec& record, HostForm* host) {
    if (!registrable(record.id)) return;
    EditedRecordsTable& t = EditedRecords;
    int32_t freeSlot = -1;
    for (int32_t i = 0; i < t.count && static_cast<size_t>(i) < t.entries.size(); ++i) {
        EditedRecordSlot& s = t.entries[static_cast<size_t>(i)];
        if (s.inUse != 0 && s.record.id == record.id) {
            ++s.refCount;
            record.editSlot = i;
            return;
        }
        if (s.inUse == 0 && freeSlot < 0) freeSlot = i;
    }
    if (static_cast<int64_t>(t.entries.size()) < int64_t{t.count} + 4)
        t.entries.resize(static_cast<size_t>(t.count) + 21);
    const int32_t at = freeSlot >= 0 ? freeSlot : t.count;
    EditedRecordSlot& s = t.entries[static_cast<size_t>(at)];
    s.inUse = -1;
    s.record = record;
    s.record.editSlot = -1;
    s.record.ownSlot = at;
    s.host = host;
    // A record registered without a window (a new grid row) or by the splash
    // window is never refreshed through its host.
    s.liveHost = (host == nullptr || editedRecordsHooks().isSplashWindow(host)) ? 0 : -1;
    s.refCount = 1;
    s.dependencyCount = 0;
    s.dependencies.assign(kEditedDependencySlots, FieldDependency{});
    record.editSlot = at;
    if (at == t.count) ++t.count;
}

bool suReleaseEditedRecord(RecordRec& record, bool keep, bool noSave) {
    if (record.editSlot == -1 || !registrable(record.id)) return true;
    if (record.editSlot < 0 || record.editSlot >= EditedRecords.count ||
        static_cast<size_t>(record.editSlot) >= EditedRecords.entries.size())
        return true;
    const size_t at = static_cast<size_t>(record.editSlot);
    {
        // A stale handle (slot freed or reused) releases nothing.
        EditedRecordSlot& s = EditedRecords.entries[at];
        if (s.inUse == 0 || s.record.id != record.id) return true;
        --s.refCount;
        if (s.refCount > 0) return true;
        if (keep) s.refCount = 1;
    }
    // Saving may reach code that registers records: take the slot again after.
    if (!noSave) {
        if (!neSaveRecord(EditedRecords.entries[at].record, false, false)) {
            // Not saved: the edit stays registered, as it was.
            EditedRecords.entries[at].refCount = 1;
            return false;
        }
    }
    // Let go unstored: nothing is written, but the edit ends all the same.
    else if (!keep) neDropRecordEdit(EditedRecords.entries[at].record.id);
    if (!keep) {
        EditedRecordSlot& s = EditedRecords.entries[at];
        s.inUse = 0;
        s.liveHost = 0;
        s.dependencyCount = 0;
        s.refCount = 0;
        s.host = nullptr;
        record.editSlot = -1;
        record.id = -1;
    }
    return true;
}
