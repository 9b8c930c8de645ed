// Acceptance checks of what export runs and mailings tell the user, through
// the export menu's wizards, the export template editor and the network
// window: a run to the clipboard says how many records it copied; a mailing
// saved to the local mail store says how many mails went to Drafts; one
// sent through the store with no system mail program files its mails in
// Drafts and says once what was not sent and why; the
// SMTP connection test and a mailing to a server that is not there name
// the server, the port and the reason, and the "Mails not sent" list shows
// that reason in columns sized to what they hold. See docs/acceptance.md.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QHostAddress>
#include <QMessageBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/options.h"
#include "export/runpage.h"
#include "export/textoutform.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"
#include "net/window/netform.h"
#include "persist/model.h"
#include "props/optionsform.h"
#include "responder.h"
#include "smtpfix.h"
#include "steps.h"
#include "ui/picklists.h"
#include "wizards/wizform.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

int32_t clientsFormIndex() {
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == "Clients") return i;
    return -1;
}

// Adds a template of kind to the Clients form, named name, with the parts
// and settings given.
void addClientsTemplate(int16_t kind, const std::string& name, std::array<std::string, 9> parts,
                        const std::string& settings) {
    const int32_t fi = clientsFormIndex();
    ASSERT_GT(fi, 0);
    FormRec& form = FormsTable[static_cast<size_t>(fi)];
    TextOutTemplate t;
    t.name = name;
    t.kind = kind;
    t.number = 900 + static_cast<int32_t>(form.templates.size());
    t.parts = std::move(parts);
    t.settings = settings;
    form.templates.push_back(t);
    form.templateCount = static_cast<int16_t>(form.templates.size());
}

// Chooses the entry of a list whose text holds part; false when none does.
bool chooseEntry(ComboBox& list, const std::string& part) {
    for (int i = 0; i < list.ListCount(); ++i) {
        if (list.List(i).find(part) == std::string::npos) continue;
        list.SetListIndex(i);
        return true;
    }
    return false;
}

// The export menu's wizard of group (text 3650 line group) run on the
// current folder's records with the template named name; what the wizard
// page did wrong goes to failures. Message boxes the run shows go to
// boxes (answered OK).
void runExportWizard(int group, const std::string& name, std::string& failures, std::vector<std::string>& boxes,
                     int expectedBoxes) {
    MainForm& m = acc::mainWindow();
    QAction& item = m.mnuEx2.Item(group + 2);
    acc::prepareMenu(*m.mnuEx2Menu);
    ASSERT_TRUE(ACC_EVENTUALLY(item.isEnabled())) << "export group " << group;
    acc::PathResponder path;
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        ExportRunPage& page = dynamic_cast<ExportRunWizard*>(wiz.Page())->page;
        idle();
        if (!glSelectByItemData(page.toCombo[0], kSetCurrentFolder)) failures += "\nno folder source";
        idle();
        if (!chooseEntry(page.toCombo[2], name)) failures += "\nthe template " + name + " is not offered";
        idle();
        if (!wiz.FinButt.isEnabled()) failures += "\nFinish is disabled";
        QTest::mouseClick(&wiz.FinButt, Qt::LeftButton);
        idle();
        shot("w6mail-after-" + name);
        QTest::mouseClick(&wiz.CancelButt, Qt::LeftButton);
    });
    for (int i = 0; i < expectedBoxes; ++i)
        path.expect("kzmMessageBox", [&](QWidget& w) {
            auto& box = static_cast<QMessageBox&>(w);
            boxes.push_back(box.text().toStdString());
            shot("w6mail-box-" + name);
            box.button(QMessageBox::Ok)->click();
        });
    item.trigger();
    idle();
    EXPECT_EQ(path.problems(), "") << name;
}

int countLines(const std::string& text) {
    int n = 0;
    for (char ch : text) n += ch == '\n' ? 1 : 0;
    return n;
}

TEST(Accept, W6MailClipboardAndDraftsSayWhatWasDone) {
    acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QTemporaryDir store;
    ParSet(OptionsText, "mail_store", (store.path() + "/Mail").toStdString());
    addClientsTemplate(6, "W6 clipboard", {"", "row\r\n", ""}, "");
    std::string mailSettings;
    ParSet(mailSettings, "mail_send_via", "1");
    ParSet(mailSettings, "mail_save_outlook", "1");
    addClientsTemplate(7, "W6 drafts", {"kim@example.com", "Kim", "Your order", "Dear client"}, mailSettings);

    // Other > the clipboard template: the clipboard holds a line per
    // record and the status line says how many were copied.
    std::string failures;
    std::vector<std::string> boxes;
    QApplication::clipboard()->clear();
    runExportWizard(4, "W6 clipboard", failures, boxes, 0);
    const std::string copied = QApplication::clipboard()->text().toStdString();
    const int records = countLines(copied);
    ASSERT_GT(records, 1) << copied;
    EXPECT_EQ(StatusNow.Message, std::to_string(records) + " records copied to the clipboard.");
    EXPECT_TRUE(boxes.empty());

    // Mail > the drafts template: one mail per record in Drafts, and one box
    // saying so.
    runExportWizard(1, "W6 drafts", failures, boxes, 1);
    EXPECT_EQ(failures, "");
    ASSERT_EQ(boxes.size(), 1u);
    const std::string drafts = QDir::toNativeSeparators(store.path() + "/Mail/.Drafts").toStdString();
    EXPECT_EQ(boxes[0], "Saved to Drafts: " + std::to_string(records) + " mails.\nMail folder: " + drafts);
    EXPECT_EQ(static_cast<int>(kzmtest::maildirMails(store.path().toStdString() + "/Mail", "Drafts").size()), records);
}

