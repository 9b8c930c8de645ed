// Services several actions share: the two numbers of a field reference
// ("<field id> <form id>", as the action editor stores a field parameter),
// editing the value list of a combo element, and letting the user pick one
// value of a list text (the chooser behind "var_list").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "currentaction.h"
#include "persist/model.h"

class ActionHost;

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
// nothing.
void bbEditComboList(int32_t formIndex, int32_t elementId, RecordRec& record, ActionHost* host);

// Lets the user pick one item of list (items separated by CR LF, indexes
// above kMaxChoiceIndex dropped; an item "value->text" offers text, up to a
// second "->", and gives value; any other item offers and gives itself).
// A mode beginning "pop" shows the main window's drop-down menu; any other
// the list dialog (icon "dbnext", keys "ffff" + (index + 1), current key
// "-1"; a prompt of two lines gives its caption and its label, otherwise the
// prompt is the caption). The chosen value, or "" for an empty list or no
// choice.
std::string bbChooseFromList(const std::string& prompt, const std::string& list, std::string_view mode);
