// Acceptance checks of Database properties > Advanced > Check as a user
// meets it: one plain question, one window with a progress bar that ends
// with a summary, no other box, the focus off Check afterwards; first on the
// demo database as it is ("No damage found in ... elements"), then on a
// copy in which 64 bytes inside a Clients record were written over while it
// was closed (the run's own copy of the demo database), opened again from
// the recent files: the summary names that record, its title and its folder.
// See docs/acceptance.md.
#include <QApplication>
#include <QFile>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <string>

#include "core/codec.h"
#include "core/services.h"
#include "core/textable.h"
#include "dbadmin/dbcheckwin.h"
#include "dbadmin/dbprops.h"
#include "dbadmin/dbrestore.h"
#include "forms/formglobals.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/head.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/storelib.h"
#include "responder.h"
#include "steps.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

// What one run of Check showed.
struct CheckSeen {
    std::vector<std::string> messages;  // the message boxes, in order
    std::vector<std::string> windows;   // every other modal window
    std::string title, summary, stage;
    int icon = 0;  // the end's sign beside the stage line
    int progress = -1;
    bool closeEnabled = false;
    bool checkHadFocus = true;
    std::vector<std::string> faults;
};

// Opens File > Security and backup..., goes to Advanced and, Yes answering
// every question, does work there; what the path met that it did not expect.
std::string onAdvancedAnsweringYes(const std::function<void(DBProps&, acc::AnswerEverything&)>& work) {
    MainForm& m = mainWindow();
    acc::AnswerEverything& all = acc::AnswerEverything::current();
    acc::PathResponder path({"DBProps"});
    path.expect("DBProps", [&](QWidget& window) {
        auto& w = static_cast<DBProps&>(window);
        idle();
        w.TabStrip1.SetSelectedKey("advanced");
        idle();
        all.clear();
        all.messageAnswer = vbYes;
        work(w, all);
    });
    acc::prepareMenu(*m.mnuFile);
    m.mnuDBOpt.Item(1).trigger();
    idle();
    return path.problems();
}

// Opens File > Security and backup..., goes to Advanced, clicks Check,
// answers Yes, reads the check window and closes it with its Close button;
// then closes the properties window.
CheckSeen runCheck(const std::string& shotName) {
    CheckSeen seen;
    const std::string problems = onAdvancedAnsweringYes([&](DBProps& w, acc::AnswerEverything& all) {
        all.onWindow = [&seen, &shotName](QWidget& cw) {
            seen.windows.push_back(cw.objectName().toStdString());
            auto* form = qobject_cast<DbCheckForm*>(&cw);
            if (!form) return;
            idle();
            shot(shotName);
            seen.title = form->windowTitle().toStdString();
            seen.summary = form->SummaryLab.Caption();
            seen.stage = form->StageLab.Caption();
            seen.icon = form->EndIcon();
            seen.progress = form->Progress.value();
            seen.closeEnabled = form->CloseButt.isEnabled();
            acc::click(form->CloseButt);
        };
        acc::click(w.CheckButt);
        idle();
        all.onWindow = nullptr;
        all.messageAnswer = 0;
        seen.checkHadFocus = QApplication::focusWidget() == &w.CheckButt;
        for (const acc::ModalSeen& s : all.seen)
            if (s.message) seen.messages.push_back(s.text);
        seen.faults = all.faults;
        w.OkButt.Press();
    });
    EXPECT_EQ(problems.find("never opened"), std::string::npos) << problems;
    return seen;
}

void expectOneQuestionAndOneWindow(const CheckSeen& seen) {
    ASSERT_EQ(seen.messages.size(), 1u) << "boxes: " << ::testing::PrintToString(seen.messages);
    EXPECT_EQ(seen.messages[0].find(txtGet(7550, 0)), 0u) << seen.messages[0];
    EXPECT_EQ(seen.messages[0].find("databaes"), std::string::npos);
    EXPECT_EQ(seen.windows, std::vector<std::string>{"DbCheckForm"});
    EXPECT_EQ(seen.title, "Check database - KZM VN");
    EXPECT_EQ(seen.progress, 100);
    EXPECT_TRUE(seen.closeEnabled);
    EXPECT_FALSE(seen.checkHadFocus) << "the focus stayed on Check";
    EXPECT_TRUE(seen.faults.empty()) << ::testing::PrintToString(seen.faults);
}

