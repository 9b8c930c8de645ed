// Acceptance checks of the new-parser wizard over blocks between "---"
// lines and of the mail-template wizard's recipient, as a user meets them.
//
// A text file of three blocks (a name and a contact person a line, LF line
// ends) between "---" lines, made into a parser with the wizard (records at
// "---", columns at a line break): the column list shows the later blocks
// too; Import > Parse records from > Text file then makes three records,
// each with both fields. Closing the column separator's list with Escape
// keeps the fields given to the columns. Made from the parser editor, the
// editor's Parse now makes the sample's records and OK then closes without
// offering to apply the parser a second time. The mail-template wizard's
// Finish without a recipient is refused with a message and the wizard
// stays; with one it makes the template. See docs/acceptance.md.
#include <QAbstractItemView>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

#include "core/partext.h"
#include "dialogs/selectfield.h"
#include "export/newtemplatepage.h"
#include "export/textoutform.h"
#include "forms/formglobals.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "mainwin/menus_options.h"
#include "mainwin/statusline.h"
#include "parsers/newparserpage.h"
#include "parsers/parserdefs.h"
#include "parsers/parserform.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "responder.h"
#include "sheets/gridlists.h"
#include "steps.h"
#include "loopwait.h"
#include "testtime.h"
#include "wizards/wizform.h"

