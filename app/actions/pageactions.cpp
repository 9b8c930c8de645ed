// The history actions.
#include "pageactions.h"

#include <string>

#include "actionhooks.h"
#include "core/vbnum.h"
#include "dispatcher.h"
#include "persist/lookups.h"
#include "records/services.h"

// Steps the main window back and forth through a fixed array of record ids. A handler checks the
// window, then the neighbouring slot, and only then moves the shared position and has the record
// shown from it. At an end or an empty slot it beeps and the position stays.
BrowseHistoryRec BrowseHistory;

namespace {

// The history steps act only in the main window.
bool inMainWindow(const ActionCall& call) {
    return call.host && call.host->windowHandle() == actionHooks().mainWindowHandle();
}

// Gives 0 outside the array too, so callers treat the ends and empty slots alike.
int32_t slotAt(int32_t i) {
    return i >= 0 && i < kHistorySlots ? BrowseHistory.recordIds[static_cast<size_t>(i)] : 0;
}

// Indexes with position unchecked: callers must have tested that slot first.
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
        actionHooks().beep();
    }
}

void historyForward(ActionCall& call) {
    if (!inMainWindow(call)) return;
    const int32_t pos = BrowseHistory.position;
    if (pos < kHistorySlots - 1 && slotAt(pos + 1) != 0) {
        ++BrowseHistory.position;
        showHistorySlot();
    } else {
        actionHooks().beep();
    }
}

}  // namespace

void bbInstallPageActions() {
    bbRegisterAction("historyb", historyBack);
    bbRegisterAction("historyf", historyForward);
    bbRegisterAction("dial", [](ActionCall&) {});
}
