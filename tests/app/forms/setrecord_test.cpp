// Making a record the main window's current record on the records layer's
// test database (see records_db.h): the same id, a record of another
// folder, list-only mode, a refused leave, unreadable records, and the
// browse history as one table.
#include <QAction>

#include <algorithm>
#include <string>
#include <vector>

#include "access_fixture.h"
#include "core/partext.h"
#include "core/textable.h"
#include "fake_services.h"
#include "forms/elsetup.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/rights.h"
#include "forms/showrecord.h"
#include "forms/values.h"
#include "persist/editedrecs.h"
#include "persist/folders.h"
#include "persist/recvalues.h"
#include "persist/lookups.h"
#include "records/formlookups.h"
#include "records_db.h"
#include "records_fixture.h"
#include "sheets/mainsurface.h"
#include "testhost.h"
#include "testpaths.h"

namespace kzmtest {
namespace {

class SetRecordTest : public RecordsDbTest {
protected:
    void SetUp() override {
        RecordsDbTest::SetUp();
        setRecordViewsService(&views);  // the reset above dropped it
        ASSERT_TRUE(txtLoad(
            QString::fromStdString(kzmtest::sourceDir() + "/tests/app/forms/forms_texts.txt"),
            false));
        formGlobalsReset();
        formHooksReset();
        mainSurfaceReset();
        frRightsReset();
        UserList.items = {UserRec{100, 1, 9, "boss", "", "", "", 0, 0}};
        UserList.items[0].groupIndex = 0;
        UserList.count = 1;
        GroupList.items = {GroupRec{9, "Admins", 3, "", ""}};
        GroupList.count = 1;
        CurrentUserIndex = 0;
        RootNow.id = kMain;
        // The test database's grid and self-referring formulas speak up
        // when its form is placed; those messages are not under test.
        box.answerAllWithDefault();
        main = std::make_unique<TestHost>(HostKind::Main);
        views.host = main.get();
        views.now = &RecordNow;
        mainSurface().DebugLab = {&debug0, nullptr, &debug2};
        mainSurface().DebugCheck = &debugCheck;
        FormHooks& h = formHooks();
        h.gridShowRecordRow = [this](int32_t id) { calls.push_back("row " + std::to_string(id)); };
        h.gridRefreshRows = [this] { calls.push_back("rows"); };
        h.onlyOneRecSelected = [this](int16_t) { calls.push_back("onlyOne"); };
        h.statusTick = [this] { calls.push_back("tick"); };
        h.elOnSel = [this](HostForm&, RecordRec& r) { calls.push_back("onSel " + std::to_string(r.id)); };
        h.setRoot = [this](int32_t f, int32_t r, int16_t flag) {
            calls.push_back("setRoot " + std::to_string(f) + " " + std::to_string(r) + " " + std::to_string(flag));
        };
        h.refreshRoot = [this] { calls.push_back("refreshRoot"); };
    }
    void TearDown() override {
        main.reset();
        formGlobalsReset();
        formHooksReset();
        mainSurfaceReset();
        UserList = {};
        GroupList = {};
        CurrentUserIndex = -1;
        RecordsDbTest::TearDown();
    }
    int16_t show(int32_t id, int16_t keepGridRow = 0, int16_t noShow = 0, int16_t showHere = 0) {
        calls.clear();
        return frSetRecord(id, keepGridRow, noShow, showHere);
    }
    FakeMessageBox box;
    RecordingViews views;
    std::unique_ptr<TestHost> main;
    Label debug0, debug2;
    CheckBox debugCheck;
    std::vector<std::string> calls;
};

TEST_F(SetRecordTest, ShowsTheRecordAndRefreshesTheSameOne) {
    EXPECT_EQ(show(3), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(RecordNow.id, -1);

    EXPECT_EQ(show(10), -1);
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(calls.end() - 5, calls.end()),
              (std::vector<std::string>{"row 10", "rows", "onlyOne", "tick", "onSel 10"}))
        << "after placing the form";
    EXPECT_EQ(RecordNow.id, 10);
    EXPECT_GE(RecordNow.editSlot, 0) << "an edit slot for the main window";
    EXPECT_EQ(main->FormRecordID, 10);
    EXPECT_EQ(main->FormFormI, frFormIndex(kPerson));
    EXPECT_EQ(main->SomeText[0].Text(), "Ann");
    EXPECT_EQ(RecordHistory.position, 1);
    EXPECT_EQ(RecordHistory.ids[1], 10);
    EXPECT_EQ(ParGet(LastRecordByFolder, "3"), "10");
    EXPECT_EQ(debug0.text().toStdString(), "RecordNow ID=10");
    EXPECT_EQ(debug2.text().toStdString(), "Form ID=1");
    EXPECT_EQ(DebugCheckMuted, 0);
    EXPECT_EQ(ElEventsMuted, 0);

    // The same id: no leave, no history step, but grid, values and the
    // selection script again; a grid click keeps its own row.
    main->SomeText[0].SetText("typed");
    EXPECT_EQ(show(10, -1), -1);
    EXPECT_EQ(calls, (std::vector<std::string>{"rows", "onlyOne", "tick", "onSel 10"}));
    EXPECT_EQ(main->SomeText[0].Text(), "Ann");
    EXPECT_EQ(RecordHistory.position, 1);
    EXPECT_TRUE(views.calls.empty()) << "nothing committed or left";
}

TEST_F(SetRecordTest, ARefusedLeaveKeepsEverything) {
    ASSERT_EQ(show(10), -1);
    views.pendingRow = 99;
    views.refuseLeave = true;
    EXPECT_EQ(show(11), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(RecordNow.id, 10);
    EXPECT_EQ(main->FormRecordID, 10);
    EXPECT_EQ(RecordHistory.position, 1);
}

TEST_F(SetRecordTest, ARecordOfAnotherFolderOpensThatFolder) {
    lookupHooks().folderAccess = [](int32_t) -> int16_t { return 3; };
    forgetCaches();
    EXPECT_EQ(show(20), -1);
    EXPECT_EQ(calls, (std::vector<std::string>{"setRoot 4 20 0"}));
    EXPECT_EQ(main->FormRecordID, -1);
    EXPECT_EQ(RecordHistory.position, 0);
}

// A record whose folder field names a folder that does not list it (a save
// of an older copy wrote that): it is shown in the folder that lists it, and
// held as filed there, so that a move or its next save starts from there.
TEST_F(SetRecordTest, ARecordIsShownInTheFolderThatListsIt) {
    lookupHooks().folderAccess = [](int32_t) -> int16_t { return 3; };
    constexpr int32_t kDone = 5;
    putFolder(kMain, -1, "Main", {kHidden, kDone}, {10, 11, 12, 13, 14});
    putFolder(kDone, kMain, "Done", {}, {});
    putRecord(11, kPerson, kDone, {{1, "Bob"}});
    forgetCaches();
    struct Case {
        const char* what;
        int32_t shown;                 // the folder the main window shows
        std::vector<std::string> calls;  // before the form's own steps
    } cases[] = {
        {"shown in the folder that lists it", kMain, {}},
        {"shown from another folder", kHidden, {"setRoot 3 11 0"}},
    };
    for (const Case& c : cases) {
        suClearEditedRecords();  // each case reads the record as stored
        RecordNow = RecordRec{};
        RecordNow.id = -1;
        neLoadFolderRaw(c.shown, RootNow);
        show(11);
        const std::vector<std::string> first(calls.begin(), calls.begin() + std::min(calls.size(), c.calls.size()));
        EXPECT_EQ(first, c.calls) << c.what;
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& s) { return s.starts_with("setRoot"); }),
                  static_cast<long>(c.calls.size()))
            << c.what;
        EXPECT_EQ(RecordNow.id, 11) << c.what;
        EXPECT_EQ(adRecordFolderId(RecordNow), kMain) << c.what;
    }
}

