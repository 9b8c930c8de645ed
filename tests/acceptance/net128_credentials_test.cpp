// Acceptance checks of the SMTP password kept outside the shared database
// (the per-user file here: the run has no Secret Service):
// - a password typed into a mail template's properties (Tools > Export
//   templates > Mail..., Properties, the mail tab) is kept for this user at
//   OK; after File > Close and reopening, neither the database file nor the
//   template holds it, and the properties say it is stored for this user;
// - a template whose password is not kept for this user asks for it when a
//   tool-bar button sends with it: Cancel sends nothing and the notification
//   says so; an answer with Remember is used and kept.
// See docs/acceptance.md.
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/actionline.h"
#include "core/credstore.h"
#include "core/mailhooks.h"
#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/credask.h"
#include "export/templates.h"
#include "export/textoutform.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/smtpcreds.h"
#include "props/optionsform.h"
#include "responder.h"
#include "steps.h"
#include "views/notify.h"

namespace {

using acc::idle;
using acc::shot;

constexpr const char* kTemplateName = "Offer by mail";
constexpr const char* kPassword = "S3cret-Pass!w0rd";

int32_t clientsForm() {
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == "Clients") return i;
    return -1;
}

// The mail template of the check, made once as an administrator would have
// set it up: the SMTP route with a server that needs a login.
TextOutTemplate* offerTemplate() {
    const int32_t fi = clientsForm();
    if (fi < 0) return nullptr;
    for (TextOutTemplate& t : FormsTable[static_cast<size_t>(fi)].templates)
        if (t.name == kTemplateName) return &t;
    return nullptr;
}

TextOutTemplate* makeOfferTemplate() {
    const int32_t fi = clientsForm();
    if (fi < 0 || !toAddTemplate(fi, 7)) return nullptr;
    FormRec& form = FormsTable[static_cast<size_t>(fi)];
    TextOutTemplate& t = form.templates[static_cast<size_t>(form.templateCount - 1)];
    t.name = kTemplateName;
    t.parts[0] = "client@example.com";
    t.parts[2] = "Our offer";
    t.parts[3] = "Dear client";
    for (const auto& [k, v] : std::vector<std::pair<const char*, const char*>>{{"mail_send_via", "2"},
                                                                               {"smtp_server", "mail.example.com"},
                                                                               {"smtp_login", "office"},
                                                                               {"smtp_need_login", "1"}})
        ParSet(t.settings, k, v);
    return &t;
}

// Picks the check's template in the editor's list, as a user does.
bool chooseOffer(TextOutForm& form) {
    for (int i = 0; i < form.TmpCombo.ListCount(); ++i) {
        if (form.TmpCombo.List(i).ends_with(std::string("::") + kTemplateName)) {
            form.TmpCombo.SetListIndex(i);
            idle();
            return true;
        }
    }
    return false;
}

// Opens the mail template editor, the check's template's properties and
// their mail tab; onTab runs there, then the dialog and the editor close
// with OK (or the dialog with Cancel when cancel).
std::string throughProperties(const std::function<void(OptionsForm&)>& onTab, bool cancel,
                              std::string& faults) {
    acc::PathResponder path({"TextOutForm"});
    path.expect("TextOutForm", [&](QWidget& w) {
        auto& editor = static_cast<TextOutForm&>(w);
        idle();
        if (!chooseOffer(editor)) {
            faults += "the editor does not list the template; ";
            QTest::mouseClick(&editor.OkButt, Qt::LeftButton);
            return;
        }
        QTest::mouseClick(editor.toButt[1], Qt::LeftButton);
        idle();
        QTest::mouseClick(&editor.OkButt, Qt::LeftButton);
    });
    path.expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        idle();
        f.MainTab.SetSelectedKey("to_mail");
        idle();
        onTab(f);
        const std::vector<std::string> found = acc::layoutFaults(w);
        if (!found.empty()) faults += acc::describeFaults("template properties, mail tab", found);
        QTest::mouseClick(cancel ? static_cast<QWidget*>(&f.CancelButt) : static_cast<QWidget*>(&f.OkButt),
                          Qt::LeftButton);
    });
    acc::mainWindow().mnuDesigner2.Item(1).trigger();
    idle();
    return path.problems();
}

std::string fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

