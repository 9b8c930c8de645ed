// The main window and the record windows as hosts of the actions they run
// (see actionhosts.h).
#include "mainwin/actionhosts.h"

#include "actions/actionhooks.h"
#include "forms/formglobals.h"
#include "mainwin/mainform.h"
#include "ui/controls.h"

int64_t MainForm::windowHandle() const { return uiHwnd(this); }

// The cast crosses at run time from one base class to the other, which a static cast between the
// two cannot do.
ActionHost* mwActionHostOf(RecordHost* host) { return dynamic_cast<ActionHost*>(host); }

namespace {

// The loaded test comes first, so mwMainForm() is called only for a window that exists.
ActionHost* mainHostNow() { return mwMainFormLoaded() ? &mwMainForm() : nullptr; }

int64_t mainHandle() {
    const ActionHost* main = mainHostNow();
    return main ? main->windowHandle() : 0;
}

}  // namespace

void mwInstallActionHosts() {
    ActionHooks& h = actionHooks();
    h.recordNow = [] { return RecordNow; };
    h.mainWindowHandle = mainHandle;
    // HostNow is read at each call, not when the hook is installed, so the handle follows the host
    // as it changes.
    h.currentHostHandle = [] {
        const ActionHost* current = mwActionHostOf(HostNow);
        return current ? current->windowHandle() : mainHandle();
    };
    h.mainHost = mainHostNow;
    h.hostOf = mwActionHostOf;
}
