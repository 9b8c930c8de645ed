// Field and element actions: branches of the dispatcher over one field of
// the context record.
#include "fieldactions.h"

#include <QImageReader>

#include <string>
#include <vector>

#include "actionhooks.h"
#include "actionline.h"
#include "catalog.h"
#include "core/codec.h"
#include "core/storedtext.h"
#include "core/paths.h"
#include "core/idlist.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textcodes.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dispatcher.h"
#include "fieldrefs.h"
#include "formula/evaluator.h"
#include "persist/filevalue.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/recvalues.h"
#include "persist/relations.h"
#include "persist/storedfiles.h"
#include "records/calcfields.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "records/paramtexts.h"
#include "records/recaccess.h"
#include "records/recevents.h"
#include "recordsets.h"
#include "varactions.h"
#include "variables.h"

namespace {

using Field = ActionField;

// The action's name as the catalog shows it (without its category code).
std::string displayName(const std::string& key) {
    const int32_t index = bbFindAction(key);
    // An unknown key is handed back as it stands, so the message in checkField still names
    // something.
    if (index < 0) return key;
    const std::string& full = ActionCatalog[static_cast<size_t>(index)].name;
    // The category code is the first five characters; a name of "12345Copy" gives "Copy". A name
    // of five characters or fewer is kept whole.
    return full.size() > 5 ? full.substr(5) : full;
}

// The common checks; false when the action ends.
bool checkField(ActionCall& call, Field& field) {
    std::string ref = call.p[0];
    // The two variable keys read the field and write only a variable, so they skip the record and
    // edit-right checks. Their bodies can therefore run with a record id of -1.
    if (call.key == "var_mmr" || call.key == "var_root") {
        field.variable = call.p[0];
        ref = call.p[1];
    } else {
        if (call.record.id == -1) return false;
        if (adCanEditRecord(call.record, -1) == 0) {
            bbLogScriptError(glMsgArg(txtGet(4365, 1), displayName(call.key)));
            return false;
        }
    }
    if (tfParamValueText(kParFieldRef, ref).empty()) {
        bbLogScriptError(txtGet(1357, 0));
        return false;
    }
    const int32_t formId = bbFieldRefFormId(ref);
    if (formId != call.record.formId) {
        // frFormIndex gives a negative index for a form it does not find; the name then stays
        // empty instead of indexing outside FormsTable.
        const int32_t other = frFormIndex(formId);
        const std::string name = other >= 0 ? FormsTable[static_cast<size_t>(other)].name : std::string();
        bbLogScriptError(glMsgArg(txtGet(1357, 1), name));
        return false;
    }
    field.id = bbFieldRefFieldId(ref);
    // This check has to come before the index lookups: form() and element() index their vectors
    // unchecked, and an elementIndex of -1 would turn into a huge position.
    if (!neFormHasElement(formId, field.id)) {
        bbLogScriptError(txtGet(1357, 0));
        return false;
    }
    // The order of these assignments matters: form() needs formIndex, and element() needs both
    // indexes before the kind can be read.
    field.formIndex = frFormIndex(formId);
    field.elementIndex = frElIndex(field.id, field.form());
    field.kind = field.element().kind;
    return true;
}

void registerFieldKey(const char* key, void (*body)(ActionCall&, const Field&)) {
    bbRegisterFieldAction(key, body);
}

// A value brought into the stored form of the field's kind, then stored;
// one with letters the database lacks is refused.
void storeNormalised(ActionCall& call, const Field& field, std::string value) {
    // The refusal comes before anything is written, so the field keeps its old value. The
    // normalising below changes value in place, and that changed text is what gets stored.
    if (bbRefuseUnfitValue(value)) return;
    adNormalizeFieldValue(field.form(), field.id, value);
    adSetData(call.record, field.id, value);
}

// Null when the action runs without a host window; makeLinks passes that null on.
RecordHost* recordHostOf(const ActionCall& call) {
    return call.host ? call.host->recordHost() : nullptr;
}

void textFormula(ActionCall& call, const Field& field) {
    storeNormalised(call, field, bbExpanded(call, 1));
}

void mathFormula(ActionCall& call, const Field& field) {
    const std::string text = suCodesToText(call.p[1]);
    // Text that is not a math value is taken as a plain number and stored at once, without
    // compiling a formula or normalising the result.
    if (!neIsMathValue(text)) {
        adSetData(call.record, field.id, vbCStr(ccVal(text)));
        return;
    }
    const CompiledFormula formula = neMathValueCompiled(text);
    // The flag is global and is read right after the calculation. Without this reset, a prompt
    // cancelled in an earlier formula would discard this result too.
    AskNumberCancelled = 0;
    const std::string result = ccCalcField(call.record, -1, formula, call.vars);
    // A value prompt the user cancelled leaves the field as it was.
    if (AskNumberCancelled != 0) return;
    storeNormalised(call, field, result);
}

void fieldAction(ActionCall& call, const Field& field) {
    // Only the first character of p1 counts: "3" runs "onevent3" and "12" runs "onevent1", while
    // "", "0" and "x" all run "onchange".
    const char first = call.p[1].empty() ? '0' : call.p[1][0];
    const int n = first >= '0' && first <= '9' ? first - '0' : 0;
    const std::string script = ParGet(field.element().props, n == 0 ? std::string("onchange") : "onevent" + std::to_string(n));
    // The element's "_use" switches are not consulted: the action asks for it.
    if (!neIsActionText(script)) return;
    bbRunActionLineWithVars(script, call.record, call.host, call.vars, call.breakpoint, call.scriptLine);
}

void makeLinks(ActionCall& call, const Field& field) {
    int32_t count = 0;
    std::vector<int32_t> ids;
    // The ids come from the variable named in p1, separated by spaces. Leaving on a count of 0 is
    // what makes ids[0] below valid.
    bbSplitIds(bbGetVar(call.vars, call.p[1]), ids, count, " ");
    if (count == 0) return;
    const bool remove = bbModeWord(call.p[2]) == "del";
    // A link field holds one record, so only the first id is used. With the field at 7 and ids "7
    // 9", adding changes nothing and gives "0", while "del" empties the field and gives "1". With
    // ids "9 7", "del" gives "0", because 9 is not the record held.
    if (field.kind == ekLink) {
        call.result = "0";
        const std::string current = adGetData(call.record, field.id);
        const bool holds = ccValLng(current) == ids[0];
        if (!remove && !holds) {
            adSetData(call.record, field.id, std::to_string(ids[0]));
            call.result = "1";
        } else if (remove && holds) {
            adSetData(call.record, field.id, std::string());
            call.result = "1";
        }
    } else if (field.kind == ekRelGrid) {
        // The first argument chooses between linking (true) and unlinking (false). The change is
        // announced, and the result set to "1", only when the call reports success; otherwise
        // call.result keeps the value it had.
        if (neRelLinkRecords(!remove, call.record, count, ids, field.id)) {
            adOnFieldChanged(recordHostOf(call), call.record, field.id, 0);
            call.result = "1";
        }
    }
}

void relatedToVariable(ActionCall& call, const Field& field) {
    int32_t count = 0;
    std::vector<int32_t> values, order;
    // order holds positions in values, not ids: values 40 10 30 with order 1 2 0 give the ids 10
    // 30 40. A position outside values is skipped.
    bbRelatedRecords(call.record, call.host, field.form().id, field.id, bbModeWord(call.p[2]), count, values, order);
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t at = order[static_cast<size_t>(i)];
        if (at >= 0 && at < static_cast<int32_t>(values.size())) ids.push_back(values[static_cast<size_t>(at)]);
    }
    // The rules in p3 work on the list already put in order; an empty p3 keeps every id.
    if (!call.p[3].empty()) ids = bbFilterIdsByRules(ids, call.p[3], call.record, call.vars);
    // The variable is set even when no id is left, so a list from an earlier run does not linger
    // in it.
    bbSetVar(call.vars, field.variable, bbJoinIds(ids, static_cast<int32_t>(ids.size()), " "));
}

