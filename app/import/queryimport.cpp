// Importing stored queries from a source database (see queryimport.h).
#include "import/queryimport.h"

#include <algorithm>
#include <vector>

#include "core/codec.h"
#include "core/dblog.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/inputdlg.h"
#include "dialogs/pickers.h"
#include "import/source.h"
#include "persist/dbclose.h"
#include "persist/importmaps.h"
#include "persist/model.h"
#include "records/queries.h"
#include "records/ruleedit.h"
#include "records/rulesets.h"
#include "views/queryview.h"
#include "core/storedtext.h"
#include "import/storemove.h"
#include "persist/textstore.h"

namespace {

// Brings queries and their rule sets from a source database into the open one. While the source is
// open, Head and RuleSetList are read as the source's tables; after ieCloseSource they are written
// as this database's. Both routines therefore copy what they need into locals, close the source,
// convert the texts with ieIntoThisStore and only then change the tables. A refused conversion
// leaves the tables here as they were.
constexpr int16_t kAllQueriesQuestion = 338;   // line 1
constexpr int16_t kQueryNotMapped = 1820;    // line 0
constexpr int16_t kQuerySameId = 1821;       // 0 prompt, 1 add, 2 replace
constexpr int16_t kQueryTexts = 7040;     // 0 the queries table is full

// Lets a failing exit run frSetReportList, as a successful one does, and return false in one
// statement.
bool queryImportFailed() {
    frSetReportList();
    return false;
}

}  // namespace

bool ieImportQuery(const std::string& sourcePath) {
    // 1-3: the picked query and its rule set, from the source.
    if (!ieOpenSource(QString::fromStdString(sourcePath))) return queryImportFailed();
    const int32_t picked = suPickQuery(-1, "", "", -1, false);
    // From here until the copies are made, an early exit has to close the source itself.
    if (picked <= 0) {
        ieCloseSource();
        return queryImportFailed();
    }
    const int16_t at = adQueryIndexById(picked, true);
    if (at < 0) {
        ieCloseSource();
        return queryImportFailed();
    }
    // Must be a copy, not a reference: the same table is used for this database once the source is
    // closed.
    QueryRec query = Head.queries[static_cast<size_t>(at)];
    const int16_t setAt = frRuleSetIndex(query.ruleSetId);
    const bool hasSet = setAt >= 0;
    RuleSet copied = hasSet ? RuleSetList.items[static_cast<size_t>(setAt)] : RuleSet{};
    // Has to be read before the source closes; the later call of the same function gives this
    // database's page.
    const int sourcePage = neTextStorePage();
    ieCloseSource();
    // Its name, settings and rules in this database's letters, or refused.
    if (!ieIntoThisStore(sourcePage, neTextStorePage(), query, copied)) return queryImportFailed();

    // 4: the mapped form.
    query.formId = txtIdMapGet(ImportIdMaps.FormIdMap, query.formId);
    // The map gave no form here for the source's form, and a query cannot come over without one.
    // Nothing has been changed yet.
    if (query.formId == -1) {
        suMsgBox(txtGet(kQueryNotMapped, 0), vbOKOnly | vbExclamation);
        return false;
    }
    // 5: a query of the same id: add under a new id or replace.
    const int16_t existing = adQueryIndexById(query.id, true);
    // Stays -1 when the id is free, and the query then keeps its id; after the question, 0 means
    // add, 1 replace and -1 cancelled.
    int option = -1;
    if (existing >= 0) {
        option = suAskTwoOptions(glMsgArg(txtGet(kQuerySameId, 0), Head.queries[static_cast<size_t>(existing)].name),
                                 glMsgArg(txtGet(kQuerySameId, 1), query.name), glMsgArg(txtGet(kQuerySameId, 2), query.name));
        if (option == -1) return queryImportFailed();
    }
    const bool replace = option == 1;
    // Replacing reuses a place, so only an addition needs a free one.
    if (!replace && (Head.queryCount >= kQuerySlots || Head.queryCount < 0)) {
        suMsgBox(txtGet(kQueryTexts, 0), vbOKOnly | vbExclamation);
        return queryImportFailed();
    }
    // 6, 7: a private rule set (a new empty one when the source had none).
    const int32_t setId = frNewRuleSet(query.formId);
    if (setId == -1) return queryImportFailed();
    if (hasSet) {
        // The set just made is taken from the end of the list. Copying the source's set over it
        // also overwrites its id, which is why setId is put back afterwards.
        RuleSet& slot = RuleSetList.items[static_cast<size_t>(RuleSetList.count - 1)];
        slot = copied;
        slot.id = setId;
    }
    query.ruleSetId = setId;
    // The copied properties may still name the source's form, so they are set to the mapped one.
    ParSet(query.props, "ts_form_id", std::to_string(query.formId));

    // 8: add or replace.
    if (replace) {
        // The old rule set's id is known only from the record about to be overwritten, so the
        // deletion comes first.
        adDeleteRuleSet(Head.queries[static_cast<size_t>(existing)].ruleSetId);
        Head.queries[static_cast<size_t>(existing)] = query;
    } else {
        if (static_cast<size_t>(Head.queryCount) >= Head.queries.size()) Head.queries.resize(kQuerySlots);
        // Raising the counter first keeps later ids clear of this one. With id 12 and a counter of
        // 10, the counter becomes 13; a query added under a new id then takes 13 and leaves 14,
        // otherwise it keeps 12.
        if (query.id >= Head.nextQueryId) Head.nextQueryId = query.id + 1;
        if (option == 0) query.id = Head.nextQueryId++;
        Head.queries[static_cast<size_t>(Head.queryCount)] = query;
        ++Head.queryCount;
    }
    frSetReportList();
    return true;
}

