// The properties pages as a user walks them in the real main window on a
// copy of the demo database, and what is found after the program closed and
// started again: a folder renamed with a colour and its deletions blocked,
// an empty folder made a calendar whose records come from Orders/Open (the
// record type Orders derived from them), a group given "change" rights on a
// folder, the popup-cancel option ticked and the record grid's font changed.
// Also the input-record settings previewed in the real record chooser, and
// the calendar and view-option cases that need the real folders.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontDialog>

#include "core/fonttext.h"
#include "core/partext.h"
#include "core/textable.h"
#include "demowin_fixture.h"
#include "dialogs/inputdlg.h"
#include "dialogs/options.h"
#include "dialogs/optpages.h"
#include "dialogs/parampick.h"
#include "forms/formglobals.h"
#include "forms/selectroot.h"
#include "mainwin/mainform.h"
#include "mainwin/mainloop.h"
#include "mainwin/menus_file.h"
#include "mainwin/menus_options.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "props/optionsform.h"
#include "sheets/tablesheet.h"
#include "startup/options.h"
#include "ui/picklists.h"
#include "ui_harness.h"
#include "actions/variables.h"
#include "actions/varnames.h"
#include "records/rulesets.h"
#include "views/rootcalendar.h"
#include "views/rootopen.h"

