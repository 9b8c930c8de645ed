// Folder actions: branches of the dispatcher over the records layer's folder
// operations.
#include "folderactions.h"

#include <string>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "dispatcher.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/nethooks.h"
#include "records/folderops.h"
#include "records/gridops.h"
#include "records/paramtexts.h"
#include "records/recaccess.h"
#include "records/services.h"

namespace {

// Runs the folder actions against the current folder, RootNow, and the folders that parameters
// name. Parameters become folder ids through tfFolderIdParam with the call's variables, and the
// records layer does the creating, moving and opening. The layout action instead changes RootNow
// itself and then reopens the folder to show the change.
void selRoot(ActionCall& call) { viewsSetRoot(tfFolderIdParam(call.p[0], call.vars, true), 0); }

void addRoot(ActionCall& call) {
    std::string name = bbExpanded(call, 1);
    if (name.empty()) {
        name = suInputBox(txtGet(495, 0), txtGet(2630, 0));
        // Cancelling the name box creates nothing and leaves the result as it was.
        if (LastDialogCancel == "1") return;
    }
    int32_t parent = tfFolderIdParam(call.p[0], call.vars, false);
    if (!neIsFolderId(parent)) parent = RootNow.parentId;  // a sibling of the current folder
    const int32_t templateId = tfFolderIdParam(call.p[2], call.vars, false);
    call.result = std::to_string(adNewFolder(parent, -1, templateId, name, 0, "<ico>root"));
}

void moveRoot(ActionCall& call) {
    int32_t parent = tfFolderIdParam(call.p[0], call.vars, true);
    if (!neIsFolderId(parent)) {
        RecordViewsService* views = recordViewsService();
        // Without a usable parent the user is asked for one; with no views service, or no folder
        // picked, nothing moves.
        parent = views ? views->selectFolder(0) : -1;
        if (!neIsFolderId(parent)) return;
    }
    // The result is set only when the move reports a nonzero value; otherwise it keeps what it
    // held.
    if (adMoveFolder(RootNow.id, parent, -1, -1) != 0) call.result = "1";
}

void rootLayout(ActionCall& call) {
    bool changed = false;
    // Only the first character counts, and it is stored less one: "2" is kept as "1", while "0" or
    // an empty parameter leaves the layout alone.
    const int32_t digit = call.p[0].empty() ? 0 : bbLong(call.p[0].substr(0, 1));
    if (digit > 0) {
        ParSet(RootNow.props, "root_layout", std::to_string(digit - 1));
        changed = true;
    }
    const int32_t sheet = bbLong(call.p[1]);
    // A sheet id missing from TableSheetList is ignored.
    if (grSheetIndexById(TableSheetList, sheet) >= 0) {
        RootNow.tableSheetId = sheet;
        // A network client keeps its own choice of sheet per folder.
        if (neNetMode() == kNetClient)
            ParSet(ClientViewSettings, "root_vs" + std::to_string(RootNow.id), std::to_string(sheet));
        changed = true;
    }
    if (!changed) return;
    RecordViewsService* views = recordViewsService();
    // Reopens the same folder at the record now shown, or with 0 when there is no views service.
    viewsSetRoot(RootNow.id, views ? views->currentRecordId() : 0);
}

}  // namespace

void bbInstallFolderActions() {
    bbRegisterAction("selroot", selRoot);
    bbRegisterAction("addroot", addRoot);
    bbRegisterAction("moveroot", moveRoot);
    bbRegisterAction("root_layout", rootLayout);
}
