// Stored field values of records, followed through EditedRecords.
#include "recvalues.h"

#include <algorithm>

#include "core/services.h"
#include "damagedtext.h"
#include "editedrecs.h"
#include "editlocks.h"

DependencyTraceState DependencyTrace;

namespace {

// Most fields a record may hold (a stored record with more is damage).
constexpr int kMaxValueFields = 10000;
// Nested adGetData calls allowed before the recursion message.
constexpr int kMaxGetDataNesting = 4;

int32_t GetDataNesting = 0;

RecValueHooks defaultRecValueHooks() {
    RecValueHooks h;
    // A local session with full rights: the records are noted as opened for
    // editing here, so that saving them later writes them.
    h.beginRecordChange = [](const std::string& idList) {
        neAddIdsToList(EditLockTable.ownList, idList);
        return true;
    };
    h.fieldChanged = [](RecordRec&, int32_t, int16_t) {};
    return h;
}

RecValueHooks& recValueHooksStore() {
    static RecValueHooks hooks = defaultRecValueHooks();
    return hooks;
}

// Keeps the parallel arrays at least fieldCount long.
void fitArrays(RecordRec& r) {
    const size_t n = static_cast<size_t>(std::max<int16_t>(r.fieldCount, 0));
    if (r.fieldIds.size() < n) r.fieldIds.resize(n);
    if (r.texts.size() < n) r.texts.resize(n);
}

}  // namespace

RecValueHooks& recValueHooks() { return recValueHooksStore(); }
void recValueHooksReset() { recValueHooksStore() = defaultRecValueHooks(); }

// The slot copy a handle points at; nullptr for a record holding its own
// data, and for a stale handle whose slot was freed or now holds another
// record (it then keeps to its own data rather than another record's).
RecordRec* adLiveCopy(const RecordRec& record) {
    if (record.editSlot == -1) return nullptr;
    RecordRec* copy = suEditedCopy(record.editSlot);
    if (!copy || copy == &record || copy->id != record.id) return nullptr;
    return copy;
}

RecordRec& adResolve(RecordRec& record) {
    RecordRec* copy = adLiveCopy(record);
    return copy ? *copy : record;
}

const RecordRec& adResolve(const RecordRec& record) {
    const RecordRec* copy = adLiveCopy(record);
    return copy ? *copy : record;
}

int16_t adFieldIndex(const RecordRec& record, int32_t fieldId) {
    const int32_t count = std::min<int32_t>(
        record.fieldCount, static_cast<int32_t>(record.fieldIds.size()));
    if (count <= 0) return -1;
    // The steps of std::lower_bound, each chosen without a jump: a row of
    // cells asks for the fields one after another, which a jump per step
    // would mispredict.
    const int32_t* const begin = record.fieldIds.data();
    const int32_t* first = begin;
    size_t len = static_cast<size_t>(count);
    while (len > 0) {
        const size_t half = len >> 1;
        const bool less = first[half] < fieldId;
        first = less ? first + half + 1 : first;
        len = less ? len - half - 1 : half;
    }
    if (first == begin + count || *first != fieldId) return -1;
    return static_cast<int16_t>(first - begin);
}

std::string adGetData(const RecordRec& record, int32_t fieldId) {
    if (record.id == -1) return {};
    if (GetDataNesting > kMaxGetDataNesting) {
        suReportFault("adGetData", "more than five reads of field values nested in one another");
        return {};
    }
    ++GetDataNesting;
    std::string result;
    if (const RecordRec* copy = adLiveCopy(record)) {
        result = adGetData(*copy, fieldId);
    } else if (const std::string* text = adStoredText(record, fieldId)) {
        result = *text;
    }
    --GetDataNesting;
    return result;
}

const std::string* adStoredText(const RecordRec& record, int32_t fieldId) {
    // The index is the field's own whatever the record's state: the checks
    // are adStoredTextAt's.
    return adStoredTextAt(record, fieldId, adFieldIndex(record, fieldId));
}

void adStoreData(RecordRec& record, int32_t fieldId, const std::string& value, int16_t index) {
    RecordRec& r = adResolve(record);
    fitArrays(r);
    if (index == -2) index = adFieldIndex(r, fieldId);
    if (index >= 0) {
        if (index < r.fieldCount) r.texts[index] = value;
        return;
    }
    // A field number no record can hold is not added (Check would call it
    // damage).
    if (value.empty() || r.fieldCount >= kMaxValueFields || !neFieldIdPossible(fieldId)) return;
    const auto end = r.fieldIds.begin() + r.fieldCount;
    const auto at = std::upper_bound(r.fieldIds.begin(), end, fieldId) - r.fieldIds.begin();
    r.fieldIds.insert(r.fieldIds.begin() + at, fieldId);
    r.texts.insert(r.texts.begin() + at, value);
    ++r.fieldCount;
}

int16_t adSetData(RecordRec& record, int32_t fieldId, const std::string& value,
                  int16_t noRefresh, int16_t refreshFlag) {
    if (RecordRec* copy = adLiveCopy(record))
        return adSetData(*copy, fieldId, value, noRefresh, refreshFlag);
    fitArrays(record);
    const int16_t index = adFieldIndex(record, fieldId);
    if (index >= 0 && record.texts[index] == value) return -1;
    // A full record takes no new field; refuse before asking for rights.
    if (index < 0 && !value.empty() && (record.fieldCount >= kMaxValueFields || !neFieldIdPossible(fieldId)))
        return 0;
    // A record already held for editing here passed the gate when its edit
    // began: only the first change of a record asks it (a bulk run sets many
    // values of each record).
    if (!neIsRecordEditedHere(record.id) && !recValueHooks().beginRecordChange(std::to_string(record.id))) return 0;
    adStoreData(record, fieldId, value, index);
    record.changed = -1;
    if (noRefresh == 0) recValueHooks().fieldChanged(record, fieldId, refreshFlag);
    return -1;
}

int16_t adRemoveData(RecordRec& record, int32_t fieldId) {
    RecordRec& r = adResolve(record);
    fitArrays(r);
    const int16_t index = adFieldIndex(r, fieldId);
    if (index < 0) return 0;
    r.fieldIds.erase(r.fieldIds.begin() + index);
    r.texts.erase(r.texts.begin() + index);
    --r.fieldCount;
    return -1;
}

int16_t adRecordUnavailable(const RecordRec& record) { return adResolve(record).unavailable; }
int16_t adRecordIsModified(const RecordRec& record) { return adResolve(record).changed; }
int32_t adRecordFolderId(const RecordRec& record) { return adResolve(record).folderId; }
void adSetRecordFolderId(RecordRec& record, int32_t folderId) {
    adResolve(record).folderId = folderId;
}

RecordRec adRecordCopy(const RecordRec& record) { return adResolve(record); }

void adNoteDependency(const RecordRec& record, int32_t fieldId) {
    if (DependencyTrace.on != -1) return;
    std::string token;
    if (record.id == DependencyTrace.recordId) {
        if (fieldId == DependencyTrace.fieldId) return;
        token = "&" + std::to_string(fieldId) + ":" + std::to_string(DependencyTrace.fieldId) + "&";
    } else {
        token = "*" + std::to_string(record.id) + ":" + std::to_string(DependencyTrace.fieldId) + "*";
    }
    if (DependencyTrace.text.find(token) == std::string::npos) DependencyTrace.text += token;
}
