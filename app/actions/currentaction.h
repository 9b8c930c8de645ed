// The shared current action: the one program-wide record through which the
// action-line editing services, the action dialog and the script editor hand
// an action in and out. A caller parses a line into it before a dialog opens
// and builds the line from it after OK; a whole script travels in it as the
// action "script" with p0 the script text and p1 the blank-separated names
// of its predefined variables. Also the two halves of a field reference
// ("12 3": element 12 of form 3), as action parameters store them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Parameters the edited form of an action holds (an action line stores
// p0..p3 only).
inline constexpr int kCurrentActionParams = 5;

struct CurrentActionRec {
    std::string key;
    int32_t reserved = 0;   // kept for the callers; never read by the dialogs
    std::array<std::string, kCurrentActionParams> p;
    bool operator==(const CurrentActionRec&) const = default;
};

// The record itself (UI thread only).
extern CurrentActionRec CurrentAction;

// Parses an action line into a record: key and p0..p3, p4 empty. A text that
// is no action line gives an empty key and empty parameters (false).
bool bbActionRecFromLine(const std::string& line, CurrentActionRec& rec);
// The action line of a record (key and p0..p3; p4 is not stored).
std::string bbActionRecLine(const CurrentActionRec& rec);

// The element id and the form id of a field reference: ccVal of its first
// and second blank-separated pieces, rounded; both 0 when the text holds no
// blank (a leading blank gives the field id 0).
int32_t bbFieldRefFieldId(std::string_view ref);
int32_t bbFieldRefFormId(std::string_view ref);
