// Acceptance checks of the imports as a user meets them:
// - records from an outside database: listed values kept, numbers made
//   Yes / No by the rule the field map states, values a list box lacks
//   reported row by row (their records still made), also after reopening;
// - the outside-database window: target paths with "/", counts at the end
//   of an import and an export, a File box that looks read-only and an
//   Enter that opens no menu, rows of one height while mapping;
// - import from another database: what form came, where the backup is;
// - the source folder chooser of a record import shows the source's tree;
// - the version-1 import: says what it imported, opens nothing in edit.
// See docs/acceptance.md.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/textable.h"
#include "harness.h"
#include "import/imform.h"
#include "import/importpage.h"
#include "import/imreport.h"
#include "import/source.h"
#include "mainwin/mainform.h"
#include "oldfile/oldwriter.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/editlocks.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/folderops.h"
#include "responder.h"
#include "sheets/mainsurface.h"
#include "steps.h"
#include "wizards/wizform.h"

namespace {

using acc::click;
using acc::idle;
using acc::settle;
using acc::shot;

// Loads the parent and then its direct subfolders one after another, and stops at the first whose
// name is exactly the one asked for. Folders further down are not searched: "Archive" below
// "Orders" is found only with the id of "Orders" as parent. The result is -1 when no name matches,
// which is why callers assert a positive id.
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

// Returns a copy of the folder's record ids in their stored order. Only the first recordCount
// entries are taken, so the count decides, not the length of recordIds; a negative count is
// treated as 0 and gives an empty list.
std::vector<int32_t> recordsOf(int32_t folderId) {
    FolderRec f;
    neLoadFolder(folderId, f, false, true);
    return {f.recordIds.begin(), f.recordIds.begin() + std::max(f.recordCount, 0)};
}

// Loads the record afresh on each call instead of keeping one, so the same check can run before
// and after the database is reopened.
std::string valueOf(int32_t recordId, int32_t fieldId) {
    RecordRec r;
    neLoadAdRec(recordId, r, false, true);
    return adGetData(r, fieldId);
}

// Forms sit in slots 1 to Head.formCount of FormsTable, so the search starts at 1. suFieldIdByName
// is given the slot number, not the form's own id. Without a form of that name the result is -1.
int32_t fieldOf(const std::string& form, const std::string& name) {
    for (int32_t f = 1; f <= Head.formCount; ++f)
        if (FormsTable[static_cast<size_t>(f)].name == form) return suFieldIdByName(f, name);
    return -1;
}

using acc::pickElement;

using acc::doubleClickRow;

void chooseFile(acc::PathResponder& path, const QString& file) {
    acc::typeFileName(path, file, {}, nullptr, QStringLiteral("(*.db)"));
}

// Picks the entry by its exact text, so the walk does not depend on the order of the list. A
// missing entry is recorded as a failure without stopping the walk, and the combo then keeps its
// earlier choice.
void chooseCombo(ComboBox& combo, const std::string& text) {
    for (int i = 0; i < combo.ListCount(); ++i)
        if (combo.List(i) == text) {
            combo.SetListIndex(i);
            idle();
            return;
        }
    ADD_FAILURE() << "no entry " << text;
}

QAction* importItem() {
    return acc::menuItem({QStringLiteral("File"), QStringLiteral("Import"),
                          QStringLiteral("Records from an outside database...")});
}

// A client list whose countries are all in the Country list and whose
// "regular" column holds numbers; translators whose languages the
// Languages list box partly lacks.
TEST(Accept, W7ImportKeepsListValuesAndReportsTheRest) {
    acc::mainWindow();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.path() + "/clients.db";
    acc::makeSqliteFile(source, {"CREATE TABLE clients (name TEXT, land TEXT, regular INTEGER)",
                    "INSERT INTO clients VALUES ('Kite Ltd', 'Germany', 54)",
                    "INSERT INTO clients VALUES ('Lark AB', 'Spain', 31)",
                    "INSERT INTO clients VALUES ('Wren Oy', 'Italy', NULL)",
                    "INSERT INTO clients VALUES ('Owl plc', 'Atlantis', 0)",
                    "CREATE TABLE translators (name TEXT, langs TEXT)",
                    "INSERT INTO translators VALUES ('Ana Ruiz', 'Spanish')",
                    "INSERT INTO translators VALUES ('Bo Lind', 'Klingon')"});
    // The folder is selected before the import window opens, because the first import goes into
    // the folder shown in the main window. The second import picks its own folder.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    const int32_t translators = childNamed(kMainFolderId, "Translators");
    ASSERT_GT(translators, 0);
    // Both counts are taken before the import. The checks expect the new records behind the old
    // ones, so with 5 clients before, the first imported client is at index 5.
    const size_t clientsBefore = recordsOf(clients).size();
    const size_t translatorsBefore = recordsOf(translators).size();
    const int32_t name = fieldOf("Clients", "Name");
    const int32_t country = fieldOf("Clients", "Country");
    const int32_t regular = fieldOf("Clients", "Regular client");
    const int32_t tName = fieldOf("Translators", "Name");
    const int32_t languages = fieldOf("Translators", "Languages");

    // These outlive the block below: the handlers fill them while the windows are open, and the
    // checks read them after the windows are gone.
    std::string regularRow, done;
    std::vector<ImportReportLine> reported;
    std::string reportSummary;
    {
        // The expectations are queued in the order the walk meets the windows: the file dialog,
        // three element pickers and the message of the first run, then the folder chooser, two
        // pickers and the report of the second. A click added to the walk that opens another
        // window needs its expectation at the same place.
        acc::PathResponder path({"ImForm", "ImReportForm"});
        path.expect("ImForm", [&](QWidget& w) {
            auto& f = static_cast<ImForm&>(w);
            click(f.DBButt);
            idle();
            chooseCombo(f.TablesCombo, "clients");
            // Each double-click on a map row opens the element picker, answered by the next queued
            // pickElement: row 1 gets the name, row 2 the country, row 3 the yes/no field.
            doubleClickRow(f, 1);
            doubleClickRow(f, 2);
            doubleClickRow(f, 3);
            // The rule of the integer column and the yes/no field, before the run.
            regularRow = f.ImList.NodeAt(3).Text();
            shot("w7import-map-rules");
            click(f.ImExButt);
            idle();
            // The translators into their folder.
            click(f.WhereButt);
            idle();
            chooseCombo(f.TablesCombo, "translators");
            chooseCombo(f.FormsCombo, "Translators");
            doubleClickRow(f, 1);
            doubleClickRow(f, 2);
            click(f.ImExButt);
            idle();
            click(f.CancelButt);
        });
        chooseFile(path, source);
        pickElement(path, name);
        pickElement(path, country);
        pickElement(path, regular);
        acc::readMessage(path, done, "w7import-clients-done");
        acc::pickFolder(path, "Translators");
        pickElement(path, tName);
        pickElement(path, languages);
        // The second run ends in the report window instead of a plain message, because one value
        // could not be stored. Its texts are copied out here, before Close is pressed.
        path.expect("ImReportForm", [&](QWidget& w) {
            auto& r = static_cast<ImReportForm&>(w);
            reportSummary = r.SummaryLab.Caption();
            for (int i = 0; i < r.LinesList.topLevelItemCount(); ++i) {
                const QTreeWidgetItem* item = r.LinesList.topLevelItem(i);
                reported.push_back({item->text(0).toInt(), item->text(1).toStdString(), item->text(2).toStdString(),
                                    item->text(3).toStdString()});
            }
            shot("w7import-report");
            click(r.CloseButt);
        });
        importItem()->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_NE(regularRow.find("numbers: 0 = No, any other = Yes"), std::string::npos) << regularRow;
    EXPECT_NE(done.find("Rows imported: 4."), std::string::npos) << done;
    EXPECT_NE(reportSummary.find("Rows imported: 2."), std::string::npos) << reportSummary;
    EXPECT_NE(reportSummary.find("Values not stored: 1"), std::string::npos) << reportSummary;
    // Just one line is expected: "Spanish" is an item of the list and "Klingon" is not. Row 2 is
    // the second row of the source table, counted from 1.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].row, 2);
    EXPECT_EQ(reported[0].column, "langs");
    EXPECT_EQ(reported[0].value, "Klingon");
    EXPECT_EQ(reported[0].why, "not an item of the field's list");

    // Used twice, so it looks the folders up by name and reads the records anew each time. A
    // failed ASSERT leaves only this lambda, and the test goes on with its next step.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const std::vector<int32_t> c = recordsOf(childNamed(kMainFolderId, "Clients"));
        ASSERT_EQ(c.size(), clientsBefore + 4);
        const char* countries[] = {"Germany", "Spain", "Italy", "Atlantis"};
        // Follows the rule shown in the map: 54 and 31 are not 0 and become "1". The 0 of the
        // third value's neighbour, Owl plc, reads back as an empty string, and so does the NULL of
        // Wren Oy, so No and no value look the same here.
        const char* flags[] = {"1", "1", "", ""};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(valueOf(c[clientsBefore + i], country), countries[i]) << i;
            EXPECT_EQ(valueOf(c[clientsBefore + i], regular), flags[i]) << i;
        }
        const std::vector<int32_t> t = recordsOf(childNamed(kMainFolderId, "Translators"));
        ASSERT_EQ(t.size(), translatorsBefore + 2);
        EXPECT_EQ(valueOf(t[translatorsBefore], languages), "Spanish");
        // The row with the refused value still made its record: the name is there and only the
        // languages are empty.
        EXPECT_EQ(valueOf(t[translatorsBefore + 1], tName), "Bo Lind");
        EXPECT_EQ(valueOf(t[translatorsBefore + 1], languages), "");
    };
    check("after the import");
    // The second pass must find the same values in the database as opened again, which shows that
    // the import was saved and not just held in memory.
    ASSERT_TRUE(acc::reopenDatabase());
    idle();
    check("after reopening");
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    shot("w7import-clients-reopened");
}

