// The record-link and attachment actions with their menu steps (see
// actattach.h).
#include "actattach.h"

#include "actions/actionhooks.h"
#include "actions/attachactions.h"
#include "actions/dispatcher.h"
#include "formglobals.h"
#include "hostform.h"
#include "recbar.h"
#include "recmenus.h"

namespace {

// The form window behind the action's host; null for a host without one.
HostForm* attachHostForm(const ActionCall& call) {
    return call.host ? dynamic_cast<HostForm*>(call.host->recordHost()) : nullptr;
}

void rebuildRecordMenus(ActionCall& call) {
    if (HostForm* form = attachHostForm(call)) frFillRecMenus(*form, call.record);
}

}  // namespace

void frInstallAttachActions() {
    bbRegisterAction("links", [](ActionCall& call) {
        bbLinksAction(call);
        rebuildRecordMenus(call);
        if (call.host && call.host->windowName() == "MainForm") frDrawRecLinks(call.record);
    });
    bbRegisterAction("attach", [](ActionCall& call) {
        if (bbAttachAction(call) > 0) rebuildRecordMenus(call);
    });
    bbRegisterAction("attach_create", [](ActionCall& call) {
        if (bbAttachCreateAction(call)) rebuildRecordMenus(call);
    });
    bbRegisterAction("attach_del", [](ActionCall& call) {
        if (bbAttachDeleteAction(call) == 0) return;
        // The strip shows the main window's record.
        if (actionHooks().recordNow().id == call.record.id) frDrawRecLinks(RecordNow);
        rebuildRecordMenus(call);
    });
}
