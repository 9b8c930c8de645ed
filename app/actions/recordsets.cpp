// Record sets resolved into ids, and record arrays.
#include "recordsets.h"

#include <algorithm>
#include <array>

#include "actionhooks.h"
#include "core/ccmath.h"
#include "core/idlist.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "formula/formatstring.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/relations.h"
#include "records/formlookups.h"
#include "records/queries.h"
#include "records/recaccess.h"
#include "records/rulesets.h"
#include "records/ruleeval.h"
#include "records/selection.h"
#include "variables.h"

// Turns a set text into record ids and those ids into loaded records. bbResolveRecordSet does the
// central work: it reads the kind number, gets ids from the matching source and leaves them in a
// vector with a separate count. The other set functions wrap it or answer a narrower question from
// the same kind number. bbLoadRecordSet hands the ids one by one to bbAppendReadableRecord, which
// checks access, so fewer records may be loaded than ids were resolved. The query index below is
// shared state that every resolution overwrites, so read it before another set is resolved.
int32_t LastSpecQueryIndex = -1;

namespace {

// The preset prompt answer that says "no answer given".
constexpr const char* kNoPresetAnswer = "#818ogwncx_fzhgo#";

// A whole number read from the text that follows a keyword of the set text
// (the format "text FROM<keyword>;[UPTO ;]").
int32_t numberAfter(const std::string& setText, std::string_view format) {
    // tfApplyFormat cuts out the text after the keyword and ccVal reads the number from it, so
    // kinds 9 and 10 are parsed alike wherever they are used.
    return vbCLng(ccVal(tfApplyFormat(setText, format)));
}

// ids[i] := values[order[i]] for i < count (entries of order outside
// values are left out and counted off).
void takeInOrder(const std::vector<int32_t>& values, const std::vector<int32_t>& order, int32_t count,
                 std::vector<int32_t>& ids, int32_t& outCount) {
    // ids is emptied before values and order are read, so it must be a different vector from both.
    // Example: values {30, 10, 20} with order {1, 2, 0} and count 3 gives ids {10, 20, 30}; if
    // order held 5 in place of 2, the result would be {10, 30} and outCount 2.
    ids.clear();
    for (int32_t i = 0; i < count && static_cast<size_t>(i) < order.size(); ++i) {
        const int32_t at = order[static_cast<size_t>(i)];
        if (at >= 0 && static_cast<size_t>(at) < values.size()) ids.push_back(values[static_cast<size_t>(at)]);
    }
    outCount = static_cast<int32_t>(ids.size());
}

// Sets count to the exact number of ids taken. The vector may end up shorter than two slots here;
// bbResolveRecordSet pads it at its end.
void setIds(std::vector<int32_t> from, std::vector<int32_t>& ids, int32_t& count) {
    ids = std::move(from);
    count = static_cast<int32_t>(ids.size());
}

}  // namespace

int32_t bbRecordSetKind(std::string_view setText) {
    // Two characters are enough for the two-digit kind and keep the rest of the text out of the
    // number: "10 Q 7" is read as "10" and "9 F 12" as "9 ".
    return vbCLng(ccVal(setText.substr(0, std::min<size_t>(2, setText.size()))));
}

