// The optimisation on small databases built in code: a complete run (old
// file kept as the backup, the database reopened from the copy with the same
// contents), the refusal for lack of space, stops in the purge and in the
// copy, a copy that cannot be created, both failed moves recovered, the
// closing message left out; and the file move itself.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/joboutcome.h"
#include "core/codec.h"
#include "core/textroutines.h"
#include "dbadmin/dboptim.h"
#include "dbadmin/dbpurge.h"
#include "maint_fixture.h"
#include "persist/openfront.h"

namespace {

using kzmtest::Bytes;
using kzmtest::MaintDb;

const QDateTime kBackupTime(QDate(2026, 12, 17), QTime(10, 12, 5));

class DbOptim : public MaintDb {
protected:
    void SetUp() override {
        MaintDb::SetUp();
        optimizeHooks().backupTime = [] { return kBackupTime; };
        optimizeHooks().freeBytes = [](const QString&) { return int64_t{1} << 40; };
        folder({3, -2, {4}, {5, 6}});
        folder({4, 3, {}, {7}});
        record(5, 3, 1, {{1, "a"}, {3, "removed"}});
        record(6, 3, 1, {{1, std::string(50000, 'x')}});
        record(7, 4, 1, {{2, "b"}});
        // Chains: grown elements no longer fit their blocks.
        writeEl(8, Bytes().i4(kTypeFileRaw).str(std::string(120000, 'y')).b);
        record(6, 3, 1, {{1, std::string(90000, 'z')}});
        layouts.clear();
        stopAfter = -1;
        stopAsked = 0;
        page.layout = [this](bool running) { layouts.push_back(running); };
        page.stopRequested = [this] { return stopAfter >= 0 && ++stopAsked > stopAfter; };
    }
    void TearDown() override {
        optimizeHooksReset();
        frontHooksReset();
        MaintDb::TearDown();
    }
    QString backupPath() const { return dpOptimizeBackupPath(DbPath, kBackupTime); }
    // Every element's content by id.
    std::map<int32_t, std::string> contents() {
        std::map<int32_t, std::string> all;
        int32_t n = 0;
        api().ffProGetElN(&n);
        for (int32_t id = 1; id < n; ++id)
            if (exists(id)) all[id] = readEl(id);
        return all;
    }
    std::vector<std::string> messageTexts(const kzmtest::FakeMessageBox& box) {
        std::vector<std::string> t;
        for (const auto& m : box.messages()) t.push_back(m.text);
        return t;
    }

