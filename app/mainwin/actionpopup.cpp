// The main window's choices of the variable actions (see actionpopup.h).
#include "actionpopup.h"

#include "actions/dispatcher.h"
#include "actions/varactions.h"
#include "dialogs/actdialogs.h"
#include "mainform.h"
#include "toolbarmouse.h"

void mwInstallActionPopup() {
    // The drop-down of the user tool bars, its items tagged "bbEnterVarList".
    bbRegisterAction("var_list", [](ActionCall& call) {
        bbVarListAction(
            call, [](const std::vector<std::string>& texts) { return static_cast<int32_t>(mwPopupPickerMenu(texts)); },
            dlgChooseFromList);
    });
    bbRegisterAction("var_date", [](ActionCall& call) {
        bbVarDateAction(call, [](int& year, int& month, int& day, const std::string& title) {
            std::string shown = title;
            mwSetInputTexts(shown);
            const bool chosen = dlgPickDate(year, month, day);
            std::string plain;
            mwSetInputTexts(plain);
            return chosen;
        });
    });
}
