// The database properties window as a user meets it in the real main window
// on a copy of the demo database: a user added with a password in a new
// group whose ability 30 is cleared, then signed in as that user (no
// administrator, no tool bar editor, the users entry refused, only a hash
// in the file); and a button added to the main tool bar that the bar shows
// after the database is opened again; and the statistics page's work:
// the statistics collected, the database optimised (the old file kept as
// the backup, the database open again with the same folders) and the
// structure report written and handed to the desktop; and Check on a
// damaged copy, repaired for good after the database is opened again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "core/joboutcome.h"
#include "core/textroutines.h"
#include "core/partext.h"
#include "core/textable.h"
#include "dbadmin/dbcheckwin.h"
#include "dbadmin/dbprops.h"
#include "demowin_fixture.h"
#include "fake_services.h"
#include "mainwin/mainform.h"
#include "net/netlog.h"
#include "mainwin/toolbars.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/f2dll.h"
#include "persist/storelib.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/userpass.h"
#include "scriptwin/scriptform.h"
#include "sheets/mainsurface.h"
#include "startup/login.h"
#include "ui/dialogs.h"
#include "ui/timers.h"
#include "ui/urlopen.h"
#include "ui_harness.h"
#include "views/cmdinstall.h"
#include "views/dbcmds.h"
#include "views/viewstate.h"

