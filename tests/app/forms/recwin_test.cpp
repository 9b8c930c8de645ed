// The record window on the access tests' database (records_db.h):
//
//   folder 3 Main: 10 Ann, 11 Bob, 12 Cy (Person), 13 x, 14 y (Item)
//   folder 4 Hidden: 20 Zed (the admin user may see it)
//
// The three modes and their Init methods, navigation and the record
// counter, leaving a changed record (asked or stored), the scripted close
// and the user operations of the close timer, the window's place, the
// closed database, the layout numbers and the routing of every kind of
// element control to its routine.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "attach_fixture.h"
#include "core/partext.h"
#include "dialogs/recwindows.h"
#include "dialogs/targets.h"
#include "forms/attlinks.h"
#include "forms/elroute.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/recform.h"
#include "forms/recformlayout.h"
#include "persist/dbclose.h"
#include "persist/editedrecs.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records_fixture.h"
#include "testhost.h"
#include "ui/geometry.h"
#include "ui/timers.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

constexpr int32_t kScreenW = 30000, kScreenH = 20000;

class RecWin : public AttachTest {
protected:
    void SetUp() override {
        AttachTest::SetUp();
        for (int16_t id : {3, 20, 92, 2995, 5410, 1182}) {
            std::vector<std::string> lines;
            for (int l = 0; l < 6; ++l) lines.push_back(std::to_string(id) + "/" + std::to_string(l) + " ");
            setText(id, lines);
        }
        setText(2995, {"busy: [*]", "2995/1 ", "2995/2 "});
        dialogTargetsReset();
        suResetRecordWindows();
        recordWindowHooksReset();
        recordWindowHooks().screenSize = [] { return std::pair<int32_t, int32_t>{kScreenW, kScreenH}; };
        RecordWindowPlace = {};
        RecordWindowCancelled = 0;
        InputRecord = RecordRec{};
        formHooks().beep = [this] { ++beeps; };
        NoDatabaseOpen = false;
        frInstallRecordWindow();
    }
    void TearDown() override {
        suResetRecordWindows();
        frElementRoutines().clear();
        recordWindowHooksReset();
        dialogTargetsReset();
        HostNow = nullptr;
        NoDatabaseOpen = true;
        Head.props.clear();
        AttachTest::TearDown();
    }

    static bool registered(int32_t id) {
        for (const EditedRecordSlot& s : EditedRecords.entries)
            if (s.inUse && s.record.id == id) return true;
        return false;
    }
    // A field as the store holds it, past any window editing the record.
    static std::string stored(int32_t id, int32_t field) {
        forgetCaches();
        RecordRec r;
        neLoadAdRec(id, r, true, false);
        return adGetData(r, field);
    }

    int beeps = 0;
};

// ---- List mode and navigation ----------------------------------------------

TEST_F(RecWin, ListShowsTheDefaultRecordAndNavigates) {
    RecordForm w;
    ASSERT_TRUE(w.InitRecsEdit({13, 14, 10}, 3, 14));
    // The menu strip shows while a menu is offered on it.
    EXPECT_EQ(w.MenuBar->isVisibleTo(&w), w.recordMenus->mnuAtts.menuAction()->isVisible() ||
                                              w.recordMenus->mnuRecLinks.menuAction()->isVisible());
    EXPECT_EQ(w.Mode(), 2);
    EXPECT_EQ(w.CurrentIndex(), 1);
    EXPECT_EQ(w.RecLab.Caption(), "2/3");
    EXPECT_EQ(w.ShownRecord().id, 14);
    EXPECT_EQ(w.FormRecordID, 14);
    EXPECT_EQ(HostNow, &w);
    EXPECT_EQ(w.FormFormI, frFormIndex(kItem));
    EXPECT_EQ(w.windowTitle().toStdString(), "Item: title14");
    EXPECT_EQ(w.OkButt.Caption(), "20/3 ");
    EXPECT_FALSE(w.CancelButt.Visible()) << "popup_allow_cancel is not 1";
    EXPECT_TRUE(w.NavPic.Visible());
    EXPECT_TRUE(registered(14));
    EXPECT_EQ(w.ExecuteOnRecordSelectAction, -1) << "a hidden window defers the on-select action";

    struct Step {
        int16_t button;
        int32_t id;
        const char* counter;
        bool firstOn, lastOn;
        int beeps;
    } steps[] = {
        {2, 10, "3/3", true, false, 0},
        {2, 10, "3/3", true, false, 1},  // past the end: a beep, nothing else
        {0, 13, "1/3", false, true, 1},
        {1, 13, "1/3", false, true, 2},  // before the first
        {3, 10, "3/3", true, false, 2},
        {1, 14, "2/3", true, true, 2},
    };
    for (const Step& s : steps) {
        w.frNavRecords(s.button);
        EXPECT_EQ(w.ShownRecord().id, s.id) << "button " << s.button;
        EXPECT_EQ(w.RecLab.Caption(), s.counter);
        EXPECT_EQ(w.NavButt[0].isEnabled(), s.firstOn);
        EXPECT_EQ(w.NavButt[1].isEnabled(), s.firstOn);
        EXPECT_EQ(w.NavButt[2].isEnabled(), s.lastOn);
        EXPECT_EQ(w.NavButt[3].isEnabled(), s.lastOn);
        EXPECT_EQ(beeps, s.beeps);
    }
    // The window holds one registered record at a time; a Person record
    // put the Person form on the window on the way.
    EXPECT_TRUE(registered(14));
    EXPECT_FALSE(registered(13));
    EXPECT_FALSE(registered(10));
}

