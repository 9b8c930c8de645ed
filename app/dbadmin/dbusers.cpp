// The users and groups pages of the database properties window: the tree
// of groups and their users, the user and group panels whose every change
// goes straight into UserList and GroupList, adding and deleting, the
// password change (stored as its hash) and the abilities page.
#include "dbadmin/dbprops.h"

#include "core/txtutil.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/dlgutil.h"
#include "dialogs/rights.h"
#include "forms/abilities.h"
#include "persist/access.h"
#include "persist/head.h"
#include "persist/model.h"
#include "persist/userpass.h"
#include "ui/imagelist.h"
#include "views/names.h"
#include "ui/storedbox.h"

namespace {

// What uPassText shows for a user who has a password: never the stored hash
// or anything of its length.
constexpr const char* kPasswordMask = "********";

// The stored count and the number of rows may differ, so the smaller one bounds every walk over
// the table: a count of 5 over 3 rows gives 3. A negative count stays negative, which makes the
// loops run zero times and userAt return null.
int32_t usersCount() { return std::min<int32_t>(UserList.count, static_cast<int32_t>(UserList.items.size())); }
int32_t groupsCount() {
    return std::min<int32_t>(GroupList.count, static_cast<int32_t>(GroupList.items.size()));
}

// Null for an index outside the table, -1 included, so callers can pass the result of a failed
// search straight in and test the pointer. The pointer goes into the vector and must not be used
// after a row is added or erased.
UserRec* userAt(int32_t i) {
    return i >= 0 && i < usersCount() ? &UserList.items[static_cast<size_t>(i)] : nullptr;
}
GroupRec* groupAt(int32_t i) {
    return i >= 0 && i < groupsCount() ? &GroupList.items[static_cast<size_t>(i)] : nullptr;
}

// The table cut to its count, so that the count and the rows agree again.
template <typename T>
void trimTable(T& table) {
    // With a count of 3 over 5 rows the last two rows go; a negative count becomes 0 and empties
    // the table. Adding relies on this: the new row is pushed at the end and then addressed as
    // count - 1, so surplus rows before it would shift it away from that index.
    if (table.count < 0) table.count = 0;
    if (static_cast<size_t>(table.count) < table.items.size()) table.items.resize(static_cast<size_t>(table.count));
}

// The name a typed text gives a row while it is typed: an empty text (or
// blanks) keeps the row's name; otherwise the text made acceptable
// (cmdCleanName) and, when another row (compared without letter case, as
// sign-in compares) has it already, the first free "name 2", "name 3", ...
// The box shows the name taken once the user leaves it (showTakenName).
template <typename Rows, typename NameOf>
std::string acceptableName(const std::string& typed, int32_t self, int32_t count, const Rows& rows, NameOf nameOf) {
    // Returning the present name here means that clearing the box to type another name never
    // leaves the row nameless. self must be a valid row, since it is used as an index without a
    // check.
    if (txtTrimBlanks(typed).empty()) return nameOf(rows[static_cast<size_t>(self)]);
    const std::string name = cmdCleanName(typed);
    // The test handed over answers whether a candidate is taken. The row itself is left out, so
    // changing "anna" to "Anna" is no clash with its own old name.
    return cmdFreeName(name, [&](const std::string& candidate) {
        const std::string lower = codecLower(candidate);
        for (int32_t i = 0; i < count; ++i)
            if (i != self && codecLower(nameOf(rows[static_cast<size_t>(i)])) == lower) return true;
        return false;
    });
}

// The signed-in user and group, by id, to find them again after a deletion
// shifted the tables.
struct SignedIn {
    // The two flags, not the ids, say whether a row was found, so no id value needs to be reserved
    // for "none".
    int32_t userId = -1;
    int32_t groupId = -1;
    bool user = false;
    bool group = false;
};

// Must run before rows are erased, while CurrentUserIndex and CurrentGroupIndex still point at the
// right rows.
SignedIn signedIn() {
    SignedIn s;
    if (const UserRec* u = userAt(CurrentUserIndex)) {
        s.userId = u->id;
        s.user = true;
    }
    if (const GroupRec* g = groupAt(CurrentGroupIndex)) {
        s.groupId = g->id;
        s.group = true;
    }
    return s;
}

// The counterpart of signedIn, run after the erase. With the signed-in user at index 4 and row 2
// deleted, the search by id gives 3. An index that pointed at no row before is left as it was.
void restoreSignedIn(const SignedIn& s) {
    if (s.user) CurrentUserIndex = neUserIndexById(s.userId);
    if (s.group) CurrentGroupIndex = neGroupIndexById(s.groupId);
}

}  // namespace

