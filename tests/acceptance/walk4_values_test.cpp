// Acceptance checks of the values a user types and keeps: a replace made by
// Folder > Find... in the record the form shows, then an edit of that record
// saved with Ctrl+S, both there after the database is opened again; a text
// that is no number or no date refused with a message naming the field, the
// old value kept and stored; and the ways to throw changes away in the
// record window (the database option "Popup record windows may be
// cancelled": Escape answered No puts the shown values back, Cancel keeps
// the window, Yes stores) and a new record's window cancelled, which takes
// the new record away again. See docs/acceptance.md.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/toolbar.h"
#include "dialogs/recwindows.h"
#include "forms/hostform.h"
#include "forms/recform.h"
#include "grids/gridview.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "mainwin/toolbars.h"
#include "persist/dbclose.h"
#include "persist/editlocks.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/newobjects.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "queries/findform.h"
#include "records/fieldvalues.h"
#include "responder.h"
#include "sheets/gridlists.h"
#include "steps.h"
#include "ui/controls.h"
#include "ui/geometry.h"
#include "ui/textboxm.h"
#include "views/viewstate.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

constexpr int32_t kClientsForm = 1;  // the demo's first form

// The element of the Clients form named name: its index, -1 when none.
int clientsElement(const std::string& name) {
    const FormRec& form = FormsTable[kClientsForm];
    for (size_t i = 0; i < form.elements.size() && i < static_cast<size_t>(form.elementCount); ++i)
        if (form.elements[i].name == name) return static_cast<int>(i);
    return -1;
}

int32_t clientsElementId(const std::string& name) {
    const int i = clientsElement(name);
    return i < 0 ? 0 : FormsTable[kClientsForm].elements[static_cast<size_t>(i)].id;
}

// The text a host's control of a Clients element shows ("" when none).
std::string shownIn(HostForm& host, const std::string& name) {
    Control* c = frElObj(host, clientsElement(name));
    if (!c) return "(no control)";
    if (auto* line = dynamic_cast<TextBox*>(c)) return line->Text();
    if (auto* multi = dynamic_cast<TextBoxM*>(c)) return multi->Text();
    return "(not a text box)";
}

QWidget* controlOf(HostForm& host, const std::string& name) {
    Control* c = frElObj(host, clientsElement(name));
    return c ? &c->widget() : nullptr;
}

// The stored value of a client's field, read past every copy in memory.
std::string storedValue(int32_t recordId, const std::string& name) {
    RecordRec r;
    neClearRecordCache();
    neLoadAdRec(recordId, r, true, true);
    return adGetData(r, clientsElementId(name));
}

// The listed client whose name is name, made current with a click on its
// row; its id, 0 when it is not listed.
int32_t clickClient(const std::string& name) {
    MainForm& m = acc::mainWindow();
    const std::vector<int32_t> ids = grListedRecordIds(m.MainGrid, false);
    for (size_t k = 0; k < ids.size(); ++k) {
        RecordRec r;
        neLoadAdRec(ids[k], r, false, false);
        if (adGetData(r, clientsElementId("Name")) != name) continue;
        if (!acc::clickRow(m.MainGrid.Model().HeaderRows() + static_cast<int32_t>(k))) return 0;
        idle();
        return ids[k];
    }
    return 0;
}

// Types text over the whole content of a box that has the focus, as a user
// does (Ctrl+A, then the keys).
void typeOver(QWidget& box, const QString& text) {
    box.activateWindow();
    box.setFocus(Qt::MouseFocusReason);
    idle();
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&box, text);
    idle();
}

// File > Close the database, then the first recent file.
void closeAndReopen() {
    ASSERT_TRUE(acc::reopenDatabase()) << "File > Close and the recent files did not open the database again";
}

