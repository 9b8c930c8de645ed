// Rule-set compilation, grouping, simplification and matching.
#include "records/ruleeval.h"

#include <algorithm>
#include <cstdlib>

#include "codepages.h"
#include "core/ccmath.h"
#include "core/codec.h"
#include "core/datetext.h"
#include "core/numtext.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/calcfields.h"
#include "records/fieldvalues.h"
#include "records/prompts.h"
#include "records/runstate.h"
#include "records/services.h"
#include "records/textexpand.h"

// Compiles a rule set into groups of conditions and tests records against them. adCompileRuleSet
// checks the brackets and makes a flat list with one condition for each rule after the first;
// adGroupConditions then splits it into groups with a single connector, and adSimplifyRuleSet
// removes what is already decided. adMatchRules starts at group 0, and adMatchGroup and
// adMatchCondition call each other to go down into subgroups. Prompts, variables on the left side
// and values from other records are read while compiling, whereas fields, formulas and expanded
// texts are read for each record. Both stages switch RunNow to stored dates while they read
// values.
int16_t PromptAsked = 0;

namespace {

// Field values keep their stored dates ("yyyy-mm-dd") while it lives.
class KeepStoredDates {
public:
    // The previous setting is kept, not just switched off at the end, because these objects nest:
    // adMatchCondition makes one while adCompileRuleSet still holds its own, and the inner one has
    // to leave -1 behind.
    KeepStoredDates() : old_(RunNow.keepStoredDates) { RunNow.keepStoredDates = -1; }
    ~KeepStoredDates() { RunNow.keepStoredDates = old_; }
    // A copy would restore the setting a second time, possibly after someone else has changed it.
    KeepStoredDates(const KeepStoredDates&) = delete;
    KeepStoredDates& operator=(const KeepStoredDates&) = delete;

private:
    int16_t old_;
};

// Index 0 is refused like -1, so neither an unknown form nor slot 0 yields a form.
const FormRec* ruleFormAt(int32_t index) {
    if (index < 1 || static_cast<size_t>(index) >= FormsTable.size()) return nullptr;
    return &FormsTable[static_cast<size_t>(index)];
}

int16_t valueKind(int32_t formIndex, int32_t fieldId, int16_t follow) {
    const FormRec* form = ruleFormAt(formIndex);
    return form ? adFieldValueKind(*form, fieldId, follow) : kValueNone;
}

bool isLiteral(int16_t kind) { return kind == kSideNumber || kind == kSideText; }

// A text the query text can carry unchanged: no separator, no NUL.
bool engineSafeText(const std::string& text) {
    // Text that fails this test is still compared by adMatchCondition; it only keeps the condition
    // from being marked engineCapable.
    return text.find('\0') == std::string::npos && text.find("\x05\x07\x06") == std::string::npos;
}

// The program's words for a flag: text 7430, line 0 yes, line 1 no.
constexpr int16_t kFlagWordsText = 7430;

// A text that is not recognised as a date comes back unchanged and is then compared as it stands.
std::string normDate(const std::string& text) {
    std::string out;
    return ieNormDate(text, out) ? out : text;
}

struct Compiler {
    // The members up to out are references or plain settings of one adCompileRuleSet call, so a
    // Compiler must not outlive that call.
    const RuleSet& set;
    const RecordRec& context;
    const std::vector<std::string>& answers;
    bool ask;
    const VarFrame& vars;
    // Decides what value mode 4 means: a field of the record being tested when true, a value taken
    // from the context record when false.
    bool fieldReference;
    CompiledRuleSet& out;
    // One object serves all rules of a compilation, so each call of adResolvePrompts works with
    // the same answers.
    PromptAnswers prompts;

    // fieldIds lists each field once, in the order of first use, and leaves out ids that the set's
    // form does not have.
    void addField(int32_t id) {
        if (std::find(out.fieldIds.begin(), out.fieldIds.end(), id) != out.fieldIds.end()) return;
        if (neFormHasElement(set.formId, id)) out.fieldIds.push_back(id);
    }

    void fieldSide(Condition& it, int s, int32_t id) {
        it.sideKind[static_cast<size_t>(s)] = kSideField;
        it.fieldId[static_cast<size_t>(s)] = id;
        // The mark tells adMatchCondition whether to work the value out with adGetFieldValue or to
        // read the stored data with adGetData.
        it.derived[static_cast<size_t>(s)] = adIsDerivedField(out.formIndex, id);
        addField(id);
    }

