// The whole start sequence on a copy of the build's demo database: in
// process with a fake monitor receiver and "-close", with a login by the
// command line and through the login window, and as the program itself in
// its test mode. The user's folders live in a temporary home.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>

#include <atomic>
#include <mutex>
#include <thread>

#include "core/codec.h"
#include "core/dblog.h"
#include "core/ipcwire.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/txtutil.h"
#include "dialogs/options.h"
#include "dialogs/targets.h"
#include "mainwin/mainform.h"
#include "mainwin/trayicon.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/defaults.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/headhooks.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/openfront.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/userpass.h"
#include "loopwait.h"
#include "persist_fixture.h"
#include "testpaths.h"
#include "records/recadd.h"
#include "records/services.h"
#include "startup/cmdline.h"
#include "startup/globals.h"
#include "startup/intro.h"
#include "startup/login.h"
#include "startup/sequence.h"
#include "startup/welcome.h"
#include "testtime.h"
#include "ui_harness.h"

namespace {

// A monitor program: a receiver on its own thread that takes copy-data
// frames and answers each.
class FakeMonitor {
public:
    // Starts the receiver thread and spins until it has tried to listen, so that listening() is
    // settled on return and a start made right afterwards finds the socket. The thread uses the
    // local flag ready by reference; setting it is its last use, so the flag may end with the
    // constructor.
    explicit FakeMonitor(int32_t id) : id_(id) {
        std::atomic<bool> ready{false};
        thread_ = std::thread([this, &ready] {
            QLocalServer server;
            // A socket file left behind under the same id would make listen() fail, so it is
            // removed first.
            QLocalServer::removeServer(ipcSocketPath(id_));
            server.setSocketOptions(QLocalServer::UserAccessOption);
            listening_ = server.listen(ipcSocketPath(id_));
            ready = true;
            while (!stop_) {
                // The short timeout lets the loop look at stop_ again; with no sender connected,
                // the destructor waits about 50 ms at most.
                if (!server.waitForNewConnection(50)) continue;
                std::unique_ptr<QLocalSocket> s(server.nextPendingConnection());
                QByteArray buffer;
                IpcMessage m;
                qsizetype used = 0;
                // A frame may arrive in pieces: the bytes collected so far are decoded again after
                // each read, until the frame is complete, the decoder gives another result, or
                // nothing comes in time.
                while (ipcDecode(buffer, m, used) == IpcDecodeResult::NeedMore &&
                       s->waitForReadyRead(kzmtest::scaledMs(1000)))
                    buffer += s->readAll();
                // The loop also ends on a timeout or a bad frame; such a connection is dropped
                // without a record and without an answer.
                if (ipcDecode(buffer, m, used) != IpcDecodeResult::Complete) continue;
                {
                    // The list is filled on the receiver's thread and copied by notices() on the
                    // test's thread.
                    std::lock_guard<std::mutex> lock(mutex_);
                    notices_.push_back(m);
                }
                // The answer goes out after the notice is stored, so a sender that has read it can
                // rely on the notice being in the list.
                s->write(&kIpcAck, 1);
                s->waitForBytesWritten(kzmtest::scaledMs(1000));
            }
        });
        while (!ready) std::this_thread::yield();
    }
    // The thread uses the members of this object, so it has to be finished before they are
    // destroyed.
    ~FakeMonitor() {
        stop_ = true;
        thread_.join();
    }
    bool listening() const { return listening_; }
    std::vector<IpcMessage> notices() {
        std::lock_guard<std::mutex> lock(mutex_);
        return notices_;
    }

private:
    int32_t id_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> listening_{false};
    std::mutex mutex_;
    std::vector<IpcMessage> notices_;
};

// Stands in for the folder views' record deletion command: takes each
// record out of its folder and deletes its element.
class DeletingViews final : public RecordViewsService {
public:
    // Registers itself as the service for the length of its life, so a test must keep the object
    // until the start sequence has returned.
    DeletingViews() { setRecordViewsService(this); }
    ~DeletingViews() override { setRecordViewsService(nullptr); }
    std::string recordTitle(const RecordRec&) override { return {}; }
    std::string menuIconIndex(const std::string&) override { return "1"; }
    void calcErrorIndicator(bool, const std::string&) override {}
    // The record leaves its folder and the folder is saved before the element goes, so no saved
    // folder lists a deleted record. The folder is read anew for each id, which keeps the removals
    // already made when several records share one.
    void deleteRecords(const std::vector<int32_t>& ids) override {
        for (int32_t id : ids) {
            RecordRec r;
            neLoadAdRec(id, r, false, false);
            FolderRec f;
            neLoadFolderRaw(adRecordFolderId(r), f);
            adRemoveRecordFromFolder(f, r);
            neSaveFolder(f.id, f, false);
            f2DeleteEl(id);
            ++deleted;
        }
    }
    int deleted = 0;
};

// Gives each test its own home and its own copy of the demo database. The program keeps its state
// in globals and hooks that outlive a test in the same process, so TearDown puts them back one by
// one; a test that sets another global must reset it itself.
class StartSequence : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        db_ = home_.copyDemo("My Demo.zqd");
        ASSERT_FALSE(db_.isEmpty());
        // Kept because the tests run the real start-up; TearDown installs both services again.
        previousBox_ = messageBoxService();
        previousFolders_ = folderService();
        kzmtest::resetPersistModel();
        // Ending the program is replaced by a count, so the test process lives on and a test can
        // check that the run ended exactly once.
        mainWinHooks().quit = [this] { ++quits_; };
    }
    void TearDown() override {
        // An open database is closed first, while the services, hooks and forms it may need are
        // still there.
        if (!NoDatabaseOpen) neCloseDB();
        mwUnloadMainForm();
        suUnloadIntro();
        suUnloadLogin();
        suUnloadWelcome();
        setMessageBoxService(previousBox_);
        setFolderService(previousFolders_);
        mainWinHooksReset();
        openHooksReset();
        dbSessionHooksReset();
        frontHooksReset();
        dialogTargetsReset();
        batchHooksReset();
        netHooksReset();
        kzmtest::resetPersistModel();
        NoDatabaseOpen = true;
        txtDebugLogClose();
        SessionPaths = {};
        AppFolder.clear();
        ProgramOptions = {};
        OptionsText.clear();
        AppTitle.clear();
        suParseCommandLine(QStringList{});
    }
    QString userFolder() { return home_.filePath("XDG_DATA_HOME") + "/KZM VN 05670/"; }
    std::string savedOptions() {
        QFile f(userFolder() + "options.ini");
        if (!f.open(QIODevice::ReadOnly)) return "<missing>";
        const QByteArray all = f.readAll();
        // The file is an opening quote, the encoded text, a closing quote, CR and LF. Of 10 bytes,
        // mid(1, 6) keeps the bytes 1 to 6 and leaves out the quote in front and the three bytes
        // behind.
        return txtDecode(all.mid(1, all.size() - 4).toStdString());
    }
    // Gives the demo's first user a login name and a password.
    void protectDemo() {
        // Opens the demo, changes its first user and closes it again, so that the login is in the
        // file when the test starts the program. A failed ASSERT in here ends this helper, not the
        // test that called it.
        neLoadDB(db_, 0, "", "");
        ASSERT_FALSE(NoDatabaseOpen);
        UserList.items[0].login = "boss";
        UserList.items[0].password = neHashPassword("Open Sesame");
        ASSERT_TRUE(neCloseDB());
        // Drops the loaded model, so the start that follows works from the file and not from what
        // is left in memory.
        kzmtest::resetPersistModel();
    }

    kzmtest::TempHome home_;
    QString db_;
    MessageBoxService* previousBox_ = nullptr;
    FolderService* previousFolders_ = nullptr;
    int quits_ = 0;
};

