// Record selection and the store query text.
#include "records/selection.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <unordered_set>

#include "core/longwork.h"
#include "core/memtrim.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/relations.h"
#include "persist/storelib.h"
#include "persist/walks.h"
#include "records/fieldvalues.h"
#include "records/folderops.h"
#include "records/paramtexts.h"
#include "records/recaccess.h"
#include "records/rulesets.h"
#include "records/services.h"

namespace {

// The rule sets being selected through adSelectQueryRecords.
std::set<int32_t>& rulesRunning() {
    // Finds the records in a set of folders that satisfy a rule set. The rules are compiled and
    // the folders gathered; then either the store's engine is queried with a text made from a
    // loosened copy of the rules, or the records are loaded and tested one by one. Both paths fill
    // ids and count, after which the context record is corrected for its unsaved edits. Selections
    // by rule set id are guarded against re-entry through a shared set of running ids, and stored
    // queries add answers, sorting and a limit on top.
    static std::set<int32_t> running;
    return running;
}

// Clears a running mark when the selection returns.
class RunningMark {
public:
    // The set holds an id once, so a second mark for the same id would clear the first one's entry
    // when it ended. The caller therefore tests rulesRunning() before making a mark.
    explicit RunningMark(int32_t id) : id_(id) { rulesRunning().insert(id); }
    ~RunningMark() { rulesRunning().erase(id_); }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

private:
    int32_t id_;
};

// The engine's access filter: the current user and group, "0" for full
// rights and while nobody is logged in.
void accessFilter(int32_t& userId, int32_t& groupId) {
    userId = groupId = 0;
    const LookupHooks& h = lookupHooks();
    // A missing access hook counts as full rights and leaves both ids at 0.
    if (!h.userGroupAccess || h.userGroupAccess() >= 3) return;
    userId = h.userId ? h.userId() : 0;
    groupId = h.userGroupId ? h.userGroupId() : 0;
}

// The folders to search and the sum of their record counts. The sum decides between engine and
// program, and sizes the engine's buffers; it is 64 bits wide because many folders together may
// pass the 32-bit range.
struct Folders {
    std::vector<int32_t> ids;
    int64_t total = 0;
};

Folders folderList(int32_t folderId, bool includeSubfolders) {
    Folders out;
    FolderRec folder;
    neLoadFolder(folderId, folder, false, false);
    out.ids.push_back(folderId);
    out.total = folder.recordCount;
    if (!includeSubfolders) return out;
    // Deleted records wait in the Recycle Bin: a search from above the bin
    // leaves them out; one started inside it finds them.
    const int32_t bin = Head.recycleBinId;
    // With no bin (id 0 or less) this is false, and the bin test in the loop is skipped as well.
    const bool fromInsideBin = bin > 0 && adFolderIsWithin(folderId, bin) != 0;
    FolderWalker walker;
    glNextFolderWalk(walker, folderId);
    for (;;) {
        // The call with the folder id above sets the walk up; calls with 0 step to the next folder
        // until an id of -1 ends it.
        glNextFolderWalk(walker, 0);
        if (walker.folder.id == -1) break;
        if (bin > 0 && !fromInsideBin && adFolderIsWithin(walker.folder.id, bin) != 0) continue;
        // A folder without access is left out by itself; the walk goes on, and the folders after
        // it are tested on their own.
        if (lookupHooks().folderAccess && lookupHooks().folderAccess(walker.folder.id) < 1) continue;
        out.ids.push_back(walker.folder.id);
        out.total += walker.folder.recordCount;
    }
    return out;
}

// Drops the records of result the full set rejects or that repeat a value.
void postCheck(std::vector<int32_t>& ids, int32_t& count, const CompiledRuleSet& full, const VarFrame& vars,
               int32_t distinctFieldId) {
    std::unordered_set<std::string> seen;
    std::vector<int32_t> kept;
    for (int32_t i = 0; i < count; ++i) {
        RecordRec record;
        neLoadAdRec(ids[static_cast<size_t>(i)], record, false, false);
        // The rule test has to come first, because the duplicate test also records the value it
        // sees. If a rejected record with value A went into seen, a later matching record with A
        // would be dropped wrongly.
        if (adMatchRules(record, full, vars) && !adIsDistinctDuplicate(seen, record, distinctFieldId))
            kept.push_back(record.id);
    }
    ids = std::move(kept);
    count = static_cast<int32_t>(ids.size());
}

// Folders of at least this many records are queried beside the window when
// a long work is open.
constexpr int64_t kQueryAsideFrom = kLongWorkFrom;

// The engine path; false when the library is missing. Inside a long work
// (core/longwork.h) a long query runs on a worker thread; a Cancel leaves
// no records.
bool engineSelect(const CompiledRuleSet& full, const CompiledRuleSet& copy, bool check, const Folders& folders,
                  int32_t formId, const VarFrame& vars, int32_t distinctFieldId, int32_t& count,
                  std::vector<int32_t>& ids) {
    const StrovaneApi* api = strovaneApi();
    // Nothing has been selected at this point, and the false answer makes adSelectRecordsEx fall
    // back to programSelect.
    if (!api) return false;
    int32_t userId = 0, groupId = 0;
    accessFilter(userId, groupId);
    const std::string text = adStoreQueryText(copy, folders.ids, formId, userId, groupId);
    int32_t engineDistinct = distinctFieldId;
    bool programDistinct = false;
    // The value of a derived field is worked out by the program, so the engine is told 0 (no
    // distinct field) and postCheck drops the repeats instead.
    if (distinctFieldId > 0 && adIsDerivedField(full.formIndex, distinctFieldId) == 1) {
        engineDistinct = 0;
        programDistinct = true;
    }
    // One place more than the folders' record counts add up to: 1000 records give 1001. The cap
    // keeps the value within the 32-bit integer the engine is handed.
    int32_t capacity = static_cast<int32_t>(std::min<int64_t>(folders.total + 1, INT32_MAX - 1));
    ids.assign(static_cast<size_t>(capacity), 0);
    std::vector<int32_t> order(static_cast<size_t>(capacity), 0);
    // If the query leaves count untouched, the clamp below turns this -1 into an empty result.
    count = -1;
    const auto query = [&] {
        api->ffQuery(text.c_str(), ids.data(), &count, &engineDistinct, "0;0;0", order.data(), &capacity);
        return true;
    };
    LongWork* run = LongWork::current();
    if (run && folders.total >= kQueryAsideFrom) {
        // A long query runs beside the window, which keeps painting;
        // Cancel stops the store's run at its next check and gives nothing.
        const WorkEnd end = run->runAside(query, {}, [api] {
            int32_t on = 1;
            api->ffStopRuns(&on);
        });
        int32_t off = 0;
        // Lowered after an aside run whichever way it ended, because a stop request left standing
        // would outlive the query it was meant for.
        api->ffStopRuns(&off);
        if (end == WorkEnd::Cancelled) count = 0;
    } else {
        query();
    }
    // ids is resized to count and postCheck indexes it by count, so a value outside the buffer
    // must not get through.
    count = std::clamp(count, 0, capacity);
    ids.resize(static_cast<size_t>(count));
    // Tests against the full set, not the copy, since the copy had the conditions the engine
    // cannot test replaced by true ones.
    if (check || programDistinct) postCheck(ids, count, full, vars, distinctFieldId);
    return true;
}

// Loads and tests the records one at a time, in folder order, so a distinct value keeps the first
// matching record found. A cancel empties the result, whereas reaching the selection limit keeps
// what was found so far.
void programSelect(const CompiledRuleSet& full, const Folders& folders, const VarFrame& vars, bool quiet,
                   int32_t distinctFieldId, int32_t& count, std::vector<int32_t>& ids) {
    std::unordered_set<std::string> seen;
    const size_t nFolders = folders.ids.size();
    int lastPercent = -1;
    for (size_t f = 0; f < nFolders; ++f) {
        FolderRec folder;
        neLoadFolder(folders.ids[f], folder, false, false);
        // Takes the smaller of the stored count and the length of the id list, and treats a
        // negative count as 0, so the loop stays inside recordIds.
        const size_t n = std::min<size_t>(static_cast<size_t>(std::max(0, folder.recordCount)),
                                          folder.recordIds.size());
        for (size_t r = 0; r < n; ++r) {
            if (LongWork* run = LongWork::current()) {
                // Cancel of the long work the selection runs in: no records.
                if (!run->step(static_cast<double>(f * 100 + r * 100 / n) / static_cast<double>(nFolders))) {
                    ids.clear();
                    count = 0;
                    return;
                }
            } else if (!quiet) {
                const int percent = static_cast<int>((f * 100 + r * 100 / n) / nFolders);
                if (percent != lastPercent) mwProgress(percent, {});
                lastPercent = percent;
            }
            RecordRec record;
            neLoadAdRec(folder.recordIds[r], record, false, false);
            if (record.unavailable != 0 || record.id <= 0) continue;
            // Nobody logged in: full rights, as the engine's "0" user.
            if (CurrentUserIndex >= 0 && adRecordAccessLevel(record, 0, -1, 1) < 1) continue;
            // Comes before the duplicate test for the same reason as in postCheck: a record that
            // fails the rules must not claim its value.
            if (!adMatchRules(record, full, vars)) continue;
            if (adIsDistinctDuplicate(seen, record, distinctFieldId)) continue;
            ids.push_back(record.id);
            if (static_cast<int32_t>(ids.size()) >= kSelectionLimit) {
                suMsgBox(glMsgArg(txtGet(1220, 3), kSelectionLimit));
                count = static_cast<int32_t>(ids.size());
                return;
            }
        }
    }
    count = static_cast<int32_t>(ids.size());
}

// The edited context record counts as it now is.
void correctForContext(const CompiledRuleSet& full, const RecordRec& context, const Folders& folders,
                       const VarFrame& vars, int32_t& count, std::vector<int32_t>& ids) {
    // Both search paths read records from the store, so unsaved changes in the context are missed
    // by them. A record without an id, or without changes, needs no correction.
    if (context.id <= 0 || adRecordIsModified(context) == 0) return;
    if (ParGetNum(Head.props, "v8mode") != 0) return;
    const int32_t folderId = adRecordFolderId(context);
    // An edited record from a folder outside the search must not be added, even if it satisfies
    // the rules.
    if (std::find(folders.ids.begin(), folders.ids.end(), folderId) == folders.ids.end()) return;
    const bool now = adMatchRules(context, full, vars);
    auto at = std::find(ids.begin(), ids.begin() + count, context.id);
    const bool listed = at != ids.begin() + count;
    if (listed && !now) {
        ids.erase(at);
        --count;
    } else if (!listed && now) {
        // Trims ids to count first, so that the new id lands at position count and the raised
        // count covers it.
        ids.resize(static_cast<size_t>(count));
        ids.push_back(context.id);
        ++count;
    }
}

}  // namespace

