// Acceptance check of an import from another database as a user makes it:
// File > Import > "From another database..." opens the import page; its
// Choose button's file dialog picks a second database (made by the test
// from a copy of the demo: a new form Projects and a folder tree Archive >
// Y2025 > Q1), No answers the backup question, the forms button picks
// Projects, the other-objects button copies the Archive tree under Orders
// through the folder chooser, and the wizard's Finish ends the import. The new form is
// the last of the forms and the tree is in the folder tree, also after the
// database is opened again. See docs/acceptance.md.
#include <QFile>

#include <gtest/gtest.h>

#include "harness.h"
#include "import/importpage.h"
#include "import/source.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/model.h"
#include "records/folderops.h"
#include "responder.h"
#include "steps.h"
#include "wizards/wizform.h"

namespace {

using acc::click;
using acc::pickFolder;
using acc::pickKey;
using acc::pressButton;
using acc::idle;
using acc::shot;
using acc::typeFileName;

// The second database: a copy of the open one with a form and a folder
// tree of its own, written through the import's switch (the program holds
// one database at a time).
bool makeSource(const QString& path, int32_t& projectsId) {
    if (!neSaveAll()) return false;
    QFile::remove(path);
    if (!QFile::copy(DbPath, path)) return false;
    if (!ieOpenSource(path)) return false;
    // A form of the Translators' elements under a new id and name.
    const bool made = Head.formCount < 256;
    if (made) {
        const int32_t id = Head.nextFormId++;
        FormsTable[static_cast<size_t>(++Head.formCount)] = FormsTable[2];
        FormRec& projects = FormsTable[static_cast<size_t>(Head.formCount)];
        projects.id = id;
        projects.name = "Projects";
        projectsId = id;
    }
    std::string archive = "Archive", year = "Y2025", quarter = "Q1";
    const int32_t a = adNewFolder(kMainFolderId, -1, 0, archive, -1, "");
    const int32_t y = a > 0 ? adNewFolder(a, -1, 0, year, -1, "") : -1;
    const int32_t q = y > 0 ? adNewFolder(y, -1, 0, quarter, -1, "") : -1;
    // Written as the source's own program writes it.
    ImportSourceOpen = false;
    neSaveHead(Head);
    neSaveForms();
    ImportSourceOpen = true;
    ieCloseSource();
    return made && q > 0;
}

int32_t childNamed(int32_t parent, const std::string& name) {
    FolderRec f;
    neLoadFolder(parent, f, false, true);
    for (int32_t i = 0; i < f.subfolderCount; ++i) {
        FolderRec sub;
        neLoadFolder(f.subfolderIds[static_cast<size_t>(i)], sub, false, true);
        if (sub.name == name) return sub.id;
    }
    return -1;
}

TEST(Accept, ImportFormAndFolderTreeFromAnotherDatabase) {
    acc::mainWindow();
    const QString source = acc::runPaths().home + "/other.zqd";
    int32_t projectsId = -1;
    ASSERT_TRUE(makeSource(source, projectsId));
    // The main window showed the folders made in the source as they were
    // made: open the database again as a user would see it.
    const QString working = DbPath;
    neLoadDB(working, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    idle();
    const int32_t forms = Head.formCount;
    ASSERT_GT(childNamed(kMainFolderId, "Orders"), 0);
    ASSERT_EQ(childNamed(kMainFolderId, "Archive"), -1);

    QAction* item = acc::menuItem({QStringLiteral("File"), QStringLiteral("Import"),
                                   QStringLiteral("From another database of this program...")});
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    {
        acc::PathResponder path({kWizardObjectName});
        path.expect(kWizardObjectName, [&](QWidget& w) {
            auto& wizard = static_cast<WizardForm&>(w);
            ImportPage& page = ieImportPage();
            idle();
            shot("import-page-opened");
            EXPECT_TRUE(ACC_EVENTUALLY(!page.ImportButt[1].isEnabled()));
            click(page.ImportButt[0]);
            idle();
            shot("import-page-source");
            EXPECT_EQ(page.ImportDBText.Text(), source.toStdString());
            ASSERT_TRUE(ACC_EVENTUALLY(page.ImportButt[1].isEnabled()));
            click(page.ImportButt[1]);
            idle();
            click(page.ImportButt[8]);
            idle();
            shot("import-page-done");
            click(wizard.FinButt);
        });
        typeFileName(path, source, "import-page-file-dialog");
        // No: the import starts without a backup.
        pressButton(path, QStringLiteral("No"), "import-page-backup-question");
        pickKey(path, "ffff" + std::to_string(projectsId), "import-page-form-pick");
        pressButton(path, QStringLiteral("OK"), "import-page-form-imported");
        pickKey(path, "ffff8", "import-page-other-objects");
        pickFolder(path, "Archive", "import-page-source-folder");
        pickFolder(path, "Orders", "import-page-target-folder");
        item->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(Head.formCount, forms + 1);
        EXPECT_EQ(FormsTable[static_cast<size_t>(Head.formCount)].name, "Projects");
        const int32_t archive = childNamed(childNamed(kMainFolderId, "Orders"), "Archive");
        ASSERT_GT(archive, 0);
        EXPECT_GT(childNamed(childNamed(archive, "Y2025"), "Q1"), 0);
    };
    check("after the import");
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Orders")));
    idle();
    shot("import-page-tree");

    const QString db = DbPath;
    neLoadDB(db, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    idle();
    check("after reopening");
}

}  // namespace