TEST_F(SetRecordTest, ShownHereItStaysInTheFolderView) {
    lookupHooks().folderAccess = [](int32_t) -> int16_t { return 3; };
    forgetCaches();
    EXPECT_EQ(show(20, 0, 0, -1), -1);
    EXPECT_EQ(main->FormRecordID, 20);
    EXPECT_EQ(RecordHistory.ids[1], 20);
    EXPECT_EQ(calls.back(), "onSel 20");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "row 20"), 0) << "the grid is not moved";
}

TEST_F(SetRecordTest, AnUnreadableRecordIsReported) {
    EXPECT_EQ(show(20), -1);
    EXPECT_EQ(calls, (std::vector<std::string>{"refreshRoot"}));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Record cannot be read: ID=20");
    EXPECT_EQ(box.messages()[0].buttons, vbExclamation);
    EXPECT_EQ(RecordNow.id, -1);
}

TEST_F(SetRecordTest, ListOnlyMakesTheRecordCurrentWithoutTheForm) {
    MainListOnly = -1;
    EXPECT_EQ(show(10), -1);
    EXPECT_EQ(RecordNow.id, 10);
    EXPECT_EQ(RecordNow.editSlot, -1) << "no edit slot";
    EXPECT_EQ(main->FormRecordID, -1);
    EXPECT_EQ(main->SomeText[0].Text(), "");
    EXPECT_EQ(RecordHistory.ids[1], 10);
    EXPECT_EQ(calls.back(), "onSel 10");
    EXPECT_EQ(debug0.text().toStdString(), "RecordNow ID=10");
}

