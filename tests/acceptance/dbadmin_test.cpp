// Acceptance checks of the database properties window as a user meets it:
// File > Users and groups... adds a group without ability 30 and a user in
// it with a password; File > Switch user signs in as that user, who is no
// administrator: the tool bar editor stays closed, the users entry is
// refused, and the file holds no password in clear. Tools > Edit the
// toolbar... adds a button to the main tool bar, which shows it at once
// and again after the database is closed and opened from the recent files.
// See docs/acceptance.md.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "dbadmin/dbprops.h"
#include "dialogs/inputdlg.h"
#include "core/textable.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "mainwin/toolbars.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/model.h"
#include "persist/userpass.h"
#include "responder.h"
#include "scriptwin/scriptform.h"
#include "startup/login.h"
#include "views/dbcmds.h"
#include "views/viewstate.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

void answerInput(QWidget& w, const char* text) {
    auto& f = static_cast<InputForm&>(w);
    f.Text1.SetText(text);
    f.OkButt.Press();
}

// Unticks ability n of the group shown on the abilities page.
bool untickAbility(DBProps& w, int n) {
    const GridStore& m = w.FeaturesList.Model();
    for (int category = 0; category < w.AbilitiesList.ListCount(); ++category) {
        w.AbilitiesList.SetListIndex(category);
        for (int32_t r = 1; r <= m.DataRows(); ++r) {
            if (m.CellText(r, m.ColumnNumber("key")) != std::to_string(n)) continue;
            if (!w.FeaturesList.SetRow(r)) return false;
            QTest::keyClick(&w.FeaturesList, Qt::Key_Space);
            return true;
        }
    }
    return false;
}

TEST(Accept, DbAdminUsers) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(neIsAdmin(false));
    std::string failures;

    acc::PathResponder path({"DBProps"});
    path.expect("DBProps", [&](QWidget& window) {
        auto& w = static_cast<DBProps&>(window);
        idle();
        shot("dbadmin-users");
        for (const char* tab : {"login", "group", "users"}) {
            w.TabStrip1.SetSelectedKey(tab);
            idle();
            shot(std::string("dbadmin-") + tab);
            for (const std::string& f : acc::layoutFaults(w)) failures += "\n" + std::string(tab) + ": " + f;
        }
        w.uButt0.ChooseItem("grou");
        w.gNameText.SetText("Clerks");
        w.TabStrip1.SetSelectedKey("group");
        if (!untickAbility(w, 30)) failures += "\nability 30 is not listed on the group page";
        shot("dbadmin-clerks-abilities");
        w.TabStrip1.SetSelectedKey("users");
        w.uButt0.ChooseItem("user");
        w.uLogText.SetText("clerk");
        w.uButt2.Press();
        idle();
        shot("dbadmin-clerk");
        if (w.uPassText.Text() != "********") failures += "\nthe password box does not show the mask";
        for (const std::string& f : acc::layoutFaults(w)) failures += "\nuser shown: " + f;
        w.OkButt.Press();
    });
    path.expect("InputForm", [](QWidget& w) { answerInput(w, "Clerk7pass"); });
    path.expect("InputForm", [](QWidget& w) { answerInput(w, "Clerk7pass"); });
    acc::prepareMenu(*m.mnuFile);
    ASSERT_TRUE(ACC_EVENTUALLY(m.mnuDBOpt.Item(0).isEnabled())) << "File > Users and groups... is disabled";
    m.mnuDBOpt.Item(0).trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(failures.empty()) << failures;

    // Switch user, signing in as the clerk.
    acc::PathResponder login;
    login.expect("LoginForm", [](QWidget& window) {
        auto& f = static_cast<LoginForm&>(window);
        f.UserCombo.SetText("clerk");
        f.PassText.SetText("clerk7pass");
        shot("dbadmin-login");
        f.OkButt.Press();
    });
    acc::prepareMenu(*m.mnuFile);
    m.mnuQuit.Item(0).trigger();
    idle();
    EXPECT_EQ(login.problems(), "");
    ASSERT_FALSE(NoDatabaseOpen);
    ASSERT_NE(neCurrentUser(), nullptr);
    EXPECT_EQ(neCurrentUser()->login, "clerk");
    EXPECT_FALSE(neIsAdmin(false)) << "the clerk is an administrator";
    shot("dbadmin-as-clerk");

    // The tool bar editor and the users window stay closed.
    acc::AnswerEverything::current().clear();
    cmdEditToolbar(0, 0);
    acc::prepareMenu(*m.mnuFile);
    EXPECT_FALSE(m.mnuDBOpt.Item(0).isEnabled() && m.mnuDBOpt.Caption(0) == txtGet(2560, 0))
        << "File offers the users window to the clerk";
    // Security and backup is greyed for the clerk, its tip saying why, and
    // opens nothing.
    EXPECT_FALSE(m.mnuDBOpt.Item(1).isEnabled()) << "File offers Security and backup to the clerk";
    EXPECT_EQ(m.mnuDBOpt.Item(1).toolTip().toStdString(), txtGet(2548, 0));
    m.mnuDBOpt.Item(1).trigger();
    idle();
    EXPECT_EQ(dpWindow(), nullptr) << "the properties window opened for the clerk";

    QFile file(QString::fromStdString(Head.dbPath));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << Head.dbPath;
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("clerk7pass")) << "the file holds the password";
    EXPECT_TRUE(neIsPasswordHash(neCurrentUser()->password));
}

