// The wizard library's registrations (see install.h).
#include "wizards/install.h"

#include <QTimer>

#include "designer/designerform.h"
#include "designer/selection.h"
#include "dialogs/targets.h"
#include "forms/placeform.h"
#include "import/formimport.h"
#include "dialogs/launchers.h"
#include "persist/model.h"
#include "persist/sharepass.h"
#include "wizards/chartpage.h"
#include "wizards/grouppage.h"
#include "wizards/netpages.h"
#include "wizards/newdbpage.h"
#include "wizards/newfolderpage.h"
#include "wizards/newformpage.h"
#include "wizards/querypage.h"
#include "wizards/reportpage.h"
#include "wizards/rulepage.h"
#include "wizards/welcomepage.h"
#include "wizards/wizform.h"

namespace {

// The new form on the designer, nothing selected.
void showFormInDesigner(int32_t formIndex) {
    DesignerForm& d = edDesignerForm();
    d.SetFormsList();
    frSet(d, formIndex, -1);
    edSelectElement(-1, 0);
    edSelectionChanged();
}

}  // namespace

void wzInstallWizards() {
    NewFormHooks& newForm = wzNewFormHooks();
    newForm.importForm = [](const std::string& path, int32_t formId) {
        return ieImportForm(path, formId, false, true, false, true);
    };
    newForm.showInDesigner = showFormInDesigner;
    // After the wizard's window has closed.
    newForm.openDesigner = [](int32_t formIndex) {
        QTimer::singleShot(0, [formIndex] {
            if (formIndex < 1 || formIndex > Head.formCount) return;
            showFormInDesigner(formIndex);
            edShowDesigner();
        });
    };
    registerWizardPage(kNewFormWizard, wzNewFormPage);
    registerWizardPage(kNewDatabaseWizard, wzNewDbPage);
    dialogTargets().wizardSize = wzWindowSize;
    dialogTargets().showWizard = wzShowWizard;
    registerWizardPage(kFieldRuleWizard, wzFieldRulePage);
    registerWizardPage(kGroupTotalsWizard, wzGroupTotalsPage);
    registerWizardPage(kNetClientWizard, wzNetClientPage);
    registerWizardPage(kNetServerWizard, wzNetServerPage);
    // An opening of a server refused for its share password: the connect
    // wizard, the server and the opening's login filled in, waits for the
    // share password.
    sharePassHooks().ask = wzAskSharePassword;
    registerWizardPage(kQueryWizard, wzQueryPage);
    registerWizardPage(kReportStyleWizard, wzReportPage);
    registerWizardPage(kChartDataWizard, wzChartPage);
    registerWizardPage(kNewChartWizard, wzChartPage);
    registerWizardPage(kNewFolderWizard, wzNewFolderPage);
    registerWizardPage(kWelcomeWizard, wzWelcomePage);
}
