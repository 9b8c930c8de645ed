// Variable-setting actions: branches of the dispatcher that give one
// variable a value.
#include "varactions.h"

#include <QDate>

#include <cmath>

#include <vector>

#include "core/datetext.h"
#include "core/idlist.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textcodes.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dispatcher.h"
#include "fieldrefs.h"
#include "formula/evaluator.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/records.h"
#include "persist/relations.h"
#include "records/calcfields.h"
#include "records/paramtexts.h"
#include "records/queries.h"
#include "records/ruleeval.h"
#include "records/rulesets.h"
#include "records/selection.h"
#include "recordsets.h"
#include "variables.h"

// Computes the value of a variable-setting action and writes it to the variable named by p0. A
// handler gets its ActionCall, reads its parameters as plain text, expanded text, a formula or the
// name of another variable, and usually ends in store. Record lists travel as id texts: they are
// split into ids and a count, worked on, and joined with blanks again. Handlers that ask the user
// receive the window as a routine, so only the work before and after it is done here. Two globals
// change around such windows: ChooserVarFrame and ActionRunning.
VarFrame ChooserVarFrame;

namespace {

// The preset answer a stored query gets for both of its prompts.
constexpr const char* kQueryPresetAnswer = "#818ogwncx_fzhgo#";

// A number text cut to its whole part (0 outside the 32-bit range).
int32_t truncatedLong(std::string_view text) {
    const double v = std::trunc(ccVal(text));
    // The range is tested before the cast because casting a double that does not fit is undefined.
    // 3.9 gives 3 and -3.9 gives -3.
    return v >= -2147483648.0 && v <= 2147483647.0 ? static_cast<int32_t>(v) : 0;
}

void store(ActionCall& call, const std::string& value) {
    bbSetVar(call.vars, call.p[0], value);
}

// The ids of the list held in the variable named by name.
std::vector<int32_t> listIn(const ActionCall& call, const std::string& name, int32_t& count) {
    std::vector<int32_t> ids;
    bbSplitIds(bbGetVar(call.vars, name), ids, count, " ");
    return ids;
}

std::string crlfToBlanks(std::string text) {
    // The search resumes at the blank just written, so "1\r\n2\r\n3" becomes "1 2 3" in one pass.
    size_t at = 0;
    while ((at = text.find("\r\n", at)) != std::string::npos) text.replace(at, 2, " ");
    return text;
}

// Warns (text 1357/1) when formId names an existing form that is not the
// record's; the action goes on.
void checkWrittenForForm(const ActionCall& call, int32_t formId) {
    // The existence test comes first because the index found below is used on FormsTable without a
    // check of its own.
    if (!neFormExists(formId) || formId == call.record.formId) return;
    const int32_t index = frFormIndex(formId);
    bbLogScriptError(glMsgArg(txtGet(1357, 1), FormsTable[static_cast<size_t>(index)].name));
}

// A formula given as character codes, evaluated for the context record.
std::string formulaResult(const ActionCall& call, const std::string& codes) {
    const CompiledFormula formula = neMathValueCompiled(suCodesToText(codes));
    return ccCalcField(call.record, -1, formula, call.vars);
}

void varMath(ActionCall& call) {
    checkWrittenForForm(call, bbLong(call.p[1]));
    store(call, formulaResult(call, call.p[2]));
}

// Takes no form id, so the formula codes sit in p1 instead of p2 and no form warning is given.
void varMathN(ActionCall& call) {
    store(call, formulaResult(call, call.p[1]));
}

void varStr(ActionCall& call) {
    checkWrittenForForm(call, bbLong(call.p[1]));
    store(call, bbExpanded(call, 2));
}

void varStrN(ActionCall& call) {
    store(call, bbExpanded(call, 1));
}

void varRsetBool(ActionCall& call) {
    const std::string operation = txtTrimBlanks(bbModeWord(call.p[1]));
    store(call, bbCombineIdLists(operation, bbGetVar(call.vars, call.p[2]), bbGetVar(call.vars, call.p[3])));
}

void varRsetFilter(ActionCall& call) {
    // Without rules the list is copied as text, unsplit. This case must stay apart from the filter
    // below, which keeps nothing when its text holds no rule set.
    if (call.p[2].empty()) {
        store(call, bbGetVar(call.vars, call.p[1]));
        return;
    }
    int32_t count = 0;
    std::vector<int32_t> ids = listIn(call, call.p[1], count);
    // Cuts the vector to the counted ids, since the filter walks the whole vector and is not given
    // count.
    ids.resize(static_cast<size_t>(count));
    const std::vector<int32_t> kept = bbFilterIdsByRules(ids, call.p[2], call.record, call.vars);
    store(call, bbJoinIds(kept, static_cast<int32_t>(kept.size()), " "));
}

void varRsetSort(ActionCall& call) {
    int32_t count = 0;
    const std::vector<int32_t> ids = listIn(call, call.p[1], count);
    std::vector<int32_t> order;
    // The sort leaves ids untouched and delivers its result in order, so the two must be joined
    // together.
    neSortTold(neSortRecordIds(ids, count, call.p[2], order, false), count, true);
    store(call, bbJoinIdsByOrder(ids, count, order));
}

// Loads the record set p2 first and then narrows it to the form p1; just the ids of the narrowed
// set are stored.
void varRsetStandart(ActionCall& call) {
    std::vector<RecordRec> records, ofForm;
    int32_t count = 0, formCount = 0;
    bbLoadRecordSet(call.p[2], records, count, call.vars, call.record);
    bbFilterRecordsByForm(bbLong(call.p[1]), records, count, ofForm, formCount);
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < formCount; ++i) ids.push_back(ofForm[static_cast<size_t>(i)].id);
    store(call, bbJoinIds(ids, formCount, " "));
}

