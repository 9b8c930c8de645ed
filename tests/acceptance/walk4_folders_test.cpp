// Acceptance checks of the demo database and the folder tree as a new user
// meets them: the demo opens on its clients, and its number, money and date
// fields show their values formatted and keep what is typed over a reopening;
// the orders' grid of translators links translators from their own folder
// and shows them by name under a heading; a new folder is refused without a
// name (from the Add menu and from the new-folder wizard); F2 on a folder
// renames it; the folder properties refuse an empty name. See
// docs/acceptance.md.
#include <QAbstractButton>
#include <QAction>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/codec.h"
#include "core/datetext.h"
#include "core/textable.h"
#include "dialogs/inputdlg.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "forms/selectroot.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbdamage.h"
#include "persist/dbfilecheck.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/relations.h"
#include "props/optionsform.h"
#include "persist/recvalues.h"
#include "records/folderops.h"
#include "responder.h"
#include "sheets/sheetgrid.h"
#include "steps.h"
#include "wizards/newfolderpage.h"
#include "wizards/wizform.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

// ---- Small readers of what the window shows.

QTreeWidget& tree() { return mainWindow().MainList; }

std::string itemText(const QTreeWidgetItem* item) { return item ? codecFromQString(item->text(0)) : std::string(); }

// The names of the tree's top-level rows, in order.
std::vector<std::string> topRows() {
    std::vector<std::string> out;
    for (int i = 0; i < tree().topLevelItemCount(); ++i) out.push_back(itemText(tree().topLevelItem(i)));
    return out;
}

const GridStore& listModel() { return std::as_const(mainWindow().MainGrid.Model()); }

// The grid column headed caption, 0 when none.
int columnHeaded(const GridStore& model, const std::string& caption) {
    for (int c = kGridFirstSheetCol; c <= model.Cols(); ++c)
        if (!model.Column(c).hidden && model.Column(c).caption == caption) return c;
    return 0;
}

// The row index of the first row of a grid showing text in any sheet
// column, -1 when none.
int32_t rowShowing(const GridStore& model, const std::string& text) {
    for (int32_t index = model.HeaderRows(); index < model.RowIndexCount(); ++index) {
        const int32_t number = model.RowNumberAt(index);
        if (number <= 0) continue;
        for (int c = kGridFirstSheetCol; c <= model.Cols(); ++c)
            if (model.CellText(number, c) == text) return index;
    }
    return -1;
}

// The list's cell of the row showing title, under the column headed field.
std::string listCell(const std::string& title, const std::string& field) {
    const GridStore& model = listModel();
    const int col = columnHeaded(model, field);
    if (col == 0) return "(no column " + field + ")";
    const int32_t index = rowShowing(model, title);
    if (index < 0) return "(no row " + title + ")";
    return model.CellText(model.RowNumberAt(index), col);
}

// Opens a folder of the tree as a user does (the orders' subfolders appear
// when Orders is opened).
bool openFolder(const std::string& name) {
    for (QTreeWidgetItem* orders : tree().findItems(QStringLiteral("Orders"), Qt::MatchExactly))
        orders->setExpanded(true);
    idle();
    const bool opened = acc::selectFolder(QString::fromStdString(name));
    idle();  // the folder opens a few ticks after it is chosen
    return opened && RootNow.name == name;
}

// Clicks the list's row showing title; the form then shows its record.
bool openRecord(const std::string& title) {
    const int32_t index = rowShowing(listModel(), title);
    if (index < 0 || !acc::clickRow(index)) return false;
    idle();
    return true;
}

// The form's text box of the element named field.
TextBox* formBox(const std::string& field) {
    HostForm* host = frMainHost();
    if (!host || host->FormFormI < 1) return nullptr;
    const FormRec& form = FormsTable[static_cast<size_t>(host->FormFormI)];
    int index = 0;
    for (int16_t i = 0; i < form.elementCount; ++i) {
        const ElementRec& el = form.elements[static_cast<size_t>(i)];
        if (el.kind != ekText) continue;
        if (el.name == field) return host->SomeText.find(index);
        ++index;
    }
    return nullptr;
}

