// Acceptance checks of the wizard window as a user reaches it. A right
// click on the Clients grid's Name heading shows the column menu; its
// filter command opens the field-check rule wizard, where "contains" and
// the typed "mar" make the sentence under the controls, and Finish leaves
// the folder listing Sol y Mar S.L. alone. Reports > Manage queries opens
// the query editor; its table style, grouped by "Regular client", opens
// the group-totals wizard from the Summary button, and the sum and count
// rows finished there show as the groups' totals in the query's results.
// The wizard window's layout is checked as it opens. See docs/acceptance.md.
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forms/elmenus.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "queries/queryform.h"
#include "responder.h"
#include "sheets/gridlists.h"
#include "sheets/tseditor.h"
#include "steps.h"
#include "wizards/grouppage.h"
#include "wizards/rulepage.h"
#include "wizards/wizform.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

int32_t clientsField(const std::string& name) {
    for (const ElementRec& e : FormsTable[1].elements)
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

int indexOfData(const ComboBox& list, int32_t data) {
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.ItemData(i) == data) return i;
    return -1;
}

// Types text into a box as a user does, over what it held.
void typeInto(TextBox& box, const QString& text) {
    box.setFocus();
    box.selectAll();
    QTest::keyClicks(&box, text);
    idle();
}

TEST(Accept, WizardRuleFromColumnFilter) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    Grid& grid = m.MainGrid;
    ASSERT_EQ(listedNames(grid).size(), 3u);
    const int col = grid.Model().ColumnNumber(std::to_string(clientsField("Name")));
    ASSERT_GT(col, 0);
    const QRect cell = grid.CellRect(grid.Model().RowIndexOfNumber(1), col);
    ASSERT_FALSE(cell.isEmpty());
    QPoint heading;
    for (int y = 1; y < cell.top() && heading.isNull(); ++y)
        if (grid.HitTestPx(QPoint(cell.center().x(), y)).area == garHeading) heading = QPoint(cell.center().x(), y);
    ASSERT_FALSE(heading.isNull());

    // The column menu's filter command; the wizard opens once the menu
    // closed.
    std::string sentence;
    acc::PathResponder path({kWizardObjectName});
    path.expect("mnuElPopup", [&](QWidget& w) {
        shot("wizard-rule-column-menu");
        QAction& filter = elementMenus().mnuCombo.Item(7);
        EXPECT_TRUE(ACC_EVENTUALLY(filter.isVisible()));
        filter.trigger();
        w.hide();
    });
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wizard = static_cast<WizardForm&>(w);
        auto& page = *static_cast<RulePage*>(wizard.Page());
        shot("wizard-rule-opened");
        EXPECT_TRUE(ACC_EVENTUALLY(page.RuleFrame.isVisible()));
        EXPECT_TRUE(ACC_EVENTUALLY(wizard.GetHelpButt.isVisible()));
        page.RuleField[1].SetListIndex(3);  // contains
        idle();
        typeInto(page.Rule2Text, QStringLiteral("mar"));
        sentence = page.RuleLab[5].Caption();
        shot("wizard-rule-contains");
        click(wizard.FinButt);
    });
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, heading);
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(sentence, "[Name] contains \"mar\".");
    shot("wizard-rule-filtered");
    EXPECT_EQ(listedNames(grid), (std::vector<std::string>{"Sol y Mar S.L."}));
}

TEST(Accept, WizardGroupTotalsFromTableStyle) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QAction* manage = acc::menuItem({QStringLiteral("Reports"), QStringLiteral("Manage queries...")});
    ASSERT_NE(manage, nullptr);
    ASSERT_TRUE(manage->isEnabled());
    const int32_t regular = clientsField("Regular client");
    const int32_t name = clientsField("Name");
    ASSERT_GT(regular, 0);

    std::vector<std::string> footers;
    acc::PathResponder path({kWizardObjectName});
    path.expect("ReportForm", [&](QWidget& w) {
        auto& f = static_cast<QueryForm&>(w);
        f.TabStrip1.SetSelectedKey("add2");
        idle();
        click(f.tsButt);
        click(f.TestButt);
        idle();
        const GridStore& rows = m.ReportList.Model();
        for (int32_t i = 0; i < rows.RowIndexCount(); ++i)
            if (rows.RowKind(i) == grkGroupFooter) footers.push_back(rows.GroupRowText(i));
        shot("wizard-totals-results");
        click(f.CancelButt);
    });
    path.expect(kTsFormObjectName, [&](QWidget& w) {
        auto& editor = static_cast<tsForm&>(w);
        editor.MainTab.SetSelectedKey("ts_sort");
        idle();
        const int at = indexOfData(editor.ts_GrCombo[0], regular);
        ASSERT_GE(at, 0);
        editor.ts_GrCombo[0].SetListIndex(at);
        idle();
        shot("wizard-totals-sheet-editor");
        EXPECT_TRUE(ACC_EVENTUALLY(editor.ts_grSumButt[0].isVisible()));
        click(editor.ts_grSumButt[0]);
        idle();
        click(editor.OkButt);
    });
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wizard = static_cast<WizardForm&>(w);
        auto& page = *static_cast<GroupTotalsPage*>(wizard.Page());
        shot("wizard-totals-opened");
        page.GroupFieldCombo[0].SetListIndex(indexOfData(page.GroupFieldCombo[0], regular));
        page.GroupOpCombo[0].SetListIndex(0);  // sum
        typeInto(page.GroupTitleText[0], QStringLiteral("Regular:"));
        page.GroupFieldCombo[1].SetListIndex(indexOfData(page.GroupFieldCombo[1], name));
        page.GroupOpCombo[1].SetListIndex(2);  // count
        typeInto(page.GroupTitleText[1], QStringLiteral("Clients:"));
        shot("wizard-totals-rows");
        click(wizard.FinButt);
    });
    manage->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    ASSERT_EQ(footers.size(), 2u);
    std::sort(footers.begin(), footers.end());
    EXPECT_NE(footers[0].find("Regular:0"), std::string::npos) << footers[0];
    EXPECT_NE(footers[0].find("Clients:1"), std::string::npos) << footers[0];
    EXPECT_NE(footers[1].find("Regular:2"), std::string::npos) << footers[1];
    EXPECT_NE(footers[1].find("Clients:2"), std::string::npos) << footers[1];
}

}  // namespace
