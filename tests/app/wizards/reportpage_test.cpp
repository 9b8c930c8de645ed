// The report-style wizard from the real main window on a copy of the demo
// database, with the build's templates.dat: the Designer menu's report
// editor on a database without report styles asks to make one and the
// wizard builds a grouped table of three fields from "TABL Grouped list";
// the print window's preset record type; the empty style's short way,
// opened in the report editor when ticked; the
// template list of each kind; the sub-total controls on a form without
// numbers; a template that cannot be imported changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "demowin_fixture.h"
#include "dialogs/launchers.h"
#include "dialogs/targets.h"
#include "mainwin/mainform.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "reports/areaform.h"
#include "reports/repmodel.h"
#include "ui_harness.h"
#include "wizards/reportpage.h"
#include "wizards/reporttemplate.h"
#include "wizards/wizform.h"

namespace kzmtest {
namespace {

std::vector<std::string> entries(const ListItems& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.ListCount(); ++i) out.push_back(list.List(i));
    return out;
}

void selectEntry(ComboBox& combo, const std::string& text) {
    for (int i = 0; i < combo.ListCount(); ++i)
        if (combo.List(i) == text) combo.SetListIndex(i);
    ASSERT_EQ(combo.List(combo.ListIndex()), text);
}

void selectFields(ListBox& list, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        bool found = false;
        for (int i = 0; i < list.ListCount(); ++i)
            if (list.List(i) == name) {
                list.item(i)->setSelected(true);
                found = true;
            }
        ASSERT_TRUE(found) << name;
    }
}

const ReportArea& areaOfLast(int slot) {
    const ReportTemplate& last = ReportTemplateList.items[static_cast<size_t>(ReportTemplateList.count - 1)];
    return ReportAreaList.items[static_cast<size_t>(*repAreaIndex(last.areaIds[static_cast<size_t>(slot)]))];
}

class ReportWizardDemoTest : public DemoWindowTest {
protected:
    void TearDown() override {
        wzUnloadForms();
        DemoWindowTest::TearDown();
    }
    static int32_t formId(const std::string& name) {
        for (int32_t i = 1; i <= Head.formCount; ++i)
            if (FormsTable[static_cast<size_t>(i)].name == name) return FormsTable[static_cast<size_t>(i)].id;
        return 0;
    }
    // Opens type 3 as the print window does; action works on the window.
    bool openFromPrintWindow(int32_t form, std::function<void(WizardForm&, ReportPage&)> action) {
        ScriptedModals modals;
        modals.expect(kWizardObjectName, [action](QWidget& w) {
            auto& f = static_cast<WizardForm&>(w);
            action(f, *static_cast<ReportPage*>(f.Page()));
        });
        const bool done = suShowWizard(kReportStyleWizard, std::to_string(form), "noteditor");
        modals.verifyAllConsumed();
        return done;
    }
};

