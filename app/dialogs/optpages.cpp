// The properties dialog's instances and page launchers. With all three
// instances shown, a fourth request gets a message and its launcher's
// cancel answer.
#include "dialogs/optpages.h"

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/targets.h"
#include "persist/lookups.h"
#include "persist/openfront.h"
#include "records/rulesets.h"

// Runs the pages of the properties dialog on up to three instances, so that one page can open
// another. A launcher puts its input into the dialog's data, shows the page modally through
// suShowOptionsDialog, and reads the edited values back from the same data. Most launchers ask
// freeOrRefuse for a hidden instance; the input-record page uses the first one and discards it
// afterwards.
std::array<std::unique_ptr<OptionsDialogApi>, 3> OptionsDialogs;
TextOutTemplate TextOutTmpNow;

namespace {

OptionsDialogApi& instance(size_t i) {
    // Instances are made on first request, and again after suUnloadOptionsDialog has emptied the
    // first slot.
    if (!OptionsDialogs[i]) OptionsDialogs[i] = dialogTargets().createOptionsDialog();
    return *OptionsDialogs[i];
}

// A free instance, or the message for a fourth nested page.
OptionsDialogApi* freeOrRefuse() {
    OptionsDialogApi* dialog = suFreeOptionsDialog();
    if (!dialog) suMsgBox("12 Options form already showed.", vbExclamation);
    return dialog;
}

}  // namespace

OptionsDialogApi& suOptionsDialog(std::size_t index) { return instance(index); }

OptionsDialogApi* suFreeOptionsDialog() {
    // The lowest hidden instance wins. With 0 and 1 shown, the loop makes instance 2 if needed and
    // returns it.
    for (size_t i = 0; i < OptionsDialogs.size(); ++i)
        if (!instance(i).Visible()) return &instance(i);
    return nullptr;
}

void suShowOptionsDialog(OptionsDialogApi& dialog, int16_t page) {
    // Instances are reused, so a "1" left by an earlier cancelled page would otherwise be read as
    // a cancel of this one.
    dialog.data.cancelTag.clear();
    dialog.Setup(page);
    if (dialog.Visible()) {
        frontHooks().beep();
        suMsgBox("12 Options form already showed.", vbExclamation);
        return;
    }
    dialog.ShowModal();
}

// Destroys the first dialog with its data; references to it from suOptionsDialog or
// suFreeOptionsDialog are invalid afterwards.
void suUnloadOptionsDialog() { OptionsDialogs[0].reset(); }

bool suEditColorRules(std::string& rules, const std::string& ruleId, int32_t formId, bool oneColour) {
    OptionsDialogApi* dialog = freeOrRefuse();
    if (!dialog) return false;
    dialog->data.crParSS = rules;
    dialog->data.crID = ruleId;
    dialog->data.CRFormI = frFormIndex(formId);
    dialog->data.CROnlyOneColor = oneColour;
    suShowOptionsDialog(*dialog, 18);
    // rules is written only past this point, so a cancel leaves the caller's text as it was.
    if (dialog->data.cancelTag == "1") return false;
    rules = dialog->data.crParSS;
    return true;
}

std::string suEditInputRecordSettings(const std::string& settings, int16_t comboTag) {
    OptionsDialogApi& dialog = instance(0);
    dialog.data.InputRecParSS = settings;
    dialog.data.InputRecComboTag = std::to_string(comboTag);
    suShowOptionsDialog(dialog, 11);
    // Must be a copy taken before the unload, which destroys the data it comes from.
    std::string result = dialog.data.InputRecParSS;
    suUnloadOptionsDialog();
    return result;
}

std::string suEditFormat(const std::string& format, int16_t type) {
    OptionsDialogApi* dialog = freeOrRefuse();
    if (!dialog) return format;
    // Type 100 has no format page: the user gets a message and the format comes back unchanged.
    if (type == 100) {
        suMsgBox(txtGet(1596, 0), vbInformation);
        return format;
    }
    dialog->data.FormatFrameTag = format;
    dialog->data.FormatType = type;
    suShowOptionsDialog(*dialog, 5);
    return dialog->data.FormatFrameTag;
}

bool suEditRuleSet(RuleSet& set) {
    OptionsDialogApi* dialog = freeOrRefuse();
    if (!dialog) return false;
    // The page edits the set as text. The caller's set is replaced only after that text has been
    // parsed back in full.
    dialog->data.RuleSetNowSS = frRuleSetToText(set);
    suShowOptionsDialog(*dialog, 7);
    if (dialog->data.cancelTag == "1") return false;
    std::optional<RuleSet> edited = frRuleSetFromText(dialog->data.RuleSetNowSS);
    if (!edited) return false;  // an unreadable text leaves the set as it was
    set = *edited;
    return true;
}

void suShowReconnectDialog() {
    if (OptionsDialogApi* dialog = freeOrRefuse()) suShowOptionsDialog(*dialog, 19);
}

bool suEditAccessRights(std::string& access, const std::string& parent, const std::string& title,
                        std::string& extra) {
    // Done before a dialog is sought, so access carries "!o" as "1" in place of an empty value
    // even when the function then returns false.
    if (ParGet(access, "!o").empty()) ParSet(access, "!o", "1");
    OptionsDialogApi* dialog = freeOrRefuse();
    if (!dialog) return false;
    dialog->data.AccessParSS = access;
    dialog->data.accessParent = parent;
    dialog->data.accessTitle = title;
    dialog->data.accessExtra = extra;
    suShowOptionsDialog(*dialog, 16);
    if (dialog->data.cancelTag == "1") return false;
    access = dialog->data.AccessParSS;
    extra = dialog->data.accessExtra;
    return true;
}

std::string suEditFileSet(const std::string& files) {
    OptionsDialogApi* dialog = freeOrRefuse();
    if (!dialog) return files;
    dialog->data.files = files;
    suShowOptionsDialog(*dialog, 12);
    // A cancel returns the caller's own list, whatever was changed in the page's data.
    return dialog->data.cancelTag != "1" ? dialog->data.files : files;
}
