// Query parsing and evaluation over records read in place.
#include "query_engine.h"

#include <algorithm>
#include <atomic>
#include <numeric>
#include <optional>
#include <type_traits>
#include <string>
#include <unordered_set>

#include "column_cache.h"
#include "record_sort.h"
#include "record_view.h"
#include "scratch_blocks.h"
#include "text_values.h"

namespace strovane {

namespace {
std::atomic<bool> gRunsStopped{false};
}  // namespace

void flSetRunsStopped(bool on) { gRunsStopped.store(on, std::memory_order_relaxed); }
bool flRunsStopped() { return gRunsStopped.load(std::memory_order_relaxed); }

namespace {

// A condition's operator without its negation sign, widened first: a
// damaged operator may be the least int.
int64_t operatorOf(const QueryCondition& c) { return c.op < 0 ? -static_cast<int64_t>(c.op) : c.op; }

// Marks the conditions whose sub-group number names no group of the text or
// a group that can reach itself through sub-groups. What remains is free of
// cycles, so a group's value for a record does not depend on how it was
// reached and can be kept for the record.
void cutSubGroups(ParsedQuery& q) {
    const size_t n = q.groups.size();
    std::vector<std::vector<int32_t>> next(n);
    for (size_t g = 0; g < n; ++g)
        for (const QueryCondition& c : q.groups[g].conditions)
            if (c.subGroup > 0 && static_cast<size_t>(c.subGroup) < n)
                next[g].push_back(c.subGroup);
    std::vector<bool> onCycle(n, false);
    std::vector<char> seen(n);
    std::vector<int32_t> stack;
    for (size_t g = 1; g < n; ++g) {
        std::fill(seen.begin(), seen.end(), 0);
        stack.assign(next[g].begin(), next[g].end());
        while (!stack.empty() && !onCycle[g]) {
            const auto h = static_cast<size_t>(stack.back());
            stack.pop_back();
            if (h == g) onCycle[g] = true;
            if (seen[h]) continue;
            seen[h] = 1;
            stack.insert(stack.end(), next[h].begin(), next[h].end());
        }
    }
    for (QueryGroup& group : q.groups)
        for (QueryCondition& c : group.conditions)
            if (c.subGroup > 0)
                c.subGroupCut = static_cast<size_t>(c.subGroup) >= n ||
                                onCycle[static_cast<size_t>(c.subGroup)];
}

// The record fields a query reads (its conditions' fields, the access
// fields, the distinct field), each given a slot of one FieldLocator, so
// that a record's fields are found once for all of them.
class QueryFields {
public:
    // Fields that take the first slots in this order, repeats included (the
    // sort's keys).
    explicit QueryFields(std::vector<int32_t> first) : ids_(std::move(first)) {}
    // The slot of fieldId, added when new.
    size_t slot(int32_t fieldId) {
        for (size_t k = 0; k < ids_.size(); ++k)
            if (ids_[k] == fieldId) return k;
        ids_.push_back(fieldId);
        return ids_.size() - 1;
    }
    std::vector<int32_t> ids() const { return ids_; }

private:
    std::vector<int32_t> ids_;
};

// A field's number as the conditions and the sort read it: from the bytes
// a locator found, or the one its column keeps.
double fieldNumber(const FieldLocator& fields, size_t slot) {
    const std::string_view bytes = fields.bytes(slot);
    return flFieldNumber(bytes.data(), bytes.size());
}
double fieldNumber(const ColumnFields& fields, size_t slot) { return fields.number(slot); }

// Evaluates the rule set for one record at a time; group values are kept
// per record. The record's fields come from a locator the caller has
// located on the record.
class RuleEvaluator {
public:
    RuleEvaluator(const ParsedQuery& q, const ByteFold& fold, QueryFields& fields)
        : q_(q), fold_(fold), value_(q.groups.size()), stamp_(q.groups.size(), 0) {
        size_t most = 0;
        for (const QueryGroup& group : q.groups) {
            std::vector<Slots>& slots = slots_.emplace_back();
            for (const QueryCondition& c : group.conditions) {
                slots.push_back({c.aKind == 4 ? fields.slot(c.aField) : 0, c.bKind == 4 ? fields.slot(c.bField) : 0});
                most = std::max({most, slots.back().a + 1, slots.back().b + 1});
            }
        }
        numbers_.resize(most);
    }

