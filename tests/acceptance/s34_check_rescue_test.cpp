// Acceptance checks of what Check and Rescue say they did, and of the query
// results pane following its records, as a user meets them:
// - a copy of the demo database whose second client cannot be read opens;
//   File > Security and backup..., Advanced, Check removes that client and
//   its window's top line says, with the warning sign, that the damage took
//   one record, which the line below names with its folder;
// - a copy cut to half its length, rescued from the "Damaged database"
//   window: the top line says with the warning sign how many records the
//   damage took, the line below names them by their folder and counts the
//   parts whose kind the damage hides;
// - a copy whose forms were written over, with no backup copy beside it:
//   the "Damaged database" window and the check of a repaired copy offer
//   no backup copy, only the rescue;
// - Reports > All records, two of its records deleted and restored from the
//   Recycle Bin: the pane's title counts them out and in again.
// Each check runs in its own run of the program (CTest entries
// acceptance.s34_*); see docs/acceptance.md.
#include <QAction>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/services.h"
#include "dbadmin/dbcheckwin.h"
#include "dbadmin/dbprops.h"
#include "damagesteps.h"
#include "forms/formglobals.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "pagesteps.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/head.h"
#include "persist/model.h"
#include "responder.h"
#include "sheets/gridlists.h"
#include "startup/damaged.h"
#include "steps.h"
#include "views/panestate.h"

namespace {

using acc::idle;
using acc::mainWindow;
using acc::shot;

// The folder named name under the main folder of the database file at path
// (opened for this alone; id 0 when none).
FolderRec topFolderOf(const QString& path, const std::string& name) {
    f2OpenDB(path);
    neClearFolderCache();
    FolderRec main, found;
    neLoadFolderRaw(kMainFolderId, main);
    for (int32_t k = 0; k < main.subfolderCount && found.id == 0; ++k) {
        FolderRec f;
        neLoadFolderRaw(main.subfolderIds[static_cast<size_t>(k)], f);
        if (f.name == name) found = f;
    }
    f2CloseDB();
    neClearFolderCache();
    return found;
}

// What the check window shows at its end: the top line beside its sign,
// the summary and the list of details.
struct WindowEnd {
    std::string top, summary;
    int icon = 0;
    std::vector<std::string> details;
};

void readWindowEnd(acc::PathResponder& path, WindowEnd& end, const std::string& shotName) {
    path.expect("DbCheckForm", [&end, shotName](QWidget& w) {
        auto* form = qobject_cast<DbCheckForm*>(&w);
        ASSERT_NE(form, nullptr);
        end.top = form->StageLab.Caption();
        end.summary = form->SummaryLab.Caption();
        end.icon = form->EndIcon();
        for (int i = 0; i < form->DetailList.ListCount(); ++i) end.details.push_back(form->DetailList.List(i));
        EXPECT_TRUE(form->IconLab.isVisible()) << "no sign beside the top line";
        shot(shotName);
        form->CloseButt.Press();
    });
}

}  // namespace

