// Acceptance check of the database maintenance as a user meets it, on a
// damaged copy of the demo database: File > Security and backup... opens the
// database properties window on its statistics page; the statistics are
// collected and reported; the structure report
// button writes the report and hands it to the desktop; on the advanced page
// (after its warning) Check is answered Yes and its window ends with the
// repairs in its summary; the database log holds the deletion line, and the
// main folder's list read fresh from the file no longer holds the bad entry.
// A second check optimises the database from the statistics page: the old
// file stays beside it, the database is open again with the same folders,
// and the statistics are collected again. See docs/acceptance.md.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/joboutcome.h"
#include "core/textroutines.h"
#include "core/services.h"
#include "core/textable.h"
#include "dbadmin/dbcheckwin.h"
#include "dbadmin/dbprops.h"
#include "net/netlog.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/storelib.h"
#include "responder.h"
#include "ui/dialogs.h"
#include "ui/urlopen.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

constexpr int32_t kBadEntry = 99999999;

// A record element no folder lists, in the main folder: what the check's
// second pass deletes.
int32_t makeOrphan() {
    const StrovaneApi* api = strovaneApi();
    auto bytes = [](int32_t id) {
        std::string b;
        auto i4 = [&b](int32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
        i4(kTypeRecord);
        i4(id);
        i4(FormsTable[1].id);
        i4(3);
        int16_t none = 0;
        b.append(reinterpret_cast<const char*>(&none), 2);
        return b;
    };
    std::string b = bytes(0);
    int32_t n = static_cast<int32_t>(b.size());
    api->ffCreateElBegin();
    api->ffOutArr(b.data(), &n);
    int32_t id = 0;
    api->ffCreateElEnd(&id);
    b = bytes(id);
    api->ffUpdateElBegin();
    api->ffOutArr(b.data(), &n);
    api->ffUpdateElEnd(&id);
    return id;
}

std::vector<int32_t> mainList() {
    neClearFolderCache();
    FolderRec f;
    neLoadFolderRaw(3, f);
    return {f.recordIds.begin(), f.recordIds.begin() + f.recordCount};
}

// An element starts at id (a freed id may carry a part of another one).
bool elementExists(int32_t id) {
    int32_t q = id, bs = 0, fb = 0, parent = 0, next = 0, ex = 0;
    strovaneApi()->ffProGetLayoutEl(&q, &bs, &fb, &parent, &next, &ex);
    return ex != 0 && parent == 0;
}

TEST(Accept, MaintenanceCheckRepairsADamagedDatabase) {
    MainForm& m = mainWindow();
    // The damage: a list entry beyond every id and a record nobody lists.
    {
        neClearFolderCache();
        FolderRec main;
        neLoadFolderRaw(3, main);
        main.recordIds.resize(static_cast<size_t>(main.recordCount));
        main.recordIds.push_back(kBadEntry);
        ++main.recordCount;
        neSaveFolder(3, main, true);
    }
    ASSERT_NE(std::find(mainList().begin(), mainList().end(), kBadEntry), mainList().end());
    const int32_t orphan = makeOrphan();
    ASSERT_TRUE(elementExists(orphan));

    QString opened;
    uiSetUrlOpener([&opened](const QUrl& url) {
        opened = url.toLocalFile();
        return true;
    });

    acc::AnswerEverything& all = acc::AnswerEverything::current();
    std::string failures, checkSummary;
    acc::PathResponder path({"DBProps"});
    path.expect("DBProps", [&](QWidget& window) {
        auto& w = static_cast<DBProps&>(window);
        idle();
        if (!w.StatButt1.isEnabled()) failures += "\nthe statistics button is disabled";
        w.StatButt1.Press();
        idle();
        shot("maint-stat");
        if (w.StatText.Text().find(txtGet(433, 0) + ": ") != 0)
            failures += "\nthe statistics report does not start with its verdict: " + w.StatText.Text();
        if (w.StatText.Text().find(txtGet(435, 0) + ": ") == std::string::npos)
            failures += "\nthe statistics report lacks the record count";
        if (!w.StatExportButt.isEnabled()) failures += "\nthe structure report button is disabled";
        w.StatExportButt.Press();
        idle();

        all.clear();
        w.TabStrip1.SetSelectedKey("advanced");
        idle();
        shot("maint-advanced");
        if (!w.CheckButt.isEnabled()) failures += "\nCheck is disabled";
        all.messageAnswer = vbYes;
        all.onWindow = [&checkSummary](QWidget& cw) {
            if (cw.objectName() != "DbCheckForm") return;
            checkSummary = static_cast<DbCheckForm&>(cw).SummaryLab.Caption();
            static_cast<DbCheckForm&>(cw).CloseButt.Press();
        };
        w.CheckButt.Press();
        idle();
        all.onWindow = nullptr;
        all.messageAnswer = 0;
        shot("maint-checked");
        w.OkButt.Press();
    });
    // The save dialog: answered with a file in a folder of the check's own.
    QTemporaryDir out;
    const QString target = out.filePath("stat.html");
    path.expect(kSaveDialogObjectName, [&target](QWidget& w) {
        auto& dlg = static_cast<QFileDialog&>(w);
        dlg.selectFile(target);
        static_cast<QDialog&>(dlg).accept();
    });
    acc::prepareMenu(*m.mnuFile);
    ASSERT_TRUE(ACC_EVENTUALLY(m.mnuDBOpt.Item(1).isEnabled())) << "File > Security and backup... is disabled";
    m.mnuDBOpt.Item(1).trigger();
    idle();
    EXPECT_EQ(path.problems().find("never opened"), std::string::npos) << path.problems();
    EXPECT_TRUE(failures.empty()) << failures;
    uiSetUrlOpener(nullptr);

    // The structure report was written and handed to the desktop.
    EXPECT_EQ(opened, target);
    QFile report(opened);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << opened.toStdString();
    const QByteArray html = report.readAll();
    EXPECT_TRUE(html.startsWith("<html><head><style>"));
    EXPECT_TRUE(html.contains("<h1>Folders</h1>"));

    // The check's messages, in order.
    std::vector<std::string> texts;
    for (const acc::ModalSeen& s : all.seen)
        if (s.message) texts.push_back(s.text);
    auto at = [&texts](const std::string& t) {
        return std::find_if(texts.begin(), texts.end(),
                            [&t](const std::string& x) { return x.find(t) != std::string::npos; }) -
               texts.begin();
    };
    const auto n = static_cast<long>(texts.size());
    // One question, then the one window with its summary.
    EXPECT_EQ(at(txtGet(7550, 0)), n - 1) << "a message box followed the question";
    EXPECT_NE(checkSummary.find("record " + std::to_string(orphan) + ", which no folder listed, was deleted"),
              std::string::npos)
        << checkSummary;

    bool logged = false;
    for (const NetLogRow& l : netLogRows())
        if (l.type == "check" && l.desc == "Lost record with id=" + std::to_string(orphan) + " was deleted")
            logged = true;
    EXPECT_TRUE(logged) << "the database log lacks the deletion of record " << orphan;

    // Read fresh from the file: the bad entry is gone, the orphan too.
    const std::vector<int32_t> list = mainList();
    EXPECT_EQ(std::find(list.begin(), list.end(), kBadEntry), list.end());
    EXPECT_FALSE(elementExists(orphan));
    shot("maint-after");
}

TEST(Accept, MaintenanceOptimiseKeepsTheOldFileAndReopens) {
    MainForm& m = mainWindow();
    const std::vector<int32_t> listBefore = mainList();
    const QString dbPath = DbPath;
    const QString folder = QFileInfo(dbPath).absolutePath();
    const QString backupPattern = QFileInfo(dbPath).completeBaseName() + " (before optimising *)." + QFileInfo(dbPath).suffix();
    for (const QString& old : QDir(folder).entryList({backupPattern}, QDir::Files)) QFile::remove(QDir(folder).filePath(old));

    acc::AnswerEverything& all = acc::AnswerEverything::current();
    std::string failures;
    acc::PathResponder path({"DBProps"});
    path.expect("DBProps", [&](QWidget& window) {
        auto& w = static_cast<DBProps&>(window);
        idle();
        w.StatButt1.Press();
        idle();
        const std::string first = w.StatText.Text();
        if (!w.StatButt2.isEnabled()) failures += "\nthe Optimise button is disabled";
        if (w.StatButt2.Caption() != txtGet(430, 2)) failures += "\nthe Optimise button reads " + w.StatButt2.Caption();
        all.clear();
        w.StatButt2.Press();
        idle();
        shot("maint-optimised");
        if (w.StatButt2.Caption() != txtGet(430, 2)) failures += "\nthe button still reads " + w.StatButt2.Caption();
        if (w.TabStrip1.isHidden() || w.OkButt.isHidden() || w.StatText.isHidden())
            failures += "\nthe page kept its running layout";
        if (w.StatText.Text().find(txtGet(433, 0) + ": ") != 0)
            failures += "\nthe statistics were not collected again: " + w.StatText.Text();
        w.OkButt.Press();
    });
    acc::prepareMenu(*m.mnuFile);
    ASSERT_TRUE(ACC_EVENTUALLY(m.mnuDBOpt.Item(1).isEnabled())) << "File > Security and backup... is disabled";
    m.mnuDBOpt.Item(1).trigger();
    idle();
    EXPECT_EQ(path.problems().find("never opened"), std::string::npos) << path.problems();
    EXPECT_TRUE(failures.empty()) << failures;

    bool told = false;
    for (const acc::ModalSeen& seen : all.seen)
        if (seen.message && seen.text.find(glMsgArg(txtGet(8114, 0), jobName(JobName::Optimisation))) != std::string::npos) told = true;
    EXPECT_TRUE(told) << "the closing message was not shown";
    const QStringList backups = QDir(folder).entryList({backupPattern}, QDir::Files);
    EXPECT_EQ(backups.size(), 1) << backups.join(", ").toStdString();
    EXPECT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(DbFile.open, -1);
    EXPECT_EQ(DbPath, dbPath);
    EXPECT_EQ(mainList(), listBefore);
    shot("maint-optimised-after");
}

}  // namespace
