// The welcome wizard's page through the launcher and its real widgets: the
// recent list and the clear link, the layout without the right to make
// databases, and the choices' Finish: a cancelled browse, a failed network
// entry and a refused new database keep the page; a new database made
// closes it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "core/paths.h"
#include "core/textable.h"
#include "dialogs/launchers.h"
#include "dialogs/options.h"
#include "dialogs/rights.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/openfront.h"
#include "testpaths.h"
#include "ui/dialogs.h"
#include "ui_harness.h"
#include "wizards/install.h"
#include "wizards/welcomepage.h"
#include "wizards/wizform.h"

namespace {

class WelcomeWizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool loaded =
            txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false);
        ASSERT_TRUE(loaded);
        savedOptions = ProgramOptions;
        savedRights = RightsEnabled;
        suInitRights();
        ActivateMainFlag = false;
        ProgramOptions.files.fill("-");
        wzInstallWizards();
        frontHooks().openFileDialog = [this](const std::string&, const std::string&) {
            ++browses;
            return QStringLiteral("cancel");
        };
    }
    void TearDown() override {
        modals.verifyAllConsumed();
        box.verifyAllConsumed();
        wzUnloadForms();
        wzWelcomeHooksReset();
        frontHooksReset();
        dialogTargetsReset();
        ProgramOptions = savedOptions;
        RightsEnabled = savedRights;
        ActivateMainFlag = false;
    }
    static WelcomePage& page(WizardForm& f) { return *static_cast<WelcomePage*>(f.Page()); }
    static std::vector<std::string> entries(WelcomePage& p) {
        std::vector<std::string> out;
        for (int i = 1; i <= p.WelcomeFiles.ItemCount(); ++i) {
            const ListItem item = p.WelcomeFiles.ItemAt(i);
            out.push_back(item.Key() + " " + item.Text() + " " + item.SmallIcon());
        }
        return out;
    }
    // Opens the page, runs the action on it and cancels it when the action
    // left it open.
    void onPage(const std::function<void(WizardForm&, WelcomePage&)>& action) {
        modals.expect(kWizardObjectName, [&](QWidget& w) {
            auto& f = static_cast<WizardForm&>(w);
            action(f, page(f));
            if (f.isVisible()) f.CancelButt.Press();
        });
        suShowWizard(kWelcomeWizard, "", "");
    }

    kzmtest::ScriptedModals modals;
    kzmtest::FakeMessageBox box;
    ProgramOptionsRec savedOptions;
    std::array<uint8_t, kRightsEnabledCount> savedRights{};
    int browses = 0;
};

// The list: the browse entry first, then the slots up to the first "-"
// (later slots are not shown), paths shortened; with no recent file the
// example database is chosen and the clear link hidden.
TEST_F(WelcomeWizardTest, TheRecentListStopsAtTheFirstEmptySlot) {
    const std::string browse = "file-1 " + txtGet(1941, 0) + " open";
    const std::string longPath = "/home/anna/documents/projects/2026/customers/all of them.zqd";
    struct Case {
        const char* name;
        std::vector<std::string> recent;
        std::vector<std::string> shown;
        int choice;
    };
    for (const Case& c : std::vector<Case>{
             {"no recent file", {}, {browse}, kWelcomeExample},
             {"a dash in slot 5",
              {"/a/0.zqd", "/a/1.zqd", "/a/2.zqd", "/a/3.zqd", "/a/4.zqd", "-", "/a/6.zqd"},
              {browse, "file0 /a/0.zqd filekzm", "file1 /a/1.zqd filekzm", "file2 /a/2.zqd filekzm",
               "file3 /a/3.zqd filekzm", "file4 /a/4.zqd filekzm"},
              kWelcomeRecent},
             {"a long path and a server",
              {longPath, "db.example::6420"},
              {browse, "file0 " + glShortPathText(longPath, 45) + " filekzm", "file1 " + glShortPathText("db.example::6420", 45) + " filekzm"},
              kWelcomeRecent},
         }) {
        SCOPED_TRACE(c.name);
        ProgramOptions.files.fill("-");
        for (size_t i = 0; i < c.recent.size(); ++i) ProgramOptions.files[i] = c.recent[i];
        onPage([&](WizardForm& f, WelcomePage& p) {
            EXPECT_EQ(entries(p), c.shown);
            EXPECT_EQ(p.ClearFilesLab.isVisible(), c.shown.size() > 1);
            EXPECT_EQ(p.ClearFilesLab.Caption(), txtGet(2965, 0));
            EXPECT_EQ(p.choice(), c.choice);
            // With recent databases the newest one is the entry chosen.
            EXPECT_EQ(p.WelcomeFiles.SelectedItem().Key(), c.shown.size() > 1 ? "file0" : "");
            EXPECT_EQ(f.windowTitle().toStdString(), AppTitle);
            for (int i = 0; i < 4; ++i) EXPECT_TRUE(p.WelcomeOpt[i].isVisible()) << i;
            // The link sits on the list's top edge.
            if (c.shown.size() > 1) EXPECT_EQ(p.ClearFilesLab.Top() + p.ClearFilesLab.Height(), p.WelcomeFiles.Top());
        });
        EXPECT_LE(glShortPathText(longPath, 45).size(), 45u);
    }
}

