// Mail sending in the real main window on a copy of the demo database: a
// mail to a recipient the SMTP server refuses is queued; File > Database
// log... opens the network window, whose Mails tab shows the row; once the
// server accepts, Resend All delivers it and the tab is empty with its
// buttons disabled. A script's "special" "mapi_resend" resends the same way.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "actions/actionhooks.h"
#include "actions/dispatcher.h"
#include "core/mailhooks.h"
#include "core/partext.h"
#include "demowin_fixture.h"
#include "dialogs/options.h"
#include "mail/mailqueue.h"
#include "mail/smtp.h"
#include "mainwin/mainform.h"
#include "net/window/netform.h"
#include "persist/model.h"
#include "smtpfix.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

class MailSendingDemoTest : public DemoWindowTest {
protected:
    void TearDown() override {
        nwUnloadNetForm();
        smtpReset();
        mailQueueReset();
        OptionsText.clear();
        DemoWindowTest::TearDown();
    }
    // One mailing of one mail through the hooks, as an export run makes it.
    void mailOne(SmtpTestServer& server, const std::string& to, const std::string& attachment) {
        ASSERT_TRUE(mailHooks().smtpConnect(server.address(), kSmtpUser, kSmtpPassword, true));
        std::string settings;
    ParSet(settings, "mail_send_via", "2");
        ASSERT_TRUE(mailHooks().prepare(settings));
        OutgoingMail mail;
        mail.to = to;
        mail.toName = "Client";
        mail.subject = "Your order";
        mail.body = "Dear client,\r\nyour order is ready.";
        mail.from = "office@example.com";
        mail.attachments = {attachment};
        mailHooks().send(settings, mail);
        // The end of the mailing says that the refused mail waits.
        ScriptedModals modals;
        modals.expectMessage("1 mail could not be sent; it was kept under \"Mails not sent\"", vbOK);
        mailHooks().end(settings);
        modals.verifyAllConsumed();
    }
};

TEST_F(MailSendingDemoTest, ARefusedMailIsQueuedShownAndResent) {
    copyDemo("mail_send.zqd");
    MainForm& m = start();
    SmtpTestServer server;
    ASSERT_TRUE(server.start());
    ParSet(OptionsText, "ssl_ca_file", smtpTestCertificate().toStdString());
    QTemporaryDir dir;
    const QString attachment = dir.path() + "/order.txt";
    {
        QFile f(attachment);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("order 17\n");
    }
    server.refuse("refused@example.com");
    mailOne(server, "refused@example.com", attachment.toStdString());
    ASSERT_EQ(mailQueue().entries.size(), 1u);

    // File > Database log... opens the network window; its Mails tab.
    m.mnuDBOpt.Item(2).trigger();
    NetForm* f = nwNetFormIfMade();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isVisible());
    ASSERT_TRUE(f->TabStrip1.SetSelectedKey("mails"));
    QApplication::processEvents();
    EXPECT_TRUE(f->MailsFrame.isVisible());
    ListItem row = f->MailsList.Item("mail1");
    ASSERT_TRUE(row.Valid());
    EXPECT_EQ(row.Text(), server.address());
    EXPECT_EQ(row.SubItem(2), "refused@example.com");
    EXPECT_EQ(row.SubItem(3), "Your order");
    EXPECT_EQ(row.SubItem(4), "1");
    EXPECT_NE(row.SubItem(5).find("550"), std::string::npos) << row.SubItem(5);
    EXPECT_TRUE(f->ResendAllButt.isEnabled());

    server.acceptAll();
    f->ResendAllButt.Press();
    EXPECT_EQ(f->MailsList.ItemCount(), 0);
    for (CommandButton* b : {&f->ResendButt, &f->ResendAllButt, &f->RemoveButt}) EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(f->PWFrame.isVisible());
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0].to, std::vector<std::string>{"refused@example.com"});

    // A script's "special" "mapi_resend" resends the same way.
    server.refuse("refused@example.com");
    mailOne(server, "refused@example.com", attachment.toStdString());
    ASSERT_TRUE(f->MailsList.Item("mail2").Valid());
    server.acceptAll();
    VarFrame vars;
    ActionParams p{"mapi_resend", "", "", ""};
    bbExecAction("special", p, RecordNow, actionHooks().mainHost(), vars, 0, 0);
    EXPECT_EQ(f->MailsList.ItemCount(), 0);
    EXPECT_FALSE(f->RemoveButt.isEnabled());
    EXPECT_EQ(server.received().size(), 2u);
}

}  // namespace
}  // namespace kzmtest