// Queues the answer of a message box: its text noted (its labels), the
// button of that caption pressed.
void answerWith(acc::PathResponder& path, const QString& caption, std::string& asked,
                const std::string& shotName = {}) {
    path.expect("kzmMessageBox", [caption, &asked, shotName](QWidget& w) {
        if (!shotName.empty()) shot(shotName);
        for (QLabel* l : w.findChildren<QLabel*>()) asked += l->text().toStdString();
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
            if (b->text().remove('&') == caption) {
                click(*b);
                return;
            }
        ADD_FAILURE() << "the message box has no button " << caption.toStdString();
    });
}

// ---- A replace in the shown record, then an edit of it.

TEST(Accept, W4ValuesReplaceThenEdit) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t nordlicht = clickClient("Nordlicht GmbH");
    ASSERT_GT(nordlicht, 0) << "Nordlicht GmbH is not listed in Clients";
    ASSERT_EQ(shownIn(m, "Notes"), "Technical manuals, every month.");
    shot("w4-replace-shown");

    // Folder > Find..., "manual" replaced by "guide" in the selected row.
    FindForm* findWindow = acc::searchFromFindWindow(QStringLiteral("manual"));
    ASSERT_NE(findWindow, nullptr) << "Folder > Find... showed no find window";
    FindForm& f = *findWindow;
    const std::vector<int32_t> found = grListedRecordIds(f.FindGrid, false);
    const auto at = std::find(found.begin(), found.end(), nordlicht);
    ASSERT_NE(at, found.end()) << "the find lists no Nordlicht GmbH";
    QTest::mouseClick(&f.ReplaceCheck, Qt::LeftButton, {}, QPoint(8, f.ReplaceCheck.height() / 2));
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(f.ReplaceText.isVisible()));
    f.ReplaceText.setFocus();
    QTest::keyClicks(&f.ReplaceText, QStringLiteral("guide"));
    const auto row = static_cast<int32_t>(f.FindGrid.Model().HeaderRows() + (at - found.begin()));
    f.FindGrid.SetRowIndex(row);
    f.FindGrid.Model().ClearSelection();
    f.FindGrid.Model().AddSelection(row, row);
    acc::AnswerEverything::current().messageAnswer = vbYes;
    ASSERT_TRUE(f.ReplaceButt.ChooseItem("sel"));
    idle();
    acc::AnswerEverything::current().messageAnswer = 0;
    click(f.CancelButt);
    idle();
    shot("w4-replace-replaced");
    const std::string replaced = "Technical guides, every month.";
    EXPECT_EQ(storedValue(nordlicht, "Notes"), replaced);
    EXPECT_EQ(shownIn(m, "Notes"), replaced) << "the form shows the stored value after the replace";

    // The next edit of the record, saved with Ctrl+S.
    QWidget* contact = controlOf(m, "Contact person");
    ASSERT_NE(contact, nullptr);
    typeOver(*contact, QStringLiteral("Anna Weber Jr"));
    QTest::keyClick(contact, Qt::Key_S, Qt::ControlModifier);
    idle();
    shot("w4-replace-edited");
    EXPECT_EQ(storedValue(nordlicht, "Contact person"), "Anna Weber Jr") << "Ctrl+S stored the edit";
    EXPECT_EQ(storedValue(nordlicht, "Notes"), replaced) << "the save kept the replaced text";

    // Both there when the user comes back.
    closeAndReopen();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_EQ(clickClient("Nordlicht GmbH"), nordlicht);
    shot("w4-replace-reopened");
    EXPECT_EQ(shownIn(m, "Contact person"), "Anna Weber Jr");
    EXPECT_EQ(shownIn(m, "Notes"), replaced);
}

// ---- A text that is no number or no date.

