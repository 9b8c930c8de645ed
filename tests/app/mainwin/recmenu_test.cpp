// The record menu: the entries for one record and for the grid selection,
// the folder's blocks and the Recycle Bin, the popup right and the
// "onlyone" tag, with a scripted popup.
#include <QAction>
#include <QMenu>

#include "core/partext.h"
#include "dialogs/rights.h"
#include "mainwin/mainform.h"
#include "mainwin/recmenu.h"
#include "mainwin_fixture.h"
#include "persist/folders.h"
#include "ui_harness.h"

using kzmtest::MainWinTest;

namespace {

// Which of mnuRecOp 0..7 show, as a string of '1' and '0'.
std::string recOps(MainForm& m) {
    // Position i in the string is entry i: "11111010" means that entries 0 to 4 and 6 show while 5
    // and 7 are hidden.
    std::string s;
    for (int i = 0; i <= 7; ++i) s += m.mnuRecOp.Item(i).isVisible() ? '1' : '0';
    return s;
}
// Attachments, links, attach files, add link.
std::string recGroups(MainForm& m) {
    std::string s;
    // For the two submenus the entry that opens them is asked, because a QMenu's own isVisible()
    // only tells whether it is popped up at the moment.
    s += m.mnuAtts->menuAction()->isVisible() ? '1' : '0';
    s += m.mnuRecLinks->menuAction()->isVisible() ? '1' : '0';
    s += m.mnuAddFiles->isVisible() ? '1' : '0';
    s += m.mnuAddLink->isVisible() ? '1' : '0';
    return s;
}

}  // namespace

TEST_F(MainWinTest, RecordMenuShowsTheEntriesOfEachCase) {
    struct Case {
        const char* name;
        // Runs after the rights, folder and hooks are reset and before the window is built.
        std::function<void()> setUp;
        bool forOneRec;
        bool popup;             // the popup shows
        std::string opsAtPopup; // mnuRecOp 0..7 while the popup shows
        std::string groupsAtPopup;
        std::string tagAtPopup;
        std::string opsAfter;   // the menu-bar menu afterwards
        std::string tagAfter;
    };
    // Comparing rows shows what one setting changes. Blocking delete turns the first row's
    // "11111010" into "01111010", so only entry 0 goes. In the first row the closed popup leaves
    // "11100110": entries 3 and 4 hide again and 5 returns.
    const Case cases[] = {
        {"form area: one record, whatever the selection",
         [] { recordMenuHooks().onlyOneRecSelected = [](bool) { return true; }; }, true, true,
         "11111010", "1111", "onlyone", "11100110", ""},
        {"three rows of a query grid",
         [] {
             recordMenuHooks().onlyOneRecSelected = [](bool) { return true; };
             recordMenuHooks().focusedGridIsMain = [] { return false; };
         },
         false, true, "00100110", "0000", "", "00100110", ""},
        {"recycle bin",
         [] { RootNow.id = 5; }, false, true, "10000001", "1111", "onlyone", "10000001", ""},
        {"clone blocked",
         [] { ParSet(RootNow.props, "root_block_clone", "1"); }, false, true, "10000010", "1111", "onlyone",
         "10000010", ""},
        {"delete blocked", [] { ParSet(RootNow.props, "root_block_delete", "1"); }, true, true, "01111010",
         "1111", "onlyone", "01100110", ""},
        {"no right to the popup", [] { RightsEnabled[9] = 0; }, true, false, "", "", "", "11100110", ""},
        {"no rights to attachments and links",
         [] {
             // Clearing these two rights empties all four groups but leaves the mnuRecOp entries
             // as in the first case.
             RightsEnabled[2] = 0;
             RightsEnabled[3] = 0;
         },
         true, true, "11111010", "0000", "onlyone", "11100110", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rights, folder and hooks are globals that an earlier case may have changed, so each case
        // starts again from full defaults and an ordinary folder.
        suInitRights();
        RootNow = FolderRec{};
        RootNow.id = 100;
        recordMenuHooksReset();
        c.setUp();
        MainForm& m = built();
        std::string ops, grp, tag;
        bool popped = false;
        kzmtest::ScriptedModals modals;
        // Without a popup nothing is scripted, and popped must stay false.
        if (c.popup)
            modals.expect("mnuRecord", [&](QWidget& w) {
                // The menu is read inside the handler because PopUpRecordMenu changes the entries
                // and the tag once the popup closes; hiding the widget ends the popup.
                popped = true;
                ops = recOps(m);
                grp = recGroups(m);
                tag = m.mnuRecordTag;
                w.hide();
            });
        m.PopUpRecordMenu(c.forOneRec, false);
        modals.verifyAllConsumed();
        EXPECT_EQ(popped, c.popup);
        if (c.popup) {
            EXPECT_EQ(ops, c.opsAtPopup);
            EXPECT_EQ(grp, c.groupsAtPopup);
            EXPECT_EQ(tag, c.tagAtPopup);
        }
        EXPECT_EQ(recOps(m), c.opsAfter);
        EXPECT_EQ(m.mnuRecordTag, c.tagAfter);
        // Unloading makes the next case build its window under its own settings.
        mwUnloadMainForm();
    }
}

TEST_F(MainWinTest, APendingChangeOfFormKeepsTheOneRecordTag) {
    MainForm& m = built();
    kzmtest::ScriptedModals modals;
    modals.expect("mnuRecord", [&](QWidget& w) {
        m.PendingRecordMenuOp = 1;  // entry 2 chosen
        w.hide();
    });
    m.PopUpRecordMenu(true, false);
    EXPECT_EQ(m.mnuRecordTag, "onlyone");
    // Set before the call, since the second handler only hides the popup and chooses nothing. With
    // 1 pending the tag outlived the popup; with 2 it is emptied.
    m.PendingRecordMenuOp = 2;  // a user operation: the tag goes
    modals.expect("mnuRecord", [](QWidget& w) { w.hide(); });
    m.PopUpRecordMenu(true, false);
    EXPECT_EQ(m.mnuRecordTag, "");
}

TEST_F(MainWinTest, SeveralRecordsTitleEntryFiveAndTheRestStateFollowsTheRights) {
    // Cleared before the window is built, as the checks below read the menu in its initial state,
    // with no popup opened.
    RightsEnabled[48] = 0;
    MainForm& m = built();
    EXPECT_EQ(m.mnuRecOp.Caption(5), "63/4");
    EXPECT_FALSE(m.mnuMainField->menuAction()->isVisible());
    EXPECT_FALSE(m.mnuLine0285->isVisible());
    EXPECT_TRUE(m.mnuLine6302->isVisible());
    // Right 2 is still on, so attachments show as the first '1'; the missing right 48 alone turns
    // the third character to '0'.
    EXPECT_EQ(recGroups(m), "1101");  // attach files needs rights 2 and 48
    EXPECT_FALSE(m.mnuRecUserOp.Item(0).isVisible());  // a form without operations
}
