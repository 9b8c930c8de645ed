// Report styles made from print templates (see reporttemplate.h).
#include "wizards/reporttemplate.h"

#include <algorithm>
#include <array>
#include <optional>

#include "codepages.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/vbnum.h"
#include "formula/compiler.h"
#include "import/carried.h"
#include "import/reportimport.h"
#include "import/source.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "reports/repgroup.h"
#include "reports/repmodel.h"
#include "wizards/shownrecord.h"

namespace rstemplate {

// Element kinds the layout treats apart.
constexpr int16_t kElImage = 0;
constexpr int16_t kElText = 2;
constexpr int16_t kElMultiLine = 6;
// Value kinds that count as numbers.
constexpr int16_t kKindNumber = 8;
constexpr int16_t kKindFormula = 109;

// Decides which columns can carry a total and which text elements get the talign key. A formula
// field counts as a number here, whatever its result.
bool numericKind(int16_t kind) { return kind == kKindNumber || kind == kKindFormula; }

// What the layout knows of a chosen field in the chosen form.
struct FieldFacts {
    int16_t elementKind = -1;  // -1: the form has no such element
    int16_t valueKind = 0;
    std::string tformat;
};

FieldFacts factsOf(int32_t formId, int32_t fieldId) {
    // The defaults are what the layout gets when the form is unknown: elementKind stays -1, so
    // none of the special cases for images, texts or multi-line fields applies, and valueKind 0 is
    // not numeric. A known form without the element still gets its value kind below.
    FieldFacts f;
    const int32_t fi = frFormIndex(formId);
    if (fi < 1 || static_cast<size_t>(fi) >= FormsTable.size()) return f;
    const FormRec& form = FormsTable[static_cast<size_t>(fi)];
    const int16_t ei = frElIndex(fieldId, form);
    if (ei >= 0 && static_cast<size_t>(ei) < form.elements.size()) {
        const ElementRec& el = form.elements[static_cast<size_t>(ei)];
        f.elementKind = el.kind;
        f.tformat = ParGet(el.props, "tformat");
    }
    f.valueKind = adFieldValueKind(form, fieldId, 1);
    return f;
}

// Needs a count of at least 1, since 0 would index slot -1. The callers either test the count
// first or have just imported a style. The index comes from count, not from the vector's size,
// because entries past count are not in use.
ReportTemplate& lastStyle() { return ReportTemplateList.items[static_cast<size_t>(ReportTemplateList.count - 1)]; }

// The area of a slot of the last report style; nullptr when it has none.
ReportArea* slotArea(int slot) {
    const auto at = repAreaIndex(lastStyle().areaIds[static_cast<size_t>(slot)]);
    if (!at || *at < 0 || static_cast<size_t>(*at) >= ReportAreaList.items.size()) return nullptr;
    // The pointer leads into the area list itself, so look the slot up again after anything that
    // may add areas instead of keeping it.
    return &ReportAreaList.items[static_cast<size_t>(*at)];
}

// Takes the first item tagged specname out of the area and hands it back.
std::optional<ReportItem> takeModel(ReportArea& area, const std::string& specname) {
    const int32_t at = repFindItemByKey(area, "specname", specname);
    if (at < 0) return std::nullopt;
    // Copied before the deletion, because the entry is gone from the area afterwards and the copy
    // serves as the pattern for each field's item.
    ReportItem model = area.items[static_cast<size_t>(at)];
    repDeleteItem(area, at);
    return model;
}

void removeTagged(ReportArea& area, const std::string& specname) {
    const int32_t at = repFindItemByKey(area, "specname", specname);
    if (at >= 0) repDeleteItem(area, at);
}

// Adds an item at the end of the area with the model copied over it (the
// new item keeps its own id); the area's count grows.
ReportItem& appendFromModel(ReportArea& area, const std::optional<ReportItem>& model) {
    // The new item goes in at index itemCount while the count still has its old value; the count
    // is raised only once the item is filled. The returned reference is meant for use before the
    // next append to the same area.
    repNewItem(area, area.itemCount);
    ReportItem& item = area.items[static_cast<size_t>(area.itemCount)];
    if (model) {
        // Assigning the whole model would also overwrite the id, and every copy would then share
        // the model's one.
        const int32_t id = item.id;
        item = *model;
        item.id = id;
    }
    ++area.itemCount;
    return item;
}

double styleWidth() { return ccVal(ParGet(lastStyle().props, "width")); }

enum class Band { Values, Titles, Totals };

// One band of table columns; R (the sub-total's right edge) is updated when
// the sub-total field is among the columns.
void layoutBand(const ReportStyleChoice& c, Band band, double W, int32_t& R) {
    const int slot = band == Band::Values ? kRepSlotRecord : band == Band::Titles ? kRepSlotColumnHeader : kRepSlotSummary;
    const char* modelName = band == Band::Values ? "column_data" : band == Band::Titles ? "column_title" : "column_total";
    ReportArea* area = slotArea(slot);
    if (area == nullptr) return;
    // The model leaves the area even when no column follows, so a table without totals keeps no
    // stray column_total. If the template lacks the model, the columns start from plain new items.
    const std::optional<ReportItem> model = takeModel(*area, modelName);
    // Held as a double so that the divisions below keep their fractions until vbCLng. An empty
    // field list never reaches them, because the loop does not run.
    const double S = static_cast<double>(c.fields.size());
    int i = 0;
    for (const ChosenField& field : c.fields) {
        const FieldFacts facts = factsOf(c.formId, field.id);
        // Skipping before the append avoids a blank item, and i still advances so that later
        // totals stay under their own columns. With number, text and number columns, totals appear
        // at positions 0 and 2.
        if (band == Band::Totals && (!c.totals || !numericKind(facts.valueKind))) {
            ++i;  // the column stays empty
            continue;
        }
        ReportItem& item = appendFromModel(*area, model);
        // With W 10040 and four fields each column gets 2500, starting at 0, 2500, 5000 and 7500.
        // Columns after the first then move right by 100 and lose 100 of width: column 1 starts at
        // 2600, is 2400 wide and still ends at 5000.
        int32_t x = vbCLng((W - 40) * i / S);
        int32_t width = vbCLng((W - 40) / S);
        if (i > 0) {
            x += 100;
            width -= 100;
        }
        // Taken before the grouping indent, which moves x and shrinks the width by the same 100
        // and so leaves the right edge alone. Each band that meets the field computes the same
        // edge.
        if (field.id == c.subTotalId) R = x + width;
        switch (band) {
        case Band::Values:
            item.kind = kRepItemData;
            // Under a grouping the first value column is indented by 100, while its title and
            // total keep their place.
            if (i == 0 && c.groupId > 0) {
                x += 100;
                width -= 100;
            }
            ParSet(item.props, "field", std::to_string(field.id));
            if (facts.elementKind == kElImage) {
                // Uses the width after the indent: a 2400 wide picture becomes 1800 high.
                item.height = vbCLng(0.75 * width);
                ParSet(item.props, "vary", "");
            } else if (facts.elementKind == kElText && numericKind(facts.valueKind)) {
                ParSet(item.props, "talign", "1");
            }
            item.x = x;
            item.width = width;
            repTableItemDefaults(item, c.formId);
            break;
        case Band::Titles:
            item.kind = kRepItemText;
            item.x = x;
            item.width = width;
            ParSet(item.props, "text", field.name);
            break;
        case Band::Totals: {
            item.kind = kRepItemFormula;
            item.x = x;
            item.width = width;
            CompiledFormula compiled;
            // The compiled form refers to the field by id, the readable text by name. For field 12
            // named Price that is repMathOp(12, 0) beside repMathOp(|Price|, |Sum|). The name is
            // looked up through area->formId, so the area must already belong to the chosen form.
            ccCompile("repMathOp(" + std::to_string(field.id) + ", 0)", compiled);
            item.text2 = neMakeMathValue("repMathOp(|" + frElName(field.id, area->formId) + "|, |Sum|)", compiled);
            ParSet(item.props, "txtformat", facts.tformat);
            break;
        }
        }
        ++i;
    }
}

}  // namespace rstemplate