int32_t fieldId(const std::string& formName, const std::string& field) {
    for (int32_t f = 1; f <= Head.formCount; ++f) {
        const FormRec& form = FormsTable[static_cast<size_t>(f)];
        if (form.name != formName) continue;
        for (int16_t i = 0; i < form.elementCount; ++i)
            if (form.elements[static_cast<size_t>(i)].name == field) return form.elements[static_cast<size_t>(i)].id;
    }
    return 0;
}

// File > Close the database, then its entry among the recent files.
void closeAndReopen() {
    ASSERT_TRUE(acc::reopenDatabase()) << "File > Close and the recent files did not open the database again";
}

// A UTF-8 text as the program holds it (in the database's code page).
std::string inCodePage(const char* utf8) { return codecFromQString(QString::fromUtf8(utf8)); }

// Answers an input box: types text over the offered one and confirms, or
// cancels it; the question and the offered text are noted.
struct InputSeen {
    std::string prompt, offered;
};
std::function<void(QWidget&)> answerInput(std::vector<InputSeen>& seen, const std::string& text, bool cancel,
                                          const std::string& shotName) {
    return [&seen, text, cancel, shotName](QWidget& w) {
        auto& input = static_cast<InputForm&>(w);
        seen.push_back({codecFromQString(input.Label1.text()), codecFromQString(input.Text1.text())});
        input.Text1.setFocus();
        input.Text1.selectAll();
        QTest::keyClick(&input.Text1, Qt::Key_Delete);
        QTest::keyClicks(&input.Text1, QString::fromStdString(text));
        idle();
        shot(shotName);
        if (cancel) input.cancel();
        else input.confirm();
    };
}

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

// ---- The demo opens on its clients; numbers, money and dates.

TEST(Accept, W4DemoOpensOnClientsWithTypedFields) {
    idle();
    shot("w4-demo-opened");
    // The demo opens on its data: Clients first in the tree, chosen, shown.
    const std::vector<std::string> rows = topRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), "Clients");
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "New folder"), 0) << "an empty \"New folder\" in the tree";
    EXPECT_EQ(RootNow.name, "Clients");
    EXPECT_EQ(itemText(tree().currentItem()), "Clients");
    EXPECT_NE(rowShowing(listModel(), "Nordlicht GmbH"), -1) << "the list does not show the clients";

    // Each field: where it is, what the list and the form show, what is
    // typed over it, what is shown and stored then.
    const std::string newDeadline = glShortDateText(QDate(2027, 1, 8));
    struct Case {
        const char* folder;
        const char* form;
        const char* record;
        const char* field;
        std::string shown, typed, shownAfter, stored;
        bool right;  // a number, right-aligned in the form
    };
    const std::vector<Case> cases = {
        {"Translators", "Translators", "Peter Schulz", "Rate per page", inCodePage("21.00 \u20ac"), "19.5",
         inCodePage("19.50 \u20ac"), "19.5", true},
        {"Open", "Orders", "2026-041", "Pages", "35", "1250", "1,250", "1250", true},
        {"Open", "Orders", "2026-042", "Deadline", glShortDateText(QDate(2026, 12, 21)), newDeadline, newDeadline,
         "2027-01-08", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ASSERT_TRUE(openFolder(c.folder)) << "cannot open " << c.folder;
        EXPECT_EQ(listCell(c.record, c.field), c.shown) << "the list before the edit";
        ASSERT_TRUE(openRecord(c.record)) << "no row " << c.record;
        TextBox* box = formBox(c.field);
        ASSERT_NE(box, nullptr) << "the form shows no box for " << c.field;
        EXPECT_EQ(codecFromQString(box->text()), c.shown) << "the form before the edit";
        EXPECT_EQ(static_cast<bool>(box->alignment() & Qt::AlignRight), c.right) << "the box's alignment";
        box->setFocus();
        idle();
        box->selectAll();
        QTest::keyClicks(box, QString::fromStdString(c.typed));
        idle();
        QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
        idle();
        shot(std::string("w4-typed-") + c.field);
        RecordRec stored;
        neLoadAdRec(RecordNow.id, stored, true, false);
        EXPECT_EQ(adGetData(stored, fieldId(c.form, c.field)), c.stored) << "stored after Ctrl+S";
        EXPECT_EQ(listCell(c.record, c.field), c.shownAfter) << "the list after Ctrl+S";
    }

    // After reopening, the list shows the new values formatted again.
    closeAndReopen();
    EXPECT_EQ(RootNow.name, "Clients") << "the reopened demo is not on Clients";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ASSERT_TRUE(openFolder(c.folder));
        EXPECT_EQ(listCell(c.record, c.field), c.shownAfter) << "the list after reopening";
        ASSERT_TRUE(openRecord(c.record));
        TextBox* box = formBox(c.field);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(codecFromQString(box->text()), c.shownAfter) << "the form after reopening";
    }
    shot("w4-typed-reopened");
}

