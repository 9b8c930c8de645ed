// Mail runs with a fake mail service that records every call and mail: a
// mail per record with file tags and a file set, one mail of all records,
// refused connections, the mailing-off switch, the SMTP test against a run,
// the attachment limits, the progress of the mail kinds, and no password in
// any log.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/credstore.h"
#include "core/mailhooks.h"
#include "core/partext.h"
#include "core/textable.h"
#include "export/fileset.h"
#include "records/paramtexts.h"
#include "export/mailconnect.h"
#include "export/run.h"
#include "persist/smtpcreds.h"
#include "export_fixture.h"
#include "fake_services.h"
#include "testpaths.h"

namespace kzmtest {
namespace {

// Registers itself into mailHooks() for its lifetime; records the calls in
// order and every mail with its attachments' contents.
class FakeMailService {
public:
    // One mail as handed to the send hook. The bytes are read at that moment, so a test checks
    // what the files held when the mail went out and not what is there later.
    struct Sent {
        OutgoingMail mail;
        std::vector<std::string> attachmentBytes;
    };
    // Answers of the connecting hooks. The lambdas read them at call time, so a test may change
    // them after construction but before its run.
    bool signOnOk = true, storeOk = true, smtpOk = true, prepareOk = true;

    // The hooks capture this, so the object must outlive any run that uses them; a test declares
    // it before the first run.
    FakeMailService() {
        MailHooks& h = mailHooks();
        h.signOn = [this] { return call("signOn", signOnOk); };
        h.connectStore = [this] { return call("store", storeOk); };
        h.smtpConnect = [this](const std::string& server, const std::string& login, const std::string& password,
                               bool needLogin) {
            // Everything goes into one line so that a single comparison covers server, login,
            // password and login flag, as in "smtp srv me pw nologin". An empty password leaves
            // two blanks in a row.
            return call("smtp " + server + " " + login + " " + password + (needLogin ? " login" : " nologin"),
                        smtpOk);
        };
        h.setSmtpSendMode = [this](int mode) { calls.push_back("mode " + std::to_string(mode)); };
        h.prepare = [this](std::string&) { return call("prepare", prepareOk); };
        h.send = [this](const std::string&, const OutgoingMail& mail) {
            calls.push_back("send");
            Sent s{mail, {}};
            for (const std::string& path : mail.attachments) {
                QFile f(QString::fromStdString(path));
                // A file that cannot be opened is noted as "<missing>" instead of failing here, so
                // the comparison in the test shows which attachment was absent.
                s.attachmentBytes.push_back(f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "<missing>");
            }
            sent.push_back(std::move(s));
        };
        h.end = [this](const std::string&) { calls.push_back("end"); };
    }
    // Takes the hooks out again; they would otherwise point at a destroyed object.
    ~FakeMailService() { mailHooksReset(); }
    // A copy would not be the object the hooks write to, and its destructor would reset the hooks
    // while the first one is still in use.
    FakeMailService(const FakeMailService&) = delete;
    FakeMailService& operator=(const FakeMailService&) = delete;

