// The network window offscreen through its real widgets: the log rows as
// AddLine shapes them (one table), the newest on top, copying selected
// blocks, the clients list, the tabs of each network mode, the activity log
// and its clearing, the failed-mail buttons on their default hooks, and the
// window's hiding and unloading.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QTest>

#include <string>
#include <vector>

#include "core/dblog.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "net/netlog.h"
#include "net/netmails.h"
#include "net/netstate.h"
#include "net/window/netform.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "testpaths.h"
#include "fake_services.h"

namespace {

// Shared ground for the window tests. The window reads process-wide state (the log, the network
// state, the hook tables, Head.props, UserList and GroupList), so each test starts from a reset
// log and reset hooks and hands the three saved values back afterwards. No window is opened here:
// a test first fills whatever the window should find and then calls opened().
class NetFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The texts are loaded once per process, but the result is asserted for every test, so a
        // failed load stops each test body instead of leaving captions to fail one by one.
        static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
        ASSERT_TRUE(loaded);
        savedProps_ = Head.props;
        savedUsers_ = UserList;
        savedGroups_ = GroupList;
        netLogClear();
        netStateReset();
        netHooksReset();
        netMailHooksReset();
        // A fake clock that gives a different second on successive calls: 12:00:10 on the first,
        // 12:00:59 on the fiftieth, then 12:00:10 again. Starting at 10 keeps the seconds at two
        // digits. The lambda holds this fixture's pointer, so the hook must be reset before the
        // fixture goes.
        netWindowHooks().timeOfDay = [this] { return "12:00:" + std::to_string(10 + clock_++ % 50); };
        // Comes after the resets, so that none of them can undo what the install sets up.
        nwInstallNetForm();
    }
    void TearDown() override {
        // The window goes first, while the hooks, the log and the lists it works with are still in
        // place.
        nwUnloadNetForm();
        netUninstallLogSink();
        netLogSetListener({});
        netLogClear();
        netStateReset();
        netHooksReset();
        netMailHooksReset();
        netWindowHooksReset();
        Head.props = savedProps_;
        UserList = savedUsers_;
        GroupList = savedGroups_;
    }
    // Makes the window or shows the one already made, and lets Qt handle the pending events so
    // that visibility and cell rectangles can be checked. The reference is good until
    // nwUnloadNetForm; after that a test must call this again.
    NetForm& opened() {
        nwShowNetForm();
        NetForm* form = nwNetFormIfMade();
        EXPECT_NE(form, nullptr);
        QApplication::processEvents();
        return *form;
    }
    // Rows are given by number, where 1 is the newest line, not by the index that CellRect and
    // Selection use.
    static std::string cell(NetForm& f, int32_t row, int col) { return f.logList.Model().CellText(row, col); }
    static std::vector<std::string> tabKeys(const NetForm& f) {
        std::vector<std::string> keys;
        for (int i = 0; i < f.TabStrip1.TabCount(); ++i) keys.push_back(f.TabStrip1.TabKey(i));
        return keys;
    }
    // A click on the time cell of a row, with keyboard modifiers.
    static void clickRow(NetForm& f, int32_t row, Qt::KeyboardModifiers mods = {}) {
        // CellRect wants an index, so the row number is converted first.
        const int32_t index = f.logList.Model().RowIndexOfNumber(row);
        const QRect r = f.logList.CellRect(index, kNetColTime);
        ASSERT_FALSE(r.isEmpty()) << "row " << row << " not in view";
        // The rectangle is in the coordinates of the viewport, which is also the widget that takes
        // a scrolling view's mouse events.
        QTest::mouseClick(f.logList.viewport(), Qt::LeftButton, mods, r.center());
    }

    std::string savedProps_;
    decltype(UserList) savedUsers_;
    decltype(GroupList) savedGroups_;
    int clock_ = 0;
};

// One AddLine call and the row it should give. When added is false no row is expected, and the
// want fields and red are not looked at.
struct AddLineCase {
    const char* name;
    std::string desc;
    std::string type;
    bool added;
    std::string wantDesc;
    std::string wantType;
    bool red;
};

