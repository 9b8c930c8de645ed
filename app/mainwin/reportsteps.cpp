// Registration of the query and export pickers into the action engine.
#include "mainwin/reportsteps.h"

#include "actions/dialoghooks.h"
#include "dialogs/editors.h"
#include "dialogs/launchers.h"
#include "dialogs/pickers.h"
#include "dialogs/selectfield.h"

void mwInstallReportSteps() {
    ActionDialogHooks& d = actionDialogHooks();
    // Every form's queries, those kept off the menus left out; a cancel
    // gives back the current id, -1.
    d.pickQuery = [] { return suPickQuery(-1, "", "", -1, true); };
    d.pickExportTemplateGroup = [] {
        const int16_t group = suPickExportTemplateGroup();
        return suSelectFieldForm().CancelButt.Tag == "1" ? int16_t{-1} : group;
    };
    d.showWizard = suShowWizard;
}
