// The folder properties page with its calendar tabs, the input-record
// settings page and the fonts and view options page, offscreen from the
// real main window on a copy of the build's demo database (folders Clients,
// Translators, Orders with Open and Done; forms Clients, Translators,
// Orders), reached through the folder menu, the View menu and the
// input-record launcher as a user reaches them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>

#include "core/partext.h"
#include "core/textable.h"
#include "core/toolbar.h"
#include "demowin_fixture.h"
#include "dialogs/optpages.h"
#include "dialogs/parampick.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "fulldisk.h"
#include "forms/selectroot.h"
#include "mainwin/mainform.h"
#include "mainwin/mainloop.h"
#include "mainwin/menus_file.h"
#include "mainwin/menus_options.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "props/optionsform.h"
#include "records/rulesets.h"
#include "ui/picklists.h"
#include "ui/geometry.h"
#include "ui_harness.h"
#include "views/rootcalendar.h"
#include "views/cmdhooks.h"
#include "views/viewstate.h"

namespace kzmtest {
namespace {

// Drives the folder properties page through the real main window. A test copies the demo database,
// starts the window, opens a folder and then hands openPage a piece of work to do on the shown
// page. That work has to end the page itself, by Cancel or OK, and the checks after openPage read
// what is left in RootNow or in the database.
class FolderPageTest : public DemoWindowTest {
protected:
    // Opens the current folder's properties from the folder menu (or its
    // calendar properties) and runs action on the shown page.
    void openPage(MainForm& m, const std::function<void(OptionsForm&)>& action, bool calendar = false) {
        // The expectation is queued before anything is clicked, because the tick below shows the
        // page and the action must already be waiting for it. The cast is unchecked, so it relies
        // on the window of that name being an OptionsForm.
        modals_.expect("OptionsForm", [action](QWidget& w) { action(static_cast<OptionsForm&>(w)); });
        // Both ways only note which action was picked: the calendar entry by setting its key
        // directly, the ordinary one through the menu's click handler. The tick then carries it
        // out.
        if (calendar) m.PopupClickTimerAct = "root_propc";
        else mwRootActClick(m, 4);
        mwPopupClickTick();
    }
    int32_t folderId(const std::string& name) {
        for (int32_t id = 1; id < 200; ++id) {
            if (!neIsFolderId(id)) continue;
            FolderRec f;
            neLoadFolder(id, f, true, false);
            if (f.name == name) return id;
        }
        return -1;
    }
    // Looks a form up by name, so that tests need not know the ids of the demo database. An
    // unknown name gives a default record and no failure.
    const FormRec& form(const std::string& name) {
        for (const FormRec& f : FormsTable)
            if (f.name == name) return f;
        // Static because the method returns a reference, which would dangle on a local record.
        static FormRec none;
        return none;
    }
    ScriptedModals modals_;
};

// Gives the keys in the order of the tab strip, so comparing the result with a list checks the
// order of the tabs as well as their presence.
std::vector<std::string> tabKeys(OptionsForm& f) {
    std::vector<std::string> keys;
    for (int i = 0; i < f.MainTab.TabCount(); ++i) keys.push_back(f.MainTab.TabKey(i));
    return keys;
}

// Runs every content type through the same open folder. Each case rewrites the folder's property
// string in memory, opens the page, compares tabs and controls, cancels, and then looks at what
// the opening did to the string.
TEST_F(FolderPageTest, TheTabsAndControlsFollowTheStoredContentType) {
    copyDemo("tabs");
    MainForm& m = start();
    ASSERT_GT(addEmptyFolder("New folder"), 0);
    ASSERT_TRUE(openFolder("New folder"));
    // A query of the demo exists, so type 2 opens without the picker.
    const int32_t query = Head.queries[0].id;
    // One content type with what the page should show for it. The four flags stand for the HTML
    // button, the query button, the record boxes and the layout list, in that order.
    struct Case {
        const char* type;  // stored root_content_type; "-" absent
        const char* html;
        std::vector<std::string> tabs;
        const char* stored;  // the type the string holds afterwards
        bool htmlButton, queryButton, recordBoxes, layout;
    };
    // The last two rows have no stored type, so it is derived from the HTML text: "<b>page</b>"
    // gives type 1 and an empty text gives type 0. In the other rows the stored type stays as it
    // was, even where the HTML text is empty.
    const Case cases[] = {
        {"0", "", {"rootp", "rootp3", "rootp4"}, "0", false, false, true, true},
        {"1", "<b>x</b>", {"rootp", "rootp3", "rootp4"}, "1", true, false, false, false},
        {"2", "", {"rootp", "rootp3", "rootp4"}, "2", false, true, false, true},
        {"3", "", {"rootp", "rootp3a", "rootp3b", "rootp3d", "rootp3c", "rootp4"}, "3", false, false, false, false},
        {"4", "", {"rootp", "rootp4"}, "4", false, false, false, false},
        {"5", "", {"rootp", "rootp4"}, "5", false, false, false, false},
        {"-", "<b>page</b>", {"rootp", "rootp3", "rootp4"}, "1", true, false, false, false},
        {"-", "", {"rootp", "rootp3", "rootp4"}, "0", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.html);
        RootNow.props = std::string(c.type) == "-" ? "" : "";
        // An absent type is made by not writing the key at all, since a key stored with some value
        // would not test the derivation.
        if (std::string(c.type) != "-") ParSet(RootNow.props, "root_content_type", c.type);
        ParSet(RootNow.props, "html_text", c.html);
        ParSet(RootNow.props, "root_query", std::to_string(query));
        if (std::string(c.type) == "3") {
            // A calendar with its type chosen: nothing is derived on opening.
            ParSet(RootNow.props, "xcal_form", std::to_string(form("Orders").id));
        }
        openPage(m, [&](OptionsForm& f) {
            EXPECT_EQ(tabKeys(f), c.tabs);
            EXPECT_EQ(f.windowTitle().toStdString(), txtGet(250, 0) + ": New folder");
            // isVisibleTo asks whether the control would show if that frame did, so these four
            // checks do not depend on which tab is in front.
            EXPECT_EQ(f.RootHTMLButt[0]->isVisibleTo(f.RootFrame3[1]), c.htmlButton);
            EXPECT_EQ(f.RootHTMLButt[2]->isVisibleTo(f.RootFrame3[1]), c.queryButton);
            EXPECT_EQ(f.RootRecPic->isVisibleTo(f.RootFrame3[1]), c.recordBoxes);
            EXPECT_EQ(f.RootContentLayoutCombo->isVisibleTo(f.RootFrame3[1]), c.layout);
            f.CancelButt.Press();
        });
        // Written by the opening itself, Cancel or not.
        EXPECT_EQ(ParGet(RootNow.props, "root_content_type"), c.stored);
    }
}

// Compares the laid-out rectangles of the two script check boxes with those of the buttons on the
// same page, so a longer caption or a moved button that makes them collide fails here.
TEST_F(FolderPageTest, TheScriptsPageShowsItsCaptionsWholeBesideNoButton) {
    copyDemo("scripts");
    MainForm& m = start();
    ASSERT_TRUE(openFolder("Clients"));
    openPage(m, [&](OptionsForm& f) {
        f.MainTab.SetSelectedKey("rootp4");
        // Selecting the key rootp4 brings up the frame with index 0, so the tab's number and the
        // frame's index do not match. The visibility check comes first because the geometry below
        // is only worth comparing on the page that is in front.
        const QWidget& page = *f.RootFrame3[0];
        ASSERT_TRUE(page.isVisible());
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(f.RootScriptCheck[i]->Caption());
            // geometry() is in the parent's coordinates. Comparing it with page.rect() and with
            // the buttons therefore holds only while all of them are direct children of this page.
            const QRect check = f.RootScriptCheck[i]->geometry();
            // The size hint is the width the check box needs for its box and its whole caption, so
            // a narrower control would cut the text.
            EXPECT_GE(check.width(), f.RootScriptCheck[i]->sizeHint().width()) << "the caption is cut";
            EXPECT_TRUE(page.rect().contains(check));
            for (CommandButton* b : {f.RootHTMLButt[1], f.RootHTMLButt[4]}) {
                EXPECT_FALSE(check.intersects(b->geometry())) << b->Caption();
                EXPECT_TRUE(page.rect().contains(b->geometry())) << b->Caption();
            }
        }
        f.CancelButt.Press();
    });
}

// Opens the page twice on one folder. The first round mixes a refused record type with valid
// changes and shows that only the refused one is dropped; the second shows that a fitting type and
// then no type at all go through.
TEST_F(FolderPageTest, ApplyStoresTheFolderAndRefusesARecordTypeItsRecordsContradict) {
    copyDemo("apply");
    MainForm& m = start();
    ASSERT_TRUE(openFolder("Clients"));
    // The id is kept because the test renames the folder, after which it can no longer be found as
    // Clients.
    const int32_t clients = RootNow.id;
    const int32_t translatorsForm = form("Translators").id;
    const int32_t clientsForm = form("Clients").id;
    // Starting from an empty string lets the whole stored text be compared below, with no demo
    // settings left in it.
    RootNow.props.clear();
    // Translators: the Clients records contradict it; the rest is stored.
    openPage(m, [&](OptionsForm& f) {
        // The box comes up while OK is being handled, so it has to be announced before OK is
        // pressed.
        modals_.expectMessage("cannot be kept to records of the form Translators", vbOK);
        f.RootNamText.SetText("Customers");
        f.RootInfText.SetText("Our clients");
        // These controls come back as keys in the list below: this box as root_block_delete, the
        // second entry of the tool bar list as root_toolbar_show 1, and the first script box as
        // root_script_run.
        f.RootRecCheck[1]->SetValue(1);
        f.RootToolbarCombo.SetListIndex(1);
        f.RootScriptCheck[0]->SetValue(1);
        // Selects by the form's id, which the list carries as item data. If the entry were
        // missing, OK would have nothing to refuse, so the action stops here.
        ASSERT_TRUE(glSelectByItemData(*f.RootRecTypeCombo, translatorsForm));
        f.OkButt.Press();
    });
    // Loaded from the database by id and not taken from RootNow, so the checks see what was really
    // stored.
    FolderRec stored;
    neLoadFolder(clients, stored, false, true);
    EXPECT_EQ(stored.name, "Customers");
    // The keys in the order Apply writes them; the refused type is not among
    // them.
    std::string expected;
    const std::pair<const char*, const char*> keys[] = {
        {"root_content_type", "0"}, {"info", "Our clients"}, {"html_text", ""},
        {"root_script_run", "1"}, {"root_script_reorder", "0"}, {"root_script", ""},
        {"root_script_reorder_sc", ""}, {"root_query", ""}, {"root_norecmsg", ""}, {"root_toolbar", ""},
        {"root_toolbar_show", "1"}, {"root_layout", "0"}, {"root_block_drag", "0"}, {"root_block_delete", "1"},
        {"root_block_add", "0"}, {"root_block_clone", "0"}, {"root_block_reorder", "0"}};
    // Building the expected text with ParSet itself keeps the test free of the string's format.
    // The comparison still fails on a missing key, an extra key, another value or another order.
    for (const auto& [key, value] : keys) ParSet(expected, key, value);
    EXPECT_EQ(stored.props, expected);
    // The folder tree in the main window must follow the new name too, not just the stored record.
    EXPECT_EQ(demoFolderNode("Customers").Text(), "Customers");
    // Its own form is accepted, as "any" is.
    openPage(m, [&](OptionsForm& f) {
        // No message is announced for this round, as the records of Clients agree with their own
        // form.
        ASSERT_TRUE(glSelectByItemData(*f.RootRecTypeCombo, clientsForm));
        f.ApplyButt.Press();
        // Read while the page is still open: Apply has already written to the current folder, and
        // the page can go on to another choice.
        EXPECT_EQ(ParGetNum(RootNow.props, "root_rectype"), clientsForm);
        // The first entry stands for any record type and reads back as 0.
        f.RootRecTypeCombo->SetListIndex(0);
        f.OkButt.Press();
    });
    EXPECT_EQ(ParGetNum(RootNow.props, "root_rectype"), 0);
}

// OK that the disk refuses (full): one plain sentence, the dialog stays open
// with the name typed, the folder keeps its stored name; with room again
// OK stores it.
TEST_F(FolderPageTest, ADiskThatRefusesTheFolderKeepsTheDialogOpenWithTheInput) {
    // The disk is made to refuse while the page is open, then to accept again, with OK pressed
    // both times in a single visit to the page.
    copyDemo("fulldisk");
    MainForm& m = start();
    if (!acc::fullDiskStandInsBound()) GTEST_SKIP() << "the full-disk stand-ins are not bound";
    // Lifts the refusal when the test ends, also when an assertion leaves it early. The setting is
    // global, so it would otherwise reach the tests that follow.
    struct Room {
        ~Room() { acc::setFullDiskFolder({}); }
    } room;
    ASSERT_TRUE(openFolder("Clients"));
    const int32_t clients = RootNow.id;
    const std::string where =
        QFileInfo(QFileInfo(QString::fromStdString(Head.dbPath)).canonicalFilePath()).absolutePath().toStdString();
    const std::string longName(4000, 'c');
    // Both are copied out inside the action, between the two presses of OK, because the second
    // press closes the page and the state after the refusal would be lost.
    bool stayed = false;
    std::string kept;
    openPage(m, [&](OptionsForm& f) {
        f.RootNamText.SetText(longName);
        // Set only now, after the page has opened and the name is typed, so that the write made by
        // OK is what meets the full disk.
        acc::setFullDiskFolder(where);
        modals_.expectMessage("is full: the folder's changes were not saved.", vbOK);
        f.OkButt.Press();
        stayed = f.isVisible();
        kept = f.RootNamText.Text();
        acc::setFullDiskFolder({});
        // The name is not typed again: this press stores what the page kept, and it also has to
        // end the page.
        f.OkButt.Press();
    });
    EXPECT_TRUE(stayed) << "the dialog closed on a folder the disk refused";
    EXPECT_EQ(kept, longName);
    FolderRec stored;
    neLoadFolderRaw(clients, stored);
    EXPECT_EQ(stored.name, longName) << "OK with room again";
}

// The editor works on the UserToolbars slots, so the folder's tool bar is put into slot 1 for the
// time of the edit. The three captions Shown, Folder and Edited tell at each point whose bar is in
// the slot.
TEST_F(FolderPageTest, TheToolBarEditorWorksOnACopyOfTheFolderToolBar) {
    copyDemo("toolbar");
    MainForm& m = start();
    ASSERT_TRUE(openFolder("Clients"));
    // Something recognisable has to be in slot 1 beforehand, otherwise it could not be seen that
    // the slot gets its old contents back.
    ToolbarRec shown;
    shown.count = 1;
    shown.buttons[0].caption = "Shown";
    UserToolbars[1] = shown;
    ToolbarRec folderBar;
    folderBar.count = 1;
    folderBar.buttons[0].caption = "Folder";
    // The folder keeps its tool bar as text inside its property string, hence the conversion here
    // and the reverse one on the button's Tag below.
    ParSet(RootNow.props, "root_toolbar", glToolbarToText(folderBar));
    // Value 1 is the choice under which the folder has a tool bar of its own, and only then does
    // the edit button work; the loop below checks that positions 0 and 2 disable it.
    ParSet(RootNow.props, "root_toolbar_show", "1");
    std::string seenInEditor;
    // Stands in for the editor dialog: it notes what the given slot holds when the editor is
    // called and then changes the caption, as a user would.
    commandHooks().showProperties = [&](int16_t, const std::string&, int16_t bar, int16_t) {
        seenInEditor = UserToolbars[static_cast<size_t>(bar)].buttons[0].caption;
        UserToolbars[static_cast<size_t>(bar)].buttons[0].caption = "Edited";
    };
    openPage(m, [&](OptionsForm& f) {
        EXPECT_TRUE(f.RootToolbarButt.isEnabled());
        f.RootToolbarButt.Press();
        EXPECT_EQ(seenInEditor, "Folder");
        // The slot is back to its earlier bar once the editor returns, so the edit does not leak
        // into the main window's tool bars.
        EXPECT_EQ(UserToolbars[1].buttons[0].caption, "Shown");
        // The edited bar waits as text in the button's Tag and has not replaced the one in the
        // slot.
        EXPECT_EQ(glTextToToolbar(f.RootToolbarButt.Tag).buttons[0].caption, "Edited");
        for (int position : {0, 2}) {
            f.RootToolbarCombo.SetListIndex(position);
            EXPECT_FALSE(f.RootToolbarButt.isEnabled());
        }
        f.CancelButt.Press();
    });
}

// Type 2 needs a query, and the stored id 9999 is meant to match none. Opening the page then asks
// for one, and a refusal must not leave a query folder that has no query.
TEST_F(FolderPageTest, AQueryFolderWithoutItsQueryOpensThePickerAndFallsBackToARecordList) {
    copyDemo("query");
    MainForm& m = start();
    ASSERT_GT(addEmptyFolder("New folder"), 0);
    ASSERT_TRUE(openFolder("New folder"));
    ParSet(RootNow.props, "root_content_type", "2");
    ParSet(RootNow.props, "root_query", "9999");
    // The picker is cancelled: no query, so the choice falls back to 0.
    modals_.expect("SelectFieldForm", [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
    // By the time this action runs the picker has been rejected, so the page already shows the
    // first content type with its record boxes. OK then stores that type over the 2.
    openPage(m, [&](OptionsForm& f) {
        EXPECT_EQ(f.RootContCombo->ListIndex(), 0);
        EXPECT_TRUE(f.RootRecPic->isVisibleTo(f.RootFrame3[1]));
        f.OkButt.Press();
    });
    EXPECT_EQ(ParGet(RootNow.props, "root_content_type"), "0");
}

}  // namespace
}  // namespace kzmtest
