// Opening databases: the open modes and engine versions, the old-layout
// conversion, the previous-version copy, the lock of a database open
// elsewhere, loading with login, switches and start-up timers, and the
// open front end.
#include "persist/folders.h"
#include "persist/records.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>

#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/dbdamage.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/dbupgrade.h"
#include "persist/defaults.h"
#include "persist/f2dll.h"
#include "persist/filecheck.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/openfront.h"
#include "persist/sharepass.h"
#include "persist/storewatch.h"
#include "persist/userpass.h"
#include "persist_fixture.h"
#include "fake_services.h"

namespace {

using kzmtest::FakeMessageBox;

// The texts these tests look for, loaded as the program's language file.
const char* kTexts =
    "00501  Q501 convert this database?\r\n"
    "00502  Q502 replace [*]?\r\n"
    "00509  M509 missing [*]\r\n"
    "       M509 cannot open [*]\r\n"
    "00511  M511 copied to [*]\r\n"
    "01068  M1068 line0\r\n"
    "       M1068 line1\r\n"
    "       M1068 version not supported\r\n"
    "02473  M2473 no access\r\n"
    "02479  M2479 wrong login\r\n"
    "02857  M2857 update package\r\n"
    "06050  M6050 converted, original kept as \r\n"
    "06220  opened\r\n"
    "       closed\r\n"
    "07764  M7764 [*] read only, since [*]\r\n"
    "       no write permission\r\n"
    "       read-only mount\r\n"
    "       not yours\r\n"
    "       M7764 [*] nothing saved\r\n"
    "       M7764 [*] needs an upgrade\r\n";

std::string fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

class OpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        kzmtest::resetPersistModel();
        resetHooks();
        api_ = strovaneApi();
        ASSERT_NE(api_, nullptr);
        ASSERT_TRUE(dir_.isValid());
        const QString texts = dir_.filePath("texts.txt");
        {
            QFile f(texts);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(kTexts);
        }
        ASSERT_TRUE(txtLoad(texts, false));
        openHooks().commandLine = [this] { return commandLine_; };
    }
    void TearDown() override {
        if (!NoDatabaseOpen) {
            dbSessionHooks().runActionLineWithVars = [](const std::string&, DbVarFrame&) {};
            FakeMessageBox quiet;
            quiet.answerAllWithDefault();
            neCloseDB();
        }
        f2CloseDB();
        api_->ffClose();
        NoDatabaseOpen = true;
        DbPath.clear();
        ScriptsOff = false;
        CurrentUserIndex = -1;
        CurrentGroupIndex = -1;
        resetHooks();
        kzmtest::resetPersistModel();
    }
    static void resetHooks() {
        openHooksReset();
        dbSessionHooksReset();
        loginHooksReset();
        lookupHooksReset();
        upgradeHooksReset();
        frontHooksReset();
    }

    QString path(const QString& name) { return dir_.filePath(name); }

    // An empty database file with the given head words, closed.
    QString makeFile(const QString& name, int32_t w2, int32_t w3, int32_t w1 = 101) {
        const QString p = path(name);
        const QByteArray u = p.toUtf8();
        api_->ffCreate(u.constData());
        int32_t w0 = 200;
        api_->ffWriteHeadBytes(&w0, &w1, &w2, &w3);
        api_->ffClose();
        return p;
    }

    // A whole database (head with its default groups and users, forms) with
    // head word 3 = w3; prepare changes the model before it is written.
    QString makeDatabase(const QString& name, int32_t w3 = 123,
                         const std::function<void()>& prepare = {}) {
        const QString p = path(name);
        const QByteArray u = p.toUtf8();
        api_->ffCreate(u.constData());
        int32_t w0 = 200, w1 = 101, w2 = 100;
        api_->ffWriteHeadBytes(&w0, &w1, &w2, &w3);
        for (int i = 0; i < 2; ++i) {
            api_->ffCreateElBegin();
            int32_t zero = 0, id = 0;
            api_->ffOut4(&zero);
            api_->ffCreateElEnd(&id);
        }
        neInitNewHead(Head);
        neDefaultUsersAndGroups(Head);
        Head.pictureCount = 1;  // no sample picture needed
        if (prepare) prepare();
        neSaveHead(Head);
        neSaveForms();
        api_->ffClose();
        kzmtest::resetPersistModel();
        return p;
    }

    int32_t headWord(int i) {
        int32_t w[4] = {0, 0, 0, 0};
        api_->ffReadHeadBytes(&w[0], &w[1], &w[2], &w[3]);
        return w[i];
    }

    // The whole content of element id of the open database.
    std::string elementContent(int32_t id) {
        const int64_t size = f2ElementSize(id);
        if (size < 0) return {};
        std::string out(static_cast<size_t>(size), '\0');
        int32_t ok = 0, rid = id;
        api_->ffReadElBegin(&rid, &ok);
        int32_t n = static_cast<int32_t>(size);
        if (ok) api_->ffInArr(out.data(), &n);
        api_->ffReadElEnd();
        return ok ? out : std::string{};
    }

    // Replaces the type word of element id of the closed database at p.
    void setTypeWord(const QString& p, int32_t id, int32_t type) {
        const QByteArray u = p.toUtf8();
        int32_t w2 = 0, w3 = 0, mode = 0;
        api_->ffOpen(u.constData(), &w2, &w3, &mode);
        std::string content = elementContent(id);
        ASSERT_GE(content.size(), 4u);
        std::memcpy(content.data(), &type, 4);
        api_->ffUpdateElBegin();
        int32_t n = static_cast<int32_t>(content.size());
        api_->ffOutArr(content.data(), &n);
        api_->ffUpdateElEnd(&id);
        api_->ffClose();
    }

    // Opens path as neLoadDB does and runs neOpenDBFile.
    int16_t openFile(QString p, bool importSource = false) {
        f2OpenDB(p);
        return neOpenDBFile(importSource, p);
    }

    QTemporaryDir dir_;
    const StrovaneApi* api_ = nullptr;
    std::string commandLine_;
};

// ---- open modes and engine versions ----------------------------------------

