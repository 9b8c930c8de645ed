// The main window's menus as a user opens them: the program starts on a copy
// of the build's demo database with its own English texts; every entry a
// user can see, in the menu bar and all its submenus, in the folder popup
// (a right click on a folder of the tree) and in the record popup, has a
// caption. Separators are the only entries without one. After the database
// is closed the menu bar is walked again.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <set>
#include <string>
#include <vector>

#include "dialogs/options.h"
#include "forms/formglobals.h"
#include "mainwin/mainform.h"
#include "mainwin/treeevents.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "demowin_fixture.h"
#include "persist_fixture.h"
#include "startup/globals.h"
#include "startup/install.h"
#include "startup/sequence.h"
#include "ui/geometry.h"
#include "ui/timers.h"
#include "ui/treeview.h"
#include "ui_harness.h"
#include "views/dbcmds.h"

namespace menucaptions_test {

// A caption a user can read: something left once the mnemonic marks, the
// dots of "..." and the colons of composed captions are taken away.
bool readable(QString text) {
    text.remove(QLatin1Char('&'));
    text.remove(QLatin1Char('.'));
    text.remove(QLatin1Char(':'));
    return !text.trimmed().isEmpty();
}

// The visible entries under menu (its submenus included) without a readable
// caption, each named by the captions on its way and its place. Each menu is
// told it is about to show, as when a user opens it.
void blankEntries(QMenu& menu, const std::string& path, std::vector<std::string>& out) {
    emit menu.aboutToShow();
    int place = 0;
    for (QAction* a : menu.actions()) {
        ++place;
        if (!a->isVisible() || a->isSeparator()) continue;
        const std::string name = path + " > #" + std::to_string(place) + " " + a->objectName().toStdString();
        if (!readable(a->text())) out.push_back(name + (a->menu() ? " (submenu)" : ""));
        if (a->menu()) blankEntries(*a->menu(), path + " > " + (readable(a->text()) ? a->text() : a->menu()->objectName()).toStdString(), out);
    }
}

// The same over the window's menu bar.
std::vector<std::string> blankMenuBarEntries(MainForm& m) {
    std::vector<std::string> out;
    int place = 0;
    for (QAction* a : m.menuBar()->actions()) {
        ++place;
        if (!a->isVisible()) continue;
        const std::string name = "menu bar #" + std::to_string(place) + " " +
                                 (a->menu() ? a->menu()->objectName().toStdString() : std::string());
        if (!readable(a->text())) out.push_back(name);
        if (a->menu()) blankEntries(*a->menu(), a->text().toStdString(), out);
    }
    return out;
}

std::string joined(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += "\n  " + n;
    return s;
}

class MenuCaptions : public kzmtest::DemoWindowTest {
protected:
    void SetUp() override { copyDemo("Captions.zqd"); }
};

TEST_F(MenuCaptions, EveryVisibleEntryHasACaption) {
    MainForm& m = start();
    ASSERT_FALSE(NoDatabaseOpen);

    // A folder with records is open and one of them is current, so that the
    // record and folder menus hold their entries for a record.
    ASSERT_TRUE(openFolder("Clients"));
    const QRect r = m.MainList.NodeRectPx(kzmtest::demoFolderNode("Clients"));
    const int x = uiPxToTwips(r.center().x()), y = uiPxToTwips(r.center().y());
    ASSERT_GT(m.MainGrid.Model().DataRows(), 0);
    m.MainGrid.SetRow(1);
    uiTimersAdvance(10);
    ASSERT_GT(RecordNow.id, 0);

    std::vector<std::string> blank = blankMenuBarEntries(m);
    EXPECT_TRUE(blank.empty()) << "menu bar entries without a caption:" << joined(blank);

    // Every title of the menu bar opens with its own key (Alt and a letter).
    std::set<QChar> keys;
    for (QAction* a : m.menuBar()->actions()) {
        if (!a->isVisible() || !a->menu()) continue;
        const QString t = a->text();
        const qsizetype at = t.indexOf(QLatin1Char('&'));
        ASSERT_TRUE(at >= 0 && at + 1 < t.size()) << t.toStdString() << " has no access key";
        EXPECT_TRUE(keys.insert(t.at(at + 1).toLower()).second) << t.toStdString() << " shares its access key";
    }

    // The popups: walked while they are shown, then closed.
    kzmtest::ScriptedModals modals;
    std::vector<std::string> popupBlank;
    const auto walk = [&popupBlank](QWidget& w) {
        auto& menu = static_cast<QMenu&>(w);
        blankEntries(menu, menu.objectName().toStdString(), popupBlank);
        menu.hide();
    };
    modals.expect("mnuFolder", walk);
    mwTreeMouseUp(m, 2, x, y);
    modals.expect("mnuRecord", walk);
    m.PopUpRecordMenu(true, false);
    modals.verifyAllConsumed();
    EXPECT_TRUE(popupBlank.empty()) << "popup entries without a caption:" << joined(popupBlank);

    // Without a database.
    ASSERT_TRUE(cmdCloseDatabase());
    ASSERT_TRUE(NoDatabaseOpen);
    blank = blankMenuBarEntries(m);
    EXPECT_TRUE(blank.empty()) << "menu bar entries without a caption, no database open:" << joined(blank);
}

}  // namespace menucaptions_test
