// The welcome wizard from the real main window on a copy of the demo
// database: File > Start page opens it; Finish on a recent database (or a
// double click on it) opens that database and hands over to the main
// window; the example choice opens the installed example database; the
// option "welcome_wizard" makes it the start page.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTest>

#include "core/partext.h"
#include "core/textable.h"
#include "demowin_fixture.h"
#include "dialogs/launchers.h"
#include "dialogs/options.h"
#include "dialogs/targets.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/model.h"
#include "startup/sequence.h"
#include "ui_harness.h"
#include "wizards/welcomepage.h"
#include "wizards/wizform.h"

namespace kzmtest {
namespace {

class WelcomeWizardDemoTest : public DemoWindowTest {
protected:
    void TearDown() override {
        wzUnloadForms();
        ActivateMainFlag = false;
        DemoWindowTest::TearDown();
    }
    // Opens the start page from the File menu; action works on it.
    void openStartPage(MainForm& m, const std::function<void(WizardForm&, WelcomePage&)>& action) {
        ScriptedModals modals;
        modals.expect(kWizardObjectName, [&](QWidget& w) {
            auto& f = static_cast<WizardForm&>(w);
            EXPECT_EQ(f.WizTypeI, kWelcomeWizard);
            action(f, *static_cast<WelcomePage*>(f.Page()));
            if (f.isVisible()) f.CancelButt.Press();
        });
        QAction& item = m.mnuFile2.Item(7);
        EXPECT_EQ(item.text().toStdString(), txtGet(1910, 0));
        EXPECT_TRUE(item.isVisible());
        EXPECT_TRUE(item.isEnabled());
        item.trigger();
        modals.verifyAllConsumed();
    }
};

// Finish, or a double click, on a recent database opens it and sets the
// main window to take over; the window hides.
TEST_F(WelcomeWizardDemoTest, ARecentDatabaseOpensFromTheStartPage) {
    copyDemo("welcome_a.zqd");
    const QString second = home_.copyDemo("welcome_b.zqd");
    const QString third = home_.copyDemo("welcome_c.zqd");
    MainForm& m = start();
    ProgramOptions.files.fill("-");
    ProgramOptions.files[0] = second.toStdString();
    ProgramOptions.files[1] = third.toStdString();
    for (const bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick);
        ActivateMainFlag = false;
        const QString target = doubleClick ? third : second;
        openStartPage(m, [&](WizardForm& f, WelcomePage& p) {
            EXPECT_EQ(p.choice(), kWelcomeRecent);
            if (doubleClick) {
                QTreeWidgetItem* row = p.WelcomeFiles.topLevelItem(2);
                ASSERT_NE(row, nullptr);
                const QPoint at = p.WelcomeFiles.visualItemRect(row).center();
                QTest::mousePress(p.WelcomeFiles.viewport(), Qt::LeftButton, {}, at);
                QTest::mouseRelease(p.WelcomeFiles.viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(p.WelcomeFiles.viewport(), Qt::LeftButton, {}, at);
            } else {
                EXPECT_EQ(p.WelcomeFiles.SelectedItem().Key(), "file0");
                f.FinButt.Press();
            }
            EXPECT_FALSE(f.isVisible());
        });
        EXPECT_FALSE(NoDatabaseOpen);
        EXPECT_EQ(QFileInfo(DbPath).fileName(), QFileInfo(target).fileName());
        EXPECT_TRUE(ActivateMainFlag);
    }
}

// The example choice opens the example database installed with the
// program.
TEST_F(WelcomeWizardDemoTest, TheExampleChoiceOpensTheExampleDatabase) {
    copyDemo("welcome_ex.zqd");
    MainForm& m = start();
    ProgramOptions.files.fill("-");
    openStartPage(m, [&](WizardForm& f, WelcomePage& p) {
        EXPECT_EQ(p.choice(), kWelcomeExample);
        f.FinButt.Press();
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(QFileInfo(DbPath).fileName(), QStringLiteral("example.zqd"));
    EXPECT_GT(Head.formCount, 0);
}

// The option "welcome_wizard" at "1" makes the start page the wizard;
// otherwise the Welcome window comes.
TEST_F(WelcomeWizardDemoTest, TheOptionChoosesTheFormOfTheStartPage) {
    copyDemo("welcome_opt.zqd");
    start();
    std::vector<std::string> welcomes;
    dialogTargets().showWelcome = [&](const std::string& mode) { welcomes.push_back(mode); };
    ParSet(OptionsText, "welcome_wizard", "1");
    {
        ScriptedModals modals;
        modals.expect(kWizardObjectName, [](QWidget& w) {
            auto& f = static_cast<WizardForm&>(w);
            EXPECT_EQ(f.WizTypeI, kWelcomeWizard);
            f.CancelButt.Press();
        });
        suShowWelcome("welcome");
        // Other modes are the Welcome window's whatever the option.
        suShowWelcome("new");
        modals.verifyAllConsumed();
    }
    ParSet(OptionsText, "welcome_wizard", "0");
    suShowWelcome("welcome");
    EXPECT_EQ(welcomes, (std::vector<std::string>{"new", "welcome"}));
    ParSet(OptionsText, "welcome_wizard", "");
}

}  // namespace
}  // namespace kzmtest