TEST_F(RecWin, ListInitEdgeCases) {
    {
        RecordForm w;
        ASSERT_TRUE(w.InitRecsEdit({13, 14}, 2, 999));
        EXPECT_EQ(w.ShownRecord().id, 13) << "an id not in the list shows the first record";
        EXPECT_EQ(w.RecLab.Caption(), "1/2");
        w.CloseWindow(true);
    }
    {
        RecordForm w;
        ASSERT_TRUE(w.InitRecsEdit({14}, 1, 14));
        EXPECT_FALSE(w.NavPic.Visible()) << "one record needs no navigation";
        w.CloseWindow(true);
    }
    {
        // A record of the list that is gone is shown as not available and
        // never registered.
        RecordForm w;
        ASSERT_TRUE(w.InitRecsEdit({13, 999}, 2, 13));
        w.frNavRecords(2);
        EXPECT_EQ(w.ShownRecord().id, -1);
        EXPECT_EQ(w.NoRecLab.Caption(), "busy: 999");
        EXPECT_FALSE(registered(999));
        w.frNavRecords(0);
        EXPECT_EQ(w.ShownRecord().id, 13);
        w.CloseWindow(true);
    }
    RecordForm w;
    EXPECT_FALSE(w.InitRecsEdit({13}, 0, 13)) << "count 0";
    EXPECT_FALSE(w.InitRecsEdit({999}, 1, 999)) << "a first record that cannot be read";
    EXPECT_TRUE(takeMessages().empty());
}

// A record another window edits is not shown: the panel names it, the
// caption is "-", navigation goes on; when no record can be shown the
// window refuses with text 2995 line 1 or 2.
TEST_F(RecWin, RecordsOpenElsewhere) {
    TestHost other(HostKind::Record);
    RecordRec a = load(13), b = load(14);
    suRegisterEditedRecord(a, &other);
    EditedRecords.entries[static_cast<size_t>(a.editSlot)].liveHost = -1;
    {
        RecordForm w;
        ASSERT_TRUE(w.InitRecsEdit({13, 14}, 2, 13));
        EXPECT_EQ(w.ShownRecord().id, 14) << "the next showable record";
        w.frNavRecords(0);
        EXPECT_EQ(w.ShownRecord().id, -1);
        EXPECT_EQ(w.NoRecLab.Caption(), "busy: title13");
        EXPECT_FALSE(w.NoRecPic.isHidden());
        EXPECT_TRUE(w.BackPic.isHidden());
        EXPECT_EQ(w.windowTitle().toStdString(), "-");
        EXPECT_EQ(w.RecLab.Caption(), "1/2");
        w.frNavRecords(2);
        EXPECT_EQ(w.ShownRecord().id, 14);
        EXPECT_TRUE(w.NoRecPic.isHidden());
        w.CloseWindow(true);
    }
    suRegisterEditedRecord(b, &other);
    EditedRecords.entries[static_cast<size_t>(b.editSlot)].liveHost = -1;
    for (const auto& [ids, text] : {std::pair{std::vector<int32_t>{13}, "2995/1 "},
                                    std::pair{std::vector<int32_t>{13, 14}, "2995/2 "}}) {
        RecordForm w;
        EXPECT_FALSE(w.InitRecsEdit(ids, static_cast<int32_t>(ids.size()), 13));
        const std::vector<std::string> shown = takeMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], text);
    }
    suReleaseEditedRecord(a, false, true);
    suReleaseEditedRecord(b, false, true);
}

// ---- Leaving a changed record ------------------------------------------------