// Writes a flat list of fields, each ended by kQuerySep: folder list, form id, number of groups,
// user id and group id, then for each group its join mode, its item count and its items. The
// counts written ahead of the groups and items are what tells a reader where they end.
std::string adStoreQueryText(const CompiledRuleSet& set, const std::vector<int32_t>& folders,
                             int32_t formId, int32_t userId, int32_t groupId) {
    std::string out;
    auto field = [&out](const std::string& text) {
        out += text;
        out += kQuerySep;
    };
    auto num = [&field](int64_t v) { field(std::to_string(v)); };
    std::string list;
    // Each id is followed by a blank, so folders 3 and 17 give "3 17 " as one field.
    for (int32_t id : folders) list += std::to_string(id) + " ";
    field(list);
    num(formId);
    num(static_cast<int64_t>(set.groups.size()));
    num(userId);
    num(groupId);
    for (const ConditionGroup& g : set.groups) {
        num(g.joinMode);
        num(static_cast<int64_t>(g.items.size()));
        for (const Condition& it : g.items) {
            // Both kinds of item take nine fields, three per side and three after them. A change
            // to one branch has to be made in the other, or the fields that follow shift.
            if (it.subgroup > 0) {
                // A reference: only the subgroup counts.
                for (int k = 0; k < 2; ++k) {
                    num(0);
                    field({});
                    num(0);
                }
                num(it.subgroup);
                num(0);
                num(0);
                continue;
            }
            for (size_t s = 0; s < 2; ++s) {
                num(it.fieldId[s]);
                field(it.text[s]);
                num(it.sideKind[s]);
            }
            // The subgroup field: 0 marks a condition in its own right, where the branch above
            // writes a group number.
            num(0);
            num(it.op);
            num(it.compareMode);
        }
    }
    out += ' ';
    return out;
}