    // The right side by the value mode; false when a prompt was cancelled.
    bool rightSide(Condition& it, const Rule& r) {
        const int mode = r.value.empty() ? 0 : static_cast<int>(ccVal(r.value.substr(0, 1)));
        std::string rest = r.value.empty() ? std::string{} : r.value.substr(1);
        std::string& text = it.text[1];
        int16_t& kind = it.sideKind[1];
        switch (mode) {
        case 0: {
            bool onlyVars = false;
            if (!adResolvePrompts(rest, answers, prompts, onlyVars, ask, vars)) return false;
            text = rest;
            // When only variables were involved the text is final and becomes a literal. Otherwise
            // it stays a template that toExpandText fills in for each record.
            kind = onlyVars ? adLiteralCompareMode(text) : kSideExpanded;
            break;
        }
        case 1:
            text = rest;
            // This text is taken literally even if it looks like a number. The comparison can
            // still be numeric when the other side is a number.
            kind = kSideText;
            break;
        case 2: {
            bool onlyVars = false;
            // The data is the inside of a prompt: "2Name" becomes "<#Name#>" and is resolved like
            // a prompt within a typed text.
            std::string v = "<#" + rest + "#>";
            if (!adResolvePrompts(v, answers, prompts, onlyVars, ask, vars)) return false;
            // An empty answer switches the condition off only if the rule asks for it; otherwise
            // it is compared as an empty text.
            if (v.empty() && ParGetNum(r.props, "skip_if_empty") == 1) it.alwaysTrue = 1;
            text = v;
            kind = adLiteralCompareMode(text);
            break;
        }
        case 3:
            fieldSide(it, 1, ccValLng(rest));
            break;
        case 4: {
            // False is set first and taken back on success, so each way out of this case without a
            // value leaves a condition that matches nothing.
            it.alwaysFalse = 1;
            auto p = txtSplit(rest, "&");
            if (p.size() < 2) break;
            if (fieldReference) {
                fieldSide(it, 1, ccValLng(p[1]));
                it.alwaysFalse = 0;
            } else if (ccValLng(p[0]) == context.formId && context.formId != 0 && context.id != -1) {
                text = adGetFieldValue(context, ccValLng(p[1]), 0, -1, {});
                kind = adFieldCompareMode(static_cast<int16_t>(frFormIndex(context.formId)), ccValLng(p[1]));
                it.alwaysFalse = 0;
            }
            break;
        }
        case 5: {
            it.alwaysFalse = 1;
            auto p = txtSplit(rest, "&");
            if (p.size() < 3 || !neIsRecordReadable(ccValLng(p[0]))) break;
            RecordRec rec;
            neLoadAdRec(ccValLng(p[0]), rec, false, false);
            // The record may have become unavailable or belong to another form than the rule
            // names; its field id would then mean something else, so the condition stays false.
            if (rec.unavailable != 0 || rec.formId != ccValLng(p[1])) break;
            text = adGetFieldValue(rec, ccValLng(p[2]), 0, -1, {});
            kind = adFieldCompareMode(static_cast<int16_t>(frFormIndex(rec.formId)), ccValLng(p[2]));
            it.alwaysFalse = 0;
            break;
        }
        case 6:
            it.formula[1] = neMathValueCompiled(txtDecode(rest));
            kind = kSideFormula;
            break;
        default:
            // This kind is neither a literal nor a field, so the condition is not decided while
            // compiling and is not marked engineCapable.
            kind = kSideUnresolved;
            break;
        }
        return true;
    }

    // A stored yes/no field compared for equality with a literal that names
    // a flag: the literal becomes the flag's stored form, compared as text.
    void flagLiteral(Condition& it) {
        // Only operators 3 and -3 are handled, since the other comparisons need the text as it was
        // typed.
        if (std::abs(static_cast<int>(it.op)) != 3 || it.alwaysTrue || it.alwaysFalse) return;
        for (size_t s = 0; s < 2; ++s) {
            const size_t o = 1 - s;
            if (it.sideKind[s] != kSideField || it.derived[s] != 0 || !isLiteral(it.sideKind[o])) continue;
            if (valueKind(out.formIndex, it.fieldId[s], 0) != kValueFlag) continue;
            const std::optional<bool> flag = adFlagRuleValue(it.text[o]);
            if (!flag) continue;
            // "yes" becomes "1", and "no" or an empty text becomes "". Making the side a text
            // matters as well: a typed 1 would otherwise turn the comparison numeric in the
            // compare mode step.
            it.text[o] = *flag ? "1" : "";
            it.sideKind[o] = kSideText;
        }
    }

