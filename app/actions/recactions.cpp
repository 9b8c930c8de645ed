// Record actions: branches of the dispatcher over the records layer.
#include "recactions.h"

#include <string>

#include "actionhooks.h"
#include "codepages.h"
#include "core/ccmath.h"
#include "core/codec.h"
#include "core/idlist.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dispatcher.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/relations.h"
#include "records/bulkwrite.h"
#include "records/fieldvalues.h"
#include "records/folderops.h"
#include "records/paramtexts.h"
#include "records/recaccess.h"
#include "records/recadd.h"
#include "records/recevents.h"
#include "records/ruleeval.h"
#include "records/rulesets.h"
#include "records/selection.h"
#include "records/services.h"
#include "recordsets.h"
#include "variables.h"

std::vector<RecordRec> ActionRecords;
int32_t ActionRecordCount = 0;

namespace {

// Field that marks a record as restricted, and the base of the per-group
// level fields (-(base + group id)).
constexpr int32_t kRestrictedField = -201;
constexpr int32_t kGroupLevelFieldBase = 100000;
// Most groups "rec_right" collects.
constexpr size_t kMaxRightGroups = 129;
// The relation set of the plain link list of a record type.
constexpr int32_t kPlainLinkSet = 0;

void showRecord(int32_t id) {
    if (RecordViewsService* views = recordViewsService()) views->showRecord(id);
}

// The ids of the first n records of the module array.
std::vector<int32_t> actionRecordIds(int32_t from, int32_t to) {
    std::vector<int32_t> ids;
    for (int32_t i = from; i < to; ++i) ids.push_back(ActionRecords[static_cast<size_t>(i)].id);
    return ids;
}

void addRec(ActionCall& call) {
    const bool relate = bbModeWord(call.p[2]) == "rel" && call.record.id != -1 && call.record.id != 0;
    if (relate && adCanEditRecord(call.record, -1) == 0) {
        bbLogScriptError(txtGet(1853, 7));
        return;
    }
    const std::string show = bbModeWord(call.p[3]);
    const bool inWindow = show == "wnd";
    const bool inMain = show != "nop" && !inWindow;
    if (inMain && !frLeaveRecord(0)) return;
    ActionRunning = 0;
    // Shown in the main window, the records layer leaves nothing further to
    // leave, shows the record (or opens its folder again when the folder was
    // shown without its list), stamps it as new in edit and focuses it.
    // The context record is the main window's current one, which the new
    // record replaces when it is shown there: its id is taken first.
    const int32_t contextId = call.record.id;
    const RecordRec made = adAddRecord(tfFolderIdParam(call.p[1], call.vars, true), bbLong(call.p[0]), -1,
                                       inMain ? int16_t{0} : int16_t{-1}, 0, std::string(),
                                       inWindow ? int16_t{-1} : int16_t{0});
    if (made.id <= 0) return;
    if (relate) {
        RecordRec linked;
        neLoadAdRec(made.id, linked, false, false);
        neRelSetLinks(true, linked, 1, {contextId}, kPlainLinkSet, false);
    }
    call.result = std::to_string(made.id);
}

void cloneRec(ActionCall& call) {
    bbLoadRecordSet(call.p[0], ActionRecords, ActionRecordCount, call.vars, call.record);
    const int16_t quiet = bbModeWord(call.p[1]) == "nop" ? -1 : 0;
    // Runs of records of one folder are cloned into that folder together.
    int32_t runStart = 0;
    for (int32_t i = 1; i <= ActionRecordCount; ++i) {
        const int32_t runFolder = adRecordFolderId(ActionRecords[static_cast<size_t>(runStart)]);
        if (i < ActionRecordCount && adRecordFolderId(ActionRecords[static_cast<size_t>(i)]) == runFolder) continue;
        adCloneRecords(actionRecordIds(runStart, i), runFolder, -1, quiet);
        runStart = i;
    }
}

void moveRec(ActionCall& call) {
    std::vector<RecordRec> records;
    int32_t count = 0;
    bbLoadRecordSet(call.p[1], records, count, call.vars, call.record);
    if (count <= 0) return;
    std::vector<int32_t> ids;
    const int32_t contextId = call.record.id;
    bool contextMoved = false;
    for (int32_t i = 0; i < count; ++i) {
        ids.push_back(records[static_cast<size_t>(i)].id);
        contextMoved = contextMoved || ids.back() == contextId;
    }
    int32_t target = tfFolderIdParam(call.p[0], call.vars, false);
    if (!neIsFolderId(target)) {
        RecordViewsService* views = recordViewsService();
        target = views ? views->selectFolder(RootNow.id) : 0;
        if (!neIsFolderId(target)) return;
    }
    int32_t source = -1;
    if (adMoveRecords(ids, target, -1, source) == 0) return;
    call.result = "1";
    // The context record is often the main window's current one: a moved
    // current record leaves the shown list and the record beside it becomes
    // current, so call.record may hold another record now, which must keep
    // its folder. The moved one, when call.record still holds it, takes its
    // folder and previous folder as the move stored them (a record in edit
    // has them already).
    if (contextMoved && call.record.id == contextId) {
        RecordRec stored;
        neLoadAdRec(contextId, stored, false, false);
        adSetRecordFolderId(call.record, adRecordFolderId(stored));
        adStoreData(call.record, kFieldPreviousFolder, adGetData(stored, kFieldPreviousFolder), -2);
    }
}

void recRight(ActionCall& call) {
    const int page = codecCodePage();
    std::vector<int32_t> groups;
    for (const std::string& part : txtSplit(call.p[2], ",")) {
        if (groups.size() >= kMaxRightGroups) break;
        const std::string name = cp::toLower(page, txtTrimBlanks(part));
        for (int32_t g = 0; g < GroupList.count && static_cast<size_t>(g) < GroupList.items.size(); ++g) {
            if (cp::toLower(page, GroupList.items[static_cast<size_t>(g)].name) == name) {
                groups.push_back(GroupList.items[static_cast<size_t>(g)].id);
                break;
            }
        }
    }
    if (groups.empty()) return;
    const int32_t digit = call.p[1].empty() ? 0 : bbLong(call.p[1].substr(0, 1));
    const std::string level = std::to_string(digit);
    std::vector<RecordRec> records;
    int32_t count = 0;
    bbLoadRecordSet(call.p[0], records, count, call.vars, call.record);
    // The records' new rights go to the store in batches.
    BulkWrite bulk;
    for (int32_t i = 0; i < count; ++i) {
        RecordRec& r = records[static_cast<size_t>(i)];
        adSetData(r, kRestrictedField, "1");
        for (int32_t g : groups) adSetData(r, -(kGroupLevelFieldBase + g), level);
        neSaveRecord(r, false, false);
        bulk.recordWritten();
    }
}

void selRec(ActionCall& call) {
    if (bbNumber(call.p[0]) > 0) {
        showRecord(bbLong(call.p[0]));
        return;
    }
    const std::string value = bbGetVar(call.vars, call.p[1]);
    if (ccVal(value) > 0) showRecord(vbCLng(ccVal(value)));
}

void selRecRule(ActionCall& call) {
    const std::optional<RuleSet> check = frRuleSetFromText(call.p[2]);
    if (!check) return;
    const CompiledRuleSet compiled = adCompileRuleSet(*check, call.record, {}, false, call.vars, false);
    if (compiled.errorFlag != 0) return;
    const std::optional<RuleSet> select = frRuleSetFromText(call.p[1]);
    if (!select) return;
    std::vector<int32_t> ids;
    int32_t count = 0;
    adSelectRecords(tfFolderIdParam(call.p[0], call.vars, true), false, *select, call.record, count, ids,
                    call.vars, 0);
    if (count <= 0) return;
    call.result = bbJoinIds(ids, count, " ");
    showRecord(ids[0]);
}

void closeRec(ActionCall& call) {
    if (call.host && call.host->windowName() == "RecordForm") call.host->closeOk();
}

void navigate(ActionCall& call, int32_t step) {
    if (call.host) call.host->frNavRecords(step);
}

void navRec(ActionCall& call) {
    const std::string code = bbModeWord(call.p[0]);
    if (code.empty() || code == "na1") return navigate(call, 0);
    if (code == "na2") return navigate(call, 1);
    if (code == "na3") return navigate(call, 2);
    if (code == "na4") return navigate(call, 3);
    if (code == "na5" || code == "na6") {
        // A nested action flagged as a script line: the action-running flag
        // stays as the outer call set it.
        bbExecAction(code == "na5" ? "historyb" : "historyf", call.p, call.record, call.host, call.vars,
                     call.breakpoint, -1);
    }
}

}  // namespace

void bbInstallRecordActions() {
    bbRegisterAction("addrec", addRec);
    bbRegisterAction("clonerec", cloneRec);
    bbRegisterAction("moverec", moveRec);
    bbRegisterAction("rec_right", recRight);
    bbRegisterAction("selrec", selRec);
    bbRegisterAction("selrec_rule", selRecRule);
    bbRegisterAction("close", closeRec);
    bbRegisterAction("firstrec", [](ActionCall& c) { navigate(c, 0); });
    bbRegisterAction("prevrec", [](ActionCall& c) { navigate(c, 1); });
    bbRegisterAction("nextrec", [](ActionCall& c) { navigate(c, 2); });
    bbRegisterAction("lastrec", [](ActionCall& c) { navigate(c, 3); });
    bbRegisterAction("navrec", navRec);
}