TEST_F(OpenTest, EngineVersionsAndTheUpgradeQuestion) {
    struct Case {
        int32_t w2, w3;
        std::string commandLine;
        int answer;           // to text 501; 0: not asked
        int16_t result;
        int32_t w2After, w3After;
        bool copy;            // a -prev_ver copy was made
        bool v6;              // the version-6 conversion is due
        const char* message;  // another message expected, or nullptr
    } cases[] = {
        {50, 123, "", 0, 1, 50, 123, false, false, nullptr},
        {50, 124, "", 0, -1, 50, 124, false, false, "version not supported"},
        {300, 99, "", 0, -1, 300, 99, false, false, "version not supported"},
        {300, 100, "", 0, -1, 300, 100, false, false, "version not supported"},
        {100, 116, "", vbYes, 1, 100, 116, true, true, nullptr},
        {100, 101, "", vbYes, 1, 100, 101, true, true, nullptr},
        {100, 117, "", vbYes, 1, 300, 123, true, false, nullptr},
        {50, 122, "", vbYes, 1, 50, 123, true, false, nullptr},
        {100, 117, "", vbNo, -1, 100, 117, false, false, nullptr},
        {100, 117, "a.kzm -convert ", 0, 1, 300, 123, false, false, nullptr},
        {100, 116, "-convert -log", 0, 1, 100, 116, false, true, nullptr},
        {100, 117, "-convert", vbYes, 1, 300, 123, true, false, nullptr},  // no blank: no switch
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QString("v%1.kzm").arg(n++);
        SCOPED_TRACE(name.toStdString() + " version " + std::to_string(c.w3) + " \"" +
                     c.commandLine + "\"");
        const QString p = makeFile(name, c.w2, c.w3);
        const std::string before = fileBytes(p);
        commandLine_ = c.commandLine;
        FakeMessageBox box;
        if (c.message) box.expect(c.message, vbOK);
        if (c.answer) box.expect("Q501", c.answer);
        if (c.copy) box.expect("M511", vbOK);
        EXPECT_EQ(openFile(p), c.result);
        box.verifyAllConsumed();
        EXPECT_EQ(ConvertToV6Pending, c.v6);
        const QString copy = path(QString(name).replace(".kzm", "-prev_ver.kzm"));
        EXPECT_EQ(QFile::exists(copy), c.copy);
        if (c.copy) {
            EXPECT_EQ(fileBytes(copy), before) << "the copy is of the file as it was";
        }
        f2CloseDB();
        int32_t w2 = 0, w3 = 0, mode = 0;
        const QByteArray u = p.toUtf8();
        api_->ffOpen(u.constData(), &w2, &w3, &mode);
        EXPECT_EQ(w2, c.w2After);
        EXPECT_EQ(w3, c.w3After);
        api_->ffClose();
    }
}

TEST_F(OpenTest, OnlyTheKnownEditionsOpen) {
    struct Case {
        int32_t w2, w3;
        int16_t result;
    } cases[] = {
        {50, 123, 1}, {100, 123, 1}, {300, 123, 1},
        {0, 123, -1}, {7, 123, -1}, {200, 123, -1}, {301, 123, -1}, {-100, 123, -1},
        // An older engine version of another edition is not upgraded either.
        {7, 117, -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (bool importSource : {false, true}) {
            const QString name = QString("e%1.kzm").arg(n++);
            SCOPED_TRACE("edition " + std::to_string(c.w2) + (importSource ? " as import source" : ""));
            const QString p = makeFile(name, c.w2, c.w3);
            const std::string before = fileBytes(p);
            FakeMessageBox box;
            if (c.result != 1)
                box.expect("was made by another edition of the program (edition " + std::to_string(c.w2) + ")",
                           vbOK);
            EXPECT_EQ(openFile(p, importSource), c.result);
            box.verifyAllConsumed();
            f2CloseDB();
            EXPECT_EQ(fileBytes(p), before);
            EXPECT_FALSE(QFile::exists(path(QString(name).replace(".kzm", "-prev_ver.kzm"))));
        }
    }
}

TEST_F(OpenTest, ImportSourcesAreNeverUpgraded) {
    FakeMessageBox box;
    const QString current = makeFile("cur.kzm", 300, 123);
    EXPECT_EQ(openFile(current, true), 1);
    EXPECT_FALSE(VersionDiffers);
    f2CloseDB();
    const QString older = makeFile("old.kzm", 100, 117);
    EXPECT_EQ(openFile(older, true), 0);
    EXPECT_TRUE(VersionDiffers);
    EXPECT_EQ(headWord(3), 117);
    EXPECT_FALSE(QFile::exists(path("old-prev_ver.kzm")));
}

TEST_F(OpenTest, NoUpgradeWithoutTheCopyOfTheFileAsItWas) {
    const QString p = makeFile("a.kzm", 100, 117);
    { std::ofstream(path("a-prev_ver.kzm").toStdString()) << "an older copy"; }
    FakeMessageBox box;
    box.expect("Q501", vbYes);
    box.expect("Q502", vbNo);  // do not replace the older copy
    box.expect("No copy of the database", vbOK);
    EXPECT_EQ(openFile(p), -1);
    box.verifyAllConsumed();
    EXPECT_EQ(fileBytes(path("a-prev_ver.kzm")), "an older copy");
    int32_t w2 = 0, w3 = 0, mode = 0;
    const QByteArray u = p.toUtf8();
    api_->ffOpen(u.constData(), &w2, &w3, &mode);
    EXPECT_EQ(w3, 117);
}

TEST_F(OpenTest, OpenModes) {
    // A missing file cannot be opened.
    {
        FakeMessageBox box;
        box.expect("Cant open the file", vbOK);
        EXPECT_EQ(openFile(path("missing.kzm")), -1);
        box.verifyAllConsumed();
    }
    // A file of another format.
    {
        const QString p = path("junk.kzm");
        { std::ofstream(p.toStdString()) << std::string(400, 'x'); }
        FakeMessageBox box;
        box.expect("File has unknown format", vbOK);
        EXPECT_EQ(openFile(p), -1);
        box.verifyAllConsumed();
        EXPECT_EQ(fileBytes(p), std::string(400, 'x'));
    }
    // A file that was not closed properly warns and still opens.
    {
        const QString p = makeFile("flag.kzm", 300, 123, 110);
        FakeMessageBox box;
        box.expect("Warning! File was not closed sucess.", vbOK);
        EXPECT_EQ(openFile(p), 1);
        box.verifyAllConsumed();
    }
}

TEST_F(OpenTest, ADatabaseOpenInAnotherProgramGetsTheInUseMessage) {
    const QString p = makeDatabase("busy.kzm");
    // Another program holds the database's write lock.
    const int fd = ::open(p.toUtf8().constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &fl), 0);
    EXPECT_TRUE(neFileInUse(p));
    const std::string before = fileBytes(p);
    {
        FakeMessageBox box;
        box.expect("is open in another program", vbOK);
        neLoadDB(p, 0, "", "");
        box.verifyAllConsumed();
    }
    EXPECT_TRUE(NoDatabaseOpen);
    ::close(fd);
    EXPECT_FALSE(neFileInUse(p));
    EXPECT_EQ(fileBytes(p), before);
}

// ---- old layout --------------------------------------------------------------

// Stored form of a content: the library's scrambling (its own inverse).
std::string scrambled(std::string c) {
    static const char key[] = "302-61-47*0*0*0*0*0*0*219-04-96";  // 31 characters and the zero
    for (size_t i = 0; i < c.size(); ++i)
        if (i % 35 != 7) c[i] = static_cast<char>(c[i] ^ key[i % 32]);
    return c;
}

