// Acceptance check of opening a damaged database as a user meets it: a copy
// of the demo database with 2 KB of its forms overwritten and a backup copy
// ("1~name") beside it. File > Open of the damaged file shows one plain
// window (no internal routine names before it) offering to check and
// repair a copy, to open the backup copy, or to cancel. Taking the repair
// works on "name-repaired": without a question, the check window of the
// database properties runs the file check and the repair passes on that
// copy and ends with what it found and repaired and what happens next; the
// damaged original stays byte for byte as it was. When the repaired copy
// still cannot be read the window says so and no second repair is offered;
// the backup copy then opens. See docs/acceptance.md.
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/services.h"
#include "core/textable.h"
#include "dbadmin/dbcheckwin.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/f2dll.h"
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

int32_t le32(const QByteArray& b, qsizetype at) {
    int32_t v = 0;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

// Overwrites 2 KB of the file at path around the start of the forms
// element's first block (its leading id among them), as a disk fault does.
std::string damageForms(const QString& path) {
    QByteArray file = bytesOf(path);
    if (file.size() < 4264) return "not a database";
    // The layout table behind the head and the control block: 28-byte slotCount
    // (id, address low and high, block size, free, next, previous).
    const int32_t slotCount = le32(file, 144);
    for (int32_t k = 0; k < slotCount; ++k) {
        const qsizetype slot = 4264 + 28 * static_cast<qsizetype>(k);
        if (le32(file, slot) != 2 || le32(file, slot + 24) != 0) continue;
        const qsizetype address = le32(file, slot + 4);
        const qsizetype from = std::max<qsizetype>(address - 1024, 4264 + 28 * static_cast<qsizetype>(slotCount));
        if (from + 2048 > file.size()) return "the forms block lies at the end";
        file.replace(from, 2048, QByteArray(2048, 'Z'));
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(file) == file.size() ? "" : "not written";
    }
    return "no slot of the forms element";
}

struct Seen {
    std::string message;
    std::vector<std::string> buttons;
    bool backupListed = false;
};

Seen readWindow(QWidget& w) {
    Seen s;
    auto* form = qobject_cast<DamagedForm*>(&w);
    if (!form) return s;
    s.message = form->MessageLab->text().toStdString();
    for (QPushButton* b : {form->RepairButt, form->OpenButt, form->CancelButt})
        if (b->isVisible() && b->isEnabled()) s.buttons.push_back(b->objectName().toStdString());
    s.backupListed = form->BackupList->isVisible() && form->BackupList->count() == 1 &&
                     form->BackupList->item(0)->text().startsWith("1~Damaged.zqd");
    return s;
}

TEST(Accept, W6DamagedOpenOffersRepairOnACopyAndKeepsTheOriginal) {
    acc::damagesDatabaseOnPurpose("a copy whose blocks were written over");
    MainForm& m = mainWindow();
    const QString good = DbPath;
    ASSERT_FALSE(good.isEmpty());
    ASSERT_TRUE(neCloseDB());
    const QString folder = QFileInfo(good).absolutePath() + "/";
    const QString damaged = folder + "Damaged.zqd";
    const QString backup = folder + "1~Damaged.zqd";
    const QString repaired = folder + "Damaged-repaired.zqd";
    for (const QString& f : {damaged, backup, repaired}) QFile::remove(f);
    ASSERT_TRUE(QFile::copy(good, damaged));
    ASSERT_TRUE(QFile::copy(good, backup));
    ASSERT_EQ(damageForms(damaged), "");
    const QByteArray before = bytesOf(damaged);

    acc::AnswerEverything& all = acc::AnswerEverything::current();
    all.clear();
    acc::PathResponder path({"DamagedForm", "DbCheckForm"});
    acc::typeFileName(path, damaged, "w6-damaged-file-dialog");
    Seen first, second;
    std::vector<acc::ModalSeen> beforeWindow;
    size_t seenAtRepair = 0, boxesInRepair = 0;
    path.expect("DamagedForm", [&](QWidget& w) {
        beforeWindow = all.seen;
        first = readWindow(w);
        shot("w6-damaged-window");
        seenAtRepair = all.seen.size();
        qobject_cast<DamagedForm*>(&w)->RepairButt->click();
    });
    // The check window: its progress through, then what it found and what
    // happens next.
    std::string summary;
    int progress = -1;
    bool closeEnabled = false;
    path.expect("DbCheckForm", [&](QWidget& w) {
        auto* form = qobject_cast<DbCheckForm*>(&w);
        ASSERT_NE(form, nullptr);
        boxesInRepair = all.seen.size() - seenAtRepair;
        summary = form->SummaryLab.Caption();
        progress = form->Progress.value();
        closeEnabled = form->CloseButt.isEnabled();
        shot("w6-damaged-check-window");
        form->CloseButt.Press();
    });
    path.expect("DamagedForm", [&](QWidget& w) {
        second = readWindow(w);
        shot("w6-damaged-repaired-window");
        qobject_cast<DamagedForm*>(&w)->OpenButt->click();
    });
    acc::prepareMenu(*m.mnuFile);
    m.mnuFile2.Item(1).trigger();
    acc::waitFor([] { return !NoDatabaseOpen; }, 10000);
    idle();
    shot("w6-damaged-backup-open");

    // One plain window, and nothing technical before it.
    for (const acc::ModalSeen& s : beforeWindow) {
        EXPECT_EQ(s.text.find("ffRead"), std::string::npos) << acc::describe(s);
        EXPECT_EQ(s.text.find("ERROR: Database"), std::string::npos) << acc::describe(s);
        EXPECT_EQ(s.title.find("Protection"), std::string::npos) << acc::describe(s);
    }
    EXPECT_NE(first.message.find("Damaged.zqd"), std::string::npos) << first.message;
    EXPECT_NE(first.message.find("damaged"), std::string::npos) << first.message;
    EXPECT_EQ(first.message.find("ffRead"), std::string::npos) << first.message;
    EXPECT_EQ(first.buttons, (std::vector<std::string>{"RepairButt", "OpenButt", "CancelButt"}));
    EXPECT_TRUE(first.backupListed) << "the backup copy beside the file is offered";

    // The repair worked on a copy: the original is byte for byte as it was.
    EXPECT_EQ(bytesOf(damaged), before) << "the damaged original was written to";
    EXPECT_TRUE(QFileInfo::exists(repaired)) << "the repair made no copy";

    // The repair asked nothing and checked the copy itself: the summary
    // counts its elements and says what comes next.
    EXPECT_EQ(boxesInRepair, 0u) << "a question or message before the check window";
    EXPECT_EQ(progress, 100);
    EXPECT_TRUE(closeEnabled);
    EXPECT_NE(summary.find("element"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("cannot be read as a database"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Damaged-repaired.zqd"), std::string::npos) << summary;
    EXPECT_NE(summary.find("The original file has not been changed."), std::string::npos) << summary;
    // Its layout is damaged: the repair passes do not run, so no record the
    // damaged lists name is taken for a lost one and deleted; the summary
    // names the layout as what kept them from it.
    EXPECT_NE(summary.find("Nothing was repaired: the file's layout"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("was deleted"), std::string::npos) << summary;

    // The repaired copy still could not be read: said so, no second repair.
    EXPECT_NE(second.message.find("Damaged-repaired.zqd"), std::string::npos) << second.message;
    EXPECT_EQ(second.buttons, (std::vector<std::string>{"OpenButt", "CancelButt"}));

    // The backup copy chosen is the open database.
    // Both windows opened and passed the layout check (the check's own
    // messages on the copy are its own business).
    EXPECT_EQ(path.problems().find("never opened"), std::string::npos) << path.problems();
    EXPECT_TRUE(path.faults.empty()) << path.problems();
    ASSERT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(QFileInfo(DbPath).fileName(), QStringLiteral("1~Damaged.zqd"));
    EXPECT_TRUE(acc::selectFolder("Clients"));
    ASSERT_TRUE(neCloseDB());
    EXPECT_EQ(bytesOf(damaged), before);
}

}  // namespace
