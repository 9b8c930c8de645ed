// What a peer may get from a shared database by logging in: users without
// a password are refused over the network unless the database allows
// them (refused like a wrong password, so that nobody learns which users
// have none), and neither the forms element every logged-in client reads nor the
// file holds the database password's hash and check values, a template's
// SMTP password or the FTP password an older database's action line held.
#include <gtest/gtest.h>

#include <QFile>

#include <cstdio>

#include "actions/actionline.h"
#include "core/partext.h"
#include "core/pwhash.h"
#include "core/textable.h"
#include "hostile_fixture.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/model.h"
#include "persist/userpass.h"

namespace kzmtest {
namespace {

class HostileSecretsTest : public HostileShareTest {
protected:
    // The forms element as a logged-in client reads it ("" when none came).
    std::string servedForms(HostilePeer& peer) {
        std::optional<std::string> reply;
        if (!peer.readElement(2)) return {};
        waitFor([&] { return (reply = peer.takeElement()).has_value() || peer.closed(); }, 5000);
        return reply && reply->size() > 4 ? reply->substr(4) : std::string();
    }
    // A user of the demo without a password whom the fixture left alone;
    // its index, -1 when none.
    static int32_t userWithoutPassword() {
        for (int32_t i = 1; i < UserList.count && static_cast<size_t>(i) < UserList.items.size(); ++i) {
            const UserRec& u = UserList.items[static_cast<size_t>(i)];
            if (i != CurrentUserIndex && u.active == 1 && u.password.empty() && u.login != "User 1") return i;
        }
        return -1;
    }
    // The program's save, then the share (which saves as well); what the
    // program shows meanwhile is printed.
    void saveAndShare() {
        ModalWatch watch;
        neSaveHead(Head);
        neSaveForms();
        ASSERT_NE(shareNow(), 0);
        for (const std::string& s : watch.seen()) std::printf("shown on saving: %s\n", s.c_str());
    }
    // A logged-in client's forms element holds marker (what it belongs to)
    // but not secret, and neither does the file.
    void expectServedAndStored(const std::string& marker, const std::string& secret) {
        HostilePeer& peer = newPeer();
        ASSERT_NE(logIn(peer, "Client 1", kHostilePassword).find("welcome"), std::string::npos);
        const std::string forms = servedForms(peer);
        ASSERT_GT(forms.size(), 100u);
        EXPECT_TRUE(peerContentHolds(forms, marker)) << marker;
        EXPECT_FALSE(peerContentHolds(forms, secret)) << "the forms element served holds the password";
        QFile file(db_);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray read = file.readAll();
        const std::string_view bytes(read.constData(), static_cast<size_t>(read.size()));
        EXPECT_TRUE(peerFileHolds(bytes, marker)) << marker;
        EXPECT_FALSE(peerFileHolds(bytes, secret)) << "the file holds the password";
    }
    // Logs a peer in as a demo user without a password, the share allowing
    // such logins or not (the share wizard's choice, kept with the
    // database).
    void emptyPasswordLogin(bool allowed) {
        startDemo();
        const int32_t index = userWithoutPassword();
        ASSERT_GE(index, 0) << "the demo has no user without a password";
        const std::string login = UserList.items[static_cast<size_t>(index)].login;
        if (allowed) ParSet(Head.props, "net_empty_login", "1");
        ASSERT_NE(shareNow(), 0);

        HostilePeer& peer = newPeer();
        const std::string answer = logIn(peer, login, "");
        std::printf("%s: a login as \"%s\" without a password was answered \"%s\"\n",
                    allowed ? "allowed" : "not allowed", login.c_str(), answer.substr(0, 60).c_str());
        if (allowed) {
            EXPECT_NE(answer.find("welcome"), std::string::npos) << answer;
            EXPECT_GT(clientIdOf(login), 0);
            return;
        }
        EXPECT_EQ(answer.find("welcome"), std::string::npos) << answer;
        // Refused like a wrong password: a stranger does not learn that the
        // user has none (the server's log says why).
        EXPECT_EQ(answer.rfind("CCRElogin_info", 0), 0u) << answer;
        EXPECT_EQ(answer.find(txtGet(7271, 0)), std::string::npos) << answer;
        EXPECT_EQ(clientIdOf(login), 0);
        EXPECT_EQ(UserList.items[static_cast<size_t>(index)].loggedIn, 0);
        // Nothing of the database is served to it.
        if (!peer.closed()) {
            EXPECT_TRUE(servedForms(peer).empty());
        }
    }
};

TEST_F(HostileSecretsTest, ALoginWithoutAPasswordIsRefusedByDefault) { emptyPasswordLogin(false); }

TEST_F(HostileSecretsTest, ALoginWithoutAPasswordIsAcceptedWhenTheShareAllowsIt) { emptyPasswordLogin(true); }

TEST_F(HostileSecretsTest, TheFormsElementHoldsNoDatabasePasswordHashOrCheckValues) {
    startDemo(1);
    // The database gets a password, as the Admin gives it one.
    const std::string password = "Db-Secret-93";
    Head.passwordProtected = 1;
    Head.enteredPassword = password;
    Head.passwordCheck = glStrHash(password, 0).value_or(0);
    neSaveHead(Head);
    neSaveForms();
    ASSERT_TRUE(neIsPasswordHash(FormsPasswordText)) << "the forms element got no password hash";
    const std::string hash = FormsPasswordText;
    ASSERT_NE(shareNow(), 0);

    HostilePeer& peer = newPeer();
    ASSERT_NE(logIn(peer, "Client 1", kHostilePassword).find("welcome"), std::string::npos);
    const std::string forms = servedForms(peer);
    std::printf("the served forms element has %zu bytes\n", forms.size());
    ASSERT_GT(forms.size(), 100u);
    // Read as a client reads it: the forms are there.
    ASSERT_TRUE(peerContentHolds(forms, FormsTable[1].name)) << FormsTable[1].name;
    EXPECT_FALSE(peerContentHolds(forms, hash)) << "the password's hash is served";
    EXPECT_FALSE(peerContentHolds(forms, "$argon2id$")) << "an argon2id hash is served";
    for (int16_t method : {int16_t{0}, int16_t{1}}) {
        const int32_t check = glStrHash(password, method).value_or(0);
        ASSERT_NE(check, 0);
        EXPECT_FALSE(peerContentHolds(forms, peerLe32(check))) << "check value " << method << " is served";
    }
    // The head a client reads is without them as well.
    ASSERT_TRUE(peer.readElement(1));
    std::optional<std::string> head;
    waitFor([&] { return (head = peer.takeElement()).has_value(); }, 5000);
    ASSERT_TRUE(head.has_value());
    ASSERT_GT(head->size(), 4u);
    const std::string headContent = head->substr(4);
    EXPECT_FALSE(peerContentHolds(headContent, hash));
    for (int16_t method : {int16_t{0}, int16_t{1}})
        EXPECT_FALSE(peerContentHolds(headContent, peerLe32(glStrHash(password, method).value_or(0))))
            << "check value " << method << " is served in the head";
}

TEST_F(HostileSecretsTest, NoSmtpPasswordOfATemplateIsServedOrKeptInTheFile) {
    startDemo(1);
    const std::string password = "Smtp-Secret-5521";
    // A mail template of the first form with an SMTP password in its
    // settings, as older databases hold it; the program's save follows.
    ASSERT_GE(Head.formCount, 1);
    FormRec& form = FormsTable[1];
    TextOutTemplate mail;
    mail.name = "Hostile mail";
    mail.number = form.nextTemplateNumber++;
    mail.kind = 7;
    ParSet(mail.settings, "smtp_server", "smtp.example.test");
    ParSet(mail.settings, "smtp_login", "mailer-3391");
    ParSet(mail.settings, "smtp_password", password);
    ParSet(mail.settings, "smtp_need_login", "1");
    if (form.templates.size() < static_cast<size_t>(form.templateCount) + 1)
        form.templates.resize(static_cast<size_t>(form.templateCount) + 1);
    form.templates[static_cast<size_t>(form.templateCount)] = mail;
    ++form.templateCount;
    saveAndShare();
    expectServedAndStored("mailer-3391", password);
}

TEST_F(HostileSecretsTest, NoFtpPasswordOfAnActionIsServedOrKeptInTheFile) {
    startDemo(1);
    const std::string password = "Ftp-Secret-7713";
    const std::string login = "ftpuser-4412";
    // An older database's upload action: a button's stored line keeps
    // "login:password" in clear until the Admin's save moves it out.
    const std::string line =
        bbBuildActionLine("ftp_up", {"ftp://files.example.test/in", login + ":" + password, "*.txt", ""});
    ASSERT_GE(Head.formCount, 1);
    FormRec& form = FormsTable[1];
    ASSERT_GT(form.elementCount, 0);
    ElementRec* button = &form.elements[0];
    for (int i = 0; i < form.elementCount; ++i)
        if (form.elements[static_cast<size_t>(i)].kind == ekButton) {
            button = &form.elements[static_cast<size_t>(i)];
            break;
        }
    ParSet(button->props, "action", line);
    saveAndShare();
    expectServedAndStored(login, password);
}

}  // namespace
}  // namespace kzmtest
