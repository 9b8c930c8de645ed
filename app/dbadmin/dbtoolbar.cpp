// The tool bar page of the database properties window: the list of the
// items of one user tool bar (UserToolbars[tbarINow]), the fields of the
// selected item, the add menu, delete and move, and the hot-key capture.
// Every change goes straight into the slot.
#include "dbadmin/dbprops.h"

#include <utility>

#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/toolbar.h"
#include "dialogs/choosers.h"
#include "dialogs/dlgutil.h"
#include "dialogs/inputdlg.h"
#include "dialogs/menuicons.h"
#include "dialogs/scriptlaunch.h"
#include "persist/access.h"
#include "persist/model.h"
#include "ui/ctlutil.h"
#include "ui/imagelist.h"
#include "views/names.h"
#include "views/viewstate.h"
#include "ui/storedbox.h"

namespace {

constexpr int kVkBack = 8;
constexpr int kVkEscape = 27;

// Add-menu entries.
constexpr int kAddButton = 1;
constexpr int kAddSeparator = 2;
constexpr int kAddMenu = 3;
constexpr int kAddMenuEntry = 4;
constexpr int kAddCopy = 5;

// Gives the bar itself, not a copy, so edits through the reference take effect at once. A number
// outside 0 to 2 falls back to bar 0 instead of reading outside the array.
ToolbarRec& slot(int16_t t) { return UserToolbars[static_cast<size_t>(t >= 0 && t <= 2 ? t : 0)]; }

}  // namespace

// Rebuilds the whole list from the slot, then selects the item named by InputToolbarDefButtonI.
// Adding, deleting and moving set that index first and then call this, so the selection follows
// the item; ShowToolbarItem at the end brings ButtonNow into line.
void DBProps::FillToolbarList() {
    ToolbarRec& bar = slot(tbarINow);
    ubbList.SetIcons(uiMenuImages());
    ubbList.SetSmallIcons(uiMenuImages());
    ubbList.ClearItems();
    for (int16_t i = 0; i < bar.count && i < kToolbarSlots; ++i) {
        const ToolbarButton& b = bar.buttons[static_cast<size_t>(i)];
        // The image must be in the menu images before a list row names it. An item without an icon
        // shows "freebox"; menu entries and separators have fixed images whatever their icon says.
        if (!b.icon.empty()) suEnsureMenuIcon(b.icon);
        std::string icon = b.icon.empty() ? std::string("freebox") : b.icon;
        if (b.kind == kToolbarMenu) icon = "menu";
        if (b.kind == kToolbarSeparator) icon = "sep";
        const std::string text = b.kind == kToolbarSeparator ? std::string("-----------") : b.caption;
        // The key carries the item's index in the bar; ShowToolbarItem reads it back into
        // ButtonNow.
        ubbList.AddItem(0, "ubbb" + std::to_string(i), text, icon, icon);
    }
    // An index of -1 or one past the end of the list selects the first item.
    const int16_t first =
        InputToolbarDefButtonI != -1 && InputToolbarDefButtonI >= 0 && InputToolbarDefButtonI < ubbList.ItemCount()
            ? InputToolbarDefButtonI
            : 0;
    // The list counts from 1 and the bar from 0, hence the + 1.
    if (ubbList.ItemCount() > 0) ubbList.SetSelectedItem(ubbList.ItemAt(first + 1));
    ShowToolbarItem();
}

