// The formula host of the records layer and its registrations.
#include "records/install.h"

#include "core/memtrim.h"
#include "core/numtext.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/vbnum.h"
#include "persist/dbsession.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/picimport.h"
#include "persist/records.h"
#include "persist/storelib.h"
#include "persist/recvalues.h"
#include "persist/relations.h"
#include "records/calcfields.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "records/recevents.h"
#include "records/modeltables.h"
#include "records/recaccess.h"
#include "records/rulesets.h"
#include "records/services.h"
#include "records/textexpand.h"

namespace {

class RecordsFieldKinds final : public FieldKindService {
public:
    int fieldValueKind(int16_t formIndex, int32_t fieldId) override {
        if (formIndex < 1 || formIndex > Head.formCount ||
            static_cast<size_t>(formIndex) >= FormsTable.size())
            return kValueNone;
        return adFieldValueKind(FormsTable[static_cast<size_t>(formIndex)], fieldId, -1);
    }
};

RecordsFormulaHost gHost;
RecordsFieldKinds gFieldKinds;

}  // namespace

std::string RecordsFormulaHost::fieldValue(const RecordRec& record, int32_t fieldId, bool rawValue) {
    return adGetFieldValue(record, fieldId, rawValue ? -1 : 0, 0, {});
}

bool RecordsFormulaHost::loadRecord(int32_t id, RecordRec& out) {
    neLoadAdRec(id, out, false, false);
    return out.formId != 0 && out.unavailable != -1;
}

bool RecordsFormulaHost::recordReadable(int32_t id) { return neIsRecordReadable(id); }

bool RecordsFormulaHost::folderRecordIds(int32_t folderId, std::vector<int32_t>& out) {
    out.clear();
    if (!neIsFolderId(folderId)) return false;
    FolderRec folder;
    neLoadFolder(folderId, folder, false, false);
    const size_t n = std::min(static_cast<size_t>(std::max(folder.recordCount, 0)),
                              folder.recordIds.size());
    out.assign(folder.recordIds.begin(), folder.recordIds.begin() + static_cast<std::ptrdiff_t>(n));
    return true;
}

bool RecordsFormulaHost::queryRecordIds(const CalcContext& context, int32_t queryId,
                                        const std::string& p1, const std::string& p2,
                                        std::vector<int32_t>& out) {
    out.clear();
    if (!neQueryExists(queryId)) return false;
    out = recordSlots().queryRecordIds(context, queryId, p1, p2);
    return true;
}

bool RecordsFormulaHost::relatedRecordIds(const CalcContext& context, int32_t elementId,
                                          std::vector<int32_t>& out, int32_t& relatedFormId) {
    out.clear();
    relatedFormId = 0;
    const int32_t fi = frFormIndex(context.record.formId);
    if (fi < 1) return false;
    const FormRec& form = FormsTable[static_cast<size_t>(fi)];
    const int16_t at = frElIndex(elementId, form);
    if (at < 0 || form.elements[static_cast<size_t>(at)].kind != ekRelGrid) return false;
    const std::string& props = form.elements[static_cast<size_t>(at)].props;
    relatedFormId = ParGetNum(props, "rel_rectype");
    int32_t count = 0;
    neGetRelatedIds(context.record, relatedFormId, count, out, ParGetNum(props, "link_id"), false);
    out.resize(static_cast<size_t>(std::max(count, 0)));
    return true;
}

bool RecordsFormulaHost::reportRun(RunRecords& out) { return recordSlots().reportRun(out); }

bool RecordsFormulaHost::exportRun(RunRecords& out) { return recordSlots().exportRun(out); }

std::string RecordsFormulaHost::variable(const CalcContext& context, const std::string& name,
                                         bool datesAsNumbers) {
    return actionsGetVar(context.vars, name, true, datesAsNumbers);
}

bool RecordsFormulaHost::askNumber(const std::string& prompt, double defaultValue,
                                   std::string& answer) {
    answer = suInputBox(prompt, vbCStr(defaultValue));
    return LastDialogCancel != "1";
}

void RecordsFormulaHost::noteFieldDependency(const CalcContext& context, int32_t fieldId) {
    ccNoteFieldDependency(context, fieldId);
}

void RecordsFormulaHost::noteDependency(int32_t recordId, int32_t fieldId) {
    RecordRec r;
    r.id = recordId;
    adNoteDependency(r, fieldId);
}

std::chrono::steady_clock::time_point RecordsFormulaHost::now() {
    return std::chrono::steady_clock::now();
}

std::string RecordsFormulaHost::expandCurrentRecordText(const std::string& text) {
    return toExpandWithDefaults(text);
}

void adInstallHooks() {
    adInstallRuleHooks();
    setFormulaHost(&gHost);
    relationHooks().fieldValue = [](const RecordRec& record, int32_t fieldId, int16_t rawValue,
                                    int16_t noFormat, const std::string& outputParSS) {
        return adGetFieldValue(record, fieldId, rawValue, noFormat, outputParSS);
    };
    setFieldKindService(&gFieldKinds);
    adInstallAccessHooks();
    // The free-space check before picture imports and record writes.
    picImportHooks().checkDiskSpace = [] { return frCheckDiskSpace(0); };
    recordSlots().checkDiskSpace = [](bool quiet) { return frCheckDiskSpace(quiet ? -1 : 0); };
    // Saving or closing the database first leaves the current record: a
    // pending grid row is committed and the changed record saved, so that
    // changes not yet saved by a click elsewhere (a dropped attachment, a
    // field still being typed in) are not lost.
    dbSessionHooks().leaveRecord = [](bool save) { return !save || frLeaveRecord(0); };
    // A save that keeps the database shown keeps the record current, so that
    // its form and its title bar go on showing it.
    // A large job's end lets go of the caches it filled: the record cache,
    // the per-element answers (type words, whether the user may read a
    // record: a walk over a million records leaves one of each per record)
    // and the store library's copies, kept columns and spare buffers (a
    // library not loaded yet holds nothing). Each fills again as it is read.
    memTrimHooks().releaseCaches = [] {
        neClearRecordCache();
        txtIdMapClear(ElementTypeCache);
        txtIdMapClear(RecordReadableCache);
        if (const StrovaneApi* api = gStrovaneBound) api->ffReleaseMemory();
    };
    dbSessionHooks().saveRecord = [] {
        RecordViewsService* views = recordViewsService();
        if (views && views->pendingGridRecordId() > 0 && !views->commitPendingGridRow()) return false;
        return frSaveRecordNow(0, -1) == -1;
    };
}
