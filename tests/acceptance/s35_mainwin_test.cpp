// Acceptance checks of the main window as a user meets it after reopening a
// database and after adding a record of another form:
// - a folder with a long name, the database closed, the program started
//   again on it and the database opened again from the recent files: the
//   folder strip shows the whole name at once, ending before the record
//   counter, and the window's title names the file with its first letter a
//   capital;
// - Add > Translators while Clients is shown: the new translator is filed in
//   Clients, where its row's cells are all empty (the list's columns are the
//   clients' fields, which it lacks), the record counter counts it, and a
//   double-click on the row shows it in its own form;
// - File > New database... finished as offered: the new database's tool bar
//   holds no button.
// See docs/acceptance.md.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/codec.h"
#include "core/services.h"
#include "core/toolbar.h"
#include "dialogs/inputdlg.h"
#include "forms/formglobals.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "pagesteps.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "responder.h"
#include "sheets/rowfill.h"
#include "sheets/sheetgrid.h"
#include "startup/welcome.h"
#include "steps.h"
#include "ui/geometry.h"
#include "views/panestate.h"
#include "views/viewstate.h"

namespace {

using acc::idle;
using acc::mainWindow;
using acc::shot;

// A name far wider than the record counter leaves room for in a narrow
// pane, and narrower than the strip of the window at its size.
const QString kLongName = QStringLiteral("Stammkunden Z\u00fcrich, K\u00f6ln und Umgebung");

// What the folder strip shows wrong ("" when the folder's name shows whole,
// on the strip and before the record counter).
std::string stripFault(const MainForm& m) {
    const QString name = codecToQString(RootNow.name);
    if (m.RootInfPic.accessibleName() != name)
        return "the folder strip shows \"" + m.RootInfPic.accessibleName().toStdString() + "\" for \"" +
               name.toStdString() + "\"";
    const int titleRight = 24 + uiTwipsToPx(InfoTitleWidth);
    if (m.RecNLab.isVisible() && titleRight > m.RecNLab.x())
        return "the folder's name reaches " + std::to_string(titleRight) + " px, under the record counter at " +
               std::to_string(m.RecNLab.x()) + " px";
    if (titleRight > m.RootInfPic.width())
        return "the folder's name reaches past the strip's end (" + std::to_string(m.RootInfPic.width()) + " px)";
    return {};
}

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

// Finishes File > New database... as offered.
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

}  // namespace

