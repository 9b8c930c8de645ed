// Formula fields, calculation sessions and dependency lists.
#include "records/calcfields.h"

#include <algorithm>

#include "core/ccmath.h"
#include "core/datetext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "formula/evaluator.h"
#include "persist/editedrecs.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "records/runstate.h"
#include "records/services.h"

namespace {

// Text 1160: line 0 opens the re-entry message, line 3 is the error value.
constexpr int16_t kTextCalcError = 1160;

std::string errorValue() { return txtGet(kTextCalcError, 3); }

// The message of a refused formula field.
std::string reentryMessage(const RecordRec& record, int32_t fieldId) {
    // The folder is loaded only when the record's folder id names a folder. Otherwise it stays
    // default and the message leaves its name empty, as it does the form and field names when
    // frFormIndex gives no position above 0.
    FolderRec folder;
    const int32_t folderId = adRecordFolderId(record);
    if (neIsFolderId(folderId)) neLoadFolder(folderId, folder, false, false);
    const int32_t fi = frFormIndex(record.formId);
    const FormRec* form = fi > 0 ? &FormsTable[static_cast<size_t>(fi)] : nullptr;
    return txtGet(kTextCalcError, 0) + " \r\n\r\nFolder: " + (folder.id != 0 ? folder.name : "") +
           ", Record Index: " + std::to_string(adFolderRecordIndex(record.id, folder) + 1) +
           "\r\nForm: " + (form ? form->name : "") + ", Field: [" +
           (form ? frGetEl(fieldId, *form).name : "") + "]";
}

}  // namespace

std::string ccCalcField(const RecordRec& record, int32_t fieldId, const CompiledFormula& formula,
                        const VarFrame& vars) {
    // Reset ahead of the error checks, so a refused call does not leave the date flag of an
    // earlier formula behind.
    RunNow.lastCalcIsDate = 0;
    AskNumberCancelled = 0;
    if (RunNow.calcErrorState != 0) return errorValue();
    const RecordFieldPair pair{record.id, fieldId};
    // The key is record and field together: if field 7 of record 12 reads field 8, which reads
    // field 7 again, the pair (12, 7) is already on the stack and is refused, while field 7 of
    // record 13 may still run.
    if (fieldId != -1 && (runStackHas(RunNow.formulaFieldStack, pair) ||
                          RunNow.formulaFieldStack.size() >= kFormulaFieldStackLimit)) {
        viewsCalcErrorIndicator(true, {});
        return ccReportCalcError(reentryMessage(record, fieldId), record);
    }

    CalcContext context;
    context.record = record;
    context.formIndex = static_cast<int16_t>(frFormIndex(record.formId));
    context.fieldId = fieldId;
    context.vars = &vars;
    double value = 0;
    {
        PairPush pushed(RunNow.formulaFieldStack, pair);
        value = ccEvaluate(context, formula);
    }

    // The evaluation itself raised the error, so it is passed outward with an empty message to
    // avoid a second box. The id remembered then becomes -1.
    if (RunNow.calcErrorState != 0) {
        RecordRec nested;
        nested.id = -1;
        return ccReportCalcError({}, nested);
    }
    std::string text;
    if (context.isDate == -1) {
        const double day = ccDateOnly(value);
        text = ieDateText(ccYear(day), ccMonth(day), ccDay(day));
    } else {
        text = vbCStr(value);
    }
    // Set only after the evaluation, because formula fields computed inside it go through this
    // function and overwrite the flag.
    RunNow.lastCalcIsDate = context.isDate;
    // The number is kept with its time of day, not the text. try_emplace lets the first value of a
    // pair stand for the whole session, and error results return before this point.
    if (RunNow.calcSessionDepth >= 1) RunNow.calcSessionValues.try_emplace(pair, CalcSessionValue{value, context.isDate});
    return text;
}

std::string ccCalcFieldText(const RecordRec& record, int32_t fieldId,
                            const CompiledFormula& formula) {
    const VarFrame empty;
    return ccCalcField(record, fieldId, formula, empty);
}

void ccBeginCalcSession() { ++RunNow.calcSessionDepth; }

void ccEndCalcSession() {
    // Closing an inner session (depth 2 to 1) keeps the values. An end without a begin would give
    // -1, so the depth is put back to 0 and the next begin counts as outermost.
    if (--RunNow.calcSessionDepth > 0) return;
    RunNow.calcSessionDepth = 0;
    RunNow.calcSessionValues.clear();
}

std::string ccReportCalcError(const std::string& message, const RecordRec& record) {
    viewsCalcErrorIndicator(true, message);
    if (!message.empty()) suMsgBox(message, vbExclamation, {});
    RunNow.calcErrorState = -1;
    RunNow.calcErrorRecordId = record.id;
    return errorValue();
}

void ccClearCalcError() {
    RunNow.calcErrorState = 0;
    viewsCalcErrorIndicator(false, {});
}

void ccNoteFieldDependency(const CalcContext& context, int32_t readFieldId) {
    if (RunNow.fillingPage != -1) return;
    const int32_t slotNo = context.record.editSlot != -1 ? context.record.editSlot
                                                         : context.record.ownSlot;
    if (slotNo < 0 || static_cast<size_t>(slotNo) >= EditedRecords.entries.size()) return;
    EditedRecordSlot& slot = EditedRecords.entries[static_cast<size_t>(slotNo)];
    // The slot number may be out of date: a slot that is free or holds another record must not
    // receive this record's dependencies.
    if (slot.inUse == 0 || slot.record.id != context.record.id) return;
    // The count, not the vector's size, tells which entries are used, since the vector grows with
    // spare ones. A negative count is taken as 0.
    const size_t n = std::min(static_cast<size_t>(std::max<int16_t>(slot.dependencyCount, 0)),
                              slot.dependencies.size());
    for (size_t i = 0; i < n; ++i) {
        FieldDependency& d = slot.dependencies[i];
        if (d.fieldId != readFieldId) continue;
        if (std::find(d.dependents.begin(), d.dependents.end(), context.fieldId) == d.dependents.end())
            d.dependents.push_back(context.fieldId);
        return;
    }
    // One more entry would overflow the 16-bit count, so further fields are not noted.
    if (slot.dependencyCount == INT16_MAX) return;
    // Grows in steps of 15: an empty list gets 15 entries, and the 16th field read takes it to 30.
    if (slot.dependencies.size() <= n) slot.dependencies.resize(n + 15);
    // Entries run from the field read to its readers: formula field 9 reading field 4 stores {4,
    // {9}}, and field 11 reading it later makes that {4, {9, 11}} in the loop above.
    slot.dependencies[n] = FieldDependency{readFieldId, {context.fieldId}};
    slot.dependencyCount = static_cast<int16_t>(n + 1);
}
