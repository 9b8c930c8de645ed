// Acceptance check of opening a file that fails the store's structural
// check, as a user meets it: copies of the demo database with a tail of
// bytes behind the last block (what a write that failed on a full disk
// leaves), with one block's leading id overwritten (a block no longer
// where the layout table says) and with its first 512 bytes zeroed (which
// was taken for a file of unknown format). Opening either through File > Open shows,
// before any other window or message, the "Damaged database" window naming
// the file; Cancel leaves no database open and the file byte for byte as it
// was. Before the open checked the file's structure, both opened without a
// word. See docs/acceptance.md.
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/model.h"
#include "responder.h"
#include "startup/damaged.h"
#include "steps.h"

namespace {

using acc::mainWindow;
using acc::idle;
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

// 300 bytes behind the last block.
QByteArray withTail(QByteArray file) { return file + QByteArray(300, 'T'); }

// The leading id of the block of the highest element id (a record or a
// stored file, not the head, forms or main folder) overwritten.
QByteArray withBrokenFrame(QByteArray file) {
    const int32_t slotCount = le32(file, 144);
    qsizetype address = 0;
    int32_t highest = 3;
    for (int32_t k = 0; k < slotCount; ++k) {
        const qsizetype slot = 4264 + 28 * static_cast<qsizetype>(k);
        const int32_t id = le32(file, slot);
        if (id > highest && le32(file, slot + 24) == 0) {
            highest = id;
            address = le32(file, slot + 4);
        }
    }
    if (address > 0) file.replace(address, 4, QByteArray(4, '\xEE'));
    return file;
}

// The first 512 bytes (the head and the start of the control block) zeroed.
QByteArray withZeroedHead(QByteArray file) {
    file.replace(0, 512, QByteArray(512, '\0'));
    return file;
}

TEST(Accept, S21DamagedStructureSaysSoBeforeAnythingElse) {
    MainForm& m = mainWindow();
    const QString good = DbPath;
    ASSERT_FALSE(good.isEmpty());
    const QByteArray sound = bytesOf(good);
    ASSERT_GT(sound.size(), 4264);
    ASSERT_TRUE(neCloseDB());
    const QString folder = QFileInfo(good).absolutePath() + "/";

    struct Case {
        const char* file;
        std::function<QByteArray(QByteArray)> damage;
    };
    const std::vector<Case> cases = {
        {"Tail.zqd", withTail}, {"Frame.zqd", withBrokenFrame}, {"Zeroed.zqd", withZeroedHead}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString damaged = folder + c.file;
        QFile::remove(damaged);
        const QByteArray before = c.damage(sound);
        ASSERT_NE(before, sound);
        ASSERT_TRUE(writeBytes(damaged, before));

        acc::AnswerEverything& all = acc::AnswerEverything::current();
        all.clear();
        acc::PathResponder path({"DamagedForm"});
        acc::typeFileName(path, damaged, std::string("s21-opencheck-dialog-") + c.file);
        std::vector<acc::ModalSeen> beforeWindow;
        std::string message;
        bool shown = false;
        path.expect("DamagedForm", [&](QWidget& w) {
            beforeWindow = all.seen;
            auto* form = qobject_cast<DamagedForm*>(&w);
            ASSERT_NE(form, nullptr);
            shown = true;
            message = form->MessageLab->text().toStdString();
            shot(std::string("s21-opencheck-window-") + c.file);
            form->CancelButt->click();
        });
        acc::prepareMenu(*m.mnuFile);
        m.mnuFile2.Item(1).trigger();
        acc::waitFor([&shown] { return shown; }, 10000);
        idle();

        EXPECT_TRUE(shown) << "no Damaged database window: " << path.problems();
        // Nothing before it: no question, warning or technical message.
        for (const acc::ModalSeen& s : beforeWindow) ADD_FAILURE() << "before the window: " << acc::describe(s);
        EXPECT_NE(message.find(c.file), std::string::npos) << message;
        EXPECT_NE(message.find("damaged"), std::string::npos) << message;
        EXPECT_TRUE(path.faults.empty()) << path.problems();
        EXPECT_TRUE(NoDatabaseOpen) << "the damaged file was opened";
        EXPECT_EQ(bytesOf(damaged), before) << "the damaged file was written to";
        QFile::remove(damaged);
    }
}

}  // namespace
