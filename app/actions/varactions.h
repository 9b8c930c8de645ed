// The variable-setting actions: a date or a file chosen by the user
// ("var_date", "var_openfile"), a record entered into variables
// ("var_form"), a computed formula or an expanded text ("var_math",
// "var_mathn", "var_str", "var_strn"), a typed text ("var_user"), a value
// picked from a list ("var_list"), and record-id lists built from a record
// chooser, from two other lists, from rules, a sort, a record-set text or a
// stored query ("var_input_rset", "var_rset_*", "var_query").
//
// p0 names the variable (never expanded); the value goes in with bbSetVar,
// which decides between global, static and local. The action's result
// stays "0". Windows are reached through actionDialogHooks().
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/varframe.h"
#include "persist/model.h"

// The combination of two id lists by operation ("or", also blank; "and";
// "sub"; any other gives ""), by whole ids: "or" is a followed by each id
// of b that a lacks (b's order, b's repeats kept); "and" the ids of b that
// a holds; "sub" the ids of a that b lacks. Ids joined by single blanks,
// trimmed.
std::string bbCombineIdLists(std::string_view operation, const std::string& a, const std::string& b);

// The ids (in their order) whose records match the rule-set text, compiled
// for context with vars; a record of another form than the rule set's
// never matches, and a text that holds no rule set keeps none.
std::vector<int32_t> bbFilterIdsByRules(const std::vector<int32_t>& ids, const std::string& ruleText,
                                        const RecordRec& context, const VarFrame& vars);

// Registers the handlers of the variable-setting actions.
void bbInstallVarActions();
