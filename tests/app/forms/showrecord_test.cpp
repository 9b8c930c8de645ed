// Showing a record in a host, read back from the real widgets of a
// TestHost: pages filled and locked once per showing, forbidden pages, the
// access text per level, the lock pass, and the record menus.
//
// The form (id 10) has two pages: A and Go (a button) on page 1, B and a
// flag on page 2, C on every page. The current user (index 0, "ann") is in
// group 7 of level 1; a record's level is set by its restriction fields.
#include <QAction>
#include <QApplication>
#include <QLocale>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "access_fixture.h"
#include "core/idlist.h"
#include "core/textable.h"
#include "fake_services.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/pages.h"
#include "forms/recmenus.h"
#include "forms/showrecord.h"
#include "forms/textentry.h"
#include "forms_fixture.h"
#include "persist/access.h"
#include "persist/editlocks.h"
#include "persist/f2dll.h"
#include "persist/nethooks.h"
#include "persist/recvalues.h"
#include "persist_fixture.h"
#include "records/recevents.h"
#include "records/services.h"
#include "sheets/mainsurface.h"
#include "testhost.h"

namespace kzmtest {
namespace {

// The display tests build a record with record(), tie a TestHost to it with place(), call a
// function such as frShowRecordInHost, frSetSheet or frFillRecMenus, and then read texts, locks
// and menu items from the widgets. Access is steered through globals: the user and group lists,
// SheetAllowed, RecordReadableCache and EditLockTable. Lambdas in formHooks(), netHooks() and
// recValueHooks() count calls or supply answers. The last two tests go through frSaveRecordNow
// instead, with RecordNow as the current record and RecordingViews naming the host.
constexpr int32_t kShowForm = 10, kShowRec = 5;
// Ids follow the order of els in SetUp, so an element's index is its id minus one. Controls are
// counted per kind: A, B and C are SomeText[0], [1] and [2], Go is SomeRB[0] and the flag is
// SomeFlag[0].
enum : int32_t { kShowA = 1, kShowGo, kShowB, kShowFlag, kShowC };

// Counts the requests to close instead of closing, so a test can see that one was made and go on
// using the host.
class ClosingHost : public TestHost {
public:
    using TestHost::TestHost;
    int closed = 0;
    void CloseWindow() override { ++closed; }
};

class ShowRecordTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        std::vector<ElementRec> els = {element(kShowA, kElText, "A", 100, 100, 2000, 300),
                                       element(kShowGo, kElButton, "Go", 100, 500, 1000, 300),
                                       element(kShowB, kElText, "B", 100, 900, 2000, 300, {{"edit_i", "1"}}),
                                       element(kShowFlag, kElFlag, "Flag", 100, 1300, 2000, 300),
                                       element(kShowC, kElText, "C", 100, 1700, 2000, 300)};
        // sheetId counts pages from 1, while frSetSheet, FormFormPart and SheetAllowed count from
        // 0: B with sheetId 2 is on page index 1. C keeps its default sheetId, which puts it on
        // every page.
        els[0].sheetId = els[1].sheetId = 1;
        els[2].sheetId = els[3].sheetId = 2;
        form = addSizedForm(kShowForm, "Two", 6000, 4000, els);
        addPages(form, 2);
        UserList.items = {UserRec{100, 1, 7, "ann", "", "", "", 0, 0}};
        UserList.items[0].groupIndex = 0;
        UserList.count = 1;
        GroupList.items = {GroupRec{7, "Staff", 1, "", ""}};
        GroupList.count = 1;
        CurrentUserIndex = 0;
        txtIdMapSet(RecordReadableCache, kShowRec, 1);
        allowPages({0, 1});
        // This hook serves as the fill counter: it runs when a text element is filled and adds one
        // under that element's name. Go and the flag never show up in the expected maps.
        formHooks().elCheckMask = [this](HostForm&, int32_t, int16_t index, int) {
            ++fills[formAt(form).elements[static_cast<size_t>(index)].name];
        };
    }
    void TearDown() override {
        UserList = {};
        GroupList = {};
        // With UserList emptied, an index of 0 would point past its end, so the two are reset
        // together.
        CurrentUserIndex = -1;
        EditLockTable = {};
        FormsTest::TearDown();
    }
    // Replaces the whole table, so a page not listed becomes forbidden and an empty list forbids
    // them all. The first index is the page, the second the form's index, and -1 stands for true.
    void allowPages(const std::vector<int>& pages) {
        SheetAllowed = {};
        for (int p : pages) SheetAllowed[static_cast<size_t>(p)][static_cast<size_t>(form)] = -1;
    }
    // A record of the form at access level (0..2 for the group).
    RecordRec record(int level, std::vector<std::pair<int32_t, std::string>> fields = {}) {
        // Field -100007 carries the access level as text, and -201 is "1" in every record built
        // here.
        fields.emplace_back(-201, "1");
        fields.emplace_back(-100007, std::to_string(level));
        // Pairs sort by id first, so the negative ids move to the front: {1, "a"} with the two
        // fields above becomes -100007, -201, 1.
        std::sort(fields.begin(), fields.end());  // a record keeps its fields by id
        return makeRecord(kShowRec, 3, kShowForm, fields);
    }
    // FormFormI comes first because the indexes 0 to 4 mean something only within a form. The
    // results of frElObj are dropped; the calls are there so that the controls exist before a test
    // reads them.
    void place(TestHost& host) {
        host.FormFormI = form;
        host.FormRecordID = kShowRec;
        for (int i = 0; i < 5; ++i) frElObj(host, i);
    }
    int32_t form = 0;
    std::map<std::string, int> fills;
};