// ---- The orders' grid of translators: linking and showing.

// The form's grid of linked translators (the orders' one grid).
Grid* translatorsGrid() {
    HostForm* host = frMainHost();
    Grid* grid = host ? host->SomeMR2.find(0) : nullptr;
    return grid && grid->isVisible() ? grid : nullptr;
}

// How much of a grid row's sheet columns is drawn black (the grid drawn as
// it is, saved as w4-grid-drawn.png; a selected row has the selection's
// colours, which are not black).
double darkShare(Grid& grid, int32_t index) {
    const GridStore& model = std::as_const(grid.Model());
    QRect row;
    for (int c = kGridFirstSheetCol; c <= model.Cols(); ++c) row = row.united(grid.CellRect(index, c));
    row = row.intersected(grid.viewport()->rect());
    if (row.isEmpty()) return 1.0;
    // The grid as drawn, also where the form's page is scrolled away.
    const QImage drawn = grid.viewport()->grab().toImage();
    drawn.save(acc::runPaths().shots + QStringLiteral("/w4-grid-drawn.png"));
    const double scale = drawn.width() / std::max(1.0, static_cast<double>(grid.viewport()->width()));
    int dark = 0, all = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x) {
            const QPoint p(static_cast<int>(x * scale), static_cast<int>(y * scale));
            if (!drawn.rect().contains(p)) continue;
            ++all;
            const QRgb c = drawn.pixel(p);
            dark += std::max({qRed(c), qGreen(c), qBlue(c)}) < 24;
        }
    return all ? static_cast<double>(dark) / all : 1.0;
}

// What the grid shows: "" when the linked translator shows by name under a
// visible heading on a row not drawn black; else what is wrong.
std::string gridFaults(const std::string& name, const std::string& where) {
    Grid* grid = translatorsGrid();
    if (!grid) return where + "the order's form shows no grid of translators";
    const GridStore& model = std::as_const(grid->Model());
    std::string out;
    if (model.HeaderRows() != 1 || model.HeaderHeight() <= 0) out += where + "the grid has no heading row";
    bool captioned = false;
    for (int c = kGridFirstSheetCol; c <= model.Cols(); ++c)
        captioned = captioned || (!model.Column(c).hidden && !model.Column(c).caption.empty());
    if (!captioned) out += where + "no column of the grid has a heading";
    const int32_t index = rowShowing(model, name);
    if (index < 0) return out + where + "the grid does not show \"" + name + "\"";
    if (darkShare(*grid, index) > 0.5) out += where + "the row of \"" + name + "\" is drawn black";
    return out;
}

