// The fill plan of a record grid, kept with the grid and checked per row.
#include "sheets/fillplan.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "core/idmap.h"
#include "core/vbnum.h"
#include "grids/gridview.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "records/formlookups.h"
#include "sheets/sheetgrid.h"

namespace {

// The plans of the grids that were filled, by grid. Shared, so that a grid
// destroyed after the program's statics finds the map gone instead of
// using it.
using PlanMap = std::unordered_map<const Grid*, std::shared_ptr<SheetFillPlan>>;
const std::shared_ptr<PlanMap>& plans() {
    static const std::shared_ptr<PlanMap> kept = std::make_shared<PlanMap>();
    return kept;
}

// The plan entry of the grid asked for last (rows are filled grid by grid),
// forgotten when that grid goes.
const Grid* lastGrid = nullptr;
std::shared_ptr<SheetFillPlan>* lastEntry = nullptr;

// The sheet's form, nullptr when the form id names none.
const FormRec* sheetFormRec(int32_t formId) {
    const int32_t fi = frFormIndex(formId);
    if (fi < 1 || static_cast<size_t>(fi) >= FormsTable.size()) return nullptr;
    return &FormsTable[static_cast<size_t>(fi)];
}

// Whether two texts are equal. An element's properties are mostly short:
// those are compared in place, where a call per column and row cost more
// than the comparison.
bool sameText(const std::string& a, const std::string& b) {
    constexpr size_t kInPlace = 32;
    const size_t n = a.size();
    if (n != b.size()) return false;
    if (n > kInPlace) return std::memcmp(a.data(), b.data(), n) == 0;
    const char* p = a.data();
    const char* q = b.data();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x = 0;
        uint64_t y = 0;
        std::memcpy(&x, p + i, 8);
        std::memcpy(&y, q + i, 8);
        if (x != y) return false;
    }
    for (; i < n; ++i)
        if (p[i] != q[i]) return false;
    return true;
}

// Whether plan still describes the grid's columns and the form's elements.
bool current(const SheetFillPlan& plan, const GridStore& m, int32_t sheetForm, bool noRules,
             const FormRec* form) {
    if (plan.sheetForm != sheetForm || plan.noRules != noRules || plan.form != form) return false;
    if (form && (plan.elements != form->elements.data() || plan.elementCount != form->elements.size()))
        return false;
    // The same stamp: the same column keys and types as when planned.
    if (plan.columnsStamp != m.ColumnsStamp()) return false;
    for (const SheetFillColumn& c : plan.columns) {
        if (c.elementIndex < 0) continue;
        const ElementRec& el = form->elements[static_cast<size_t>(c.elementIndex)];
        if (el.id != c.elementId || el.kind != c.elementKind || !sameText(el.props, c.elementProps))
            return false;
    }
    return true;
}

void makePlan(SheetFillPlan& plan, const GridStore& m, int32_t sheetForm, bool noRules,
              const FormRec* form) {
    plan.sheetForm = sheetForm;
    plan.noRules = noRules;
    plan.form = form;
    plan.elements = form ? form->elements.data() : nullptr;
    plan.elementCount = form ? form->elements.size() : 0;
    plan.columns.clear();
    plan.columnsStamp = m.ColumnsStamp();
    plan.direct = noRules && form != nullptr;
    for (int col = kGridFirstSheetCol; col <= m.Cols(); ++col) {
        const GridColumn& column = m.Column(col);
        SheetFillColumn c;
        c.key = column.key;
        c.valueType = column.valueType;
        c.elementId = grColumnElementId(column.key);
        if (form) {
            // Number columns take the value without the element's format.
            c.value = adPlanFieldValue(*form, c.elementId, column.valueType == gtDouble ? -1 : 0);
            c.fileName = adPlanShowsFileName(c.value);
            const int16_t i = frElIndex(c.elementId, *form);
            if (i >= 0) {
                const ElementRec& el = form->elements[static_cast<size_t>(i)];
                c.elementIndex = i;
                c.elementKind = el.kind;
                c.elementProps = el.props;
            }
        }
        plan.showsDates = plan.showsDates || (form && adPlanShowsDate(c.value));
        plan.direct = plan.direct && (c.valueType == gtPicture || adPlanIsDirect(c.value));
        plan.columns.push_back(std::move(c));
    }
}

}  // namespace

int32_t grColumnElementId(const std::string& key) {
    const size_t digits = key.size() - (!key.empty() && key[0] == '-' ? 1 : 0);
    if (digits >= 1 && digits <= 9) {
        int32_t v = 0;
        bool plain = true;
        for (size_t i = key.size() - digits; i < key.size() && plain; ++i) {
            plain = key[i] >= '0' && key[i] <= '9';
            v = v * 10 + (key[i] - '0');
        }
        if (plain) return key[0] == '-' ? -v : v;
    }
    return vbCLng(ccVal(key));
}

const std::vector<int16_t>& grFieldPlaces(const SheetFillPlan& plan, const RecordRec& record) {
    return plan.places.of(record, plan.columns.size(), [&](size_t k) { return plan.columns[k].elementId; });
}

std::shared_ptr<const SheetFillPlan> grSheetFillPlan(Grid& grid) { return grSheetFillPlanEntry(grid); }

const std::shared_ptr<SheetFillPlan>& grSheetFillPlanEntry(Grid& grid) {
    if (lastGrid != &grid) {
        lastEntry = &(*plans())[&grid];
        lastGrid = &grid;
    }
    std::shared_ptr<SheetFillPlan>& kept = *lastEntry;
    if (!kept) {
        kept = std::make_shared<SheetFillPlan>();
        // A control's handle never changes: looked up once per grid.
        kept->handle = grid.hWnd();
        kept->sheetForm = INT32_MIN;
        // The plan goes with the grid (another grid may later take its
        // address).
        const Grid* key = &grid;
        const std::weak_ptr<PlanMap> map = plans();
        QObject::connect(&grid, &QObject::destroyed, [key, map] {
            if (lastGrid == key) lastGrid = nullptr;
            if (const std::shared_ptr<PlanMap> live = map.lock()) live->erase(key);
        });
    }
    const int32_t handle = kept->handle;
    const int32_t sheetForm = txtIdMapGetNear(GridFormIds, handle, kept->formCursor);
    const bool noRules = txtIdMapGetNear(GridNoRules, handle, kept->rulesCursor) == 1;
    const FormRec* form = sheetFormRec(sheetForm);
    if (!current(*kept, grid.Model(), sheetForm, noRules, form)) {
        auto made = std::make_shared<SheetFillPlan>();
        made->handle = handle;
        made->formCursor = kept->formCursor;
        made->rulesCursor = kept->rulesCursor;
        makePlan(*made, grid.Model(), sheetForm, noRules, form);
        kept = std::move(made);
    }
    return kept;
}
