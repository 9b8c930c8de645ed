// The table-sheet routines: defaults, new and default sheets, column repair,
// column titles and the group key among the sort keys.
#include "sheets/tablesheet.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/fonttext.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "persist/headhooks.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/sortkeys.h"
#include "records/formlookups.h"
#include "records/paramtexts.h"
#include "ui/picklists.h"

namespace {

// The parameter kind of a sort text, whose description a sort button shows.
constexpr int16_t kSortTextKind = 130;

std::string sheetNumText(int64_t v) { return std::to_string(v); }

void replacePlaceholder(std::string& name) {
    if (name == kTsPlaceholderName) name = txtGet(12, 2);
}

// Trims the blank character alone; tabs and line ends stay. A text of nothing but blanks gives an
// empty string.
std::string trimBlanks(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

}  // namespace

// A negative id keeps its minus sign: "ts_col_width" with -3 gives "ts_col_width-3".
std::string tsColKey(std::string_view key, int32_t colId) {
    return std::string(key) + std::to_string(colId);
}

std::string tsStandardFontText() { return suFontToText(headHooks().defaultFont()); }

void tsColDefaults(std::string& sheet, int32_t colId) {
    ParSet(sheet, tsColKey("ts_col_width", colId), "1500");
    ParSet(sheet, tsColKey("ts_col_font", colId), tsStandardFontText());
    ParSet(sheet, tsColKey("ts_col_editable", colId), "0");
    ParSet(sheet, tsColKey("ts_col_colb", colId), sheetNumText(kTsWhite));
    ParSet(sheet, tsColKey("ts_col_colf", colId), "0");
    // Overwrites the 1500 written above. The literal key must stay the one tsColKey builds for -3.
    if (colId == -3) ParSet(sheet, "ts_col_width-3", "500");
}

void tsEnsureColDefaults(std::string& sheet, int32_t colId) {
    // The width stands for the whole set. A column with a width of 1 or more keeps what it has
    // even when its font or colours are missing, while a width below 1 resets the other four
    // properties too.
    if (ccVal(ParGet(sheet, tsColKey("ts_col_width", colId))) < 1) tsColDefaults(sheet, colId);
}

void tsSetDefaults(std::string& sheet, int32_t formId, int32_t sheetId, int32_t type,
                   std::string& name) {
    // Runs before ts_name is stored, so the sheet and the caller's string end up with the same
    // name.
    replacePlaceholder(name);
    ParSet(sheet, "ts_id", sheetNumText(sheetId));
    ParSet(sheet, "ts_form_id", sheetNumText(formId));
    ParSet(sheet, "ts_type", sheetNumText(type));
    ParSet(sheet, "ts_name", name);

    // The list restarts with two columns. Older ts_col_id2 and later entries may remain in the
    // text, but the count no longer covers them.
    ParSet(sheet, "ts_col_n", "2");
    ParSet(sheet, "ts_col_id0", "-3");
    ParSet(sheet, "ts_col_id1", "-2");
    tsColDefaults(sheet, -3);
    tsColDefaults(sheet, -2);
    if (type == 3) {
        ParSet(sheet, "ts_col_n", "4");
        ParSet(sheet, "ts_col_id2", "-5");
        ParSet(sheet, "ts_col_id3", "-6");
        tsColDefaults(sheet, -5);
        tsColDefaults(sheet, -6);
    }

    ParSet(sheet, "ts_row_height", "0");
    ParSet(sheet, "ts_sel_colf", sheetNumText(kTsSelForeDefault));
    ParSet(sheet, "ts_sel_colb", sheetNumText(kTsSelBackDefault));
    ParSet(sheet, "ts_sel_colb2", sheetNumText(kTsSelBack2Default));
    ParSet(sheet, "ts_sel_gradient", "0");
    ParSet(sheet, "ts_nofitlastcol", "0");
    ParSet(sheet, "ts_header", "1");
    ParSet(sheet, "ts_header_colb", sheetNumText(kTsHeaderBackDefault));
    ParSet(sheet, "ts_header_colf", sheetNumText(kTsHeaderForeDefault));
    ParSet(sheet, "ts_header_font", tsStandardFontText());
    ParSet(sheet, "ts_grid", "1");
    ParSet(sheet, "ts_grid3d", "0");
    ParSet(sheet, "ts_grid_col", sheetNumText(kTsGridLineDefault));
    ParSet(sheet, "ts_sort", "");
}

bool tsNewSheet(int32_t formId, std::string name) {
    TextList& list = TableSheetList;
    // Storing writes count + 1 slots, so the last slot is the stored spare.
    if (list.count >= kTsMaxSheets || list.count < 0) {
        suMsgBox("The table already holds " + sheetNumText(kTsMaxSheets) +
                 " table sheets; no further sheet can be added.");
        return false;
    }
    // Grows the vector before a slot is referenced below. Texts already in it are kept.
    if (list.texts.size() < static_cast<size_t>(kTableSheetSlots))
        list.texts.resize(static_cast<size_t>(kTableSheetSlots));
    replacePlaceholder(name);
    // The counter is lifted before it is raised: 5 becomes 2001, 2040 becomes 2041.
    list.counter = std::max(list.counter, kTsFirstCounter) + 1;
    std::string& slot = list.texts[static_cast<size_t>(list.count)];
    // tsSetDefaults leaves keys it does not know, so an old text in this slot would otherwise leak
    // into the new sheet.
    slot.clear();
    tsSetDefaults(slot, formId, list.counter, 1, name);
    // Raised last, since list.count is also the slot index used above. From 255 sheets the new one
    // goes to slot 255 and slot 256 remains as the spare.
    list.count += 1;
    return true;
}

bool tsNewDefaultSheet(int32_t formIndex, int32_t sheetIndex) {
    // Form positions start at 1, so 0 is refused as well.
    if (formIndex < 1 || formIndex > Head.formCount ||
        static_cast<size_t>(formIndex) >= FormsTable.size())
        return false;
    TextList& list = TableSheetList;
    if (sheetIndex != -1 && (sheetIndex < 0 || sheetIndex >= list.count ||
                             static_cast<size_t>(sheetIndex) >= list.texts.size()))
        return false;
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    // Built before tsNewSheet raises the count: with three sheets in the table the name ends in 3.
    std::string name = txtGet(12, 5) + " " + sheetNumText(list.count);

    std::string* sheet = nullptr;
    if (sheetIndex == -1) {
        if (!tsNewSheet(form.id, name)) return false;
        // Taken after tsNewSheet, which may resize the vector and so move its strings; an earlier
        // pointer could dangle. The new sheet is the last one counted.
        sheet = &list.texts[static_cast<size_t>(list.count - 1)];
    } else {
        sheet = &list.texts[static_cast<size_t>(sheetIndex)];
        // ts_id is read while the arguments are evaluated, before tsSetDefaults rewrites it, so
        // the sheet keeps its id.
        tsSetDefaults(*sheet, form.id, ParGetNum(*sheet, "ts_id"), 1, name);
    }

    // c is the next column position. It starts at 1 because tsSetDefaults put -3 at 0 and -2 at 1.
    // Data elements 57 and 58 give the list -3, 57, 58 with ts_col_n 3; without data elements -3
    // and -2 stay.
    int32_t c = 1;
    // A negative element count is raised to 0 before the conversion to size_t, where it would turn
    // into a huge number.
    const size_t n = std::min(static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)),
                              form.elements.size());
    for (size_t i = 0; i < n && c <= kTsDefaultDataColumns; ++i) {
        const ElementRec& el = form.elements[i];
        // Skipped elements use up no position, so the limit counts columns made and not elements
        // looked at.
        if (!neElementHoldsData(el, false)) continue;
        tsColDefaults(*sheet, el.id);
        ParSet(*sheet, "ts_col_id" + sheetNumText(c), sheetNumText(el.id));
        ParSet(*sheet, "ts_col_n", sheetNumText(c + 1));
        ++c;
    }
    ParSet(*sheet, "ts_new", "1");
    return true;
}

