// The mail-folder source on a small local mail store (tests/app/mail's
// fixture) with the demo's Clients form: the tagged text of a folder's
// first mail, the mails picked from the list or taken by a subject mask,
// each parsed into a new record, attachments saved into the run's
// temporary folder, the imported mails moved, and each cancel.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <string>
#include <vector>

#include "actions/variables.h"
#include "core/codec.h"
#include "core/mailhooks.h"
#include "core/partext.h"
#include "core/services.h"
#include "dialogs/selectfield.h"
#include "mail/mailstore.h"
#include "parsers/parseengine.h"
#include "parsers/parsemail.h"
#include "parsers/parsesources.h"
#include "parsers_fixture.h"
#include "persist/recvalues.h"
#include "storefix.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

const char kMeetingRequest[] =
    "From: Boss <boss@x.org>\r\nTo: me@x.org\r\nSubject: Meeting\r\nMIME-Version: 1.0\r\n"
    "Content-Type: text/calendar; method=REQUEST\r\n\r\nBEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";

class ParserMailTest : public ParsersTest {
protected:
    void begin(const char* name) {
        startOnClients(name);
        saved_ = mailHooks();
        store_.emplace();
    }
    void TearDown() override {
        mailHooks() = saved_;
        suUnloadSelectFieldForm();
        ParsersTest::TearDown();
    }
    // The folder picker answers reference and notes the masks asked for.
    void pickAnswers(const std::string& reference) {
        mailHooks().pickFolder = [this, reference](const std::string&, const std::string& mask) {
            masks_.push_back(mask);
            return reference;
        };
    }
    // A mail parser making one record per mail: Name from the subject,
    // Contact person from the sender.
    std::string mailDef() {
        std::string def = makeDef({{"Name", "#SUBJECT: ", "[BR]", ""}, {"Contact person", "#FROM_NAME: ", "[BR]", ""}});
        ParSet(def, "src_type", "4");
        ParSet(def, "new_rec", "1");
        ParSet(def, "sep", "0");
        return def;
    }
    size_t countNamed(const std::string& name) {
        size_t n = 0;
        for (const std::string& listed : listedNames()) n += listed == name;
        return n;
    }

    MailHooks saved_;
    std::optional<MailStoreFixture> store_;
    std::vector<std::string> masks_;
};

TEST_F(ParserMailTest, FirstMailAsTaggedText) {
    begin("pars_mail_text.zqd");
    // A calendar request comes first in the folder: the mail after it is
    // the sample.
    store_->writeMail(".Archive", "cur/c1:2,S", kMeetingRequest, 1);
    store_->writeMail(".Archive", "cur/c2:2,S", mailText("Offer 9", true), 2);
    std::string def = mailDef();
    ParSet(def, "src_url", "Arch");
    VarFrame vars;
    const std::string text = psFetchSource(def, RecordNow, vars);
    const QString file = store_->root() + "/.Archive/cur/c2:2,S";
    const std::string expected =
        "#SUBJECT: Offer 9\r\n#FROM_NAME: Ann Smith\r\n#TO: Bob <bob@y.org>, carl@y.org\r\n#BCC: \r\n"
        "#CC: dora@z.org\r\n#SIZE: " +
        std::to_string(QFileInfo(file).size()) + "\r\n#CREATION_TIME: " +
        mlDateTimeText(QDateTime(QDate(2024, 1, 1), QTime(10, 0), Qt::UTC).toLocalTime()) +
        "\r\n#ENTRY_ID: c2\r\n#IMPORTANCE: 2\r\n#RECEIVED_TIME: " +
        mlDateTimeText(QFileInfo(file).lastModified()) +
        "\r\n#RECIPIENTS: bob@y.org;carl@y.org;dora@z.org\r\n#REPLY_RECIPIENTS: sales@x.org\r\n"
        "#UNREAD: False\r\n#ATTACHMENTS: 2\r\n#BODY: \r\nHello\r\nthere";
    EXPECT_EQ(text, expected);

    // An empty body: the text ends with the tag and its line break. The
    // subject mask does not apply to the sample.
    std::string empty = mailText("Blank", false);
    empty.erase(empty.find("Hello"));
    store_->writeMail(".Clients.2024", "cur/e1:2,S", empty, 1);
    ParSet(def, "src_url", "2024");
    ParSet(def, "out_subjectf", "1");
    ParSet(def, "out_subject", "Other*");
    const std::string blank = psFetchSource(def, RecordNow, vars);
    EXPECT_EQ(blank.substr(blank.size() - 9), "#BODY: \r\n");

    // An empty folder: the message names it.
    ParSet(def, "out_subjectf", "0");
    ScriptedModals modals;
    ParSet(def, "src_url", "Clients");
    pickAnswers("Inbox\\Clients\r\n.Clients");
    modals.expectMessage("No mails in Inbox\\Clients.", vbOK);
    EXPECT_EQ(psFetchSource(def, RecordNow, vars), "");
    modals.verifyAllConsumed();
    EXPECT_EQ(masks_, std::vector<std::string>{"Clients"});
}

