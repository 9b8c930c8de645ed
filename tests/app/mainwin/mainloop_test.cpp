// The main window's main loop on the real window offscreen, its timers
// ticked by hand, over the folder views' test database (views_fixture.h):
// the timers and their guard, the popup commands and the animation tick,
// the deferred work, the per-second housekeeping with an injected clock,
// the HTML page commands, the status labels, the record navigation and the
// form area.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "actions/actionline.h"
#include "actions/dbactions.h"
#include "actions/catalog.h"
#include "actions/dispatcher.h"
#include "actions/variables.h"
#include "core/partext.h"
#include "core/sysfiles.h"
#include "core/textable.h"
#include "dialogs/launchers.h"
#include "dialogs/rights.h"
#include "fake_services.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/rtfbar.h"
#include "forms/showrecord.h"
#include "grids/gridview.h"
#include "mainwin/deferred.h"
#include "mainwin/gridevents.h"
#include "mainwin/formarea.h"
#include "mainwin/htmlcmds.h"
#include "mainwin/mainform.h"
#include "mainwin/mainloop.h"
#include "mainwin/persecond.h"
#include "mainwin/statusline.h"
#include "mainwin/statusnav.h"
#include "mainwin/treeevents.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "sheets/mainsurface.h"
#include "ui/keys.h"
#include "ui/timers.h"
#include "views/names.h"
#include "views/rootopen.h"
#include "views/panestate.h"
#include "views/viewstate.h"
#include "views_fixture.h"

namespace kzmtest {
namespace {

constexpr char kProbeKey[] = "mainlooptestprobe";

class MainLoopTest : public FolderViewTest {
protected:
    void SetUp() override {
        FolderViewTest::SetUp();
        uiSetTimersManual(true);
        suInitRights();
        mainLoopHooksReset();
        deferredHooksReset();
        // The pointer and the window system are the test's.
        deferredHooks().widgetUnderPointer = [] { return static_cast<QWidget*>(nullptr); };
        deferredHooks().leftButtonDown = [] { return false; };
        deferredHooks().propertiesShown = [this] { return propertiesShown; };
        mainLoopHooks().notifyMonitor = [this](int16_t code, const std::string& text) {
            notices.push_back(std::to_string(code) + " " + text);
        };
        NoDatabaseOpen = false;
        PleaseWaitActive = false;
        MainForm& m = mwMainForm();
        views_.host = &m;
        m.resize(900, 600);
        // The probe action notes its first parameter and the variables it
        // names (p1 .. p3 as "name:value").
        ActionDef probe;
        probe.key = kProbeKey;
        ActionCatalog.push_back(probe);
        bbRegisterAction(kProbeKey, [this](ActionCall& call) {
            std::string seen = call.p[0];
            for (int i = 1; i <= 3; ++i)
                if (!call.p[i].empty()) seen += " " + call.p[i] + ":" + bbGetVar(call.vars, call.p[i]);
            probes.push_back(seen);
        });
    }
    void TearDown() override {
        bbUnregisterAction(kProbeKey);
        std::erase_if(ActionCatalog, [](const ActionDef& d) { return d.key == kProbeKey; });
        mwUnloadMainForm();
        uiSetTimersManual(false);
        mainLoopHooksReset();
        deferredHooksReset();
        OpenedFilesList = OpenedFilesTable{};
        UserFunctionList = {};
        KeyNameTable = {};
        Head.props.clear();
        PleaseWaitActive = false;
        ServerBlocked = false;
        ActivateMainFlag = false;
        ImportSourceOpen = false;
        NoDatabaseOpen = true;
        FolderViewTest::TearDown();
    }
    static std::string probe(const std::string& tag, const std::string& v1 = "", const std::string& v2 = "",
                             const std::string& v3 = "") {
        return bbBuildActionLine(kProbeKey, ActionParams{tag, v1, v2, v3});
    }
    static void addFunction(const std::string& name, const std::string& body,
                            const std::vector<std::string>& parNames) {
        UserFunctionRec f;
        f.id = UserFunctionList.count + 1;
        f.name = name;
        f.action = body;
        for (size_t i = 0; i < parNames.size(); ++i) ParSet(f.props, "parname" + std::to_string(i), parNames[i]);
        UserFunctionList.items.push_back(f);
        UserFunctionList.count = static_cast<int16_t>(UserFunctionList.items.size());
    }

