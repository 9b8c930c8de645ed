// The property panel's dialogs (paneldialogs.h).
#include "designer/paneldialogs.h"

#include "dialogs/choosers.h"
#include "dialogs/datepick.h"
#include "dialogs/fonts.h"
#include "dialogs/inputdlg.h"
#include "dialogs/optpages.h"
#include "dialogs/scriptlaunch.h"
#include "dialogs/sheetcols.h"
#include "records/rulesets.h"

namespace {

// Fills the panel's dialog table with the shared choosers and keeps one copy for the whole run.
// Callers reach it through edPanelDialogs, which builds it on first use; edResetPanelDialogs
// assigns over that same object, so references already handed out stay good.
PanelDialogs sharedDialogs() {
    PanelDialogs d;
    d.pickColor = suPickColor;
    d.chooseFont = suChooseFont;
    d.editActionScript = suEditActionScript;
    d.pickIcon = suPickIcon;
    d.editRuleSet = suEditRuleSet;
    d.pickGroups = suPickGroups;
    d.pickColorOrCancel = [](int32_t& colour) {
        // The result is stored even on a cancel; the flag is read only after the picker has
        // returned.
        colour = suPickColor(colour);
        return !PickerCancelFlag;
    };
    d.chooseFontOrCancel = [](FontRec& font) {
        font = suChooseFont(font);
        return FontCancelFlag != "1";
    };
    d.editSheet = [](int32_t slot, int32_t sheet) {
        OptionsDialogApi& dialog = suOptionsDialog(0);
        // The slot and sheet go in before the dialog is shown.
        dialog.data.designFormSlot = slot;
        dialog.data.sheetNumber = sheet;
        suShowOptionsDialog(dialog, 20);
        suUnloadOptionsDialog();
    };
    return d;
}

}  // namespace

PanelDialogs& edPanelDialogs() {
    static PanelDialogs dialogs = sharedDialogs();
    return dialogs;
}

void edResetPanelDialogs() { edPanelDialogs() = sharedDialogs(); }
