// Acceptance checks of maintenance, sharing, imports and wizards as a new
// user meets them:
// - the outside-database import and export windows start with the open
//   folder's record type; the report of values not stored shows Why whole;
// - the new-parser wizard's step 3 keeps a long column's field in view;
// - a copy of the demo whose head and main folder are written over is
//   rescued from the "Damaged database" window; the new file shows the
//   default icons for its folders, records and the Recycle Bin, knows the
//   bin, keeps the main folder's name and puts the bin below the other
//   folders, as the demo has them.
// See docs/acceptance.md.
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QFontMetrics>
#include <QHeaderView>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "damagesteps.h"
#include "dbadmin/dbcheckwin.h"
#include "harness.h"
#include "import/imform.h"
#include "import/imreport.h"
#include "mainwin/mainform.h"
#include "parsers/newparserpage.h"
#include "core/partext.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "responder.h"
#include "startup/damaged.h"
#include "steps.h"
#include "wizards/wizform.h"

namespace {

using acc::idle;
using acc::mainWindow;
using acc::shot;

QByteArray upkeepNoise(int n, uint32_t seed) {
    QByteArray b(n, '\0');
    for (char& c : b) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return b;
}

TEST(Accept, S29RescueOfALostHeadKeepsIconsNamesAndOrder) {
    acc::damagesDatabaseOnPurpose("noise over a copy's head and main folder");
    const QString good = DbPath;
    ASSERT_FALSE(good.isEmpty());
    const std::vector<std::string> before = acc::topFolderNames();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.back(), "Recycle Bin") << "the demo keeps its Recycle Bin last";
    const QByteArray sound = acc::fileBytes(good);
    ASSERT_TRUE(neCloseDB());
    const QString folder = QFileInfo(good).absolutePath() + "/";
    const QString damaged = folder + "Nohead.zqd";
    const QString rescued = folder + "Nohead-rescued.zqd";
    QByteArray bytes = sound;
    // Noise over the head's start and over the main folder's lists.
    for (const auto& [id, at, n] : {std::tuple<int32_t, int32_t, int>{1, 40, 64}, {3, 10, 16}}) {
        const qsizetype from = acc::elementContentOffset(sound, id, at);
        ASSERT_GT(from, 0) << "element " << id;
        bytes.replace(from, n, upkeepNoise(n, static_cast<uint32_t>(id) * 7u + 1u));
    }
    ASSERT_TRUE(acc::writeFileBytes(damaged, bytes));

    acc::PathResponder path({"DamagedForm", "DbCheckForm"});
    acc::typeFileName(path, damaged, "s29-nohead-open-dialog");
    std::string summary;
    path.expect("DamagedForm", [&](QWidget& w) {
        auto* form = qobject_cast<DamagedForm*>(&w);
        ASSERT_NE(form, nullptr);
        form->RescueButt->click();
    });
    path.expect("DbCheckForm", [&summary](QWidget& w) {
        auto* form = qobject_cast<DbCheckForm*>(&w);
        ASSERT_NE(form, nullptr);
        summary = form->SummaryLab.Caption();
        shot("s29-nohead-summary");
        form->CloseButt.Press();
    });
    acc::pressButton(path, "Yes", "s29-nohead-open-question");
    MainForm& m = mainWindow();
    acc::prepareMenu(*m.mnuFile);
    m.mnuFile2.Item(1).trigger();
    ASSERT_TRUE(ACC_EVENTUALLY(!NoDatabaseOpen && DbPath == rescued)) << path.problems() << summary;
    idle();
    shot("s29-nohead-rescued-opened");
    EXPECT_NE(summary.find("head could not be read"), std::string::npos) << summary;

    // The default icons are there: no folder, record or bin shows a
    // missing one.
    for (const char* code : {"<ico>root", "<ico>record", "<ico>recycle"}) {
        const auto end = Head.iconCodes.begin() + std::min<int32_t>(Head.iconCount, kIconSlots);
        const auto at = std::find(Head.iconCodes.begin(), end, code);
        ASSERT_NE(at, end) << code << " is not among the database's icons";
        EXPECT_TRUE(neIsFileElement(Head.iconIds[static_cast<size_t>(at - Head.iconCodes.begin())])) << code;
    }
    // The bin is the bin, below the other folders, which keep their names
    // and order; the main folder keeps its name.
    FolderRec bin;
    neLoadFolderRaw(Head.recycleBinId, bin);
    EXPECT_EQ(bin.name, "Recycle Bin");
    neClearFolderCache();
    EXPECT_EQ(acc::topFolderNames(), before);
    FolderRec main;
    neLoadFolderRaw(kMainFolderId, main);
    EXPECT_EQ(main.name, "Root");
    EXPECT_TRUE(path.faults.empty()) << path.problems();
    ASSERT_TRUE(neCloseDB());
    neLoadDB(good, 0, "", "");
    ASSERT_TRUE(ACC_EVENTUALLY(DbPath == good));
}

}  // namespace