    // True when group 0 evaluates to exactly 1 for the record whose fields
    // are given (a FieldLocator located on it, or ColumnFields).
    template <class Fields>
    bool matches(const Fields& fields) {
        if (q_.groups.empty()) return false;
        ++generation_;
        return flGroupTest(fields, 0) == 1;
    }

    // Whether a condition reads the field of slot as a number.
    bool readsNumber(size_t slot) const {
        for (size_t g = 0; g < q_.groups.size(); ++g) {
            const QueryGroup& group = q_.groups[g];
            for (size_t k = 0; k < group.conditions.size(); ++k) {
                const QueryCondition& c = group.conditions[k];
                const int64_t op = operatorOf(c);
                if (c.subGroup > 0 || c.numeric != 1 || op < 1 || op > 3) continue;
                if ((c.aKind == 4 && slots_[g][k].a == slot) || (c.bKind == 4 && slots_[g][k].b == slot))
                    return true;
            }
        }
        return false;
    }

    // The number of the field of slot as the conditions read it for the
    // record matches saw last, when they read it.
    bool numberRead(size_t slot, double& out) const {
        if (slot >= numbers_.size() || numbers_[slot].generation != generation_) return false;
        out = numbers_[slot].value;
        return true;
    }

private:
    struct Slots {
        size_t a, b;  // the fields' slots where the operands are fields
    };

    template <class Fields>
    int64_t flGroupTest(const Fields& fields, size_t g) {
        if (stamp_[g] == generation_) return value_[g];
        const QueryGroup& group = q_.groups[g];
        int64_t result = 1;
        if (group.count != 0) {
            result = 1 - static_cast<int64_t>(group.mode);
            const std::vector<Slots>& slots = slots_[g];
            for (size_t k = 0; k < group.conditions.size(); ++k) {
                const int64_t r = flCondTest(fields, group.conditions[k], slots[k]);
                if (group.mode == 1 && r == 1) {
                    result = 1;
                    break;
                }
                if (group.mode == 0 && r == 0) {
                    result = 0;
                    break;
                }
            }
        }
        stamp_[g] = generation_;
        value_[g] = result;
        return result;
    }

    template <class Fields>
    int64_t flCondTest(const Fields& fields, const QueryCondition& c, const Slots& slots) {
        if (c.subGroup > 0) return c.subGroupCut ? 0 : flGroupTest(fields, static_cast<size_t>(c.subGroup));
        const bool aField = c.aKind == 4;
        const bool bField = c.bKind == 4;
        const int64_t op = operatorOf(c);
        bool r = false;
        if (op >= 1 && op <= 3 && c.numeric == 1) {
            // A field's number straight from its bytes (the reader stops at
            // a zero byte as the text's cut does).
            auto number = [&](size_t slot) {
                const double v = fieldNumber(fields, slot);
                numbers_[slot] = {generation_, v};
                return v;
            };
            const double x = aField ? number(slots.a) : c.aNumber;
            const double y = bField ? number(slots.b) : c.bNumber;
            r = op == 1 ? x > y : (op == 2 ? x < y : x == y);
            if (c.op < 0) r = !r;
            return r ? 1 : 0;
        }
        const std::string_view a = aField ? fields.text(slots.a) : c.aText;
        const std::string_view b = bField ? fields.text(slots.b) : c.bText;
        if (op >= 1 && op <= 3) {
            const int cmp = foldCompare(fold_, a, b);
            r = op == 1 ? cmp > 0 : (op == 2 ? cmp < 0 : cmp == 0);
        } else if (op == 4) {
            r = foldFind(fold_, a, b) != std::string_view::npos;
        } else if (op == 5) {
            r = b.size() <= a.size() && foldCompare(fold_, a.substr(0, b.size()), b) == 0;
        } else if (op == 6) {
            r = b.size() <= a.size() && foldCompare(fold_, a.substr(a.size() - b.size()), b) == 0;
        }
        if (c.op < 0) r = !r;
        return r ? 1 : 0;
    }