namespace {

using acc::click;
using acc::pressButton;
using acc::idle;
using acc::settle;
using acc::shot;
using acc::typeFileName;

bool waitFor(const std::function<bool()>& done, int seconds = 10,
             const std::source_location& at = std::source_location::current()) {
    return kzmtest::waitUntil(kzmtest::waitName(at), done, seconds * 1000, [] { settle(50); });
}

// Three blocks between "---" lines as a Linux editor writes them.
constexpr const char* kBlocks = "Kai Berg\nAnn Holm\n---\nLis Dahl\nTor Vik\n---\nUte Sand\nOla Ness\n";
const std::vector<std::pair<std::string, std::string>> kClients = {
    {"Kai Berg", "Ann Holm"}, {"Lis Dahl", "Tor Vik"}, {"Ute Sand", "Ola Ness"}};

// The (name, contact person) of the folder's records from position from on.
std::vector<std::pair<std::string, std::string>> clientsFrom(int32_t folderId, int32_t from, int32_t name,
                                                             int32_t contact) {
    neClearFolderCache();
    FolderRec folder;
    neLoadFolderRaw(folderId, folder);
    std::vector<std::pair<std::string, std::string>> out;
    for (int32_t i = from; i < folder.recordCount; ++i) {
        RecordRec r;
        neLoadAdRec(folder.recordIds[static_cast<size_t>(i)], r, true, true);
        out.emplace_back(adGetData(r, name), adGetData(r, contact));
    }
    return out;
}

// The wizard's steps over the sample file: the sample read, several records,
// blocks at "---" and a column per line typed in, the two columns given
// Name and Contact person. What went wrong goes to failures.
void makeBlocksParser(WizardForm& wizard, NewParserPage& page, int32_t name, int32_t contact, std::string& failures) {
    idle();
    click(page.NewPsButt[1]);
    if (!waitFor([&] { return !page.NewPSText1.Text().empty(); })) failures += "\nthe sample was not read";
    click(wizard.NextButt);
    click(page.newPSOpt[0]);  // several records
    click(wizard.NextButt);
    for (auto [combo, text] : {std::pair{2, "---"}, std::pair{1, "[BR]"}}) {
        QLineEdit* edit = page.NewPsCombo[combo].lineEdit();
        if (!edit) {
            failures += "\nthe separator box is not editable";
            continue;
        }
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    // The columns show the later blocks as well.
    if (!waitFor([&] { return page.NewPSList0.ListCount() == 2; }))
        failures += "\nthe columns are not the two lines of a block";
    else if (page.NewPSList0.List(0) != "Kai Berg | Lis Dahl | Ute Sand")
        failures += "\nthe first column shows " + page.NewPSList0.List(0);
    ParSet(page.NewPsFieldsParSS, "0", std::to_string(name));
    ParSet(page.NewPsFieldsParSS, "1", std::to_string(contact));
    page.SetNewPSList();
}

TEST(Accept, S21ParserWizardReadsEveryBlock) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t name = suFieldIdByName(1, "Name");
    const int32_t contact = suFieldIdByName(1, "Contact person");
    ASSERT_GT(name, 0);
    ASSERT_GT(contact, 0);
    const QString file = acc::writeHomeFile("blocks.txt", kBlocks);
    std::string failures;

    acc::PathResponder path({"WizardForm"});
    pressButton(path, QStringLiteral("Yes"));
    path.expect("WizardForm", [&](QWidget& window) {
        auto& wizard = static_cast<WizardForm&>(window);
        auto& page = *static_cast<NewParserPage*>(wizard.Page());
        makeBlocksParser(wizard, page, name, contact, failures);
        if (page.NewPSList0.List(1) != "Ann Holm | Tor Vik | Ola Ness -> Contact person")
            failures += "\nthe second column shows " + page.NewPSList0.List(1);
        idle();  // painted before the screenshot
        shot("s21-parser-columns");
        click(wizard.FinButt);
    });
    typeFileName(path, file);
    path.expect("ParserForm", [&](QWidget& window) {
        auto& editor = static_cast<ParserForm&>(window);
        idle();
        click(editor.OkButt);
    });
    pressButton(path, QStringLiteral("No"));  // not applied to the sample now
    ASSERT_TRUE(acc::chooseTextParserItem());
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(failures.empty()) << failures;
    ASSERT_EQ(ParserList.count, 1);
    EXPECT_EQ(ParGet(ParserList.texts[0], "sep_text"), "---");

    // The run over the file: a record per block, each with both fields.
    const int32_t folder = RootNow.id;
    const int32_t before = RootNow.recordCount;
    acc::PathResponder run;
    acc::queueFirstParserRun(run, file);
    ASSERT_TRUE(acc::chooseTextParserItem());
    EXPECT_TRUE(waitFor([&] { return RootNow.recordCount >= before + 3; }));
    idle();
    shot("s21-parser-records");
    EXPECT_EQ(run.problems(), "");
    EXPECT_EQ(clientsFrom(folder, before, name, contact), kClients);
    EXPECT_EQ(StatusNow.Message, "New records made by the parser: 3.");
}

TEST(Accept, S21ParserWizardEscapeKeepsTheFields) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t name = suFieldIdByName(1, "Name");
    const int32_t contact = suFieldIdByName(1, "Contact person");
    ASSERT_GT(name, 0);
    const QString file = acc::writeHomeFile("columns.txt", "Kai Berg;Ann Holm\nLis Dahl;Tor Vik\n");
    std::string failures;
    acc::PathResponder path({"WizardForm"});
    pressButton(path, QStringLiteral("Yes"));
    path.expect("WizardForm", [&](QWidget& window) {
        auto& wizard = static_cast<WizardForm&>(window);
        auto& page = *static_cast<NewParserPage*>(wizard.Page());
        idle();
        click(page.NewPsButt[1]);
        if (!waitFor([&] { return !page.NewPSText1.Text().empty(); })) failures += "\nthe sample was not read";
        click(wizard.NextButt);
        click(page.newPSOpt[0]);  // several records: a line each, ";" between the columns
        click(wizard.NextButt);
        ComboBox& columns = page.NewPsCombo[1];
        if (columns.Text() != ";") failures += "\nthe column separator found is " + columns.Text();
        ParSet(page.NewPsFieldsParSS, "0", std::to_string(name));
        ParSet(page.NewPsFieldsParSS, "1", std::to_string(contact));
        page.SetNewPSList();
        // The column separator's list opened with the mouse and closed with
        // Escape: the fields stay with their columns.
        QTest::mouseClick(&columns, Qt::LeftButton, {}, QPoint(columns.width() - 8, columns.height() / 2));
        if (!waitFor([&] { return columns.view()->isVisible(); })) failures += "\nthe separator list did not open";
        shot("s21-parser-separator-list");
        QTest::keyClick(columns.view(), Qt::Key_Escape);
        if (!waitFor([&] { return !columns.view()->isVisible(); })) failures += "\nEscape did not close the list";
        idle();
        shot("s21-parser-after-escape");
        if (columns.Text() != ";") failures += "\nthe column separator became " + columns.Text();
        if (page.NewPSList0.ListCount() != 2 || page.NewPSList0.List(0) != "Kai Berg | Lis Dahl -> Name" ||
            page.NewPSList0.List(1) != "Ann Holm | Tor Vik -> Contact person")
            failures += "\nafter Escape the columns show " + page.NewPSList0.List(0) + " / " + page.NewPSList0.List(1);
        click(wizard.CancelButt);
    });
    typeFileName(path, file);
    ASSERT_TRUE(acc::chooseTextParserItem());
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(failures.empty()) << failures;
}

