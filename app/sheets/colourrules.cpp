// Colour rules: reading, compiling once per parameter string, evaluating.
#include "sheets/colourrules.h"

#include <algorithm>
#include <optional>

#include "core/partext.h"
#include "records/rulesets.h"

// Picks the back and fore colour of a cell by testing its record against the column's rules,
// stored as numbered keys in a parameter string. grRuleColors is the entry: it drops the shared
// cache when the text differs, then takes the column's compiled rules from it or has grColorRules
// build them, and evaluate runs them in order. The cache belongs to one text at a time, so
// alternating between two texts compiles on every switch.
ColorRuleCacheRec ColorRuleCache;

namespace {

// Column 12 with part "_rule" and i 0 gives "cr_12_rule0"; the default i of -1 adds no number, as
// in "cr_12_n".
std::string key(int32_t columnId, const char* part, int i = -1) {
    std::string k = "cr_" + std::to_string(columnId) + part;
    if (i >= 0) k += std::to_string(i);
    return k;
}

// Clamped while still 32 bits wide, so a huge count cannot wrap when narrowed: 70000 gives 17, -3
// gives 0.
int16_t ruleCountOf(const std::string& text, int32_t columnId) {
    return static_cast<int16_t>(std::clamp<int32_t>(ParGetNum(text, key(columnId, "_n")), 0, kMaxColorRules));
}

void evaluate(const CompiledColorRuleSet& entry, const RecordRec& record, int32_t& back, int32_t& fore) {
    const VarFrame vars;
    for (int16_t i = 0; i < entry.ruleCount; ++i) {
        const CompiledRuleSet& rule = entry.rules[static_cast<size_t>(i)];
        // An unusable rule keeps its slot, so that index i still pairs each rule with its own
        // colours.
        if (rule.errorFlag == -1) continue;
        if (adMatchRules(record, rule, vars)) {
            back = entry.backColours[static_cast<size_t>(i)];
            fore = entry.foreColours[static_cast<size_t>(i)];
            return;
        }
    }
}

}  // namespace

void grClearColorRuleCache() {
    ColorRuleCache.text.clear();
    ColorRuleCache.entries.clear();
    txtIdMapClear(ColorRuleCache.ruleLess);
}

void grColorRules(CompiledColorRuleSet& entry, const RecordRec& record, const VarFrame& vars,
                  const std::string& text, int32_t columnId) {
    const int16_t n = ruleCountOf(text, columnId);
    if (n == 0) return;
    entry.ruleCount = n;
    entry.columnId = columnId;
    entry.rules.assign(static_cast<size_t>(n), CompiledRuleSet{});
    entry.backColours.assign(static_cast<size_t>(n), 0);
    entry.foreColours.assign(static_cast<size_t>(n), 0);
    for (int16_t i = 0; i < n; ++i) {
        const auto at = static_cast<size_t>(i);
        const std::optional<RuleSet> set = frRuleSetFromText(ParGet(text, key(columnId, "_rule", i)));
        if (set)
            entry.rules[at] = adCompileRuleSet(*set, record, {}, false, vars, false);
        else
            entry.rules[at].errorFlag = -1;
        entry.backColours[at] = ParGetNum(text, key(columnId, "_cola", i));
        entry.foreColours[at] = ParGetNum(text, key(columnId, "_colb", i));
    }
}

void grRuleColors(const RecordRec& record, const std::string& text, int32_t columnId, int32_t& back,
                  int32_t& fore, int16_t& ruleCount) {
    back = -1;
    fore = -1;
    ColorRuleCacheRec& cache = ColorRuleCache;
    if (text != cache.text) {
        grClearColorRuleCache();
        // Set after the clearing, which empties the text too; otherwise the next call would find a
        // difference and compile again.
        cache.text = text;
    }
    if (txtIdMapGet(cache.ruleLess, columnId) == 1) return;
    const auto found = std::find_if(cache.entries.begin(), cache.entries.end(),
                                    [&](const CompiledColorRuleSet& e) { return e.columnId == columnId; });
    if (found != cache.entries.end()) {
        ruleCount = found->ruleCount;
        evaluate(*found, record, back, fore);
        return;
    }
    ruleCount = ruleCountOf(text, columnId);
    if (ruleCount == 0) {
        txtIdMapSet(cache.ruleLess, columnId, 1);
        return;
    }
    CompiledColorRuleSet entry;
    grColorRules(entry, record, VarFrame{}, text, columnId);
    // Evaluated before the entry is moved into the cache, which leaves it without its rules.
    evaluate(entry, record, back, fore);
    if (cache.entries.size() < kMaxColorRuleColumns) cache.entries.push_back(std::move(entry));
}

std::string grColorRuleCaption(const std::string& text, const std::string& columnId) {
    // The stored count is shown as it is, not limited to kMaxColorRules.
    const auto n = static_cast<int16_t>(ParGetNum(text, "cr_" + columnId + "_n"));
    return n != 0 ? "<=> " + std::to_string(n) : "<=>";
}
