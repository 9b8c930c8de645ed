// Linking records through relation sets, related ids, sorting ids, and the
// names of relation sets.
#include "relations.h"

#include <algorithm>
#include <numeric>

#include "core/dblog.h"
#include "core/idlist.h"
#include "core/longwork.h"
#include "core/numtext.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "lookups.h"
#include "nethooks.h"
#include "recvalues.h"
#include "records.h"
#include "rellinks.h"
#include "sortkeys.h"
#include "storelib.h"

namespace {

// "The [*] records were not sorted: ..." (neSortBoundText).
constexpr int16_t kSortBoundText = 8681;

// Field kinds (as the field-kind service gives them) that matter here.
constexpr int kKindFile = 4, kKindRecordLink = 5, kKindNumber = 8, kKindMultiRel = 9,
              kKindFormula = 109;

// Without a registered service the kind is 0, which matches none of the constants above, so the
// default hooks then compare as text and call no field derived.
int fieldKind(int16_t formIndex, int32_t fieldId) {
    FieldKindService* s = fieldKindService();
    return s ? s->fieldValueKind(formIndex, fieldId) : 0;
}

// Hooks a session without higher layers can run on: the value hook ignores the formatting
// arguments and the last three do nothing, so callers need not test for an empty function.
RelationHooks defaultRelationHooks() {
    RelationHooks h;
    h.fieldValue = [](const RecordRec& r, int32_t f, int16_t, int16_t, const std::string&) {
        return adGetData(r, f);
    };
    h.fieldCompareMode = [](int16_t formIndex, int32_t fieldId) -> int16_t {
        const int k = fieldKind(formIndex, fieldId);
        return (k == kKindNumber || k == kKindFormula) ? 1 : 2;
    };
    h.isDerivedField = [](int16_t formIndex, int32_t fieldId) {
        const int k = fieldKind(formIndex, fieldId);
        return k == kKindFile || k == kKindRecordLink || k == kKindMultiRel || k == kKindFormula;
    };
    h.updateBegin = [] {};
    h.updateEnd = [] {};
    h.runChangeScript = [](const std::string&, RecordRec&, bool) {};
    return h;
}

// Built on first use. relationHooksReset assigns into this same object, so a reference taken
// earlier stays valid and sees the new hooks.
RelationHooks& relationHooksStore() {
    static RelationHooks hooks = defaultRelationHooks();
    return hooks;
}

// The form at a 1-based forms-table position, nullptr when out of range.
FormRec* formAt(int32_t formIndex) {
    // Both bounds count: the position must lie within Head.formCount and within the table itself.
    // With formCount 3, position 3 needs a table of at least 4 places, because place 0 is never
    // handed out.
    if (formIndex < 1 || formIndex > Head.formCount ||
        static_cast<size_t>(formIndex) >= FormsTable.size())
        return nullptr;
    return &FormsTable[static_cast<size_t>(formIndex)];
}

// The pointer goes into FormsTable, so it must not be kept across a change of that table's size.
FormRec* formById(int32_t formId) { return formAt(frFormIndex(formId)); }

// The form position counts from 1, the element position from 0.
const ElementRec* elementAt(int32_t formIndex, int32_t elementIndex) {
    const FormRec* form = formAt(formIndex);
    if (!form || elementIndex < 0 || elementIndex >= form->elementCount ||
        static_cast<size_t>(elementIndex) >= form->elements.size())
        return nullptr;
    return &form->elements[static_cast<size_t>(elementIndex)];
}

const ElementRec* elementById(const FormRec& form, int32_t elementId) {
    // A negative elementCount becomes 0 before the cast; cast as it is, it would turn into a huge
    // size and the search would run over the whole vector.
    const size_t n = std::min(form.elements.size(),
                              static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)));
    for (size_t i = 0; i < n; ++i)
        if (form.elements[i].id == elementId) return &form.elements[i];
    return nullptr;
}

