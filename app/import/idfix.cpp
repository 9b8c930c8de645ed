// The id fixing at the end of an import (see idfix.h).
#include "import/idfix.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "actions/scriptwalk.h"
#include "core/dblog.h"
#include "core/idmap.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/vbnum.h"
#include "import/valuefix.h"
#include "import/walker.h"
#include "persist/folders.h"
#include "persist/importmaps.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/relations.h"
#include "persist/rellinks.h"
#include "persist/walks.h"
#include "records/bulkwrite.h"
#include "records/folderops.h"

namespace {

// Bound of the relation numbers that fixRelationLinks tries for every form, so links are looked up
// under numbers 0 to 9; a link stored under a higher number would keep its source id.
constexpr int32_t kRelationNumbers = 10;
// The "doing" value of a link element whose field holds a record id. fixRecord maps the ids stored
// in such fields, and fixFormTargets maps the form that such an element points to.
constexpr int16_t kRelationalLink = 3;

void log(const std::string& text) { txtDbLog(text, "debug"); }
void logError(const std::string& text) { txtDbLog(text, "error"); }

int32_t numberOf(std::string_view text) { return vbCLng(ccVal(text)); }

int32_t mapForm(int32_t id) { return txtIdMapGet(ImportIdMaps.FormIdMap, id, true); }
int32_t mapRecord(int32_t id) { return txtIdMapGet(ImportIdMaps.RecordIdMap, id, true); }

// End bound for loops over FormsTable, whose forms sit in slots 1 to formCount. A count of 3 gives
// 4, so a loop from 1 visits slots 1, 2 and 3; a zero or negative count gives at most 1 and the
// loop does not run. The table's size caps it, so a count that is too large cannot lead past the
// end.
size_t formSlots() {
    return std::min(static_cast<size_t>(std::max<int32_t>(Head.formCount, 0)) + 1, FormsTable.size());
}

// The pairs of a map in key order, bucket by bucket (none before its first
// pair is set).
const std::vector<std::vector<IdPair>>& bucketsOf(const IdMap& map) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::vector<std::vector<IdPair>> none;
    return map.initialised != 0 ? map.buckets : none;
}

// Refills the path-to-id text from empty, so that no path from an earlier state stays in it. The
// call with kMainFolderId starts the walk; the calls with 0 carry it on until the walker holds no
// positive folder id.
void rebuildFolderPaths() {
    std::string& byPath = ImportIdMaps.FolderIdByPath;
    byPath.clear();
    FolderWalker walker;
    glNextFolderWalk(walker, kMainFolderId);
    for (glNextFolderWalk(walker, 0); walker.folder.id > 0; glNextFolderWalk(walker, 0))
        ParSet(byPath, adFolderPath(walker.folder.id, 0), std::to_string(walker.folder.id));
}

void fixQueries() {
    log("Fixing IDs in queries");
    const size_t count = std::min(static_cast<size_t>(std::max<int16_t>(Head.queryCount, 0)), Head.queries.size());
    // FirstNewQuery is a zero-based index: with 4 and a query count of 6, queries 4 and 5 are
    // fixed and 0 to 3 stay as they were.
    for (size_t q = static_cast<size_t>(std::max(ImportIdMaps.FirstNewQuery, 0)); q < count; ++q) {
        std::string& props = Head.queries[q].props;
        const int32_t folder = ParGetNum(props, "folder");
        // Zero, a negative number or a missing folder is no folder reference and is left as it
        // stands.
        if (folder > 0) ParSet(props, "folder", std::to_string(ieMapFolderId(folder)));
        ParSet(props, "sort", ieFixSortSpec(ParGet(props, "sort")));
    }
}

void fixReports() {
    log("Fixing IDs in reports");
    const size_t count =
        std::min(static_cast<size_t>(std::max(ReportAreaList.count, 0)), ReportAreaList.items.size());
    for (size_t a = static_cast<size_t>(std::max(ImportIdMaps.FirstNewReportArea, 0)); a < count; ++a) {
        ReportArea& area = ReportAreaList.items[a];
        const size_t items = std::min(static_cast<size_t>(std::max<int16_t>(area.itemCount, 0)), area.items.size());
        for (size_t i = 0; i < items; ++i)
            area.items[i].text2 = txrImportRestoreMath(area.items[i].text2, kMathNoBuffer);
    }
}