TEST_F(ReportWizardDemoTest, TheReportEditorWithoutStylesMakesAGroupedTableFromTheTemplate) {
    copyDemo("wizreport1.zqd");
    MainForm& m = start();
    while (ReportTemplateList.count > 0) repDeleteReport(ReportTemplateList.count - 1);
    const int32_t orders = formId("Orders");
    ASSERT_GT(orders, 0);

    ScriptedModals modals;
    modals.expectMessage(txtGet(1551, 0), vbYes);
    modals.expect(kWizardObjectName, [&](QWidget& w) {
        auto& f = static_cast<WizardForm&>(w);
        auto& p = *static_cast<ReportPage*>(f.Page());
        EXPECT_EQ(f.WizTypeI, kReportStyleWizard);
        // The first style of a database is "Report 1", not "Report 0".
        EXPECT_EQ(p.tmpNamText.Text(), txtGet(12, 4) + " 1");
        EXPECT_FALSE(p.TmpEditCheck.isVisibleTo(&p.tmpFrame1));
        EXPECT_TRUE(p.FFCombo.isEnabled());
        // The table templates, the first one previewed.
        EXPECT_EQ(entries(p.tmpSelCombo), (std::vector<std::string>{"Simple list", "Grouped list"}));
        EXPECT_EQ(p.tmpSelCombo.ListIndex(), 0);
        EXPECT_FALSE(p.tmpViewPic1.Picture().isNull());
        f.NextButt.Press();
        EXPECT_EQ(f.WizStepI, 1);
        p.tmpOpt[1].click();
        EXPECT_EQ(entries(p.tmpSelCombo), (std::vector<std::string>{"Cards"}));
        p.tmpOpt[0].click();
        EXPECT_EQ(p.tmpSelCombo.ListCount(), 2);
        f.NextButt.Press();
        EXPECT_EQ(f.WizStepI, 2);
        EXPECT_EQ(p.FFLab[1].Caption(), txtGet(1952, 0));
        selectEntry(p.FFCombo, "Orders");
        // Without a field the step stays.
        {
            ScriptedModals inner;
            inner.expectMessage(txtGet(506, 1), vbOK);
            f.NextButt.Press();
            inner.verifyAllConsumed();
        }
        EXPECT_EQ(f.WizStepI, 2);
        selectFields(p.FFList, {"Order", "Source language", "Pages"});
        f.NextButt.Press();
        EXPECT_EQ(f.WizStepI, 3);
        selectEntry(p.tmpSelCombo, "Grouped list");
        f.NextButt.Press();
        EXPECT_EQ(f.WizStepI, 4);
        EXPECT_TRUE(p.tmpWizMorePic0.isVisibleTo(&p.tmpFrame1));
        EXPECT_FALSE(p.tmpWizMorePic1.isVisibleTo(&p.tmpFrame1));
        EXPECT_FALSE(p.tmpFCombo.isVisibleTo(&p.tmpFrame1));
        EXPECT_EQ(p.tmpGroupCombo.List(0), "");
        selectEntry(p.tmpGroupCombo, "Source language");
        // The one number field among the chosen ones is offered for a
        // sub-total (the order and the languages are texts); left unticked,
        // the report gets none.
        ASSERT_EQ(p.tmpSubTotalCombo.ListCount(), 1);
        EXPECT_EQ(p.tmpSubTotalCombo.List(0), "Pages");
        EXPECT_TRUE(p.tmpCheck[0].isEnabled());
        EXPECT_EQ(p.tmpCheck[0].Value(), 0);
        p.tmpNamText.SetText("Orders by language");
        f.FinButt.Press();
        EXPECT_FALSE(f.isVisible());
    });
    bool editorSeen = false;
    modals.expect("AreaForm", [&](QWidget& w) {
        editorSeen = true;
        static_cast<AreaForm&>(w).close();
    });
    m.mnuDesigner.Item(4).trigger();
    modals.verifyAllConsumed();
    EXPECT_TRUE(editorSeen);

    ASSERT_EQ(ReportTemplateList.count, 1);
    const ReportTemplate& made = ReportTemplateList.items[0];
    EXPECT_EQ(made.name, "Orders by language");
    EXPECT_EQ(ParGet(made.props, "formid"), std::to_string(orders));
    const int32_t group = ccValLng(ParGet(made.props, "group_by"));
    EXPECT_GT(group, 0);
    EXPECT_EQ(ParGet(made.props, "sort"), std::to_string(orders) + ";" + std::to_string(group));
    for (int s = 0; s < kRepSlotCount; ++s) EXPECT_EQ(areaOfLast(s).formId, orders) << s;
    // Three values and the group header in the record area, three titles.
    const ReportArea& record = areaOfLast(kRepSlotRecord);
    int values = 0, headers = 0;
    for (int16_t i = 0; i < record.itemCount; ++i) {
        const ReportItem& item = record.items[static_cast<size_t>(i)];
        const std::string tag = ParGet(item.props, "specname");
        EXPECT_TRUE(tag.empty() || tag == "column_data") << tag;  // the copies keep the model's keys
        if (item.kind != kRepItemData) continue;
        if (item.x == 0 && ParGet(item.props, "field") == std::to_string(group)) ++headers;
        else ++values;
    }
    EXPECT_EQ(values, 3);
    EXPECT_EQ(headers, 1);
    const ReportArea& titles = areaOfLast(kRepSlotColumnHeader);
    ASSERT_EQ(titles.itemCount, 3);
    EXPECT_EQ(ParGet(titles.items[0].props, "text"), "Order");
    EXPECT_EQ(ParGet(titles.items[2].props, "text"), "Pages");
    EXPECT_EQ(areaOfLast(kRepSlotSummary).itemCount, 0);
}

