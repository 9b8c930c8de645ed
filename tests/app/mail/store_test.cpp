// The local mail store and the contacts: reading folders, mails and cards,
// the folder, contacts and distribution-list pickers, the mailing's
// preparation with them, and the mail import with its styles, moves and
// attachments. Hostile ids and attachment names stay inside the store and
// the temporary folder. The fixture is drawn in storefix.h.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "actions/specialactions.h"
#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/listdlg.h"
#include "dialogs/options.h"
#include "dialogs/selectfield.h"
#include "fake_services.h"
#include "mail/mailimport.h"
#include "mail/mailpick.h"
#include "mail/mailsend.h"
#include "mail/mailstore.h"
#include "mail/vcard.h"
#include "records/services.h"
#include "storefix.h"
#include "ui/builtinicons.h"
#include "ui/imagelist.h"
#include "testpaths.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

const std::string kCr = "\r\n";

// The cast is unchecked, so it is for handlers registered under "SelectFieldForm", where the
// widget is known to be that dialog.
SelectFieldForm& asForm(QWidget& w) { return static_cast<SelectFieldForm&>(w); }

// The texts of the list dialog's rows.
std::vector<std::string> rowTexts(SelectFieldForm& f) {
    std::vector<std::string> out;
    for (int i = 0; i < f.lv1.Count(); ++i) out.push_back(f.lv1.Text(i));
    return out;
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) ++n;
    return n;
}

class MailStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The texts are loaded once per process, by the first test that runs; the static keeps the
        // outcome, so a failed load stops each later test here as well.
        static const bool loaded = txtLoad(QString::fromStdString(englishTexts()), false);
        ASSERT_TRUE(loaded);
        mailSendReset();
        box_.answerAllWithDefault();
    }
    // These are process-wide and would reach into the next test. The record slots and import steps
    // matter most: MailImportTest fills them with lambdas holding its own this, which must be gone
    // before the fixture object is destroyed.
    void TearDown() override {
        suUnloadSelectFieldForm();
        recordSlotsReset();
        mailImportStepsReset();
        OptionsText.clear();
    }
    // Texts of the fixture's message box in the order shown, so back() is the latest message.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& m : box_.messages()) out.push_back(m.text);
        return out;
    }

    MailStoreFixture store_;
    FakeMessageBox box_;
};

// ---- reading the store ----

TEST_F(MailStoreTest, FoldersAreListedDepthFirstWithPathsAndIds) {
    const std::vector<MailFolder> folders = mlStoreFolders();
    std::vector<std::pair<std::string, std::string>> got;
    for (const MailFolder& f : folders) got.emplace_back(f.path, f.id);
    // An id is the Maildir folder name, in which a dot parts the levels: ".Clients.2024" is the
    // folder 2024 below Clients, shown as Inbox\Clients\2024. The store's root is the Inbox, with
    // the id ".".
    const std::vector<std::pair<std::string, std::string>> want = {
        {"Inbox", "."}, {"Inbox\\Archive", ".Archive"}, {"Inbox\\Clients", ".Clients"},
        {"Inbox\\Clients\\2024", ".Clients.2024"}};
    EXPECT_EQ(got, want);
}

TEST_F(MailStoreTest, MailsAreReadWithTheirTagText) {
    // Listing does not judge the content: the calendar request a3 is in the list and drops out
    // when mlReadMail() gives nothing for it. Callers therefore have to check each read.
    const std::vector<MailFile> files = mlFolderMails(mlInboxFolder());
    std::vector<std::string> ids;
    for (const MailFile& f : files) ids.push_back(f.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"a1", "a2", "a3", "a4"}));

    // The calendar request is no mail.
    EXPECT_FALSE(mlReadMail(files[2]).has_value());

    const std::optional<MailItem> first = mlReadMail(files[0]);
    ASSERT_TRUE(first);
    // Size and delivery time are taken from the file itself, as they are not fixed by the mail
    // text. The creation time is shown in local time: 10:00 UTC is written as 11:00 on a machine
    // one hour ahead. RECIPIENTS joins the bare addresses of To and CC, without Bob's display
    // name.
    const std::string expected =
        "#SUBJECT#Offer 1\r\n#FROM_NAME#Ann Smith\r\n#TO#Bob <bob@y.org>, carl@y.org\r\n#BCC#\r\n#CC#dora@z.org\r\n"
        "#SIZE#" + std::to_string(QFileInfo(files[0].file).size()) + "\r\n#CREATION_TIME#" +
        mlDateTimeText(QDateTime(QDate(2024, 1, 1), QTime(10, 0), Qt::UTC).toLocalTime()) +
        "\r\n#ENTRY_ID#a1\r\n#IMPORTANCE#2\r\n#RECEIVED_TIME#" + mlDateTimeText(files[0].delivered) +
        "\r\n#RECIPIENTS#bob@y.org;carl@y.org;dora@z.org\r\n#REPLY_RECIPIENTS#sales@x.org\r\n#UNREAD#False\r\n"
        "#ATTACHMENTS#2\r\n#BODY#\r\nHello\r\nthere";
    EXPECT_EQ(mlMailTagText(*first), expected);

    // Unread (new/, no "S"), low priority, no attachments.
    const std::optional<MailItem> second = mlReadMail(files[1]);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->unread);
    EXPECT_EQ(second->importance, 0);
    EXPECT_TRUE(second->attachments.empty());
    // The third level: a1 gave 2 and a2 gave 0, so 1 lies between high and low.
    EXPECT_EQ(mlReadMail(files[3])->importance, 1);
}