// Adds a text element of sub-kind ttype named name below the Clients
// form's last element (as the designer's element routines make one).
void addClientsField(const std::string& name, const char* ttype) {
    FormRec& form = FormsTable[kClientsForm];
    const auto p = form.elementCount;
    int32_t bottom = 0;
    for (int16_t i = 0; i < p; ++i) {
        const ElementRec& e = form.elements[static_cast<size_t>(i)];
        bottom = std::max(bottom, e.top + e.height);
    }
    neInitNewElement(static_cast<int16_t>(kClientsForm - 1), p, ekText);
    form.elementCount = static_cast<int16_t>(p + 1);
    form.elements.resize(static_cast<size_t>(form.elementCount));
    ElementRec& el = form.elements[static_cast<size_t>(p)];
    el.name = name;
    el.top = bottom + 120;
    ParSet(el.props, "ttype", ttype);
    form.designHeight = std::max<int32_t>(form.designHeight, el.top + el.height + 300);
}

TEST(Accept, W4ValuesNotANumberIsRefused) {
    MainForm& m = acc::mainWindow();
    // The fields are put on the form while another form is shown, so that
    // Clients is placed afresh with them.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    idle();
    addClientsField("Fee", "5");
    addClientsField("Since", "3");
    neSaveForms();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t client = clickClient("Atelier Lumi\xE8re");
    ASSERT_GT(client, 0);
    if (m.VScroll1.isVisible()) {
        m.VScroll1.setValue(m.VScroll1.maximum());
        idle();
    }

    struct Case {
        const char* field;
        QString valid;      // typed first and saved
        const char* held;   // what it stores
        QString refused;    // typed next
        bool leaveByClick;  // a click into another field, else Ctrl+S
    };
    const Case cases[] = {
        {"Fee", QStringLiteral("12.50"), "12.50", QStringLiteral("abc"), true},
        {"Fee", QStringLiteral("12.50"), "12.50", QStringLiteral("12.5x"), false},
        {"Since", QStringLiteral("2026-03-01"), "2026-03-01", QStringLiteral("abc"), true},
        {"Since", QStringLiteral("2026-03-01"), "2026-03-01", QStringLiteral("next week"), false},
    };
    std::string failures;
    for (const Case& c : cases) {
        const std::string what = std::string("\n") + c.field + " given \"" + c.refused.toStdString() + "\" (" +
                                 (c.leaveByClick ? "a click elsewhere" : "Ctrl+S") + "): ";
        QWidget* box = controlOf(m, c.field);
        QWidget* name = controlOf(m, "Name");
        ASSERT_NE(box, nullptr) << c.field;
        ASSERT_NE(name, nullptr);
        ASSERT_TRUE(box->isVisible()) << c.field;
        typeOver(*box, c.valid);
        QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
        idle();
        if (storedValue(client, c.field) != c.held)
            failures += what + "the valid text stored \"" + storedValue(client, c.field) + "\"";
        click(*name);
        idle();
        const std::string shownBefore = shownIn(m, c.field);

        const std::string way = std::string(c.field) + (c.leaveByClick ? "-click" : "-save");
        std::string told;
        {
            acc::PathResponder path;
            answerWith(path, QStringLiteral("OK"), told, "w4-refused-told-" + way);
            typeOver(*box, c.refused);
            shot("w4-refused-typed-" + way);
            if (c.leaveByClick) click(*name);
            else QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
            idle();
            if (!path.problems().empty()) failures += what + path.problems();
        }
        if (told.find(c.field) == std::string::npos || told.find("keeps its value") == std::string::npos)
            failures += what + "the message reads \"" + told + "\"";
        if (shownIn(m, c.field) != shownBefore)
            failures += what + "the box shows \"" + shownIn(m, c.field) + "\", not \"" + shownBefore + "\"";
        // Leaving the record stores what the field kept.
        QTest::keyClick(name, Qt::Key_S, Qt::ControlModifier);
        idle();
        if (storedValue(client, c.field) != c.held)
            failures += what + "the record stores \"" + storedValue(client, c.field) + "\"";
    }
    EXPECT_TRUE(failures.empty()) << failures;

    closeAndReopen();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_EQ(clickClient("Atelier Lumi\xE8re"), client);
    shot("w4-refused-reopened");
    EXPECT_EQ(storedValue(client, "Fee"), "12.50");
    EXPECT_EQ(storedValue(client, "Since"), "2026-03-01");
    EXPECT_FALSE(shownIn(m, "Fee").empty());
    EXPECT_EQ(shownIn(m, "Fee").find("12"), 0U) << shownIn(m, "Fee");
}