TEST(Accept, S21ParserEditorOffersNoSecondApply) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t name = suFieldIdByName(1, "Name");
    const int32_t contact = suFieldIdByName(1, "Contact person");
    ASSERT_GT(name, 0);
    const QString file = acc::writeHomeFile("sample.txt", kBlocks);
    const int32_t folder = RootNow.id;
    const int32_t before = RootNow.recordCount;
    std::string failures;

    // Tools > Parsers > Text file with none yet: made with the wizard.
    acc::PathResponder path({"WizardForm"});
    pressButton(path, QStringLiteral("Yes"));
    path.expect("WizardForm", [&](QWidget& window) {
        auto& wizard = static_cast<WizardForm&>(window);
        makeBlocksParser(wizard, *static_cast<NewParserPage*>(wizard.Page()), name, contact, failures);
        click(wizard.FinButt);
    });
    typeFileName(path, file);
    bool closed = false;
    path.expect("ParserForm", [&](QWidget& window) {
        auto& editor = static_cast<ParserForm&>(window);
        idle();
        // Parse now: the sample's three records.
        if (!editor.psButt[2]->ChooseItem("1")) failures += "\nno Parse now";
        if (!waitFor([&] { return RootNow.recordCount >= before + 3; })) failures += "\nParse now made no records";
        shot("s21-parser-editor-parsed");
        // OK closes the editor without asking to apply the parser again.
        click(editor.OkButt);
        closed = waitFor([&] { return !editor.isVisible(); }, 3);
        shot("s21-parser-editor-ok");
        if (!closed) click(editor.CancelButt);
    });
    acc::prepareMenu(*m.mnuDesigner3Menu);
    QAction& editorItem = m.mnuDesigner3.Item(1);  // Text file
    ASSERT_TRUE(editorItem.isVisible() && editorItem.isEnabled());
    editorItem.trigger();
    idle();
    EXPECT_EQ(path.problems(), "") << "the question after the run would add the records again";
    EXPECT_TRUE(failures.empty()) << failures;
    EXPECT_TRUE(closed) << "OK did not close the editor";
    EXPECT_EQ(clientsFrom(folder, before, name, contact), kClients);
}

TEST(Accept, S21MailTemplateWizardNeedsARecipient) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    FormRec* clients = nullptr;
    for (size_t f = 1; f < FormsTable.size(); ++f)
        if (FormsTable[f].name == "Clients") clients = &FormsTable[f];
    ASSERT_NE(clients, nullptr);
    const int16_t before = clients->templateCount;
    std::string failures, refusal;
    acc::PathResponder path({"TextOutForm"});
    // Tools > Mail templates with none yet: the offer to make one, answered
    // Yes, opens the template wizard.
    pressButton(path, QStringLiteral("Yes"));
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        auto& page = *dynamic_cast<NewTemplatePage*>(wiz.Page());
        idle();
        click(wiz.NextButt);
        // The fields step: the first field chosen with the mouse.
        QListWidgetItem* first = page.FFList.item(0);
        if (first == nullptr) {
            failures += "\nno field to choose";
        } else {
            QTest::mouseClick(page.FFList.viewport(), Qt::LeftButton, {}, page.FFList.visualItemRect(first).center());
        }
        click(wiz.NextButt);
        if (!page.newToMailCombo.isVisible()) failures += "\nno recipient box on the last step";
        shot("s21-mail-wizard-recipient");
        // Finish without a recipient: refused, the wizard stays.
        click(wiz.FinButt);
        if (!wiz.isVisible() || wiz.WizStepI != 2) failures += "\nFinish without a recipient closed the wizard";
        if (clients->templateCount != before) failures += "\na template was made without a recipient";
        QLineEdit* edit = page.newToMailCombo.lineEdit();
        if (edit == nullptr) {
            failures += "\nthe recipient box takes no typing";
            click(wiz.CancelButt);
            return;
        }
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("kim@example.com"));
        click(wiz.FinButt);
    });
    acc::readMessage(path, refusal, "s21-mail-wizard-refused");
    // Then the template editor on the new template.
    path.expect("TextOutForm", [&](QWidget& w) {
        auto& editor = static_cast<TextOutForm&>(w);
        idle();
        shot("s21-mail-wizard-editor");
        click(editor.OkButt);
    });
    m.mnuDesigner2.Item(1).trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(failures, "");
    EXPECT_EQ(refusal, "Give the recipient of the mails: type an address, or choose the field that holds it.");
    ASSERT_EQ(clients->templateCount, before + 1);
    EXPECT_EQ(clients->templates.back().parts[0], "kim@example.com");
}

}  // namespace
