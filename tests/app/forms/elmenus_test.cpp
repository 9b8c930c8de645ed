// The element menus: every menu and item exists once for the run, and a
// click on an item leaves only its command word in its menu's tag.
#include <gtest/gtest.h>

#include <QAction>

#include <string>

#include "forms/elmenus.h"

namespace {

// The item is found by a captureless lambda run inside the test, so building this static table
// creates no menu. The tag is a pointer to member, which lets one loop read whichever of the three
// tags a case names.
struct ItemCase {
    const char* name;
    QAction* (*item)(ElementMenus& m);
    std::string ElementMenus::*tag;
    const char* word;
};

// For the indexed arrays the word is a prefix plus the item's index: mnuMrMove2.Item(3) leaves
// "move3". The one item of mnuComboN leaves "comb100", a number clear of mnuCombo's indexes 0 to
// 11, as both arrays write to the same tag.
const ItemCase kItemCases[] = {
    // The element popup.
    {"new related", [](ElementMenus& m) { return &m.mnuComboN.Item(0); }, &ElementMenus::mnuElPopupTag, "comb100"},
    {"link records", [](ElementMenus& m) { return &m.mnuCombo.Item(2); }, &ElementMenus::mnuElPopupTag, "comb2"},
    {"totals", [](ElementMenus& m) { return &m.mnuCombo.Item(11); }, &ElementMenus::mnuElPopupTag, "comb11"},
    {"move target 3", [](ElementMenus& m) { return &m.mnuMrMove2.Item(3); }, &ElementMenus::mnuElPopupTag, "move3"},
    {"use value", [](ElementMenus& m) { return &m.mnuButt.Item(0); }, &ElementMenus::mnuElPopupTag, "butt0"},
    {"delete value", [](ElementMenus& m) { return &m.mnuButt.Item(4); }, &ElementMenus::mnuElPopupTag, "butt4"},
    // The image menu.
    {"picture change", [](ElementMenus& m) { return m.mnuPicChange; }, &ElementMenus::mnPicTag, "change"},
    {"picture clip", [](ElementMenus& m) { return m.mnuPicClip; }, &ElementMenus::mnPicTag, "clip"},
    {"picture scan", [](ElementMenus& m) { return m.mnuPicScan; }, &ElementMenus::mnPicTag, "scan"},
    {"picture jpg", [](ElementMenus& m) { return m.mnuPicJPG; }, &ElementMenus::mnPicTag, "jpg"},
    {"picture edit", [](ElementMenus& m) { return m.mnuPicEdit; }, &ElementMenus::mnPicTag, "edit"},
    {"picture to clipboard", [](ElementMenus& m) { return m.mnuPicClipTo; }, &ElementMenus::mnPicTag, "clip_to"},
    {"picture full size", [](ElementMenus& m) { return m.mnuPicFullsize; }, &ElementMenus::mnPicTag, "show"},
    {"picture delete", [](ElementMenus& m) { return m.mnuPicDelete; }, &ElementMenus::mnPicTag, "del"},
    // The multi-relational cell menu.
    {"cell add", [](ElementMenus& m) { return &m.mnuGridMMR2.Item(0); }, &ElementMenus::mnuGridMMRTag, "add"},
    {"cell new", [](ElementMenus& m) { return &m.mnuGridMMR2.Item(1); }, &ElementMenus::mnuGridMMRTag, "new"},
    {"cell remove", [](ElementMenus& m) { return &m.mnuGridMMR2.Item(2); }, &ElementMenus::mnuGridMMRTag, "remove"},
};

class ElementMenusTest : public ::testing::Test {
protected:
    // The menus are one shared instance, so they are unloaded after each test to keep tags and
    // item data from reaching the next. The popup routine is reset as well, because the last test
    // installs a lambda holding references to its own locals, which are gone by now.
    void TearDown() override {
        elSetPopupShow({});
        elementMenusUnload();
    }
};

TEST_F(ElementMenusTest, EachItemLeavesItsWordInItsMenusTag) {
    ElementMenus& m = elementMenus();
    for (const ItemCase& c : kItemCases) {
        // All three tags are emptied before each click. A word left from the previous case would
        // otherwise be counted as written by this one.
        m.mnuElPopupTag.clear();
        m.mnPicTag.clear();
        m.mnuGridMMRTag.clear();
        c.item(m)->trigger();
        EXPECT_EQ(m.*(c.tag), c.word) << c.name;
        // Only that menu's tag was written.
        int written = !m.mnuElPopupTag.empty() + !m.mnPicTag.empty() + !m.mnuGridMMRTag.empty();
        EXPECT_EQ(written, 1) << c.name;
    }
}

TEST_F(ElementMenusTest, ViewItemLeavesTheRecordIdInTheSubmenusTag) {
    ElementMenus& m = elementMenus();
    // The record id travels as the item's data and arrives as text, 4711 becoming "4711". The
    // index 2 appears in neither tag.
    m.mnuGridMMRView2.Item(2).setData(4711);
    m.mnuGridMMRView2.Item(2).trigger();
    EXPECT_EQ(m.mnuGridMMRTag, "view");
    EXPECT_EQ(m.mnuGridMMRViewTag, "4711");
}

TEST_F(ElementMenusTest, MenusAreMadeOnceAndHoldTheirItems) {
    ElementMenus& m = elementMenus();
    EXPECT_EQ(&m, &elementMenus());
    for (int i = 0; i <= 11; ++i) EXPECT_TRUE(m.mnuCombo.Exists(i)) << i;
    EXPECT_TRUE(m.mnuCombo.Item(6).isSeparator());
    for (int i = 0; i <= 4; ++i) EXPECT_TRUE(m.mnuButt.Exists(i)) << i;
    EXPECT_TRUE(m.mnuButt.Item(2).isSeparator());
    // The table above has eight image commands, so ten actions leave room for two entries that are
    // not commands.
    EXPECT_EQ(m.mnPic.actions().size(), 10);
    EXPECT_TRUE(m.mnuLine82074->isSeparator());
    EXPECT_TRUE(m.mnuLine244->isSeparator());
    EXPECT_TRUE(m.mnuMrMove2.Exists(0));
    // Qt lists a submenu among its parent's actions by its menuAction, so that action is what to
    // look for.
    EXPECT_TRUE(m.mnuGridMMR.actions().contains(m.mnuGridMMRView.menuAction()));
    EXPECT_TRUE(m.mnuElPopup.actions().contains(m.mnuMrMove.menuAction()));
}

TEST_F(ElementMenusTest, ShowingGoesThroughThePopupRoutineInUse) {
    ElementMenus& m = elementMenus();
    std::string seenPosition;
    QMenu* seenMenu = nullptr;
    // This routine stands in for the user: it clicks an item while elShowPopup is still running,
    // so the word is in the tag when the call returns. The position is copied into a string
    // because a string_view does not own its text.
    elSetPopupShow([&](QWidget*, QMenu& menu, std::string_view position) {
        seenMenu = &menu;
        seenPosition = position;
        m.mnuButt.Item(3).trigger();
    });
    elShowPopup(nullptr, m.mnuElPopup, "100 200");
    EXPECT_EQ(seenMenu, &m.mnuElPopup);
    EXPECT_EQ(seenPosition, "100 200");
    EXPECT_EQ(m.mnuElPopupTag, "butt3");
}

}  // namespace