// The window's target path, its File box and Enter, the map's rows while
// mapping quickly, and the counts at the end of an import and an export.
TEST(Accept, W7ImportWindowPathsCountsAndFileBox) {
    acc::mainWindow();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.path() + "/people.db";
    const QString target = dir.path() + "/export.db";
    acc::makeSqliteFile(source, {"CREATE TABLE people (name TEXT, mail TEXT, notes TEXT)",
                    "INSERT INTO people VALUES ('Kite Ltd', 'kite@example.org', 'a')",
                    "INSERT INTO people VALUES ('Lark AB', 'lark@example.org', 'b')",
                    "INSERT INTO people VALUES ('Wren Oy', 'wren@example.org', 'c')"});
    acc::makeSqliteFile(target, {"CREATE TABLE clients (name TEXT, mail TEXT, notes TEXT)"});
    const int32_t orders = childNamed(kMainFolderId, "Orders");
    ASSERT_GT(orders, 0);
    std::string sub = "Archive";
    // A folder below a folder is needed so that the target path has two parts to join with "/".
    const int32_t archive = adNewFolder(orders, -1, 0, sub, -1, "");
    ASSERT_GT(archive, 0);
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t name = fieldOf("Clients", "Name");
    const int32_t mail = fieldOf("Clients", "E-mail");
    const int32_t notes = fieldOf("Clients", "Notes");

    std::string firstTarget, nestedTarget, done, exported;
    bool menuOpened = false;
    std::vector<int> heights;
    std::vector<int32_t> mapped;
    QColor fileBack, fileBase;
    {
        acc::PathResponder path({"ImForm"});
        path.expect("ImForm", [&](QWidget& w) {
            auto& f = static_cast<ImForm&>(w);
            // Read before anything is clicked, so it shows the target the window proposes by
            // itself.
            firstTarget = f.ImToRootText.Text();
            click(f.DBButt);
            idle();
            // The File box: read-only look, and Enter in it opens no menu.
            fileBack = f.DBText.palette().color(QPalette::Base);
            fileBase = f.ImList.palette().color(QPalette::Base);
            f.DBText.setFocus();
            // The signal comes just before a menu is shown, so even a menu that closes again at
            // once is noticed. It has to be connected before Enter is sent.
            QObject::connect(&f.mnuPresets, &QMenu::aboutToShow, [&] { menuOpened = true; });
            QTest::keyClick(&f.DBText, Qt::Key_Return);
            idle();
            EXPECT_TRUE(ACC_EVENTUALLY(f.isVisible()));
            // Three quick double-clicks, one a row: each maps its own row.
            doubleClickRow(f, 1, 20);
            doubleClickRow(f, 2, 20);
            doubleClickRow(f, 3, 20);
            idle();
            for (int n = 1; n <= 3; ++n) heights.push_back(f.ImList.NodeRectPx(f.ImList.NodeAt(n)).height());
            // Map counts from 0 while the list's rows count from 1: the entry for row 1 is Map[0].
            // The entries are copied while the window is still open.
            mapped.assign(f.Map.begin(), f.Map.begin() + 3);
            shot("w7import-window-mapped");
            // A folder below a folder, as the tree shows it.
            click(f.WhereButt);
            idle();
            nestedTarget = f.ImToRootText.Text();
            // The path of the nested folder has been read by now. The Tag takes the id of
            // "Clients" as text, which sets the folder without going through the chooser again.
            f.WhereButt.Tag = std::to_string(childNamed(kMainFolderId, "Clients"));
            click(f.ImExButt);
            idle();
            click(f.CancelButt);
        });
        chooseFile(path, source);
        pickElement(path, name);
        pickElement(path, mail);
        pickElement(path, notes);
        acc::pickFolder(path, "Archive");
        acc::readMessage(path, done, "w7import-window-done");
        importItem()->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_EQ(firstTarget, "Clients");
    EXPECT_EQ(nestedTarget, "Orders / Archive");
    EXPECT_FALSE(menuOpened);
    EXPECT_NE(fileBack, fileBase) << "the File box looks like a box to type into";
    ASSERT_EQ(heights.size(), 3u);
    EXPECT_EQ(heights[0], heights[1]);
    EXPECT_EQ(heights[1], heights[2]);
    EXPECT_EQ(mapped, (std::vector<int32_t>{name, mail, notes}));
    EXPECT_NE(done.find("Rows imported: 3."), std::string::npos) << done;

    QAction* exportItem = acc::menuItem({QStringLiteral("File"), QStringLiteral("Export"),
                                         QStringLiteral("Records to an outside database...")});
    ASSERT_NE(exportItem, nullptr);
    // Counted right before the export and not written as a fixed number, since the import above
    // may have added records.
    const int32_t clientCount = static_cast<int32_t>(recordsOf(childNamed(kMainFolderId, "Clients")).size());
    {
        acc::PathResponder path({"ImForm"});
        path.expect("ImForm", [&](QWidget& w) {
            auto& f = static_cast<ImForm&>(w);
            click(f.DBButt);
            idle();
            f.WhereButt.Tag = std::to_string(childNamed(kMainFolderId, "Clients"));
            // One mapped column is enough: the closing message counts rows, not columns.
            doubleClickRow(f, 1);
            click(f.ImExButt);
            idle();
            click(f.CancelButt);
        });
        chooseFile(path, target);
        pickElement(path, name);
        acc::readMessage(path, exported, "w7import-export-done");
        exportItem->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_NE(exported.find("Rows exported: " + std::to_string(clientCount) + "."), std::string::npos) << exported;
}

}  // namespace

namespace {

// A second database: a copy of the open one with a form of its own,
// written through the import's switch (the program holds one database at a
// time).
bool makeSource(const QString& path, int32_t& projectsId) {
    // Unsaved changes must reach the file first, because the copy is made from the file on disk.
    if (!neSaveAll()) return false;
    // QFile::copy does not overwrite, so a file left at this path would make the copy fail.
    QFile::remove(path);
    if (!QFile::copy(DbPath, path)) return false;
    if (!ieOpenSource(path)) return false;
    // From here until ieCloseSource, Head and FormsTable describe the copy. With 256 forms already
    // there nothing is added, and the function returns false after closing the source.
    const bool made = Head.formCount < 256;
    if (made) {
        // The new form takes the next free id and the counter moves on, so the id is not given out
        // twice. The form is a copy of the one in slot 2 with only its id and name replaced; with
        // 5 forms before, it lands in slot 6.
        const int32_t id = Head.nextFormId++;
        FormsTable[static_cast<size_t>(++Head.formCount)] = FormsTable[2];
        FormRec& projects = FormsTable[static_cast<size_t>(Head.formCount)];
        projects.id = id;
        projects.name = "Projects";
        projectsId = id;
    }
    // The flag is down only while the head and the forms are written, and is up again before
    // ieCloseSource runs.
    ImportSourceOpen = false;
    neSaveHead(Head);
    neSaveForms();
    ImportSourceOpen = true;
    ieCloseSource();
    return made;
}

// Import from another database: Yes to the backup names the copy it wrote,
// and "Import a form" says which form came.
TEST(Accept, W7ImportFromAnotherDatabaseSaysWhatAndWhere) {
    acc::mainWindow();
    const QString source = acc::runPaths().home + "/w7-other.zqd";
    int32_t projectsId = -1;
    ASSERT_TRUE(makeSource(source, projectsId));
    // Taken after makeSource has closed the copy, so it counts the forms of the test's own
    // database, which must grow by exactly one.
    const int32_t forms = Head.formCount;
    QAction* item = acc::menuItem({QStringLiteral("File"), QStringLiteral("Import"),
                                   QStringLiteral("From another database of this program...")});
    ASSERT_NE(item, nullptr);
    std::string backupText, formText;
    {
        acc::PathResponder path({kWizardObjectName});
        acc::onImportPage(path, [](ImportPage& page) {
            ASSERT_TRUE(ACC_EVENTUALLY(page.ImportButt[1].isEnabled()));
            click(page.ImportButt[1]);
            idle();
        });
        acc::typeFileName(path, source);
        acc::pressButton(path, QStringLiteral("Yes"));
        acc::readMessage(path, backupText, "w7import-backup-said");
        // The key is "ffff" followed by the form's id, so a form with id 12 is picked as "ffff12".
        acc::pickKey(path, "ffff" + std::to_string(projectsId));
        acc::readMessage(path, formText, "w7import-form-said");
        item->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_EQ(Head.formCount, forms + 1);
    EXPECT_EQ(formText, "The form \"Projects\" was imported as a new form.");
    // The message names the copy, and the copy is there beside the database.
    const std::string lead = "A backup copy of the database was written to:";
    // The message must begin with this sentence, since the next line cuts off its length and takes
    // the rest, trimmed of line ends, as the path.
    ASSERT_EQ(backupText.rfind(lead, 0), 0u) << backupText;
    QString copy = QString::fromStdString(backupText.substr(lead.size())).trimmed();
    EXPECT_TRUE(QFileInfo(copy).isFile()) << copy.toStdString();
    EXPECT_EQ(QFileInfo(copy).absolutePath(), QFileInfo(DbPath).absolutePath());
    EXPECT_TRUE(QFileInfo(copy).fileName().contains("-before_sync")) << copy.toStdString();
    // The backup lies beside the database, so it is removed to leave that folder as it was.
    QFile::remove(copy);
}

// The version-1 import ends with what it brought, and the record it shows
// is not open for changing.
TEST(Accept, W7ImportVersionOneSaysWhatAndOpensNothingInEdit) {
    acc::mainWindow();
    const QString file = acc::runPaths().home + "/w7-shelf.2db";
    QFile::remove(file);
    ASSERT_TRUE(oldWriteFile(file.toStdString(), oldFileBytes(oldBookShelf())));
    QAction* item = acc::menuItem({QStringLiteral("File"), QStringLiteral("Import"),
                                   QStringLiteral("Version-1 database (*.2db)...")});
    ASSERT_NE(item, nullptr);
    std::string done;
    {
        acc::PathResponder path;
        acc::typeFileName(path, file);
        acc::readMessage(path, done, "w7import-old-done");
        item->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    shot("w7import-old-shown");
    // The message has to name the file and give the counts of the shelf written above: one form,
    // one folder and two records.
    EXPECT_NE(done.find("w7-shelf.2db"), std::string::npos) << done;
    EXPECT_NE(done.find("forms: 1"), std::string::npos) << done;
    EXPECT_NE(done.find("folders: 1"), std::string::npos) << done;
    EXPECT_NE(done.find("records: 2"), std::string::npos) << done;
    // The folder is shown with its records, none of them being edited.
    ASSERT_GT(RootNow.id, kMainFolderId);
    EXPECT_EQ(RootNow.name, "Old shelf");
    // Each imported record is checked in two ways: it is not being edited here, and its lock names
    // no user, which is -1.
    for (int32_t id : recordsOf(RootNow.id)) {
        EXPECT_FALSE(neIsRecordEditedHere(id)) << id;
        EXPECT_EQ(neRecordLockUser(id), -1) << id;
    }
    ASSERT_NE(mainSurface().RecInfoLab, nullptr);
    EXPECT_NE(mainSurface().RecInfoLab->Caption(), txtGet(92, 2));
}

}  // namespace
