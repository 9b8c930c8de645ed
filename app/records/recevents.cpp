// Field-change and element events; leaving, validating and saving a record.
#include "records/recevents.h"

#include <algorithm>
#include <cmath>

#include "core/ccmath.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/varframe.h"
#include "core/vbnum.h"
#include "persist/editedrecs.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/recvalues.h"
#include "records/fieldvalues.h"
#include "persist/records.h"
#include "records/formlookups.h"
#include "records/recaccess.h"
#include "records/selection.h"
#include "records/services.h"

// Carries a record's field values through change events, checks and saving, with scripts run
// through the actions service and windows reached through RecordHost and the views service.
// Leaving a record commits a pending grid row, drops a new record that still matches its stored
// form, and otherwise saves; saving takes over text edits, runs the confirm script, validates and
// then releases the edit. Many results use -1 for yes or go on and 0 for no. The three globals
// below carry check outcomes beyond the call that set them.
std::string UniqueViolations;
int32_t ValidationElementId = -1;
int32_t GridReturnRecordId = 0;

namespace {

// A local variable of a fresh frame (the frame holds nothing else by name).
void setLocal(VarFrame& vars, const std::string& name, const std::string& value) {
    vars.entries.push_back({name, ccNameKey(name), ccTextKey(name), value});
}

// Searches from the newest entry back, so the last one added under a name wins; a name that is not
// there gives an empty string.
std::string getLocal(const VarFrame& vars, const std::string& name) {
    const std::string key = ccNameKey(name);
    for (auto it = vars.entries.rbegin(); it != vars.entries.rend(); ++it)
        if (it->nameKey == key) return it->value;
    return {};
}

// Without an actions service nothing runs and the locals keep the values the caller set, which
// frOnConfirm then reads as consent.
void runAction(const std::string& action, RecordRec& record, RecordHost* host, VarFrame& vars, int32_t flags) {
    if (RecordActionsService* actions = recordActionsService()) actions->runActionLine(action, record, host, vars, flags);
}

// Form positions count from 1, so 0 is rejected as well as negatives. The position must fit both
// Head.formCount and the table's real size before it is used as an index.
const FormRec* eventFormAt(int32_t formIndex) {
    if (formIndex < 1 || formIndex > Head.formCount || static_cast<size_t>(formIndex) >= FormsTable.size())
        return nullptr;
    return &FormsTable[static_cast<size_t>(formIndex)];
}

const ElementRec* elementOf(const FormRec& form, int32_t elementId) {
    const int16_t at = frElIndex(elementId, form);
    if (at < 0 || static_cast<size_t>(at) >= form.elements.size()) return nullptr;
    return &form.elements[static_cast<size_t>(at)];
}

std::string violationKey(const RecordRec& record, int32_t elementId) {
    return std::to_string(record.id) + "." + std::to_string(elementId);
}

// Checks the value's uniqueness (1: in the record's folder, 2: in the whole
// tree) and notes the outcome; true when unique.
bool checkUnique(const RecordRec& record, const ElementRec& element) {
    // Values above 2 are capped, so 3 acts like 2 and searches the whole tree; 1 stays within the
    // folder.
    const int16_t scope = static_cast<int16_t>(std::min(ParGetNum(element.props, "sys_unique"), 2));
    const bool unique = adIsValueUnique(record, element.id, scope == 2) == -1;
    // Written on success too, so that an earlier "1" for the same field is cleared once its value
    // has become unique.
    ParSet(UniqueViolations, violationKey(record, element.id), unique ? "" : "1");
    return unique;
}

// The stamp a new record carries until its first save (its maker's id).
constexpr int32_t kNewRecordStampField = -300000;

}  // namespace

void adOnFieldChanged(RecordHost* host, RecordRec& record, int32_t elementId, int32_t runFlags) {
    const int32_t fi = frFormIndex(record.formId);
    const FormRec* form = eventFormAt(fi);
    const ElementRec* element = form ? elementOf(*form, elementId) : nullptr;
    if (!element) return;
    // A repeated value only brings a message here: the change script and the redraw below still
    // follow. Refusing it is left to frValidateRecord.
    if (ParGetNum(element->props, "sys_unique") > 0 && !checkUnique(record, *element))
        suMsgBox(glMsgArg(txtGet(5330, 2), element->name), vbExclamation);
    const std::string script = ParGet(element->props, "onchange");
    if (ParGetNum(element->props, "onchange_use") == 1 && neIsActionText(script)) {
        VarFrame vars;
        // The previous value must be read before the script runs, because the host's copy is
        // overwritten afterwards. Without a host the script gets an empty old_value.
        setLocal(vars, "old_value", host ? ParGet(host->oldValues(), std::to_string(elementId)) : std::string{});
        runAction(script, record, host, vars, runFlags);
        // Done after the script, which gets the record by reference and may change this very
        // field; the next change then starts from the value the script left.
        frRememberOldVal(host, record, static_cast<int16_t>(fi), elementId);
    }
    if (host) host->drawFormsSwitch(record);
}

