// Acceptance checks of text in any script as a user meets it: a name with
// Polish, German and Japanese letters pasted into a new database's form is
// stored and shown back after reopening; the same pasted into the demo (an
// older database that stores single bytes) is refused with a message naming
// the letters it cannot hold, the field keeps its value and the box the
// typed text (Escape shows the value again); the demo
// converted in Database properties reads as before and then keeps the name,
// and so do a query's and a user's name given before the conversion and a
// tool-bar script's If condition in the script editor; in a
// new database a masked box takes letters of several bytes one place each.
// See docs/acceptance.md.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions/scriptlines.h"
#include "core/codec.h"
#include "core/services.h"
#include "core/partext.h"
#include "dbadmin/dbprops.h"
#include "dialogs/selectfield.h"
#include "forms/elsetup.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "persist/folders.h"
#include "persist/headhooks.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "parsers/parserdefs.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "persist/dbopen.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/records.h"
#include "records/fieldvalues.h"
#include "records/rulesets.h"
#include "scriptwin/scriptform.h"
#include "sheets/sheetgrid.h"
#include "responder.h"
#include "startup/welcome.h"
#include "views/queryview.h"
#include "steps.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

const QString kName = QString::fromUtf8("\xC5\x81\xC3\xB3""d\xC5\xBA \xC3\x9C""bersetzungen \xE2\x80\x93 \xE6\x9D\xB1\xE4\xBA\xAC");

// Answers the welcome window of File > New database... by finishing it as
// it stands; every other window goes to the run's own responder.
class FinishNewDatabase final : public acc::ScopedResponder {
public:
    void modalOpened(QWidget& window) override {
        if (auto* welcome = dynamic_cast<WelcomeForm*>(&window)) {
            idle();
            welcome->NewDBOkButt.Press();
            if (welcome->isVisible()) welcome->hide();
            return;
        }
        passOn(window);
    }
};

// The first visible one-line text box of the form pane that the user may
// type into.
QLineEdit* firstFormBox() {
    for (QLineEdit* box : mainWindow().MainPic.findChildren<QLineEdit*>())
        if (box->isVisible() && box->isEnabled() && !box->isReadOnly()) return box;
    return nullptr;
}

// The text pasted over the box's text with Ctrl+V, then Ctrl+S.
void pasteAndSave(QLineEdit& box, const QString& text) {
    QApplication::clipboard()->setText(text);
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    idle();
    QTest::keyClick(&box, Qt::Key_S, Qt::ControlModifier);
    idle();
}

// Waits until the form pane shows a box holding text (true) or the
// deadline passes.
bool formShows(const QString& text, int deadlineMs = 3000) {
    for (int waited = 0; waited <= deadlineMs; waited += 100) {
        for (QLineEdit* box : mainWindow().MainPic.findChildren<QLineEdit*>())
            if (box->isVisible() && box->text() == text) return true;
        idle();
    }
    return false;
}

// Opens the first record of the list shown, as a user does (Enter).
void openFirstRow() {
    Grid& grid = mainWindow().MainGrid;
    grid.setFocus();
    grid.SetRowIndex(grid.Model().HeaderRows());
    idle();
    QTest::keyClick(&grid, Qt::Key_Return);
    idle();
}


// A UTF-8 text file of one client with Ł, Ż and ń, parsed through File >
// Import > Parse records from Text file... with a parser over the Clients
// form (added through the definition routines, as the parser editor does).
// The names of the folder's records after the run.
const QString kParsedName = QString::fromUtf8("\xC5\x81ukasz \xC5\xBB""ak-Le\xC5\x84");  // Łukasz Żak-Leń

