// Acceptance checks of the names and texts a user gives in an older
// database (the demo, which stores single bytes in code page 1252): a
// folder's name by Folder > Rename..., F2, Add > Add a folder... and
// Folder > Properties..., a form's name in the designer, the new-form
// wizard's name, a label's text in the designer, a rule's text and an
// export template's part, each holding letters the database lacks, are
// refused with the letters named; nothing is stored, and what was typed
// stays in its box to be corrected. See docs/acceptance.md.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/codec.h"
#include "core/partext.h"
#include "designer/kindpages.h"
#include "designerwalk.h"
#include "dialogs/inputdlg.h"
#include "dialogs/selectfield.h"
#include "export/textoutform.h"
#include "forms/elmenus.h"
#include "forms/hostform.h"
#include "grids/gridview.h"
#include "harness.h"
#include "pagesteps.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "props/optionsform.h"
#include "responder.h"
#include "steps.h"
#include "ui/textboxm.h"
#include "wizards/newformpage.h"
#include "wizards/rulepage.h"
#include "wizards/wizform.h"

namespace {

using acc::messagesSeen;
using acc::click;
using acc::idle;
using acc::pasteOver;
using acc::shot;

// What one refused answer showed: the messages, whether the window stayed
// open and what its box held after.
struct Refused {
    std::vector<std::string> messages;
    bool keptOpen = false;
    QString kept;
};

// Notes a message box's text and presses its OK button.
std::function<void(QWidget&)> noteMessage(std::vector<std::string>& texts) {
    return [&texts](QWidget& w) {
        auto* box = qobject_cast<QMessageBox*>(&w);
        texts.push_back(box ? box->text().toStdString() : std::string("(no message box)"));
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
            if (b->text().remove('&') == QStringLiteral("OK")) {
                acc::click(*b);
                return;
            }
    };
}

// The letters (UTF-8) a message fails to name, "" when it names them all;
// a message showing "?" names none.
std::string unnamed(const std::vector<std::string>& messages, const std::vector<const char*>& letters) {
    std::string all;
    for (const std::string& m : messages) all += m;
    if (all.empty()) return "no message";
    std::string missing;
    for (const char* letter : letters)
        if (all.find(letter) == std::string::npos) missing += std::string(letter) + " ";
    if (all.find('?') != std::string::npos) missing += "(a \"?\" in: " + all + ")";
    return missing;
}

// Types text letter by letter into w as key events carrying each letter
// (QTest's key clicks take Latin-1 only).
void typeLetters(QWidget& w, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString letter = text.mid(i, n);
        i += n - 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letter);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, letter);
        QApplication::sendEvent(&w, &press);
        QApplication::sendEvent(&w, &release);
    }
    idle();
}

std::string storedFolderName(int32_t id) {
    FolderRec stored;
    neLoadFolderRaw(id, stored);
    return stored.name;
}

// Chooses the new-form wizard's template named name with a click.
bool clickTemplate(NewFormPage& page, const std::string& name) {
    for (int i = 1; i <= page.frList1.ItemCount(); ++i) {
        ListItem entry = page.frList1.ItemAt(i);
        if (entry.Text() != name) continue;
        entry.EnsureVisible();
        const QPoint centre(uiTwipsToPx(entry.Left() + entry.Width() / 2), uiTwipsToPx(entry.Top() + entry.Height() / 2));
        QTest::mouseClick(page.frList1.viewport(), Qt::LeftButton, {}, page.frList1.viewport()->mapFrom(&page.frList1, centre));
        idle();
        return true;
    }
    return false;
}

// The index of the element named name of kind on the form in slot
// formIndex, -1 when it has none.
int elementIndexOf(int32_t formIndex, const std::string& name, int16_t kind) {
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    for (int i = 0; i < form.elementCount; ++i)
        if (form.elements[static_cast<size_t>(i)].name == name && form.elements[static_cast<size_t>(i)].kind == kind)
            return i;
    return -1;
}

// The stored text (caption) of the Orders form's label "Translation order";
// "(no label)" when the form has none.
std::string storedLabelText(int32_t orders) {
    const int i = elementIndexOf(orders, "Translation order", kElLabel);
    if (i < 0) return "(no label)";
    return ParGet(FormsTable[static_cast<size_t>(orders)].elements[static_cast<size_t>(i)].props, "mlinetext");
}

}  // namespace

