// Acceptance checks of where a new folder goes and of the windows whose
// behaviour the help now describes as it is: Add > Add a folder and the
// folder's right-click Add (beside the shown folder, or under it), the
// greyed "Change my password..." of a user of a group below full rights,
// the greyed Apply of the access rights and of Security and backup, and
// the Yes, No and Cancel of deleting a timer; each against the page of the
// help that tells it. See docs/acceptance.md.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/textable.h"
#include "dbadmin/dbprops.h"
#include "dialogs/help.h"
#include "dialogs/inputdlg.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/access.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "props/optionsform.h"
#include "responder.h"
#include "scriptwin/timerform.h"
#include "startup/login.h"
#include "pagesteps.h"
#include "steps.h"
#include "ui/htmlview.h"
#include "ui/htmlwindow.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

bool says(const std::string& page, const std::string& sentence) { return page.find(sentence) != std::string::npos; }

// Types text over an input box's offered text and confirms.
std::function<void(QWidget&)> typeInput(const std::string& text) {
    return [text](QWidget& w) {
        auto& input = static_cast<InputForm&>(w);
        input.Text1.setFocus();
        input.Text1.selectAll();
        QTest::keyClicks(&input.Text1, QString::fromStdString(text));
        acc::click(input.OkButt);
    };
}