    OptimizePage page;
    std::vector<bool> layouts;
    int stopAfter = -1;   // stop requests answered false this many times, then true
    int stopAsked = 0;
};

TEST(DbOptimName, TheOldFileIsKeptUnderAPlainNameWithItsExtension) {
    const QDateTime at(QDate(2026, 12, 17), QTime(10, 12, 5));
    EXPECT_EQ(dpOptimizeBackupPath(QStringLiteral("/data/demo.zqd"), at),
              QStringLiteral("/data/demo (before optimising 2026-12-17 10.12.05).zqd"));
    EXPECT_EQ(dpOptimizeBackupPath(QStringLiteral("/data.v2/demo"), at),
              QStringLiteral("/data.v2/demo (before optimising 2026-12-17 10.12.05)"));
}

TEST_F(DbOptim, CompleteRunKeepsTheOldFileAndReopensTheCopy) {
    // A file under the backup's name is replaced.
    {
        QFile old(backupPath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("stale");
    }
    kzmtest::FakeMessageBox box;
    kzmtest::FakeProgress progress;
    box.expect(glMsgArg(txtGet(8114, 0), jobName(JobName::Optimisation)), vbOK);
    std::map<int32_t, std::string> before = contents();
    dpOptimizeDb(false, page);
    box.verifyAllConsumed();
    // One message: done, and where the old file was kept (it is never
    // removed by the program).
    ASSERT_EQ(messageTexts(box).size(), 1u);
    const std::string told = messageTexts(box)[0];
    EXPECT_EQ(told.rfind(glMsgArg(txtGet(8114, 0), jobName(JobName::Optimisation)), 0), 0u) << told;
    // The kept copy's path stands on a line of its own, whole.
    EXPECT_NE(told.find(txtGet(7590, 1) + "\r\n" + codecFromQString(backupPath())), std::string::npos) << told;
    // Success is told as information, once the page is back to rest.
    EXPECT_EQ(box.messages()[0].buttons & 0x70, vbInformation);
    EXPECT_EQ(layouts, (std::vector<bool>{true, false}));
    EXPECT_EQ(DbFile.open, -1);
    EXPECT_EQ(DbFile.path, DbPath);
    EXPECT_FALSE(QFileInfo::exists(dpOptimizeCopyPath()));
    ASSERT_TRUE(QFileInfo::exists(backupPath()));
    EXPECT_GT(QFileInfo(backupPath()).size(), 5);
    // The purge removed the value of element 3; everything else is equal.
    RecordRec purged = stored(5);
    EXPECT_EQ(adGetData(purged, 3), "");
    EXPECT_EQ(adGetData(purged, 1), "a");
    before.erase(5);
    std::map<int32_t, std::string> after = contents();
    after.erase(5);
    EXPECT_EQ(after, before);
    // The copy is smaller than the chained original.
    EXPECT_LT(QFileInfo(DbPath).size(), QFileInfo(backupPath()).size());
    EXPECT_EQ(progress.calls().back().percent, 200);
}

// The page's bar moves through the whole run: the purge's read of the file
// and its records in the first share, the copy in the rest, never back.
TEST_F(DbOptim, TheBarMovesThroughThePurgeAndThenTheCopy) {
    kzmtest::FakeMessageBox box;
    kzmtest::FakeProgress progress;
    box.expect(glMsgArg(txtGet(8114, 0), jobName(JobName::Optimisation)), vbOK);
    std::vector<int32_t> shown;
    page.progress = [&shown](int32_t percent) { shown.push_back(percent); };
    // The copy's bar is drawn at most every 0.3 s: a clock that moves a
    // second a reading lets every share through.
    double clock = 0;
    frontHooks().now = [&clock] { return clock += 1; };
    dpOptimizeDb(false, page);
    box.verifyAllConsumed();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 0) << "from the click on";
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    const auto during = [&shown](int32_t from, int32_t below) {
        return std::count_if(shown.begin(), shown.end(), [&](int32_t p) { return p > from && p < below; });
    };
    EXPECT_GT(during(0, kOptimizePurgeShare * kPurgeReadShare / 100), 0) << "the purge's read of the file";
    EXPECT_GT(during(kOptimizePurgeShare, 100), 1) << "the copy";
    EXPECT_LT(shown.back(), 100);
}

TEST_F(DbOptim, WithoutTheClosingMessageOtherMessagesStay) {
    {
        kzmtest::FakeMessageBox box;
        kzmtest::FakeProgress progress;
        dpOptimizeDb(true, page);
        EXPECT_TRUE(box.messages().empty());
        EXPECT_TRUE(QFileInfo::exists(backupPath()));
    }
    {
        optimizeHooks().freeBytes = [](const QString&) { return int64_t{10}; };
        kzmtest::FakeMessageBox box;
        box.expect(txtGet(431, 4), vbOK);
        dpOptimizeDb(true, page);
        box.verifyAllConsumed();
    }
}

TEST_F(DbOptim, RefusedForLackOfSpaceChangesNothing) {
    std::vector<QString> asked;
    optimizeHooks().freeBytes = [&asked](const QString& folder) {
        asked.push_back(folder);
        return int64_t{1000};
    };
    const QByteArray before = fileBytes(DbPath);
    kzmtest::FakeMessageBox box;
    kzmtest::FakeProgress progress;
    box.expect(txtGet(431, 4), vbOK);
    dpOptimizeDb(false, page);
    box.verifyAllConsumed();
    EXPECT_EQ(box.messages().size(), 1u);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0], suSessionTempFolder());
    EXPECT_TRUE(layouts.empty());
    EXPECT_EQ(fileBytes(DbPath), before);
    EXPECT_FALSE(QFileInfo::exists(backupPath()));
    EXPECT_EQ(adGetData(stored(5), 3), "removed");
}

