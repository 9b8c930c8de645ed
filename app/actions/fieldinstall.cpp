// The registrations of the file, variable, field, user-function, link and
// attachment actions.
#include "fieldinstall.h"

#include "fieldactions.h"
#include "fileactions.h"
#include "varactions.h"

void bbInstallFieldFileActions() {
    bbInstallFileActions();
    bbInstallVarActions();
    bbInstallFieldActions();
}
