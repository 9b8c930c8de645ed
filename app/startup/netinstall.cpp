// Wires the network layer to the main window (see netinstall.h).
#include "startup/netinstall.h"

#include "dialogs/menuicons.h"
#include "dialogs/product.h"
#include "forms/formglobals.h"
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
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/openfront.h"
#include "views/dbcmds.h"
#include "views/delcmds.h"
#include "views/rootopen.h"
#include "views/viewhooks.h"
#include "startup/netfindlink.h"

// Fills the hook tables that lower layers call through. The main window is reached only inside the
// lambdas, so it is looked up when a hook runs and not while this function registers them.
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
        // The rights and the general enabling come first; the unbuilt items are switched off last,
        // so that the enabling cannot leave them on.
        mwApplyFileMenuRights(!NoDatabaseOpen);
        mwEnableMenus(true);
        mwDisableUnbuiltItems(mwMainForm());
    };
    w.prepareWorkMode = [] { mwPrepareWorkMode(false); };
    w.setNoDatabaseState = [] { mwSetNoDatabaseState(); };
    w.closeDatabase = [] { return cmdCloseDatabase(); };
    w.shownPlace = [] {
        // Without a database the folder is 0, and a record id that is not positive is given as 0:
        // folder 12 with record -1 becomes {12, 0}.
        return std::pair<int32_t, int32_t>{NoDatabaseOpen ? 0 : RootNow.id, RecordNow.id > 0 ? RecordNow.id : 0};
    };
    w.showPlace = [](int32_t folderId, int32_t recordId) {
        // The folder id may come from another state of the database, so one that is not a folder
        // here is ignored and the view stays where it is.
        if (NoDatabaseOpen || folderId <= 0 || !neIsFolderId(folderId)) return;
        // Nothing is set again when both folder and record are already shown.
        if (RootNow.id != folderId || RecordNow.id != recordId) frSetRoot(folderId, recordId, 0);
    };
    // A connection that does not come about gives back the database it
    // closed: its user, folder and record as they were.
    FrontHooks& front = frontHooks();
    // Wraps the hook registered before: base is a copy taken ahead of the assignment, so the call
    // goes to the earlier function and not back into this one. That hook must therefore be in
    // place before suInstallNetwork runs.
    front.openedDatabase = [base = front.openedDatabase] {
        OpenedDatabase db = base();
        // An empty path means that no database was open, and then the record id stays as base gave
        // it.
        if (!db.path.isEmpty()) db.recordId = RecordNow.id > 0 ? RecordNow.id : 0;
        return db;
    };
    // The reopening itself may fail, hence the test of NoDatabaseOpen before the folder is set.
    // The place is set only when the reopening did not already lead to it.
    front.reopenDatabase = [](const OpenedDatabase& db) {
        neReopenDatabase(db);
        if (!NoDatabaseOpen && db.folderId > 0 && (RootNow.id != db.folderId || RecordNow.id != db.recordId))
            frSetRoot(db.folderId, db.recordId, 0);
    };
    w.ensureMenuIcon = [](const std::string& code) { suEnsureMenuIcon(code); };
    w.buildLabel = [] { return std::string(kBuildLabel); };
    w.shownRecordId = [] { return actionHooks().recordNow().id; };
    w.showStatus = [](const std::string& text) { mwShowStatus(text); };
    // The deletions of the views layer: a server's notice applied on a
    // client, a client's request run on the server as its user.
    netDoneHooks().applyDeleteNotice = [](const std::string& text) { return cmdApplyDeleteNotice(text); };
    // The ids are first put into a request text, so a deletion asked for here runs through the
    // same routine that serves such texts, with the rights question settled for userIndex there.
    netActionHooks().deleteRecords = [](int32_t folderId, const std::vector<int32_t>& ids,
                                        int32_t userIndex, bool ownNew) {
        return cmdServeDeleteRequest(cmdDeleteRequestText(folderId, ids, ownNew), userIndex);
    };
    FolderViewHooks& v = folderViewHooks();
    v.netClientCount = [] { return netClientCount(); };
    v.netServerReadyText = [] { return netServerReadyText(); };
    v.netServerAddress = [] { return netServerAddress(); };
    workModeHooks().netShowStatus = [] { netShowStatus(); };
    mainWinHooks().netDone = [] { netDone(); };
    suInstallNetFind();
}