// Strips blanks only, so a tab or line break counts as content.
std::string trimRelationBlanks(const std::string& s) {
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

void identityOrder(std::vector<int32_t>& order, int32_t count) {
    // One place more than count, and the last one stays 0: count 3 gives 0, 1, 2, 0. The spare
    // place is no position and must not be read as one.
    order.assign(static_cast<size_t>(std::max(count, 0)) + 1, 0);
    std::iota(order.begin(), order.end() - 1, 0);
}

// Lists at least this long sort beside the window when a long work is open.
constexpr int32_t kSortAsideFrom = kLongWorkFrom;

// The store library's sort of ids, when every key is a plain stored field of
// the form. False when a key rules the library out. Inside a long work
// (core/longwork.h) a long list sorts on a worker thread; cancelled is set
// when Cancel stopped it (order is then the identity).
bool sortInStore(const SortSpec& spec, const std::vector<int32_t>& ids, int32_t count,
                 std::vector<int32_t>& order, bool& cancelled) {
    const int32_t formIndex = frFormIndex(spec.formId);
    const FormRec* form = formAt(formIndex);
    const StrovaneApi* api = strovaneApi();
    if (!form || !api) return false;
    const auto fi = static_cast<int16_t>(formIndex);
    // The request is the form and the number of keys, then field, compare mode and direction per
    // key. Form 5 sorted descending by text field 12 gives "5;1;12;2;1;".
    std::string text = std::to_string(spec.formId) + ";" + std::to_string(spec.keyCount) + ";";
    for (int k = 0; k < spec.keyCount; ++k) {
        int32_t field = spec.fieldIds[static_cast<size_t>(k)];
        // -2 means the form's title element and is resolved before the test for negative ids,
        // which would otherwise refuse it. Each refusal returns before order is touched, so the
        // caller still has the identity.
        if (field == -2) field = form->titleElementId;
        if (field < 0 || relationHooks().isDerivedField(fi, field)) return false;
        text += std::to_string(field) + ";" +
                std::to_string(relationHooks().fieldCompareMode(fi, field)) + ";" +
                (spec.descending[static_cast<size_t>(k)] != 0 ? "1" : "0") + ";";
    }
    // The library gets a writable pointer, so it works on a copy and the caller's ids keep their
    // stored order. order must already have its places, since the library writes straight into it.
    std::vector<int32_t> work(ids.begin(), ids.begin() + count);
    int32_t n = count;
    LongWork* run = LongWork::current();
    if (!run || count < kSortAsideFrom) {
        api->ffSortRecs(text.c_str(), work.data(), &n, order.data());
        return true;
    }
    // A long sort runs beside the window, which keeps painting; Cancel
    // stops the store's sort at its next check.
    const WorkEnd end = run->runAside(
        [&] {
            api->ffSortRecs(text.c_str(), work.data(), &n, order.data());
            return true;
        },
        {},
        [api] {
            int32_t on = 1;
            api->ffStopRuns(&on);
        });
    // Switched off after each run aside, cancelled or not, so that a stop asked for here does not
    // carry over into a later sort.
    int32_t off = 0;
    api->ffStopRuns(&off);
    // A stopped sort may have left order half written, so the identity is put back. The answer is
    // still true: false would send the caller on to the program's own sort after the user
    // cancelled.
    if (end == WorkEnd::Cancelled) {
        cancelled = true;
        std::iota(order.begin(), order.begin() + count, 0);
    }
    return true;
}

}  // namespace

int32_t ProgramSortMaxIds = kMaxProgramSortIds;

RelationHooks& relationHooks() { return relationHooksStore(); }
void relationHooksReset() { relationHooksStore() = defaultRelationHooks(); }

int32_t neElRelRecType(int32_t formIndex, int32_t elementIndex) {
    const ElementRec* el = elementAt(formIndex, elementIndex);
    return el ? ParGetNum(el->props, "rel_rectype") : 0;
}