TEST(Accept, W4RelationGridLinksFromTheTranslatorsFolder) {
    const int32_t translatorsForm = FormsTable[2].id;
    ASSERT_EQ(FormsTable[2].name, "Translators");
    ASSERT_TRUE(openFolder("Open"));
    ASSERT_TRUE(openRecord("2026-041"));
    const int32_t order = RecordNow.id;
    Grid* grid = translatorsGrid();
    ASSERT_NE(grid, nullptr) << "the order's form shows no grid of translators";
    shot("w4-grid-before");

    // The grid's menu: Link records of Translators..., then the chooser.
    acc::PathResponder path({"SelectRootForm"});
    std::string linkItem;
    path.expect("mnuElPopup", [&](QWidget& w) {
        auto& menu = static_cast<QMenu&>(w);
        QAction* link = nullptr;
        for (QAction* a : menu.actions())
            if (a->isVisible() && acc::plainCaption(a->text()).startsWith(QStringLiteral("Link records of"))) link = a;
        shot("w4-grid-menu");
        if (link) linkItem = codecFromQString(acc::plainCaption(link->text()));
        w.hide();
        if (link) link->trigger();
    });
    int32_t chooserFolder = 0;
    std::string chooserNode;
    std::vector<std::string> offered;
    int listed = 0;
    path.expect("SelectRootForm", [&](QWidget& w) {
        auto& chooser = static_cast<SelectRootForm&>(w);
        idle();
        shot("w4-grid-chooser");
        chooserFolder = chooser.CurrentFolder();
        chooserNode = chooser.RootList.SelectedItem() ? chooser.RootList.SelectedItem().Text() : std::string();
        const GridStore& model = std::as_const(chooser.RecordList.Model());
        for (int32_t index = model.HeaderRows(); index < model.RowIndexCount(); ++index)
            if (model.RowNumberAt(index) > 0) ++listed;
        for (const char* name : {"Maria Rossi", "Peter Schulz"})
            if (rowShowing(model, name) >= 0) offered.push_back(name);
        const int32_t index = rowShowing(model, "Peter Schulz");
        if (index >= 0) {
            QTest::mouseClick(chooser.RecordList.viewport(), Qt::LeftButton, {},
                              chooser.RecordList.CellRect(index, kGridFirstSheetCol).center());
            idle();
        }
        acc::click(chooser.OkButt);
    });
    const QPoint inGrid = grid->viewport()->rect().center();
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, inGrid);
    idle();
    shot("w4-grid-linked");
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(linkItem, "Link records of Translators...");

    // The chooser started on the translators' folder, listing them.
    FolderRec chosen;
    neLoadFolderRaw(chooserFolder, chosen);
    EXPECT_EQ(chosen.name, "Translators") << "the chooser started elsewhere";
    EXPECT_EQ(chooserNode.rfind("Translators", 0), 0u) << "the chooser's tree is on " << chooserNode;
    EXPECT_EQ(listed, 3) << "the chooser lists another number of records than the three translators";
    EXPECT_EQ(offered, (std::vector<std::string>{"Maria Rossi", "Peter Schulz"})) << "the translators offered";

    // The grid shows the linked translator by name under its heading.
    std::string failures = gridFaults("Peter Schulz", "\nafter linking: ");
    // After reopening, the order's grid still shows the translator.
    closeAndReopen();
    ASSERT_TRUE(openFolder("Open"));
    ASSERT_TRUE(openRecord("2026-041"));
    idle();
    shot("w4-grid-reopened");
    failures += gridFaults("Peter Schulz", "\nafter reopening: ");
    RecordRec stored;
    neLoadAdRec(order, stored, true, true);
    int32_t count = 0;
    std::vector<int32_t> ids;
    neGetRelatedIds(stored, translatorsForm, count, ids, 0, true);
    EXPECT_EQ(count, 1) << "translators linked to the stored order";
    // The link lists the two records keep are the program's own: neither
    // folder is called damaged when shown, and Check finds nothing.
    ASSERT_TRUE(openFolder("Translators"));
    ASSERT_TRUE(openRecord("Peter Schulz"));
    idle();
    EXPECT_FALSE(neOpenedDatabaseDamaged()) << "the linked records were called damaged";
    const DbCheckFindings checked = dpCheckFile(DbPath, {});
    EXPECT_TRUE(checked.readable && checked.damaged.empty()) << dpCheckSummary(checked);
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- A new folder needs a name.

