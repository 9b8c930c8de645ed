// The main window's own actions (see mainactions.h).
#include "mainwin/mainactions.h"

#include <QApplication>

#include <string>

#include "actions/actionhooks.h"
#include "actions/dispatcher.h"
#include "dialogs/launchers.h"
#include "grids/gridview.h"
#include "mainwin/gridfocus.h"
#include "mainwin/mainform.h"
#include "mainwin/printauto.h"
#include "persist/lookups.h"
#include "records/paramtexts.h"
#include "records/services.h"
#include "reports/printerform.h"
#include "ui/winservices.h"
#include "views/queryview.h"
#include "views/resultpanes.h"
#include "views/viewstate.h"

namespace {

void selectAllAction(ActionCall& call) {
    const int32_t folder = tfFolderIdParam(call.p[0], call.vars, true);
    if (neIsFolderId(folder)) viewsSetRoot(folder, 0);
    mwSelectAllRecords();
}

void layoutAction(ActionCall& call) {
    const std::string folders = bbModeWord(call.p[0]);
    if (folders == "sss" || folders == "hhh") ViewFolders = folders == "sss" ? int16_t{-1} : int16_t{0};
    const std::string pane = bbModeWord(call.p[1]);
    if (pane == "sss" || pane == "hhh") {
        // Arranged once below, with the folder list's change.
        int16_t show = pane == "sss" ? int16_t{-1} : int16_t{0};
        int16_t noArrange = -1;
        frSetReport(show, noArrange);
    } else if (pane == "ccc") {
        mwClearResultsList();
    }
    if (mwMainFormLoaded()) mwMainForm().SetViewMenu();
    int16_t skip = 0;
    frArrangeMain(skip);
}

// "topmost": ac2 keeps the main window on top, ac3 makes it normal, ac1 or
// nothing toggles; any other code changes nothing.
void topmostAction(ActionCall& call) {
    const std::string code = bbModeWord(call.p[0]);
    if (!code.empty() && code != "ac1" && code != "ac2" && code != "ac3") return;
    if (!mwMainFormLoaded()) return;
    sysSetTopmost(&mwMainForm(), code == "ac3", code == "ac2");
}

// "print": without a record set what the main window shows (PrintAuto);
// otherwise the print window on the records p1 with report p2, printing at
// once for "nop", shown without its choice panel for "prb".
void printAction(ActionCall& call) {
    if (call.p[1].empty()) {
        PrintAuto();
        return;
    }
    const int32_t reportId = bbLong(call.p[2]);
    const std::string code = bbModeWord(call.p[0]);
    if (code == "nop") {
        suShowPrintWindow(call.vars, call.record, call.p[1], reportId, 1);
        return;
    }
    if (code == "prb") repHidePrintChoicePanel();
    suShowPrintWindow(call.vars, call.record, call.p[1], reportId, 0);
}

}  // namespace

void mwSelectAllRecords() {
    if (!mwMainFormLoaded()) return;
    GridStore& rows = mwMainForm().MainGrid.Model();
    rows.ClearSelection();
    if (rows.RowIndexCount() > rows.HeaderRows()) rows.AddSelection(rows.HeaderRows(), rows.RowIndexCount() - 1);
    mwMainForm().MainGrid.viewport()->update();
}

void mwClearResultsList() {
    if (!mwMainFormLoaded()) return;
    Grid& list = mwMainForm().ReportList;
    list.Model().ClearSelection();
    list.Model().SetDataRows(0);
    list.viewport()->update();
    frUpdateResultMenu();
}

void mwInstallMainActions() {
    bbRegisterAction("selall", selectAllAction);
    bbRegisterAction("layout", layoutAction);
    bbRegisterAction("topmost", topmostAction);
    bbRegisterAction("print", printAction);
    actionHooks().beep = [] { QApplication::beep(); };
    mwInstallGridFocusHooks();
}
