// Grouping with sums (see repgroup.h).
#include "repgroup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/partext.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/dlgutil.h"
#include "dialogs/listdlg.h"
#include "formula/compiler.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/model.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "repdrawarea.h"
#include "repmodel.h"
#include "ui/drawsurface.h"

namespace {

constexpr int16_t kTextPickSum = 1558, kTextTotalOf = 1572, kTextRecordCount = 3320;
constexpr int32_t kHeaderBand = 450, kItemsDown = 550;
// A width no label of a group footer reaches (twips).
constexpr int32_t kWideEnough = 20000;
// The room left around a measured footer text (twips).
constexpr int32_t kFooterPad = 120;
// Value kinds a group total can add up: numbers and formulas.
constexpr int16_t kKindNumber = 8, kKindFormula = 109;

int32_t grRound(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// The position of the item tagged specname tag, or of a new one at the
// end; its tag cleared.
int32_t taggedOrNewAt(ReportArea& area, const char* tag) {
    int32_t index = repFindItemByKey(area, "specname", tag);
    if (index < 0) {
        index = area.itemCount;
        repNewItem(area, index);
        ++area.itemCount;
    }
    ParSet(area.items[static_cast<size_t>(index)].props, "specname", "");
    return index;
}

ReportItem& taggedOrNew(ReportArea& area, const char* tag) {
    return area.items[static_cast<size_t>(taggedOrNewAt(area, tag))];
}

// Asks for what to total in each group: the number fields of the form and
// the number of records (a text field has no total: it would print 0).
// Returns the chosen field, kRepGroupCountRecords, or 0 when cancelled.
int32_t pickGroupTotal(int32_t formId) {
    std::vector<std::string> keys, texts, icons;
    auto add = [&](const std::string& key, const std::string& text) {
        keys.push_back(key);
        texts.push_back(text);
        icons.emplace_back("dbnext");
    };
    const int32_t formIndex = frFormIndex(formId);
    if (formIndex > 0 && static_cast<size_t>(formIndex) < FormsTable.size()) {
        const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
        for (const ElementRec& el : neFormElements(form)) {
            if (!neElementHoldsData(el, false)) continue;
            const int16_t kind = adFieldValueKind(form, el.id, 1);
            if (kind == kKindNumber || kind == kKindFormula) add("ffff" + std::to_string(el.id), el.name);
        }
    }
    add("ffff" + std::to_string(kRepGroupCountRecords), txtGet(kTextRecordCount, 0));
    const std::string answer = suSelectFromList(texts, keys, icons, static_cast<int32_t>(keys.size()), false, "",
                                                txtGet(kTextPickSum, 0), txtGet(kTextPickSum, 1));
    if (answer.empty()) return 0;
    return suKeyNumber(answer);
}

// The width item index of area takes on one line as the editor shows it
// (twips, its border inset included); 0 without the report drawing.
int32_t oneLineWidth(ReportArea& area, int32_t index) {
    const RepItemDrawer& drawer = repDrawContext().DrawItem;
    if (!drawer) return 0;
    ReportItem& item = area.items[static_cast<size_t>(index)];
    const int32_t kept = item.width;
    item.width = kWideEnough;
    ImageSurface canvas(16, 16, 96);
    const ItemSize size = drawer(canvas, area, index, 0, 0, item.width, item.height, "", true, true);
    area.items[static_cast<size_t>(index)].width = kept;
    return size.width;
}

}  // namespace

void repAddGrouping(int32_t reportIndex, int32_t& sumField, int32_t& rightEdge) {
    if (reportIndex < 0 || reportIndex >= ReportTemplateList.count ||
        static_cast<size_t>(reportIndex) >= ReportTemplateList.items.size())
        return;
    ReportTemplate& report = ReportTemplateList.items[static_cast<size_t>(reportIndex)];
    const auto areaIndex = repAreaIndex(report.areaIds[kRepSlotRecord]);
    if (!areaIndex) return;
    ReportArea& area = ReportAreaList.items[static_cast<size_t>(*areaIndex)];
    const int32_t groupField = grRound(ccVal(ParGet(report.props, "group_by")));

    // The header band: every item moves down below it.
    ParSet(report.props, "group_line0", std::to_string(kHeaderBand));
    for (int32_t i = 0; i < area.itemCount && static_cast<size_t>(i) < area.items.size(); ++i)
        area.items[static_cast<size_t>(i)].y += kItemsDown;
    {
        // A new header spans the report's width, so the group's value (or a
        // check box's caption) prints whole; a template's header keeps its size.
        const bool fromTemplate = repFindItemByKey(area, "specname", "group_header") >= 0;
        ReportItem& header = taggedOrNew(area, "group_header");
        if (!fromTemplate)
            header.width = std::max(header.width, grRound(ccVal(ParGet(report.props, "width"))) - 40);
        header.kind = kRepItemData;
        ParSet(header.props, "field", std::to_string(groupField));
        header.x = 0;
        header.y = 200;
    }

    // The footer band starts below the items as the editor's canvas shows
    // them (measured at screen resolution in design mode).
    int32_t height = 0;
    {
        ImageSurface canvas(16, 16, 96);
        const std::vector<std::string> none;
        height = DrawArea(canvas, area, 0, 0, none, true, true, 0).second;
    }
    const int32_t line1 = height + 50;
    ParSet(report.props, "group_line1", std::to_string(line1));

    if (sumField == 0) sumField = pickGroupTotal(area.formId);
    const bool countRecords = sumField == kRepGroupCountRecords;
    if (sumField <= 0 && !countRecords) return;
    if (rightEdge == -1) rightEdge = grRound(ccVal(ParGet(report.props, "width"))) - 40;

    const std::string fieldName = countRecords ? std::string() : frElName(sumField, area.formId);
    const int32_t labelAt = taggedOrNewAt(area, "group_label");
    {
        ReportItem& label = area.items[static_cast<size_t>(labelAt)];
        label.kind = kRepItemText;
        label.width = 2000;
        label.x = rightEdge - 3000;
        label.y = line1 + 50;
        ParSet(label.props, "text",
               countRecords ? txtGet(kTextRecordCount, 0) + ":" : txtGet(kTextTotalOf, 0) + " " + fieldName + ":");
    }
    const int32_t sumAt = taggedOrNewAt(area, "group_sum");
    {
        ReportItem& sum = area.items[static_cast<size_t>(sumAt)];
        sum.kind = kRepItemFormula;
        sum.x = rightEdge - 1000;
        sum.y = line1 + 50;
        sum.width = 1000;
        CompiledFormula compiled;
        if (countRecords) {
            ccCompile("groupcount()", compiled);
            sum.text2 = neMakeMathValue("groupcount()", compiled);
            ParSet(sum.props, "txtformat", "");
        } else {
            ccCompile("groupagg(" + std::to_string(sumField) + ", 0)", compiled);
            sum.text2 = neMakeMathValue("groupagg(|" + fieldName + "|, |sum|)", compiled);
            const int32_t formIndex = frFormIndex(area.formId);
            std::string format;
            if (formIndex >= 0 && static_cast<size_t>(formIndex) < FormsTable.size())
                format = ParGet(frGetEl(sumField, FormsTable[static_cast<size_t>(formIndex)]).props, "tformat");
            ParSet(sum.props, "txtformat", format);
        }
    }
    // The label and the total each at least as wide as their one line (the
    // total's formula as the editor shows it), the label ending where the
    // total starts, so that neither wraps or is cut.
    const int32_t sumWidth = std::max(1000, oneLineWidth(area, sumAt) + kFooterPad);
    const int32_t labelWidth = oneLineWidth(area, labelAt);
    ReportItem& sum = area.items[static_cast<size_t>(sumAt)];
    sum.width = sumWidth;
    sum.x = std::max(0, rightEdge - sumWidth);
    ReportItem& label = area.items[static_cast<size_t>(labelAt)];
    label.width = std::max(2000, labelWidth + kFooterPad);
    label.x = std::max(0, sum.x - label.width);
}

int32_t repRetargetGroupHeader(ReportArea& area, const std::string& reportProps, int32_t from, int32_t to) {
    if (from <= 0 || to <= 0 || from == to) return 0;
    const double line0 = ccVal(ParGet(reportProps, "group_line0"));
    int32_t changed = 0;
    for (int32_t i = 0; i < area.itemCount && static_cast<size_t>(i) < area.items.size(); ++i) {
        ReportItem& item = area.items[static_cast<size_t>(i)];
        if (item.kind != kRepItemData || item.y >= line0) continue;
        if (grRound(ccVal(ParGet(item.props, "field"))) != from) continue;
        ParSet(item.props, "field", std::to_string(to));
        ++changed;
    }
    return changed;
}
