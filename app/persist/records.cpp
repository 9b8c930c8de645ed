// Record elements, the record cache and saving records.
#include "records.h"

RecordCacheTable RecordCache;
bool RecordLoadFailed = false;

namespace {
RecordHooks defaultRecordHooks() {
    RecordHooks h;
    h.recordChanged = [](const RecordRec&, bool) {};
    return h;
}
RecordHooks& recordHooksStore() {
    static RecordHooks hooks = defaultRecordHooks();
    return hooks;
}
}  // namespace

RecordHooks& recordHooks() { return recordHooksStore(); }
void recordHooksReset() { recordHooksStore() = defaultRecordHooks(); }

void neClearRecordCache() { RecordCache = RecordCacheTable{}; }
bool neSerializeRecord(int16_t, RecordRec&, int32_t) { return false; }
void neLoadAdRec(int32_t, RecordRec&, bool, bool) {}
void neWriteRecord(RecordRec&, int32_t&) {}
void neSaveRecord(RecordRec&, bool, bool) {}
bool neRecordCachePut(RecordRec&, bool, int32_t) { return false; }
bool neRecordsEqual(const RecordRec&, const RecordRec&) { return false; }
void neStampRecordChange(RecordRec&, int32_t) {}
void neRecordsInEditUpdate(RecordRec&) {}
std::string neRecordNotice(const RecordRec&) { return {}; }