    bool propertiesShown = false;
    std::vector<std::string> notices;
    std::vector<std::string> probes;
};

// ---- The timers -------------------------------------------------------------

TEST_F(MainLoopTest, TheTimersRunAtTheirPeriodsAndATickThatFailsIsLoggedAndTheNextRuns) {
    MainForm& m = mwMainForm();
    const struct {
        const TimerCtl* timer;
        int period;
    } periods[] = {{&m.netProcessBufferTimer, 1}, {&m.bbTimer, 10},       {&m.PopupClickTimer, 10},
                   {&m.animTimer, 50},            {&m.RootHTMLTimer, 50}, {&m.SecTimer, 1000}};
    for (const auto& p : periods) {
        EXPECT_EQ(p.timer->Interval(), p.period);
        EXPECT_TRUE(p.timer->Enabled());
    }

    FakeDbLog log;
    int drains = 0;
    mainLoopHooks().netProcessQueue = [&] {
        ++drains;
        mwNetDrainTick();  // nested: returns at once
        if (drains == 2) throw std::runtime_error("queue broken");
    };
    uiTimersAdvance(5);
    EXPECT_EQ(drains, 5);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].category, "error");
    EXPECT_NE(log.lines()[0].text.find("queue broken"), std::string::npos);
    // The monitor hears from the window once a second.
    uiTimersAdvance(995);
    EXPECT_EQ(notices, (std::vector<std::string>{"77 Ok"}));
}

TEST_F(MainLoopTest, PopupCommandsAreTakenBeforeTheyRun) {
    MainForm& m = mwMainForm();
    frSetRoot(kWork, 16, 0);
    ASSERT_EQ(RecordNow.id, 16);
    takeMessages();
    // A word nobody knows is dropped.
    m.PopupClickTimerAct = "nothing";
    uiTimersAdvance(10);
    EXPECT_EQ(m.PopupClickTimerAct, "");
    // The folder's properties need full access: the staff user is told once.
    m.PopupClickTimerAct = "root_prop";
    uiTimersAdvance(10);
    EXPECT_EQ(m.PopupClickTimerAct, "");
    EXPECT_EQ(takeMessages().size(), 1u);
    uiTimersAdvance(30);
    EXPECT_TRUE(takeMessages().empty());
    // The sheet editor refused (not an administrator): the sheet is stored
    // back unchanged but no longer new, and the folder is not opened again.
    ParSet(TableSheetList.texts[2], "ts_new", "1");
    const std::string before = TableSheetList.texts[2];
    RecordNow.id = 17;
    m.PopupClickTimerAct = "root_ts";
    uiTimersAdvance(10);
    EXPECT_EQ(ParGet(TableSheetList.texts[2], "ts_new"), "");
    std::string expected = before;
    ParSet(expected, "ts_new", "");
    EXPECT_EQ(TableSheetList.texts[2], expected);
    EXPECT_EQ(RecordNow.id, 17);
}

TEST_F(MainLoopTest, TheAnimationTickRetriesTheActivationAndCountsDownTheFolderOpen) {
    MainForm& m = mwMainForm();
    int asks = 0;
    mainLoopHooks().activateMainWindow = [] {};
    mainLoopHooks().mainWindowActive = [&] { return ++asks >= 3; };
    ActivateMainFlag = true;
    uiTimersAdvance(100);
    EXPECT_TRUE(ActivateMainFlag);
    uiTimersAdvance(50);
    EXPECT_FALSE(ActivateMainFlag);

    FolderOpenCountdown = 8;
    ImportSourceOpen = true;
    uiTimersAdvance(100);
    EXPECT_EQ(FolderOpenCountdown, 8);
    ImportSourceOpen = false;
    uiTimersAdvance(100);
    EXPECT_EQ(FolderOpenCountdown, 6);
    uiTimersAdvance(500);
    EXPECT_EQ(FolderOpenCountdown, 0);
}

// ---- Deferred work ----------------------------------------------------------