TEST_F(StartSequence, OpensTheDatabaseNotifiesAndCloses) {
    // The process number sets the socket apart between test processes running side by side: 123456
    // gives 123456 % 90000 = 33456 and the id 933456.
    const int32_t monitorId = 900000 + static_cast<int32_t>(QCoreApplication::applicationPid() % 90000);
    FakeMonitor monitor(monitorId);
    ASSERT_TRUE(monitor.listening());
    int welcomes = 0;
    // Counts instead of opening a window; the count has to stay 0, since the database does open.
    dialogTargets().showWelcome = [&](const std::string&) { ++welcomes; };

    suMain({db_, "-mon_hwnd:" + QString::number(monitorId), "-close"});

    // Notices 2 (started) then 3 (database opened).
    const auto notices = monitor.notices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].dwdata, 2);
    EXPECT_EQ(notices[1].dwdata, 3);
    // An empty text still travels as one byte, its closing zero.
    EXPECT_EQ(notices[0].data, std::string(1, '\0'));
    EXPECT_EQ(welcomes, 0);
    // "-close": the database closed, the options written, the run ended.
    EXPECT_TRUE(NoDatabaseOpen);
    EXPECT_EQ(quits_, 1);
    const std::string opts = savedOptions();
    EXPECT_EQ(ParGet(opts, "runn"), "1");
    EXPECT_EQ(ParGet(opts, "file0"), db_.toStdString());
    EXPECT_EQ(ParGet(opts, "lang"), "eng");
    EXPECT_FALSE(ParGet(opts, "w").empty());
    // The first run filled the user folder; the temporary folder is gone.
    EXPECT_TRUE(QFile::exists(userFolder() + "demo.zqd"));
    EXPECT_FALSE(SessionPaths.tempFolder.isEmpty());
    // The path stays in SessionPaths after the folder is deleted, which is what makes this check
    // possible.
    EXPECT_FALSE(QDir(SessionPaths.tempFolder).exists());
}

