// Element rights (see rights.h).
#include "forms/rights.h"

#include <optional>
#include <vector>

#include "core/idlist.h"
#include "core/partext.h"
#include "core/varframe.h"
#include "persist/lookups.h"
#include "records/recaccess.h"
#include "records/ruleeval.h"
#include "records/rulesets.h"

namespace {

// Decides whether an element's right family grants its right for a record, and keeps compiled rule
// sets between calls. frCanEditEl checks the record and the indexes, then passes the element's
// properties to frElementRight, which chooses by mode and turns to the cache only for rules. The
// cache serves one record at a time, in lists indexed by element, and frRightsReset drops it
// whole.
struct RuleEntry {
    bool compiled = false;
    CompiledRuleSet set;
};

// The two caches (the edit family and every other) and the record they
// were compiled for; empty until first used.
struct RuleCache {
    std::vector<RuleEntry> edit;
    std::vector<RuleEntry> other;
    int32_t recordId = -1;
};

std::optional<RuleCache> gCache;
int64_t gCompiles = 0;

}  // namespace

int16_t frElementRight(const RecordRec& record, const std::string& elementProps, int16_t elementIndex,
                       const std::string& prefix) {
    if (!gCache) gCache.emplace();
    if (record.id != gCache->recordId) {
        // A change of record only marks the entries as stale; each is compiled again when it is
        // next asked for.
        for (auto& e : gCache->edit) e.compiled = false;
        for (auto& e : gCache->other) e.compiled = false;
        gCache->recordId = record.id;
    }
    const int32_t mode = ParGetNum(elementProps, prefix + "_i");
    switch (mode) {
    case 0: return -1;
    case 1: return 0;
    case 2: {
        if (elementIndex < 0) return 0;
        auto& list = prefix == "edit" ? gCache->edit : gCache->other;
        // Asking for element 4 first makes five entries, of which 0 to 3 stay uncompiled until
        // needed.
        if (list.size() <= static_cast<size_t>(elementIndex)) list.resize(static_cast<size_t>(elementIndex) + 1);
        RuleEntry& entry = list[static_cast<size_t>(elementIndex)];
        if (!entry.compiled) {
            const std::optional<RuleSet> set = frRuleSetFromText(ParGet(elementProps, prefix + "_rule"));
            entry.set = set ? adCompileRuleSet(*set, record, {}, false, VarFrame{}, false) : CompiledRuleSet{};
            // A text that yields no rule set is cached too, as an empty set with the error flag,
            // so it is not parsed again for the same record.
            if (!set) entry.set.errorFlag = -1;
            entry.compiled = true;
            ++gCompiles;
        }
        return adMatchRules(record, entry.set, VarFrame{}) ? -1 : 0;
    }
    case 3:
        return bbIdListHas(ParGet(elementProps, prefix + "_groups"), lookupHooks().userGroupId()) ? -1 : 0;
    default: return 0;
    }
}

int16_t frCanEditEl(const RecordRec& record, int32_t formIndex, int16_t elementIndex, int16_t checkRecord) {
    // Any checkRecord other than -1 skips the record check and leaves the decision to the element
    // alone.
    if (checkRecord == -1 && adCanEditRecord(record, -1) != -1) return 0;
    if (formIndex < 0 || static_cast<size_t>(formIndex) >= FormsTable.size()) return 0;
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    if (elementIndex < 0 || static_cast<size_t>(elementIndex) >= form.elements.size()) return 0;
    return frElementRight(record, form.elements[static_cast<size_t>(elementIndex)].props, elementIndex, "edit");
}

int64_t frRuleCompileCount() { return gCompiles; }
void frRightsReset() { gCache.reset(); }
