// The shared dialogs behind the kind pages' buttons and the prompts of
// element creation (kindpages.h, edFillKindChoosers): each entry of the
// designer's dialog table opens the program's own chooser or editor and
// turns its cancel signal into the table's form.
#include "actions/recordsets.h"
#include "actions/variables.h"
#include "core/services.h"
#include "designer/kindpages.h"
#include "dialogs/choosers.h"
#include "dialogs/codeedit.h"
#include "dialogs/fieldpick.h"
#include "dialogs/inputdlg.h"
#include "dialogs/optpages.h"
#include "dialogs/parampick.h"
#include "dialogs/pickers.h"
#include "dialogs/scriptlaunch.h"
#include "dialogs/selectfield.h"
#include "dialogs/sheetcols.h"
#include "dialogs/sheeteditor.h"
#include "persist/model.h"

namespace {

// The record-set parameter kind of the action catalog.
constexpr int16_t kRecordSetParam = 126;
// The image field's page of the properties dialog.
constexpr int16_t kImagePage = 6;

}  // namespace

// The entries capture nothing and work through the dialogs' global state, so the table stays
// usable after this call. Several choosers report a cancel in a global tag or flag beside their
// result; the entry reads it right after the dialog returns and hands it on as a bool or as -1.
void edFillKindChoosers(KindDialogs& d) {
    d.editFormat = [](const std::string& format, int16_t type) { return suEditFormat(format, type); };
    d.editCode = [](const std::string& value, int16_t insertKind, int32_t formIndex, int32_t elementId,
                    bool& cancelled) {
        // The flag is global and keeps the answer of an earlier dialog, so it is emptied before
        // the editor opens; otherwise an old "1" would count as a cancel of this one.
        LastDialogCancel.clear();
        std::string code = suEditCode(value, insertKind, formIndex, elementId, "");
        cancelled = LastDialogCancel == "1";
        return code;
    };
    // The three settings go in as the dialog's starting values and are overwritten only on
    // confirmation. After a cancel the caller's variables are unchanged and the result is false.
    d.editImageImport = [](int16_t& jpeg, int16_t& size, std::string& sizeText) {
        OptionsDialogApi& dialog = suOptionsDialog(0);
        dialog.data.imJpegCode = jpeg;
        dialog.data.imSizeCode = size;
        dialog.data.imSizeText = sizeText;
        suShowOptionsDialog(dialog, kImagePage);
        const bool confirmed = dialog.data.cancelTag != "1";
        if (confirmed) {
            jpeg = dialog.data.imJpegCode;
            size = dialog.data.imSizeCode;
            sizeText = dialog.data.imSizeText;
        }
        // Only after the tag and the settings have been read, since they live in the dialog's
        // data.
        suUnloadOptionsDialog();
        return confirmed;
    };
    d.pickPicture = [](const std::string& code) { return suPickPicture(code); };
    d.selectFolder = [](int32_t current, const std::string& caption) {
        return suSelectFolder(current, caption, true, false, "");
    };
    d.pickForm = [](int32_t current, const std::string& caption) {
        SelectFieldForm& dialog = suSelectFieldForm();
        // Emptied first, as the dialog object is shared between calls and its tag would otherwise
        // still tell how the last choice ended.
        dialog.CancelButt.Tag.clear();
        const int32_t id = suPickForm(current, caption, "");
        // The result has no room for two signals, so tags "1" and "2" both become -1. BButtClick
        // ends its click on that value.
        return dialog.CancelButt.Tag == "1" || dialog.CancelButt.Tag == "2" ? -1 : id;
    };
    d.pickField = [](int32_t formId, int32_t current, const std::string& caption, const std::string& filter,
                     bool& cancelled, bool& empty) {
        SelectFieldForm& dialog = suSelectFieldForm();
        dialog.CancelButt.Tag.clear();
        const int32_t id = suPickField(formId, current, caption, "", filter, -1);
        // Here the two endings stay apart: "1" sets cancelled, "2" sets empty. The id is returned
        // as the picker gave it in either case, so the flags and not the id tell whether a field
        // was chosen.
        cancelled = dialog.CancelButt.Tag == "1";
        empty = dialog.CancelButt.Tag == "2";
        return id;
    };
    d.editInputRecord = [](const std::string& settings) { return suEditInputRecordSettings(settings, 0); };
    d.editTableSheet = [](const std::string& sheet) { return suEditTableSheet(sheet, true, true, false, false, -1); };
    d.pickSheetColumns = [](const std::string& sheet, bool& cancelled) {
        std::string picked = suPickSheetColumns(sheet);
        // Read after the picker has returned, as the flag describes its latest run.
        cancelled = PickerCancelFlag;
        return picked;
    };
    d.editActionScript = [](const std::string& action, const std::string& predefined, bool& cancelled) {
        std::string edited = suEditActionScript(action, predefined);
        cancelled = ActionLaunchCancelTag == "1";
        return edited;
    };
    d.askThreeOptions = [](const std::string& prompt, const std::string& first, const std::string& second,
                           const std::string& third) { return suAskThreeOptions(prompt, first, second, third); };
    d.pickRecordSet = [](const std::string& value, const std::string& label) {
        // Working variables for the hook that last for this call only; the caller receives just
        // the returned value, and its label stays as it was.
        std::string context, shownLabel = label;
        return paramPickHooks().pickParamValue(kRecordSetParam, value, "", context, shownLabel);
    };
    d.resolveRecordSet = [](const std::string& setText) {
        // Resolved against an empty record and the global variables, as no record is at hand while
        // a form is being designed.
        return bbResolveRecordSetIds(setText, RecordRec{}, GlobalVars);
    };
}