// The second client's field table written over: the copy opens; Check takes
// the client out of Clients, deletes it, and names it with its folder as
// lost to the damage, never as a record no folder listed.
TEST(Accept, S34CheckNamesTheRecordTheDamageTook) {
    acc::damagesDatabaseOnPurpose("a client's field table written over, then checked");
    MainForm& m = mainWindow();
    const QString good = DbPath;
    ASSERT_FALSE(good.isEmpty());
    const QByteArray sound = acc::fileBytes(good);
    ASSERT_TRUE(neCloseDB());
    const FolderRec clients = topFolderOf(good, "Clients");
    ASSERT_GE(clients.recordCount, 2);
    const int32_t id = clients.recordIds[1];
    const QString damaged = QFileInfo(good).absolutePath() + "/Onerecord.zqd";
    QByteArray bytes = sound;
    const qsizetype at = acc::elementContentOffset(sound, id, 16);
    ASSERT_GT(at, 0);
    const char noise[] = "\x71\x2c\xe3\x08\x9a\x11\x4b\xd0";
    bytes.replace(at, 8, QByteArray(noise, 8));
    ASSERT_TRUE(acc::writeFileBytes(damaged, bytes));

    acc::PathResponder path({"DbCheckForm"});
    acc::typeFileName(path, damaged, "s34-check-open-dialog");
    m.mnuFile2.Item(1).trigger();
    ASSERT_TRUE(ACC_EVENTUALLY(!NoDatabaseOpen && DbPath == damaged)) << path.problems();
    idle();

    WindowEnd end;
    path.expect("DBProps", [&](QWidget& w) {
        auto* p = dynamic_cast<DBProps*>(&w);
        ASSERT_NE(p, nullptr);
        p->TabStrip1.SetSelectedKey("advanced");
        idle();
        p->CheckButt.Press();
        p->OkButt.Press();
    });
    acc::pressButton(path, "OK", "s34-check-advanced-warning");  // the Advanced page's own warning
    acc::pressButton(path, "Yes", "s34-check-question");
    readWindowEnd(path, end, "s34-check-end");
    QAction* props = acc::menuItem({QStringLiteral("File"), QStringLiteral("Security and backup...")});
    ASSERT_NE(props, nullptr);
    props->trigger();
    ASSERT_TRUE(ACC_EVENTUALLY(end.icon != 0)) << path.problems();
    EXPECT_TRUE(path.faults.empty()) << path.problems();

    EXPECT_EQ(end.top, "The check is done, but 1 record was lost to the damage.") << end.summary;
    EXPECT_EQ(end.icon, vbExclamation);
    const std::string named = "record " + std::to_string(id) + " of Clients";
    EXPECT_NE(end.summary.find("Lost to the damage: " + named), std::string::npos) << end.summary;
    EXPECT_NE(end.summary.find(named + " could not be read (the damage took it): it was taken out of its folder and "
                                       "deleted"),
              std::string::npos)
        << end.summary;
    EXPECT_EQ(end.summary.find("which no folder listed"), std::string::npos) << end.summary;
    // The damaged part is named as a user knows it, not as an element.
    for (const std::string& d : end.details) EXPECT_EQ(d.rfind("element ", 0), std::string::npos) << d;
    // Clients no longer lists it.
    ASSERT_TRUE(acc::selectFolder("Clients"));
    const std::vector<int32_t> rows = grListedRecordIds(m.MainGrid, false);
    EXPECT_EQ(std::find(rows.begin(), rows.end(), id), rows.end());
    shot("s34-check-clients-after");
}

// A copy cut to half its length, rescued: the top line counts the records
// the damage took, with the warning sign; the line below names them by
// their folder (those a damaged folder counted but no longer names are
// counted).
TEST(Accept, S34RescueOfAHalfCutCopyNamesTheLostRecords) {
    acc::damagesDatabaseOnPurpose("a copy of the database cut to half its length, rescued");
    const QString good = DbPath;
    ASSERT_FALSE(good.isEmpty());
    const QByteArray sound = acc::fileBytes(good);
    ASSERT_TRUE(neCloseDB());
    const QString damaged = QFileInfo(good).absolutePath() + "/Half.zqd";
    ASSERT_TRUE(acc::writeFileBytes(damaged, sound.left(sound.size() / 2)));

    acc::PathResponder path({"DamagedForm", "DbCheckForm"});
    acc::typeFileName(path, damaged, "s34-half-open-dialog");
    path.expect("DamagedForm", [](QWidget& w) {
        auto* form = qobject_cast<DamagedForm*>(&w);
        ASSERT_NE(form, nullptr);
        form->RescueButt->click();
    });
    WindowEnd end;
    readWindowEnd(path, end, "s34-half-rescue-end");
    acc::pressButton(path, "No", "s34-half-open-question");
    mainWindow().mnuFile2.Item(1).trigger();
    ASSERT_TRUE(ACC_EVENTUALLY(end.icon != 0)) << path.problems();
    EXPECT_TRUE(path.faults.empty()) << path.problems();

    // The demo's nine records all lie behind the cut. Clients' head is
    // before it and still counts its three; the other folders (Translators,
    // Orders with Open and Done) lie wholly behind it with their records,
    // which nothing left in the file names: counted as parts whose kind the
    // damage hides.
    EXPECT_EQ(end.top, "The rescue is done, but 3 records were lost to the damage.") << end.summary;
    EXPECT_EQ(end.icon, vbExclamation);
    EXPECT_NE(end.summary.find("Lost to the damage: 3 records of Clients; "), std::string::npos) << end.summary;
    EXPECT_NE(end.summary.find("parts whose kind the damage hides (records, folders or stored files)"),
              std::string::npos)
        << end.summary;
    EXPECT_EQ(end.summary.find("No record was lost"), std::string::npos) << end.summary;
    for (const std::string& d : end.details) EXPECT_EQ(d.rfind("element ", 0), std::string::npos) << d;
}