namespace kzmtest {
namespace {

// Drives the properties dialog inside the real main window on a copy of the demo database, then
// checks what reaches the folder records, the database head, the program options and the returned
// settings strings. Each test copies the demo under its own name and starts the program before it
// looks up ids. Handlers for dialogs and messages are queued on one shared script before the call
// that opens them, and a handler may queue more for the windows it opens itself. Folder pages edit
// the current folder, so a test opens that folder first.
class PropsPathTest : public DemoWindowTest {
protected:
    // The handler has to be queued before the opener runs, because the opener is what shows the
    // dialog. The queued lambda holds its own copy of the action, while the opener is called
    // straight away and is not kept.
    void runPage(const std::function<void()>& opener, const std::function<void(OptionsForm&)>& action) {
        modals_.expect("OptionsForm", [action](QWidget& w) { action(static_cast<OptionsForm&>(w)); });
        opener();
    }
    void folderPage(MainForm& m, const std::function<void(OptionsForm&)>& action, bool calendar = false) {
        runPage(
            [&m, calendar] {
                // The calendar route sets the pending action itself, the other route goes through
                // the folder command. Both then need the tick below, which runs the action at once
                // instead of waiting for a timer.
                if (calendar) m.PopupClickTimerAct = "root_propc";
                else mwRootActClick(m, 4);
                mwPopupClickTick();
            },
            action);
    }
    // Tries the ids 1 to 199 in rising order and returns the first folder with that name, or -1.
    // With two folders of one name the lower id wins, and a folder with an id of 200 or more is
    // not found.
    int32_t folderId(const std::string& name) {
        for (int32_t id = 1; id < 200; ++id) {
            if (!neIsFolderId(id)) continue;
            FolderRec f;
            neLoadFolder(id, f, true, false);
            if (f.name == name) return id;
        }
        return -1;
    }
    // Returns a reference into the live form table, so a ParSet on an element's props changes what
    // the pages see. Tests that restart the program keep the ids as numbers instead of this
    // reference.
    FormRec& form(const std::string& name) {
        for (FormRec& f : FormsTable)
            if (f.name == name) return f;
        // Static, so that the reference stays valid after the return. Every unknown name shares
        // this one record, and anything written to it stays there for later calls.
        static FormRec none;
        return none;
    }
    // Gives a position in GroupList, not a group id. The rights grid counts its rows from position
    // + 1, while the stored keys use the id, so a caller needs both.
    int32_t groupPosition(int16_t belowLevel) {
        for (int32_t i = 0; i < GroupList.count; ++i)
            if (GroupList.items[static_cast<size_t>(i)].access < belowLevel) return i;
        return -1;
    }
    ScriptedModals modals_;
};

// Works in three stages: edits through the pages, closing and starting on the same file, then
// reading everything back. Ids are taken before the edits, so the final checks do not depend on
// names that the test changes.
TEST_F(PropsPathTest, EditsOfThePropertiesPagesAreFoundAfterTheProgramStartsAgain) {
    copyDemo("donepath");
    MainForm& m = start();
    const int32_t openOrders = folderId("Open");
    const int32_t ordersForm = form("Orders").id;
    ASSERT_GT(openOrders, 0);

    // Clients becomes Customers, green, with its deletions blocked.
    ASSERT_TRUE(openFolder("Clients"));
    // Kept because the folder loses the name Clients a few lines below; after the restart it is
    // loaded by this id.
    const int32_t clients = RootNow.id;
    folderPage(m, [&](OptionsForm& f) {
        EXPECT_EQ(f.MainTab.SelectedKey(), "rootp");
        f.RootNamText.SetText("Customers");
        // Queued from within the page's handler, before the click on the colour field that opens
        // the colour dialog.
        modals_.expect("ColorPickDialog", [](QWidget& w) {
            auto& d = static_cast<QColorDialog&>(w);
            d.setCurrentColor(QColor(0, 160, 0));
            d.accept();
        });
        f.RootCol.Click();
        f.MainTab.SetSelectedKey("rootp3");
        EXPECT_TRUE(f.RootFrame3[1]->isVisible());
        // This box is the one found again as root_block_delete "1" after the restart.
        f.RootRecCheck[1]->SetValue(1);
        f.OkButt.Press();
    });
    EXPECT_EQ(demoFolderNode("Customers").Text(), "Customers");

    // The empty folder becomes a calendar; its calendar properties take
    // their records from Orders/Open, and the record type Orders follows.
    ASSERT_GT(addEmptyFolder("New folder"), 0);
    ASSERT_TRUE(openFolder("New folder"));
    const int32_t calendar = RootNow.id;
    folderPage(m, [&](OptionsForm& f) {
        // The position in the list is also the stored value: entry 3 becomes root_content_type
        // "3".
        f.RootContCombo->SetListIndex(3);
        f.OkButt.Press();
    });
    EXPECT_EQ(ParGet(RootNow.props, "root_content_type"), "3");
    // A date field for the events' start.
    const int32_t deadline = form("Orders").elements[5].id;
    // Written straight into the form table in memory. With it the Orders form has a date field,
    // which the page can choose as xcal_date1 once the record type is known.
    ParSet(form("Orders").elements[5].props, "ttype", "3");
    // Answers in place of the source picker. The text ends in the folder id, and the page has to
    // work out the record type and the folder for new records from it.
    paramPickHooks().pickParamValue = [openOrders](int16_t kind, const std::string&, const std::string&,
                                                   std::string&, std::string&) {
        EXPECT_EQ(kind, 125);
        return "9 F " + std::to_string(openOrders);
    };
    folderPage(
        m,
        [&](OptionsForm& f) {
            EXPECT_EQ(f.MainTab.SelectedKey(), "rootp3a");
            // No record type is selected before a source is picked, so the selection two lines
            // below can only come from the picked folder.
            EXPECT_EQ(f.CalCombo[0]->ListIndex(), -1);
            f.CalButt[0]->Press();
            EXPECT_EQ(f.CalCombo[0]->ItemData(f.CalCombo[0]->ListIndex()), ordersForm);
            // The button's Tag carries the folder id as text; it is stored later as
            // xcal_create_root.
            EXPECT_EQ(f.CalButt[5]->Tag, std::to_string(openOrders));
            EXPECT_NE(f.CalCheck[3]->Caption().find("Open"), std::string::npos);
            f.OkButt.Press();
        },
        true);
    // The hook is global and would go on answering for the picker in whatever runs next.
    paramPickHooksReset();

    // Customers: the first group below full rights may change its records.
    ASSERT_TRUE(openFolder("Customers"));
    // Level 3 is full rights, and such groups have hidden rows in the grid, so a group below that
    // level is needed for a row that can be clicked.
    const int32_t group = groupPosition(3);
    ASSERT_GE(group, 0);
    const int32_t groupId = GroupList.items[static_cast<size_t>(group)].id;
    runPage([&m] { mwRootActClick(m, 2); },
            [&](OptionsForm& f) {
                EXPECT_EQ(f.MainTab.TabCount(), 2);
                // The grid stays hidden until the folder has rights of its own. Ticking the box
                // shows it and is stored as "!c" = "1".
                f.NoParentAccessCheck.SetValue(1);
                EXPECT_TRUE(f.aGrid.isVisibleTo(&f.AccessFrame));
                GridStore& grid = f.aGrid.Model();
                // Rows are numbered from 1, so position 0 is row number 1. A click in the write
                // column of a group without rights gives level "2", which includes reading.
                f.aGridClick(grid.RowIndexOfNumber(group + 1), grid.ColumnNumber("write"));
                f.OkButt.Press();
            });

    // The view options: popup windows may be cancelled, the grid's font.
    runPage([] { mwViewAdvClick(1); },
            [&](OptionsForm& f) {
                f.MainTab.SetSelectedKey("advv");
                f.avCheck[1]->SetValue(1);
                f.MainTab.SetSelectedKey("fonts");
                modals_.expect("kzmFontDialog", [](QWidget& w) {
                    auto& d = static_cast<QFontDialog&>(w);
                    d.setCurrentFont(QFont("DejaVu Serif", 13));
                    d.accept();
                });
                f.FontButtN[1]->Press();
                f.OkButt.Press();
            });
    // The font is in force as soon as the page is confirmed; whether it was also saved is checked
    // after the restart.
    EXPECT_EQ(ProgramOptions.font1.name, "DejaVu Serif");

    // The program closes and starts again on the same file.
    m.CloseSoftware();
    ASSERT_TRUE(NoDatabaseOpen);
    // The model is reset between closing and starting, so that the checks below rest on what the
    // file holds and not on tables left in memory.
    resetPersistModel();
    start();
    FolderRec customers;
    neLoadFolder(clients, customers, false, true);
    EXPECT_EQ(customers.name, "Customers");
    // Red is the lowest byte and green the next one, so QColor(0, 160, 0) is stored as 160 * 256 =
    // 40960.
    EXPECT_EQ(customers.backColour, 0 + 160 * 256);
    EXPECT_EQ(ParGet(customers.props, "root_block_delete"), "1");
    EXPECT_EQ(ParGet(customers.props, "!c"), "1");
    // The key is built from the group's id, although the click above used its position.
    EXPECT_EQ(ParGet(customers.props, "!g" + std::to_string(groupId)), "2");
    FolderRec cal;
    neLoadFolder(calendar, cal, false, true);
    EXPECT_EQ(ParGet(cal.props, "root_content_type"), "3");
    // Only the source was picked by hand. The form, the start date and the folder for new records
    // were derived from it and must all have been stored.
    EXPECT_EQ(ParGetNum(cal.props, "xcal_form"), ordersForm);
    EXPECT_EQ(ParGet(cal.props, "xcal_recs"), "9 F " + std::to_string(openOrders));
    EXPECT_EQ(ParGetNum(cal.props, "xcal_date1"), deadline);
    EXPECT_EQ(ParGetNum(cal.props, "xcal_create_root"), openOrders);
    EXPECT_EQ(ParGet(Head.props, "popup_allow_cancel"), "1");
    EXPECT_EQ(ProgramOptions.font1.name, "DejaVu Serif");
    // ProgramOptions lives in memory and could still hold the font from before the restart.
    // Reading the file itself proves that the font was written.
    QFile options(suOptionsPath());
    ASSERT_TRUE(options.open(QIODevice::ReadOnly));
    // The file is one encoded parameter string.
    EXPECT_TRUE(QByteArray::fromBase64(options.readAll().trimmed()).contains("DejaVu Serif"));
}

// Runs a table of cases over one calendar folder. Each case sets the folder's keys, opens the
// page, acts on it, presses OK and compares the listed keys.
TEST_F(PropsPathTest, TheCalendarTabsReadDeriveAndWriteTheCalendarKeys) {
    copyDemo("calendar");
    MainForm& m = start();
    const int32_t openOrders = folderId("Open");
    FormRec& orders = form("Orders");
    const int32_t ordersId = orders.id;
    // Orders: Order and Deadline hold dates (the last wins), Pages a time;
    // the languages (lists of names) say they hold a date and a time, but a
    // list holds neither.
    ParSet(orders.elements[0].props, "ttype", "3");
    // Elements 2 and 3 are the language lists. Their date and time types are a trap: a page that
    // looked at ttype alone would offer them as well.
    ParSet(orders.elements[2].props, "ttype", "3");
    ParSet(orders.elements[3].props, "ttype", "4");
    ParSet(orders.elements[4].props, "ttype", "4");
    ParSet(orders.elements[5].props, "ttype", "3");
    // The expected choices: of the date fields 0 and 5 the last is 5, and of the time types on 3
    // and 4 only 4 counts, since 3 is a list.
    const int32_t pages = orders.elements[4].id;
    const int32_t deadline = orders.elements[5].id;
    const int32_t query = Head.queries[0].id;
    ASSERT_GT(addEmptyFolder("New folder"), 0);
    ASSERT_TRUE(openFolder("New folder"));
    // The starting keys shared by all cases: a calendar folder with Orders as its record type.
    const std::string base = [&] {
        std::string s;
        ParSet(s, "root_content_type", "3");
        ParSet(s, "xcal_form", std::to_string(ordersId));
        return s;
    }();
    // The hook holds this by reference, so a case sets its answer just before it presses the
    // source button.
    std::string source;  // what the source picker answers
    paramPickHooks().pickParamValue = [&source](int16_t, const std::string&, const std::string&, std::string&,
                                                std::string&) { return source; };
    // The keys are applied after the base and may replace its values, as "xcal_form" = "0" does.
    // Only the keys listed in stored are compared; other changes go unnoticed.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> keys;  // added to base
        bool calendarTab;
        std::function<void(OptionsForm&)> act;
        std::vector<std::pair<const char*, std::string>> stored;  // after OK
    };
    const std::vector<Case> cases = {
        {"opened for the calendar: the source tab", {}, true,
         [](OptionsForm& f) { EXPECT_EQ(f.MainTab.SelectedKey(), "rootp3a"); }, {}},
        {"opened for the folder: the first tab", {}, false,
         [](OptionsForm& f) { EXPECT_EQ(f.MainTab.SelectedKey(), "rootp"); }, {}},
        {"a stored query gives the form of its first record", {{"xcal_form", "0"}}, false,
         [&](OptionsForm& f) {
             // Opened for the folder, yet the source tab comes first, because this calendar has no
             // record type. With a type, as in the case before, the first tab is shown.
             EXPECT_EQ(f.MainTab.SelectedKey(), "rootp3a");
             source = "10 Q " + std::to_string(query);
             // The picked query's form has no date field, so a warning comes up during the press
             // below and has to be queued first.
             modals_.expectMessage("has no date field", vbNo);
             f.CalButt[0]->Press();
             // No other field stands in for the start: the calendar shown
             // again on Apply and after the dialog warns of nothing.
             EXPECT_EQ(f.CalCombo[1]->ListCount(), 0);
         },
         {{"xcal_form", std::to_string(Head.queries[0].formId)}, {"xcal_recs", "10 Q " + std::to_string(query)}}},
        {"a variable names no type", {{"xcal_form", "0"}}, false,
         [&](OptionsForm& f) {
             source = "5 - dates";
             f.CalButt[0]->Press();
             // A variable does not tell which form its records belong to, so the type stays
             // unselected. After OK the form is still "0" and no source is stored.
             EXPECT_EQ(f.CalCombo[0]->ListIndex(), -1);
         },
         {{"xcal_form", "0"}, {"xcal_recs", ""}}},
        {"date and time fields: the last of each kind", {}, false,
         [&](OptionsForm& f) {
             // From no type to Orders, asked and answered Yes.
             f.CalCombo[0]->Tag = "0";
             // The Tag set above makes the page believe that there was no type before, so choosing
             // Orders counts as a change and brings up the question.
             modals_.expectMessage(txtGet(3120, 0), vbYes);
             // Orders is already selected through the base. Clearing the selection first makes the
             // next line a real change.
             f.CalCombo[0]->SetListIndex(-1);
             ASSERT_TRUE(glSelectByItemData(*f.CalCombo[0], ordersId));
         },
         {{"xcal_date1", std::to_string(deadline)}, {"xcal_date2", std::to_string(deadline)},
          {"xcal_time1", std::to_string(pages)}, {"xcal_time2", std::to_string(pages)}}},
        {"the start and end lists offer date and time fields only; resizing needs an end", {}, false,
         [&](OptionsForm& f) {
             // Collects the entries in list order, blank ones included, so the comparisons below
             // also check the order.
             const auto names = [](const ComboBox& c) {
                 std::vector<std::string> out;
                 for (int i = 0; i < c.ListCount(); ++i) out.push_back(c.List(i));
                 return out;
             };
             using Names = std::vector<std::string>;
             // The start date has no blank entry, while the other three lists end with one: an
             // event needs a start date, but its end and its times may be left out.
             EXPECT_EQ(names(*f.CalCombo[1]), (Names{"Order", "Deadline"}));
             EXPECT_EQ(names(*f.CalCombo[3]), (Names{"Order", "Deadline", ""}));
             EXPECT_EQ(names(*f.CalCombo[2]), (Names{"Pages", ""}));
             EXPECT_EQ(names(*f.CalCombo[4]), (Names{"Pages", ""}));
             // The end is the start: no resizing, and the tooltip says why.
             ASSERT_TRUE(glSelectByItemData(*f.CalCombo[1], deadline));
             ASSERT_TRUE(glSelectByItemData(*f.CalCombo[3], deadline));
             // The blank entry is the last one: with "Pages" and "" the count is 2 and the index
             // 1. With both times blank, only the dates separate start and end.
             f.CalCombo[2]->SetListIndex(f.CalCombo[2]->ListCount() - 1);
             f.CalCombo[4]->SetListIndex(f.CalCombo[4]->ListCount() - 1);
             EXPECT_FALSE(f.CalCheck[2]->isEnabled());
             EXPECT_FALSE(f.CalCheck[2]->toolTip().isEmpty());
             // An end date of its own, or an end time: resizing on offer.
             ASSERT_TRUE(glSelectByItemData(*f.CalCombo[3], orders.elements[0].id));
             EXPECT_TRUE(f.CalCheck[2]->isEnabled());
             EXPECT_TRUE(f.CalCheck[2]->toolTip().isEmpty());
             ASSERT_TRUE(glSelectByItemData(*f.CalCombo[3], deadline));
             EXPECT_FALSE(f.CalCheck[2]->isEnabled());
             // The dates are still equal here, so the end time alone is enough to offer resizing.
             ASSERT_TRUE(glSelectByItemData(*f.CalCombo[4], pages));
             EXPECT_TRUE(f.CalCheck[2]->isEnabled());
         },
         {{"xcal_date2", std::to_string(orders.elements[5].id)}, {"xcal_time2", std::to_string(pages)}}},
        {"time scale 60", {{"xcal_timescale", "60"}}, false,
         [](OptionsForm& f) { EXPECT_EQ(f.CalCombo[8]->Text().substr(0, 3), "60 "); }, {{"xcal_timescale", "60"}}},
        {"no time scale", {}, false, [](OptionsForm& f) { EXPECT_EQ(f.CalCombo[8]->ListIndex(), -1); },
         {{"xcal_timescale", "0"}}},
        {"action 2 keeps its script", {{"xcal_actdouble", "2"}, {"xcal_actdouble_s", "kept"}}, false,
         [](OptionsForm& f) {
             EXPECT_FALSE(f.CalButt[2]->isEnabled());
             // Going to entry 1 and back to 2 shows that the script button follows the chosen
             // action and that the stored script survives the change.
             f.CalCombo[5]->SetListIndex(1);
             EXPECT_TRUE(f.CalButt[2]->isEnabled());
             f.CalCombo[5]->SetListIndex(2);
         },
         {{"xcal_actdouble", "2"}, {"xcal_actdouble_s", "kept"}}},
        {"another type answered No", {}, false,
         [&](OptionsForm& f) {
             modals_.expectMessage(txtGet(3120, 0), vbNo);
             ASSERT_TRUE(glSelectByItemData(*f.CalCombo[0], form("Clients").id));
             // Answering No puts the previous type back into the list, so OK stores Orders again.
             EXPECT_EQ(f.CalCombo[0]->ItemData(f.CalCombo[0]->ListIndex()), ordersId);
         },
         {{"xcal_form", std::to_string(ordersId)}}},
        {"creating records names its folder", {{"xcal_create_root", std::to_string(openOrders)}}, false,
         [&](OptionsForm& f) {
             // A folder for new records is stored, but creating is still off. The button follows
             // the tick box, and the caption takes the folder's name from the stored id.
             EXPECT_FALSE(f.CalButt[5]->isEnabled());
             f.CalCheck[3]->SetValue(1);
             EXPECT_TRUE(f.CalButt[5]->isEnabled());
             EXPECT_NE(f.CalCheck[3]->Caption().find("Open"), std::string::npos);
         },
         {{"xcal_create", "1"}, {"xcal_create_root", std::to_string(openOrders)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from the same text in memory, so nothing that the previous OK wrote is
        // carried over.
        RootNow.props = base;
        for (const auto& [key, value] : c.keys) ParSet(RootNow.props, key, value);
        folderPage(
            m,
            [&](OptionsForm& f) {
                c.act(f);
                f.OkButt.Press();
            },
            c.calendarTab);
        for (const auto& [key, value] : c.stored) EXPECT_EQ(ParGet(RootNow.props, key), value) << key;
    }
    // The hook refers to the local variable source, so it has to be removed before the test
    // returns.
    paramPickHooksReset();
}

// A calendar without a record type must not hold up OK: the name, the content type and the other
// folder settings are stored all the same.
TEST_F(PropsPathTest, OkWithACalendarWithoutARecordTypeStillStoresTheFolder) {
    copyDemo("nocaltype");
    MainForm& m = start();
    ASSERT_GT(addEmptyFolder("New folder"), 0);
    ASSERT_TRUE(openFolder("New folder"));
    const int32_t id = RootNow.id;
    folderPage(m, [&](OptionsForm& f) {
        f.RootNamText.SetText("Agenda");
        f.RootContCombo->SetListIndex(3);
        f.OkButt.Press();
    });
    FolderRec stored;
    neLoadFolder(id, stored, false, true);
    EXPECT_EQ(stored.name, "Agenda");
    EXPECT_EQ(ParGet(stored.props, "root_content_type"), "3");
    // Nothing is stored for the form, not even "0".
    EXPECT_EQ(ParGet(stored.props, "xcal_form"), "");
    // A box that was left alone is written as "0", so the page stores unticked boxes too.
    EXPECT_EQ(ParGet(stored.props, "root_block_delete"), "0");
}

// Calls the check directly on the dialog, without showing the page. Each case lists the exact
// messages and the verdict; a warning alone still leaves the settings usable.
TEST_F(PropsPathTest, TheInputRecordTestWalksUpToTheTopFolderOnce) {
    copyDemo("inputtest");
    start();
    const int32_t orders = folderId("Orders");
    const int32_t open = folderId("Open");
    const int32_t done = folderId("Done");
    const int32_t clients = folderId("Clients");
    const int32_t empty = addEmptyFolder("New folder");
    const std::string ordersForm = std::to_string(form("Orders").id);
    // The global name has to exist before a value is set. The settings refer to it as "vari" plus
    // the name, and its value is the id of Orders, which lies above Open.
    ASSERT_TRUE(bbMakeGlobalVarName("topfolder"));
    VarFrame frame;
    bbSetVar(frame, "topfolder", std::to_string(orders));
    // Done's parent link points at itself.
    FolderRec broken;
    neLoadFolder(done, broken, false, true);
    // A walk up the parents that did not notice the circle would go round for ever. The link is
    // saved, so that the check meets it in the stored folder.
    broken.parentId = done;
    neSaveFolder(done, broken, false);
    struct Case {
        const char* name;
        std::string root, top;
        bool silent;
        std::vector<std::string> messages;  // in order
        bool usable;
    };
    // Silence drops the warning about an empty folder, but not the message about a top folder that
    // the walk cannot reach: the third case is silent and still expects one.
    const Case cases[] = {
        {"top equal to the default", std::to_string(open), std::to_string(open), false, {}, true},
        {"default below the top", std::to_string(open), "3", false, {}, true},
        {"top below the default", std::to_string(orders), std::to_string(open), true, {txtGet(4750, 3)}, false},
        {"top given as a variable", std::to_string(open), "varitopfolder", false, {}, true},
        {"a parent link in a circle", std::to_string(done), std::to_string(open), false, {txtGet(4750, 3)}, false},
        {"another form's records", std::to_string(clients), "3", false, {"is not a record of the form Orders"}, true},
        {"an empty folder", std::to_string(empty), "3", false, {txtGet(4750, 1)}, true},
        {"an empty folder, warnings silenced", std::to_string(empty), "3", true, {}, true},
    };
    OptionsForm& f = static_cast<OptionsForm&>(suOptionsDialog(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string settings;
        ParSet(settings, "inputrec_formid", ordersForm);
        ParSet(settings, "inputrec_rootid", c.root);
        ParSet(settings, "inputrec_roottop", c.top);
        for (const std::string& text : c.messages) modals_.expectMessage(text, vbOK);
        EXPECT_EQ(f.TestInputRec(settings, c.silent), c.usable);
        // Checked after every case, so a message that failed to appear is reported under the case
        // that expected it.
        modals_.verifyAllConsumed();
    }
    // The dialog was fetched without being run, so no OK or Cancel closes it; it is unloaded here.
    suUnloadOptionsDialog();
}

// Opening the page already writes defaults into the settings, and these stay after Cancel. What
// the controls hold is written only on Apply or OK.
TEST_F(PropsPathTest, TheInputRecordPageFillsItsDefaultsAndCancelKeepsOnlyTheDirectWrites) {
    copyDemo("inputpage");
    start();
    // The current folder matters: with empty settings it becomes the default folder for the input.
    ASSERT_TRUE(openFolder("Clients"));
    const int32_t clients = RootNow.id;
    const int32_t ordersForm = form("Orders").id;
    const int32_t clientsForm = form("Clients").id;
    // Empty settings: the form picker is cancelled, so the first form.
    modals_.expect("SelectFieldForm", [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
    modals_.expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        EXPECT_EQ(f.MainTab.TabCount(), 3);
        EXPECT_TRUE(f.InputRecCombo->isEnabled());
        f.InputRecCheck[0]->SetValue(1);
        // Ticking the box turns this button off at once, though the tick itself is lost with
        // Cancel.
        EXPECT_FALSE(f.InputRecButt[3]->isEnabled());
        f.CancelButt.Press();
    });
    std::string s = suEditInputRecordSettings("", 1);
    EXPECT_EQ(ParGetNum(s, "inputrec_formid"), FormsTable[1].id);
    EXPECT_FALSE(ParGet(s, "inputrec_ruleset").empty());
    EXPECT_EQ(ParGetNum(s, "inputrec_rootid"), clients);
    EXPECT_EQ(ParGet(s, "inputrec_roottop"), "3");
    EXPECT_EQ(ParGet(s, "inputrec_blockfolder"), "");  // only Apply writes it

    // A relation's type: taken as it is, the filter left alone; changing the
    // type clears the quick search and resets the filter.
    std::string relation;
    ParSet(relation, "rel_rectype", std::to_string(ordersForm));
    ParSet(relation, "inputrec_no_root", "1");
    modals_.expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        EXPECT_EQ(f.MainTab.TabKey(0), "inputrec2");
        EXPECT_FALSE(f.InputRecCheck[4]->isEnabled());
        EXPECT_EQ(f.InputRecButt[2]->Tag, "");
        // Put straight into the page's working text, so that the change of type below has a quick
        // search to clear.
        ParSet(f.data.InputRecParSS, "inputrec_query_id", "77");
        ASSERT_TRUE(glSelectByItemData(*f.InputRecCombo, clientsForm));
        EXPECT_EQ(ParGet(f.data.InputRecParSS, "inputrec_query_id"), "0");
        EXPECT_EQ(f.InputRecCheck[2]->Value(), 0);
        f.InputRecCheck[7]->SetValue(1);
        f.OkButt.Press();
    });
    s = suEditInputRecordSettings(relation, 1);
    EXPECT_EQ(ParGetNum(s, "inputrec_formid"), clientsForm);
    EXPECT_EQ(ParGet(s, "inputrec_one_only"), "1");
    const std::optional<RuleSet> filter = frRuleSetFromText(ParGet(s, "inputrec_ruleset"));
    ASSERT_TRUE(filter.has_value());
    // The new filter belongs to Clients and has no rules; one made for Orders would refer to
    // fields of the wrong form.
    EXPECT_EQ(filter->formId, clientsForm);
    EXPECT_EQ(filter->ruleCount, 0);
}

TEST_F(PropsPathTest, APreviewOpensTheRealRecordChooser) {
    copyDemo("preview");
    start();
    const int32_t open = folderId("Open");
    std::string settings;
    ParSet(settings, "inputrec_formid", std::to_string(form("Orders").id));
    // The default and the top folder are the same, which the check accepts without a message, so
    // the preview can open the chooser.
    ParSet(settings, "inputrec_rootid", std::to_string(open));
    ParSet(settings, "inputrec_roottop", std::to_string(open));
    bool shown = false;
    modals_.expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        f.InputRecText[2]->SetText("Pick an order");
        f.InputRecCheck[6]->SetValue(1);
        // Queued before the preview button is pressed, because the chooser opens on top of the
        // page while that press is still running.
        modals_.expect("SelectRootForm", [&](QWidget& chooser) {
            shown = true;
            EXPECT_EQ(chooser.windowTitle().toStdString(), "Pick an order");
            static_cast<QDialog&>(chooser).reject();
        });
        f.InputRecButt[1]->Press();
        f.CancelButt.Press();
    });
    const std::string s = suEditInputRecordSettings(settings, 0);
    // Proves that the chooser really came up; the title in the settings alone would only show that
    // the page was applied.
    EXPECT_TRUE(shown);
    // The preview applied the page.
    EXPECT_EQ(ParGet(s, "inputrec_title"), "Pick an order");
}

TEST_F(PropsPathTest, TheCustomSizeKeepsNoSizeWhileTheChooserRemembersNone) {
    copyDemo("customsize");
    start();
    const int32_t orders = folderId("Orders");
    const int32_t open = folderId("Open");
    // Both globals are cleared, so there is no remembered size that the page could take over when
    // the box is ticked.
    ChooserLastWidth = 0;
    ChooserLastHeight = 0;
    std::string settings;
    ParSet(settings, "inputrec_formid", std::to_string(form("Orders").id));
    // The top folder lies below the default one: the preview cannot open.
    ParSet(settings, "inputrec_rootid", std::to_string(orders));
    ParSet(settings, "inputrec_roottop", std::to_string(open));
    modals_.expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        // Ticking the box leads to a preview, which fails. The messages come in this order: the
        // notice about the size, the warning about the empty default folder, then the top folder
        // that cannot be reached.
        modals_.expectMessage(txtGet(4705, 1), vbOK);
        modals_.expectMessage(txtGet(4750, 1), vbOK);
        modals_.expectMessage(txtGet(4750, 3), vbOK);
        f.InputRecCheck[3]->SetValue(1);
        // Without a size to keep, the box unticks itself, so OK stores "0" and neither a width nor
        // a height.
        EXPECT_EQ(f.InputRecCheck[3]->Value(), 0);
        f.OkButt.Press();
    });
    const std::string s = suEditInputRecordSettings(settings, 0);
    EXPECT_EQ(ParGet(s, "inputrec_custom_size"), "0");
    EXPECT_EQ(ParGet(s, "inputrec_custom_w"), "");
    EXPECT_EQ(ParGet(s, "inputrec_custom_h"), "");
}

