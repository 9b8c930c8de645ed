// Acceptance checks that no key, click or question changes what a user
// typed, and that names and rights hold: the menu bar's access keys open
// their menus from every pane and field kind without typing into a field,
// no menu offers two items on one access key, Escape puts back a field's
// value, a double click on a list cell opens that cell, the sign-in after
// Switch user, deleting a folder with records, and names refused where they
// are typed. Each check runs in its own run of the program (CTest entries
// acceptance.s28_*); see docs/acceptance.md.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "ui/controls.h"
#include "ui/menukeys.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "responder.h"
#include "designer/designerform.h"
#include "designerwalk.h"
#include "ui/geometry.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/recaccess.h"
#include "dbadmin/dbprops.h"
#include "dialogs/inputdlg.h"
#include "queries/queryform.h"
#include "persist/access.h"
#include "startup/login.h"
#include "sheets/sheetgrid.h"
#include "steps.h"
#include "xinput.h"

namespace {

using acc::messagesSeen;
using acc::idle;
using acc::mainWindow;
using acc::shot;

// The letter a caption's access key marks (lower case), or a null one.
QChar accessKeyOf(const QString& caption) {
    const qsizetype at = uiAccessKeyAt(caption);
    return at < 0 ? QChar() : caption.at(at).toLower();
}

// Selects a folder and shows its first record in the main window's form.
bool showFirstRecord(const QString& folder) {
    MainForm& m = mainWindow();
    m.activateWindow();
    idle();
    // The orders' folders lie under Orders, shown once it is opened.
    for (QTreeWidgetItem* orders : m.MainList.findItems(QStringLiteral("Orders"), Qt::MatchExactly))
        orders->setExpanded(true);
    if (!acc::waitFor([&] { return !m.MainList.findItems(folder, Qt::MatchExactly | Qt::MatchRecursive).isEmpty(); }))
        return false;
    if (!acc::selectFolder(folder)) return false;
    idle();
    return acc::clickRow(m.MainGrid.Model().HeaderRows()) && RecordNow.id > 0;
}

// The control of the element of the main window's form with that name.
QWidget* fieldControl(const std::string& name) {
    HostForm* host = frMainHost();
    FormRec* form = host ? frHostForm(*host) : nullptr;
    if (!form) return nullptr;
    for (size_t i = 0; i < form->elements.size(); ++i) {
        if (form->elements[i].name != name) continue;
        Control* c = frElObj(*host, static_cast<int>(i));
        return c ? &c->widget() : nullptr;
    }
    return nullptr;
}

// One place the keys are pressed in: a pane or a field of the form shown.
struct Place {
    std::string name;
    QWidget* widget = nullptr;
};

// The fields of the form shown that take the focus, one of each kind and
// text sub-kind ("2/0" a plain text, "2/3" a date, "6" a multi-line text).
std::vector<Place> fieldsOfEachKind() {
    std::vector<Place> out;
    HostForm* host = frMainHost();
    FormRec* form = host ? frHostForm(*host) : nullptr;
    if (!form) return out;
    std::set<std::string> kinds;
    for (size_t i = 0; i < form->elements.size(); ++i) {
        const ElementRec& e = form->elements[i];
        std::string kind = std::to_string(e.kind);
        if (e.kind == 2) kind += "/" + std::to_string(ParGetNum(e.props, "ttype"));
        Control* c = frElObj(*host, static_cast<int>(i));
        QWidget* w = c ? &c->widget() : nullptr;
        if (!w || !w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus) continue;
        if (!kinds.insert(kind).second) continue;
        out.push_back({e.name + " (kind " + kind + ")", w});
    }
    return out;
}

// What a field shows, to see that a key typed nothing into it.
QString shownText(QWidget* w) {
    if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return plain->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->isChecked() ? "checked" : "unchecked";
    return {};
}

// The visible titles of the menu bar with their access keys.
std::vector<std::pair<QMenu*, QChar>> barKeys() {
    std::vector<std::pair<QMenu*, QChar>> out;
    for (QAction* a : mainWindow().menuBar()->actions())
        if (a->menu() && a->isVisible() && a->isEnabled()) out.emplace_back(a->menu(), accessKeyOf(a->text()));
    return out;
}

// Closes the menu the keys opened, and leaves the bar's keyboard mode.
void closeMenus() {
    for (int i = 0; i < 3 && (QApplication::activePopupWidget() ||
                              QApplication::focusWidget() == mainWindow().menuBar());
         ++i)
        acc::xKeys({"Escape"});
    idle();
}

// Presses every title's key in place, each time with the focus put there as
// Tab puts it (a text's whole text selected): the title's menu must open and
// the place must show what it showed.
void pressEveryKeyIn(const Place& place, std::string& failures) {
    for (const auto& [menu, key] : barKeys()) {
        const std::string title = acc::plainCaption(menu->title()).toStdString();
        if (key.isNull()) {
            failures += "\n" + title + " has no access key";
            continue;
        }
        place.widget->setFocus(Qt::TabFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(place.widget)) line->selectAll();
        idle();
        const QString before = shownText(place.widget);
        acc::xKeys({QStringLiteral("alt+") + key});
        const bool opened = acc::waitFor([menu = menu] { return QApplication::activePopupWidget() == menu; }, 2000);
        if (!opened) {
            shot("s28-menukey-" + place.name.substr(0, place.name.find(' ')) + "-" + title);
            failures += "\nAlt+" + QString(key).toStdString() + " in " + place.name + " did not open " + title;
        }
        closeMenus();
        const QString after = shownText(place.widget);
        if (after != before)
            failures += "\nAlt+" + QString(key).toStdString() + " in " + place.name + " changed \"" +
                        before.toStdString() + "\" to \"" + after.toStdString() + "\"";
    }
}

// Presses every title's key in the tree, the list (withPanes) and every
// kind of field of the folder's first record; what failed, one per line.
std::string pressEveryKeyAround(const char* folder, bool withPanes) {
    MainForm& m = mainWindow();
    std::string failures;
    if (!showFirstRecord(QString::fromLatin1(folder))) return std::string("\n") + folder + " not shown";
    std::vector<Place> places = fieldsOfEachKind();
    if (places.empty()) return std::string("\n") + folder + ": no field takes the focus";
    if (withPanes) {
        places.insert(places.begin(), {"the list", &m.MainGrid});
        places.insert(places.begin(), {"the tree", &m.MainList});
    }
    for (const Place& place : places) pressEveryKeyIn(place, failures);
    return failures;
}

}  // namespace

