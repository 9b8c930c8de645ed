// Acceptance checks of the main window's menus and dialogs as a new user
// meets them: captions built from a user's text show an "&" as it is; the
// dialogs the record list and the Record menu open name their task in the
// title; Record > Open opens the record window while the form shows the
// record; the Delete key in a folder that forbids deleting says why; and a
// user of a read-only group finds the menus and the find window refusing
// what that group may not do, with a login in between that leaves the
// menus behind it off. Each check runs in its own run of the program
// (CTest entries acceptance.w4_menus_*); see docs/acceptance.md.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dbadmin/dbprops.h"
#include "dialogs/formmapping.h"
#include "dialogs/inputdlg.h"
#include "dialogs/recwindows.h"
#include "dialogs/selectfield.h"
#include "forms/colmenu.h"
#include "forms/elmenus.h"
#include "forms/formglobals.h"
#include "grids/gridview.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "props/optionsform.h"
#include "queries/findform.h"
#include "responder.h"
#include "sheets/gridevents.h"
#include "sheets/gridlists.h"
#include "sheets/rowfill.h"
#include "sheets/sheetgrid.h"
#include "startup/login.h"
#include "steps.h"
#include "ui/uitext.h"
#include "views/foldermenu.h"
#include "wizards/wizform.h"

namespace {

using acc::click;
using acc::mainWindow;
using acc::idle;
using acc::shot;

// ---- Shared steps.

// A caption as the menu or button draws it: "&&" shows one "&", a single
// "&" marks the access key and is not drawn.
std::string shownText(const QString& caption) {
    QString t = caption;
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return t.toStdString();
}

int32_t clientsField(const std::string& name) {
    for (const ElementRec& e : FormsTable[1].elements)
        if (e.name == name) return e.id;
    return 0;
}

std::string storedValue(int32_t recordId, int32_t elementId) {
    RecordRec r;
    neClearRecordCache();
    neLoadAdRec(recordId, r, true, true);
    return adGetData(r, elementId);
}

// The visible text box of the form pane showing text.
QLineEdit* formBoxShowing(const std::string& text) {
    for (QLineEdit* box : mainWindow().MainPic.findChildren<QLineEdit*>())
        if (box->isVisible() && box->text() == uiToWidget(text)) return box;
    return nullptr;
}

// A left click on a list row; the row's record id (0 when not in view).
int32_t clickListRow(int32_t dataRow) {
    Grid& grid = mainWindow().MainGrid;
    const int32_t index = grid.Model().RowIndexOfNumber(dataRow);
    const QRect cell = grid.CellRect(index, kGridFirstSheetCol);
    if (cell.isEmpty()) return 0;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    idle();
    return grRowRecordId(grid, index);
}

// Types text over a form box's value and saves it with Ctrl+S.
bool typeAndSave(const std::string& was, const QString& text) {
    QLineEdit* box = formBoxShowing(was);
    if (!box) return false;
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    idle();
    return true;
}

// The shown captions of a menu's visible items (separators left out).
std::vector<std::string> shownCaptions(QMenu& menu) {
    acc::prepareMenu(menu);
    std::vector<std::string> out;
    for (QAction* a : menu.actions())
        if (a->isVisible() && !a->isSeparator()) out.push_back(shownText(a->text()));
    return out;
}

std::string join(const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& s : list) out += (out.empty() ? "" : " | ") + s;
    return out;
}

void answerInput(QWidget& w, const QString& text) {
    auto& f = static_cast<InputForm&>(w);
    f.Text1.setText(text);
    f.OkButt.Press();
}

// The point of a list column's heading.
QPoint headingOf(int col) {
    Grid& grid = mainWindow().MainGrid;
    const QRect cell = grid.CellRect(grid.Model().RowIndexOfNumber(1), col);
    for (int y = 1; y < cell.top(); ++y)
        if (grid.HitTestPx(QPoint(cell.center().x(), y)).area == garHeading) return {cell.center().x(), y};
    return {};
}

// ---- A user's "&" shows as it is.