TEST_F(ParserMailTest, PickedMailsBecomeRecordsWithAttachmentsAndMove) {
    begin("pars_mail_pick.zqd");
    pickAnswers("Inbox\r\n.");
    std::string def = mailDef();
    ParSet(def, "out_attf", "1");
    ParSet(def, "out_movetof", "1");
    ParSet(def, "out_moveto", "Inbox\\Archive\r\n.Archive");
    const QString temp = suSessionTempFolder();
    for (const char* name : {"report.txt", "data.bin"}) QFile::remove(temp + "/" + name);
    const size_t before = listedNames().size();

    ScriptedModals modals;
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        EXPECT_EQ(f.windowTitle().toStdString(), kPsMailCaption);
        // The calendar request (position 3) is not offered.
        ASSERT_EQ(f.lv1.Count(), 3);
        EXPECT_EQ(f.lv1.Text(0), "1: Offer 1");
        EXPECT_EQ(f.lv1.Key(2), "ffff4");
        EXPECT_EQ(f.lv1.Text(2), "4: Offer 3");
        f.lv1.Select(0);
        f.lv1.Select(2, true);
        f.OkButt.Press();
    });
    VarFrame vars;
    EXPECT_FALSE(psRun(vars, RecordNow, def));
    modals.verifyAllConsumed();

    EXPECT_EQ(listedNames().size(), before + 2);
    EXPECT_EQ(countNamed("Offer 1"), 1u);
    EXPECT_EQ(countNamed("Offer 3"), 1u);
    EXPECT_EQ(adGetData(RecordNow, field("Contact person")), "Ann Smith");
    // Offer 1's attachments were saved; Offer 3 has none, so the variable
    // the last parse saw is empty.
    EXPECT_TRUE(QFile::exists(temp + "/report.txt"));
    EXPECT_TRUE(QFile::exists(temp + "/data.bin"));
    EXPECT_EQ(bbGetVar(vars, "att_files"), "");
    EXPECT_EQ(store_->files(".Archive"), (QStringList{"a1:2,S", "a4:2,S"}));
    EXPECT_EQ(store_->files(""), (QStringList{"a2", "a3:2,S"}));
}

TEST_F(ParserMailTest, SubjectMaskTakesMatchingMailsWithoutAsking) {
    begin("pars_mail_mask.zqd");
    pickAnswers("Inbox\r\n.");
    std::string def = mailDef();
    ParSet(def, "out_subjectf", "1");
    ParSet(def, "out_subject", "  Offer 1*|Order*  ");
    // The source itself as move target: nothing moves.
    ParSet(def, "out_movetof", "1");
    ParSet(def, "out_moveto", "Inbox\r\n.");
    VarFrame vars;
    EXPECT_FALSE(psRun(vars, RecordNow, def));
    EXPECT_EQ(countNamed("Offer 1"), 1u);
    EXPECT_EQ(countNamed("Order 2"), 1u);
    EXPECT_EQ(countNamed("Offer 3"), 0u);
    EXPECT_EQ(store_->files(""), (QStringList{"a1:2,S", "a2", "a3:2,S", "a4:2,S"}));
    // Without out_subjectf the mask is not used: the list is offered.
    ParSet(def, "out_subjectf", "0");
    ScriptedModals modals;
    modals.expect("SelectFieldForm", [](QWidget& w) {
        EXPECT_EQ(static_cast<SelectFieldForm&>(w).lv1.Count(), 3);
        static_cast<SelectFieldForm&>(w).CancelButt.Press();
    });
    const size_t before = listedNames().size();
    EXPECT_FALSE(psRun(vars, RecordNow, def));
    modals.verifyAllConsumed();
    // A mask nothing fits: no message, nothing added.
    ParSet(def, "out_subjectf", "1");
    ParSet(def, "out_subject", "Nothing*");
    EXPECT_FALSE(psRun(vars, RecordNow, def));
    EXPECT_EQ(listedNames().size(), before);
}