TEST_F(ShowRecordTest, PagesAreFilledOncePerShowing) {
    TestHost host;
    place(host);
    RecordRec r = record(2, {{kShowA, "a"}, {kShowB, "b"}, {kShowC, "c"}});
    frShowRecordInHost(host, r);
    EXPECT_EQ(fills, (std::map<std::string, int>{{"A", 1}, {"C", 1}}));
    EXPECT_EQ(host.SomeText[0].Text(), "a");
    EXPECT_EQ(host.SomeText[1].Text(), "") << "page 2 not filled yet";
    frSetSheet(host, r, 1, 0);
    // C belongs to every page, so it is filled again when page index 1 is first shown, while A
    // stays at 1.
    EXPECT_EQ(fills, (std::map<std::string, int>{{"A", 1}, {"B", 1}, {"C", 2}}));
    EXPECT_EQ(host.SomeText[1].Text(), "b");
    frSetSheet(host, r, 0, 0);
    frSetSheet(host, r, 1, 0);
    EXPECT_EQ(fills, (std::map<std::string, int>{{"A", 1}, {"B", 1}, {"C", 2}})) << "a second switch fills nothing";
    frShowRecordInHost(host, r);
    // The new showing starts on the page the host was on, index 1, so B and C go up by one and A
    // does not.
    EXPECT_EQ(fills, (std::map<std::string, int>{{"A", 1}, {"B", 2}, {"C", 3}})) << "shown anew: the page again";
}

TEST_F(ShowRecordTest, AForbiddenPageMovesToTheFirstAllowedOne) {
    TestHost host;
    place(host);
    RecordRec r = record(2, {{kShowA, "a"}, {kShowB, "b"}});
    std::vector<int16_t> drawnOn;
    // Notes the page that is current at the moment of drawing, which makes the move visible as a
    // sequence: 0 first, then 1.
    formHooks().drawFormsSwitch = [&](HostForm& h, const RecordRec&, bool) { drawnOn.push_back(h.FormFormPart); };
    allowPages({1});
    frShowRecordInHost(host, r);
    EXPECT_EQ(host.FormFormPart, 1);
    EXPECT_EQ(fills, (std::map<std::string, int>{{"B", 1}, {"C", 1}}));
    // The host is never shown, so isVisible() would be false for every control; isVisibleTo()
    // tells whether the control would appear together with its host.
    EXPECT_FALSE(host.SomeText[0].isVisibleTo(&host));
    EXPECT_TRUE(host.SomeText[1].isVisibleTo(&host));
    EXPECT_EQ(drawnOn.front(), 0);
    EXPECT_EQ(drawnOn[1], 1) << "the tabs drawn again on the allowed page";

    // None allowed: no page, only the every-page element.
    fills.clear();
    allowPages({});
    frShowRecordInHost(host, r);
    // The pages have indexes 0 and 1, so 2 is one past the last and matches no page: A and B are
    // hidden and only C is left.
    EXPECT_EQ(host.FormFormPart, 2);
    EXPECT_EQ(fills, (std::map<std::string, int>{{"C", 1}}));
    EXPECT_FALSE(host.SomeText[1].isVisibleTo(&host));
    EXPECT_TRUE(host.SomeText[2].isVisibleTo(&host));
}