// A client renamed "Bergmann & Partner" in the form and the Clients folder
// renamed "Sales & Clients" by Folder > Rename...: every menu item and button
// that names them shows the "&", none takes an access key from it; the same
// after the database is closed and opened again.
TEST(Accept, W4MenusAmpersand) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t nameField = clientsField("Name");
    ASSERT_GT(nameField, 0);
    const int32_t id = clickListRow(1);
    ASSERT_GT(id, 0);
    const std::string title = "Bergmann & Partner";
    ASSERT_TRUE(typeAndSave(storedValue(id, nameField), QString::fromStdString(title)));
    ASSERT_EQ(storedValue(id, nameField), title);

    acc::PathResponder rename;
    rename.expect("InputForm", [](QWidget& w) { answerInput(w, QStringLiteral("Sales & Clients")); });
    QAction* renameItem = acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Rename...")});
    ASSERT_NE(renameItem, nullptr);
    renameItem->trigger();
    idle();
    EXPECT_EQ(rename.problems(), "");
    ASSERT_EQ(RootNow.name, "Sales & Clients");

    // Where the names show: the Record menu, the row's right-click menu,
    // and the find window's folder button.
    struct Place {
        const char* what;
        std::function<std::vector<std::string>()> captions;  // what it shows
        std::string expected;                                 // one caption must hold this
    };
    const auto recordMenu = [&] { return shownCaptions(*m.mnuRecord); };
    const auto rowMenu = [&] {
        std::vector<std::string> captions;
        acc::AnswerEverything& answers = acc::AnswerEverything::current();
        answers.onMenu = [&](QMenu& menu) { captions = shownCaptions(menu); };
        Grid& grid = m.MainGrid;
        const QRect cell = grid.CellRect(grid.RowIndex(), kGridFirstSheetCol);
        QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, cell.center());
        idle();
        answers.onMenu = nullptr;
        return captions;
    };
    const auto findFolder = [&] {
        QAction* find = acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Find...")});
        if (!find) return std::vector<std::string>{};
        find->trigger();
        idle();
        FindForm& f = qrFindForm();
        std::vector<std::string> shown{shownText(f.FolderButt.text())};
        shot("w4-menus-ampersand-find");
        click(f.CancelButt);
        return shown;
    };
    const Place places[] = {
        {"Record menu, Delete", recordMenu, "Delete " + title},
        {"Record menu, Clone", recordMenu, "Clone " + title},
        {"the row's right-click menu", rowMenu, "Delete " + title},
        {"Folder > Find...'s folder button", findFolder, "Sales & Clients"},
    };
    std::string failures;
    const auto walk = [&](const std::string& when) {
        for (const Place& p : places) {
            const std::vector<std::string> shown = p.captions();
            const bool found = std::any_of(shown.begin(), shown.end(), [&](const std::string& c) {
                return c.find(p.expected) != std::string::npos;
            });
            if (!found) failures += "\n" + when + ", " + p.what + ": no \"" + p.expected + "\" in " + join(shown);
        }
        // No access key comes from the names.
        acc::prepareMenu(*m.mnuRecord);
        for (QAction* a : m.mnuRecord->actions())
            if (a->isVisible() && a->text().contains(QStringLiteral("Bergmann")) &&
                !QKeySequence::mnemonic(a->text()).isEmpty())
                failures += "\n" + when + ": \"" + a->text().toStdString() + "\" takes an access key";
    };
    walk("after renaming");
    shot("w4-menus-ampersand");

    ASSERT_TRUE(acc::reopenDatabase());
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Sales & Clients")));
    idle();
    Grid& grid = m.MainGrid;
    for (int32_t n = 1; n <= grid.Model().DataRows(); ++n)
        if (grRowRecordId(grid, grid.Model().RowIndexOfNumber(n)) == id) clickListRow(n);
    ASSERT_EQ(RecordNow.id, id);
    walk("after reopening");
    shot("w4-menus-ampersand-reopened");
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- Dialog titles name their task.

