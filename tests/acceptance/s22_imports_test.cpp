// Acceptance checks of values from outside meeting a combo's list and the
// program's separator bytes, as a user brings them in:
// - File > Import > Parse records from Text file... with a parser that
//   takes a client's name and country a line: "united kingdom" is stored
//   as the list's "United Kingdom"; a country a list that takes nothing
//   else lacks is not stored (the record is still made, with the country a
//   new client starts with);
// - File > Import > From another database of this program..., records into
//   a new folder: a source client whose name holds Chr(7) and one whose
//   name holds a NUL come without those names, a country in another letter
//   case comes in the list's spelling, the summary counts the values not
//   stored, and selecting the imported records shows no box.
// See docs/acceptance.md.
#include <QFile>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/partext.h"
#include "dialogs/selectfield.h"
#include "harness.h"
#include "import/importpage.h"
#include "mainwin/mainform.h"
#include "parsers/parserdefs.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "responder.h"
#include "steps.h"
#include "wizards/wizform.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

int32_t clientsField(const std::string& name) { return suFieldIdByName(1, name); }

// The Clients form's Country made to take only the items of its list.
void strictCountry() {
    for (ElementRec& e : FormsTable[1].elements)
        if (e.id == clientsField("Country")) ParSet(e.props, "canedit", "0");
}

std::string stored(int32_t recordId, int32_t fieldId) {
    RecordRec r;
    neLoadAdRec(recordId, r, true, true);
    return adGetData(r, fieldId);
}

std::vector<int32_t> storedRecords(int32_t folderId) {
    FolderRec f;
    neLoadFolderRaw(folderId, f);
    return {f.recordIds.begin(), f.recordIds.begin() + std::max(f.recordCount, 0)};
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

TEST(Accept, S22ParsedCountriesMatchTheList) {
    acc::mainWindow();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.path() + "/clients.txt";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Name: Parsed Brit;Country: united kingdom\n"
                "Name: Parsed Franc;Country:  FRANCE \n"
                "Name: Parsed Atlant;Country: Atlantis\n");
    }
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    const size_t before = storedRecords(clients).size();
    strictCountry();
    ASSERT_NE(acc::addClientsParser("Client and country a line", 2,
                                    {{clientsField("Name"), "Name: ", ";"}, {clientsField("Country"), "Country: ", ""}},
                                    acc::clientALineKeys()),
              0);

    QAction* item = acc::menuItem(
        {QStringLiteral("File"), QStringLiteral("Import"), QStringLiteral("Parse records from Text file...")});
    ASSERT_NE(item, nullptr);
    {
        acc::PathResponder path({"SelectFieldForm"});
        path.expect("SelectFieldForm", [](QWidget& w) {
            auto& f = static_cast<SelectFieldForm&>(w);
            idle();
            for (int i = 0; i < f.lv1.topLevelItemCount(); ++i) {
                QTreeWidgetItem* row = f.lv1.topLevelItem(i);
                if (row->text(0) != QStringLiteral("Client and country a line")) continue;
                QTest::mouseClick(f.lv1.viewport(), Qt::LeftButton, {}, f.lv1.visualItemRect(row).center());
            }
            idle();
            QTest::mouseClick(&f.OkButt, Qt::LeftButton);
        });
        acc::typeFileName(path, file);
        // The run's closing message names the block whose country is no
        // item of the list.
        std::string closing;
        path.expect("kzmMessageBox", [&closing](QWidget& w) {
            if (auto* box = qobject_cast<QMessageBox*>(&w)) closing = box->text().toStdString();
            QTest::keyClick(&w, Qt::Key_Return);
        });
        item->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
        EXPECT_NE(closing.find("Block 3: \"Name: Parsed Atlant"), std::string::npos) << closing;
    }
    shot("s22-parsed-countries");
    neClearRecordCache();
    const std::vector<int32_t> now = storedRecords(clients);
    ASSERT_GE(now.size(), before + 3) << "the run made no records";
    const int32_t name = clientsField("Name"), country = clientsField("Country");
    std::vector<std::pair<std::string, std::string>> made;
    for (size_t i = before; i < now.size(); ++i)
        if (!stored(now[i], name).empty()) made.emplace_back(stored(now[i], name), stored(now[i], country));
    // A refused value leaves the field as the record had it, as every
    // refused parser value does: a new client starts with the list's first
    // country.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Parsed Brit", "United Kingdom"}, {"Parsed Franc", "France"}, {"Parsed Atlant", "Germany"}};
    EXPECT_EQ(made, expected);
}