TEST_F(RecWin, LeavingAChangedRecordAsksWhenCancelIsOffered) {
    Head.props = propsText({{"popup_allow_cancel", "1"}});
    struct Case {
        const char* what;
        int answer;
        int32_t shownAfter;
        bool stores;
    } cases[] = {
        {"Yes stores and moves on", vbYes, 14, true},
        {"No puts the shown values back", vbNo, 14, false},
        {"Cancel keeps the window on the record", vbCancel, 13, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string title = "title" + std::to_string(++n), qty = std::to_string(100 + n);
        const std::string oldTitle = stored(13, 1), oldQty = stored(13, 2);
        RecordForm w;
        ASSERT_TRUE(w.InitRecsEdit({13, 14}, 2, 13));
        ASSERT_TRUE(w.CancelButt.Visible());
        ASSERT_EQ(adSetData(w.ShownRecord(), 1, title), -1);
        ASSERT_EQ(adSetData(w.ShownRecord(), 2, qty), -1);
        box_.expect("5410/0", c.answer);
        w.frNavRecords(2);
        EXPECT_EQ(w.ShownRecord().id, c.shownAfter) << c.what;
        EXPECT_EQ(stored(13, 1), c.stores ? title : oldTitle) << c.what;
        EXPECT_EQ(stored(13, 2), c.stores ? qty : oldQty) << c.what;
        if (c.answer == vbNo) {
            EXPECT_EQ(adGetData(load(13), 1), oldTitle) << "the values come back in memory too";
            EXPECT_FALSE(registered(13));
        }
        if (c.answer == vbCancel)
            EXPECT_EQ(adGetData(w.ShownRecord(), 1), title) << "the changes stay in the window";
        w.CloseWindow(true);
        box_.verifyAllConsumed();
    }
    // An unchanged record leaves without a question.
    RecordForm quiet;
    ASSERT_TRUE(quiet.InitRecsEdit({13, 14}, 2, 13));
    quiet.frNavRecords(2);
    EXPECT_EQ(quiet.ShownRecord().id, 14);
    quiet.CloseWindow(true);
    EXPECT_EQ(takeMessages().size(), 3u) << "one question per changed record";
}

TEST_F(RecWin, LeavingWithoutCancelStoresWithoutAsking) {
    RecordForm w;
    ASSERT_TRUE(w.InitRecsEdit({13, 14}, 2, 13));
    ASSERT_EQ(adSetData(w.ShownRecord(), 1, "stored"), -1);
    w.frNavRecords(2);
    EXPECT_EQ(w.ShownRecord().id, 14);
    EXPECT_EQ(stored(13, 1), "stored");
    // UpdateFormRecord leaves the record the same way and shows it again.
    ASSERT_EQ(adSetData(w.ShownRecord(), 1, "again"), -1);
    w.UpdateFormRecord();
    EXPECT_EQ(w.ShownRecord().id, 14);
    EXPECT_EQ(stored(14, 1), "again");
    EXPECT_TRUE(registered(14));
    EXPECT_TRUE(takeMessages().empty());
    w.CloseWindow(true);
}

// A refused validation keeps the window on the record; closing hides it
// all the same, and the window going away lets go of the record unstored.
TEST_F(RecWin, RefusedValidationKeepsTheRecord) {
    FormsTable[static_cast<size_t>(frFormIndex(kItem))].elements[1].props =
        propsText({{"ttype", "5"}, {"sys_mandatory", "2"}});
    auto w = std::make_unique<RecordForm>();
    ASSERT_TRUE(w->InitRecsEdit({13, 14}, 2, 13));
    ASSERT_EQ(adSetData(w->ShownRecord(), 2, ""), -1);
    w->frNavRecords(2);
    EXPECT_EQ(w->ShownRecord().id, 13) << "the window stays on the record";
    EXPECT_FALSE(takeMessages().empty()) << "the validation told why";
    w->show();
    w->CloseWindow();
    EXPECT_FALSE(w->isVisible()) << "closing hides whatever the save answered";
    EXPECT_TRUE(registered(13));
    // Opened again on another record, the window lets go of the old one.
    ASSERT_TRUE(w->InitRecsEdit({14}, 1, 14));
    EXPECT_FALSE(registered(13));
    EXPECT_TRUE(registered(14));
    EXPECT_EQ(stored(13, 2), "2");
    // Going away with a refused save: the record is let go unstored too.
    ASSERT_EQ(adSetData(w->ShownRecord(), 2, ""), -1);
    w->CloseWindow();
    EXPECT_TRUE(registered(14));
    w.reset();
    EXPECT_FALSE(registered(14));
    EXPECT_EQ(stored(14, 2), "3");
    takeMessages();
}

// ---- New-record and input modes ------------------------------------------------

TEST_F(RecWin, NewRecordMode) {
    {
        RecordForm w;
        ASSERT_TRUE(w.InitNewRec(14));
        EXPECT_EQ(w.Mode(), 1);
        EXPECT_EQ(w.OkButt.Caption(), "3/0 ");
        EXPECT_TRUE(w.CancelButt.Visible());
        EXPECT_FALSE(w.NavPic.Visible());
        EXPECT_FALSE(w.recordMenus->mnuAtts.menuAction()->isVisible());
        // No menu is offered: no empty menu strip, and the hidden menus'
        // access keys open nothing.
        w.recordMenus->mnuAtts.setTitle(QStringLiteral("&Attachments"));
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_FALSE(w.MenuBar->isVisible());
        QTest::keyClick(&w, Qt::Key_A, Qt::AltModifier);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(RecordWindowCancelled, 0);
        EXPECT_EQ(adGetData(w.ShownRecord(), -300000), "102") << "the admin user's id";
        // Cancel releases the record without storing and tells the caller.
        w.CancelButt_Click();
        EXPECT_EQ(w.CancelButtPressed, -1);
        EXPECT_EQ(RecordWindowCancelled, -1);
        EXPECT_FALSE(registered(14));
        EXPECT_EQ(stored(14, -300000), "");
    }
    RecordForm w;
    ASSERT_TRUE(w.InitNewRec(14));
    ASSERT_EQ(adSetData(w.ShownRecord(), 1, "made"), -1);
    w.OkButt_Click();
    EXPECT_EQ(w.CancelButtPressed, 0);
    EXPECT_EQ(stored(14, 1), "made");
    EXPECT_EQ(RecordWindowCancelled, 0);
}

TEST_F(RecWin, InputModeStoresNothing) {
    InputRecord = RecordRec{};
    InputRecord.id = kInputRecordId;
    InputRecord.formId = kItem;
    adStoreData(InputRecord, 1, "typed", -1);
    RecordForm w;
    ASSERT_TRUE(w.InitFormInput("Enter it"));
    EXPECT_EQ(w.Mode(), 3);
    EXPECT_EQ(w.windowTitle().toStdString(), "Enter it");
    EXPECT_EQ(RecordWindowCancelled, -1);
    EXPECT_TRUE(w.CancelButt.Visible());
    ASSERT_EQ(adSetData(w.ShownRecord(), 2, "5"), -1);
    w.OkButt_Click();
    EXPECT_EQ(adGetData(InputRecord, 1), "typed");
    EXPECT_EQ(adGetData(InputRecord, 2), "5") << "OK gives the edited values back";
    EXPECT_EQ(InputRecord.editSlot, -1);
    EXPECT_FALSE(registered(kInputRecordId));

    RecordForm c;
    ASSERT_TRUE(c.InitFormInput("Again"));
    ASSERT_EQ(adSetData(c.ShownRecord(), 2, "9"), -1);
    c.CancelButt_Click();
    EXPECT_EQ(c.CancelButtPressed, -1);
    EXPECT_EQ(adGetData(InputRecord, 2), "5") << "Cancel gives nothing back";
}

// The title-bar close in list mode without Cancel behaves as OK with "0".
TEST_F(RecWin, TitleBarCloseWithoutCancelIsOk) {
    RecordForm w;
    ASSERT_TRUE(w.InitRecsEdit({13}, 1, 13));
    w.show();
    ASSERT_EQ(adSetData(w.ShownRecord(), 1, "closed"), -1);
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(stored(13, 1), "closed");
}

// ---- The two timers -------------------------------------------------------------

TEST_F(RecWin, ScriptedCloseWaitsForTheAction) {
    bool busy = true;
    recordWindowHooks().busy = [&busy] { return busy; };
    RecordForm w;
    ASSERT_TRUE(w.InitRecsEdit({13}, 1, 13));
    w.show();
    w.CloseMeByScript = "cancel";
    uiTimersAdvance(100);
    EXPECT_TRUE(w.isVisible()) << "not while an action runs";
    EXPECT_EQ(w.CloseMeByScript, "cancel");
    busy = false;
    uiTimersAdvance(20);
    EXPECT_FALSE(w.isVisible()) << "the first tick after the action";
    EXPECT_EQ(w.CancelButtPressed, -1);
    EXPECT_TRUE(w.CloseMeByScript.empty());

    RecordForm other;
    ASSERT_TRUE(other.InitRecsEdit({14}, 1, 14));
    other.show();
    other.CloseMeByScript = "later";
    uiTimersAdvance(20);
    EXPECT_TRUE(other.isVisible()) << "an unknown word does nothing";
    EXPECT_TRUE(other.CloseMeByScript.empty());
    other.CloseMeByScript = "ok";
    uiTimersAdvance(20);
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(other.CancelButtPressed, 0);
}

// A right click on the page without user operations shows nothing (a menu
// would fail the test as an unscripted modal); with them, the chosen entry
// runs its script on the next tick of the close timer, and a failing
// script is logged and the timer goes on.
TEST_F(RecWin, UserOperations) {
    RecordForm w;
    ASSERT_TRUE(w.InitRecsEdit({13}, 1, 13));
    w.show();
    w.MainPic_MouseUp(2, 0, 100, 100);
    EXPECT_EQ(w.PendingUserOp(), -1);

    FormsTable[static_cast<size_t>(w.FormFormI)].props =
        propsText({{"pmenu_n", "2"}, {"pmenu_1_name", "Two"}, {"pmenu_1_script", "second"}});
    recordWindowHooks().setUserOpMenu = [](MenuArray& items, QAction* menu, const RecordRec&) {
        items.SetCaption(0, "One");
        items.SetCaption(1, "Two");
        menu->setVisible(true);
    };
    w.UpdateFormRecord();
    ScriptedModals modals;
    modals.expect("QMenu", [&w](QWidget& menu) {
        w.mnuRecUserOp.Item(1).trigger();
        menu.hide();
    });
    w.MainPic_MouseUp(2, 0, 100, 100);
    modals.verifyAllConsumed();
    EXPECT_EQ(w.PendingUserOp(), 1) << "the menu only notes the choice";
    std::vector<std::string> ran;
    formHooks().runActionLine = [&](const std::string& line, RecordRec& record, HostForm& host) {
        EXPECT_EQ(record.id, 13);
        EXPECT_EQ(&host, static_cast<HostForm*>(&w));
        ran.push_back(line);
        throw std::runtime_error("script failed");
    };
    uiTimersAdvance(20);
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
    EXPECT_EQ(w.PendingUserOp(), -1);
    w.CloseMeByScript = "cancel";
    uiTimersAdvance(20);
    EXPECT_FALSE(w.isVisible()) << "the timer goes on after a failure";
}

TEST_F(RecWin, ClosedDatabaseUnloadsTheWindow) {
    RecordForm w;
    ASSERT_TRUE(w.InitRecsEdit({13}, 1, 13));
    w.show();
    uiTimersAdvance(100);
    EXPECT_TRUE(w.isVisible());
    NoDatabaseOpen = true;
    uiTimersAdvance(100);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.FormFormI, -1);
    EXPECT_EQ(w.FormInited, 0) << "the next opening places its form again";
    NoDatabaseOpen = false;
}

