// Acceptance checks of the new-query wizard as a user reaches it: Reports >
// Manage queries opens the query editor; its New button opens the wizard,
// where the record type Clients, a typed name and the list display make the
// new query on Finish; the editor selects it, and once it is closed the Reports
// menu lists it. The wizard window's layout is checked as it opens. And the
// report-style wizard from the report editor's New button: a grouped table
// of three Orders fields from the "Grouped list" template, which the editor
// then shows. See docs/acceptance.md.
#include <QTest>

#include <string>
#include <vector>

#include <cstdlib>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "queries/queryform.h"
#include "reports/areaform.h"
#include "reports/repmodel.h"
#include "responder.h"
#include "steps.h"
#include "wizards/querypage.h"
#include "wizards/reportpage.h"
#include "wizards/wizform.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

int indexOfData(const ComboBox& list, int32_t data) {
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.ItemData(i) == data) return i;
    return -1;
}

TEST(Accept, WizardQueryFromQueryEditor) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QAction* manage = acc::menuItem({QStringLiteral("Reports"), QStringLiteral("Manage queries...")});
    ASSERT_NE(manage, nullptr);
    ASSERT_TRUE(manage->isEnabled());
    const int16_t before = Head.queryCount;
    const int32_t clients = FormsTable[1].id;

    std::vector<std::string> layout;
    int16_t selected = -1;
    acc::PathResponder path({kWizardObjectName});
    path.expect("ReportForm", [&](QWidget& w) {
        auto& f = static_cast<QueryForm&>(w);
        shot("wizard-query-editor");
        click(f.qButt0);
        idle();
        selected = f.QueryIndex;
        shot("wizard-query-made");
        click(f.CancelButt);
    });
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wizard = static_cast<WizardForm&>(w);
        auto& page = *static_cast<QueryPage*>(wizard.Page());
        idle();
        shot("wizard-query-opened");
        layout = acc::layoutFaults(wizard);
        EXPECT_TRUE(ACC_EVENTUALLY(page.QueryFrame.isVisible()));
        EXPECT_TRUE(ACC_EVENTUALLY(wizard.FinButt.isEnabled()));
        page.qCombo[0].SetListIndex(indexOfData(page.qCombo[0], clients));
        page.qText.setFocus();
        page.qText.selectAll();
        QTest::keyClicks(&page.qText, QStringLiteral("Clients by wizard"));
        page.qCombo[1].SetListIndex(1);
        idle();
        shot("wizard-query-filled");
        click(wizard.FinButt);
    });
    manage->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(layout, std::vector<std::string>{});
    ASSERT_EQ(Head.queryCount, before + 1);
    EXPECT_EQ(selected, before);
    const QueryRec& q = Head.queries[static_cast<size_t>(before)];
    EXPECT_EQ(q.name, "Clients by wizard");
    EXPECT_EQ(q.formId, clients);
    EXPECT_EQ(m.mnuRep2.Caption(before), "Clients by wizard");
    EXPECT_TRUE(ACC_EVENTUALLY(m.mnuRep2.Item(before).isVisible()));
}

void chooseText(ComboBox& list, const std::string& text) {
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.List(i) == text) list.SetListIndex(i);
    idle();
}

TEST(Accept, WizardReportStyleFromTheReportEditor) {
    MainForm& m = acc::mainWindow();
    const QString caption = acc::plainCaption(m.mnuDesigner.Item(4).text());
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), caption});
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    int32_t orders = 0;
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == "Orders") orders = FormsTable[static_cast<size_t>(i)].id;
    ASSERT_GT(orders, 0);
    const int32_t before = ReportTemplateList.count;

    std::vector<std::string> layout;
    int32_t shownAfter = 0;
    std::string proposed;
    acc::PathResponder path({kWizardObjectName});
    path.expect("AreaForm", [&](QWidget& w) {
        auto& f = static_cast<AreaForm&>(w);
        idle();
        QToolButton* add = f.RSBar.ButtonWidget("new");
        ASSERT_NE(add, nullptr);
        click(*add);
        idle();
        shot("wizard-report-editor");
        shownAfter = f.RepNow >= 0 ? f.Rep().id : 0;
        f.close();
        idle();
    });
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wizard = static_cast<WizardForm&>(w);
        auto& page = *static_cast<ReportPage*>(wizard.Page());
        idle();
        shot("wizard-report-opened");
        layout = acc::layoutFaults(wizard);
        click(wizard.NextButt);
        shot("wizard-report-kind");
        click(wizard.NextButt);
        chooseText(page.FFCombo, "Orders");
        for (int i = 0; i < page.FFList.ListCount(); ++i) {
            const std::string name = page.FFList.List(i);
            if (name == "Order" || name == "Source language" || name == "Pages") page.FFList.item(i)->setSelected(true);
        }
        idle();
        shot("wizard-report-fields");
        click(wizard.NextButt);
        chooseText(page.tmpSelCombo, "Grouped list");
        shot("wizard-report-template");
        click(wizard.NextButt);
        chooseText(page.tmpGroupCombo, "Source language");
        proposed = page.tmpNamText.Text();
        page.tmpNamText.SetText("Orders by language");
        idle();
        shot("wizard-report-options");
        click(wizard.FinButt);
    });
    entry->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(layout, std::vector<std::string>{});
    ASSERT_EQ(ReportTemplateList.count, before + 1);
    const ReportTemplate& made = ReportTemplateList.items[static_cast<size_t>(before)];
    EXPECT_EQ(made.name, "Orders by language");
    // The name proposed counts on from the styles there were, from 1 up
    // ("Report 0" for a database's first style was a fault), and no style
    // had it.
    EXPECT_EQ(proposed.rfind("Report ", 0), 0u) << proposed;
    const int proposedNumber = std::atoi(proposed.c_str() + 7);
    EXPECT_GE(proposedNumber, before + 1) << proposed;
    for (int32_t i = 0; i < before; ++i)
        EXPECT_NE(ReportTemplateList.items[static_cast<size_t>(i)].name, proposed);
    EXPECT_EQ(shownAfter, made.id);
    EXPECT_EQ(ParGet(made.props, "formid"), std::to_string(orders));
    EXPECT_NE(ParGet(made.props, "group_by"), "");
    const auto titles = repAreaIndex(made.areaIds[kRepSlotColumnHeader]);
    ASSERT_TRUE(titles.has_value());
    EXPECT_EQ(ReportAreaList.items[static_cast<size_t>(*titles)].itemCount, 3);
}

}  // namespace
