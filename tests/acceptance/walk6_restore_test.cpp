// Acceptance checks of the database properties window's maintenance as a
// user meets it, through File > Security and backup...:
// - the window opens at its designed size, can be made larger, and its
//   pages grow with it; the statistics report fits its box without
//   scrolling;
// - the backup page says when the chosen backup folder no longer exists,
//   and the folder button's dialog then starts in the database's folder;
//   the folder chosen is stored (checked after reopening);
// - the optimisation's closing message names the file the old database was
//   kept as, and that file is there;
// - Restore on the advanced page answered Yes throughout asks about every
//   record element once, then ends the program's work on the file with the
//   database closed; opened again, the main folder holds only the restore
//   folder, which lists every record.
// See docs/acceptance.md.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/joboutcome.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/paths.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dbadmin/dbprops.h"
#include "dbadmin/dbrestore.h"
#include "harness.h"
#include "pagesteps.h"
#include "mainwin/mainform.h"
#include "persist/dbopen.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/head.h"
#include "persist/model.h"
#include "persist/records.h"
#include "views/captions.h"
#include "persist/storelib.h"
#include "responder.h"
#include "steps.h"
#include "ui/dialogs.h"
#include "ui/folderdialog.h"
#include "ui/geometry.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

// Opens File > Security and backup... and runs walk on the window; the
// walk presses OK at its end. Returns what went wrong on the way (message
// boxes are answered by the run's responder and read from its list).
std::string runProperties(const std::function<void(DBProps&)>& walk,
                          const std::function<void(acc::PathResponder&)>& more = {}) {
    acc::PathResponder path({"DBProps"});
    path.expect("DBProps", [&](QWidget& window) {
        auto& w = static_cast<DBProps&>(window);
        idle();
        walk(w);
        if (w.isVisible()) w.OkButt.Press();
    });
    if (more) more(path);
    MainForm& m = mainWindow();
    acc::prepareMenu(*m.mnuFile);
    if (!m.mnuDBOpt.Item(1).isEnabled()) return "File > Security and backup... is disabled";
    m.mnuDBOpt.Item(1).trigger();
    idle();
    std::string problems;
    std::istringstream lines(path.problems());
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.find("kzmMessageBox") == std::string::npos) problems += line + "\n";
    return problems;
}

// Whether child lies whole inside the window's client area.
bool insideWindow(const QWidget& window, const QWidget& child) {
    const QRect r(child.mapTo(&window, QPoint(0, 0)), child.size());
    return window.rect().contains(r);
}

TEST(Accept, W6RestorePropertiesWindowGrowsAndTheReportFits) {
    std::string failures;
    const std::string problems = runProperties([&](DBProps& w) {
        const QSize least = w.size();
        if (w.minimumSize() != least) failures += "\nthe window does not open at its least size";
        if (w.maximumWidth() <= least.width() || w.maximumHeight() <= least.height())
            failures += "\nthe window cannot be made larger";
        w.StatButt1.Press();
        idle();
        shot("w6-restore-stat");
        if (w.StatText.Text().find(txtGet(433, 0) + ": ") != 0)
            failures += "\nthe statistics report does not start with its verdict";
        if (w.StatText.verticalScrollBar()->maximum() != 0)
            failures += "\nthe statistics report needs scrolling";
        if (!insideWindow(w, w.OkButt)) failures += "\nOK is outside the window after the report";

        // The user makes the window larger: the pages and boxes follow.
        const int statHeight = w.StatText.height();
        const int statWidth = w.StatText.width();
        w.resize(w.width() + 240, w.height() + 160);
        idle();
        shot("w6-restore-larger");
        if (w.StatText.height() < statHeight + 150 || w.StatText.width() < statWidth + 230)
            failures += "\nthe report box did not grow with the window";
        for (QWidget* b : {static_cast<QWidget*>(&w.OkButt), static_cast<QWidget*>(&w.HelpButt),
                           static_cast<QWidget*>(&w.ApplyButt), static_cast<QWidget*>(&w.StatText)})
            if (!insideWindow(w, *b)) failures += "\n" + b->objectName().toStdString() + " is outside the window";
        if (w.height() - (w.OkButt.y() + w.OkButt.height()) > 20)
            failures += "\nthe buttons did not follow the window's bottom edge";
        // Every page still lies inside the window.
        for (const char* key : {"security", "advanced", "stat"}) {
            w.TabStrip1.SetSelectedKey(key);
            idle();
            shot(std::string("w6-restore-larger-") + key);
            for (QWidget* page : {&w.StatFrame, &w.CodeFrame, &w.AdvFrame})
                if (page->isVisible() && !insideWindow(w, *page)) failures += std::string("\npage ") + key + " is cut";
        }
    });
    EXPECT_TRUE(problems.empty()) << problems;
    EXPECT_TRUE(failures.empty()) << failures;
}

