// The registrations of the change gate and the record,
// folder and page actions.
#include "recinstall.h"

#include "changegate.h"
#include "folderactions.h"
#include "pageactions.h"
#include "recactions.h"

void bbInstallRecordFolderPageActions() {
    bbInstallChangeGate();
    bbInstallRecordActions();
    bbInstallFolderActions();
    bbInstallPageActions();
}