    const ParsedQuery& q_;
    const ByteFold& fold_;
    std::vector<std::vector<Slots>> slots_;  // per group, per condition
    // The numbers the conditions read, per slot, and for which record.
    struct ReadNumber {
        uint64_t generation = 0;
        double value = 0.0;
    };
    std::vector<ReadNumber> numbers_;
    std::vector<int64_t> value_;
    std::vector<uint64_t> stamp_;
    uint64_t generation_ = 0;
};

// A rule set of one group of "all" or "any" whose conditions each compare
// a field's number with a literal: tested on the numbers of the columns
// with RuleEvaluator's outcome, without its bookkeeping of groups.
class NumberRule {
public:
    // The rule of q when its rule set has that form.
    static std::optional<NumberRule> of(const ParsedQuery& q, QueryFields& fields) {
        if (q.groups.size() != 1) return std::nullopt;
        const QueryGroup& group = q.groups[0];
        if ((group.mode != 0 && group.mode != 1) || group.count == 0 || group.conditions.empty())
            return std::nullopt;
        NumberRule rule;
        rule.any_ = group.mode == 1;
        for (const QueryCondition& c : group.conditions) {
            // (Widened first: a damaged operator may be the least int.)
            const int64_t op = operatorOf(c);
            if (c.subGroup > 0 || c.numeric != 1 || op < 1 || op > 3 || c.aKind != 4 || c.bKind == 4)
                return std::nullopt;
            rule.tests_.push_back({fields.slot(c.aField), static_cast<int32_t>(op), c.op < 0, c.bNumber});
        }
        return rule;
    }

    bool matches(const ColumnFields& fields) const {
        for (const Test& t : tests_) {
            const double x = fields.number(t.slot);
            bool r = t.op == 1 ? x > t.literal : (t.op == 2 ? x < t.literal : x == t.literal);
            if (t.negated) r = !r;
            if (r == any_) return any_;
        }
        return !any_;
    }

private:
    struct Test {
        size_t slot;
        int32_t op;
        bool negated;
        double literal;
    };
    bool any_ = false;
    std::vector<Test> tests_;
};

// The access filter on the record's owner, restricted and group fields.
class AccessFilter {
public:
    AccessFilter(const ParsedQuery& q, QueryFields& fields) : on_(q.userId != 0 && q.groupId != 0), userId_(q.userId) {
        if (!on_) return;
        owner_ = fields.slot(-200);
        restricted_ = fields.slot(-201);
        const int64_t groupField = -(100000 + static_cast<int64_t>(q.groupId));
        hasGroup_ = groupField >= INT32_MIN;
        if (hasGroup_) group_ = fields.slot(static_cast<int32_t>(groupField));
    }

