// Acceptance checks of the parsers' text files as a user meets them.
//
// A text file in UTF-8 parsed through File > Import > Parse records from >
// Text file gives the clients their accented names as written (not the
// bytes of UTF-8 read one by one), the parser editor's sample fetched from
// the same file shows them the same way, and the values are stored: they
// are there after the database is closed and opened again.
//
// A parser made with the new-parser wizard over blocks of lines (a field
// per line, the last rule's line ending at a line break) fills the fields
// of the last block too, whose last line has no line break; stored after
// reopening. See docs/acceptance.md.
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/partext.h"
#include "dialogs/selectfield.h"
#include "forms/formglobals.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "mainwin/menus_options.h"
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
#include "wizards/wizform.h"

namespace {

using acc::click;
using acc::pressButton;
using acc::idle;
using acc::shot;
using acc::typeFileName;

// Whether a shown text box of the form area holds text.
bool shownBoxHolds(MainForm& m, const std::string& text) {
    for (int i = 0; i < 200; ++i)
        if (TextBox* box = m.SomeText.find(i); box && box->isVisible() && box->Text() == text) return true;
    return false;
}

// The names below as the database (Windows-1252) stores them.
const std::string kLucia = "Luc\xED" "a G\xF3mez";
const std::string kJose = "Jos\xE9 N\xFA\xF1" "ez";
const std::string kZoe = "Zo\xEB Bront\xEB";
const std::string kAgot = "\xC5got \xD8ren";

TEST(Accept, W7ParseUtf8TextFile) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    const int32_t before = RootNow.recordCount;
    const int32_t name = suFieldIdByName(1, "Name");
    const int32_t contact = suFieldIdByName(1, "Contact person");
    ASSERT_GT(name, 0);
    ASSERT_GT(contact, 0);
    // The file as a UTF-8 editor writes it.
    const QString file = acc::writeHomeFile("clients-utf8.txt",
                                   "New clients\n"
                                   "Name: Luc\xC3\xAD" "a G\xC3\xB3mez;Contact: Jos\xC3\xA9 N\xC3\xBA\xC3\xB1" "ez\n"
                                   "Name: Zo\xC3\xAB Bront\xC3\xAB;Contact: \xC3\x85got \xC3\x98ren\n");
    // A text-file parser over Clients as the editor stores one.
    acc::ParserKeys keys = acc::clientALineKeys();
    keys.emplace_back("skip_first", "1");
    ASSERT_NE(acc::addClientsParser("Clients in UTF-8", 2, {{name, "Name: ", ";"}, {contact, "Contact: ", ""}}, keys), 0);