std::vector<QString> parseAClient(const QString& folder) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/client.txt";
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write(("Name: " + kParsedName + ";\n").toUtf8());
    }
    const int32_t name = suFieldIdByName(1, "Name");
    bool known = false;
    for (int16_t i = 0; i < ParserList.count; ++i)
        known = known || ParGet(ParserList.texts[static_cast<size_t>(i)], "name") == "Client file";
    if (!known) {
        EXPECT_NE(acc::addClientsParser("Client file", 2, {{name, "Name: ", ";"}}, {{"new_rec", "1"}, {"src_ask", "1"}}), 0);
    }
    if (!acc::selectFolder(folder)) return {};
    idle();
    QAction* item = acc::menuItem(
        {QStringLiteral("File"), QStringLiteral("Import"), QStringLiteral("Parse records from Text file...")});
    if (!item) return {};
    {
        acc::PathResponder path({"SelectFieldForm"});
        path.expect("SelectFieldForm", [](QWidget& w) {
            auto& f = static_cast<SelectFieldForm&>(w);
            idle();
            QTreeWidgetItem* row = nullptr;
            for (int i = 0; i < f.lv1.topLevelItemCount() && !row; ++i)
                if (f.lv1.topLevelItem(i)->text(0) == QLatin1String("Client file")) row = f.lv1.topLevelItem(i);
            if (row) QTest::mouseClick(f.lv1.viewport(), Qt::LeftButton, {}, f.lv1.visualItemRect(row).center());
            idle();
            QTest::mouseClick(&f.OkButt, Qt::LeftButton);
        });
        acc::typeFileName(path, file, "unicode-parser-file");
        item->trigger();
        idle();
    }
    std::vector<QString> names;
    FolderRec shown;
    neLoadFolderRaw(RootNow.id, shown);
    for (int32_t i = 0; i < shown.recordCount && static_cast<size_t>(i) < shown.recordIds.size(); ++i) {
        RecordRec r;
        neLoadAdRec(shown.recordIds[static_cast<size_t>(i)], r, true, true);
        names.push_back(codecToQString(adGetData(r, name)));
    }
    return names;
}

// File > New database... finished as offered, then Add > its first form,
// as a user starts a new database; what went wrong ("" when the new
// record's form shows).
std::string newDatabaseWithARecord() {
    MainForm& m = mainWindow();
    const QString demo = acc::runPaths().db;
    {
        FinishNewDatabase answer;
        QAction* newDb = acc::menuItem({QStringLiteral("File"), QStringLiteral("New database...")});
        if (!newDb) return "File > New database... is missing";
        newDb->trigger();
        idle();
    }
    if (DbPath == demo) return "the new database was not opened";
    if (!codecIsUnicode()) return "a new database does not store Unicode text";
    QAction* add = nullptr;
    for (int i = 0; m.mnuAddRec2.Exists(i) && !add; ++i)
        if (m.mnuAddRec2.Item(i).isVisible()) add = &m.mnuAddRec2.Item(i);
    if (!add) return "the Add menu offers no form";
    add->trigger();
    idle();
    return {};
}

}  // namespace

TEST(Accept, W22UnicodeNewDatabaseKeepsAnyScript) {
    const std::string failed = newDatabaseWithARecord();
    ASSERT_TRUE(failed.empty()) << failed;
    QLineEdit* box = firstFormBox();
    ASSERT_NE(box, nullptr) << "the new record's form shows no text box";
    pasteAndSave(*box, kName);
    shot("unicode-new-saved");
    const int32_t id = RecordNow.id;
    ASSERT_GT(id, 0);
    RecordRec stored;
    neLoadAdRec(id, stored, true, false);
    bool found = false;
    for (const std::string& value : stored.texts) found = found || value == kName.toStdString();
    EXPECT_TRUE(found) << "the record does not hold the pasted name as UTF-8";

    ASSERT_TRUE(acc::reopenDatabase()) << "the new database did not open again";
    ASSERT_TRUE(codecIsUnicode()) << "the reopened database does not store Unicode text";
    openFirstRow();
    shot("unicode-new-reopened");
    EXPECT_TRUE(formShows(kName)) << "the form after reopening does not show the pasted name";
}