TEST(Accept, S35FolderNameWholeOnItsStripAfterReopening) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    const int32_t clients = RootNow.id;
    // Folder > Rename... with the long name.
    PendingInputAnswer.count = 1;
    PendingInputAnswer.text = codecFromQString(kLongName);
    acc::prepareMenu(*m.mnuFolder);
    m.mnuRootAct.Item(1).trigger();
    idle();
    PendingInputAnswer.count = 0;
    ASSERT_EQ(codecToQString(RootNow.name), kLongName) << "the folder was not renamed";
    EXPECT_EQ(stripFault(m), "");

    // File > Close the database; the program started again on it (a copy
    // in a folder of its own) opens on the folder, its name whole.
    m.mnuQuit.Item(1).trigger();
    ASSERT_TRUE(ACC_EVENTUALLY(NoDatabaseOpen)) << "the database did not close";
    const QString folder = acc::runPaths().home + QStringLiteral("/started-again");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString copy = QDir(folder).filePath(QFileInfo(acc::runPaths().db).fileName());
    ASSERT_TRUE(QFile::copy(acc::runPaths().db, copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    // The run below has the screen to itself.
    m.showMinimized();
    idle();
    {
        acc::ProgramRun again(copy, "S35FolderNameWholeAtTheStart");
        ASSERT_TRUE(acc::waitFor([&again] { return again.ended(); }, 60000)) << "the run did not end:\n"
                                                                             << again.out();
        EXPECT_EQ(again.process().exitCode(), 0) << again.out();
        EXPECT_TRUE(again.said("[  PASSED  ] 1 test")) << again.out();
    }
    m.showNormal();
    idle();

    // Opened again from the recent files in this run.
    acc::prepareMenu(*m.mnuFile);
    m.mnuRecent.Item(0).trigger();
    ASSERT_TRUE(ACC_EVENTUALLY(!NoDatabaseOpen)) << "the database did not open again";
    ASSERT_TRUE(ACC_EVENTUALLY(RootNow.id == clients)) << "the database opened on another folder";
    idle();
    shot("s35-strip-after-reopening");
    EXPECT_EQ(stripFault(m), "");
    // And so after going to another folder and back.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    ASSERT_TRUE(acc::selectFolder(kLongName));
    EXPECT_EQ(stripFault(m), "");
}

// The run S35FolderNameWholeOnItsStripAfterReopening starts on the database
// it left: the folder it opens on shows its long name whole at once, and
// the title names the file with its first letter a capital (the file's name
// starts with a small letter).
TEST(Accept, S35FolderNameWholeAtTheStart) {
    if (!acc::runPaths().inPlace) GTEST_SKIP() << "the second run of S35FolderNameWholeOnItsStripAfterReopening";
    MainForm& m = mainWindow();
    ASSERT_TRUE(ACC_EVENTUALLY(codecToQString(RootNow.name) == kLongName))
        << "the program opened on \"" << RootNow.name << "\"";
    idle();
    shot("s35-strip-at-the-start");
    EXPECT_EQ(stripFault(m), "");
    QString file = QFileInfo(acc::runPaths().db).fileName();
    ASSERT_TRUE(file.front().isLower()) << file.toStdString();
    file.front() = file.front().toUpper();
    EXPECT_TRUE(m.windowTitle().startsWith(file + QStringLiteral(" - "))) << m.windowTitle().toStdString();
}

TEST(Accept, S35RecordOfAnotherFormShowsAnEmptyRow) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    const int32_t clients = RootNow.id;
    const int32_t before = RootNow.recordCount;
    ASSERT_GT(before, 0);
    acc::prepareMenu(*m.mnuAdd);
    QAction* add = acc::menuItem({QStringLiteral("Add"), QStringLiteral("Translators")});
    ASSERT_NE(add, nullptr) << "the Add menu has no entry for the form Translators";
    add->trigger();
    idle();
    QLineEdit* box = firstFormBox();
    ASSERT_NE(box, nullptr) << "the new translator's form shows no text box";
    const QString zoe = QStringLiteral("Kawiarnia Zo\u00eb");
    pasteAndSave(*box, zoe);
    const int32_t id = RecordNow.id;
    ASSERT_GT(id, 0) << "the new translator was not saved";
    EXPECT_NE(RecordNow.formId, FormsTable[1].id) << "the new record is a client";
    // Filed in the folder shown, as the help says, and counted there.
    EXPECT_EQ(RecordNow.folderId, clients);
    EXPECT_EQ(RootNow.recordCount, before + 1);
    const std::string total = "/" + std::to_string(before + 1);
    EXPECT_TRUE(ACC_EVENTUALLY(m.RecNLab.Caption().find(total) != std::string::npos)) << m.RecNLab.Caption();
    shot("s35-other-form-row");

    // Its row in the clients' list: every cell of a client's field empty,
    // the name included.
    Grid& grid = m.MainGrid;
    const int32_t row = grRowOfRecord(grid, id);
    ASSERT_GT(row, 0) << "the translator has no row in Clients";
    int fieldColumns = 0;
    for (int col = kGridFirstSheetCol; col <= grid.Model().Cols(); ++col) {
        const GridColumn& column = grid.Model().Column(col);
        if (column.hidden || std::atoi(column.key.c_str()) <= 0) continue;
        ++fieldColumns;
        EXPECT_EQ(grid.Model().CellText(row, col), "") << "column " << column.key;
    }
    EXPECT_GT(fieldColumns, 0) << "the list shows no field's column";

    // Another row chosen, then a double-click on the translator's row (its
    // first click, then the second as the double-click): its form shows it,
    // with its name, and the typing goes on there.
    const int32_t index = grid.Model().RowIndexOfNumber(row);
    const int32_t first = grid.Model().HeaderRows();
    ASSERT_TRUE(acc::clickRow(index == first ? first + 1 : first));
    ASSERT_TRUE(ACC_EVENTUALLY(RecordNow.id != id)) << "a click on a client's row left the translator shown";
    const QRect cell = grid.CellRect(index, kGridFirstSheetCol);
    ASSERT_FALSE(cell.isEmpty()) << "the translator's row is not in view";
    grid.setFocus();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(RecordNow.id == id)) << "the double-click did not open the translator";
    EXPECT_TRUE(ACC_EVENTUALLY(QApplication::focusWidget() != nullptr &&
                               m.MainPic.isAncestorOf(QApplication::focusWidget())))
        << "the typing does not go on in the translator's form";
    shot("s35-other-form-row-opened");
    bool shown = false;
    for (const QLineEdit* b : m.MainPic.findChildren<QLineEdit*>())
        if (b->isVisible() && b->text() == zoe) shown = true;
    EXPECT_TRUE(shown) << "the form does not show \"Kawiarnia Zo\u00eb\"";

    // As the help's folders page says.
    const std::string page = acc::helpPageText("folders.htm");
    for (const char* sentence : {"so it shows as a row whose cells are all empty, its name too; the record counter "
                                 "counts it all the same",
                                 "Double-click the row (or choose it and press Return) to open it",
                                 "a translator added while Clients is shown is filed in Clients"})
        EXPECT_NE(page.find(sentence), std::string::npos) << sentence;
}

TEST(Accept, S35NewDatabaseHasAnEmptyToolBar) {
    MainForm& m = mainWindow();
    const QString demo = DbPath;
    {
        FinishNewDatabase answer;
        QAction* newDb = acc::menuItem({QStringLiteral("File"), QStringLiteral("New database...")});
        ASSERT_NE(newDb, nullptr) << "File > New database... is missing";
        newDb->trigger();
        idle();
    }
    ASSERT_NE(DbPath, demo) << "the new database was not opened";
    shot("s35-new-database-toolbar");
    EXPECT_EQ(UserToolbars[0].count, 0);
    EXPECT_TRUE(!m.ubPic[0].isVisible() || m.ubPic[0].height() == 0)
        << "the tool bar strip shows, " << m.ubPic[0].height() << " px high";
}
