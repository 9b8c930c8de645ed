// Importing report styles from the source of source_fixture.h, which the
// tests give a style of their own first: one style added or replacing the
// same style, and the whole report model.
#include <gtest/gtest.h>

#include "core/idmap.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/inputdlg.h"
#include "dialogs/menuicons.h"
#include "dialogs/selectfield.h"
#include "import/formimport.h"
#include "import/reportimport.h"
#include "import/source.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/importmaps.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/picimport.h"
#include "reports/repmodel.h"
#include "source_fixture.h"
#include "ui/dialogs.h"

namespace {

using kzmtest::formAt;
using kzmtest::SourceTest;

// A form id of no form anywhere that the tests map to Translators.
constexpr int32_t kStrayForm = 777;

// Each test starts with the target database open and the source closed on disk, holding two styles
// made in SetUp: one for a form the target also has, one for a form it lacks. The ids of both are
// kept in members, because the source's model is gone from memory once the target is loaded.
class ReportImportTest : public SourceTest {
protected:
    void SetUp() override {
        SourceTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before its databases are used.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(neCloseDB());
        neLoadDB(source_, 0, "", "");
        ASSERT_FALSE(NoDatabaseOpen);
        // The source's own style for Customers: its record area holds a
        // picture item and three items naming forms.
        glAddPictureEl(imageFile("logo.bmp", Qt::blue), "<pic>srclogo", "Logo");
        // The call returns an index into ReportTemplateList, not an id; the id is read from the
        // entry itself.
        const int32_t r = repNewFormReport(FormsTable[1].id, "Customer sheet");
        ReportTemplate& rep = ReportTemplateList.items[static_cast<size_t>(r)];
        newStyleId_ = rep.id;
        ReportArea& record = ReportAreaList.items[static_cast<size_t>(*repAreaIndex(rep.areaIds[0]))];
        record.name = "Customer rows";
        for (int i = 0; i < 4; ++i) {
            // The item is created at index i and the count is raised separately. Both steps are
            // needed for the four items that the tests later find in itemCount.
            repNewItem(record, i);
            ++record.itemCount;
        }
        ParSet(record.items[0].props, "pic", "<pic>srclogo");
        // The three form ids cover the three outcomes of mapping: 0 names no form and stays 0, the
        // Projects id has no counterpart in the target and stays as it is, and 777 is mapped to
        // the id of Translators.
        ParSet(record.items[1].props, "ts_form_id", "0");
        ParSet(record.items[2].props, "ts_form_id", std::to_string(sourceProjectsId_));
        ParSet(record.items[3].props, "ts_form_id", std::to_string(kStrayForm));
        // A style of the source's Projects form, which the target lacks.
        projectsStyleId_ = ReportTemplateList.items[static_cast<size_t>(repNewFormReport(sourceProjectsId_, "Plan"))].id;
        // Counted after both styles are added, so the whole-model test can expect exactly one
        // fewer: the Projects style is the one dropped.
        sourceReports_ = ReportTemplateList.count;
        // The styles exist only in the open model until saved, and the importer is later given
        // just the path of this database.
        ASSERT_TRUE(neSaveAll());
        ASSERT_TRUE(neCloseDB());
        neLoadDB(target_, 0, "", "");
        ASSERT_FALSE(NoDatabaseOpen);
        ASSERT_GT(ReportTemplateList.count, 0) << "the demo has report styles";
        ieMapFormsBySignature(source_.toStdString());
        // Must follow the loading of the target, since translatorsId() reads whichever FormsTable
        // is open.
        txtIdMapSet(ImportIdMaps.FormIdMap, kStrayForm, translatorsId());
    }
    static int32_t translatorsId() { return FormsTable[static_cast<size_t>(formAt("Translators"))].id; }
    // Queues the answer to one InputForm, so it must be called before the import that opens it.
    // Option -1 presses Cancel; 0 and up checks that option and presses OK. The table's -2 must
    // not be passed, as it would become a huge index.
    void answerTwoOptions(int option) {
        modals.expect("InputForm", [option](QWidget& d) {
            auto& f = static_cast<InputForm&>(d);
            if (option == -1) {
                f.CancelButt.Press();
                return;
            }
            f.TValOpt[static_cast<size_t>(option)]->setChecked(true);
            f.OkButt.Press();
        });
    }
    // The slot's area id must exist in ReportAreaList, because the optional index is dereferenced
    // unchecked.
    static const ReportArea& area(const ReportTemplate& rep, int slot) {
        return ReportAreaList.items[static_cast<size_t>(*repAreaIndex(rep.areaIds[static_cast<size_t>(slot)]))];
    }
    int32_t newStyleId_ = 0;
    int32_t projectsStyleId_ = 0;
    int32_t sourceReports_ = 0;
};

TEST_F(ReportImportTest, AStyleIsAddedOrReplacesTheSameStyleAsAnswered) {
    const std::string path = source_.toStdString();
    // The demo's first style has the same id and areas in both databases.
    const ReportTemplate demo = ReportTemplateList.items[0];
    struct Case {
        const char* name;
        int32_t style;
        bool silent;
        int option;  // -2: no question expected
        bool added;
    };
    // The cases share one database and build on each other: after all four, three styles and 3 x 6
    // = 18 areas have been added. Added copies get new ids, so the first style remains the one
    // that is matched.
    const Case cases[] = {
        {"cancel adds", demo.id, false, -1, true},
        {"option 0 adds", demo.id, false, 0, true},
        {"option 1 replaces in place", demo.id, false, 1, false},
        {"silent adds without asking", demo.id, true, -2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t reports = ReportTemplateList.count;
        const int32_t areas = ReportAreaList.count;
        // The changed name tells the two outcomes apart: adding leaves it alone, while replacing
        // brings back the name from the source.
        ReportTemplateList.items[0].name = "changed here";
        if (c.option != -2) answerTwoOptions(c.option);
        EXPECT_TRUE(ieImportReportStyles(path, c.style, false, c.silent));
        EXPECT_EQ(ReportTemplateList.count, reports + (c.added ? 1 : 0));
        EXPECT_EQ(ReportAreaList.count, areas + (c.added ? kRepSlotCount : 0));
        EXPECT_EQ(ReportTemplateList.items[0].name, c.added ? "changed here" : demo.name);
        // Holds in both outcomes, since a replacement keeps the area ids already in use.
        EXPECT_EQ(ReportTemplateList.items[0].areaIds, demo.areaIds);
        if (!c.added) continue;
        // The new style is last, its six areas the last six in slot order.
        const ReportTemplate& last = ReportTemplateList.items[static_cast<size_t>(ReportTemplateList.count - 1)];
        EXPECT_EQ(last.name, demo.name);
        EXPECT_NE(last.id, demo.id);
        for (int slot = 0; slot < kRepSlotCount; ++slot) {
            const ReportArea& a = ReportAreaList.items[static_cast<size_t>(ReportAreaList.count - kRepSlotCount + slot)];
            EXPECT_EQ(last.areaIds[static_cast<size_t>(slot)], a.id);
            EXPECT_EQ(a.formId, ParGetNum(last.props, "formid"));
        }
    }
}

TEST_F(ReportImportTest, AnAddedStyleTakesItsFormItsPicturesAndMappedFormIds) {
    // The target has a style of the same id but other areas: added
    // without a question.
    repAppendArea();
    const int32_t mine = repNewFormReport(FormsTable[1].id, "Mine");
    // Without equal ids there would be no clash, and the test would not show that differing areas
    // lead to a plain add.
    ASSERT_EQ(ReportTemplateList.items[static_cast<size_t>(mine)].id, newStyleId_);
    // Makes sure that the picture found after the import came with the style.
    ASSERT_FALSE(suPictureExists("<pic>srclogo"));
    EXPECT_TRUE(ieImportReportStyles(source_.toStdString(), newStyleId_, false, false));
    const ReportTemplate& last = ReportTemplateList.items[static_cast<size_t>(ReportTemplateList.count - 1)];
    EXPECT_EQ(last.name, "Customer sheet");
    EXPECT_GT(last.id, newStyleId_);
    EXPECT_EQ(ParGetNum(last.props, "formid"), FormsTable[1].id);
    const ReportArea& record = area(last, kRepSlotRecord);
    EXPECT_EQ(record.name, "Customer rows");
    ASSERT_EQ(record.itemCount, 4);
    EXPECT_EQ(ParGet(record.items[1].props, "ts_form_id"), "0");
    EXPECT_EQ(ParGetNum(record.items[2].props, "ts_form_id"), sourceProjectsId_) << "unmapped ids stay";
    EXPECT_EQ(ParGetNum(record.items[3].props, "ts_form_id"), translatorsId());
    EXPECT_TRUE(suPictureExists("<pic>srclogo"));

    // The wizard's way: no form check, silent; form id 0.
    EXPECT_TRUE(ieImportReportStyles(source_.toStdString(), projectsStyleId_, true, true));
    const ReportTemplate& plan = ReportTemplateList.items[static_cast<size_t>(ReportTemplateList.count - 1)];
    EXPECT_EQ(plan.name, "Plan");
    EXPECT_EQ(area(plan, kRepSlotRecord).formId, 0);
}

TEST_F(ReportImportTest, AStyleOfAFormNotImportedWarnsAndPickCancelChangesNothing) {
    // Full copies of both lists, so that any change to an existing style or area shows, not just a
    // changed count.
    const auto reports = ReportTemplateList;
    const auto areas = ReportAreaList;
    box().expect(txtGet(1830, 0), vbOK);
    EXPECT_FALSE(ieImportReportStyles(source_.toStdString(), projectsStyleId_, false, false));
    // Style -1 names no style, so the import asks for one in SelectFieldForm; cancelling there
    // makes it return false.
    modals.expect("SelectFieldForm", [](QWidget& d) { static_cast<SelectFieldForm&>(d).CancelButt.Press(); });
    EXPECT_FALSE(ieImportReportStyles(source_.toStdString(), -1, false, false));
    EXPECT_EQ(ReportTemplateList, reports);
    EXPECT_EQ(ReportAreaList, areas);
    EXPECT_FALSE(suPictureExists("<pic>srclogo"));
}

TEST_F(ReportImportTest, ThePrintingModelIsReplacedWithoutStylesOfMissingForms) {
    const auto reports = ReportTemplateList;
    box().expect(txtGet(338, 0), vbNo);
    // Reset so that wasOpen can only be true if the refused import set it.
    SavedDatabase = {};
    ieImportAllPrinting(source_.toStdString(), false);
    EXPECT_EQ(ReportTemplateList, reports);
    EXPECT_FALSE(SavedDatabase.wasOpen) << "the source was not opened";

    box().expect(txtGet(338, 0), vbYes);
    ieImportAllPrinting(source_.toStdString(), false);
    // Run twice, on the model in memory and again after the target is reloaded. The test itself
    // saves nothing in between, so the second run shows that the imported model reached the disk.
    auto check = [&] {
        EXPECT_EQ(ReportTemplateList.count, sourceReports_ - 1) << "the Projects style is gone";
        EXPECT_EQ(repReportIndex(projectsStyleId_, true), -1);
        // Unlike a single added style, which gets a new id when its own is taken, a style keeps
        // its source id when the whole model is replaced.
        EXPECT_GE(repReportIndex(newStyleId_, true), 0);
        for (int32_t r = 0; r < ReportTemplateList.count; ++r) {
            const ReportTemplate& rep = ReportTemplateList.items[static_cast<size_t>(r)];
            EXPECT_TRUE(neFormExists(ParGetNum(rep.props, "formid"))) << rep.name;
            // Every area id of a remaining style must still resolve, so dropping the Projects
            // style may not take areas that others use.
            for (const int32_t id : rep.areaIds) EXPECT_TRUE(repAreaIndex(id).has_value()) << rep.name;
        }
        EXPECT_TRUE(suPictureExists("<pic>srclogo"));
    };
    check();
    ASSERT_TRUE(neCloseDB());
    neLoadDB(target_, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    check();
}

}  // namespace
