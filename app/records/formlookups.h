// Small routines over the forms table: finding elements in a form, an
// element's name, kind and control index, the default values of new
// records, a form's layout signature, lines and item lists of CR LF texts,
// and the item list of a combo element.
//
// Form indexes are positions in FormsTable (1..form count) as frFormIndex
// (persist/lookups.h) gives them; element indexes are 0-based positions in
// a form's element list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "persist/model.h"

// Most items frSplitList makes (the last one holds the rest of the text).
inline constexpr int32_t kSplitListMaxItems = 8992;

// The index of the first element with that id in element order; -1 when
// the form has none.
int16_t frElIndex(int32_t elementId, const FormRec& form);

// The element's name; "???" when the form or the element does not exist.
std::string frElName(int32_t elementId, int32_t formId);

// The element's kind and control index (the number of earlier elements of
// the same kind in the form); both -1 when the form has no such element.
void frElKindCtl(int32_t elementId, const FormRec& form, int16_t& kind, int16_t& controlIndex);

// A copy of the element; for a missing one an element of kind 1 (label)
// with an empty name and id 0.
ElementRec frGetEl(int32_t elementId, const FormRec& form);

// The folder a new record of form formId goes to: the form's
// "root_default_id" when its "root_default_use" is 1 and that number is a
// folder, else folderId (also for a form that does not exist).
int32_t edFormDefaultFolder(int32_t formId, int32_t folderId);

// Sets the default text of a field for new records of the form: replaces
// the text of its entry, or appends an entry for it.
void frSetElDefault(FormRec& form, int32_t elementId, const std::string& text);

// A text identifying the form's element layout: for each element in order
// "*", its id, its kind, its name and its index, joined ("*52Name0" for id
// 5, kind 2, name Name at index 0).
std::string frFormSignature(const FormRec& form);

// Line lineNumber (from 0) of a CR LF text; "" when there is no such line.
// A line ends at a CR (the next starts two characters on) or with the text.
std::string frGetLine(const std::string& text, int32_t lineNumber);

// The items of a CR LF separated list: cut at each CR LF from the left (at
// most kSplitListMaxItems items, the last holding the rest of the text);
// what follows the last cut is an item too unless the text is empty. Sort
// mode 0: ascending, 1: descending (character codes), any other: as
// listed. count is the number of items, items holds them.
void frSplitList(const std::string& text, int32_t sortMode, std::vector<std::string>& items,
                 int32_t& count);

// The item list of the combo element at elementIndex of the form at
// formIndex for a record, by its combo_type: 0 the fixed list liststr; 1
// the list under the key "liststr_" followed by the value of the record's
// base_on field; 2 the shown values of field base_fieldid of the records
// that base_recss names (records of another form than base_formid give an
// empty item), sorted unless combo_sort is 2. Sorted by combo_sort (0
// ascending, 1 descending, 2 as listed). Another combo_type, or an unknown
// form or element, leaves items and count as they are.
void frComboItems(int32_t formIndex, int32_t elementIndex, const RecordRec& record,
                  std::vector<std::string>& items, int32_t& count);
