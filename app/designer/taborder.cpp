// Tab order of the element records (taborder.h).
#include "designer/taborder.h"

#include <algorithm>
#include <cmath>

#include "core/partext.h"
#include "core/vbnum.h"
#include "persist/model.h"

namespace {

// The element's "tabo" as a number (absent or not a number: 0).
double taboNumber(const ElementRec& el) {
    const double v = ccVal(ParGet(el.props, "tabo"));
    return std::isfinite(v) ? v : 0.0;
}

}  // namespace

void edSortByTabOrder(FormRec& form) {
    const size_t n = std::min(form.elements.size(), static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)));
    std::stable_sort(form.elements.begin(), form.elements.begin() + static_cast<std::ptrdiff_t>(n),
                     [](const ElementRec& a, const ElementRec& b) { return taboNumber(a) < taboNumber(b); });
}

void edSortAllByTabOrder() {
    for (size_t i = 1; i < FormsTable.size() && static_cast<int32_t>(i) <= Head.formCount; ++i)
        edSortByTabOrder(FormsTable[i]);
}
