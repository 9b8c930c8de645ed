// Acceptance checks of the network wizards as a user reaches them from the
// File menu. "Connect to a shared database..." opens the client page with
// the address, port, login and password boxes; Cancel leaves the session
// local. "Share the database" opens the server page with this computer's
// addresses; Next, then Finish on a free port makes the program the server,
// and the File menu then offers to stop sharing. Each page's layout is checked as
// it opens. See docs/acceptance.md.
#include <QTcpServer>
#include <QTest>

#include <string>

#include <gtest/gtest.h>

#include "freeport.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "net/netshare.h"
#include "persist/nethooks.h"
#include "responder.h"
#include "wizards/netpages.h"
#include "wizards/wizform.h"

namespace {

using acc::idle;
using acc::shot;

using kzmtest::freeShareValue;

TEST(Accept, WizardNetConnectAndShareFromTheFileMenu) {
    MainForm& m = acc::mainWindow();
    ASSERT_EQ(neNetMode(), kNetLocal);
    std::string failures;

    acc::PathResponder connect({kWizardObjectName});
    connect.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wizard = static_cast<WizardForm&>(w);
        auto& page = *static_cast<NetClientPage*>(wizard.Page());
        idle();
        shot("wizard-net-client");
        EXPECT_TRUE(ACC_EVENTUALLY(page.NetCFrame.isVisible()));
        EXPECT_TRUE(ACC_EVENTUALLY(page.netCCombo[0].isVisible()));
        EXPECT_EQ(page.netCCombo[1].Text(), "6420");
        EXPECT_TRUE(ACC_EVENTUALLY(wizard.FinButt.isEnabled()));
        for (const std::string& f : acc::layoutFaults(wizard)) failures += "\nclient page: " + f;
        wizard.CancelButt.Press();
    });
    QAction* entry = acc::menuItem({QStringLiteral("File"), QStringLiteral("Connect to a shared database...")});
    ASSERT_NE(entry, nullptr);
    acc::prepareMenu(*m.mnuFile);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    idle();
    EXPECT_EQ(connect.problems(), "");
    EXPECT_EQ(neNetMode(), kNetLocal);

    const int32_t port = freeShareValue();
    ASSERT_NE(port, 0);
    acc::PathResponder share({kWizardObjectName});
    share.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wizard = static_cast<WizardForm&>(w);
        auto& page = *static_cast<NetServerPage*>(wizard.Page());
        idle();
        shot("wizard-net-server");
        EXPECT_FALSE(page.netSIPsLab[1].Caption().empty());
        EXPECT_TRUE(ACC_EVENTUALLY(!page.netSCheck[1].isVisible()));  // no monitor program is installed
        for (const std::string& f : acc::layoutFaults(wizard)) failures += "\nserver page: " + f;
        page.netSCheck[0].SetValue(0);
        page.netSPort.SetText(std::to_string(port));
        // Finish is on the second step, who may connect.
        wizard.NextButt.Press();
        idle();
        shot("wizard-net-server-access");
        for (const std::string& f : acc::layoutFaults(wizard)) failures += "\nserver page, second step: " + f;
        wizard.FinButt.Press();
    });
    entry = acc::menuItem({QStringLiteral("File"), QStringLiteral("Share the database")});
    ASSERT_NE(entry, nullptr);
    acc::prepareMenu(*m.mnuFile);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    idle();
    EXPECT_EQ(share.problems(), "");
    EXPECT_TRUE(failures.empty()) << failures;
    EXPECT_EQ(neNetMode(), kNetServer);
    acc::prepareMenu(*m.mnuFile);
    EXPECT_NE(acc::menuItem({QStringLiteral("File"), QStringLiteral("Stop sharing")}), nullptr);
    shot("wizard-net-shared");
    netStopShare();
    idle();
}

}  // namespace