// Without the right to make databases: only the network and recent
// choices, moved into the places of the hidden ones, above a taller list
// whose bottom stays; the recent choice is selected.
TEST_F(WelcomeWizardTest, WithoutTheRightOnlyNetworkAndRecentAboveATallerList) {
    ProgramOptions.files[0] = "/a/0.zqd";
    int top[4] = {}, listTop = 0, listBottom = 0;
    onPage([&](WizardForm&, WelcomePage& p) {
        for (int i = 0; i < 4; ++i) top[i] = p.WelcomeOpt[i].Top();
        listTop = p.WelcomeFiles.Top();
        listBottom = listTop + p.WelcomeFiles.Height();
    });
    RightsEnabled[15] = 0;
    onPage([&](WizardForm&, WelcomePage& p) {
        EXPECT_FALSE(p.WelcomeOpt[kWelcomeNew].isVisible());
        EXPECT_FALSE(p.WelcomeOpt[kWelcomeExample].isVisible());
        EXPECT_TRUE(p.WelcomeOpt[kWelcomeRecent].isVisible());
        EXPECT_TRUE(p.WelcomeOpt[kWelcomeNetwork].isVisible());
        EXPECT_EQ(p.WelcomeOpt[kWelcomeNetwork].Top(), top[kWelcomeNew]);
        EXPECT_EQ(p.WelcomeOpt[kWelcomeRecent].Top(), top[kWelcomeExample]);
        EXPECT_EQ(p.WelcomeFiles.Top(), top[kWelcomeNetwork]);
        EXPECT_EQ(p.WelcomeFiles.Top() + p.WelcomeFiles.Height(), listBottom);
        EXPECT_GT(p.WelcomeFiles.Height(), listBottom - listTop);
        EXPECT_EQ(p.choice(), kWelcomeRecent);
        // The labels above the list stay clear of the recent choice.
        EXPECT_GE(p.ClearFilesLab.Top(), p.WelcomeOpt[kWelcomeRecent].Top() + p.WelcomeOpt[kWelcomeRecent].Height());
    });
    // The next opening with the right lays the page out as before.
    RightsEnabled[15] = 1;
    onPage([&](WizardForm&, WelcomePage& p) {
        EXPECT_TRUE(p.WelcomeOpt[kWelcomeNew].isVisible());
        EXPECT_EQ(p.WelcomeOpt[kWelcomeRecent].Top(), top[kWelcomeRecent]);
        EXPECT_EQ(p.WelcomeFiles.Top(), listTop);
    });
}