// Every access key of the menu bar opens its menu from the tree, the list
// and every kind of field of the Clients form, with the focus put there as
// Tab puts it, and never types into the field: "Nordlicht GmbH" stays.
TEST(Accept, S28MenuKeysOpenTheirMenusFromEveryPane) {
    const std::string failures = pressEveryKeyAround("Clients", true);
    EXPECT_TRUE(failures.empty()) << failures;
    ASSERT_TRUE(showFirstRecord(QStringLiteral("Clients")));
    auto* name = qobject_cast<QLineEdit*>(fieldControl("Name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text().toStdString(), "Nordlicht GmbH");
}

// The same from every kind of field of an order (dates, numbers, lists).
TEST(Accept, S28MenuKeysOpenTheirMenusFromOrderFields) {
    const std::string failures = pressEveryKeyAround("Open", false);
    EXPECT_TRUE(failures.empty()) << failures;
}

// No two visible items of one menu of the menu bar (its submenus included,
// each filled as it is when it opens) share an access key.
TEST(Accept, S28NoMenuOffersOneAccessKeyTwice) {
    ASSERT_TRUE(showFirstRecord(QStringLiteral("Clients")));
    std::string failures;
    std::set<QMenu*> seen;
    std::function<void(QMenu&, const std::string&)> walk = [&](QMenu& menu, const std::string& path) {
        if (!seen.insert(&menu).second) return;
        acc::prepareMenu(menu);
        std::map<QChar, std::vector<std::string>> byKey;
        for (QAction* a : menu.actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            const QChar key = accessKeyOf(a->text());
            const std::string caption = acc::plainCaption(a->text()).toStdString();
            if (!key.isNull()) byKey[key].push_back(caption);
            if (a->menu()) walk(*a->menu(), path + " > " + caption);
        }
        for (const auto& [key, items] : byKey) {
            if (items.size() < 2) continue;
            failures += "\n" + path + ": " + QString(key).toStdString() + " on";
            for (const std::string& item : items) failures += " \"" + item + "\"";
        }
        emit menu.aboutToHide();
    };
    // The bar's titles themselves.
    std::map<QChar, std::vector<std::string>> titles;
    for (QAction* a : mainWindow().menuBar()->actions()) {
        if (!a->menu()) continue;
        const QChar key = accessKeyOf(a->text());
        if (!key.isNull()) titles[key].push_back(a->text().toStdString());
        walk(*a->menu(), acc::plainCaption(a->text()).toStdString());
    }
    for (const auto& [key, items] : titles)
        if (items.size() > 1) failures += "\nthe menu bar: " + QString(key).toStdString() + " twice";
    EXPECT_TRUE(failures.empty()) << failures;
}

namespace {

// The first text element of the form shown of sub-kind ttype, its control.
TextBox* textOfSubKind(int32_t ttype, std::string& name) {
    HostForm* host = frMainHost();
    FormRec* form = host ? frHostForm(*host) : nullptr;
    if (!form) return nullptr;
    for (size_t i = 0; i < form->elements.size(); ++i) {
        const ElementRec& e = form->elements[i];
        if (e.kind != 2 || ParGetNum(e.props, "ttype") != ttype) continue;
        Control* c = frElObj(*host, static_cast<int>(i));
        if (auto* box = c ? dynamic_cast<TextBox*>(&c->widget()) : nullptr; box && box->isVisible()) {
            name = e.name;
            return box;
        }
    }
    return nullptr;
}

std::string headerNow() { return mainWindow().RecInfoLab.Caption(); }

}  // namespace

// Escape in a field being edited puts back the value the field had when the
// user entered it: a date typed into "...XYZ" (refused, red, the header
// "Editing" meanwhile) and a name typed over come back, and leaving the
// record tells nothing and changes nothing.
TEST(Accept, S28EscapePutsBackTheEnteredValue) {
    MainForm& m = mainWindow();
    struct Case {
        const char* folder;
        int32_t ttype;
        const char* typed;
        bool refused;  // the field refuses what was typed
    } cases[] = {
        {"Open", 3, "XYZ", true},
        {"Clients", 0, "p", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        ASSERT_TRUE(showFirstRecord(QString::fromLatin1(c.folder)));
        const int32_t record = RecordNow.id;
        std::string name;
        TextBox* box = textOfSubKind(c.ttype, name);
        ASSERT_NE(box, nullptr) << "no text of sub-kind " << c.ttype;
        acc::xClickAt(box->mapToGlobal(box->rect().center()), 1);
        ASSERT_TRUE(ACC_EVENTUALLY(box->hasFocus()));
        const QString entered = box->text();
        acc::xKeys({"End"});
        QStringList keys;
        for (const char* k = c.typed; *k; ++k) keys << QString(QChar(*k));
        acc::xKeys(keys);
        shot(std::string("s28-escape-typed-") + c.folder);
        EXPECT_NE(box->text(), entered);
        EXPECT_EQ(headerNow(), txtGet(92, 2)) << "the header while " << name << " differs";
        acc::xKeys({"Escape"});
        shot(std::string("s28-escape-back-") + c.folder);
        EXPECT_EQ(box->text(), entered) << name << " after Escape";
        EXPECT_EQ(headerNow(), txtGet(92, 1)) << "the header after Escape put " << name << " back";
        EXPECT_NE(box->ForeColor(), 255) << name << " still red";
        EXPECT_TRUE(box->hasFocus()) << "Escape took the focus from " << name;
        // Leaving the record: nothing to tell, nothing changed.
        acc::AnswerEverything::current().clear();
        ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows() + 1));
        idle();
        for (const acc::ModalSeen& s : acc::AnswerEverything::current().seen)
            EXPECT_FALSE(s.message) << "leaving told: " << s.text;
        ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows()));
        idle();
        EXPECT_EQ(RecordNow.id, record);
        acc::xClickAt(box->mapToGlobal(box->rect().center()), 1);
        ASSERT_TRUE(ACC_EVENTUALLY(box->hasFocus()));
        EXPECT_EQ(box->text(), entered) << name << " after the record was left";
    }
}

