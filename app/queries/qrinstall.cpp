// Registration of the query windows.
#include "queries/qrinstall.h"

#include "dialogs/targets.h"
#include "queries/findform.h"
#include "queries/queryform.h"
#include "queries/sortform.h"

void qrInstallQueryWindows() {
    DialogTargets& t = dialogTargets();
    t.queryEditor = qrShowQueryEditor;
    t.sortKeys = qrEditSortKeys;
    t.showFind = qrShowFind;
    auto previous = t.windowShown;
    t.windowShown = [previous](const std::string& window) {
        if (window == "ReportForm") return qrQueryEditorShown();
        return previous ? previous(window) : false;
    };
}
