// Acceptance checks of the actions whose window belongs to one library and
// that the library registers itself, each run as a user sets it up (a
// button of the database's tool bar) with its dialog answered as a user
// answers it: the spell check of a field (the mail library), the record's
// attachments (the form runtime, which rebuilds the record's menus), the
// focus moved to a field (the form runtime's element steps), a file and a
// list value chosen into the clipboard (the shared dialogs and the main
// window's drop-down) and a stored query picked for "report" (the shared
// dialogs). See
// docs/acceptance.md.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "core/partext.h"
#include "dialogs/selectfield.h"
#include "dialogs/spelldlg.h"
#include "forms/elsetup.h"
#include "forms/formglobals.h"
#include "harness.h"
#include "mainwin/mainactions.h"
#include "mainwin/mainform.h"
#include "sheets/gridlists.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/attachments.h"
#include "records/formlookups.h"
#include "responder.h"
#include "steps.h"

namespace {

using acc::idle;
using acc::shot;

// Gives the form's index in FormsTable, not its id. Forms are counted from 1 here, so callers can
// test for a result above 0, and -1 means that no form has the name.
int32_t formNamed(const std::string& name) {
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == name) return i;
    return -1;
}

// Gives the element's place in the form, counted from 0, so 0 is a valid result and callers test
// for 0 or more. formIndex must be a valid index, as it is not checked.
int32_t elementNamed(int32_t formIndex, const std::string& name) {
    const FormRec& f = FormsTable[static_cast<size_t>(formIndex)];
    for (int32_t i = 0; i < f.elementCount; ++i)
        if (f.elements[static_cast<size_t>(i)].name == name) return i;
    return -1;
}

// The first client shown in the main window; its form's index.
int32_t showFirstClient() {
    const int32_t clients = formNamed("Clients");
    if (clients < 0 || !acc::selectFolder(QStringLiteral("Clients"))) return -1;
    idle();
    // The header rows come first and rows count from 0, so the number of header rows is also the
    // first data row: with one header row, row 1 is clicked.
    if (!acc::clickRow(std::as_const(acc::mainWindow().MainGrid.Model()).HeaderRows())) return -1;
    idle();
    // The loaded record must belong to the Clients form. If the click loaded nothing or a record
    // of another form, the result is -1 and the caller stops.
    return RecordNow.formId == FormsTable[static_cast<size_t>(clients)].id ? clients : -1;
}

// The field reference of a field parameter: "<field id> <form id>".
std::string fieldRef(int32_t formIndex, int32_t elementIndex) {
    const FormRec& f = FormsTable[static_cast<size_t>(formIndex)];
    // The reference is made of ids, although the arguments are indexes. An element with id 7 on a
    // form with id 3 gives "7 3".
    return std::to_string(f.elements[static_cast<size_t>(elementIndex)].id) + " " + std::to_string(f.id);
}

// Counts the visible items. The walk ends at the first index that does not exist, so items after a
// gap are not counted, while a hidden item is passed over and the walk goes on.
size_t shownItems(MenuArray& items) {
    size_t n = 0;
    for (int i = 0; items.Exists(i); ++i) n += items.Item(i).isVisible() ? 1 : 0;
    return n;
}

std::string clipboardText() { return QApplication::clipboard()->text().toStdString(); }

TEST(Accept, WiringbSpellcheckFromAToolbarButton) {
    const int32_t clients = showFirstClient();
    ASSERT_GT(clients, 0) << "no client shown";
    const int32_t notes = elementNamed(clients, "Notes");
    ASSERT_GE(notes, 0);
    MainForm& m = acc::mainWindow();
    // The text box is found by an index worked out from the form, the kind of control and the
    // element's place. The pointer is tested before isVisible() because the lookup may find no
    // box.
    TextBoxM* box = m.SomeTextM.find(frCtlIndex(clients, ekMultiLine, notes));
    ASSERT_TRUE(box && box->isVisible()) << "the client's Notes do not show";
    box->SetText("Teh dog");

    const QPoint centre = acc::addToolbarButton("Spelling", bbBuildActionLine("spellcheck", {fieldRef(clients, notes), "", "", ""}));
    ASSERT_FALSE(centre.isNull()) << "the tool bar does not show the button";
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    std::string shownWord;
    // The handler refers to locals of this test, so it is taken off again after the click, before
    // they go out of scope.
    answers.onWindow = [&](QWidget& w) {
        auto* d = qobject_cast<SpellDialog*>(&w);
        // Windows of other kinds can reach this handler too; they are left alone.
        if (!d) return;
        idle();
        // The marked word is read before Replace is clicked, since replacing it changes what the
        // dialog shows.
        shownWord = d->markedWord().toStdString();
        shot("wireb-spell-dialog");
        // With the old text selected, the typed "The" takes its place and is not added to it.
        d->ReplaceText.selectAll();
        QTest::keyClicks(&d->ReplaceText, "The");
        QTest::mouseClick(&d->ReplaceButt, Qt::LeftButton);
    };
    acc::clickToolbarButton(centre);
    answers.onWindow = nullptr;
    shot("wireb-spell-fixed");
    EXPECT_EQ(shownWord, "Teh") << "the button opened no spelling dialog on the misspelt word";
    EXPECT_EQ(box->Text(), "The dog");
}

