// The report model's lookups and operations over ReportTemplateList and
// ReportAreaList.
#include "repmodel.h"

#include <algorithm>
#include <vector>

#include "core/fonttext.h"
#include "core/numtext.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/options.h"
#include "formula/compiler.h"
#include "forms/pages.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "records/formlookups.h"
#include "repdatakind.h"
#include "repprinter.h"
#include "sheets/gridlists.h"

namespace {

// The entry at position i of a table, the item vector grown to hold it.
template <typename T, typename C>
T& entry(HeadTable<T, C>& t, int32_t i) {
    // The table only grows here, and growing can move its entries, so a reference from an earlier
    // call may no longer be valid after an append. i must not be negative: the cast to size_t
    // would turn it into a huge size.
    if (t.items.size() <= static_cast<size_t>(i)) t.items.resize(static_cast<size_t>(i) + 1);
    return t.items[static_cast<size_t>(i)];
}

// Items in use that the vector really holds.
int32_t usedItems(const ReportArea& area) {
    // The vector normally holds more entries than are in use: areaDefaults makes six with
    // itemCount 0, and repNewItem grows in steps. A stored count that is negative or larger than
    // the vector is brought into range, so loops up to this value can index items directly.
    return std::clamp<int32_t>(area.itemCount, 0, static_cast<int32_t>(area.items.size()));
}

// repCountValueItems and repNextValueItem share this test, so a walk with the second finds as many
// items as the first counts. Texts, images, figures and charts are not value items.
bool isValueItem(const ReportItem& item) {
    return item.kind == kRepItemData || item.kind == kRepItemFormula || item.kind == kRepItemSpecial;
}

// The id of the first form of the forms table; -1 when there is none.
int32_t firstFormId() {
    // Forms are counted from position 1, so a table with one form has at least two entries and its
    // first form is FormsTable[1].
    if (Head.formCount < 1 || FormsTable.size() < 2) return -1;
    return FormsTable[1].id;
}

// Overwrites the whole record and uses up one area id on each call. The six items are spare room,
// not content, because itemCount stays 0. Item ids start at 1 and are handed out by repNewItem.
void areaDefaults(ReportArea& area) {
    area = ReportArea{};
    area.formId = firstFormId();
    area.size = 1000;
    area.itemCount = 0;
    area.nextItemId = 1;
    area.items.resize(6);
    area.name = "Simple Area";
    area.id = ReportAreaList.nextId++;
}

// Overwrites the whole record and uses up one report id. Slots start at -1, meaning no area: ids
// count up from 1, so repDeleteArea finds nothing for such a slot. Margins, form and width are
// written after the printer defaults, so these values hold even if both set the same key.
void reportDefaults(ReportTemplate& rep) {
    rep = ReportTemplate{};
    rep.areaIds.fill(-1);
    rep.id = ReportTemplateList.nextId++;
    rep.name = txtGet(12, 4);
    repPrinterDefaults(rep.props);
    for (int m = 0; m < 4; ++m) ParSet(rep.props, "margin" + std::to_string(m), "1000");
    ParSet(rep.props, "formid", std::to_string(firstFormId()));
    ParSet(rep.props, "width", "10000");
}

// Keeps the legacy width list one entry per area.
void syncAreaWidths() {
    // Only grows the list; repDeleteArea removes the entry of a deleted area. The max keeps a
    // negative count from becoming a huge size in the cast.
    if (AreaWidthList.size() < static_cast<size_t>(std::max(ReportAreaList.count, 0)))
        AreaWidthList.resize(static_cast<size_t>(ReportAreaList.count));
}

const char* typePrefix(int16_t kind) {
    switch (kind) {
    case kRepItemText: return "TEXT: ";
    case kRepItemData: return "DATA: ";
    case kRepItemFormula: return "MATH: ";
    case kRepItemSpecial: return "SPEC: ";
    case kRepItemImage: return "IMAG: ";
    case kRepItemFigure: return "FIGU: ";
    default: return "";
    }
}

// Frames and pictures of a form.
bool isBackgroundElement(const ElementRec& el) { return el.kind == ekShape || el.kind == ekStaticImage; }

// A form's frame as a figure item: a plain rectangle or ellipse in the
// frame's border colour and width, filled only when the frame is opaque.
void shapeItem(const ElementRec& el, ReportItem& item) {
    item.kind = kRepItemFigure;
    const int shape = static_cast<int>(ccVal(ParGet(el.props, "gr_shape")));
    // Shape kinds 2 and 3 are the oval and the circle.
    ParSet(item.props, "fig_i", shape == 2 || shape == 3 ? "0" : "1");
    ParSet(item.props, "bordercol", std::to_string(el.foreColour));
    ParSet(item.props, "bkcol", el.transparent != 0 ? "0" : std::to_string(el.backColour));
    // A frame without a border gets 0; otherwise the stored width is one less than the drawn one,
    // so gr_borderwidth 0 gives 1 and 2 gives 3.
    const int width = el.borderStyle == 0 ? 0 : static_cast<int>(ccVal(ParGet(el.props, "gr_borderwidth"))) + 1;
    ParSet(item.props, "linew", std::to_string(width));
}

}  // namespace

