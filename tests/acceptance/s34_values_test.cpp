// Acceptance checks of values that travel whole and of the words an import
// ends with, as a user meets them:
// - File > Import > Records from an outside database...: an SQLite column
//   "notes" mapped onto the Translators' rich-text field CV; the list's CV
//   column shows each imported text, and File > Export > Records to an
//   outside database... writes it into the table (never NULL);
// - File > Import > From another database of this program... from a copy
//   whose clients' form this database has no form like: the one message
//   says the import was not run and why, with the exclamation icon, never
//   "The import is done.";
// - File > Import > Version-1 database (*.2db)... of a protected file with
//   a wrong password: "The import stopped: wrong password or damaged file."
//   with the error icon, nothing imported; the right password imports it.
// See docs/acceptance.md.
#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codec.h"
#include "core/joboutcome.h"
#include "dialogs/inputdlg.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "harness.h"
#include "import/imform.h"
#include "import/importpage.h"
#include "mainwin/mainform.h"
#include "oldfile/oldwriter.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "responder.h"
#include "sheets/rowfill.h"
#include "sheets/sheetgrid.h"
#include "steps.h"
#include "wizards/wizform.h"

namespace {

using acc::click;
using acc::doubleClickRow;
using acc::idle;
using acc::pickElement;
using acc::recordsOf;
using acc::shot;

// A message box as it was shown: its text and icon.
struct Told {
    std::string text;
    int icon = 0;
};

// Queues a message box read into told, then its OK pressed.
void readTold(acc::PathResponder& path, std::vector<Told>& told, const std::string& shotName) {
    path.expect("kzmMessageBox", [&told, shotName](QWidget& w) {
        auto& box = static_cast<QMessageBox&>(w);
        // The lines as the box shows them (a CR before a line break shows nothing).
        told.push_back({box.text().remove(QLatin1Char('\r')).toStdString(), static_cast<int>(box.icon())});
        shot(shotName);
        for (QAbstractButton* b : box.buttons())
            if (b->text().remove('&') == QStringLiteral("OK")) {
                click(*b);
                return;
            }
        box.reject();
    });
}

std::string allTold(const std::vector<Told>& told) {
    std::string out;
    for (const Told& t : told) out += "\n  [" + std::to_string(t.icon) + "] " + t.text;
    return out;
}

// The import/export window of menu item (File > Import or Export) on file:
// the table's columns mapped onto elements in order, the folder as the
// target, the run pressed, then the window closed; the messages shown.
std::vector<Told> runWindow(const std::vector<QString>& item, const QString& file, int32_t folder,
                            const std::vector<int32_t>& elements, const std::string& shotName) {
    std::vector<Told> told;
    acc::PathResponder path({"ImForm"});
    path.expect("ImForm", [&](QWidget& w) {
        auto& f = static_cast<ImForm&>(w);
        click(f.DBButt);
        idle();
        f.WhereButt.Tag = std::to_string(folder);
        for (size_t row = 1; row <= elements.size(); ++row) doubleClickRow(f, static_cast<int>(row));
        shot(shotName + "-map");
        click(f.ImExButt);
        idle();
        click(f.CancelButt);
    });
    acc::typeFileName(path, file, {}, nullptr, QStringLiteral("(*.db)"));
    for (int32_t e : elements) pickElement(path, e);
    readTold(path, told, shotName + "-end");
    QAction* action = acc::menuItem(item);
    EXPECT_NE(action, nullptr);
    if (action) action->trigger();
    idle();
    EXPECT_EQ(path.problems(), "") << shotName;
    return told;
}

// The values of a column of an SQLite table, in row order ("<null>" for Null).
std::vector<std::string> columnOf(const QString& file, const QString& sql) {
    std::vector<std::string> out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("s34-read"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql))
                while (q.next()) out.push_back(q.value(0).isNull() ? "<null>" : q.value(0).toString().toStdString());
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("s34-read"));
    return out;
}

// ---- Rich text imported from SQLite, in the list and the export -------------

TEST(Accept, S34ImportedRichTextShowsInTheListAndTheExport) {
    acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    idle();
    const int32_t translators = RootNow.id;
    const std::vector<int32_t> before = recordsOf(translators);
    const int32_t name = acc::formFieldId("Translators", "Name");
    const int32_t cv = acc::formFieldId("Translators", "CV");
    ASSERT_TRUE(name > 0 && cv > 0);
    const QString source = acc::runPaths().home + "/cv-in.db";
    acc::makeSqliteFile(source, {"CREATE TABLE people (name TEXT, notes TEXT)",
                                 "INSERT INTO people VALUES ('Ana Ruiz', 'Paris')",
                                 "INSERT INTO people VALUES ('Bo Lind', 'Lyon')"});
    const std::vector<Told> imported =
        runWindow({QStringLiteral("File"), QStringLiteral("Import"), QStringLiteral("Records from an outside database...")},
                  source, translators, {name, cv}, "s34-cv-import");
    ASSERT_EQ(imported.size(), 1u) << allTold(imported);
    const std::vector<int32_t> after = recordsOf(translators);
    ASSERT_EQ(after.size(), before.size() + 2);

    // The list's CV column shows each imported text, after the database
    // was opened again too.
    ASSERT_TRUE(acc::reopenDatabase());
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    idle();
    Grid& grid = acc::mainWindow().MainGrid;
    const GridStore& model = std::as_const(grid.Model());
    int cvCol = 0;
    for (int col = kGridFirstSheetCol; col <= model.Cols() && cvCol == 0; ++col)
        if (model.Column(col).key == std::to_string(cv) && !model.Column(col).hidden) cvCol = col;
    ASSERT_GT(cvCol, 0) << "the Translators list shows no CV column";
    shot("s34-cv-list");
    const std::vector<std::string> texts = {"Paris", "Lyon"};
    for (size_t i = 0; i < texts.size(); ++i) {
        const int32_t row = grRowOfRecord(grid, after[before.size() + i]);
        ASSERT_GT(row, 0);
        grFillRowIfNeeded(grid, row);
        EXPECT_EQ(model.CellText(row, cvCol), texts[i]) << "the list's CV of the imported record " << i + 1;
    }

    // The export of the Translators into a table writes the CV as text.
    const QString target = acc::runPaths().home + "/cv-out.db";
    acc::makeSqliteFile(target, {"CREATE TABLE people (name TEXT, cv TEXT)"});
    const std::vector<Told> exported =
        runWindow({QStringLiteral("File"), QStringLiteral("Export"), QStringLiteral("Records to an outside database...")},
                  target, translators, {name, cv}, "s34-cv-export");
    ASSERT_EQ(exported.size(), 1u) << allTold(exported);
    const std::vector<std::string> names = columnOf(target, QStringLiteral("SELECT name FROM people"));
    const std::vector<std::string> cvs = columnOf(target, QStringLiteral("SELECT cv FROM people"));
    ASSERT_EQ(cvs.size(), after.size());
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(cvs[before.size() + i], texts[i]) << "the exported CV of " << names[before.size() + i];
}