// Makes a copy of the rules that the engine can run and that lets through at least the records the
// full set would. This holds because groups combine items by AND or OR without negation, so making
// an item true can add records but not lose them. False means the copy is of no use and the
// program has to test the records itself.
bool adEngineRuleSet(const CompiledRuleSet& full, CompiledRuleSet& copy, bool& postCheck) {
    copy = full;
    postCheck = false;
    for (ConditionGroup& g : copy.groups)
        for (Condition& it : g.items)
            if (it.subgroup <= 0 && it.engineCapable == 0 && !it.alwaysTrue) {
                // With A AND B, where the engine cannot test B, the copy shrinks to A and
                // postCheck applies B later. With A OR B the whole group becomes true, and the
                // engine would have nothing to filter by.
                it.alwaysTrue = 1;
                it.alwaysFalse = 0;
                postCheck = true;
            }
    // Has to follow the loop and precede the size checks, since folding away the items just made
    // true may bring the set under the engine's limits.
    adSimplifyRuleSet(copy);
    if (copy.groups.empty()) return false;
    if (copy.groups.size() > kEngineMaxGroups) return false;
    for (const ConditionGroup& g : copy.groups)
        if (g.items.size() > kEngineMaxItems) return false;
    const auto& top = copy.groups[0].items;
    // A top that has folded to true would make the engine return whole folders to be checked
    // again, so it is refused. A top without items passes.
    return top.empty() || top[0].alwaysTrue == 0;
}

