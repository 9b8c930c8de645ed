// Folder and view actions: branches of the dispatcher over the records
// layer's folder operations and the main window's view steps.
#include "folderactions.h"

#include <string>

#include "actionhooks.h"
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

int16_t HeadlessTopmost = 0;

namespace {

void selRoot(ActionCall& call) { viewsSetRoot(tfFolderIdParam(call.p[0], call.vars, true), 0); }

void addRoot(ActionCall& call) {
    std::string name = bbExpanded(call, 1);
    if (name.empty()) {
        name = suInputBox(txtGet(495, 0), txtGet(2630, 0));
        if (LastDialogCancel == "1") return;
    }
    int32_t parent = tfFolderIdParam(call.p[0], call.vars, false);
    if (!neIsFolderId(parent)) parent = RootNow.parentId;  // a sibling of the current folder
    const int32_t templateId = tfFolderIdParam(call.p[2], call.vars, false);
    call.result = std::to_string(adNewFolder(parent, -1, templateId, name, 0, "<ico>root"));
}

void delRoot(ActionCall& call) {
    const auto& hook = actionHooks().deleteCurrentFolder;
    call.result = (hook ? hook() : bbDeleteCurrentFolderHeadless()) ? "1" : "0";
}

void moveRoot(ActionCall& call) {
    int32_t parent = tfFolderIdParam(call.p[0], call.vars, true);
    if (!neIsFolderId(parent)) {
        RecordViewsService* views = recordViewsService();
        parent = views ? views->selectFolder(0) : -1;
        if (!neIsFolderId(parent)) return;
    }
    if (adMoveFolder(RootNow.id, parent, -1, -1) != 0) call.result = "1";
}

void nameRoot(ActionCall& call) {
    const auto& hook = actionHooks().renameFolder;
    const std::string name = bbExpanded(call, 0);
    int16_t done = 0;
    if (!name.empty()) {
        PendingInputAnswer.count = 1;
        PendingInputAnswer.text = name;
        done = hook ? hook() : bbRenameFolderHeadless();
        PendingInputAnswer.count = 0;  // not left over for a later dialog
    } else {
        done = hook ? hook() : bbRenameFolderHeadless();
    }
    call.result = done == -1 ? "1" : "0";
}

void sortRecs(ActionCall& call) {
    const auto& hook = actionHooks().sortRecords;
    if (hook) {
        hook(call.p[0]);
    } else {
        adSortCurrentFolder(call.p[0], 0);
    }
}

void rootLayout(ActionCall& call) {
    bool changed = false;
    const int32_t digit = call.p[0].empty() ? 0 : bbLong(call.p[0].substr(0, 1));
    if (digit > 0) {
        ParSet(RootNow.props, "root_layout", std::to_string(digit - 1));
        changed = true;
    }
    const int32_t sheet = bbLong(call.p[1]);
    if (grSheetIndexById(TableSheetList, sheet) >= 0) {
        RootNow.tableSheetId = sheet;
        if (neNetMode() == kNetClient && actionHooks().setClientViewSheet)
            actionHooks().setClientViewSheet(RootNow.id, sheet);
        changed = true;
    }
    if (!changed) return;
    RecordViewsService* views = recordViewsService();
    viewsSetRoot(RootNow.id, views ? views->currentRecordId() : 0);
}

void layout(ActionCall& call) {
    ActionHooks& hooks = actionHooks();
    const std::string folders = bbModeWord(call.p[0]);
    if ((folders == "sss" || folders == "hhh") && hooks.showFolderList) hooks.showFolderList(folders == "sss");
    const std::string pane = bbModeWord(call.p[1]);
    if ((pane == "sss" || pane == "hhh") && hooks.showResultsPane) hooks.showResultsPane(pane == "sss");
    if (pane == "ccc" && hooks.clearResultsList) hooks.clearResultsList();
    if (hooks.arrangeMain) hooks.arrangeMain();
}

void topmost(ActionCall& call) {
    const std::string code = bbModeWord(call.p[0]);
    bool forceNormal = false, forceTopmost = false;
    if (code == "ac2") {
        forceTopmost = true;
    } else if (code == "ac3") {
        forceNormal = true;
    } else if (!code.empty() && code != "ac1") {
        return;
    }
    const auto& hook = actionHooks().setTopmost;
    if (hook) {
        hook(forceNormal, forceTopmost);
    } else {
        HeadlessTopmost = forceTopmost ? -1 : forceNormal ? 0 : (HeadlessTopmost ? 0 : -1);
    }
}

}  // namespace

bool bbDeleteCurrentFolderHeadless() {
    const int32_t bin = Head.recycleBinId;
    if (RootNow.id == bin) {
        suMsgBox(txtGet(520, 0), vbInformation);
        return false;
    }
    if (bin > 0 && adFolderIsWithin(RootNow.id, bin) != 0) {
        if (suMsgBox(txtGet(520, 2), vbYesNo + vbQuestion) != vbYes) return false;
        return adDeleteCurrentFolder() != 0;
    }
    return adMoveFolder(RootNow.id, bin, -1, -1) != 0;
}

int16_t bbRenameFolderHeadless() {
    if (adFolderAccessLevel(RootNow, -1, kAccessChange) < kAccessChange) return 0;
    const std::string name = suInputBox(txtGet(6452, 0), RootNow.name);
    if (LastDialogCancel != "1" && !name.empty() && name != RootNow.name) {
        RootNow.name = name;
        neSaveFolder(RootNow.id, RootNow, false);
    }
    return -1;
}

void bbInstallFolderActions() {
    bbRegisterAction("selroot", selRoot);
    bbRegisterAction("addroot", addRoot);
    bbRegisterAction("delroot", delRoot);
    bbRegisterAction("moveroot", moveRoot);
    bbRegisterAction("nameroot", nameRoot);
    bbRegisterAction("sort", sortRecs);
    bbRegisterAction("root_layout", rootLayout);
    bbRegisterAction("layout", layout);
    bbRegisterAction("topmost", topmost);
}