TEST_F(StartSequence, ShowsTheMainWindowNamedAfterTheDatabase) {
    suMain({db_});
    MainForm& m = mwMainForm();
    EXPECT_TRUE(m.isVisible());
    EXPECT_FALSE(suIntroForm().isVisible());
    EXPECT_TRUE(m.windowTitle().startsWith("My Demo.zqd"));
    EXPECT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(m.mnuRecent.Item(0).text(), "&1 " + db_);
    kzmtest::saveWidgetPicture(m, "main-window");
    m.CloseSoftware();
    EXPECT_EQ(quits_, 1);
    EXPECT_EQ(ParGet(savedOptions(), "runn"), "1");
    // A second start reads the written options.
    quits_ = 0;
    // The second start happens in the same process: window, options and paths are cleared, so a
    // run count of 2 can come only from the file the first run wrote.
    mwUnloadMainForm();
    ProgramOptions = {};
    SessionPaths = {};
    suMain({"-close"});
    EXPECT_EQ(ParGet(savedOptions(), "runn"), "2");
}

TEST_F(StartSequence, WithoutDatabaseTheWelcomeWindowComes) {
    int welcomes = 0;
    std::string mode;
    dialogTargets().showWelcome = [&](const std::string& m) {
        ++welcomes;
        mode = m;
    };
    // A path that leads to no file counts as no database: the welcome window is asked for, and
    // "-close" still ends the run afterwards.
    suMain({home_.filePath("missing.zqd"), "-close"});
    EXPECT_EQ(welcomes, 1);
    EXPECT_EQ(mode, "welcome");
    EXPECT_EQ(quits_, 1);
}

// The real Welcome window: its study documents were loaded during start-up;
// without a database it opens on the new-database page, and Finish creates,
// opens and (with "-close") closes the new database.
TEST_F(StartSequence, WithoutDatabaseTheWelcomeWindowCreatesOne) {
    suInstallWelcome();
    kzmtest::ScriptedModals modals;
    bool shown = false;
    // Runs when the modal window comes up, in place of the user: it checks the page and presses
    // Finish, and suMain goes on from there.
    modals.expect("WelcomeForm", [&](QWidget& w) {
        auto& f = static_cast<WelcomeForm&>(w);
        shown = true;
        EXPECT_EQ(f.CurrentPage, "new");
        EXPECT_TRUE(mwMainForm().isVisible());
        f.NewDBOkButt.Press();
    });
    suMain({"-close"});
    modals.verifyAllConsumed();
    EXPECT_TRUE(shown);
    EXPECT_EQ(quits_, 1);
    // The new database lands below the temporary HOME, so the user's real documents are not
    // touched.
    const QString made = home_.filePath("HOME") + "/Documents/MyDB.zqd";
    EXPECT_TRUE(QFile::exists(made));
    EXPECT_EQ(ParGet(savedOptions(), "file0"), made.toStdString());
}