TEST_F(MailStoreTest, AttachmentsAreSavedRemovedAndMailsMoved) {
    QTemporaryDir temp;
    // Copied out of the temporary vector, so it stays usable for the two calls below.
    const MailFile first = mlFolderMails(mlInboxFolder())[0];
    const std::vector<QString> saved = mlSaveAttachments(first, temp.path());
    ASSERT_EQ(saved.size(), 2u);
    QFile report(saved[0]);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    // The text part is compared without its surrounding white space; the binary one below has to
    // match byte for byte.
    EXPECT_EQ(report.readAll().trimmed(), "REPORT");
    QFile data(saved[1]);
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_EQ(data.readAll(), "ABC");

    mlRemoveAttachments(first);
    // Looked up again by id instead of read through "first", so the check does not depend on the
    // rewritten mail keeping its old file name.
    const std::optional<MailItem> stripped = mlReadMail(*mlFindMail(mlInboxFolder(), "a1"));
    ASSERT_TRUE(stripped);
    EXPECT_TRUE(stripped->attachments.empty());
    EXPECT_EQ(stripped->body, "Hello\r\nthere");
    // A file left in tmp/ would be an unfinished or forgotten rewrite.
    EXPECT_TRUE(QDir(store_.root() + "/tmp").isEmpty());

    // The unread mail moves from new/ into the target's cur/.
    mlMoveMail(*mlFindMail(mlInboxFolder(), "a2"), *mlFindFolder(".Clients"));
    // Names in cur/ carry ":2," followed by the flags. The mail gets that ending with no flags, so
    // it is still unread after the move.
    EXPECT_EQ(store_.files(".Clients"), QStringList{"a2:2,"});
    EXPECT_FALSE(mlFindMail(mlInboxFolder(), "a2"));
}

// ---- hostile ids and names ----

TEST_F(MailStoreTest, HostileIdsFindNothingOutsideTheStore) {
    // A folder outside the store reached by a link inside it.
    QTemporaryDir outside;
    // The outside folder gets the complete Maildir layout, so that a refusal of .Evil comes from
    // its being a link and not from missing subfolders.
    for (const char* sub : {"cur", "new", "tmp"}) QDir().mkpath(outside.path() + "/" + sub);
    ASSERT_TRUE(QFile::link(outside.path(), store_.root() + "/.Evil"));
    // A real folder with a cur/ for the ids and references naming "../Other", so that they do not
    // fail just because nothing exists there.
    ASSERT_TRUE(QDir().mkpath(store_.path() + "/Other/cur"));
    for (const char* id : {"..", "../Other", ".Clients/../..", "./..", "/tmp", ".Clients..2024", ".", ".Evil", "..Clients",
                           ".Clients/", ".\x01x", ""}) {
        const std::optional<MailFolder> f = mlFindFolder(id);
        if (std::string(id) == ".") {
            // The one valid id in the list, the Inbox. It shows that the lookup works while the
            // others are refused.
            EXPECT_TRUE(f);
            continue;
        }
        EXPECT_FALSE(f) << "id " << id;
    }
    // The link is never listed as a folder either.
    for (const MailFolder& f : mlStoreFolders()) EXPECT_NE(f.id, ".Evil");
    for (const char* id : {"../../Other", "../cur/a1", "a1/..", "/etc/passwd", ""})
        EXPECT_FALSE(mlFindMail(mlInboxFolder(), id)) << id;
    // The counterpart to the refusals above: the plain id is found, so they were not caused by an
    // empty Inbox.
    EXPECT_TRUE(mlFindMail(mlInboxFolder(), "a1"));
}