std::optional<int32_t> repAreaIndex(int32_t areaId) {
    // The search stops at the count as well as at the vector's end. After repResetModel the
    // default area with id 1 sits at position 0 but is not found, because the count is 0.
    for (int32_t i = 0; i < ReportAreaList.count && static_cast<size_t>(i) < ReportAreaList.items.size(); ++i)
        if (ReportAreaList.items[static_cast<size_t>(i)].id == areaId) return i;
    return std::nullopt;
}

std::optional<int32_t> repItemIndex(const ReportArea& area, int32_t itemId) {
    // Spare entries behind the items in use are never matched, whatever id they carry.
    for (int32_t i = 0; i < usedItems(area); ++i)
        if (area.items[static_cast<size_t>(i)].id == itemId) return i;
    return std::nullopt;
}

int32_t repFindItemByKey(const ReportArea& area, const std::string& key, const std::string& value) {
    for (int32_t i = 0; i < usedItems(area); ++i)
        if (ParGet(area.items[static_cast<size_t>(i)].props, key) == value) return i;
    return -1;
}

int32_t repCountValueItems(const ReportArea& area) {
    int32_t n = 0;
    for (int32_t i = 0; i < usedItems(area); ++i)
        if (isValueItem(area.items[static_cast<size_t>(i)])) ++n;
    return n;
}

int32_t repNextValueItem(const ReportArea& area, int32_t start) {
    // A negative start counts as 0. To walk all value items, pass the last result plus 1: with
    // value items at 1 and 4, start 0 gives 1, start 2 gives 4 and start 5 gives -1.
    for (int32_t i = std::max(start, 0); i < usedItems(area); ++i)
        if (isValueItem(area.items[static_cast<size_t>(i)])) return i;
    return -1;
}

std::string repItemCaption(int32_t index, const ReportArea& area, const std::string& mode) {
    if (index < 0 || index >= usedItems(area)) return {};
    const ReportItem& item = area.items[static_cast<size_t>(index)];
    std::string caption;
    switch (item.kind) {
    case kRepItemText:
        caption = ParGet(item.props, "text");
        break;
    case kRepItemData: {
        // The item may be fed by another form than the area's, so repItemSourceForm decides which
        // form's elements are searched. Without a valid form position the caption stays empty, and
        // mode "tip" then gives just "DATA: ".
        const int32_t pos = frFormIndex(repItemSourceForm(item, area.formId));
        if (pos >= 1)
            caption = frGetEl(static_cast<int32_t>(ccVal(ParGet(item.props, "field"))),
                              FormsTable[static_cast<size_t>(pos)])
                          .name;
        break;
    }
    case kRepItemFormula:
        caption = neMathValueText(item.text2);
        break;
    case kRepItemSpecial: {
        const auto kind = static_cast<int32_t>(ccVal(ParGet(item.props, "spec")));
        if (kind == 0 || kind == 8) {
            caption = ParGet(item.props, "specname");
        } else if (kind == 14) {
            caption = ParGet(item.props, "specvar");
        } else if (kind > 0 && kind < 15) {
            // The first character of the text line is not part of the caption and is cut off. The
            // test for an empty line is needed because substr(1) throws on an empty string. Kinds
            // below 0 or above 14 reach no branch and leave the caption empty.
            const std::string line = txtGet(1505, static_cast<int16_t>(kind));
            caption = line.empty() ? std::string() : line.substr(1);
        }
        break;
    }
    case kRepItemImage:
        caption = "Image";
        break;
    case kRepItemFigure:
        caption = "Figura";
        break;
    default:
        // Leaves before the prefix is added, so a chart gives an empty string in mode "tip" too.
        return {};
    }
    if (mode == "tip") return typePrefix(item.kind) + caption;
    return caption;
}

