// Wires the network layer to the main window (see netinstall.h).
#include "startup/netinstall.h"

#include "dialogs/menuicons.h"
#include "dialogs/product.h"
#include "mainwin/deferred.h"
#include "mainwin/mainform.h"
#include "mainwin/menurights.h"
#include "mainwin/statusline.h"
#include "mainwin/unbuilt.h"
#include "mainwin/workmode.h"
#include "actions/actionhooks.h"
#include "net/install.h"
#include "net/netdbaction.h"
#include "net/netdone.h"
#include "net/netqueue.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "persist/dbclose.h"
#include "views/dbcmds.h"
#include "views/delcmds.h"
#include "views/viewhooks.h"

void suInstallNetwork() {
    netInstallHooks();
    NetWindowHooks& w = netWindowHooks();
    w.showAutoReconnect = [] { return mwMainForm().ShowAutoReconnectForm; };
    w.setShowAutoReconnect = [](int32_t v) { mwMainForm().ShowAutoReconnectForm = v; };
    w.preparingWorkMode = [] { return PreparingWorkMode; };
    w.setServerBlocked = [](bool on) { ServerBlocked = on; };
    w.unloadAllForms = [] { mwUnloadAllForms(); };
    w.setShareItemCaption = [](const std::string& caption) {
        mwMainForm().mnuFile2.SetCaption(4, caption);
    };
    w.applyMenus = [] {
        mwApplyFileMenuRights(!NoDatabaseOpen);
        mwEnableMenus(true);
        mwDisableUnbuiltItems(mwMainForm());
    };
    w.prepareWorkMode = [] { mwPrepareWorkMode(false); };
    w.setNoDatabaseState = [] { mwSetNoDatabaseState(); };
    w.closeDatabase = [] { return cmdCloseDatabase(); };
    w.ensureMenuIcon = [](const std::string& code) { suEnsureMenuIcon(code); };
    w.buildLabel = [] { return std::string(kBuildLabel); };
    w.shownRecordId = [] { return actionHooks().recordNow().id; };
    // The deletions of the views layer: a server's notice applied on a
    // client, a client's request run on the server as its user.
    netDoneHooks().applyDeleteNotice = [](const std::string& text) { return cmdApplyDeleteNotice(text); };
    netActionHooks().deleteRecords = [](int32_t folderId, const std::vector<int32_t>& ids,
                                        int32_t userIndex) {
        return cmdServeDeleteRequest(cmdDeleteRequestText(folderId, ids), userIndex);
    };
    FolderViewHooks& v = folderViewHooks();
    v.netClientCount = [] { return netClientCount(); };
    v.netServerReadyText = [] { return netServerReadyText(); };
    v.netServerAddress = [] { return netServerAddress(); };
    workModeHooks().netShowStatus = [] { netShowStatus(); };
    mainWinHooks().netDone = [] { netDone(); };
}