TEST_F(MailStoreTest, AttachmentNamesAreCleaned) {
    // Both kinds of slash part the name and the last part is kept, control characters and ".." are
    // dropped, and a name with nothing left becomes "attachment": "x/.." ends in "..", which
    // leaves nothing, while "a..b" becomes "ab". The literal with \x01 is split because the b
    // after it would be read as another hex digit.
    struct Case {
        const char* name;
        const char* safe;
    } cases[] = {
        {"report.txt", "report.txt"}, {"../../x", "x"},          {"a\\b\\evil.txt", "evil.txt"},
        {"a\x01" "b\x7f.txt", "ab.txt"}, {"..", "attachment"},  {"", "attachment"},
        {"x/..", "attachment"},       {"a..b", "ab"},           {" . ", "attachment"},
    };
    for (const Case& c : cases) EXPECT_EQ(mlSafeFileName(c.name), c.safe) << c.name;

    // Saved into the folder only: a link of the cleaned name is replaced,
    // the file it pointed to is left alone.
    QTemporaryDir temp, outside;
    const QString victim = outside.path() + "/x";
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("keep");
    v.close();
    // The link sits exactly where the attachment "../../x" is going to be written once its name is
    // cleaned to "x". Writing through it would overwrite the victim.
    ASSERT_TRUE(QFile::link(victim, temp.path() + "/x"));
    store_.writeMail(".Archive", "cur/h1:2,S", mailText("Hostile", true, "../../x", "ctl\x01.txt"), 1);
    const std::vector<QString> saved = mlSaveAttachments(*mlFindMail(*mlFindFolder(".Archive"), "h1"), temp.path());
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0], temp.path() + "/x");
    EXPECT_EQ(saved[1], temp.path() + "/ctl.txt");
    // The path now holds a file of its own. Reading the victim afterwards shows that the contents
    // did not go through the link.
    EXPECT_FALSE(QFileInfo(saved[0]).isSymLink());
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), "keep");
}

// ---- contacts ----

TEST_F(MailStoreTest, CardsAreReadAndOversizedFilesSkipped) {
    std::vector<VCard> cards = mlReadContacts();
    // Four lists come first and then two people, so the people have the indexes 4 and 5. The
    // contacts picker's key for Bob, "ffff5" or "ffff6", depends on this order.
    ASSERT_EQ(cards.size(), 6u);
    EXPECT_EQ(cards[0].fn, "Team");  // lists.vcf sorts before people.vcf
    EXPECT_TRUE(cards[0].group);
    EXPECT_EQ(cards[4].fn, "Ann Smith");
    EXPECT_EQ(cards[5].fn, "Bob Jones");
    EXPECT_EQ(cards[5].emails, std::vector<std::string>{"bob@y.org"});
    EXPECT_FALSE(cards[5].group);

    FakeDbLog log;
    QFile big(store_.contacts() + "/big.vcf");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("BEGIN:VCARD\r\nFN:Big\r\nNOTE:");
    // The note alone has the size of the file limit, so the lines around it push the file over.
    big.write(QByteArray(kVCardMaxFileBytes, 'x'));
    big.write("\r\nEND:VCARD\r\n");
    big.close();
    QFile longLine(store_.contacts() + "/long.vcf");
    ASSERT_TRUE(longLine.open(QIODevice::WriteOnly));
    longLine.write("BEGIN:VCARD\r\nFN:Long\r\nNOTE:");
    // Here "NOTE:" in front of the filling takes the single line past the line limit.
    longLine.write(QByteArray(static_cast<int>(kVCardMaxLineBytes), 'y'));
    longLine.write("\r\nEND:VCARD\r\n");
    longLine.close();
    cards = mlReadContacts();
    // Still the six cards from before: neither file adds a card, not even a shortened one, and
    // each leaves one warning in the log.
    EXPECT_EQ(cards.size(), 6u);
    int warnings = 0;
    for (const auto& line : log.lines()) warnings += line.category == "warning";
    EXPECT_EQ(warnings, 2);
}