TEST_F(PropsPathTest, TheQuickSearchMakesATitleQueryWhenTheTypeHasNone) {
    copyDemo("quicksearch");
    start();
    FormRec& orders = form("Orders");
    // The offer to make a query appears only while the type has none, so a demo with a query for
    // Orders would defeat this test.
    for (int16_t i = 0; i < Head.queryCount; ++i) ASSERT_NE(Head.queries[static_cast<size_t>(i)].formId, orders.id);
    const int16_t queriesBefore = Head.queryCount;
    std::string settings;
    ParSet(settings, "inputrec_formid", std::to_string(orders.id));
    ParSet(settings, "inputrec_rootid", std::to_string(folderId("Open")));
    modals_.expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        // Declined: nothing made, and quick search goes off again.
        modals_.expectMessage(txtGet(4730, 0), vbNo);
        f.InputRecCheck[2]->SetValue(1);
        EXPECT_EQ(f.InputRecCheck[2]->Value(), 0);
        EXPECT_EQ(Head.queryCount, queriesBefore);
        // Accepted: the query is made and the query editor picks it.
        modals_.expectMessage(txtGet(4730, 0), vbYes);
        // The handler only hides the editor, so the query is checked as the page made it.
        modals_.expect("ReportForm", [](QWidget& editor) { editor.hide(); });
        f.InputRecCheck[2]->SetValue(1);
        EXPECT_EQ(f.InputRecCheck[2]->Value(), 1);
        EXPECT_EQ(f.InputRecLab[1]->Caption(), txtGet(4730, 1));
        f.OkButt.Press();
    });
    const std::string s = suEditInputRecordSettings(settings, 0);
    // One more in total: the declined offer made nothing. The exact count also makes queriesBefore
    // the position of the new query.
    ASSERT_EQ(Head.queryCount, queriesBefore + 1);
    const QueryRec& made = Head.queries[static_cast<size_t>(queriesBefore)];
    EXPECT_EQ(ParGetNum(s, "inputrec_query_id"), made.id);
    EXPECT_EQ(ParGet(s, "inputrec_allowquery"), "1");
    EXPECT_EQ(made.formId, orders.id);
    EXPECT_EQ(ParGet(made.props, "nownd"), "1");
    const RuleSet& set = RuleSetList.items[static_cast<size_t>(frRuleSetIndex(made.ruleSetId))];
    ASSERT_EQ(set.ruleCount, 2);
    // The condition is the second rule of the set and compares the title field of Orders; rule 0
    // only stands before it.
    EXPECT_EQ(set.rules[1].op, 4);
    EXPECT_EQ(set.rules[1].leftId, orders.titleElementId);
    EXPECT_EQ(set.rules[1].value, "2" + txtGet(4730, 2));
}

