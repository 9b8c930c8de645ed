// A user's import from another database through the real main window:
// Import ▸ "From another database..." opens the import page, button 0
// chooses the source (file dialog, then No to the backup question), button
// 1 picks the source's Projects form, button 8 item 8 copies the Archive
// folder tree under Orders, button 2 copies the Clients folder with its
// records under the main folder; closing the page leaves the new form last and
// the tree in place, and both are there after the database is opened again.
#include <QFileDialog>

#include <gtest/gtest.h>

#include "core/recorder.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/selectfield.h"
#include "import/importpage.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/importmaps.h"
#include "persist/model.h"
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
        EXPECT_FALSE(page.ImportButt[4].isEnabled()) << "not wired in this version";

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