void fixFormFolders() {
    const size_t formEnd = formSlots();
    const double forms = std::max<int32_t>(Head.formCount, 1);
    // FirstNewForm counts from zero but the slots count from one, hence the + 1: a value of 3
    // starts at slot 4, the first form after the three older ones.
    for (size_t slot = static_cast<size_t>(std::max(ImportIdMaps.FirstNewForm, 0)) + 1; slot < formEnd; ++slot) {
        FormRec& form = FormsTable[slot];
        log("Fixing IDs in Form. FormID=" + std::to_string(form.id));
        const size_t elements = std::min(static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)), form.elements.size());
        for (size_t e = 0; e < elements; ++e) {
            std::string& props = form.elements[e].props;
            const int32_t root = ParGetNum(props, "rel_root");
            if (root > 0) ParSet(props, "rel_root", std::to_string(ieMapFolderId(root)));
        }
        const size_t defaults = std::min(static_cast<size_t>(std::max<int16_t>(form.defaultCount, 0)), form.defaultTexts.size());
        for (size_t d = 0; d < defaults; ++d)
            form.defaultTexts[d] = txrImportRestoreMath(form.defaultTexts[d], kMathNoBuffer);
        // This step moves the bar from 5 towards 20, where the records take over: with 10 forms,
        // slot 10 shows 5 + 15 * 9 / 10 = 18.5. The divisor is kept at 1 or more above.
        mwProgress(5 + 15 * static_cast<double>(slot - 1) / forms, "");
    }
}

void fixRuleSets() {
    log("Fixing IDs in adRuleSetN");
    const size_t count = std::min(static_cast<size_t>(std::max<int16_t>(RuleSetList.count, 0)), RuleSetList.items.size());
    for (size_t r = static_cast<size_t>(std::max(ImportIdMaps.FirstNewRuleSet, 0)); r < count; ++r)
        txrImportRestoreRuleset(RuleSetList.items[r], false);
}

// The chart and calendar sources of the imported folders.
void fixFolderSources() {
    static const char* const kCalendarKey = "xcal_recs";
    // The value of each pair is the folder's id in the open database, so that is the one loaded,
    // changed and saved here.
    for (const std::vector<IdPair>& bucket : bucketsOf(ImportIdMaps.FolderIdMap)) {
        for (const IdPair& pair : bucket) {
            if (pair.value <= 0) continue;
            // The try stands inside the loop so that one folder that throws is logged and the rest
            // are still fixed.
            try {
                FolderRec folder;
                neLoadFolder(pair.value, folder, false, true);
                // A folder that came back with another id or hidden is not saved, so a failed load
                // cannot overwrite stored data.
                if (folder.id != pair.value || folder.hidden != 0) {
                    logError("Fixing IDs: folder " + std::to_string(pair.value) + " could not be loaded");
                    continue;
                }
                std::vector<std::string> keys;
                for (int k = 0; k <= 8; ++k) keys.push_back("cd_ds_src" + std::to_string(k));
                keys.emplace_back(kCalendarKey);
                for (const std::string& key : keys) {
                    const std::string value = ParGet(folder.props, key);
                    // Only sources that are set get rewritten; an empty one is not passed to the
                    // spec fixing.
                    if (!value.empty()) ParSet(folder.props, key, ieFixRecordSetSpec(value));
                }
                neSaveFolder(folder.id, folder, false);
            } catch (const std::exception& e) {
                logError("Fixing IDs: folder " + std::to_string(pair.value) + ": " + e.what());
            }
        }
    }
}

// The relation links of one record: mapped ids replace the source ids; an
// id that names no record of the open database is dropped.
void fixRelationLinks(RecordRec& record) {
    // Changes the links in the passed record only; fixRecord stores them with its write at the
    // end.
    const size_t formEnd = formSlots();
    for (int32_t n = 0; n < kRelationNumbers; ++n) {
        for (size_t slot = 1; slot < formEnd; ++slot) {
            const int32_t otherForm = FormsTable[slot].id;
            int32_t count = 0;
            std::vector<int32_t> ids;
            neGetRelatedIds(record, otherForm, count, ids, n, true);
            const size_t used = std::min(static_cast<size_t>(std::max(count, 0)), ids.size());
            // A separate list of the first count ids, so that the loop does not depend on the
            // links it removes and adds in the record.
            const std::vector<int32_t> related(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(used));
            for (int32_t r : related) {
                const int32_t target = txtIdMapGet(ImportIdMaps.RecordIdMap, r);
                if (target > 0) {
                    // Removal comes before adding. If source id 57 maps to 912, 57 goes and 912
                    // comes; if it maps to 57 itself, the link is taken out and put back, whereas
                    // the reverse order could lose it.
                    neRelLinkRemove(record, r, n, otherForm);
                    neRelLinkAdd(record, target, n, otherForm);
                } else if (!neIsElOfType(r, kTypeRecord)) {
                    neRelLinkRemove(record, r, n, otherForm);
                }
            }
        }
    }
}