TEST_F(ShowRecordTest, AccessTextPerLevel) {
    struct Case {
        const char* what;
        int level;
        bool editedHere, isNew;
        int mode;  // the network mode; a shared database holds a lock by user 100
        std::string text;
        int32_t colour;
    };
    const Case cases[] = {
        {"read only", 1, false, false, kNetLocal, "Read only", kAccessRed},
        {"read only, a client's user edits it", 1, false, false, kNetServer, "Locked by ann", kAccessRed},
        {"read only on a client, the server's user edits it", 1, false, false, kNetClient, "Locked by ann",
         kAccessRed},
        {"change", 2, false, false, kNetLocal, "Full access", 0},
        {"edited here", 2, true, false, kNetLocal, "Editing", kAccessBlue},
        {"new record", 2, true, true, kNetLocal, "New record", kAccessBlue},
    };
    Label info;
    mainSurface().RecInfoLab = &info;
    for (const Case& c : cases) {
        TestHost main(HostKind::Main);
        place(main);
        RecordRec r = record(c.level, {{-300000, c.isNew ? "1" : "0"}});
        // The main window shows the current record, so RecordNow has to hold the same record as
        // the host.
        RecordNow = r;
        EditLockTable = {};
        // ownList holds record ids as text, here "5"; left empty, the record does not count as
        // edited here.
        if (c.editedHere) EditLockTable.ownList = std::to_string(kShowRec);
        // The lambda refers to the loop variable c, so it must not outlive the loop; a lambda
        // without captures replaces it below.
        netHooks().netMode = [&] { return c.mode; };
        // 100 is ann's id in UserList, and that is where the name in "Locked by ann" comes from.
        if (c.mode != kNetLocal) EditLockTable.busy.push_back(BusyRecord{kShowRec, 100});
        // Hidden beforehand, so that the check below proves the call made the label visible.
        info.SetVisible(false);
        frShowRecAccess(r, main);
        EXPECT_EQ(info.text().toStdString(), c.text) << c.what;
        EXPECT_EQ(info.ForeColor(), c.colour) << c.what;
        EXPECT_FALSE(info.isHidden()) << c.what;
        EXPECT_EQ(ParGet(main.FormTabSetEditParSS, "al"), std::to_string(c.level)) << c.what;
    }
    netHooks().netMode = [] { return kNetLocal; };
    // A record window leaves RecInfoLab alone and closes at level 0.
    info.SetCaption("kept");
    ClosingHost window;
    place(window);
    RecordRec readable = record(2);
    frShowRecAccess(readable, window);
    EXPECT_EQ(info.text().toStdString(), "kept");
    EXPECT_EQ(window.closed, 0);
    RecordRec hidden = record(0);
    frShowRecAccess(hidden, window);
    // The record of level 2 left the count at 0, so this one request comes from level 0 alone.
    EXPECT_EQ(window.closed, 1);
}