TEST_F(StartSequence, LoginFromTheCommandLine) {
    protectDemo();
    // The # closes each value and is not part of it. The password was set as "Open Sesame" and is
    // given in small letters, so this login also shows that letter case does not count.
    suMain({"-user:boss#", "-password:open sesame#", db_});
    EXPECT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(CurrentUserIndex, 0);
    mwMainForm().CloseSoftware();
}

TEST_F(StartSequence, DebugLogWithoutThePassword) {
    protectDemo();
    // The password is given in the spelling the search below looks for; that search is
    // case-sensitive and would miss another one.
    suMain({"-log", "-user:boss#", "-password:Open Sesame#", db_, "-close"});
    EXPECT_EQ(CurrentUserIndex, -1);  // closed again
    EXPECT_EQ(quits_, 1);
    txtDebugLogClose();
    // The log's name is not assumed: what is not the options file, a database or a .dat file is
    // read and searched as log text.
    const QStringList logs = QDir(userFolder()).entryList(QDir::Files);
    QByteArray all;
    for (const QString& name : logs)
        if (name != "options.ini" && !name.endsWith(".zqd") && !name.endsWith(".dat")) {
            QFile f(userFolder() + name);
            f.open(QIODevice::ReadOnly);
            all += f.readAll();
        }
    EXPECT_TRUE(all.contains("Misc settings"));
    EXPECT_FALSE(all.contains("Sesame"));
    // The phases in their order, the time before the sequence first.
    const auto at = [&](const char* phase) { return all.indexOf(QByteArray("Start phase ") + phase); };
    const qsizetype before = at("application object, display and folders (before the sequence): ");
    // indexOf gives -1 for a phase that is missing. With the first one at 0 or later, the chain of
    // comparisons also proves that the others are there, since -1 could not be the greater side.
    EXPECT_GE(before, 0);
    EXPECT_LT(before, at("globals and hooks: "));
    EXPECT_LT(at("globals and hooks: "), at("main window made: "));
    EXPECT_LT(at("main window made: "), at("database of the command line opened: "));
}

TEST_F(StartSequence, LoginThroughTheLoginWindow) {
    protectDemo();
    kzmtest::ScriptedModals modals;
    // Plays the user at the login window; without the script the modal window would wait for
    // input.
    modals.expect("LoginForm", [](QWidget& w) {
        auto& f = static_cast<LoginForm&>(w);
        f.UserCombo.SetText("boss");
        f.PassText.SetText("Open Sesame");
        f.OkButt.Press();
    });
    suMain({db_});
    modals.verifyAllConsumed();
    EXPECT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(CurrentUserIndex, 0);
    // The name is remembered for the next login.
    EXPECT_EQ(ParGet(OptionsText, neLastLoginKey(codecFromQString(DbPath))), "boss");
    mwMainForm().CloseSoftware();
}

TEST_F(StartSequence, MonitorNoticeTextIsCutTo254Bytes) {
    const int32_t monitorId = 800000 + static_cast<int32_t>(QCoreApplication::applicationPid() % 90000);
    FakeMonitor monitor(monitorId);
    MonitorWindow = 0;
    suNotifyMonitor(77, "Ok");  // no monitor: nothing sent
    MonitorWindow = monitorId;
    suNotifyMonitor(77, "Ok");
    suNotifyMonitor(77, std::string(300, 'a'));
    const auto notices = monitor.notices();
    // Two notices for three calls: the one made while MonitorWindow was 0 reached nobody.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].data, std::string("Ok") + '\0');
    // Of the 300 letters 254 are kept, and the closing zero comes on top, so 255 bytes arrive.
    EXPECT_EQ(notices[1].data, std::string(254, 'a') + '\0');
    // A monitor that is gone makes the send fail quietly and quickly.
    MonitorWindow = monitorId + 1;
    suNotifyMonitor(3, "");
    // Back to no monitor, so that later notices in this process are not sent to a receiver that is
    // gone.
    MonitorWindow = 0;
}

