// Acceptance checks of what a user of limited access meets and of the
// login after File > Switch user: a user whose group may only read sees
// the folder commands greyed with the reason (the folder and the right it
// needs), and the commands reached by key refuse naming the folder shown.
// Each check runs in its own run of the program (CTest entries
// acceptance.s22_rights_*); see docs/acceptance.md.
#include <QAction>
#include <QLineEdit>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/textable.h"
#include "forms/formglobals.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"
#include "persist/access.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "records/recaccess.h"
#include "responder.h"
#include "startup/login.h"
#include "pagesteps.h"
#include "steps.h"
#include "views/notify.h"

namespace {

using acc::messagesSeen;
using acc::mainWindow;
using acc::idle;
using acc::shot;

// Clients shown, its first record on the form.
bool showClients() {
    MainForm& m = mainWindow();
    if (!acc::selectFolder(QStringLiteral("Clients"))) return false;
    idle();
    return acc::clickRow(m.MainGrid.Model().HeaderRows()) && RecordNow.id > 0;
}

}  // namespace

// A read-only user: Add a folder, Rename, Access rights, Properties and
// Clone the folder are greyed, each with a reason naming the folder (or the
// top level) and the right it needs; Save the record is greyed on the
// Record menu and Ctrl+S says why instead of "Record saved."; F2 and the
// Delete key on the tree refuse naming Clients, and Clients stays.
TEST(Accept, S22RightsReadOnlyUserFolderCommands) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(showClients());
    ASSERT_TRUE(acc::becomeUser1With(kAccessRead)) << "Clients is not read only for the user";
    const int32_t clients = RootNow.id;

    acc::prepareMenu(*m.mnuFolder);
    acc::prepareMenu(*m.mnuAdd);
    acc::prepareMenu(*m.mnuRecord);
    shot("s22-rights-folder-menu");
    struct Entry {
        const char* name;
        QAction* item;
        const char* names;  // what the reason must name
        const char* right;
    } entries[] = {
        {"Rename", &m.mnuRootAct.Item(1), "Clients", "change"},
        {"Access rights", &m.mnuRootAct.Item(2), "Clients", "full access"},
        {"Properties", &m.mnuRootAct.Item(4), "Clients", "full access"},
        {"Clone the folder", &m.mnuRootAct.Item(6), "top level", "change"},
        {"Add a folder", &m.mnuAddFolder.Item(0), "top level", "change"},
        // Every way to add one follows the same right.
        {"Special folder", &m.mnuAddFolder.Item(1), "top level", "change"},
        {"Add a folder with the wizard", &m.mnuAddFolder.Item(2), "top level", "change"},
        {"Save the record", m.mnuRecSave, "Clients", "read"},
    };
    std::string failures;
    for (const Entry& e : entries) {
        const std::string tip = e.item->toolTip().toStdString();
        if (e.item->isEnabled()) failures += std::string("\n") + e.name + " is offered";
        else if (tip.find(e.names) == std::string::npos || tip.find(e.right) == std::string::npos)
            failures += std::string("\n") + e.name + " is greyed with \"" + tip + "\"";
    }
    EXPECT_TRUE(failures.empty()) << failures;
    // The menu closed, Ctrl+S still answers: it says why.
    for (QMenu* menu : {m.mnuFolder, m.mnuAdd, m.mnuRecord}) emit menu->aboutToHide();
    StatusNow.Message.clear();
    m.MainGrid.setFocus();
    QTest::keyClick(&m, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ACC_EVENTUALLY(StatusNow.Message.find("Clients") != std::string::npos)) << StatusNow.Message;
    EXPECT_NE(StatusNow.Message, txtGet(9731, 1));

    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_Delete}) {
        answers.clear();
        m.MainList.setFocus();
        QTest::keyClick(&m.MainList, key);
        idle();
        shot(key == Qt::Key_F2 ? "s22-rights-f2" : "s22-rights-delete");
        const std::vector<std::string> told = messagesSeen();
        const char* what = key == Qt::Key_F2 ? "F2" : "Delete";
        std::string all;
        for (const acc::ModalSeen& seen : answers.seen) all += "\n" + acc::describe(seen);
        ASSERT_FALSE(told.empty()) << what << " said nothing; seen:" << all;
        EXPECT_NE(told.front().find("Clients"), std::string::npos) << what << ": " << told.front();
        EXPECT_EQ(told.front().find("folder Recycle Bin"), std::string::npos) << what << ": " << told.front();
        EXPECT_EQ(told.front().find("records"), std::string::npos) << what << ": " << told.front();
    }
    EXPECT_EQ(RootNow.id, clients);
    FolderRec folder;
    neLoadFolderRaw(clients, folder);
    EXPECT_NE(folder.parentId, Head.recycleBinId) << "Clients was moved into the Recycle Bin";
    EXPECT_EQ(folder.name, "Clients");
}

// File > Switch user as the first user, who opened the database without
// signing in, with a notification on screen: the panel closes with the
// database; the sign-in window's empty User box has the cursor and a hint
// of what to type; "User 1" typed there signs in. The help says that a
// name offered is selected in the User box, with the cursor there.
TEST(Accept, S22RightsSwitchUserSignIn) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    frNotify("A reminder for the team", "", "", "", true);
    frShowNotifyPanel();
    ASSERT_TRUE(ACC_EVENTUALLY(m.NotifyPic.isVisible())) << "no notification shown";

    bool panelShown = true, focusInUser = false;
    QString hint, offered;
    acc::PathResponder login;
    login.expect("LoginForm", [&](QWidget& window) {
        auto& f = static_cast<LoginForm&>(window);
        idle();
        shot("s22-switch-user-login");
        panelShown = m.NotifyPic.isVisible();
        offered = QString::fromStdString(f.UserCombo.Text());
        QWidget* focus = QApplication::focusWidget();
        focusInUser = focus && (focus == &f.UserCombo || f.UserCombo.isAncestorOf(focus));
        if (f.UserCombo.lineEdit()) hint = f.UserCombo.lineEdit()->placeholderText();
        f.UserCombo.SetText("User 1");
        f.OkButt.Press();
    });
    acc::AnswerEverything::current().clear();
    acc::prepareMenu(*m.mnuFile);
    m.mnuQuit.Item(0).trigger();
    idle();
    std::string told;
    for (const std::string& t : messagesSeen()) told += "\n" + t;
    EXPECT_EQ(login.problems(), "") << told;
    EXPECT_FALSE(panelShown) << "the notification panel stayed over the closed database";
    EXPECT_TRUE(offered.isEmpty()) << offered.toStdString();
    EXPECT_TRUE(focusInUser) << "the cursor is not in the User box";
    EXPECT_FALSE(hint.isEmpty()) << "the empty User box gives no hint";
    ASSERT_NE(neCurrentUser(), nullptr);
    EXPECT_EQ(neCurrentUser()->login, "User 1");

    const std::string page = acc::helpPageText("users.htm");
    EXPECT_NE(page.find("offers the name last signed in with through it in the User box, selected, with the cursor there"),
              std::string::npos)
        << page;
}