// Folder > Rename..., F2, Add > Add a folder... and Folder > Properties...
TEST(Accept, S28NamesFolderRefusesLettersTheDatabaseLacks) {
    ASSERT_FALSE(codecIsUnicode()) << "the demo (an older database) reads as Unicode text";
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_EQ(RootNow.name, "Clients");
    const int32_t id = RootNow.id;
    const std::vector<std::string> before = acc::topFolderNames();

    struct Case {
        const char* how;
        QString typed;
        std::vector<const char*> letters;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"Folder > Rename...", QString::fromUtf8("Αρχείο 2025"), {"Α", "ρ", "χ", "ε", "ί", "ο"},
         [] { acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Rename...")})->trigger(); }},
        {"F2", QString::fromUtf8("Łódź archive"), {"Ł", "ź"},
         [&m] {
             m.MainList.setFocus();
             QTest::keyClick(&m.MainList, Qt::Key_F2);
         }},
        {"Add > Add a folder...", QString::fromUtf8("東京 Clients"), {"東", "京"},
         [&m] {
             acc::prepareMenu(*m.mnuAdd);
             m.mnuAddFolder.Item(0).trigger();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Refused seen;
        acc::PathResponder path({"InputForm"});
        path.expect("InputForm", [&](QWidget& w) {
            auto& input = static_cast<InputForm&>(w);
            idle();
            pasteOver(input.Text1, c.typed);
            shot(std::string("s28-names-typed-") + (c.how[0] == 'F' && c.how[1] == '2' ? "f2" : "menu"));
            click(input.OkButt);
            seen.keptOpen = input.isVisible();
            seen.kept = input.Text1.text();
            input.cancel();
        });
        path.expect("kzmMessageBox", noteMessage(seen.messages));
        c.open();
        idle();
        EXPECT_EQ(path.problems(), "");
        EXPECT_EQ(unnamed(seen.messages, c.letters), "") << "the refusal does not name the letters";
        EXPECT_TRUE(seen.keptOpen) << "the question closed on a refused name";
        EXPECT_EQ(seen.kept, c.typed) << "the box lost what was typed";
        EXPECT_EQ(storedFolderName(id), "Clients") << "a refused name was stored";
        EXPECT_EQ(acc::topFolderNames(), before) << "a folder was made or renamed";
    }

    // Folder > Properties...: OK refuses the name, the window stays open on
    // it; Cancel then stores nothing.
    Refused props;
    acc::PathResponder path({"OptionsForm"});
    const QString typed = QString::fromUtf8("Αρχείο 2025");
    path.expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        idle();
        pasteOver(f.RootNamText, typed);
        click(f.OkButt);
        props.keptOpen = f.isVisible();
        props.kept = f.RootNamText.text();
        shot("s28-names-properties-refused");
        click(f.CancelButt);
    });
    path.expect("kzmMessageBox", noteMessage(props.messages));
    acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Properties...")})->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(unnamed(props.messages, {"Α", "ρ", "χ"}), "");
    EXPECT_TRUE(props.keptOpen) << "Folder > Properties closed on a refused name";
    EXPECT_EQ(props.kept, typed);
    EXPECT_EQ(storedFolderName(id), "Clients");
    EXPECT_EQ(RootNow.name, "Clients");
}

// The form designer's name box and the new-form wizard's name.
TEST(Accept, S28NamesDesignerAndFormWizardRefuseLettersTheDatabaseLacks) {
    MainForm& m = acc::mainWindow();
    const int32_t formsBefore = Head.formCount;
    const std::string clientsName = FormsTable[1].name;
    const QString elementName = QString::fromUtf8("Właściciel Ωμέγα 東京");
    const QString formName = QString::fromUtf8("Zadania Łódź");
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    std::string failures;
    QString keptInPanel, typedInWizard, keptInWizard;
    bool wizardKeptOpen = false, wizardSeen = false;
    std::vector<std::string> panelMessages, wizardMessages;
    answers.onWindow = [&](QWidget& window) {
        auto* wiz = dynamic_cast<WizardForm*>(&window);
        if (!wiz || wizardSeen) return;
        wizardSeen = true;
        auto& page = *static_cast<NewFormPage*>(wiz->Page());
        idle();
        if (!clickTemplate(page, "Contacts")) failures += "\nno template Contacts";
        click(wiz->NextButt);
        TextBox& name = page.frText[0];
        name.setFocus();
        name.selectAll();
        QTest::keyClick(&name, Qt::Key_Delete);
        // Typed letter by letter: no letter is lost while typing.
        typeLetters(name, formName);
        idle();
        typedInWizard = name.text();
        answers.clear();
        click(wiz->FinButt);
        idle();
        wizardMessages = messagesSeen();
        wizardKeptOpen = wiz->isVisible();
        keptInWizard = name.text();
        shot("s28-names-form-wizard-refused");
        if (wiz->isVisible()) click(wiz->CancelButt);
        idle();
    };
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        acc::clickFormInTree(d, clientsName);
        answers.clear();
        pasteOver(d.NameTxt, elementName);
        panelMessages = messagesSeen();
        keptInPanel = d.NameTxt.text();
        shot("s28-names-designer-refused");
        QWidget* newForm = d.EditorBar[3].ButtonWidget("fnew");
        if (!newForm) return void(failures += "\nthe designer shows no new-form button");
        QTest::mouseClick(newForm, Qt::LeftButton);
        idle();
        d.close();
        idle();
    });
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Form designer...")});
    ASSERT_NE(entry, nullptr);
    acc::prepareMenu(*m.mnuMod);
    entry->trigger();
    idle();
    answers.onWindow = nullptr;
    EXPECT_TRUE(walk.walked) << "the designer did not open";
    EXPECT_EQ(failures, "");
    // The designer's name box.
    EXPECT_EQ(unnamed(panelMessages, {"ł", "ś", "Ω", "μ", "東", "京"}), "") << "the designer's refusal";
    EXPECT_EQ(keptInPanel, elementName) << "the name box lost what was pasted";
    EXPECT_EQ(FormsTable[1].name, clientsName) << "the refused name was stored";
    // The wizard's name.
    EXPECT_TRUE(wizardSeen) << "the new-form wizard did not open";
    EXPECT_EQ(typedInWizard, formName) << "letters were lost while typing";
    EXPECT_EQ(unnamed(wizardMessages, {"Ł", "ź"}), "") << "the wizard's refusal";
    EXPECT_TRUE(wizardKeptOpen) << "the wizard finished with a refused name";
    EXPECT_EQ(keptInWizard, formName);
    EXPECT_EQ(Head.formCount, formsBefore) << "a form was made with a refused name";
}