TEST(Accept, N128CredSmtpPasswordKeptForTheUser) {
    credUseFileOnly(true);
    acc::mainWindow();
    idle();
    ASSERT_NE(makeOfferTemplate(), nullptr);

    // The password typed into the properties and confirmed with OK.
    std::string faults;
    std::string problems = throughProperties(
        [&](OptionsForm& f) {
            TextBox& box = *f.toSMTP_Text[2];
            EXPECT_TRUE(ACC_EVENTUALLY(box.isVisible()));
            EXPECT_EQ(box.placeholderText().toStdString(), txtGet(1769, 7));
            QTest::mouseClick(&box, Qt::LeftButton);
            QTest::keyClicks(&box, kPassword);
            idle();
            shot("n128-cred-password-typed");
        },
        false, faults);
    EXPECT_EQ(problems, "");
    EXPECT_EQ(faults, "");
    TextOutTemplate* t = offerTemplate();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->settings.find(kPassword), std::string::npos);
    EXPECT_EQ(credRead(neSmtpCredKey(t->settings)), kPassword);

    // Saved and opened again: the file does not hold it, the template keeps
    // only server, login and the password's reference.
    ASSERT_TRUE(acc::reopenDatabase());
    EXPECT_EQ(fileBytes(acc::runPaths().db).find(kPassword), std::string::npos);
    t = offerTemplate();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->settings.find(kPassword), std::string::npos);
    EXPECT_EQ(ParGet(t->settings, "smtp_login"), "office");
    EXPECT_EQ(ParGet(t->settings, kSmtpPassRefKey).size(), 16u);
    EXPECT_EQ(credRead(neSmtpCredKey(t->settings)), kPassword);
    const std::string credFile = fileBytes(QString::fromStdString(credFilePath()));
    EXPECT_FALSE(credFile.empty());
    EXPECT_EQ(credFile.find(kPassword), std::string::npos) << "kept encoded";

    // The properties show it stored for this user, never the password.
    problems = throughProperties(
        [&](OptionsForm& f) {
            TextBox& box = *f.toSMTP_Text[2];
            EXPECT_EQ(box.Text(), "");
            EXPECT_EQ(box.placeholderText().toStdString(), txtGet(1769, 3));
            idle();
            shot("n128-cred-properties-stored");
        },
        true, faults);
    EXPECT_EQ(problems, "");
    EXPECT_EQ(faults, "");
    credUseFileOnly(false);
}

TEST(Accept, N128CredAskWhenSending) {
    credUseFileOnly(true);
    MainForm& m = acc::mainWindow();
    idle();
    TextOutTemplate* t = makeOfferTemplate();
    ASSERT_NE(t, nullptr);
    const std::string key = neTextOutKey(FormsTable[static_cast<size_t>(clientsForm())].id, t->number);

    // What reached the mail service.
    std::vector<std::string> connected;
    int sent = 0;
    MailHooks& mail = mailHooks();
    mail.smtpConnect = [&](const std::string& server, const std::string& login, const std::string& password,
                           bool) {
        connected.push_back(server + " " + login + " " + password);
        return true;
    };
    mail.setSmtpSendMode = [](int) {};
    mail.prepare = [](std::string&) { return true; };
    mail.send = [&](const std::string&, const OutgoingMail&) { ++sent; };
    mail.end = [](const std::string&) {};

    const QPoint button = acc::addToolbarButton("Send offer", bbBuildActionLine("exportto", {key, "", "", ""}));
    ASSERT_FALSE(button.isNull());

    // Cancel: nothing connected or sent, and the notification says so.
    const int32_t notes = NotifyList.count;
    std::string faults;
    {
        acc::PathResponder path({"CredAskForm"});
        path.expect("CredAskForm", [&](QWidget& w) {
            auto& ask = static_cast<CredAskForm&>(w);
            idle();
            shot("n128-cred-asked");
            EXPECT_NE(ask.PromptLab.Caption().find("office@mail.example.com"), std::string::npos)
                << ask.PromptLab.Caption();
            EXPECT_TRUE(ACC_EVENTUALLY(ask.RememberCheck.isVisible()));
            EXPECT_EQ(ask.RememberCheck.Value(), 0);
            QTest::mouseClick(&ask.CancelButt, Qt::LeftButton);
        });
        acc::clickToolbarButton(button);
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_TRUE(connected.empty());
    EXPECT_EQ(sent, 0);
    ASSERT_GT(NotifyList.count, notes);
    EXPECT_NE(m.NotifyText.toPlainText().toStdString().find("No mail was sent"), std::string::npos)
        << m.NotifyText.toPlainText().toStdString();
    shot("n128-cred-cancelled");

    // Answered with Remember: used, kept, and not asked again.
    {
        acc::PathResponder path({"CredAskForm"});
        path.expect("CredAskForm", [&](QWidget& w) {
            auto& ask = static_cast<CredAskForm&>(w);
            idle();
            QTest::mouseClick(&ask.PassText, Qt::LeftButton);
            QTest::keyClicks(&ask.PassText, "typed-when-asked");
            // On the box itself, as a user ticks it.
            QTest::mouseClick(&ask.RememberCheck, Qt::LeftButton, {}, QPoint(6, ask.RememberCheck.height() / 2));
            EXPECT_EQ(ask.RememberCheck.Value(), 1);
            idle();
            shot("n128-cred-answered");
            QTest::mouseClick(&ask.OkButt, Qt::LeftButton);
        });
        acc::clickToolbarButton(button);
        EXPECT_EQ(path.problems(), "");
    }
    acc::clickToolbarButton(button);
    EXPECT_EQ(connected, (std::vector<std::string>{"mail.example.com office typed-when-asked",
                                                   "mail.example.com office typed-when-asked"}));
    EXPECT_EQ(credRead(neSmtpCredKey(offerTemplate()->settings)), "typed-when-asked");
    mailHooksReset();
    credUseFileOnly(false);
}

}  // namespace