TEST_F(MailStoreTest, DistributionListsExpandInOrderAndStop) {
    struct Case {
        const char* list;
        const char* members;
        const char* message;  // a fragment of the one message shown, "" for none
    } cases[] = {
        {"Team", "lead@x.org;i1@x.org;i2@x.org;ann@x.org", ""},
        {"Loop", "l@x.org", ""},  // holds itself: contributes nothing again
        {"Broken", "b@x.org", "\"Nobody\" was not found"},
        {"Missing", "", "\"Missing\" was not found"},
        {"Ann Smith", "", "is not a distribution list"},
    };
    for (const Case& c : cases) {
        // A box for each case, so that the number of messages starts from zero every time.
        FakeMessageBox box;
        box.answerAllWithDefault();
        EXPECT_EQ(OutlookGetDistListContacts(c.list), c.members) << c.list;
        if (*c.message) {
            ASSERT_EQ(box.messages().size(), 1u) << c.list;
            EXPECT_NE(box.messages()[0].text.find(c.message), std::string::npos) << box.messages()[0].text;
        } else {
            EXPECT_TRUE(box.messages().empty()) << c.list;
        }
    }
}

TEST_F(MailStoreTest, ContactsAndListPickers) {
    // The dialogs are modal: the call that opens one returns after its handler has pressed a
    // button. Each handler therefore has to be registered before that call, and they are used up
    // in order.
    ScriptedModals modals;
    // The contacts picker: contacts only, positions from 1 among all cards.
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = asForm(w);
        EXPECT_EQ(rowTexts(f), (std::vector<std::string>{"Ann Smith", "Bob Jones"}));
        // Ann is the fifth of the six cards, after the four lists. The key counts the cards and
        // not the rows, though hers is the first row.
        EXPECT_EQ(f.lv1.Key(0), "ffff5");
        f.CancelButt.Press();
    });
    // Set to the opposite first, so that the check after the call proves that cancelling sets it.
    OutlookContactsCancel = false;
    EXPECT_EQ(OutlookContacts("Recipients"), "");
    EXPECT_TRUE(OutlookContactsCancel);
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = asForm(w);
        f.lv1.Select(1, true);
        f.OkButt.Press();
    });
    // Confirming returns the same empty text as cancelling. Callers can tell the two apart by
    // OutlookContactsCancel alone, which the confirmed dialog sets back to false.
    EXPECT_EQ(OutlookContacts("Recipients"), "");
    EXPECT_FALSE(OutlookContactsCancel);
    ASSERT_FALSE(messages().empty());
    EXPECT_NE(messages().back().find("Please, use distribution lists."), std::string::npos);

    // The list picker: lists only, keys from 0, the chosen name back.
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = asForm(w);
        EXPECT_EQ(f.windowTitle(), "Select distr list");
        EXPECT_EQ(rowTexts(f), (std::vector<std::string>{"Team", "Inner", "Loop", "Broken"}));
        EXPECT_EQ(f.lv1.Key(1), "ffff1");
        f.lv1.Select(1);
        f.OkButt.Press();
    });
    EXPECT_EQ(OutlookDistList(kDistListCaption), "Inner");
    modals.expect("SelectFieldForm", [](QWidget& w) { asForm(w).CancelButt.Press(); });
    // Here an empty name means cancelled; there is no flag as with the contacts.
    EXPECT_EQ(OutlookDistList(kDistListCaption), "");
    modals.verifyAllConsumed();

    // No cards at all: the two "none" texts.
    QDir(store_.contacts()).removeRecursively();
    // No handler is registered any more, as no dialog opens without cards. The contacts picker
    // reports this as cancelled, so a mailing would stop.
    EXPECT_EQ(OutlookContacts("x"), "");
    EXPECT_TRUE(OutlookContactsCancel);
    EXPECT_EQ(messages().back(), txtGet(1766, 2));
    EXPECT_EQ(OutlookDistList("x"), "");
    EXPECT_EQ(messages().back(), txtGet(1768, 0));
}

