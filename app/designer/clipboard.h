// The designer's own clipboard of elements and the deletion of elements:
// whole element records with their entries of the form's field-value list,
// kept in memory only and across a change of the designed form; copy, cut,
// paste and delete of the selection; the deletion of one element after its
// refusals (the form's only text field, an element a lookup follows, a
// field that holds data and is not confirmed).
//
// The fields of a form (the elements that hold values in records) are
// found by name, by formulas, rules and columns: a pasted field that would
// share its name with another field of the form gets a free one.
//
// Elements are found by id across deletions: a deletion moves the form's
// last element into the freed slot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "persist/model.h"

// The clipboard: its records and their field-value entries, parallel.
struct DesignerClipboard {
    std::vector<ElementRec> elements;
    std::vector<std::string> defaults;
    int16_t count() const { return static_cast<int16_t>(elements.size()); }
};
DesignerClipboard& edClipboard();

// The selected elements of the designed form with their field-value
// entries: a multi-selection from the last index down, else the one
// selected element; with the form itself selected false and the arrays
// untouched.
bool edGatherSelection(std::vector<ElementRec>& records, std::vector<std::string>& defaults);

void edCopy();
void edCut();
void edDelete();
void edPaste();
// Paste enabled exactly while the clipboard holds elements.
void edUpdatePasteButton();

// The name element elementIndex of form keeps among the form's fields:
// its own name when it holds no value in records or no other field of the
// form has that name (letter case aside), else the name without a
// trailing " <number>" followed by " 2", " 3", ... whichever comes free
// first ("Phone" gives "Phone 2", "Phone 2" gives "Phone 3").
std::string edFreeElementName(const FormRec& form, int16_t elementIndex);
// Whether a field of form other than the element at elementIndex (-1: any
// field) is named name, letter case aside.
bool edFieldNameTaken(const FormRec& form, int16_t elementIndex, std::string_view name);
// The same, telling the user when it is ("A field of this name already
// exists.", text kNameTakenText line kNameTakenField).
bool edRefuseTakenFieldName(const FormRec& form, int16_t elementIndex, std::string_view name);

// Deletes element elementIndex of the form at FormsTable position
// formIndex after its checks; the caller sees the outcome in the count.
void edDeleteElement(int32_t formIndex, int16_t elementIndex);