void ieImportAllQueries(const std::string& sourcePath, bool silent) {
    if (!silent && suMsgBox(txtGet(kAllQueriesQuestion, 1), vbYesNo | vbQuestion) != vbYes) return;
    if (!ieOpenSource(QString::fromStdString(sourcePath))) return;
    txtDbLog("Importing All Queries", "debug", true);
    // A stored count beyond the table's real size would make the copy below run past its end: 40
    // with 30 places gives 30.
    const int16_t queryCount = std::clamp<int16_t>(Head.queryCount, 0, static_cast<int16_t>(Head.queries.size()));
    std::vector<QueryRec> queries(Head.queries.begin(), Head.queries.begin() + queryCount);
    const int32_t nextQueryId = Head.nextQueryId;
    const auto setCount = static_cast<int16_t>(
        std::clamp<size_t>(static_cast<size_t>(std::max<int16_t>(RuleSetList.count, 0)), 0, RuleSetList.items.size()));
    std::vector<RuleSet> sets(RuleSetList.items.begin(), RuleSetList.items.begin() + setCount);
    const int32_t nextSetId = RuleSetList.nextId;
    const int sourcePage = neTextStorePage();
    ieCloseSource();
    // Every query and rule set in this database's letters, or none taken.
    if (!ieIntoThisStore(sourcePage, neTextStorePage(), queries, sets)) return;

    // The sets keep their ids and come over together with the queries, so each query's ruleSetId
    // still fits without mapping.
    RuleSetList.count = setCount;
    RuleSetList.nextId = nextSetId;
    RuleSetList.items = sets;
    RuleSetList.items.resize(static_cast<size_t>(setCount) + 2);
    Head.queryCount = queryCount;
    Head.nextQueryId = nextQueryId;
    // Emptying all places first leaves none of the former queries behind the imported ones.
    Head.queries.assign(kQuerySlots, QueryRec{});
    std::copy(queries.begin(), queries.end(), Head.queries.begin());
    neSaveAll();
    frSetReportList();
}