// A label's Text in the form designer: the demo's Orders form has the label
// "Translation order". Its Text box on the panel's own page takes a Latin
// text (stored as typed); the Japanese text pasted over it, the box then
// left with Tab, is refused with the letters named. The label keeps the
// Latin text in the designer, on its canvas, after the designer closes and
// after the database is opened again; the box keeps what was pasted.
TEST(Accept, S31NamesLabelTextRefusesLettersTheDatabaseLacks) {
    const int32_t orders = acc::formSlotNamed("Orders");
    ASSERT_GT(orders, 0);
    ASSERT_GE(elementIndexOf(orders, "Translation order", kElLabel), 0) << "the Orders form has no label";
    const std::string latin = "Order details";
    const QString typed = QString::fromUtf8("東京都 山田太郎");
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    std::string failures;
    std::vector<std::string> messages;
    QString kept, onCanvas;
    std::string storedLatin, storedWhileOpen;
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        acc::clickFormInTree(d, "Orders");
        if (d.FormFormI != orders) return void(failures += "\na click on \"Orders\" did not put it on the canvas");
        Control* label = frElObj(d, elementIndexOf(orders, "Translation order", kElLabel));
        if (!label) return void(failures += "\nthe canvas shows no label \"Translation order\"");
        QTest::mouseClick(&label->widget(), Qt::LeftButton, {}, QPoint(6, 6));
        idle();
        if (d.NameTxt.Text() != "Translation order")
            failures += "\nthe panel does not show the label: " + d.NameTxt.Text();
        if (!acc::clickPage(d, "spec")) failures += "\nthe label's own page does not open";
        TextBoxM& text = *edKindPages(d).LText1_1;
        if (!text.isVisible()) return void(failures += "\nthe label's page shows no Text box");
        pasteOver(text, QString::fromStdString(latin));
        storedLatin = storedLabelText(orders);
        answers.clear();
        pasteOver(text, typed);
        // Leaves the box as a user does (Tab; Return types a new line).
        QTest::keyClick(&text, Qt::Key_Tab);
        idle();
        messages = messagesSeen();
        kept = text.toPlainText();
        storedWhileOpen = storedLabelText(orders);
        if (Control* shown = frElObj(d, elementIndexOf(orders, "Translation order", kElLabel)))
            if (auto* l = qobject_cast<QLabel*>(&shown->widget())) onCanvas = l->text();
        shot("s31-names-label-refused");
        d.close();
        idle();
    });
    EXPECT_TRUE(acc::openDesigner(walk)) << "the designer did not open";
    EXPECT_EQ(failures, "");
    EXPECT_EQ(storedLatin, latin) << "the Latin text was not stored";
    EXPECT_EQ(unnamed(messages, {"東", "京", "都", "山", "田", "太", "郎"}), "")
        << "the label's Text was not refused";
    EXPECT_EQ(kept, typed) << "the Text box lost what was pasted";
    EXPECT_EQ(storedWhileOpen, latin) << "the refused text was stored";
    EXPECT_TRUE(onCanvas.contains(QString::fromStdString(latin)) && !onCanvas.contains(QLatin1Char('?')))
        << "the canvas shows: " << onCanvas.toStdString();
    EXPECT_EQ(storedLabelText(orders), latin) << "closing the designer stored the refused text";
    // What reaches the file: the database closed and opened again.
    ASSERT_TRUE(acc::reopenDatabase()) << "the database did not open again";
    const int32_t reopened = acc::formSlotNamed("Orders");
    ASSERT_GT(reopened, 0);
    EXPECT_EQ(storedLabelText(reopened), latin) << "the refused text reached the file";
}