// ---- Placement and the launchers ----------------------------------------------------

TEST_F(RecWin, PlaceTable) {
    struct Case {
        const char* what;
        RecordWindowPlaceRec remembered;
        int32_t w, h, tabs;
        RecordWindowPlaceRec place;
    } cases[] = {
        {"remembered", {1000, 2000, 5000, 4000}, 0, 0, 0, {1500, 2500, 5000, 4000}},
        {"centred", {}, 6000, 4000, 0, {11500, 7000, 7000, 6000}},
        {"with page tabs", {}, 6000, 4000, 375, {11500, 6812, 7000, 6375}},
        {"small form", {}, 0, 0, 0, {14500, 9000, 1000, 2000}},
        {"huge form", {}, 90000, 90000, 0, {1000, 1000, 28000, 18000}},
        {"a top of 0 is not remembered", {700, 0, 5000, 4000}, 6000, 4000, 0, {11500, 7000, 7000, 6000}},
    };
    for (const Case& c : cases) {
        const RecordWindowPlaceRec p = rfWindowPlace(c.remembered, c.w, c.h, c.tabs, kScreenW, kScreenH);
        EXPECT_EQ(p.left, c.place.left) << c.what;
        EXPECT_EQ(p.top, c.place.top) << c.what;
        EXPECT_EQ(p.width, c.place.width) << c.what;
        EXPECT_EQ(p.height, c.place.height) << c.what;
    }
}