    // The item of rule r; false when a prompt was cancelled.
    bool condition(const Rule& r, Condition& it) {
        it.props = r.props;
        it.op = r.op;
        it.isOr = ParGetNum(r.props, "isor") == 1 ? 1 : 0;
        // Left side.
        if (r.leftId > 0) {
            fieldSide(it, 0, r.leftId);
            if (valueKind(out.formIndex, r.leftId, 0) == kValueDate) it.dateCondition = 1;
        } else if (r.leftId == kRuleLeftFormula) {
            it.formula[0] = neMathValueCompiled(txtDecode(r.leftText));
            it.sideKind[0] = kSideFormula;
        } else if (r.leftId == kRuleLeftVariable) {
            // The variable is read now, so a later change of its value does not reach a set that
            // is already compiled.
            it.text[0] = actionsGetVar(&vars, r.leftText, false, false);
            it.sideKind[0] = adLiteralCompareMode(it.text[0]);
        } else {
            it.sideKind[0] = kSideText;  // an empty text
        }
        if (!rightSide(it, r)) return false;
        flagLiteral(it);
        // Compare mode.
        const int a = std::abs(static_cast<int>(it.op));
        auto sideMode = [&](int s) {
            auto k = static_cast<size_t>(s);
            return it.sideKind[k] == kSideField ? adFieldCompareMode(out.formIndex, it.fieldId[k])
                                                : it.sideKind[k];
        };
        it.compareMode = kCompareText;
        if (a >= 1 && a <= 3) {
            int16_t m0 = sideMode(0), m1 = sideMode(1);
            // One numeric side is enough. A number field holding 9 is then less than a typed 10,
            // while as texts "9" would come after "10".
            if (m0 == 1 || m0 == 3 || m1 == 1 || m1 == 3) it.compareMode = kCompareNumber;
        }
        // Dates compare as "yyyy-mm-dd" texts.
        if (it.sideKind[1] == kSideField && valueKind(out.formIndex, it.fieldId[1], 0) == kValueDate)
            it.dateCondition = 1;
        // This overrides a numeric mode chosen above. In the form "yyyy-mm-dd" the order of the
        // texts is the order of the dates, so "2024-01-31" comes before "2024-02-10". Operators 4
        // to 6 keep literals as typed because they look for parts of a text.
        if (it.dateCondition && a >= 1 && a <= 3) {
            for (size_t s = 0; s < 2; ++s)
                if (isLiteral(it.sideKind[s])) it.text[s] = normDate(it.text[s]);
            it.compareMode = kCompareText;
        }
        if (it.alwaysTrue || it.alwaysFalse) return true;
        if (isLiteral(it.sideKind[0]) && isLiteral(it.sideKind[1])) {
            // Two literals do not depend on a record, so the normal matching code decides them
            // here and adSimplifyRuleSet can fold the result.
            bool holds = adMatchCondition(context, out, it, vars);
            it.alwaysTrue = holds ? 1 : 0;
            it.alwaysFalse = holds ? 0 : 1;
            return true;
        }
        bool capable = true;
        for (size_t s = 0; s < 2; ++s) {
            int16_t k = it.sideKind[s];
            if (isLiteral(k)) {
                capable = capable && engineSafeText(it.text[s]);
            } else if (k == kSideField && it.derived[s] == 0) {
                // The engine reads numbers from the stored text: only number
                // fields store what the program reads as the same number.
                if (it.compareMode == kCompareNumber)
                    capable = capable && valueKind(out.formIndex, it.fieldId[s], 0) == kValueNumber;
            } else {
                // Derived fields, formulas, expanded texts and unresolved sides have values that
                // only the program can work out.
                capable = false;
            }
        }
        it.engineCapable = capable ? 1 : 0;
        // Numbers are normalised only once both sides have qualified; in other conditions the
        // literal stays as typed.
        if (capable)
            for (size_t s = 0; s < 2; ++s)
                if (it.sideKind[s] == kSideNumber) it.text[s] = glNumTextNormalize(it.text[s], 0);
        return true;
    }
};

void addBrackets(std::vector<Condition>& items, const Rule& r) {
    auto add = [&items](int16_t sign) {
        Condition b;
        b.bracketSign = sign;
        // A bracket takes the connector of the item before it. For a closing bracket that is the
        // connector of the last condition inside, which joins the whole pair to what follows.
        if (!items.empty()) b.isOr = items.back().isOr;
        items.push_back(std::move(b));
    };
    // Closing comes before opening, so a rule with br_c 1 and br_o 1 ends one pair and starts the
    // next. The balance check in adCompileRuleSet counts in the same order.
    for (int32_t k = ParGetNum(r.props, "br_c"); k > 0; --k) add(-1);
    for (int32_t k = ParGetNum(r.props, "br_o"); k > 0; --k) add(1);
}

// Replaces every reference to group g by its single item and drops g.
void inlineGroup(CompiledRuleSet& set, size_t g) {
    // A copy is needed, because the loop overwrites items and the group itself is erased
    // afterwards.
    const Condition single = set.groups[g].items.front();
    for (auto& group : set.groups)
        for (auto& it : group.items)
            if (it.subgroup == static_cast<int16_t>(g)) it = single;
    // Groups are addressed by index, so references beyond g have to move down by one. With g = 2,
    // a reference to 4 becomes 3, including one that the single item brought along.
    set.groups.erase(set.groups.begin() + static_cast<std::ptrdiff_t>(g));
    for (auto& group : set.groups)
        for (auto& it : group.items)
            if (it.subgroup > static_cast<int16_t>(g)) --it.subgroup;
}

// Pass 1 on one group: constant items decide or drop out.
bool foldGroup(ConditionGroup& group) {
    auto& items = group.items;
    // A single item is left alone even when it is constant; inlineGroup carries it to the parent,
    // where the next round folds it.
    if (items.size() <= 1) return false;
    bool changed = false;
    for (size_t i = items.size(); i-- > 0;) {
        if (items.size() <= 1) break;
        if (i >= items.size()) continue;
        const Condition& it = items[i];
        // True settles an OR and false settles an AND; the opposite constant has no influence. An
        // OR of A, true and B shrinks to one true item, and an AND of the same three to A and B.
        const bool decisive = group.joinMode == 1 ? it.alwaysTrue != 0 : it.alwaysFalse != 0;
        const bool neutral = group.joinMode == 1 ? it.alwaysFalse != 0 : it.alwaysTrue != 0;
        if (decisive) {
            items.resize(1);
            // The first item may have been a reference, and adMatchCondition looks at subgroup
            // before the constants, so it has to be cleared.
            items[0].subgroup = 0;
            items[0].alwaysTrue = group.joinMode == 1 ? 1 : 0;
            items[0].alwaysFalse = group.joinMode == 1 ? 0 : 1;
            return true;
        }
        if (neutral) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        }
    }
    return changed;
}

}  // namespace