// A combo's list of items in the form designer: the Clients form's
// "Country" combo, its list opened with the panel's list button, lines with
// letters the database lacks pasted in and OK pressed. The letters are
// named, the window stays with the lines as pasted, and the combo's list is
// unchanged after Cancel and after the designer closes.
TEST(Accept, S31NamesComboListRefusesLettersTheDatabaseLacks) {
    const int32_t clients = acc::formSlotNamed("Clients");
    ASSERT_GT(clients, 0);
    const int country = elementIndexOf(clients, "Country", kElCombo);
    ASSERT_GE(country, 0) << "the Clients form has no combo \"Country\"";
    // Read by the element's name: the designer may order the elements anew.
    const auto storedList = [&] {
        const int at = elementIndexOf(clients, "Country", kElCombo);
        if (at < 0) return std::string("(no combo)");
        return ParGet(FormsTable[static_cast<size_t>(clients)].elements[static_cast<size_t>(at)].props, "liststr");
    };
    const std::string before = storedList();
    const QString lines = QString::fromUtf8("Polska \u0141\u00f3d\u017a\nEllada \u0395\u03bb\u03bb\u03ac\u03b4\u03b1");
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    std::string failures;
    std::vector<std::string> messages;
    bool listSeen = false, stayed = false;
    QString kept;
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        acc::clickFormInTree(d, "Clients");
        if (d.FormFormI != clients) return void(failures += "\na click on \"Clients\" did not put it on the canvas");
        Control* combo = frElObj(d, country);
        if (!combo) return void(failures += "\nthe canvas shows no combo \"Country\"");
        QTest::mouseClick(&combo->widget(), Qt::LeftButton, {}, QPoint(6, 6));
        idle();
        if (!acc::clickPage(d, "spec")) failures += "\nthe combo's own page does not open";
        CommandButton* edit = edKindPages(d).CEditList;
        if (!edit || !edit->isVisible()) return void(failures += "\nthe combo's page shows no list button");
        answers.onWindow = [&](QWidget& w) {
            auto* f = qobject_cast<SelectFieldForm*>(&w);
            if (!f) return;
            listSeen = true;
            idle();
            f->ListText.setFocus();
            f->ListText.selectAll();
            f->ListText.insertPlainText(lines);
            answers.clear();
            QTest::mouseClick(&f->OkButt, Qt::LeftButton);
            idle();
            messages = messagesSeen();
            stayed = f->isVisible();
            kept = f->ListText.toPlainText();
            shot("s31-names-combo-list-refused");
            if (f->isVisible()) QTest::mouseClick(&f->CancelButt, Qt::LeftButton);
            idle();
        };
        QTest::mouseClick(edit, Qt::LeftButton);
        idle();
        answers.onWindow = nullptr;
        d.close();
        idle();
    });
    EXPECT_TRUE(acc::openDesigner(walk)) << "the designer did not open";
    EXPECT_EQ(failures, "");
    EXPECT_TRUE(listSeen) << "the list button opened no list window";
    EXPECT_EQ(unnamed(messages, {"\u0141", "\u017a", "\u0395", "\u03bb", "\u03ac", "\u03b4", "\u03b1"}), "")
        << "the list's lines were not refused";
    EXPECT_TRUE(stayed) << "the list window closed on the refused lines";
    EXPECT_EQ(kept, lines) << "the list window lost the lines pasted";
    EXPECT_EQ(storedList(), before) << "the refused lines were stored";
}

