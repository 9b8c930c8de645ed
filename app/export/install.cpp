// The text export's registrations (see install.h).
#include "export/install.h"

#include "dialogs/targets.h"
#include "export/catalog.h"
#include "export/expander.h"

void exInstallExport() {
    exInstallExpander();
    dialogTargets().exportStyleParts = [](int16_t style) { return toStylePartNames(style); };
}
