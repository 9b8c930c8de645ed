// The commands' registrations (see cmdinstall.h).
#include "views/cmdinstall.h"

#include "actions/actionhooks.h"
#include "forms/formhooks.h"
#include "persist/access.h"
#include "persist/headhooks.h"
#include "sheets/gridhooks.h"
#include "views/dbcmds.h"
#include "views/delcmds.h"
#include "views/foldercmds.h"
#include "views/reccmds.h"

void cmdInstallCommands() {
    ActionHooks& a = actionHooks();
    a.deleteSelectedRecords = [] { return cmdDeleteSelectedRecords(true); };
    a.deleteRecords = [](const std::vector<int32_t>& ids, const FolderRec& folder, RecordRec&, ActionHost*) {
        FolderRec target = folder;
        return cmdDeleteRecords(target, ids, -1, false, false);
    };
    a.deleteCurrentFolder = [] { return cmdDeleteFolder().value_or(false); };
    a.renameFolder = [] { return static_cast<int16_t>(cmdRenameFolder() ? -1 : 0); };
    a.sortRecords = [](const std::string& text) { cmdSortRecords(text); };

    gridEventHooks().deleteSelectedRecords = [] { cmdDeleteSelectedRecords(false); };

    FormHooks& f = formHooks();
    f.onlyOneRecSelected = [](int16_t forCurrent) { OnlyOneRecSelected(forCurrent != 0); };
    f.resetCalcErrors = [] { cmdResetCalcErrors(); };

    headHooks().storeExpandedFolders = [](DbHead& head) { cmdSaveExpandedFolders(head); };
    loginHooks().reopeningToChangeUser = [] { return SwitchUserFlag != 0; };
}