// A number refused ("twelve" in Pages) and the field left: the field shows
// its value again, the message tells why, and the record stays opened for
// changing, its header reading "Editing" until it is saved.
TEST(Accept, S28ARefusedNumberLeavesTheRecordEditing) {
    ASSERT_TRUE(showFirstRecord(QStringLiteral("Open")));
    std::string name;
    TextBox* box = textOfSubKind(5, name);
    ASSERT_NE(box, nullptr) << "no number field";
    const QString entered = box->text();
    EXPECT_EQ(headerNow(), txtGet(92, 1)) << "a record just shown";
    acc::xClickAt(box->mapToGlobal(box->rect().center()), 1);
    ASSERT_TRUE(ACC_EVENTUALLY(box->hasFocus()));
    acc::xKeys({"ctrl+a"});
    acc::xKeys({"t", "w", "e", "l", "v", "e"});
    EXPECT_EQ(headerNow(), txtGet(92, 2)) << "the header while " << name << " holds a refused text";
    acc::AnswerEverything::current().clear();
    acc::xKeys({"Tab"});
    idle();
    shot("s28-refused-number-left");
    EXPECT_FALSE(messagesSeen().empty()) << "leaving " << name << " told nothing";
    EXPECT_EQ(box->text(), entered) << name << " shows its value again";
    EXPECT_EQ(headerNow(), txtGet(92, 2)) << "the header after " << name << " refused the text";
    // Saved, the header says so.
    acc::xKeys({"ctrl+s"});
    idle();
    EXPECT_TRUE(ACC_EVENTUALLY(headerNow() == txtGet(92, 1))) << "the header after Ctrl+S: " << headerNow();
}

