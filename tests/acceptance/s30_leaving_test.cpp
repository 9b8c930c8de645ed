// Acceptance checks that a new record nobody typed into is never kept,
// whoever made it and however it is left: a user with change rights only
// leaves it in the main window or closes its record window, a new row of
// the record list is left untouched, the script designer's run (F5) made
// it and the database is closed as Quit closes it. A typed one stays.
// Each check runs in its own run of the program (CTest entries
// acceptance.s30_*); see docs/acceptance.md.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "actions/actionline.h"
#include "actions/scriptlines.h"
#include "actions/scriptwalk.h"
#include "core/partext.h"
#include "core/txtutil.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "forms/recform.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/recaccess.h"
#include "responder.h"
#include "scriptwin/scriptform.h"
#include "sheets/celledit.h"
#include "sheets/gridedit.h"
#include "sheets/rowfill.h"
#include "steps.h"
#include "ui/controls.h"
#include "views/viewstate.h"
#include "xinput.h"

namespace {

using acc::formFieldId;
using acc::idle;
using acc::mainWindow;
using acc::messagesSeen;
using acc::shot;

// The folder's records as the file holds them.
std::vector<int32_t> storedRecords(int32_t folderId) {
    FolderRec folder;
    neLoadFolderRaw(folderId, folder);
    const auto count = static_cast<size_t>(std::max<int32_t>(folder.recordCount, 0));
    return std::vector<int32_t>(folder.recordIds.begin(), folder.recordIds.begin() + static_cast<long>(count));
}

int32_t formId(const std::string& name) {
    for (int16_t f = 1; f <= Head.formCount; ++f)
        if (FormsTable[static_cast<size_t>(f)].name == name) return FormsTable[static_cast<size_t>(f)].id;
    return 0;
}

// A tool bar button adding a Clients record to the shown folder, shown in
// the main window ("shw") or in the record window ("wnd").
QPoint addClientButton(const std::string& caption, const char* show) {
    return acc::addToolbarButton(caption, bbBuildActionLine("addrec", {std::to_string(formId("Clients")),
                                                                       std::to_string(RootNow.id), "nor", show}));
}

}  // namespace

// A user with change rights only adds a client and leaves it untouched:
// choosing another row, or closing the record window, keeps nothing and
// asks nothing (the maker may always drop an untouched new record, where
// the Delete command needs full rights).
TEST(Accept, S30ChangeOnlyUserLeavesNoUntouchedNewRecord) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows()));
    const int32_t clients = RootNow.id;
    ASSERT_TRUE(acc::becomeUser1With(kAccessChange)) << "User 1 does not change Clients";
    const QPoint inMain = addClientButton("New client here", "shw");
    const QPoint inWindow = addClientButton("New client in a window", "wnd");
    ASSERT_FALSE(inMain.isNull());
    ASSERT_FALSE(inWindow.isNull());
    const std::vector<int32_t> before = storedRecords(clients);
    acc::AnswerEverything::current().clear();

    // The main window: the new record shows; another row is chosen.
    acc::clickToolbarButton(inMain);
    const int32_t made = RecordNow.id;
    ASSERT_EQ(storedRecords(clients).size(), before.size() + 1) << "no record was made";
    ASSERT_LT(adRecordAccessById(made, 0, -1), kAccessFull) << "the maker holds full rights";
    shot("s30-change-only-new-record");
    ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows()));
    idle();
    EXPECT_NE(RecordNow.id, made);
    EXPECT_EQ(storedRecords(clients), before) << "the untouched new record was kept";
    EXPECT_TRUE(messagesSeen().empty()) << "leaving it said: " << messagesSeen().front();

    // The record window: closed untouched.
    acc::AnswerEverything::current().clear();
    {
        acc::PathResponder path;
        path.expect("RecordForm", [](QWidget& w) {
            idle();
            shot("s30-change-only-record-window");
            static_cast<RecordForm&>(w).close();
            idle();
        });
        acc::clickToolbarButton(inWindow);
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_EQ(storedRecords(clients), before) << "the closed untouched new record was kept";
    EXPECT_TRUE(messagesSeen().empty()) << "closing it said: " << messagesSeen().front();
}

