// The failed-mail queue and the resend against the aiosmtpd server: ids and
// keys, removing, which rows a resend takes, one connection per run of rows
// of one server, the busy flag refusing a second request with a beep.
#include <QByteArray>

#include <gtest/gtest.h>

#include <iostream>

#include "core/partext.h"
#include "core/waitservice.h"
#include "dialogs/options.h"
#include "fake_services.h"
#include "mail/mailqueue.h"
#include "mail/smtp.h"
#include "net/netmails.h"
#include "smtpfix.h"

namespace kzmtest {
namespace {

// A wait that runs a request the first time a transfer waits (a user's
// click while a resend runs).
class ClickDuringWait final : public WaitService {
public:
    explicit ClickDuringWait(std::function<void()> click) : click_(std::move(click)) { setWaitService(this); }
    ~ClickDuringWait() override { setWaitService(nullptr); }
    void wait(int) override {
        if (!click_) return;
        auto click = std::move(click_);
        click_ = nullptr;
        click();
    }

private:
    std::function<void()> click_;
};

class MailQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        OptionsText.clear();
        ParSet(OptionsText, "ssl_ca_file", smtpTestCertificate().toStdString());
        smtpTimeouts() = SmtpTimeouts{5, 20};
        mailQueueReset();
        smtpReset();
        mailQueueHooks().beep = [this] { ++beeps_; };
        netMailEvents().busy = [this](bool busy) { busyEvents_.push_back(busy); };
    }
    void TearDown() override {
        for (const auto& line : log_.lines())
            EXPECT_EQ(line.text.find(kSmtpPassword), std::string::npos) << line.text;
        if (HasFailure())
            for (const auto& line : log_.lines()) std::cerr << line.category << ": " << line.text << "\n";
        mailQueueHooks() = MailQueueHooks{};
        netMailEvents() = NetMailEvents{};
        smtpReset();
        mailQueueReset();
        OptionsText.clear();
        smtpTimeouts() = SmtpTimeouts{};
    }
    // Queues a mail to to for server (a live one's address, or any text).
    static void queue(const std::string& server, const std::string& to, const std::string& error = "Not connected") {
        mailQueueAdd(server, kSmtpUser, kSmtpPassword, "Body", "Subject " + to, "office@example.com", to, "", "", true,
                     {}, error);
    }
    static std::vector<std::string> keys() {
        std::vector<std::string> out;
        for (const MailQueueRow& r : mailQueue().rows) out.push_back(r.key);
        return out;
    }

    FakeDbLog log_;
    int beeps_ = 0;
    std::vector<bool> busyEvents_;
};

TEST_F(MailQueueTest, IdsCountFromOneAndAreNeverReused) {
    queue("smtp.example", "a@example.com");
    EXPECT_EQ(keys(), std::vector<std::string>{"mail1"});
    const auto columns = mailQueueColumns(0);
    ASSERT_EQ(columns.size(), 6u);
    EXPECT_EQ(columns[0], "smtp.example");
    EXPECT_FALSE(columns[1].empty());
    EXPECT_EQ(columns[2], "a@example.com");
    EXPECT_EQ(columns[3], "Subject a@example.com");
    EXPECT_EQ(columns[4], "0");
    EXPECT_EQ(columns[5], "Not connected");
    RemoveMails({"mail1"});
    queue("smtp.example", "b@example.com");
    EXPECT_EQ(keys(), std::vector<std::string>{"mail2"});
    // The queue is empty at every start.
    mailQueueReset();
    queue("smtp.example", "c@example.com");
    EXPECT_EQ(keys(), std::vector<std::string>{"mail1"});
}

