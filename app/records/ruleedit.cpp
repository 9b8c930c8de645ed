// Editing rule sets, rule texts and the upgrade of older rule sets.
#include "records/ruleedit.h"

#include <algorithm>

#include "core/dblog.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/records.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "records/ruleeval.h"
#include "records/rulesets.h"
#include "records/services.h"

namespace {

// Edits rule sets in memory and turns rules into lines a user can read. adRuleText puts a line
// together from the left side, adOperatorText and the value's text, which comes from
// adRuleValueText unless a yes/no word replaces it. adInsertRule and adDeleteRule keep ruleCount
// and the rules vector in step and allow for a prepared rule past the counted ones.
// adUpgradeRuleSet rewrites a set of the older layout in place, in three steps whose order
// matters. The rule dialog is reached through one shared hook object, so it has to be registered
// before a rule can be edited.
RuleEditHooks defaultRuleEditHooks() { return RuleEditHooks{}; }

RuleEditHooks& editHooks() {
    static RuleEditHooks h = defaultRuleEditHooks();
    return h;
}

std::string ruleFormName(int32_t formId) {
    int32_t idx = frFormIndex(formId);
    return idx < 0 ? std::string{} : FormsTable[static_cast<size_t>(idx)].name;
}

// Raises a counter in props instead of overwriting it: a rule that has br_o 1 and opens one more
// bracket ends with br_o 2.
void addToParam(std::string& props, std::string_view key, int32_t by) {
    ParSet(props, key, std::to_string(ParGetNum(props, key) + by));
}

}  // namespace

RuleEditHooks& ruleEditHooks() { return editHooks(); }
void ruleEditHooksReset() { editHooks() = defaultRuleEditHooks(); }

void adDeleteRuleSet(int32_t id) {
    auto& t = RuleSetList;
    int16_t idx = frRuleSetIndex(id);
    if (idx < 0) return;
    t.items.erase(t.items.begin() + idx);
    --t.count;
}

int16_t adInsertRule(RuleSet& set, const std::string& context, int32_t source, int16_t& position,
                     bool noDialog) {
    if (set.ruleCount >= kMaxRulesInserted) {
        suMsgBox(glMsgArg(txtGet(1212, 4), kMaxRulesInserted), vbExclamation);
        return 0;
    }
    // The vector is only lengthened here. Cutting it to ruleCount would lose the prepared rule in
    // the spare slot before source can copy it.
    set.rules.resize(std::max<size_t>(set.rules.size(), static_cast<size_t>(set.ruleCount)));
    Rule rule;
    // source may name the spare slot after the last rule, where a caller
    // prepares a new rule.
    if (source >= 0 && source < static_cast<int32_t>(set.rules.size())) {
        rule = set.rules[static_cast<size_t>(source)];
    } else {
        rule.leftId = -1;
    }
    if (!noDialog) {
        auto& edit = editHooks().editRule;
        if (!edit || !edit(rule, set.formId, context, std::string())) return 0;
    }
    // With 3 rules, position 9 becomes 2 and the new rule goes to index 3, the end; position -1
    // puts it at index 0. The caller gets the limited position back, not the index of the new
    // rule.
    position = std::min<int16_t>(position, static_cast<int16_t>(set.ruleCount - 1));
    size_t at = static_cast<size_t>(std::max<int>(0, position + 1));
    set.rules.insert(set.rules.begin() + static_cast<std::ptrdiff_t>(at), rule);
    ++set.ruleCount;
    // The count has gone up by one, so this cut drops the spare slot, whose copy now stands in its
    // place.
    set.rules.resize(static_cast<size_t>(set.ruleCount));
    return -1;
}

int16_t adDeleteRule(RuleSet& set, int16_t position) {
    if (set.ruleCount <= 0) return -1;
    set.rules.resize(std::max<size_t>(set.rules.size(), static_cast<size_t>(set.ruleCount)));
    if (position >= 0 && position < set.ruleCount)
        set.rules.erase(set.rules.begin() + position);
    --set.ruleCount;
    // For a position outside the set nothing was erased above, and this cut is what removes the
    // last rule.
    set.rules.resize(static_cast<size_t>(set.ruleCount));
    return -1;
}