namespace {

// The element id of the field of the form shown with that name (0 none).
int32_t fieldId(const std::string& name) {
    HostForm* host = frMainHost();
    FormRec* form = host ? frHostForm(*host) : nullptr;
    if (!form) return 0;
    for (const ElementRec& e : form->elements)
        if (e.name == name) return e.id;
    return 0;
}

}  // namespace

// A double click on an empty cell of a list whose rows are not edited in
// place goes on in the form at that cell's field, with nothing selected:
// the keys typed next never replace the client's name.
TEST(Accept, S28DoubleClickOnACellSelectsNoOtherText) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(showFirstRecord(QStringLiteral("Clients")));
    Grid& grid = m.MainGrid;
    const int32_t notes = fieldId("Notes");
    ASSERT_GT(notes, 0);
    int col = 0;
    for (int c = kGridFirstSheetCol; c <= grid.Model().Cols() && col == 0; ++c)
        if (grid.Model().Column(c).key == std::to_string(notes)) col = c;
    ASSERT_GT(col, 0) << "no Notes column";
    // The third client has no notes.
    const int32_t row = grid.Model().HeaderRows() + 2;
    const QRect cell = grid.CellRect(row, col);
    ASSERT_FALSE(cell.isEmpty());
    const QPoint at = grid.viewport()->mapToGlobal(cell.center());
    acc::xDoubleClickAt(at);
    shot("s28-double-click");
    auto* name = qobject_cast<QLineEdit*>(fieldControl("Name"));
    ASSERT_NE(name, nullptr);
    const QString before = name->text();
    EXPECT_FALSE(name->hasSelectedText() && QApplication::focusWidget() == name)
        << "the double click left the name \"" << before.toStdString() << "\" selected under the keys";
    acc::xKeys({"x"});
    EXPECT_EQ(name->text(), before) << "the key typed went into Name";
    QWidget* focus = QApplication::focusWidget();
    QWidget* notesBox = fieldControl("Notes");
    EXPECT_TRUE(focus && notesBox && (focus == notesBox || notesBox->isAncestorOf(focus)))
        << "the double click did not go on at Notes";
}

// Folder > Delete the folder on a folder with records asks first; No keeps
// the folder with its records where it was.
TEST(Accept, S28DeletingAFolderWithRecordsAsks) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    const int32_t translators = RootNow.id;
    const int32_t parent = RootNow.parentId;
    acc::AnswerEverything::current().clear();
    acc::prepareMenu(*m.mnuFolder);
    m.mnuRootAct.Item(7).trigger();
    idle();
    const std::vector<std::string> told = messagesSeen();
    ASSERT_FALSE(told.empty()) << "the folder went without a question";
    EXPECT_NE(told.front().find("Translators"), std::string::npos) << told.front();
    EXPECT_NE(told.front().find("records"), std::string::npos) << told.front();
    FolderRec folder;
    neLoadFolderRaw(translators, folder);
    EXPECT_EQ(folder.parentId, parent) << "the folder moved after No";
}

