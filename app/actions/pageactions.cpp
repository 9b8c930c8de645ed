// Page and history actions.
#include "pageactions.h"

#include <string>

#include "actionhooks.h"
#include "core/vbnum.h"
#include "dispatcher.h"
#include "persist/lookups.h"
#include "records/services.h"

BrowseHistoryRec BrowseHistory;

namespace {

// The page count of the context record's form (0 when it has none).
int32_t pageCount(const ActionCall& call) {
    const int32_t fi = frFormIndex(call.record.formId);
    if (fi < 1 || static_cast<size_t>(fi) >= FormsTable.size()) return 0;
    return FormsTable[static_cast<size_t>(fi)].sheetCount;
}

void setSheet(ActionCall& call, int32_t page) {
    const auto& hook = actionHooks().setSheet;
    if (hook) {
        hook(call.host, call.record, page);
    } else if (call.host) {
        call.host->setFormFormPart(page);
    }
}

void tabNext(ActionCall& call) {
    if (!call.host) return;
    const int32_t count = pageCount(call);
    const int32_t current = call.host->formFormPart();
    setSheet(call, current >= count - 1 ? 0 : current + 1);
}

void tabPrev(ActionCall& call) {
    if (!call.host) return;
    const int32_t count = pageCount(call);
    const int32_t current = call.host->formFormPart();
    setSheet(call, current <= 0 ? (count > 0 ? count - 1 : 0) : current - 1);
}

void beep() {
    if (actionHooks().beep) actionHooks().beep();
}

void tabSel(ActionCall& call) {
    const std::string code = call.p[0].substr(0, 3);
    if (code.empty() || code == "na1" || code == "na2") {
        bbExecAction(code == "na2" ? "tabnext" : "tabprev", call.p, call.record, call.host, call.vars,
                     call.breakpoint, call.scriptLine);
        return;
    }
    const int32_t n = code.size() >= 3 ? static_cast<int32_t>(ccVal(code.substr(2, 1))) - 1 : -1;
    if (n >= 0 && n < pageCount(call)) {
        setSheet(call, n);
    } else {
        beep();
    }
}

// The history steps act only in the main window.
bool inMainWindow(const ActionCall& call) {
    return call.host && call.host->windowHandle() == actionHooks().mainWindowHandle();
}

int32_t slotAt(int32_t i) {
    return i >= 0 && i < kHistorySlots ? BrowseHistory.recordIds[static_cast<size_t>(i)] : 0;
}

void showHistorySlot() {
    if (RecordViewsService* views = recordViewsService())
        views->showRecord(BrowseHistory.recordIds[static_cast<size_t>(BrowseHistory.position)]);
}

void historyBack(ActionCall& call) {
    if (!inMainWindow(call)) return;
    const int32_t pos = BrowseHistory.position;
    if (pos > 0 && slotAt(pos - 1) != 0) {
        --BrowseHistory.position;
        showHistorySlot();
    } else {
        beep();
    }
}

void historyForward(ActionCall& call) {
    if (!inMainWindow(call)) return;
    const int32_t pos = BrowseHistory.position;
    if (pos < kHistorySlots - 1 && slotAt(pos + 1) != 0) {
        ++BrowseHistory.position;
        showHistorySlot();
    } else {
        beep();
    }
}

}  // namespace

void bbInstallPageActions() {
    bbRegisterAction("tabnext", tabNext);
    bbRegisterAction("tabprev", tabPrev);
    bbRegisterAction("tabsel", tabSel);
    bbRegisterAction("historyb", historyBack);
    bbRegisterAction("historyf", historyForward);
    bbRegisterAction("dial", [](ActionCall&) {});
}
