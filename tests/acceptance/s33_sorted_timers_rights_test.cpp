// Acceptance checks of a tester's findings about records, timers, rights
// and help:
// - a client deleted from a list sorted by Name and restored from the
//   Recycle Bin takes its place by the sort when the folder shows again;
// - a timer whose script shows a message every 5 seconds leaves the user
//   those seconds after OK, enough to reach Tools > Timers and switch it
//   off;
// - a user of a limited group signed in through File > Switch user sees the
//   File menu of that group's rights: Import as the group's ability says,
//   Change my password... as the database allows it, Share and Security and
//   backup greyed;
// - F1 in the chooser of a new calendar's records opens Calendar folders.
// Each check runs in its own run of the program (CTest entries
// acceptance.s33_*); see docs/acceptance.md.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/actionline.h"
#include "core/partext.h"
#include "core/textable.h"
#include "forms/colmenu.h"
#include "forms/formglobals.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "pagesteps.h"
#include "persist/access.h"
#include "persist/folders.h"
#include "persist/head.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "responder.h"
#include "scriptwin/timerform.h"
#include "sheets/gridlists.h"
#include "startup/login.h"
#include "steps.h"
#include "ui/htmlview.h"
#include "ui/htmlwindow.h"

namespace {

using acc::idle;
using acc::mainWindow;
using acc::shot;

// The folder's records as the file holds them.
std::vector<int32_t> storedRecords(int32_t folderId) {
    FolderRec folder;
    neLoadFolderRaw(folderId, folder);
    const auto count = static_cast<size_t>(std::max<int32_t>(folder.recordCount, 0));
    return std::vector<int32_t>(folder.recordIds.begin(), folder.recordIds.begin() + static_cast<long>(count));
}

std::string storedValue(int32_t recordId, int32_t fieldId) {
    RecordRec r;
    neLoadAdRec(recordId, r, false, false);
    return adGetData(r, fieldId);
}

// Presses the button captioned caption (ampersands ignored) of window.
bool pressCaption(QWidget& window, const QString& caption) {
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (b->isVisible() && acc::plainCaption(b->text()) == caption) {
            acc::click(*b);
            return true;
        }
    return false;
}

QWidget* helpWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(kHtmlWindowObjectName) && w->isVisible()) return w;
    return nullptr;
}

}  // namespace

// Clients sorted by Name (the heading's arrow); Atelier Lumière, first by
// the sort, deleted with the Delete key into the Recycle Bin; there Record >
// Restore puts it back: Clients lists it first again, not last.
TEST(Accept, S33RestoredRecordTakesItsPlaceBySort) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    const int32_t clients = RootNow.id;
    const int32_t name = acc::formFieldId("Clients", "Name");
    ASSERT_GT(name, 0);
    elSortByColumn(name, false);  // a click on the Name heading
    idle();
    std::vector<int32_t> sorted = storedRecords(clients);
    ASSERT_GE(sorted.size(), 3u);
    const int32_t atelier = sorted.front();
    ASSERT_EQ(storedValue(atelier, name), "Atelier Lumi\xe8re");

    ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows()));
    ASSERT_EQ(RecordNow.id, atelier);
    {
        acc::PathResponder path;
        acc::pressButton(path, QStringLiteral("Yes"));
        QTest::keyClick(&m.MainGrid, Qt::Key_Delete);
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    ASSERT_EQ(storedRecords(clients).size(), sorted.size() - 1) << "the client did not go to the Recycle Bin";

    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Recycle Bin")));
    ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows()));
    ASSERT_EQ(RecordNow.id, atelier);
    acc::prepareMenu(*m.mnuRecord);
    QAction* restore = acc::menuItem({QStringLiteral("Record"), QStringLiteral("Restore")});
    ASSERT_NE(restore, nullptr);
    restore->trigger();
    idle();

    EXPECT_EQ(storedRecords(clients), sorted) << "the restored client is not in its place by Name";
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    shot("s33-restored-by-sort");
    const std::vector<int32_t> rows = grListedRecordIds(m.MainGrid, false);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), atelier) << "the list shows the restored client elsewhere than first";
    EXPECT_FALSE(m.MainGrid.SortMarkKey().empty()) << "the Name arrow went";

    const std::string page = acc::helpPageText("folders.htm");
    EXPECT_NE(page.find("a restored record takes its place by that sort"), std::string::npos) << page;
}