void repResetModel() {
    ReportAreaList = {};
    ReportTemplateList = {};
    AreaWidthList.clear();
    ReportAreaList.count = 0;
    ReportTemplateList.count = 0;
    // Both counters must be set before the defaults are made, as each default record takes its id
    // from them. Because the counts stay 0, the next repAppendArea overwrites position 0 with a
    // fresh area, which gets id 2.
    ReportAreaList.nextId = 1;
    ReportTemplateList.nextId = 1;
    areaDefaults(entry(ReportAreaList, 0));
    reportDefaults(entry(ReportTemplateList, 0));
}

int32_t repAppendArea() {
    auto& t = ReportAreaList;
    if (t.count < 0) t.count = 0;
    areaDefaults(entry(t, t.count));
    ++t.count;
    // Must follow the increment, since the width list is sized by the new count. The width is then
    // set to 0 explicitly, because the list may already have been long enough and still hold an
    // old value there.
    syncAreaWidths();
    AreaWidthList[static_cast<size_t>(t.count - 1)] = 0;
    return t.count - 1;
}

int32_t repAppendReport() {
    auto& t = ReportTemplateList;
    if (t.count < 0) t.count = 0;
    reportDefaults(entry(t, t.count));
    ++t.count;
    return t.count - 1;
}

int32_t repNewFormReport(int32_t formId, const std::string& name) {
    const int32_t r = repAppendReport();
    ParSet(entry(ReportTemplateList, r).props, "formid", std::to_string(formId));
    entry(ReportTemplateList, r).name = name;
    for (int slotNo = 0; slotNo < kRepSlotCount; ++slotNo) {
        const int32_t a = repAppendArea();
        // The reference is taken only after repAppendArea, which may have moved the whole table,
        // and it is not kept beyond this pass of the loop.
        ReportArea& area = entry(ReportAreaList, a);
        if (slotNo == kRepSlotRecord) ParSet(area.props, "onlyform", "1");
        area.formId = formId;
        // The slot stores the area's id, not its position a, because positions shift when an
        // earlier area is deleted.
        entry(ReportTemplateList, r).areaIds[static_cast<size_t>(slotNo)] = area.id;
    }
    return r;
}

void repDeleteArea(int32_t areaId) {
    const auto i = repAreaIndex(areaId);
    if (!i) return;
    auto& t = ReportAreaList;
    t.items.erase(t.items.begin() + *i);
    // Widths are matched to areas by position, so the same position has to go from both lists. The
    // width list may be shorter than the area table, hence the check.
    if (static_cast<size_t>(*i) < AreaWidthList.size()) AreaWidthList.erase(AreaWidthList.begin() + *i);
    --t.count;
}

void repDeleteReport(int32_t index) {
    auto& t = ReportTemplateList;
    if (index < 0 || index >= t.count || static_cast<size_t>(index) >= t.items.size()) return;
    const auto ids = t.items[static_cast<size_t>(index)].areaIds;
    // A report owns the areas in its slots, so they go with it. Slots holding -1 or the id of an
    // area already gone are passed over by repDeleteArea.
    for (const int32_t id : ids) repDeleteArea(id);
    t.items.erase(t.items.begin() + index);
    --t.count;
}

