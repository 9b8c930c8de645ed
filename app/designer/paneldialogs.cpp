// The property panel's dialogs (paneldialogs.h).
#include "designer/paneldialogs.h"

#include "dialogs/choosers.h"
#include "dialogs/datepick.h"
#include "dialogs/fonts.h"
#include "dialogs/inputdlg.h"
#include "dialogs/optpages.h"
#include "dialogs/scriptlaunch.h"
#include "records/rulesets.h"

namespace {

PanelDialogs sharedDialogs() {
    PanelDialogs d;
    d.pickColor = suPickColor;
    d.chooseFont = suChooseFont;
    d.editActionScript = suEditActionScript;
    d.pickIcon = suPickIcon;
    d.editRuleSet = suEditRuleSet;
    d.pickGroups = suPickGroups;
    return d;
}

}  // namespace

PanelDialogs& edPanelDialogs() {
    static PanelDialogs dialogs = sharedDialogs();
    return dialogs;
}

void edResetPanelDialogs() { edPanelDialogs() = sharedDialogs(); }