TEST(Accept, W22UnicodeOldDatabaseRefusesWhatItCannotHold) {
    ASSERT_FALSE(codecIsUnicode()) << "the demo (an older database) reads as Unicode text";
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    openFirstRow();
    QLineEdit* box = firstFormBox();
    ASSERT_NE(box, nullptr) << "the client's form shows no text box";
    const QString before = box->text();
    const int32_t id = RecordNow.id;
    RecordRec was;
    neLoadAdRec(id, was, true, false);

    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    pasteAndSave(*box, kName);
    shot("unicode-old-refused");
    std::string message;
    for (const acc::ModalSeen& s : answers.seen)
        if (s.message) message += s.text;
    for (const char* letter : {"\xC5\x81", "\xC5\xBA", "\xE6\x9D\xB1", "\xE4\xBA\xAC"})
        EXPECT_NE(message.find(letter), std::string::npos) << "the message does not name " << letter << ": " << message;
    EXPECT_EQ(message.find('?'), std::string::npos) << message;
    RecordRec now;
    neLoadAdRec(id, now, true, false);
    EXPECT_EQ(now.texts, was.texts) << "the refused value changed the stored record";
    // The box keeps the typed text to be corrected; Escape gives the
    // field's kept value back.
    EXPECT_EQ(box->text(), kName) << "the refusal emptied the typed text";
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Escape);
    idle();
    EXPECT_TRUE(formShows(before)) << "the form does not show the field's kept value again";

    // A UTF-8 file through a parser: refused with the letters named, no
    // client with "?" in its name.
    answers.clear();
    const std::vector<QString> names = parseAClient(QStringLiteral("Clients"));
    shot("unicode-old-parser");
    message.clear();
    for (const acc::ModalSeen& s : answers.seen)
        if (s.message) message += s.text;
    for (const char* letter : {"\xC5\x81", "\xC5\xBB", "\xC5\x84"})
        EXPECT_NE(message.find(letter), std::string::npos) << "the parser's message does not name " << letter << ": " << message;
    for (const QString& n : names) EXPECT_FALSE(n.contains(QLatin1Char('?'))) << n.toStdString();
}

namespace {

// Opens File > Security and backup... and runs walk on the window, then
// presses OK. Returns what went wrong on the way.
std::string runProperties(const std::function<void(DBProps&)>& walk) {
    acc::PathResponder path({"DBProps"});
    path.expect("DBProps", [&](QWidget& window) {
        auto& w = static_cast<DBProps&>(window);
        idle();
        walk(w);
        if (w.isVisible()) w.OkButt.Press();
    });
    MainForm& m = mainWindow();
    acc::prepareMenu(*m.mnuFile);
    if (!m.mnuDBOpt.Item(1).isEnabled()) return "File > Security and backup... is disabled";
    m.mnuDBOpt.Item(1).trigger();
    idle();
    std::string problems;
    std::istringstream lines(path.problems());
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.find("kzmMessageBox") == std::string::npos) problems += line + "\n";
    return problems;
}

// The text values (text, combo, multi-line, list fields) of the records,
// as the user reads them.
std::vector<QString> shownTexts(const std::vector<int32_t>& ids) {
    std::vector<QString> out;
    for (const int32_t id : ids) {
        RecordRec record;
        neLoadAdRec(id, record, true, false);
        const int32_t fi = frFormIndex(record.formId);
        if (fi < 1) continue;
        for (const ElementRec& e : FormsTable[static_cast<size_t>(fi)].elements)
            if (e.kind == ekText || e.kind == ekCombo || e.kind == ekMultiLine || e.kind == ekList)
                out.push_back(codecToQString(adGetData(record, e.id)));
    }
    return out;
}

}  // namespace

