// The main window's part in the database timers and the system actions:
// TimersTimer runs the timers' tick every 500 ms (manual timer ticks), the
// please-wait panel keeps it idle, and the actions' window steps reach the
// window's routines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QUrl>

#include <string>
#include <vector>

#include "actions/actionhooks.h"
#include "actions/actionline.h"
#include "actions/catalog.h"
#include "actions/dispatcher.h"
#include "actions/soundplayer.h"
#include "actions/timertick.h"
#include "core/partext.h"
#include "dialogs/recwindows.h"
#include "fake_services.h"
#include "designer/designerform.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"
#include "mainwin/sysacts.h"
#include "persist/dbclose.h"
#include "persist/model.h"
#include "ui/timers.h"
#include "ui/urlopen.h"
#include "ui_harness.h"

namespace {

struct SysActsWindowTest : ::testing::Test {
    void SetUp() override {
        uiSetTimersManual(true);
        mwInstallSystemActions();
        ActionCatalog.clear();
        ActionDef d;
        d.key = "mark";
        d.name = "SCR: mark";
        d.group = "b";
        ActionCatalog.push_back(d);
        bbRegisterAction("mark", [this](ActionCall& call) { fired.push_back(call.p[0]); });
        TimerDef t;
        t.id = 1;
        t.name = "every second";
        t.enabled = -1;
        ParSet(t.options, "per", "1");
        ParSet(t.options, "per_sec", "1");
        // Fires whichever window is active (the offscreen platform has none).
        ParSet(t.options, "dont_check_active", "2");
        t.action = bbBuildActionLine("mark", {"tick", "", "", ""});
        TimerList.items = {t};
        TimerList.count = 1;
        NoDatabaseOpen = false;
    }
    void TearDown() override {
        NoDatabaseOpen = true;
        PleaseWaitShown = false;
        TimerList = {};
        ActionCatalog.clear();
        bbUnregisterAction("mark");
        mwUnloadMainForm();
        timerTickHooksReset();
        actionHooksReset();
        uiSetUrlOpener({});
        uiSetTimersManual(false);
    }
    kzmtest::FakeFolders folders;
    std::vector<std::string> fired;
};

TEST_F(SysActsWindowTest, TimersTimerTicksEvery500Ms) {
    MainForm& m = mwMainForm();
    EXPECT_EQ(m.TimersTimer.Interval(), 500);
    uiTimersAdvance(499);
    EXPECT_TRUE(fired.empty());
    uiTimersAdvance(1);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_FALSE(TimerList.items[0].schedule.empty());
}

TEST_F(SysActsWindowTest, PleaseWaitPanelKeepsTheTickIdle) {
    mwMainForm();
    PleaseWaitShown = true;
    uiTimersAdvance(1500);
    EXPECT_TRUE(fired.empty());
    PleaseWaitShown = false;
    uiTimersAdvance(500);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(SysActsWindowTest, AnOpenMenuKeepsTheMainWindowsTimersWaiting) {
    // A timer that waits for the main window does not fire while a menu of
    // the program is open over it (the user is choosing a command).
    MainForm& m = mwMainForm();
    m.show();
    m.activateWindow();
    QApplication::processEvents();
    if (QApplication::activeWindow() != &m) GTEST_SKIP() << "the platform activates no window";
    const auto& active = timerTickHooks().mainWindowActive;
    ASSERT_TRUE(active);
    EXPECT_TRUE(active());
    QMenu menu;
    menu.addAction(QStringLiteral("Timers..."));
    menu.popup(m.mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    ASSERT_TRUE(menu.isVisible());
    EXPECT_FALSE(active()) << "a menu is open";
    menu.close();
    QApplication::processEvents();
    EXPECT_TRUE(active()) << "the menu has closed";
}

TEST_F(SysActsWindowTest, WindowStepsOfTheActions) {
    std::vector<QUrl> opened;
    uiSetUrlOpener([&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    ASSERT_TRUE(actionHooks().openDocument);
    EXPECT_TRUE(actionHooks().openDocument("https://example.org/x"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(), "https://example.org/x");
    // "editor" flags the record windows for rebuilding and shows the
    // form designer.
    RecordWindowsStale = 0;
    kzmtest::ScriptedModals modals;
    modals.expect("DesignerForm", [](QWidget& w) { w.close(); });
    ActionDef editor;
    editor.key = "editor";
    editor.name = "DES: editor";
    ActionCatalog.push_back(editor);
    ActionParams params;
    RecordRec record;
    VarFrame vars;
    bbExecAction("editor", params, record, nullptr, vars, 0, 0);
    modals.verifyAllConsumed();
    edUnloadDesigner();
    EXPECT_EQ(RecordWindowsStale, -1);
}

}  // namespace