// Takes ButtonNow from the selected row and fills the fields from that item, then shows only those
// its kind uses. With no selection or an empty bar it returns early and ButtonNow keeps its former
// value, which is why the other methods check it against the count.
void DBProps::ShowToolbarItem() {
    ToolbarRec& bar = slot(tbarINow);
    const ListItem selected = ubbList.SelectedItem();
    if (!selected || bar.count <= 0) return;
    ButtonNow = static_cast<int16_t>(suKeyNumber(selected.Key()));
    if (ButtonNow < 0 || ButtonNow >= bar.count) return;
    ToolbarButton& b = bar.buttons[static_cast<size_t>(ButtonNow)];
    // Filling the boxes must not write back through their handlers.
    loading_ = true;
    ubbCapText.SetText(b.caption);
    ubbHotKeyText.SetText(b.hotKey != 0 ? cmdHotkeyText(b.hotKey) : std::string());
    ubbPopUpText.SetText(b.tip);
    // The combo's entries stand in the order of the kind values; itemFieldChanged stores the list
    // index back as the kind.
    ubbTypeCombo.SetListIndex(b.kind);
    loading_ = false;

    std::string icon = b.icon.empty() ? std::string("freebox") : b.icon;
    if (b.kind == kToolbarMenu) icon = "menu";
    if (b.kind == kToolbarSeparator) icon = "sep";
    ListItem item = selected;
    item.SetIcon(icon);
    item.SetSmallIcon(icon);
    item.SetText(b.kind == kToolbarSeparator ? std::string("-----------") : b.caption);

    ubUp.SetEnabled(ButtonNow > 0);
    ubDown.SetEnabled(ButtonNow + 1 < bar.count);

    // A plain button directly followed by a menu entry is the head of a menu. Its hot key and
    // action fields are hidden, while caption, tip and icon stay.
    const bool menuButton = ButtonNow + 1 < bar.count && b.kind == kToolbarPlain &&
                            bar.buttons[static_cast<size_t>(ButtonNow + 1)].kind == kToolbarMenu;
    const bool notSeparator = b.kind != kToolbarSeparator;
    const bool hotKeyShown = notSeparator && !menuButton;
    ubbCapText.SetVisible(notSeparator);
    ubbLabel1.SetVisible(notSeparator);
    ubbPopUpText.SetVisible(b.kind == kToolbarPlain);
    ubbLabel3.SetVisible(b.kind == kToolbarPlain);
    ubIcoPic.SetVisible(b.kind == kToolbarPlain);
    ubbLabelIcon.SetVisible(b.kind == kToolbarPlain);
    ubbHotKeyText.SetVisible(hotKeyShown);
    ubbLabel4.SetVisible(hotKeyShown);
    ubbActButt.SetVisible(hotKeyShown);
    ubbLabel8.SetVisible(hotKeyShown);
    ubSep1.SetVisible(hotKeyShown);

    glSetButtonIcon(ubIcoPic, b.icon);

    const std::string groupNames = neGroupNamesText(ParGet(b.options, "groups"));
    ubbGrLab.SetCaption(groupNames);
    ubbGrLab.SetVisible(!groupNames.empty());
    // Setting the check box could call itemFieldChanged as well, so it is guarded like the boxes
    // above.
    loading_ = true;
    ubbGrCheck.SetValue(ParGetNum(b.options, "only_for_groups") == 1 ? 1 : 0);
    loading_ = false;
    ubbGrButt.SetEnabled(ParGetNum(b.options, "only_for_groups") == 1);
    item.EnsureVisible();
}