// A timer every 5 seconds whose script shows a message: the user reads it
// for 7 seconds and presses OK; no message follows at once, Tools > Timers
// opens and switches the timer off, and no message comes after that.
TEST(Accept, S33TimerMessageLeavesTimeToStopIt) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    constexpr int32_t kTimerId = 950;
    TimerDef timer;
    timer.id = kTimerId;
    timer.name = "Break reminder";
    timer.enabled = -1;
    ParSet(timer.options, "per", "1");
    ParSet(timer.options, "per_sec", "5");
    timer.action = bbBuildActionLine("show", {"Time for a break", "Reminder", "", ""});
    const auto slot = static_cast<size_t>(TimerList.count);
    if (TimerList.items.size() <= slot) TimerList.items.resize(slot + 1);
    TimerList.items[slot] = timer;
    ++TimerList.count;
    const auto ours = [] () -> TimerDef* {
        for (int i = 0; i < TimerList.count && static_cast<size_t>(i) < TimerList.items.size(); ++i)
            if (TimerList.items[static_cast<size_t>(i)].id == kTimerId) return &TimerList.items[static_cast<size_t>(i)];
        return nullptr;
    };

    int messages = 0;
    acc::PathResponder path;
    path.expect("kzmMessageBox", [&](QWidget& box) {
        ++messages;
        shot("s33-timer-message");
        acc::settle(7000);  // the user reads it, longer than the timer's 5 seconds
        EXPECT_TRUE(pressCaption(box, QStringLiteral("OK"))) << "no OK";
    });
    bool switchedOff = false;
    path.expect("TimerForm", [&](QWidget& w) {
        auto& form = static_cast<TimerForm&>(w);
        idle();
        form.SetTimersList(kTimerId);
        idle();
        shot("s33-timer-dialog");
        if (form.EnabledCheck.Value() == 1) form.EnabledCheck.click();  // the user's click on the box
        idle();
        switchedOff = ours() && ours()->enabled == 0;
        acc::click(form.CancelButt);
    });
    m.activateWindow();
    ASSERT_TRUE(ACC_EVENTUALLY(messages == 1)) << "the timer showed no message";
    idle();
    // Back in the main window after OK: the user goes for the menu.
    acc::settle(1500);
    EXPECT_EQ(messages, 1);
    EXPECT_TRUE(path.unexpected.empty()) << "the message came back at once after OK";
    QAction* timers = acc::menuItem({QStringLiteral("Tools"), QString::fromStdString(txtGet(2170, 1))});
    ASSERT_NE(timers, nullptr);
    timers->trigger();
    idle();
    EXPECT_TRUE(switchedOff) << "Tools > Timers did not switch the timer off";
    acc::settle(6000);  // longer than the timer's 5 seconds
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(messages, 1);

    const std::string page = acc::helpPageText("scripts.htm");
    EXPECT_NE(page.find("the next run comes that many seconds after you press OK"), std::string::npos) << page;
}

// The Users group may not import (its ability unticked on the Abilities
// tab) and the database lets users change their own password (the Sign-in
// tab); User 1 of that group signs in with File > Switch user: the File
// menu offers no Import, offers Change my password..., and greys Share and
// Security and backup.
TEST(Accept, S33LimitedUserFileMenuFollowsTheRights) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    int32_t user = -1;
    for (size_t u = 0; u < UserList.items.size() && user < 0; ++u)
        if (UserList.items[u].login == "User 1") user = static_cast<int32_t>(u);
    ASSERT_GE(user, 0) << "the demo database has no User 1";
    const int32_t group = neGroupIndexById(UserList.items[static_cast<size_t>(user)].groupId);
    ASSERT_GE(group, 0);
    GroupRec& users = GroupList.items[static_cast<size_t>(group)];
    ASSERT_LT(users.access, kAccessFull) << "User 1's group has full rights";
    ParSet(users.props, "ability1", "0");  // Import, export and outside databases
    ParSet(Head.props, "login_allow_change_password", "1");
    neSaveHead(Head);

    acc::PathResponder login;
    login.expect("LoginForm", [](QWidget& window) {
        auto& f = static_cast<LoginForm&>(window);
        idle();
        f.UserCombo.SetText("User 1");
        f.OkButt.Press();
    });
    acc::AnswerEverything::current().clear();
    acc::prepareMenu(*m.mnuFile);
    m.mnuQuit.Item(0).trigger();
    idle();
    ASSERT_EQ(login.problems(), "");
    ASSERT_NE(neCurrentUser(), nullptr);
    ASSERT_EQ(neCurrentUser()->login, "User 1");

    acc::prepareMenu(*m.mnuFile);
    shot("s33-limited-user");
    EXPECT_FALSE(m.mnuImEx.Item(0).isVisible()) << "Import offered to a group that may not import";
    EXPECT_TRUE(m.mnuDBOpt.Item(0).isVisible());
    EXPECT_TRUE(m.mnuDBOpt.Item(0).isEnabled()) << "Change my password... greyed though the database allows it";
    EXPECT_EQ(acc::plainCaption(m.mnuDBOpt.Item(0).text()).toStdString(),
              acc::plainCaption(QString::fromStdString(txtGet(2561, 0))).toStdString());
    EXPECT_FALSE(m.mnuFile2.Item(4).isEnabled()) << "Share the database";
    EXPECT_FALSE(m.mnuDBOpt.Item(1).isEnabled()) << "Security and backup...";
    EXPECT_FALSE(m.mnuUpdate->isEnabled()) << "Update...";

    const std::string page = acc::helpPageText("users.htm");
    EXPECT_NE(page.find("The File menu takes the rights of whoever signs in at once"), std::string::npos) << page;
}

// Add > Special folder > Calendar asks which records the calendar shows; F1
// in that chooser opens Calendar folders, not the page of the pane that
// held the keyboard.
TEST(Accept, S33CalendarChooserHelpIsCalendarFolders) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    m.MainList.setFocus();
    idle();
    std::string page, top;
    acc::PathResponder path;
    path.expect("SelectFieldForm", [&](QWidget& w) {
        idle();
        w.activateWindow();
        acc::waitFor([&w] { return QApplication::activeWindow() == &w; });
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
        QTest::keyClick(target, Qt::Key_F1);
        if (ACC_EVENTUALLY(helpWindow() != nullptr)) {
            idle();
            QWidget* help = helpWindow();
            if (const HtmlView* view = help->findChild<HtmlView*>()) {
                page = QUrl(view->LocationUrl()).fileName().toStdString();
                // The heading the page is scrolled to stands at its top.
                top = view->cursorForPosition(QPoint(10, 10)).block().text().toStdString();
            }
            shot("s33-calendar-chooser-help");
            help->close();
            idle();
        }
        EXPECT_TRUE(pressCaption(w, QStringLiteral("Cancel")));
    });
    QAction* calendar = acc::menuItem({QStringLiteral("Add"), QStringLiteral("Special folder"), QStringLiteral("Calendar")});
    ASSERT_NE(calendar, nullptr);
    calendar->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(page, "folders.htm");
    EXPECT_EQ(top, "Calendar folders") << "F1 did not open Calendar folders";
}
