// Data kinds of report items.
#include "repdatakind.h"

#include "core/partext.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "persist/lookups.h"
#include "records/formlookups.h"
#include "repmodel.h"

// Sorts report items by the way they are shown and finds the forms behind them. Item settings are
// read as text from props, then looked up in FormsTable. Both item functions go through
// repItemSourceForm first, because a field id means something only within the form that feeds the
// item. A bad index or an unknown form or field gives a plain answer rather than an error.
int16_t repItemDataKind(const ReportArea& area, int32_t index) {
    if (index < 0 || index >= area.itemCount || static_cast<size_t>(index) >= area.items.size()) return 0;
    const ReportItem& item = area.items[static_cast<size_t>(index)];
    if (item.kind == kRepItemImage || item.kind == kRepItemFigure || item.kind == kRepItemChart)
        return kRepDataFixed;
    if (item.kind != kRepItemData) return kRepDataPlain;
    const auto elementId = static_cast<int32_t>(ccVal(ParGet(item.props, "field")));
    const int32_t pos = frFormIndex(repItemSourceForm(item, area.formId));
    if (pos < 1 || static_cast<size_t>(pos) >= FormsTable.size()) return kRepDataPlain;
    const FormRec& form = FormsTable[static_cast<size_t>(pos)];
    // frGetEl answers a label for a missing element: kind 0 then.
    switch (frGetEl(elementId, form).kind) {
    // An image is confirmed by a second look for the element itself, so a missing one stays plain.
    case ekImage: return frElIndex(elementId, form) >= 0 ? kRepDataImage : kRepDataPlain;
    case ekRelGrid: return kRepDataTable;
    case ekRichText: return kRepDataRichText;
    default: return kRepDataPlain;
    }
}

// Writes caption only when the answer is true; otherwise the caller's text is left as it was.
bool repItemIsCheckBox(const ReportArea& area, int32_t index, std::string& caption) {
    if (index < 0 || index >= area.itemCount || static_cast<size_t>(index) >= area.items.size()) return false;
    const ReportItem& item = area.items[static_cast<size_t>(index)];
    if (item.kind != kRepItemData) return false;
    const auto elementId = static_cast<int32_t>(ccVal(ParGet(item.props, "field")));
    const int32_t pos = frFormIndex(repItemSourceForm(item, area.formId));
    if (pos < 1 || static_cast<size_t>(pos) >= FormsTable.size()) return false;
    const FormRec& form = FormsTable[static_cast<size_t>(pos)];
    // Must come before frGetEl, which answers a label even for an element the form lacks.
    if (frElIndex(elementId, form) < 0) return false;
    const ElementRec el = frGetEl(elementId, form);
    if (el.kind != ekFlag) return false;
    caption = glCaptionText(el.name);
    return true;
}

int32_t repItemSourceForm(const ReportItem& item, int32_t formId) {
    if (ccVal(ParGet(item.props, "rec_source")) != 0)
        return static_cast<int32_t>(vbRound(ccVal(ParGet(item.props, "rec_source_form"))));
    return formId;
}

// Follows two steps: the field's element in formId, then the form id in that element's
// rel_rectype. It does not look at rec_source in params, so for an item fed by another form the
// caller must pass that form's id.
int16_t repRelatedFormIndex(const std::string& params, int32_t formId) {
    const auto elementId = static_cast<int32_t>(ccVal(ParGet(params, "field")));
    const int32_t pos = frFormIndex(formId);
    if (pos < 1 || static_cast<size_t>(pos) >= FormsTable.size()) return -1;
    const ElementRec el = frGetEl(elementId, FormsTable[static_cast<size_t>(pos)]);
    return static_cast<int16_t>(frFormIndex(static_cast<int32_t>(ccVal(ParGet(el.props, "rel_rectype")))));
}