// Tools > Script designer on a script that adds a client to the main
// window, run with F5; the designer closed; the program ended by File >
// Quit or by the window's close box (the window manager's close key): no
// question, and the file holds no blank client. (Ctrl+Q is no key of the
// main window: it ends nothing and makes nothing.)
static void quitAfterAScriptRun(bool byCloseBox) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows()));
    const int32_t clients = RootNow.id;
    // The button's script: one line adding the client.
    const std::string add = bbBuildActionLine(
        "addrec", {std::to_string(formId("Clients")), std::to_string(clients), "nor", "shw"});
    ScriptLines lines(1);
    lines[0].type = stAction;
    lines[0].text = add;
    ASSERT_FALSE(acc::addToolbarButton("New client here", bbBuildActionLine("script", {bbScriptToText(1, lines)}))
                     .isNull());
    Head.toolbar = UserToolbars[0];  // stored, as the tool bar editor's OK stores it
    // The designer opens on the script last edited: the button's.
    ScriptWalkBuffer.clear();
    std::string all;
    ieWalkScripts("generate_list", all);
    std::string button;
    for (const std::string& id : txtSplit(ScriptWalkBuffer, std::string(1, '\x05')))
        if (id.find("New client here") != std::string::npos) button = id;
    ASSERT_FALSE(button.empty()) << "the designer does not list the button's script: " << ScriptWalkBuffer;
    ParSet(Head.props, "last_edited_script", button);
    const std::vector<int32_t> before = storedRecords(clients);
    int32_t made = 0;
    {
        acc::PathResponder path;
        path.expect("ScriptForm", [&](QWidget& w) {
            auto& designer = static_cast<ScriptForm&>(w);
            idle();
            QTest::keyClick(&designer, Qt::Key_F5);
            idle();
            made = RecordNow.id;
            shot("s30-script-run-made-a-record");
            acc::click(designer.CancelButt);
        });
        ASSERT_TRUE(acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Script designer")}));
        acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Script designer")})->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    ASSERT_GT(made, 0);
    ASSERT_EQ(storedRecords(clients).size(), before.size() + 1) << "F5 made no record";
    acc::AnswerEverything::current().clear();
    if (byCloseBox) {
        m.activateWindow();
        acc::waitFor([&m] { return QApplication::activeWindow() == &m; });
        idle();
        QTest::keyClick(&m, Qt::Key_Q, Qt::ControlModifier);
        idle();
        ASSERT_FALSE(mwQuitRequested()) << "Ctrl+Q ended the program";
        EXPECT_EQ(storedRecords(clients).size(), before.size() + 1) << "Ctrl+Q did something to the record";
        acc::xWindowManagerKey(QStringLiteral("alt+F4"));
        ASSERT_TRUE(ACC_EVENTUALLY(mwQuitRequested())) << "the close box did not end the program";
    } else {
        acc::prepareMenu(*mainWindow().mnuFile);
        mainWindow().mnuQuit.Item(3).trigger();
        idle();
        ASSERT_TRUE(mwQuitRequested()) << "File > Quit did not end the program";
    }
    EXPECT_TRUE(messagesSeen().empty()) << "Quit asked: " << messagesSeen().front();
    // The file opened again after the run.
    dbSessionHooksReset();
    openHooksReset();
    neLoadDB(acc::runPaths().db, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen) << "the database did not open again";
    EXPECT_EQ(storedRecords(clients), before) << "the blank record is in the file";
    neCloseDB();
}

TEST(Accept, S30QuitAfterAScriptRunLeavesNoBlankRecord) { quitAfterAScriptRun(false); }

TEST(Accept, S33CloseBoxAfterAScriptRunLeavesNoBlankRecord) { quitAfterAScriptRun(true); }

// The record list allowing edits in its cells, the folder shown as a list
// only: Insert makes a new row with its cell open; left untouched for
// another row it is not kept and nothing is asked; typed into, it is kept
// with what was typed.
TEST(Accept, S30NewListRowUntouchedIsNotKept) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    tsSetAllSheets("edit_allow", "1");
    acc::prepareMenu(*m.mnuFolder);
    QAction* listOnly = acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Layout"), QStringLiteral("List only")});
    ASSERT_NE(listOnly, nullptr);
    listOnly->trigger();
    idle();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    Grid& grid = m.MainGrid;
    ASSERT_TRUE(ACC_EVENTUALLY(grid.EditAllowed())) << "the Clients list does not allow editing in its cells";
    const int32_t clients = RootNow.id;
    const int32_t first = std::as_const(grid.Model()).HeaderRows();
    const std::vector<int32_t> before = storedRecords(clients);
    acc::AnswerEverything::current().clear();

    // Untouched: Insert opens the new row's first cell, nothing is typed.
    ASSERT_TRUE(acc::clickRow(first));
    acc::xKeys({"Insert"});
    ASSERT_TRUE(ACC_EVENTUALLY(storedRecords(clients).size() == before.size() + 1)) << "Insert made no record";
    EXPECT_TRUE(ACC_EVENTUALLY(grid.EditMode())) << "Insert opened no cell of the new row";
    EXPECT_GT(GridEditRow.record.id, 0) << "the new row is not held as the list's edited record";
    shot("s30-list-new-row");
    ASSERT_TRUE(acc::clickRow(first));
    idle();
    EXPECT_EQ(storedRecords(clients), before) << "the untouched new row was kept";
    EXPECT_TRUE(messagesSeen().empty()) << "leaving it said: " << messagesSeen().front();

    // Typed into: its Name cell opened with F2 and typed into.
    acc::xKeys({"Insert"});
    ASSERT_TRUE(ACC_EVENTUALLY(storedRecords(clients).size() == before.size() + 1)) << "Insert made no record";
    const int32_t made = storedRecords(clients).back();
    const int32_t name = formFieldId("Clients", "Name");
    const int row = grRowOfRecord(grid, made);
    const int col = std::as_const(grid.Model()).ColumnNumber(std::to_string(name));
    ASSERT_GT(row, 0);
    ASSERT_GT(col, 0);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(row, col).center());
    idle();
    QTest::keyClick(&grid, Qt::Key_F2);
    idle();
    auto* box = qobject_cast<QLineEdit*>(grid.Editor());
    ASSERT_NE(box, nullptr) << "F2 opened no editor in the new row's Name cell";
    QTest::keyClicks(box, QStringLiteral("Ute"));
    idle();
    ASSERT_TRUE(acc::clickRow(first));
    idle();
    shot("s30-list-typed-row-left");
    ASSERT_EQ(storedRecords(clients).size(), before.size() + 1) << "the typed new row was not kept";
    RecordRec stored;
    neLoadAdRec(made, stored, true, false);
    EXPECT_EQ(adGetData(stored, name), "Ute");
}