void valueToVariable(ActionCall& call, const Field& field) {
    bbSetVar(call.vars, field.variable, adGetData(call.record, field.id));
}

}  // namespace

bool bbRefuseUnfitValue(const std::string& value) {
    const QString letters = codecMarkedLetters(value);
    if (letters.isEmpty()) return false;
    stTellUnfit(letters);
    return true;
}

void bbRegisterFieldAction(const std::string& key, FieldActionBody body) {
    bbRegisterAction(key, [body = std::move(body)](ActionCall& call) {
        // Each run starts with a fresh Field, so no index or variable name carries over from the
        // previous call.
        Field field;
        if (checkField(call, field)) body(call, field);
    });
}

// Each handler captures its own copy of steps, so the caller's object need not outlive the
// registration.
void bbRegisterFieldElementActions(const FieldElementSteps& steps) {
    bbRegisterFieldAction("navfield", [steps](ActionCall& call, const Field& field) {
        steps.focus(call.host, call.record, field.formIndex, field.elementIndex);
    });
    bbRegisterFieldAction("openchangeel", [steps](ActionCall& call, const Field& field) {
        // This asks again with 0 where the common checks passed -1. A refusal here ends the action
        // without a message and before the control takes the focus.
        if (adCanEditRecord(call.record, 0) == 0) return;
        steps.focus(call.host, call.record, field.formIndex, field.elementIndex);
        if (field.kind == ekImage || field.kind == ekText || field.kind == ekLink || field.kind == ekRelGrid)
            steps.change(call.host, call.record, field.formIndex, field.elementIndex);
    });
    bbRegisterFieldAction("clearfield", [steps](ActionCall& call, const Field& field) {
        if (field.kind == ekImage) {
            steps.clearImage(call.host, call.record, field.formIndex, field.elementIndex);
        } else if (field.kind == ekRelGrid) {
            // A grid is emptied by collecting the ids linked now and unlinking them in one call;
            // with none linked, nothing is called.
            int32_t count = 0;
            std::vector<int32_t> ids;
            neGetRelatedIds(call.record, neElRelRecType(field.formIndex, field.elementIndex), count, ids,
                            neElLinkId(field.formIndex, field.elementIndex), false);
            if (count > 0) neRelLinkRecords(false, call.record, count, ids, field.id);
        } else {
            adSetData(call.record, field.id, std::string());
        }
    });
    bbRegisterFieldAction("refresh", [steps](ActionCall& call, const Field& field) {
        // A combo reloads its items first, so that the value is shown against the new list; the
        // visibility and edit lock follow last.
        if (field.kind == ekCombo) steps.rebuild(call.host, call.record, field.formIndex, field.elementIndex);
        steps.show(call.host, call.record, field.formIndex, field.elementIndex);
        steps.refreshState(call.host, call.record, field.formIndex, field.elementIndex);
    });
    const FieldActionBody image = [steps](ActionCall& call, const Field& field) {
        const std::string path = bbExpanded(call, 1);
        // One body serves all three keys: "fieldimage2" exports whatever its mode, the other two
        // only with "exp". A field whose value carries no positive file_id exports nothing and
        // gives no message.
        if (call.key == "fieldimage2" || bbModeWord(call.p[2]) == "exp") {
            const int32_t fileId = ParGetNum(adGetData(call.record, field.id), "file_id");
            if (fileId > 0) neExtractFile(fileId, path, QString(), kExtractUseFileName);
            return;
        }
        steps.loadImage(call.host, call.record, field.formIndex, field.elementIndex, path);
    };
    for (const char* key : {"fieldimage", "fieldimage1", "fieldimage2"}) bbRegisterFieldAction(key, image);
}

