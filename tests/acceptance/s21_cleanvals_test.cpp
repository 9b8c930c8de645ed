// Acceptance checks of values crossing to and from an outside database as a
// user moves them:
// - File > Export > Records to an outside database: the demo's yes/no field
//   "Regular client" into an INTEGER column holds 1 for every Yes client
//   and 0 for every No client, read back with the sqlite3 program;
// - File > Import > Records from an outside database: values holding the
//   program's separator bytes (Chr(7)) and a NUL are refused and counted
//   under "Values not stored", the records still made; selecting such a
//   record shows no box;
// - the same import into the demo (an older database storing single bytes)
//   of texts with letters its code page lacks: such a value is refused (never
//   stored with "?"), counted, and listed in the report as it came with the
//   letters named.
// See docs/acceptance.md.
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/codec.h"
#include "forms/formglobals.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "harness.h"
#include "import/imform.h"
#include "import/imreport.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "responder.h"
#include "steps.h"
#include "testtime.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

std::vector<int32_t> recordsOf(int32_t folderId) {
    FolderRec f;
    neLoadFolder(folderId, f, false, true);
    return {f.recordIds.begin(), f.recordIds.begin() + std::max(f.recordCount, 0)};
}

std::string valueOf(int32_t recordId, int32_t fieldId) {
    RecordRec r;
    neLoadAdRec(recordId, r, false, true);
    return adGetData(r, fieldId);
}

int32_t fieldOf(const std::string& form, const std::string& name) {
    for (int32_t f = 1; f <= Head.formCount; ++f)
        if (FormsTable[static_cast<size_t>(f)].name == form) return suFieldIdByName(f, name);
    return -1;
}

using acc::doubleClickRow;

void chooseFile(acc::PathResponder& path, const QString& file) {
    acc::typeFileName(path, file, {}, nullptr, QStringLiteral("(*.db)"));
}

using acc::pickElement;

// Imports the source's first table into the open folder the way a user does
// (File > Import > Records from an outside database...): its two columns
// into the two fields, the run started from the window; the report window
// goes to `report` before it is closed. Ends once `arrived` holds.
void importTwoColumns(const QString& source, int32_t first, int32_t second,
                      const std::function<void(ImReportForm&)>& report, const std::function<bool()>& arrived) {
    acc::PathResponder path({"ImForm", "ImReportForm"});
    path.expect("ImForm", [&](QWidget& w) {
        auto& f = static_cast<ImForm&>(w);
        click(f.DBButt);
        idle();
        doubleClickRow(f, 1);
        doubleClickRow(f, 2);
        click(f.ImExButt);
        idle();
        click(f.CancelButt);
    });
    chooseFile(path, source);
    pickElement(path, first);
    pickElement(path, second);
    path.expect("ImReportForm", [&](QWidget& w) {
        auto& r = static_cast<ImReportForm&>(w);
        report(r);
        click(r.CloseButt);
    });
    acc::menuItem({QStringLiteral("File"), QStringLiteral("Import"),
                   QStringLiteral("Records from an outside database...")})
        ->trigger();
    ASSERT_TRUE(ACC_EVENTUALLY(arrived()));
    EXPECT_EQ(path.problems(), "");
}

TEST(Accept, S21ExportYesNoToAnIntegerColumn) {
    acc::mainWindow();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.path() + "/clients.db";
    acc::makeSqliteFile(target, {"CREATE TABLE clients (name TEXT, regular INTEGER)"});
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    const int32_t name = fieldOf("Clients", "Name");
    const int32_t regular = fieldOf("Clients", "Regular client");
    const std::vector<int32_t> ids = recordsOf(clients);
    ASSERT_FALSE(ids.empty());

    std::string exported;
    {
        acc::PathResponder path({"ImForm"});
        path.expect("ImForm", [&](QWidget& w) {
            auto& f = static_cast<ImForm&>(w);
            click(f.DBButt);
            idle();
            // Every record of the folder (the window offers the selected ones first).
            f.WhereButt.Tag = std::to_string(clients);
            doubleClickRow(f, 1);
            doubleClickRow(f, 2);
            shot("s21-export-map");
            click(f.ImExButt);
            idle();
            click(f.CancelButt);
        });
        chooseFile(path, target);
        pickElement(path, name);
        pickElement(path, regular);
        acc::readMessage(path, exported, "s21-export-done");
        acc::menuItem({QStringLiteral("File"), QStringLiteral("Export"),
                       QStringLiteral("Records to an outside database...")})
            ->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_NE(exported.find("Rows exported: " + std::to_string(ids.size()) + "."), std::string::npos) << exported;

    // The rows as the sqlite3 program reads them.
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {QStringLiteral("-separator"), QStringLiteral("|"), target,
                  QStringLiteral("SELECT name, regular, typeof(regular) FROM clients ORDER BY rowid")});
    ASSERT_TRUE(sqlite.waitForFinished(kzmtest::scaledMs(30000)));
    ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(sqlite.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(ids.size()));
    int yes = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        const bool isYes = valueOf(ids[i], regular) == "1";
        yes += isYes ? 1 : 0;
        // sqlite3 writes UTF-8, the record holds the database's code page.
        EXPECT_EQ(lines[static_cast<qsizetype>(i)].toStdString(),
                  codecToQString(valueOf(ids[i], name)).toStdString() + (isYes ? "|1|integer" : "|0|integer"))
            << i;
    }
    EXPECT_GT(yes, 0) << "the demo has clients marked Yes";
}