void repPurgeOrphanAreas() {
    // Runs from the end because a deletion moves the later areas down. If area 2 of 0 to 3 is
    // deleted, old area 3 moves to position 2, but it has already been checked and the loop goes
    // on with 1. Counting upwards would skip it.
    for (int32_t i = ReportAreaList.count - 1; i >= 0; --i) {
        if (static_cast<size_t>(i) >= ReportAreaList.items.size()) continue;
        const ReportArea& area = ReportAreaList.items[static_cast<size_t>(i)];
        if (area.formId != -1 && !neFormExists(area.formId)) repDeleteArea(area.id);
    }
}

void repNewItem(ReportArea& area, int32_t index) {
    if (index < 0) return;
    // Growing by 26 entries saves a resize for each item added: index 6 in a new area with six
    // entries gives 32. The resize can move all items, so callers must fetch their item reference
    // after this call.
    if (static_cast<size_t>(index) >= area.items.size()) area.items.resize(static_cast<size_t>(index) + 26);
    ReportItem& item = area.items[static_cast<size_t>(index)];
    item = ReportItem{};
    item.height = 400;
    item.width = 1000;
    item.x = 100;
    item.y = 100;
    item.id = area.nextItemId;
    item.kind = kRepItemText;
    ParSet(item.props, "bkcol", "-2147483633");
    ParSet(item.props, "col", "0");
    ParSet(item.props, "bordercol", "0");
    ParSet(item.props, "linew", "0");
    ParSet(item.props, "text", "Hello");
    ParSet(item.props, "font", suFontToText(ProgramOptions.areafont));
    ParSet(item.props, "linespace", "1");
    ParSet(item.props, "picscx", "100");
    ParSet(item.props, "picscy", "100");
    // The formula text is filled although the new item is a text, so that text2 already holds a
    // proper math value, the constant 0, if the kind is later changed to formula. repItemCaption
    // reads text2 that way.
    CompiledFormula zero;
    ccCompile("0", zero);
    item.text2 = neMakeMathValue("0", zero);
    ++area.nextItemId;
}

void repDeleteItem(ReportArea& area, int32_t index) {
    // An index that passes this check proves itemCount is at least 1, so the decrement below
    // cannot make it negative.
    if (index < 0 || index >= usedItems(area)) return;
    area.items.erase(area.items.begin() + index);
    --area.itemCount;
}