// The row of the tree showing a folder's name.
QTreeWidgetItem* treeRow(const std::string& name) {
    const auto found = mainWindow().MainList.findItems(QString::fromStdString(name), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

// ---- Where a new folder goes.

// Clients shown: the folder's right-click Add > Add a folder... makes a
// subfolder of Clients; Add > Add a folder... makes a folder beside it (at
// the top level, after the Recycle Bin). The help says both.
TEST(Accept, S21NewFolderGoesWhereTheHelpSays) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;

    // The right-click menu of the Clients row.
    QTreeWidgetItem* row = treeRow("Clients");
    ASSERT_NE(row, nullptr);
    std::string menuProblems;
    bool chosen = false;
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.onMenu = [&](QMenu& menu) {
        for (QAction* a : menu.actions()) {
            if (!a->menu() || !a->isVisible()) continue;
            for (QAction* item : a->menu()->actions())
                if (item->isVisible() && acc::plainCaption(item->text()) == QStringLiteral("Add a folder...")) {
                    menu.hide();
                    acc::PathResponder path;
                    path.expect("InputForm", typeInput("Inner"));
                    chosen = true;
                    item->trigger();
                    idle();
                    menuProblems = path.problems();
                    return;
                }
        }
        menu.hide();
    };
    QTest::mouseClick(m.MainList.viewport(), Qt::RightButton, {}, m.MainList.visualItemRect(row).center());
    idle();
    answers.onMenu = nullptr;
    shot("s21-folder-right-click-add");
    ASSERT_TRUE(chosen) << "the right-click menu offers no Add > Add a folder...";
    EXPECT_EQ(menuProblems, "");
    FolderRec clientsNow;
    neLoadFolderRaw(clients, clientsNow);
    bool under = false;
    for (int32_t id : clientsNow.subfolderIds) {
        FolderRec sub;
        neLoadFolderRaw(id, sub);
        if (sub.name == "Inner") under = true;
    }
    EXPECT_TRUE(under) << "the right-click Add did not make a subfolder of Clients";

    // The Add menu: beside Clients.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    std::vector<std::string> expected = acc::topFolderNames();
    acc::PathResponder path;
    path.expect("InputForm", typeInput("Beside"));
    acc::prepareMenu(*m.mnuAdd);
    m.mnuAddFolder.Item(0).trigger();
    idle();
    shot("s21-folder-add-menu");
    EXPECT_EQ(path.problems(), "");
    // At the top of the tree a new folder goes above the Recycle Bin.
    expected.insert(std::find(expected.begin(), expected.end(), "Recycle Bin"), "Beside");
    EXPECT_EQ(acc::topFolderNames(), expected) << "Add > Add a folder did not put the folder beside Clients";

    const std::string page = acc::helpPageText("folders.htm");
    EXPECT_TRUE(says(page, "asks for a name and makes a folder beside the shown folder")) << page;
    EXPECT_TRUE(says(page, "also makes the folder beside the shown one")) << page;
    EXPECT_TRUE(says(page, "To make a subfolder, right-click the folder in the tree")) << page;
    EXPECT_FALSE(says(page, "makes a subfolder of the shown folder")) << page;
}

// ---- A greyed "Change my password...".

// An administrator makes the group "Staff" (Read and change) with the user
// "clerk" and a password; signed in as the clerk, File > Change my
// password... is greyed and its tip says why, as the help says, while the
// database does not let its users change their passwords.
TEST(Accept, S21OwnPasswordGreyedAsTheHelpSays) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(neIsAdmin(false));
    acc::PathResponder users({"DBProps"});
    users.expect("DBProps", [](QWidget& window) {
        auto& w = static_cast<DBProps&>(window);
        idle();
        w.uButt0.ChooseItem("grou");
        w.gNameText.SetText("Staff");
        w.TabStrip1.SetSelectedKey("group");
        w.gAccessCombo.SetListIndex(kAccessChange);
        idle();
        w.TabStrip1.SetSelectedKey("users");
        w.uButt0.ChooseItem("user");
        w.uLogText.SetText("clerk");
        w.uButt2.Press();
        idle();
        w.OkButt.Press();
    });
    users.expect("InputForm", typeInput("Clerk7pass"));
    users.expect("InputForm", typeInput("Clerk7pass"));
    acc::prepareMenu(*m.mnuFile);
    m.mnuDBOpt.Item(0).trigger();
    idle();
    ASSERT_EQ(users.problems(), "");

    acc::PathResponder login;
    login.expect("LoginForm", [](QWidget& window) {
        auto& f = static_cast<LoginForm&>(window);
        f.UserCombo.SetText("clerk");
        f.PassText.SetText("Clerk7pass");
        f.OkButt.Press();
    });
    acc::prepareMenu(*m.mnuFile);
    m.mnuQuit.Item(0).trigger();
    idle();
    EXPECT_EQ(login.problems(), "");
    ASSERT_NE(neCurrentUser(), nullptr);
    ASSERT_EQ(neCurrentUser()->login, "clerk");
    ASSERT_FALSE(neCurrentUser()->password.empty()) << "the clerk has no password";

    acc::prepareMenu(*m.mnuFile);
    shot("s21-own-password-greyed");
    QAction& own = m.mnuDBOpt.Item(0);
    EXPECT_EQ(acc::plainCaption(own.text()).toStdString(), "Change my password...");
    EXPECT_TRUE(own.isVisible());
    EXPECT_FALSE(own.isEnabled()) << "offered though the database does not allow it";
    EXPECT_EQ(own.toolTip().toStdString(), txtGet(8485, 0));

    const std::string page = acc::helpPageText("users.htm");
    EXPECT_TRUE(says(page, "It is offered (not greyed) only while Users may change their own password is ticked"))
        << page;
    EXPECT_TRUE(says(page, "whether the user has a password or not")) << page;
}

// ---- Apply in the access rights and in Security and backup.

