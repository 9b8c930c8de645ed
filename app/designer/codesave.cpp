// The formula editor's saving: Save with its menu of four scopes (the value
// of new records, the main grid's selected records, every record of the
// form) and OK, which closes the editor with the new formula value
// (codeform.h).
#include <string>
#include <vector>

#include "core/services.h"
#include "core/textable.h"
#include "designer/codeform.h"
#include "formula/compiler.h"
#include "persist/editedrecs.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/mathvalue.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/walks.h"
#include "records/formlookups.h"
#include "records/onechange.h"
#include "records/recaccess.h"
#include "forms/formglobals.h"
#include "sheets/gridlists.h"
#include "sheets/mainsurface.h"
#include "ui/timers.h"
#include "ui/storedbox.h"

namespace {

// The cover's count and the event pump run at every this many records.
constexpr int32_t kPumpEvery = 50;
// Save entries.
constexpr int kEntryNewRecords = 0;
constexpr int kEntryAllRecords = 3;
constexpr int kQuestionYesNoCancel = vbYesNoCancel + vbQuestion;
constexpr int kCompilerMessage = vbExclamation;
// adSetData's refresh flag that puts the stored value into the shown form.
constexpr int16_t kShowNewValue = -1;

// True when a window other than the main window holds the record open for
// editing: its shared copy is not this editor's to change.
bool editedElsewhere(int32_t id) {
    if (id == RecordNow.id) return false;
    for (int32_t i = 0; i < EditedRecords.count && i < static_cast<int32_t>(EditedRecords.entries.size()); ++i) {
        const EditedRecordSlot& slot = EditedRecords.entries[static_cast<size_t>(i)];
        if (slot.inUse != 0 && slot.record.id == id) return true;
    }
    return false;
}

}  // namespace

bool CodeForm::compileShown(CompiledFormula& compiled, std::string& error) const {
    const CompileResult result = ccCompile(ConvertedSS, compiled);
    error = compileMessage(result);
    return result.code == -1;
}

void CodeForm::saveClick() {
    if (uiRefuseUnfitIn(*this)) return;  // the code is stored text
    ConvertedSS = ConvertShownCode({});
    if (ConvertedSS == "@") {
        CodeText.setFocus();
        return;
    }
    CompiledFormula compiled;
    std::string error;
    if (!compileShown(compiled, error)) {
        suMsgBox(error, kCompilerMessage);
        CodeText.setFocus();
        return;
    }
    for (int i = 0; i < kEntryAllRecords; ++i) mnuSave2.Item(i).setVisible(CodeMode != kCodeModeDesigner);
    mnuSave2.Item(kEntryAllRecords).setVisible(true);
    popupBeside(mnuSave, OkButt);
}

bool CodeForm::recordStep(int32_t recordId, const std::string& value) {
    // Records the user may not change, and records another window edits,
    // are passed over and not counted.
    if (recordId <= 0 || adRecordAccessById(recordId, 0, -1) < kAccessChange || editedElsewhere(recordId)) return false;
    RecordRec record;
    neLoadAdRec(recordId, record, false, false);
    if (record.id != recordId) return false;
    if (CodeFormI < 0 || record.formId != FormsTable[static_cast<size_t>(CodeFormI + 1)].id) return false;
    // The form showing the record shows the new value.
    if (adSetData(record, CodeElIDNow, value, 0, kShowNewValue) == 0) return false;
    neSaveRecord(record, false, false);
    ++savedCount_;
    if (savedCount_ % kPumpEvery == 1) {
        UpdatingLab[1]->SetCaption(std::to_string(savedCount_));
        DoEvents();
    }
    return true;
}

void CodeForm::saveEntry(int entry) {
    if (saving_) return;
    CompiledFormula compiled;
    std::string error;
    compileShown(compiled, error);
    const std::string value = neMakeMathValue(codeText(), compiled);
    if (CodeElIDNow == -1 || CodeFormI < 0) return;
    saving_ = true;
    savedCount_ = 0;
    UpdatingLab[1]->SetCaption("0");
    UpdatingPic.setVisible(true);
    UpdatingPic.raise();
    setEnabled(false);
    if (entry == kEntryNewRecords) {
        frSetElDefault(FormsTable[static_cast<size_t>(CodeFormI + 1)], CodeElIDNow, value);
        // One change: one the disk refused is told in one plain sentence;
        // the window stays open with the formula.
        OneStoreChange change(StoreChangeKind::SaveForms);
        neSaveForms();
        change.commit();
    } else if (entry == kEntryAllRecords) {
        RecordWalker walker;
        glNextRecordWalk(walker, kMainFolderId, true);
        for (RecordRec r = glNextRecordWalk(walker, 0, true); r.id != -1; r = glNextRecordWalk(walker, 0, true))
            recordStep(r.id, value);
    } else {
        std::vector<int32_t> ids;
        if (const Grid* grid = mainSurface().MainGrid) ids = grSelectedRecordIds(*grid, true);
        for (int32_t id : ids) recordStep(id, value);
    }
    UpdatingPic.setVisible(false);
    setEnabled(true);
    saving_ = false;
}

void CodeForm::okClick() {
    if (saving_) return;
    if (uiRefuseUnfitIn(*this)) return;  // the code is stored text
    ConvertedSS = ConvertShownCode({});
    if (ConvertedSS == "@") {
        CodeText.setFocus();
        return;
    }
    CompiledFormula compiled;
    std::string error;
    const bool ok = compileShown(compiled, error);
    preCompiledSS = ConvertedSS;
    if (!ok) {
        suMsgBox(error, kCompilerMessage);
        CodeText.setFocus();
        return;
    }
    if (!OkButt.isHidden() && CodeMode == kCodeModeDesigner) {
        const int answer = suMsgBox(txtGet(1141, 0), kQuestionYesNoCancel);
        if (answer == vbCancel) return;
        if (answer == vbYes) saveEntry(kEntryAllRecords);
    }
    Tag = neMakeMathValue(codeText(), compiled);
    hide();
}