// Writes one edited field, named by which, into the selected item. Changes that affect the icon or
// which fields are shown end with ShowToolbarItem; caption and tip do not, so the box being typed
// in is not refilled.
void DBProps::itemFieldChanged(const std::string& which) {
    // A caption or tip with a letter the database lacks is not taken.
    if (loading_ || uiRefuseUnfitTyped(*this)) return;
    ToolbarRec& bar = slot(tbarINow);
    if (ButtonNow < 0 || ButtonNow >= bar.count) return;
    ToolbarButton& b = bar.buttons[static_cast<size_t>(ButtonNow)];
    if (which == "caption") {
        b.caption = ubbCapText.Text();
        if (ListItem item = ubbList.SelectedItem()) item.SetText(b.caption);
    } else if (which == "tip") {
        b.tip = ubbPopUpText.Text();
    } else if (which == "kind") {
        // A combo with nothing selected gives a negative index, which must not be stored as a
        // kind.
        if (ubbTypeCombo.ListIndex() >= 0) b.kind = static_cast<int16_t>(ubbTypeCombo.ListIndex());
        ShowToolbarItem();
    } else if (which == "action") {
        b.action = suEditActionScript(b.action, std::string());
        ShowToolbarItem();
    } else if (which == "icon") {
        b.icon = suPickIcon(b.icon, true);
        if (!b.icon.empty()) suEnsureMenuIcon(b.icon);
        ShowToolbarItem();
    } else if (which == "only_for_groups") {
        ParSet(b.options, "only_for_groups", std::to_string(ubbGrCheck.Value() != 0 ? 1 : 0));
        ubbGrButt.SetEnabled(ubbGrCheck.Value() != 0);
    } else if (which == "groups") {
        ParSet(b.options, "groups", suPickGroups(ParGet(b.options, "groups")));
        const std::string names = neGroupNamesText(ParGet(b.options, "groups"));
        ubbGrLab.SetCaption(names);
        ubbGrLab.SetVisible(!names.empty());
    }
}

void DBProps::RunAddMenuEntry(int entry) {
    switch (entry) {
    case kAddButton: AddToolbarItem(kToolbarPlain, false); break;
    case kAddSeparator: AddToolbarItem(kToolbarSeparator, true); break;
    case kAddMenu:
        // A menu needs its head button and a first entry. The first call leaves ButtonNow on the
        // new head, so the entry goes right after it. If the entry is cancelled or the bar is
        // full, the head is taken out again, so no head is left without an entry.
        if (AddToolbarItem(kToolbarPlain, true) && !AddToolbarItem(kToolbarMenu, false))
            deleteToolbarAt(ButtonNow);
        break;
    case kAddMenuEntry: AddToolbarItem(kToolbarMenu, false); break;
    case kAddCopy: AddToolbarItem(-1, false); break;
    default: break;
    }
}

// Puts a new item after the selected one. Type -1 copies the selected item; noAction skips the
// script editor. False means that nothing was added: the bar is full, the editor was cancelled, or
// there was nothing to copy. RunAddMenuEntry relies on this to undo half a menu.
bool DBProps::AddToolbarItem(int16_t type, bool noAction) {
    ToolbarRec& bar = slot(tbarINow);
    if (bar.count >= kToolbarMaxItems) {
        suMsgBox(glMsgArg(txtGet(540, 3), kToolbarMaxItems), vbOKOnly | vbExclamation);
        return false;
    }
    const int16_t count = bar.count;
    ToolbarButton added;
    if (type == -1) {
        if (ButtonNow < 0 || ButtonNow >= count) return false;
        added = bar.buttons[static_cast<size_t>(ButtonNow)];
    } else {
        std::string action;
        if (!noAction) {
            // Cleared first, so that a "1" left from an earlier use is not taken for a cancel.
            // Only the tag decides; an empty script alone does not stop the adding.
            ActionLaunchCancelTag.clear();
            action = suEditActionScript(std::string(), std::string());
            if (ActionLaunchCancelTag == "1") return false;
        }
        added = glDefaultUserButton();
        added.options.clear();
        added.kind = type;
        if (noAction) {
            added.caption = "MyMenu";
        } else {
            added.action = action;
            // The number is the count before adding: the fourth item becomes "Button 3".
            added.caption = type == kToolbarMenu ? std::string("SubMenu Item") : "Button " + std::to_string(count);
        }
    }
    bar.buttons[static_cast<size_t>(count)] = std::move(added);
    bar.count = static_cast<int16_t>(count + 1);
    // In an empty bar ButtonNow may still hold an old index; -1 makes the new item land at 0.
    const int16_t selected = count == 0 ? -1 : ButtonNow;
    // Swaps the item down from the end while the others keep their order. With 4 items and item 1
    // selected it starts at 4, moves to 3 and then to 2, and the former items 2 and 3 become 3 and
    // 4.
    for (int j = bar.count - 1; j >= selected + 2; --j)
        std::swap(bar.buttons[static_cast<size_t>(j - 1)], bar.buttons[static_cast<size_t>(j)]);
    InputToolbarDefButtonI = static_cast<int16_t>(selected + 1);
    FillToolbarList();
    return true;
}

