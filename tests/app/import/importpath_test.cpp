// A user's import from another database through the real main window:
// Import ▸ "From another database..." opens the import page, button 0
// chooses the source (file dialog, then No to the backup question), button
// 1 picks the source's Projects form, button 8 item 8 copies the Archive
// folder tree under Orders, button 2 copies the Clients folder with its
// records under the main folder, button 3 brings a query, button 4 a report
// style, button 5 a timer and button 8 item 0 the tool bar (drawn again);
// closing the page leaves the new form last and the tree in place, and all
// are there after the database is opened again.
#include <QFileDialog>

#include <gtest/gtest.h>

#include "core/recorder.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/selectfield.h"
#include "import/importpage.h"
#include "mainwin/mainform.h"
#include "mainwin/toolbars.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/importmaps.h"
#include "persist/model.h"
#include "records/modeltables.h"
#include "records/queries.h"
#include "records/rulesets.h"
#include "reports/repmodel.h"
#include "views/viewstate.h"
#include "source_fixture.h"
#include "ui/dialogs.h"
#include "wizards/wizform.h"

namespace {

using kzmtest::formAt;
using kzmtest::SourceTest;

class ImportFromDatabaseTest : public SourceTest {
protected:
    void pickInList(const std::string& key) {
        modals.expect("SelectFieldForm", [key](QWidget& d) {
            auto& f = static_cast<SelectFieldForm&>(d);
            f.lv1.Select(f.lv1.IndexOfKey(key));
            f.OkButt.Press();
        });
    }
};

TEST_F(ImportFromDatabaseTest, AFormAndAFolderTreeComeOverAndStayAfterReopening) {
    // The source gets a query, a report style, a timer and a tool bar of
    // its own: ids the target does not use.
    ASSERT_TRUE(neCloseDB());
    neLoadDB(source_, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    const int32_t queryId = Head.nextQueryId;
    {
        QueryRec q;
        q.id = queryId;
        q.name = "Imported query";
        q.formId = FormsTable[1].id;
        q.ruleSetId = frNewRuleSet(q.formId);
        Head.queries[static_cast<size_t>(Head.queryCount++)] = q;
        Head.nextQueryId = queryId + 1;
    }
    const int32_t styleAt = repNewFormReport(FormsTable[1].id, "Imported style");
    const int32_t styleId = ReportTemplateList.items[static_cast<size_t>(styleAt)].id;
    const int32_t timerId = frNewTimer();
    ASSERT_GT(timerId, 0);
    TimerList.items[static_cast<size_t>(TimerList.count - 1)].name = "Imported timer";
    Head.toolbar.count = 1;
    Head.toolbar.buttons[0] = ToolbarButton{};
    Head.toolbar.buttons[0].caption = "Imported button";
    Head.toolbar.buttons[0].icon = "<ico>srcstar";
    ASSERT_TRUE(neSaveAll());
    ASSERT_TRUE(neCloseDB());
    neLoadDB(target_, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    const int16_t queries = Head.queryCount;
    const int32_t reports = ReportTemplateList.count;
    const int16_t timers = TimerList.count;

    MainForm& m = mwMainForm();
    const int32_t forms = Head.formCount;
    const int32_t orders = folderAt("Orders");
    ASSERT_GT(orders, 0);
    const int32_t clients = folderAt("Clients");
    FolderRec clientsFolder;
    neLoadFolder(clients, clientsFolder, false, true);
    ASSERT_EQ(formAt("Projects"), -1);
    ASSERT_TRUE(m.mnuIm2.Item(0).isEnabled());

    bool shown = false;
    modals.expect(kWizardObjectName, [&](QWidget& d) {
        shown = true;
        ImportPage& page = ieImportPage();
        EXPECT_TRUE(page.ImportDBText.Text().empty());
        EXPECT_FALSE(page.ImportButt[1].isEnabled());
        EXPECT_FALSE(page.ImportButt[8].isEnabled());

        modals.expect(kOpenDialogObjectName, [&](QWidget& f) {
            static_cast<QFileDialog&>(f).selectFile(source_);
            static_cast<QDialog&>(f).accept();
        });
        box().expect(txtGet(527, 0), vbNo);
        page.ImportButt[0].Press();
        EXPECT_EQ(page.ImportDBText.Text(), source_.toStdString());
        EXPECT_TRUE(page.ImportStarted);
        EXPECT_TRUE(page.ImportButt[1].isEnabled());
        EXPECT_TRUE(page.ImportButt[8].isEnabled());
        EXPECT_TRUE(page.ImportButt[2].isEnabled());
        EXPECT_TRUE(page.ImportButt[3].isEnabled());
        for (int i = 4; i <= 7; ++i) EXPECT_TRUE(page.ImportButt[i].isEnabled()) << i;

        pickInList("ffff" + std::to_string(sourceProjectsId_));
        page.ImportButt[1].Press();
        EXPECT_EQ(Head.formCount, forms + 1);

        pickInList("ffff8");
        answerFolder(sourceArchiveId_);
        answerFolder(orders);
        page.ImportButt[8].Press();

        // Button 2, mode "root": the source's Clients with its records in a
        // new folder under the main folder, shown in the main window.
        pickInList("ffff0");
        answerFolder(clients);
        answerFolder(kMainFolderId);
        page.ImportButt[2].Press();
        EXPECT_EQ(RootNow.id, txtIdMapGet(ImportIdMaps.FolderIdMap, clients));

        // Buttons 3, 4 and 5: the source's query, report style and timer.
        pickInList("ffff" + std::to_string(queryId));
        page.ImportButt[3].Press();
        EXPECT_EQ(Head.queryCount, queries + 1);
        pickInList("ffff" + std::to_string(styleId));
        page.ImportButt[4].Press();
        EXPECT_EQ(ReportTemplateList.count, reports + 1);
        pickInList("ffff" + std::to_string(timerId));
        page.ImportButt[5].Press();
        EXPECT_EQ(TimerList.count, timers + 1);
        // Button 8, item 0: the tool bar, drawn on the main window.
        pickInList("ffff0");
        box().expect(txtGet(1827, 0), vbYes);
        ToolbarButtonPlace[0][0].width = 0;
        page.ImportButt[8].Press();
        EXPECT_EQ(UserToolbars[kUserToolbarMain].buttons[0].caption, "Imported button");
        EXPECT_GT(ToolbarButtonPlace[0][0].width, 0) << "drawn";

        auto& wizard = static_cast<WizardForm&>(d);
        EXPECT_TRUE(page.isVisibleTo(&wizard)) << "the page is the wizard's frame";
        EXPECT_EQ(wizard.windowTitle().toStdString(), txtGet(1910, 14));
        wizard.FinButt.Press();
    });
    m.mnuIm2.Item(0).trigger();
    ASSERT_TRUE(shown);
    ASSERT_NE(wzSharedForm(), nullptr);
    EXPECT_FALSE(wzSharedForm()->isVisible());
    EXPECT_FALSE(UpdateRecorder.recording);

    const int32_t copiedClients = txtIdMapGet(ImportIdMaps.FolderIdMap, clients);
    ASSERT_GT(copiedClients, 0);
    ASSERT_NE(copiedClients, clients);
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(Head.formCount, forms + 1);
        const FormRec& last = FormsTable[static_cast<size_t>(Head.formCount)];
        EXPECT_EQ(last.name, "Projects");
        EXPECT_EQ(last.id, sourceProjectsId_) << "the imported id was free";
        EXPECT_GT(folderAt("Orders/Archive/Y2025/Q1"), 0);
        FolderRec copied;
        neLoadFolder(copiedClients, copied, false, true);
        EXPECT_EQ(copied.name, "Clients");
        EXPECT_EQ(copied.recordCount, clientsFolder.recordCount);
        EXPECT_EQ(DbPath, target_);
        EXPECT_GE(adQueryIndexById(queryId, true), 0);
        ASSERT_EQ(ReportTemplateList.count, reports + 1);
        EXPECT_EQ(ReportTemplateList.items[static_cast<size_t>(reports)].name, "Imported style");
        ASSERT_EQ(TimerList.count, timers + 1);
        EXPECT_EQ(TimerList.items[static_cast<size_t>(timers)].name, "Imported timer");
        ASSERT_EQ(Head.toolbar.count, 1);
        EXPECT_EQ(Head.toolbar.buttons[0].caption, "Imported button");
    };
    check("after the import");
    const int32_t archive = folderAt("Orders/Archive");
    EXPECT_EQ(txtIdMapGet(ImportIdMaps.FolderIdMap, sourceArchiveId_), archive);

    ASSERT_TRUE(neCloseDB());
    neLoadDB(target_, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    check("after reopening");
}

}  // namespace