TEST(Accept, S22RecordsFromAnotherDatabaseAreCleanedAndCounted) {
    acc::damagesDatabaseOnPurpose("the import's source holds codes an outside program wrote");
    MainForm& m = acc::mainWindow();
    const int32_t clients = childNamed(kMainFolderId, "Clients");
    const int32_t orders = childNamed(kMainFolderId, "Orders");
    ASSERT_GT(clients, 0);
    ASSERT_GT(orders, 0);
    const std::vector<int32_t> ids = storedRecords(clients);
    ASSERT_GE(ids.size(), 3u);
    const int32_t name = clientsField("Name"), country = clientsField("Country");
    // The source: a copy of the database whose first clients hold what an
    // outside program may have written into them.
    std::vector<RecordRec> kept;
    const std::vector<std::pair<int32_t, std::string>> names = {{0, "Nord\x07licht"}, {1, std::string("Kite\0Ltd", 8)}};
    for (const auto& [at, value] : names) {
        RecordRec r;
        neLoadAdRec(ids[static_cast<size_t>(at)], r, true, true);
        kept.push_back(r);
        adStoreData(r, name, value, -2);
        if (at == 0) adStoreData(r, country, "united kingdom", -2);
        int32_t user = -1;
        neWriteRecord(r, user);
    }
    ASSERT_TRUE(neSaveAll());
    const QString source = acc::runPaths().home + "/s22-source.zqd";
    QFile::remove(source);
    ASSERT_TRUE(QFile::copy(DbPath, source));
    for (RecordRec& r : kept) {
        int32_t user = -1;
        r.changed = 1;
        neWriteRecord(r, user);
    }
    ASSERT_TRUE(neSaveAll());

    QAction* item = acc::menuItem({QStringLiteral("File"), QStringLiteral("Import"),
                                   QStringLiteral("From another database of this program...")});
    ASSERT_NE(item, nullptr);
    std::string summary;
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
        acc::pickFolder(path, "Clients");
        acc::pickFolder(path, "Orders");
        acc::readMessage(path, summary, "s22-import-summary");
        item->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_NE(summary.find("Values not stored: 2."), std::string::npos) << summary;
    const int32_t copied = childNamed(childNamed(kMainFolderId, "Orders"), "Clients");
    ASSERT_GT(copied, 0);
    const std::vector<int32_t> made = storedRecords(copied);
    ASSERT_EQ(made.size(), ids.size());
    EXPECT_EQ(stored(made[0], name), "");
    EXPECT_EQ(stored(made[0], country), "United Kingdom");
    EXPECT_EQ(stored(made[1], name), "");
    EXPECT_EQ(stored(made[2], name), stored(ids[2], name)) << "a clean record comes whole";

    // The imported records selected in the list: no box.
    acc::AnswerEverything& all = acc::AnswerEverything::current();
    all.clear();
    ASSERT_EQ(RootNow.id, copied);
    for (int32_t row = 0; row < 2; ++row) {
        acc::clickRow(row);
        idle();
    }
    shot("s22-imported-records");
    for (const acc::ModalSeen& s : all.seen)
        if (s.message) ADD_FAILURE() << "selecting an imported record showed: " << acc::describe(s);
    EXPECT_FALSE(m.isHidden());
}

}  // namespace