int16_t adIsDerivedField(int16_t formIndex, int32_t fieldId) {
    switch (valueKind(formIndex, fieldId, 0)) {
    case kValueFile:
    case kValueLink:
    case kValueMultiRel:
    case kValueFormula:
        return 1;
    default:
        return 0;
    }
}

// A formula field counts as a number here. If its value turns out to be a date on the right or
// left of a rule, the date handling is a matter of the condition, not of this mode.
int16_t adFieldCompareMode(int16_t formIndex, int32_t fieldId) {
    int16_t kind = valueKind(formIndex, fieldId, 1);
    return kind == kValueNumber || kind == kValueFormula ? kCompareNumber : kCompareText;
}

// The result is also stored as a side's kind, so kCompareNumber and kCompareText have to agree in
// value with kSideNumber and kSideText. An empty text counts as text.
int16_t adLiteralCompareMode(const std::string& text) {
    return !text.empty() && ccIsNumberText(text) ? kCompareNumber : kCompareText;
}

std::optional<bool> adFlagRuleValue(const std::string& text) {
    const size_t a = text.find_first_not_of(' ');
    // Empty or blank text means no, which is different from text that names no flag, such as "2"
    // or "maybe": that returns nullopt, and the caller keeps the literal.
    if (a == std::string::npos) return false;
    const std::string t = text.substr(a, text.find_last_not_of(' ') - a + 1);
    const int cp = codecCodePage();
    const auto is = [&](std::string_view word) { return !word.empty() && cp::compareNoCase(cp, t, word) == 0; };
    if (is("yes") || is("true") || is("on") || t == "1" || t == "-1" || is(txtGet(kFlagWordsText, 0))) return true;
    if (is("no") || is("false") || is("off") || t == "0" || is(txtGet(kFlagWordsText, 1))) return false;
    return std::nullopt;
}