std::string adIndentText(int16_t level, int32_t count, const std::string& text) {
    std::string out(static_cast<size_t>(std::max<int>(0, level)) * 3, ' ');
    for (int32_t i = 0; i < count; ++i) out += text + "  ";
    return out;
}

std::string adOperatorText(int16_t op) {
    std::string out;
    if (op < 0) out = txtGet(1250, 1) + " ";
    int a = op < 0 ? -op : op;
    out += a >= 50 ? txtGet(1225, static_cast<int16_t>(a - 50)) : txtGet(1210, static_cast<int16_t>(a - 1));
    return out;
}

std::string adRuleValueText(int32_t formId, const std::string& value) {
    // The first character is the mode and the rest its data: "412&88" is mode 4 with form 12 and
    // field 88.
    int mode = value.empty() ? 0 : static_cast<int>(ccVal(value.substr(0, 1)));
    std::string rest = value.empty() ? std::string{} : value.substr(1);
    std::string a, b;
    switch (mode) {
    case 0:
    case 1:
    case 2:
        a = rest;
        break;
    case 3:
        a = frElName(ccValLng(rest), formId);
        break;
    case 4:
        if (rest.find('&') != std::string::npos) {
            auto p = txtSplit(rest, "&");
            a = frElName(ccValLng(p[1]), ccValLng(p[0]));
            b = ruleFormName(ccValLng(p[0]));
        }
        break;
    case 5: {
        auto p = txtSplit(rest, "&");
        // The data holds record, form and field, as in "7&12&88". Both names stay empty when a
        // part is absent, the field id is not positive or the record may not be read.
        if (p.size() >= 3 && ccValLng(p[2]) > 0 && neIsRecordReadable(ccValLng(p[0]))) {
            RecordRec rec;
            neLoadAdRec(ccValLng(p[0]), rec, false, false);
            a = frElName(ccValLng(p[2]), ccValLng(p[1]));
            b = viewsRecordTitle(rec);
        }
        break;
    }
    case 6:
        a = neMathValueText(txtDecode(rest));
        break;
    default:
        break;
    }
    std::string t = glMsgArg(txtGet(1271, static_cast<int16_t>(mode)), a);
    return glReplaceAll(t, "[*2]", b);
}

namespace {

// The value of a rule as its line shows it: a yes/no field's typed value
// that names a flag reads as the program's word for it (text 7430).
std::string ruleValueShown(int32_t formId, const Rule& rule) {
    const int mode = rule.value.empty() ? 0 : static_cast<int>(ccVal(rule.value.substr(0, 1)));
    const int32_t formIndex = frFormIndex(formId);
    if (rule.leftId > 0 && (mode == 0 || mode == 1) && formIndex > 0 &&
        static_cast<size_t>(formIndex) < FormsTable.size() &&
        adFieldValueKind(FormsTable[static_cast<size_t>(formIndex)], rule.leftId, 0) == kValueFlag) {
        const std::optional<bool> flag = adFlagRuleValue(rule.value.empty() ? "" : rule.value.substr(1));
        if (flag) return glMsgArg(txtGet(1271, static_cast<int16_t>(mode)), txtGet(7430, *flag ? 0 : 1));
    }
    return adRuleValueText(formId, rule.value);
}

}  // namespace

std::string adRuleText(int32_t formId, const Rule& rule) {
    std::string left;
    if (rule.leftId > 0) {
        left = "[" + frElName(rule.leftId, formId) + "]";
    } else if (rule.leftId == -102) {
        left = "[$" + rule.leftText + "]";
    } else if (rule.leftId == -101) {
        left = neMathValueText(txtDecode(rule.leftText));
    }
    std::string t = txtGet(1270, 0);
    t = glReplaceAll(t, "[*1]", left);
    t = glReplaceAll(t, "[*2]", adOperatorText(rule.op));
    return glReplaceAll(t, "[*3]", ruleValueShown(formId, rule));
}

