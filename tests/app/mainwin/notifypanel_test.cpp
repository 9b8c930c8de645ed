// The main window's notification panel and user menu: its labels, the
// status bar's counter and the menu's entries reach the folder views'
// routines, on the real window offscreen.
#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/actionline.h"
#include "actions/catalog.h"
#include "actions/dispatcher.h"
#include "core/partext.h"
#include "core/textable.h"
#include "fake_services.h"
#include "mainwin/mainform.h"
#include "testpaths.h"
#include "views/mymenu.h"
#include "views/notify.h"

namespace {

struct NotifyPanelTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(txtLoad(
            QString::fromStdString(kzmtest::sourceDir() + "/tests/app/views/notify_texts.txt"),
            false));
        frResetNotifications();
        MyMenuParSS.clear();
    }
    void TearDown() override {
        mwUnloadMainForm();
        frResetNotifications();
        MyMenuParSS.clear();
    }
    kzmtest::FakeFolders folders;
};

TEST_F(NotifyPanelTest, ThePanelsLabelsAndTheCounterDriveTheList) {
    MainForm& m = mwMainForm();
    m.show();
    frNotify("first", "script", "More", "x", true);
    frNotify("second", "script", "", "", true);
    ASSERT_FALSE(m.NotifyPic.isHidden());
    EXPECT_EQ(m.NotifyText.Text(), NotifyList.entries[0].Time + ": first");
    EXPECT_EQ(m.NotifyLab[0].Caption(), "More");
    // Show next, then hide: both seen, the panel hidden, the counter plain.
    QTest::mouseClick(&m.NotifyLab[3], Qt::LeftButton);
    EXPECT_EQ(NotifyList.current, 1);
    QTest::mouseClick(&m.NotifyLab[2], Qt::LeftButton);
    EXPECT_TRUE(m.NotifyPic.isHidden());
    EXPECT_FALSE(m.StatusLab[2].Font().bold);
    // A new arrival, hidden again: the counter becomes a link that opens
    // the panel.
    frNotify("third", "script", "", "", true);
    QTest::mouseClick(&m.NotifyLab[2], Qt::LeftButton);
    NotifyList.entries[2].Seen = 0;
    frDrawNotifyPanel();
    EXPECT_TRUE(m.StatusLab[2].Font().bold);
    QTest::mouseClick(&m.StatusLab[2], Qt::LeftButton);
    EXPECT_FALSE(m.NotifyPic.isHidden());
    // Hide all.
    frNotify("fourth", "script", "", "", true);
    QTest::mouseClick(&m.NotifyLab[1], Qt::LeftButton);
    EXPECT_TRUE(m.NotifyPic.isHidden());
    EXPECT_EQ(frUnseenNotifications(), 0);
}

TEST_F(NotifyPanelTest, TheUserMenusEntriesRunTheirScripts) {
    MainForm& m = mwMainForm();
    ParSet(MyMenuParSS, "mymenu_n", "2");
    ParSet(MyMenuParSS, "mymenu_show", "1");
    ParSet(MyMenuParSS, "mymenu_name", "Mine");
    ParSet(MyMenuParSS, "mymenu_name1", "Second");
    ParSet(MyMenuParSS, "mymenu_script1", bbBuildActionLine("mwmark", {"2", "", "", ""}));
    ieBuildMyMenu();
    EXPECT_TRUE(m.mnuMyMenu->menuAction()->isVisible());
    EXPECT_EQ(m.mnuMyMenu2.Caption(1), "Second");
    const std::vector<ActionDef> catalog = ActionCatalog;
    ActionDef def;
    def.key = "mwmark";
    def.name = "REC: mwmark";
    ActionCatalog.push_back(def);
    std::string ran;
    bbRegisterAction("mwmark", [&](ActionCall& call) { ran = call.p[0]; });
    m.mnuMyMenu2.Item(1).trigger();
    bbUnregisterAction("mwmark");
    ActionCatalog = catalog;
    EXPECT_EQ(ran, "2");
}

}  // namespace