TEST_F(MailStoreTest, MailPrepareOffersThePickers) {
    // Blind copies from a list; a list giving nothing stops the mailing.
    std::string settings;
    // "2" takes the list named in mail_bcc_distr_list without asking; "1", used further down,
    // opens a picker.
    ParSet(settings, "mail_bcc_list", "2");
    ParSet(settings, "mail_bcc_distr_list", "Inner");
    EXPECT_TRUE(MailPrepare(settings));
    EXPECT_EQ(ParGet(settings, "mail_s_bcc"), "i1@x.org;i2@x.org");
    ParSet(settings, "mail_bcc_distr_list", "Missing");
    EXPECT_FALSE(MailPrepare(settings));
    // The addresses of the successful run before are cleared, so a failed preparation leaves no
    // old blind copies in the settings.
    EXPECT_EQ(ParGet(settings, "mail_s_bcc"), "");

    // The recipients' picker: cancel stops, confirming goes on with the
    // template's own recipients.
    ScriptedModals modals;
    std::string recipients;
    ParSet(recipients, "mail_recipient_list", "1");
    modals.expect("SelectFieldForm", [](QWidget& w) {
        EXPECT_EQ(asForm(w).windowTitle().toStdString(), txtGet(1764, 0));
        asForm(w).CancelButt.Press();
    });
    EXPECT_FALSE(MailPrepare(recipients));
    // Two pickers follow one another in a single MailPrepare(), recipients first and blind copies
    // second. The order of these two registrations has to match.
    modals.expect("SelectFieldForm", [](QWidget& w) { asForm(w).OkButt.Press(); });
    modals.expect("SelectFieldForm", [](QWidget& w) {
        EXPECT_EQ(asForm(w).windowTitle().toStdString(), txtGet(1764, 1));
        asForm(w).OkButt.Press();
    });
    ParSet(recipients, "mail_bcc_list", "1");
    EXPECT_TRUE(MailPrepare(recipients));
    EXPECT_EQ(ParGet(recipients, "mail_s_recipients"), "");
    modals.verifyAllConsumed();
}

// ---- the folder picker ----

TEST_F(MailStoreTest, FolderPicker) {
    ScriptedModals modals;
    // A folder reference is two lines, the shown path and the id. The picker takes it as its
    // current value and returns the same form.
    const std::string clients2024 = "Inbox\\Clients\\2024" + kCr + ".Clients.2024";
    // "choose" is an index into the rows shown, not into the folders. With the mask "Clients" row
    // 0 is Inbox\Clients, while without a mask it is the Inbox. A mask that fits one folder
    // returns it at once: "2024" fits one path, "Clients" fits two and so needs the dialog.
    struct Case {
        const char* name;
        std::string current;
        std::string mask;
        bool dialog;                        // the list dialog is shown
        std::vector<std::string> rows;      // its rows
        std::vector<std::string> preselected;
        int choose;                         // -1 cancels
        std::string result;
    } cases[] = {
        // Without a folder given back, the first row is chosen.
        {"no reference", "", "", true, {"Inbox", "Inbox\\Archive", "Inbox\\Clients", "Inbox\\Clients\\2024"}, {"ffff."}, -1, ""},
        {"cancel keeps the text", "just text", "", true, {}, {"ffff."}, -1, "just text"},
        {"choose", "", "", true, {}, {"ffff."}, 3, clients2024},
        {"given back preselects", clients2024, "", true, {}, {"ffff.Clients.2024"}, 1, "Inbox\\Archive" + kCr + ".Archive"},
        {"mask matching two", "", "Clients", true, {"Inbox\\Clients", "Inbox\\Clients\\2024"}, {"ffff.Clients"}, 0,
         "Inbox\\Clients" + kCr + ".Clients"},
        {"mask matching a subfolder only", "", "2024", false, {}, {}, 0, clients2024},
        {"mask matching one", "", "Archive", false, {}, {}, 0, "Inbox\\Archive" + kCr + ".Archive"},
    };
    for (const Case& c : cases) {
        if (c.dialog)
            modals.expect("SelectFieldForm", [&c](QWidget& w) {
                auto& f = asForm(w);
                EXPECT_EQ(f.windowTitle(), "Select Folder") << c.name;
                // Cases with a dialog but no rows given leave the rows unchecked; the first case
                // has already covered the full list.
                if (!c.rows.empty()) {
                    EXPECT_EQ(rowTexts(f), c.rows) << c.name;
                }
                EXPECT_EQ(f.lv1.SelectedKeys(), c.preselected) << c.name;
                if (c.choose < 0) {
                    f.CancelButt.Press();
                } else {
                    f.lv1.Select(c.choose);
                    f.OkButt.Press();
                }
            });
        EXPECT_EQ(OutlookInputFolder(c.current, c.mask), c.result) << c.name;
        // Checked in each round, since a handler left over from one case would otherwise answer
        // the dialog of the next.
        modals.verifyAllConsumed();
    }
    // With no fitting folder a message appears instead of a dialog, and the result is empty.
    EXPECT_EQ(OutlookInputFolder("", "nothing"), "");
    EXPECT_EQ(messages().back(), "No folders found");
}

