// The text expander: texts with bracket expressions ("[$name]", "[name]",
// "[%formula]" ...) expanded for a record. The text export builds it and
// registers it here; without a registration the text comes back unchanged.
// Beside it, the routines every layer uses: the expansion for the main
// window's current record and a parameter value expanded for a record.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/varframe.h"
#include "persist/model.h"

struct TextExpandHooks {
    // text expanded for record (no export template) with the variables of
    // vars; fileValues true: file fields give their shown value, false:
    // their file tag. Default: text unchanged.
    std::function<std::string(const std::string& text, const RecordRec& record, const VarFrame& vars,
                              bool fileValues)>
        expand;
    // The same, where a named reference ("[Name]") that is the name of no
    // field of any form gives mark (its "[*]" replaced by the name) and the
    // name is added to unresolved. Default: expand, nothing marked.
    std::function<std::string(const std::string& text, const RecordRec& record, const VarFrame& vars,
                              const std::string& mark, std::vector<std::string>& unresolved)>
        expandMarked;
};

TextExpandHooks& textExpandHooks();
void textExpandHooksReset();

// The registered expansion of text for record (text unchanged without one).
std::string toExpandText(const std::string& text, const RecordRec& record, const VarFrame& vars,
                         bool fileValues = true);

// The registered marking expansion (see TextExpandHooks::expandMarked);
// without one the plain expansion, nothing marked.
std::string toExpandTextMarked(const std::string& text, const RecordRec& record, const VarFrame& vars,
                               const std::string& mark, std::vector<std::string>& unresolved);

// text expanded for the main window's current record (an empty record when
// there is none) with a new empty variables frame, so that only
// global, static and system variables are seen; file values on.
std::string toExpandWithDefaults(const std::string& text);

// The value of name in the parameter string parSS, expanded for record with
// the variables vars and file values on.
std::string ParGetExpanded(std::string_view parSS, std::string_view name, const RecordRec& record,
                           const VarFrame& vars);