    std::vector<std::string> calls;
    std::vector<Sent> sent;

private:
    // Notes the call before answering, so a refused step also appears in the list and the tests
    // can see where a run stopped.
    bool call(const std::string& what, bool answer) {
        calls.push_back(what);
        return answer;
    }
};

// Keeps only the last part of each path, since the folders are temporary and differ from run to
// run.
std::vector<std::string> fileNames(const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    for (const std::string& p : paths) out.push_back(QFileInfo(QString::fromStdString(p)).fileName().toStdString());
    return out;
}

class ExportMailTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        // Message boxes get their default answer, so no test waits for a user; tests can still
        // read the messages afterwards.
        box_.answerAllWithDefault();
        disk_ = dir_.path().toStdString() + "/disk/";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(disk_)));
        QFile f(QString::fromStdString(disk_ + "terms.pdf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("terms");
        // Saved attachments take free names: an att_lamp.pn-g left by an earlier test would turn
        // the expected name into att_lamp1.pn-g.
        cleanTemp();
    }
    void TearDown() override {
        // The switch is global, and one test sets it to a lambda that refers to its own local
        // cases, so it must not survive the test.
        toMailingOffSwitch() = {};
        ExportTest::TearDown();
    }
    static void cleanTemp() {
        QDir(suSessionTempFolder()).removeRecursively();
        QDir().mkpath(suSessionTempFolder());
    }
    // Builds one file set line of four fields joined by the separator: "-", the kind "file", the
    // path pattern below disk_, and the mask "*", which accepts every file the pattern finds.
    std::string filesetLine(const std::string& pattern) const {
        return "-" + fileSetSeparator() + "file" + fileSetSeparator() + disk_ + pattern + fileSetSeparator() + "*";
    }
    // A mail template: parts 0 to 5 and the settings as name/value pairs.
    static TextOutTemplate mailTemplate(int16_t kind, std::vector<std::string> parts,
                                        std::vector<std::pair<std::string, std::string>> settings) {
        TextOutTemplate t;
        t.kind = kind;
        // Parts beyond the given ones stay as TextOutTemplate sets them up. The list must not be
        // longer than t.parts, as the index is not checked.
        for (size_t i = 0; i < parts.size(); ++i) t.parts[i] = parts[i];
        // Switched on for every template so that a test can tell that the run itself clears it for
        // mails.
        ParSet(t.settings, "htmlrep", "1");
        for (const auto& [name, value] : settings) ParSet(t.settings, name, value);
        return t;
    }
    // The template is passed on by reference, so changes the run makes to its settings are visible
    // to the test afterwards. The records are a copy of the caller's list.
    void run(TextOutTemplate& t, std::vector<RecordRec> records) {
        const auto n = static_cast<int32_t>(records.size());
        toRunTemplate(dir_.path().toStdString() + "/mail.txt", records, n, t, vars_, false);
    }

    std::string disk_;
    FakeMessageBox box_;
};

TEST_F(ExportMailTest, AMailPerRecordCarriesItsTaggedFilesAndTheFileSet) {
    FakeMailService mail;
    FakeDbLog log;
    TextOutTemplate t = mailTemplate(
        7, {"[Price]@shop.test", "[Name]", "Offer [Price]", "Hi [Name]:[Photo] and [Photo]."},
        {{"mail_send_via", "2"},
         {"smtp_server", "mail.[Word].test"},
         {"smtp_login", "[Word]"},
         {"smtp_password", "s3cret-[Price]"},
         {"smtp_need_login", "1"},
         {"smtp_from", "shop-[Price]@shop.test"},
         {"mail_bcc", "boss@shop.test"},
         {"fileset", filesetLine("*.pdf")}});
    run(t, {lamp_, chair_});

    // The connection is expanded for entry 0; one mailing of two mails.
    EXPECT_EQ(mail.calls, (std::vector<std::string>{"smtp mail.total.test total s3cret-2 login", "mode 1", "prepare",
                                                     "send", "send", "end"}));
    ASSERT_EQ(mail.sent.size(), 2u);
    const OutgoingMail& first = mail.sent[0].mail;
    EXPECT_EQ(first.to, "2@shop.test");
    // Mail texts are not HTML: the kind cleared htmlrep.
    EXPECT_EQ(first.toName, "Lamp <big>");
    EXPECT_EQ(first.subject, "Offer 2");
    // Both photo tags are cut out of the body and become attachments, which leaves ":" directly
    // before " and ".
    EXPECT_EQ(first.body, "Hi Lamp <big>: and .");
    EXPECT_EQ(first.from, "shop-2@shop.test");
    EXPECT_EQ(first.bcc, "boss@shop.test");
    // Two tags of one name get two files, then the file set's file.
    EXPECT_EQ(fileNames(first.attachments),
              (std::vector<std::string>{"att_lamp.pn-g", "att_lamp1.pn-g", "terms.pdf"}));
    EXPECT_EQ(mail.sent[0].attachmentBytes, (std::vector<std::string>{"picture bytes", "picture bytes", "terms"}));

    const OutgoingMail& second = mail.sent[1].mail;
    EXPECT_EQ(second.to, "12.5@shop.test");
    EXPECT_EQ(second.body, "Hi Chair: and .");
    EXPECT_EQ(second.from, "shop-12.5@shop.test");
    // Without a photo the chair adds no tagged file, and the lamp's attachments do not carry over
    // into the second mail.
    EXPECT_EQ(fileNames(second.attachments), std::vector<std::string>{"terms.pdf"});
    EXPECT_EQ(ParGet(t.settings, "htmlrep"), "");
    // Each mail names its record for the mailing's summary.
    EXPECT_NE(first.origin.find("record " + std::to_string(lamp_.id)), std::string::npos) << first.origin;
    EXPECT_NE(second.origin.find("record " + std::to_string(chair_.id)), std::string::npos) << second.origin;

    // Expanded settings never reach the log.
    for (const FakeDbLog::Line& line : log.lines()) EXPECT_EQ(line.text.find("s3cret"), std::string::npos) << line.text;
}