// Folder > Rename... refuses an empty name with the sentence Properties
// uses, and the folder keeps its name.
TEST(Accept, S28RenameRefusesAnEmptyName) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    const int32_t translators = RootNow.id;
    acc::AnswerEverything::current().clear();
    // The first question answered with nothing; the one asked again is
    // closed unanswered.
    PendingInputAnswer.count = 1;
    PendingInputAnswer.text.clear();
    acc::prepareMenu(*m.mnuFolder);
    m.mnuRootAct.Item(1).trigger();
    idle();
    PendingInputAnswer.count = 0;
    const std::vector<std::string> told = messagesSeen();
    ASSERT_FALSE(told.empty()) << "the empty name was taken without a word";
    EXPECT_EQ(told.front(), txtGet(7247, 0));
    FolderRec folder;
    neLoadFolderRaw(translators, folder);
    EXPECT_EQ(folder.name, "Translators");
}

// Switching user twice: the second sign-in offers the user signed in
// through the first ("User 1") in the User box, selected, with the cursor
// there, so that a name typed replaces it; typed "Admin", the sign-in takes
// it (Password stays empty).
TEST(Accept, S28SwitchUserOffersTheNameSelected) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    const std::string first = neCurrentUser() ? neCurrentUser()->login : std::string();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QString offered, selected;
        bool cursorInUser = false;
        acc::PathResponder login;
        login.expect("LoginForm", [&](QWidget& window) {
            auto& f = static_cast<LoginForm&>(window);
            idle();
            shot("s28-switch-user-" + std::to_string(round));
            offered = QString::fromStdString(f.UserCombo.Text());
            QWidget* focus = QApplication::focusWidget();
            cursorInUser = focus && (focus == &f.UserCombo || f.UserCombo.isAncestorOf(focus));
            if (QLineEdit* edit = f.UserCombo.lineEdit()) selected = edit->selectedText();
            // The name typed where the cursor is.
            if (focus) QTest::keyClicks(focus, round == 0 ? QStringLiteral("User 1") : QString::fromStdString(first));
            f.OkButt.Press();
        });
        acc::AnswerEverything::current().clear();
        acc::prepareMenu(*m.mnuFile);
        m.mnuQuit.Item(0).trigger();
        idle();
        EXPECT_EQ(login.problems(), "");
        EXPECT_TRUE(cursorInUser) << "the cursor is not in the User box";
        EXPECT_EQ(selected, offered) << "the name offered is not selected";
        ASSERT_NE(neCurrentUser(), nullptr);
        EXPECT_EQ(neCurrentUser()->login, round == 0 ? std::string("User 1") : first);
        if (round == 1) {
            EXPECT_EQ(offered.toStdString(), "User 1");
        }
    }
}

// The query editor's copy named as a query there is already ("all records"
// beside "All records") is refused with "A query of this name already
// exists." and asked again; Cancel then makes no second query.
TEST(Accept, S28QueryCopyRefusesATakenName) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    QAction* manage = acc::menuItem({QStringLiteral("Reports"), QStringLiteral("Manage queries...")});
    ASSERT_NE(manage, nullptr);
    const int16_t before = Head.queryCount;
    std::string taken;
    for (int16_t i = 0; i < before && taken.empty(); ++i) taken = Head.queries[static_cast<size_t>(i)].name;
    ASSERT_FALSE(taken.empty());
    acc::AnswerEverything::current().clear();
    int asked = 0;
    acc::PathResponder path;
    path.expect("ReportForm", [&](QWidget& w) {
        auto& f = static_cast<QueryForm&>(w);
        f.qButt1.ChooseItem("2");  // Copy
        idle();
        f.CancelButt.Press();
    });
    const auto answer = [&](QWidget& w) {
        auto& in = static_cast<InputForm&>(w);
        ++asked;
        if (asked == 1) {
            in.Text1.setFocus();
            in.Text1.selectAll();
            QTest::keyClicks(&in.Text1, QString::fromStdString(taken).toLower());
            in.OkButt.Press();
        } else {
            in.CancelButt.Press();
        }
    };
    path.expect("InputForm", answer);
    path.expect("InputForm", answer);
    manage->trigger();
    idle();
    EXPECT_EQ(asked, 2) << "the taken name was not asked for again";
    const std::vector<std::string> told = messagesSeen();
    ASSERT_FALSE(told.empty()) << "the taken name was taken without a word";
    EXPECT_EQ(told.front(), txtGet(9851, 2));
    EXPECT_EQ(Head.queryCount, before) << "a second query of that name was made";
}