TEST_F(ReportWizardDemoTest, ThePrintWindowsFormIsPresetAndAnEmptyStyleTakesTheShortWay) {
    copyDemo("wizreport2.zqd");
    start();
    const int32_t translators = formId("Translators");
    const int32_t before = ReportTemplateList.count;
    EXPECT_TRUE(openFromPrintWindow(translators, [&](WizardForm& f, ReportPage& p) {
        EXPECT_FALSE(p.FFCombo.isEnabled());
        EXPECT_EQ(p.FFCombo.List(p.FFCombo.ListIndex()), "Translators");
        EXPECT_EQ(p.tmpFCombo.List(p.tmpFCombo.ListIndex()), "Translators");
        EXPECT_TRUE(p.TmpEditCheck.isVisibleTo(&p.tmpFrame1));
        EXPECT_EQ(p.TmpEditCheck.Value(), 0);
        f.UseWizOpt[0].click();
        f.NextButt.Press();
        EXPECT_EQ(f.WizStepI, 4);
        EXPECT_TRUE(p.tmpFCombo.isVisibleTo(&p.tmpFrame1));
        EXPECT_FALSE(p.tmpWizMorePic0.isVisibleTo(&p.tmpFrame1));
        EXPECT_FALSE(p.tmpWizMorePic1.isVisibleTo(&p.tmpFrame1));
        f.BackButt.Press();
        EXPECT_EQ(f.WizStepI, 0);
        f.NextButt.Press();
        p.tmpNamText.SetText("Blank");
        // Ticked, the report editor opens on the new style's record area.
        p.TmpEditCheck.SetValue(1);
        ScriptedModals editor;
        editor.expect("AreaForm", [&](QWidget& w) {
            auto& a = static_cast<AreaForm&>(w);
            EXPECT_EQ(a.Rep().name, "Blank");
            EXPECT_EQ(a.ArSlotNow, kRepSlotRecord);
            a.close();
        });
        f.FinButt.Press();
        editor.verifyAllConsumed();
    }));
    ASSERT_EQ(ReportTemplateList.count, before + 1);
    const ReportTemplate& made = ReportTemplateList.items[static_cast<size_t>(before)];
    EXPECT_EQ(made.name, "Blank");
    EXPECT_EQ(ParGet(made.props, "formid"), std::to_string(translators));
    EXPECT_EQ(areaOfLast(kRepSlotRecord).itemCount, 0);
}

// Finish with the style's name empty, or with the name of a style there is
// already (letter case aside), makes nothing and says why; the page stays
// for a name; a name of its own then makes the style.
TEST_F(ReportWizardDemoTest, AStyleNeedsANameOfItsOwn) {
    copyDemo("wizreport5.zqd");
    start();
    const int32_t translators = formId("Translators");
    const int32_t before = ReportTemplateList.count;
    ASSERT_GT(before, 0);
    const std::string taken = ReportTemplateList.items[0].name;
    EXPECT_TRUE(openFromPrintWindow(translators, [&](WizardForm& f, ReportPage& p) {
        f.UseWizOpt[0].click();
        f.NextButt.Press();
        ScriptedModals told;
        told.expectMessage(txtGet(9851, 4), vbOK);
        told.expectMessage(txtGet(9851, 3), vbOK);
        p.tmpNamText.SetText("   ");
        f.FinButt.Press();
        EXPECT_EQ(ReportTemplateList.count, before) << "a style without a name was made";
        QString upper = QString::fromStdString(taken).toUpper();
        p.tmpNamText.SetText(upper.toStdString());
        f.FinButt.Press();
        EXPECT_EQ(ReportTemplateList.count, before) << "a second style named " << taken << " was made";
        told.verifyAllConsumed();
        p.tmpNamText.SetText("Blank of its own");
        f.FinButt.Press();
    }));
    ASSERT_EQ(ReportTemplateList.count, before + 1);
    EXPECT_EQ(ReportTemplateList.items[static_cast<size_t>(before)].name, "Blank of its own");
}