TEST_F(ShowRecordTest, AKeyTypedIntoARecordAnotherUserHoldsBeepsAndNamesTheHolder) {
    int beeps = 0;
    std::string status;
    formHooks().beep = [&beeps] { ++beeps; };
    formHooks().showStatusText = [&status](const std::string& text) { status = text; };
    struct Case {
        const char* what;
        int mode;
        bool held, editedHere, readOnly;
        int key;
        bool told;
    };
    // The user is told when four things hold together: the database is shared, another user holds
    // the record, the box is locked, and the key would alter text. The rows that expect silence
    // take away at least one of them.
    const Case cases[] = {
        {"a client's user holds it on the server", kNetServer, true, false, true, 'a', true},
        {"the server's user holds it on a client", kNetClient, true, false, true, 'a', true},
        {"Backspace", kNetClient, true, false, true, kKeyBackspace, true},
        {"Enter types nothing", kNetClient, true, false, true, kKeyEnter, false},
        {"read-only in a database not shared", kNetLocal, false, false, true, 'a', false},
        {"read-only, held by nobody", kNetServer, false, false, true, 'a', false},
        {"held here", kNetServer, true, true, true, 'a', false},
        {"a box that takes typing", kNetServer, true, false, false, 'a', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordRec r = record(1);
        EditLockTable = {};
        netHooks().netMode = [&c] { return c.mode; };
        if (c.held) EditLockTable.busy.push_back(BusyRecord{kShowRec, 100});
        if (c.editedHere) EditLockTable.ownList = std::to_string(kShowRec);
        TextBox box;
        box.SetLocked(c.readOnly);
        // Beeps and status outlive a pass of the loop, so a row that expects silence would
        // otherwise see what the row before it left behind.
        beeps = 0;
        status.clear();
        elHeldRecordKey(r, &box, c.key);
        EXPECT_EQ(beeps, c.told ? 1 : 0);
        EXPECT_EQ(status, c.told ? "Being edited by ann" : "");
    }
    netHooks().netMode = [] { return kNetLocal; };
}

TEST_F(ShowRecordTest, TheLockPassFollowsTheLevelAndTheEditRight) {
    TestHost host;
    place(host);
    host.FormFormPart = 0;
    RecordRec readOnly = record(1);
    frShowRecordInHost(host, readOnly);
    EXPECT_TRUE(host.SomeText[0].Locked()) << "below level 2 texts lock";
    EXPECT_TRUE(host.SomeRB[0].isEnabled()) << "buttons stay usable";
    EXPECT_EQ(ParGet(host.FormTabSetEditParSS, "al"), "1");

    // The same host is used again, so this also proves that a showing at level 2 takes off the
    // locks which the level 1 showing set.
    RecordRec change = record(2);
    frShowRecordInHost(host, change);
    EXPECT_FALSE(host.SomeText[0].Locked());
    EXPECT_FALSE(host.SomeText[2].Locked());
    frSetSheet(host, change, 1, 0);
    // SetUp gives B edit_i "1", which outweighs the record's level 2; the flag on the same page
    // has no such property and stays usable.
    EXPECT_TRUE(host.SomeText[1].Locked()) << "B's edit right is never";
    EXPECT_TRUE(host.SomeFlag[0].isEnabled());
}

TEST_F(ShowRecordTest, AttachmentSizes) {
    // The expected texts take the decimal sign from the locale, so the test passes under a comma
    // as well as a point.
    const std::string dot = QString(QLocale().decimalPoint()).toStdString();
    // A tenth of a Kb is 102.4 bytes, so 102 is still given in bytes and 103 becomes 0.1 Kb. 1536
    // / 1024 is 1.5, a whole number drops its decimals, and 1048576 stays in Kb as 1024. The
    // closing bracket is part of the result; the opening one belongs to the menu caption.
    const std::pair<double, std::string> cases[] = {
        {102, "102 Bytes)"}, {103, "0" + dot + "1 Kb)"}, {1536, "1" + dot + "5 Kb)"}, {1048576, "1024 Kb)"}};
    for (const auto& [size, text] : cases) EXPECT_EQ(frAttSizeText(size), text) << size;
}

TEST_F(ShowRecordTest, RecordMenusOnRecordAndMainWindows) {
    for (int32_t id : {21, 23}) txtIdMapSet(RecordReadableCache, id, 1);
    // Link 22 is the one that cannot be read; the menu and the stored field treat it differently
    // below.
    txtIdMapSet(RecordReadableCache, 22, 0);
    formHooks().recordTitleById = [](int32_t id) { return "rec" + std::to_string(id); };
    std::string atts;
    // filen gives the number of attachments, and their keys are numbered from 0.
    ParSet(atts, "filen", "2");
    ParSet(atts, "file0addedfrom", "/tmp/a.txt");
    ParSet(atts, "file0size", "102");
    ParSet(atts, "file1addedfrom", "/tmp/b.pdf");
    ParSet(atts, "file1size", "1048576");

    struct Case {
        const char* what;
        bool mayChange;
        std::string fieldAfter;
    };
    for (const Case& c : {Case{"change allowed", true, "21 23"}, Case{"change refused", false, "21 22 23"}}) {
        const bool may = c.mayChange;
        // The answer decides whether the unreadable link may be taken out of the record's field;
        // the menu looks the same either way.
        recValueHooks().beginRecordChange = [may](const std::string&) { return may; };
        TestHost window;
        place(window);
        RecordRec r = record(2, {{-10, atts}, {-20, "21 22 23"}});
        frFillRecMenus(window, r);
        auto& m = *window.recordMenus;
        EXPECT_EQ(m.mnuAtts.title().toStdString(), "Attachments (2)") << c.what;
        // The title counts the list as stored, 22 included, although only two links get an item.
        EXPECT_EQ(m.mnuRecLinks.title().toStdString(), "Links (3)") << c.what;
        EXPECT_EQ(m.mnuAtt2.Caption(0), "a.txt (102 Bytes)") << c.what;
        EXPECT_EQ(m.mnuAtt2.Caption(1), "b.pdf (1024 Kb)") << c.what;
        EXPECT_TRUE(m.mnuAttMan->isEnabled() && m.mnuRecLinkDel->isEnabled()) << c.what;
        EXPECT_EQ(m.mnuRecLinks2.Caption(0), "rec21") << c.what;
        // The skipped link leaves no gap: 23 is third in the field but takes item 1.
        EXPECT_EQ(m.mnuRecLinks2.Caption(1), "rec23") << c.what;
        // The item carries the record id, since its position no longer matches the position in the
        // field.
        EXPECT_EQ(m.mnuRecLinks2.Item(1).data().toString().toStdString(), "23") << c.what;
        EXPECT_FALSE(m.mnuRecLinks2.Item(2).isVisible()) << c.what;
        // When the change is refused, 22 stays in the field even though the menu leaves it out.
        EXPECT_EQ(adGetData(r, -20), c.fieldAfter) << c.what;
    }

    // All links missing; the main window only enables and disables.
    recValueHooks().beginRecordChange = [](const std::string&) { return true; };
    TestHost main(HostKind::Main);
    place(main);
    RecordRec r = record(2, {{-20, "22"}});
    // A marker text: if it is still there after the call, the main window's titles were not
    // rewritten.
    main.recordMenus->mnuAtts.setTitle("main title");
    frFillRecMenus(main, r);
    auto& m = *main.recordMenus;
    EXPECT_EQ(m.mnuAtts.title().toStdString(), "main title");
    // This record has no field -10, hence no attachments.
    EXPECT_FALSE(m.mnuAtts.isEnabled());
    EXPECT_TRUE(m.mnuRecLinks.isEnabled()) << "enabled by the list as stored, before the missing link goes";
    EXPECT_FALSE(m.mnuRecLinks2.Item(0).isVisible());
    EXPECT_EQ(adGetData(r, -20), "");
}

}  // namespace
}  // namespace kzmtest

