// Acceptance check of a database that opens although it is damaged, as a
// user meets it: a copy of the demo database with noise written over the
// field table of one record (the file's blocks still hold together, so it
// opens). Opening it through File > Open says at once, in one message
// naming the file, that it is damaged and where Check and Restore are; what
// can be read is open, and File > Security and backup... stays in the menu
// and can be chosen. Before, the file opened without a word. See
// docs/acceptance.md.
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forms/formglobals.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/model.h"
#include "persist/records.h"
#include "responder.h"
#include "steps.h"

namespace {

using acc::mainWindow;
using acc::settle;
using acc::shot;

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

int32_t le32(const QByteArray& b, qsizetype at) {
    int32_t v = 0;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

// The address of the first part of element id, from the layout table (0
// when the table has no such id).
qsizetype firstPartAt(const QByteArray& file, int32_t id) {
    const int32_t slotCount = le32(file, 144);
    for (int32_t k = 0; k < slotCount; ++k) {
        const qsizetype slot = 4264 + 28 * static_cast<qsizetype>(k);
        if (le32(file, slot) == id && le32(file, slot + 24) == 0) return le32(file, slot + 4);
    }
    return 0;
}

TEST(Accept, S21DamagedDatabaseThatOpensSaysSoAndKeepsCheckAndRestore) {
    MainForm& m = mainWindow();
    const QString good = DbPath;
    ASSERT_FALSE(good.isEmpty());
    ASSERT_TRUE(ACC_EVENTUALLY(RecordNow.id > 3));
    const int32_t record = RecordNow.id;
    const QByteArray sound = bytesOf(good);
    ASSERT_TRUE(neCloseDB());

    // 64 bytes of noise over the record's field table (its leading id, type
    // word and the start of its header left alone).
    QByteArray damagedBytes = sound;
    const qsizetype at = firstPartAt(sound, record);
    ASSERT_GT(at, 4264);
    QByteArray noise(64, '\0');
    uint32_t seed = 11;
    for (char& c : noise) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    damagedBytes.replace(at + 4 + 4 + 10, 64, noise);
    const QString damaged = QFileInfo(good).absolutePath() + "/OpensDamaged.zqd";
    QFile::remove(damaged);
    ASSERT_TRUE(writeBytes(damaged, damagedBytes));

    acc::AnswerEverything& all = acc::AnswerEverything::current();
    all.clear();
    acc::PathResponder path;
    acc::typeFileName(path, damaged, "s21-opened-damage-dialog");
    acc::prepareMenu(*m.mnuFile);
    m.mnuFile2.Item(1).trigger();
    const auto said = [&all] {
        for (const acc::ModalSeen& s : all.seen)
            if (s.message && s.text.find("OpensDamaged.zqd is damaged") != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(ACC_EVENTUALLY(said())) << "no message that the database is damaged";
    ASSERT_TRUE(ACC_EVENTUALLY(!NoDatabaseOpen && DbPath == damaged)) << "the damaged file did not open";
    shot("s21-opened-damage-open");
    for (const acc::ModalSeen& s : all.seen)
        if (s.message && s.text.find("is damaged") != std::string::npos) {
            EXPECT_NE(s.text.find("Security and backup..."), std::string::npos) << s.text;
            EXPECT_NE(s.text.find("record"), std::string::npos) << s.text;
        }

    // File > Security and backup... is there and can be chosen.
    acc::prepareMenu(*m.mnuFile);
    QAction& security = m.mnuDBOpt.Item(1);
    EXPECT_TRUE(security.isVisible());
    EXPECT_TRUE(security.isEnabled());
    EXPECT_TRUE(path.faults.empty()) << path.problems();

    ASSERT_TRUE(neCloseDB());
    QFile::remove(damaged);
    neLoadDB(good, 0, "", "");
    ASSERT_TRUE(ACC_EVENTUALLY(DbPath == good));
}

}  // namespace
