// Acceptance checks of the query editor and the sort-key dialog as a user
// reaches them: Reports > Manage queries opens the editor; the demo's query
// is copied under a typed name, its folder set to Clients in the folder
// chooser, the rule "Name contains Nord" added with the rule grid's Add
// button (the rules wizard, a window of a later version, is answered by a
// scripted stand-in), and Test lists Nordlicht GmbH in the query-results
// pane. The folder menu's Sort command opens the sort-key dialog, and the
// Clients folder is listed by name, descending. See docs/acceptance.md.
#include <QApplication>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "dialogs/codeedit.h"
#include "dialogs/inputdlg.h"
#include "dialogs/targets.h"
#include "forms/selectroot.h"
#include "harness.h"
#include "responder.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "queries/queryform.h"
#include "queries/sortform.h"
#include "sheets/gridlists.h"
#include "steps.h"
#include "ui/modal.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

int32_t nameField() { return FormsTable[1].elements[0].id; }

std::vector<std::string> listedNames(const Grid& grid) {
    std::vector<std::string> out;
    for (int32_t id : grListedRecordIds(grid, false)) {
        RecordRec r;
        neLoadAdRec(id, r, true, true);
        out.push_back(adGetData(r, nameField()));
    }
    return out;
}

TEST(Accept, QueryEditorCopyRuleAndTest) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QAction* manage = acc::menuItem({QStringLiteral("Reports"), QStringLiteral("Manage queries...")});
    ASSERT_NE(manage, nullptr);
    ASSERT_TRUE(manage->isEnabled());
    const int16_t before = Head.queryCount;

    // The rules wizard belongs to a later version: a stand-in answers it
    // with the rule a user would build there.
    dialogTargets().showWizard = [](const WizardRequest& r) {
        if (r.type != 10) return WizardAnswer{};
        WizardRuleArea.rule.op = 4;
        WizardRuleArea.rule.leftId = nameField();
        WizardRuleArea.rule.value = "1Nord";
        return WizardAnswer{false};
    };
    std::vector<std::string> found;
    acc::PathResponder path({"ReportForm", "SortForm"});
    path.expect("ReportForm", [&](QWidget& w) {
        auto& f = static_cast<QueryForm&>(w);
        shot("queries-editor-opened");
        f.qButt1.ChooseItem("2");  // Copy (the menu entry)
        idle();
        click(f.FolderButt);
        f.RulesGrid.MoveLast();
        click(*f.ruleButt[0]);
        idle();
        shot("queries-editor-rule-added");
        f.TabStrip1.SetSelectedKey("add2");
        idle();
        shot("queries-editor-result-page");
        f.TabStrip1.SetSelectedKey("general");
        click(f.TestButt);
        idle();
        found = listedNames(m.ReportList);
        click(f.CancelButt);
    });
    path.expect("InputForm", [](QWidget& w) {
        auto& in = static_cast<InputForm&>(w);
        in.Text1.setFocus();
        in.Text1.selectAll();
        QTest::keyClicks(&in.Text1, QStringLiteral("Nord clients"));
        shot("queries-copy-name");
        click(in.OkButt);
    });
    path.expect("SelectRootForm", [](QWidget& w) {
        auto& chooser = static_cast<SelectRootForm&>(w);
        for (int i = 1; i <= chooser.RootList.NodeCount(); ++i)
            if (TreeNode node = chooser.RootList.NodeAt(i); node.Text().starts_with("Clients"))
                chooser.FolderClick(node);
        idle();
        click(chooser.OkButt);
    });
    manage->trigger();
    idle();
    shot("queries-results");
    EXPECT_EQ(path.problems(), "");
    ASSERT_EQ(Head.queryCount, before + 1);
    EXPECT_EQ(Head.queries[static_cast<size_t>(before)].name, "Nord clients");
    EXPECT_EQ(found, (std::vector<std::string>{"Nordlicht GmbH"}));
}

TEST(Accept, SortCommandSortsTheFolder) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    acc::PathResponder path({"ReportForm", "SortForm"});
    path.expect("SortForm", [](QWidget& w) {
        auto& f = static_cast<SortForm&>(w);
        ComboBox& c = *f.SortFieldCombo[0];
        for (int i = 0; i < c.ListCount(); ++i)
            if (c.ItemData(i) == nameField()) c.SetListIndex(i);
        click(*f.SortOrderCheck[0]);
        shot("queries-sort-dialog");
        click(f.SortButt);
    });
    ASSERT_TRUE(m.mnuSort->isEnabled());
    m.mnuSort->trigger();
    idle();
    shot("queries-sorted");
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(listedNames(m.MainGrid),
              (std::vector<std::string>{"Sol y Mar S.L.", "Nordlicht GmbH", "Atelier Lumi\xE8re"}));
}

}  // namespace