void tsCheckColumns(std::string& sheet) {
    const int32_t n = ParGetNum(sheet, "ts_col_n");
    const int32_t formId = ParGetNum(sheet, "ts_form_id");
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        const std::string entry = ParGet(sheet, "ts_col_id" + sheetNumText(i));
        const int32_t id = ParGetNum(sheet, "ts_col_id" + sheetNumText(i));
        // Negative ids are special columns and stay without a look at the form.
        if (id >= 0 && !neFormHasElement(formId, id)) continue;
        // The list is compacted in place. kept is at most i, so a write cannot hit an entry still
        // to be read. From 57, 99, -2 with 99 unknown to the form, -2 moves to position 1 and the
        // count becomes 2.
        if (kept != i) ParSet(sheet, "ts_col_id" + sheetNumText(kept), entry);
        ++kept;
    }
    if (kept == 0) {
        ParSet(sheet, "ts_col_n", "2");
        ParSet(sheet, "ts_col_id0", "-3");
        ParSet(sheet, "ts_col_id1", "-2");
    } else {
        ParSet(sheet, "ts_col_n", sheetNumText(kept));
    }
}

std::string tsColTitle(const std::string& sheet, int32_t formId, int32_t colId, bool useStored) {
    std::string title;
    // A stored title of blanks counts as not set, and the lookup below goes on.
    if (useStored) title = trimBlanks(ParGet(sheet, tsColKey("ts_col_title", colId)));
    if (!title.empty()) return title;
    if (colId < 0) return glSpecialElName(colId);
    const int32_t fi = frFormIndex(formId);
    if (fi < 1 || static_cast<size_t>(fi) >= FormsTable.size()) return {};
    const FormRec& form = FormsTable[static_cast<size_t>(fi)];
    const int16_t ei = frElIndex(colId, form);
    if (ei < 0) return {};
    return form.elements[static_cast<size_t>(ei)].name;
}