// Answers -1 when the selection was carried out, even if it found nothing, and 0 when compilation
// failed or the work was cancelled. A caller must therefore tell "no hits" from "not done" by the
// answer, not by count.
int16_t adSelectRecordsEx(int32_t folderId, bool includeSubfolders, const RuleSet& set,
                          const RecordRec& context, const std::vector<std::string>& answers,
                          int32_t& count, std::vector<int32_t>& ids, const VarFrame& vars, bool quiet,
                          bool ask, int32_t distinctFieldId) {
    count = 0;
    ids.clear();
    ids.reserve(11);
    const CompiledRuleSet full = adCompileRuleSet(set, context, answers, ask, vars, false);
    if (full.errorFlag == -1) return 0;
    const auto& top = full.groups[0].items;
    // The rules folded to a single false item, so no record can match; the empty result is
    // returned as a success without reading a folder.
    if (full.groups.size() == 1 && top.size() == 1 && top[0].alwaysFalse) return -1;
    const Folders folders = folderList(folderId, includeSubfolders);
    // Over a large folder the selection is long work: the menu or list
    // that asked for it closes, the panel shows at once, and a Cancel
    // selects nothing (answer 0, nothing said).
    std::optional<LongWork> work;
    // Opened before either path starts, because both look for the running work through
    // LongWork::current().
    if (folders.total >= kLongWorkFrom) work.emplace(txtGet(kLongWorkText, kLongWorkQueryLine));
    bool done = false;
    // Small selections stay with the program; the engine is asked only above the minimum record
    // count and within its folder limit.
    if (folders.total > kEngineMinRecords && folders.ids.size() <= kEngineMaxFolders) {
        CompiledRuleSet copy;
        bool check = false;
        if (adEngineRuleSet(full, copy, check))
            done = engineSelect(full, copy, check, folders, set.formId, vars, distinctFieldId, count, ids);
    }
    if (!done) programSelect(full, folders, vars, quiet, distinctFieldId, count, ids);
    // A cancelled path leaves an empty list that looks like a search without hits; this test turns
    // it into answer 0.
    if (work && work->stopAsked()) {
        count = 0;
        ids.clear();
        return 0;
    }
    work.reset();
    // Placed after both paths, so the correction is the same whichever one ran.
    correctForContext(full, context, folders, vars, count, ids);
    if (!quiet) mwProgress(200, {});
    return -1;
}

// Passes eleven blank answers with asking turned off, so no prompt box is shown, and leaves
// progress display on.
int16_t adSelectRecords(int32_t folderId, bool includeSubfolders, const RuleSet& set,
                        const RecordRec& context, int32_t& count, std::vector<int32_t>& ids,
                        const VarFrame& vars, int32_t distinctFieldId) {
    return adSelectRecordsEx(folderId, includeSubfolders, set, context, std::vector<std::string>(11), count,
                             ids, vars, false, false, distinctFieldId);
}