void bbResolveRecordSet(const std::string& setText, const RecordRec& context, const VarFrame& frame,
                        std::vector<int32_t>& ids, int32_t& count) {
    const int32_t kind = bbRecordSetKind(setText);
    LastSpecQueryIndex = -1;
    count = 0;
    // Start as an empty set with two zero slots. A case that breaks early because its source is
    // missing leaves exactly this result.
    ids.assign(2, 0);
    ActionHooks& hooks = actionHooks();
    switch (kind) {
        case 0:
        case 3:
            setIds(hooks.focusedGridSelection(), ids, count);
            break;
        case 1:
            // A context id of -1 means there is no record, and the set stays empty.
            if (context.id != -1) setIds({context.id}, ids, count);
            break;
        case 2:
            // Copies the folder's ids, since setIds moves its argument and the current folder must
            // keep its list. The count is clamped to the stored ids, so a count that is negative
            // or too large can't take the range outside the vector.
            setIds(std::vector<int32_t>(RootNow.recordIds.begin(),
                                        RootNow.recordIds.begin() +
                                            std::clamp<int32_t>(RootNow.recordCount, 0,
                                                                static_cast<int32_t>(RootNow.recordIds.size()))),
                   ids, count);
            break;
        case 4:
        case 6:
        case 7: {
            const int16_t list = bbResultListOf(kind);
            // Must run before the ids are fetched, so that the list read next already reflects
            // what was dropped.
            adGridDropMissingRecords(list);
            setIds(hooks.resultListIds(list), ids, count);
            break;
        }
        case 5: {
            // The name starts after the four characters "5 - ", so "5 - Picked" looks up "Picked".
            // A text of four characters or fewer gives an empty name.
            const std::string name = txtTrimBlanks(setText.size() > 4 ? std::string_view(setText).substr(4) : std::string_view());
            const std::string value = bbGetVar(frame, name, false, false, false);
            bbSplitIds(value, ids, count, " ");
            break;
        }
        case 8: {
            if (setText.find("REL_FIELD") == std::string::npos) break;
            const int32_t formId = vbCLng(ccVal(tfApplyFormat(setText, "text FROMREL_FORM;UPTO ;")));
            const int32_t elementId = vbCLng(ccVal(tfApplyFormat(setText, "text FROMREL_FIELD;UPTO ;")));
            const std::string selector = tfApplyFormat(setText, "text FROMREL_RECS;");
            // The element belongs to one form, so the relation can be followed only from a context
            // record of that same form; any other context gives an empty set.
            if (!neFormHasElement(formId, elementId) || formId != context.formId) break;
            std::vector<int32_t> values, order;
            int32_t n = 0;
            bbRelatedRecords(context, nullptr, formId, elementId, selector, n, values, order);
            // The related records come as values plus an order of positions; flattening them here
            // gives callers ids already in sorted order.
            takeInOrder(values, order, n, ids, count);
            break;
        }
        case 9: {
            const int32_t folderId = numberAfter(setText, "text FROM F ;");
            if (!neIsFolderId(folderId)) break;
            FolderRec folder;
            neLoadFolder(folderId, folder, false, false);
            const int32_t n = std::clamp<int32_t>(folder.recordCount, 0,
                                                  static_cast<int32_t>(folder.recordIds.size()));
            setIds(std::vector<int32_t>(folder.recordIds.begin(), folder.recordIds.begin() + n), ids, count);
            break;
        }
        case 10: {
            const int32_t queryId = numberAfter(setText, "text FROM Q ;");
            const int16_t index = adQueryIndexById(queryId, true);
            if (index < 0) break;
            // Set only once the query is found, so a query id that no longer exists leaves the
            // index at -1.
            LastSpecQueryIndex = index;
            std::vector<int32_t> values, order;
            int32_t n = 0;
            adQueryRecordIds(index, n, values, order, frame, context, kNoPresetAnswer, kNoPresetAnswer);
            takeInOrder(values, order, n, ids, count);
            break;
        }
        default:
            break;
    }
    // Pads the vector without touching count. Example: kind 1 with context record 42 ends as ids
    // {42, 0} and count 1, so slots from count on are filler, not record ids.
    if (ids.size() < 2) ids.resize(2, 0);
}

int16_t bbResultListOf(int32_t kind) {
    // Kind 7 is fixed to list 1 and kind 6 falls through to 0. Only kind 4 depends on
    // QueryPaneKind: 0 there gives list 0, any other value list 1.
    if (kind == 7) return 1;
    return kind == 4 && QueryPaneKind != 0 ? 1 : 0;
}

std::string bbRecordSetSourceName(const std::string& setText) {
    // The query-results menu's caption names the lists of results.
    constexpr int16_t kQueryResultsText = 1200;
    const int32_t kind = bbRecordSetKind(setText);
    switch (kind) {
        case 4:
        case 6:
        case 7: {
            // Choosing the list through bbResultListOf, as the resolution does, keeps the name and
            // the ids on the same list.
            const int32_t queryId = QueryShownIds[static_cast<size_t>(bbResultListOf(kind))];
            const int16_t index = queryId > 0 ? adQueryIndexById(queryId, true) : -1;
            if (index >= 0) return Head.queries[static_cast<size_t>(index)].name;
            return txtGet(kQueryResultsText, 1);
        }
        case 9: {
            const int32_t folderId = numberAfter(setText, "text FROM F ;");
            if (!neIsFolderId(folderId)) return {};
            FolderRec folder;
            neLoadFolder(folderId, folder, false, false);
            return folder.name;
        }
        case 10: {
            const int16_t index = adQueryIndexById(numberAfter(setText, "text FROM Q ;"), true);
            return index >= 0 ? Head.queries[static_cast<size_t>(index)].name : std::string();
        }
        default:
            return RootNow.name;
    }
}

