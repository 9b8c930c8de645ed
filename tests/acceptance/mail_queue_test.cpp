// Acceptance check of the failed-mail queue as a user meets it: a mail to a
// recipient the SMTP server refuses fails on the SMTP route and is queued;
// File > Database log... opens the network window, whose Mails tab shows
// the row with its server, recipient, subject, attachment count and
// failure; once the server accepts, a click on Resend All delivers the mail,
// the row goes and the three buttons are disabled. See docs/acceptance.md.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "core/mailhooks.h"
#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/options.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "net/window/netform.h"
#include "smtpfix.h"

namespace {

using acc::idle;
using acc::shot;

TEST(Accept, FailedMailQueuedAndResent) {
    acc::mainWindow();
    kzmtest::SmtpTestServer server;
    ASSERT_TRUE(server.start());
    server.refuse("refused@example.com");
    ParSet(OptionsText, "ssl_ca_file", kzmtest::smtpTestCertificate().toStdString());
    QTemporaryDir dir;
    const QString attachment = dir.path() + "/order.txt";
    {
        QFile f(attachment);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("order 17\n");
    }

    // One mailing of one mail on the SMTP route, as an export run makes it.
    ASSERT_TRUE(mailHooks().smtpConnect(server.address(), kzmtest::kSmtpUser, kzmtest::kSmtpPassword, true));
    std::string settings;
    ParSet(settings, "mail_send_via", "2");
    ASSERT_TRUE(mailHooks().prepare(settings));
    OutgoingMail mail;
    mail.to = "refused@example.com";
    mail.subject = "Your order";
    mail.body = "Your order is ready.";
    mail.from = "office@example.com";
    mail.attachments = {attachment.toStdString()};
    mailHooks().send(settings, mail);
    mailHooks().end(settings);

    // File > Database log... opens the network window; the Mails tab.
    QAction* item = acc::menuItem({QStringLiteral("File"), QString::fromStdString(txtGet(2120, 1))});
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    idle();
    NetForm* f = nwNetFormIfMade();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isVisible());
    f->TabStrip1.SetSelectedKey("mails");
    idle();
    shot("mailqueue-failed");
    const auto faults = acc::layoutFaults(*f);
    EXPECT_TRUE(faults.empty()) << acc::describeFaults("network window, Mails tab", faults);
    ListItem row = f->MailsList.Item("mail1");
    ASSERT_TRUE(row.Valid());
    EXPECT_EQ(row.Text(), server.address());
    EXPECT_EQ(row.SubItem(2), "refused@example.com");
    EXPECT_EQ(row.SubItem(3), "Your order");
    EXPECT_EQ(row.SubItem(4), "1");
    EXPECT_NE(row.SubItem(5).find("550"), std::string::npos) << row.SubItem(5);
    ASSERT_TRUE(ACC_EVENTUALLY(f->ResendAllButt.isEnabled()));

    // The server accepts now: Resend All delivers the mail.
    server.acceptAll();
    QTest::mouseClick(&f->ResendAllButt, Qt::LeftButton);
    idle();
    shot("mailqueue-resent");
    EXPECT_EQ(f->MailsList.ItemCount(), 0);
    for (CommandButton* b : {&f->ResendButt, &f->ResendAllButt, &f->RemoveButt}) EXPECT_FALSE(b->isEnabled());
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0].to, std::vector<std::string>{"refused@example.com"});
    QTest::mouseClick(&f->CancelButt, Qt::LeftButton);
}

}  // namespace