CompiledRuleSet adCompileRuleSet(const RuleSet& set, const RecordRec& context,
                                 const std::vector<std::string>& answers, bool ask,
                                 const VarFrame& vars, bool fieldReference) {
    CompiledRuleSet out;
    PromptAsked = 0;
    out.formIndex = static_cast<int16_t>(std::max<int32_t>(-1, frFormIndex(set.formId)));
    // The smaller of both numbers is used, so a prepared rule past ruleCount is not compiled and a
    // count that is too high does not read past the vector.
    const size_t count = std::min<size_t>(static_cast<size_t>(std::max<int16_t>(0, set.ruleCount)),
                                          set.rules.size());
    if (count > 1) {
        int64_t balance = 0;
        bool early = false;
        for (size_t i = 0; i < count && !early; ++i) {
            balance -= ParGetNum(set.rules[i].props, "br_c");
            // A bracket may not close before it was opened, even if the totals agree. br_o 1 on
            // rule 0 and br_c 1 on rule 2 give the balances 1, 1, 0 and pass.
            if (balance < 0) early = true;
            else balance += ParGetNum(set.rules[i].props, "br_o");
        }
        if (early || balance != 0) {
            out.errorFlag = -1;
            out.errorText = txtGet(1290, 2);
            return out;
        }
    }
    KeepStoredDates keep;
    Compiler c{set, context, answers, ask, vars, fieldReference, out, {}};
    ConditionGroup top;
    for (size_t i = 0; i < count; ++i) {
        const Rule& r = set.rules[i];
        // Rule 0 is the comment line. It gives no condition, but its br_o can open a bracket
        // before the first one.
        if (i > 0) {
            Condition it;
            if (!c.condition(r, it)) {
                out.errorFlag = -1;
                out.errorText.clear();
                return out;
            }
            top.items.push_back(std::move(it));
        }
        addBrackets(top.items, r);
    }
    out.groups.push_back(std::move(top));
    // Grouping has to come first, since simplifying relies on each group having one joinMode.
    adGroupConditions(out, 0);
    adSimplifyRuleSet(out);
    out.compiledFlag = -1;
    return out;
}