std::string tsSortGroupFirst(std::string& sheet, int32_t previousGroupId, std::string_view groupKey,
                             std::string_view sortKey, int32_t formId) {
    SortSpec spec = neSortSpecFromText(ParGet(sheet, sortKey));
    const int32_t g = ParGetNum(sheet, groupKey);
    if (g == 0 || spec.fieldIds[0] == g) return tfParamValueText(kSortTextKind, ParGet(sheet, sortKey));

    // The new group takes over the old one's place: keys 5, 7 with previous group 5 and new group
    // 9 become 9, 7.
    if (spec.fieldIds[0] == previousGroupId) {
        spec.fieldIds[0] = g;
        if (spec.keyCount == 0) spec.keyCount = 1;
    } else {
        // The group's own place among keys 2..6, or the last place when it is
        // not a key (the sixth key then drops out).
        int p = kSortKeySlots - 1;
        // Keys 5, 7, 9, 3 with group 9 find p = 2; the shift overwrites the 9 there and gives 9,
        // 5, 7, 3 with the count unchanged.
        bool found = false;
        for (int k = 1; k < kSortKeySlots; ++k)
            if (spec.fieldIds[static_cast<size_t>(k)] == g) {
                p = k;
                found = true;
                break;
            }
        // Runs from the back so that a key is copied before it is overwritten; running forwards
        // would spread the first key over the others.
        for (int k = p; k > 0; --k) {
            spec.fieldIds[static_cast<size_t>(k)] = spec.fieldIds[static_cast<size_t>(k - 1)];
            spec.descending[static_cast<size_t>(k)] = spec.descending[static_cast<size_t>(k - 1)];
        }
        spec.fieldIds[0] = g;
        spec.descending[0] = 0;
        if (!found && spec.keyCount < 4) spec.keyCount += 1;
    }
    spec.formId = formId;
    const std::string text = neSortSpecToText(spec);
    ParSet(sheet, sortKey, text);
    return tfParamValueText(kSortTextKind, text);
}

int32_t tsRowHeightPixels(const std::string& sheet) {
    // The stored number is the position in the editor's row height list. Position 3 stands for 2.5
    // times 20, so 50 pixels.
    return vbCLng((ccVal(ParGet(sheet, "ts_row_height")) / 2.0 + 1.0) * 20.0);
}