// A file set naming a query that is gone is told once per run, however
// many mails it is gathered for; the other lines still give their files.
TEST_F(ExportMailTest, AMissingQueryOfTheFileSetIsToldOncePerRun) {
    // A static local, so the texts are loaded once for the process even if the test is repeated.
    static const bool textsLoaded = txtLoad(QString::fromStdString(englishTexts()), false);
    ASSERT_TRUE(textsLoaded);
    FakeMailService mail;
    const std::string gone = "-" + fileSetSeparator() + "recs_by_query" + fileSetSeparator() + "987" +
                             fileSetSeparator() + "*";
    TextOutTemplate t = mailTemplate(7, {"a@shop.test", "A", "S", "B"},
                                     {{"mail_send_via", "0"}, {"fileset", gone + "\r\n" + filesetLine("*.pdf")}});
    // Counted before the run, so the check below sees just the messages of this run: two mails,
    // but one message more.
    const size_t before = box_.messages().size();
    run(t, {lamp_, chair_});
    ASSERT_EQ(mail.sent.size(), 2u);
    EXPECT_EQ(fileNames(mail.sent[1].mail.attachments), std::vector<std::string>{"terms.pdf"});
    ASSERT_EQ(box_.messages().size(), before + 1);
    // rfind with position 0 can match only at the start, so this tests the beginning of the
    // message.
    EXPECT_EQ(box_.messages().back().text.rfind("The template's file set names a stored query (id 987)", 0), 0u)
        << box_.messages().back().text;
}

TEST_F(ExportMailTest, OneMailOfAllRecordsCollectsBodiesAndAttachments) {
    FakeMailService mail;
    // For kind 8 the parts are address, name, subject, head, the text repeated for each record,
    // and the tail. Brackets in the head fields are expanded for the first record only.
    TextOutTemplate t =
        mailTemplate(8, {"list@shop.test", "Buyers of [Name]", "[Price] and more", "Head:", "<[Name][Photo]>", "|end"},
                     {{"mail_send_via", "1"}, {"smtp_from", "from-[Price]"}, {"mail_bcc", "[Word]@bcc"},
                      {"fileset", filesetLine("terms.pdf")}});
    run(t, {lamp_, chair_});

    EXPECT_EQ(mail.calls, (std::vector<std::string>{"store", "prepare", "send", "end"}));
    ASSERT_EQ(mail.sent.size(), 1u);
    const OutgoingMail& m = mail.sent[0].mail;
    // Head, sender and blind copies are those of entry 0.
    EXPECT_EQ(m.to, "list@shop.test");
    EXPECT_EQ(m.toName, "Buyers of Lamp <big>");
    EXPECT_EQ(m.subject, "2 and more");
    // The repeated part "<[Name][Photo]>" gives "<Lamp <big>>" and "<Chair>". The photo tag is
    // taken out here too, and the head and tail appear once.
    EXPECT_EQ(m.body, "Head:<Lamp <big>><Chair>|end");
    EXPECT_EQ(m.from, "from-2");
    EXPECT_EQ(m.bcc, "total@bcc");
    // Each record's tagged files and file set, in record order.
    EXPECT_EQ(fileNames(m.attachments), (std::vector<std::string>{"att_lamp.pn-g", "terms.pdf", "terms.pdf"}));
}