// The dialogs of the column heading's filter and of Record > Change the
// form (its form list and its field mapping) are titled for their task.
TEST(Accept, W4MenusTitles) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_GT(clickListRow(1), 0);
    const int country = m.MainGrid.Model().ColumnNumber(std::to_string(clientsField("Country")));
    ASSERT_GT(country, 0);
    const QPoint heading = headingOf(country);
    ASSERT_FALSE(heading.isNull());

    struct Path {
        const char* what;
        std::function<void(acc::PathResponder&, std::vector<std::string>&)> answers;
        std::function<void()> run;
        std::vector<std::string> titles;  // the windows' titles, in order
    };
    int32_t otherForm = 0;
    for (size_t f = 2; f < FormsTable.size() && otherForm == 0; ++f)
        if (FormsTable[f].hidden == 0) otherForm = FormsTable[f].id;
    ASSERT_GT(otherForm, 0) << "the demo has one form only";
    const Path paths[] = {
        {"column heading > Filter by Country...",
         [](acc::PathResponder& path, std::vector<std::string>& titles) {
             path.expect("mnuElPopup", [](QWidget& w) {
                 elementMenus().mnuCombo.Item(7).trigger();
                 w.hide();
             });
             path.expect(kWizardObjectName, [&titles](QWidget& w) {
                 titles.push_back(w.windowTitle().toStdString());
                 shot("w4-menus-title-filter");
                 static_cast<WizardForm&>(w).CancelButt.Press();
             });
         },
         [&] { QTest::mouseClick(m.MainGrid.viewport(), Qt::RightButton, {}, heading); },
         {"Filter by Country"}},
        {"Record > Change the form",
         [otherForm](acc::PathResponder& path, std::vector<std::string>& titles) {
             path.expect("SelectFieldForm", [&titles, otherForm](QWidget& w) {
                 titles.push_back(w.windowTitle().toStdString());
                 shot("w4-menus-title-change-form");
                 auto& f = static_cast<SelectFieldForm&>(w);
                 f.lv1.Select(f.lv1.IndexOfKey("ffff" + std::to_string(otherForm)));
                 click(f.OkButt);
             });
             path.expect("SelectFieldForm", [&titles](QWidget& w) {
                 titles.push_back(w.windowTitle().toStdString());
                 shot("w4-menus-title-mapping");
                 click(static_cast<SelectFieldForm&>(w).CancelButt);
             });
         },
         [&] {
             acc::prepareMenu(*m.mnuRecord);
             m.mnuRecOp.Item(2).trigger();
         },
         {uiToWidget(txtGet(1090, 1)).toStdString(), uiToWidget(txtGet(kFormMappingTitleText, 0)).toStdString()}},
    };
    std::string failures;
    for (const Path& p : paths) {
        std::vector<std::string> titles;
        {
            acc::PathResponder path;
            p.answers(path, titles);
            p.run();
            idle();
            if (!path.problems().empty()) failures += "\n" + std::string(p.what) + ": " + path.problems();
        }
        if (titles != p.titles)
            failures += "\n" + std::string(p.what) + ": titled " + join(titles) + ", not " + join(p.titles);
        for (const std::string& t : titles)
            if (t == "Choose" || t == "Field check rule" || t.empty())
                failures += "\n" + std::string(p.what) + ": a title that names no task: \"" + t + "\"";
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- Record > Open with the form shown.

// With the form pane showing the record, Record > Open opens the record
// window on it; the form's unsaved typing is stored first, so the window
// and the store hold it.
TEST(Accept, W4MenusOpen) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t id = clickListRow(2);
    ASSERT_GT(id, 0);
    const int32_t contact = clientsField("Contact person");
    ASSERT_GT(contact, 0);
    const std::string before = storedValue(id, contact);
    QLineEdit* box = formBoxShowing(before);
    ASSERT_NE(box, nullptr) << "the form shows no box holding \"" << before << "\"";
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, QStringLiteral(" Jr"));
    idle();

    std::vector<std::string> shownInWindow;
    acc::PathResponder path;
    path.expect("RecordForm", [&](QWidget& w) {
        idle();
        shot("w4-menus-open-window");
        for (QLineEdit* b : w.findChildren<QLineEdit*>())
            if (b->isVisible()) shownInWindow.push_back(b->text().toStdString());
        w.close();
    });
    QAction* open = nullptr;
    acc::prepareMenu(*m.mnuRecord);
    for (QAction* a : m.mnuRecord->actions())
        if (a->objectName() == QLatin1String("mnuRecOpen")) open = a;
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(open->isVisible() && open->isEnabled()) << "Record > Open is not offered";
    open->trigger();
    idle();
    EXPECT_EQ(path.problems(), "") << "Record > Open did not open the record window";
    EXPECT_NE(std::find(shownInWindow.begin(), shownInWindow.end(), before + " Jr"), shownInWindow.end())
        << "the window does not show the typed value: " << join(shownInWindow);
    EXPECT_EQ(storedValue(id, contact), before + " Jr");
    EXPECT_EQ(RecordNow.id, id);
    EXPECT_NE(formBoxShowing(before + " Jr"), nullptr) << "the form no longer shows the value";
    shot("w4-menus-open-back");
    // The reused record windows are let go while the application exists:
    // this check is about the menu, the program's end has its own check.
    suResetRecordWindows();
}