// Folder > Access rights...: a change leaves Apply greyed and OK stores it;
// File > Security and backup..., Backup tab: a tick leaves Apply greyed
// and OK keeps it. The help of both windows and of the report style
// settings says that Apply stays greyed there.
TEST(Accept, S21ApplyGreyedWhereTheHelpSays) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;

    bool rightsApply = true;
    acc::PathResponder access({"OptionsForm"});
    access.expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        idle();
        QTest::mouseClick(&f.NoParentAccessCheck, Qt::LeftButton, {}, QPoint(8, f.NoParentAccessCheck.height() / 2));
        idle();
        shot("s21-access-apply");
        rightsApply = f.ApplyButt.isEnabled();
        acc::click(f.OkButt);
    });
    QAction* rights = acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Access rights...")});
    ASSERT_NE(rights, nullptr);
    rights->trigger();
    idle();
    EXPECT_EQ(access.problems(), "");
    EXPECT_FALSE(rightsApply) << "Apply of the access rights";
    FolderRec stored;
    neLoadFolder(clients, stored, false, true);
    EXPECT_EQ(ParGet(stored.props, "!c"), "1") << "OK did not store the change";

    const int16_t backupBefore = Head.backupOnOpen;
    bool backupApply = true;
    acc::PathResponder security({"DBProps"});
    security.expect("DBProps", [&](QWidget& window) {
        auto& w = static_cast<DBProps&>(window);
        idle();
        w.TabStrip1.SetSelectedKey("security");
        idle();
        QTest::mouseClick(&w.BackupCheck0, Qt::LeftButton, {}, QPoint(8, w.BackupCheck0.height() / 2));
        idle();
        shot("s21-backup-apply");
        backupApply = w.ApplyButt.isEnabled();
        w.OkButt.Press();
    });
    acc::prepareMenu(*m.mnuFile);
    m.mnuDBOpt.Item(1).trigger();
    idle();
    EXPECT_EQ(security.problems(), "");
    EXPECT_FALSE(backupApply) << "Apply of Security and backup";
    EXPECT_NE(Head.backupOnOpen != 0, backupBefore != 0) << "OK did not keep the backup tick";

    EXPECT_TRUE(says(acc::helpPageText("users.htm"), "Apply stays greyed in this window"));
    EXPECT_TRUE(says(acc::helpPageText("dbprops.htm"), "Apply stays greyed, whatever is changed on its tabs"));
    EXPECT_TRUE(says(acc::helpPageText("reports.htm"), "In the settings window Apply stays greyed"));
}

// ---- Deleting a timer.

// Tools > Timers..., Delete on the timer shown: the question offers Yes, No
// and Cancel; No and Cancel keep the timer, Yes deletes it; the help says
// so.
TEST(Accept, S21DeleteTimerAsksAsTheHelpSays) {
    TimerDef timer;
    timer.id = 900;
    timer.name = "Nightly";
    timer.action = "msgbox(\"night\")";
    // The table keeps slots beyond its count: the timer takes the first free.
    const auto slot = static_cast<size_t>(TimerList.count);
    if (TimerList.items.size() <= slot) TimerList.items.resize(slot + 1);
    TimerList.items[slot] = timer;
    ++TimerList.count;

    struct Case {
        const char* button;
        bool kept;
    };
    const Case cases[] = {{"No", true}, {"Cancel", true}, {"Yes", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        std::vector<std::string> buttons;
        acc::PathResponder path;
        path.expect("TimerForm", [](QWidget& w) {
            auto& form = static_cast<TimerForm&>(w);
            idle();
            form.SetTimersList(900);
            idle();
            form.DeleteTimer();  // the tool bar's Delete button
            acc::click(form.CancelButt);
        });
        path.expect("kzmMessageBox", [&buttons, &c](QWidget& w) {
            shot(std::string("s21-timer-delete-") + c.button);
            QAbstractButton* chosen = nullptr;
            for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
                const std::string text = b->text().remove('&').toStdString();
                buttons.push_back(text);
                if (text == c.button) chosen = b;
            }
            if (chosen) acc::click(*chosen);
        });
        QAction* timers = acc::menuItem({QStringLiteral("Tools"), QString::fromStdString(txtGet(2170, 1))});
        ASSERT_NE(timers, nullptr);
        timers->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
        std::sort(buttons.begin(), buttons.end());
        EXPECT_EQ(buttons, (std::vector<std::string>{"Cancel", "No", "Yes"}));
        const bool kept = std::any_of(TimerList.items.begin(),
                                      TimerList.items.begin() + std::min<size_t>(TimerList.count, TimerList.items.size()),
                                      [](const TimerDef& t) { return t.id == 900; });
        EXPECT_EQ(kept, c.kept);
    }
    const std::string page = acc::helpPageText("scripts.htm");
    EXPECT_TRUE(says(page, "only Yes deletes it, No and Cancel both keep it")) << page;
}

}  // namespace