namespace {

// The outside-database import and export windows start with the record
// type of the open folder (Translators), not the first form.
TEST(Accept, S29OutsideDatabaseWindowsStartWithTheOpenFoldersRecordType) {
    acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    idle();
    for (const char* menu : {"Import", "Export"}) {
        SCOPED_TRACE(menu);
        QAction* item = acc::menuItem({QStringLiteral("File"), QString::fromLatin1(menu),
                                       QString::fromLatin1(std::string(menu) == "Import"
                                                               ? "Records from an outside database..."
                                                               : "Records to an outside database...")});
        ASSERT_NE(item, nullptr);
        std::string shown;
        acc::PathResponder path({"ImForm"});
        path.expect("ImForm", [&shown, menu](QWidget& w) {
            auto& f = static_cast<ImForm&>(w);
            idle();
            shown = f.FormsCombo.Text();
            shot(std::string("s29-outside-") + menu);
            f.CancelButt.Press();
        });
        item->trigger();
        idle();
        EXPECT_EQ(shown, "Translators");
        EXPECT_EQ(path.problems(), "");
    }
}

// The report of values not stored shows its Why column whole, beside a
// long value.
TEST(Accept, S29ValuesNotStoredShowWhyWhole) {
    acc::mainWindow();
    const std::string longValue(300, 'x');
    std::vector<ImportReportLine> lines = {{2, "langs", longValue, "not an item of the field's list"},
                                           {3, "regular", "many", "not a number"}};
    bool checked = false;
    acc::PathResponder path({"ImReportForm"});
    path.expect("ImReportForm", [&checked](QWidget& w) {
        auto& r = static_cast<ImReportForm&>(w);
        idle();
        shot("s29-values-not-stored");
        QHeaderView* header = r.LinesList.header();
        const int why = 3;
        const int right = header->sectionViewportPosition(why) + header->sectionSize(why);
        EXPECT_LE(right, r.LinesList.viewport()->width()) << "the Why column runs out of view";
        const QFontMetrics fm(r.LinesList.font());
        for (int i = 0; i < r.LinesList.topLevelItemCount(); ++i)
            EXPECT_GE(header->sectionSize(why), fm.horizontalAdvance(r.LinesList.topLevelItem(i)->text(why)))
                << "cut: " << r.LinesList.topLevelItem(i)->text(why).toStdString();
        checked = true;
        r.CloseButt.Press();
    });
    ieShowImportReport("Rows imported: 2.", lines, 2);
    idle();
    EXPECT_TRUE(checked);
    EXPECT_EQ(path.problems(), "");
}

}  // namespace

namespace {

// The new-parser wizard's step 3: a column whose sample is long still shows
// the field it goes to (" -> Name"), the sample cut with "..." instead.
TEST(Accept, S29NewParserLongColumnKeepsItsFieldInView) {
    acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t name = suFieldIdByName(1, "Name");
    ASSERT_GT(name, 0);
    const std::string longLine =
        "Nordlicht Technical Translations and Partners, manuals for machines, law and medicine, since 1987";
    const QString file = acc::writeHomeFile("long.txt", longLine + "\r\nAnn Holm\r\n#\r\nLis Dahl\r\nTor Vik");
    std::string failures;
    acc::PathResponder path({"WizardForm"});
    acc::pressButton(path, QStringLiteral("Yes"));
    path.expect("WizardForm", [&](QWidget& window) {
        auto& wizard = static_cast<WizardForm&>(window);
        auto& page = *static_cast<NewParserPage*>(wizard.Page());
        idle();
        acc::click(page.NewPsButt[1]);
        idle();
        acc::click(wizard.NextButt);
        acc::click(page.newPSOpt[0]);
        acc::click(wizard.NextButt);
        for (auto [combo, text] : {std::pair{2, "#[BR]"}, std::pair{1, "[BR]"}}) {
            QLineEdit* edit = page.NewPsCombo[combo].lineEdit();
            if (!edit) continue;
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(text));
            idle();
        }
        ParSet(page.NewPsFieldsParSS, "0", std::to_string(name));
        page.SetNewPSList();
        idle();
        shot("s29-parser-long-column");
        if (page.NewPSList0.count() < 1) {
            failures += "\nno columns";
        } else {
            const QString row = page.NewPSList0.item(0)->text();
            if (!row.endsWith(QStringLiteral(" -> Name"))) failures += "\nthe row does not end with its field: " + row.toStdString();
            const QFontMetrics fm(page.NewPSList0.font());
            if (fm.horizontalAdvance(row) > page.NewPSList0.viewport()->width())
                failures += "\nthe row runs out of the list: " + row.toStdString();
        }
        acc::click(wizard.CancelButt);
    });
    acc::typeFileName(path, file);
    ASSERT_TRUE(acc::chooseTextParserItem());
    idle();
    EXPECT_TRUE(failures.empty()) << failures;
}

}  // namespace
