// Acceptance checks of exports, mail, backups, imports, parsers and the
// notification panel as a new user meets them: the failed-mail list's
// error column ends at the list's right edge and shows its reason whole,
// and, where the program keeps a behaviour a user may not expect, the help
// page that says what it does (checked through the program's own help
// window). See docs/acceptance.md.
#include <QAction>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mailhooks.h"
#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/launchers.h"
#include "export/newtemplatepage.h"
#include "wizards/wizform.h"
#include "mail/mailqueue.h"
#include "dialogs/options.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "net/window/netform.h"
#include "oldfile/oldwriter.h"
#include "parsers/newparserpage.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/model.h"
#include "views/rootopen.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "pagesteps.h"
#include "persist/dbclose.h"
#include "smtpfix.h"
#include "steps.h"
#include "views/notify.h"

namespace {

using acc::idle;
using acc::shot;

bool says(const std::string& page, const std::string& sentence) { return page.find(sentence) != std::string::npos; }

// A mail to a recipient the SMTP server refuses, sent on the SMTP route as
// an export run sends it, so that it waits in the failed-mail queue.
void queueRefusedMail(kzmtest::SmtpTestServer& server, const std::string& subject) {
    server.refuse("refused@example.com");
    ParSet(OptionsText, "ssl_ca_file", kzmtest::smtpTestCertificate().toStdString());
    ASSERT_TRUE(mailHooks().smtpConnect(server.address(), kzmtest::kSmtpUser, kzmtest::kSmtpPassword, true));
    std::string settings;
    ParSet(settings, "mail_send_via", "2");
    ASSERT_TRUE(mailHooks().prepare(settings));
    OutgoingMail mail;
    mail.to = "refused@example.com";
    mail.subject = subject;
    mail.body = "Your order is ready.";
    mail.from = "office@example.com";
    mailHooks().send(settings, mail);
    mailHooks().end(settings);
}

// The network window's Mails tab at its first size, a long reason in its
// error column: the column ends inside the list (no sideways scrolling) and its row is
// high enough for the whole reason wrapped to the column's width.
TEST(Accept, P10bMailErrorColumnEndsAtTheListEdge) {
    acc::mainWindow();
    kzmtest::SmtpTestServer server;
    ASSERT_TRUE(server.start());
    queueRefusedMail(server, "Your order");

    QAction* item = acc::menuItem({QStringLiteral("File"), QString::fromStdString(txtGet(2120, 1))});
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_TRUE(ACC_EVENTUALLY(nwNetFormIfMade() != nullptr && nwNetFormIfMade()->isVisible()));
    NetForm& f = *nwNetFormIfMade();
    f.TabStrip1.SetSelectedKey("mails");
    ListViewCtl& list = f.MailsList;
    ASSERT_TRUE(ACC_EVENTUALLY(list.ItemCount() == 1));
    // A server's refusal as many servers word it: longer than the room the
    // other columns leave in the window at its first size.
    mailQueueSetRowError(1, "RCPT failed: 550 (550 5.1.1 <refused@example.com>: Recipient address rejected: "
                            "User unknown in virtual mailbox table; check the address and send again)");
    QTreeWidgetItem* row = nullptr;
    const int last = list.columnCount() - 1;
    ASSERT_TRUE(ACC_EVENTUALLY((row = list.topLevelItem(0)) != nullptr && row->text(last).size() > 100));
    const QString reason = row->text(last);
    idle();
    shot("p10b-mail-error");
    const int viewport = list.viewport()->width();
    const int others = list.header()->sectionViewportPosition(last);
    ASSERT_GT(QFontMetrics(list.font()).horizontalAdvance(reason), viewport - others)
        << "the reason fits without wrapping: the check shows nothing";
    EXPECT_LE(others + list.columnWidth(last), viewport) << "the error column runs past the list's edge";
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0) << "the list scrolls sideways";
    const QRect cell = list.visualItemRect(row);
    const QRect needed = QFontMetrics(list.font())
                             .boundingRect(QRect(0, 0, list.columnWidth(last) - 8, 10000), Qt::TextWordWrap, reason);
    EXPECT_GE(cell.height(), needed.height())
        << "the reason is cut: row " << cell.height() << " px, text " << needed.height() << " px";
    EXPECT_EQ(row->toolTip(last), reason);
    const auto faults = acc::layoutFaults(f);
    EXPECT_TRUE(faults.empty()) << acc::describeFaults("network window, Mails tab", faults);
    // The help says how the reason shows, and what the connection test's
    // box looks like when it fails (an information box, as the program
    // keeps it).
    const std::string page = acc::helpPageText("net.htm");
    EXPECT_TRUE(says(page, "A long error wraps within its column; point at it to read it whole.")) << page;
    EXPECT_TRUE(says(page, "reports a failed connection in an information box")) << page;
    f.CancelButt.click();
}

