// Registration of the query, print and export actions' window steps.
#include "mainwin/reportsteps.h"

#include "actions/dialoghooks.h"
#include "actions/reporthooks.h"
#include "dialogs/editors.h"
#include "dialogs/launchers.h"
#include "dialogs/pickers.h"
#include "dialogs/rights.h"
#include "dialogs/selectfield.h"
#include "mainwin/printauto.h"
#include "views/dbcmds.h"

void mwInstallReportSteps() {
    ReportHooks& r = reportHooks();
    r.printCurrentView = PrintAuto;
    r.showPrintWindow = suShowPrintWindow;
    r.hasRight = suHasRight;
    r.exchangeExternal = [](bool import, const std::string& file, int32_t preset, bool show) {
        return import ? cmdImportExternal(file, preset, show) : cmdExportExternal(file, preset, show);
    };

    ActionDialogHooks& d = actionDialogHooks();
    d.pickExportTemplateGroup = [] {
        const int16_t group = suPickExportTemplateGroup();
        return suSelectFieldForm().CancelButt.Tag == "1" ? int16_t{-1} : group;
    };
    d.showWizard = suShowWizard;
}
