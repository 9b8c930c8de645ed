// The query editor and the sort-key dialog as a user meets them, offscreen,
// on a copy of the build's demo database with every service registered as
// the program registers them: the editor opens from the Reports menu, the
// demo's query is copied, its folder set to Clients, the rule "Name
// contains Nord" added through the rule grid, and Test lists Nordlicht
// GmbH in the query-results pane; Close saves, and after the program
// closes and starts again the copy and its rule are there. The folder
// menu's Sort command sorts the Clients folder by the chosen key.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <string>
#include <vector>

#include "core/partext.h"
#include "dialogs/codeedit.h"
#include "dialogs/targets.h"
#include "demowin_fixture.h"
#include "fake_services.h"
#include "grids/gridview.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "queries/queryform.h"
#include "queries/sortform.h"
#include "records/rulesets.h"
#include "sheets/gridlists.h"
#include "startup/sequence.h"
#include "ui/timers.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

// The Name field of the demo's Clients form and the folder's id.
int32_t clientsNameField() { return FormsTable[static_cast<size_t>(frFormIndex(FormsTable[1].id))].elements[0].id; }

std::vector<std::string> listedNames(const Grid& grid, int32_t field) {
    std::vector<std::string> out;
    for (int32_t id : grListedRecordIds(grid, false)) {
        RecordRec r;
        neLoadAdRec(id, r, true, true);
        out.push_back(adGetData(r, field));
    }
    return out;
}

class QueryPathTest : public DemoWindowTest {};

TEST_F(QueryPathTest, CopyAQueryAddARuleTestItAndFindItAgain) {
    copyDemo("querypath");
    MainForm& m = start();
    ASSERT_GE(Head.queryCount, 1);
    const int16_t before = Head.queryCount;
    const int32_t clientsForm = FormsTable[1].id;
    const int32_t name = clientsNameField();
    const TreeNode clients = demoFolderNode("Clients");
    ASSERT_TRUE(clients);
    const int32_t clientsFolder = static_cast<int32_t>(std::stol(clients.Key().substr(4)));

    FakeInputBox inputs;
    inputs.answer("Nord clients");
    dialogTargets().rootChooser = [clientsFolder](const RootChooserRequest&) {
        RootChooserAnswer a;
        a.rootTag = std::to_string(clientsFolder);
        a.cancelTag = "";
        return a;
    };
    dialogTargets().showWizard = [name](const WizardRequest& r) {
        EXPECT_EQ(r.type, 10);
        WizardRuleArea.rule.op = 4;
        WizardRuleArea.rule.leftId = name;
        WizardRuleArea.rule.value = "1Nord";
        return WizardAnswer{false};
    };
    std::vector<std::string> found;
    ScriptedModals modals;
    modals.expect("ReportForm", [&](QWidget& w) {
        auto& f = static_cast<QueryForm&>(w);
        EXPECT_FALSE(f.TestButt.isHidden());
        f.qButt1.ChooseItem("2");
        ASSERT_EQ(Head.queryCount, before + 1);
        EXPECT_EQ(f.NameText.Text(), "Nord clients");
        f.FolderButt.Press();
        EXPECT_EQ(ParGet(Head.queries[f.QueryIndex].props, "folder"), std::to_string(clientsFolder));
        Head.queries[f.QueryIndex].formId = clientsForm;
        f.LoadQueryPage();
        f.RulesGrid.MoveLast();
        f.ruleButt[0]->Press();
        f.TestButt.Press();
        uiTimersAdvance(20);
        found = listedNames(m.ReportList, name);
        f.CancelButt.Press();
    });
    m.mnuRepM.Item(4).trigger();
    modals.verifyAllConsumed();
    EXPECT_EQ(found, (std::vector<std::string>{"Nordlicht GmbH"}));

    // Closed and started again: the copy and its rule are stored.
    m.CloseSoftware();
    ASSERT_TRUE(NoDatabaseOpen);
    resetPersistModel();
    start();
    ASSERT_EQ(Head.queryCount, before + 1);
    const QueryRec& copy = Head.queries[static_cast<size_t>(before)];
    EXPECT_EQ(copy.name, "Nord clients");
    const int16_t set = frRuleSetIndex(copy.ruleSetId);
    ASSERT_GE(set, 0);
    const RuleSet& rules = RuleSetList.items[static_cast<size_t>(set)];
    ASSERT_EQ(rules.ruleCount, 2);
    EXPECT_EQ(rules.rules[1].leftId, name);
    EXPECT_EQ(rules.rules[1].value, "1Nord");
    EXPECT_NE(copy.ruleSetId, Head.queries[0].ruleSetId);
}

TEST_F(QueryPathTest, SortCommandSortsTheFolder) {
    copyDemo("sortpath");
    MainForm& m = start();
    ASSERT_TRUE(openFolder("Clients"));
    const int32_t name = clientsNameField();
    ScriptedModals modals;
    modals.expect("SortForm", [name](QWidget& w) {
        auto& f = static_cast<SortForm&>(w);
        ComboBox& c = *f.SortFieldCombo[0];
        for (int i = 0; i < c.ListCount(); ++i)
            if (c.ItemData(i) == name) c.SetListIndex(i);
        f.SortOrderCheck[0]->SetValue(1);
        f.SortButt.Press();
    });
    m.mnuSort->trigger();
    modals.verifyAllConsumed();
    uiTimersAdvance(20);
    // The model's bytes are Latin-1.
    EXPECT_EQ(listedNames(m.MainGrid, name),
              (std::vector<std::string>{"Sol y Mar S.L.", "Nordlicht GmbH", "Atelier Lumi\xE8re"}));
}

}  // namespace
}  // namespace kzmtest