using namespace rstemplate;

bool wzIsPrintTemplate(const std::string& name, bool forms) {
    return name.compare(0, 4, forms ? "FORM" : "TABL") == 0 && name.size() >= 4;
}

std::vector<PrintTemplateEntry> wzPrintTemplatesOf(const std::vector<ReportTemplate>& styles, int32_t count,
                                                    bool forms) {
    std::vector<PrintTemplateEntry> out;
    // A negative count lists nothing, and a count beyond the vector is cut to its size.
    const auto n = std::min<size_t>(static_cast<size_t>(std::max<int32_t>(count, 0)), styles.size());
    for (size_t i = 0; i < n; ++i) {
        const ReportTemplate& style = styles[i];
        if (!wzIsPrintTemplate(style.name, forms)) continue;
        // "TABL Simple" is listed as "Simple". A name of five characters or fewer gets an empty
        // text but keeps its id, so it can still be chosen.
        out.push_back({style.name.size() > 5 ? style.name.substr(5) : std::string{}, style.id});
    }
    return out;
}

QString wzTemplateDatabasePath() { return suUserDataFolder() + QStringLiteral("templates.dat"); }

QString wzTemplatePicturePath(int32_t templateId) {
    return suProgramFolder() + QStringLiteral("icons/rstemplates/rs%1.gif").arg(templateId);
}