int16_t adFireElementEvent(RecordHost* host, RecordRec& record, int32_t elementId, int32_t n,
                           int32_t runFlags) {
    const FormRec* form = host ? eventFormAt(host->formIndex()) : nullptr;
    const ElementRec* element = form ? elementOf(*form, elementId) : nullptr;
    if (!element) return 0;
    const std::string number = std::to_string(n);
    // The absolute value lets both 1 and -1 switch the event on.
    if (std::fabs(ccVal(ParGet(element->props, "onevent_use" + number))) != 1) return 0;
    const std::string script = ParGet(element->props, "onevent" + number);
    if (neIsActionText(script)) {
        VarFrame vars;
        runAction(script, record, host, vars, runFlags);
    }
    return -1;
}

bool frIsUntouchedNewRecord(const RecordRec& record) {
    if (record.id <= 0 || vbVal(adGetData(record, kNewRecordStampField)) <= 0) return false;
    RecordRec stored;
    neLoadAdRec(record.id, stored, true, false);
    // The flag belongs to the load just made, so it is tested before stored is used; an unreadable
    // stored record counts as touched and is therefore not dropped.
    if (RecordLoadFailed) return false;
    const RecordRec live = adRecordCopy(record);
    const auto differs = [&](const RecordRec& r) {
        return std::any_of(r.fieldIds.begin(), r.fieldIds.end(), [&](int32_t id) {
            return id != kNewRecordStampField && adGetData(live, id) != adGetData(stored, id);
        });
    };
    // Both directions are needed, since each pass looks only at the fields its argument has. If
    // the stored record holds field 11 and the live one lost it, the pass over live finds no
    // difference and only the pass over stored does.
    return !differs(live) && !differs(stored);
}

bool frDropUntouchedNewRecord(RecordRec& record) {
    RecordViewsService* views = recordViewsService();
    if (!views || !frIsUntouchedNewRecord(record)) return false;
    // Its maker drops it whatever the rights on it; anyone else only with
    // the right to delete it.
    if (!adIsOwnNewRecord(record.id, -1) && adRecordAccessById(record.id, 0, -1) < kAccessFull) return false;
    // Copied before the release, which gets the record by reference, so the drop does not depend
    // on what is left in it.
    const int32_t id = record.id;
    suReleaseEditedRecord(record, false, true);
    views->dropNewRecord(id);
    return true;
}

bool frLeaveRecord(int16_t showAccessAfter) {
    RecordViewsService* views = recordViewsService();
    // Comes before recordNow() is asked, so the tests below see the record with the grid row's
    // values in it; a row that cannot be committed stops the leaving.
    if (views && views->pendingGridRecordId() > 0 && !views->commitPendingGridRow()) return false;
    // A new record nobody typed into is not kept. Text still in the form's
    // boxes counts as typed: it is taken over first.
    RecordRec* now = views ? views->recordNow() : nullptr;
    if (now && now->id > 0 && vbVal(adGetData(*now, kNewRecordStampField)) > 0) {
        RecordHost* host = views->mainListOnly() ? nullptr : views->mainHost();
        if (host && host->recordId() == now->id) host->commitTextEdits(*now);
        if (frDropUntouchedNewRecord(*now)) return true;
    }
    return frSaveRecordNow(showAccessAfter, 0) == -1;
}

int16_t frSaveRecordNow(int16_t showAccessAfter, int16_t keepEditSlot) {
    RecordViewsService* views = recordViewsService();
    RecordRec* now = views ? views->recordNow() : nullptr;
    // Having no current record counts as saved, so frLeaveRecord can go on.
    if (!now || now->id == -1) return -1;
    const bool listOnly = views->mainListOnly();
    // Pending text edits are taken over first, also in a record that is not
    // modified: a box holding a text its field refused is shown its value
    // again, and the user is told, before the record counts as saved.
    RecordHost* host = listOnly ? nullptr : views->mainHost();
    // A box keeping a text refused for letters the database lacks keeps the
    // edit: nothing is saved, the user corrects it.
    if (host && host->recordId() == now->id && !host->commitTextEdits(*now)) return 0;
    // The modified state is asked after the text edits were committed, as these may have changed
    // the record. The confirm script runs before validation, so whatever it changes in the record
    // is checked too. With only the list showing, both are skipped.
    if (adRecordIsModified(*now) != 0 && !listOnly) {
        if (frOnConfirm(*now, host, "1") == 0) return 0;
        if (frValidateRecord(host, *now) == 0) return 0;
    }
    const int32_t id = now->id;
    // A save that did not reach the disk keeps the record and its edit (the
    // user was told); nothing counts as saved.
    if (!suReleaseEditedRecord(*now, keepEditSlot == -1, false)) return 0;
    if (showAccessAfter == -1 && !listOnly) views->showRecordAccess(id);
    return -1;
}