TEST(Accept, W4NewFolderNeedsAName) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(openFolder("Clients"));
    const std::string refusal = txtGet(kFolderNameMissingText, 0);
    const std::string question = txtGet(495, 0);
    QAction* addFolder = acc::menuItem({QStringLiteral("Add"), QStringLiteral("Add a folder...")});
    ASSERT_NE(addFolder, nullptr);

    // Add > Add a folder...: the answers typed into the name question in
    // turn (an answer of "\x1b" cancels), and the folder made beside Clients
    // (none: "").
    struct Case {
        const char* why;
        std::vector<std::string> answers;
        std::string made;
    };
    const Case cases[] = {
        {"the name cleared, then cancelled", {"", "\x1b"}, ""},
        {"blanks, then a name", {"   ", "Archive"}, "Archive"},
        {"cancelled at once", {"\x1b"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(openFolder("Clients"));
        const std::vector<std::string> before = acc::topFolderNames();
        acc::PathResponder path;
        std::vector<InputSeen> asked;
        std::vector<std::string> messages;
        for (size_t k = 0; k < c.answers.size(); ++k) {
            const bool cancel = c.answers[k] == "\x1b";
            path.expect("InputForm", answerInput(asked, cancel ? std::string() : c.answers[k], cancel,
                                                 "w4-new-folder-name-" + std::to_string(k)));
            const bool blank = c.answers[k].find_first_not_of(' ') == std::string::npos;
            if (!cancel && blank) path.expect("kzmMessageBox", noteMessage(messages));
        }
        addFolder->trigger();
        idle();
        shot(std::string("w4-new-folder-") + (c.made.empty() ? "none" : c.made));
        EXPECT_EQ(path.problems(), "");
        ASSERT_EQ(asked.size(), c.answers.size());
        for (const InputSeen& a : asked) {
            EXPECT_EQ(a.prompt, question);
            EXPECT_EQ(a.offered, txtGet(2630, 0));
        }
        EXPECT_EQ(messages.size(), c.answers.size() - 1) << "one refusal for each nameless answer";
        for (const std::string& text : messages) EXPECT_EQ(text, refusal);
        std::vector<std::string> after = acc::topFolderNames();
        EXPECT_EQ(std::count(after.begin(), after.end(), std::string()), 0) << "a nameless folder was made";
        std::vector<std::string> expected = before;
        if (!c.made.empty()) {
            // Beside the folder shown, at the end of its parent's list
            // (above the Recycle Bin).
            expected.insert(std::find(expected.begin(), expected.end(), "Recycle Bin"), c.made);
            EXPECT_EQ(RootNow.name, c.made) << "the new folder is not the one shown";
            EXPECT_EQ(RootNow.parentId, kMainFolderId);
            EXPECT_EQ(itemText(tree().currentItem()), c.made);
        }
        EXPECT_EQ(after, expected);
    }

    // The new-folder wizard: Finish with the name cleared is refused and
    // the wizard stays open; with a name it makes the folder.
    ASSERT_TRUE(openFolder("Clients"));
    const std::vector<std::string> before = acc::topFolderNames();
    QAction* wizardItem =
        acc::menuItem({QStringLiteral("Add"), QStringLiteral("Add a folder with the wizard...")});
    ASSERT_NE(wizardItem, nullptr);
    acc::PathResponder path({kWizardObjectName});
    std::vector<std::string> messages;
    bool stayedOpen = false;
    std::vector<std::string> whileOpen;
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wizard = static_cast<WizardForm&>(w);
        auto* page = dynamic_cast<NewFolderPage*>(wizard.Page());
        ASSERT_NE(page, nullptr);
        TextBox& name = page->RootText[0];
        name.setFocus();
        name.selectAll();
        QTest::keyClick(&name, Qt::Key_Delete);
        shot("w4-wizard-no-name");
        acc::click(wizard.FinButt);
        stayedOpen = wizard.isVisible();
        whileOpen = acc::topFolderNames();
        QTest::keyClicks(&name, QStringLiteral("Projects"));
        acc::click(wizard.FinButt);
    });
    path.expect("kzmMessageBox", noteMessage(messages));
    wizardItem->trigger();
    idle();
    shot("w4-wizard-made");
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(messages, std::vector<std::string>{refusal});
    EXPECT_TRUE(stayedOpen) << "the wizard closed on a refused name";
    EXPECT_EQ(whileOpen, before) << "a folder was made without a name";
    std::vector<std::string> expected = before;
    expected.insert(std::find(expected.begin(), expected.end(), "Recycle Bin"), "Projects");
    EXPECT_EQ(acc::topFolderNames(), expected);
    EXPECT_EQ(RootNow.name, "Projects");

    // The folders made are kept, and none is nameless.
    closeAndReopen();
    EXPECT_EQ(acc::topFolderNames(), expected);
    const std::vector<std::string> rows = topRows();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), std::string()), 0) << "a nameless row in the tree";
    (void)m;
}

