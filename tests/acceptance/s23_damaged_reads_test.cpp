// Acceptance check of damage met after a database opened, as a user meets
// it. A copy of the demo database whose second client's field table was
// overwritten opens; showing Clients tells once, in the plain
// damaged-database sentence naming the file, the record and its folder, and
// the row reads "Damaged record n"; showing the folder again tells nothing
// more, and nothing is written to the file. A copy whose administrators'
// abilities were overwritten (the head still reads) says as it opens that
// its users and groups are damaged, and File > Security and backup... stays
// there with Check, Restore and Rescue on its Advanced page. See
// docs/acceptance.md.
#include <QAction>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "dbadmin/dbprops.h"
#include "forms/formglobals.h"
#include "forms/showrecord.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "responder.h"
#include "sheets/sheetgrid.h"
#include "damagesteps.h"
#include "steps.h"

namespace {

using acc::mainWindow;
using acc::shot;

// The byte the file stores for content byte `at` holding c (contents are
// stored scrambled with the format's key).
char storedByte(int32_t at, char c) {
    static const char key[] = "302-61-47*0*0*0*0*0*0*219-04-96";  // and its zero: 32 bytes
    return at % 35 == 7 ? c : static_cast<char>(c ^ key[at % 32]);
}

// Folder Clients and the head's content of the database file at path
// (opened for this alone).
struct SoundFacts {
    FolderRec clients;
    std::string head;
};

SoundFacts soundFacts(const QString& path) {
    SoundFacts facts;
    f2OpenDB(path);
    neClearFolderCache();
    FolderRec main;
    neLoadFolderRaw(kMainFolderId, main);
    for (int32_t k = 0; k < main.subfolderCount && facts.clients.id == 0; ++k) {
        FolderRec f;
        neLoadFolderRaw(main.subfolderIds[static_cast<size_t>(k)], f);
        if (f.name == "Clients") facts.clients = f;
    }
    if (f2ReadElBegin(1) != 0) f2ReadWhole(facts.head);
    f2ReadElEnd();
    f2CloseDB();
    neClearFolderCache();
    return facts;
}

// The list's text of record id in its first shown field column.
std::string listText(int32_t id) {
    const GridStore& m = std::as_const(mainWindow().MainGrid.Model());
    for (int32_t i = m.HeaderRows(); i < m.RowIndexCount(); ++i) {
        const int32_t number = m.RowNumberAt(i);
        if (number <= 0 || std::atoi(m.CellText(number, kGridIdCol).c_str()) != id) continue;
        for (int col = kGridFirstSheetCol; col <= m.Cols(); ++col)
            if (!m.Column(col).hidden && m.Column(col).caption == "Name") return m.CellText(number, col);
    }
    return {};
}

TEST(Accept, S23DamageMetAfterOpeningIsToldOnce) {
    acc::damagesDatabaseOnPurpose("records and stored files written over after the opening");
    MainForm& m = mainWindow();
    const QString good = DbPath;
    ASSERT_FALSE(good.isEmpty());
    const QByteArray sound = acc::fileBytes(good);
    ASSERT_TRUE(neCloseDB());
    const SoundFacts facts = soundFacts(good);
    ASSERT_GE(facts.clients.recordCount, 2);
    const QString folder = QFileInfo(good).absolutePath() + "/";

    // A record whose field count and first field number were overwritten.
    {
        const int32_t id = facts.clients.recordIds[1];
        const QString damaged = folder + "Onerecord.zqd";
        QByteArray bytes = sound;
        const qsizetype at = acc::elementContentOffset(sound, id, 16);
        ASSERT_GT(at, 0);
        const char noise[] = "\x71\x2c\xe3\x08\x9a\x11\x4b\xd0";
        bytes.replace(at, 8, QByteArray(noise, 8));
        ASSERT_TRUE(acc::writeFileBytes(damaged, bytes));

        acc::PathResponder path;
        acc::typeFileName(path, damaged, "s23-record-open-dialog");
        std::string said;
        acc::readMessage(path, said, "s23-record-told");
        m.mnuFile2.Item(1).trigger();
        ASSERT_TRUE(ACC_EVENTUALLY(!NoDatabaseOpen && DbPath == damaged)) << path.problems();
        EXPECT_TRUE(acc::selectFolder("Clients"));
        ASSERT_TRUE(ACC_EVENTUALLY(!said.empty())) << path.problems();
        ASSERT_TRUE(ACC_EVENTUALLY(listText(id) == "Damaged record " + std::to_string(id))) << listText(id);
        shot("s23-record-row");
        EXPECT_NE(said.find("Onerecord.zqd is damaged (record " + std::to_string(id) + " of Clients cannot be read)"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("Check, Rescue and Restore"), std::string::npos) << said;
        // Chosen in the list: it says the record cannot be shown and does
        // not take it for editing (it would be written back empty).
        std::string chosen;
        acc::readMessage(path, chosen, "s23-record-chosen");
        int32_t pick = id;
        frSetRecord(pick, 0, 0, 0);
        ASSERT_TRUE(ACC_EVENTUALLY(!chosen.empty())) << path.problems();
        EXPECT_NE(chosen.find("The record " + std::to_string(id) + " is damaged and cannot be shown"),
                  std::string::npos)
            << chosen;
        EXPECT_NE(RecordNow.id, id);
        // Shown again: read again, not told again.
        EXPECT_TRUE(acc::selectFolder("Translators"));
        EXPECT_TRUE(acc::selectFolder("Clients"));
        acc::settle(300);
        EXPECT_EQ(path.problems(), "");
        ASSERT_TRUE(neCloseDB());
        // The close saved the head as every close does; the damaged record
        // was not written.
        const QByteArray after = acc::fileBytes(damaged);
        const qsizetype start = acc::elementContentOffset(sound, id, 0);
        ASSERT_GT(start, 0);
        EXPECT_EQ(after.mid(start, 64), bytes.mid(start, 64)) << "the damaged record was written over";
    }

    // The administrators' abilities overwritten: the head reads, the menus
    // would lose Security and backup.
    {
        const size_t abilities = facts.head.find("ability17");
        ASSERT_NE(abilities, std::string::npos);
        const QString damaged = folder + "Abilities.zqd";
        QByteArray bytes = sound;
        for (int32_t k = 0; k < 16; ++k) {
            const int32_t content = static_cast<int32_t>(abilities) - 2 + k;
            const qsizetype at = acc::elementContentOffset(sound, 1, content);
            ASSERT_GT(at, 0);
            bytes[at] = storedByte(content, static_cast<char>(k % 3 == 0 ? 0x02 : 0x5A + k));
        }
        ASSERT_TRUE(acc::writeFileBytes(damaged, bytes));

        acc::PathResponder path({"DBProps"});
        acc::typeFileName(path, damaged, "s23-abilities-open-dialog");
        std::string said;
        acc::readMessage(path, said, "s23-abilities-told");
        m.mnuFile2.Item(1).trigger();
        ASSERT_TRUE(ACC_EVENTUALLY(!NoDatabaseOpen && DbPath == damaged)) << path.problems();
        EXPECT_NE(said.find("Abilities.zqd is damaged (the users and groups"), std::string::npos) << said;
        bool check = false, restore = false, rescue = false;
        path.expect("DBProps", [&](QWidget& w) {
            auto* p = dynamic_cast<DBProps*>(&w);
            ASSERT_NE(p, nullptr);
            p->TabStrip1.SetSelectedKey("advanced");
            acc::settle(200);
            shot("s23-abilities-advanced");
            check = p->CheckButt.Visible() && p->CheckButt.Enabled();
            restore = p->RestoreButt.Visible() && p->RestoreButt.Enabled();
            rescue = p->RescueButt.Visible() && p->RescueButt.Enabled();
            p->close();
        });
        acc::pressButton(path, "OK", "s23-abilities-advanced-warning");  // the Advanced page's own warning
        acc::prepareMenu(*m.mnuFile);
        QAction* props = acc::menuItem({QStringLiteral("File"), QStringLiteral("Security and backup...")});
        ASSERT_NE(props, nullptr);
        ASSERT_TRUE(props->isVisible() && props->isEnabled());
        props->trigger();
        ASSERT_TRUE(ACC_EVENTUALLY(check || path.faults.size() > 0)) << path.problems();
        EXPECT_TRUE(check && restore && rescue);
        EXPECT_EQ(path.problems(), "");
        ASSERT_TRUE(neCloseDB());
    }

    neLoadDB(good, 0, "", "");
    ASSERT_TRUE(ACC_EVENTUALLY(DbPath == good));
}

}  // namespace
