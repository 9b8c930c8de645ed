// The user menu built from its definition, and its entries' clicks.
#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <string>

#include "actions/actionline.h"
#include "actions/catalog.h"
#include "actions/dispatcher.h"
#include "core/partext.h"
#include "sheets/mainsurface.h"
#include "ui/controls.h"
#include "views/mymenu.h"

namespace {

// Checks a user menu built from the key/value text in MyMenuParSS by looking at the QMenu that
// results. The fixture hands its own menu and entry array to the main surface, where ieBuildMyMenu
// and ieMyMenuClick find them. A test writes a definition with define(), builds, and reads the
// entries back as one string. Builds within a test share the same menu, so what an earlier build
// left behind shows in the later one.
struct MyMenuTest : ::testing::Test {
    void SetUp() override {
        MyMenuParSS.clear();
        menu.menuAction()->setVisible(false);
        items.Item(0);
        mainSurface().mnuMyMenu = &menu;
        mainSurface().mnuMyMenu2 = &items;
    }
    void TearDown() override {
        mainSurfaceReset();
        MyMenuParSS.clear();
    }
    // Writes the names below n and removes none: after define(3) and then define(1), E1 and E2 are
    // still in the text and mymenu_n alone marks them as surplus.
    void define(int n, const std::string& show) {
        ParSet(MyMenuParSS, "mymenu_n", std::to_string(n));
        ParSet(MyMenuParSS, "mymenu_name", "Mine");
        ParSet(MyMenuParSS, "mymenu_show", show);
        for (int i = 0; i < n; ++i)
            ParSet(MyMenuParSS, "mymenu_name" + std::to_string(i), "E" + std::to_string(i));
    }
    // Each existing entry: its caption, or "-" when hidden.
    std::string entries() {
        std::string out;
        for (int i = 0; items.Exists(i); ++i)
            out += (items.Item(i).isVisible() ? items.Caption(i) : std::string("-")) + " ";
        return out;
    }

    QMenu menu;
    // Declared after menu because it is built on it; members are constructed in this order and
    // destroyed in reverse.
    MenuArray items{menu};
};

TEST_F(MyMenuTest, ShowsItsEntriesAndHidesTheSurplusWhenItShrinks) {
    define(3, "1");
    ieBuildMyMenu();
    EXPECT_TRUE(menu.menuAction()->isVisible());
    EXPECT_EQ(menu.title().toStdString(), "Mine");
    EXPECT_EQ(entries(), "E0 E1 E2 ");
    define(1, "1");
    ieBuildMyMenu();
    // Entries stay loaded; the surplus is hidden.
    EXPECT_EQ(entries(), "E0 - - ");
}

TEST_F(MyMenuTest, NoEntriesShowsAnEmptyMenu) {
    define(0, "1");
    ieBuildMyMenu();
    EXPECT_TRUE(menu.menuAction()->isVisible());
    EXPECT_EQ(entries(), "- ");
}

TEST_F(MyMenuTest, AHiddenMenuLeavesItsEntriesAlone) {
    define(2, "1");
    ieBuildMyMenu();
    // Count and show flag change together: a build that still worked through the count would hide
    // E1.
    define(1, "0");
    ieBuildMyMenu();
    EXPECT_FALSE(menu.menuAction()->isVisible());
    EXPECT_EQ(entries(), "E0 E1 ");
    // An empty definition (the start state) hides the menu too.
    MyMenuParSS.clear();
    ieBuildMyMenu();
    EXPECT_FALSE(menu.menuAction()->isVisible());
}

TEST_F(MyMenuTest, AnEntryRunsTheScriptItHoldsAtClickTime) {
    define(2, "1");
    ieBuildMyMenu();
    std::string ran;
    // The action is in the catalog, so that the dispatcher runs it.
    const std::vector<ActionDef> catalog = ActionCatalog;
    ActionDef def;
    def.key = "menumark";
    def.name = "REC: menumark";
    ActionCatalog.push_back(def);
    bbRegisterAction("menumark", [&](ActionCall& call) { ran = call.p[0]; });
    ParSet(MyMenuParSS, "mymenu_script1", bbBuildActionLine("menumark", {"second", "", "", ""}));
    ieMyMenuClick(1);
    EXPECT_EQ(ran, "second");
    ran.clear();
    ieMyMenuClick(0);  // no script: nothing runs
    EXPECT_EQ(ran, "");
    // The handler captures the local ran by reference, so it must be gone before the test returns.
    bbUnregisterAction("menumark");
    ActionCatalog = catalog;
}

}  // namespace