// ---- Throwing changes away in the record window.

// Sets the database option and gives Clients the layout "List only", where
// Enter on a row opens the record window.
void cancellableListOnly() {
    ParSet(Head.props, "popup_allow_cancel", "1");
    neSaveHead(Head);
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    FolderRec folder;
    const int32_t clients = RootNow.id;
    neLoadFolder(clients, folder, false, true);
    ParSet(folder.props, "root_layout", "1");
    neSaveFolder(clients, folder, false);
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    idle();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
}

// The record windows kept for reuse are let go while the application
// still exists (the end of the program is another check's business).
void dropRecordWindows() {
    suResetRecordWindows();
    idle();
}

// Enter on the client's row, as a user opens the record window.
void openWithEnter(int32_t rowIndex) {
    Grid& grid = acc::mainWindow().MainGrid;
    grid.setFocus();
    grid.SetRowIndex(rowIndex);
    idle();
    QTest::keyClick(&grid, Qt::Key_Return);
    idle();
}

TEST(Accept, W4ValuesRecordWindowCancel) {
    MainForm& m = acc::mainWindow();
    cancellableListOnly();
    const std::vector<int32_t> ids = grListedRecordIds(m.MainGrid, false);
    ASSERT_FALSE(ids.empty());
    const int32_t first = ids[0];
    const int32_t row = m.MainGrid.Model().HeaderRows();
    const std::string before = storedValue(first, "Contact person");
    ASSERT_FALSE(before.empty());

    // Escape with a change, answered No: the values shown at the opening
    // come back and nothing is stored; Cancel keeps the window on the
    // change, and Escape answered Yes then stores it.
    struct Case {
        const char* what;
        std::vector<QString> answers;  // to the question at each Escape
        std::string stored;            // afterwards
    };
    const std::string edited = before + " (changed)";
    const Case cases[] = {
        {"No", {QStringLiteral("No")}, before},
        {"Cancel, then Yes", {QStringLiteral("Cancel"), QStringLiteral("Yes")}, edited},
    };
    std::string failures;
    for (const Case& c : cases) {
        acc::PathResponder path({"RecordForm"});
        std::string asked;
        bool cancelOffered = false;
        std::string shownAfterNo;
        std::vector<bool> openAfter;
        path.expect("RecordForm", [&](QWidget& w) {
            auto& window = static_cast<RecordForm&>(w);
            idle();
            cancelOffered = window.CancelButt.isVisible();
            QWidget* contact = controlOf(window, "Contact person");
            ASSERT_NE(contact, nullptr);
            typeOver(*contact, QString::fromStdString(edited));
            shot(std::string("w4-cancel-typed-") + (c.answers.size() == 1 ? "no" : "cancel"));
            for (const QString& answer : c.answers) {
                answerWith(path, answer, asked);
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus ? focus : contact, Qt::Key_Escape);
                idle();
                openAfter.push_back(window.isVisible());
            }
            shownAfterNo = shownIn(window, "Contact person");
            if (window.isVisible()) click(window.CancelButt);
        });
        openWithEnter(row);
        idle();
        shot(std::string("w4-cancel-after-") + (c.answers.size() == 1 ? "no" : "yes"));
        const std::string where = std::string("\n") + c.what + ": ";
        if (!path.problems().empty()) failures += where + path.problems();
        if (!cancelOffered) failures += where + "the record window offers no Cancel";
        if (asked.find("changed") == std::string::npos) failures += where + "asked \"" + asked + "\"";
        const std::vector<bool> expectedOpen =
            c.answers.size() == 1 ? std::vector<bool>{false} : std::vector<bool>{true, false};
        if (openAfter != expectedOpen) failures += where + "the window did not stay or close as answered";
        if (storedValue(first, "Contact person") != c.stored)
            failures += where + "stored \"" + storedValue(first, "Contact person") + "\", not \"" + c.stored + "\"";
        // The window let the record go: this program no longer holds it
        // for editing (a shared database's other users may change it).
        if (neIsRecordEditedHere(first)) failures += where + "the record is still held for editing";
    }
    EXPECT_TRUE(failures.empty()) << failures;
    dropRecordWindows();
}

