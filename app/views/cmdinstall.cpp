// The commands' registrations (see cmdinstall.h).
#include "views/cmdinstall.h"

#include "forms/formhooks.h"
#include "persist/access.h"
#include "persist/headhooks.h"
#include "views/cmdactions.h"
#include "sheets/gridhooks.h"
#include "views/dbcmds.h"
#include "views/delcmds.h"
#include "views/foldercmds.h"
#include "views/reccmds.h"

// Plugs the commands into lower layers by filling their hook tables with small lambdas.
void cmdInstallCommands() {
    cmdInstallActions();

    // False keeps the confirmation question, unlike the "delrec" action, which passes true.
    gridEventHooks().deleteSelectedRecords = [] { cmdDeleteSelectedRecords(false); };

    FormHooks& f = formHooks();
    f.onlyOneRecSelected = [](int16_t forCurrent) { OnlyOneRecSelected(forCurrent != 0); };
    f.resetCalcErrors = [] { cmdResetCalcErrors(); };

    headHooks().storeExpandedFolders = [](DbHead& head) { cmdSaveExpandedFolders(head); };
    // The flag is read at each call, so the -1 set during cmdSwitchUser's reopen counts as true.
    loginHooks().reopeningToChangeUser = [] { return SwitchUserFlag != 0; };
}