void adGroupConditions(CompiledRuleSet& set, size_t g) {
    // Phase 1: every outermost bracket pair becomes a group of its own.
    for (;;) {
        // The reference is fetched anew in each round, because push_back on set.groups can move
        // the groups. For the same reason items and ref are not used after the push_back below.
        auto& items = set.groups[g].items;
        int depth = 0, openDepth = 0;
        std::ptrdiff_t a = -1, b = -1;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].bracketSign == -1) {
                --depth;
                if (a >= 0 && depth == openDepth) {
                    b = static_cast<std::ptrdiff_t>(i);
                    break;
                }
            } else if (items[i].bracketSign == 1) {
                if (a < 0) {
                    a = static_cast<std::ptrdiff_t>(i);
                    // Remembers the depth outside the first open bracket; the closing one that
                    // returns to it is its partner, and pairs between them are left to the
                    // recursive call.
                    openDepth = depth;
                }
                ++depth;
            }
        }
        if (a < 0 || b < 0) {
            // Only a lone comment line can leave a bracket open: it is dropped.
            std::erase_if(items, [](const Condition& it) { return it.bracketSign != 0; });
            break;
        }
        ConditionGroup inner;
        inner.items.assign(items.begin() + a + 1, items.begin() + b);
        // The opening bracket's slot becomes the reference to the new group. Index 0 is the top
        // group and is never referred to, so subgroup 0 can mean a plain condition.
        Condition& ref = items[static_cast<size_t>(a)];
        ref.subgroup = static_cast<int16_t>(set.groups.size());
        ref.bracketSign = 0;
        ref.alwaysTrue = ref.alwaysFalse = ref.engineCapable = 0;
        // What follows the pair is joined by the closing bracket's connector, not by that of the
        // opening one.
        ref.isOr = items[static_cast<size_t>(b)].isOr;
        items.erase(items.begin() + a + 1, items.begin() + b + 1);
        size_t newGroup = set.groups.size();
        set.groups.push_back(std::move(inner));
        adGroupConditions(set, newGroup);
    }
    // Phase 2: runs joined by AND become groups inside an OR.
    for (;;) {
        auto& items = set.groups[g].items;
        bool made = false;
        size_t s = 0;
        while (s < items.size()) {
            while (s < items.size() && items[s].isOr != 0) ++s;
            if (s >= items.size()) break;
            size_t e = s;
            while (e + 1 < items.size() && items[e].isOr == 0) ++e;
            // Nothing is split off for a lone last item or when the run is the whole list. A AND B
            // OR C becomes group (A, B) OR C, while A AND B AND C stays one group.
            if (e == s || (s == 0 && e + 1 == items.size())) {
                s = e + 1;
                continue;
            }
            ConditionGroup run;
            run.items.assign(items.begin() + static_cast<std::ptrdiff_t>(s),
                             items.begin() + static_cast<std::ptrdiff_t>(e) + 1);
            Condition& ref = items[s];
            ref.subgroup = static_cast<int16_t>(set.groups.size());
            // The slot held the run's first condition. Without this reset foldGroup would take
            // that condition's constant for the result of the whole run.
            ref.alwaysTrue = ref.alwaysFalse = ref.engineCapable = 0;
            ref.isOr = items[e].isOr;
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(s) + 1,
                        items.begin() + static_cast<std::ptrdiff_t>(e) + 1);
            size_t newGroup = set.groups.size();
            set.groups.push_back(std::move(run));
            // The run has no brackets left and only AND inside, so it needs no further grouping
            // and its mode can be set directly.
            set.groups[newGroup].joinMode = 0;
            made = true;
            break;
        }
        if (!made) break;
    }
    auto& group = set.groups[g];
    // After phase 2 the items before the last share one connector, so the first one speaks for the
    // group. The last item's own connector joins nothing.
    group.joinMode = group.items.empty() ? 0 : group.items.front().isOr;
}

bool adSimplifyRuleSet(CompiledRuleSet& set) {
    bool any = false;
    for (;;) {
        bool changed = false;
        // foldGroup stands before || so that it runs for each group, even after one has changed.
        for (auto& group : set.groups) changed = foldGroup(group) || changed;
        // Group 0 stays because matching starts there. The loop stops after one inlining, as the
        // indices have shifted, and folds again. Each change removes an item or a group, so the
        // rounds come to an end.
        for (size_t g = set.groups.size(); g-- > 1;) {
            if (set.groups[g].items.size() == 1) {
                inlineGroup(set, g);
                changed = true;
                break;
            }
        }
        if (!changed) return any;
        any = true;
    }
}

bool adMatchRules(const RecordRec& record, const CompiledRuleSet& set, const VarFrame& vars) {
    // A set whose compilation failed or was cancelled matches no record.
    if (set.errorFlag == -1 || set.groups.empty()) return false;
    const FormRec* form = ruleFormAt(set.formIndex);
    // A record of another form does not match. When the set's form is unknown, formIndex is -1 and
    // this test is passed over.
    if (set.formIndex >= 0 && (!form || record.formId != form->id)) return false;
    return adMatchGroup(record, set, 0, vars);
}

bool adMatchGroup(const RecordRec& record, const CompiledRuleSet& set, size_t group, const VarFrame& vars) {
    if (group >= set.groups.size()) return false;
    const ConditionGroup& g = set.groups[group];
    const bool any = g.joinMode == 1;
    for (const Condition& it : g.items)
        if (adMatchCondition(record, set, it, vars) == any) return any;
    // An empty group has joinMode 0 and gives true, so a set with only its comment line matches
    // each record of its form.
    return !any;
}