TEST_F(NetFormTest, AddLineShowsEachLineAsTheTableSays) {
    NetForm& f = opened();
    // Spaces alone add no row, yet a lone CR LF adds one with an empty description. Line ends
    // around a text are dropped, and the type is stored in lower case: "FTP error" becomes "ftp
    // error". Both error types are red in any case of letters, while a warning is not.
    const AddLineCase cases[] = {
        {"empty", "", "log", false, "", "", false},
        {"blanks only", "    ", "log", false, "", "", false},
        {"CR LF Connected CR LF", "\r\nConnected\r\n", "Net", true, "Connected", "net", false},
        {"only CR LF", "\r\n", "log", true, "", "log", false},
        {"Error", "disk full", "Error", true, "disk full", "error", true},
        {"error", "disk full", "error", true, "disk full", "error", true},
        {"FTP error", "no route", "FTP error", true, "no route", "ftp error", true},
        {"warning", "slow", "warning", true, "slow", "warning", false},
    };
    for (const AddLineCase& c : cases) {
        // Rows pile up from case to case, so the count is compared with the one just before the
        // call.
        const int32_t before = f.logList.Model().DataRows();
        f.AddLine(c.desc, c.type);
        QApplication::processEvents();
        const GridStore& m = f.logList.Model();
        ASSERT_EQ(m.DataRows(), before + (c.added ? 1 : 0)) << c.name;
        if (!c.added) continue;
        EXPECT_EQ(cell(f, 1, kNetColDesc), c.wantDesc) << c.name;
        EXPECT_EQ(cell(f, 1, kNetColType), c.wantType) << c.name;
        // rfind with position 0 is a test for the prefix; the seconds are left open because the
        // fake clock moves on with its calls.
        EXPECT_EQ(cell(f, 1, kNetColTime).rfind("12:00:", 0), 0u) << c.name;
        // Comparing the two truth values checks both directions: a red case must have 255 in all
        // its columns, and another case must not have it in any.
        for (int col = kNetColTime; col <= kNetColDesc; ++col)
            EXPECT_EQ(m.CellStyle(1, col).foreColor == 255, c.red) << c.name << " column " << col;
        // The new row is the selected one, in view.
        EXPECT_EQ(f.logList.Row(), 1) << c.name;
        ASSERT_EQ(m.Selection().size(), 1u) << c.name;
        // A selected block starts at a row index, hence the conversion from row number 1.
        EXPECT_EQ(m.Selection()[0].first, m.RowIndexOfNumber(1)) << c.name;
        EXPECT_FALSE(f.logList.CellRect(m.RowIndexOfNumber(1), kNetColDesc).isEmpty()) << c.name;
    }
}

TEST_F(NetFormTest, NewestLineOnTopAndTwoBlocksCopiedInBlockOrder) {
    // Lines written before the window exists are shown once it opens.
    for (int i = 1; i <= 4; ++i) txtDbLog("line " + std::to_string(i), "log");
    NetForm& f = opened();
    EXPECT_EQ(cell(f, 1, kNetColDesc), "line 4");
    EXPECT_EQ(f.logList.Row(), 1) << "the newest row is selected when the window opens";
    for (int i = 5; i <= 10; ++i) f.AddLine("line " + std::to_string(i), "log");
    QApplication::processEvents();
    ASSERT_EQ(f.logList.Model().DataRows(), 10);
    for (int row = 1; row <= 10; ++row) EXPECT_EQ(cell(f, row, kNetColDesc), "line " + std::to_string(11 - row));

    // Rows 1 to 2 as one block, row 5 as a second, as a user selects them.
    clickRow(f, 1);
    // Shift stretches the block from row 1 to row 2; Ctrl then starts another at row 5 without
    // dropping the first. Three rows are selected, but as two blocks.
    clickRow(f, 2, Qt::ShiftModifier);
    clickRow(f, 5, Qt::ControlModifier);
    ASSERT_EQ(f.logList.Model().Selection().size(), 2u);
    QTest::mouseClick(&f.CopyButt, Qt::LeftButton);
    const std::string copied = QGuiApplication::clipboard()->text().toStdString();
    const std::string want = ">" + cell(f, 1, kNetColTime) + " log line 10\r\n" + ">" + cell(f, 2, kNetColTime) +
                             " log line 9\r\n" + ">" + cell(f, 5, kNetColTime) + " log line 6\r\n";
    EXPECT_EQ(copied, want);
}