// The launchers open the form's reusable window; while it shows, a second
// window on the same form is a fresh one 500 twips right of and below the
// remembered place; the reusable window reopened later keeps its place.
TEST_F(RecWin, LaunchersPlaceFreshWindowsOff) {
    std::vector<std::pair<int, int>> places;
    ScriptedModals modals;
    const int32_t item = frFormIndex(kItem);
    modals.expect("RecordForm", [&](QWidget& outer) {
        auto& w = static_cast<RecordForm&>(outer);
        EXPECT_EQ(RecordWindowInUse[static_cast<size_t>(item) + 1], 1);
        places.push_back({uiPxToTwips(w.geometry().x()), uiPxToTwips(w.geometry().y())});
        modals.expect("RecordForm", [&](QWidget& inner) {
            auto& fresh = static_cast<RecordForm&>(inner);
            EXPECT_NE(&fresh, &w);
            EXPECT_EQ(fresh.IsStatic, 0);
            places.push_back({uiPxToTwips(fresh.geometry().x()), uiPxToTwips(fresh.geometry().y())});
            fresh.OkButt_Click();
        });
        std::string size;
        suEditRecords(&w, {14}, 1, 14, size);
        EXPECT_EQ(HostNow, &w) << "the outer window is the host again";
        w.OkButt_Click();
    });
    std::string size;
    suEditRecords(nullptr, {13}, 1, 13, size);
    modals.verifyAllConsumed();
    EXPECT_EQ(RecordWindowInUse[static_cast<size_t>(item) + 1], 0);
    EXPECT_EQ(HostNow, nullptr);
    ASSERT_EQ(places.size(), 2u);
    // Twips go to whole pixels on the way to the window.
    auto px = [](int32_t twips) { return uiPxToTwips(uiTwipsToPx(twips)); };
    EXPECT_EQ(places[1].first, px(places[0].first + 500));
    EXPECT_EQ(places[1].second, px(places[0].second + 500));

    modals.expect("RecordForm", [&](QWidget& w) {
        places.push_back({uiPxToTwips(w.geometry().x()), uiPxToTwips(w.geometry().y())});
        static_cast<RecordForm&>(w).OkButt_Click();
    });
    suEditRecords(nullptr, {13}, 1, 13, size);
    modals.verifyAllConsumed();
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[2], places[0]) << "the reusable window keeps its own place";

    // A linked record opens in the record window too.
    modals.expect("RecordForm", [&](QWidget& w) {
        EXPECT_EQ(static_cast<RecordForm&>(w).ShownRecord().id, 14);
        static_cast<RecordForm&>(w).OkButt_Click();
    });
    elOpenLinkedRecord("14");
    modals.verifyAllConsumed();
}