// Rebuilds the whole tree and the group combo from the tables. Node keys are a four-letter prefix
// and the record's id ("grou5", "user12"), not its index, so they stay right when a deletion
// shifts the rows. Groups go in first because each user's node names its group's key as parent.
void DBProps::FillUserTree() {
    ugList.SetImageList(uiMenuImages());
    ugList.ClearNodes();
    for (int32_t g = 0; g < groupsCount(); ++g) {
        const GroupRec& group = GroupList.items[static_cast<size_t>(g)];
        TreeNode node = ugList.AddNode({}, TreeViewCtl::tvwLast, "grou" + std::to_string(group.id), group.name,
                                       "fmgroup");
        node.SetSelectedImage("fmgroup");
        node.SetExpanded(true);
    }
    for (int32_t u = 0; u < usersCount(); ++u) {
        const UserRec& user = UserList.items[static_cast<size_t>(u)];
        TreeNode node = ugList.AddNode("grou" + std::to_string(user.groupId), TreeViewCtl::tvwChild,
                                       "user" + std::to_string(user.id), user.login, "fmuser");
        node.SetSelectedImage("fmuser");
    }
    // While this flag is set, groupComboChosen takes a change of the combo as made by code and
    // does not open the group panel.
    groupComboByCode_ = true;
    GroupCombo.Clear();
    for (int32_t g = 0; g < groupsCount(); ++g) GroupCombo.AddItem(GroupList.items[static_cast<size_t>(g)].name);
    GroupCombo.SetListIndex(GroupNow);
    groupComboByCode_ = false;
}

// A key without a node leaves the selection as it is.
void DBProps::selectTreeNode(const std::string& key) {
    if (!ugList.HasNode(key)) return;
    TreeNode node = ugList.Node(key);
    node.EnsureVisible();
    ugList.SetSelectedItem(node);
}

void DBProps::showPanels(bool user) {
    UserPanelShown = user;
    uPic.setVisible(user);
    gPic.setVisible(!user);
}

// Shows the user at index in the user panel and makes that user's group the one whose abilities
// are listed. An index without a user changes nothing.
void DBProps::SetU(int16_t index) {
    UserRec* user = userAt(index);
    if (user == nullptr) return;
    // Keeps userFieldChanged from taking the filling of uGroupCombo as a move of the user to
    // another group. UserNow is set before the boxes are filled, so that changes arriving
    // meanwhile concern the user being shown and not the previous one.
    UserFilling = true;
    UserNow = index;
    uGroupCombo.Clear();
    for (int32_t g = 0; g < groupsCount(); ++g) uGroupCombo.AddItem(GroupList.items[static_cast<size_t>(g)].name);
    uLogText.SetText(user->login);
    // A user without a password gets an empty box, so the two cases can be told apart.
    uPassText.SetText(user->password.empty() ? std::string() : std::string(kPasswordMask));
    uDescText.SetText(user->comments);
    // GroupNow is held at 0 or above, so a user whose group is not found falls back to the first
    // group for the abilities, while the combo in the next line gets the search result unchanged.
    GroupNow = static_cast<int16_t>(std::max(0, neGroupIndexById(user->groupId)));
    uGroupCombo.SetListIndex(neGroupIndexById(user->groupId));
    uActiveCheck.SetValue(user->active != 0 ? 1 : 0);
    // The first user can be neither moved to another group nor made inactive here; DeleteShown
    // refuses to delete the same row.
    uGroupCombo.SetEnabled(index > 0);
    uActiveCheck.SetEnabled(index > 0);
    showPanels(true);
    uButt1.SetEnabled(true);
    UserFilling = false;
    groupComboByCode_ = true;
    // The abilities are listed either way: by groupComboChosen when the index changes, and
    // directly when the combo already stands on this group and setting it would change nothing.
    if (GroupCombo.ListIndex() != GroupNow)
        GroupCombo.SetListIndex(GroupNow);
    else
        abilitiesListed();
    groupComboByCode_ = false;
}