TEST(Accept, W6RestoreBackupFolderMissingIsSaidAndReplaced) {
    const QString dbFolder = glFolderPart(DbPath);
    ParSet(Head.props, "rbackup", "1");
    ParSet(Head.props, "rbackup_time", "60");
    ParSet(Head.props, "rbackup_folder_use", "1");
    ParSet(Head.props, "rbackup_folder", "/nonexistent-kzm-backups/earlier/");
    QTemporaryDir chosenDir;
    const QString chosenFolder = chosenDir.path() + "/";

    std::string failures;
    QString proposed;
    const std::string problems = runProperties(
        [&](DBProps& w) {
            w.TabStrip1.SetSelectedKey("security");
            idle();
            shot("w6-restore-backup-missing");
            if (!w.BackupLab3.isVisible()) failures += "\nthe missing folder is not said";
            else if (w.BackupLab3.Caption() != txtGet(7590, 0))
                failures += "\nthe note reads " + w.BackupLab3.Caption();
            if (!insideWindow(w, w.BackupLab3)) failures += "\nthe note lies outside the window";
            acc::click(w.BackupButt0);
            shot("w6-restore-backup-chosen");
            if (w.BackupLab3.isVisible()) failures += "\nthe note stays after a folder was chosen";
            // The user turns the folder off: the box still shows the missing
            // folder, so a plain note stays; turned on again, it is red.
            ParSet(Head.props, "rbackup_folder", "/nonexistent-kzm-backups/again/");
            acc::click(w.BackupCheck2);
            if (w.BackupCheck2.Value() != 0) failures += "\nthe folder switch did not turn off";
            if (!w.BackupLab3.isVisible()) failures += "\nno note for a missing folder not used";
            else if (w.BackupLab3.Caption() != txtGet(7590, 2) || w.BackupLab3.ForeColor() == uiRGB(255, 0, 0))
                failures += "\nthe note for a folder not used is not plain: " + w.BackupLab3.Caption();
            acc::click(w.BackupCheck2);
            if (!w.BackupLab3.isVisible() || w.BackupLab3.Caption() != txtGet(7590, 0) ||
                w.BackupLab3.ForeColor() != uiRGB(255, 0, 0))
                failures += "\nthe red note is not shown again for a missing folder in use";
            ParSet(Head.props, "rbackup_folder", codecFromQString(chosenFolder));
        },
        [&](acc::PathResponder& path) {
            // The button chooses a folder: its dialog lists folders only
            // and proposes no file name.
            path.expect(kFolderDialogObjectName, [&](QWidget& window) {
                auto& dlg = static_cast<QFileDialog&>(window);
                proposed = dlg.directory().absolutePath();
                if (dlg.fileMode() != QFileDialog::Directory || !dlg.testOption(QFileDialog::ShowDirsOnly))
                    failures += "\nthe folder button's dialog does not choose a folder";
                dlg.selectFile(chosenDir.path());
                static_cast<QDialog&>(dlg).accept();
            });
        });
    EXPECT_TRUE(problems.empty()) << problems;
    EXPECT_TRUE(failures.empty()) << failures;
    EXPECT_EQ(QDir(proposed).absolutePath(), QDir(dbFolder).absolutePath())
        << "the dialog did not start in the database's folder";

    ASSERT_TRUE(acc::reopenDatabase());
    EXPECT_EQ(QDir(codecToQString(ParGet(Head.props, "rbackup_folder"))).absolutePath(),
              QDir(chosenFolder).absolutePath());
}