bool wzLoadPrintTemplates(const QString& path, bool forms, std::vector<PrintTemplateEntry>& out) {
    out.clear();
    // Declared before the source is opened, so it is destroyed only on return, after ieCloseSource
    // has ended the switch.
    const WzShownRecord shown;
    if (!ieOpenSource(path)) return false;
    // While the source is open, ReportTemplateList holds the template database's styles. The
    // entries must be copied out before ieCloseSource brings the open database back.
    out = wzPrintTemplatesOf(ReportTemplateList.items, ReportTemplateList.count, forms);
    ieCloseSource();
    return true;
}

bool wzImportPrintTemplate(const QString& path, int32_t templateId) {
    // Added as a new last style with its six areas, without questions; the
    // wizard gives it its form afterwards.
    const WzShownRecord shown;
    return ieImportReportStyles(path.toStdString(), templateId, true, true);
}

void wzLayoutTableStyle(const ReportStyleChoice& c) {
    if (ReportTemplateList.count <= 0) return;
    const double W = styleWidth();
    // The sub-total's right edge defaults to the full style width and is narrowed only when its
    // field is one of the columns.
    int32_t R = vbCLng(W);
    layoutBand(c, Band::Values, W, R);
    layoutBand(c, Band::Titles, W, R);
    layoutBand(c, Band::Totals, W, R);
    if (c.groupId > 0) {
        ReportTemplate& style = lastStyle();
        ParSet(style.props, "group_by", std::to_string(c.groupId));
        ParSet(style.props, "sort_on", "1");
        // Record type 3 grouped by field 12 gives "3;12".
        ParSet(style.props, "sort", std::to_string(c.formId) + ";" + std::to_string(c.groupId));
        int32_t sum = -1, right = -1;
        if (c.subTotal && c.subTotalId > 0) {
            sum = c.subTotalId;
            right = R;
        }
        // Comes after the three bands because they work out R. Without a sub-total both arguments
        // are -1.
        repAddGrouping(ReportTemplateList.count - 1, sum, right);
    }
    // The grouping models the grouping did not use.
    if (ReportArea* record = slotArea(kRepSlotRecord)) {
        removeTagged(*record, "group_header");
        removeTagged(*record, "group_sum");
        removeTagged(*record, "group_label");
    }
}

