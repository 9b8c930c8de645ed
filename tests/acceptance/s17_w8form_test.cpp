// Acceptance checks of the record form's text fields and of the keyboard
// after a menu, as a user meets them in the demo database: the spelling
// dialog's first suggestion is the nearest word and a correct British word
// is not asked about; the spell check of a multi-line field runs however
// the user leaves it (Tab, Shift+Tab, a click elsewhere); a right click on
// a text field offers the edit commands and "Check spelling"; Escape out of
// a menu hands the keys back to the pane that had them. Keys go through
// the X server (xdotool) as a user's do. Each check runs in its own run of
// the program (CTest entries acceptance.w8form_*); see docs/acceptance.md.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "dialogs/spelldlg.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "forms/recform.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "responder.h"
#include "xinput.h"
#include "ui/textboxm.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

// Keys pressed through the X server, taken by the program.
void xkeys(const QStringList& keys) { acc::xKeys(keys); }

// A mouse click through the X server at the centre of a widget.
void xclick(QWidget& w, int button) { acc::xClickAt(w.mapToGlobal(w.rect().center()), button); }

std::string focusName() {
    QWidget* w = QApplication::focusWidget();
    if (!w) return "nothing";
    return std::string(w->metaObject()->className()) + " \"" + w->objectName().toStdString() + "\"";
}

// Selects a folder and shows its first record in the main window's form.
bool showFirstRecord(const QString& folder) {
    MainForm& m = mainWindow();
    m.activateWindow();
    idle();
    if (!acc::selectFolder(folder)) return false;
    idle();
    return acc::clickRow(m.MainGrid.Model().HeaderRows()) && RecordNow.id > 0;
}

// The control of the element of the main window's form with that name;
// with spelling set, the element is made one that is checked on leaving.
QWidget* fieldControl(const std::string& name, bool spelling = false) {
    HostForm* host = frMainHost();
    FormRec* form = host ? frHostForm(*host) : nullptr;
    if (!form) return nullptr;
    for (size_t i = 0; i < form->elements.size(); ++i) {
        if (form->elements[i].name != name) continue;
        if (spelling) ParSet(form->elements[i].props, "tspellcheck", "1");
        Control* c = frElObj(*host, static_cast<int>(i));
        return c ? &c->widget() : nullptr;
    }
    return nullptr;
}

// The element id of the Clients' Notes.
int32_t notesId() {
    FormRec* form = frHostForm(*frMainHost());
    if (!form) return 0;
    for (const ElementRec& e : form->elements)
        if (e.name == "Notes") return e.id;
    return 0;
}

// The Clients' Notes box, checked on leaving, emptied and focused.
TextBoxM* focusedNotes() {
    auto* notes = dynamic_cast<TextBoxM*>(fieldControl("Notes", true));
    if (!notes || !notes->isVisible()) return nullptr;
    QTest::mouseClick(notes->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    idle();
    return notes;
}

// What the spelling dialog showed when it opened, answered with Return.
struct Asked {
    std::string word;
    std::string firstSuggestion;
    std::string replaceWith;
    int currentRow = -1;
};

// Answers every spelling dialog with Return (the Replace button), after
// noting what it offered.
class SpellingAnswers {
public:
    SpellingAnswers() {
        acc::AnswerEverything& answers = acc::AnswerEverything::current();
        answers.clear();
        answers.onWindow = [this](QWidget& window) {
            auto* dialog = dynamic_cast<SpellDialog*>(&window);
            if (!dialog) return;
            Asked a;
            a.word = dialog->markedWord().toStdString();
            if (dialog->SuggestList.count() > 0) a.firstSuggestion = dialog->SuggestList.item(0)->text().toStdString();
            a.currentRow = dialog->SuggestList.currentRow();
            a.replaceWith = dialog->ReplaceText.text().toStdString();
            asked.push_back(a);
            shot("w8form-spelling-" + a.word);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog->ReplaceText,
                            Qt::Key_Return);
            idle();
        };
    }
    ~SpellingAnswers() { acc::AnswerEverything::current().onWindow = nullptr; }
    SpellingAnswers(const SpellingAnswers&) = delete;
    SpellingAnswers& operator=(const SpellingAnswers&) = delete;
    std::vector<Asked> asked;
};