int16_t frValidateRecord(RecordHost* host, RecordRec& record) {
    if (adRecordIsModified(record) == 0) return -1;
    // Doubles as the refusal marker of the loop below: any value above 0 after an element's checks
    // stops the save, so it must start at -1.
    ValidationElementId = -1;
    const int32_t fi = frFormIndex(record.formId);
    const FormRec* form = eventFormAt(fi);
    if (!form) return -1;
    RecordViewsService* views = recordViewsService();
    const int32_t pending = views ? views->pendingGridRecordId() : 0;
    // A negative elementCount is raised to 0 before the cast, which would otherwise turn it into a
    // huge size; the vector's own size bounds it from above.
    const size_t count = std::min(static_cast<size_t>(std::max<int16_t>(form->elementCount, 0)), form->elements.size());
    for (size_t i = 0; i < count; ++i) {
        const ElementRec& e = form->elements[i];
        std::string refusal;
        if (ParGetNum(e.props, "sys_unique") > 0 && !checkUnique(record, e)) {
            ValidationElementId = e.id;
            refusal = glMsgArg(txtGet(5330, 1), e.name);
        }
        // Runs after the uniqueness check so that its refusal replaces that text. With 1 the user
        // is only warned and the loop goes on; with 2 an empty field refuses.
        const int32_t mandatory = ParGetNum(e.props, "sys_mandatory");
        if (mandatory > 0 && adGetData(record, e.id).empty()) {
            if (mandatory == 2) {
                ValidationElementId = e.id;
                refusal = glMsgArg(txtGet(5330, 0), e.name);
            } else {
                suMsgBox(txtGet(5320, 3) + " " + glMsgArg(txtGet(5330, 0), e.name), vbExclamation);
            }
        }
        // Withdraws the refusal of an element the pending grid row has no column for, and the loop
        // continues with the next element. The note in UniqueViolations stays. views cannot be
        // null here, because pending is above 0 only when the service gave it.
        if (ValidationElementId > 0 && pending > 0 && pending == record.id &&
            !views->pendingGridHasColumn(ValidationElementId))
            ValidationElementId = -1;
        if (ValidationElementId > 0) {
            suMsgBox(txtGet(5320, 0) + " " + refusal, vbExclamation);
            // The focus moves only if the host shows this same form and record; otherwise the
            // element id would point into another form's controls.
            if (pending <= 0 && host && host->formIndex() == fi && host->recordId() == record.id) {
                host->focusElement(ValidationElementId);
                GridReturnRecordId = record.id;
            }
            return 0;
        }
    }
    return -1;
}

void frRememberOldVal(RecordHost* host, const RecordRec& record, int16_t formIndex, int32_t elementId) {
    const FormRec* form = eventFormAt(formIndex);
    if (!host || !form) return;
    const int16_t kind = adFieldValueKind(*form, elementId, 0);
    if (kind != kValueText && kind != kValueDate && kind != kValueFlag && kind != kValueTime &&
        kind != kValueNumber)
        return;
    // The host hands out its values as a copy, so one entry is replaced in it and the whole string
    // is set back; the other elements' old values survive.
    std::string old = host->oldValues();
    ParSet(old, std::to_string(elementId), adGetFieldValue(record, elementId, 0, 0, {}));
    host->setOldValues(old);
}

int16_t frOnConfirm(RecordRec& record, RecordHost* host, const std::string& isOk) {
    if (adRecordIsModified(record) == 0) return -1;
    const FormRec* form = eventFormAt(frFormIndex(record.formId));
    if (!form || ParGetNum(form->props, "onconfirm_use") != 1) return -1;
    VarFrame vars;
    setLocal(vars, "is_ok", isOk);
    setLocal(vars, "cancel", "0");
    runAction(ParGet(form->props, "onconfirm"), record, host, vars, 0);
    // Compared as text, not as a number: a script leaving "1", "-1", "0.0" or an empty value in
    // cancel refuses, and only an exact "0" lets the save go on.
    return getLocal(vars, "cancel") == "0" ? -1 : 0;
}

int16_t frOnAdd(int16_t formIndex, const std::string& addType) {
    const FormRec* form = eventFormAt(formIndex);
    if (!form || ParGetNum(form->props, "onadd_use") != 1) return -1;
    VarFrame vars;
    setLocal(vars, "type", addType);
    RecordViewsService* views = recordViewsService();
    // Stands in when there is no current record, with id -1 as the mark for none; whatever the
    // script writes into it is gone when this function returns.
    RecordRec none;
    none.id = -1;
    RecordRec* now = views ? views->recordNow() : nullptr;
    runAction(ParGet(form->props, "onadd"), now ? *now : none, views ? views->mainHost() : nullptr, vars, 0);
    return 0;
}