int32_t neElLinkId(int32_t formIndex, int32_t elementIndex) {
    const ElementRec* el = elementAt(formIndex, elementIndex);
    return el ? ParGetNum(el->props, "link_id") : 0;
}

bool neRelLinkRecords(bool add, RecordRec& record, int32_t count,
                      const std::vector<int32_t>& ids, int32_t elementId) {
    const FormRec* form = formById(record.formId);
    const ElementRec* el = form ? elementById(*form, elementId) : nullptr;
    if (!el) return false;
    // Only the value 1 makes the relation one-way; an absent property or another number links both
    // sides.
    const bool oneWay = ParGetNum(el->props, "rel_oneway") == 1;
    const int32_t n = ParGetNum(el->props, "link_id");
    return neRelSetLinks(add, record, count, ids, n, oneWay);
}

bool neRelSetLinks(bool add, RecordRec& record, int32_t count, const std::vector<int32_t>& ids,
                   int32_t n, bool oneWay) {
    // ids may carry a spare place at its end, as neGetRelatedIds leaves one, so count and not the
    // size says how many are meant.
    count = std::clamp<int32_t>(count, 0, static_cast<int32_t>(ids.size()));
    const std::string list = bbJoinIds(ids, count, " ");
    // One-way, an unsaved record may still hold links, because its own id is not written into
    // another record. An unsaved id in the list is refused either way.
    if (bbIdListHas(list, kUnsavedRecordId) || (record.id == kUnsavedRecordId && !oneWay)) {
        suMsgBox(txtGet(2595), vbInformation);
        return false;
    }
    const std::string own = std::to_string(record.id);
    // For record 7 and ids 8 and 9 this asks for "7 8 9", one-way for "7" alone. It is asked
    // before updateBegin, so a refusal leaves no batch open.
    const std::string asked = oneWay || list.empty() ? own : own + " " + list;
    if (!recValueHooks().beginRecordChange(asked)) return false;

    RelationHooks& hooks = relationHooks();
    // No return lies between here and updateEnd; one added inside the loop would leave this batch
    // level open.
    hooks.updateBegin();
    int32_t changedCount = 0;
    int32_t lastRelatedForm = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t k = ids[static_cast<size_t>(i)];
        if (!neIsRecordReadable(k)) continue;
        RecordRec related;
        neLoadAdRec(k, related, false, false);
        // A record that vanished or turned hidden since the readability test.
        if (RecordLoadFailed || related.unavailable == -1 || related.id != k) continue;
        lastRelatedForm = related.formId;
        bool changed;
        // The record's own list decides whether anything changed; the answer for the opposite side
        // is not looked at. With set 1, record 7 of form 2 and related record 9 of form 3, record
        // 7 gets 9 in field -300003 and record 9 gets 7 in field -300002.
        if (add) {
            changed = neRelLinkAdd(record, k, n, related.formId);
            if (changed && !oneWay) neRelLinkAdd(related, record.id, n, record.formId);
        } else {
            changed = neRelLinkRemove(record, k, n, related.formId);
            if (changed && !oneWay) neRelLinkRemove(related, record.id, n, record.formId);
        }
        if (changed) {
            // The action belongs to the related record's form and runs before the save below, so
            // what it changes in related is stored with it.
            if (const FormRec* relForm = formById(related.formId)) {
                const std::string action =
                    ParGet(relForm->props, "mmr_relset_onchange" + std::to_string(n));
                if (!action.empty()) hooks.runChangeScript(action, related, add);
            }
            recValueHooks().fieldChanged(related, neRelLinkFieldId(n, record.formId), 0);
            neSaveRecord(related, false, false);
            ++changedCount;
        } else if (neNetMode() == kNetClient) {
            netHooks().netSendChange(
                "rec_free" + std::string(1, '\x08') + std::to_string(k) + '\x08' + "False", false);
        }
    }
    // The record is saved once for the whole list, after the last id, and not at all when no link
    // changed.
    if (changedCount > 0) {
        recValueHooks().fieldChanged(record, neRelLinkFieldId(n, lastRelatedForm), 0);
        neSaveRecord(record, false, false);
    }
    hooks.updateEnd();
    return changedCount > 0;
}