// A British dictionary beside the American one, where the program reads
// them.
bool britishDictionaryInstalled() {
    return QFile::exists(QStringLiteral("/usr/share/hunspell/en_GB.dic")) ||
           QFile::exists(QStringLiteral("/usr/share/hunspell/en_GB.aff"));
}

// ---- The spelling dialog's first suggestion ----------------------------------

TEST(Accept, W8formSpellingFirstSuggestion) {
    ASSERT_TRUE(showFirstRecord(QStringLiteral("Clients")));
    ASSERT_TRUE(focusedNotes()) << "the Clients form shows no Notes box";
    SpellingAnswers spelling;
    struct Case {
        const char* typed;
        const char* first;  // nullptr: not asked about
        bool british;
    } cases[] = {
        {"Teh", "The", false},         {"becuase", "because", false}, {"recieve", "receive", false},
        {"adress", "address", false},  {"freind", "friend", false},  {"Catalogues", nullptr, true},
    };
    std::string failures;
    for (const Case& c : cases) {
        if (c.british && !britishDictionaryInstalled()) {
            std::cout << "[  NOTE    ] the British dictionary (hunspell-en-gb) is not installed: the row \""
                      << c.typed << "\" is left out\n";
            continue;
        }
        TextBoxM* notes = focusedNotes();
        ASSERT_TRUE(notes);
        QTest::keyClick(notes, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(notes, QString::fromLatin1(c.typed));
        spelling.asked.clear();
        xkeys({QStringLiteral("Tab")});
        const std::string where = std::string("\n\"") + c.typed + "\": ";
        if (!c.first) {
            if (!spelling.asked.empty())
                failures += where + "asked about, with \"" + spelling.asked[0].firstSuggestion + "\" offered first";
            if (notes->toPlainText() != QString::fromLatin1(c.typed))
                failures += where + "the box holds \"" + notes->toPlainText().toStdString() + "\"";
            continue;
        }
        if (spelling.asked.size() != 1) {
            failures += where + "the dialog asked " + std::to_string(spelling.asked.size()) + " times";
            continue;
        }
        const Asked& a = spelling.asked[0];
        if (a.word != c.typed) failures += where + "the dialog marked \"" + a.word + "\"";
        if (a.firstSuggestion != c.first) failures += where + "first suggestion \"" + a.firstSuggestion + "\"";
        if (a.currentRow != 0 || a.replaceWith != c.first)
            failures += where + "pre-selected row " + std::to_string(a.currentRow) + " with \"" + a.replaceWith +
                        "\" to replace";
        if (notes->toPlainText() != QString::fromLatin1(c.first))
            failures += where + "Return left \"" + notes->toPlainText().toStdString() + "\" in the box";
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- The spell check on every way out of a field ------------------------------

// The control of the element with that name on a host's form.
QWidget* hostField(HostForm& host, const std::string& name) {
    FormRec* form = frHostForm(host);
    if (!form) return nullptr;
    for (size_t i = 0; i < form->elements.size(); ++i)
        if (form->elements[i].name == name) {
            Control* c = frElObj(host, static_cast<int>(i));
            return c ? &c->widget() : nullptr;
        }
    return nullptr;
}

// Types "Sent Teh offer" into the host's Notes box and leaves it each way:
// the spelling dialog must ask about "Teh" once (answered with Return) and
// the box and the record hold "Sent The offer" with the focus gone.
std::string leaveEachWay(HostForm& host, RecordRec& record, const std::string& label, SpellingAnswers& spelling) {
    auto* notes = dynamic_cast<TextBoxM*>(hostField(host, "Notes"));
    QWidget* name = hostField(host, "Name");
    if (!notes || !name) return "\n" + label + ": no Notes box or no Name field";
    struct Way {
        const char* name;
        std::function<void()> leave;
    } ways[] = {
        {"Tab", [] { xkeys({QStringLiteral("Tab")}); }},
        {"Shift+Tab", [] { xkeys({QStringLiteral("shift+Tab")}); }},
        {"a click on the Name field", [name] {
             xclick(*name, 1);
             idle();
         }},
    };
    std::string failures;
    for (const Way& way : ways) {
        xclick(*notes, 1);
        idle();
        QTest::keyClick(notes, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(notes, QStringLiteral("Sent Teh offer"));
        spelling.asked.clear();
        way.leave();
        shot("w8form-leave-" + label + "-" + way.name);
        const std::string where = "\n" + label + ", " + way.name + ": ";
        if (spelling.asked.size() != 1 || spelling.asked[0].word != "Teh")
            failures += where + "the spelling dialog asked " + std::to_string(spelling.asked.size()) + " times";
        if (notes->toPlainText() != QStringLiteral("Sent The offer"))
            failures += where + "the box holds \"" + notes->toPlainText().toStdString() + "\"";
        if (adGetData(record, notesId()) != "Sent The offer")
            failures += where + "the record holds \"" + adGetData(record, notesId()) + "\"";
        if (notes->hasFocus()) failures += where + "the focus stayed in the box";
    }
    return failures;
}

TEST(Accept, W8formSpellCheckOnEveryExit) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(showFirstRecord(QStringLiteral("Clients")));
    ASSERT_TRUE(focusedNotes()) << "the Clients form shows no Notes box";
    std::string failures;
    {
        SpellingAnswers spelling;
        failures += leaveEachWay(*frMainHost(), RecordNow, "the main window", spelling);
    }
    // The record window, opened with Enter on the list in "List only".
    m.mnuFolderLayout2.Item(4).trigger();
    idle();
    Grid& grid = m.MainGrid;
    grid.setFocus();
    grid.SetRowIndex(grid.Model().HeaderRows() + 1);
    idle();
    SpellingAnswers spelling;
    bool opened = false;
    auto answerSpelling = acc::AnswerEverything::current().onWindow;
    acc::AnswerEverything::current().onWindow = [&](QWidget& window) {
        auto* w = dynamic_cast<RecordForm*>(&window);
        if (!w) {
            answerSpelling(window);
            return;
        }
        opened = true;
        idle();
        failures += leaveEachWay(*w, w->ShownRecord(), "the record window", spelling);
        w->OkButt.click();
        idle();
    };
    xkeys({QStringLiteral("Return")});
    EXPECT_TRUE(opened) << "Enter on the list opened no record window";
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- The text fields' right-click menu ----------------------------------------

TEST(Accept, W8formFieldMenu) {
    ASSERT_TRUE(showFirstRecord(QStringLiteral("Clients")));
    QWidget* name = fieldControl("Name");
    TextBoxM* notes = focusedNotes();
    ASSERT_TRUE(notes && name) << "the Clients form shows no Notes box or no Name field";
    QTest::keyClick(notes, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(notes, QStringLiteral("Teh parcel"));
    notes->selectAll();
    SpellingAnswers spelling;
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    std::vector<std::string> offered;
    std::string choose;
    std::vector<std::string> menus;  // every menu shown, its items in a line
    answers.onMenu = [&](QMenu& menu) {
        offered.clear();
        for (QAction* a : menu.actions())
            if (a->isVisible() && !a->isSeparator() && !a->menu())
                offered.push_back(acc::plainCaption(a->text()).toStdString() + (a->isEnabled() ? "" : " (off)"));
        shot("w8form-menu-" + std::to_string(offered.size()));
        std::string line = menu.objectName().toStdString() + ":";
        for (const std::string& o : offered) line += " [" + o + "]";
        menus.push_back(line);
        for (QAction* a : menu.actions())
            if (a->isVisible() && a->isEnabled() && acc::plainCaption(a->text()).toStdString() == choose) {
                menu.hide();
                a->trigger();
                return;
            }
    };
    const std::vector<std::string> edits = {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select all"};
    const auto has = [&](const std::string& item) {
        return std::find_if(offered.begin(), offered.end(), [&](const std::string& o) { return o.rfind(item, 0) == 0; }) !=
               offered.end();
    };
    std::string failures;
    // The multi-line box: the edit commands and the spell check, which
    // fixes the text.
    choose = "Check spelling";
    xclick(*notes, 3);
    idle();
    for (const std::string& e : edits)
        if (!has(e)) failures += "\nNotes: no \"" + e + "\"";
    if (!has("Check spelling")) failures += "\nNotes: no \"Check spelling\"";
    if (spelling.asked.size() != 1) failures += "\nNotes: Check spelling asked " + std::to_string(spelling.asked.size()) + " times";
    if (notes->toPlainText() != QStringLiteral("The parcel"))
        failures += "\nNotes: the box holds \"" + notes->toPlainText().toStdString() + "\"";
    // The one-line Name field: the edit commands, no spell check; Select all
    // then Copy put its text on the clipboard.
    const QString nameText = static_cast<QLineEdit*>(name)->text();
    choose = "Select all";
    xclick(*name, 3);
    idle();
    for (const std::string& e : edits)
        if (!has(e)) failures += "\nName: no \"" + e + "\"";
    if (has("Check spelling")) failures += "\nName: offers \"Check spelling\"";
    choose = "Copy";
    xclick(*name, 3);
    idle();
    if (QApplication::clipboard()->text() != nameText)
        failures += "\nName: Select all and Copy put \"" + QApplication::clipboard()->text().toStdString() +
                    "\" on the clipboard";
    answers.onMenu = nullptr;
    std::string all;
    for (const std::string& line : menus) all += "\n" + line;
    EXPECT_TRUE(failures.empty()) << failures << "\nthe menus shown:" << all;
}

// ---- The keys after Escape out of a menu ---------------------------------------

// The access key of the menu bar's first menu ("&File": "f").
QString firstMenuKey() {
    for (QAction* a : mainWindow().menuBar()->actions()) {
        if (!a->isVisible() || !a->menu()) continue;
        const QString text = a->text();
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        if (at >= 0 && at + 1 < text.size()) return text.mid(at + 1, 1).toLower();
    }
    return {};
}

TEST(Accept, W8formFocusAfterMenuEscape) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(showFirstRecord(QStringLiteral("Clients")));
    const QString key = firstMenuKey();
    ASSERT_FALSE(key.isEmpty()) << "no menu of the menu bar has an access key";
    Grid& grid = m.MainGrid;
    ASSERT_GE(grid.Model().DataRows(), 3) << "Clients lists fewer than three records";
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    std::string failures;
    // The menu bar's menu, opened with Alt and its letter; the list's own
    // context menu, opened with a right click. Each closed with Escape.
    struct Way {
        const char* name;
        std::function<void()> openAndEscape;
    } ways[] = {
        {"the menu bar", [&] {
             xkeys({QStringLiteral("alt+") + key});
             shot("w8form-escape-menubar-open");
             xkeys({QStringLiteral("Escape")});
             xkeys({QStringLiteral("Escape")});
         }},
        {"the list's context menu", [&] {
             answers.onMenu = [](QMenu& menu) {
                 shot("w8form-escape-context-open");
                 xkeys({QStringLiteral("Escape")});
                 if (menu.isVisible()) std::cout << "the context menu stayed open after Escape\n";
             };
             const QRect cell = grid.CellRect(grid.RowIndex(), 1);
             acc::xClickAt(grid.mapToGlobal(cell.center()), 3);
             answers.onMenu = nullptr;
         }},
    };
    for (const Way& way : ways) {
        const std::string where = std::string("\n") + way.name + ": ";
        acc::clickRow(grid.Model().HeaderRows());
        idle();
        grid.setFocus();
        idle();
        const int32_t before = grid.RowIndex();
        way.openAndEscape();
        if (!grid.hasFocus() && !grid.isAncestorOf(QApplication::focusWidget()))
            failures += where + "the focus went to " + focusName();
        xkeys({QStringLiteral("Down")});
        shot(std::string("w8form-escape-") + way.name);
        if (grid.RowIndex() != before + 1)
            failures += where + "Down moved the list from row " + std::to_string(before) + " to " +
                        std::to_string(grid.RowIndex());
    }
    // Tab still goes round the panes: tree, list, form, and back to the tree.
    m.MainList.setFocus();
    idle();
    xkeys({QStringLiteral("Tab")});
    if (!grid.hasFocus()) failures += "\nTab from the tree went to " + focusName();
    xkeys({QStringLiteral("Tab")});
    if (!frMainHost()->MainPic.isAncestorOf(QApplication::focusWidget()))
        failures += "\nTab from the list went to " + focusName();
    for (int i = 0; i < 40 && !m.MainList.hasFocus(); ++i) xkeys({QStringLiteral("Tab")});
    if (!m.MainList.hasFocus()) failures += "\nTab through the form never came back to the tree";
    EXPECT_TRUE(failures.empty()) << failures;
}

}  // namespace