TEST(Accept, W4ValuesNewRecordWindowCancelled) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    // A tool bar button adding a client in the record window.
    const QPoint centre = acc::addToolbarButton(
        "New client",
        bbBuildActionLine("addrec", {std::to_string(FormsTable[kClientsForm].id), std::to_string(clients), "nor", "wnd"}));
    ASSERT_FALSE(centre.isNull()) << "the tool bar does not show the button";

    // Cancel takes the new record away (after asking, as it was typed
    // into); OK keeps it.
    struct Case {
        const char* what;
        bool ok;
        const char* name;
    };
    const Case cases[] = {{"Cancel", false, "Cancelled GmbH"}, {"OK", true, "Kept GmbH"}};
    std::string failures;
    for (const Case& c : cases) {
        const std::vector<int32_t> listed = grListedRecordIds(m.MainGrid, false);
        FolderRec folder;
        neLoadFolder(clients, folder, false, true);
        const int32_t storedCount = folder.recordCount;
        int32_t shownId = 0;
        bool cancelOffered = false;
        acc::PathResponder path({"RecordForm"});
        path.expect("RecordForm", [&](QWidget& w) {
            auto& window = static_cast<RecordForm&>(w);
            idle();
            shownId = window.FormRecordID;
            cancelOffered = window.CancelButt.isVisible();
            QWidget* name = controlOf(window, "Name");
            ASSERT_NE(name, nullptr);
            typeOver(*name, QString::fromLatin1(c.name));
            shot(std::string("w4-new-window-") + c.what);
            click(c.ok ? window.OkButt : window.CancelButt);
        });
        // Cancel on a typed new record asks first; No takes it away.
        if (!c.ok) acc::pressButton(path, QStringLiteral("No"));
        acc::clickToolbarButton(centre);
        shot(std::string("w4-new-after-") + c.what);
        const std::string where = std::string("\n") + c.what + ": ";
        if (!path.problems().empty()) failures += where + path.problems();
        if (shownId <= 0) {
            failures += where + "no record window on a new record";
            continue;
        }
        if (!cancelOffered) failures += where + "the new record's window offers no Cancel";
        neLoadFolder(clients, folder, false, true);
        const std::vector<int32_t> now = grListedRecordIds(m.MainGrid, false);
        const auto held = folder.recordIds.begin() + std::min<ptrdiff_t>(folder.recordCount, folder.recordIds.size());
        const bool inFolder = std::find(folder.recordIds.begin(), held, shownId) != held;
        const bool inList = std::find(now.begin(), now.end(), shownId) != now.end();
        if (c.ok) {
            if (!inFolder || !inList) failures += where + "the new record is not kept in Clients";
            if (storedValue(shownId, "Name") != c.name)
                failures += where + "the new record's name is \"" + storedValue(shownId, "Name") + "\"";
        } else {
            if (inFolder || inList) failures += where + "the new record stayed in Clients";
            if (folder.recordCount != storedCount || now.size() != listed.size())
                failures += where + "the folder holds " + std::to_string(folder.recordCount) + " records, not " +
                            std::to_string(storedCount);
            if (neIsRecordReadable(shownId)) failures += where + "the new record can still be read";
        }
    }
    EXPECT_TRUE(failures.empty()) << failures;
    dropRecordWindows();
}

}  // namespace