void fixRecord(int32_t id) {
    log("Checking Record with ID=" + std::to_string(id));
    RecordRec record;
    // The flag is global and may still be set from an earlier load, so it is cleared before the
    // load whose result it has to tell.
    RecordLoadFailed = false;
    neLoadAdRec(id, record, false, true);
    if (RecordLoadFailed || record.id != id || record.unavailable != 0) {
        logError("Fixing IDs: record " + std::to_string(id) + " could not be loaded");
        return;
    }
    const int32_t formIndex = frFormIndex(record.formId);
    fixRelationLinks(record);
    // Without a known form the link fields cannot be found and are skipped, but the relation links
    // and math values are still fixed and the record is written.
    if (formIndex >= 1 && static_cast<size_t>(formIndex) < FormsTable.size()) {
        const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
        const size_t elements = std::min(static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)), form.elements.size());
        for (size_t e = 0; e < elements; ++e) {
            const ElementRec& el = form.elements[e];
            if (el.kind != ekLink || ParGetNum(el.props, "doing") != kRelationalLink) continue;
            const int32_t linked = numberOf(adGetData(record, el.id));
            adSetData(record, el.id, std::to_string(mapRecord(linked)), 0, 0);
        }
    }
    const size_t fields = std::min(static_cast<size_t>(std::max<int16_t>(record.fieldCount, 0)), record.texts.size());
    // Goes through the stored texts directly, without the form, and rewrites just those recognised
    // as math values.
    for (size_t k = 0; k < fields; ++k)
        if (neIsMathValue(record.texts[k])) record.texts[k] = txrImportRestoreMath(record.texts[k], kMathFillBuffer);
    int32_t user = -1;
    neWriteRecord(record, user);
}

void fixRecords() {
    mwProgress(20, "12Checking records...");
    log("Fixing IDs in records");
    const std::vector<std::vector<IdPair>>& buckets = bucketsOf(ImportIdMaps.RecordIdMap);
    // The pairs are copied first: writing a record never changes the map,
    // but the walk must not depend on that.
    const std::vector<std::vector<IdPair>> pairs = buckets;
    // The rewritten records go to the store in batches.
    BulkWrite bulk;
    for (size_t b = 0; b < pairs.size(); ++b) {
        const std::vector<IdPair>& bucket = pairs[b];
        for (size_t i = 0; i < bucket.size(); ++i) {
            // The bar starts again at 20 for each bucket and stays below 90: entry 2 of 4 shows 20
            // + 70 * 2 / 4 = 55. An empty bucket never reaches this division.
            mwProgress(20 + 70 * static_cast<double>(i) / static_cast<double>(bucket.size()),
                       "Tree " + std::to_string(b) + "/" + std::to_string(pairs.size()));
            if (bucket[i].value < 1) continue;
            try {
                fixRecord(bucket[i].value);
                // Counted after fixRecord returns, so a record that threw is not counted; one that
                // was logged as not loadable still is.
                bulk.recordWritten();
            } catch (const std::exception& e) {
                logError("Fixing IDs: record " + std::to_string(bucket[i].value) + ": " + e.what());
            }
        }
    }
}

void fixFormTargets() {
    log("Fixing IDs in forms");
    const size_t formEnd = formSlots();
    for (size_t slot = static_cast<size_t>(std::max(ImportIdMaps.FirstNewForm, 0)) + 1; slot < formEnd; ++slot) {
        FormRec& form = FormsTable[slot];
        const size_t elements = std::min(static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)), form.elements.size());
        for (size_t e = 0; e < elements; ++e) {
            ElementRec& el = form.elements[e];
            // Reads the key as a number, maps it as a form id and writes it back, with no test for
            // a positive id as the folder keys have.
            const auto mapKey = [&el](const char* key) {
                ParSet(el.props, key, std::to_string(mapForm(numberOf(ParGet(el.props, key)))));
            };
            if (el.kind == ekRelGrid) {
                mapKey("rel_rectype");
                mapKey("ts_form_id");
            } else if (el.kind == ekLink && ccVal(ParGet(el.props, "doing")) == kRelationalLink) {
                mapKey("rel_rectype");
            }
        }
    }
}

}  // namespace

// Must run once per import, after the id maps are filled. The steps replace ids in place and leave
// no mark, so a second run would take new ids for source ids: a link changed from 57 to 912 would
// be mapped again if 912 is also a source id.
void txrImportRestoreRelations() {
    mwProgress(1, "12Restoring Relations...", true);
    rebuildFolderPaths();
    log("txrImportRestoreRelations Begin");
    std::string everyPlace;
    ieWalkScriptsAll("restore_relations", everyPlace);
    fixQueries();
    fixReports();
    fixFormFolders();
    fixRuleSets();
    fixFolderSources();
    fixRecords();
    fixFormTargets();
    log("txrImportRestoreRelations End");
    mwProgress(200, "");
}