// Notifications belong to the run: they and their count stay when the
// database closes and when File > Open of a damaged file fails, while the
// panel is not left over the empty window; the help says so.
TEST(Accept, P10bNotificationsOutliveTheDatabase) {
    acc::damagesDatabaseOnPurpose("a file that is no database, opened with File > Open");
    MainForm& m = acc::mainWindow();
    frNotify("A check of the notification panel", "script", "", "", true);
    ASSERT_TRUE(ACC_EVENTUALLY(m.NotifyPic.isVisible()));
    const int32_t unseen = frUnseenNotifications();
    m.mnuQuit.Item(1).trigger();  // File > Close the database
    ASSERT_TRUE(ACC_EVENTUALLY(NoDatabaseOpen));
    idle();
    shot("p10b-notify-after-close");
    EXPECT_FALSE(m.NotifyPic.isVisible()) << "the panel stayed over the empty window after File > Close";
    EXPECT_EQ(frUnseenNotifications(), unseen);

    // A file that is no database, opened with File > Open: whatever the
    // program says about it is answered (a damaged file's window closed
    // unanswered is its Cancel).
    const QString damaged = acc::writeHomeFile("Damaged.zqd", std::string(8192, 'Z'));
    {
        acc::PathResponder path;
        acc::typeFileName(path, damaged, "p10b-notify-open-dialog");
        acc::prepareMenu(*m.mnuFile);
        m.mnuFile2.Item(1).trigger();
        idle();
    }
    shot("p10b-notify-after-damaged-open");
    EXPECT_TRUE(NoDatabaseOpen);
    EXPECT_FALSE(m.NotifyPic.isVisible()) << "the panel came back over the empty window after a damaged file";
    EXPECT_GE(frUnseenNotifications(), unseen);

    const std::string page = acc::helpPageText("net.htm");
    EXPECT_TRUE(says(page, "The notifications belong to the program's run, not to a database")) << page;
    EXPECT_TRUE(says(page, "the panel goes with the database's window and is not left over the empty window")) << page;
    acc::prepareMenu(*m.mnuFile);
    m.mnuRecent.Item(0).trigger();
    EXPECT_TRUE(ACC_EVENTUALLY(!NoDatabaseOpen));
}

// A help page holds every sentence and none of the sentences it must no
// longer hold.
void expectHelpSays(const std::string& topic, const std::vector<std::string>& sentences,
                    const std::vector<std::string>& never = {}) {
    const std::string page = acc::helpPageText(topic);
    for (const std::string& s : sentences) EXPECT_TRUE(says(page, s)) << topic << " lacks \"" << s << "\"\n" << page;
    for (const std::string& s : never) EXPECT_FALSE(says(page, s)) << topic << " still holds \"" << s << "\"";
}

