// Running stored queries.
#include "records/queries.h"

#include <algorithm>
#include <optional>

#include "core/longwork.h"
#include "core/memtrim.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/relations.h"
#include "records/formlookups.h"
#include "records/paramtexts.h"
#include "records/prompts.h"
#include "records/ruleeval.h"
#include "records/rulesets.h"
#include "records/selection.h"
#include "records/services.h"

int16_t QueryPaneKind = 0;
std::array<int32_t, 2> QueryShownIds{};

namespace {

// The text is read as a number first and then narrowed to 16 bits, the type of the view switches
// it is used for.
int16_t wholeKey(const std::string& props, const std::string& key) {
    return vbCInt(ccVal(ParGet(props, key)));
}

}  // namespace

void adRunQuery(int32_t queryId, const RecordRec& context) {
    VarFrame vars;
    adRunQueryEx(queryId, context, vars, false);
}

int32_t adRunQueryEx(int32_t queryId, const RecordRec& context, VarFrame& vars, bool resultMode) {
    // Asks for -1 when the query is absent, since 0 is a valid position.
    const int16_t index = adQueryIndexById(queryId, true);
    if (index < 0) {
        suMsgBox(txtGet(556, 0), vbExclamation);
        return 0;
    }
    // Runs before the copy below is taken, so the copy already has the repaired form.
    adRepairQuery(index);
    // A copy, not a reference: the actions below run while p is still in use, and p must stay
    // valid even if they change Head.queries.
    const QueryRec query = Head.queries[static_cast<size_t>(index)];
    const std::string& p = query.props;
    RecordActionsService* actions = recordActionsService();
    if (ParGetNum(p, "actionb") == 1) {
        if (actions) {
            // Clears a "1" that an earlier run may have left in the same frame; otherwise that old
            // value would stop this run.
            actions->setVar(vars, "cancel", "0");
            // The action line gets a copy it may change; the selection and the after-action still
            // work from the caller's context.
            RecordRec record = context;
            actions->runActionLine(ParGet(p, "actionssb"), record, nullptr, vars, 0);
        }
        if (actionsGetVar(&vars, "cancel", false, false) == "1") return 0;
    }
    int16_t wndtype = wholeKey(p, "wndtype");
    int16_t nownd = wholeKey(p, "nownd");
    // Read after the before-action, so a variable set by that action can choose the folder.
    const int32_t folderId = tfFolderIdParam(ParGet(p, "folder"), vars, true);
    const int32_t distinct = ParGetNum(p, "distinct");
    int32_t count = 0;
    std::vector<int32_t> ids;
    std::vector<int32_t> order;
    SortOutcome sorted = SortOutcome::NoSort;
    // The sort reads the hits the selection just read: what the selection
    // cached stays for it, and both give their memory back at the sort's end.
    std::optional<JobMemoryHold> memoryHold(std::in_place);
    // A long selection runs as long work of its own (adSelectRecordsEx);
    // a Cancel there selects nothing and says nothing.
    if (adSelectQueryRecords(folderId, query.includeSubfolders != 0, query.ruleSetId, context, {}, count, ids,
                             vars, false, true, distinct) == 0)
        return 0;
    {
        // So does a long sort of the results: Cancel shows no result.
        std::optional<LongWork> work;
        // Only a sort of at least kLongWorkFrom hits opens long work. The enclosing block ends it
        // before any of the message boxes below can appear.
        if (count >= kLongWorkFrom) work.emplace(txtGet(kLongWorkText, kLongWorkSortLine));
        sorted = neSortRecordIds(ids, count, ParGet(p, "sort"), order, false);
        if (sorted == SortOutcome::Cancelled) return 0;
    }
    memoryHold.reset();
    const int32_t limit = ParGetNum(p, "limitrecn");
    // Keeps the full number of hits for neSortTold, as count may be cut by the limit.
    const int32_t found = count;
    // Applied after the sort, so the records kept are the first in sort order. A negative limit is
    // ignored, and a limit of 0 leads into the branch for nothing found.
    if (ParGetNum(p, "limitrec") == 1 && limit >= 0 && count > limit) count = limit;
    // The results are listed in the order they were found.
    neSortTold(sorted, found, false);
    if (count == 0) {
        if (PromptAsked != 0 && ParGetNum(p, "add_op2") != 0) {
            const int answer = suMsgBox(txtGet(1220, 1) + "\r\n" + txtGet(1222, 0), vbYesNoCancel + vbQuestion);
            // The second run starts from the top with the same vars, so the before-action and the
            // prompts come again.
            if (answer == vbYes) adRunQueryEx(queryId, context, vars, resultMode);
        } else if (ParGetNum(p, "norecwarn") != 1) {
            suMsgBox(txtGet(1220, 1), vbInformation);
        }
        return 0;
    }
    // Overrides what the query stores, so a forced run opens result mode even for a query set to
    // show no window.
    if (resultMode) {
        wndtype = 1;
        nownd = 0;
    }
    // Every value other than 0 counts as result mode; the tests below rely on exactly 0 or 1.
    if (wndtype != 0) wndtype = 1;
    QueryPaneKind = wndtype;
    // The shown records: the first count in sort order.
    std::vector<int32_t> shown;
    shown.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // order holds positions in ids, not ids: ids 40, 10, 30 with order 1, 2, 0 show 10, 30,
        // 40. A position that order does not cover falls back to i, the order in which the records
        // were found.
        const int32_t pos = static_cast<size_t>(i) < order.size() ? order[static_cast<size_t>(i)] : i;
        shown.push_back(ids[static_cast<size_t>(pos)]);
    }
    if (ParGetNum(p, "actionq") != 0) {
        const std::string line = ParGet(p, "actionssq");
        // Works on the shown records only, so hits cut off by the limit are neither run through
        // the action nor saved.
        for (int32_t i = 0; i < count; ++i) {
            RecordRec record;
            neLoadAdRec(shown[static_cast<size_t>(i)], record, false, false);
            if (actions) actions->execRecordAction(line, record, vars);
            neSaveRecord(record, false, false);
            mwProgress(static_cast<double>(i) * 100 / count, {});
        }
        mwProgress(200, {});
    }
    QueryResultsShow show;
    show.queryId = queryId;
    show.queryName = query.name;
    show.props = p;
    show.pane = wndtype;
    show.noWindow = nownd != 0 ? 1 : 0;
    show.listOnly = wholeKey(p, "listonly");
    show.ids = shown;
    show.showToolbar = ParGetNum(p, "rep_toolbar_show") == 1 ? 1 : 0;
    show.showRefresh = wndtype == 1 && wholeKey(p, "refresh_show") == 1 ? 1 : 0;
    if (wndtype == 1 && wholeKey(p, "show_totals") == 1) {
        QueryTotals totals;
        adReadQueryTotals(p, kQueryTotalsGroup, totals);
        show.showTotals = 1;
        // Loads the records again, after the loop above has saved them, so the totals include what
        // the action changed.
        show.totalsText = adQueryTotalsText(count, shown, totals);
    }
    show.offerPrint = ParGetNum(p, "auto_print") != 0 ? 1 : 0;
    show.openWizard = ParGetNum(p, "add_op0") != 0 ? 1 : 0;
    // The || binds tighter than the ?:, so result mode alone is enough to set this.
    show.showFirst = ParGetNum(p, "add_op1") != 0 || wndtype == 1 ? 1 : 0;
    // Points to the caller's frame. Under adRunQuery that frame ends with the run, so the pointer
    // must not be kept beyond it.
    show.vars = &vars;
    if (RecordViewsService* views = recordViewsService()) views->showQueryResults(show);
    // The selection's and the sort's working memory goes back to the system.
    coReleaseJobMemory();
    // Reached only when at least one record was selected to be shown. It gets the record the query
    // was started for, not one of the results, and the same variables.
    if (ParGetNum(p, "action") != 0 && actions) {
        RecordRec record = context;
        actions->runActionLine(ParGet(p, "actionss"), record, nullptr, vars, 0);
    }
    return count;
}

