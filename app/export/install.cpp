// The text export's registrations (see install.h).
#include "export/install.h"

#include "actions/outsidehooks.h"
#include "dialogs/targets.h"
#include "dialogs/wizardpage.h"
#include "export/catalog.h"
#include "export/expander.h"
#include "export/fileset.h"
#include "export/newtemplatepage.h"
#include "export/run.h"
#include "export/runpage.h"
#include "export/toaction.h"
#include "export/textoutform.h"

void exInstallExport() {
    exInstallExpander();
    exInstallRuns();
    toInstallExportToAction();
    outsideHooks().createFileset = [](const std::string& spec, RecordRec& record, VarFrame& vars) {
        std::vector<QString> files;
        toCreateFileset(spec, record, files, vars);
        return files;
    };
    dialogTargets().exportStyleParts = [](int16_t style) { return toStylePartNames(style); };
    dialogTargets().textOutEditor = toOpenEditor;
    registerWizardPage(kExportRunWizard, toExportRunWizardPage);
    registerWizardPage(kNewTemplateWizard, toNewTemplateWizardPage);
}