// Removes an item without asking and without the minimum that DeleteToolbarItem keeps, so
// RunAddMenuEntry can use it to undo an added head. The index is taken by value because
// FillToolbarList changes ButtonNow.
void DBProps::deleteToolbarAt(int16_t index) {
    ToolbarRec& bar = slot(tbarINow);
    if (index < 0 || index >= bar.count) return;
    for (int j = index; j + 1 < bar.count; ++j)
        bar.buttons[static_cast<size_t>(j)] = bar.buttons[static_cast<size_t>(j + 1)];
    // After the shift the last item stands twice; the spare place is reset to an empty button.
    bar.buttons[static_cast<size_t>(bar.count - 1)] = ToolbarButton{};
    bar.count = static_cast<int16_t>(bar.count - 1);
    // The item that moved up is selected next. After deleting item 2 of 3 items (index 2) this is
    // 1; an emptied bar gives -1.
    InputToolbarDefButtonI = index < bar.count ? index : static_cast<int16_t>(bar.count - 1);
    FillToolbarList();
}

void DBProps::DeleteToolbarItem() {
    // The user's delete always leaves one item in the bar.
    if (slot(tbarINow).count <= 1) {
        suMsgBox(txtGet(1410, 0), vbOKOnly | vbInformation);
        return;
    }
    deleteToolbarAt(ButtonNow);
}

// Swaps the selected item with the one step places away and keeps it selected. A target outside
// the bar is ignored: step -1 on item 0 gives -1 and changes nothing.
void DBProps::MoveToolbarItem(int step) {
    ToolbarRec& bar = slot(tbarINow);
    const int to = ButtonNow + step;
    if (ButtonNow < 0 || to < 0 || to >= bar.count) return;
    std::swap(bar.buttons[static_cast<size_t>(ButtonNow)], bar.buttons[static_cast<size_t>(to)]);
    InputToolbarDefButtonI = static_cast<int16_t>(to);
    FillToolbarList();
}

// Turns a key press into the selected item's hot key. Backspace and Escape remove the hot key; a
// key without a name leaves the present one as it is.
void DBProps::HotKeyPressed(int vk, bool shift, bool ctrl) {
    ToolbarRec& bar = slot(tbarINow);
    if (ButtonNow < 0 || ButtonNow >= bar.count) return;
    ToolbarButton& b = bar.buttons[static_cast<size_t>(ButtonNow)];
    if (vk == kVkBack || vk == kVkEscape) {
        b.hotKey = 0;
        ubbHotKeyText.SetText("");
        return;
    }
    // Only a key the key-name table names completes a code.
    if (vk <= 0 || vk > 255 || KeyNameTable[static_cast<size_t>(vk)].empty()) return;
    const int16_t code = dpHotkeyCode(vk, shift, ctrl);
    // Hot keys are typed in the main window, so they must differ from those
    // of the main tool bar as the head holds it.
    const ToolbarRec& main = Head.toolbar;
    for (int16_t i = 0; i < main.count && i < kToolbarSlots; ++i) {
        if (i == ButtonNow) continue;
        if (main.buttons[static_cast<size_t>(i)].hotKey == code) {
            // The message gives the place counted from 1, with the caption of the item that holds
            // the key.
            suMsgBox(glMsgArg(txtGet(1410, 1), i + 1) + "\r\n" + main.buttons[static_cast<size_t>(i)].caption,
                     vbOKOnly | vbExclamation);
            // A clash also removes the hot key the item had before, and the box is emptied to
            // match.
            b.hotKey = 0;
            ubbHotKeyText.SetText("");
            return;
        }
    }
    b.hotKey = code;
    ubbHotKeyText.SetText(cmdHotkeyText(code));
}