// A record of the folder shown with 64 bytes of text after its title, and
// where they start in its content (a header of 18 bytes and 8 per field,
// then the texts in field order); 0 when none (what was seen goes to why).
int32_t recordWithText(RecordRec& found, std::string& title, int64_t& start, std::string& why) {
    why = "records in the folder shown: " + std::to_string(RootNow.recordCount) + ", text after the title:";
    for (int32_t k = 0; k < RootNow.recordCount; ++k) {
        RecordRec r;
        neLoadAdRec(RootNow.recordIds[k], r, true, false);
        int32_t titleField = 0;
        for (const FormRec& f : FormsTable)
            if (f.id == r.formId) titleField = f.titleElementId;
        int64_t at = 18 + 8 * int64_t(r.fieldCount), afterTitle = at;
        std::string t;
        for (int32_t f = 0; f < r.fieldCount; ++f) {
            at += int64_t(r.texts[f].size());
            if (r.fieldIds[f] == titleField) {
                afterTitle = at;
                t = r.texts[f];
            }
        }
        why += " " + std::to_string(at - afterTitle);
        if (at - afterTitle >= 64) {
            found = r;
            title = t;
            start = afterTitle;
            return r.id;
        }
    }
    return 0;
}

// Where byte `at` of element id's content lies in the file: its parts are
// followed through the layout table as the file holds it; 0 when none.
uint64_t contentByte(const QByteArray& file, int32_t id, int64_t at) {
    auto u32 = [&file](qsizetype p) {
        uint32_t v;
        std::memcpy(&v, file.constData() + p, 4);
        return v;
    };
    struct Part {
        uint64_t address;
        int64_t content;
        int32_t next;
    };
    std::map<int32_t, Part> parts;
    const uint32_t slotCount = u32(144);
    for (uint32_t i = 0; i < slotCount; ++i) {
        const qsizetype s = 4264 + 28 * qsizetype(i);
        parts.try_emplace(static_cast<int32_t>(u32(s)),
                          Part{u32(s + 4) | (uint64_t(u32(s + 8)) << 32), int64_t(u32(s + 12)) - u32(s + 16),
                               static_cast<int32_t>(u32(s + 20))});
    }
    for (int32_t part = id; part != 0 && parts.count(part); part = parts[part].next) {
        if (at < parts[part].content) return parts[part].address + 4 + static_cast<uint64_t>(at);
        at -= parts[part].content;
    }
    return 0;
}

TEST(Accept, W6CheckSaysWhatItFound) {
    acc::damagesDatabaseOnPurpose("64 bytes written over a Clients record");
    // The demo database as it is.
    const CheckSeen sound = runCheck("w6-check-sound");
    expectOneQuestionAndOneWindow(sound);
    EXPECT_EQ(sound.summary.find("No damage found in "), 0u) << sound.summary;
    // The window's last words say how the check ended, with their sign.
    EXPECT_EQ(sound.stage, "The check is done.");
    EXPECT_EQ(sound.icon, vbInformation);

    // A Clients record with texts enough for 64 bytes inside them.
    ASSERT_TRUE(acc::selectFolder("Clients"));
    idle();
    RecordRec victim;
    std::string why, title;
    int64_t start = 0;
    const int32_t id = recordWithText(victim, title, start, why);
    ASSERT_NE(id, 0) << "no Clients record with 64 bytes of text after its title; " << why;

    // The copy: the database closed, 64 bytes of the record's texts after
    // its title written over (as noise from a disk), opened again as the
    // user would.
    const QString dbPath = DbPath;
    MainForm& m = mainWindow();
    m.mnuQuit.Item(1).trigger();  // File > Close the database
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(NoDatabaseOpen));
    {
        QFile f(dbPath);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray bytes = f.readAll();
        uint32_t seed = 2026;
        for (int64_t k = 0; k < 64; ++k) {
            seed = seed * 1103515245u + 12345u;
            const uint64_t at = contentByte(bytes, id, start + k);
            ASSERT_NE(at, 0u);
            ASSERT_TRUE(f.seek(static_cast<qint64>(at)));
            ASSERT_EQ(f.write(QByteArray(1, static_cast<char>(seed >> 16))), 1);
        }
    }
    acc::prepareMenu(*m.mnuFile);
    m.mnuRecent.Item(0).trigger();  // its entry among the recent files
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(!(NoDatabaseOpen)));
    ASSERT_EQ(DbPath, dbPath);

    const CheckSeen damaged = runCheck("w6-check-damaged");
    expectOneQuestionAndOneWindow(damaged);
    std::string named = "record " + std::to_string(id);
    if (!title.empty()) named += " \"" + title.substr(0, 40) + "\"";
    named += " of Clients";
    EXPECT_EQ(damaged.summary.find("1 element is damaged: " + named + "."), 0u) << damaged.summary;
    EXPECT_EQ(damaged.stage, "The check is done.");
}

// Damage only in the head: a code in a group's description (as bytes
// written over it leave; the head's texts are stored encoded, so the code
// goes in through the head's own writer). Check names the head, not the
// file's layout or a folder, and its repair passes still run over the
// folders (the head's users and groups touch no folder list).
TEST(Accept, W6CheckNamesDamageInTheHead) {
    acc::damagesDatabaseOnPurpose("a code put into a group's description in the head");
    ASSERT_GT(GroupList.count, 0);
    GroupList.items[0].description += '\x02';
    neSaveHead(Head);
    ASSERT_TRUE(acc::reopenDatabase());

    const CheckSeen seen = runCheck("w6-check-head");
    EXPECT_EQ(seen.summary.find("1 element is damaged: the database's head."), 0u) << seen.summary;
    EXPECT_EQ(seen.summary.find("layout or a folder"), std::string::npos) << seen.summary;
    EXPECT_EQ(seen.summary.find("Nothing was repaired"), std::string::npos) << seen.summary;
}