// ---- F2 renames the folder.

TEST(Accept, W4F2RenamesTheFolder) {
    ASSERT_TRUE(openFolder("Translators"));
    const int32_t id = RootNow.id;
    // F2 after moving with the keys renames the folder moved to, though it
    // opens a moment later; a cancel keeps the name.
    struct Case {
        const char* why;
        Qt::Key move;
        std::string typed;
        bool cancel;
        std::string folder, name;  // the folder renamed, its name after
    };
    const Case cases[] = {
        {"cancelled", Qt::Key_unknown, "Nobody", true, "Translators", "Translators"},
        {"typed over", Qt::Key_unknown, "Linguists", false, "Translators", "Linguists"},
        {"at once after Up", Qt::Key_Up, "Customers", false, "Clients", "Customers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        acc::PathResponder path;
        std::vector<InputSeen> asked;
        path.expect("InputForm", answerInput(asked, c.typed, c.cancel, std::string("w4-f2-") + c.name));
        tree().setFocus();
        if (c.move != Qt::Key_unknown) QTest::keyClick(&tree(), c.move);
        QTest::keyClick(&tree(), Qt::Key_F2);
        idle();
        EXPECT_EQ(path.problems(), "");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].prompt, txtGet(6452, 0));
        EXPECT_EQ(asked[0].offered, c.folder);
        EXPECT_EQ(RootNow.name, c.name);
        EXPECT_EQ(itemText(tree().currentItem()), c.name);
        EXPECT_TRUE(tree().hasFocus()) << "the tree lost the keyboard";
    }
    closeAndReopen();
    FolderRec renamed;
    neLoadFolderRaw(id, renamed);
    EXPECT_EQ(renamed.name, "Linguists");
    const std::vector<std::string> rows = topRows();
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 2),
              (std::vector<std::string>{"Customers", "Linguists"}));
    shot("w4-f2-reopened");
}

// ---- The General tab of Folder > Properties refuses an empty name as Add a
// folder does (a rename by F2 or Folder > Rename keeps what was typed, an
// empty name too, as the rename command is meant to).

TEST(Accept, W4RenamedFolderNeedsAName) {
    ASSERT_TRUE(openFolder("Clients"));
    const int32_t id = RootNow.id;
    const std::string refusal = txtGet(kFolderNameMissingText, 0);
    // Folder > Properties: OK with the name cleared is refused, the dialog
    // stays open on the General tab and nothing is stored; a name typed then
    // is stored.
    acc::PathResponder path({"OptionsForm"});
    std::vector<std::string> messages;
    bool stayedOpen = false;
    std::string tabAfter, nameWhileOpen;
    path.expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        idle();
        f.RootNamText.setFocus();
        f.RootNamText.selectAll();
        QTest::keyClick(&f.RootNamText, Qt::Key_Delete);
        f.MainTab.SetSelectedKey("rootp3");
        idle();
        shot("w4-props-no-name");
        acc::click(f.OkButt);
        stayedOpen = f.isVisible();
        tabAfter = f.MainTab.SelectedKey();
        FolderRec stored;
        neLoadFolderRaw(id, stored);
        nameWhileOpen = stored.name;
        QTest::keyClicks(&f.RootNamText, QStringLiteral("Customers"));
        acc::click(f.OkButt);
    });
    path.expect("kzmMessageBox", noteMessage(messages));
    QAction* properties = acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Properties...")});
    ASSERT_NE(properties, nullptr);
    properties->trigger();
    idle();
    shot("w4-props-renamed");
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(messages, std::vector<std::string>{refusal});
    EXPECT_TRUE(stayedOpen) << "the properties closed on a refused name";
    EXPECT_EQ(tabAfter, "rootp") << "the name's tab is not shown";
    EXPECT_EQ(nameWhileOpen, "Clients") << "the empty name was stored";
    EXPECT_EQ(RootNow.name, "Customers");

    closeAndReopen();
    FolderRec renamed;
    neLoadFolderRaw(id, renamed);
    EXPECT_EQ(renamed.name, "Customers");
    const std::vector<std::string> rows = topRows();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), std::string()), 0) << "a nameless row in the tree";
}

}  // namespace
