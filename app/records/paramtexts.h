// Readable descriptions of stored parameter values: what an action, script
// line, timer, query or report setting keeps as an id, a field reference, an
// encoded formula or a record-set text is shown to the user as a
// short text (names of folders, forms, fields, reports, sheets, presets and
// so on).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/varframe.h"

// The separator of the four fields of a file-set entry: 90 blanks and ">".
const std::string& fileSetSeparator();

// The description of value as a parameter of kind. Never fails: a kind that
// has no description gives "", an object that is missing gives "" or the
// kind's "???" / "?" text. Kinds 104 (stored query), 161 and 162 (rule sets)
// are described once the rule-set library registers them: until then 104
// gives "???" and 161 and 162 give "".
std::string tfParamValueText(int16_t kind, std::string_view value);

// Writes the description of one file-set entry into fields[0]; fields are
// 0 description, 1 kind ("current_rec", "file", "rec_by_id",
// "recs_by_query"), 2 argument, 3 file mask ("*": all files). Missing fields
// are added empty.
void tfAttachmentSpecText(std::vector<std::string>& fields);

// A folder parameter: "vari" and a variable name (the variable's value, from
// frame, read as a whole number) or a number. With fallback, an id that is no
// folder gives the id of the folder shown (RootNow).
int32_t tfFolderIdParam(std::string_view text, const VarFrame& frame, bool fallback);

// True for the kinds that hold a field reference: 108, 112, 113, 114, 121,
// 123, 132, 133 and 143.
bool tfIsFieldKind(int16_t kind);