TEST_F(ParserMailTest, AttachmentNamesStayInsideTheTemporaryFolder) {
    begin("pars_mail_att.zqd");
    store_->writeMail(".Clients", "cur/h1:2,S", mailText("Hostile", true, "../../evil.txt", "a/b/report.txt"), 1);
    pickAnswers("Inbox\\Clients\r\n.Clients");
    const QString temp = suSessionTempFolder();
    for (const char* name : {"evil.txt", "report (2).txt"}) QFile::remove(temp + "/" + name);
    {
        QFile old(temp + "/report.txt");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("kept");
    }
    std::string def = mailDef();
    ParSet(def, "out_attf", "1");
    ParSet(def, "out_subjectf", "1");
    ParSet(def, "out_subject", "Host*");
    VarFrame vars;
    psRun(vars, RecordNow, def);
    const std::string dir = codecFromQString(QDir::cleanPath(temp));
    EXPECT_EQ(bbGetVar(vars, "att_files"), dir + "/evil.txt\r\n" + dir + "/report (2).txt");
    EXPECT_FALSE(QFile::exists(QDir(temp).absoluteFilePath("../../evil.txt")));
    QFile old(temp + "/report.txt");
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "kept");
}

// A mail whose subject holds letters the older database lacks (the demo
// keeps code page 1252): that value is refused whole, never stored with
// "?", while the mail's record and its other values arrive; the run ends
// with one message counting the values and naming the letters.
TEST_F(ParserMailTest, ValuesWithLettersTheDatabaseLacksAreRefused) {
    begin("pars_mail_unfit.zqd");
    store_->writeMail(".Clients", "cur/u1:2,S", mailText("=?UTF-8?B?xYHDs2TFuiBvcmRlcg==?=", false), 1);  // Łódź order
    store_->writeMail(".Clients", "cur/u2:2,S", mailText("=?UTF-8?B?Q3LDqG1lIG9yZGVy?=", false), 2);      // Crème order
    pickAnswers("Inbox\\Clients\r\n.Clients");
    std::string def = mailDef();
    ParSet(def, "out_subjectf", "1");
    ParSet(def, "out_subject", "*order");
    const size_t before = listedNames().size();
    ScriptedModals modals;
    modals.expectMessage("\xC5\x81 \xC5\xBA", vbOK);
    VarFrame vars;
    psRun(vars, RecordNow, def);
    modals.verifyAllConsumed();
    EXPECT_EQ(listedNames().size(), before + 2);
    EXPECT_EQ(countNamed(""), 1u);
    EXPECT_EQ(countNamed("Cr\xE8me order"), 1u);
    for (const std::string& name : listedNames()) EXPECT_EQ(name.find("?"), std::string::npos) << name;
    EXPECT_EQ(PsUnfitReport::refused(), 0);  // the run's tally ended with it
}

TEST_F(ParserMailTest, CancelsImportNothing) {
    begin("pars_mail_cancel.zqd");
    std::string def = mailDef();
    ParSet(def, "src_ask", "1");
    const size_t before = listedNames().size();
    ScriptedModals modals;
    // The folder question cancelled (the store's real picker).
    modals.expect("SelectFieldForm", [](QWidget& w) { static_cast<SelectFieldForm&>(w).CancelButt.Press(); });
    VarFrame vars;
    EXPECT_FALSE(psRun(vars, RecordNow, def));
    // The folder chosen, the mail list cancelled.
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        f.lv1.Select(f.lv1.IndexOfKey("ffff."));
        f.OkButt.Press();
    });
    modals.expect("SelectFieldForm", [](QWidget& w) { static_cast<SelectFieldForm&>(w).CancelButt.Press(); });
    EXPECT_FALSE(psRun(vars, RecordNow, def));
    modals.verifyAllConsumed();
    EXPECT_EQ(listedNames().size(), before);
    EXPECT_EQ(store_->files(""), (QStringList{"a1:2,S", "a2", "a3:2,S", "a4:2,S"}));
}

}  // namespace
}  // namespace kzmtest
