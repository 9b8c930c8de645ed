// The purge of values of removed fields: see dbpurge.h.
#include "dbadmin/dbpurge.h"

#include "dbadmin/dbcheck.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>

#include <string>
#include <vector>

#include "core/dblog.h"
#include "core/idmap.h"
#include "core/partext.h"
#include "core/progress.h"
#include "persist/dbopen.h"
#include "persist/f2dll.h"
#include "persist/filevalue.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recordelem.h"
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

// The ids of every folder element, in id order: the layout facts of all
// ids come from the store in one call (a call per id was most of a purge
// with nothing to purge).
std::vector<int32_t> folderIds(const StrovaneApi& api) {
    std::vector<int32_t> ids;
    int32_t result = 1;
    api.ffProWalkLayout(
        [](void* ctx, int32_t id, int32_t exists, int32_t parent, int32_t, int32_t type) -> int32_t {
            if (exists != 0 && parent == 0 && dpIsFolderType(type)) static_cast<std::vector<int32_t>*>(ctx)->push_back(id);
            return 0;
        },
        &ids, &result);
    return ids;
}

// Whether a record's stored bytes certainly hold no values of fields its
// form no longer has: they read whole as a record and every field id in
// them belongs to its form, or its form is unknown (the purge leaves such a
// record alone). Loading such a record and writing it back changes nothing.
bool holdsNoRemovedFields(std::string_view bytes, int32_t id, const std::vector<IdMap>& sets) {
    RecordElementView view;
    if (!neParseRecordElement(bytes, id, view) || view.damaged) return false;
    const int32_t fi = frFormIndex(view.formId);
    if (fi < 1 || static_cast<size_t>(fi) >= sets.size()) return true;
    const IdMap& set = sets[static_cast<size_t>(fi)];
    for (int32_t i = 0; i < view.fieldCount; ++i) {
        const auto fieldId = qFromLittleEndian<int32_t>(view.fieldIds + 4 * static_cast<size_t>(i));
        if (fieldId > 0 && txtIdMapGet(set, fieldId) != 1) return false;
    }
    return true;
}

// The ids (below n) whose elements hold records without values of removed
// fields, marked 1: the whole file is read in one pass of the store's file
// walk instead of one read per record (a fraction of a second for a large
// file; the stop question is asked after each record of the purge, as
// before). Every other record takes the full path (load, purge, write
// back), which decides as it always did.
// progress (may be empty) hears the share of the file read, 0..100, and its
// false stops the read (every record then takes the full path, where the
// stop question ends the purge). records counts the record elements met.
std::vector<uint8_t> cleanRecords(const StrovaneApi& api, int32_t n, const std::vector<IdMap>& sets,
                                  const std::function<bool(int32_t)>& progress, int64_t& records) {
    struct Scan {
        const std::vector<IdMap>* sets;
        std::vector<uint8_t> clean;
        const std::function<bool(int32_t)>* progress;
        int64_t records = 0;
    } scan{&sets, std::vector<uint8_t>(static_cast<size_t>(std::max(n, 0)), 0), &progress};
    auto visit = [](void* ctx, int32_t id, const char* content, int32_t size, const char* problem) -> int32_t {
        auto& sc = *static_cast<Scan*>(ctx);
        if (content && size >= 4 && dpIsRecordType(qFromLittleEndian<int32_t>(content))) ++sc.records;
        if (id > 0 && static_cast<size_t>(id) < sc.clean.size() && content && problem && !*problem && size >= 0 &&
            holdsNoRemovedFields(std::string_view(content, static_cast<size_t>(size)), id, *sc.sets))
            sc.clean[static_cast<size_t>(id)] = 1;
        return 0;
    };
    auto heard = [](void* ctx, int32_t* answer, int32_t* percent) {
        const auto& sc = *static_cast<Scan*>(ctx);
        if (*sc.progress && !(*sc.progress)(*percent)) *answer = 1;
    };
    const QByteArray file = QFile::encodeName(DbPath);
    int32_t elements = 0, result = 1;
    api.ffCheckFile(file.constData(), visit, &scan, progress ? +heard : nullptr, progress ? &scan : nullptr, &elements,
                    &result);
    if (result != 0) std::fill(scan.clean.begin(), scan.clean.end(), 0);
    records = scan.records;
    return std::move(scan.clean);
}

}  // namespace

bool dpPurgeRemovedFields(const std::function<bool()>& stopRequested, const std::function<void(int32_t)>& progress) {
    const StrovaneApi* api = strovaneApi();
    if (!api) return false;
    const std::vector<IdMap> sets = purgeElementSets();
    PurgeSlack slack(*api);
    int32_t n = 0;
    api->ffProGetElN(&n);
    txtDbLog("El N=" + std::to_string(n), "debug");
    int64_t processed = 0, records = 0;
    int32_t lastShare = -1;
    // The share of the whole purge: the read of the file, then the records.
    const auto tell = [&](int32_t share) {
        share = std::clamp(share, 0, 99);
        if (share == lastShare || !progress) return;
        lastShare = share;
        progress(share);
    };
    const std::function<bool(int32_t)> reading = [&](int32_t percent) {
        tell(percent * kPurgeReadShare / 100);
        return !(stopRequested && stopRequested());
    };
    const std::vector<uint8_t> clean = cleanRecords(*api, n, sets, progress ? reading : nullptr, records);
    const std::vector<int32_t> folders = folderIds(*api);
    bool completed = true;
    // The rewritten records go to the store in batches.
    BulkWrite bulk;
    for (const int32_t id : folders) {
        if (!completed) break;
        if (id < 1 || id > n - 1) continue;
        FolderRec folder;
        neLoadFolder(id, folder, false, true);
        for (int32_t p = 0; p < folder.recordCount && p < static_cast<int32_t>(folder.recordIds.size()); ++p) {
            const int32_t recordId = folder.recordIds[static_cast<size_t>(p)];
            // Only a record that holds values of removed fields is loaded
            // whole and written back (only its element changes).
            RecordRec record;
            if (recordId <= 0 || static_cast<size_t>(recordId) >= clean.size() ||
                clean[static_cast<size_t>(recordId)] == 0) {
                neLoadAdRec(recordId, record, true, false);
                // A record that did not load is never written back: its
                // element would be replaced by an empty record.
                if (!RecordLoadFailed && record.unavailable == 0 && purgeRecord(record, sets)) {
                    int32_t user = -1;
                    neWriteRecord(record, user);
                    bulk.recordWritten();
                }
            }
            ++processed;
            const double share =
                kPurgeReadShare + static_cast<double>(processed) * (100 - kPurgeReadShare) / static_cast<double>(std::max<int64_t>(records, 1));
            if (progress)
                tell(static_cast<int32_t>(share));
            else
                mwProgress(std::min(share, 99.0), "Checking Records... " + std::to_string(processed));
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
