// The tool bar page: the 128-item limit, where added items land and how
// they are captioned, the "MyMenu" entry taken back when its entry cannot be
// added, which fields each kind of item shows, the hot-key capture, and the
// last item kept.
#include <gtest/gtest.h>

#include <QTest>

#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dbadmin_fixture.h"
#include "dialogs/targets.h"
#include "persist/model.h"
#include "ui/keys.h"
#include "ui/timers.h"
#include "views/names.h"
#include "views/viewstate.h"

namespace kzmtest {
namespace {

class DbToolbarTest : public DbAdminTest {
protected:
    void SetUp() override {
        DbAdminTest::SetUp();
        savedKeys_ = KeyNameTable;
        KeyNameTable.fill(std::string());
        KeyNameTable[116] = "F5";
        KeyNameTable[65] = "A";
        // The action editor answers with an edited action unless told to
        // cancel.
        dialogTargets().editActionScript = [this](const std::string&, const std::string&) {
            ++actionEdits_;
            return cancelAction_ ? std::string("1") : std::string();
        };
    }
    void TearDown() override {
        KeyNameTable = savedKeys_;
        DbAdminTest::TearDown();
    }
    // A main tool bar of n plain buttons "B0".."Bn-1".
    static void fillBar(int n, int16_t slot = 0) {
        ToolbarRec& bar = UserToolbars[static_cast<size_t>(slot)];
        bar = ToolbarRec{};
        bar.count = static_cast<int16_t>(n);
        for (int i = 0; i < n; ++i) bar.buttons[static_cast<size_t>(i)].caption = "B" + std::to_string(i);
    }
    void select(int index) {
        ListItem item = window_->ubbList.ItemAt(index + 1);
        window_->ubbList.SetSelectedItem(item);
        emit window_->ubbList.ItemClick(item);
    }
    void addEntry(const char* entry) {
        ASSERT_TRUE(window_->ubButt0.ChooseItem(entry));
        uiTimersAdvance(20);  // the entry runs after the menu has closed
    }
    static std::vector<std::string> captions(int16_t slot = 0) {
        std::vector<std::string> out;
        const ToolbarRec& bar = UserToolbars[static_cast<size_t>(slot)];
        for (int i = 0; i < bar.count; ++i) out.push_back(bar.buttons[static_cast<size_t>(i)].caption);
        return out;
    }
    std::array<std::string, 257> savedKeys_{};
    bool cancelAction_ = false;
    int actionEdits_ = 0;
};

TEST_F(DbToolbarTest, ANewButtonLandsAfterTheSelectedItem) {
    fillBar(3);
    DBProps& w = open("3", 0, 0);
    EXPECT_EQ(w.ButtonNow, 0);
    addEntry("1");
    EXPECT_EQ(actionEdits_, 1);
    EXPECT_EQ(captions(), (std::vector<std::string>{"B0", "Button 3", "B1", "B2"}));
    EXPECT_EQ(w.ButtonNow, 1);
    EXPECT_EQ(w.ubbCapText.Text(), "Button 3");
    EXPECT_EQ(UserToolbars[0].buttons[1].options, "");
    // The menu entry waits for the timer: nothing happens inside the menu.
    ASSERT_TRUE(w.ubButt0.ChooseItem("2"));
    EXPECT_EQ(UserToolbars[0].count, 4);
    uiTimersAdvance(20);
    EXPECT_EQ(UserToolbars[0].count, 5);
    EXPECT_EQ(UserToolbars[0].buttons[2].kind, kToolbarSeparator);
}

TEST_F(DbToolbarTest, AddingStopsAt128Items) {
    fillBar(128);
    DBProps& w = open("3", 0, 5);
    EXPECT_EQ(w.ButtonNow, 5);
    messages_->expect(glMsgArg(txtGet(540, 3), 128), vbOK);
    addEntry("5");
    EXPECT_EQ(UserToolbars[0].count, 128);
}

TEST_F(DbToolbarTest, AMenuThatCannotTakeItsEntryIsTakenBack) {
    fillBar(127);
    DBProps& w = open("3", 0, 0);
    messages_->expect(glMsgArg(txtGet(540, 3), 128), vbOK);
    addEntry("3");
    EXPECT_EQ(UserToolbars[0].count, 127);
    EXPECT_EQ(captions()[1], "B1");
    EXPECT_EQ(actionEdits_, 0);
    (void)w;
}

TEST_F(DbToolbarTest, AMenuIsAButtonWithItsFirstEntry) {
    fillBar(2);
    open("3", 0, 0);
    addEntry("3");
    EXPECT_EQ(captions(), (std::vector<std::string>{"B0", "MyMenu", "SubMenu Item", "B1"}));
    EXPECT_EQ(UserToolbars[0].buttons[1].kind, kToolbarPlain);
    EXPECT_EQ(UserToolbars[0].buttons[2].kind, kToolbarMenu);
    // Cancelling the action editor adds nothing, and takes the menu back.
    cancelAction_ = true;
    addEntry("3");
    EXPECT_EQ(UserToolbars[0].count, 4);
    addEntry("1");
    EXPECT_EQ(UserToolbars[0].count, 4);
}

TEST_F(DbToolbarTest, ACopyKeepsTheHotKey) {
    fillBar(2);
    UserToolbars[0].buttons[1].hotKey = 116;
    open("3", 0, 1);
    addEntry("5");
    ASSERT_EQ(UserToolbars[0].count, 3);
    EXPECT_EQ(UserToolbars[0].buttons[2].hotKey, 116);
    EXPECT_EQ(UserToolbars[0].buttons[2].caption, "B1");
}

TEST_F(DbToolbarTest, EachKindShowsItsOwnFields) {
    fillBar(4);
    ToolbarRec& bar = UserToolbars[0];
    bar.buttons[1].kind = kToolbarMenu;  // B0 becomes a menu button
    bar.buttons[1].hotKey = 65;
    bar.buttons[0].hotKey = 116;
    bar.buttons[0].action = "kept";
    bar.buttons[2].kind = kToolbarSeparator;
    bar.buttons[2].hotKey = 65;
    DBProps& w = open("3", 0, 0);
    struct Case {
        int index;
        bool caption, tip, icon, hotKey, action;
    };
    const Case cases[] = {
        {0, true, true, true, false, false},    // a button followed by a menu entry
        {1, true, false, false, true, true},    // a menu entry
        {2, false, false, false, false, false}, // a separator
        {3, true, true, true, true, true},      // a plain button
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        select(c.index);
        EXPECT_EQ(!w.ubbCapText.isHidden(), c.caption);
        EXPECT_EQ(!w.ubbLabel1.isHidden(), c.caption);
        EXPECT_EQ(!w.ubbPopUpText.isHidden(), c.tip);
        EXPECT_EQ(!w.ubIcoPic.isHidden(), c.icon);
        EXPECT_EQ(!w.ubbHotKeyText.isHidden(), c.hotKey);
        EXPECT_EQ(!w.ubbLabel4.isHidden(), c.hotKey);
        EXPECT_EQ(!w.ubbActButt.isHidden(), c.action);
        EXPECT_FALSE(w.ubbTypeCombo.isHidden());
        EXPECT_FALSE(w.ubbGrCheck.isHidden());
    }
    select(2);
    EXPECT_EQ(w.ubbList.SelectedItem().Text(), "-----------");
    // What is hidden stays stored.
    EXPECT_EQ(bar.buttons[0].hotKey, 116);
    EXPECT_EQ(bar.buttons[0].action, "kept");
    EXPECT_EQ(bar.buttons[2].caption, "B2");
    EXPECT_EQ(bar.buttons[2].hotKey, 65);
}

TEST_F(DbToolbarTest, TheHotKeyIsCapturedFromTheBoxsKeys) {
    fillBar(2);
    Head.toolbar = UserToolbars[0];
    DBProps& w = open("3", 0, 1);
    QTest::keyClick(&w.ubbHotKeyText, Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(UserToolbars[0].buttons[1].hotKey, 2420);
    EXPECT_EQ(w.ubbHotKeyText.Text(), cmdHotkeyText(2420));
    EXPECT_EQ(w.ubbHotKeyText.Text(), "Shift+Ctrl+F5");
    // Only keys the key-name table names complete a code.
    QTest::keyClick(&w.ubbHotKeyText, Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyClick(&w.ubbHotKeyText, Qt::Key_B);
    EXPECT_EQ(UserToolbars[0].buttons[1].hotKey, 2420);
    // Backspace and Escape clear it.
    for (Qt::Key clear : {Qt::Key_Backspace, Qt::Key_Escape}) {
        UserToolbars[0].buttons[1].hotKey = 65;
        w.ubbHotKeyText.SetText("A");
        QTest::keyClick(&w.ubbHotKeyText, clear);
        EXPECT_EQ(UserToolbars[0].buttons[1].hotKey, 0);
        EXPECT_EQ(w.ubbHotKeyText.Text(), "");
        EXPECT_FALSE(w.isHidden());  // Escape did not close the window
    }
}

TEST_F(DbToolbarTest, AHotKeyOfTheMainToolBarIsRefused) {
    fillBar(3);
    UserToolbars[0].buttons[2].hotKey = 65;
    Head.toolbar = UserToolbars[0];
    // Editing a folder's tool bar still compares with the main tool bar.
    fillBar(2, 1);
    DBProps& w = open("3", 1, 0);
    messages_->expect(glMsgArg(txtGet(1410, 1), 3) + "\r\nB2", vbOK);
    QTest::keyClick(&w.ubbHotKeyText, Qt::Key_A);
    EXPECT_EQ(UserToolbars[1].buttons[0].hotKey, 0);
    EXPECT_EQ(w.ubbHotKeyText.Text(), "");
    // The item's own place in the main bar is skipped.
    window_.reset();
    DBProps& w2 = open("3", 0, 2);
    QTest::keyClick(&w2.ubbHotKeyText, Qt::Key_A);
    EXPECT_EQ(UserToolbars[0].buttons[2].hotKey, 65);
}

TEST_F(DbToolbarTest, TheLastItemCannotBeDeleted) {
    fillBar(2);
    DBProps& w = open("3", 0, 1);
    w.ubButt1.Press();
    EXPECT_EQ(captions(), (std::vector<std::string>{"B0"}));
    EXPECT_EQ(w.ButtonNow, 0);
    messages_->expect(txtGet(1410, 0), vbOK);
    w.ubButt1.Press();
    EXPECT_EQ(UserToolbars[0].count, 1);
    // An item added after that starts with empty options.
    UserToolbars[0].buttons[0].options = "\x07only_for_groups\x071";
    addEntry("1");
    EXPECT_EQ(UserToolbars[0].buttons[1].options, "");
}

TEST_F(DbToolbarTest, UpAndDownMoveTheSelectedItem) {
    fillBar(3);
    DBProps& w = open("3", 0, 0);
    EXPECT_FALSE(w.ubUp.isEnabled());
    w.ubDown.Press();
    EXPECT_EQ(captions(), (std::vector<std::string>{"B1", "B0", "B2"}));
    EXPECT_EQ(w.ButtonNow, 1);
    w.ubDown.Press();
    EXPECT_EQ(w.ButtonNow, 2);
    EXPECT_FALSE(w.ubDown.isEnabled());
    EXPECT_EQ(captions(), (std::vector<std::string>{"B1", "B2", "B0"}));
    w.ubUp.Press();
    EXPECT_EQ(captions(), (std::vector<std::string>{"B1", "B0", "B2"}));
    EXPECT_EQ(w.ButtonNow, 1);
}

TEST_F(DbToolbarTest, CaptionAndGroupsAreStoredAtOnce) {
    fillBar(2);
    DBProps& w = open("3", 0, 0);
    w.ubbCapText.SetText("Print");
    EXPECT_EQ(UserToolbars[0].buttons[0].caption, "Print");
    EXPECT_EQ(w.ubbList.SelectedItem().Text(), "Print");
    w.ubbPopUpText.SetText("Prints the list");
    EXPECT_EQ(UserToolbars[0].buttons[0].tip, "Prints the list");
    EXPECT_FALSE(w.ubbGrButt.isEnabled());
    w.ubbGrCheck.SetValue(1);
    EXPECT_EQ(ParGet(UserToolbars[0].buttons[0].options, "only_for_groups"), "1");
    EXPECT_TRUE(w.ubbGrButt.isEnabled());
    w.ubbTypeCombo.SetListIndex(kToolbarSeparator);
    EXPECT_EQ(UserToolbars[0].buttons[0].kind, kToolbarSeparator);
    EXPECT_TRUE(w.ubbCapText.isHidden());
}

}  // namespace
}  // namespace kzmtest