// The picker's rows show a folder, as the main window's picture list draws
// it, not the missing-icon sign that a key the list lacks gets.
TEST_F(MailStoreTest, FolderPickerRowsShowAFolderIcon) {
    ImageList images(uiIconKeyColour);
    uiAddBuiltInIcons(images);
    // The list in use is kept to be put back at the end. "images" is a local object, and the
    // global pointer must not outlive it.
    ImageList* before = uiMenuImages();
    uiSetMenuImages(&images);
    ScriptedModals modals;
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = asForm(w);
        ASSERT_GT(f.lv1.Count(), 0);
        for (int i = 0; i < f.lv1.Count(); ++i) EXPECT_FALSE(f.lv1.topLevelItem(i)->icon(0).isNull()) << i;
        f.CancelButt.Press();
    });
    OutlookInputFolder("", "");
    modals.verifyAllConsumed();
    // The picture the rows were given is the drawn folder, not the stand-in
    // for a missing icon.
    EXPECT_EQ(images.Image("folder"), images.Image("rooticon"));
    EXPECT_NE(images.Image("folder"), images.Image("<ico>noico"));
    uiSetMenuImages(before);
}

// ---- the import ----

class MailImportTest : public MailStoreTest {
protected:
    void SetUp() override {
        // The base comes first, since it loads the texts and sets the message box. The hooks
        // installed after it are taken down again by the base's TearDown().
        MailStoreTest::SetUp();
        recordSlots().autoParse = [this](const std::string& text, RecordRec& record) {
            parses_.push_back(text);
            parsedFor_ = record.id;
            // Plays the part of the script that runs during a parse. It may change MailSteering,
            // which the import consults afterwards for moves and attachments.
            if (onParse_) onParse_(text);
            return parseAnswer_;
        };
        MailImportSteps& steps = mailImportSteps();
        steps.addFile = [this](RecordRec& record, const std::string& path) {
            added_.push_back(QFileInfo(QString::fromStdString(path)).fileName().toStdString());
            // Checked while the import hands the file over, because it lies in the import's
            // temporary folder and need not be there later.
            EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path)));
            EXPECT_GT(record.id, 0);
        };
        steps.showRecord = [this](RecordRec&) { ++shown_; };
        steps.tempFolder = [this] { return temp_.path(); };
    }
    // Runs the import with the chooser answering rows (none: no dialog
    // expected).
    int32_t run(const std::string& from, const std::string& to, const std::string& style, const std::string& mask,
                std::vector<int> rows, int32_t recordId = 7) {
        ScriptedModals modals;
        if (!rows.empty())
            modals.expect("SelectFieldForm", [this, rows](QWidget& w) {
                auto& f = asForm(w);
                EXPECT_EQ(f.windowTitle(), kImportCaption);
                offered_ = rowTexts(f);
                // Drops a row that the dialog may have selected itself. The true in the next line
                // adds each row to the selection instead of replacing the one before.
                f.lv1.Select(-1);
                for (int r : rows) f.lv1.Select(r, true);
                f.OkButt.Press();
            });
        // The record carries nothing but its id; 7 stands for an existing record and 0 for none,
        // which decides whether attachments can be added.
        RecordRec record;
        record.id = recordId;
        const int32_t n = oldOutlookGetIncomeMail(from, to, style, mask, record);
        modals.verifyAllConsumed();
        return n;
    }
    // Builds the two-line folder reference that the folder picker returns.
    static std::string ref(const std::string& path, const std::string& id) { return path + "\r\n" + id; }

    QTemporaryDir temp_;
    std::vector<std::string> parses_;
    int32_t parsedFor_ = 0;
    bool parseAnswer_ = false;
    std::function<void(const std::string&)> onParse_;
    std::vector<std::string> added_;
    int shown_ = 0;
    std::vector<std::string> offered_;
};