// A new group typed with the name of a group there is already takes the
// first free name ("<name> 2"), and the Name box shows that name once the
// user leaves it; nothing is asked on the way.
TEST(Accept, S28GroupNamedAsAnotherTakesAFreeName) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(neIsAdmin(false));
    ASSERT_GT(GroupList.count, 0);
    const std::string taken = GroupList.items[0].name;
    const std::string free = taken + " 2";
    QString shown;
    std::string inTree;
    acc::AnswerEverything::current().clear();
    acc::PathResponder path;
    path.expect("DBProps", [&](QWidget& window) {
        auto& w = static_cast<DBProps&>(window);
        idle();
        w.uButt0.ChooseItem("grou");
        idle();
        w.gNameText.setFocus();
        w.gNameText.selectAll();
        QTest::keyClicks(&w.gNameText, QString::fromStdString(taken));
        w.gDescText.setFocus();
        idle();
        shown = w.gNameText.text();
        // The tree names the group as the Name box does.
        for (int32_t g = 0; g < GroupList.count; ++g) {
            const std::string key = "grou" + std::to_string(GroupList.items[static_cast<size_t>(g)].id);
            if (GroupList.items[static_cast<size_t>(g)].name == free && w.ugList.HasNode(key))
                inTree = w.ugList.Node(key).Text();
        }
        shot("s28-group-free-name");
        w.OkButt.Press();
    });
    acc::prepareMenu(*m.mnuFile);
    ASSERT_TRUE(ACC_EVENTUALLY(m.mnuDBOpt.Item(0).isEnabled()));
    m.mnuDBOpt.Item(0).trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(messagesSeen().empty()) << "a question while typing: " << messagesSeen().front();
    EXPECT_EQ(shown.toStdString(), free) << "the Name box does not show the name taken";
    int named = 0;
    for (int32_t g = 0; g < GroupList.count; ++g) named += GroupList.items[static_cast<size_t>(g)].name == free ? 1 : 0;
    EXPECT_EQ(named, 1) << "no group is named " << free;
    EXPECT_EQ(inTree, free) << "the tree does not name the group as the Name box does";
}

// Signed in as the demo's "User 1", a user without full rights: Share the
// database, Update... and Security and backup... are greyed, each with the
// tip "Only administrators can do this."; with the group reading only, the
// Delete key on a client says why nothing is deleted, and the client stays.
TEST(Accept, S28LimitedUserSeesWhyCommandsAreRefused) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    acc::PathResponder login;
    login.expect("LoginForm", [](QWidget& window) {
        auto& f = static_cast<LoginForm&>(window);
        f.UserCombo.SetText("User 1");
        f.OkButt.Press();
    });
    acc::prepareMenu(*m.mnuFile);
    m.mnuQuit.Item(0).trigger();
    idle();
    ASSERT_NE(neCurrentUser(), nullptr);
    ASSERT_EQ(neCurrentUser()->login, "User 1");
    ASSERT_FALSE(neIsAdmin(false));
    acc::prepareMenu(*m.mnuFile);
    shot("s28-limited-file-menu");
    std::string failures;
    const std::pair<const char*, QAction*> entries[] = {
        {"Security and backup", &m.mnuDBOpt.Item(1)},
        {"Share the database", &m.mnuFile2.Item(4)},
        {"Update", m.mnuUpdate},
    };
    for (const auto& [name, item] : entries) {
        if (!item->isVisible()) continue;
        if (item->isEnabled()) failures += std::string("\n") + name + " is offered";
        else if (item->toolTip().toStdString() != txtGet(2548, 0))
            failures += std::string("\n") + name + " is greyed with \"" + item->toolTip().toStdString() + "\"";
    }
    EXPECT_TRUE(failures.empty()) << failures;
    emit m.mnuFile->aboutToHide();

    // The group reads only.
    const int32_t group = CurrentGroupIndex;
    ASSERT_GE(group, 0);
    GroupList.items[static_cast<size_t>(group)].access = kAccessRead;
    adClearAccessCache();
    ASSERT_TRUE(showFirstRecord(QStringLiteral("Clients")));
    const int32_t record = RecordNow.id;
    const int32_t clients = RootNow.id;
    acc::AnswerEverything::current().clear();
    m.MainGrid.setFocus();
    QTest::keyClick(&m.MainGrid, Qt::Key_Delete);
    idle();
    shot("s28-limited-delete");
    EXPECT_FALSE(messagesSeen().empty()) << "the Delete key said nothing";
    RecordRec r;
    neLoadAdRec(record, r, false, false);
    EXPECT_EQ(adRecordFolderId(r), clients) << "the client left its folder";
}

