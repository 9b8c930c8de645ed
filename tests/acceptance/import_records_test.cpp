// Acceptance check of a record import from another database as a user
// makes it: File > Import > "From another database..." opens the import
// page; its Choose button picks a copy of the working database, No answers
// the backup question, the records button's list picks "a new folder like
// the source folder", the folder choosers pick the source's Clients and the
// working database's Orders, the summary is confirmed and Finish ends the
// import. Orders then holds a Clients folder with the three clients, shown
// in the main window, also after the database is opened again. See
// docs/acceptance.md.
#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "dialogs/selectfield.h"
#include "forms/selectroot.h"
#include "harness.h"
#include "import/importpage.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "responder.h"
#include "ui/dialogs.h"
#include "wizards/wizform.h"

namespace {

using acc::settle;
using acc::shot;

void click(QWidget& w) {
    QTest::mouseClick(&w, Qt::LeftButton);
    settle(150);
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

void pickFolder(acc::PathResponder& path, const std::string& name, const char* shotName) {
    path.expect("SelectRootForm", [name, shotName](QWidget& w) {
        auto& chooser = static_cast<SelectRootForm&>(w);
        settle(200);
        for (int i = 1; i <= chooser.RootList.NodeCount(); ++i)
            if (TreeNode node = chooser.RootList.NodeAt(i); node.Text().starts_with(name)) {
                chooser.FolderClick(node);
                break;
            }
        settle(100);
        shot(shotName);
        click(chooser.OkButt);
    });
}

void pressButton(acc::PathResponder& path, const QString& caption, const char* shotName) {
    path.expect("kzmMessageBox", [caption, shotName](QWidget& w) {
        shot(shotName);
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
            if (b->text().remove('&') == caption) {
                click(*b);
                break;
            }
    });
}

TEST(Accept, ImportRecordsIntoANewFolderFromAnotherDatabase) {
    acc::mainWindow();
    ASSERT_TRUE(neSaveAll());
    const QString source = acc::runPaths().home + "/records-source.zqd";
    QFile::remove(source);
    ASSERT_TRUE(QFile::copy(DbPath, source));
    const int32_t clients = childNamed(kMainFolderId, "Clients");
    const int32_t orders = childNamed(kMainFolderId, "Orders");
    ASSERT_GT(clients, 0);
    ASSERT_GT(orders, 0);
    ASSERT_EQ(childNamed(orders, "Clients"), -1);
    FolderRec sourceClients;
    neLoadFolder(clients, sourceClients, false, true);
    ASSERT_GT(sourceClients.recordCount, 0);

    QAction* item = acc::menuItem({QStringLiteral("File"), QStringLiteral("Import"),
                                   QStringLiteral("From another database of this program...")});
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    {
        acc::PathResponder path({kWizardObjectName});
        path.expect(kWizardObjectName, [&](QWidget& w) {
            auto& wizard = static_cast<WizardForm&>(w);
            ImportPage& page = ieImportPage();
            settle(200);
            click(page.ImportButt[0]);
            settle(300);
            ASSERT_TRUE(page.ImportButt[2].isEnabled());
            shot("import-records-page");
            click(page.ImportButt[2]);
            settle(300);
            shot("import-records-done");
            click(wizard.FinButt);
        });
        path.expect(kOpenDialogObjectName, [source](QWidget& w) {
            auto& d = static_cast<QFileDialog&>(w);
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setFocus();
            QTest::keyClicks(name, source);
            settle(100);
            static_cast<QDialog&>(d).accept();
        });
        pressButton(path, QStringLiteral("No"), "import-records-backup-question");
        path.expect("SelectFieldForm", [](QWidget& w) {
            auto& f = static_cast<SelectFieldForm&>(w);
            settle(150);
            f.lv1.Select(f.lv1.IndexOfKey("ffff0"));
            settle(100);
            shot("import-records-modes");
            click(f.OkButt);
        });
        pickFolder(path, "Clients", "import-records-source-folder");
        pickFolder(path, "Orders", "import-records-target-folder");
        pressButton(path, QStringLiteral("OK"), "import-records-summary");
        item->trigger();
        settle(600);
        EXPECT_EQ(path.problems(), "");
    }
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const int32_t copied = childNamed(childNamed(kMainFolderId, "Orders"), "Clients");
        ASSERT_GT(copied, 0);
        FolderRec f;
        neLoadFolder(copied, f, false, true);
        EXPECT_EQ(f.recordCount, sourceClients.recordCount);
    };
    check("after the import");
    EXPECT_EQ(RootNow.id, childNamed(orders, "Clients")) << "the new folder is shown";
    shot("import-records-main");

    const QString db = DbPath;
    neLoadDB(db, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    settle(400);
    check("after reopening");
}

}  // namespace
