// The notification list and panel: arrivals while the panel is hidden or
// shown, the four panel labels and the status label, the list's growth,
// the database log's notifications, and the link of each kind. The panel's
// controls are real widgets in a plain frame on the offscreen platform.
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/actionhooks.h"
#include "actions/actionline.h"
#include "actions/catalog.h"
#include "actions/dispatcher.h"
#include "actions/variables.h"
#include "core/dblog.h"
#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "persist/model.h"
#include "sheets/mainsurface.h"
#include "testpaths.h"
#include "ui/controls.h"
#include "ui/picbox.h"
#include "ui/textboxm.h"
#include "views/notify.h"

namespace {

struct NotifyTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(txtLoad(
            QString::fromStdString(kzmtest::sourceDir() + "/tests/app/views/notify_texts.txt"),
            false));
        frResetNotifications();
        window.resize(400, 300);
        NotifyPic.resize(200, 80);
        NotifyPic.hide();
        MainSurface& s = mainSurface();
        s.NotifyPic = &NotifyPic;
        s.NotifyText = &NotifyText;
        s.StatusLab2 = &StatusLab2;
        for (int i = 0; i < 4; ++i) {
            s.NotifyLab[static_cast<size_t>(i)] = &lab[i];
            lab[i].SetForeColor(0xC00000);
        }
    }
    void TearDown() override {
        mainSurfaceReset();
        frResetNotifications();
        dialogTargetsReset();
        Head = DbHead{};
    }

    // The panel's state as one line: shown entry, panel, title strip,
    // labels 0..3 (caption or "-" when hidden), status caption and look.
    std::string state() {
        std::string out = "cur " + std::to_string(NotifyList.current) +
                          (NotifyPic.Visible() ? " shown" : " hidden");
        out += " [" + NotifyPic.Tag + "]";
        for (const Label& l : lab) out += " " + (l.isHidden() ? std::string("-") : l.Caption());
        out += " | " + StatusLab2.Caption() + (StatusLab2.Font().bold ? " link" : " plain");
        return out;
    }

    kzmtest::FakeDbLog log;
    QWidget window;
    PicBox NotifyPic{&window};
    TextBoxM NotifyText{&NotifyPic};
    Label lab[4] = {Label(&NotifyPic), Label(&NotifyPic), Label(&NotifyPic), Label(&NotifyPic)};
    Label StatusLab2{&window};
};

// One step of a run: a notification arriving (text, link caption) or a
// click on a panel label (0..3) or on the status label (4).
struct Step {
    const char* note;  // nullptr: a click
    int click;
    const char* expect;
};

TEST_F(NotifyTest, ArrivalsAndClicksMoveThePanelAndTheCount) {
    const Step steps[] = {
        // The first arrival opens the panel on itself.
        {"a", 0, "cur 0 shown [ONE NOTE] - - HIDE - | COUNT: 1 plain"},
        // A second arrival while the panel shows: the shown entry stays; hide
        // all and show next appear.
        {"b", 0, "cur 0 shown [NOTES: 2] - HIDEALL HIDE NEXT | COUNT: 2 plain"},
        {"c", 0, "cur 0 shown [NOTES: 3] - HIDEALL HIDE NEXT | COUNT: 3 plain"},
        // Show next: a seen, b (the lowest unseen) shown.
        {nullptr, 3, "cur 1 shown [NOTES: 2] - HIDEALL HIDE NEXT | COUNT: 2 plain"},
        // Hide: b seen, the panel hidden, the status label a link.
        {nullptr, 2, "cur 1 hidden [ONE NOTE] - - HIDE - | COUNT: 1 link"},
        // The status label in link style opens the panel on c.
        {nullptr, 4, "cur 2 shown [ONE NOTE] - - HIDE - | COUNT: 1 plain"},
        // Show next on the last unseen: c seen, nothing drawn again.
        {nullptr, 3, "cur 2 shown [ONE NOTE] - - HIDE - | COUNT: 1 plain"},
        // Hide all with the panel showing: all seen, hidden, plain "none".
        {nullptr, 1, "cur 2 hidden [ONE NOTE] - - HIDE - | NONE plain"},
        // The plain status label does nothing.
        {nullptr, 4, "cur 2 hidden [ONE NOTE] - - HIDE - | NONE plain"},
        // An arrival behind a hidden panel becomes the shown entry.
        {"d", 0, "cur 3 shown [ONE NOTE] - - HIDE - | COUNT: 1 plain"},
        // Hide all, then the panel shown again with every entry seen: the
        // current entry stays and the count reads 0.
        {nullptr, 1, "cur 3 hidden [ONE NOTE] - - HIDE - | NONE plain"},
    };
    int n = 0;
    for (const Step& s : steps) {
        if (s.note)
            frNotify(s.note, "script", "", "", true);
        else if (s.click == 4)
            frNotifyStatusClick();
        else
            frNotifyLabClick(s.click);
        EXPECT_EQ(state(), s.expect) << "step " << n;
        ++n;
    }
    frShowNotifyPanel();
    EXPECT_EQ(state(), "cur 3 shown [ONE NOTE] - - HIDE - | COUNT: 0 plain");
}

