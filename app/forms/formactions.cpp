// The record window and page actions of the form windows (see
// formactions.h).
#include "formactions.h"

#include <string>
#include <vector>

#include "actions/actionhooks.h"
#include "actions/dispatcher.h"
#include "actions/variables.h"
#include "core/ccmath.h"
#include "core/idlist.h"
#include "core/vbnum.h"
#include "dialogs/recwindows.h"
#include "formglobals.h"
#include "hostform.h"
#include "pages.h"
#include "persist/lookups.h"

namespace {

// The form window behind an action's host; null for a host without a form.
HostForm* formWindowOf(ActionHost* host) {
    return host ? dynamic_cast<HostForm*>(host->recordHost()) : nullptr;
}

void showRecordsAction(ActionCall& call) {
    std::vector<int32_t> ids;
    int32_t count = 0;
    bbSplitIds(bbGetVar(call.vars, call.p[0]), ids, count, " ");
    if (count <= 0) return;
    ids.resize(static_cast<size_t>(count));
    const int32_t first = static_cast<int32_t>(ccSafeLong(ccVal(bbGetVar(call.vars, call.p[1]))));
    std::string size = bbExpanded(call, 2);
    // Lowered while the window is open so that it can close itself, then
    // put back as it was: a script line never raised it, and raising it
    // there would keep record windows from closing by script for good.
    const int16_t running = ActionRunning;
    ActionRunning = 0;
    HostForm* restore = formWindowOf(call.host);
    suEditRecords(restore ? restore : HostNow, ids, count, first, size);
    ActionRunning = running;
}

// The page count of the context record's form (0 when it has none).
int32_t pageCount(const ActionCall& call) {
    const int32_t fi = frFormIndex(call.record.formId);
    if (fi < 1 || static_cast<size_t>(fi) >= FormsTable.size()) return 0;
    return FormsTable[static_cast<size_t>(fi)].sheetCount;
}

// Shows page (from 0) on the host: a form window shows it and runs the
// page's script; any other host only takes the page number.
void switchPage(ActionCall& call, int32_t page) {
    if (HostForm* form = formWindowOf(call.host)) {
        frSetSheet(*form, call.record, static_cast<int16_t>(page), 0);
    } else if (call.host) {
        call.host->setFormFormPart(page);
    }
}

void nextPageAction(ActionCall& call) {
    if (!call.host) return;
    const int32_t count = pageCount(call);
    const int32_t current = call.host->formFormPart();
    switchPage(call, current >= count - 1 ? 0 : current + 1);
}

void previousPageAction(ActionCall& call) {
    if (!call.host) return;
    const int32_t count = pageCount(call);
    const int32_t current = call.host->formFormPart();
    switchPage(call, current <= 0 ? (count > 0 ? count - 1 : 0) : current - 1);
}

void choosePageAction(ActionCall& call) {
    const std::string code = call.p[0].substr(0, 3);
    if (code.empty() || code == "na1" || code == "na2") {
        bbExecAction(code == "na2" ? "tabnext" : "tabprev", call.p, call.record, call.host, call.vars,
                     call.breakpoint, call.scriptLine);
        return;
    }
    const int32_t n = code.size() >= 3 ? static_cast<int32_t>(ccVal(code.substr(2, 1))) - 1 : -1;
    if (n >= 0 && n < pageCount(call)) {
        switchPage(call, n);
    } else {
        actionHooks().beep();
    }
}

}  // namespace

void frInstallFormActions() {
    bbRegisterAction("showrec", showRecordsAction);
    bbRegisterAction("tabnext", nextPageAction);
    bbRegisterAction("tabprev", previousPageAction);
    bbRegisterAction("tabsel", choosePageAction);
}
