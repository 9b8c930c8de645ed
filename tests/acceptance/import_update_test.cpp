// Acceptance check of an import saved as an update package and replayed, as
// a user does it: File > Import > "From another database..." opens the
// import page; a copy of the working database is chosen, its Clients
// records go into a new folder under Orders; the save button shows the
// update page (a title typed, OK) and the save dialog (a new file), and
// Finish ends the import. Then a fresh copy of the database taken before
// the import is opened, File > Update picks the package, Yes applies it,
// and the fresh copy holds the same new folder with the same records. The
// first Clients record links to the second one: in both databases the
// imported first record links to the imported second one, not to the
// original. See docs/acceptance.md.
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/partext.h"
#include "harness.h"
#include "import/importpage.h"
#include "import/source.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/relations.h"
#include "persist/rellinks.h"
#include "props/optionsform.h"
#include "responder.h"
#include "steps.h"
#include "ui/dialogs.h"
#include "wizards/wizform.h"

namespace {

using acc::click;
using acc::pickFolder;
using acc::pickKey;
using acc::pressButton;
using acc::idle;
using acc::shot;
using acc::typeFileName;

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

// The record count of Orders/Clients; -1 when there is no such folder.
int32_t importedRecords() {
    const int32_t folder = childNamed(childNamed(kMainFolderId, "Orders"), "Clients");
    if (folder < 1) return -1;
    FolderRec f;
    neLoadFolder(folder, f, false, true);
    return f.recordCount;
}

// The related ids (relation number 0, the Clients form) of record id.
std::vector<int32_t> linksOf(int32_t id) {
    RecordRec r;
    neLoadAdRec(id, r, true, true);
    int32_t count = 0;
    std::vector<int32_t> ids;
    neGetRelatedIds(r, FormsTable[1].id, count, ids, 0, true);
    ids.resize(static_cast<size_t>(std::max(count, 0)));
    return ids;
}

// The imported copy of the first Clients record links to the copy of the
// second one, inside Orders/Clients.
void expectLinkFixed(int32_t original, const char* when) {
    SCOPED_TRACE(when);
    FolderRec f;
    neLoadFolder(childNamed(childNamed(kMainFolderId, "Orders"), "Clients"), f, false, true);
    ASSERT_GE(f.recordCount, 2);
    std::vector<int32_t> links;
    for (int32_t i = 0; i < f.recordCount && links.empty(); ++i) links = linksOf(f.recordIds[static_cast<size_t>(i)]);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_NE(links[0], original);
    const auto end = f.recordIds.begin() + f.recordCount;
    const bool imported = std::find(f.recordIds.begin(), end, links[0]) != end;
    EXPECT_TRUE(imported) << "the link " << links[0] << " names an imported record";
}

TEST(Accept, ImportSavedAsAnUpdatePackageAndReplayed) {
    acc::mainWindow();
    FolderRec clients;
    neLoadFolder(childNamed(kMainFolderId, "Clients"), clients, false, true);
    ASSERT_GE(clients.recordCount, 2);
    const int32_t linked = clients.recordIds[1];
    {
        RecordRec first;
        neLoadAdRec(clients.recordIds[0], first, true, true);
        ASSERT_TRUE(neRelLinkAdd(first, linked, 0, FormsTable[1].id));
        int32_t user = -1;
        neWriteRecord(first, user);
    }
    ASSERT_EQ(linksOf(clients.recordIds[0]), std::vector<int32_t>{linked});
    ASSERT_TRUE(neSaveAll());
    const QString home = acc::runPaths().home;
    const QString source = home + "/update-source.zqd";
    const QString fresh = home + "/update-fresh.zqd";
    const QString package = home + "/update-package.zqd";
    for (const QString& f : {source, fresh, package}) QFile::remove(f);
    ASSERT_TRUE(QFile::copy(DbPath, source));
    ASSERT_TRUE(QFile::copy(DbPath, fresh));
    ASSERT_EQ(importedRecords(), -1);
    const QString working = DbPath;

    QAction* item = acc::menuItem({QStringLiteral("File"), QStringLiteral("Import"),
                                   QStringLiteral("From another database of this program...")});
    ASSERT_NE(item, nullptr);
    {
        acc::PathResponder path({kWizardObjectName});
        path.expect(kWizardObjectName, [&](QWidget& w) {
            auto& wizard = static_cast<WizardForm&>(w);
            ImportPage& page = ieImportPage();
            idle();
            EXPECT_TRUE(ACC_EVENTUALLY(!page.ImportSaveButt.isEnabled())) << "nothing to save before an import";
            click(page.ImportButt[0]);
            idle();
            click(page.ImportButt[2]);
            idle();
            ASSERT_TRUE(ACC_EVENTUALLY(page.ImportSaveButt.isEnabled()));
            shot("import-update-page");
            click(page.ImportSaveButt);
            idle();
            click(wizard.FinButt);
        });
        typeFileName(path, source);
        pressButton(path, QStringLiteral("No"));
        pickKey(path, "ffff0");
        pickFolder(path, "Clients");
        pickFolder(path, "Orders");
        pressButton(path, QStringLiteral("OK"));
        path.expect("OptionsForm", [](QWidget& w) {
            auto& f = static_cast<OptionsForm&>(w);
            idle();
            EXPECT_NE(f.UpdContentText->Text().find("update-source.zqd"), std::string::npos);
            f.UpdText[0]->SetText("Clients for the orders");
            idle();
            shot("import-update-options");
            click(f.OkButt);
        });
        typeFileName(path, package, {}, kSaveDialogObjectName);
        pressButton(path, QStringLiteral("OK"), "import-update-saved");
        item->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    ASSERT_TRUE(QFile::exists(package));
    const int32_t records = importedRecords();
    ASSERT_GT(records, 0);
    EXPECT_EQ(DbPath, working);
    expectLinkFixed(linked, "after the import");

    // The package replayed on the copy taken before the import.
    neLoadDB(fresh, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    idle();
    ASSERT_EQ(importedRecords(), -1);
    QAction* update = acc::menuItem({QStringLiteral("File"), QStringLiteral("Update...")});
    ASSERT_NE(update, nullptr);
    ASSERT_TRUE(update->isVisible());
    ASSERT_TRUE(update->isEnabled());
    {
        acc::PathResponder path;
        typeFileName(path, package);
        pressButton(path, QStringLiteral("Yes"), "import-update-question");
        pressButton(path, QStringLiteral("OK"), "import-update-applied");
        update->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_EQ(DbPath, fresh);
    EXPECT_EQ(importedRecords(), records);
    expectLinkFixed(linked, "after the replay");
    shot("import-update-main");
}

}  // namespace