// Check on a sound database leaves the user where they were: the folder
// and the record shown stay (the main window is not built again).
TEST(Accept, W6CheckLeavesTheFolderAndRecord) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder("Translators"));
    idle();
    ASSERT_TRUE(acc::clickRow(std::as_const(m.MainGrid.Model()).HeaderRows() + 1));
    idle();
    const int32_t folder = RootNow.id, record = RecordNow.id;
    ASSERT_GT(record, 0);
    ASSERT_NE(record, RootNow.recordIds[0]) << "the second record is not shown";
    const CheckSeen seen = runCheck("w6-check-stays");
    expectOneQuestionAndOneWindow(seen);
    idle();
    shot("w6-check-stays-after");
    EXPECT_EQ(RootNow.id, folder) << "Check opened another folder";
    EXPECT_EQ(RecordNow.id, record) << "Check showed another record";
}

// Restore answered Yes throughout, the database opened again, then Check
// twice: neither finds anything to mend (no "Repaired", the plain "No damage
// found"), and every restored record is listed by exactly one folder of the
// tree, the restore folder, which the main window shows with all of them.
TEST(Accept, W6CheckAfterRestoreFindsNothingTwice) {
    ASSERT_NE(strovaneApi(), nullptr);
    const std::vector<int32_t> records = acc::storedRecordElements();
    ASSERT_GT(records.size(), 1u);

    // Security and backup > Advanced > Restore, Yes to every question; the
    // program's end is watched, not done.
    int ends = 0;
    restoreHooks().endProgram = [&ends] { ++ends; };
    std::string restoreEnd;
    onAdvancedAnsweringYes([&restoreEnd](DBProps& w, acc::AnswerEverything& all) {
        acc::click(w.RestoreButt);
        idle();
        all.messageAnswer = 0;
        for (const acc::ModalSeen& s : all.seen)
            if (s.message) restoreEnd = s.text;
        if (w.isVisible()) w.OkButt.Press();
    });
    restoreHooksReset();
    ASSERT_EQ(ends, 1) << "the restore did not come to its end";
    // Its last message says it is done and counts every record restored.
    EXPECT_EQ(restoreEnd.rfind("The restore is done.", 0), 0u) << restoreEnd;
    EXPECT_NE(restoreEnd.find("Records restored into a new folder: " + std::to_string(records.size()) + "."),
              std::string::npos)
        << restoreEnd;

    // The user starts the program again on the database: the file the
    // restore closed is opened, closed as the program closes it and opened
    // again from the recent files.
    f2OpenDB(DbPath);
    ASSERT_TRUE(acc::reopenDatabase());

    for (const char* run : {"w6-check-after-restore-1", "w6-check-after-restore-2"}) {
        SCOPED_TRACE(run);
        const CheckSeen seen = runCheck(run);
        expectOneQuestionAndOneWindow(seen);
        EXPECT_EQ(seen.summary.find("No damage found in "), 0u) << seen.summary;
        EXPECT_EQ(seen.summary.find(txtGet(7552, 0)), std::string::npos) << "a repair: " << seen.summary;
    }

    // Every restored record in exactly one folder of the tree (read from the store).
    std::map<int32_t, int> listings;
    std::vector<int32_t> open{kMainFolderId};
    std::vector<int32_t> visited;
    int32_t restoreFolder = 0;
    while (!open.empty()) {
        const int32_t id = open.back();
        open.pop_back();
        if (std::find(visited.begin(), visited.end(), id) != visited.end()) continue;
        visited.push_back(id);
        FolderRec f;
        neLoadFolderRaw(id, f);
        for (int32_t k = 0; k < f.recordCount; ++k) ++listings[f.recordIds[k]];
        if (f.recordCount > 0) restoreFolder = id;
        for (int32_t k = 0; k < f.subfolderCount && k < static_cast<int32_t>(f.subfolderIds.size()); ++k)
            open.push_back(f.subfolderIds[k]);
    }
    for (const int32_t id : records) EXPECT_EQ(listings[id], 1) << "record " << id;
    ASSERT_GT(restoreFolder, 0);
    FolderRec shown;
    neLoadFolderRaw(restoreFolder, shown);
    ASSERT_TRUE(acc::selectFolder(codecToQString(shown.name)));
    const auto count = static_cast<int32_t>(records.size());
    EXPECT_TRUE(ACC_EVENTUALLY(RootNow.id == restoreFolder && RootNow.recordCount == count))
        << "the folder shows " << RootNow.recordCount << " of " << count;
    shot("w6-check-after-restore-folder");
}

}  // namespace
