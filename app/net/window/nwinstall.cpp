// The network window's registrations into the lower layers (see netform.h).
#include "dialogs/targets.h"
#include "net/netlog.h"
#include "net/netmails.h"
#include "net/netstate.h"
#include "net/window/netform.h"
#include "persist/nethooks.h"

// Points the log listener, the window hooks and the mail events at the network window. The updates
// go to a form that has been made and are dropped when there is none; showLogWindow is the
// callback that asks for the window itself.
void nwInstallNetForm() {
    netInstallLogSink();
    netLogSetListener([] {
        if (NetForm* form = nwNetFormIfMade()) form->ShowLogRows();
    });
    dialogTargets().showLogWindow = [] { nwShowNetForm(); };
    NetHooks& h = netHooks();
    h.updateClientsList = [] {
        if (NetForm* form = nwNetFormIfMade()) form->UpdateClientsList(false);
    };
    h.logTextRefresh = [] {
        if (NetForm* form = nwNetFormIfMade()) form->aLogTextRefresh();
    };
    NetWindowHooks& w = netWindowHooks();
    // The row's data arrives as arguments, so an update dropped for want of a form is not kept for
    // later.
    w.clientRow = [](int32_t clientId, const std::string& time, int32_t count) {
        if (NetForm* form = nwNetFormIfMade()) form->UpdateClientRow(clientId, time, count);
    };
    w.hideNetWindow = [] { nwHideNetForm(); };
    NetMailEvents& mails = netMailEvents();
    mails.changed = [] {
        if (NetForm* form = nwNetFormIfMade()) form->UpdateMails();
    };
    mails.busy = [](bool busy) {
        if (NetForm* form = nwNetFormIfMade()) form->ShowMailsBusy(busy);
    };
}
