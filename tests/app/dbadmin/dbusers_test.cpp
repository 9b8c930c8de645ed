// The users and groups pages: adding while a group or a user is shown, ids
// from absent keys, names repaired and kept apart without letter case, the
// delete refusals, the locks of the first user and group, abilities kept
// when hidden, and passwords stored only as hashes.
#include <gtest/gtest.h>

#include <QTest>

#include "core/codec.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dbadmin_fixture.h"
#include "persist/access.h"
#include "persist/model.h"
#include "persist/userpass.h"

namespace kzmtest {
namespace {

// Drives the window returned by open() the way a user would, through tree clicks, menu choices and
// button presses, then checks both the controls and the global tables UserList, GroupList and
// Head. The tests and the window share these globals, so starting values are put in place before
// open(). Node keys are "user" or "grou" plus a record's id, while user() and group() take a
// zero-based table position: "user2" is user(1) at the start. Expected messages and typed answers
// are queued before the action that uses them up.
class DbUsersTest : public DbAdminTest {
protected:
    // Needs open() first, since it works on window_. The selection is set and the click signal is
    // then emitted by hand, so the page reacts as to a real click. A failed ASSERT_TRUE leaves
    // only this helper; the calling test carries on.
    void clickNode(const std::string& key) {
        ASSERT_TRUE(window_->ugList.HasNode(key)) << key;
        TreeNode node = window_->ugList.Node(key);
        window_->ugList.SetSelectedItem(node);
        emit window_->ugList.NodeClick(node);
    }
    // Refers to the live row, so every call sees the current state. After a deletion the same
    // position can hold another record, so call it again instead of keeping the reference.
    const UserRec& user(int i) const { return UserList.items[static_cast<size_t>(i)]; }
    const GroupRec& group(int i) const { return GroupList.items[static_cast<size_t>(i)]; }
};

// The starting tables hold two groups and two users: Admin (id 1) in group 1 and Anna (id 2) in
// group 2. The counts and positions in the other tests build on this.
TEST_F(DbUsersTest, TheTreeListsGroupsWithTheirUsers) {
    DBProps& w = open("1");
    ASSERT_TRUE(w.ugList.HasNode("grou2"));
    ASSERT_TRUE(w.ugList.HasNode("user2"));
    EXPECT_EQ(w.ugList.Node("user2").Parent().Key(), "grou2");
    EXPECT_EQ(w.ugList.Node("user2").Text(), "Anna");
    EXPECT_EQ(w.ugList.Node("user2").Image(), "fmuser");
    EXPECT_EQ(w.ugList.Node("grou1").Image(), "fmgroup");
}

TEST_F(DbUsersTest, AUserAddedJoinsTheGroupShown) {
    DBProps& w = open("1");
    // A group shown: the new user joins it.
    clickNode("grou2");
    w.uButt0.ChooseItem("user");
    // Fatal on purpose: user(2) below exists only if the row was added.
    ASSERT_EQ(UserList.count, 3);
    EXPECT_EQ(user(2).id, 3);
    EXPECT_EQ(user(2).login, "Noname3");
    EXPECT_EQ(user(2).groupId, 2);
    EXPECT_EQ(user(2).active, 1);
    // The key holds the next id to hand out: the new user took 3 and left 4 behind.
    EXPECT_EQ(ParGet(Head.props, "fmuserlastid"), "4");
    EXPECT_EQ(w.ugList.SelectedItem().Key(), "user3");
    EXPECT_FALSE(w.uPic.isHidden());
    // A user shown: the new user joins that user's group.
    clickNode("user1");
    w.uButt0.ChooseItem("user");
    ASSERT_EQ(UserList.count, 4);
    EXPECT_EQ(user(3).groupId, 1);
    // groupIndex is the position in GroupList and groupId the stored id, so group id 1 gives index
    // 0.
    EXPECT_EQ(user(3).groupIndex, 0);
}

TEST_F(DbUsersTest, IdsComeFromTheHeadsKeysAbsentGivingZero) {
    Head.props.clear();
    // One unrelated key remains, so the props are not empty and only the id counters are absent. A
    // missing counter reads as 0: the user gets id 0 and the login "Noname0", and 1 is written
    // back.
    ParSet(Head.props, "rbackup_time", "60");
    DBProps& w = open("1");
    w.uButt0.ChooseItem("user");
    EXPECT_EQ(user(2).id, 0);
    EXPECT_EQ(user(2).login, "Noname0");
    EXPECT_EQ(ParGet(Head.props, "fmuserlastid"), "1");
    w.uButt0.ChooseItem("grou");
    ASSERT_EQ(GroupList.count, 3);
    EXPECT_EQ(group(2).id, 0);
    EXPECT_EQ(group(2).name, "New Group 0");
    EXPECT_EQ(ParGet(Head.props, "fmgrouplastid"), "1");
}

TEST_F(DbUsersTest, ANewGroupHasLevelTwoAndEveryAbility) {
    DBProps& w = open("1");
    w.uButt0.ChooseItem("grou");
    ASSERT_EQ(GroupList.count, 3);
    const GroupRec& g = group(2);
    EXPECT_EQ(g.id, 3);
    EXPECT_EQ(g.name, "New Group 3");
    EXPECT_EQ(g.access, kAccessChange);
    // Both ends count, giving 101 flags from ability0 to ability100.
    for (int n = 0; n <= 100; ++n) EXPECT_EQ(ParGet(g.props, "ability" + std::to_string(n)), "1") << n;
    EXPECT_EQ(ParGet(g.props, "owner"), "");
    EXPECT_EQ(ParGet(g.props, "block_root"), "");
    EXPECT_EQ(w.ugList.SelectedItem().Key(), "grou3");
    EXPECT_EQ(w.gNameText.Text(), "New Group 3");
}

TEST_F(DbUsersTest, NamesAreRepairedAndKeptApartWithoutLetterCase) {
    DBProps& w = open("1");
    clickNode("user1");
    // Forbidden characters become "_" (with the notice).
    messages_->expect("Ad_m_in", vbOK);
    // The message must be queued beforehand because the repair happens while the text is being
    // set. The semicolon and the comma each turn into one underscore.
    w.uLogText.SetText("Ad;m,in");
    EXPECT_EQ(user(0).login, "Ad_m_in");
    EXPECT_EQ(w.ugList.Node("user1").Text(), "Ad_m_in");
    EXPECT_EQ(w.uLogText.Text(), "Ad;m,in");  // the box keeps what was typed
    messages_->expect("x______", vbOK);
    // The x stays and the six characters after it are replaced one for one, giving x and six
    // underscores.
    w.uLogText.SetText("x[]^#$%");
    EXPECT_EQ(user(0).login, "x______");
    // Blanks only: the user keeps the name, and the box shows it once left.
    w.uLogText.SetText("   ");
    EXPECT_EQ(user(0).login, "x______");
    // Setting the text does not end the editing, so the signal is emitted by hand to make the box
    // show the stored name.
    emit w.uLogText.editingFinished();
    EXPECT_EQ(w.uLogText.Text(), "x______");
    // Another user's login in other letter case: the first free name,
    // without a word, shown in the box once it is left.
    w.uLogText.SetText("anna");
    // "anna" clashes with user 2's "Anna", so " 2" is appended. No message is queued for this.
    EXPECT_EQ(user(0).login, "anna 2");
    emit w.uLogText.editingFinished();
    EXPECT_EQ(w.uLogText.Text(), "anna 2");
    // The same for group names.
    clickNode("grou2");
    w.gNameText.SetText("administrators");
    EXPECT_EQ(group(1).name, "administrators 2");
    emit w.gNameText.editingFinished();
    EXPECT_EQ(w.gNameText.Text(), "administrators 2");
}

TEST_F(DbUsersTest, DeletionsAreRefusedWhereTheyWouldBreakTheTables) {
    struct Case {
        const char* node;
        // A position in UserList, not an id: 1 means Anna.
        int signedInUser;  // -1 nobody
        const char* message;
        int answer;
        int usersAfter;
        int groupsAfter;
    };
    // These strings stay in named locals because the cases below keep only their c_str() pointers,
    // which must remain valid through the loop.
    const std::string firstUser = glMsgArg(txtGet(2454, 0), "Admin");
    const std::string annaSignedIn = glMsgArg(txtGet(2454, 0), "Anna");
    const std::string firstGroup = glMsgArg(txtGet(2454, 1), "Administrators");
    const std::string hasUsers = txtGet(2454, 3);
    const std::string askAnna = glMsgArg(txtGet(2454, 2), "Anna");
    const Case cases[] = {
        {"user1", -1, firstUser.c_str(), vbOK, 2, 2},
        {"user2", 1, annaSignedIn.c_str(), vbOK, 2, 2},
        {"grou1", -1, firstGroup.c_str(), vbOK, 2, 2},
        {"grou2", -1, hasUsers.c_str(), vbOK, 2, 2},
        {"user2", -1, askAnna.c_str(), vbNo, 2, 2},
        {"user2", -1, askAnna.c_str(), vbCancel, 2, 2},
        {"user2", -1, askAnna.c_str(), vbYes, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " " + c.message);
        // The old window goes before the tables are rebuilt, so it never stands over replaced
        // rows. Each case then starts from two users and two groups.
        window_.reset();
        buildTables();
        CurrentUserIndex = c.signedInUser;
        // Must follow buildTables(), as the group position is read from the fresh user row.
        CurrentGroupIndex = c.signedInUser < 0 ? -1 : user(c.signedInUser).groupIndex;
        DBProps& w = open("1");
        clickNode(c.node);
        messages_->expect(c.message, c.answer);
        w.uButt1.Press();
        EXPECT_EQ(UserList.count, c.usersAfter);
        EXPECT_EQ(GroupList.count, c.groupsAfter);
        // Only the last case, answered vbYes, brings the users down to 1, and there the node must
        // be gone. In all the others, vbNo and vbCancel included, it stays.
        EXPECT_EQ(w.ugList.HasNode(c.node), c.usersAfter == 2);
        // Checked inside the loop so that a message that never came is reported under its own
        // case.
        messages_->verifyAllConsumed();
    }
}

TEST_F(DbUsersTest, TheLastUserOfAGroupThenTheGroupAreDeleted) {
    DBProps& w = open("1");
    w.uButt0.ChooseItem("grou");  // New Group 3 (id 3) at index 2
    w.uButt0.ChooseItem("grou");  // New Group 4 (id 4) at index 3
    clickNode("grou3");
    w.uButt0.ChooseItem("user");  // Noname3 in group 3, index 2
    clickNode("grou4");
    w.uButt0.ChooseItem("user");  // Noname4 in group 4, index 3
    ASSERT_EQ(user(2).groupId, 3);
    ASSERT_EQ(user(3).groupId, 4);
    // Noname4 is signed in: rows before it go, and it stays the one signed in.
    CurrentUserIndex = 3;
    CurrentGroupIndex = 3;
    neLoadGroupAbilities();
    clickNode("grou3");
    messages_->expect(txtGet(2454, 3), vbOK);
    // Refused because Noname3 is still in the group; the same press succeeds further down, once
    // that user is deleted.
    w.uButt1.Press();
    clickNode("user3");
    messages_->expect("Noname3", vbYes);
    w.uButt1.Press();
    clickNode("grou3");
    messages_->expect("New Group 3", vbYes);
    w.uButt1.Press();
    EXPECT_EQ(GroupList.count, 3);
    EXPECT_EQ(UserList.count, 3);
    EXPECT_FALSE(w.ugList.HasNode("grou3"));
    EXPECT_FALSE(w.ugList.HasNode("user3"));
    // Removing position 2 moved Noname4 from 3 to 2, and the signed-in index has to follow or it
    // would point past the end.
    EXPECT_EQ(CurrentUserIndex, 2);
    EXPECT_EQ(user(2).login, "Noname4");
    EXPECT_EQ(CurrentGroupIndex, 2);
    EXPECT_EQ(group(2).id, 4);
    // The group with id 4 also moved from position 3 to 2. Its id is unchanged, but every stored
    // position, here and in CurrentGroupIndex, must be lowered.
    EXPECT_EQ(user(2).groupIndex, 2);
    EXPECT_EQ(w.ugList.SelectedItem().Key(), "grou1");
    // The signed-in user is not deleted.
    clickNode("user4");
    messages_->expect(glMsgArg(txtGet(2454, 0), "Noname4"), vbOK);
    w.uButt1.Press();
    EXPECT_EQ(UserList.count, 3);
}

TEST_F(DbUsersTest, TheFirstUserAndTheFirstGroupAreLocked) {
    DBProps& w = open("1");
    clickNode("user1");
    EXPECT_TRUE(w.uLogText.isEnabled());
    EXPECT_TRUE(w.uButt2.isEnabled());
    // The first user can be renamed and given a new password, but not moved to another group or
    // deactivated.
    EXPECT_FALSE(w.uGroupCombo.isEnabled());
    EXPECT_FALSE(w.uActiveCheck.isEnabled());
    clickNode("user2");
    EXPECT_TRUE(w.uGroupCombo.isEnabled());
    EXPECT_TRUE(w.uActiveCheck.isEnabled());
    clickNode("grou1");
    EXPECT_FALSE(w.gNameText.isEnabled());
    EXPECT_FALSE(w.gAccessCombo.isEnabled());
    EXPECT_FALSE(w.gOwnerCheck.isEnabled());
    EXPECT_TRUE(w.gDescText.isEnabled());
    // isHidden() reads the widget's own flag, so the result does not depend on whether its parents
    // are on screen.
    EXPECT_TRUE(w.gBlockRootCheck.isHidden());
    EXPECT_FALSE(w.gLab2.isHidden());
    w.gDescText.SetText("The system group");
    EXPECT_EQ(group(0).description, "The system group");
    clickNode("grou2");
    EXPECT_TRUE(w.gNameText.isEnabled());
    EXPECT_FALSE(w.gBlockRootCheck.isHidden());
    EXPECT_TRUE(w.gLab2.isHidden());
}

TEST_F(DbUsersTest, GroupAndUserFieldsAreStoredAtOnce) {
    DBProps& w = open("1");
    clickNode("grou2");
    w.gAccessCombo.SetListIndex(1);
    w.gOwnerCheck.SetValue(1);
    w.gBlockRootCheck.SetValue(1);
    EXPECT_EQ(group(1).access, 1);
    EXPECT_EQ(ParGet(group(1).props, "owner"), "1");
    EXPECT_EQ(ParGet(group(1).props, "block_root"), "1");
    clickNode("user2");
    w.uActiveCheck.SetValue(0);
    w.uDescText.SetText("Front desk");
    // The list index is a group position: 0 selects the group with id 1. The node moves under
    // "grou1" and stays selected.
    w.uGroupCombo.SetListIndex(0);
    EXPECT_EQ(user(1).active, 0);
    EXPECT_EQ(user(1).comments, "Front desk");
    EXPECT_EQ(user(1).groupId, 1);
    EXPECT_EQ(user(1).groupIndex, 0);
    EXPECT_EQ(w.ugList.Node("user2").Parent().Key(), "grou1");
    EXPECT_EQ(w.ugList.SelectedItem().Key(), "user2");
}

TEST_F(DbUsersTest, HiddenAbilitiesAreKeptWhenTheOthersAreToggled) {
    GroupList.items[1].props.clear();
    for (int n = 0; n <= 100; ++n) ParSet(GroupList.items[1].props, "ability" + std::to_string(n), "1");
    // These four start at "0" and all the rest at "1", so a save that set every flag alike to "1"
    // would show up in the final check.
    for (int n : {40, 41, 49, 50}) ParSet(GroupList.items[1].props, "ability" + std::to_string(n), "0");
    DBProps& w = open("1");
    w.TabStrip1.SetSelectedKey("group");
    w.GroupCombo.SetListIndex(1);  // as the user chooses it
    EXPECT_EQ(w.GroupNow, 1);
    const GridStore& m = w.FeaturesList.Model();
    for (int category = 0; category < w.AbilitiesList.ListCount(); ++category) {
        w.AbilitiesList.SetListIndex(category);
        for (int32_t r = 1; r <= m.DataRows(); ++r) {
            // The row number is not the ability number; that comes from the row's "key" column.
            const int n = std::stoi(m.CellText(r, m.ColumnNumber("key")));
            if (n == 40 || n == 41 || n == 49 || n == 50) {
                EXPECT_TRUE(m.RowHidden(r)) << n;
            }
            if (m.RowHidden(r)) continue;
            // Toggle this visible row off with Space, as the user does.
            ASSERT_TRUE(w.FeaturesList.SetRow(r));
            // Space goes to the grid's current row, hence the SetRow before it. Each visible flag
            // starts at "1", so one key press must store "0".
            QTest::keyClick(&w.FeaturesList, Qt::Key_Space);
            EXPECT_EQ(ParGet(group(1).props, "ability" + std::to_string(n)), "0") << n;
        }
    }
    // Read again after every category has been toggled, since any one of those saves could have
    // overwritten them.
    for (int n : {40, 41, 49, 50}) EXPECT_EQ(ParGet(group(1).props, "ability" + std::to_string(n)), "0") << n;
    // The first group's flags were not touched.
    EXPECT_EQ(ParGet(group(0).props, "ability30"), "1");
}

TEST_F(DbUsersTest, APasswordIsStoredAsAHashAndShownMasked) {
    DBProps& w = open("1");
    clickNode("user2");
    EXPECT_EQ(w.uPassText.Text(), "");
    inputs_->answer("Secret7");
    // The second entry differs from the first in letter case and is still accepted, so passwords
    // are compared without it.
    inputs_->answer("secret7");
    w.uButt2.Press();
    EXPECT_TRUE(neIsPasswordHash(user(1).password));
    // Leaving out the first letter lets one search catch both "Secret7" and "secret7".
    EXPECT_EQ(user(1).password.find("ecret7"), std::string::npos);
    EXPECT_TRUE(nePasswordMatches(user(1).password, "SECRET7"));
    // Eight asterisks for a seven-character password: the mask does not follow the length.
    EXPECT_EQ(w.uPassText.Text(), "********");
    // Shown again: the same mask, never the hash.
    clickNode("user1");
    clickNode("user2");
    EXPECT_EQ(w.uPassText.Text(), "********");
    // An empty new password removes it.
    inputs_->answer("");
    // A single answer is queued, as an empty password is not asked for twice. The stored field
    // becomes empty, not a hash of empty text.
    w.uButt2.Press();
    EXPECT_EQ(user(1).password, "");
    EXPECT_EQ(w.uPassText.Text(), "");
}

}  // namespace
}  // namespace kzmtest
