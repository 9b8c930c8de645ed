// The parameter value picker: the "..." button of an action, timer, query,
// chart or report parameter opens the chooser its kind calls for (a list of
// forms, queries, reports or folders, the field chooser, the text-formula or
// code editor, a file dialog, a page of the properties dialog, ...) and turns
// the answer into the parameter's stored form (the forms tfParamValueText
// describes: ids as decimal text, field references "field form", record-set
// texts, formulas as character codes, encoded settings).
#pragma once

#include <cstdint>
#include <string>

// The new value of a parameter of kind whose value is value. choices is the
// catalog's choice list (kind 200); context the value of a related
// parameter (a form id, a field reference or an export-template key; kind
// 122 writes the chosen folder id back into it); label the record-set
// list's label. What a cancel gives depends on the kind: the value for the
// input boxes, the form, field, record-set and sheet lists, the save dialog
// and kind 116; the chooser's own answer otherwise. Kinds without a chooser
// (162 among them) give "" and show nothing.
std::string tfPickParamValue(int16_t kind, const std::string& value, const std::string& choices,
                             std::string& context, std::string& label);

// The widest form id the five-character head of a kind-116 value holds.
inline constexpr int32_t kTfMaxHeadFormId = 99999;
