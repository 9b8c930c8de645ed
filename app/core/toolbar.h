// User tool bars: the in-memory record of a bar of user buttons and its text
// form, kept in folder and query properties ("root_toolbar", "rep_toolbar").
//
// Text form (version 2, the one written): fields each followed by Chr(5):
// "2", the button count, then per button the encoded action, caption, hot
// key, icon, tip, kind and encoded options. Version 1 (read only) has no
// options field. Actions and options pass through txtEncode/txtDecode.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Button kinds.
inline constexpr int16_t kToolbarPlain = 0;
inline constexpr int16_t kToolbarMenu = 1;
inline constexpr int16_t kToolbarSeparator = 2;

// Number of button slots of a bar (indices 0..128).
inline constexpr int kToolbarSlots = 129;

struct ToolbarButton {
    std::string caption;  // text shown on the button
    std::string tip;      // tool tip
    std::string icon;     // "<ico>" and the icon's name; empty for none
    int16_t hotKey = 0;   // low byte key number, 0x100 Shift, 0x800 Ctrl; 0 none
    int16_t kind = kToolbarPlain;
    std::string action;   // action line or script text
    std::string options;  // parameter string ("only_for_groups", "groups")

    bool operator==(const ToolbarButton&) const = default;
};

struct ToolbarRec {
    int16_t count = 0;  // buttons 0..count-1 are in use
    std::array<ToolbarButton, kToolbarSlots> buttons{};

    bool operator==(const ToolbarRec&) const = default;
};

// The button a bar gets when its stored text is empty: caption "Show
// Message", an action line of the action "show" with a sample message and
// the title "Message Box", no tip, icon or hot key, a plain button.
ToolbarButton glDefaultUserButton();

// The version-2 text of bar. A count above 129 writes 129 buttons and a
// negative count none (each with a warning in the database log); a Chr(5)
// inside a caption, tip or icon is written as a blank.
std::string glToolbarToText(const ToolbarRec& bar);

// The bar a text describes. An empty text gives one default user button.
// Version 1 and 2 texts are read; any other version gives an empty bar. A
// count that is negative, above 129 or above the number of buttons the text
// holds is cut to what the text holds (at most 129) and a hot key that is
// not a whole number in the 16-bit range reads as 0; each such repair writes
// a warning to the database log. Never reads past the text's fields.
ToolbarRec glTextToToolbar(std::string_view text);