void wzLayoutFormStyle(const ReportStyleChoice& c) {
    if (ReportTemplateList.count <= 0) return;
    ReportArea* area = slotArea(kRepSlotRecord);
    if (area == nullptr) return;
    const double W = styleWidth();
    const std::optional<ReportItem> title = takeModel(*area, "field_title");
    const std::optional<ReportItem> data = takeModel(*area, "field_data");
    const int32_t M = c.noMargin ? 0 : 100;
    double B = W;
    const int C = std::clamp(c.columns, 1, 3);
    if (C > 1) {
        // With W 9000, three blocks and the margin of 100, each block is 2900 wide. A single block
        // keeps the full 9000.
        B = W / C - M;
        // Stores one less than the number of blocks: three side by side give "2".
        ParSet(lastStyle().props, "col_n", std::to_string(C - 1));
    }
    int32_t y = M + 100;
    for (const ChosenField& field : c.fields) {
        const FieldFacts facts = factsOf(c.formId, field.id);
        {
            // The caption's reference is confined to this block, since the append for the value
            // below may move the area's items.
            ReportItem& caption = appendFromModel(*area, title);
            caption.x = 100;
            caption.y = y;
            caption.width = 1500;
            caption.kind = kRepItemText;
            ParSet(caption.props, "text", field.name + ":");
        }
        ReportItem& value = appendFromModel(*area, data);
        value.x = 1500;
        value.y = y;
        // The value starts at 1500 and ends 100 short of the block's edge: B 2900 gives a width of
        // 1300, ending at 2800.
        value.width = vbCLng(B - 1600);
        value.kind = kRepItemData;
        ParSet(value.props, "field", std::to_string(field.id));
        if (facts.elementKind == kElText && numericKind(facts.valueKind)) {
            ParSet(value.props, "talign", "1");
        } else if (facts.elementKind == kElMultiLine) {
            value.height = 2000;
        } else if (facts.elementKind == kElImage) {
            // The cap comes first because the height follows from it: a 3000 wide picture is 2100
            // high.
            value.width = std::min(value.width, 3000);
            value.height = vbCLng(0.7 * value.width);
        }
        repTableItemDefaults(value, c.formId);
        // Read after the height has been settled, so tall values push the next row down: a
        // multi-line value at 200 puts the next row at 2300.
        y += value.height + 100;
    }
    const int32_t box = repFindItemByKey(*area, "specname", "box");
    if (box >= 0) {
        ReportItem& item = area->items[static_cast<size_t>(box)];
        item.kind = kRepItemText;
        ParSet(item.props, "text", "");
        item.x = 0;
        item.y = M;
        item.width = vbCLng(B);
        // Sized after the loop, when y has passed the last row. With a margin of 100 and one value
        // 300 high, y is 600.
        item.height = y;
    }
}

bool wzStyleNameTaken(const std::string& name) {
    const int page = codecCodePage();
    const auto n = std::min(ReportTemplateList.items.size(), static_cast<size_t>(std::max<int32_t>(ReportTemplateList.count, 0)));
    for (size_t i = 0; i < n; ++i)
        if (cp::equalNoCase(page, ReportTemplateList.items[i].name, name)) return true;
    return false;
}

bool wzMakeReportStyle(const ReportStyleChoice& c, const QString& templatePath) {
    if (!c.useWizard) {
        repNewFormReport(c.formId, c.name);
        return true;
    }
    // An id of 0 fails before any import is tried. After a successful import the copy is the last
    // style, which is what lastStyle and slotArea rely on from here on.
    if (c.templateId <= 0 || !wzImportPrintTemplate(templatePath, c.templateId)) return false;
    ReportTemplate& style = lastStyle();
    ParSet(style.props, "formid", std::to_string(c.formId));
    style.name = c.name;
    for (int s = 0; s < kRepSlotCount; ++s)
        if (ReportArea* area = slotArea(s)) area->formId = c.formId;
    if (c.asForms)
        wzLayoutFormStyle(c);
    else
        wzLayoutTableStyle(c);
    return true;
}
