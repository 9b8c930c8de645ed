// Services several actions share: the two numbers of a field reference
// ("<field id> <form id>", as the action editor stores a field parameter),
// editing the value list of a combo element, and letting the user pick one
// value of a list text (the chooser behind "var_list").
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "currentaction.h"
#include "persist/model.h"

class ActionHost;
struct ActionCall;

// A drop-down menu of texts at the mouse: the index of the item chosen, -1
// when it closed without a choice.
using ListPopup = std::function<int32_t(const std::vector<std::string>& texts)>;
// The single-choice list dialog over texts with their keys and icon codes,
// currentKey selected, caption and label: the number after the
// four-character prefix of the key chosen, 0 or below when cancelled.
using ListChooser = std::function<int32_t(const std::vector<std::string>& texts, const std::vector<std::string>& keys,
                                          const std::vector<std::string>& icons, const std::string& currentKey,
                                          const std::string& caption, const std::string& label)>;

// Most items a choice list offers (indexes 0..kMaxChoiceIndex).
inline constexpr int32_t kMaxChoiceIndex = 1024;

// The two numbers of a field reference: bbFieldRefFieldId and
// bbFieldRefFormId (currentaction.h).

// Edits the value list of combo element elementId of the form at formIndex
// (FormsTable position) in the list-text dialog, by its "combo_type": 0
// edits "liststr" (label text 2650/1); 1 edits "liststr_" + the value the
// record holds in the field "base_on" names (label 5490/0, a blank and the
// value); 2 edits nothing. A confirmed edit is stored in the element's
// property string in the forms table (saved with the forms). Unless the
// dialog was cancelled the element's control on host is rebuilt; the
// record's values are shown again in every case. An element the form lacks:
// nothing. The dialog and the control's steps are the caller's (steps).
struct ComboListSteps {
    // The list-text editor under label: true when confirmed (text then
    // holds the edited text), false when cancelled.
    std::function<bool(std::string& text, const std::string& label)> editListText;
    // Rebuilds the element's control; shows the record's value in it.
    std::function<void(ActionHost* host, RecordRec& record, int32_t formIndex, int32_t elementIndex)> rebuild;
    std::function<void(ActionHost* host, RecordRec& record, int32_t formIndex, int32_t elementIndex)> show;
};
void bbEditComboList(int32_t formIndex, int32_t elementId, RecordRec& record, ActionHost* host,
                     const ComboListSteps& steps);
// "special" change_field_list: bbEditComboList on the combo named p1 in the
// form of the action's record (none: nothing).
void bbEditNamedComboList(ActionCall& call, const ComboListSteps& steps);

// Lets the user pick one item of list (items separated by CR LF, indexes
// above kMaxChoiceIndex dropped; an item "value->text" offers text, up to a
// second "->", and gives value; any other item offers and gives itself).
// A mode beginning "pop" shows the items in popup (the main window's
// drop-down menu); any other in choose, the list dialog (icon "dbnext",
// keys "ffff" + (index + 1), current key "-1"; a prompt of two lines gives
// its caption and its label, otherwise the prompt is the caption). The
// chosen value, or "" for an empty list or no choice.
std::string bbChooseFromList(const std::string& prompt, const std::string& list, std::string_view mode,
                             const ListPopup& popup, const ListChooser& choose);