// Shows the group at index and lists its abilities. Name, access and the owner mark of the first
// group are locked, while the description and the block_root mark depend on the user
// administration right. GroupNow is set first, because groupFieldChanged writes to the group it
// points at.
void DBProps::SetG(int16_t index) {
    GroupRec* group = groupAt(index);
    if (group == nullptr) return;
    GroupNow = index;
    gNameText.SetText(group->name);
    gAccessCombo.SetListIndex(group->access);
    gDescText.SetText(group->description);
    gOwnerCheck.SetValue(ParGetNum(group->props, "owner") != 0 ? 1 : 0);
    gBlockRootCheck.SetValue(ParGetNum(group->props, "block_root") != 0 ? 1 : 0);
    const bool admin = suHasRight(kRightUserAdmin);
    gNameText.SetEnabled(index > 0);
    gAccessCombo.SetEnabled(index > 0);
    gOwnerCheck.SetEnabled(index > 0);
    gDescText.SetEnabled(admin);
    gBlockRootCheck.SetEnabled(admin);
    gBlockRootCheck.SetVisible(index > 0);
    gLab2.SetVisible(index == 0 && admin);
    showPanels(false);
    uButt1.SetEnabled(admin);
    // Marks the combo's change as made by code; without it groupComboChosen would call SetG again
    // from within SetG.
    groupComboByCode_ = true;
    if (GroupCombo.ListIndex() != GroupNow)
        GroupCombo.SetListIndex(GroupNow);
    else
        abilitiesListed();
    groupComboByCode_ = false;
}

// Turns a node's key back into a row: the prefix picks the table and the number is the id to
// search, so "user12" opens the user with id 12. An id that is not found gives an index that SetU
// and SetG ignore.
void DBProps::treeClicked(const TreeNode& node) {
    const std::string key = node.Key();
    if (key.size() < 4) return;
    const int32_t id = suKeyNumber(key);
    if (key.rfind("user", 0) == 0) SetU(static_cast<int16_t>(neUserIndexById(id)));
    if (key.rfind("grou", 0) == 0) SetG(static_cast<int16_t>(neGroupIndexById(id)));
}

// The box may differ from the stored name because acceptableName cleaned or numbered it: typing
// "Anna" when another user has it stores "Anna 2", and this puts "Anna 2" in the box. Doing so
// during typing would replace the text under the user's hands.
void DBProps::showTakenName(bool group) {
    TextBox& box = group ? gNameText : uLogText;
    const GroupRec* g = groupAt(GroupNow);
    const UserRec* u = userAt(UserNow);
    const std::string* taken = group ? (g ? &g->name : nullptr) : (u ? &u->login : nullptr);
    if (!taken || box.Text() == *taken) return;
    // A name refused for letters the database lacks stays as typed, to be
    // corrected (the refusal's message took the focus away from the box).
    if (uiUnfitBox(box)) return;
    // With loading_ set, userFieldChanged and groupFieldChanged ignore the change this text
    // causes. The former value is put back rather than false, so a loading already under way stays
    // marked.
    const bool wasLoading = loading_;
    loading_ = true;
    box.SetText(*taken);
    loading_ = wasLoading;
}

// Writes one changed field of the user panel, chosen by which, into the row at UserNow. While
// loading_ is set nothing is written.
void DBProps::userFieldChanged(const std::string& which) {
    // What the boxes hold is taken as typed: a letter the database lacks is
    // refused, and nothing is taken while a box holds one.
    if (!loading_ && uiRefuseUnfitTyped(*this)) return;
    UserRec* user = userAt(UserNow);
    if (user == nullptr || loading_) return;
    if (which == "login") {
        user->login = acceptableName(uLogText.Text(), UserNow, usersCount(), UserList.items,
                                     [](const UserRec& u) { return u.login; });
        // The node's key holds the id and survives the renaming, so changing its text is enough
        // and the tree needs no rebuilding.
        const std::string key = "user" + std::to_string(user->id);
        if (ugList.HasNode(key)) ugList.Node(key).SetText(user->login);
    } else if (which == "comments") {
        user->comments = uDescText.Text();
    } else if (which == "active") {
        user->active = uActiveCheck.Value() != 0 ? 1 : 0;
    } else if (which == "group") {
        if (!UserFilling) {
            if (const GroupRec* g = groupAt(uGroupCombo.ListIndex())) {
                user->groupId = g->id;
                // The node has to move under another parent, so the tree is built anew, which
                // loses the selection; the user's node is then selected again. The user pointer
                // stays valid, as FillUserTree only reads the table.
                FillUserTree();
                selectTreeNode("user" + std::to_string(user->id));
            }
        }
        neUpdateUserGroupIndexes();
    }
}

