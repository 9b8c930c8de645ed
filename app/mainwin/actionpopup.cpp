// The drop-down menu as the pop-up list of a variable choice.
#include "actionpopup.h"

#include "actions/dialoghooks.h"
#include "mainform.h"
#include "toolbarmouse.h"

void mwInstallActionPopup() {
    ActionDialogHooks& h = actionDialogHooks();
    // The drop-down of the user tool bars, its items tagged "bbEnterVarList".
    h.popupChoice = [](const std::vector<std::string>& texts) {
        return static_cast<int32_t>(mwPopupPickerMenu(texts));
    };
    h.setInputTitle = [](const std::string& title) {
        std::string t = title;
        mwSetInputTexts(t);
    };
}