void varQuery(ActionCall& call) {
    const int32_t id = bbLong(call.p[1]);
    if (!neQueryExists(id)) {
        bbLogScriptError("Query was not found");
        // Leaves before store, so the variable keeps its former value when the query is missing.
        return;
    }
    bool missing = false;
    const int16_t index = adQueryIndexById(id, missing);
    int32_t count = 0;
    std::vector<int32_t> ids, order;
    adQueryRecordIds(index, count, ids, order, call.vars, call.record, kQueryPresetAnswer, kQueryPresetAnswer);
    store(call, bbJoinIdsByOrder(ids, count, order));
}

}  // namespace

void bbVarDateAction(ActionCall& call, const VarDatePicker& pick) {
    const std::string start = bbExpanded(call, 1);
    std::string norm;
    QDate date;
    // A start text that cannot be normalized, or whose normalized form is no calendar date, leaves
    // date invalid and so falls back to today.
    if (ieNormDate(start, norm)) date = QDate::fromString(QString::fromStdString(norm), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) date = QDate::currentDate();
    int year = date.year(), month = date.month(), day = date.day();
    // The picker changes year, month and day in place. A cancel still stores, so it empties a
    // variable that held a date before.
    const bool chosen = pick(year, month, day, call.p[3]);
    store(call, chosen ? ieDateText(year, month, day) : std::string());
}

void bbVarOpenFileAction(ActionCall& call, const VarFileDialog& open) {
    const std::string title = bbExpanded(call, 1);
    std::string filter = bbExpanded(call, 2);
    if (txtTrimBlanks(filter).empty()) filter = "*.*";
    std::string answer = open(filter, title);
    // The dialog reports a cancel as this word, which must not reach the variable as if it were a
    // path.
    if (answer == "cancel") answer.clear();
    store(call, answer);
}

void bbVarFormAction(ActionCall& call, const VarRecordInput& input) {
    const int32_t formId = truncatedLong(call.p[1]);
    const std::string title = bbExpanded(call, 2);
    // The record window's deferred close may run while the dialog is open.
    ActionRunning = 0;
    // Nothing is stored here: the routine itself writes the entered values into call.vars, under
    // names that begin with p0.
    input(formId, call.p[0], call.vars, title);
    // The action is still running once the dialog has closed, so the flag goes back up before the
    // dispatcher continues.
    ActionRunning = -1;
}

void bbVarUserAction(ActionCall& call, const VarListTextEditor& editList) {
    const std::string mode = bbModeWord(call.p[3]);
    const std::string prompt = bbExpanded(call, 1);
    std::string text = bbExpanded(call, 2);
    if (mode == "txt") {
        // The editor's answer can be ignored because a cancel leaves text unchanged; the expanded
        // p2 is then stored.
        editList(text, prompt);
        store(call, text);
        return;
    }
    store(call, suInputBox(prompt, text, mode == "pas"));
}

void bbVarListAction(ActionCall& call, const ListPopup& popup, const ListChooser& choose) {
    store(call, bbChooseFromList(bbExpanded(call, 1), bbExpanded(call, 2), call.p[3], popup, choose));
}

void bbVarInputRsetAction(ActionCall& call, const VarRecordChoosers& choosers) {
    const int32_t folder = tfFolderIdParam(call.p[1], call.vars, true);
    const std::string settings = txtDecode(call.p[2]);
    int32_t formFilter = ParGetNum(settings, "inputrec_formid");
    // A missing or zero form id means any form, which the choosers expect as -1.
    if (formFilter == 0) formFilter = -1;
    // The chooser evaluates the rules and texts of its settings with the
    // caller's variables.
    ChooserVarFrame = call.vars;
    std::string answer;
    if (bbModeWord(call.p[3]) == "one") {
        answer = choosers.selectOne(call.record, formFilter, folder, settings);
        // A number below 1 is the chooser's sign for no record; it is stored as an empty list, not
        // as an id.
        if (bbLong(answer) < 1) answer.clear();
    } else {
        // The empty last argument makes the chooser list the folder's records. Its answer may
        // separate ids by CR LF, while list variables use blanks.
        answer = crlfToBlanks(choosers.inputRecords(call.record, formFilter, folder, settings, std::string()));
    }
    bbClearVarFrame(ChooserVarFrame);
    store(call, answer);
}

