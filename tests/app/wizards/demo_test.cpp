// The wizards as a user reaches them in the real main window on a copy of
// the demo database: a right click on the Clients grid's Name heading and
// its filter command open the field-check rule wizard, "contains" with a
// typed value and Finish leave the folder showing the matching client; the
// query editor's table style, grouped by "Regular client", opens the
// group-totals wizard from its Summary button, and the sum and count rows
// finished there show their totals in the results grid; the query editor's
// new-query button opens the query wizard, whose query the editor selects
// and the query menu lists once the editor is closed.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include <algorithm>

#include <string>
#include <vector>

#include "core/partext.h"
#include "core/textable.h"
#include "demowin_fixture.h"
#include "forms/elmenus.h"
#include "grids/gridview.h"
#include "mainwin/mainform.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "queries/queryform.h"
#include "sheets/gridlists.h"
#include "sheets/mainsurface.h"
#include "sheets/tseditor.h"
#include "ui/timers.h"
#include "ui_harness.h"
#include "wizards/grouppage.h"
#include "wizards/querypage.h"
#include "wizards/rulepage.h"
#include "wizards/wizform.h"

namespace kzmtest {
namespace {

class WizardsDemoTest : public DemoWindowTest {
protected:
    void TearDown() override {
        elSetPopupShow({});
        DemoWindowTest::TearDown();
    }
};

// The demo's Clients form and its fields by name.
const FormRec& clientsForm() { return FormsTable[1]; }
int32_t clientsField(const std::string& name) {
    for (const ElementRec& e : clientsForm().elements)
        if (e.name == name) return e.id;
    return 0;
}

std::vector<std::string> listedNames(const Grid& grid) {
    std::vector<std::string> out;
    for (int32_t id : grListedRecordIds(grid, false)) {
        RecordRec r;
        neLoadAdRec(id, r, true, true);
        out.push_back(adGetData(r, clientsField("Name")));
    }
    return out;
}

int indexOfData(const ListItems& list, int32_t data) {
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.ItemData(i) == data) return i;
    return -1;
}

// The texts of a grid's group footers, top to bottom.
std::vector<std::string> footers(const Grid& grid) {
    std::vector<std::string> out;
    const GridStore& m = grid.Model();
    for (int32_t i = 0; i < m.RowIndexCount(); ++i)
        if (m.RowKind(i) == grkGroupFooter) out.push_back(m.GroupRowText(i));
    return out;
}

TEST_F(WizardsDemoTest, TheColumnFilterOpensTheRuleWizardAndTheFolderShowsTheMatches) {
    copyDemo("wizfilter.zqd");
    MainForm& m = start();
    ASSERT_TRUE(openFolder("Clients"));
    Grid& grid = m.MainGrid;
    ASSERT_EQ(listedNames(grid).size(), 3u);
    const int32_t name = clientsField("Name");
    const int col = grid.Model().ColumnNumber(std::to_string(name));
    ASSERT_GT(col, 0);

    // The heading of the Name column, under a right click.
    const QRect cell = grid.CellRect(grid.Model().RowIndexOfNumber(1), col);
    ASSERT_FALSE(cell.isEmpty());
    QPoint heading;
    for (int y = 1; y < cell.top(); ++y)
        if (grid.HitTestPx(QPoint(cell.center().x(), y)).area == garHeading) {
            heading = QPoint(cell.center().x(), y);
            break;
        }
    ASSERT_FALSE(heading.isNull());
    // The menu the right click shows: its filter command.
    bool shown = false;
    elSetPopupShow([&shown](QWidget*, QMenu&, std::string_view) {
        shown = true;
        QAction& filter = elementMenus().mnuCombo.Item(7);
        EXPECT_TRUE(filter.isVisible());
        filter.trigger();
    });
    ScriptedModals modals;
    modals.expect(kWizardObjectName, [name](QWidget& w) {
        auto& f = static_cast<WizardForm&>(w);
        auto& p = *static_cast<RulePage*>(f.Page());
        EXPECT_EQ(f.WizTypeI, kFieldRuleWizard);
        EXPECT_EQ(p.RuleField[0].ItemData(p.RuleField[0].ListIndex()), name);
        p.RuleField[1].SetListIndex(3);  // contains
        p.Rule2Text.SetText("mar");
        EXPECT_EQ(p.RuleLab[5].Caption(), "[Name] contains \"mar\".");
        f.FinButt.Press();
    });
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, heading);
    modals.verifyAllConsumed();
    EXPECT_TRUE(shown);
    uiTimersAdvance(20);
    EXPECT_EQ(listedNames(grid), (std::vector<std::string>{"Sol y Mar S.L."}));
}

