// Acceptance checks of the program's life cycle as a user meets it:
// quitting after the record window was used (the run then ends cleanly: the
// wrapper quit_clean.sh checks the exit status and stderr); File > Switch
// user with the login cancelled (the database is open again for the same
// user, on the same folder and record); one product name in the title bars
// of the main window, its message boxes and its windows. Each check runs in
// its own run of the program (CTest entries acceptance.w4_life_*); see
// docs/acceptance.md.
#include <QAction>
#include <QMenu>
#include <QTest>

#include <functional>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forms/formglobals.h"
#include "forms/recform.h"
#include "grids/gridview.h"
#include "harness.h"
#include "xinput.h"
#include "mainwin/mainform.h"
#include "pagesteps.h"
#include "persist/access.h"
#include "persist/model.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "responder.h"
#include "sheets/sheetgrid.h"
#include "startup/login.h"
#include "views/viewstate.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

// Chooses the menu item at path as a user does (each menu on the way shown
// first); false when there is none or it is disabled.
bool choose(const std::vector<QString>& path) {
    for (size_t depth = 1; depth < path.size(); ++depth) {
        QAction* menu = acc::menuItem(std::vector<QString>(path.begin(), path.begin() + static_cast<long>(depth)));
        if (menu && menu->menu()) acc::prepareMenu(*menu->menu());
    }
    QAction* item = acc::menuItem(path);
    if (!item || !item->isEnabled()) return false;
    item->trigger();
    idle();
    return true;
}

// ---- Quitting after the record window ---------------------------------------

// How the record window is opened and left, and how the program is ended.
struct QuitCase {
    const char* name;
    bool openWithEnter;    // Enter on the row, else a double click on a cell
    bool leaveWithEscape;  // Escape, else the OK button
    bool quitByCloseBox;   // the main window's close box, else File > Quit
};

// The program's run ends inside the check (the harness then lets the run
// end); the wrapper checks what the process leaves behind.
void quitAfterRecordWindow(const QuitCase& c) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_TRUE(choose({QStringLiteral("Folder"), QStringLiteral("Layout"), QStringLiteral("List only")}))
        << "Folder > Layout > List only is not offered";
    shot(std::string("w4-quit-") + c.name + "-list-only");

    // Twice: the second use takes the form's reusable window again.
    for (int round = 0; round < 2; ++round) {
        int shown = 0;
        acc::AnswerEverything& answers = acc::AnswerEverything::current();
        answers.onWindow = [&](QWidget& window) {
            if (window.objectName() != QLatin1String("RecordForm")) return;
            ++shown;
            shot(std::string("w4-quit-") + c.name + "-record-window");
            if (c.leaveWithEscape) {
                QTest::keyClick(&window, Qt::Key_Escape);
            } else {
                auto& form = static_cast<RecordForm&>(window);
                QTest::mouseClick(&form.OkButt, Qt::LeftButton);
            }
            idle();
            EXPECT_TRUE(ACC_EVENTUALLY(!window.isVisible())) << c.name << ": the record window stays open";
        };
        Grid& grid = m.MainGrid;
        ASSERT_TRUE(acc::clickRow(grid.Model().HeaderRows())) << "the first client's row is not in view";
        if (c.openWithEnter) {
            QTest::keyClick(&grid, Qt::Key_Return);
        } else {
            const QPoint cell = grid.CellRect(grid.Model().HeaderRows(), kGridFirstSheetCol + 3).center();
            QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        }
        idle();
        answers.onWindow = nullptr;
        EXPECT_EQ(shown, 1) << c.name << ", round " << round << ": the record window did not open once";
    }

    if (c.quitByCloseBox) {
        // The close box through the window manager (its close key).
        m.activateWindow();
        idle();
        acc::xWindowManagerKey(QStringLiteral("alt+F4"));
    } else {
        ASSERT_TRUE(choose({QStringLiteral("File"), QStringLiteral("Quit")}));
    }
    idle();
    EXPECT_TRUE(ACC_EVENTUALLY(mwQuitRequested())) << c.name << ": the program did not end";
}

TEST(Accept, W4QuitAfterRecordWindowByMenu) {
    quitAfterRecordWindow({"menu", true, true, false});
}

TEST(Accept, W4QuitAfterRecordWindowByCloseBox) {
    quitAfterRecordWindow({"close-box", false, false, true});
}

// ---- Switch user, the login cancelled ---------------------------------------