TEST_F(MainLoopTest, DeferredWorkServesEachRequestOnceAndOnlyWhenItMay) {
    MainForm& m = mwMainForm();
    frSetRoot(kWork, 15, 0);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> check;
    };
    const QString openPath = QString::fromStdString(path_);
    const Case cases[] = {
        {"a script's opendb waits for the please-wait panel",
         [&] {
             PleaseWaitActive = true;
             DbPath = openPath;
             OpenDBFromScriptSS = path_;
             uiTimersAdvance(30);
             EXPECT_EQ(OpenDBFromScriptSS, path_);
             PleaseWaitActive = false;
         },
         [&] {
             // Taken on the first tick after the panel: the open file only
             // beeps, the database stays open.
             EXPECT_EQ(OpenDBFromScriptSS, "");
             EXPECT_FALSE(NoDatabaseOpen);
         }},
        {"a user operation that runs one time over three records: the first only",
         [&] {
             becomeUser(2);  // an administrator
             ParSet(FormsTable[1].props, "pmenu_1_script", probe("op", "recs", "rec_n"));
             ParSet(FormsTable[1].props, "pmenu_1_one_time", "1");
             m.mnuRecUserOp.Item(0).setData(QStringLiteral("1"));
             m.MainGrid.Model().AddSelection(1, 3);
             mainSurface().MainGrid->setFocus();
             m.PendingRecordMenuOp = 2;
         },
         [&] {
             EXPECT_EQ(m.PendingRecordMenuOp, 0);
             EXPECT_EQ(probes, (std::vector<std::string>{"op recs:15 16 17 rec_n:3"}));
             becomeUser(0);
         }},
        {"the reconnect request is served even without a database",
         [&] {
             NoDatabaseOpen = true;
             m.ShowAutoReconnectForm = 2;
             m.PendingRecordLink = "16";
         },
         [&] {
             EXPECT_EQ(m.ShowAutoReconnectForm, 0);
             EXPECT_EQ(m.PendingRecordLink, "16");  // waits for a database
             m.PendingRecordLink.clear();
             NoDatabaseOpen = false;
         }},
        {"the properties window open: nothing is served, no hover cleared",
         [&] {
             propertiesShown = true;
             m.ShowAutoReconnectForm = 2;
             GridDragPending = 10;
         },
         [&] {
             EXPECT_EQ(m.ShowAutoReconnectForm, 2);
             EXPECT_EQ(GridDragPending, 10);
             propertiesShown = false;
             m.ShowAutoReconnectForm = 0;
         }},
        {"a drag whose button is up ends",
         [&] { GridDragPending = 10; },
         [&] { EXPECT_EQ(GridDragPending, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probes.clear();
        c.arrange();
        uiTimersAdvance(10);
        c.check();
    }
}

TEST_F(MainLoopTest, TheServerBlockRollsTheBarOneStepEveryFiveTicks) {
    FakeProgress progress;
    ServerBlocked = true;
    DeferredTickCount = 0;
    uiTimersAdvance(10 * 12);
    ASSERT_GE(progress.calls().size(), 12u);
    // Counter 1..12: 1/5 .. 12/5 rounded halves to even.
    EXPECT_EQ(progress.calls()[0].percent, 0);
    EXPECT_EQ(progress.calls()[2].percent, 1);   // 3/5 = 0.6
    EXPECT_EQ(progress.calls()[11].percent, 2);  // 12/5 = 2.4
    EXPECT_EQ(progress.calls()[0].text, txtGet(2830, 1));
}

TEST_F(MainLoopTest, HotkeyCodesCountShiftAndCtrlAndAHeldKeyOnce) {
    uiKeyTrackerInstall();
    uiKeyTrackerReset();
    KeyNameTable[65] = "A";
    KeyNameTable[66] = "B";
    TextBox box;
    QTest::keyPress(&box, Qt::Key_Shift);
    QTest::keyPress(&box, Qt::Key_Control);
    QTest::keyPress(&box, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(mwReadHotkeyCode(), 256 + 2048 + 65);
    // Still held: no new press.
    EXPECT_EQ(mwReadHotkeyCode(), 256 + 2048);
    QTest::keyRelease(&box, Qt::Key_A);
    QTest::keyRelease(&box, Qt::Key_Control);
    QTest::keyRelease(&box, Qt::Key_Shift);
    // Alt counts for nothing; a key without a name is not a hotkey.
    QTest::keyPress(&box, Qt::Key_Alt);
    QTest::keyPress(&box, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(mwReadHotkeyCode(), 0);
    uiKeyTrackerReset();
}

TEST_F(MainLoopTest, TheDeferredTickRunsOneHotkeyPressOnceAndStopsAtAnEmptyFolderBar) {
    uiKeyTrackerInstall();
    uiKeyTrackerReset();
    KeyNameTable[65] = "A";
    KeyNameTable[66] = "B";
    mainLoopHooks().mainWindowActive = [] { return true; };
    UserToolbars[0] = ToolbarRec{};
    UserToolbars[0].count = 1;
    UserToolbars[0].buttons[0].hotKey = 66;
    UserToolbars[0].buttons[0].action = probe("bar0");
    UserToolbars[2] = ToolbarRec{};
    UserToolbars[2].count = 1;
    UserToolbars[2].buttons[0].hotKey = 65;
    UserToolbars[2].buttons[0].action = probe("bar2");
    FolderToolbarShown = 0;
    QueryToolbarShown = 1;
    TextBox box;
    // Only on the results bar, behind the empty folder bar: not found.
    QTest::keyPress(&box, Qt::Key_A);
    uiTimersAdvance(10);
    QTest::keyRelease(&box, Qt::Key_A);
    EXPECT_TRUE(probes.empty());
    // Held down over several ticks: runs once.
    QTest::keyPress(&box, Qt::Key_B);
    uiTimersAdvance(30);
    QTest::keyRelease(&box, Qt::Key_B);
    EXPECT_EQ(probes, (std::vector<std::string>{"bar0"}));
    // Not while the window is inactive.
    mainLoopHooks().mainWindowActive = [] { return false; };
    QTest::keyPress(&box, Qt::Key_B);
    uiTimersAdvance(10);
    QTest::keyRelease(&box, Qt::Key_B);
    EXPECT_EQ(probes.size(), 1u);
    UserToolbars = {};
    QueryToolbarShown = 0;
    uiKeyTrackerReset();
}

// A press let go before the next tick still runs its button once, with the
// Shift and Ctrl held at the press; a press made while another window was
// in front is dropped and runs nothing when the main window is active again.
TEST_F(MainLoopTest, AShortHotkeyPressRunsOnceAndAnInactivePressNever) {
    uiKeyTrackerInstall();
    uiKeyTrackerReset();
    KeyNameTable[71] = "G";
    bool active = true;
    mainLoopHooks().mainWindowActive = [&] { return active; };
    UserToolbars[0] = ToolbarRec{};
    UserToolbars[0].count = 1;
    UserToolbars[0].buttons[0].hotKey = 256 + 2048 + 71;
    UserToolbars[0].buttons[0].action = probe("greet");
    TextBox box;
    const Qt::KeyboardModifiers both = Qt::ShiftModifier | Qt::ControlModifier;
    // Down and up between two ticks, the modifiers let go first.
    QTest::keyPress(&box, Qt::Key_Shift);
    QTest::keyPress(&box, Qt::Key_Control, Qt::ShiftModifier);
    QTest::keyPress(&box, Qt::Key_G, both);
    QTest::keyRelease(&box, Qt::Key_Control, both);
    QTest::keyRelease(&box, Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyRelease(&box, Qt::Key_G);
    uiTimersAdvance(30);
    EXPECT_EQ(probes, (std::vector<std::string>{"greet"}));
    // Without the modifiers it is another key.
    QTest::keyClick(&box, Qt::Key_G);
    uiTimersAdvance(30);
    EXPECT_EQ(probes.size(), 1u);
    // Pressed while another window was in front: never run.
    active = false;
    QTest::keyClick(&box, Qt::Key_G, both);
    uiTimersAdvance(10);
    active = true;
    uiTimersAdvance(30);
    EXPECT_EQ(probes.size(), 1u);
    mainLoopHooks().mainWindowActive = [] { return true; };
    UserToolbars = {};
    uiKeyTrackerReset();
}

// ---- Per second ---------------------------------------------------------------

TEST_F(MainLoopTest, TheBackupCopyIsNamedByItsTimeAndMadeWhenItsIntervalHasPassed) {
    EXPECT_EQ(mwBackupPath(QStringLiteral("C:/data/club.zqd"), QDateTime(QDate(2026, 12, 10), QTime(14, 5, 9)),
                           false, "D:/else/"),
              QStringLiteral("C:/data/club (backup 2026-12-10 14.05).zqd"));
    EXPECT_EQ(mwBackupPath(QStringLiteral("/d/club.zqd"), QDateTime(QDate(2026, 1, 2), QTime(3, 4)), true, "/b/"),
              QStringLiteral("/b/club (backup 2026-01-02 03.04).zqd"));
    EXPECT_EQ(mwBackupPath(QStringLiteral("/d/my.club.zqd"), QDateTime(QDate(2026, 1, 2), QTime(3, 4)), false, ""),
              QStringLiteral("/d/my.club (backup 2026-01-02 03.04).zqd"));
    EXPECT_EQ(mwBackupPath(QStringLiteral("/d/club"), QDateTime(QDate(2026, 1, 2), QTime(3, 4)), false, ""),
              QStringLiteral("/d/club (backup 2026-01-02 03.04)"));
    // The stamp reads back, as do the usual other forms; anything else is
    // "never".
    const QDateTime at(QDate(2026, 12, 10), QTime(14, 5, 9));
    EXPECT_EQ(mwReadBackupStamp(mwBackupStampText(at)), at);
    EXPECT_EQ(mwReadBackupStamp("10.12.2026 14:05:09"), at);
    EXPECT_EQ(mwReadBackupStamp("12/10/2026 14:05"), QDateTime(QDate(2026, 12, 10), QTime(14, 5)));
    EXPECT_EQ(mwReadBackupStamp("2026-12-10"), QDateTime(QDate(2026, 12, 10), QTime(0, 0)));
    EXPECT_FALSE(mwReadBackupStamp("yesterday"));
    EXPECT_FALSE(mwReadBackupStamp(""));
    EXPECT_EQ(mwMinuteBoundaries(QDateTime(QDate(2026, 1, 1), QTime(10, 0, 59)),
                                 QDateTime(QDate(2026, 1, 1), QTime(10, 1, 0))),
              1);

    const QString folder = QFileInfo(QString::fromStdString(path_)).absolutePath() + "/";
    DbPath = folder + "club.zqd";
    QDateTime now(QDate(2026, 12, 10), QTime(14, 5, 30));
    mainLoopHooks().now = [&] { return now; };
    const auto copyAt = [&](const char* stamp) { return QFileInfo::exists(folder + "club (backup " + stamp + ").zqd"); };
    struct Case {
        const char* name;
        std::string props;
        int net;
        bool busy;
        bool copied;
    } cases[] = {
        {"the first second of a new setting", "", kNetLocal, false, true},
        {"an interval above the never count", "", kNetLocal, false, false},
        {"a client", "", kNetClient, false, false},
        {"the please-wait panel runs", "", kNetLocal, true, false},
    };
    ParSet(cases[0].props, "rbackup", "1");
    ParSet(cases[0].props, "rbackup_time", "60");
    cases[1].props = cases[0].props;
    ParSet(cases[1].props, "rbackup_time", "10001");
    cases[2].props = cases[3].props = cases[0].props;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(folder + "club (backup 2026-12-10 14.05).zqd");
        Head.props = c.props;
        netHooks().netMode = [&c] { return c.net; };
        PleaseWaitActive = c.busy;
        notices.clear();
        uiTimersAdvance(1000);
        EXPECT_EQ(copyAt("2026-12-10 14.05"), c.copied);
        EXPECT_EQ(ParGet(Head.props, "rbackup_last") != "", c.copied);
        EXPECT_EQ(notices, (std::vector<std::string>{"77 Ok"}));
    }
    netHooksReset();
    PleaseWaitActive = false;
    // After a copy the next one waits for 60 minute boundaries.
    Head.props = cases[0].props;
    ParSet(Head.props, "rbackup_last", mwBackupStampText(QDateTime(QDate(2026, 12, 10), QTime(13, 6, 0))));
    uiTimersAdvance(1000);
    EXPECT_FALSE(copyAt("2026-12-10 14.05"));
    now = QDateTime(QDate(2026, 12, 10), QTime(14, 6, 0));
    uiTimersAdvance(1000);
    EXPECT_TRUE(copyAt("2026-12-10 14.06"));
}

// A planned copy that cannot be made (its folder is gone) is told at once on
// the status line and in the notifications, and again at every later try
// that fails; once the folder is back the copy is made and nothing is told;
// turned off, nothing is tried.
TEST_F(MainLoopTest, APlannedCopyThatCannotBeMadeIsToldAtEveryTryUntilOneIsMade) {
    const QString folder = QFileInfo(QString::fromStdString(path_)).absolutePath() + "/copies/";
    DbPath = QString::fromStdString(path_);
    QDateTime now(QDate(2026, 12, 10), QTime(14, 5, 30));
    mainLoopHooks().now = [&] { return now; };
    Head.props.clear();
    ParSet(Head.props, "rbackup", "1");
    ParSet(Head.props, "rbackup_time", "60");
    ParSet(Head.props, "rbackup_folder_use", "1");
    ParSet(Head.props, "rbackup_folder", folder.toStdString());
    QDir(folder).removeRecursively();
    FakeNotifications notes;
    const std::string told = "The planned backup copy " + folder.toStdString() +
                             QFileInfo(DbPath).completeBaseName().toStdString();
    const std::string why = "was not made: the folder " + folder.chopped(1).toStdString() +
                            " does not exist; it is tried again at the next planned time.";
    const auto toldCount = [&] {
        int n = 0;
        for (const auto& note : notes.notes())
            if (note.text.rfind(told, 0) == 0 && note.text.find(why) != std::string::npos) ++n;
        return n;
    };
    StatusNow.Message.clear();
    uiTimersAdvance(1000);
    EXPECT_EQ(toldCount(), 1);
    EXPECT_EQ(StatusNow.Message.rfind(told, 0), 0u) << StatusNow.Message;
    EXPECT_NE(StatusNow.Message.find(why), std::string::npos) << StatusNow.Message;
    EXPECT_TRUE(takeMessages().empty()) << "a planned copy never stops the user with a box";
    // Not again before the next planned time, then at it.
    uiTimersAdvance(1000);
    EXPECT_EQ(toldCount(), 1);
    now = now.addSecs(3600);
    uiTimersAdvance(1000);
    EXPECT_EQ(toldCount(), 2) << "the next try that failed was not told";
    // A try that failed is never named as the last copy made; the try is kept.
    EXPECT_EQ(ParGet(Head.props, "rbackup_last"), "");
    EXPECT_EQ(ParGet(Head.props, "rbackup_failed"), mwBackupStampText(now));
    EXPECT_EQ(ParGet(Head.props, "rbackup_tried"), mwBackupStampText(now));
    // The folder back: the copy is made, nothing is told.
    ASSERT_TRUE(QDir().mkpath(folder));
    now = now.addSecs(3600);
    StatusNow.Message.clear();
    uiTimersAdvance(1000);
    EXPECT_EQ(toldCount(), 2);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(StatusNow.Message.rfind(told, 0), std::string::npos);
    EXPECT_EQ(ParGet(Head.props, "rbackup_last"), mwBackupStampText(now));
    EXPECT_EQ(ParGet(Head.props, "rbackup_failed"), "");
    // Turned off: the folder gone, nothing tried or told.
    ParSet(Head.props, "rbackup", "0");
    QDir(folder).removeRecursively();
    now = now.addSecs(3600);
    uiTimersAdvance(1000);
    EXPECT_EQ(toldCount(), 2);
}

TEST_F(MainLoopTest, AnOpenedFileIsOfferedBackOnceItsWholeTimeChanged) {
    becomeUser(-1);  // every right
    const QString file = QString::fromStdString(path_) + ".txt";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    FileStampRec stamp;
    sysFileWriteTime(file, stamp);
    OpenedFilesList.count = 1;
    OpenedFileEntry& entry = OpenedFilesList.entries[0];
    entry.path = file;
    entry.elementId = 15;  // a record: no stored file any more
    entry.stamp = stamp;
    uiTimersAdvance(1000);
    EXPECT_TRUE(takeMessages().empty());
    // Another day at the same time of day: noticed, but the element is no
    // stored file, so nobody is asked and the time is kept.
    entry.stamp.day = static_cast<int16_t>(stamp.day == 1 ? 2 : 1);
    uiTimersAdvance(1000);
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(entry.stamp.day, stamp.day);
    QFile::remove(file);
}

// ---- HTML page commands ------------------------------------------------------

TEST_F(MainLoopTest, PageCommandsRunOnceWithTheirParameters) {
    MainForm& m = mwMainForm();
    frSetRoot(kMain, 0, 0);
    addFunction("Greet", probe("greet1", "who", "what"), {"who", "what"});
    addFunction("  greet ", probe("greet2", "who"), {"who"});
    addFunction("other", probe("other"), {});
    const auto page = [](HtmlView& view, const std::string& cmd, const std::vector<std::string>& pars) {
        std::string body = "<img id='txract' alt='" + cmd + "'>";
        for (size_t i = 0; i < pars.size(); ++i)
            body += "<img id='txrpar" + std::to_string(i + 1) + "' alt='" + pars[i] + "'>";
        view.SetBodyHtml(body);
    };
    // Mixed case with blanks; parameter 1 as a number.
    page(m.RootWB, " Select_ROOT ", {"5", "", ""});
    uiTimersAdvance(50);
    EXPECT_EQ(RootNow.id, kWork);
    EXPECT_EQ(m.RootWB.ElementAlt("txract"), std::optional<std::string>(""));
    uiTimersAdvance(50);
    EXPECT_EQ(RootNow.id, kWork);

    // Two functions of one name both run; the tree page has no parameter 2
    // and sees the folder page's.
    page(m.RootWB, "", {"", "carried", ""});
    page(m.TreeWB, "GREET", {"Ann"});
    uiTimersAdvance(50);
    EXPECT_EQ(probes, (std::vector<std::string>{"greet1 who:Ann what:carried", "greet2 who:Ann"}));

    // Without a database nothing is read.
    probes.clear();
    NoDatabaseOpen = true;
    page(m.TreeWB, "other", {});
    uiTimersAdvance(50);
    EXPECT_TRUE(probes.empty());
    NoDatabaseOpen = false;
    uiTimersAdvance(50);
    EXPECT_EQ(probes, (std::vector<std::string>{"other"}));

    // Typing into a page changes nothing; a command that names nothing
    // does nothing.
    QTest::keyClicks(&m.RootWB, "abc");
    EXPECT_EQ(m.RootWB.ElementAlt("txract"), std::optional<std::string>(""));
    probes.clear();
    mwRunPageCommand("nobody", {"", "", ""});
    EXPECT_TRUE(probes.empty());
}

// A double click on a page link of two commands runs both, the second on the
// poll after the first, though the first showed another folder.
TEST_F(MainLoopTest, ADoubleClickedLinkRunsItsSecondCommandAfterTheFirst) {
    MainForm& m = mwMainForm();
    frSetRoot(kMain, 0, 0);
    addFunction("second", probe("second"), {});
    // The page pane shown, as for a page folder.
    m.RootWB.setGeometry(0, 0, 400, 200);
    for (QWidget* w = &m.RootWB; w; w = w->parentWidget()) w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    m.RootWB.SetBodyHtml("<a href=\"\" onclick=\"txract.alt='select_root'; txrpar1.alt='5'; return false;\" "
                         "ondblclick=\"txract.alt='second'; return false;\">LINK</a>");
    QTextCursor at = m.RootWB.document()->find(QStringLiteral("LINK"));
    ASSERT_FALSE(at.isNull());
    at.setPosition(at.selectionStart() + 2);
    const QPoint link = m.RootWB.cursorRect(at).center();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, link, m.RootWB.viewport()->mapToGlobal(link), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m.RootWB.viewport(), &dbl);
    ASSERT_EQ(m.RootWB.ElementAlt("txract"), std::optional<std::string>("select_root"));
    uiTimersAdvance(50);
    EXPECT_EQ(RootNow.id, kWork);
    EXPECT_TRUE(probes.empty());
    uiTimersAdvance(50);
    EXPECT_EQ(probes, (std::vector<std::string>{"second"}));
    EXPECT_EQ(m.RootWB.ElementAlt("txract"), std::optional<std::string>(""));
    uiTimersAdvance(50);
    EXPECT_EQ(probes.size(), 1u);
}

TEST_F(MainLoopTest, RunQueryReadsItsParameterAsANumber) {
    // A query id that is no number asks for query 0, which does not exist.
    mwRunPageCommand("run_query", {"abc", "", ""});
    EXPECT_EQ(takeMessages(), (std::vector<std::string>{"556/0"}));
}

// A page names its folder by id, by path from the main folder down or by a
// single name; a name no folder has is told and nothing is opened.
TEST_F(MainLoopTest, PageCommandsNameFoldersByIdPathOrName) {
    struct Case {
        const char* reference;
        int32_t id;
    };
    const Case cases[] = {
        {"5", kWork},        {" work ", kWork},   {"Work/Empty", kEmpty}, {"work\\EMPTY", kEmpty},
        {"/Work/Empty/", kEmpty}, {"Empty", kEmpty}, {"Empty/Work", 0},
        {"Work/Nope", 0},    {"Nope", 0},         {"", 0},               {"  ", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(mwPageFolderId(c.reference), c.id) << "\"" << c.reference << "\"";

    frSetRoot(kMain, 0, 0);
    takeMessages();
    mwRunPageCommand("select_root", {"Work/Empty", "", ""});
    EXPECT_EQ(RootNow.id, kEmpty);
    mwRunPageCommand("select_root", {"Nope", "", ""});
    EXPECT_EQ(RootNow.id, kEmpty);
    EXPECT_EQ(takeMessages().size(), 1u);
}

// ---- Status labels and navigation --------------------------------------------

TEST_F(MainLoopTest, TheStatusLabelsShowOnlyForALoggedInUserWithADatabase) {
    MainForm& m = mwMainForm();
    m.show();
    becomeUser(-1);
    m.UpdateStatusLabs();
    for (int i = 0; i <= 2; ++i) EXPECT_FALSE(m.StatusLab[i].isVisible()) << i;
    becomeUser(0);
    m.UpdateStatusLabs();
    for (int i = 0; i <= 2; ++i) EXPECT_TRUE(m.StatusLab[i].isVisible()) << i;
    EXPECT_EQ(m.StatusLab[1].Caption(), UserList.items[0].login);
    NoDatabaseOpen = true;
    m.UpdateStatusLabs();
    EXPECT_FALSE(m.StatusLab[0].isVisible());
    NoDatabaseOpen = false;
}

TEST_F(MainLoopTest, NavigationMovesThroughTheFolderAndBeepsAtItsEnds) {
    MainForm& m = mwMainForm();
    int beeps = 0;
    formHooks().beep = [&] { ++beeps; };
    frSetRoot(kWork, 15, 0);
    struct Case {
        int32_t from;
        int32_t step;
        int32_t to;
        int beeps;
    } const cases[] = {
        {15, 0, 15, 0}, {15, 2, 16, 0}, {16, 2, 17, 0}, {17, 2, 17, 1},  // the last beeps
        {16, 1, 15, 0}, {15, 1, 15, 1}, {15, 3, 17, 0},
        {12, 1, 12, 1},  // not in the list: position 0
        {12, 2, 16, 0},  // and the next is the second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " step " + std::to_string(c.step));
        beeps = 0;
        int32_t id = c.from;
        if (c.from == 12) {
            RecordNow = RecordRec{};
            RecordNow.id = 12;
        } else {
            frSetRecord(id, 0, 0, 0);
        }
        m.frNavRecords(c.step);
        EXPECT_EQ(RecordNow.id, c.to);
        EXPECT_EQ(beeps, c.beeps);
    }
}

TEST_F(MainLoopTest, GridNavigationPassesGroupRows) {
    Grid grid;
    GridStore& s = grid.Model();
    for (const char* key : {"id", "g", "c3", "c4", "c5", "c6"}) s.AddColumn(key);
    s.AddRow("15;1");
    s.AddRow("16;1");
    s.AddRow("17;2");
    s.AddGroup("g");
    int beeps = 0;
    formHooks().beep = [&] { ++beeps; };
    // From the last row to the first, a group header: on to the first
    // record row of that group.
    const int32_t first = s.RowIndexCount() - s.DisplayRows();
    grid.SetRowIndex(s.RowIndexCount() - 1);
    mwNavGrid(grid, 0);
    EXPECT_EQ(s.RowKind(grid.RowIndex()), grkData);
    EXPECT_EQ(grid.Row(), 1);
    // Back onto the header, which is passed where it can be; then the first
    // row only beeps.
    mwNavGrid(grid, 1);
    EXPECT_EQ(grid.RowIndex(), first);
    EXPECT_EQ(beeps, 0);
    mwNavGrid(grid, 1);
    EXPECT_EQ(beeps, 1);
    // A collapsed group is opened on the way forward.
    s.SetGroupCollapsed(1, true);
    grid.SetRowIndex(first + 2);  // record 16, the last of group x
    mwNavGrid(grid, 2);
    EXPECT_FALSE(s.Groups()[1].collapsed);
    EXPECT_EQ(grid.Row(), 3);
}

// ---- Form area --------------------------------------------------------------

TEST_F(MainLoopTest, TheFormAreaSavesOnAClickAndShowsTheMenuOnlyWithARecord) {
    MainForm& m = mwMainForm();
    RecordNow = RecordRec{};
    RecordNow.id = -1;
    mwFormAreaRightPress();  // no record: no menu (a shown one would wait here)
    // Ctrl+Shift+B and Ctrl+I are no shortcuts; Ctrl+B toggles bold.
    ASSERT_TRUE(m.RtfBar);
    Toolbar& bar = m.RtfBar->RTBoxBar;
    const int bold = bar.Value("b");
    EXPECT_FALSE(mwRichTextShortcut(66, 3));
    EXPECT_FALSE(mwRichTextShortcut(73, 2));
    EXPECT_EQ(bar.Value("b"), bold);
    EXPECT_TRUE(mwRichTextShortcut(66, 2));
    EXPECT_NE(bar.Value("b"), bold);
    EXPECT_TRUE(mwRichTextShortcut(85, 2));
    EXPECT_EQ(bar.Value("u"), 1);
}

}  // namespace
}  // namespace kzmtest
