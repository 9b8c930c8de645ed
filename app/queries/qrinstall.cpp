// Registration of the query windows.
#include "queries/qrinstall.h"

#include "actions/dispatcher.h"
#include "dialogs/targets.h"
#include "dialogs/timersfind.h"
#include "queries/findform.h"
#include "queries/queryform.h"
#include "queries/sortform.h"
#include "records/paramtexts.h"

void qrInstallQueryWindows() {
    DialogTargets& t = dialogTargets();
    t.queryEditor = qrShowQueryEditor;
    t.sortKeys = qrEditSortKeys;
    t.showFind = qrShowFind;
    // "find": the find window on the folder p0 names (none: the current
    // one) with the search text p1.
    bbRegisterAction("find", [](ActionCall& call) {
        suOpenFind(tfFolderIdParam(call.p[0], call.vars, true), bbExpanded(call, 1));
    });
    auto previous = t.windowShown;
    t.windowShown = [previous](const std::string& window) {
        if (window == "ReportForm") return qrQueryEditorShown();
        return previous ? previous(window) : false;
    };
}