TEST_F(StartSequence, BatchModes) {
    int empties = 0, beeps = 0;
    // The emptying itself is replaced by a count; this test is about which modes run and in what
    // order, and the next one empties a real database.
    batchHooks().emptyDatabase = [&] { ++empties; };
    frontHooks().beep = [&] { ++beeps; };
    // "-empty " without a database skips the other modes too.
    suParseCommandLine({"-empty", "-close"});
    suRunBatchModes();
    EXPECT_EQ(empties, 0);
    // "-close" was given as well, but the run is not ended.
    EXPECT_EQ(quits_, 0);
    // With one: emptied, the beep, then closed.
    neLoadDB(db_, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    // The command line parsed above still holds, so this call sees the same two options, now with
    // a database open.
    suRunBatchModes();
    EXPECT_EQ(empties, 1);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(quits_, 1);
    EXPECT_TRUE(NoDatabaseOpen);
    batchHooksReset();
}

TEST_F(StartSequence, EmptyModeLeavesTheMainFolderAndTheBinOnly) {
    // Must be made before suMain and outlive it, as the emptying deletes the records through this
    // service.
    DeletingViews views;
    suMain({db_, "-empty", "-close"});
    EXPECT_EQ(quits_, 1);
    EXPECT_EQ(views.deleted, 9) << "every record of the demo";
    // The model is cleared and the file opened again, so the checks below see what was saved and
    // not what was left in memory.
    kzmtest::resetPersistModel();
    neLoadDB(db_, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    FolderRec main;
    neLoadFolder(kMainFolderId, main, false, true);
    EXPECT_EQ(main.recordCount, 0);
    // Folder 5 is the one subfolder allowed to stay; any other id left under the main folder fails
    // and is named in the message.
    for (int32_t i = 0; i < main.subfolderCount; ++i) {
        const int32_t id = main.subfolderIds[static_cast<size_t>(i)];
        EXPECT_EQ(id, 5) << "folder " << id << " stayed";
    }
}

TEST_F(StartSequence, SharingOnStartAndNoticeFour) {
    struct Case {
        const char* name;
        QStringList args;  // besides the database and the monitor
        bool becomesServer;
        std::vector<int32_t> shares;  // ports asked for
        std::vector<int32_t> notices;
    } cases[] = {
        {"shared on the default port", {"-share"}, true, {6420}, {2, 3, 4}},
        {"shared on the port given", {"-share", "-port:7000"}, true, {7000}, {2, 3, 4}},
        {"sharing failed", {"-share"}, false, {6420}, {2, 3}},
        {"not asked", {}, true, {}, {2, 3}},
        {"capital letters do not share", {"-SHARE"}, true, {}, {2, 3}},
    };
    int32_t monitorId = 910000 + static_cast<int32_t>(QCoreApplication::applicationPid() % 80000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case takes the next id and so a socket of its own; notices of one case cannot turn
        // up in another.
        FakeMonitor monitor(++monitorId);
        ASSERT_TRUE(monitor.listening());
        int mode = kNetLocal;
        std::vector<int32_t> shares;
        netHooks().netMode = [&] { return mode; };
        // Notes the port asked for and, if the case says so, switches the mode that netMode
        // reports, as a successful share would.
        netHooks().share = [&, server = c.becomesServer](int32_t port) {
            shares.push_back(port);
            if (server) mode = kNetServer;
        };
        QStringList args{db_, "-mon_hwnd:" + QString::number(monitorId)};
        args += c.args;
        suMain(args);
        EXPECT_EQ(shares, c.shares);
        std::vector<int32_t> codes;
        for (const IpcMessage& m : monitor.notices()) codes.push_back(m.dwdata);
        EXPECT_EQ(codes, c.notices);
        // These starts have no "-close", so the case is undone by hand: local mode again, database
        // closed, hooks and window removed. The hooks refer to locals of this round and must be
        // gone before the next one.
        mode = kNetLocal;
        ASSERT_TRUE(neCloseDB());
        netHooksReset();
        mwUnloadMainForm();
        SessionPaths = {};
    }
    // A database that does not open is not shared.
    int shares = 0;
    netHooks().share = [&](int32_t) { ++shares; };
    dialogTargets().showWelcome = [](const std::string&) {};
    suMain({home_.filePath("missing.zqd"), "-share"});
    EXPECT_EQ(shares, 0);
}

TEST_F(StartSequence, TheTrayRecordIsFilledAndNeverShown) {
    suMain({db_});
    EXPECT_EQ(TrayIcon.window.data(), &mwMainForm());
    EXPECT_EQ(TrayIcon.tip.toStdString(), AppTitle);
    EXPECT_FALSE(TrayIcon.tip.isEmpty());
    // The start does not wait for the desktop's answer about its tray: the
    // object comes once the start is over.
    EXPECT_EQ(TrayIcon.tray.data(), nullptr);
    // Whether there is a tray depends on the desktop the test runs on, so both outcomes are
    // accepted.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        // The tray object is made from the event loop, so the wait has to keep that loop running
        // instead of just sleeping.
        kzmtest::waitLooping(kzmtest::waitName(), [] { return TrayIcon.tray != nullptr; }, 5000);
        ASSERT_NE(TrayIcon.tray.data(), nullptr);
        EXPECT_FALSE(TrayIcon.tray->isVisible());
        EXPECT_EQ(TrayIcon.tray->toolTip(), TrayIcon.tip);
    } else {
        EXPECT_EQ(TrayIcon.tray.data(), nullptr) << "no tray on this desktop";
    }
    mwMainForm().CloseSoftware();
    mwUnloadMainForm();
    EXPECT_EQ(TrayIcon.window.data(), nullptr) << "the record does not keep the window alive";
}

TEST_F(StartSequence, NetworkLinkFiles) {
    std::vector<std::pair<int16_t, std::string>> wizards;
    // Records the request and answers false, so no window opens and the three calls below return
    // false.
    dialogTargets().showWizard = [&](const WizardRequest& r) {
        wizards.emplace_back(r.type, r.param);
        return WizardAnswer{false};
    };
    auto write = [&](const char* name, const char* text) {
        QFile f(home_.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        // The file is closed when f goes out of scope, so its text is on disk before the caller
        // opens it by the returned path.
        return f.fileName();
    };
    EXPECT_FALSE(suCheckNetworkLinkFile(write("link.zqd", "network|server1|6420\r\nmore\r\n")));
    EXPECT_FALSE(suCheckNetworkLinkFile(write("other.zqd", "Network|x\r\n")));  // case counts
    EXPECT_FALSE(suCheckNetworkLinkFile(home_.filePath("missing.zqd")));
    // One request from three files: the capital N and the missing file ask for no wizard. The
    // request carries the first line alone, without its line end and without "more".
    ASSERT_EQ(wizards.size(), 1u);
    EXPECT_EQ(wizards[0].first, 6);
    EXPECT_EQ(wizards[0].second, "network|server1|6420");
}

TEST_F(StartSequence, ProgramTestModeWritesItsResult) {
    // The demo's first tool-bar button shows a message box, which would wait
    // for a user: the timed run gets an action that asks nothing.
    neLoadDB(db_, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    Head.toolbar.buttons[0].action = neEmptyScriptAction();
    ASSERT_TRUE(neCloseDB());
    kzmtest::resetPersistModel();
    // The real program runs as a process of its own here, so nothing set in this process reaches
    // it except through files, arguments and environment.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "HOME"})
        env.insert(v, home_.filePath(v));
    // Lets the program run on a machine without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString(kzmtest::envPath("KZM_PROGRAM")), {db_, "-test"});
    ASSERT_TRUE(p.waitForFinished(kzmtest::scaledMs(30000))) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile result(userFolder() + "txr_test_res.txt");
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(result.readAll()).split("\r\n");
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], db_);
    bool ok = false;
    EXPECT_GE(lines[1].toDouble(&ok), 0.0);
    EXPECT_TRUE(ok);
    lines[2].toDouble(&ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(lines[3], "TEST RESULT");
    EXPECT_EQ(lines[4], "OK");
    // The run wrote its options.
    EXPECT_EQ(ParGet(savedOptions(), "runn"), "1");
}

}  // namespace