// ---- The Delete key in a folder that forbids deleting.

// Folder > Properties... with "Records may not be deleted" ticked, then the
// Delete key on a row: a message names the folder and why, the record stays.
TEST(Accept, W4MenusNoDelete) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    acc::PathResponder props;
    props.expect("OptionsForm", [](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        idle();
        f.MainTab.SetSelectedKey("rootp3");
        idle();
        QTest::mouseClick(f.RootRecCheck[1], Qt::LeftButton, {}, QPoint(8, f.RootRecCheck[1]->height() / 2));
        idle();
        click(f.OkButt);
    });
    QAction* properties = acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Properties...")});
    ASSERT_NE(properties, nullptr);
    properties->trigger();
    idle();
    EXPECT_EQ(props.problems(), "");
    ASSERT_EQ(ParGet(RootNow.props, "root_block_delete"), "1");

    const int32_t id = clickListRow(1);
    ASSERT_GT(id, 0);
    const int32_t folder = RootNow.id;
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    m.MainGrid.setFocus();
    QTest::keyClick(&m.MainGrid, Qt::Key_Delete);
    idle();
    shot("w4-menus-no-delete");
    const std::string expected =
        uiToWidget(glMsgArg(txtGet(kFolderRefusalTexts, kNoDeleteInFolderLine), RootNow.name)).toStdString();
    std::vector<std::string> messages;
    for (const acc::ModalSeen& s : answers.seen)
        if (s.message) messages.push_back(s.text);
    EXPECT_EQ(messages, std::vector<std::string>{expected}) << "the Delete key did not say why";
    FolderRec stored;
    neLoadFolder(folder, stored, false, true);
    EXPECT_NE(std::find(stored.recordIds.begin(), stored.recordIds.end(), id), stored.recordIds.end())
        << "the record left the folder";
}

// ---- A user of a read-only group.

