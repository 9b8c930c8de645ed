// The shared current action: one program-wide parsed action through which
// the action-line editing services, the action dialog and the script editor
// hand an action in and out (a whole script travels in it as the action
// "script", p0 its stored text, p1 its predefined variable names separated
// by single blanks), and the shared variable-name lists that the script
// editor publishes for the text-formula dialog while it is open.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "varnames.h"

// The parsed form of an action line: the key, a reserved field and p0..p4
// (an action line carries only p0..p3).
struct ActionLineRec {
    std::string key;
    int32_t reserved = 0;
    std::array<std::string, 5> p;
    bool operator==(const ActionLineRec&) const = default;
};

// The shared current action (UI thread only).
extern ActionLineRec CurrentAction;

// The name lists the script editor published (empty while none is open).
extern VarNameLists SharedVarNameLists;

// Parses an action line into rec: key and p0..p3 (p4 and reserved kept).
// False, with key and p0..p3 emptied, when line is not an action line.
bool bbActionLineToRec(const std::string& line, ActionLineRec& rec);
// The action line of rec (key and p0..p3).
std::string bbActionLineFromRec(const ActionLineRec& rec);
// Empties every part of lists (names and counts).
void bbEmptyVarNameLists(VarNameLists& lists);
