// The purge of values of removed fields: see dbpurge.h.
#include "dbadmin/dbpurge.h"

#include "dbadmin/dbcheck.h"

#include <string>
#include <vector>

#include "core/dblog.h"
#include "core/idmap.h"
#include "core/partext.h"
#include "core/progress.h"
#include "persist/f2dll.h"
#include "persist/filevalue.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storelib.h"
#include "records/bulkwrite.h"

namespace {

// Sets the store's slack for its lifetime and puts the normal one back.
class PurgeSlack {
public:
    explicit PurgeSlack(const StrovaneApi& api) : api_(api) { set(kStoreSlackPurge); }
    ~PurgeSlack() { set(kStoreSlackNormal); }
    PurgeSlack(const PurgeSlack&) = delete;
    PurgeSlack& operator=(const PurgeSlack&) = delete;

private:
    void set(int32_t n) const { api_.ffSetMaxFreeSpaceAfterEl(&n); }
    const StrovaneApi& api_;
};


// The ids of every form's elements now, by the form's position in the table.
std::vector<IdMap> purgeElementSets() {
    std::vector<IdMap> sets(FormsTable.size());
    for (size_t fi = 1; fi < FormsTable.size() && static_cast<int32_t>(fi) <= Head.formCount; ++fi) {
        const FormRec& form = FormsTable[fi];
        for (int i = 0; i < form.elementCount && i < static_cast<int>(form.elements.size()); ++i)
            txtIdMapSet(sets[fi], form.elements[static_cast<size_t>(i)].id, 1);
    }
    return sets;
}

// Removes the record's values of elements its form no longer has; false
// when the record is left alone (its form is unknown).
bool purgeRecord(RecordRec& record, const std::vector<IdMap>& sets) {
    const int32_t fi = frFormIndex(record.formId);
    if (fi < 1 || static_cast<size_t>(fi) >= sets.size()) return false;
    const IdMap& set = sets[static_cast<size_t>(fi)];
    for (int i = record.fieldCount - 1; i >= 0; --i) {
        const int32_t fieldId = record.fieldIds[static_cast<size_t>(i)];
        if (fieldId <= 0 || txtIdMapGet(set, fieldId) == 1) continue;
        const std::string& text = record.texts[static_cast<size_t>(i)];
        if (neIsFileValue(text)) f2DeleteEl(ParGetNum(text, "file_id"));
        adRemoveData(record, fieldId);
    }
    return true;
}

}  // namespace

bool dpPurgeRemovedFields(const std::function<bool()>& stopRequested) {
    const StrovaneApi* api = strovaneApi();
    if (!api) return false;
    const std::vector<IdMap> sets = purgeElementSets();
    PurgeSlack slack(*api);
    int32_t n = 0;
    api->ffProGetElN(&n);
    txtDbLog("El N=" + std::to_string(n), "debug");
    int64_t processed = 0;
    bool completed = true;
    // The rewritten records go to the store in batches.
    BulkWrite bulk;
    for (int32_t id = 1; id <= n - 1 && completed; ++id) {
        if (!dpIsFolderType(dpFirstPartType(*api, id))) continue;
        FolderRec folder;
        neLoadFolder(id, folder, false, true);
        for (int32_t p = 0; p < folder.recordCount && p < static_cast<int32_t>(folder.recordIds.size()); ++p) {
            RecordRec record;
            neLoadAdRec(folder.recordIds[static_cast<size_t>(p)], record, true, false);
            // A record that did not load is never written back: its element
            // would be replaced by an empty record.
            if (!RecordLoadFailed && record.unavailable == 0 && purgeRecord(record, sets)) {
                int32_t user = -1;
                neWriteRecord(record, user);
                bulk.recordWritten();
            }
            ++processed;
            mwProgress(static_cast<double>(id) * 100.0 / n, "Checking Records... " + std::to_string(processed));
            if (stopRequested && stopRequested()) {
                completed = false;
                break;
            }
        }
    }
    bulk.commit();
    mwProgress(200.0, std::string());
    return completed;
}