bool adMatchCondition(const RecordRec& record, const CompiledRuleSet& set, const Condition& item,
                      const VarFrame& vars) {
    // A reference still carries old sides and an operator in its slot, so subgroup has to be
    // looked at before anything else.
    if (item.subgroup > 0) return adMatchGroup(record, set, static_cast<size_t>(item.subgroup), vars);
    if (item.alwaysFalse) return false;
    if (item.alwaysTrue) return true;
    KeepStoredDates keep;
    const int a = std::abs(static_cast<int>(item.op));
    bool date = item.dateCondition != 0;
    bool formulaDate = false;
    std::array<std::string, 2> v;
    for (size_t s = 0; s < 2; ++s) {
        switch (item.sideKind[s]) {
        case kSideFormula:
            v[s] = ccCalcField(record, -1, item.formula[s], vars);
            // lastCalcIsDate is shared state, so it is read right after the calculation, before
            // the other side's formula can set it anew.
            if (RunNow.lastCalcIsDate != 0) formulaDate = true;
            break;
        case kSideExpanded:
            v[s] = toExpandText(item.text[s], record, vars);
            if (date) v[s] = normDate(v[s]);
            break;
        case kSideField:
            v[s] = item.derived[s] ? adGetFieldValue(record, item.fieldId[s], 0, -1, {})
                                   : adGetData(record, item.fieldId[s]);
            break;
        default:
            v[s] = item.text[s];
            break;
        }
    }
    int16_t mode = item.compareMode;
    if (formulaDate) {
        // A formula gave a date: this evaluation compares "yyyy-mm-dd" texts.
        mode = kCompareText;
        // Without a date condition the literals were not normalised while compiling, so both sides
        // are brought to the same form here.
        if (!date && a >= 1 && a <= 3)
            for (auto& value : v) value = normDate(value);
    }
    const std::string& L = v[0];
    const std::string& R = v[1];
    const int cp = codecCodePage();
    bool r = false;
    if (a >= 1 && a <= 3) {
        int cmp;
        if (mode == kCompareNumber) {
            const double x = ccVal(L), y = ccVal(R);
            cmp = x > y ? 1 : (x < y ? -1 : 0);
            if (a == 3) r = x == y;
        } else {
            cmp = cp::compareNoCase(cp, L, R);
            if (a == 3) r = cmp == 0;
        }
        if (a == 1) r = cmp > 0;
        if (a == 2) r = cmp < 0;
    } else if (a == 4) {
        r = cp::findNoCase(cp, L, R) != std::string::npos;
    } else if (a == 5) {
        r = R.size() <= L.size() && cp::compareNoCase(cp, std::string_view(L).substr(0, R.size()), R) == 0;
    } else if (a == 6) {
        // The length test comes first because the subtraction would wrap around for a text shorter
        // than the ending.
        r = R.size() <= L.size() &&
            cp::compareNoCase(cp, std::string_view(L).substr(L.size() - R.size()), R) == 0;
    }
    // A negative operator is the plain test turned round: -4 holds when the text is not contained.
    return item.op < 0 ? !r : r;
}

std::string adRuleSetStatusText(const RuleSet& set, int32_t& colour) {
    if (set.ruleCount <= 1) {
        colour = kzmRgb(200, 200, 200);
        return txtGet(1290, 0);
    }
    // Compiles with an empty record, no answers and ask false, just to judge the set for the
    // status line.
    const CompiledRuleSet c = adCompileRuleSet(set, RecordRec{}, {}, false, VarFrame{}, false);
    if (c.errorFlag == -1) {
        colour = kzmRgb(255, 120, 120);
        return c.errorText;
    }
    const int32_t green = kzmRgb(120, 255, 120);
    // Constants are reported before the engine test, since a fixed condition leaves
    // Compiler::condition before its engineCapable mark is worked out.
    if (c.groups.size() == 1 && c.groups[0].items.size() == 1) {
        const Condition& only = c.groups[0].items[0];
        if (only.alwaysTrue || only.alwaysFalse) {
            colour = green;
            return txtGet(1295, only.alwaysTrue ? 3 : 2);
        }
    }
    for (const auto& g : c.groups)
        for (const auto& it : g.items)
            if (it.engineCapable == 0) {
                colour = kzmRgb(255, 255, 100);
                return txtGet(1295, 1);
            }
    colour = green;
    return txtGet(1295, 0);
}

bool adIsDistinctDuplicate(std::unordered_set<std::string>& seen, const RecordRec& record, int32_t fieldId) {
    if (fieldId <= 0) return false;
    // The call also records the value: the first record with it gives false and later ones true.
    // Empty values count as equal too, so the caller needs a fresh set for each run. A fieldId of
    // 0 or less turns the test off.
    return !seen.insert(adGetFieldValue(record, fieldId, 0, -1, {})).second;
}