TEST(Accept, WiringbAttachmentsFromToolbarButtons) {
    ASSERT_GT(showFirstClient(), 0) << "no client shown";
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(m.recordMenus);
    // The count is compared with this starting value, so the check works however many attachments
    // the client already has.
    const size_t before = shownItems(m.recordMenus->mnuAtt2);
    const QPoint make = acc::addToolbarButton("Note", bbBuildActionLine("attach_create", {"wireb-note.txt", "hello", "", ""}));
    const QPoint drop = acc::addToolbarButton("No note", bbBuildActionLine("attach_del", {"wireb-note.txt", "", "", ""}));
    ASSERT_FALSE(make.isNull() || drop.isNull()) << "the tool bar does not show the buttons";

    acc::clickToolbarButton(make);
    shot("wireb-attached");
    EXPECT_EQ(shownItems(m.recordMenus->mnuAtt2), before + 1) << "the attachments menu does not list the new file";
    EXPECT_TRUE(ACC_EVENTUALLY(m.recordMenus->mnuAtts.isEnabled()));
    bool listed = false;
    // The loop goes over all items and |= keeps an earlier hit. The caption is searched for the
    // file's name, so it may hold other text as well.
    for (int i = 0; m.recordMenus->mnuAtt2.Exists(i); ++i)
        listed |= m.recordMenus->mnuAtt2.Item(i).isVisible() &&
                  m.recordMenus->mnuAtt2.Caption(i).find("wireb-note.txt") != std::string::npos;
    EXPECT_TRUE(listed) << "no menu item names the file";

    acc::clickToolbarButton(drop);
    shot("wireb-attachment-deleted");
    EXPECT_EQ(shownItems(m.recordMenus->mnuAtt2), before) << "the deleted file stays in the menu";
    // The menu alone could be right while the record is not, so the number of files kept in the
    // record's attachment data must be back at the starting count too.
    EXPECT_EQ(ParGetNum(adGetData(RecordNow, kAttachmentsField), "filen"), static_cast<int32_t>(before));
}

TEST(Accept, WiringbNavfieldFromAToolbarButton) {
    const int32_t clients = showFirstClient();
    ASSERT_GT(clients, 0) << "no client shown";
    const int32_t notes = elementNamed(clients, "Notes");
    ASSERT_GE(notes, 0);
    MainForm& m = acc::mainWindow();
    TextBoxM* box = m.SomeTextM.find(frCtlIndex(clients, ekMultiLine, notes));
    ASSERT_TRUE(box && box->isVisible());
    // The focus is first moved to the grid, and the test waits until the box has lost it.
    // Otherwise the last check could pass without the action doing anything.
    m.MainGrid.setFocus();
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(!(box->hasFocus())));
    const QPoint centre = acc::addToolbarButton("To the notes", bbBuildActionLine("navfield", {fieldRef(clients, notes), "", "", ""}));
    ASSERT_FALSE(centre.isNull()) << "the tool bar does not show the button";
    acc::clickToolbarButton(centre);
    shot("wireb-navfield");
    EXPECT_TRUE(box->hasFocus()) << "the Notes did not get the focus";
}