namespace kzmtest {
namespace {

class DbPropsPathTest : public DemoWindowTest {};

// Unticks ability n of the group shown on the abilities page, as the user
// does: its category chosen, its row made current, Space.
void untickAbility(DBProps& w, int n) {
    const GridStore& m = w.FeaturesList.Model();
    for (int category = 0; category < w.AbilitiesList.ListCount(); ++category) {
        w.AbilitiesList.SetListIndex(category);
        for (int32_t r = 1; r <= m.DataRows(); ++r) {
            if (m.CellText(r, m.ColumnNumber("key")) != std::to_string(n)) continue;
            ASSERT_TRUE(w.FeaturesList.SetRow(r));
            QTest::keyClick(&w.FeaturesList, Qt::Key_Space);
            return;
        }
    }
    ADD_FAILURE() << "ability " << n << " is not listed";
}

TEST_F(DbPropsPathTest, AUserAddedHereSignsInWithoutAdministration) {
    copyDemo("dbusers");
    MainForm& m = start();
    // The fixture's model reset took the commands' login hook away.
    cmdInstallCommands();
    ASSERT_TRUE(neIsAdmin(false));
    const int32_t usersBefore = UserList.count;

    FakeInputBox inputs;
    inputs.answer("Clerk7pass");  // the new password
    inputs.answer("Clerk7pass");  // repeated
    ScriptedModals modals;
    modals.expect("DBProps", [&](QWidget& window) {
        auto& w = static_cast<DBProps&>(window);
        EXPECT_EQ(w.Tag, "1");
        w.uButt0.ChooseItem("grou");
        const int32_t groupId = GroupList.items[static_cast<size_t>(GroupList.count - 1)].id;
        w.gNameText.SetText("Clerks");
        w.gAccessCombo.SetListIndex(2);
        w.TabStrip1.SetSelectedKey("group");
        EXPECT_EQ(w.GroupCombo.ListIndex(), GroupList.count - 1);
        untickAbility(w, 30);
        EXPECT_EQ(ParGet(GroupList.items[static_cast<size_t>(GroupList.count - 1)].props, "ability30"), "0");
        w.TabStrip1.SetSelectedKey("users");
        w.uButt0.ChooseItem("user");
        EXPECT_EQ(UserList.items[static_cast<size_t>(UserList.count - 1)].groupId, groupId);
        w.uLogText.SetText("clerk");
        w.uButt2.Press();
        EXPECT_EQ(w.uPassText.Text(), "********");
        w.OkButt.Press();
    });
    m.mnuDBOpt.Item(0).trigger();
    modals.verifyAllConsumed();
    inputs.verifyAllConsumed();
    ASSERT_EQ(UserList.count, usersBefore + 1);

    // Switch user: the login dialog, answered as the new user.
    ScriptedModals login;
    login.expect("LoginForm", [](QWidget& window) {
        auto& f = static_cast<LoginForm&>(window);
        f.UserCombo.SetText("clerk");
        f.PassText.SetText("clerk7PASS");
        f.OkButt.Press();
    });
    cmdSwitchUser();
    login.verifyAllConsumed();
    ASSERT_FALSE(NoDatabaseOpen);
    ASSERT_NE(neCurrentUser(), nullptr);
    EXPECT_EQ(neCurrentUser()->login, "clerk");
    EXPECT_FALSE(neIsAdmin(false));
    EXPECT_TRUE(neIsPasswordHash(neCurrentUser()->password));

    // The tool bar editor stays closed (right 30); the users entry is not
    // offered to a non-administrator (it becomes the own-password entry,
    // disabled here), and the security entry is greyed with the
    // administrator message as its tip; the properties window reached
    // otherwise refuses with that message.
    EXPECT_FALSE(m.mnuDBOpt.Item(0).isEnabled());
    EXPECT_EQ(m.mnuDBOpt.Caption(0), txtGet(2561, 0));
    EXPECT_FALSE(m.mnuDBOpt.Item(1).isEnabled());
    EXPECT_EQ(m.mnuDBOpt.Item(1).toolTip().toStdString(), txtGet(2548, 0));
    ScriptedModals refused;
    refused.expectMessage(txtGet(2548, 0), vbOK);
    cmdEditToolbar(0, 0);
    cmdShowDbProperties(2);
    refused.verifyAllConsumed();
    EXPECT_EQ(dpWindow(), nullptr);

    // The file holds the hash, never the password.
    QFile file(db_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("clerk7pass"));
    EXPECT_FALSE(bytes.contains("Clerk7pass"));
}

TEST_F(DbPropsPathTest, AButtonAddedToTheMainToolBarShowsAfterAReopen) {
    copyDemo("dbtoolbar");
    MainForm& m = start();
    const int16_t before = UserToolbars[0].count;
    ASSERT_GE(before, 1);

    ScriptedModals modals;
    modals.expect("DBProps", [&](QWidget& window) {
        auto& w = static_cast<DBProps&>(window);
        EXPECT_EQ(w.Tag, "3");
        EXPECT_TRUE(w.TabStrip1.isHidden());
        ASSERT_TRUE(w.ubButt0.ChooseItem("1"));
        uiTimersAdvance(20);  // the add menu's entry runs after the menu
        w.ubbCapText.SetText("Hello there");
        w.OkButt.Press();
    });
    modals.expect("ScriptForm", [](QWidget& window) {
        auto& f = static_cast<ScriptForm&>(window);
        f.OkButt.Press();
    });
    m.mnuDesigner.Item(1).trigger();
    modals.verifyAllConsumed();
    ASSERT_EQ(Head.toolbar.count, before + 1);

    // Closed and opened again: the main tool bar shows the new button.
    m.CloseSoftware();
    ASSERT_TRUE(NoDatabaseOpen);
    resetPersistModel();
    MainForm& again = start();
    ASSERT_EQ(UserToolbars[0].count, before + 1);
    int added = -1;
    for (int i = 0; i < UserToolbars[0].count; ++i)
        if (UserToolbars[0].buttons[static_cast<size_t>(i)].caption == "Hello there") added = i;
    ASSERT_GE(added, 0);
    EXPECT_GT(ToolbarButtonPlace[0][static_cast<size_t>(added)].width, 0) << "the button is not drawn";
    (void)again;
}

// The main folder's record list read fresh from the file.
std::vector<int32_t> mainFolderList() {
    neClearFolderCache();
    FolderRec f;
    neLoadFolderRaw(3, f);
    return {f.recordIds.begin(), f.recordIds.begin() + f.recordCount};
}

TEST_F(DbPropsPathTest, StatisticsOptimisationAndStructureReport) {
    copyDemo("dbopt");
    MainForm& m = start();
    // An empty folder shown: its "no records" panel.
    ASSERT_GT(addEmptyFolder("New folder"), 0);
    const std::vector<int32_t> listBefore = mainFolderList();
    ASSERT_TRUE(openFolder("New folder"));
    const QString before = QFileInfo(db_).absolutePath();
    QString opened;
    uiSetUrlOpener([&opened](const QUrl& url) {
        opened = url.toLocalFile();
        return true;
    });
    QTemporaryDir out;
    const QString target = out.filePath("stat.html");
    std::string firstReport;

    ScriptedModals modals;
    modals.expect("DBProps", [&](QWidget& window) {
        auto& w = static_cast<DBProps&>(window);
        EXPECT_EQ(w.Tag, "2");
        ASSERT_TRUE(w.StatButt1.isEnabled());
        w.StatButt1.Press();
        firstReport = w.StatText.Text();
        EXPECT_EQ(firstReport.rfind(txtGet(433, 0) + ": ", 0), 0u) << firstReport;

        // Optimise: the closing message, then the statistics again.
        ASSERT_TRUE(w.StatButt2.isEnabled());
        EXPECT_EQ(w.StatButt2.Caption(), txtGet(430, 2));
        const QString caption = m.windowTitle();
        // The folder shown keeps its view: the empty folder its "no records"
        // panel (the purge re-reads every folder from the store).
        const int16_t view = RootNow.viewFlag;
        EXPECT_EQ(view, -1);
        modals.expectMessage(glMsgArg(txtGet(8114, 0), jobName(JobName::Optimisation)), vbOK);
        w.StatButt2.Press();
        EXPECT_EQ(m.windowTitle().toStdString(), caption.toStdString());
        EXPECT_EQ(RootNow.viewFlag, view);
        EXPECT_TRUE(m.RootsPic.isVisible());
        EXPECT_EQ(w.StatButt2.Caption(), txtGet(430, 2));
        EXPECT_FALSE(w.TabStrip1.isHidden());
        EXPECT_FALSE(w.OkButt.isHidden());
        EXPECT_FALSE(w.StatText.isHidden());
        EXPECT_EQ(w.StatText.Text().rfind(txtGet(433, 0) + ": ", 0), 0u);

        modals.expect(kSaveDialogObjectName, [&target](QWidget& d) {
            auto& dlg = static_cast<QFileDialog&>(d);
            dlg.selectFile(target);
            static_cast<QDialog&>(dlg).accept();
        });
        w.StatExportButt.Press();
        w.OkButt.Press();
    });
    m.mnuDBOpt.Item(1).trigger();
    modals.verifyAllConsumed();
    uiSetUrlOpener({});

    // The old file beside the database, which is open again at its path.
    const QStringList backups =
        QDir(before).entryList({QFileInfo(db_).completeBaseName() + " (before optimising *"}, QDir::Files);
    EXPECT_EQ(backups.size(), 1) << backups.join(", ").toStdString();
    EXPECT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(DbFile.open, -1);
    EXPECT_EQ(DbPath, db_);
    EXPECT_EQ(mainFolderList(), listBefore);

    // The structure report was written and handed to the desktop.
    EXPECT_EQ(opened, target);
    QFile report(target);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_TRUE(report.readAll().contains("<h1>Folders</h1>"));
}

// A record element in the main folder that no folder lists; its id.
int32_t makeOrphanRecord() {
    const StrovaneApi* api = strovaneApi();
    auto bytes = [](int32_t id) {
        Bytes b;
        b.i4(kTypeRecord).i4(id).i4(FormsTable[1].id).i4(3).i2(0);
        return b.b;
    };
    std::string b = bytes(0);
    int32_t n = static_cast<int32_t>(b.size());
    api->ffCreateElBegin();
    api->ffOutArr(b.data(), &n);
    int32_t id = 0;
    api->ffCreateElEnd(&id);
    b = bytes(id);
    api->ffUpdateElBegin();
    api->ffOutArr(b.data(), &n);
    api->ffUpdateElEnd(&id);
    return id;
}

bool elementStarts(int32_t id) {
    int32_t q = id, bs = 0, fb = 0, parent = 0, next = 0, ex = 0;
    strovaneApi()->ffProGetLayoutEl(&q, &bs, &fb, &parent, &next, &ex);
    return ex != 0 && parent == 0;
}

TEST_F(DbPropsPathTest, CheckRepairsADamagedCopyForGood) {
    constexpr int32_t kBadEntry = 99999999;
    copyDemo("dbcheck");
    MainForm& m = start();
    // The damage: a list entry beyond every id and a record nobody lists.
    const std::vector<int32_t> listBefore = mainFolderList();
    {
        FolderRec main;
        neLoadFolderRaw(3, main);
        main.recordIds.resize(static_cast<size_t>(main.recordCount));
        main.recordIds.push_back(kBadEntry);
        ++main.recordCount;
        neSaveFolder(3, main, true);
    }
    ASSERT_EQ(mainFolderList().back(), kBadEntry);
    const int32_t orphan = makeOrphanRecord();
    ASSERT_TRUE(elementStarts(orphan));

    std::string summary, ended;
    int icon = 0;
    ScriptedModals modals;
    modals.expect("DBProps", [&](QWidget& window) {
        auto& w = static_cast<DBProps&>(window);
        modals.expectMessage(txtGet(437, 1), vbOK);
        w.TabStrip1.SetSelectedKey("advanced");
        modals.expectMessage(txtGet(7550, 0), vbYes);
        // One window: the summary names the repairs; Close ends it.
        modals.expect("DbCheckForm", [&summary, &ended, &icon](QWidget& cw) {
            auto& form = static_cast<DbCheckForm&>(cw);
            summary = form.SummaryLab.Caption();
            ended = form.StageLab.Caption();
            icon = form.EndIcon();
            form.CloseButt.Press();
        });
        w.CheckButt.Press();
        EXPECT_NE(QApplication::focusWidget(), &w.CheckButt);
        w.OkButt.Press();
    });
    m.mnuDBOpt.Item(1).trigger();
    modals.verifyAllConsumed();
    // No element is damaged, but repairs were made: never "No damage found"
    // beside them.
    EXPECT_EQ(summary.find("No damage found"), std::string::npos) << summary;
    // The window's last words end through the one routine for a job's end:
    // the check is done, everything repaired, so no warning.
    EXPECT_EQ(ended, "The check is done.");
    EXPECT_EQ(icon, vbInformation);
    EXPECT_NE(summary.find("checked: none is damaged, but the folders' lists needed repairs."), std::string::npos)
        << summary;
    EXPECT_NE(summary.find("record " + std::to_string(orphan) + ", which no folder listed, was deleted"),
              std::string::npos)
        << summary;
    bool logged = false;
    for (const NetLogRow& l : netLogRows())
        if (l.type == "check" && l.desc == "Lost record with id=" + std::to_string(orphan) + " was deleted")
            logged = true;
    EXPECT_TRUE(logged);

    // Closed and opened again: the list is repaired, the orphan gone.
    m.CloseSoftware();
    ASSERT_TRUE(NoDatabaseOpen);
    resetPersistModel();
    start();
    EXPECT_EQ(mainFolderList(), listBefore);
    EXPECT_FALSE(elementStarts(orphan));
}

}  // namespace
}  // namespace kzmtest