void bbInstallFieldActions() {
    registerFieldKey("textformula", textFormula);
    registerFieldKey("formula", mathFormula);
    registerFieldKey("fieldaction", fieldAction);
    registerFieldKey("make_mmr", makeLinks);
    registerFieldKey("var_mmr", relatedToVariable);
    registerFieldKey("var_root", valueToVariable);
}

void bbHeadlessLoadImage(RecordRec& record, int32_t elementId, const std::string& path) {
    const QString file = codecToQString(path);
    QImageReader reader(file);
    // canRead only judges whether the data looks like a supported picture; it does not decode it,
    // so a damaged file may still pass.
    if (!reader.canRead()) {
        bbLogScriptError("Can't change image field - file '" + glFileName(path) + "' does not contain image.");
        return;
    }
    int32_t id = 0;
    // The field is written only after the store gave a positive id, so a failed store leaves the
    // old value in place.
    if (!neStoreFile(1, file, id, false) || id <= 0) return;
    adSetData(record, elementId, neMakeFileValue(path, id));
}

void bbHeadlessClearImage(RecordRec& record, int32_t elementId) {
    // The id is read from the field's value, so this must come before the field is emptied.
    // Without a positive id there is no file to delete, but the field is emptied all the same.
    int32_t id = ParGetNum(adGetData(record, elementId), "file_id");
    if (id > 0) neStoreFile(3, QString(), id, false);
    adSetData(record, elementId, std::string());
}