TEST(Accept, DbAdminToolbar) {
    MainForm& m = mainWindow();
    const int16_t before = UserToolbars[0].count;
    std::string failures;

    acc::PathResponder path({"DBProps"});
    path.expect("DBProps", [&](QWidget& window) {
        auto& w = static_cast<DBProps&>(window);
        idle();
        shot("dbadmin-toolbar");
        for (const std::string& f : acc::layoutFaults(w)) failures += "\nopened: " + f;
        w.ubButt0.ChooseItem("1");
        idle();
        w.ubbCapText.SetText("Hello there");
        idle();
        shot("dbadmin-toolbar-added");
        for (const std::string& f : acc::layoutFaults(w)) failures += "\nbutton added: " + f;
        w.OkButt.Press();
    });
    path.expect("ScriptForm", [](QWidget& window) { static_cast<ScriptForm&>(window).OkButt.Press(); });
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Edit the toolbar...")});
    ASSERT_NE(entry, nullptr) << "the Tools menu has no \"Edit the toolbar...\"";
    acc::prepareMenu(*m.mnuMod);
    ASSERT_TRUE(entry->isEnabled()) << "\"Edit the toolbar...\" is disabled";
    entry->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(failures.empty()) << failures;
    ASSERT_EQ(Head.toolbar.count, before + 1);
    shot("dbadmin-toolbar-main");

    // The main tool bar's buttons are drawn on its strip: the new one has a
    // place there.
    auto shown = [] {
        for (int i = 0; i < UserToolbars[0].count; ++i)
            if (UserToolbars[0].buttons[static_cast<size_t>(i)].caption == "Hello there")
                return ToolbarButtonPlace[0][static_cast<size_t>(i)].width > 0;
        return false;
    };
    EXPECT_TRUE(shown()) << "the main tool bar does not show the new button";

    // Closed and opened again from the recent files.
    m.mnuQuit.Item(1).trigger();
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(NoDatabaseOpen));
    acc::prepareMenu(*m.mnuFile);
    m.mnuRecent.Item(0).trigger();
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(!(NoDatabaseOpen)));
    shot("dbadmin-toolbar-reopened");
    EXPECT_EQ(UserToolbars[0].count, before + 1);
    EXPECT_TRUE(shown()) << "after reopening the main tool bar does not show the new button";
}

}  // namespace