TEST_F(NetFormTest, ClientsListShowsEachEntryAndUnknownUsersAsQuestionMarks) {
    // The group has id 4 but sits at position 0, so "Sales" can be found only through the id that
    // the user's groupId names. The count is kept beside the items and must be set with them.
    GroupList.items.assign(1, GroupRec{});
    GroupList.items[0].id = 4;
    GroupList.items[0].name = "Sales";
    GroupList.count = 1;
    UserList.items.assign(1, UserRec{});
    UserList.items[0].login = "anna";
    UserList.items[0].groupId = 4;
    UserList.count = 1;
    NetClientEntry waiting;
    waiting.clientId = 7;
    waiting.connectTime = "09:00:01";
    NetClientEntry anna;
    anna.clientId = 9;
    anna.connectTime = "09:00:05";
    anna.lastMessage = "09:01:00";
    anna.messageCount = 3;
    anna.userIndex = 0;
    NetState.clients = {waiting, anna};

    NetForm& f = opened();
    ASSERT_EQ(f.CList.ItemCount(), 2);
    // A row's key is "clie" and the client id, so it stays the same when rows before it go;
    // Index() counts from 1.
    const ListItem w = f.CList.Item("clie7");
    ASSERT_TRUE(w);
    EXPECT_EQ(w.Index(), 1);
    EXPECT_EQ(w.Text(), "???");
    EXPECT_EQ(w.SubItem(1), "???");
    EXPECT_EQ(w.SubItem(2), "09:00:01");
    EXPECT_EQ(w.SubItem(3), "");
    EXPECT_EQ(w.SubItem(4), "0");
    EXPECT_EQ(w.SmallIcon(), "user");
    const ListItem a = f.CList.Item("clie9");
    ASSERT_TRUE(a);
    EXPECT_EQ(a.Text(), "anna");
    EXPECT_EQ(a.SubItem(1), "Sales");
    EXPECT_EQ(a.SubItem(4), "3");

    // The dispatcher's count of a message reaches the row; a client that
    // goes away leaves the list when the server asks for it again.
    netWindowHooks().clientRow(9, "09:02:00", 4);
    EXPECT_EQ(f.CList.Item("clie9").SubItem(3), "09:02:00");
    EXPECT_EQ(f.CList.Item("clie9").SubItem(4), "4");
    // The first entry is client 7. The list on screen follows once the hook below is called.
    NetState.clients.erase(NetState.clients.begin());
    netHooks().updateClientsList();
    EXPECT_EQ(f.CList.ItemCount(), 1);
    EXPECT_FALSE(f.CList.HasItem("clie7"));
    f.UpdateClientsList(true);  // leaves the list as it is
    EXPECT_EQ(f.CList.ItemCount(), 1);
}

TEST_F(NetFormTest, EveryCaptionComesFromItsText) {
    NetForm& f = opened();
    struct Caption {
        std::string shown;
        int16_t number;
        int16_t line;
    };
    const Caption captions[] = {
        {f.CopyButt.Caption(), 2121, 0},      {f.PWLab.Caption(), 1700, 0},
        {f.CancelButt.Caption(), 8, 0},       {f.HelpButt.Caption(), 5, 0},
        {f.ALogButt.Caption(), 6210, 0},      {f.ResendAllButt.Caption(), 1867, 0},
        {f.ResendButt.Caption(), 1867, 1},    {f.RemoveButt.Caption(), 1867, 2},
        {f.logList.Model().Column(kNetColTime).caption, 2124, 0},
        {f.logList.Model().Column(kNetColType).caption, 2124, 1},
        {f.logList.Model().Column(kNetColDesc).caption, 2124, 2},
        {f.CList.ColumnHeaderText(1), 1856, 0}, {f.CList.ColumnHeaderText(5), 1856, 4},
        {f.MailsList.ColumnHeaderText(1), 1865, 1},
    };
    for (const Caption& c : captions) {
        // Without this, a missing text would pass, as both sides of the comparison below could be
        // empty.
        EXPECT_FALSE(c.shown.empty()) << c.number << "/" << c.line;
        EXPECT_EQ(c.shown, txtGet(c.number, c.line)) << c.number << "/" << c.line;
    }
}

