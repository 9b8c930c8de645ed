// The report model inside persistence: the tables written with the head
// and read back equal, and the oldest heads upgraded through the model's
// registered routines (each form turned into a report whose record area
// is built from the form, every sheet stacked by the design height).
#include "persist/records.h"

#include <gtest/gtest.h>

#include "core/fonttext.h"
#include "core/partext.h"
#include "dialogs/options.h"
#include "dialogs/targets.h"
#include "persist/dbupgrade.h"
#include "persist/head.h"
#include "persist/headhooks.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist_fixture.h"
#include "reports/install.h"
#include "reports/repmodel.h"
#include "ui/printer.h"

namespace {

class ReportPersistTest : public kzmtest::PersistDbTest {
protected:
    void SetUp() override {
        PersistDbTest::SetUp();
        prnSetPrinterListSource([] { return QStringList(); });
        lookupHooksReset();
        upgradeHooksReset();
        headHooksReset();
        lookupHooks().databaseReady = [] { return true; };
        repInstallHooks();
        ProgramOptions.areafont = FontRec{"Arial", 10, false, false};
        ASSERT_EQ(createEl(std::string(4, '\0')), 2);  // the forms element
    }
    void TearDown() override {
        lookupHooksReset();
        upgradeHooksReset();
        headHooksReset();
        dialogTargetsReset();
        prnSetPrinterListSource({});
        PersistDbTest::TearDown();
    }
};

TEST_F(ReportPersistTest, TheTablesComeBackThroughTheHead) {
    Head.formCount = 1;
    FormsTable[1].id = 7;
    headHooks().reportResetModel();
    repNewFormReport(7, "Invoices");
    repAppendReport();
    ReportArea& area = ReportAreaList.items[0];
    for (int32_t i = 0; i < 3; ++i) {
        repNewItem(area, area.itemCount);
        ++area.itemCount;
    }
    area.items[1].kind = 3;
    ParSet(area.items[1].props, "spec", "1");
    repDeleteItem(area, 0);
    auto trimmed = [] {
        auto areas = ReportAreaList;
        areas.items.resize(static_cast<size_t>(areas.count));
        for (ReportArea& a : areas.items) a.items.resize(static_cast<size_t>(a.itemCount));
        auto reports = ReportTemplateList;
        reports.items.resize(static_cast<size_t>(reports.count));
        return std::make_pair(areas, reports);
    };
    const auto before = trimmed();
    neSaveHead(Head);
    ReportAreaList = {};
    ReportTemplateList = {};
    ASSERT_TRUE(neLoadHead(Head));
    const auto after = trimmed();
    EXPECT_EQ(after.first, before.first);
    EXPECT_EQ(after.second, before.second);
    EXPECT_EQ(ReportAreaList.nextId, 8);
    EXPECT_EQ(ReportTemplateList.nextId, 4);
}

TEST_F(ReportPersistTest, OldHeadsGetReportsBuiltFromTheirForms) {
    HeadVersion = kHeadVersionFirst;
    headHooks().reportResetModel();
    Head.formCount = 1;
    FormRec& form = FormsTable[1];
    form.id = 10;
    form.designWidth = 4000;
    form.designHeight = 5000;
    form.sheets.resize(2);
    form.sheets[0].id = 1;
    form.sheets[1].id = 2;
    form.sheetCount = 2;
    form.elements.resize(2);
    form.elements[0].id = 1;
    form.elements[0].sheetId = 1;
    form.elements[0].kind = ekText;
    form.elements[0].top = 100;
    form.elements[1].id = 2;
    form.elements[1].sheetId = 2;
    form.elements[1].kind = ekLabel;
    form.elements[1].name = "Caption";
    form.elements[1].top = 100;
    form.elementCount = 2;

    neUpgradeIcons();

    ASSERT_EQ(ReportTemplateList.count, 1);
    const ReportTemplate& rep = ReportTemplateList.items[0];
    EXPECT_EQ(rep.id, 2);
    EXPECT_EQ(ParGet(rep.props, "formid"), "10");
    EXPECT_EQ(ParGet(rep.props, "width"), "10000");
    // The built area (id 2) and the report's six; the slot-0 area the
    // report was made with is left for the later upgrade to remove.
    ASSERT_EQ(ReportAreaList.count, 7);
    EXPECT_EQ(rep.areaIds, (std::array<int32_t, 6>{2, 4, 5, 6, 7, 8}));
    const auto index = repAreaIndex(rep.areaIds[0]);
    ASSERT_TRUE(index.has_value());
    const ReportArea& area = ReportAreaList.items[static_cast<size_t>(*index)];
    EXPECT_EQ(area.formId, 10);
    EXPECT_EQ(area.size, 5000);
    ASSERT_EQ(area.itemCount, 2);
    EXPECT_EQ(area.items[0].kind, 1);
    EXPECT_EQ(area.items[0].y, 100);
    EXPECT_EQ(area.items[1].kind, 0);
    EXPECT_EQ(ParGet(area.items[1].props, "text"), "Caption");
    EXPECT_EQ(area.items[1].y, 5100);  // the second sheet, one design height down
    EXPECT_EQ(ParGet(area.items[1].props, "font"), suFontToText(form.elements[1].font));
    // Every slot has an area of its own.
    for (const int32_t id : rep.areaIds) EXPECT_TRUE(repAreaIndex(id).has_value()) << id;
}

}  // namespace
