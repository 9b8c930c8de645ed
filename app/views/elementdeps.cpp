// The run-time fields of forms and elements (see elementdeps.h).
#include "views/elementdeps.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <vector>

#include "core/partext.h"
#include "core/txtutil.h"
#include "core/varframe.h"
#include "dialogs/dlgutil.h"
#include "forms/formglobals.h"
#include "forms/propagate.h"
#include "forms/rights.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "records/formlookups.h"
#include "records/ruleeval.h"
#include "records/rulesets.h"
#include "records/runstate.h"

namespace {

// Element kinds counted for control indexes.
constexpr int kCountedKinds = 21;
// Most fields of one rule whose elements are told.
constexpr size_t kMaxRuleFields = 65;

int16_t num16(const std::string& props, const char* key) { return static_cast<int16_t>(ParGetNum(props, key)); }

// Appends element j to the dependents of every element of form that the
// rule text reads.
void addRuleDependents(FormRec& form, int32_t j, const std::string& ruleText) {
    // Text that gives no rule set marks no element.
    const std::optional<RuleSet> set = frRuleSetFromText(ruleText);
    if (!set) return;
    const CompiledRuleSet compiled = adCompileRuleSet(*set, RecordNow, {}, false, VarFrame{}, false);
    // Fields past the 65th are ignored: a rule that reads 70 fields marks the elements of the
    // first 65 at most.
    const size_t n = std::min(compiled.fieldIds.size(), kMaxRuleFields);
    for (size_t k = 0; k < n; ++k) {
        // A field without an element on this form is skipped.
        const int16_t index = frElIndex(compiled.fieldIds[k], form);
        if (index < 0 || static_cast<size_t>(index) >= form.elements.size()) continue;
        ElementRec& read = form.elements[static_cast<size_t>(index)];
        read.hasRuleDependents = -1;
        suIntListAdd(read.ruleDependents, j);
    }
}

// Works in two passes: the first clears the dependents, the second fills each element's fields
// while its rules mark the elements they read. An elementCount above the list's size is cut to
// that size, and a negative one counts as 0.
void buildForm(FormRec& form) {
    const size_t count =
        std::min(form.elements.size(), static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)));
    form.relationCount = 0;
    // Sized for the case that every element is a relation, so the writes by index below stay in
    // range. Only the first relationCount entries count; the rest stay 0.
    form.relationElements.assign(count, 0);
    form.relationFields.assign(count, 0);
    std::array<int16_t, kCountedKinds> counters{};
    // This must finish before any rule is read: a rule of element 0 may mark element 5, and
    // clearing element 5 on its own turn would lose that mark.
    for (size_t j = 0; j < count; ++j) {
        form.elements[j].hasRuleDependents = 0;
        form.elements[j].ruleDependents.count = 0;
    }
    for (size_t j = 0; j < count; ++j) {
        // The element list keeps its size, so el and p stay valid while the
        // rules mark the elements they read.
        ElementRec& el = form.elements[j];
        const std::string& p = el.props;
        const bool counted = el.kind >= 0 && el.kind < kCountedKinds;
        // The counter goes up only at the end of the round, so indexes start at 0: kinds 4, 9, 4
        // get 0, 0, 1. A kind outside the counted range gets 0.
        el.ctlIndex = counted ? counters[static_cast<size_t>(el.kind)] : 0;
        el.tType = num16(p, "ttype");
        el.doing = num16(p, "doing");
        if (el.kind == ekRelGrid || el.doing == 3) {
            const auto r = static_cast<size_t>(form.relationCount);
            form.relationElements[r] = static_cast<int32_t>(j);
            form.relationFields[r] = ieRelationFieldId(ParGetNum(p, "link_id"), ParGetNum(p, "rel_rectype"));
            ++form.relationCount;
        }
        el.tFormat = ParGet(p, "tformat");
        el.mathStatic = num16(p, "mathstatic");
        // Without mathstatic 1 an earlier formula stays in place, so mathStatic has to be checked
        // before staticFormula is used.
        if (el.mathStatic == 1) el.staticFormula = neMathValueCompiled(txtDecode(ParGet(p, "mathformula")));
        el.systemFlag = neElementHoldsData(el, false) ? (ParGetNum(p, "is_system") == 1 ? -1 : 0) : -1;
        if (ParGetNum(p, "edit_i") == 2) addRuleDependents(form, static_cast<int32_t>(j), ParGet(p, "edit_rule"));
        if (ParGetNum(p, "visible_i") == 2)
            addRuleDependents(form, static_cast<int32_t>(j), ParGet(p, "visible_rule"));
        if (counted) ++counters[static_cast<size_t>(el.kind)];
    }
}

}  // namespace

int32_t ieRelationFieldId(int32_t linkId, int32_t relRecType) {
    // Link 2 with record type 15 gives -400015. Link 30000 would give about -3.0 billion, which 32
    // bits cannot hold, so it becomes INT32_MIN; ids that far out are no longer distinct.
    const int64_t id = -200000LL - 100000LL * linkId - static_cast<int64_t>(relRecType);
    return static_cast<int32_t>(std::clamp<int64_t>(id, INT32_MIN, INT32_MAX));
}

void ieBuildElementDeps() {
    // Comes before the empty check, so the cached rules go even when no form is left.
    frRightsReset();
    if (FormsTable.empty()) return;
    // Position 0 is not built. With 5 table entries and a formCount of 7, last is 4; the return
    // above keeps size() - 1 from wrapping on an empty table.
    const size_t last = std::min(static_cast<size_t>(std::max(Head.formCount, 0)), FormsTable.size() - 1);
    for (size_t i = 1; i <= last; ++i) buildForm(FormsTable[i]);
}

std::string ieFieldValueText(const FormRec& form, int32_t elementId) {
    // The shortest of the two lists and the stored count bounds the search.
    const size_t n = std::min({form.defaultIds.size(), form.defaultTexts.size(),
                               static_cast<size_t>(std::max<int16_t>(form.defaultCount, 0))});
    for (size_t i = 0; i < n; ++i)
        if (form.defaultIds[i] == elementId) return form.defaultTexts[i];
    return {};
}

void frResetRunCaches() {
    RunNow.fieldValueStack.clear();
    RunNow.fieldValueStack.reserve(3);
    RuleSetList.items.assign(3, RuleSet{});
    frUpdReset();
}
