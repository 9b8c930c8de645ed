// The database hand-over between running copies: the holder's socket named
// by the file whatever its spelling, and the holder's answer to a copy asking
// for a database it holds, holds no more, or never held. The asking copy
// runs on a thread of its own, as it would in another process, while this
// thread serves the holder's socket.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <future>

#include "mainwin/closing.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "startup/cmdline.h"
#include "startup/handover.h"

namespace {

class HandOver : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        oldRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        QDir().mkpath(home_.filePath("runtime"));
        QFile::setPermissions(home_.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", home_.filePath("runtime").toUtf8());
        QDir().mkpath(home_.filePath("dbs/sub"));
        held_ = home_.filePath("dbs/Bureau.zqd");
        other_ = home_.filePath("dbs/Other.zqd");
        for (const QString& f : {held_, other_}) {
            QFile file(f);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        DbPath = held_;
        NoDatabaseOpen = false;
    }
    void TearDown() override {
        suParseCommandLine(QStringList{});
        OtherCopyRunning = false;
        suReleaseDatabase();
        DbPath.clear();
        NoDatabaseOpen = true;
        qputenv("XDG_RUNTIME_DIR", oldRuntime_);
    }
    // What a copy asking for path is told, while this thread serves.
    static bool ask(const QString& path) {
        return serving([path] { return suHandOverDatabase(path); });
    }
    template <class F>
    static bool serving(F asking) {
        auto answer = std::async(std::launch::async, asking);
        while (answer.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            QCoreApplication::processEvents();
        return answer.get();
    }
    QTemporaryDir home_;
    QByteArray oldRuntime_;
    QString held_, other_;
};

TEST_F(HandOver, OneSocketPerFileWhateverItsSpelling) {
    EXPECT_EQ(suHandOverSocket(held_), suHandOverSocket(home_.filePath("dbs/sub/../Bureau.zqd")));
    EXPECT_NE(suHandOverSocket(held_), suHandOverSocket(other_));
    EXPECT_TRUE(suHandOverSocket(held_).startsWith(home_.filePath("runtime") + "/kzm-db-"));
}

TEST_F(HandOver, TheHolderAnswersOnlyForTheDatabaseItHolds) {
    suHoldDatabase();
    struct Case {
        const char* what;
        QString path;
        bool taken;
    };
    const Case cases[] = {
        {"the held file", held_, true},
        {"the held file by another spelling", home_.filePath("dbs/sub/../Bureau.zqd"), true},
        {"another file: no copy holds it", other_, false},
        {"a file that does not exist", home_.filePath("dbs/Missing.zqd"), false},
        {"no file", QString(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(ask(c.path), c.taken) << c.what;
}

TEST_F(HandOver, NothingIsTakenOnceTheDatabaseClosed) {
    suHoldDatabase();
    // The socket still listens, but the database is closed (a failed load
    // that left the listener): the holder refuses.
    NoDatabaseOpen = true;
    EXPECT_FALSE(ask(held_));
    NoDatabaseOpen = false;
    EXPECT_TRUE(ask(held_));
    // Released at the close: nobody listens any more.
    suReleaseDatabase();
    EXPECT_FALSE(QFile::exists(suHandOverSocket(held_)));
    EXPECT_FALSE(ask(held_));
}

TEST_F(HandOver, ASocketLeftByACrashedCopyIsTakenOver) {
    QFile stale(suHandOverSocket(held_));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    suHoldDatabase();
    EXPECT_TRUE(ask(held_));
}

TEST_F(HandOver, OnlyAPlainStartOnTheHeldDatabaseHandsItOver) {
    suHoldDatabase();
    struct Case {
        const char* what;
        QStringList args;
        bool otherCopy;
        bool handedOver;
    };
    const Case cases[] = {
        {"the database alone", {held_}, true, true},
        {"no other copy runs", {held_}, false, false},
        {"another database", {other_}, true, false},
        {"no database", {"-log"}, true, false},
        // The start's own work on the file, or a login of its own.
        {"sharing", {held_, "-share"}, true, false},
        {"a batch run", {held_, "-test"}, true, false},
        {"closing after the batch", {held_, "-empty", "-close"}, true, false},
        {"a login name", {"-user:boss#", held_}, true, false},
        {"a password", {"-password:secret#", held_}, true, false},
    };
    for (const Case& c : cases) {
        suParseCommandLine(c.args);
        OtherCopyRunning = c.otherCopy;
        EXPECT_EQ(serving([] { return suHandOverCommandLineDatabase(); }), c.handedOver) << c.what;
    }
}

}  // namespace
