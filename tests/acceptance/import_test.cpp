// Acceptance check of the outside-database window as a user reaches it:
// File > Import > Records from an outside database opens it on the Clients
// folder; the file button's dialog picks an SQLite file, the people table
// is chosen, two fields are mapped by double-click in the field chooser and
// Import fills the folder, whose records then show in the main grid; the
// set-up is saved as a preset. File > Export > Records to an outside
// database writes the folder's clients into an empty table of another
// file. The action "import" with the preset and "nop" imports again without
// the window. See docs/acceptance.md.
#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "core/partext.h"
#include "dialogs/inputdlg.h"
#include "forms/formglobals.h"
#include "grids/gridstore.h"
#include "harness.h"
#include "import/imform.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "responder.h"
#include "steps.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

std::vector<QString> column(const QString& path, const QString& sql) {
    std::vector<QString> out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "accept_import_read");
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql));
        while (q.next()) out.push_back(q.value(0).toString());
        db.close();
    }
    QSqlDatabase::removeDatabase("accept_import_read");
    return out;
}

using acc::pickElement;

using acc::doubleClickRow;

// The file dialog answered with file, its type "(*.db)" picked first as a
// user picks it in the type list.
void chooseFile(acc::PathResponder& path, const QString& file) {
    acc::typeFileName(path, file, "import-file-dialog", nullptr, QStringLiteral("(*.db)"));
}

TEST(Accept, ImportExportOutsideDatabase) {
    MainForm& m = acc::mainWindow();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.path() + "/people.db";
    const QString target = dir.path() + "/export.db";
    acc::makeSqliteFile(source, {"CREATE TABLE people (name TEXT, mail TEXT, city TEXT)",
                    "INSERT INTO people VALUES ('Kite Ltd', 'kite@example.org', 'Bergen')",
                    "INSERT INTO people VALUES ('Lark AB', 'lark@example.org', 'Malmo')"});
    acc::makeSqliteFile(target, {"CREATE TABLE clients (name TEXT, mail TEXT)"});
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    const int32_t before = RootNow.recordCount;
    const int32_t name = suFieldIdByName(1, "Name");
    const int32_t mail = suFieldIdByName(1, "E-mail");

    QAction* importItem = acc::menuItem({QStringLiteral("File"), QStringLiteral("Import"),
                                         QStringLiteral("Records from an outside database...")});
    ASSERT_NE(importItem, nullptr);
    ASSERT_TRUE(importItem->isEnabled());
    {
        acc::PathResponder path({"ImForm"});
        path.expect("ImForm", [&](QWidget& w) {
            auto& f = static_cast<ImForm&>(w);
            idle();
            shot("import-window-opened");
            click(f.DBButt);
            idle();
            EXPECT_EQ(f.TablesCombo.List(f.TablesCombo.ListIndex()), "people") << f.DBText.Tag << " / " << f.ErrLab.Caption();
            doubleClickRow(f, 1);
            doubleClickRow(f, 2);
            shot("import-window-mapped");
            click(f.ImExButt);
            idle();
            click(f.psetButt);
            idle();
        });
        chooseFile(path, source);
        pickElement(path, name);
        pickElement(path, mail);
        path.expect("kzmMessageBox", [](QWidget& w) {
            shot("import-done");
            QTest::keyClick(&w, Qt::Key_Return);
        });
        // The preset menu: Save.
        path.expect("mnuPresets", [](QWidget& w) {
            auto& menu = static_cast<QMenu&>(w);
            QAction* save = menu.actions().value(0);
            ASSERT_NE(save, nullptr);
            menu.close();
            save->trigger();
        });
        path.expect("InputForm", [](QWidget& w) {
            auto& in = static_cast<InputForm&>(w);
            in.Text1.selectAll();
            QTest::keyClicks(&in.Text1, QStringLiteral("People"));
            click(in.OkButt);
        });
        path.expect("kzmMessageBox", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Return); });
        importItem->trigger();
        idle();
        // The window is closed with its close button after the path.
        if (ieImportFormLoaded() && ieImportForm().isVisible()) click(ieImportForm().CancelButt);
        EXPECT_EQ(path.problems(), "");
    }
    idle();
    shot("import-grid");
    ASSERT_EQ(RootNow.id, clients);
    EXPECT_EQ(RootNow.recordCount, before + 2);
    EXPECT_EQ(m.MainGrid.Model().DataRows(), before + 2);

    QAction* exportItem = acc::menuItem({QStringLiteral("File"), QStringLiteral("Export"),
                                         QStringLiteral("Records to an outside database...")});
    ASSERT_NE(exportItem, nullptr);
    ASSERT_TRUE(exportItem->isEnabled());
    {
        acc::PathResponder path({"ImForm"});
        path.expect("ImForm", [&](QWidget& w) {
            auto& f = static_cast<ImForm&>(w);
            click(f.DBButt);
            idle();
            f.WhereButt.Tag = std::to_string(clients);
            doubleClickRow(f, 1);
            doubleClickRow(f, 2);
            shot("export-window-mapped");
            click(f.ImExButt);
            idle();
            click(f.CancelButt);
        });
        chooseFile(path, target);
        pickElement(path, name);
        pickElement(path, mail);
        path.expect("kzmMessageBox", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Return); });
        exportItem->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    const std::vector<QString> names = column(target, "SELECT name FROM clients ORDER BY rowid");
    ASSERT_EQ(names.size(), static_cast<size_t>(before + 2));
    EXPECT_EQ(names.back(), "Lark AB");

    // The preset again, without the window.
    ASSERT_EQ(Head.presetCount, 1);
    const std::string id = ParGet(Head.presets[0], "id");
    std::string result;
    {
        acc::PathResponder path;
        path.expect("kzmMessageBox", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Return); });
        result = bbRunActionLine(bbBuildActionLine("import", {"", id, "nop", ""}), RecordNow, nullptr, -1);
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_EQ(result, "2");
    idle();
    EXPECT_EQ(m.MainGrid.Model().DataRows(), before + 4);
}

}  // namespace