TEST_F(NotifyTest, ShowNextGoesToTheLowestUnseenEvenBeforeTheShownOne) {
    frNotify("a", "script", "", "", true);
    frNotify("b", "script", "", "", true);
    frNotifyLabClick(2);  // a seen, hidden
    frNotify("c", "script", "", "", true);
    // c is shown (the panel was hidden); b waits before it.
    EXPECT_EQ(NotifyList.current, 2);
    frNotifyLabClick(3);
    EXPECT_EQ(NotifyList.current, 1);
    EXPECT_EQ(NotifyList.entries[2].Seen, -1);
}

TEST_F(NotifyTest, TheTextBoxShowsTimeAndTextAndTheLinkLabelItsCaption) {
    frNotify("Disk full", "script", "Open", "p1", true);
    const NotifyEntry& e = NotifyList.entries[0];
    EXPECT_FALSE(e.Time.empty());
    EXPECT_EQ(NotifyText.Text(), e.Time + ": Disk full");
    EXPECT_FALSE(lab[0].isHidden());
    EXPECT_EQ(lab[0].Caption(), "Open");
    // An entry without link caption hides the link label.
    frNotifyLabClick(2);
    frNotify("No link", "script", "", "", true);
    EXPECT_TRUE(lab[0].isHidden());
    // The status label takes the link label's colour and underline while it
    // is a link.
    frNotifyLabClick(2);
    frNotify("x", "script", "", "", true);
    frNotifyLabClick(2);
    frNotifyLabClick(2);
    NotifyList.entries[2].Seen = 0;
    frDrawNotifyPanel();
    EXPECT_TRUE(StatusLab2.font().underline());
    EXPECT_EQ(StatusLab2.ForeColor(), 0xC00000);
}

TEST_F(NotifyTest, TheListGrowsWhenTheCountNearsItsLastSlot) {
    // count + 5 >= last index: 11 slots (last 10) grow at count 5 to last
    // index 105, then at count 100 to last index 200.
    std::vector<size_t> sizes;
    for (int i = 0; i < 101; ++i) {
        frNotify("n" + std::to_string(i), "script", "", "", true);
        sizes.push_back(NotifyList.entries.size());
    }
    EXPECT_EQ(sizes[4], 11u);
    EXPECT_EQ(sizes[5], 106u);
    EXPECT_EQ(sizes[99], 106u);
    EXPECT_EQ(sizes[100], 201u);
    EXPECT_EQ(NotifyList.count, 101);
    EXPECT_EQ(NotifyList.entries[0].Text, "n0");
    EXPECT_EQ(NotifyList.entries[100].Text, "n100");
}

TEST_F(NotifyTest, NotificationsAreLoggedUnlessQuietAndTheLogsOwnAreNotLoggedTwice) {
    frInstallNotifications();
    frNotify("from a script", "script", "", "", false);
    txtDbLog("broken", "error");
    txtDbLog("just so", "info");
    ASSERT_EQ(NotifyList.count, 2);
    const NotifyEntry& e = NotifyList.entries[1];
    EXPECT_EQ(e.Text, "broken");
    EXPECT_EQ(e.Kind, "log");
    EXPECT_EQ(e.LinkCaption, "Log");
    EXPECT_EQ(e.LinkParam, "log");
    std::vector<std::string> lines;
    for (const auto& l : log.lines()) lines.push_back(l.category + ":" + l.text);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"notify:from a script", "error:broken", "info:just so"}));
}

TEST_F(NotifyTest, TheLinkRunsByKindAndLeavesTheEntryUnseen) {
    int logWindows = 0;
    dialogTargets().showLogWindow = [&] { ++logWindows; };
    frNotify("broken", "log", "Log", "log", true);
    frNotifyLabClick(0);
    EXPECT_EQ(logWindows, 1);
    EXPECT_EQ(NotifyList.entries[0].Seen, 0);

    // A script entry runs the database's notify_script with its text, link
    // caption and parameter as variables.
    std::vector<std::string> seen;
    // The action is in the catalog, so that the dispatcher runs it.
    const std::vector<ActionDef> catalog = ActionCatalog;
    ActionDef def;
    def.key = "notemark";
    def.name = "REC: notemark";
    ActionCatalog.push_back(def);
    bbRegisterAction("notemark", [&](ActionCall& call) {
        seen = {bbGetVar(call.vars, "text"), bbGetVar(call.vars, "btext"),
                bbGetVar(call.vars, "pars")};
    });
    Head.props.clear();
    ParSet(Head.props, "notify_script", bbBuildActionLine("notemark", {}));
    frNotifyLabClick(2);
    frNotify("went wrong", "script", "Details", "k=1", true);
    frNotifyLabClick(0);
    bbUnregisterAction("notemark");
    ActionCatalog = catalog;
    EXPECT_EQ(seen, (std::vector<std::string>{"went wrong", "Details", "k=1"}));
    EXPECT_EQ(NotifyList.entries[1].Seen, 0);

    // A network message has no link: clicking does nothing.
    frNotifyLabClick(2);
    frNotify("hello", "netmsg", "", "", true);
    frNotifyLabClick(0);
    EXPECT_EQ(logWindows, 1);
}

}  // namespace
