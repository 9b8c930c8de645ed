// Rule sets: the rule-set table's creation operations and RuleSetText.
#include "records/rulesets.h"

#include <cmath>
#include <limits>
#include <vector>

#include "core/txtutil.h"
#include "core/vbnum.h"
#include "persist/headhooks.h"
#include "persist/lookups.h"
#include "persist/relations.h"
#include "records/queries.h"
#include "records/ruleeval.h"
#include "records/selection.h"
#include "records/services.h"
#include "records/ruleedit.h"

namespace {

// Turns rule sets into a one-line separated text and back, creates entries in the RuleSetList
// table, and registers the rule routines that the layers below call through hooks. Writing and
// reading share one field order, with the property string and the rule texts passing through
// txtEncode and txtDecode, and numbers through a range-checked reader. New entries take their id
// from the table's nextId, and a slot counts as part of the table once t.count has been raised
// past it.
std::vector<std::string_view> splitFields(std::string_view text) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        size_t p = text.find(kRuleSetSep, start);
        if (p == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, p - start));
        start = p + 1;
    }
}

// The whole number of a field as ccVal reads it; false when it does not fit
// the range [lo, hi].
bool fieldNumber(std::string_view field, double lo, double hi, int64_t& out) {
    double v = ccVal(field);
    // Must stand before the range test: a NaN compares false with both bounds and would reach the
    // integer cast, which is undefined for it.
    if (!std::isfinite(v)) return false;
    // Rounding comes before the range test, so for a 16-bit target 32767.4 is accepted as 32767,
    // while 32767.5 becomes 32768 and is refused.
    v = std::nearbyint(v);  // banker's rounding, as CLng
    if (v < lo || v > hi) return false;
    out = static_cast<int64_t>(v);
    return true;
}

// Takes the bounds from the target's own type, so widening a field widens what its text may hold.
// On failure out keeps its former value.
template <typename T>
bool readInt(std::string_view field, T& out) {
    int64_t v = 0;
    if (!fieldNumber(field, static_cast<double>(std::numeric_limits<T>::min()),
                     static_cast<double>(std::numeric_limits<T>::max()), v))
        return false;
    out = static_cast<T>(v);
    return true;
}

}  // namespace

int16_t frRuleSetIndex(int32_t id) {
    const auto& t = RuleSetList;
    // Slots at or past count are spare room left by frAddRuleSetSlot and are not searched; the
    // size test covers a count that runs ahead of the vector.
    for (int i = 0; i < t.count && static_cast<size_t>(i) < t.items.size(); ++i)
        if (t.items[static_cast<size_t>(i)].id == id) return static_cast<int16_t>(i);
    return -1;
}

void frInitRuleSet(RuleSet& set, int32_t formId, int32_t id) {
    // The fallback form is read from position 1, hence the test for more than one entry. An id of
    // -1 keeps the form id exactly as given.
    if (id != -1 && frFormIndex(formId) < 0 && Head.formCount > 0 && FormsTable.size() > 1)
        formId = FormsTable[1].id;
    set.id = id;
    set.formId = formId;
    set.flag = 0;
    set.name = "RuleSet" + std::to_string(id);
    set.props.clear();
    // The rules vector is left as it was, so old rules may still lie behind a count of 0. Code
    // that walks the rules has to go by ruleCount.
    set.ruleCount = 0;
}

bool frAddRuleSetSlot(int16_t count, int32_t formId) {
    auto& t = RuleSetList;
    if (count < 0 || t.nextId == std::numeric_limits<int32_t>::max()) return false;
    // Grows with one slot to spare: count 5 on a table of 5 entries gives 7. The resize may move
    // the entries, so references taken before it no longer hold.
    if (t.items.size() <= static_cast<size_t>(count)) t.items.resize(static_cast<size_t>(count) + 2);
    frInitRuleSet(t.items[static_cast<size_t>(count)], formId, t.nextId);
    ++t.nextId;
    return true;
}

int32_t frNewRuleSet(int32_t formId) {
    auto& t = RuleSetList;
    if (t.count < 0) t.count = 0;
    // The count is 16 bits wide, so the limit is tested before a slot is filled and the next id is
    // used up.
    if (t.count == std::numeric_limits<int16_t>::max()) return -1;
    if (!frAddRuleSetSlot(t.count, formId)) return -1;
    int32_t id = t.items[static_cast<size_t>(t.count)].id;
    ++t.count;
    return id;
}