// No backups at all, and the folder box still shows a folder of an earlier
// run that no longer exists: the page says so as it opens, as a plain note
// beside the box; a folder that exists again is seen when the page is shown
// again. The help says what the page shows.
TEST(Accept, W6RestoreBackupFolderGoneIsSaidWhenNotUsed) {
    ParSet(Head.props, "rbackup", "0");
    ParSet(Head.props, "rbackup_time", "60");
    ParSet(Head.props, "rbackup_folder_use", "0");
    ParSet(Head.props, "rbackup_folder", "/nonexistent-kzm-backups/earlier/");
    QTemporaryDir there;
    std::string failures;
    const std::string problems = runProperties([&](DBProps& w) {
        w.TabStrip1.SetSelectedKey("security");
        idle();
        shot("w6-restore-backup-gone-unused");
        if (w.BackupCheck1.Value() != 0 || w.BackupCheck2.Value() != 0)
            failures += "\nthe page shows backups in use";
        if (!acc::waitFor([&] { return w.BackupLab3.isVisible(); })) {
            failures += "\nthe missing folder is not said";
        } else {
            if (w.BackupLab3.Caption() != txtGet(7590, 2)) failures += "\nthe note reads " + w.BackupLab3.Caption();
            if (w.BackupLab3.ForeColor() == uiRGB(255, 0, 0)) failures += "\nthe note is red for a folder not used";
            if (!insideWindow(w, w.BackupLab3)) failures += "\nthe note lies outside the window";
            const QRect box(w.BackupButt0.mapTo(&w, QPoint(0, 0)), w.BackupButt0.size());
            const QRect note(w.BackupLab3.mapTo(&w, QPoint(0, 0)), w.BackupLab3.size());
            if (note.top() < box.bottom() || note.top() - box.bottom() > 40)
                failures += "\nthe note is not right under the folder box";
        }
        // The folder is there again: shown again, the page has no note.
        ParSet(Head.props, "rbackup_folder", codecFromQString(there.path() + "/"));
        w.TabStrip1.SetSelectedKey("stat");
        idle();
        w.TabStrip1.SetSelectedKey("security");
        if (!acc::waitFor([&] { return !w.BackupLab3.isVisible(); })) failures += "\nthe note stays for a folder that exists";
    });
    EXPECT_TRUE(problems.empty()) << problems;
    EXPECT_TRUE(failures.empty()) << failures;
    const std::string page = acc::helpPageText("dbprops.htm");
    EXPECT_NE(page.find("says when the folder shown there no longer exists: red while the copies go"),
              std::string::npos)
        << page;
}

TEST(Accept, W6RestoreOptimiseSaysWhereTheOldFileIs) {
    const QString folder = QFileInfo(DbPath).absolutePath();
    // The old file keeps the database's extension under a name read at a
    // glance: "demo (before optimising 2026-12-17 10.12.05).zqd".
    const QString pattern = QFileInfo(DbPath).completeBaseName() + " (before optimising *)." + QFileInfo(DbPath).suffix();
    for (const QString& old : QDir(folder).entryList({pattern}, QDir::Files)) QFile::remove(QDir(folder).filePath(old));
    acc::AnswerEverything& all = acc::AnswerEverything::current();
    const std::string problems = runProperties([&](DBProps& w) {
        all.clear();
        w.StatButt2.Press();
        idle();
        shot("w6-restore-optimised");
    });
    EXPECT_TRUE(problems.empty()) << problems;
    const QStringList backups = QDir(folder).entryList({pattern}, QDir::Files);
    ASSERT_EQ(backups.size(), 1) << backups.join(", ").toStdString();
    const std::string kept = codecFromQString(QDir(folder).filePath(backups[0]));
    std::string message;
    for (const acc::ModalSeen& seen : all.seen)
        if (seen.message && seen.text.find(glMsgArg(txtGet(8114, 0), jobName(JobName::Optimisation))) != std::string::npos) message = seen.text;
    ASSERT_FALSE(message.empty()) << "no closing message";
    // The sentence, then the kept copy's path whole on a line of its own
    // (the box may show the line end as LF alone).
    EXPECT_NE(message.find(txtGet(7590, 1)), std::string::npos) << message;
    EXPECT_TRUE(message.find("\n" + kept) != std::string::npos) << message;
    EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(
                                       QRegularExpression::escape(QFileInfo(DbPath).completeBaseName()) +
                                       " \\(before optimising \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d\\)\\.zqd"))
                    .match(backups[0])
                    .hasMatch())
        << backups[0].toStdString();
    // Success is told with the information icon, not a warning.
    for (const acc::ModalSeen& seen : all.seen)
        if (seen.message && seen.text.find(glMsgArg(txtGet(8114, 0), jobName(JobName::Optimisation))) != std::string::npos)
            EXPECT_EQ(seen.icon, QMessageBox::Information) << seen.text;
}

