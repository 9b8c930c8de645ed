// The registrations of the record sets, the change gate and the record,
// folder and page actions.
#include "recinstall.h"

#include "changegate.h"
#include "install.h"
#include "persist/records.h"
#include "recordsets.h"
#include "folderactions.h"
#include "pageactions.h"
#include "recactions.h"

void bbInstallRecordFolderPageActions() {
    bbRecordSetResolver() = [](const std::string& setText, int32_t currentRecordId, const VarFrame* vars) {
        // The current record as context; one that cannot be loaded is none.
        RecordRec context;
        context.id = currentRecordId;
        if (currentRecordId > 0) {
            neLoadAdRec(currentRecordId, context, false, false);
            if (RecordLoadFailed || context.id != currentRecordId) context.id = -1;
        }
        return bbResolveRecordSetIds(setText, context, vars ? *vars : VarFrame{});
    };
    bbInstallChangeGate();
    bbInstallRecordActions();
    bbInstallFolderActions();
    bbInstallPageActions();
}