// The same for the group panel and the row at GroupNow. Name, description and access are fields of
// the record, while the two marks are kept as "0" or "1" inside its props text.
void DBProps::groupFieldChanged(const std::string& which) {
    // What the boxes hold is taken as typed: a letter the database lacks is
    // refused, and nothing is taken while a box holds one.
    if (!loading_ && uiRefuseUnfitTyped(*this)) return;
    GroupRec* group = groupAt(GroupNow);
    if (group == nullptr || loading_) return;
    if (which == "name") {
        group->name = acceptableName(gNameText.Text(), GroupNow, groupsCount(), GroupList.items,
                                     [](const GroupRec& g) { return g.name; });
        const std::string key = "grou" + std::to_string(group->id);
        if (ugList.HasNode(key)) ugList.Node(key).SetText(group->name);
    } else if (which == "description") {
        group->description = gDescText.Text();
    } else if (which == "access") {
        // A combo with nothing chosen gives -1, which must not be stored as an access level.
        if (gAccessCombo.ListIndex() >= 0) group->access = static_cast<int16_t>(gAccessCombo.ListIndex());
    } else if (which == "owner") {
        ParSet(group->props, "owner", std::to_string(gOwnerCheck.Value() != 0 ? 1 : 0));
    } else if (which == "block_root") {
        ParSet(group->props, "block_root", std::to_string(gBlockRootCheck.Value() != 0 ? 1 : 0));
    }
}

// Adds a user to the group at GroupNow and opens it. The id comes from a counter in the head that
// moves on with each user: a counter at 7 gives id 7 and the login "Noname7" and becomes 8.
// Deleting a user does not turn the counter back, so its id is not handed out again.
void DBProps::AddUser() {
    UserRec user;
    user.id = ParGetNum(Head.props, "fmuserlastid");
    ParSet(Head.props, "fmuserlastid", std::to_string(user.id + 1));
    user.active = 1;
    if (const GroupRec* g = groupAt(GroupNow)) user.groupId = g->id;
    user.login = "Noname" + std::to_string(user.id);
    // Needed before the push, so that the new row lands at index count and SetU(count - 1) below
    // opens it.
    trimTable(UserList);
    UserList.items.push_back(user);
    ++UserList.count;
    neUpdateUserGroupIndexes();
    FillUserTree();
    selectTreeNode("user" + std::to_string(user.id));
    SetU(static_cast<int16_t>(UserList.count - 1));
    neUpdateUserGroupIndexes();
}

// Works like AddUser with a counter of its own. The group starts with the access level
// kAccessChange and has its default abilities written into props before the row is copied into the
// table.
void DBProps::AddGroup() {
    GroupRec group;
    group.id = ParGetNum(Head.props, "fmgrouplastid");
    ParSet(Head.props, "fmgrouplastid", std::to_string(group.id + 1));
    group.access = kAccessChange;
    group.name = "New Group " + std::to_string(group.id);
    neDefaultAbilities(group.props);
    trimTable(GroupList);
    GroupList.items.push_back(group);
    ++GroupList.count;
    FillUserTree();
    selectTreeNode("grou" + std::to_string(group.id));
    SetG(static_cast<int16_t>(GroupList.count - 1));
    neUpdateUserGroupIndexes();
}