// Cancel separates the two kinds of option: the popup setting and the grid editing are written at
// once and stay, while the chosen font is dropped.
TEST_F(PropsPathTest, TheViewOptionsActAtOnceOrWaitForApply) {
    copyDemo("viewopts");
    start();
    const FontRec before = ProgramOptions.font1;
    std::string sheets;
    runPage([] { mwViewAdvClick(1); },
            [&](OptionsForm& f) {
                EXPECT_EQ(f.MainTab.TabCount(), 3);
                modals_.expect("kzmFontDialog", [](QWidget& w) {
                    // The font dialog itself is accepted; it is the Cancel on the page that throws
                    // the choice away.
                    static_cast<QFontDialog&>(w).setCurrentFont(QFont("DejaVu Serif", 15));
                    static_cast<QFontDialog&>(w).accept();
                });
                f.FontButtN[1]->Press();
                f.avCheck[1]->SetValue(1);
                // The first choice: editing allowed.
                modals_.expect("InputForm", [](QWidget& w) { static_cast<InputForm&>(w).OkButt.Press(); });
                // The button asks through a small input window, whose first choice is confirmed by
                // the handler above. The answer goes to all table sheets in use, not just the
                // current one.
                f.GridEditButt.Press();
                f.CancelButt.Press();
            });
    EXPECT_EQ(ProgramOptions.font1, before);
    EXPECT_EQ(ParGet(Head.props, "popup_allow_cancel"), "1");
    for (const std::string& sheet : TableSheetList.texts)
        if (!sheet.empty()) EXPECT_EQ(ParGet(sheet, "ts_edit_allow"), "1");
    // Apply without a current record reopens the folder and lays out the
    // panes; the chosen list entry is written.
    ASSERT_GT(addEmptyFolder("New folder"), 0);
    ASSERT_TRUE(openFolder("New folder"));
    // Makes sure that no record is current, which is the condition this part is about.
    ASSERT_LE(RecordNow.id, 0);
    runPage([] { mwViewAdvClick(1); },
            [&](OptionsForm& f) {
                f.avCombo[0]->SetListIndex(1);
                f.ApplyButt.Press();
                // Cancel after Apply takes nothing back, so the list entry must still be found
                // below.
                f.CancelButt.Press();
            });
    EXPECT_EQ(ParGet(Head.props, "find_records_action"), "1");
}

}  // namespace
}  // namespace kzmtest