TEST(Accept, S21ImportRefusesSeparatorBytes) {
    acc::mainWindow();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.path() + "/notes.db";
    // Chr(7) through char(), a NUL through a blob read as text.
    acc::makeSqliteFile(source, {"CREATE TABLE notes (name TEXT, notes TEXT)",
                    "INSERT INTO notes VALUES ('Bell Ltd', 'ring' || char(7) || 'ring')",
                    "INSERT INTO notes VALUES ('Nul Oy', CAST(x'6e756c006e756c' AS TEXT))",
                    "INSERT INTO notes VALUES ('Plain AB', 'nothing odd')"});
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    const size_t before = recordsOf(clients).size();
    const int32_t name = fieldOf("Clients", "Name");
    const int32_t notes = fieldOf("Clients", "Notes");

    std::string summary;
    std::vector<std::string> why;
    importTwoColumns(
        source, name, notes,
        [&](ImReportForm& r) {
            summary = r.SummaryLab.Caption();
            for (int i = 0; i < r.LinesList.topLevelItemCount(); ++i)
                why.push_back(r.LinesList.topLevelItem(i)->text(3).toStdString());
            shot("s21-import-report");
        },
        [&] { return recordsOf(clients).size() >= before + 3; });
    EXPECT_NE(summary.find("Rows imported: 3."), std::string::npos) << summary;
    EXPECT_NE(summary.find("Values not stored: 2"), std::string::npos) << summary;
    ASSERT_EQ(why.size(), 2u);
    EXPECT_NE(why[0].find("Chr(2) to Chr(8)"), std::string::npos) << why[0];

    const std::vector<int32_t> ids = recordsOf(clients);
    ASSERT_EQ(ids.size(), before + 3);
    EXPECT_EQ(valueOf(ids[before], name), "Bell Ltd");
    EXPECT_EQ(valueOf(ids[before], notes), "");
    EXPECT_EQ(valueOf(ids[before + 1], notes), "");
    EXPECT_EQ(valueOf(ids[before + 2], notes), "nothing odd");

    // Selecting each imported record shows it, and no box of any kind.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t headerRows = std::as_const(acc::mainWindow().MainGrid.Model()).HeaderRows();
    for (size_t i = 0; i < 3; ++i) {
        acc::PathResponder path;
        ASSERT_TRUE(acc::clickRow(headerRows + static_cast<int32_t>(before + i))) << i;
        idle();
        EXPECT_EQ(RecordNow.id, ids[before + i]) << i;
        EXPECT_EQ(path.problems(), "") << i;
    }
    shot("s21-import-selected");
}

TEST(Accept, S23ImportRefusesLettersTheDatabaseLacks) {
    acc::mainWindow();
    ASSERT_FALSE(codecIsUnicode()) << "the demo (an older database) reads as Unicode text";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.path() + "/letters.db";
    acc::makeSqliteFile(source, {"CREATE TABLE notes (name TEXT, notes TEXT)",
                                 "INSERT INTO notes VALUES ('Kite Ltd', '\xC5\x81\xC3\xB3""d\xC5\xBA office')",  // Łódź
                                 "INSERT INTO notes VALUES ('Cr\xC3\xA8me Co', 'Zo\xC3\xAB')"});                  // Crème, Zoë
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    ASSERT_TRUE(ACC_EVENTUALLY(RootNow.recordCount > 0));
    const int32_t clients = RootNow.id;
    const size_t before = recordsOf(clients).size();
    const int32_t name = fieldOf("Clients", "Name");
    const int32_t notes = fieldOf("Clients", "Notes");

    std::string summary;
    std::vector<std::pair<std::string, std::string>> listed;  // value, why
    importTwoColumns(
        source, name, notes,
        [&](ImReportForm& r) {
            summary = r.SummaryLab.Caption();
            for (int i = 0; i < r.LinesList.topLevelItemCount(); ++i)
                listed.emplace_back(r.LinesList.topLevelItem(i)->text(2).toStdString(),
                                    r.LinesList.topLevelItem(i)->text(3).toStdString());
            shot("s23-import-letters-report");
        },
        [&] { return recordsOf(clients).size() >= before + 2; });
    EXPECT_NE(summary.find("Rows imported: 2."), std::string::npos) << summary;
    EXPECT_NE(summary.find("Values not stored: 1"), std::string::npos) << summary;
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].first, "\xC5\x81\xC3\xB3""d\xC5\xBA office") << "the report does not show the value as it came";
    EXPECT_NE(listed[0].second.find("\xC5\x81 \xC5\xBA"), std::string::npos) << listed[0].second;

    const std::vector<int32_t> ids = recordsOf(clients);
    ASSERT_EQ(ids.size(), before + 2);
    EXPECT_EQ(valueOf(ids[before], name), "Kite Ltd");
    EXPECT_EQ(valueOf(ids[before], notes), "") << "a value with letters the database lacks was stored";
    EXPECT_EQ(valueOf(ids[before + 1], name), "Cr\xE8me Co");
    EXPECT_EQ(valueOf(ids[before + 1], notes), "Zo\xEB");
}

}  // namespace
