// Acceptance check of a record import from another database as a user
// makes it: File > Import > "From another database..." opens the import
// page; its Choose button picks a copy of the working database, No answers
// the backup question, the records button's list picks "a new folder like
// the source folder", the folder choosers pick the source's Clients and the
// working database's Orders, the summary is confirmed and Finish ends the
// import. Orders then holds a Clients folder with the three clients, shown
// in the main window, also after the database is opened again. See
// docs/acceptance.md.
//
// A second check brings a report style, a timer and the user tool bar the
// same way: buttons 4 and 5 pick them in the source's lists, button 8's
// item "The user tool bar" and Yes bring the bar, drawn on the main window.
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include "core/joboutcome.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "harness.h"
#include "import/importpage.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/records.h"
#include "records/modeltables.h"
#include "reports/repmodel.h"
#include "steps.h"
#include "views/viewstate.h"
#include "responder.h"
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
        acc::onImportPage(path, [](ImportPage& page) {
            ASSERT_TRUE(ACC_EVENTUALLY(page.ImportButt[2].isEnabled()));
            shot("import-records-page");
            click(page.ImportButt[2]);
            idle();
            shot("import-records-done");
        });
        typeFileName(path, source);
        pressButton(path, QStringLiteral("No"), "import-records-backup-question");
        pickKey(path, "ffff0", "import-records-modes");
        pickFolder(path, "Clients", "import-records-source-folder");
        pickFolder(path, "Orders", "import-records-target-folder");
        pressButton(path, QStringLiteral("OK"), "import-records-summary");
        item->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const int32_t copied = childNamed(childNamed(kMainFolderId, "Orders"), "Clients");
        ASSERT_GT(copied, 0);
        FolderRec f;
        neLoadFolder(copied, f, false, true);
        ASSERT_EQ(f.recordCount, sourceClients.recordCount);
        // Each copy holds its source record's fields, in order, but for the
        // change stamps, which are the import's.
        for (int32_t i = 0; i < f.recordCount; ++i) {
            RecordRec from, to;
            neLoadAdRec(sourceClients.recordIds[static_cast<size_t>(i)], from, true, true);
            neLoadAdRec(f.recordIds[static_cast<size_t>(i)], to, true, true);
            EXPECT_EQ(to.folderId, copied);
            EXPECT_EQ(to.formId, from.formId);
            std::vector<std::pair<int32_t, std::string>> a, b;
            for (int16_t k = 0; k < from.fieldCount; ++k)
                if (from.fieldIds[k] != -252 && from.fieldIds[k] != -253) a.emplace_back(from.fieldIds[k], from.texts[k]);
            for (int16_t k = 0; k < to.fieldCount; ++k)
                if (to.fieldIds[k] != -252 && to.fieldIds[k] != -253) b.emplace_back(to.fieldIds[k], to.texts[k]);
            EXPECT_EQ(a, b) << "record " << i;
        }
    };
    check("after the import");
    EXPECT_EQ(RootNow.id, childNamed(orders, "Clients")) << "the new folder is shown";
    shot("import-records-main");

    const QString db = DbPath;
    neLoadDB(db, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    idle();
    check("after reopening");

    // Escape at the source folder's chooser: the program says that no
    // record was imported and the working database is as it was.
    FolderRec before;
    neLoadFolder(orders, before, false, true);
    std::string said;
    {
        acc::PathResponder path({kWizardObjectName});
        acc::onImportPage(path, [](ImportPage& page) {
            click(page.ImportButt[2]);
            idle();
        });
        typeFileName(path, source);
        pressButton(path, QStringLiteral("No"));
        pickKey(path, "ffff0");
        path.expect("SelectRootForm", [](QWidget& w) {
            idle();
            shot("import-records-source-escaped");
            QTest::keyClick(&w, Qt::Key_Escape);
        });
        acc::readMessage(path, said);
        item->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    // Left at a chooser, the import says it was cancelled and imported nothing.
    EXPECT_EQ(said, glMsgArg(txtGet(8114, 1), jobName(JobName::Import)) + "\nNo record was imported.");
    FolderRec after;
    neLoadFolder(orders, after, false, true);
    EXPECT_EQ(after.subfolderCount, before.subfolderCount);
    check("after an import left at the source's folder");
}

TEST(Accept, ImportAReportStyleATimerAndTheToolBarFromAnotherDatabase) {
    acc::mainWindow();
    // The source is the working database with a style, a timer and a bar
    // of its own, which the working database then gives up again.
    const int32_t styleAt = repNewFormReport(FormsTable[1].id, "Imported style");
    const int32_t styleId = ReportTemplateList.items[static_cast<size_t>(styleAt)].id;
    const int32_t timerId = frNewTimer();
    ASSERT_GT(timerId, 0);
    TimerList.items[static_cast<size_t>(TimerList.count - 1)].name = "Imported timer";
    const ToolbarRec bar = Head.toolbar;
    Head.toolbar.count = 1;
    Head.toolbar.buttons[0] = ToolbarButton{};
    Head.toolbar.buttons[0].caption = "Imported button";
    ASSERT_TRUE(neSaveAll());
    const QString source = acc::runPaths().home + "/objects-source.zqd";
    QFile::remove(source);
    ASSERT_TRUE(QFile::copy(DbPath, source));
    repDeleteReport(styleAt);
    TimerList.count = static_cast<int16_t>(TimerList.count - 1);
    Head.toolbar = bar;
    ASSERT_TRUE(neSaveAll());
    const int32_t reports = ReportTemplateList.count;
    const int16_t timers = TimerList.count;

    QAction* item = acc::menuItem({QStringLiteral("File"), QStringLiteral("Import"),
                                   QStringLiteral("From another database of this program...")});
    ASSERT_NE(item, nullptr);
    {
        acc::PathResponder path({kWizardObjectName});
        acc::onImportPage(path, [](ImportPage& page) {
            shot("import-objects-page");
            click(page.ImportButt[4]);
            idle();
            click(page.ImportButt[5]);
            idle();
            click(page.ImportButt[8]);
            idle();
            shot("import-objects-done");
        });
        typeFileName(path, source);
        pressButton(path, QStringLiteral("No"), "import-objects-backup-question");
        pickKey(path, "ffff" + std::to_string(styleId), "import-objects-style");
        pickKey(path, "ffff" + std::to_string(timerId), "import-objects-timer");
        pickKey(path, "ffff0", "import-objects-kinds");
        pressButton(path, QStringLiteral("Yes"), "import-objects-toolbar-question");
        item->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(ReportTemplateList.count, reports + 1);
        EXPECT_EQ(ReportTemplateList.items[static_cast<size_t>(reports)].name, "Imported style");
        ASSERT_EQ(TimerList.count, timers + 1);
        EXPECT_EQ(TimerList.items[static_cast<size_t>(timers)].name, "Imported timer");
        ASSERT_EQ(Head.toolbar.count, 1);
        EXPECT_EQ(Head.toolbar.buttons[0].caption, "Imported button");
    };
    check("after the import");
    EXPECT_EQ(UserToolbars[kUserToolbarMain].buttons[0].caption, "Imported button");
    shot("import-objects-main");

    const QString db = DbPath;
    neLoadDB(db, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    idle();
    check("after reopening");
}

}  // namespace
