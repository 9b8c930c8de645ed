// Acceptance check of the welcome wizard as a user reaches it: File >
// "Start page..." shows the four choices and the recent databases with the
// newest one chosen; Finish opens that database (a copy of the demo) and
// the main window takes over. The page's layout is checked as it opens.
// See docs/acceptance.md.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <string>

#include <gtest/gtest.h>

#include "dialogs/launchers.h"
#include "dialogs/options.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/model.h"
#include "responder.h"
#include "wizards/welcomepage.h"
#include "wizards/wizform.h"

namespace {

using acc::idle;
using acc::shot;

TEST(Accept, WizardWelcomeOpensARecentDatabase) {
    MainForm& m = acc::mainWindow();
    ASSERT_FALSE(NoDatabaseOpen);
    const QString first = DbPath;
    // A second database beside the open one, the newest recent file.
    const QString second = QFileInfo(first).dir().filePath(QStringLiteral("welcome-copy.zqd"));
    QFile::remove(second);
    ASSERT_TRUE(QFile::copy(first, second));
    QFile(second).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ProgramOptions.files.fill("-");
    ProgramOptions.files[0] = second.toStdString();
    ProgramOptions.files[1] = first.toStdString();
    std::string failures;

    acc::PathResponder start({kWizardObjectName});
    start.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wizard = static_cast<WizardForm&>(w);
        auto& page = *static_cast<WelcomePage*>(wizard.Page());
        idle();
        shot("wizard-welcome");
        EXPECT_TRUE(ACC_EVENTUALLY(page.WelcomeFrame.isVisible()));
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(ACC_EVENTUALLY(page.WelcomeOpt[i].isVisible())) << i;
        EXPECT_EQ(page.WelcomeFiles.ItemCount(), 3);
        EXPECT_TRUE(ACC_EVENTUALLY(page.ClearFilesLab.isVisible()));
        EXPECT_EQ(page.choice(), kWelcomeRecent);
        EXPECT_EQ(page.WelcomeFiles.SelectedItem().Key(), "file0");
        for (const std::string& f : acc::layoutFaults(wizard)) failures += "\nwelcome page: " + f;
        wizard.FinButt.Press();
        EXPECT_TRUE(ACC_EVENTUALLY(!wizard.isVisible()));
    });
    QAction* entry = acc::menuItem({QStringLiteral("File"), QStringLiteral("Start page...")});
    ASSERT_NE(entry, nullptr);
    acc::prepareMenu(*m.mnuFile);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    idle();
    EXPECT_EQ(start.problems(), "");
    EXPECT_TRUE(failures.empty()) << failures;
    EXPECT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(QFileInfo(DbPath).fileName(), QStringLiteral("welcome-copy.zqd"));
    EXPECT_FALSE(ActivateMainFlag);  // the main window took over and cleared it
    EXPECT_TRUE(m.isActiveWindow());
    shot("wizard-welcome-opened");
}

}  // namespace