namespace {

// How many fields of form formIndex are named name, letter case aside.
int fieldsNamed(int32_t formIndex, const std::string& name) {
    int n = 0;
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    for (const ElementRec& e : form.elements)
        if (QString::fromStdString(e.name).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0 &&
            e.kind != 1)
            ++n;
    return n;
}

}  // namespace

// In the designer a new text field named as a field the form has ("name"
// beside "Name") is refused with "A field of this name already exists."
// and the name asked again; a field renamed in the panel to another field's
// name keeps its own, and leaving the name box says why.
TEST(Accept, S28DesignerRefusesATakenFieldName) {
    mainWindow();
    const int32_t clients = acc::formSlotNamed("Clients");
    ASSERT_GT(clients, 0);
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    const std::vector<std::string> names = {"name", "Phone"};
    size_t named = 0;
    answers.onWindow = [&](QWidget& window) {
        auto* input = dynamic_cast<InputForm*>(&window);
        if (!input || named >= names.size()) return;
        input->Text1.setFocus();
        QTest::keyClicks(&input->Text1, QString::fromStdString(names[named++]));
        input->OkButt.click();
        idle();
    };
    std::string panelName;
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        for (int i = 1; i <= d.FormsList.NodeCount(); ++i) {
            const TreeNode node = d.FormsList.NodeAt(i);
            if (node.Text() == "Clients")
                QTest::mouseClick(d.FormsList.viewport(), Qt::LeftButton, {}, d.FormsList.NodeRectPx(node).center());
        }
        idle();
        if (d.FormFormI != clients) return;
        QTest::mouseClick(d.EditorBar[0].ButtonWidget("elma0"), Qt::LeftButton);
        idle();
        QTest::mouseClick(&d.MainPic, Qt::LeftButton, {}, QPoint(uiTwipsToPx(2400), uiTwipsToPx(3150)));
        idle();
        shot("s28-designer-named");
        // The new field renamed in the panel to the name of another.
        d.NameTxt.setFocus();
        d.NameTxt.selectAll();
        QTest::keyClicks(&d.NameTxt, QStringLiteral("Notes"));
        d.FormsList.setFocus();
        idle();
        panelName = d.NameTxt.Text();
        shot("s28-designer-renamed");
        d.close();
        idle();
    });
    const bool opened = acc::openDesigner(walk);
    answers.onWindow = nullptr;
    EXPECT_TRUE(opened) << "the designer did not open";
    EXPECT_EQ(named, 2u) << "the taken name was not asked for again";
    const std::vector<std::string> told = messagesSeen();
    ASSERT_GE(told.size(), 2u) << "a taken name was taken without a word";
    EXPECT_EQ(told[0], txtGet(9851, 0));
    EXPECT_EQ(told[1], txtGet(9851, 0));
    EXPECT_EQ(panelName, "Phone") << "the name box does not show the kept name";
    EXPECT_EQ(fieldsNamed(clients, "Name"), 1);
    EXPECT_EQ(fieldsNamed(clients, "Notes"), 1);
    EXPECT_EQ(fieldsNamed(clients, "Phone"), 1);
}
