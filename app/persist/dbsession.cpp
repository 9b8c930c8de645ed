// Default session hooks: a local session with no windows.
#include "dbsession.h"

namespace {

DbSessionHooks defaultDbSessionHooks() {
    DbSessionHooks h;
    h.prepareWorkMode = [](bool) {};
    h.setNoDatabaseState = [] {};
    h.setCaption = [] {};
    h.addRecentFile = [](const QString&) {};
    h.leaveTopmost = [] {};
    // Hooks that return a bool answer true, since false stands for the user's refusal and a
    // session without windows has nobody to refuse.
    h.leaveRecord = [](bool) { return true; };
    h.saveRecord = [] { return true; };
    h.ipcHookOn = [] {};
    h.ipcHookOff = [] {};
    h.closeSound = [] {};
    h.releaseScanner = [] {};
    h.netStop = [] { return true; };
    h.resetWindows = [] {};
    h.resetEngines = [] {};
    h.runActionLineWithVars = [](const std::string&, DbVarFrame&) {};
    h.importToolbar = [](const QString&, bool) {};
    return h;
}

}  // namespace

DbSessionHooks& dbSessionHooks() {
    static DbSessionHooks hooks = defaultDbSessionHooks();
    return hooks;
}

// Assigns into the same static object, so references taken earlier from dbSessionHooks stay valid
// and see the defaults again.
void dbSessionHooksReset() { dbSessionHooks() = defaultDbSessionHooks(); }