TEST_F(ReportWizardDemoTest, FormsFromTheCardsTemplateAndNoFinishWithoutAModel) {
    copyDemo("wizreport3.zqd");
    start();
    const int32_t clients = formId("Clients");
    const int32_t before = ReportTemplateList.count;
    EXPECT_TRUE(openFromPrintWindow(clients, [&](WizardForm& f, ReportPage& p) {
        f.NextButt.Press();
        p.tmpOpt[1].click();
        f.NextButt.Press();
        EXPECT_EQ(p.FFLab[1].Caption(), txtGet(1952, 1));
        selectFields(p.FFList, {"Name", "Notes"});
        f.NextButt.Press();
        EXPECT_EQ(entries(p.tmpSelCombo), (std::vector<std::string>{"Cards"}));
        f.NextButt.Press();
        EXPECT_TRUE(p.tmpWizMorePic1.isVisibleTo(&p.tmpFrame1));
        EXPECT_FALSE(p.tmpWizMorePic0.isVisibleTo(&p.tmpFrame1));
        p.tmpColCombo.SetListIndex(1);
        f.FinButt.Press();
    }));
    ASSERT_EQ(ReportTemplateList.count, before + 1);
    const ReportTemplate& made = ReportTemplateList.items[static_cast<size_t>(before)];
    EXPECT_EQ(ParGet(made.props, "col_n"), "1");
    const ReportArea& record = areaOfLast(kRepSlotRecord);
    ASSERT_EQ(record.itemCount, 5);  // the box, two captions, two values
    EXPECT_EQ(ParGet(record.items[1].props, "text"), "Name:");
    EXPECT_EQ(record.items[4].height, 2000);  // the notes are multi-line

    // A template list that is empty: Next from the model step is refused.
    const int32_t count = ReportTemplateList.count;
    EXPECT_FALSE(openFromPrintWindow(clients, [&](WizardForm& f, ReportPage& p) {
        f.NextButt.Press();
        f.NextButt.Press();
        selectFields(p.FFList, {"Name"});
        f.NextButt.Press();
        p.tmpSelCombo.Clear();
        ScriptedModals inner;
        inner.expectMessage(txtGet(1951, 4), vbOK);
        f.NextButt.Press();
        inner.verifyAllConsumed();
        EXPECT_EQ(f.WizStepI, 3);
        f.CancelButt.Press();
    }));
    EXPECT_EQ(ReportTemplateList.count, count);
}

TEST_F(ReportWizardDemoTest, ATemplateThatCannotBeImportedChangesNothing) {
    copyDemo("wizreport4.zqd");
    start();
    const auto reports = ReportTemplateList;
    const auto areas = ReportAreaList;
    ReportStyleChoice c;
    c.formId = formId("Clients");
    c.fields = {{FormsTable[1].elements[0].id, "Name"}};
    c.name = "Never";
    c.templateId = 9999;  // not in templates.dat
    EXPECT_FALSE(wzMakeReportStyle(c, wzTemplateDatabasePath()));
    EXPECT_EQ(ReportTemplateList.count, reports.count);
    EXPECT_EQ(ReportAreaList.count, areas.count);
    for (int32_t i = 0; i < reports.count; ++i)
        EXPECT_EQ(ReportTemplateList.items[static_cast<size_t>(i)], reports.items[static_cast<size_t>(i)]);
}

}  // namespace
}  // namespace kzmtest