// A reusable window hidden from outside rather than closed by its own
// buttons (the database closed under it, a responder) is free again once
// its modal showing ends: the next opening takes it again, and unloading
// discards it (a window left marked in use would otherwise stay in static
// storage and be destroyed only after the application object).
TEST_F(RecWin, HiddenFromOutsideFreesTheReusableWindow) {
    const int32_t item = frFormIndex(kItem);
    const auto slot = static_cast<size_t>(item);
    ScriptedModals modals;
    QWidget* first = nullptr;
    modals.expect("RecordForm", [&](QWidget& w) {
        first = &w;
        EXPECT_EQ(RecordWindowInUse[slot + 1], 1);
        w.hide();
    });
    std::string size;
    suEditRecords(nullptr, {13}, 1, 13, size);
    modals.verifyAllConsumed();
    EXPECT_EQ(RecordWindowInUse[slot + 1], 0) << "the hidden window still counts as on screen";

    modals.expect("RecordForm", [&](QWidget& w) {
        EXPECT_EQ(&w, first) << "a fresh window instead of the form's reusable one";
        static_cast<RecordForm&>(w).OkButt_Click();
    });
    suEditRecords(nullptr, {13}, 1, 13, size);
    modals.verifyAllConsumed();

    suUnloadRecordWindows();
    EXPECT_EQ(ReusableRecordWindows.windows[slot], nullptr) << "the window outlives the unloading";
}

// ---- Layout ------------------------------------------------------------------------

TEST(RecordLayout, Table) {
    struct Case {
        const char* what;
        RecordLayoutIn in;
        TwipsRect back, buttons, hBar, vBar;
        int32_t cancelLeft, okLeft;
    };
    auto in = [](int32_t w, int32_t h, int32_t top, bool cancel, bool hBar, bool vBar) {
        RecordLayoutIn i;
        i.clientWidth = w;
        i.clientHeight = h;
        i.topMargin = top;
        i.cancelVisible = cancel;
        i.hBarHeight = 240;
        i.vBarWidth = 240;
        i.hBarVisible = hBar;
        i.vBarVisible = vBar;
        i.noRecLabHeight = 600;
        return i;
    };
    const Case cases[] = {
        {"plain", in(9000, 6000, 0, true, false, false), {0, 0, 8985, 5370}, {0, 5385, 9000, 615},
         {0, 5130, 8985, 240}, {8745, 0, 240, 5370}, 7685, 6370},
        {"rich-text bar at the top", in(9000, 6000, 470, true, true, true), {0, 470, 8985, 4900},
         {0, 5385, 9000, 615}, {0, 5130, 8745, 240}, {8745, 470, 240, 4660}, 7685, 6370},
        {"without Cancel OK takes its place", in(9000, 6000, 0, false, false, false), {0, 0, 8985, 5370},
         {0, 5385, 9000, 615}, {0, 5130, 8985, 240}, {8745, 0, 240, 5370}, 7685, 7685},
        {"tiny window", in(200, 300, 0, true, true, true), {0, 0, 300, 300}, {0, -315, 200, 615},
         {0, 60, 60, 240}, {60, 0, 240, 60}, -1115, -2430},
        {"huge window", in(40000, 30000, 0, true, false, false), {0, 0, 20000, 20000}, {0, 29385, 40000, 615},
         {0, 19760, 20000, 240}, {19760, 0, 240, 20000}, 38685, 37370},
    };
    for (const Case& c : cases) {
        const RecordLayoutOut out = rfLayout(c.in);
        EXPECT_EQ(out.back, c.back) << c.what;
        EXPECT_EQ(out.buttons, c.buttons) << c.what;
        EXPECT_EQ(out.hBar, c.hBar) << c.what;
        EXPECT_EQ(out.vBar, c.vBar) << c.what;
        EXPECT_EQ(out.cancelLeft, c.cancelLeft) << c.what;
        EXPECT_EQ(out.okLeft, c.okLeft) << c.what;
        EXPECT_EQ(out.noRec, (TwipsRect{0, 0, c.in.clientWidth, c.in.clientHeight})) << c.what;
        EXPECT_EQ(out.noRecLab, (TwipsRect{0, (c.in.clientHeight - 600) / 2, c.in.clientWidth, 600})) << c.what;
    }
}