TEST(Accept, WiringbOpenFileIntoTheClipboard) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("chosen.txt"));
    {
        // The file is closed when f leaves this block, so it is complete on disk before the dialog
        // is asked for it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // A known text is put there first, so a file name left by something else cannot pass for the
    // result.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    const QPoint centre = acc::addToolbarButton("Which file", bbBuildActionLine("var_openfile", {"_clipboard", "Pick a file", "", ""}));
    ASSERT_FALSE(centre.isNull()) << "the tool bar does not show the button";
    {
        acc::PathResponder path;
        acc::typeFileName(path, file, "wireb-openfile");
        acc::clickToolbarButton(centre);
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_EQ(clipboardText(), file.toStdString()) << "the chosen file is not in the clipboard";

    // Cancelled: the clipboard gets "".
    acc::clickToolbarButton(centre);
    // The clipboard held the file's path until this second click, so an empty text shows that
    // cancelling writes to the variable and does not leave it as it was.
    EXPECT_EQ(clipboardText(), "");
}

TEST(Accept, WiringbListValueIntoTheClipboard) {
    // Each line is "key->caption". The caption is what the user sees, the key is what reaches the
    // clipboard: choosing "blue" gives "b".
    const std::string list = "r->red\r\nb->blue\r\ng->green";
    const QPoint dialog = acc::addToolbarButton("Colour", bbBuildActionLine("var_list", {"_clipboard", "Colours\r\nPick a colour", list, ""}));
    // The "pop" in the last parameter makes the same list a drop-down menu in place of the dialog.
    const QPoint popup = acc::addToolbarButton("Colour menu", bbBuildActionLine("var_list", {"_clipboard", "", list, "pop"}));
    ASSERT_FALSE(dialog.isNull() || popup.isNull()) << "the tool bar does not show the buttons";
    {
        acc::PathResponder path;
        // The key to pick is "ffff" followed by the item's place counted from 1, so "ffff2" is the
        // second line, "b->blue".
        acc::pickKey(path, "ffff2", "wireb-list");
        acc::clickToolbarButton(dialog);
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_EQ(clipboardText(), "b");

    // The drop-down: the third item chosen.
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    std::vector<std::string> offered;
    answers.onMenu = [&](QMenu& menu) {
        std::vector<QAction*> shown;
        for (QAction* a : menu.actions())
            if (a->isVisible() && !a->isSeparator()) shown.push_back(a);
        for (QAction* a : shown) offered.push_back(acc::plainCaption(a->text()).toStdString());
        shot("wireb-list-menu");
        // The size is tested first, so a menu with too few items is not read past its end; the
        // check on offered then reports it.
        if (shown.size() >= 3) shown[2]->trigger();
        // Triggering an action from code does not close its menu, so the menu is hidden here if it
        // is still up.
        if (menu.isVisible()) menu.hide();
    };
    acc::clickToolbarButton(popup);
    answers.onMenu = nullptr;
    EXPECT_EQ(offered, (std::vector<std::string>{"red", "blue", "green"}));
    EXPECT_EQ(clipboardText(), "g");
}

TEST(Accept, WiringbReportPicksAQuery) {
    MainForm& m = acc::mainWindow();
    int32_t query = 0;
    // The loop is bounded by the count and by the vector's size, so a count larger than the vector
    // does no harm. It has no break: the last query with the name is taken.
    for (int32_t i = 0; i < Head.queryCount && i < static_cast<int32_t>(Head.queries.size()); ++i)
        if (Head.queries[static_cast<size_t>(i)].name == "All records") query = Head.queries[static_cast<size_t>(i)].id;
    ASSERT_GT(query, 0) << "the demo has no query \"All records\"";
    // The list is emptied so that results of an earlier query cannot be taken for those of this
    // button.
    mwClearResultsList();
    ASSERT_TRUE(grListedRecordIds(m.ReportList, false).empty());
    const QPoint centre = acc::addToolbarButton("Run a query", bbBuildActionLine("report", {"", "", "", ""}));
    ASSERT_FALSE(centre.isNull()) << "the tool bar does not show the button";
    {
        // Cancelled: nothing runs.
        acc::PathResponder path;
        path.expect("SelectFieldForm", [](QWidget& w) { acc::click(static_cast<SelectFieldForm&>(w).CancelButt); });
        acc::clickToolbarButton(centre);
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_TRUE(grListedRecordIds(m.ReportList, false).empty()) << "a cancelled pick ran a query";
    {
        acc::PathResponder path;
        // Here the number after "ffff" is the query's id, not its place in the list as in the
        // colour dialog.
        acc::pickKey(path, "ffff" + std::to_string(query), "wireb-report-pick");
        acc::clickToolbarButton(centre);
        EXPECT_EQ(path.problems(), "");
    }
    shot("wireb-report-results");
    EXPECT_FALSE(grListedRecordIds(m.ReportList, false).empty()) << "the picked query listed no results";
}

}  // namespace