// Deletes what the visible panel shows, a user or a group. Any answer but Yes leaves the tables
// untouched.
void DBProps::DeleteShown() {
    if (UserPanelShown) {
        UserRec* user = userAt(UserNow);
        if (user == nullptr) return;
        // The first user and the one signed in stay.
        if (UserNow == 0 || UserNow == CurrentUserIndex) {
            suMsgBox(glMsgArg(txtGet(2454, 0), user->login), vbOKOnly | vbInformation);
            return;
        }
        if (suMsgBox(glMsgArg(txtGet(2454, 2), user->login), vbYesNoCancel | vbQuestion) == vbYes) {
            const SignedIn before = signedIn();
            // The node is removed while the user pointer is still good; after the erase below it
            // would point at another row or past the end.
            ugList.RemoveNode("user" + std::to_string(user->id));
            trimTable(UserList);
            UserList.items.erase(UserList.items.begin() + UserNow);
            --UserList.count;
            restoreSignedIn(before);
            // The old index now means the next user or none, so it goes back to the first one, and
            // the panel changes to the group last shown.
            UserNow = 0;
            SetG(GroupNow);
        }
        neUpdateUserGroupIndexes();
        return;
    }
    GroupRec* group = groupAt(GroupNow);
    if (group == nullptr) return;
    if (GroupNow == 0) {
        suMsgBox(glMsgArg(txtGet(2454, 1), group->name), vbOKOnly | vbInformation);
        return;
    }
    // A group is deleted only when empty, since a user left behind would carry the id of a group
    // that no longer exists.
    for (int32_t u = 0; u < usersCount(); ++u) {
        if (UserList.items[static_cast<size_t>(u)].groupId == group->id) {
            suMsgBox(txtGet(2454, 3), vbOKOnly | vbInformation);
            return;
        }
    }
    if (suMsgBox(glMsgArg(txtGet(2454, 2), group->name), vbYesNoCancel | vbQuestion) == vbYes) {
        const SignedIn before = signedIn();
        ugList.RemoveNode("grou" + std::to_string(group->id));
        trimTable(GroupList);
        GroupList.items.erase(GroupList.items.begin() + GroupNow);
        --GroupList.count;
        neUpdateUserGroupIndexes();
        restoreSignedIn(before);
        FillUserTree();
        // The first group cannot be deleted, so it is there to be shown in place of the deleted
        // one.
        selectTreeNode("grou" + std::to_string(GroupList.items.empty() ? 0 : GroupList.items[0].id));
        SetG(0);
    }
    neUpdateUserGroupIndexes();
}

// Changes the password of the user shown, who need not be the one signed in.
void DBProps::ChangePassword() {
    UserRec* user = userAt(UserNow);
    if (user == nullptr) return;
    const GroupRec* own = groupAt(CurrentGroupIndex);
    // Counts as administrator when nobody is signed in or when the signed-in user's group has full
    // access. The dialog gets this together with the stored hash.
    const bool administrator = CurrentUserIndex < 0 || (own != nullptr && own->access == kAccessFull);
    const NewPasswordResult answer = suAskNewPassword(user->password, administrator);
    if (answer.changed) neSetUserPassword(UserNow, answer.password);
    // The stored value is read again after the change, so the mask appears or disappears with the
    // password.
    uPassText.SetText(user->password.empty() ? std::string() : std::string(kPasswordMask));
}

void DBProps::abilitiesListed() {
    if (const GroupRec* g = groupAt(GroupNow)) elFillAbilityList(*this, g->props);
}

// Handles both kinds of change of the combo. One made by code only lists the abilities of the
// chosen group; one made by the user also opens that group's panel through SetG.
void DBProps::groupComboChosen() {
    if (groupComboByCode_) {
        if (GroupCombo.ListIndex() >= 0) {
            // abilitiesListed reads the group from GroupNow, so GroupNow is lent to the combo's
            // group for the call and then put back; the group or user being shown is not changed
            // by it.
            const int16_t shown = GroupNow;
            GroupNow = static_cast<int16_t>(GroupCombo.ListIndex());
            abilitiesListed();
            GroupNow = shown;
        }
        return;
    }
    if (GroupCombo.ListIndex() < 0) return;
    SetG(static_cast<int16_t>(GroupCombo.ListIndex()));
    abilitiesListed();
}

// Writes the list back into the props of the group at GroupNow, the same group abilitiesListed
// reads from, so GroupNow must match the list on screen.
void DBProps::abilityToggled() {
    if (GroupRec* g = groupAt(GroupNow)) elStoreAbilityList(*this, g->props);
}
