// SMTP passwords of export templates leave the shared forms element: an
// older database's clear password is still used by a user without the right
// to change templates (and stays in the element for them), and moves to the
// owner-only store of the user with that right at the first save, with one
// message; the saved element and file no longer hold it, and nothing is
// lost, also when the store cannot keep it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <string>

#include "core/credstore.h"
#include "core/partext.h"
#include "core/textable.h"
#include "fake_services.h"
#include "testpaths.h"
#include "persist/forms.h"
#include "persist/model.h"
#include "persist/smtpcreds.h"
#include "persist_fixture.h"

namespace kzmtest {
namespace {

constexpr const char* kSecret = "Hunter2-secret-pw";

class SmtpCredsTest : public PersistDbTest {
protected:
    void SetUp() override {
        PersistDbTest::SetUp();
        static const bool textsLoaded = txtLoad(QString::fromStdString(englishTexts()), false);
        ASSERT_TRUE(textsLoaded);
        credUseFileOnly(true);
        ASSERT_EQ(createEl(std::string(4, '\0')), 2);
        Head.formCount = 1;
        FormRec f;
        f.id = 1;
        f.name = "Letters";
        f.templates.assign(3, TextOutTemplate{});
        // An older database's template: the password in clear.
        TextOutTemplate& mail = f.templates[0];
        mail.name = "Offer";
        mail.number = 1;
        mail.kind = 7;
        ParSet(mail.settings, "smtp_server", "mail.example.com");
        ParSet(mail.settings, "smtp_login", "office");
        ParSet(mail.settings, "smtp_password", kSecret);
        ParSet(mail.settings, "smtp_need_login", "1");
        // An empty password pair holds nothing to keep.
        TextOutTemplate& empty = f.templates[1];
        empty.name = "Plain";
        empty.number = 2;
        ParSet(empty.settings, "smtp_password", "");
        ParSet(empty.settings, "ext", "txt");
        f.templateCount = 2;
        f.nextTemplateNumber = 3;
        FormsTable[1] = f;
    }
    void TearDown() override {
        credUseFileOnly(false);
        PersistDbTest::TearDown();
    }
    void reload() {
        FormsTable.assign(kFormSlots, FormRec{});
        FormsPasswordText.clear();
        int16_t quiet = 0, keep = 0;
        ASSERT_EQ(neLoadAllFR(quiet, keep), -1);
    }
    std::string fileBytes() const {
        QFile f(QString::fromStdString(path_));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll().toStdString();
    }
    const std::string& settings() { return FormsTable[1].templates[0].settings; }

    FakeFolders folders_;
};

TEST_F(SmtpCredsTest, ALimitedUserSendsWithTheOldPasswordAndTheFirstAdminSaveMovesItOut) {
    FakeMessageBox box;

    // A user who may not change templates: the element keeps the password
    // and sending still finds it; nothing is said.
    logInLimitedUser();
    neSaveForms();
    EXPECT_NE(readEl(2).find(kSecret), std::string::npos);
    reload();
    EXPECT_EQ(neKnownSmtpPassword(settings()), kSecret);
    EXPECT_TRUE(box.messages().empty());

    // The first save by a user with full rights moves it, with one message.
    logOutUsers();
    box.expect("moved to your own settings file", vbOK);
    neSaveForms();
    box.verifyAllConsumed();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_NE(box.messages()[0].text.find("1 stored password"), std::string::npos) << box.messages()[0].text;

    // Neither the element nor the file's bytes hold it; the template keeps
    // its server, login and the password's reference, and the password is
    // kept for this user under them.
    EXPECT_EQ(readEl(2).find(kSecret), std::string::npos);
    EXPECT_EQ(fileBytes().find(kSecret), std::string::npos);
    reload();
    ParGet(settings(), "smtp_password");
    EXPECT_FALSE(ParFound);
    EXPECT_EQ(ParGet(settings(), "smtp_server"), "mail.example.com");
    EXPECT_EQ(ParGet(settings(), "smtp_login"), "office");
    EXPECT_EQ(ParGet(settings(), kSmtpPassRefKey).size(), 16u);
    EXPECT_EQ(credRead(neSmtpCredKey(settings())), kSecret);
    EXPECT_EQ(neKnownSmtpPassword(settings()), kSecret);
    // The empty pair is gone, the template's other keys stay.
    ParGet(FormsTable[1].templates[1].settings, "smtp_password");
    EXPECT_FALSE(ParFound);
    EXPECT_EQ(ParGet(FormsTable[1].templates[1].settings, "ext"), "txt");

    // Later saves have nothing to move and say nothing.
    neSaveForms();
    EXPECT_EQ(box.messages().size(), 1u);
}

TEST_F(SmtpCredsTest, APasswordThatCannotBeKeptStaysInItsTemplate) {
    FakeMessageBox box;
    // The per-user folder is gone: the file cannot be written.
    ASSERT_TRUE(QDir(folders_.userDataFolder()).removeRecursively());
    logOutUsers();
    neSaveForms();
    EXPECT_TRUE(box.messages().empty());
    EXPECT_NE(readEl(2).find(kSecret), std::string::npos);
    reload();
    EXPECT_EQ(ParGet(settings(), "smtp_password"), kSecret);
    EXPECT_EQ(neKnownSmtpPassword(settings()), kSecret);
}

TEST_F(SmtpCredsTest, StoringAPasswordGivesTheTemplateAReferenceAndDropsTheClearOne) {
    std::string s = settings();
    ASSERT_TRUE(neStoreSmtpPassword(s, "new one"));
    ParGet(s, "smtp_password");
    EXPECT_FALSE(ParFound);
    const std::string ref = ParGet(s, kSmtpPassRefKey);
    EXPECT_EQ(ref.size(), 16u);
    EXPECT_EQ(neKnownSmtpPassword(s), "new one");
    // A second password keeps the reference; another template's reference
    // keeps another password apart even on the same server and login.
    ASSERT_TRUE(neStoreSmtpPassword(s, "newer"));
    EXPECT_EQ(ParGet(s, kSmtpPassRefKey), ref);
    std::string other = settings();
    ParSet(other, "smtp_password", "");
    ASSERT_TRUE(neStoreSmtpPassword(other, "other's"));
    EXPECT_NE(ParGet(other, kSmtpPassRefKey), ref);
    EXPECT_EQ(neKnownSmtpPassword(s), "newer");
    EXPECT_EQ(neKnownSmtpPassword(other), "other's");
    // Another login on the template names no kept password.
    ParSet(s, "smtp_login", "someone else");
    EXPECT_FALSE(neKnownSmtpPassword(s).has_value());
}

}  // namespace
}  // namespace kzmtest