TEST_F(DbOptim, StopsAndFailuresLeaveTheDatabaseOpenAndUnchanged) {
    struct Case {
        const char* name;
        int stopAfter;              // -1: never
        bool blockCopy;             // a folder stands where the copy goes
        std::string message;        // "" none
        bool purged;                // record 5 lost its removed value
    };
    const std::vector<Case> cases = {
        {"stop in the purge", 0, false, "", true},
        {"stop in the copy", 3, false, glMsgArg(txtGet(8114, 1), jobName(JobName::Optimisation)), true},
        {"copy cannot be created", -1, true, txtGet(431, 3), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        stopAfter = c.stopAfter;
        if (c.blockCopy) {
            QFile::remove(dpOptimizeCopyPath());   // a partial copy of an earlier case
            ASSERT_TRUE(QDir().mkpath(dpOptimizeCopyPath()));
        }
        const std::map<int32_t, std::string> before = contents();
        kzmtest::FakeMessageBox box;
        kzmtest::FakeProgress progress;
        if (!c.message.empty()) box.expect(c.message, vbOK);
        dpOptimizeDb(false, page);
        box.verifyAllConsumed();
        EXPECT_EQ(box.messages().size(), c.message.empty() ? 0u : 1u);
        EXPECT_EQ(layouts, (std::vector<bool>{true, false}));
        EXPECT_EQ(DbFile.open, -1);
        EXPECT_FALSE(QFileInfo::exists(backupPath()));
        // Only the purge's work is in the file: record 5 purged (it comes
        // first), nothing else changed.
        EXPECT_EQ(adGetData(stored(5), 3).empty(), c.purged);
        std::map<int32_t, std::string> after = contents();
        after.erase(5);
        std::map<int32_t, std::string> wanted = before;
        wanted.erase(5);
        EXPECT_EQ(after, wanted);
        if (c.blockCopy) QDir(dpOptimizeCopyPath()).removeRecursively();
    }
}

TEST_F(DbOptim, FailedMovesAreRecovered) {
    struct Case {
        std::vector<int> failing;   // which moves fail (1: the database to the backup,
                                    // 2: the copy to the database, 3: the backup back)
        bool openAsBackup;          // the old file could not go back
    };
    const std::vector<Case> cases = {{{1}, false}, {{2}, false}, {{2, 3}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing.size() == 2 ? 23 : c.failing[0]);
        TearDown();
        SetUp();
        int moves = 0;
        optimizeHooks().moveFile = [&moves, &c, real = optimizeHooks().moveFile](const QString& from,
                                                                                const QString& to) {
            ++moves;
            for (int f : c.failing)
                if (f == moves) return false;
            return real(from, to);
        };
        const std::map<int32_t, std::string> before = contents();
        const QString db = DbPath;
        const QString backup = backupPath();
        const QString from = c.failing[0] == 1 ? db : dpOptimizeCopyPath();
        const QString to = c.failing[0] == 1 ? backupPath() : db;
        const std::string message = glMsgArg(txtGet(611, 3), from.toStdString()) + " " + to.toStdString();
        kzmtest::FakeMessageBox box;
        kzmtest::FakeProgress progress;
        kzmtest::FakeDbLog log;
        box.expect(message, vbOK);
        dpOptimizeDb(false, page);
        box.verifyAllConsumed();
        EXPECT_EQ(messageTexts(box), std::vector<std::string>{message});
        EXPECT_EQ(layouts, (std::vector<bool>{true, false}));
        EXPECT_EQ(progress.calls().back().percent, 200);
        // Open again on the original file: back at its path, or where it
        // stands when it could not go back (and the log says so).
        EXPECT_EQ(DbFile.open, -1);
        EXPECT_EQ(DbPath, c.openAsBackup ? backup : db);
        EXPECT_EQ(QFileInfo::exists(backup), c.openAsBackup);
        EXPECT_EQ(log.lines().size(), c.openAsBackup ? 1u : 0u);
        std::map<int32_t, std::string> after = contents();
        after.erase(5);
        std::map<int32_t, std::string> wanted = before;
        wanted.erase(5);
        EXPECT_EQ(after, wanted);
        EXPECT_EQ(adGetData(stored(5), 1), "a");
    }
}

TEST_F(DbOptim, RenameFile) {
    const QString dir = QFileInfo(DbPath).absolutePath();
    const QString a = dir + "/a.txt", b = dir + "/b.txt";
    {
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("one");
    }
    kzmtest::FakeMessageBox box;
    // Moved.
    EXPECT_TRUE(dpRenameFile(a, b, false));
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_EQ(fileBytes(b), "one");
    // No such file: quiet, or with the message.
    EXPECT_FALSE(dpRenameFile(a, dir + "/c.txt", true));
    EXPECT_TRUE(box.messages().empty());
    box.expect("a.txt", vbOK);
    EXPECT_FALSE(dpRenameFile(a, dir + "/c.txt", false));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              glMsgArg(txtGet(611, 3), a.toStdString()) + " " + (dir + "/c.txt").toStdString());
    EXPECT_EQ(box.messages()[0].buttons, vbExclamation | vbOKOnly);
    // The target exists: nothing is replaced.
    {
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("two");
    }
    EXPECT_FALSE(dpRenameFile(a, b, true));
    EXPECT_EQ(fileBytes(a), "two");
    EXPECT_EQ(fileBytes(b), "one");
}

}  // namespace