// Writes the items from position 0 upwards over whatever the area held; older entries beyond the
// new count remain in the vector as spare room. Item ids are not restarted but continue from the
// area's nextItemId.
void repAreaFromForm(int32_t formIndex, ReportArea& area, int32_t sheetMode) {
    if (formIndex < 0 || static_cast<size_t>(formIndex) >= FormsTable.size()) return;
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    area.size = form.designHeight;
    area.formId = form.id;
    int32_t count = 0;
    const int32_t elements = std::min<int32_t>(form.elementCount, static_cast<int32_t>(form.elements.size()));
    // Frames and pictures lie under the other elements on the form: they
    // come first, so the items drawn after them stay visible.
    std::vector<int32_t> order;
    // Two passes keep the form's own order within each group. Elements field, frame, button,
    // picture give the order 1, 3, 0, 2.
    for (int32_t e = 0; e < elements; ++e)
        if (isBackgroundElement(form.elements[static_cast<size_t>(e)])) order.push_back(e);
    for (int32_t e = 0; e < elements; ++e)
        if (!isBackgroundElement(form.elements[static_cast<size_t>(e)])) order.push_back(e);
    for (const int32_t e : order) {
        const ElementRec& el = form.elements[static_cast<size_t>(e)];
        int32_t offset = 300;
        bool take = true;
        if (sheetMode == -2) {
            // Here the offset replaces the 300 twips: with a design height of 5000, sheet index 0
            // starts at 0 and sheet index 2 at 10000.
            offset = frSheetIndex(formIndex, el.sheetId) * form.designHeight;
        } else if (sheetMode >= 0) {
            // A sheet position beyond the form's sheets takes no element, so the area ends up with
            // no items in use. Mode -1 reaches neither branch and keeps every sheet, with the 300
            // offset.
            take = static_cast<size_t>(sheetMode) < form.sheets.size() &&
                   el.sheetId == form.sheets[static_cast<size_t>(sheetMode)].id;
        }
        // Elements are dropped before repNewItem is called, so they use up neither an item id nor
        // a position and the items stay without gaps. An element starting exactly at the design
        // width is still taken.
        if (!take || el.left > form.designWidth) continue;
        // A printout shows values, not controls: a button has none.
        if (el.kind == ekButton) continue;
        repNewItem(area, count);
        ReportItem& item = area.items[static_cast<size_t>(count)];
        item.width = el.width;
        item.height = el.height;
        item.x = el.left;
        item.y = el.top + offset;
        ParSet(item.props, "font", suFontToText(el.font));
        ParSet(item.props, "talign", std::to_string(el.alignment));
        ParSet(item.props, "col", std::to_string(el.foreColour));
        ParSet(item.props, "bkcol", std::to_string(el.backColour));
        ParSet(item.props, "linew", std::to_string(static_cast<int>(glClamp(el.borderStyle, 0, 1))));
        // A check box has no frame on its form; a picture field's frame is
        // the control's, not its value's (an empty picture prints nothing).
        if (el.kind == ekFlag || el.kind == ekImage) ParSet(item.props, "linew", "0");
        // The branches below must come after the general settings because they replace some of
        // them: a frame gets its own bkcol and linew, and a picture its own bkcol.
        if (el.kind == ekShape) {
            shapeItem(el, item);
        } else if (el.kind == ekStaticImage) {
            // The form's picture, stretched as the form shows it; none: nothing.
            item.kind = kRepItemImage;
            ParSet(item.props, "static_image", ParGet(el.props, "stim_pic"));
            ParSet(item.props, "bkcol", "-1");
        } else if (neElementHoldsData(el, false) || el.kind == ekActionText) {
            // An action text is an input box: it prints what it holds,
            // which is nothing; its name is shown only in the area editor.
            item.kind = kRepItemData;
            // The field is stored as the element's id, which is how repItemCaption and
            // repTableItemDefaults look it up again.
            ParSet(item.props, "field", std::to_string(el.id));
        } else {
            item.kind = kRepItemText;
            ParSet(item.props, "text", el.name);
        }
        ++count;
    }
    ParSet(area.props, "onlyform", "1");
    // Set once at the end: until then usedItems still works with the count from before the call.
    area.itemCount = static_cast<int16_t>(count);
}

void repTableItemDefaults(ReportItem& item, int32_t formId) {
    const int32_t pos = frFormIndex(formId);
    if (pos < 1 || static_cast<size_t>(pos) >= FormsTable.size()) return;
    const FormRec& form = FormsTable[static_cast<size_t>(pos)];
    const int16_t el = frElIndex(static_cast<int32_t>(ccVal(ParGet(item.props, "field"))), form);
    if (el < 0 || static_cast<size_t>(el) >= form.elements.size()) return;
    const ElementRec& element = form.elements[static_cast<size_t>(el)];
    if (element.kind != ekRelGrid) return;
    // The copy has to come first: the column count and column ids read below are taken from the
    // item's own copied keys, and fonts written before it could be replaced by the grid's.
    grCopySheet(item.props, element.props, false);
    // A copy of the program's font, so that the size change does not reach ProgramOptions.
    FontRec small = ProgramOptions.areafont;
    small.size = 8;
    const std::string font = suFontToText(small);
    const int32_t columns = ParGetNum(item.props, "ts_col_n");
    // Font keys end in the column's id, not its position: if ts_col_id0 is 7, the first column's
    // font goes to ts_col_font7.
    for (int32_t c = 0; c < columns; ++c)
        ParSet(item.props, "ts_col_font" + ParGet(item.props, "ts_col_id" + std::to_string(c)), font);
    ParSet(item.props, "ts_header_font", font);
    ParSet(item.props, "ts_grid3d", "0");
}