// A rule's text (the rule wizard of a column's filter) and an export
// template's part.
TEST(Accept, S28NamesRuleTextAndTemplatePartRefuseLettersTheDatabaseLacks) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t ruleSets = RuleSetList.count;
    const QString question = QString::fromUtf8("東京都 山田太郎?");
    Refused rule;
    {
        acc::PathResponder path({kWizardObjectName});
        path.expect("mnuElPopup", [&](QWidget& w) {
            QAction& filter = elementMenus().mnuCombo.Item(7);
            EXPECT_TRUE(ACC_EVENTUALLY(filter.isVisible()));
            filter.trigger();
            w.hide();
        });
        path.expect(kWizardObjectName, [&](QWidget& w) {
            auto& wizard = static_cast<WizardForm&>(w);
            auto& page = *static_cast<RulePage*>(wizard.Page());
            idle();
            // An asked value: its question is the rule's text.
            for (int i = 0; i < page.RuleField[2].ListCount(); ++i)
                if (page.RuleField[2].ItemData(i) == 2) page.RuleField[2].SetListIndex(i);
            idle();
            pasteOver(page.Rule2Text, question);
            click(wizard.FinButt);
            rule.keptOpen = wizard.isVisible();
            rule.kept = page.Rule2Text.text();
            shot("s28-names-rule-refused");
            if (wizard.isVisible()) click(wizard.CancelButt);
        });
        path.expect("kzmMessageBox", noteMessage(rule.messages));
        // The "Regular client" column's heading, right-clicked.
        Grid& grid = m.MainGrid;
        int32_t regular = 0;
        for (const ElementRec& e : FormsTable[1].elements)
            if (e.name == "Regular client") regular = e.id;
        const int col = grid.Model().ColumnNumber(std::to_string(regular));
        ASSERT_GT(col, 0);
        const QRect cell = grid.CellRect(grid.Model().RowIndexOfNumber(1), col);
        bool clicked = false;
        for (int y = 1; y < cell.top() && !clicked; ++y) {
            const QPoint p(cell.center().x(), y);
            if (grid.HitTestPx(p).area != garHeading) continue;
            QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, p);
            clicked = true;
        }
        ASSERT_TRUE(clicked) << "no heading of the Regular client column";
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_EQ(unnamed(rule.messages, {"東", "京", "都", "山", "田", "太", "郎"}), "") << "the rule's refusal";
    EXPECT_TRUE(rule.keptOpen) << "the rule wizard finished with a refused text";
    EXPECT_EQ(rule.kept, question);
    EXPECT_EQ(RuleSetList.count, ruleSets) << "a rule was stored";

    // The export template editor: a part pasted into is refused at once and
    // again at OK; the part keeps what it held.
    const TextOutTemplate* clients = nullptr;
    for (const TextOutTemplate& t : FormsTable[1].templates)
        if (t.kind == 2) clients = &t;
    ASSERT_NE(clients, nullptr);
    const std::string partBefore = clients->parts[1];
    const QString part = QString::fromUtf8("Łódź");
    Refused templ;
    std::vector<std::string> atOk;
    acc::PathResponder path({"TextOutForm"});
    path.expect("TextOutForm", [&](QWidget& w) {
        auto& form = static_cast<TextOutForm&>(w);
        idle();
        const TreeNode node = form.ArList.Node("area1");
        ASSERT_TRUE(node);
        QTest::mouseClick(form.ArList.viewport(), Qt::LeftButton, {}, form.ArList.NodeRectPx(node).center());
        idle();
        pasteOver(form.ArEditText, part);
        templ.kept = form.ArEditText.toPlainText();
        click(form.OkButt);
        templ.keptOpen = form.isVisible();
        shot("s28-names-template-refused");
        form.hide();
    });
    path.expect("kzmMessageBox", noteMessage(templ.messages));
    path.expect("kzmMessageBox", noteMessage(atOk));
    QAction& item = m.mnuDesigner2.Item(0);
    ASSERT_TRUE(ACC_EVENTUALLY(item.isEnabled()));
    item.trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(unnamed(templ.messages, {"Ł", "ź"}), "") << "pasting the part was not refused";
    EXPECT_EQ(unnamed(atOk, {"Ł", "ź"}), "") << "OK did not refuse the part";
    EXPECT_TRUE(templ.keptOpen) << "the editor closed on a refused part";
    EXPECT_EQ(templ.kept, part) << "the part's box lost what was pasted";
    EXPECT_EQ(clients->parts[1], partBefore) << "the refused part was stored";
}