// The clear link asks; No and Cancel leave the list, Yes empties it.
TEST_F(WelcomeWizardTest, ClearingAsksAndOnlyYesEmptiesTheList) {
    ProgramOptions.files[0] = "/a/0.zqd";
    ProgramOptions.files[1] = "/a/1.zqd";
    onPage([&](WizardForm&, WelcomePage& p) {
        for (int answer : {vbNo, vbCancel}) {
            box.expect(txtGet(2965, 1), answer);
            QTest::mouseClick(&p.ClearFilesLab, Qt::LeftButton);
            EXPECT_EQ(p.WelcomeFiles.ItemCount(), 3) << answer;
            EXPECT_TRUE(p.ClearFilesLab.isVisible());
        }
        box.expect(txtGet(2965, 1), vbYes);
        QTest::mouseClick(&p.ClearFilesLab, Qt::LeftButton);
        EXPECT_EQ(p.WelcomeFiles.ItemCount(), 1);
        EXPECT_FALSE(p.ClearFilesLab.isVisible());
        EXPECT_EQ(p.choice(), kWelcomeExample);
    });
    EXPECT_EQ(ProgramOptions.files[0], "-");
    EXPECT_EQ(ProgramOptions.files[1], "-");
}

// Finish keeps the page open whenever nothing was opened: the browse entry
// with the file dialog cancelled, a server that does not answer, the
// recent choice with no entry selected; the example database that cannot
// be opened.
TEST_F(WelcomeWizardTest, FinishWithoutAnOpenedDatabaseKeepsThePage) {
    ProgramOptions.files[0] = "127.0.0.1::1";
    onPage([&](WizardForm& f, WelcomePage& p) {
        // The browse entry: the file dialog, cancelled.
        p.WelcomeOpt[kWelcomeRecent].SetValue(true);
        p.WelcomeFiles.SetSelectedItem(p.WelcomeFiles.Item("file-1"));
        f.FinButt.Press();
        EXPECT_EQ(browses, 1);
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.isEnabled());
        // The network entry: no connection is made.
        p.WelcomeFiles.SetSelectedItem(p.WelcomeFiles.Item("file0"));
        f.FinButt.Press();
        EXPECT_TRUE(f.isVisible());
        // No entry selected: nothing happens.
        p.WelcomeFiles.SetSelectedItem({});
        f.FinButt.Press();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(browses, 1);
        EXPECT_FALSE(ActivateMainFlag);
    });
}

// A double click on an entry or Enter in the list presses Finish at once.
TEST_F(WelcomeWizardTest, ADoubleClickOrEnterOnTheListPressesFinish) {
    ProgramOptions.files[0] = "/a/0.zqd";
    onPage([&](WizardForm& f, WelcomePage& p) {
        p.WelcomeOpt[kWelcomeRecent].SetValue(true);
        p.WelcomeFiles.SetSelectedItem(p.WelcomeFiles.Item("file-1"));
        const QPoint at = p.WelcomeFiles.visualItemRect(p.WelcomeFiles.topLevelItem(0)).center();
        QTest::mouseDClick(p.WelcomeFiles.viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(browses, 1);
        QTest::keyClick(&p.WelcomeFiles, Qt::Key_Return);
        EXPECT_EQ(browses, 2);
        EXPECT_TRUE(f.isVisible());
    });
}

// The new-database choice answers what the Welcome window made: refused,
// the page stays; made, it closes and the main window takes over.
TEST_F(WelcomeWizardTest, ANewDatabaseClosesThePageOnlyWhenOneWasMade) {
    for (const bool made : {false, true}) {
        SCOPED_TRACE(made);
        std::vector<std::string> modes;
        dialogTargets().showWelcome = [&](const std::string& mode) {
            modes.push_back(mode);
            if (!made) return;
            NoDatabaseOpen = false;
            DbPath = QStringLiteral("/d/made.zqd");
        };
        bool visibleAfter = true;
        onPage([&](WizardForm& f, WelcomePage& p) {
            p.WelcomeOpt[kWelcomeNew].SetValue(true);
            f.FinButt.Press();
            visibleAfter = f.isVisible();
        });
        EXPECT_EQ(modes, std::vector<std::string>{"new"});
        EXPECT_EQ(visibleAfter, !made);
        EXPECT_EQ(ActivateMainFlag, made);
        NoDatabaseOpen = true;
        DbPath.clear();
    }
}

}  // namespace