namespace kzmtest {
namespace {

// The records layer's save of the main window's current record through
// this host: pending text edits reach the record before the checks, and a
// refused element's control gets the focus on the shown, active window.
TEST_F(ShowRecordTest, SavingCommitsTextEditsAndFocusesTheRefusedControl) {
    FakeMessageBox box;
    box.answerAllWithDefault();
    // Makes C mandatory. The record below gives it no value, so the save has a reason to refuse.
    ParSet(formAt(form).elements[4].props, "sys_mandatory", "2");  // C
    TestHost main(HostKind::Main);
    place(main);
    allowPages({0, 1});
    RecordNow = record(2, {{kShowA, "old"}});
    // A reference, not a copy: the save works on RecordNow, and the checks must see what it wrote
    // there.
    RecordRec& r = RecordNow;
    // Qt reports a focus widget only for an active window, so the host has to be shown and
    // activated before focus can be checked.
    main.show();
    main.activateWindow();
    QApplication::setActiveWindow(&main);
    RecordingViews views;
    views.host = &main;
    views.now = &RecordNow;
    std::vector<std::string> order;
    formHooks().elTextCommit = [&](HostForm& h, RecordRec& rec, int32_t, int ctl) {
        // Commits for other text controls are ignored, so order gets an entry for A's box alone.
        if (ctl != 0) return;
        order.push_back("commit");
        adSetData(rec, kShowA, static_cast<TextBox&>(h.SomeText[0]).Text());
    };
    frShowSheetEls(main, r, 0, -1);
    // Typed after the page was filled, because filling would overwrite it. The record still holds
    // "old" until the commit hook copies the text.
    main.SomeText[0].SetText("typed");
    // The focus starts on A, so finding it on C afterwards proves that the refusal moved it.
    main.SomeText[0].setFocus();
    r.changed = -1;
    // 0 is the answer of a refused save; the next test gets -1 from one that goes through.
    EXPECT_EQ(frSaveRecordNow(0, 0), 0);
    EXPECT_EQ(order, std::vector<std::string>{"commit"});
    EXPECT_EQ(adGetData(r, kShowA), "typed");
    ASSERT_FALSE(box.messages().empty());
    EXPECT_EQ(box.messages().back().text, "Cannot save: C must be filled in.");
    EXPECT_EQ(QApplication::focusWidget(), &main.SomeText[2]) << "the refused element's control";
}

// The form's confirm script runs after the pending text edits reached the
// record: the script sees what the user typed.
TEST_F(ShowRecordTest, TheConfirmScriptSeesPendingTextEdits) {
    // Registers itself on construction and withdraws in the destructor, so the service lasts
    // exactly as long as the local object. Copying is ruled out because a copy's destructor would
    // withdraw the service while the first object is still in use.
    class ConfirmActions final : public RecordActionsService {
    public:
        ConfirmActions() { setRecordActionsService(this); }
        ~ConfirmActions() override { setRecordActionsService(nullptr); }
        ConfirmActions(const ConfirmActions&) = delete;
        ConfirmActions& operator=(const ConfirmActions&) = delete;
        std::vector<std::string>* order = nullptr;
        std::string getVar(const VarFrame*, const std::string&, bool, bool) override { return {}; }
        std::vector<int32_t> resolveRecordSet(const std::string&, int32_t, const VarFrame*) override { return {}; }
        void runActionLine(const std::string& action, RecordRec& record, RecordHost*, VarFrame&, int32_t) override {
            // The entry holds both the moment the script ran and the value of A it found. order is
            // used unchecked, so it must be set before the save.
            order->push_back(action + " sees " + adGetData(record, kShowA));
        }
    };
    FakeMessageBox box;
    box.answerAllWithDefault();
    // onconfirm_use switches the script on, and onconfirm is the line that reaches runActionLine
    // as its action.
    ParSet(formAt(form).props, "onconfirm_use", "1");
    ParSet(formAt(form).props, "onconfirm", "confirm");
    TestHost main(HostKind::Main);
    place(main);
    RecordNow = record(2, {{kShowA, "old"}});
    RecordRec& r = RecordNow;
    RecordingViews views;
    views.host = &main;
    views.now = &RecordNow;
    std::vector<std::string> order;
    ConfirmActions actions;
    actions.order = &order;
    formHooks().elTextCommit = [&](HostForm& h, RecordRec& rec, int32_t, int ctl) {
        if (ctl != 0) return;
        order.push_back("commit");
        adSetData(rec, kShowA, static_cast<TextBox&>(h.SomeText[0]).Text());
    };
    frShowSheetEls(main, r, 0, -1);
    main.SomeText[0].SetText("typed");
    r.changed = -1;
    // Nothing is mandatory in this test, so the save succeeds.
    EXPECT_EQ(frSaveRecordNow(0, 0), -1);
    // In the opposite order the script's entry would come first and read "confirm sees old".
    EXPECT_EQ(order, (std::vector<std::string>{"commit", "confirm sees typed"}));
}

}  // namespace
}  // namespace kzmtest