// ---- An import from another database whose form this one lacks --------------

TEST(Accept, S34ImportOfAFormThisDatabaseLacksIsNotRun) {
    acc::mainWindow();
    // The source: this database with its clients' form renamed, and its
    // first field too, so that no form here is like it.
    const std::string formWas = FormsTable[1].name;
    const std::string fieldWas = FormsTable[1].elements[0].name;
    FormsTable[1].name = "Customers";
    FormsTable[1].elements[0].name = "Customer name";
    ASSERT_TRUE(neSaveAll());
    const QString source = acc::runPaths().home + "/other-forms.zqd";
    QFile::remove(source);
    ASSERT_TRUE(QFile::copy(DbPath, source));
    FormsTable[1].name = formWas;
    FormsTable[1].elements[0].name = fieldWas;
    ASSERT_TRUE(neSaveAll());
    FolderRec mainBefore;
    neLoadFolder(kMainFolderId, mainBefore, false, true);

    QAction* item = acc::menuItem({QStringLiteral("File"), QStringLiteral("Import"),
                                   QStringLiteral("From another database of this program...")});
    ASSERT_NE(item, nullptr);
    std::vector<Told> told;
    {
        acc::PathResponder path({kWizardObjectName});
        acc::onImportPage(path, [](ImportPage& page) {
            ASSERT_TRUE(ACC_EVENTUALLY(page.ImportButt[2].isEnabled()));
            click(page.ImportButt[2]);
            idle();
        });
        acc::typeFileName(path, source);
        acc::pressButton(path, QStringLiteral("No"));
        acc::pickKey(path, "ffff0");
        acc::pickFolder(path, "Clients", "s34-other-source-folder");
        readTold(path, told, "s34-other-not-run");
        item->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    ASSERT_EQ(told.size(), 1u) << allTold(told);
    EXPECT_EQ(told[0].text.rfind("The import was not run.\n", 0), 0u) << told[0].text;
    EXPECT_NE(told[0].text.find("The open database has no form like Customers: import the form first."),
              std::string::npos)
        << told[0].text;
    EXPECT_EQ(told[0].text.find("done"), std::string::npos) << told[0].text;
    EXPECT_EQ(told[0].icon, static_cast<int>(QMessageBox::Warning));
    FolderRec mainAfter;
    neLoadFolder(kMainFolderId, mainAfter, false, true);
    EXPECT_EQ(mainAfter.subfolderCount, mainBefore.subfolderCount) << "a folder was made";
}

// ---- A protected version-1 file and a wrong password -------------------------

TEST(Accept, S34WrongPasswordOfAVersionOneFileIsNamed) {
    acc::mainWindow();
    const QString file = acc::runPaths().home + "/locked.2db";
    QFile::remove(file);
    ASSERT_TRUE(oldWriteFile(file.toStdString(), oldFileBytes(oldBookShelf(12), "right")));
    const int32_t forms = Head.formCount;
    const auto importWith = [&](const char* password, const std::string& shotName) {
        std::vector<Told> told;
        acc::PathResponder path;
        acc::typeFileName(path, file);
        path.expect("InputForm", [password](QWidget& w) {
            auto& f = static_cast<InputForm&>(w);
            f.Text1.SetText(password);
            f.OkButt.Press();
        });
        readTold(path, told, shotName);
        acc::menuItem({QStringLiteral("File"), QStringLiteral("Import"), QStringLiteral("Version-1 database (*.2db)...")})
            ->trigger();
        idle();
        EXPECT_EQ(path.problems(), "") << shotName;
        return told;
    };
    const std::vector<Told> wrong = importWith("wrong", "s34-old-wrong-password");
    ASSERT_EQ(wrong.size(), 1u) << allTold(wrong);
    EXPECT_EQ(wrong[0].text.rfind("The import stopped: wrong password or damaged file.\n", 0), 0u) << wrong[0].text;
    EXPECT_EQ(wrong[0].text.find("256"), std::string::npos) << wrong[0].text;
    EXPECT_EQ(wrong[0].icon, static_cast<int>(QMessageBox::Critical));
    EXPECT_EQ(Head.formCount, forms) << "a form was made from a wrong password";

    const std::vector<Told> right = importWith("right", "s34-old-right-password");
    ASSERT_EQ(right.size(), 1u) << allTold(right);
    EXPECT_EQ(right[0].text.rfind("The import is done.\n", 0), 0u) << right[0].text;
    EXPECT_EQ(Head.formCount, forms + 1);
}

}  // namespace