void neGetRelatedIds(const RecordRec& record, int32_t otherFormId, int32_t& count,
                     std::vector<int32_t>& ids, int32_t n, bool keepMissing) {
    // Each field is unpacked on its own, so that a damaged field (a length
    // that is no multiple of 4) cannot shift the ids of the fields after it.
    ids.clear();
    const auto append = [&](int32_t formId) {
        const int32_t field = neRelLinkFieldId(n, formId);
        if (field == 0) return;
        const std::vector<int32_t> part = neRelLinksFromText(adGetData(record, field));
        ids.insert(ids.end(), part.begin(), part.end());
    };
    // Going through all forms simply joins their lists; an id that stands in two fields comes out
    // twice.
    if (otherFormId <= 0) {
        for (int32_t i = 1; i <= Head.formCount && static_cast<size_t>(i) < FormsTable.size(); ++i)
            append(FormsTable[static_cast<size_t>(i)].id);
    } else {
        append(otherFormId);
    }
    count = static_cast<int32_t>(ids.size());
    if (!keepMissing) {
        // The moved id has not been tested yet, so i stays where it is after a drop. With 4, 5, 6
        // and 4 unreadable, 6 takes the first place, is tested next, and the result is 6, 5.
        int32_t i = 0;
        while (i < count) {
            if (neIsRecordReadable(ids[static_cast<size_t>(i)])) {
                ++i;
            } else {
                ids[static_cast<size_t>(i)] = ids[static_cast<size_t>(count - 1)];
                --count;
            }
        }
    }
    // The spare place is 0 when nothing was dropped, but can hold an old id otherwise: the example
    // above ends as 6, 5, 6 with count 2. Callers must go by count, not by the size.
    ids.resize(static_cast<size_t>(count) + 1);
}

void neGetRelatedIdsSorted(const RecordRec& record, int32_t otherFormId, int32_t& count,
                           std::vector<int32_t>& ids, const std::string& sortText,
                           std::vector<int32_t>& order, int32_t n) {
    neGetRelatedIds(record, otherFormId, count, ids, n, false);
    // The outcome needs no further handling here, as order is the identity whenever the list was
    // left unsorted.
    neSortTold(neSortRecordIds(ids, count, sortText, order, false), count, true);
}