std::vector<int32_t> bbResolveRecordSetIds(const std::string& setText, const RecordRec& context,
                                           const VarFrame& frame) {
    std::vector<int32_t> ids;
    int32_t count = 0;
    bbResolveRecordSet(setText, context, frame, ids, count);
    // Cuts off the filler slots. Without this, a search through the result, as in bbRecordInSpec,
    // could match a padding zero.
    ids.resize(static_cast<size_t>(count));
    return ids;
}

std::vector<int32_t> bbRecordSetResolver(const std::string& setText, int32_t currentRecordId, const VarFrame* vars) {
    RecordRec context;
    context.id = currentRecordId;
    if (currentRecordId > 0) {
        neLoadAdRec(currentRecordId, context, false, false);
        // RecordLoadFailed is shared, so it is tested directly after the load it describes. The id
        // is compared as well, and a mismatch turns the context into "no record".
        if (RecordLoadFailed || context.id != currentRecordId) context.id = -1;
    }
    // Both branches yield a temporary frame, a copy of *vars or an empty one, which lives until
    // the call has returned.
    return bbResolveRecordSetIds(setText, context, vars ? *vars : VarFrame{});
}

void bbRelatedRecords(const RecordRec& record, ActionHost* host, int32_t formId, int32_t elementId,
                      const std::string& selector, int32_t& count, std::vector<int32_t>& values,
                      std::vector<int32_t>& order) {
    // The early returns below reset only count and leave values and order as they were, so callers
    // must go by count and not by the vector sizes.
    count = 0;
    const int32_t fi = frFormIndex(formId);
    // Form positions start at 1, so 0 is refused here, while element position 0 is valid below.
    if (fi < 1 || static_cast<size_t>(fi) >= FormsTable.size()) return;
    const FormRec& form = FormsTable[static_cast<size_t>(fi)];
    const int16_t ei = frElIndex(elementId, form);
    if (ei < 0 || static_cast<size_t>(ei) >= form.elements.size()) return;
    const ElementRec& element = form.elements[static_cast<size_t>(ei)];
    if (element.kind == ekRelGrid) {
        if (selector.empty() || selector == "all") {
            neGetRelatedIdsSorted(record, ParGetNum(element.props, "rel_rectype"), count, values,
                                  ParGet(element.props, "ts_sort"), order, ParGetNum(element.props, "link_id"));
        } else if (selector == "sel") {
            ActionHooks& hooks = actionHooks();
            values = hooks.relGridSelection(host, elementId);
            count = static_cast<int32_t>(values.size());
            order.resize(values.size());
            // The selected rows already have their order, so order becomes the identity: three
            // rows give {0, 1, 2}.
            for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
        }
    } else if (element.kind == ekLink) {
        // Slot 0 of order points at slot 0 of values, which makes the single linked id readable in
        // the same values[order[i]] way as a grid's result.
        values.assign(2, 0);
        order.assign(2, 0);
        values[0] = vbCLng(ccVal(adGetData(record, elementId)));
        count = neIsRecordReadable(values[0]) ? 1 : 0;
    }
}

void bbAppendReadableRecord(int32_t id, std::vector<RecordRec>& records, int32_t& count) {
    // The signed 64-bit sum keeps an empty array from wrapping at size - 1. Example: 11 slots and
    // count 0 compare 10 with 50, so the array grows to 101; the next growth comes at count 51, to
    // 152. Growing may move the array, so references into it don't survive this call.
    if (static_cast<int64_t>(records.size()) - 1 < static_cast<int64_t>(count) + kRecordArrayAhead)
        records.resize(static_cast<size_t>(count) + kRecordArrayStep + 1);
    if (adRecordAccessById(id, 0, -1) > 0) {
        neLoadAdRec(id, records[static_cast<size_t>(count)], false, false);
        ++count;
    }
}