// The real window lays itself out from its client size.
TEST_F(RecWin, ResizingTheWindowLaysItOut) {
    Head.props = propsText({{"popup_allow_cancel", "1"}});
    RecordForm w;
    ASSERT_TRUE(w.InitRecsEdit({13}, 1, 13));
    w.show();
    w.resize(600, 400 + w.MenuBar->height());
    QApplication::processEvents();
    const int32_t W = uiPxToTwips(w.Client().width()), H = uiPxToTwips(w.Client().height());
    EXPECT_EQ(W, 9000);
    EXPECT_EQ(H, 6000);
    EXPECT_EQ(w.BackPic.Left(), 0);
    EXPECT_EQ(w.BackPic.Top(), 0);
    EXPECT_EQ(w.BackPic.Width(), W - 15);
    EXPECT_EQ(w.BackPic.Height(), H - 15 - 615);
    EXPECT_EQ(w.ButtonsPic.Top(), H - 615);
    // Twips go to whole pixels on the way to the widgets.
    auto px = [](int32_t twips) { return uiPxToTwips(uiTwipsToPx(twips)); };
    EXPECT_EQ(w.CancelButt.Left(), px(W - 1215 - 100));
    EXPECT_EQ(w.OkButt.Left(), px(W - 2 * (1215 + 100)));
    EXPECT_EQ(RecordWindowPlace[static_cast<size_t>(w.FormFormI)].width, uiPxToTwips(w.width()))
        << "a resize remembers the place";
    w.CloseWindow(true);
}

// ---- Routing of element events ------------------------------------------------------------

// A form with one element of each kind that has events.
class RecWinRouting : public RecWin {
protected:
    void SetUp() override {
        RecWin::SetUp();
        auto el = [](int32_t id, int16_t kind, int32_t top) {
            ElementRec e = makeElement(id, kind, "e" + std::to_string(id));
            e.left = 100;
            e.top = top;
            e.width = 1500;
            e.height = 300;
            return e;
        };
        std::vector<ElementRec> els;
        const int16_t kinds[] = {kElImage, kElLabel, kElText, kElLink, kElCombo, kElFlag, kElMultiText,
                                 kElList, kElButton, kElGrid, kElActionText, kElRichText};
        int32_t id = 1;
        for (int16_t k : kinds) {
            els.push_back(el(id, k, 100 + 400 * id));
            ++id;
        }
        addForm(77, "All", els);
        FormsTable.back().designWidth = 4000;
        FormsTable.back().designHeight = 6000;
        InputRecord = RecordRec{};
        InputRecord.id = kInputRecordId;
        InputRecord.formId = 77;
        for (const ElForwardRow& row : rfElementRouteTable())
            for (const char* name : {row.routine, row.then})
                if (name)
                    frElementRoutines()[name] = [this, name = std::string(name)](const ElementCall& c) {
                        calls.push_back(Call{name, c.host, c.record, c.index, c.formIndex, c.key});
                    };
    }
    struct Call {
        std::string name;
        HostForm* host;
        RecordRec* record;
        int index;
        int32_t formIndex;
        int key;
    };
    std::vector<Call> calls;
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.name);
        calls.clear();
        return out;
    }
};