// The export wizard's proposed name counts the templates of every group,
// and the title goes only where a preset names one: the spreadsheet
// group's wizard proposes "Spreadsheet export" and one more than the
// templates of all forms, as the help says.
TEST(Accept, P10bExportWizardNameAndTitleAsTheHelpSays) {
    acc::mainWindow();
    int32_t templates = 0;
    for (int32_t f = 1; f <= Head.formCount && static_cast<size_t>(f) < FormsTable.size(); ++f)
        templates += FormsTable[static_cast<size_t>(f)].templateCount;
    std::string proposed;
    {
        acc::PathResponder path;
        path.expect(kWizardObjectName, [&](QWidget& w) {
            auto& wiz = static_cast<WizardForm&>(w);
            idle();
            if (auto* page = dynamic_cast<NewTemplatePage*>(wiz.Page())) proposed = page->newTOText[0].Text();
            shot("p10b-export-wizard-name");
            wiz.close();
        });
        suShowWizard(8, "", "3");  // the spreadsheet group
        idle();
    }
    EXPECT_EQ(proposed, txtGet(3651, 3) + " " + std::to_string(templates + 1));
    expectHelpSays("importing.htm",
                   {"one more than the number of templates of all forms and groups together",
                    "The comma-separated list and the clipboard list have no title line, so there the title "
                    "appears nowhere"});
}

// Backups: the help names only commands the program has, and the File menu
// indeed has no "save as".
TEST(Accept, P10bBackupHelpNamesRealCommands) {
    expectHelpSays("backup.htm",
                   {"The File menu has no command that saves the database under another name.",
                    "The Backup tab has no button that makes a copy at once, and there is no command that "
                    "restores a healthy database from a copy",
                    "the tab says so under the box as it opens: in red while the copies go into that folder, as a "
                    "plain note while they do not"},
                   {"File > Save the database as..."});
    QAction* saveAs = acc::menuItem({QStringLiteral("File"), QString::fromStdString(txtGet(20, 5))});
    EXPECT_TRUE(saveAs == nullptr || !saveAs->isVisible());
}

// The new-parser wizard's separator list and its proposal, and the greyed
// folder button of the parser editor.
TEST(Accept, P10bParserSeparatorsAsTheHelpSays) {
    // The proposal is the list's entry found most often in the sample.
    EXPECT_EQ(psDetectColumnSeparator("Name: Kai Berg\r\nRate: 0.12\r\nName: Lis Dahl\r\nRate: 0.15",
                                      {",", ";", ".", "\t"}),
              ".");
    expectHelpSays("parser.htm",
                   {"offers the comma, the semicolon, the full stop and the tab", "a line break as [BR]",
                    "for lines such as \"Rate: 0.12\" that is the full stop, which would cut the number",
                    "it is greyed until that box is ticked, and shows \"???\" while no folder has been chosen"});
}

// The record list's cells of the column captioned caption, top to bottom.
std::vector<std::string> columnCells(const std::string& caption) {
    const GridStore& grid = acc::mainWindow().MainGrid.Model();
    std::vector<std::string> cells;
    for (int col = 1; col <= grid.Cols(); ++col) {
        if (grid.Column(col).caption != caption) continue;
        for (int32_t row = 1; row <= grid.DataRows(); ++row) cells.push_back(grid.CellText(row, col));
    }
    return cells;
}

// Imports a version-1 file whose form "Old books" holds the text fields
// Title and Author and the yes/no field Read (ticked for "Dune", not for
// "Emma") through File > Import, and shows its folder "Old shelf".
void importOldShelfWithReadField() {
    OldFileFixture fx = oldBookShelf();
    OldElement read = fx.forms[0].groups[kOldText][0];
    read.name = "Read";
    read.top = 1300;
    fx.forms[0].groups[kOldFlag] = {read};
    fx.records[0].values[kOldFlag] = {"1"};
    fx.records[1].values[kOldFlag] = {""};
    const QString file = acc::runPaths().home + "/read.2db";
    ASSERT_TRUE(oldWriteFile(file.toStdString(), oldFileBytes(fx)));
    QAction* item = acc::menuItem({QStringLiteral("File"), QStringLiteral("Import"),
                                   QStringLiteral("Version-1 database (*.2db)...")});
    ASSERT_NE(item, nullptr);
    {
        acc::PathResponder path;
        acc::typeFileName(path, file, "p10b-v1-file-dialog");
        item->trigger();
        idle();
    }
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Old shelf")));
    ASSERT_TRUE(ACC_EVENTUALLY(acc::mainWindow().MainGrid.Model().DataRows() == 2));
}