TEST_F(MailQueueTest, RemovingTheMiddleKeepsTheOrder) {
    for (const char* to : {"a@example.com", "b@example.com", "c@example.com"}) queue("smtp.example", to);
    RemoveMails({"mail2"});
    EXPECT_EQ(keys(), (std::vector<std::string>{"mail1", "mail3"}));
    EXPECT_EQ(mailQueueFind(2), -1);
    EXPECT_EQ(mailQueueFind(3), 1);
    mailQueueRemove(2);  // not queued: nothing changes
    EXPECT_EQ(mailQueue().entries.size(), 2u);
}

TEST_F(MailQueueTest, ResendTakesSelectedRowsAndWithAllEveryFailedOne) {
    SmtpTestServer server;
    ASSERT_TRUE(server.start());
    queue(server.address(), "a@example.com");
    queue(server.address(), "b@example.com", "");  // a row with an empty error
    queue(server.address(), "c@example.com");
    // Nothing selected: the panel shows and hides, nothing is sent.
    ResendEmails(false, {});
    EXPECT_EQ(busyEvents_, (std::vector<bool>{true, false}));
    EXPECT_TRUE(server.received().empty());
    // All: the empty-error row stays unless it is selected.
    ResendEmails(true, {});
    EXPECT_EQ(keys(), std::vector<std::string>{"mail2"});
    ASSERT_EQ(server.received().size(), 2u);
    // Last row first.
    EXPECT_EQ(server.received()[0].to, std::vector<std::string>{"c@example.com"});
    ResendEmails(true, {"mail2"});
    EXPECT_TRUE(mailQueue().entries.empty());
    EXPECT_EQ(server.received().size(), 3u);
    EXPECT_TRUE(netMailEvents().changed != nullptr);
}

TEST_F(MailQueueTest, AFailedResendRewritesTheRowAndKeepsTheMail) {
    SmtpTestServer server;
    ASSERT_TRUE(server.start());
    server.refuse("a@example.com");
    queue(server.address(), "a@example.com", "first failure");
    queue("127.0.0.1:1", "b@example.com", "first failure");  // nobody listens
    ResendEmails(true, {});
    ASSERT_EQ(mailQueue().entries.size(), 2u);
    EXPECT_NE(mailQueue().rows[0].errorColumn.find("550"), std::string::npos) << mailQueue().rows[0].errorColumn;
    EXPECT_EQ(mailQueue().entries[0].error, "first failure");
    // A failed connect leaves its rows unchanged.
    EXPECT_EQ(mailQueue().rows[1].errorColumn, "first failure");
}

TEST_F(MailQueueTest, RowsAlternatingBetweenServersReconnectForEveryRow) {
    SmtpTestServer a, b;
    ASSERT_TRUE(a.start());
    ASSERT_TRUE(b.start());
    struct Case {
        std::vector<int> servers;  // 0: a, 1: b, in queue order
        int connects;
    } cases[] = {{{0, 1, 0, 1}, 4}, {{0, 0, 1, 1}, 2}, {{1, 1, 1}, 1}};
    for (const Case& c : cases) {
        mailQueueReset();
        for (const int s : c.servers) queue((s == 0 ? a : b).address(), "kim@example.com");
        const int before = a.authCount() + b.authCount();
        ResendEmails(true, {});
        EXPECT_TRUE(mailQueue().entries.empty());
        // Every connect logs in once; sends on a connection do not.
        EXPECT_EQ(a.authCount() + b.authCount() - before, c.connects) << c.servers.size();
    }
}

TEST_F(MailQueueTest, RequestsDuringAResendBeep) {
    SmtpTestServer server;
    ASSERT_TRUE(server.start());
    queue(server.address(), "a@example.com");
    queue(server.address(), "b@example.com");
    {
        ClickDuringWait click([] {
            RemoveMails({"mail1", "mail2"});
            ResendEmails(true, {});
        });
        ResendEmails(true, {});
    }
    EXPECT_EQ(beeps_, 2);
    // The resend itself went through: both mails sent once.
    EXPECT_EQ(server.received().size(), 2u);
    EXPECT_FALSE(mailQueue().busy);
    EXPECT_EQ(busyEvents_, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace kzmtest