TEST(Accept, W22UnicodeConvertAnOldDatabase) {
    ASSERT_FALSE(codecIsUnicode());
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    FolderRec clients;
    neLoadFolderRaw(RootNow.id, clients);
    const std::vector<int32_t> ids(clients.recordIds.begin(), clients.recordIds.begin() + clients.recordCount);
    ASSERT_FALSE(ids.empty());
    const std::vector<QString> before = shownTexts(ids);
    const QString folderName = codecToQString(RootNow.name);

    acc::AnswerEverything& all = acc::AnswerEverything::current();
    bool offered = false;
    std::string problems = runProperties([&](DBProps& w) {
        w.TabStrip1.SetSelectedKey("advanced");
        idle();
        shot("unicode-convert-offered");
        offered = w.UnicodeButt.isVisible();
        if (!offered) return;
        // The button and its words lie inside the page, above the window's
        // own buttons, where a user can reach them.
        EXPECT_TRUE(w.AdvFrame.rect().contains(w.UnicodeButt.geometry())) << "the Unicode... button is cut off";
        EXPECT_TRUE(w.AdvFrame.rect().contains(w.AdvLab4.geometry())) << "the conversion's words are cut off";
        all.clear();
        all.messageAnswer = vbYes;
        w.UnicodeButt.Press();
        idle();
        all.messageAnswer = 0;
        shot("unicode-convert-done");
    });
    EXPECT_TRUE(problems.empty()) << problems;
    ASSERT_TRUE(offered) << "the Advanced page offers no conversion for the demo";
    ASSERT_TRUE(codecIsUnicode()) << "the database does not store Unicode text after the conversion";
    EXPECT_TRUE(QFile::exists(DbPath + QStringLiteral("-before-unicode"))) << "no copy was made first";
    EXPECT_EQ(shownTexts(ids), before) << "a record's text reads differently after the conversion";
    EXPECT_EQ(codecToQString(RootNow.name), folderName);

    // Offered once: the page no longer offers it.
    problems = runProperties([&](DBProps& w) {
        w.TabStrip1.SetSelectedKey("advanced");
        idle();
        offered = w.UnicodeButt.isVisible();
    });
    EXPECT_FALSE(offered) << "the conversion is offered again";

    // Now the name is kept, also after reopening.
    openFirstRow();
    QLineEdit* box = firstFormBox();
    ASSERT_NE(box, nullptr);
    pasteAndSave(*box, kName);
    ASSERT_TRUE(acc::reopenDatabase());
    EXPECT_TRUE(codecIsUnicode()) << "the reopened database does not store Unicode text";
    ASSERT_TRUE(acc::selectFolder(folderName));
    openFirstRow();
    shot("unicode-convert-reopened");
    EXPECT_TRUE(formShows(kName)) << "the form after reopening does not show the pasted name";

    // A UTF-8 file through a parser keeps Ł, Ż and ń.
    const std::vector<QString> names = parseAClient(folderName);
    shot("unicode-convert-parser");
    EXPECT_NE(std::find(names.begin(), names.end(), kParsedName), names.end())
        << "the parsed client is not stored with its name";
}

namespace {

const QString kQueryName = QString::fromUtf8("Clients r\xC3\xA9guliers \xE2\x80\x93 Z\xC3\xBCrich");
const QString kUserName = QString::fromUtf8("Zo\xC3\xAB \xC3\x98rsted");

// The Reports menu's item of that caption, if it offers one.
QAction* reportsItem(const QString& caption) {
    return acc::menuItem({QStringLiteral("Reports"), caption});
}

// Types each letter into the box as the keyboard does (QTest's own typing
// sends Latin-1 letters alone).
void typeLetters(QWidget& box, const QString& letters) {
    for (const QChar letter : letters) {
        QTest::sendKeyEvent(QTest::Click, &box, static_cast<Qt::Key>(letter.toUpper().unicode()), QString(letter),
                            Qt::NoModifier);
        idle();
    }
}

}  // namespace