std::string frRuleSetToText(const RuleSet& set) {
    std::string name = set.name;
    for (char& c : name)
        if (c == kRuleSetSep) c = ' ';
    std::string out;
    auto add = [&out](std::string_view field) {
        // An empty out marks the first field. This works because the first field is the layout
        // number and so is not empty.
        if (!out.empty()) out += kRuleSetSep;
        out += field;
    };
    add(std::to_string(kRuleSetTextVersion));
    add(std::to_string(set.formId));
    add(std::to_string(set.id));
    add(set.flag != 0 ? "True" : "False");
    add(name);
    // Holds position 5, where the older layout keeps its OR flag, so that the fields after it
    // stand at the same positions in both.
    add("0");
    add(txtEncode(set.props));
    // The count written is the number of rules that really follow: a ruleCount of 5 with 3 rules
    // present is written as 3, and the reader's length check still passes.
    int count = std::max<int>(0, std::min<int>(set.ruleCount, static_cast<int>(set.rules.size())));
    add(std::to_string(count));
    for (int i = 0; i < count; ++i) {
        const Rule& r = set.rules[static_cast<size_t>(i)];
        add(std::to_string(r.leftId));
        add(std::to_string(r.op));
        add(txtEncode(r.leftText));
        add(txtEncode(r.value));
        add(txtEncode(r.props));
    }
    return out;
}

std::optional<RuleSet> frRuleSetFromText(std::string_view text, bool noCommentLine) {
    // Step 1: the layout by the first number; an older text gets a leading
    // "0" field so that both layouts keep their head at the same positions.
    std::string buffer;
    // The current layout begins with -10, while an older one begins with its form id, so even a
    // form id of -1 is still taken as older.
    bool current = ccVal(text) < -9;
    if (!current) {
        buffer = "0";
        buffer += kRuleSetSep;
        buffer += text;
        text = buffer;
    }
    // The fields are views into text, which for an older layout now points into buffer; buffer
    // therefore has to live as long as f.
    std::vector<std::string_view> f = splitFields(text);
    RuleSet set;
    if (f.size() < 3) return set;
    auto field = [&f](size_t i) -> std::string_view { return i < f.size() ? f[i] : std::string_view{}; };
    if (!readInt(field(1), set.formId) || !readInt(field(2), set.id)) return std::nullopt;
    set.flag = field(3) == "True" ? -1 : 0;
    set.name = std::string(field(4));
    bool oldAnyRule = field(5) == "True";
    set.props = txtDecode(field(6));
    if (!readInt(field(7), set.ruleCount) || set.ruleCount < 0) return std::nullopt;
    const size_t step = current ? 5 : 4;
    const size_t count = static_cast<size_t>(set.ruleCount);
    // Tested before the resize, so a false count cannot cause a large allocation, and f can be
    // indexed directly below. Two rules need 8 + 2 * 5 = 18 fields in the current layout and 8 + 2
    // * 4 = 16 in the older one.
    if (count > 0 && 8 + step * count > f.size()) return std::nullopt;
    set.rules.resize(count);
    for (size_t i = 0; i < count; ++i) {
        size_t base = 8 + step * i;
        Rule& r = set.rules[i];
        if (!readInt(f[base], r.leftId) || !readInt(f[base + 1], r.op)) return std::nullopt;
        r.leftText = txtDecode(f[base + 2]);
        r.value = txtDecode(f[base + 3]);
        if (current) r.props = txtDecode(f[base + 4]);
    }
    // Runs last because the upgrade works on the whole set, with its rules already read.
    if (!current) adUpgradeRuleSet(set, oldAnyRule ? -1 : 0, noCommentLine ? -1 : 0);
    return set;
}

void adInstallRuleHooks() {
    headHooks().newRuleSet = [](int32_t formId) { return frNewRuleSet(formId); };
    headHooks().upgradeRuleSet = [](RuleSet& set, bool oldAnyRule) {
        adUpgradeRuleSet(set, oldAnyRule ? -1 : 0, 0);
    };
    relationHooks().fieldCompareMode = [](int16_t formIndex, int32_t fieldId) {
        return adFieldCompareMode(formIndex, fieldId);
    };
    relationHooks().isDerivedField = [](int16_t formIndex, int32_t fieldId) {
        return adIsDerivedField(formIndex, fieldId) == 1;
    };
    recordSlots().queryRecordIds = [](const CalcContext& context, int32_t queryId, const std::string& p1,
                                      const std::string& p2) {
        std::vector<int32_t> shown;
        const int16_t index = adQueryIndexById(queryId, true);
        if (index < 0) return shown;
        int32_t count = 0;
        std::vector<int32_t> ids, order;
        adQueryRecordIds(index, count, ids, order, context.vars ? *context.vars : VarFrame{}, context.record, p1, p2);
        for (int32_t i = 0; i < count; ++i) {
            // Goes by count, which the query's limit may have set below ids.size(). order holds
            // positions into ids, not record ids; where it is too short, the selection's own order
            // is used.
            const auto pos = static_cast<size_t>(i) < order.size() ? order[static_cast<size_t>(i)] : i;
            shown.push_back(ids[static_cast<size_t>(pos)]);
        }
        return shown;
    };
}