int16_t adSelectQueryRecords(int32_t folderId, bool includeSubfolders, int32_t ruleSetId,
                             const RecordRec& context, const std::vector<std::string>& answers,
                             int32_t& count, std::vector<int32_t>& ids, const VarFrame& vars, bool quiet,
                             bool ask, int32_t distinctFieldId) {
    count = 0;
    ids.clear();
    const int16_t index = frRuleSetIndex(ruleSetId);
    if (index < 0) return 0;
    // A copy, since frAddRuleSetSlot may move the table's entries if a rule set is added while the
    // selection runs.
    const RuleSet set = RuleSetList.items[static_cast<size_t>(index)];
    // Matching can evaluate formulas, and a formula can ask for a query's ids through
    // recordSlots().queryRecordIds. One that led back to this same rule set would nest without
    // end, so the second request is refused with a message.
    if (rulesRunning().count(ruleSetId) != 0) {
        suMsgBox(glMsgArg(txtGet(600, 1), set.name), vbExclamation);
        return 0;
    }
    // Made only after the test above has passed, and held until the selection returns by whatever
    // way.
    RunningMark mark(ruleSetId);
    return adSelectRecordsEx(folderId, includeSubfolders, set, context, answers, count, ids, vars, quiet, ask,
                             distinctFieldId);
}

void adQueryRecordIds(int32_t queryIndex, int32_t& count, std::vector<int32_t>& ids,
                      std::vector<int32_t>& order, const VarFrame& vars, const RecordRec& context,
                      const std::string& answer1, const std::string& answer2) {
    count = 0;
    ids.clear();
    order.clear();
    if (queryIndex < 0 || queryIndex >= Head.queryCount || static_cast<size_t>(queryIndex) >= Head.queries.size())
        return;
    const QueryRec& query = Head.queries[static_cast<size_t>(queryIndex)];
    std::vector<std::string> answers(11);
    // kNoAnswer stands for "not given", which differs from an empty answer: an empty text still
    // counts as given.
    const bool given1 = answer1 != kNoAnswer, given2 = answer2 != kNoAnswer;
    if (given1) answers[0] = answer1;
    if (given2) answers[1] = answer2;
    // A single given answer is enough to turn the prompts off; the other one then stays blank.
    const bool ask = !given1 && !given2;
    const int32_t folderId = tfFolderIdParam(ParGet(query.props, "folder"), vars, true);
    const int32_t distinct = ParGetNum(query.props, "distinct");
    // The sort reads the hits the selection just read (see adRunQueryEx).
    const JobMemoryHold memoryHold;
    if (adSelectQueryRecords(folderId, query.includeSubfolders != 0, query.ruleSetId, context, answers, count, ids,
                             vars, true, ask, distinct) == 0) {
        count = 0;
        ids.clear();
        return;
    }
    // Sorting fills order with positions and has to come before the limit, so that the limit keeps
    // the first records in sort order rather than the first ones found.
    neSortTold(neSortRecordIds(ids, count, ParGet(query.props, "sort"), order, false), count, true);
    const int32_t limit = ParGetNum(query.props, "limitrecn");
    // Lowers count alone; ids and order keep their length. With 50 hits and a limit of 10, the
    // result is ids[order[0]] to ids[order[9]], and these may lie anywhere in ids. A limit of 0
    // gives no records.
    if (ParGetNum(query.props, "limitrec") == 1 && limit >= 0 && limit < count) count = limit;
}

int16_t adIsValueUnique(const RecordRec& record, int32_t fieldId, bool wholeTree) {
    const int16_t formIndex = static_cast<int16_t>(std::max<int32_t>(-1, frFormIndex(record.formId)));
    const std::string value = adIsDerivedField(formIndex, fieldId) == 1
                                  ? adGetFieldValue(record, fieldId, 0, -1, {})
                                  : adGetData(record, fieldId);
    // An empty value counts as unique, so any number of records may leave the field blank.
    if (value.empty()) return -1;
    RuleSet set;
    set.id = 123;
    set.formId = record.formId;
    // Rule 0 is the comment line and never becomes a condition, so the comparison has to stand
    // second to take effect.
    Rule header;
    ParSet(header.props, "comment", "1");
    Rule same;
    same.leftId = fieldId;
    same.op = 3;
    same.value = "1" + value;
    set.rules = {header, same};
    set.ruleCount = 2;
    const int32_t folderId = wholeTree ? 3 : adRecordFolderId(record);
    int32_t count = 0;
    std::vector<int32_t> ids;
    // The context passed is an empty record, so correctForContext does nothing and the search sees
    // records as stored, without the unsaved changes of the record being tested.
    adSelectRecords(folderId, wholeTree, set, RecordRec{}, count, ids, VarFrame{}, 0);
    if (count == 0) return -1;
    // A single hit is harmless when it is the stored copy of this very record. One hit with
    // another id, or two and more hits, mean that the value is already in use.
    return count == 1 && ids[0] == record.id ? -1 : 0;
}