// An old-layout database: head words 200, 100, edition, 123, the control block
// (slot count, next id), 20-byte slots indexed by id and one block for each
// content given (element 0 and then elements 1, 2, ...).
std::string oldLayoutFile(const std::vector<std::string>& contents = {}, int32_t edition = 100) {
    const size_t layoutStart = 4264, slotCount = 8;
    std::string b(layoutStart + slotCount * 20, '\0');
    auto put = [&](size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); };
    put(0, 200);
    put(4, 100);
    put(8, edition);
    put(12, 123);
    put(144, static_cast<int32_t>(slotCount));
    put(152, 1);
    if (contents.empty()) return b;
    put(152, static_cast<int32_t>(contents.size() + 1));
    std::vector<std::string> blocks{"d"};
    for (const auto& c : contents) blocks.push_back(scrambled(c));
    for (size_t id = 0; id < blocks.size(); ++id) {
        const size_t slot = layoutStart + id * 20;
        put(slot, static_cast<int32_t>(b.size()));
        put(slot + 4, static_cast<int32_t>(blocks[id].size()));
        const auto i = static_cast<int32_t>(id);
        b.append(reinterpret_cast<const char*>(&i), 4).append(blocks[id]);
        b.append(reinterpret_cast<const char*>(&i), 4);
    }
    return b;
}

TEST_F(OpenTest, OldLayoutIsConvertedAndTheOriginalKept) {
    const QString p = path("o.kzm");
    std::string head, forms;
    {
        const QByteArray u = makeDatabase("source.kzm").toUtf8();
        int32_t w2 = 0, w3 = 0, mode = 0;
        api_->ffOpen(u.constData(), &w2, &w3, &mode);
        head = elementContent(1);
        forms = elementContent(2);
        api_->ffClose();
    }
    const std::string old = oldLayoutFile({head, forms});
    { std::ofstream(p.toStdString(), std::ios::binary) << old; }
    FakeMessageBox box;
    box.expect("Q501", vbYes);
    box.expect("M6050 converted, original kept as " + p.toStdString() + "-old", vbOK);
    EXPECT_EQ(openFile(p), 1);
    box.verifyAllConsumed();
    EXPECT_EQ(DbFile.mode, 1);
    EXPECT_EQ(headWord(1), 101);
    EXPECT_EQ(fileBytes(p + "-old"), old);
    EXPECT_FALSE(QFile::exists(p + "-converting"));
}

TEST_F(OpenTest, OldLayoutOfAnotherEditionIsNotConverted) {
    // Refused before the question: nothing converted, nothing kept as "-old".
    const QString p = path("old7.kzm");
    const std::string old = oldLayoutFile({}, 7);
    { std::ofstream(p.toStdString(), std::ios::binary) << old; }
    FakeMessageBox box;
    box.expect("another edition of the program (edition 7)", vbOK);
    EXPECT_EQ(openFile(p), -1);
    box.verifyAllConsumed();
    f2CloseDB();
    EXPECT_EQ(fileBytes(p), old);
    EXPECT_FALSE(QFile::exists(p + "-old"));
}

TEST_F(OpenTest, OldLayoutRefusedOrBlockedLeavesTheFileAsItWas) {
    const std::string old = oldLayoutFile();
    // The user declines.
    {
        const QString p = path("no.kzm");
        { std::ofstream(p.toStdString(), std::ios::binary) << old; }
        FakeMessageBox box;
        box.expect("Q501", vbNo);
        EXPECT_EQ(openFile(p), -1);
        f2CloseDB();
        EXPECT_EQ(fileBytes(p), old);
        EXPECT_FALSE(QFile::exists(p + "-old"));
    }
    // The conversion fails (its work file cannot be made): the original stays.
    {
        const QString p = path("fails.kzm");
        { std::ofstream(p.toStdString(), std::ios::binary) << old; }
        ASSERT_TRUE(QDir().mkpath(p + "-converting"));
        FakeMessageBox box;
        box.answerAllWithDefault();
        box.expect("Q501", vbYes);
        EXPECT_EQ(openFile(p), -1);
        f2CloseDB();
        bool reported = false;
        for (const auto& m : box.messages())
            reported = reported || m.text.find("could not be converted") != std::string::npos;
        EXPECT_TRUE(reported);
        EXPECT_EQ(fileBytes(p), old);
        EXPECT_FALSE(QFile::exists(p + "-old"));
    }
    // A file of the "-old" name exists: nothing is replaced.
    {
        const QString p = path("taken.kzm");
        { std::ofstream(p.toStdString(), std::ios::binary) << old; }
        { std::ofstream((p + "-old").toStdString()) << "keep me"; }
        FakeMessageBox box;
        box.expect("Q501", vbYes);
        box.expect("already exists", vbOK);
        EXPECT_EQ(openFile(p), -1);
        box.verifyAllConsumed();
        f2CloseDB();
        EXPECT_EQ(fileBytes(p), old);
        EXPECT_EQ(fileBytes(p + "-old"), "keep me");
    }
}

}  // namespace