TEST(Accept, W4SwitchUserCancelKeepsTheDatabase) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows() + 1)) << "the second client's row is not in view";
    idle();
    const int32_t folderId = RootNow.id;
    const int32_t recordId = RecordNow.id;
    const QString path = DbPath;
    ASSERT_GT(recordId, 0);
    ASSERT_NE(neCurrentUser(), nullptr) << "the demo database has nobody logged in";
    const std::string user = neCurrentUser()->login;

    // The login window left by its Cancel button, then by Escape.
    struct Leave {
        const char* name;
        bool escape;
    };
    for (const Leave& leave : {Leave{"cancel", false}, Leave{"escape", true}}) {
        acc::PathResponder login;
        login.expect("LoginForm", [&](QWidget& window) {
            auto& f = static_cast<LoginForm&>(window);
            shot(std::string("w4-switch-user-") + leave.name + "-login");
            if (leave.escape) QTest::keyClick(&f, Qt::Key_Escape);
            else QTest::mouseClick(&f.CancelButt, Qt::LeftButton);
        });
        ASSERT_TRUE(choose({QStringLiteral("File"), QStringLiteral("Switch user...")}));
        idle();
        shot(std::string("w4-switch-user-") + leave.name + "-after");
        EXPECT_EQ(login.problems(), "") << leave.name;
        ASSERT_FALSE(NoDatabaseOpen) << leave.name << ": the database stays closed";
        EXPECT_EQ(DbPath, path) << leave.name;
        ASSERT_NE(neCurrentUser(), nullptr) << leave.name << ": nobody is logged in";
        EXPECT_EQ(neCurrentUser()->login, user) << leave.name;
        EXPECT_EQ(RootNow.id, folderId) << leave.name << ": another folder is shown";
        EXPECT_EQ(RecordNow.id, recordId) << leave.name << ": another record is shown";
        EXPECT_TRUE(ACC_EVENTUALLY(m.MainGrid.isVisible())) << leave.name << ": the record list is not shown";
        QAction* add = acc::menuItem({QStringLiteral("Add")});
        EXPECT_TRUE(add && add->isEnabled()) << leave.name << ": the Add menu is disabled";
    }
}

// ---- One product name in every title ---------------------------------------

TEST(Accept, W4TitlesCarryOneProductName) {
    MainForm& m = mainWindow();
    const QString product = QStringLiteral("KZM VN");
    std::string failures;
    auto checkTitle = [&](const std::string& where, const QString& title) {
        if (title.contains(QStringLiteral("KZM_VN")) || title.trimmed().isEmpty())
            failures += "\n" + where + ": the title is \"" + title.toStdString() + "\"";
    };
    // The file demo.zqd: the title starts with a capital, as the help says.
    const QString dbTitle = QStringLiteral("Demo.zqd - ") + product;
    EXPECT_EQ(m.windowTitle(), dbTitle);
    const std::string start = acc::helpPageText("start.htm");
    EXPECT_NE(start.find("always starts with a capital letter, even where the file's name does not"),
              std::string::npos)
        << start;

    // Paths that show a message box or a window; every title seen is checked.
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    struct Path {
        const char* what;
        std::function<void()> act;
        QString expected;  // the title of the first window shown; "" any
    } paths[] = {
        {"Delete on a client (the question)",
         [&] {
             ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows()));
             m.MainGrid.setFocus();
             QTest::keyClick(m.MainGrid.viewport(), Qt::Key_Delete);
         },
         product},
        {"Folder > Rename...", [] { EXPECT_TRUE(choose({QStringLiteral("Folder"), QStringLiteral("Rename...")})); },
         product},
        {"Help > About...", [] { EXPECT_TRUE(choose({QStringLiteral("Help"), QStringLiteral("About...")})); },
         QString()},
        {"Folder > Sort...", [] { EXPECT_TRUE(choose({QStringLiteral("Folder"), QStringLiteral("Sort...")})); },
         QString()},
    };
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    int n = 0;
    for (const Path& p : paths) {
        answers.clear();
        p.act();
        idle();
        shot("w4-titles-" + std::to_string(++n));
        ASSERT_FALSE(answers.seen.empty()) << p.what << " showed nothing";
        for (const acc::ModalSeen& seen : answers.seen)
            checkTitle(std::string(p.what) + ", " + seen.name, QString::fromStdString(seen.title));
        if (!p.expected.isEmpty()) {
            EXPECT_EQ(QString::fromStdString(answers.seen.front().title), p.expected) << p.what;
        }
    }

    // The closed database's window, then the database again from the
    // recent files.
    acc::prepareMenu(*m.mnuFile);
    m.mnuQuit.Item(1).trigger();
    idle();
    EXPECT_EQ(m.windowTitle(), product);
    shot("w4-titles-closed");
    m.mnuRecent.Item(0).trigger();
    idle();
    EXPECT_EQ(m.windowTitle(), dbTitle);
    for (QWidget* w : acc::visibleWindows()) checkTitle("window " + w->objectName().toStdString(), w->windowTitle());
    EXPECT_TRUE(failures.empty()) << failures;
}

}  // namespace
