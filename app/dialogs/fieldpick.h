// The field chooser: one element of a form picked from the list dialog
// under a filter kind, or, in "table" mode, a check list that edits which
// fields the form's default record table shows.
#pragma once

#include <cstdint>
#include <string>

// The filter kind of a numeric code: 108 "simple", 112 "editable", 113
// "editable+mr", 114 "mr", 133 "image", 121 "onlyrel", 132 "spelltext", 123
// "root_field", 143 "selctable_field"; -1 the kind text; any other code ""
// (no filter).
std::string suFieldKindOfCode(const std::string& kindText, int32_t kindCode);

// Picks an element of form formId (caption "" shows 1090/0). Every kind but
// "selctable_field" offers only elements that hold data. Returns the chosen
// id; the current id when cancelled or when nothing is offered (508/0, or
// 508/1 for "mr", 508/2 for "onlyrel"; cancel signal "2"); 0 for "None"
// ("import") and in "table" mode, which writes the elements' table-column
// flags and the form's two extra-column flags (unless cancelled) and has
// the main window reopen its folder.
int32_t suPickField(int32_t formId, int32_t currentId, const std::string& caption,
                    const std::string& label, const std::string& kindText, int32_t kindCode);
