// The record window's hooks answered by the main window (see recwinhooks.h).
#include "mainwin/recwinhooks.h"

#include "actions/dispatcher.h"
#include "forms/recform.h"
#include "mainwin/statusline.h"
#include "mainwin/tabstrip.h"
#include "ui/geometry.h"
#include "views/rootsettings.h"

// Fills the record window's hook table with lambdas that hold no state of their own, so installing
// them again just assigns the same answers.
void mwInstallRecordWindowHooks() {
    RecordWindowHooks& h = recordWindowHooks();
    h.setUserOpMenu = [](MenuArray& items, QAction* menu, const RecordRec& record) {
        frSetUserOpMenu(items, menu, record);
    };
    h.formsSwitchMouse = [](HostForm& host, RecordRec& record, double x, double y, bool pressed) {
        mwFormsSwitchMouse(host, record, uiTwipsToPx(x), uiTwipsToPx(y), pressed);
    };
    // Both flags are read at each call, so the answer follows the work as it starts and ends.
    h.busy = [] { return ActionRunning != 0 || PleaseWaitShown; };
}