// Run it once for a set: step 1 clears the props of each rule, so a second run would lose the
// brackets that step 3 made.
void adUpgradeRuleSet(RuleSet& set, int16_t oldAnyRule, int16_t hasHeader) {
    if (set.ruleCount < 0) set.ruleCount = 0;
    set.rules.resize(static_cast<size_t>(set.ruleCount));
    // Step 1: options, skip-when-empty marks and the old operators.
    for (Rule& r : set.rules) {
        r.props.clear();
        if (oldAnyRule == -1) ParSet(r.props, "isor", "1");
        // The mark has to come off here, or it would stay in the value as part of the text to
        // compare.
        if (!r.value.empty() && r.value.back() == '\x08') {
            r.value.pop_back();
            ParSet(r.props, "skip_if_empty", "1");
        }
        int mode = r.value.empty() ? 0 : static_cast<int>(ccVal(r.value.substr(0, 1)));
        bool converted = true;
        if (r.op == 50) {
            r.op = 4;
            if (mode == 0 || mode == 1) r.value += "-";
        } else if (r.op == 51) {
            r.op = 5;
        } else if (r.op == 52) {
            r.op = 6;
        } else {
            converted = false;
        }
        if (converted) suMsgBox(txtGet(2597, 0), vbExclamation);
    }
    // Step 2: the comment line.
    if (hasHeader == 0) {
        // The compiler takes brackets but no condition from rule 0. This step has to precede step
        // 3, because a nested set that was the first rule needs a rule before it to carry its
        // opening bracket.
        Rule header = set.rules.empty() ? Rule{} : set.rules.front();
        ParSet(header.props, "comment", "1");
        header.leftId = 0;
        set.rules.insert(set.rules.begin(), header);
        ++set.ruleCount;
    }
    // Step 3: nested rule sets become bracketed runs of their rules.
    for (size_t i = 0; i < set.rules.size(); ++i) {
        if (set.rules[i].leftId != -103) continue;
        std::optional<RuleSet> nested = frRuleSetFromText(set.rules[i].leftText, true);
        if (!nested || nested->ruleCount <= 0) continue;
        size_t m = static_cast<size_t>(nested->ruleCount);
        // One rule goes and m come: a nested set of 3 in a set of 5 gives 5 - 1 + 3 = 7 rules.
        if (i == 0 || set.rules.size() - 1 + m > static_cast<size_t>(kMaxRulesExpanded)) {
            txtDbLog("A nested rule set of \"" + set.name + "\" was left unexpanded.", "rules");
            continue;
        }
        // br_o opens a bracket after its rule, so the rule before the run carries it, while br_c
        // closes one after its own rule. Two nested sets in a row work because the compiler puts a
        // rule's closing brackets before its opening ones.
        addToParam(set.rules[i - 1].props, "br_o", 1);
        std::vector<Rule> inner(nested->rules.begin(), nested->rules.begin() + static_cast<std::ptrdiff_t>(m));
        addToParam(inner.back().props, "br_c", 1);
        // isor joins a rule to the one after it, so the run's last rule takes the outer connector
        // and the others keep their own.
        ParSet(inner.back().props, "isor", oldAnyRule == -1 ? "1" : "0");
        set.rules.erase(set.rules.begin() + static_cast<std::ptrdiff_t>(i));
        set.rules.insert(set.rules.begin() + static_cast<std::ptrdiff_t>(i), inner.begin(), inner.end());
        // Moves to the run's last rule: 3 rules put at index 2 end at 4, and the loop goes on with
        // 5. The inserted rules are not searched for nested sets again.
        i += m - 1;
    }
    set.ruleCount = static_cast<int16_t>(set.rules.size());
}