SortOutcome neSortRecordIds(const std::vector<int32_t>& ids, int32_t count, const std::string& sortText,
                            std::vector<int32_t>& order, bool progress) {
    count = std::clamp<int32_t>(count, 0, static_cast<int32_t>(ids.size()));
    const SortSpec spec = neSortSpecFromText(sortText);
    // Set first, so that each early return below leaves a usable order.
    identityOrder(order, count);
    const int32_t formIndex = frFormIndex(spec.formId);
    if (formIndex < 0 || spec.keyCount <= 0) return SortOutcome::NoSort;
    if (count <= 1) return SortOutcome::Sorted;
    bool cancelled = false;
    // Lists of up to 10 ids skip the library and are sorted below even when their keys are plain
    // stored fields.
    if (count > 10 && sortInStore(spec, ids, count, order, cancelled))
        return cancelled ? SortOutcome::Cancelled : SortOutcome::Sorted;
    // Reached only when the library did not sort, so the bound does not limit lists it can take.
    if (count > ProgramSortMaxIds) return SortOutcome::TooMany;
    LongWork* run = LongWork::current();

    const auto fi = static_cast<int16_t>(formIndex);
    const int keys = std::min<int>(spec.keyCount, kSortKeySlots);
    // The table is held by column: one column per key, then one for the id text that settles ties.
    // Two keys and 50 ids make 3 columns of 50 cells.
    SortKeyTable table(static_cast<size_t>(keys) + 1,
                       std::vector<std::string>(static_cast<size_t>(count)));
    std::vector<int16_t> sortTypes(static_cast<size_t>(keys));
    for (int k = 0; k < keys; ++k)
        sortTypes[static_cast<size_t>(k)] = glFieldSortType(fi, spec.fieldIds[static_cast<size_t>(k)]);
    for (int32_t i = 0; i < count; ++i) {
        if (run) {
            // The program's sort heeds Cancel too, leaving the order as it was.
            if (!run->step(static_cast<double>(i) / count * 70)) {
                identityOrder(order, count);
                return SortOutcome::Cancelled;
            }
        } else if (progress && i % 1000 == 0) {
            mwProgress(static_cast<double>(i) / count * 70, "...");
        }
        RecordRec rec;
        neLoadAdRec(ids[static_cast<size_t>(i)], rec, false, false);
        for (int k = 0; k < keys; ++k) {
            const int32_t field = spec.fieldIds[static_cast<size_t>(k)];
            std::string cell = "-";
            // A field id from 0 up is an element of the sort's form and means nothing in another
            // form's record, which keeps "-". Negative ids are read from records of whatever form.
            if (rec.formId == spec.formId || field < 0)
                cell = glSortKey(relationHooks().fieldValue(rec, field, 0, 0, std::string{}),
                                 sortTypes[static_cast<size_t>(k)]);
            table[static_cast<size_t>(k)][static_cast<size_t>(i)] = std::move(cell);
        }
        table[static_cast<size_t>(keys)][static_cast<size_t>(i)] =
            std::to_string(ids[static_cast<size_t>(i)]);
    }
    // The extra last entry stays false, so ties run upwards by id text even when the keys are
    // descending.
    std::vector<bool> descending(static_cast<size_t>(keys) + 1, false);
    for (int k = 0; k < keys; ++k)
        descending[static_cast<size_t>(k)] = spec.descending[static_cast<size_t>(k)] != 0;
    std::vector<int32_t> index;
    txtSortIndex(table, count, index, keys + 1, descending);
    // The copy does not enlarge order; it relies on the places identityOrder made and leaves the
    // spare one alone.
    std::copy(index.begin(), index.end(), order.begin());
    return SortOutcome::Sorted;
}

std::string neSortBoundText(int32_t count) {
    return glMsgArgs(txtGet(kSortBoundText, 0), {std::to_string(count), std::to_string(ProgramSortMaxIds)});
}

bool neSortTold(SortOutcome outcome, int32_t count, bool quiet) {
    // NoSort and Cancelled also answer false, but without a message.
    if (outcome == SortOutcome::TooMany) {
        if (quiet)
            txtDbLog(neSortBoundText(count), "warning");
        else
            suMsgBox(neSortBoundText(count), vbInformation);
    }
    return outcome == SortOutcome::Sorted;
}

std::string neRelSetName(int32_t a, int32_t b, int32_t n) {
    std::string name;
    // The smaller id picks the form and the larger goes into the key, so the order of a and b does
    // not matter: forms 5 and 2 with set 3 use "relset_name5-3" of form 2.
    if (const FormRec* form = formById(std::min(a, b)))
        name = ParGet(form->props, "relset_name" + std::to_string(std::max(a, b)) + "-" +
                                       std::to_string(n));
    // Trimming serves this test only; a name with content is returned with its outer blanks.
    if (trimRelationBlanks(name).empty()) {
        const int32_t line = std::clamp<int32_t>(n, INT16_MIN, INT16_MAX);
        return txtGet(1453, static_cast<int16_t>(line));
    }
    return name;
}

void neSetRelSetName(int32_t a, int32_t b, int32_t n, const std::string& name) {
    // The form and key must be built just as in neRelSetName, or a name set here is not found
    // again. A blank name brings back the line of text 1453.
    if (FormRec* form = formById(std::min(a, b)))
        ParSet(form->props,
               "relset_name" + std::to_string(std::max(a, b)) + "-" + std::to_string(n), name);
}
