// Registration of the records layer's upward services and slots.
#include "records/services.h"

#include "core/dblog.h"
#include "formula/formatstring.h"
#include "persist/lookups.h"
#include "records/fieldvalues.h"

namespace {

// Null until registered; the wrappers below test it on each call, so a new or removed registration
// counts from the next call.
RecordViewsService* gViews = nullptr;
RecordActionsService* gActions = nullptr;

// Gives each slot a callable, because calling an empty std::function throws
// std::bad_function_call. A slot added to RecordSlots needs its default here too.
RecordSlots defaultSlots() {
    RecordSlots s;
    s.formatValue = [](const std::string& value, const std::string& format) {
        return tfApplyFormat(value, format);
    };
    s.queryRecordIds = [](const CalcContext&, int32_t, const std::string&, const std::string&) {
        return std::vector<int32_t>{};
    };
    s.reportRun = [](RunRecords&) { return false; };
    s.exportRun = [](RunRecords&) { return false; };
    s.checkDiskSpace = [](bool) { return true; };
    s.autoParse = [](const std::string& text, RecordRec& record) {
        // Logs the byte count and record id, not the dropped text itself.
        txtDebugLog("psAutoParse: no parser for the " + std::to_string(text.size()) + " dropped bytes, record " +
                        std::to_string(record.id),
                    "log");
        return false;
    };
    return s;
}

// Initialization order across source files is not fixed, so static initializers elsewhere must not
// fill or call a slot.
RecordSlots gSlots = defaultSlots();

}  // namespace

void setRecordViewsService(RecordViewsService* service) { gViews = service; }
RecordViewsService* recordViewsService() { return gViews; }
void setRecordActionsService(RecordActionsService* service) { gActions = service; }
RecordActionsService* recordActionsService() { return gActions; }

std::string viewsRecordTitle(const RecordRec& record) {
    if (gViews) return gViews->recordTitle(record);
    const int32_t fi = frFormIndex(record.formId);
    // Must come before the subscript: cast to size_t, an index of -1 would become a huge position.
    // 0 is refused as well.
    if (fi < 1) return {};
    const int32_t title = FormsTable[static_cast<size_t>(fi)].titleElementId;
    if (!neFormHasElement(record.formId, title)) return {};
    return adGetFieldValue(record, title, 0, 0, {});
}

std::string viewsMenuIconIndex(const std::string& iconCode) {
    return gViews ? gViews->menuIconIndex(iconCode) : std::string("1");
}

void viewsCalcErrorIndicator(bool visible, const std::string& message) {
    if (gViews) gViews->calcErrorIndicator(visible, message);
}

void viewsSetRoot(int32_t folderId, int32_t selectRecordId) {
    if (gViews) gViews->setRoot(folderId, selectRecordId);
}

std::string actionsGetVar(const VarFrame* vars, const std::string& name, bool byKey,
                          bool datesAsNumbers) {
    // Without a service the caller gets the same empty text as for an unknown variable.
    return gActions ? gActions->getVar(vars, name, byKey, datesAsNumbers) : std::string{};
}

std::vector<int32_t> actionsResolveRecordSet(const std::string& spec, int32_t currentRecordId,
                                             const VarFrame* vars) {
    return gActions ? gActions->resolveRecordSet(spec, currentRecordId, vars) : std::vector<int32_t>{};
}

RecordSlots& recordSlots() { return gSlots; }
// Assigns the whole table, so slots filled by subsystems are lost together, while references from
// recordSlots() stay valid and both registered services remain.
void recordSlotsReset() { gSlots = defaultSlots(); }