// A version-1 file with a yes/no field imported through File > Import: the
// list shows its values as stored, 1 and empty, as the help says; the format
// the help names (bool Yes/No) makes them Yes and No.
TEST(Accept, P10bVersionOneYesNoAsTheHelpSays) {
    importOldShelfWithReadField();
    shot("p10b-v1-yes-no");
    EXPECT_EQ(columnCells("Read"), (std::vector<std::string>{"1", ""}));

    // The field given the format the help names.
    FormRec& form = FormsTable[static_cast<size_t>(Head.formCount)];
    ASSERT_EQ(form.name, "Old books");
    for (ElementRec& el : form.elements)
        if (el.kind == ekFlag) ParSet(el.props, "tformat", "bool Yes/No");
    neSaveForms();
    frSetRoot(RootNow.id, 0, 0);
    ASSERT_TRUE(ACC_EVENTUALLY(columnCells("Read") == (std::vector<std::string>{"Yes", "No"})))
        << columnCells("Read").size();
    shot("p10b-v1-yes-no-formatted");

    expectHelpSays("importing.htm",
                   {"1 for a ticked box and nothing for an unticked one", "type bool Yes/No as its Format"});
}

// A new folder's column widths: each 1,500 twips, the last one reaching
// the list's right edge (seen on a folder a version-1 import made), as the
// help says.
TEST(Accept, P10bNewFolderColumnsAsTheHelpSays) {
    importOldShelfWithReadField();
    shot("p10b-new-folder-columns");
    const GridStore& grid = acc::mainWindow().MainGrid.Model();
    int title = 0, read = 0;
    for (int col = 1; col <= grid.Cols(); ++col) {
        if (grid.Column(col).caption == "Title") title = col;
        if (grid.Column(col).caption == "Read") read = col;
    }
    ASSERT_GT(title, 0);
    ASSERT_EQ(read, grid.Cols()) << "Read is the last column";
    EXPECT_EQ(grid.Column(title).width, 1500);
    // On screen the last column reaches the list's right edge.
    Grid& list = acc::mainWindow().MainGrid;
    const QRect last = list.CellRect(1, read);
    EXPECT_GT(last.width(), list.CellRect(1, title).width());
    EXPECT_GE(last.right(), list.viewport()->width() - 2) << last.right() << " of " << list.viewport()->width();
    expectHelpSays("folders.htm", {"The columns of a new folder's list are each 1,500 twips",
                                   "drag the border to the right of the Record Title heading to widen it"});
}

// Sharing: the message action is the one way to message the users, the
// Clients list has no commands, and the Tools menu is greyed while the
// database is shared, so the help says to add the button before sharing.
TEST(Accept, P10bSharingMessagesAsTheHelpSays) {
    expectHelpSays("sharing.htm",
                   {"It is the only way to send one: no menu has a command for it, and the Clients list of the log "
                    "window only shows who is connected; it has no commands",
                    "The Tools menu is greyed while the database is shared or connected, so give the action its "
                    "button before you share the database",
                    "Choose Tools > Edit the toolbar... while the database is not shared."},
                   {"(an administrator may also right-click the tool bar)"});
}

// The database log's network lines are the messages as they came; the
// help says how to read one.
TEST(Accept, P10bNetworkLogLinesAsTheHelpSays) {
    expectHelpSays("net.htm", {"Lines of the type net are the messages of the network as they came",
                               "1 300 DBCH rec_changed | 61 | ... says that record 61 was changed over connection 1",
                               "A refused login is written at once with its reason",
                               "further lines about the same address within a minute are not written one by one"});
}

}  // namespace
