// The text expander: texts with variables ("[$name]") and field references
// ("[name]") expanded for a record. The text export builds it and registers
// it here; without a registration the text comes back unchanged.
#pragma once

#include <functional>
#include <string>

#include "core/varframe.h"
#include "persist/model.h"

struct TextExpandHooks {
    // text expanded for record (no export template) with the variables of
    // vars. Default: text unchanged.
    std::function<std::string(const std::string& text, const RecordRec& record, const VarFrame& vars)>
        expand;
};

TextExpandHooks& textExpandHooks();
void textExpandHooksReset();

// The registered expansion of text for record (text unchanged without one).
std::string toExpandText(const std::string& text, const RecordRec& record, const VarFrame& vars);
// The value of key in the parameter string params, expanded for record and
// the variables of vars by toExpandText.
std::string ParGetExpanded(const std::string& params, const std::string& key, const RecordRec& record,
                           const VarFrame& vars);