TEST_F(SetRecordTest, NoShowKeepsTheCallersMute) {
    ElEventsMuted = -1;
    EXPECT_EQ(show(10, 0, -1), -1);
    EXPECT_EQ(ElEventsMuted, -1);
    EXPECT_NE(main->SomeText[0].Text(), "Ann") << "the form area is not filled";
}

TEST_F(SetRecordTest, BrowseHistory) {
    struct Step {
        const char* what;
        std::vector<int32_t> added;  // ids added in turn
        int16_t backTo;              // position set before adding (-1: as it is)
        int16_t position;
        std::vector<std::pair<int, int32_t>> ids;  // (position, id) expected
    };
    std::vector<int32_t> first62;
    for (int32_t i = 0; i < 62; ++i) first62.push_back(100 + i);
    std::vector<int32_t> first63 = first62;
    first63.push_back(162);
    std::vector<int32_t> first64 = first63;
    first64.push_back(163);
    const Step steps[] = {
        {"the first record", {100}, -1, 1, {{0, 0}, {1, 100}, {2, 0}}},
        {"the same again", {100, 100}, -1, 1, {{1, 100}, {2, 0}}},
        {"the 63rd", first63, -1, 63, {{0, 0}, {1, 100}, {63, 162}}},
        {"one more shifts", first64, -1, 63, {{0, 100}, {62, 162}, {63, 163}}},
        {"back, then new", {100, 101, 102, 103}, 2, 3, {{1, 100}, {2, 101}, {3, 200}, {4, 0}}},
    };
    for (const Step& s : steps) {
        RecordHistory = RecordHistoryRec{};
        std::vector<int32_t> ids = s.added;
        for (int32_t id : ids) frAddToHistory(id);
        if (s.backTo >= 0) {
            RecordHistory.position = s.backTo;
            frAddToHistory(200);
        }
        EXPECT_EQ(RecordHistory.position, s.position) << s.what;
        for (const auto& [pos, id] : s.ids) EXPECT_EQ(RecordHistory.ids[static_cast<size_t>(pos)], id) << s.what << " at " << pos;
    }
}

// Link fields on a record window: a relational link (doing 3) shows the
// related record's field or the no-value text; a lookup (doing 4) through a
// link element shows the field of the record that link holds; a lookup
// through a grid element is left to the grid.
TEST_F(SetRecordTest, LinkFieldsShowTheRelatedRecordsField) {
    const int32_t fi = frFormIndex(kPerson);
    FormRec& person = FormsTable[static_cast<size_t>(fi)];
    person.elements.push_back(makeElement(50, ekLink, "FriendName",
                                          {{"doing", "4"}, {"rel2_rel", "2"}, {"rel2_field", "1"}}));
    person.elementCount = static_cast<int16_t>(person.elements.size());
    const auto ctlOf = [&](int32_t elementId) {
        return frCtlIndex(fi, kElLink, frElIndex(elementId, person));
    };
    struct Case {
        int32_t record;
        std::string friendShown, friendNameShown;
    };
    const std::string none = txtGet(1062, 0);  // Friend has no noval_text of its own
    for (const Case& c : {Case{10, "Bob", "Bob"}, Case{11, none, ""}}) {
        TestHost window;
        window.FormFormI = fi;
        window.FormRecordID = c.record;
        for (size_t i = 0; i < person.elements.size(); ++i) frElObj(window, static_cast<int>(i));
        window.SomeButt[ctlOf(8)].Tag = "left to the grid";
        RecordRec r = load(c.record);
        for (const ElementRec& e : person.elements) frShowValues(window, r, fi, e.id);
        EXPECT_EQ(window.SomeButt[ctlOf(2)].Tag, c.friendShown) << c.record;
        EXPECT_EQ(window.SomeButt[ctlOf(50)].Tag, c.friendNameShown) << c.record;
        EXPECT_EQ(window.SomeButt[ctlOf(8)].Tag, "left to the grid") << c.record;
    }
}

}  // namespace
}  // namespace kzmtest