TEST_F(NetFormTest, TabsFollowTheModeAtLoadAndShowTheirPanels) {
    {
        // The block ends this reference's life before the unload further down destroys the window.
        NetForm& f = opened();
        EXPECT_EQ(tabKeys(f), (std::vector<std::string>{"log", "clist", "mails", "alog"}));
        EXPECT_EQ(f.TabStrip1.TabCaption(0), txtGet(2122, 0));
        EXPECT_EQ(f.TabStrip1.TabCaption(1), txtGet(1854, 1));
        EXPECT_EQ(f.TabStrip1.TabCaption(2), txtGet(1865, 0));
        EXPECT_EQ(f.TabStrip1.TabCaption(3), txtGet(6200, 0));
        EXPECT_EQ(f.windowTitle().toStdString(), txtGet(2120, 2));
        EXPECT_TRUE(f.LogFrame.isVisible());
        EXPECT_FALSE(f.ClientsFrame.isVisible());
        // A click on a tab shows its panel alone and refreshes the activity log.
        ParSet(Head.props, "alog", "a line\r\n");
        // Head.props was changed behind the window's back, so the new text can show only if
        // selecting the tab reads it again.
        f.TabStrip1.SetSelectedKey("alog");
        EXPECT_TRUE(f.ALogFrame.isVisible());
        EXPECT_FALSE(f.LogFrame.isVisible());
        EXPECT_EQ(f.ALogText.Text(), "a line\r\n");
        // The platform may lack the wanted font, so either the request for a fixed pitch or the
        // font really in use will do.
        EXPECT_TRUE(f.ALogText.font().fixedPitch() || QFontInfo(f.ALogText.font()).fixedPitch());
        f.TabStrip1.SetSelectedKey("clist");
        EXPECT_TRUE(f.ClientsFrame.isVisible());
        EXPECT_FALSE(f.ALogFrame.isVisible());
        // Built once: a later mode does not change them.
        netHooks().netMode = [] { return kNetClient; };
        nwShowNetForm();
        EXPECT_EQ(tabKeys(f), (std::vector<std::string>{"log", "clist", "mails", "alog"}));
    }
    // A window first made in client mode has the log and mails tabs only.
    nwUnloadNetForm();
    EXPECT_EQ(nwNetFormIfMade(), nullptr);
    // The netMode hook set above still answers kNetClient, and this new window is built under it.
    NetForm& client = opened();
    EXPECT_EQ(tabKeys(client), (std::vector<std::string>{"log", "mails"}));
}

TEST_F(NetFormTest, OnlyYesClearsTheActivityLog) {
    NetForm& f = opened();
    f.TabStrip1.SetSelectedKey("alog");
    const std::string question = txtGet(6210, 1);
    for (int answer : {vbNo, vbCancel}) {
        ParSet(Head.props, "alog", "01.01.2026 10:00 \tanna \tlogged in\r\n");
        // The tab is already selected, so the text on screen has to be refreshed by hand after the
        // property is set.
        netHooks().logTextRefresh();
        kzmtest::FakeMessageBox box;
        // The answer is queued before the click, because the question is asked while the click is
        // being handled. verifyAllConsumed then proves that it was asked; otherwise a button that
        // did nothing would pass as well.
        box.expect(question, answer);
        QTest::mouseClick(&f.ALogButt, Qt::LeftButton);
        box.verifyAllConsumed();
        EXPECT_EQ(ParGet(Head.props, "alog"), "01.01.2026 10:00 \tanna \tlogged in\r\n") << "answer " << answer;
        EXPECT_EQ(f.ALogText.Text(), "01.01.2026 10:00 \tanna \tlogged in\r\n");
    }
    // The text from the last refused round is still there, so a yes has something to clear.
    kzmtest::FakeMessageBox box;
    box.expect(question, vbYes);
    QTest::mouseClick(&f.ALogButt, Qt::LeftButton);
    box.verifyAllConsumed();
    EXPECT_EQ(ParGet(Head.props, "alog"), "");
    EXPECT_EQ(f.ALogText.Text(), "");
}