// The new-form wizard with its name emptied offers "Make a folder for the
// records", no double space where the name stood; the help says that the
// folder it makes opens empty.
TEST(Accept, S29NewFormWizardEmptyNameReadsPlainly) {
    MainForm& m = acc::mainWindow();
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    std::string failures;
    QString typedCaption, emptyCaption;
    bool wizardSeen = false;
    answers.onWindow = [&](QWidget& window) {
        auto* wiz = dynamic_cast<WizardForm*>(&window);
        if (!wiz || wizardSeen) return;
        wizardSeen = true;
        auto& page = *static_cast<NewFormPage*>(wiz->Page());
        idle();
        if (!clickTemplate(page, "Contacts")) failures += "\nno template Contacts";
        click(wiz->NextButt);
        TextBox& name = page.frText[0];
        name.setFocus();
        name.selectAll();
        QTest::keyClicks(&name, QStringLiteral("Task"));
        idle();
        typedCaption = page.frCheck[0].text();
        name.selectAll();
        QTest::keyClick(&name, Qt::Key_Delete);
        idle();
        emptyCaption = page.frCheck[0].text();
        shot("s29-new-form-wizard-empty-name");
        click(wiz->CancelButt);
        idle();
    };
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        QWidget* newForm = d.EditorBar[3].ButtonWidget("fnew");
        if (!newForm) return void(failures += "\nthe designer shows no new-form button");
        QTest::mouseClick(newForm, Qt::LeftButton);
        idle();
        d.close();
        idle();
    });
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Form designer...")});
    ASSERT_NE(entry, nullptr);
    acc::prepareMenu(*m.mnuMod);
    entry->trigger();
    idle();
    answers.onWindow = nullptr;
    EXPECT_TRUE(walk.walked) << "the designer did not open";
    EXPECT_TRUE(wizardSeen) << "the new-form wizard did not open";
    EXPECT_EQ(failures, "");
    EXPECT_EQ(typedCaption.remove('&').toStdString(), "Make a folder for the Task records");
    EXPECT_EQ(emptyCaption.remove('&').toStdString(), "Make a folder for the records");
    const std::string page = acc::helpPageText("forms_designer.htm");
    EXPECT_NE(page.find("makes that folder and opens it, empty"), std::string::npos) << page;
}
