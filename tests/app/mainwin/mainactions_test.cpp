// The actions the main window serves itself, run through the dispatcher on
// the main window: "topmost" by its code, "selall" selecting every row of
// the record list, "layout" switching the folder list with the View menu's
// tick and emptying the query results, "print" reaching the print window
// with the records, report and mode it names.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

#include "actions/catalog.h"
#include "actions/dispatcher.h"
#include "fake_services.h"
#include "grids/gridview.h"
#include "mainwin/mainactions.h"
#include "mainwin/mainform.h"
#include "dialogs/targets.h"
#include "reports/printerform.h"
#include "sheets/gridlists.h"
#include "ui/winservices.h"
#include "ui_harness.h"
#include "views/viewstate.h"

namespace {

// Each test runs one action through the dispatcher and reads the result off the main form or from
// a hook. SetUp swaps the global catalog for entries holding only a key and a name, then installs
// the main window's handlers; run() packs string parameters and executes an action by its key.
// Catalog, handlers, hooks, topmost state and ViewFolders outlive a test, so TearDown resets them.
// Within a test the cases share one window, so each starts from the state the one before it left.
struct MainActionsTest : ::testing::Test {
    void SetUp() override {
        saved = ActionCatalog;
        ActionCatalog.clear();
        for (const char* key : kKeys) {
            ActionDef d;
            d.key = key;
            d.name = key;
            ActionCatalog.push_back(d);
        }
        mwInstallMainActions();
        ViewFolders = -1;
    }
    void TearDown() override {
        for (const char* key : kKeys) bbUnregisterAction(key);
        ActionCatalog = saved;
        mwUnloadMainForm();
        printerFormUnload();
        // The print test's hook captures that test's locals by reference, so it must not stay
        // installed for later tests.
        dialogTargetsReset();
        if (sysTopmostState()) sysSetTopmost(nullptr, true, false);
        ViewFolders = -1;
    }
    std::string run(const std::string& key, const std::vector<std::string>& p = {}) {
        ActionParams params;
        // Parameters beyond the size of ActionParams are dropped; those not given keep their
        // default.
        for (size_t i = 0; i < p.size() && i < params.size(); ++i) params[i] = p[i];
        RecordRec record;
        record.id = -1;
        VarFrame vars;
        return bbExecAction(key, params, record, nullptr, vars, 0, 0);
    }
    // Read by both SetUp and TearDown: a key left out gets no catalog entry here and is not
    // unregistered afterwards.
    static constexpr const char* kKeys[] = {"selall", "layout", "topmost", "print"};
    std::vector<ActionDef> saved;
    kzmtest::FakeFolders folders;
};

TEST_F(MainActionsTest, TopmostByItsCode) {
    MainForm& m = mwMainForm();
    // The order matters: "xyz" expects true since the empty code before it switched the state on,
    // and "AC2" expects false since "ac3" left it off.
    struct Case {
        const char* code;
        bool onTop;
    } cases[] = {{"ac2", true}, {"ac2", true}, {"ac1", false}, {"", true}, {"xyz", true}, {"ac3", false},
                 {"ac3", false}, {"AC2", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(run("topmost", {c.code}), "0");
        EXPECT_EQ(sysTopmostState(), c.onTop) << c.code;
        EXPECT_EQ(m.windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.onTop) << c.code;
    }
}

TEST_F(MainActionsTest, SelectAllTakesEveryRow) {
    MainForm& m = mwMainForm();
    GridStore& rows = m.MainGrid.Model();
    rows.SetDataRows(4);
    // A one-row selection goes in first, so the single full range expected below shows that it was
    // replaced, not added to.
    rows.AddSelection(rows.HeaderRows() + 1, rows.HeaderRows() + 1);
    run("selall");
    ASSERT_EQ(rows.Selection().size(), 1u);
    EXPECT_EQ(rows.Selection()[0].first, rows.HeaderRows());
    EXPECT_EQ(rows.Selection()[0].last, rows.RowIndexCount() - 1);
    // An empty list: nothing selected.
    rows.SetDataRows(0);
    run("selall");
    EXPECT_TRUE(rows.Selection().empty());
}

TEST_F(MainActionsTest, LayoutSwitchesTheFolderListAndEmptiesTheResults) {
    MainForm& m = mwMainForm();
    m.ReportList.Model().SetDataRows(3);
    // State carries over: "hhh" sets 0, "xyz" keeps it, "sss" returns it to -1. "ccc" comes last
    // because the three result rows are not filled again.
    struct Case {
        const char* folders;
        const char* pane;
        int16_t viewFolders;
        int32_t resultRows;
    } cases[] = {
        {"hhh", "", 0, 3},
        {"xyz", "", 0, 3},
        {"sss", "", -1, 3},
        {"", "ccc", -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run("layout", {c.folders, c.pane}), "0");
        EXPECT_EQ(ViewFolders, c.viewFolders) << c.folders << " " << c.pane;
        EXPECT_EQ(m.mnuView2.Item(0).isChecked(), c.viewFolders != 0) << c.folders << " " << c.pane;
        EXPECT_EQ(m.ReportList.Model().DataRows(), c.resultRows) << c.folders << " " << c.pane;
    }
}

TEST_F(MainActionsTest, PrintReachesThePrintWindow) {
    mwMainForm();
    std::vector<std::string> requests;
    DialogTargets& t = dialogTargets();
    t.printerAvailable = [] { return true; };
    t.printWindow = [&](const PrintRequest& r, bool show) {
        PrinterForm* form = printerFormIfLoaded();
        const bool hidden = form != nullptr && form->HideFrame1;
        // The flag lives on the form, not in the request, so it is cleared once read; otherwise
        // the "prb" case would mark the later ones "no choices" too.
        if (form != nullptr) form->HideFrame1 = false;
        requests.push_back("[" + r.recordSet + "] " + std::to_string(r.templateId) + " auto" +
                           std::to_string(r.autoPrint) + (show ? " shown" : "") + (hidden ? " no choices" : ""));
    };
    struct Case {
        const char* name;
        std::vector<std::string> p;
        const char* request;
    };
    // p1 is the record set and p2 the template: "3" gives 3, "x" gives 0, and an empty p1 gives -1
    // whatever p2 says.
    const Case cases[] = {
        {"no record set prints the view, p0 and p2 ignored", {"nop", "", "3"}, "[] -1 auto0 shown"},
        {"nop prints at once", {"nop", "2", "3"}, "[2] 3 auto1"},
        {"a longer word with nop counts as nop", {"nopreview", "2", "3"}, "[2] 3 auto1"},
        {"prb hides the choice panel", {"prb", "9 F 3", "5"}, "[9 F 3] 5 auto0 shown no choices"},
        {"any other code shows the window", {"", "2", "x"}, "[2] 0 auto0 shown"},
        {"codes are case-sensitive", {"NOP", "2", "3"}, "[2] 3 auto0 shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        EXPECT_EQ(run("print", c.p), "0");
        // Comparing the whole list also checks that each run makes exactly one request.
        EXPECT_EQ(requests, std::vector<std::string>{c.request});
    }
}

}  // namespace