void bbVarRsetInputAction(ActionCall& call, const VarRecordChoosers& choosers) {
    int32_t count = 0;
    std::vector<int32_t> ids = listIn(call, call.p[1], count);
    ids.resize(static_cast<size_t>(count));
    const std::string caption = call.p[2].empty() ? txtGet(1809, 0) : call.p[2];
    // The answer is stored as it comes, so in single mode no choice leaves "0" in the variable,
    // unlike "var_input_rset", which stores "".
    store(call, choosers.pickFromRecords(ids, caption, bbModeWord(call.p[3]) == "one"));
}

void bbVarRsetInputXAction(ActionCall& call, const VarRecordChoosers& choosers) {
    const std::string settings = txtDecode(call.p[3]);
    // Both checks leave before store, so a reported error does not change the variable.
    if (call.p[2].empty()) {
        bbLogScriptError(txtGet(4755, 0));
        return;
    }
    if (settings.empty()) {
        bbLogScriptError(txtGet(4755, 1));
        return;
    }
    const int32_t formFilter = truncatedLong(call.p[2]);
    // Hands over the ids held in variable p1, not its name. An empty list reads as "the folder's
    // records", here those of the main folder.
    const std::string answer = choosers.inputRecords(call.record, formFilter, kMainFolderId, settings,
                                                     bbGetVar(call.vars, call.p[1]));
    store(call, txtTrimBlanks(crlfToBlanks(answer)));
}

std::vector<int32_t> bbFilterIdsByRules(const std::vector<int32_t>& ids, const std::string& ruleText,
                                        const RecordRec& context, const VarFrame& vars) {
    std::vector<int32_t> kept;
    const std::optional<RuleSet> set = frRuleSetFromText(ruleText);
    if (!set) return kept;
    // Compiled once for the context record, then applied to each loaded record, so the rules are
    // not parsed again per id.
    const CompiledRuleSet compiled = adCompileRuleSet(*set, context, {}, true, vars, false);
    for (int32_t id : ids) {
        RecordRec r;
        neLoadAdRec(id, r, false, false);
        if (adMatchRules(r, compiled, vars)) kept.push_back(id);
    }
    return kept;
}

std::string bbCombineIdLists(std::string_view operation, const std::string& a, const std::string& b) {
    int32_t countA = 0, countB = 0;
    std::vector<int32_t> idsA, idsB;
    bbSplitIds(a, idsA, countA, " ");
    bbSplitIds(b, idsB, countB, " ");
    // Membership by whole ids: the list with a blank on each side holds the
    // id with a blank on each side.
    const auto holds = [](const std::string& list, int32_t id) {
        // The added blanks keep part of an id from matching: " 12 3 " does not contain " 2 ".
        return (" " + list + " ").find(" " + std::to_string(id) + " ") != std::string::npos;
    };
    std::string out;
    const auto add = [&out](const std::string& id) { out += (out.empty() ? "" : " ") + id; };
    // With a "1 2 3" and b "3 4 4", "or" gives "1 2 3 4 4", "and" gives "3" and "sub" gives "1 2".
    // The 4 comes twice because membership is tested against a, not against the growing result. An
    // unknown operation passes all branches and leaves out empty.
    if (operation == "or" || operation.empty()) {
        out = a;
        for (int32_t i = 0; i < countB; ++i)
            if (!holds(a, idsB[static_cast<size_t>(i)])) out += " " + std::to_string(idsB[static_cast<size_t>(i)]);
    } else if (operation == "and") {
        for (int32_t i = 0; i < countB; ++i)
            if (holds(a, idsB[static_cast<size_t>(i)])) add(std::to_string(idsB[static_cast<size_t>(i)]));
    } else if (operation == "sub") {
        for (int32_t i = 0; i < countA; ++i)
            if (!holds(b, idsA[static_cast<size_t>(i)])) add(std::to_string(idsA[static_cast<size_t>(i)]));
    }
    // Needed by "or" with an empty a: the first id added then starts with a blank, " 4", which is
    // trimmed to "4".
    return txtTrimBlanks(out);
}

// Registers the handlers that need nothing but the call. The bbVar...Action routines take a window
// routine as well, so they cannot be registered directly.
void bbInstallVarActions() {
    bbRegisterAction("var_math", varMath);
    bbRegisterAction("var_mathn", varMathN);
    bbRegisterAction("var_str", varStr);
    bbRegisterAction("var_strn", varStrN);
    bbRegisterAction("var_rset_bool", varRsetBool);
    bbRegisterAction("var_rset_filter", varRsetFilter);
    bbRegisterAction("var_rset_sort", varRsetSort);
    bbRegisterAction("var_rset_standart", varRsetStandart);
    bbRegisterAction("var_query", varQuery);
}