// Each case runs both mail kinds against one refusing step and expects the calls to end at that
// step: no send, and no end either, since no mailing was begun.
TEST_F(ExportMailTest, ARefusedConnectionSendsNothingAndEndsNoMailing) {
    struct Case {
        const char* name;
        std::string via;
        bool signOn, store, prepare, switchOff;
        std::vector<std::string> calls;
        std::string logLine, category;
    };
    const Case cases[] = {
        {"mail program", "0", false, true, true, false, {"signOn"}, "Connecting to mail service - failed", "Error"},
        {"absent route is the mail program", "", false, true, true, false, {"signOn"},
         "Connecting to mail service - failed", "Error"},
        {"mail store", "1", true, false, true, false, {"store"}, "Connecting to mail service - failed", "Error"},
        {"preparing cancelled", "0", true, true, false, false, {"signOn", "prepare"},
         "Connecting to mail service - failed", "Error"},
        {"other route, preparing cancelled", "5", true, true, false, false, {"prepare"},
         "Connecting to mail service - failed", "Error"},
        {"mailing switched off", "0", true, true, true, true, {}, "Mailing is off. Cancel", "debug"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMailService mail;
        FakeDbLog log;
        mail.signOnOk = c.signOn;
        mail.storeOk = c.store;
        mail.prepareOk = c.prepare;
        // Refers to the current case, which outlives the runs of this pass; the next pass replaces
        // the lambda and TearDown removes it.
        toMailingOffSwitch() = [&c] { return c.switchOff; };
        for (int16_t kind : {7, 8}) {
            // One service serves both kinds, so the calls are cleared in between. The sent mails
            // are not, so the check after the loop covers both runs.
            mail.calls.clear();
            TextOutTemplate t = mailTemplate(kind, {"a@b", "", "s", "body", "x"}, {{"mail_send_via", c.via}});
            run(t, {lamp_, chair_});
            EXPECT_EQ(mail.calls, c.calls) << kind;
        }
        EXPECT_TRUE(mail.sent.empty());
        // Two runs share this log, one line for each kind; a refusal that logged twice would show
        // here.
        ASSERT_EQ(log.lines().size(), 2u);
        EXPECT_EQ(log.lines()[0].text, c.logLine);
        EXPECT_EQ(log.lines()[0].category, c.category);
    }
}

// After a refusal a run switches to mode 2, prepares and counts as connected, while the test keeps
// mode 1 and reports false. The test never calls prepare, even when the server answers.
TEST_F(ExportMailTest, TheSmtpTestReportsARefusalWhereARunQueuesItsMails) {
    struct Case {
        const char* name;
        bool smtpOk, test;
        bool connected;
        std::vector<std::string> calls;
        bool failedLine;
    };
    const Case cases[] = {
        {"test, refused", false, true, false, {"smtp srv me pw nologin", "mode 1"}, true},
        {"test, connected", true, true, true, {"smtp srv me pw nologin", "mode 1"}, false},
        {"run, refused: mails queued", false, false, true, {"smtp srv me pw nologin", "mode 2", "prepare"}, false},
        {"run, connected", true, false, true, {"smtp srv me pw nologin", "mode 1", "prepare"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMailService mail;
        FakeDbLog log;
        mail.smtpOk = c.smtpOk;
        std::string settings;
        ParSet(settings, "mail_send_via", "2");
        ParSet(settings, "smtp_server", "srv");
        ParSet(settings, "smtp_login", "me");
        ParSet(settings, "smtp_password", "pw");
        ParSet(settings, "smtp_need_login", "0");
        // Calls the connecting step directly, so no mail is built and the calls listed are those
        // of the connection alone.
        EXPECT_EQ(toConnectMail(settings, lamp_, vars_, c.test), c.connected);
        EXPECT_EQ(mail.calls, c.calls);
        EXPECT_EQ(log.lines().size(), c.failedLine ? 1u : 0u);
    }
}

TEST_F(ExportMailTest, TheMailKindsForceTheirProgress) {
    FakeMailService mail;
    FakeProgress progress;
    TextOutTemplate t = mailTemplate(7, {"a@b", "", "s", "body"}, {{"mail_send_via", "0"}});
    run(t, {lamp_, chair_});
    // Percent and showNow are compared as one exact sequence, so an added, missing or reordered
    // step fails the test.
    std::vector<std::pair<double, bool>> seen;
    for (const FakeProgress::Call& c : progress.calls()) seen.emplace_back(c.percent, c.showNow);
    EXPECT_EQ(seen, (std::vector<std::pair<double, bool>>{{0, false}, {10, true}, {30, true}, {60, true}, {200, false}}));
}

TEST_F(ExportMailTest, AttachmentListsStopAtTheirLimitsWithAWarning) {
    FakeDbLog log;
    const std::string tag = "<FILE=" + adGetData(lamp_, kPhoto) + ">";
    std::string text;
    // Each tag is followed by a dot, so the text that remains shows how many tags were taken out.
    for (int i = 0; i < 258; ++i) text += tag + ".";
    // An entry put in beforehand shows that the call replaces the list and does not append to it.
    std::vector<QString> files{"stale"};
    // All 258 tags leave the text, also those beyond the limit. The warning counts the 2 that were
    // not attached, so the limit is 256.
    EXPECT_EQ(toAttachFileTags(text, files), std::string(258, '.'));
    EXPECT_EQ(files.size(), kMaxTaggedAttachments);
    EXPECT_EQ(files.front().section('/', -1), "att_lamp.pn-g");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].category, "warning");
    EXPECT_NE(log.lines()[0].text.find("2 attachments"), std::string::npos) << log.lines()[0].text;

    // A value tag without ">" and a tag naming no stored file stay out of
    // the list; the first is left in the text.
    EXPECT_EQ(toAttachFileTags("a<FILE=file_id=999999>b<FILE=x", files), "ab<FILE=x");
    // Empty although the call before filled it: the list is cleared even when no tag yields a
    // file.
    EXPECT_TRUE(files.empty());

    // Kind 8: two records of 300 disk files each; the mail takes 513.
    const QString many = dir_.path() + "/many/";
    ASSERT_TRUE(QDir().mkpath(many));
    // The two records together give 600 paths; the mail keeps 513, and the 87 left over are the
    // number in the warning.
    for (int i = 0; i < 300; ++i) {
        QFile f(many + QString::number(i) + ".dat");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    FakeMailService mail;
    TextOutTemplate t = mailTemplate(
        8, {"a@b", "", "s", "", "[Name]"},
        {{"mail_send_via", "0"},
         {"fileset", "-" + fileSetSeparator() + "file" + fileSetSeparator() + many.toStdString() + "*.dat" +
                         fileSetSeparator() + "*"}});
    run(t, {lamp_, chair_});
    ASSERT_EQ(mail.sent.size(), 1u);
    EXPECT_EQ(mail.sent[0].mail.attachments.size(), kMaxCombinedAttachments);
    // The log still holds the warning of the first call, so one more line here means that the run
    // warned once and the call in between logged nothing.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[1].category, "warning");
    EXPECT_NE(log.lines()[1].text.find("87 attachments"), std::string::npos) << log.lines()[1].text;
}

// A template whose SMTP password is not kept for this user asks for it when
// the server needs a login: Cancel stops the mailing before anything is
// connected, sent or queued, with a warning that says so; an answer with
// Remember is used and kept, so the next mailing asks nothing; a kept
// password is used as it is; a server without login asks nothing.
TEST_F(ExportMailTest, AMissingPasswordIsAskedAndCancelSendsNothing) {
    static const bool textsLoaded = txtLoad(QString::fromStdString(englishTexts()), false);
    ASSERT_TRUE(textsLoaded);
    FakeFolders folders;
    credUseFileOnly(true);
    // The ask hook holds both variables by reference: each question is collected, and the blocks
    // below change the answer between runs. An empty answer stands for Cancel.
    std::vector<CredQuestion> asked;
    std::optional<CredAnswer> answer;
    credHooks().ask = [&](const CredQuestion& q) {
        asked.push_back(q);
        return answer;
    };
    // The order matters, because the last block changes the entries at index 3 and 4.
    const std::vector<std::pair<std::string, std::string>> settings = {
        {"mail_send_via", "2"}, {"smtp_server", "mail.example.com"}, {"smtp_login", "office"},
        {"smtp_need_login", "1"}, {"smtp_pass_ref", "0123456789abcdef"}};
    {
        FakeMailService mail;
        FakeDbLog log;
        TextOutTemplate t = mailTemplate(7, {"a@b.test", "", "s", "body"}, settings);
        run(t, {lamp_, chair_});
        // Not even the SMTP connection was tried, so the question comes before every mail hook.
        EXPECT_TRUE(mail.calls.empty()) << mail.calls.size();
        EXPECT_TRUE(mail.sent.empty());
        ASSERT_EQ(asked.size(), 1u);
        // The key combines server, login and the template's reference, so a password is kept for
        // that combination.
        EXPECT_EQ(asked[0].key, (CredKey{"smtp", "mail.example.com", "office", "0123456789abcdef"}));
        EXPECT_NE(asked[0].prompt.find("office@mail.example.com"), std::string::npos) << asked[0].prompt;
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].category, "warning");
        EXPECT_NE(log.lines()[0].text.find("No mail was sent"), std::string::npos) << log.lines()[0].text;
    }
    {
        FakeMailService mail;
        // The second member is Remember; with it the typed password is stored under the key of the
        // question.
        answer = CredAnswer{"typed pw", true};
        TextOutTemplate t = mailTemplate(7, {"a@b.test", "", "s", "body"}, settings);
        run(t, {lamp_});
        EXPECT_EQ(mail.calls, (std::vector<std::string>{"smtp mail.example.com office typed pw login", "mode 1",
                                                         "prepare", "send", "end"}));
        // One question from the cancelled run and one from this run. The count stays at 2 after
        // the next run, which finds the stored password.
        EXPECT_EQ(asked.size(), 2u);
        run(t, {lamp_});
        EXPECT_EQ(asked.size(), 2u) << "remembered";
        EXPECT_EQ(credRead(neSmtpCredKey(t.settings)), "typed pw");
    }
    {
        FakeMailService mail;
        // Back to Cancel, so a question asked by mistake would stop the mailing and fail the test.
        answer.reset();
        std::vector<std::pair<std::string, std::string>> noLogin = settings;
        // Index 3 is smtp_need_login and index 4 the reference. With a new reference the password
        // remembered above is not found, so it cannot be what keeps the question away.
        noLogin[3].second = "0";
        noLogin[4].second = "another ref";
        TextOutTemplate t = mailTemplate(7, {"a@b.test", "", "s", "body"}, noLogin);
        run(t, {lamp_});
        // The two blanks after the login enclose an empty password.
        EXPECT_EQ(mail.calls.front(), "smtp mail.example.com office  nologin");
        EXPECT_EQ(asked.size(), 2u);
    }
    // The hook refers to local variables of this test, so it must be gone before they are.
    credHooksReset();
    credUseFileOnly(false);
}

}  // namespace
}  // namespace kzmtest