TEST_F(NetFormTest, MailButtonsFollowTheFailedMails) {
    NetForm& f = opened();
    EXPECT_EQ(f.MailsList.ItemCount(), 0);
    EXPECT_EQ(f.MailsList.ColumnHeaderCount(), 6);
    EXPECT_EQ(f.MailsList.ColumnHeaderText(6), txtGet(1865, 6));
    // With the mail hooks at their defaults the three buttons are disabled and their tooltip gives
    // text 6710; once there are rows, the tooltip is empty.
    for (CommandButton* b : {&f.ResendButt, &f.ResendAllButt, &f.RemoveButt}) {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(b->toolTip().toStdString(), txtGet(6710, 0));
    }
    EXPECT_FALSE(f.PWFrame.isVisible());

    // A row is a key and six values, one for each column. The first value is the item's own text,
    // so "Hi", the fourth, is SubItem(3).
    std::vector<NetMailRow> queue{{"mail1", {"smtp.example", "01.01.2026 10:00", "a@example", "Hello", "0", "refused"}},
                                  {"mail2", {"smtp.example", "01.01.2026 10:01", "b@example", "Hi", "1", "refused"}}};
    std::vector<std::string> removed;
    bool allSent = false;
    netMailHooks().rows = [&queue] { return queue; };
    netMailHooks().remove = [&](const std::vector<std::string>& keys) {
        removed = keys;
        // Takes out the row of the first key, which is enough for the single selection below; keys
        // must not be empty.
        std::erase_if(queue, [&keys](const NetMailRow& r) { return r.key == keys.front(); });
    };
    netMailHooks().resend = [&](bool all, const std::vector<std::string>&) {
        allSent = all;
        queue.clear();
    };
    // The hooks were replaced after the window had opened, so it has to be told to read the rows
    // again.
    f.UpdateMails();
    ASSERT_EQ(f.MailsList.ItemCount(), 2);
    EXPECT_EQ(f.MailsList.Item("mail2").SubItem(3), "Hi");
    EXPECT_TRUE(f.RemoveButt.isEnabled());
    EXPECT_TRUE(f.RemoveButt.toolTip().isEmpty());
    f.MailsList.SetSelectedItem(f.MailsList.Item("mail1"));
    f.RemoveButt.Press();
    EXPECT_EQ(removed, std::vector<std::string>{"mail1"});
    // The list drops to one without another UpdateMails here: the button itself reads the rows
    // again after the hook has run.
    EXPECT_EQ(f.MailsList.ItemCount(), 1);
    f.ResendAllButt.Press();
    // The flag tells this button's call from one for chosen mails, which would pass false.
    EXPECT_TRUE(allSent);
    EXPECT_EQ(f.MailsList.ItemCount(), 0);
    EXPECT_FALSE(f.ResendButt.isEnabled());
}

TEST_F(NetFormTest, CancelAndTheUsersCloseHideTheProgramsUnloadEnds) {
    NetForm& f = opened();
    f.AddLine("kept", "log");
    QTest::mouseClick(&f.CancelButt, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    nwShowNetForm();
    EXPECT_EQ(nwNetFormIfMade(), &f);
    ASSERT_TRUE(f.isVisible());
    // The window frame's close button: hidden, not ended.
    EXPECT_FALSE(f.close());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(nwNetFormIfMade(), &f);
    // The program's unload ends it; the rows stay in the log list.
    nwUnloadNetForm();
    EXPECT_EQ(nwNetFormIfMade(), nullptr);
    // f is gone with the unload, so the check goes through a newly made window, which fills its
    // rows from the log.
    NetForm& again = opened();
    EXPECT_EQ(cell(again, 1, kNetColDesc), "kept");
}

}  // namespace