// Forms written over, no backup copy beside the file: neither the
// "Damaged database" window nor the check of the repaired copy offers a
// backup copy; both offer the rescue.
TEST(Accept, S34NoBackupCopyIsOfferedWhereNoneExists) {
    acc::damagesDatabaseOnPurpose("forms written over, checked and repaired in a copy");
    const QString good = DbPath;
    ASSERT_FALSE(good.isEmpty());
    const QByteArray sound = acc::fileBytes(good);
    ASSERT_TRUE(neCloseDB());
    const QString damaged = QFileInfo(good).absolutePath() + "/Noforms.zqd";
    QByteArray bytes = sound;
    const qsizetype at = acc::elementContentOffset(sound, 2, 2000);
    ASSERT_GT(at, 0);
    QByteArray noise(1024, '\0');
    uint32_t seed = 151;
    for (char& c : noise) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    bytes.replace(at, 1024, noise);
    ASSERT_TRUE(acc::writeFileBytes(damaged, bytes));

    acc::PathResponder path({"DamagedForm", "DbCheckForm"});
    acc::typeFileName(path, damaged, "s34-noforms-open-dialog");
    std::string offered, offeredAgain;
    path.expect("DamagedForm", [&offered](QWidget& w) {
        auto* form = qobject_cast<DamagedForm*>(&w);
        ASSERT_NE(form, nullptr);
        offered = form->MessageLab->text().toStdString();
        shot("s34-noforms-damaged-window");
        form->RepairButt->click();
    });
    WindowEnd end;
    readWindowEnd(path, end, "s34-noforms-check-end");
    // The repaired copy still cannot be opened: the window comes again.
    path.expect("DamagedForm", [&offeredAgain](QWidget& w) {
        auto* form = qobject_cast<DamagedForm*>(&w);
        ASSERT_NE(form, nullptr);
        offeredAgain = form->MessageLab->text().toStdString();
        shot("s34-noforms-repaired-window");
        form->CancelButt->click();
    });
    mainWindow().mnuFile2.Item(1).trigger();
    ASSERT_TRUE(ACC_EVENTUALLY(!offeredAgain.empty())) << path.problems();
    EXPECT_TRUE(path.faults.empty()) << path.problems();

    EXPECT_EQ(offered.find("backup"), std::string::npos) << offered;
    EXPECT_NE(offered.find("rescue"), std::string::npos) << offered;
    EXPECT_EQ(end.top, "The check is done.") << end.summary;
    EXPECT_EQ(end.icon, vbExclamation) << "damage left as it is without a sign";
    EXPECT_NE(end.summary.find("Damaged elements left as they are: "), std::string::npos) << end.summary;
    EXPECT_EQ(end.summary.find("backup copy"), std::string::npos) << end.summary;
    EXPECT_NE(end.summary.find("rescue what can still be read"), std::string::npos) << end.summary;
    EXPECT_EQ(offeredAgain.find("backup"), std::string::npos) << offeredAgain;
}

// Reports > All records; two of its records deleted: the pane counts two
// fewer; both restored from the Recycle Bin: it counts them again and lists
// them.
TEST(Accept, S34ResultsPaneFollowsARestore) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    acc::prepareMenu(*m.mnuREp);
    QAction* all = acc::menuItem({QStringLiteral("Reports"), QStringLiteral("All records")});
    ASSERT_NE(all, nullptr);
    all->trigger();
    idle();
    const std::vector<int32_t> results = grListedRecordIds(m.ReportList, false);
    ASSERT_GE(results.size(), 3u);
    const auto title = [](size_t n) { return "All records (" + std::to_string(n) + ")"; };
    EXPECT_EQ(ResultPaneTitle[0], title(results.size()));
    shot("s34-results-before");

    // Two records of the results deleted from their folder's list.
    std::vector<int32_t> gone;
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows()));
        const int32_t id = RecordNow.id;
        ASSERT_NE(std::find(results.begin(), results.end(), id), results.end()) << "record " << id << " is no result";
        acc::PathResponder path;
        acc::pressButton(path, QStringLiteral("Yes"));
        QTest::keyClick(&m.MainGrid, Qt::Key_Delete);
        idle();
        EXPECT_EQ(path.problems(), "");
        gone.push_back(id);
    }
    shot("s34-results-deleted");
    EXPECT_EQ(ResultPaneTitle[0], title(results.size() - 2));
    EXPECT_EQ(grListedRecordIds(m.ReportList, false).size(), results.size() - 2);

    // Both restored from the Recycle Bin.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Recycle Bin")));
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows()));
        acc::prepareMenu(*m.mnuRecord);
        QAction* restore = acc::menuItem({QStringLiteral("Record"), QStringLiteral("Restore")});
        ASSERT_NE(restore, nullptr);
        restore->trigger();
        idle();
    }
    shot("s34-results-restored");
    EXPECT_EQ(ResultPaneTitle[0], title(results.size()));
    const std::vector<int32_t> after = grListedRecordIds(m.ReportList, false);
    EXPECT_EQ(after, results) << "the restored records are not back in their places";
    const std::string page = acc::helpPageText("queries.htm");
    EXPECT_NE(page.find("restored from the Recycle Bin comes back in its place"), std::string::npos);
}
