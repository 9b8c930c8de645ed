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
// stays "0". The keys that ask the user are registered by the libraries
// that own their windows: the work around the window is here
// (bbVar...Action), and the window is the routine given to it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/varframe.h"
#include "fieldrefs.h"
#include "persist/model.h"

struct ActionCall;

// The date picker opened on year, month, day under title ("" the default
// title): true with the date chosen in them, false when cancelled.
using VarDatePicker = std::function<bool(int& year, int& month, int& day, const std::string& title)>;
// The open-file dialog (filter, title): the path chosen, or "cancel".
using VarFileDialog = std::function<std::string(const std::string& filter, const std::string& title)>;
// A new record of form formId pre-filled from the variables prefix +
// element name of vars, entered in the record window; the entered values
// written back into those variables.
using VarRecordInput =
    std::function<void(int32_t formId, const std::string& prefix, VarFrame& vars, const std::string& title)>;
// The multi-line list-text editor under label: true when confirmed (text
// then holds the edited text), false when cancelled (text unchanged).
using VarListTextEditor = std::function<bool(std::string& text, const std::string& label)>;
// The record choosers.
struct VarRecordChoosers {
    // One record of form formFilter (-1: any form) starting in folderId,
    // settings the input-record settings: the chosen id as text, a number
    // below 1 for none.
    std::function<std::string(const RecordRec& record, int32_t formFilter, int32_t folderId,
                              const std::string& settings)>
        selectOne;
    // Several records (recordsText: the ids it lists, "" the folder's): the
    // chosen ids separated by CR LF or blanks, "" for none.
    std::function<std::string(const RecordRec& record, int32_t formFilter, int32_t folderId,
                              const std::string& settings, const std::string& recordsText)>
        inputRecords;
    // The records of ids by their titles: one id ("0" none) when single,
    // else the chosen ids separated by blanks.
    std::function<std::string(const std::vector<int32_t>& ids, const std::string& caption, bool single)>
        pickFromRecords;
};

// The variables the record chooser evaluates its settings with: filled
// from the caller's frame while "var_input_rset" shows the chooser, empty
// otherwise.
extern VarFrame ChooserVarFrame;

// "var_date": the date picker on p1 (expanded; today when it is no date)
// under the title p3; the chosen date as yyyy-mm-dd, "" when cancelled.
void bbVarDateAction(ActionCall& call, const VarDatePicker& pick);
// "var_openfile": the open-file dialog with title p1 and filter p2 (blank:
// "*.*"); the path, "" when cancelled.
void bbVarOpenFileAction(ActionCall& call, const VarFileDialog& open);
// "var_form": a record of form p1 entered into the variables prefixed p0
// under the title p2; the action-running flag is cleared meanwhile, so
// that the record window's deferred close may run.
void bbVarFormAction(ActionCall& call, const VarRecordInput& input);
// "var_user": a text typed by the user under prompt p1 starting from p2;
// mode p3 "txt" the list-text editor (a cancel keeps p2), "pas" a
// password box, else the input box.
void bbVarUserAction(ActionCall& call, const VarListTextEditor& editList);
// "var_list": one value of the list p2 under the prompt p1
// (bbChooseFromList with mode p3).
void bbVarListAction(ActionCall& call, const ListPopup& popup, const ListChooser& choose);
// "var_input_rset": records chosen in the record chooser starting in the
// folder p1 with the settings p2 (encoded; "inputrec_formid" the form, 0
// any), one record for mode p3 "one"; the ids joined by blanks. The
// chooser's settings are evaluated with the caller's variables
// (ChooserVarFrame, emptied again after).
void bbVarInputRsetAction(ActionCall& call, const VarRecordChoosers& choosers);
// "var_rset_input": records picked by title among the ids of variable p1
// under caption p2 (blank: text 1809/0), one for mode p3 "one".
void bbVarRsetInputAction(ActionCall& call, const VarRecordChoosers& choosers);
// "var_rset_inputx": records of form p2 chosen among the ids of variable
// p1 with the settings p3 (encoded); a missing form or settings is
// reported (text 4755/0, 4755/1).
void bbVarRsetInputXAction(ActionCall& call, const VarRecordChoosers& choosers);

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
