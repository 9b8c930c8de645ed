// The registrations of the file, variable, field, user-function, link and
// attachment actions.
#include "fieldinstall.h"

#include "attachactions.h"
#include "fieldactions.h"
#include "fileactions.h"
#include "ufactions.h"
#include "varactions.h"

void bbInstallFieldFileActions() {
    bbInstallFileActions();
    bbInstallVarActions();
    bbInstallFieldActions();
    bbInstallUserFunctionActions();
    bbInstallAttachActions();
}