    // Whether the user may see the record whose fields are given.
    template <class Fields>
    bool allows(const Fields& fields) const {
        if (!on_) return true;
        if (flAtoi(fields.text(owner_)) == userId_) return true;
        if (flAtoi(fields.text(restricted_)) <= 0) return true;
        return hasGroup_ && flAtoi(fields.text(group_)) >= 1;
    }

private:
    bool on_;
    int32_t userId_;
    bool hasGroup_ = false;
    size_t owner_ = 0, restricted_ = 0, group_ = 0;
};

std::string traceValueLine(std::string_view prefix, std::string_view value, size_t pos,
                           std::string_view text) {
    std::string line(prefix);
    line += value;
    line += "` at pos=";
    line += std::to_string(pos);
    line += " in ";
    line += text;
    return line;
}

// How many records ahead of the one being read the source is told of.
constexpr size_t kQueryReadAhead = 16;
// Folders of at least this many records are read in id order, about their
// records' order in the file (see flRunQuery).
constexpr size_t kQueryInFileOrderFrom = 4096;

}  // namespace

ParsedQuery flParseQuery(std::string_view queryText, const EngineOptions& options) {
    queryText = cText(queryText);
    ParsedQuery q;
    const TraceFn& trace = options.trace;
    // One value of text at cursor; a value the text does not hold is empty.
    auto read = [&](std::string_view text, size_t& cursor, std::string_view sep) {
        std::string_view v;
        const size_t before = cursor;
        if (flNextField(text, cursor, sep, v)) {
            if (trace) trace(traceValueLine("Found Val=`", v, before, text));
            return std::make_pair(true, v);
        }
        if (trace) trace(traceValueLine("Not Found Break=`", sep, cursor, text));
        return std::make_pair(false, std::string_view{});
    };
    size_t cursor = 0;
    auto next = [&]() { return read(queryText, cursor, kQuerySeparator).second; };
    auto nextInt = [&]() { return flAtoi(next()); };

    const std::string_view folderList = next();
    size_t fc = 0;
    for (int i = 0; i < kMaxQueryFolders; ++i) {
        if (trace) trace("Root i=" + std::to_string(i));
        auto [ok, v] = read(folderList, fc, " ");
        if (!ok) break;
        q.folders.push_back(flAtoi(v));
        if (trace) trace("Root i=" + std::to_string(i) + " -ok");
    }
    q.formId = nextInt();
    const int32_t groups = nextInt();
    if (groups > kMaxQueryGroups) {
        q.refused = true;
        return q;
    }
    q.groupCount = groups < 0 ? 0 : groups;
    q.userId = nextInt();
    q.groupId = nextInt();
    q.groups.resize(static_cast<size_t>(q.groupCount));
    for (QueryGroup& group : q.groups) {
        group.mode = nextInt();
        group.count = nextInt();
        if (group.count > kMaxGroupConditions) {
            q.refused = true;
            return q;
        }
        group.conditions.resize(group.count > 0 ? static_cast<size_t>(group.count) : 0);
        for (QueryCondition& c : group.conditions) {
            c.aField = nextInt();
            c.aText = next();
            c.aKind = nextInt();
            c.bField = nextInt();
            c.bText = next();
            c.bKind = nextInt();
            c.subGroup = nextInt();
            c.op = nextInt();
            c.numeric = nextInt();
            c.aNumber = flAtof(c.aText);
            c.bNumber = flAtof(c.bText);
        }
    }
    cutSubGroups(q);
    return q;
}

QueryRunResult flRunQuery(ElementSource& source, std::string_view queryText,
                          int32_t distinctFieldId, std::string_view sortText, int32_t* ids,
                          int32_t* order, int32_t capacity, const EngineOptions& options) {
    QueryRunResult result;
    queryText = cText(queryText);
    const TraceFn& trace = options.trace;
    if (trace) {
        trace("Query");
        trace(queryText);
    }
    const ParsedQuery q = flParseQuery(queryText, options);
    if (q.refused) {
        result.refused = true;
        return result;
    }
    if (capacity < 0) capacity = 0;

    // Condition texts fold letter case only: "1,5" and "1.5" are different
    // texts (as the program compares them), while numbers read both.
    const ByteFold fold(options.codePage, 0);
    ParsedSortText sort = flParseSortText(sortText);
    const bool sorting = !sort.keys.empty();
    std::vector<bool> numberKey;
    std::vector<int32_t> keyList;  // field id, kind, descending of every key
    for (const SortKey& key : sort.keys) {
        numberKey.push_back(key.kind == 1);
        keyList.insert(keyList.end(), {key.fieldId, key.kind, key.descending ? 1 : 0});
    }
    const std::vector<SortKey> sortKeys = sort.keys;
    SortKeyTable keys(std::move(sort.keys), options.codePage);
    // Every field the run reads is found once per record: the sort's keys
    // first, then those of the access filter, the conditions and the
    // distinct field.
    const auto sortKeyCount = static_cast<size_t>(keys.keyCount());
    QueryFields wanted(keys.keyFieldIds());
    RuleEvaluator rules(q, fold, wanted);
    const std::optional<NumberRule> numberRule = NumberRule::of(q, wanted);
    const AccessFilter access(q, wanted);
    const size_t distinctSlot = distinctFieldId != 0 ? wanted.slot(distinctFieldId) : 0;
    const std::vector<int32_t> fieldIds = wanted.ids();
    FieldLocator fields(fieldIds);
    // The columns kept for the source's folders: a folder whose columns
    // hold every field the run reads is read from them, any other is read
    // record by record, and when a run read it before since the last
    // change, its columns are kept for the next run.
    QueryColumns* const columns = q.folders.empty() ? nullptr : source.columns();
    std::unordered_set<std::string> seenValues;
    std::vector<int32_t> recordIds;
    std::string scratch;
    std::string distinctKey;
    int32_t count = 0;
    // Set when the records taken are sorted by their ranks in the columns
    // (matchRanks, in the order taken) instead of by their keys.
    bool byRank = false;
    int32_t rankCount = 0;
    ScratchBlock matchRanks;  // at most one per record of the folder
    // Set once a folder's results were read out of list order: keyRows[i]
    // is then the key table's row of result i.
    bool reordered = false;
    std::vector<int32_t> keyRows;

    // The rest of the test of a record of the form, and its taking, from its
    // fields (a FieldLocator located on the record, or ColumnFields); false
    // when the capacity is reached.
    auto take = [&](const auto& f, int32_t recordId) __attribute__((flatten)) {
        // flRecordMatches: the access filter, group 0.
        if (!access.allows(f)) return true;
        if constexpr (std::is_same_v<std::decay_t<decltype(f)>, ColumnFields>) {
            if (numberRule ? !numberRule->matches(f) : !rules.matches(f)) return true;
        } else if (!rules.matches(f)) {
            return true;
        }
        // flDistinctSeen: an exact set of the values kept so far.
        if (distinctFieldId != 0) {
            distinctKey.assign(f.text(distinctSlot));
            if (!seenValues.insert(distinctKey).second) return true;
        }
        if (count == capacity) {
            result.truncated = true;
            return false;
        }
        ids[count++] = recordId;
        if (sorting && !byRank) {
            // Numbers the conditions read already are not read again.
            KnownNumbers known;
            if constexpr (std::is_same_v<std::decay_t<decltype(f)>, ColumnFields>) {
                for (size_t j = 0; j < sortKeyCount; ++j)
                    if (numberKey[j]) {
                        known.value[j] = f.number(j);
                        known.mask |= 1u << j;
                    }
            } else {
                for (size_t j = 0; j < sortKeyCount; ++j)
                    if (rules.numberRead(j, known.value[j])) known.mask |= 1u << j;
            }
            keys.addLocated(f, known);
        }
        return true;
    };

    if (trace) trace("Checking Roots...");
    for (const int32_t folderId : q.folders) {
        if (trace) trace("Checking Root " + std::to_string(folderId));
        if (FolderColumns* kept = columns ? columns->find(folderId, fieldIds) : nullptr) {
            if (trace) trace("RecN=" + std::to_string(kept->ids.size()));
            std::vector<const FieldColumn*> slotColumns;
            for (size_t k = 0; k < fieldIds.size(); ++k) {
                FieldColumn* column = kept->field(fieldIds[k]);
                if (rules.readsNumber(k) || (k < sortKeyCount && numberKey[k])) kept->readNumbers(*column);
                slotColumns.push_back(column);
            }
            ColumnFields cf(std::move(slotColumns));
            const size_t listed = kept->ids.size();
            // A sort over one folder orders the records by their places
            // among the folder's keys, found once for the sort.
            const int32_t* ranks = nullptr;
            if (sorting && q.folders.size() == 1) {
                const SortRanks* found = kept->findRanks(keyList, options.codePage);
                if (!found) {
                    SortKeyTable all(sortKeys, options.codePage, listed);
                    for (size_t r = 0; r < listed; ++r) {
                        cf.at(r);
                        KnownNumbers known;
                        for (size_t j = 0; j < sortKeyCount; ++j)
                            if (numberKey[j]) {
                                known.value[j] = cf.number(j);
                                known.mask |= 1u << j;
                            }
                        all.addLocated(cf, known);
                    }
                    SortRanks made;
                    made.keys = keyList;
                    made.codePage = options.codePage;
                    made.rank.resize(listed);
                    made.count = flKeyRanks(all, made.rank.data());
                    found = &kept->keepRanks(std::move(made));
                }
                ranks = found->rank.data();
                rankCount = found->count;
                byRank = true;
                matchRanks = ScratchBlock(listed * sizeof(int32_t));
            }
            for (size_t r = 0; r < listed; ++r) {
                if (!kept->readable[r] || kept->forms[r] != q.formId) continue;
                cf.at(r);
                const int32_t before = count;
                if (!take(cf, kept->ids[r])) break;
                if (ranks && count != before) matchRanks.as<int32_t>()[count - 1] = ranks[r];
            }
            if (result.truncated) break;
            continue;
        }
        recordIds.clear();
        std::string_view content;
        if (source.readFolderContent(folderId, scratch, content))
            folderRecordIds(content, recordIds);
        if (trace) trace("RecN=" + std::to_string(recordIds.size()));
        std::optional<ColumnBuilder> builder;
        if (columns && columns->readBefore(folderId))
            builder.emplace(folderId, fieldIds, recordIds.size(), columns->byteBound());
        const size_t listed = recordIds.size();
        // A long folder whose list is in another order than its records
        // lie in the file (a list sorted before) is read in id order, about
        // the file's order, and what it gives is put back in list order
        // (its results, and the columns built from it). Not with a distinct
        // field or a capacity that the folder could reach (both depend on
        // the list's order).
        const bool inIdOrder = distinctFieldId == 0 && listed >= kQueryInFileOrderFrom &&
                               static_cast<int64_t>(listed) <= static_cast<int64_t>(capacity) - count;
        // (The ids in reading order beside their places: the pass reads
        // both front to back.)
        std::vector<int32_t> readOrder, readIds;
        if (inIdOrder) readOrder = flIdReadOrder(recordIds.data(), listed, &readIds);
        const std::vector<int32_t>& idsRead = inIdOrder ? readIds : recordIds;
        const auto placeAt = [&](size_t k) { return inIdOrder ? static_cast<size_t>(readOrder[k]) : k; };
        const int32_t segmentStart = count;
        std::vector<int32_t> takenAt;  // in id order: each taken record's place in the list
        source.passBegins(listed);
        for (size_t k = 0; k < listed; ++k) {
            if ((k & 4095) == 0 && flRunsStopped()) {
                result.count = 0;
                return result;
            }
            if (k + kQueryReadAhead < listed) source.prefetchRecord(idsRead[k + kQueryReadAhead]);
            const int32_t recordId = idsRead[k];
            RecordView rec;
            if (!source.readRecordContent(recordId, scratch, content) || !rec.parse(content)) {
                if (builder) builder->addUnread(recordId);
                continue;
            }
            // (The columns hold the records of every form.)
            const bool ofForm = rec.formId() == q.formId;
            if (!ofForm && !builder) continue;
            fields.locate(rec);
            if (builder) builder->addRead(recordId, rec.formId(), [&](size_t j) { return fields.bytes(j); });
            if (!ofForm) continue;
            const int32_t before = count;
            if (!take(fields, recordId)) break;
            if (count == before) continue;
            source.recordTaken(recordId, content);
            if (inIdOrder) takenAt.push_back(static_cast<int32_t>(placeAt(k)));
        }
        if (inIdOrder && count > segmentStart) {
            // The folder's results back in list order; the key rows they
            // were taken into follow them.
            const auto n = static_cast<size_t>(count - segmentStart);
            std::vector<int32_t> byPlace(n);
            std::iota(byPlace.begin(), byPlace.end(), 0);
            std::sort(byPlace.begin(), byPlace.end(), [&takenAt](int32_t a, int32_t b) {
                return takenAt[static_cast<size_t>(a)] < takenAt[static_cast<size_t>(b)];
            });
            std::vector<int32_t> taken(ids + segmentStart, ids + count);
            if (sorting && !reordered) {
                keyRows.resize(static_cast<size_t>(segmentStart));
                std::iota(keyRows.begin(), keyRows.end(), 0);
                reordered = true;
            }
            for (size_t i = 0; i < n; ++i) {
                ids[segmentStart + static_cast<int32_t>(i)] = taken[static_cast<size_t>(byPlace[i])];
                if (sorting) keyRows.push_back(segmentStart + byPlace[i]);
            }
        } else if (reordered) {
            for (int32_t i = segmentStart; i < count; ++i) keyRows.push_back(i);
        }
        if (result.truncated) break;
        if (builder) columns->keep(builder->take(inIdOrder ? &readOrder : nullptr));
    }
    if (columns) columns->fitBound();
    if (flRunsStopped()) return result;
    result.count = count;

    // The permutation is computed once over the whole result: sorting after
    // every folder, as each one starts afresh, ends in the same order.
    if (!q.folders.empty() && count > 0) {
        if (byRank) {
            flSortIndexByRank(matchRanks.as<int32_t>(), count, rankCount, order);
        } else if (sorting && reordered) {
            // Key rows taken out of list order: ranked, and the ranks put in
            // list order, sort as the list's own order would.
            std::vector<int32_t> rowRank(static_cast<size_t>(count)), rank(static_cast<size_t>(count));
            const int32_t rankTotal = flKeyRanks(keys, rowRank.data());
            for (int32_t i = 0; i < count; ++i)
                rank[static_cast<size_t>(i)] = rowRank[static_cast<size_t>(keyRows[static_cast<size_t>(i)])];
            flSortIndexByRank(rank.data(), count, rankTotal, order);
        } else if (sorting) {
            flSortIndex(keys, order);
        } else {
            for (int32_t i = 0; i < count; ++i) order[i] = i;
        }
    }
    return result;
}

}  // namespace strovane