TEST_F(MailImportTest, StylesMasksAndTargets) {
    const std::string clients = ref("Inbox\\Clients", ".Clients");
    const std::string inbox = ref("Inbox", ".");
    // "all": two mails, one parse holding one separator, both moved.
    parseAnswer_ = true;
    // An empty source means the Inbox. Rows 0 and 2 of the three offered are a1 and a4: the
    // skipped a3 keeps its number, so the last row reads "4: Offer 3".
    EXPECT_EQ(run("", clients, "all", "", {0, 2}), 2);
    // The calendar request (position 3) is never offered.
    EXPECT_EQ(offered_, (std::vector<std::string>{"1: Offer 1", "2: Order 2", "4: Offer 3"}));
    ASSERT_EQ(parses_.size(), 1u);
    // Two mails in one text need one separator between them. Counting both the literal and the
    // constant ties the constant to the marker text.
    EXPECT_EQ(countOf(parses_[0], "***NEW_MESSAGE***"), 1u);
    EXPECT_EQ(countOf(parses_[0], kNewMessageSeparator), 1u);
    EXPECT_EQ(parsedFor_, 7);
    // rfind with position 0 tests the beginning: the text starts with the first mail's subject,
    // with no separator before it.
    EXPECT_EQ(parses_[0].rfind("#SUBJECT#Offer 1\r\n", 0), 0u);
    EXPECT_NE(parses_[0].find("#SUBJECT#Offer 3\r\n"), std::string::npos);
    EXPECT_EQ(store_.files(".Clients"), (QStringList{"a1:2,S", "a4:2,S"}));

    // "all" whose parse takes nothing: 0, nothing moved.
    parses_.clear();
    parseAnswer_ = false;
    // An empty style acts like "all", and a source without a folder id falls back to the Inbox.
    // Its first row is now a2, as a1 has been moved away.
    EXPECT_EQ(run("ignored", clients, "", "", {0}), 0);
    EXPECT_EQ(parses_.size(), 1u);
    EXPECT_EQ(store_.files(".Clients").size(), 2);

    // Another style: nothing parsed or moved.
    parses_.clear();
    // The chooser still opens for an unknown style, since run() insists that its handler is used;
    // what follows the choice is left out.
    EXPECT_EQ(run(inbox, clients, "xyz", "", {0}), 0);
    EXPECT_TRUE(parses_.empty());
    EXPECT_EQ(store_.files(".Clients").size(), 2);

    // A mask matching nothing: 0, no message, no dialog.
    const size_t shownBefore = messages().size();
    // An empty row list makes run() register no handler, so an unexpected dialog would have none
    // to answer it.
    EXPECT_EQ(run(inbox, clients, "one", "Invoice*", {}), 0);
    EXPECT_EQ(messages().size(), shownBefore);

    // An empty folder with an empty mask names the folder.
    EXPECT_EQ(run(ref("Inbox\\Archive", ".Archive"), clients, "one", "", {}), 0);
    EXPECT_EQ(messages().back(), "No new mails in Inbox\\Archive.");

    // The mask takes every fitting mail without asking; target = source
    // moves nothing but counts.
    parses_.clear();
    // The folder holds Offer 1 and Offer 3 from the first step, and the blanks around the mask are
    // ignored. parseAnswer_ is still false: "one" counts the mails it handled, whereas "all" gave
    // 0 for the same answer.
    EXPECT_EQ(run(clients, clients, "one", "  Offer*  ", {}), 2);
    EXPECT_EQ(parses_.size(), 2u);
    EXPECT_EQ(store_.files(".Clients"), (QStringList{"a1:2,S", "a4:2,S"}));
}

// A mail read for the import keeps the letters the database's code page
// lacks (1252 here) marked, so that the parse refuses the values holding
// them; the chooser shows its subject with "?", and a mail read to be shown
// keeps "?" as before.
TEST_F(MailImportTest, LettersTheDatabaseLacksReachTheParseMarked) {
    store_.writeMail(".Clients", "cur/u1:2,S", mailText("=?UTF-8?B?xYHDs2TFuiBvcmRlcg==?=", false), 1);  // Łódź order
    // A letter missing from the code page stands as \x08 followed by its UTF-8 bytes, here for Ł
    // and ź; ó exists in 1252 and is the single byte F3. The literal is split before "d", which
    // would otherwise count as a hex digit.
    const std::string subject = "\x08\xC5\x81\xF3""d\x08\xC5\xBA order";
    parseAnswer_ = true;
    // With no target the mail stays in .Clients, where it is read again below.
    EXPECT_EQ(run(ref("Inbox\\Clients", ".Clients"), "", "all", "", {0}), 1);
    EXPECT_EQ(offered_, (std::vector<std::string>{"1: ?\xF3""d? order"}));
    ASSERT_EQ(parses_.size(), 1u);
    EXPECT_NE(parses_[0].find("#SUBJECT#" + subject + "\r\n"), std::string::npos) << parses_[0];
    const std::vector<MailFile> files = mlFolderMails(*mlFindFolder(".Clients"));
    ASSERT_EQ(files.size(), 1u);
    // Passing true asks for the marked form that the import uses; without it the same file gives
    // "?" for each missing letter.
    EXPECT_EQ(mlReadMail(files[0], true)->subject, subject);
    EXPECT_EQ(mlReadMail(files[0])->subject, "?\xF3""d? order");
}

