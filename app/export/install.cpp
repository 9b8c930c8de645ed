// The text export's registrations (see install.h).
#include "export/install.h"

#include "dialogs/targets.h"
#include "dialogs/wizardpage.h"
#include "export/catalog.h"
#include "export/expander.h"
#include "export/newtemplatepage.h"
#include "export/run.h"
#include "export/runpage.h"
#include "export/toaction.h"
#include "export/textoutform.h"

// Connects the export code to the rest of the program: three installers run first, then the style
// part names, the template editor and the two wizard pages are registered for the dialogs to call.
void exInstallExport() {
    exInstallExpander();
    exInstallRuns();
    toInstallExportToAction();
    dialogTargets().exportStyleParts = [](int16_t style) { return toStylePartNames(style); };
    dialogTargets().textOutEditor = toOpenEditor;
    registerWizardPage(kExportRunWizard, toExportRunWizardPage);
    registerWizardPage(kNewTemplateWizard, toNewTemplateWizardPage);
}
