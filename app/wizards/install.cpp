// The wizard library's registrations (see install.h).
#include "wizards/install.h"

#include "dialogs/targets.h"
#include "wizards/chartpage.h"
#include "wizards/grouppage.h"
#include "wizards/netpages.h"
#include "wizards/newfolderpage.h"
#include "wizards/querypage.h"
#include "wizards/reportpage.h"
#include "wizards/rulepage.h"
#include "wizards/welcomepage.h"
#include "wizards/wizform.h"

void wzInstallWizards() {
    dialogTargets().wizardSize = wzWindowSize;
    dialogTargets().showWizard = wzShowWizard;
    registerWizardPage(kFieldRuleWizard, wzFieldRulePage);
    registerWizardPage(kGroupTotalsWizard, wzGroupTotalsPage);
    registerWizardPage(kNetClientWizard, wzNetClientPage);
    registerWizardPage(kNetServerWizard, wzNetServerPage);
    registerWizardPage(kQueryWizard, wzQueryPage);
    registerWizardPage(kReportStyleWizard, wzReportPage);
    registerWizardPage(kChartDataWizard, wzChartPage);
    registerWizardPage(kNewChartWizard, wzChartPage);
    registerWizardPage(kNewFolderWizard, wzNewFolderPage);
    registerWizardPage(kWelcomeWizard, wzWelcomePage);
}