TEST_F(MailImportTest, StyleOneParsesEachAndTheScriptSteersMoves) {
    // Three mails in "one": three parses, result 3 though none took; the
    // script keeps the second where it is.
    store_.writeMail("", "cur/a5:2,", mailText("Offer 5", false), 5);
    // The script names a mail to be kept by adding its id, set between line breaks, to
    // OutlookMailMoveCancel while that mail is parsed.
    onParse_ = [](const std::string& text) {
        if (text.find("#ENTRY_ID#a2\r\n") != std::string::npos)
            MailSteering.OutlookMailMoveCancel += "\r\na2\r\n";
    };
    // The rows offered are a1, a2, a4 and a5, as a3 is no mail, so 1, 2 and 3 choose a2, a4 and
    // a5.
    EXPECT_EQ(run("", ref("Inbox\\Archive", ".Archive"), "one", "", {1, 2, 3}), 3);
    ASSERT_EQ(parses_.size(), 3u);
    for (const std::string& text : parses_) EXPECT_EQ(countOf(text, "#SUBJECT#"), 1u);
    EXPECT_EQ(store_.files(".Archive"), (QStringList{"a4:2,S", "a5:2,"}));
    // a2 keeps its bare name without ":2,", so it has been left in new/ untouched. a1 was not
    // chosen and a3 not offered.
    EXPECT_EQ(store_.files(""), (QStringList{"a1:2,S", "a2", "a3:2,S"}));
}

TEST_F(MailImportTest, AttachmentFlagsPerMail) {
    // "added" is the number of files given to the record, "removed" whether the mail loses its
    // attachments. Moving with record 0 adds nothing and still takes them out of the mail.
    struct Case {
        const char* name;
        bool copy, move, del;
        int32_t record;
        size_t added;
        bool removed;
    } cases[] = {
        {"copy with a record", true, false, false, 7, 2, false},
        {"move without a record", false, true, false, 0, 0, true},
        {"move with a record", false, true, false, 7, 2, true},
        {"delete", false, false, true, 7, 0, true},
        {"nothing", false, false, false, 7, 0, false},
    };
    for (const Case& c : cases) {
        // A case that removes the attachments would otherwise leave none for the cases after it.
        MailStoreFixture store;  // a fresh store each time
        added_.clear();
        shown_ = 0;
        onParse_ = [&c](const std::string&) {
            // All three flags are written in each case, including the false ones, so a flag from
            // the case before does not carry over.
            MailSteering.curMailOpCopyAttachments = c.copy;
            MailSteering.curMailOpMoveAttachments = c.move;
            MailSteering.curMailOpDelAttachments = c.del;
        };
        // The full subject as mask fits one mail, which is taken without a chooser. No target is
        // given, so a1 is still in the Inbox for the check below.
        EXPECT_EQ(run("", "", "one", "Offer 1", {}, c.record), 1) << c.name;
        EXPECT_EQ(added_.size(), c.added) << c.name;
        // The record is shown once for each file added, twice for the two attachments, and not
        // when nothing was added.
        EXPECT_EQ(shown_, static_cast<int>(c.added)) << c.name;
        if (c.added) {
            EXPECT_EQ(added_, (std::vector<std::string>{"report.txt", "data.bin"})) << c.name;
        }
        const std::optional<MailItem> mail = mlReadMail(*mlFindMail(mlInboxFolder(), "a1"));
        ASSERT_TRUE(mail) << c.name;
        EXPECT_EQ(mail->attachments.size(), c.removed ? 0u : 2u) << c.name;
    }
}

TEST_F(MailImportTest, HostileReferencesFallBackToTheInbox) {
    parseAnswer_ = true;
    // A source outside the store is the Inbox; a target outside it is none.
    EXPECT_EQ(run("x\r\n../..", "y\r\n../Other", "all", "Offer 3", {}), 1);
    ASSERT_EQ(parses_.size(), 1u);
    EXPECT_NE(parses_[0].find("#ENTRY_ID#a4"), std::string::npos);
    // All four files are still there, a4 among them.
    EXPECT_EQ(store_.files("").size(), 4);
}

}  // namespace
}  // namespace kzmtest
