// The main window's HTML page commands (see htmlcmds.h).
#include "mainwin/htmlcmds.h"

#include <algorithm>
#include <optional>

#include "actions/actionhooks.h"
#include "actions/actionline.h"
#include "actions/variables.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/txtutil.h"
#include "core/varframe.h"
#include "core/vbnum.h"
#include "forms/formglobals.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "records/queries.h"
#include "views/rootopen.h"

namespace {

void pollPane(HtmlView& pane, std::array<std::string, 3>& pars) {
    std::string command;
    if (std::optional<std::string> alt = pane.ElementAlt("txract")) command = codecLower(txtTrimBlanks(*alt));
    static constexpr const char* kParNames[3] = {"txrpar1", "txrpar2", "txrpar3"};
    for (size_t i = 0; i < pars.size(); ++i) {
        if (!pane.ElementPresent(kParNames[i])) continue;
        if (std::optional<std::string> alt = pane.ElementAlt(kParNames[i])) pars[i] = *alt;
    }
    if (command.empty()) return;
    mwRunPageCommand(command, pars);
    // Each command runs once.
    pane.SetElementAlt("txract", "");
}

}  // namespace

void mwRunPageCommand(const std::string& command, const std::array<std::string, 3>& pars) {
    if (command == "run_query") {
        adRunQuery(ccValLng(pars[0]), RecordNow);
        return;
    }
    if (command == "select_root") {
        frSetRoot(ccValLng(pars[0]), 0, 0);
        return;
    }
    // Copied first: a function may change the table while it runs.
    const std::vector<UserFunctionRec> functions(
        UserFunctionList.items.begin(),
        UserFunctionList.items.begin() +
            std::min<size_t>(UserFunctionList.items.size(), static_cast<size_t>(std::max<int>(UserFunctionList.count, 0))));
    for (const UserFunctionRec& f : functions) {
        if (codecLower(txtTrimBlanks(f.name)) != command) continue;
        VarFrame vars;
        for (int i = 0; i < 3; ++i)
            bbSetVar(vars, ParGet(f.props, "parname" + std::to_string(i)), pars[static_cast<size_t>(i)]);
        bbRunActionLineWithVars(f.action, RecordNow, actionHooks().mainHost(), vars, 0, -1);
    }
}

void mwHtmlCommandTick() {
    if (NoDatabaseOpen || ImportSourceOpen) return;
    MainForm& m = mwMainForm();
    std::array<std::string, 3> pars;
    pollPane(m.RootWB, pars);
    pollPane(m.TreeWB, pars);
}

void mwAttachHtmlPanes(MainForm& m) {
    for (HtmlView* pane : {&m.RootWB, &m.TreeWB})
        QObject::connect(pane, &HtmlView::PageContextMenu, &m, [pane] { pane->DoubleClickActiveLink(); });
}