// Mail through the mail store of this program where no system mail program
// can be started: no box per mail; each mail is filed in the store's Drafts
// to be sent from there, and the end says once what was sent, what was not
// and why, and where the mails wait.
TEST(Accept, W6MailWithoutTheMailProgramFilesTheMailsAndSaysSoOnce) {
    acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QTemporaryDir store;
    ParSet(OptionsText, "mail_store", (store.path() + "/Mail").toStdString());
    const std::string program = (store.path() + "/no-sendmail").toStdString();
    ParSet(OptionsText, "mail_program", program);
    std::string mailSettings;
    ParSet(mailSettings, "mail_send_via", "1");
    ParSet(mailSettings, "mail_save_outlook", "0");
    addClientsTemplate(7, "W6 no program", {"kim@example.com", "Kim", "Your order", "Dear client"}, mailSettings);

    std::string failures;
    std::vector<std::string> boxes;
    runExportWizard(1, "W6 no program", failures, boxes, 1);
    EXPECT_EQ(failures, "");
    ASSERT_EQ(boxes.size(), 1u);
    const int filed =
        static_cast<int>(kzmtest::maildirMails(store.path().toStdString() + "/Mail", "Drafts").size());
    ASSERT_GT(filed, 1) << "the mails the program could not take were not filed";
    const std::string& told = boxes[0];
    EXPECT_EQ(told.rfind("Sent: 0 mails.\n\nNot sent: ", 0), 0u) << told;
    EXPECT_NE(told.find(" Why: The mail program " + program + " cannot be started."), std::string::npos) << told;
    EXPECT_NE(told.find("Kept in Drafts, to be sent from there: " + std::to_string(filed) + " mails.\nMail folder: " +
                        QDir::toNativeSeparators(store.path() + "/Mail/.Drafts").toStdString()),
              std::string::npos)
        << told;
    ParSet(OptionsText, "mail_program", "");
}

TEST(Accept, W6MailUnreachableServerIsNamedWithPortAndReason) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    int port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    const std::string reason = "Connection refused by localhost port " + std::to_string(port) + ".";
    std::string settings;
    ParSet(settings, "mail_send_via", "2");
    ParSet(settings, "smtp_server", "localhost:" + std::to_string(port));
    ParSet(settings, "smtp_need_login", "0");
    addClientsTemplate(7, "W6 smtp", {"kim@example.com", "Kim", "Your order", "Dear client"}, settings);

    // Mail templates > Properties > Test connection.
    std::string failures, tested;
    acc::PathResponder path;
    path.expect("TextOutForm", [&](QWidget& w) {
        auto& editor = static_cast<TextOutForm&>(w);
        idle();
        if (!chooseEntry(editor.TmpCombo, "W6 smtp")) failures += "\nthe editor does not offer W6 smtp";
        idle();
        click(*editor.toButt[1]);
        idle();
        click(editor.OkButt);
    });
    path.expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        idle();
        f.MainTab.SetSelectedKey("to_mail");  // the mail tab, as a click on it
        idle();
        shot("w6mail-mail-tab");
        if (f.toSMTPTest == nullptr || !f.toSMTPTest->isVisible()) {
            failures += "\nno Test connection button";
        } else {
            click(*f.toSMTPTest);
            idle();
        }
        click(f.CancelButt);
    });
    path.expect("kzmMessageBox", [&](QWidget& w) {
        auto& box = static_cast<QMessageBox&>(w);
        tested = box.text().toStdString();
        shot("w6mail-test-connection");
        box.button(QMessageBox::Ok)->click();
    });
    m.mnuDesigner2.Item(1).trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(tested, "Could not connect to the mail service.\n\n" + reason);

    // A mailing to it: one box says why and where the mails wait.
    std::vector<std::string> boxes;
    runExportWizard(1, "W6 smtp", failures, boxes, 1);
    EXPECT_EQ(failures, "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Could not connect to the mail service.\n" + reason + "\n\n", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("were kept under \"Mails not sent\""), std::string::npos) << boxes[0];

    // File > Database log..., Mails not sent: the reason in each row, every
    // column wide enough for its caption and entries, no gap at the right.
    QAction* item = acc::menuItem({QStringLiteral("File"), QString::fromStdString(txtGet(2120, 1))});
    ASSERT_NE(item, nullptr);
    item->trigger();
    idle();
    NetForm* f = nwNetFormIfMade();
    ASSERT_NE(f, nullptr);
    f->TabStrip1.SetSelectedKey("mails");
    idle();
    shot("w6mail-mails-not-sent");
    ASSERT_GT(f->MailsList.ItemCount(), 1);
    ListItem row = f->MailsList.ItemAt(1);
    EXPECT_EQ(row.SubItem(5), "Not connected: " + reason);
    ListViewCtl& list = f->MailsList;
    // What each column needs: its width when fitted to its caption and
    // entries (measured, then the widths shown are put back).
    std::vector<int> shown;
    int used = 0;
    for (int c = 0; c < list.ColumnHeaderCount(); ++c) {
        shown.push_back(list.columnWidth(c));
        used += shown.back();
    }
    for (int c = 0; c < list.ColumnHeaderCount(); ++c) {
        list.resizeColumnToContents(c);
        EXPECT_GE(shown[static_cast<size_t>(c)], list.columnWidth(c)) << "column " << c << " is cut";
        list.setColumnWidth(c, shown[static_cast<size_t>(c)]);
    }
    EXPECT_GE(used, list.viewport()->width()) << "free space at the right of the columns";
    const auto faults = acc::layoutFaults(*f);
    EXPECT_TRUE(faults.empty()) << acc::describeFaults("network window, Mails tab", faults);
    click(f->CancelButt);
}

}  // namespace