TEST(Accept, W23UnicodeConvertKeepsQueryAndUserNames) {
    ASSERT_FALSE(codecIsUnicode());
    // A query and a user named with letters beyond ASCII, as a user of the
    // older database named them.
    ASSERT_GT(Head.queryCount, 0) << "the demo has no stored query";
    const int16_t query = 0;
    size_t user = UserList.items.size();
    for (int32_t u = 0; u < UserList.count && user == UserList.items.size(); ++u)
        if (u != CurrentUserIndex) user = static_cast<size_t>(u);
    ASSERT_LT(user, UserList.items.size()) << "the demo has one user alone";
    const int32_t userId = UserList.items[user].id;
    ASSERT_TRUE(codecUnfit(kQueryName).isEmpty() && codecUnfit(kUserName).isEmpty());
    Head.queries[static_cast<size_t>(query)].name = codecFromQString(kQueryName);
    UserList.items[user].login = codecFromQString(kUserName);
    // A tool-bar button's script whose If line compares a field of the
    // first form with the user's name: the script editor shows the
    // condition with the name.
    ASSERT_GT(Head.toolbar.count, 0);
    ASSERT_GT(FormsTable.size(), 1U);
    const FormRec& form = FormsTable[1];
    int32_t field = 0;
    for (const ElementRec& e : form.elements)
        if (field == 0 && e.kind == ekText) field = e.id;
    ASSERT_GT(field, 0) << "the first form has no text field";
    RuleSet condition;
    frInitRuleSet(condition, form.id, 901);
    condition.rules.resize(2);
    ParSet(condition.rules[0].props, "comment", "1");
    condition.rules[1].leftId = field;
    condition.rules[1].op = 3;
    condition.rules[1].value = "0" + codecFromQString(kUserName);
    condition.ruleCount = 2;
    const ScriptLines lines{{stIf, frRuleSetToText(condition), ""}, {stAction, neActionLine("show", "x"), ""},
                            {stEndIf, "", ""}};
    Head.toolbar.buttons[0].action = neActionLine("script", bbScriptToText(3, lines));
    neSaveHead(Head);
    frSetReportList();  // as the query editor refreshes the menu
    ASSERT_NE(reportsItem(kQueryName), nullptr) << "the Reports menu does not offer the renamed query";

    acc::AnswerEverything& all = acc::AnswerEverything::current();
    const std::string problems = runProperties([&](DBProps& w) {
        w.TabStrip1.SetSelectedKey("advanced");
        idle();
        if (!w.UnicodeButt.isVisible()) return;
        all.clear();
        all.messageAnswer = vbYes;
        w.UnicodeButt.Press();
        idle();
        all.messageAnswer = 0;
    });
    EXPECT_TRUE(problems.empty()) << problems;
    ASSERT_TRUE(codecIsUnicode()) << "the database does not store Unicode text after the conversion";
    ASSERT_TRUE(acc::reopenDatabase());
    ASSERT_TRUE(codecIsUnicode());
    shot("unicode-convert-names");
    EXPECT_NE(reportsItem(kQueryName), nullptr) << "after the conversion the Reports menu does not offer the query";
    QString login;
    for (int32_t u = 0; u < UserList.count; ++u)
        if (UserList.items[static_cast<size_t>(u)].id == userId) login = codecToQString(UserList.items[static_cast<size_t>(u)].login);
    EXPECT_EQ(login, kUserName) << "the user's name reads differently after the conversion";

    ScriptForm& editor = swScriptForm();
    editor.Init(Head.toolbar.buttons[0].action, 0, "");
    editor.show();
    idle();
    shot("unicode-convert-script-if");
    const QString shown = QString::fromUtf8(editor.sLineList.Model().CellText(1, 3));
    editor.hide();
    idle();
    EXPECT_TRUE(shown.contains(kUserName)) << "the script's If line shows " << shown.toStdString();
}

TEST(Accept, W23UnicodeMaskTypingInANewDatabase) {
    MainForm& m = mainWindow();
    const std::string failed = newDatabaseWithARecord();
    ASSERT_TRUE(failed.empty()) << failed;
    // The form's first plain text element gets the mask "XX-##" (two
    // letters, a dash, two digits), as the designer's Format option sets it.
    const int32_t fi = m.FormFormI;
    ASSERT_GE(fi, 1);
    FormRec& form = FormsTable[static_cast<size_t>(fi)];
    int16_t element = -1;
    for (size_t i = 0; i < form.elements.size() && element < 0; ++i)
        if (form.elements[i].kind == ekText && ParGetNum(form.elements[i].props, "ttype") == 0)
            element = static_cast<int16_t>(i);
    ASSERT_GE(element, 0) << "the new database's form has no text element";
    ParSet(form.elements[static_cast<size_t>(element)].props, "tformat", "XX-##");
    neSaveForms();
    TextBox* box = m.SomeText.find(frCtlIndex(fi, kElText, element));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());

    const QString typed = QString::fromUtf8("\xC5\x82\xC3\xB3" "12");  // ło12
    const QString masked = QString::fromUtf8("\xC5\x82\xC3\xB3-12");   // ło-12
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    typeLetters(*box, typed);
    EXPECT_TRUE(acc::waitFor([&] { return box->text() == masked; })) << box->text().toStdString();
    shot("unicode-mask-typed");
    EXPECT_EQ(box->cursorPosition(), masked.size());
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    idle();
    const int32_t id = RecordNow.id;
    ASSERT_GT(id, 0);
    RecordRec stored;
    neLoadAdRec(id, stored, true, false);
    EXPECT_EQ(adGetData(stored, form.elements[static_cast<size_t>(element)].id), masked.toStdString())
        << "the masked value is not stored as typed";
}
