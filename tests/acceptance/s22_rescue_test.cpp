// Acceptance check of the rescue of a damaged database, as a user meets it.
// A copy of the demo database with 2 KB of noise over its forms (it cannot
// be opened) and no backup copy beside it: the "Damaged database" window
// offers the rescue first; it writes "name-rescued.zqd" with the progress
// and summary in the check window, the new file opens on Yes with the
// folders and records, and the damaged file is unchanged. A copy whose
// folder "Orders" no longer holds together says so in one message as it
// opens; File > Security and backup..., Advanced, Rescue writes the new
// file, in which Orders is back with its subfolders; nothing was written
// over the damage. See docs/acceptance.md.
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbadmin/dbcheckwin.h"
#include "dbadmin/dbprops.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "responder.h"
#include "startup/damaged.h"
#include "damagesteps.h"
#include "steps.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

QByteArray rescueNoise(int n) {
    QByteArray b(n, '\0');
    uint32_t seed = 151;
    for (char& c : b) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return b;
}

// The folder named name among the main folder's subfolders of the
// database file at path (opened for this alone; id 0 when none).
FolderRec topFolder(const QString& path, const std::string& name) {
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

FolderRec storedFolder(int32_t id) {
    neClearFolderCache();
    FolderRec f;
    neLoadFolderRaw(id, f);
    return f;
}

// The check window at the rescue's end: its summary read, then Close.
void readRescueSummary(acc::PathResponder& path, std::string& summary, const std::string& shotName) {
    path.expect("DbCheckForm", [&summary, shotName](QWidget& w) {
        auto* form = qobject_cast<DbCheckForm*>(&w);
        ASSERT_NE(form, nullptr);
        summary = form->SummaryLab.Caption();
        shot(shotName);
        form->CloseButt.Press();
    });
}

TEST(Accept, S22DamagedDatabaseIsRescuedIntoANewFile) {
    acc::damagesDatabaseOnPurpose("noise over copies' forms and a folder's counts");
    MainForm& m = mainWindow();
    const QString good = DbPath;
    ASSERT_FALSE(good.isEmpty());
    const QByteArray sound = acc::fileBytes(good);
    ASSERT_TRUE(neCloseDB());
    const FolderRec ordersBefore = topFolder(good, "Orders");
    const int32_t orders = ordersBefore.id;
    ASSERT_GT(orders, kMainFolderId);
    ASSERT_GT(ordersBefore.subfolderCount, 0);
    const QString folder = QFileInfo(good).absolutePath() + "/";

    // 1 and 4: the forms overwritten, no backup copy: the rescue is offered
    // first and gives the records back in a new file.
    {
        const QString damaged = folder + "Noforms.zqd";
        const QString rescued = folder + "Noforms-rescued.zqd";
        QByteArray bytes = sound;
        const qsizetype at = acc::elementContentOffset(sound, 2, 2000);
        ASSERT_GT(at, 0);
        ASSERT_EQ(acc::elementContentOffset(sound, 2, 2000 + 1023), at + 1023);
        bytes.replace(at, 1024, rescueNoise(1024));
        ASSERT_TRUE(acc::writeFileBytes(damaged, bytes));

        acc::PathResponder path({"DamagedForm", "DbCheckForm"});
        acc::typeFileName(path, damaged, "s22-rescue-open-dialog");
        bool rescueIsDefault = false, openOffered = true;
        std::string summary;
        path.expect("DamagedForm", [&](QWidget& w) {
            auto* form = qobject_cast<DamagedForm*>(&w);
            ASSERT_NE(form, nullptr);
            rescueIsDefault = form->RescueButt->isDefault() && form->RescueButt->isVisible();
            openOffered = form->OpenButt->isEnabled();
            shot("s22-rescue-damaged-window");
            form->RescueButt->click();
        });
        readRescueSummary(path, summary, "s22-rescue-summary");
        acc::pressButton(path, "Yes", "s22-rescue-open-question");
        acc::prepareMenu(*m.mnuFile);
        m.mnuFile2.Item(1).trigger();
        ASSERT_TRUE(ACC_EVENTUALLY(!NoDatabaseOpen && DbPath == rescued)) << path.problems();
        shot("s22-rescue-opened");
        EXPECT_TRUE(rescueIsDefault) << "without a backup copy the rescue is not the default";
        EXPECT_FALSE(openOffered);
        EXPECT_NE(summary.find("Noforms-rescued.zqd"), std::string::npos) << summary;
        EXPECT_NE(summary.find("records"), std::string::npos) << summary;
        EXPECT_NE(summary.find("has not been changed"), std::string::npos) << summary;
        EXPECT_TRUE(acc::selectFolder("Clients"));
        EXPECT_GT(RootNow.recordCount, 0);
        EXPECT_TRUE(path.faults.empty()) << path.problems();
        EXPECT_EQ(acc::fileBytes(damaged), bytes) << "the damaged file was written to";
        ASSERT_TRUE(neCloseDB());
    }

    // 2: the counts of folder Orders overwritten: the opening says so in one
    // message; Advanced, Rescue brings the branch back in a new file.
    {
        const QString damaged = folder + "Orders.zqd";
        const QString rescued = folder + "Orders-rescued.zqd";
        const int32_t counts = 4 + (4 + static_cast<int32_t>(ordersBefore.props.size())) + 4 +
                               (4 + static_cast<int32_t>(ordersBefore.icon.size())) + 4 +
                               (4 + static_cast<int32_t>(ordersBefore.name.size())) + 4;
        QByteArray bytes = sound;
        std::vector<qsizetype> hit;
        for (int32_t k = 0; k < 8; ++k) {
            const qsizetype at = acc::elementContentOffset(sound, orders, counts + k);
            ASSERT_GT(at, 0);
            bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
            hit.push_back(at);
        }
        ASSERT_TRUE(acc::writeFileBytes(damaged, bytes));

        acc::PathResponder path({"DBProps", "DbCheckForm"});
        acc::typeFileName(path, damaged, "s22-orders-open-dialog");
        std::string said;
        acc::readMessage(path, said, "s22-orders-opened-damaged");
        acc::prepareMenu(*m.mnuFile);
        m.mnuFile2.Item(1).trigger();
        ASSERT_TRUE(ACC_EVENTUALLY(!NoDatabaseOpen && DbPath == damaged)) << path.problems();
        EXPECT_NE(said.find("Orders.zqd is damaged"), std::string::npos) << said;
        EXPECT_NE(said.find("\"Orders\""), std::string::npos) << said;
        EXPECT_NE(said.find("Rescue"), std::string::npos) << said;

        std::string summary;
        path.expect("DBProps", [&](QWidget& w) {
            auto* p = dynamic_cast<DBProps*>(&w);
            ASSERT_NE(p, nullptr);
            p->TabStrip1.SetSelectedKey("advanced");
            idle();
            shot("s22-orders-advanced");
            p->RescueButt.Press();
        });
        acc::pressButton(path, "OK", "s22-orders-advanced-warning");  // the Advanced page's own warning
        acc::pressButton(path, "Yes", "s22-orders-rescue-question");
        readRescueSummary(path, summary, "s22-orders-summary");
        acc::pressButton(path, "Yes", "s22-orders-open-question");
        QAction* props = acc::menuItem({QStringLiteral("File"), QStringLiteral("Security and backup...")});
        ASSERT_NE(props, nullptr);
        ASSERT_TRUE(props->isVisible() && props->isEnabled());
        props->trigger();
        ASSERT_TRUE(ACC_EVENTUALLY(!NoDatabaseOpen && DbPath == rescued)) << path.problems();
        shot("s22-orders-rescued-opened");
        EXPECT_NE(summary.find("rebuilt"), std::string::npos) << summary;
        const FolderRec back = storedFolder(orders);
        EXPECT_EQ(back.name, ordersBefore.name);
        EXPECT_EQ(back.subfolderCount, ordersBefore.subfolderCount);
        EXPECT_TRUE(acc::selectFolder("Orders"));
        EXPECT_TRUE(path.faults.empty()) << path.problems();
        // The database was open (its close saved its head as every close
        // does), but nothing was written over the damage.
        const QByteArray after = acc::fileBytes(damaged);
        for (const qsizetype at : hit) EXPECT_EQ(after[at], bytes[at]) << "byte " << at << " was written over";
        ASSERT_TRUE(neCloseDB());
    }

    neLoadDB(good, 0, "", "");
    ASSERT_TRUE(ACC_EVENTUALLY(DbPath == good));
}

// A copy cut to half its length: whatever lay behind the cut is lost, and
// the rescue's summary counts it so instead of saying no record was lost.
TEST(Accept, S22RescueOfACutCopyCountsWhatWasLost) {
    acc::damagesDatabaseOnPurpose("a copy of the database cut to half its length");
    const QString good = DbPath;
    ASSERT_FALSE(good.isEmpty());
    const QByteArray sound = acc::fileBytes(good);
    ASSERT_TRUE(neCloseDB());
    const QString folder = QFileInfo(good).absolutePath() + "/";
    const QString damaged = folder + "Half.zqd";
    const QString rescued = folder + "Half-rescued.zqd";
    ASSERT_TRUE(acc::writeFileBytes(damaged, sound.left(sound.size() / 2)));

    acc::PathResponder path({"DamagedForm", "DbCheckForm"});
    acc::typeFileName(path, damaged, "s22-half-open-dialog");
    std::string summary;
    path.expect("DamagedForm", [&](QWidget& w) {
        auto* form = qobject_cast<DamagedForm*>(&w);
        ASSERT_NE(form, nullptr);
        form->RescueButt->click();
    });
    readRescueSummary(path, summary, "s22-half-summary");
    acc::pressButton(path, "Yes", "s22-half-open-question");
    MainForm& m = mainWindow();
    acc::prepareMenu(*m.mnuFile);
    m.mnuFile2.Item(1).trigger();
    ASSERT_TRUE(ACC_EVENTUALLY(!NoDatabaseOpen && DbPath == rescued)) << path.problems() << summary;
    shot("s22-half-rescued-opened");
    EXPECT_NE(summary.find("Lost to the damage:"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("No record was lost"), std::string::npos) << summary;
    EXPECT_TRUE(path.faults.empty()) << path.problems();
    ASSERT_TRUE(neCloseDB());

    neLoadDB(good, 0, "", "");
    ASSERT_TRUE(ACC_EVENTUALLY(DbPath == good));
}

}  // namespace