void bbLoadRecordSet(const std::string& setText, std::vector<RecordRec>& records, int32_t& count,
                     const VarFrame& frame, const RecordRec& context) {
    std::vector<int32_t> ids;
    int32_t n = 0;
    // Resolved before records is cleared, and context isn't read afterwards, so context may itself
    // be an element of records.
    bbResolveRecordSet(setText, context, frame, ids, n);
    count = 0;
    records.assign(11, RecordRec{});
    // Ids are appended as they come, so an id that occurs twice in the set is loaded twice.
    for (int32_t i = 0; i < n; ++i) bbAppendReadableRecord(ids[static_cast<size_t>(i)], records, count);
}

void bbLoadRecordSetHere(const std::string& setText, std::vector<RecordRec>& records, int32_t& count) {
    VarFrame fresh;
    // A copy of the current record, so the whole load works with one fixed context.
    const RecordRec now = actionHooks().recordNow();
    bbLoadRecordSet(setText, records, count, fresh, now);
}

void bbFilterRecordsByForm(int32_t formId, const std::vector<RecordRec>& source, int32_t sourceCount,
                           std::vector<RecordRec>& out, int32_t& outCount) {
    // out is emptied before source is read, so the two must be different vectors.
    out.assign(11, RecordRec{});
    outCount = 0;
    const int32_t n = std::clamp<int32_t>(sourceCount, 0, static_cast<int32_t>(source.size()));
    for (int32_t i = 0; i < n; ++i) {
        const RecordRec& r = source[static_cast<size_t>(i)];
        if (r.formId != formId) continue;
        if (static_cast<int64_t>(out.size()) - 1 < static_cast<int64_t>(outCount) + kRecordArrayAhead)
            out.resize(static_cast<size_t>(outCount) + kRecordArrayStep + 1);
        out[static_cast<size_t>(outCount++)] = r;
    }
}

bool bbRecordInSpec(const std::string& setText, const RecordRec& context, const VarFrame& frame,
                    const RecordRec& record) {
    const int32_t kind = bbRecordSetKind(setText);
    if (kind == 0 || (kind >= 2 && kind <= 8)) {
        // These kinds go through a full resolution, which also resets LastSpecQueryIndex; kinds 1,
        // 9 and 10 are answered below without calling it.
        const std::vector<int32_t> ids = bbResolveRecordSetIds(setText, context, frame);
        return std::find(ids.begin(), ids.end(), record.id) != ids.end();
    }
    if (kind == 1) return context.id == record.id;
    if (kind == 9) return adRecordFolderId(record) == numberAfter(setText, "text FROM F ;");
    if (kind == 10) {
        const int16_t index = adQueryIndexById(numberAfter(setText, "text FROM Q ;"), true);
        if (index < 0 || index >= Head.queryCount) return false;
        const int16_t rs = frRuleSetIndex(Head.queries[static_cast<size_t>(index)].ruleSetId);
        if (rs < 0) return false;
        // Two records play different parts here: context is what the rules are compiled for, and
        // record is what the compiled rules are tested against. The query itself isn't run, so the
        // cost doesn't include collecting its results.
        const CompiledRuleSet compiled = adCompileRuleSet(RuleSetList.items[static_cast<size_t>(rs)], context,
                                                          {}, true, frame, false);
        return adMatchRules(record, compiled, frame);
    }
    return false;
}

std::vector<std::pair<std::string, int32_t>> bbListFormsOfRecords(const std::vector<RecordRec>& records,
                                                                 int32_t count) {
    // Flags by table position remove duplicates and give table order in one pass: records whose
    // forms sit at positions 4, 2 and 4 yield the items for 2 and then 4.
    std::array<bool, kFormSlots> flagged{};
    const int32_t n = std::clamp<int32_t>(count, 0, static_cast<int32_t>(records.size()));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t fi = frFormIndex(records[static_cast<size_t>(i)].formId);
        if (fi >= 0 && fi < kFormSlots) flagged[static_cast<size_t>(fi)] = true;
    }
    std::vector<std::pair<std::string, int32_t>> items;
    for (int32_t fi = 1; fi <= Head.formCount && static_cast<size_t>(fi) < FormsTable.size(); ++fi)
        if (flagged[static_cast<size_t>(fi)]) items.emplace_back(FormsTable[static_cast<size_t>(fi)].name,
                                                                 FormsTable[static_cast<size_t>(fi)].id);
    // The placeholder keeps the list from being empty; its id of -1 tells it apart from a real
    // form.
    if (items.empty()) items.emplace_back(txtGet(507, 0), -1);
    return items;
}