namespace {

// ---- loading -----------------------------------------------------------------

// Records what loading asks of the windows and engines.
struct SessionLog {
    std::vector<std::string> calls;
    std::vector<std::string> actions;
    void install(OpenTest*) {
        dbSessionHooks().prepareWorkMode = [this](bool) { calls.push_back("prepare"); };
        dbSessionHooks().addRecentFile = [this](const QString& p) {
            calls.push_back("recent " + p.toStdString());
        };
        dbSessionHooks().ipcHookOn = [this] { calls.push_back("ipc"); };
        dbSessionHooks().runActionLineWithVars = [this](const std::string& a, DbVarFrame&) {
            actions.push_back(a);
        };
        openHooks().ensureMenuIcon = [this](const std::string& code) {
            calls.push_back("icon " + code);
        };
        openHooks().hideWelcome = [this] { calls.push_back("welcome"); };
    }
    bool has(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

class LoadTest : public OpenTest {
protected:
    // A database whose first users are "admin" (full rights) and "staff"
    // (change rights), with the timers of timerSetup.
    QString makeUsersDb(const QString& name, const std::function<void()>& more = {}) {
        return makeDatabase(name, 123, [&] {
            UserList.items[0].login = "admin";
            UserList.items[1].login = "staff";
            if (more) more();
        });
    }
    static TimerDef timer(const std::string& per, bool enabled, const std::string& action) {
        TimerDef t;
        ParSet(t.options, "per", per);
        t.enabled = enabled ? -1 : 0;
        t.action = action;
        t.schedule = "pending";
        return t;
    }
};

TEST_F(LoadTest, LoadsAQuotedPathLogsTheFirstUserInAndPreparesTheSession) {
    const QString p = makeUsersDb("db.kzm", [] {
        Head.backupOnOpen = -1;
        Head.vars = "g1\r\ng2";
        Head.staticVars = "s1";
        ParSet(Head.props, "svar_s1", "kept");
    });
    SessionLog log;
    log.install(this);
    std::vector<std::pair<std::string, std::string>> globals, statics;
    openHooks().setGlobalVar = [&](const std::string& n, const std::string& v) { globals.push_back({n, v}); };
    openHooks().setStaticVar = [&](const std::string& n, const std::string& v) { statics.push_back({n, v}); };
    FakeMessageBox box;

    neLoadDB("\"" + p + "\"", 0, "", "");

    ASSERT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(DbPath, p);
    EXPECT_EQ(CurrentUserIndex, 0);
    EXPECT_EQ(DbFile.open, -1);
    EXPECT_TRUE(log.has("ipc"));
    EXPECT_TRUE(log.has("recent " + p.toStdString()));
    EXPECT_TRUE(log.has("prepare"));
    EXPECT_TRUE(log.has("welcome"));
    const std::vector<std::string> icons(
        {"icon <ico>root", "icon <ico>record", "icon <ico>recycle", "icon <ico>noico"});
    auto first = std::find(log.calls.begin(), log.calls.end(), icons[0]);
    ASSERT_NE(first, log.calls.end());
    EXPECT_TRUE(std::equal(icons.begin(), icons.end(), first));
    const std::vector<std::pair<std::string, std::string>> wantGlobals{{"g1", ""}, {"g2", ""}};
    const std::vector<std::pair<std::string, std::string>> wantStatics{{"s1", "kept"}};
    EXPECT_EQ(globals, wantGlobals);
    EXPECT_EQ(statics, wantStatics);
    EXPECT_NE(ParGet(Head.props, "alog").find("\topened"), std::string::npos);
    EXPECT_TRUE(QFile::exists(path("1~db.kzm"))) << "backup copy made at opening";
    EXPECT_TRUE(neCloseDB());
    EXPECT_FALSE(QFile::exists(path("1~db.kzm")));
}

// A database file without write permission for its owner opens for reading
// only, with one note naming the reason, also for a program run as root
// (which the system lets write it): nothing of the opening, the login or
// the close reaches the file, no journal is left beside it, and a change
// the store is asked for is refused and counted. One that would need an
// upgrade does not open at all, and is left as it was.
TEST_F(LoadTest, AFileWithoutWritePermissionOpensForReadingOnlyAndIsNeverWritten) {
    const QString p = makeUsersDb("ro.kzm");
    ASSERT_TRUE(QFile::setPermissions(p, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_EQ(neReadOnlyReason(p), 1);
    const std::string before = fileBytes(p);
    {
        FakeMessageBox box;
        box.expect("M7764 ro.kzm read only, since no write permission", vbOK);
        neLoadDB(p, 0, "", "");
        box.verifyAllConsumed();
        ASSERT_FALSE(NoDatabaseOpen);
        EXPECT_TRUE(DbFile.readOnly);
        int32_t failedBefore = 0, error = 0, failedAfter = 0;
        api_->ffLastFailure(&failedBefore, &error);
        neSaveHead(Head);
        api_->ffLastFailure(&failedAfter, &error);
        EXPECT_GT(failedAfter, failedBefore);
        EXPECT_EQ(error, EROFS);
        EXPECT_EQ(neSaveFailureText(error, "ro.kzm"), "M7764 ro.kzm nothing saved");
        EXPECT_TRUE(neCloseDB());
    }
    EXPECT_FALSE(DbFile.readOnly);
    EXPECT_EQ(fileBytes(p), before) << "the read-only file was written";
    EXPECT_FALSE(QFile::exists(p + "-journal"));

    // A writable file in a folder without write permission for its owner
    // (where the journal would be made) opens read-only too.
    ASSERT_TRUE(QDir().mkpath(path("locked")));
    const QString inLocked = path("locked/db.kzm");
    ASSERT_TRUE(QFile::copy(p, inLocked));
    ASSERT_TRUE(QFile::setPermissions(inLocked, QFile::ReadOwner | QFile::WriteOwner));
    const QFile::Permissions open = QFile::permissions(path("locked"));
    ASSERT_TRUE(QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_EQ(neReadOnlyReason(inLocked), 4);
    QFile::setPermissions(path("locked"), open);
    EXPECT_EQ(neReadOnlyReason(inLocked), 0);

    // An engine version that would be upgraded: refused, file untouched.
    const QString old = makeFile("old.kzm", 100, 117);
    ASSERT_TRUE(QFile::setPermissions(old, QFile::ReadOwner));
    const std::string oldBefore = fileBytes(old);
    FakeMessageBox box;
    box.expect("M7764 old.kzm needs an upgrade", vbOK);
    f2OpenDB(old, neReadOnlyReason(old) != 0);
    QString opened = old;
    EXPECT_EQ(neOpenDBFile(false, opened), -1);
    box.verifyAllConsumed();
    f2CloseDB();
    EXPECT_EQ(fileBytes(old), oldBefore);
    EXPECT_FALSE(QFile::exists(path("old-prev_ver.kzm")));
}

// Puts the process's current folder back at the end of the scope.
struct KeepCurrentFolder {
    const QString saved = QDir::currentPath();
    ~KeepCurrentFolder() { QDir::setCurrent(saved); }
};

// A database opened by a relative name keeps its whole path, and closing it
// after the current folder changed (the closing sequence moves to the
// program's folder first) leaves no journal beside it; a copy then put in
// the file's place opens without complaint and shows its own contents.
TEST_F(LoadTest, ARelativeNameOpensWholeAndClosesWithoutAJournalAfterAChangeOfFolder) {
    const QString copy = makeUsersDb("copy.kzm", [] { ParSet(Head.props, "note", "the copy"); });
    const QString p = makeUsersDb("db.kzm", [] { ParSet(Head.props, "note", "the original"); });
    ASSERT_TRUE(QDir().mkpath(path("elsewhere")));
    SessionLog log;
    log.install(this);
    FakeMessageBox box;  // none of this shows a message
    KeepCurrentFolder keep;

    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    neLoadDB("db.kzm", 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(DbPath, p);
    EXPECT_TRUE(log.has("recent " + p.toStdString()));
    ASSERT_TRUE(QDir::setCurrent(path("elsewhere")));
    EXPECT_TRUE(neCloseDB());
    EXPECT_FALSE(QFile::exists(p + "-journal"));
    EXPECT_FALSE(QFile::exists(path("elsewhere/db.kzm-journal")));

    ASSERT_TRUE(QFile::remove(p));
    ASSERT_TRUE(QFile::copy(copy, p));
    neLoadDB(p, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(ParGet(Head.props, "note"), "the copy");
    EXPECT_TRUE(neCloseDB());
    EXPECT_FALSE(QFile::exists(p + "-journal"));
}

TEST_F(LoadTest, IconsMissingFromTheMenuImagesArePaintedFromTheirElements) {
    const QString p = makeUsersDb("icons.kzm", [&] {
        QImage icon(16, 16, QImage::Format_RGB888);
        icon.fill(QColor(10, 200, 30));
        const QString file = path("icon.bmp");
        ASSERT_TRUE(icon.save(file, "BMP"));
        const QByteArray f = file.toUtf8();
        int32_t id = 0;
        api_->ffOutFile(&id, f.constData());
        ASSERT_GT(id, 0);
        Head.iconCount = 3;
        Head.iconIds[0] = id;
        Head.iconCodes[0] = "<ico>known";
        Head.iconIds[1] = id;
        Head.iconCodes[1] = "<ico>new";
        Head.iconIds[2] = 1;  // not a stored picture
        Head.iconCodes[2] = "<ico>broken";
    });
    std::vector<std::string> added;
    QImage image;
    openHooks().hasMenuImage = [](const std::string& code) { return code == "<ico>known"; };
    openHooks().addMenuImage = [&](const std::string& code, const QImage& img) {
        added.push_back(code);
        image = img;
    };
    FakeMessageBox box;
    neLoadDB(p, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(added, std::vector<std::string>{"<ico>new"});
    ASSERT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(image.pixel(5, 5), qRgb(10, 200, 30));
}

TEST_F(LoadTest, SmallFilesGoToTheNetworkLinkCheckAndLargerOnesAreTried) {
    struct Case {
        int size;
        bool linkCheck;
    } cases[] = {{299, true}, {300, false}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const QString p = path(QString("f%1.kzm").arg(c.size));
        { std::ofstream(p.toStdString(), std::ios::binary) << std::string(static_cast<size_t>(c.size), 'n'); }
        std::vector<QString> checked;
        openHooks().checkNetworkLinkFile = [&](const QString& f, const OpenedDatabase&) { checked.push_back(f); };
        FakeMessageBox box;
        if (!c.linkCheck) box.expect("File has unknown format", vbOK);
        neLoadDB(p, 0, "", "");
        box.verifyAllConsumed();
        EXPECT_EQ(checked.size(), c.linkCheck ? 1u : 0u);
        EXPECT_TRUE(NoDatabaseOpen);
    }
}

// A network-link file loaded while a database is open: the load closes the
// database first, and the link check is told what was open, which opens
// again for the same user (no login asked) when no connection comes about.
TEST_F(LoadTest, ALinkFileIsToldTheDatabaseItClosedWhichReopensForItsUser) {
    const QString db = makeUsersDb("open.kzm");
    FakeMessageBox box;
    neLoadDB(db, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    // "staff" works in it (the first user logs in quietly without passwords).
    CurrentUserIndex = 1;
    const int32_t staffId = UserList.items[1].id;
    const QString link = path("Remote DB.zqd");
    { std::ofstream(link.toStdString(), std::ios::binary) << "network|server1|6420\r\n"; }
    OpenedDatabase before;
    openHooks().checkNetworkLinkFile = [&](const QString&, const OpenedDatabase& b) { before = b; };
    neLoadDB(link, 0, "", "");
    EXPECT_TRUE(NoDatabaseOpen);
    EXPECT_EQ(before.path, db);
    EXPECT_EQ(before.userId, staffId);
    // Without a login the first user would come in: the one who had it does.
    neReopenDatabase(before);
    ASSERT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(DbPath, db);
    EXPECT_EQ(CurrentUserIndex, 1);
    // Nothing to reopen: nothing happens, also while a database is open.
    neReopenDatabase(OpenedDatabase{});
    EXPECT_EQ(DbPath, db);
    box.verifyAllConsumed();
}

TEST_F(LoadTest, ADamagedHeadOrFormsElementLeavesNoDatabaseOpen) {
    struct Case {
        int32_t element;
        const char* message;
    } cases[] = {{1, "Database Head is damaged."}, {2, "Database Forms is damaged."}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const QString p = makeUsersDb(QString("dmg%1.kzm").arg(n++));
        {
            const QByteArray u = p.toUtf8();
            int32_t w2 = 0, w3 = 0, mode = 0;
            api_->ffOpen(u.constData(), &w2, &w3, &mode);
            api_->ffUpdateElBegin();
            int32_t junk = 7;
            api_->ffOut4(&junk);
            int32_t id = c.element;
            api_->ffUpdateElEnd(&id);
            api_->ffClose();
        }
        const std::string before = fileBytes(p);
        int noDb = 0;
        dbSessionHooks().setNoDatabaseState = [&] { ++noDb; };
        // The technical message is held back: the damaged-file hook is the
        // one thing the user meets, once the file is closed again.
        std::vector<QString> damaged;
        openHooks().damagedDatabase = [&](const QString& f) {
            EXPECT_EQ(DbFile.open, 0) << "the file is closed before the user is asked";
            damaged.push_back(f);
            return QString();
        };
        FakeMessageBox box;
        neLoadDB(p, 0, "", "");
        box.verifyAllConsumed();
        ASSERT_EQ(damaged.size(), 1u);
        EXPECT_EQ(damaged[0], p);
        EXPECT_NE(std::find(neDamageNotes().begin(), neDamageNotes().end(), c.message), neDamageNotes().end());
        EXPECT_FALSE(neDamageQuietActive());
        EXPECT_TRUE(NoDatabaseOpen);
        EXPECT_EQ(DbFile.open, 0);
        EXPECT_TRUE(DbPath.isEmpty());
        EXPECT_GE(noDb, 1);
        EXPECT_EQ(fileBytes(p), before) << "nothing is written back";
    }
}

// Without a window the default tells the user in plain words, naming the
// file, and opens nothing.
TEST_F(LoadTest, ADamagedFileIsToldInPlainWordsByDefault) {
    const QString p = makeUsersDb("plain.kzm");
    setTypeWord(p, 2, 0);
    const std::string before = fileBytes(p);
    FakeMessageBox box;
    box.expect(glMsgArg(txtGet(7570, 0), p.toStdString()) + "\r\n\r\n" + txtGet(7570, 1), vbOK);
    neLoadDB(p, 0, "", "");
    box.verifyAllConsumed();
    EXPECT_TRUE(NoDatabaseOpen);
    EXPECT_EQ(fileBytes(p), before);
}

// The file the hook names (a backup copy) is opened instead, and the damaged
// original is left as it was.
TEST_F(LoadTest, TheCopyTheDamagedHookNamesIsOpenedInstead) {
    const QString good = makeUsersDb("good.kzm");
    const QString p = path("bad.kzm");
    ASSERT_TRUE(QFile::copy(good, p));
    setTypeWord(p, 2, 0x30000003);
    const std::string before = fileBytes(p);
    openHooks().damagedDatabase = [&](const QString&) { return good; };
    FakeMessageBox box;
    neLoadDB(p, 0, "", "");
    box.verifyAllConsumed();
    ASSERT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(DbPath, good);
    EXPECT_TRUE(neCloseDB());
    EXPECT_EQ(fileBytes(p), before);
}

// The backup copies offered beside a damaged file: the opening copies, the
// copy before an upgrade and the periodic copies, newest first; nothing else.
TEST_F(OpenTest, BackupCopiesBesideAFileAreFoundNewestFirst) {
    struct Case {
        const char* name;
        bool offered;
    } cases[] = {
        // The copy made at opening.
        {"1~demo.zqd", true}, {"12~demo.zqd", true}, {"~demo.zqd", false}, {"1~other.zqd", false},
        // The copy kept before an upgrade.
        {"demo-prev_ver.zqd", true}, {"other-prev_ver.zqd", false},
        // Periodic copies, with or without a separator before the date.
        {"demo2026-12-15_06-23.zqd", true}, {"demo-2026-12-15_07-23.zqd", true},
        {"demo_2026-12-15_08-23.zqd", true}, {"demo2026-12-15.zqd", false},
        {"demo2026-12-15_06-23.txt", false}, {"demos2026-12-15_06-23.zqd", false},
        // Dated copies named plainly: planned ones, the file kept before an
        // optimisation.
        {"demo (backup 2026-12-17 10.12).zqd", true}, {"demo (before optimising 2026-12-17 10.12.05).zqd", true},
        {"demo (backup 2026-12-17).zqd", false}, {"other (backup 2026-12-17 10.12).zqd", false},
        {"demo (backup 2026-12-17 10.12).txt", false},
        // Neither the file itself nor other files.
        {"demo.zqd", false}, {"demo.zqd-journal", false}, {"notes.txt", false},
    };
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    int age = 0;
    for (const Case& c : cases) {
        QFile f(path(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.flush();  // before the time: a later write would set it again
        f.setFileTime(base.addSecs(60 * age++), QFileDevice::FileModificationTime);
    }
    const QStringList found = neBackupCopiesOf(path("demo.zqd"));
    QStringList expected;
    for (const Case& c : cases)
        if (c.offered) expected.prepend(QFileInfo(path(c.name)).absoluteFilePath());
    EXPECT_EQ(found.join("\n").toStdString(), expected.join("\n").toStdString());
}

TEST_F(LoadTest, AFormsElementOfAnotherTypeWordIsDamagedAndNeverWrittenBack) {
    // Every other word read where the forms type belongs: one bit off, the
    // head's type, a record's.
    const int32_t types[] = {0x20000003, kHeadVersionCurrent, 0x30000003, 0};
    int n = 0;
    for (int32_t type : types) {
        SCOPED_TRACE(type);
        const QString p = makeUsersDb(QString("ft%1.kzm").arg(n++));
        setTypeWord(p, 2, type);
        const std::string before = fileBytes(p);
        int asked = 0;
        openHooks().damagedDatabase = [&](const QString&) {
            ++asked;
            return QString();
        };
        FakeMessageBox box;
        neLoadDB(p, 0, "", "");
        box.verifyAllConsumed();
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(FormsDamaged);
        EXPECT_TRUE(NoDatabaseOpen);
        neSaveForms();  // refused after a damaged read
        EXPECT_EQ(fileBytes(p), before) << "the type word is not written back";
    }
}

// A head type word read as an older version (one bit away from the current
// one) makes the load convert and store head and forms: only after the
// question and the "-prev_ver" copy of the file as it was.
TEST_F(LoadTest, AnOlderHeadVersionIsUpgradedOnlyWithTheCopy) {
    for (int32_t version = 0x10000012; version <= 0x10000015; ++version) {
        SCOPED_TRACE(version);
        const QString name = QString("h%1").arg(version - 0x10000000);
        const QString p = makeUsersDb(name + ".kzm");
        setTypeWord(p, 1, version);
        const std::string before = fileBytes(p);
        const QString copy = path(name + "-prev_ver.kzm");

        // Declined: nothing is written and the database does not open.
        {
            FakeMessageBox box;
            box.expect("Q501", vbNo);
            neLoadDB(p, 0, "", "");
            box.verifyAllConsumed();
            EXPECT_TRUE(NoDatabaseOpen);
            EXPECT_EQ(fileBytes(p), before);
            EXPECT_FALSE(QFile::exists(copy));
        }
        // No copy can be made (an older copy is kept): nothing is written.
        {
            { std::ofstream(copy.toStdString()) << "an older copy"; }
            FakeMessageBox box;
            box.expect("Q501", vbYes);
            box.expect("Q502", vbNo);
            box.expect("No copy of the database", vbOK);
            neLoadDB(p, 0, "", "");
            box.verifyAllConsumed();
            EXPECT_TRUE(NoDatabaseOpen);
            EXPECT_EQ(fileBytes(p), before);
            EXPECT_EQ(fileBytes(copy), "an older copy");
            QFile::remove(copy);
        }
        // With the copy: the copy is the file as it was, then the upgrade.
        {
            FakeMessageBox box;
            box.answerAllWithDefault();
            box.expect("Q501", vbYes);
            box.expect("M511", vbOK);
            neLoadDB(p, 0, "", "");
            EXPECT_EQ(fileBytes(copy), before);
            ASSERT_FALSE(NoDatabaseOpen);
            EXPECT_EQ(HeadVersion, kHeadVersionCurrent) << "the upgraded head is stored";
            EXPECT_TRUE(neCloseDB());
        }
    }
}

TEST_F(LoadTest, ACurrentFileDamagedToTheOldLayoutIsNeverReplaced) {
    const QString p = makeUsersDb("cur.kzm");
    {
        std::fstream f(p.toStdString(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4);
        const int32_t oldLayout = 100;
        f.write(reinterpret_cast<const char*>(&oldLayout), 4);
    }
    const std::string before = fileBytes(p);
    FakeMessageBox box;
    box.answerAllWithDefault();
    box.expect("Q501", vbYes);
    neLoadDB(p, 0, "", "");
    bool reported = false;
    for (const auto& m : box.messages())
        reported = reported || m.text.find("could not be converted") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_TRUE(NoDatabaseOpen);
    EXPECT_EQ(fileBytes(p), before) << "the original is untouched and in place";
    EXPECT_FALSE(QFile::exists(p + "-old"));
    EXPECT_FALSE(QFile::exists(p + "-converting"));
}

// A hot journal whose old size cannot be right: the database is not opened,
// neither it nor the journal is changed, and the messages say so and name
// the journal.
TEST_F(LoadTest, AJournalWithAnImpossibleOldSizeKeepsDatabaseAndJournal) {
    const QString p = makeUsersDb("j.kzm");
    const std::string before = fileBytes(p);
    const uint64_t sizes[] = {(uint64_t(1) << 32) + 5, before.size() + (uint64_t(64) << 20)};
    for (uint64_t oldSize : sizes) {
        SCOPED_TRACE(oldSize);
        std::string journal(32, '\0');
        std::memcpy(journal.data(), "SVJOURN1", 8);
        std::memcpy(journal.data() + 8, &oldSize, 8);
        const uint32_t page = 4096;
        std::memcpy(journal.data() + 24, &page, 4);
        const auto sum = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(journal.data()), 28));
        std::memcpy(journal.data() + 28, &sum, 4);
        const QString jpath = p + "-journal";
        { std::ofstream(jpath.toStdString(), std::ios::binary) << journal; }
        FakeMessageBox box;
        box.answerAllWithDefault();
        neLoadDB(p, 0, "", "");
        bool kept = false, named = false;
        for (const auto& m : box.messages()) {
            kept = kept || m.text.find("the journal is kept") != std::string::npos;
            // The user is told which file to set aside after a restore.
            named = named || m.text.find("move the journal \"" + jpath.toStdString() + "\"") !=
                                 std::string::npos;
        }
        EXPECT_TRUE(kept);
        EXPECT_TRUE(named);
        EXPECT_TRUE(NoDatabaseOpen);
        EXPECT_EQ(fileBytes(p), before);
        EXPECT_EQ(fileBytes(jpath), journal);
        QFile::remove(jpath);
    }
}

TEST_F(LoadTest, AnUpdatePackageIsRefused) {
    const QString p = makeUsersDb("upd.kzm", [] { ParSet(Head.props, "update_is", "1"); });
    bool noDbState = false;
    dbSessionHooks().setNoDatabaseState = [&] { noDbState = true; };
    FakeMessageBox box;
    box.expect("M2857", vbOK);
    neLoadDB(p, 0, "", "");
    box.verifyAllConsumed();
    EXPECT_TRUE(NoDatabaseOpen);
    EXPECT_EQ(DbFile.open, 0);
    EXPECT_TRUE(DbPath.isEmpty());
    EXPECT_TRUE(noDbState);
}

TEST_F(LoadTest, AnOlderEngineVersionConvertsAfterTheLogin) {
    const QString p = makeDatabase("v116.kzm", 116);
    int converted = 0;
    int32_t userAtConversion = -2;
    openHooks().convertTo6 = [&] {
        ++converted;
        userAtConversion = CurrentUserIndex;
    };
    FakeMessageBox box;
    box.expect("Q501", vbYes);
    box.expect("M511", vbOK);
    neLoadDB(p, 0, "", "");
    box.verifyAllConsumed();
    ASSERT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(converted, 1);
    EXPECT_EQ(userAtConversion, 0);
    EXPECT_FALSE(ConvertToV6Pending);
    EXPECT_EQ(headWord(2), 300);
    EXPECT_EQ(headWord(3), 123);
    EXPECT_TRUE(QFile::exists(path("v116-prev_ver.kzm")));
}

TEST_F(LoadTest, NoScriptsSwitchAndStartUpTimers) {
    struct Case {
        std::string commandLine;
        std::string login;
        bool scriptsOff;
    } cases[] = {
        {"", "admin", false},
        {"db.kzm -noscripts ", "admin", true},
        {"-noscripts -log", "admin", true},
        {"-noscripts ", "staff", false},
        {"-noscripts", "admin", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine + " as " + c.login);
        const QString p = makeUsersDb(QString("t%1.kzm").arg(n++), [] {
            ParSet(Head.props, "login_show_always", "1");
            TimerList.items = {timer("0", true, "start"), timer("4", true, "closing"),
                               timer("0", false, "disabled"), timer("1", true, "periodic")};
            TimerList.count = 4;
        });
        commandLine_ = c.commandLine;
        SessionLog log;
        log.install(this);
        FakeMessageBox box;
        neLoadDB(p, 0, c.login, "");
        ASSERT_FALSE(NoDatabaseOpen);
        EXPECT_EQ(ScriptsOff, c.scriptsOff);
        EXPECT_EQ(log.actions, c.scriptsOff ? std::vector<std::string>{} : std::vector<std::string>{"start"});
        EXPECT_EQ(TimerList.items[0].schedule, c.scriptsOff ? "pending" : "");
        EXPECT_EQ(TimerList.items[2].schedule, "pending");
        dbSessionHooks().runActionLineWithVars = [](const std::string&, DbVarFrame&) {};
        EXPECT_TRUE(neCloseDB());
    }
}

TEST_F(LoadTest, LoginTable) {
    struct Case {
        std::string name;
        std::string password;   // of the first user ("" none)
        bool showAlways;
        int16_t staffAccess;
        std::string login, pass;  // given to neLoadDB
        int dialogs;              // login windows shown (each cancelled)
        const char* message;
        int32_t user;             // logged in; -1 not opened
    } cases[] = {
        {"automatic", "", false, kAccessChange, "", "", 0, nullptr, 0},
        {"password", "Secret", false, kAccessChange, "admin", "secret", 0, nullptr, 0},
        {"any case", "Secret", false, kAccessChange, "ADMIN", "SECRET", 0, nullptr, 0},
        {"wrong", "Secret", false, kAccessChange, "admin", "nope", 1, "M2479", -1},
        {"asked", "Secret", false, kAccessChange, "", "", 1, nullptr, -1},
        {"always", "", true, kAccessChange, "staff", "", 0, nullptr, 1},
        {"no access", "", true, kAccessNone, "staff", "", 0, "M2473", -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = makeUsersDb(QString("l%1.kzm").arg(n++), [&] {
            UserList.items[0].password = neHashPassword(c.password);
            if (c.showAlways) ParSet(Head.props, "login_show_always", "1");
            GroupList.items[1].access = c.staffAccess;
        });
        int dialogs = 0;
        loginHooks().showLoginDialog = [&](std::string&, std::string&) {
            ++dialogs;
            return false;
        };
        FakeMessageBox box;
        if (c.message) box.expect(c.message, vbOK);
        neLoadDB(p, 0, c.login, c.pass);
        box.verifyAllConsumed();
        EXPECT_EQ(dialogs, c.dialogs);
        EXPECT_EQ(NoDatabaseOpen, c.user < 0);
        if (c.user >= 0) {
            EXPECT_EQ(CurrentUserIndex, c.user);
            EXPECT_TRUE(neCloseDB());
        } else {
            EXPECT_EQ(DbFile.open, 0);
        }
    }
}

TEST_F(LoadTest, VariablesOfTheHeadOnePerLine) {
    struct Case {
        std::string vars;
        std::vector<std::string> names;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\n", {"a", ""}},
    };
    for (const Case& c : cases) {
        Head.vars = c.vars;
        Head.staticVars = c.vars;
        Head.props.clear();
        ParSet(Head.props, "svar_a", "x");
        std::vector<std::string> globals, statics;
        int cleared = 0;
        openHooks().clearGlobalVars = [&] { ++cleared; };
        openHooks().clearStaticVars = [&] { ++cleared; };
        openHooks().setGlobalVar = [&](const std::string& n, const std::string& v) {
            EXPECT_EQ(v, "");
            globals.push_back(n);
        };
        openHooks().setStaticVar = [&](const std::string& n, const std::string& v) {
            EXPECT_EQ(v, n == "a" ? "x" : "");
            statics.push_back(n);
        };
        StaticVarsLoaded = false;
        neInitGlobalVars();
        neLoadStaticVars();
        neLoadStaticVars();  // once per opened database
        EXPECT_EQ(globals, c.names) << c.vars;
        EXPECT_EQ(statics, c.names) << c.vars;
        EXPECT_EQ(cleared, 2);
        EXPECT_TRUE(StaticVarsLoaded);
    }
    StaticVarsLoaded = false;
}

// ---- open front end ----------------------------------------------------------

TEST(NetTarget, HostAndPortOfANetworkAddress) {
    struct Case {
        std::string target;
        bool network;
        std::string host;
        int32_t port;
    } cases[] = {
        {"server1::6420", true, "server1", 6420},
        {"::6420", true, "", 6420},
        {"10.0.0.2::80", true, "10.0.0.2", 80},
        {"server1::", true, "server1", 0},
        {"/data/a.kzm", false, "", 0},
        {"c:\\a:b.kzm", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string host;
        int32_t port = 0;
        EXPECT_EQ(neSplitNetTarget(c.target, host, port), c.network) << c.target;
        if (!c.network) continue;
        EXPECT_EQ(host, c.host) << c.target;
        EXPECT_EQ(port, c.port) << c.target;
    }
}

TEST_F(LoadTest, FrontEndConnectsToANetworkAddress) {
    std::vector<std::string> connects;
    frontHooks().netConnect = [&](const std::string& host, int32_t port, const std::string& login,
                                  const std::string& password, bool quiet) {
        connects.push_back(host + "|" + std::to_string(port) + "|" + login + "|" + password + "|" +
                           (quiet ? "quiet" : "loud"));
    };
    FakeMessageBox box;
    EXPECT_TRUE(neOpenDB("server1::6420", 0, "admin", "pw"));
    EXPECT_EQ(connects, std::vector<std::string>{"server1|6420|admin|pw|loud"});
}

// An opening of a server refused for its share password (the user was
// told so by the connection) opens the place to type it, with the server
// and the opening's login and password; any other failure does not.
TEST_F(LoadTest, FrontEndAsksForARefusedSharePassword) {
    std::vector<std::string> asked;
    frontHooks().netConnect = [](const std::string&, int32_t, const std::string&, const std::string&, bool) {};
    sharePassHooks().ask = [&asked](const std::string& host, int32_t port, const std::string& login,
                                    const std::string& password) {
        asked.push_back(host + "|" + std::to_string(port) + "|" + login + "|" + password);
    };
    FakeMessageBox box;
    EXPECT_TRUE(neOpenDB("server1::6420", 0, "", ""));
    EXPECT_TRUE(asked.empty());
    neNoteSharePasswordRefused(true);
    EXPECT_TRUE(neOpenDB("server1::6420", 0, "", ""));
    EXPECT_TRUE(neOpenDB("server1::6420", 0, "Ann", "pw"));
    EXPECT_EQ(asked, (std::vector<std::string>{"server1|6420||", "server1|6420|Ann|pw"}));
    neNoteSharePasswordRefused(false);
    sharePassHooksReset();
}

TEST_F(LoadTest, FrontEndFileTargets) {
    const QString p = makeUsersDb("front.kzm");
    int beeps = 0;
    frontHooks().beep = [&] { ++beeps; };
    int dialogs = 0;
    frontHooks().openFileDialog = [&](const std::string&, const std::string&) {
        ++dialogs;
        return QStringLiteral("cancel");
    };
    FakeMessageBox box;  // none of these shows a message

    // Nothing given and the dialog cancelled.
    EXPECT_FALSE(neOpenDB("", 0, "", ""));
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(NoDatabaseOpen);

    // A file given by path opens.
    EXPECT_TRUE(neOpenDB(p, 0, "", ""));
    EXPECT_FALSE(NoDatabaseOpen);

    // The open file again, in other case and with blanks: a beep only.
    EXPECT_FALSE(neOpenDB("  " + p.toUpper() + " ", 0, "", ""));
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(DbPath, p);

    // Leaving the current record refused: nothing else is opened.
    dbSessionHooks().leaveRecord = [](bool) { return false; };
    EXPECT_FALSE(neOpenDB("other::1", 0, "", ""));
    EXPECT_FALSE(NoDatabaseOpen);
    dbSessionHooks().leaveRecord = [](bool) { return true; };

    // The dialog chooses the file.
    EXPECT_TRUE(neCloseDB());
    frontHooks().openFileDialog = [&](const std::string&, const std::string&) { return p; };
    EXPECT_TRUE(neOpenDB("", 0, "", ""));
    EXPECT_EQ(DbPath, p);
}

TEST_F(LoadTest, FrontEndRefusesAFileThatCannotBeWritten) {
    const QString p = makeUsersDb("ro.kzm");
    QFile::setPermissions(p, QFileDevice::ReadOwner);
    if (QFile(p).open(QIODevice::ReadWrite)) GTEST_SKIP() << "running with rights to write anything";
    FakeMessageBox box;
    box.expect("M509 cannot open", vbOK);
    EXPECT_FALSE(neOpenDB(p, 0, "", ""));
    box.verifyAllConsumed();
    EXPECT_TRUE(NoDatabaseOpen);
}

TEST(DefragProgress, RedrawsAtMostEveryThirdOfASecondAndPassesTheStop) {
    frontHooksReset();
    double clock = 100.0;
    bool stop = false;
    std::vector<int32_t> shown;
    frontHooks().now = [&] { return clock; };
    frontHooks().defragShowProgress = [&](int32_t percent) { shown.push_back(percent); };
    frontHooks().defragStopRequested = [&] { return stop; };
    int32_t answer = 5;
    neDefragProgress(answer, 10);
    EXPECT_EQ(answer, 0);
    clock += 0.2;
    neDefragProgress(answer, 20);
    clock += 0.2;
    stop = true;
    int32_t percent = 40;
    neDefragProgressFn(nullptr, &answer, &percent);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(shown, (std::vector<int32_t>{10, 40}));
    frontHooksReset();
}

}  // namespace