// An administrator makes the group "Readers" (access "Read only") with the
// user "reader" and an empty folder, then File > Switch user: behind the
// Login the work menus are off. Signed in as the reader: the Add menu's
// forms are off and say why, the empty folder does not send the reader to
// the Add menu, and Find and Replace refuses before asking, naming the
// access right, with the records left as they were.
TEST(Accept, W4MenusReadOnly) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(neIsAdmin(false));
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();

    // An empty folder beside Clients.
    acc::PathResponder folder;
    folder.expect("InputForm", [](QWidget& w) { answerInput(w, QStringLiteral("Empty shelf")); });
    acc::prepareMenu(*m.mnuAdd);
    m.mnuAddFolder.Item(0).trigger();
    idle();
    EXPECT_EQ(folder.problems(), "");

    // The group and its user.
    acc::PathResponder users({"DBProps"});
    users.expect("DBProps", [](QWidget& window) {
        auto& w = static_cast<DBProps&>(window);
        idle();
        w.uButt0.ChooseItem("grou");
        w.gNameText.SetText("Readers");
        w.TabStrip1.SetSelectedKey("group");
        w.gAccessCombo.SetListIndex(kAccessRead);
        idle();
        w.TabStrip1.SetSelectedKey("users");
        w.uButt0.ChooseItem("user");
        w.uLogText.SetText("reader");
        w.uButt2.Press();
        idle();
        w.OkButt.Press();
    });
    users.expect("InputForm", [](QWidget& w) { answerInput(w, QStringLiteral("Reader7pass")); });
    users.expect("InputForm", [](QWidget& w) { answerInput(w, QStringLiteral("Reader7pass")); });
    acc::prepareMenu(*m.mnuFile);
    m.mnuDBOpt.Item(0).trigger();
    idle();
    ASSERT_EQ(users.problems(), "");

    // Switch user: the menus behind the Login.
    std::string behind;
    acc::PathResponder login;
    login.expect("LoginForm", [&](QWidget& window) {
        shot("w4-menus-behind-login");
        for (QMenu* menu : {m.mnuMod, m.mnuAdd, m.mnuFolder, m.mnuREp, m.mnuRecord})
            if (menu->menuAction()->isVisible() && menu->menuAction()->isEnabled())
                behind += " " + shownText(menu->title());
        auto& f = static_cast<LoginForm&>(window);
        f.UserCombo.SetText("reader");
        f.PassText.SetText("reader7pass");
        f.OkButt.Press();
    });
    acc::prepareMenu(*m.mnuFile);
    m.mnuQuit.Item(0).trigger();
    idle();
    EXPECT_EQ(login.problems(), "");
    EXPECT_EQ(behind, "") << "enabled behind the Login:" << behind;
    ASSERT_FALSE(NoDatabaseOpen);
    ASSERT_NE(neCurrentUser(), nullptr);
    ASSERT_EQ(neCurrentUser()->login, "reader");
    ASSERT_NE(neCurrentGroup(), nullptr);
    ASSERT_EQ(neCurrentGroup()->access, kAccessRead);

    struct Step {
        const char* what;
        std::function<std::string()> check;  // the faults seen, "" when none
    };
    const Step steps[] = {
        {"the Add menu's forms on Clients",
         [&] {
             if (!acc::selectFolder(QStringLiteral("Clients"))) return std::string(" no Clients folder");
             idle();
             acc::prepareMenu(*m.mnuAdd);
             shot("w4-menus-reader-add");
             std::string faults;
             int forms = 0;
             for (int i = 0; m.mnuAddRec2.Exists(i); ++i) {
                 QAction& item = m.mnuAddRec2.Item(i);
                 if (!item.isVisible()) continue;
                 ++forms;
                 if (item.isEnabled()) faults += " \"" + shownText(item.text()) + "\" is enabled;";
                 if (item.toolTip().isEmpty()) faults += " \"" + shownText(item.text()) + "\" does not say why;";
             }
             if (forms == 0) faults += " the Add menu lists no form;";
             return faults;
         }},
        {"the empty folder's hint",
         [&] {
             if (!acc::selectFolder(QStringLiteral("Empty shelf"))) return std::string(" no Empty shelf folder");
             idle();
             shot("w4-menus-reader-empty");
             const std::string hint = frEmptyFolderHint();
             return hint == txtGet(kEmptyFolderText, 1) ? " the hint sends the reader to the Add menu: " + hint
                                                        : std::string();
         }},
        {"Find and Replace",
         [&] {
             if (!acc::selectFolder(QStringLiteral("Clients"))) return std::string(" no Clients folder");
             idle();
             const int32_t name = clientsField("Name");
             std::vector<std::pair<int32_t, std::string>> before;
             for (int32_t id : RootNow.recordIds) before.emplace_back(id, storedValue(id, name));
             QAction* find = acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Find...")});
             if (!find || !find->isEnabled()) return std::string(" Folder > Find... is not offered");
             find->trigger();
             idle();
             FindForm& f = qrFindForm();
             f.WhatText.setFocus();
             f.WhatText.selectAll();
             QTest::keyClicks(&f.WhatText, QStringLiteral("GmbH"));
             click(f.StartButt);
             idle();
             std::string faults;
             if (grListedRecordIds(f.FindGrid, false).empty()) faults += " the search found nothing;";
             if (!f.ReplaceCheck.isVisible()) return faults + " Replace is not offered";
             QTest::mouseClick(&f.ReplaceCheck, Qt::LeftButton, {}, QPoint(8, f.ReplaceCheck.height() / 2));
             idle();
             f.ReplaceText.setFocus();
             QTest::keyClicks(&f.ReplaceText, QStringLiteral("AG"));
             acc::AnswerEverything& answers = acc::AnswerEverything::current();
             answers.clear();
             answers.messageAnswer = vbYes;
             f.ReplaceButt.ChooseItem("all");
             idle();
             answers.messageAnswer = 0;
             shot("w4-menus-reader-replace");
             std::vector<std::string> messages;
             for (const acc::ModalSeen& s : answers.seen)
                 if (s.message) messages.push_back(s.text);
             const std::string refusal = uiToWidget(txtGet(kReplaceTexts, kReplaceRefusedLine)).toStdString();
             if (messages != std::vector<std::string>{refusal}) faults += " the messages were: " + join(messages) + ";";
             for (const auto& [id, value] : before)
                 if (storedValue(id, name) != value) faults += " record " + std::to_string(id) + " changed;";
             click(f.CancelButt);
             return faults;
         }},
    };
    std::string failures;
    for (const Step& s : steps) {
        const std::string faults = s.check();
        if (!faults.empty()) failures += "\n" + std::string(s.what) + ":" + faults;
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

}  // namespace
