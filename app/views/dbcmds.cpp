// The database commands and window launchers (see dbcmds.h).
#include "views/dbcmds.h"

#include "core/codec.h"
#include "core/sysnames.h"
#include "dialogs/dlgutil.h"
#include "dialogs/launchers.h"
#include "dialogs/rights.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/model.h"
#include "persist/openfront.h"
#include "records/calcfields.h"
#include "sheets/mainsurface.h"
#include "ui/controls.h"
#include "views/captions.h"
#include "views/cmdhooks.h"
#include "views/rootopen.h"
#include "views/viewstate.h"

int16_t SwitchUserFlag = 0;

namespace {

constexpr int32_t kRightExternalDb = 1;
// Line 1: the group may not import or export.
constexpr int16_t kGroupMayNotText = 9852;
constexpr int32_t kRightEditToolbar = 30;
constexpr int16_t kPageUsers = 1;
constexpr int16_t kPageToolbar = 3;

// The trigger text that makes the properties dialog build itself.
std::string propertiesTrigger() {
    static std::string last;
    last = dlgFreshTriggerText(last);
    return last;
}

int32_t runExternal(bool isImport, const std::string& source, int32_t number, bool show) {
    CommandHooks& h = commandHooks();
    h.externalInit(isImport, source, number);
    if (show)
        h.externalShow();
    else
        h.externalRun();
    h.externalClose();
    return h.externalCount(isImport);
}

}  // namespace

bool cmdCloseDatabase() {
    if (!neSaveAll()) return false;
    if (!neCloseDB()) return false;
    if (dbSessionHooks().setNoDatabaseState) dbSessionHooks().setNoDatabaseState();
    return true;
}

void cmdSwitchUser() {
    // The file as it was opened; a network client's host and port are only
    // in the head.
    const QString path = DbPath.isEmpty() ? codecMarkedToQString(Head.dbPath) : DbPath;
    const UserRec* user = neCurrentUser();
    const int32_t userId = user ? user->id : 0;
    const int32_t folderId = RootNow.id;
    const int32_t recordId = RecordNow.id;
    // The user kept the database open (its form changes did not reach the
    // disk): nothing is switched.
    if (!cmdCloseDatabase()) return;
    SwitchUserFlag = -1;
    neOpenDB(path, 0, std::string(), std::string());
    SwitchUserFlag = 0;
    // The login of a local database cancelled: it opens again for the user
    // who had it, on the folder and record it showed.
    const bool local = !path.contains(QStringLiteral("::"));
    if (!local || !NoDatabaseOpen || !LoginWasCancelled || userId == 0) return;
    LoginResumeUserId = userId;
    const bool reopened = neOpenDB(path, 0, std::string(), std::string());
    LoginResumeUserId = 0;
    if (reopened && !NoDatabaseOpen && folderId > 0) frSetRoot(folderId, recordId > 0 ? recordId : 0, 0);
}

void cmdResetCalcErrors() {
    const Control* sign = mainSurface().ccErrPic;
    if (sign == nullptr || !sign->Visible()) return;
    ccClearCalcError();
    frSetRoot(RootNow.id, RecordNow.id, 0);
}

namespace {

// A group without the right to import and export is told so, whatever
// reached the command (the menu, a tool-bar button, a script).
bool mayExchange() {
    if (suHasRight(kRightExternalDb)) return true;
    suMsgBox(txtGet(kGroupMayNotText, 1), vbInformation);
    return false;
}

}  // namespace

int32_t cmdImportExternal(const std::string& source, int32_t number, bool show) {
    if (!netLocalOnly(false) || !mayExchange()) return 0;
    return runExternal(true, source, number, show);
}

int32_t cmdExportExternal(const std::string& source, int32_t number, bool show) {
    if (!mayExchange()) return 0;
    return runExternal(false, source, number, show);
}

void cmdShowDbProperties(int16_t page) {
    if (!neIsAdmin(true) || !netLocalOnly(false)) return;
    const int16_t shown = page >= 1 && page <= 3 ? page : kPageUsers;
    CommandHooks& h = commandHooks();
    h.showProperties(shown, propertiesTrigger(), 0, 0);
    h.unloadProperties();
    if (NoDatabase == 0) frSetCaption();
}

void cmdEditToolbar(int16_t toolbar, int16_t button) {
    if (!suHasRight(kRightEditToolbar) || !neIsAdmin(true)) return;
    CommandHooks& h = commandHooks();
    if (h.propertiesShown()) {
        formHooks().beep();
        return;
    }
    h.showProperties(kPageToolbar, propertiesTrigger(), toolbar, button);
    if (toolbar == kUserToolbarMain) Head.toolbar = UserToolbars[kUserToolbarMain];
    h.unloadProperties();
}