TEST_F(WizardsDemoTest, TheSummaryButtonOpensTheTotalsWizardAndTheGridShowsTheTotals) {
    copyDemo("wiztotals.zqd");
    MainForm& m = start();
    ASSERT_GE(Head.queryCount, 1);
    const int32_t regular = clientsField("Regular client");
    const int32_t name = clientsField("Name");
    ASSERT_GT(regular, 0);

    ScriptedModals modals;
    std::vector<std::string> shown;
    modals.expect("ReportForm", [&](QWidget& w) {
        auto& f = static_cast<QueryForm&>(w);
        // The demo's query lists every client.
        ASSERT_EQ(ParGetNum(Head.queries[f.QueryIndex].props, "ts_form_id"), clientsForm().id);
        modals.expect(kTsFormObjectName, [&](QWidget& e) {
            auto& editor = static_cast<tsForm&>(e);
            ASSERT_TRUE(editor.ts_grSumButt[0].isEnabled());
            const int at = indexOfData(editor.ts_GrCombo[0], regular);
            ASSERT_GE(at, 0);
            editor.ts_GrCombo[0].SetListIndex(at);
            modals.expect(kWizardObjectName, [&](QWidget& z) {
                auto& wizard = static_cast<WizardForm&>(z);
                auto& p = *static_cast<GroupTotalsPage*>(wizard.Page());
                EXPECT_EQ(wizard.WizTypeI, kGroupTotalsWizard);
                p.GroupFieldCombo[0].SetListIndex(indexOfData(p.GroupFieldCombo[0], regular));
                p.GroupOpCombo[0].SetListIndex(0);  // sum
                p.GroupTitleText[0].SetText("Regular:");
                p.GroupFieldCombo[1].SetListIndex(indexOfData(p.GroupFieldCombo[1], name));
                p.GroupOpCombo[1].SetListIndex(2);  // count
                p.GroupTitleText[1].SetText("Clients:");
                wizard.FinButt.Press();
            });
            editor.ts_grSumButt[0].Press();
            editor.OkButt.Press();
        });
        f.tsButt.Press();
        f.TestButt.Press();
        uiTimersAdvance(20);
        shown = footers(m.ReportList);
        f.CancelButt.Press();
    });
    m.mnuRepM.Item(4).trigger();
    modals.verifyAllConsumed();
    // A group of the two regular clients and one of the other client.
    ASSERT_EQ(shown.size(), 2u);
    std::sort(shown.begin(), shown.end());
    EXPECT_NE(shown[0].find("Regular:0"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("Clients:1"), std::string::npos) << shown[0];
    EXPECT_NE(shown[1].find("Regular:2"), std::string::npos) << shown[1];
    EXPECT_NE(shown[1].find("Clients:2"), std::string::npos) << shown[1];
}

TEST_F(WizardsDemoTest, TheNewQueryButtonMakesAQueryTheQueryMenuLists) {
    copyDemo("wizquery.zqd");
    MainForm& m = start();
    const int16_t before = Head.queryCount;
    ScriptedModals modals;
    modals.expect("ReportForm", [&](QWidget& w) {
        auto& f = static_cast<QueryForm&>(w);
        modals.expect(kWizardObjectName, [&](QWidget& z) {
            auto& wizard = static_cast<WizardForm&>(z);
            auto& p = *static_cast<QueryPage*>(wizard.Page());
            EXPECT_EQ(wizard.WizTypeI, kQueryWizard);
            EXPECT_EQ(p.qText.Text(), txtGet(12, 3) + " " + std::to_string(before));
            p.qCombo[0].SetListIndex(indexOfData(p.qCombo[0], clientsForm().id));
            p.qText.SetText("Clients by wizard");
            p.qCombo[1].SetListIndex(1);
            wizard.FinButt.Press();
        });
        f.qButt0.Press();
        EXPECT_EQ(f.QueryIndex, before);
        f.CancelButt.Press();
    });
    m.mnuRepM.Item(4).trigger();
    modals.verifyAllConsumed();
    ASSERT_EQ(Head.queryCount, before + 1);
    EXPECT_EQ(Head.queries[static_cast<size_t>(before)].formId, clientsForm().id);
    EXPECT_EQ(m.mnuRep2.Caption(before), "Clients by wizard");
    EXPECT_TRUE(m.mnuRep2.Item(before).isVisible());
}

}  // namespace
}  // namespace kzmtest