TEST_F(RecWinRouting, EachKindReachesItsRoutine) {
    RecordForm w;
    ASSERT_TRUE(w.InitFormInput("All"));
    w.show();
    calls.clear();
    const int32_t form = w.FormFormI;

    // Text: a change with the form index, a typed key with its character.
    w.SomeText[0].SetText("abc");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].name, "elTextChange");
    EXPECT_EQ(calls[0].host, static_cast<HostForm*>(&w));
    EXPECT_EQ(calls[0].record, &w.ShownRecord());
    EXPECT_EQ(calls[0].index, 0);
    EXPECT_EQ(calls[0].formIndex, form);
    calls.clear();
    QTest::keyClick(&w.SomeText[0], Qt::Key_Q);
    ASSERT_GE(calls.size(), 2u);
    // The key going down (with the form index, for Escape), then the typed
    // character, both before the change it makes.
    EXPECT_EQ(calls[0].name, "elTextKeyDown");
    EXPECT_EQ(calls[0].key, 'Q');
    EXPECT_EQ(calls[0].formIndex, form);
    EXPECT_EQ(calls[1].name, "elTextKeyPress") << "the key comes before the change it makes";
    EXPECT_EQ(calls[1].key, 'q');
    EXPECT_EQ(calls[1].formIndex, -1) << "a key press gets no form index";
    calls.clear();
    QTest::mouseDClick(&w.SomeText[0], Qt::LeftButton);
    const std::vector<std::string> dbl = names();
    EXPECT_NE(std::find(dbl.begin(), dbl.end(), "elTextDblClick"), dbl.end());

    struct Case {
        const char* what;
        std::function<void()> fire;
        std::vector<std::string> expected;
    } cases[] = {
        {"action text key", [&] { QTest::keyClick(&w.SomeAT[0], Qt::Key_Return); }, {"elActionTextEnter"}},
        {"multi-line change", [&] { w.SomeTextM[0].setPlainText("m"); }, {"elMultiTextChange"}},
        {"flag click", [&] { w.SomeFlag[0].click(); }, {"elFlagClick"}},
        {"button click", [&] { w.SomeRB[0].click(); }, {"elButtonClick"}},
        {"link click", [&] { emit w.SomeButt[0].Click(); }, {"elLinkFieldClick"}},
        {"link key", [&] { QTest::keyClick(&w.SomeButt[0], Qt::Key_E); }, {"elLinkFieldKeyDown", "elLinkFieldKeyUp"}},
        {"link press", [&] { QTest::mousePress(&w.SomeButt[0], Qt::LeftButton); }, {"elLinkFieldMouseDown"}},
        {"image double-click", [&] { QTest::mouseDClick(&w.SomeImage[0], Qt::LeftButton); }, {"elImageDblClick"}},
        {"image release", [&] { QTest::mouseRelease(&w.SomeImage[0], Qt::RightButton); }, {"elImageMouseUp"}},
        {"list release", [&] { QTest::mouseRelease(&w.SomeP[0], Qt::LeftButton); }, {"elListChange"}},
        {"rich text selection", [&] { emit w.SomeRTF[0].SelChange(); }, {"rtfSetActiveBox", "rtfShowSelFormat"}},
        {"grid row change", [&] { emit w.SomeMR2[0].RowChanged(); }, {"elMRGridRowChange"}},
        {"grid rows in view", [&] { emit w.SomeMR2[0].VisibleRowsChanged(1, 5); }, {"grFillVisible"}},
        {"grid cell button", [&] { emit w.SomeMR2[0].CellButtonClick(1, 4); }, {"grCellAction"}},
        {"grid double-click", [&] { emit w.SomeMR2[0].DblClick(); }, {"elMRGridDblClick"}},
        {"grid lost focus", [&] { emit w.SomeMR2[0].LostFocus(); }, {"grOnLostFocus"}},
        {"grid before edit", [&] { bool cancel = false; emit w.SomeMR2[0].BeforeEdit(1, 4, cancel); }, {"grBeforeEdit"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        c.fire();
        std::vector<std::string> got = names();
        // Keys and mouse presses also reach rows of other events of the
        // same control (a key press is a key down, a press and a release).
        std::vector<std::string> wanted;
        for (const std::string& n : got)
            if (std::find(c.expected.begin(), c.expected.end(), n) != c.expected.end()) wanted.push_back(n);
        EXPECT_EQ(wanted, c.expected) << c.what;
    }
    // A label click moves the focus to the page and calls no routine; a
    // right release on a label without user operations shows nothing.
    calls.clear();
    QTest::mouseClick(&w.SomeLabel[0], Qt::LeftButton);
    QTest::mouseClick(&w.SomeLabel[0], Qt::RightButton);
    EXPECT_TRUE(calls.empty());
    // Shapes and static images have no events.
    w.CancelButt_Click();
}

// A routine that throws is logged; the window goes on.
TEST_F(RecWinRouting, AFailingRoutineIsContained) {
    frElementRoutines()["elFlagClick"] = [](const ElementCall&) { throw std::runtime_error("broken"); };
    RecordForm w;
    ASSERT_TRUE(w.InitFormInput("All"));
    w.show();
    w.SomeFlag[0].click();
    w.SomeFlag[0].click();
    EXPECT_TRUE(w.isVisible());
    w.CancelButt_Click();
}

}  // namespace
}  // namespace kzmtest