int16_t adQueryIndexById(int32_t queryId, bool missing) {
    // The stored count may exceed the entries really held, so the smaller number bounds the
    // search.
    const int32_t n = std::min<int32_t>(Head.queryCount, static_cast<int32_t>(Head.queries.size()));
    for (int32_t i = 0; i < n; ++i)
        if (Head.queries[static_cast<size_t>(i)].id == queryId) return static_cast<int16_t>(i);
    return missing ? -1 : 0;
}

void adRepairQuery(int16_t queryIndex) {
    if (queryIndex < 0 || queryIndex >= Head.queryCount || static_cast<size_t>(queryIndex) >= Head.queries.size())
        return;
    QueryRec& query = Head.queries[static_cast<size_t>(queryIndex)];
    // Form entries start at index 1, hence the size test above 1. The change is made in Head in
    // memory; nothing is saved here.
    if (!neFormExists(query.formId) && Head.formCount > 0 && FormsTable.size() > 1) query.formId = FormsTable[1].id;
    // An index outside the rule-set list is turned away by adRepairRuleFields itself.
    adRepairRuleFields(frRuleSetIndex(query.ruleSetId));
}

void adRepairRuleFields(int16_t ruleSetIndex) {
    if (ruleSetIndex < 0 || ruleSetIndex >= RuleSetList.count ||
        static_cast<size_t>(ruleSetIndex) >= RuleSetList.items.size())
        return;
    RuleSet& set = RuleSetList.items[static_cast<size_t>(ruleSetIndex)];
    const int32_t formIndex = frFormIndex(set.formId);
    if (formIndex < 1) return;
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    // A negative ruleCount gives 0, and one beyond the stored rules is cut: 5 with only 3 rules
    // gives 3.
    const size_t n = std::min<size_t>(static_cast<size_t>(std::max<int16_t>(0, set.ruleCount)), set.rules.size());
    for (size_t i = 0; i < n; ++i) {
        Rule& r = set.rules[i];
        if (r.leftId <= 0 || frElIndex(r.leftId, form) < 0) continue;
        if (!neElementHoldsData(frGetEl(r.leftId, form), false)) r.leftId = form.titleElementId;
    }
}

// This and the two functions below do nothing while no views service is registered.
void adGridDropMissingRecords(int16_t pane) {
    if (RecordViewsService* views = recordViewsService()) views->gridDropMissingRecords(pane);
}

void adUpdateResultMenu() {
    if (RecordViewsService* views = recordViewsService()) views->updateResultMenu();
}

void adPrintQueryResults(const VarFrame& vars) {
    if (RecordViewsService* views = recordViewsService()) views->printQueryResults(vars);
}