    QAction* item = acc::menuItem(
        {QStringLiteral("File"), QStringLiteral("Import"), QStringLiteral("Parse records from Text file...")});
    ASSERT_NE(item, nullptr);
    {
        acc::PathResponder path;
        path.expect("SelectFieldForm", [](QWidget& w) {
            auto& f = static_cast<SelectFieldForm&>(w);
            idle();
            QTreeWidgetItem* row = f.lv1.topLevelItem(0);
            ASSERT_NE(row, nullptr);
            QTest::mouseClick(f.lv1.viewport(), Qt::LeftButton, {}, f.lv1.visualItemRect(row).center());
            idle();
            QTest::mouseClick(&f.OkButt, Qt::LeftButton);
        });
        typeFileName(path, file, "w7-parsers-utf8-file");
        item->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    shot("w7-parsers-utf8-records");
    ASSERT_EQ(RootNow.id, clients);
    EXPECT_EQ(RootNow.recordCount, before + 2);
    // The form shows the last new client as written.
    EXPECT_EQ(adGetData(RecordNow, name), kZoe);
    EXPECT_TRUE(shownBoxHolds(m, kZoe));
    EXPECT_TRUE(shownBoxHolds(m, kAgot));

    // Tools > Parsers > Text file: the editor's sample fetched from the same
    // file shows the same texts.
    acc::prepareMenu(*m.mnuDesigner3Menu);
    QAction& editorItem = m.mnuDesigner3.Item(1);  // Text file
    ASSERT_TRUE(ACC_EVENTUALLY(editorItem.isVisible() && editorItem.isEnabled()));
    std::string sample;
    {
        acc::PathResponder path;
        path.expect("ParserForm", [&](QWidget& window) {
            auto& editor = static_cast<ParserForm&>(window);
            idle();
            editor.MainTab.SetSelectedKey("src");
            idle();
            acc::PathResponder fetch;
            typeFileName(fetch, file);
            pressButton(fetch, QStringLiteral("OK"));
            click(*editor.NewPsButt[1]);
            idle();
            EXPECT_EQ(fetch.problems(), "");
            sample = editor.IncomeText.Text();
            shot("w7-parsers-utf8-sample");
            click(editor.CancelButt);
        });
        editorItem.trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_NE(sample.find("Name: " + kLucia + ";Contact: " + kJose), std::string::npos) << sample;

    // Stored: the same after the database is opened again.
    acc::expectClientsAfterReopening(name, contact, {{kLucia, kJose}, {kZoe, kAgot}});
}

TEST(Accept, W7ParserLastBlockField) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t name = suFieldIdByName(1, "Name");
    const int32_t contact = suFieldIdByName(1, "Contact person");
    ASSERT_GT(name, 0);
    ASSERT_GT(contact, 0);
    // Blocks of two lines, "#" between them; the last line of the file has
    // no line break.
    const QString file = acc::writeHomeFile("blocks.txt", "Kai Berg\r\nAnn Holm\r\n#\r\nLis Dahl\r\nTor Vik");
    std::string failures;

    acc::PathResponder path({"WizardForm"});
    pressButton(path, QStringLiteral("Yes"));
    path.expect("WizardForm", [&](QWidget& window) {
        auto& wizard = static_cast<WizardForm&>(window);
        auto& page = *static_cast<NewParserPage*>(wizard.Page());
        idle();
        click(page.NewPsButt[1]);
        idle();
        click(wizard.NextButt);
        click(page.newPSOpt[0]);  // several records
        click(wizard.NextButt);
        // The separators typed: blocks at "#" and its line break, a column
        // per line.
        for (auto [combo, text] : {std::pair{2, "#[BR]"}, std::pair{1, "[BR]"}}) {
            QLineEdit* edit = page.NewPsCombo[combo].lineEdit();
            if (!edit) {
                failures += "\nthe separator box is not editable";
                continue;
            }
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(text));
            idle();
        }
        if (page.NewPSList0.ListCount() != 3) failures += "\nthe columns are not the two lines and the empty rest";
        ParSet(page.NewPsFieldsParSS, "0", std::to_string(name));
        ParSet(page.NewPsFieldsParSS, "1", std::to_string(contact));
        page.SetNewPSList();
        idle();
        shot("w7-parsers-lastblock-columns");
        click(wizard.FinButt);
    });
    typeFileName(path, file);
    path.expect("ParserForm", [&](QWidget& window) {
        auto& editor = static_cast<ParserForm&>(window);
        idle();
        click(editor.OkButt);
    });
    pressButton(path, QStringLiteral("No"));
    ASSERT_TRUE(acc::chooseTextParserItem());
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(failures.empty()) << failures;
    ASSERT_EQ(ParserList.count, 1);
    EXPECT_EQ(ParGet(ParserList.texts[0], "field_br1"), "[BR]");

    const int32_t before = RootNow.recordCount;
    ASSERT_NO_FATAL_FAILURE(acc::runFirstParser(file));
    shot("w7-parsers-lastblock-records");
    EXPECT_EQ(RootNow.recordCount, before + 2);
    // The last block's second line has no line break: its field is filled.
    EXPECT_EQ(adGetData(RecordNow, name), "Lis Dahl");
    EXPECT_EQ(adGetData(RecordNow, contact), "Tor Vik");
    EXPECT_TRUE(shownBoxHolds(m, "Tor Vik"));

    acc::expectClientsAfterReopening(name, contact, {{"Kai Berg", "Ann Holm"}, {"Lis Dahl", "Tor Vik"}});
}

}  // namespace