TEST(Accept, W6RestoreRecordsAsksForEachAndEndsWithTheFileClosed) {
    // The record elements of the demo database, read from the store.
    ASSERT_NE(strovaneApi(), nullptr);
    const std::vector<int32_t> records = acc::storedRecordElements();
    ASSERT_GT(records.size(), 1u);
    // Their titles and folders as the program shows them before the restore.
    std::vector<std::string> titles;
    std::vector<std::string> folders;
    for (const int32_t id : records) {
        RecordRec r;
        neLoadAdRec(id, r, true, false);
        titles.push_back(frRecordTitle(r));
        FolderRec f;
        neLoadFolderRaw(r.folderId, f);
        folders.push_back(f.name);
    }
    for (const std::string& t : titles) EXPECT_FALSE(t.empty()) << "a demo record without a title";

    // The program's end is watched, not done: the check goes on after it.
    int ends = 0;
    bool closedAtEnd = false;
    restoreHooks().endProgram = [&] {
        ++ends;
        closedAtEnd = DbFile.open != -1;
    };
    acc::AnswerEverything& all = acc::AnswerEverything::current();
    const std::string problems = runProperties([&](DBProps& w) {
        w.TabStrip1.SetSelectedKey("advanced");
        idle();
        all.clear();
        all.messageAnswer = vbYes;
        w.RestoreButt.Press();
        idle();
        all.messageAnswer = 0;
        shot("w6-restore-restored");
    });
    restoreHooksReset();
    EXPECT_TRUE(problems.empty()) << problems;
    EXPECT_EQ(ends, 1) << "the restore did not come to its end";
    EXPECT_TRUE(closedAtEnd) << "the database file was still open at the end";
    std::vector<std::string> asked;
    for (const acc::ModalSeen& seen : all.seen)
        if (seen.message && seen.text.rfind("Do you want to restore record with ID=", 0) == 0) asked.push_back(seen.text);
    EXPECT_EQ(asked.size(), records.size()) << "questions: " << asked.size();
    // Each question names the record by its title and the folder it was in
    // ("Do you want to restore record with ID=36 ("Atelier Lumière" in the
    // folder "Clients")?").
    for (size_t i = 0; i < asked.size() && i < records.size(); ++i)
        EXPECT_EQ(asked[i], codecToQString("Do you want to restore record with ID=" + std::to_string(records[i]) +
                                           " " + glMsgArgs(txtGet(8176, 2), {titles[i], folders[i]}) + "?")
                                .toStdString());
    for (const acc::ModalSeen& seen : all.seen)
        EXPECT_TRUE(!seen.message || seen.text.find("Unknown Form") == std::string::npos) << seen.text;

    // The user opens the database again.
    f2OpenDB(DbPath);
    neClearFolderCache();
    FolderRec main;
    neLoadFolderRaw(3, main);
    EXPECT_EQ(main.subfolderCount, 1);
    ASSERT_FALSE(main.subfolderIds.empty());
    EXPECT_EQ(main.subfolderIds[0], 5);
    FolderRec restored;
    neLoadFolderRaw(5, restored);
    std::vector<int32_t> listed(restored.recordIds.begin(), restored.recordIds.begin() + restored.recordCount);
    EXPECT_EQ(listed, records);
    f2CloseDB();
}

}  // namespace
