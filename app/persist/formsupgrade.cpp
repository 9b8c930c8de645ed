// Table sheets for databases older than the table-sheet list.
#include "formsupgrade.h"

#include "core/partext.h"
#include "core/vbnum.h"
#include "headhooks.h"
#include "model.h"

namespace {

// Gives a database read from an older forms layout the ts_* keys that its lists and grids now
// need. neUpgradeTableSheets drives the work in place on the global model: queries first, then a
// fresh TableSheetList, then each form's own sheet and relation grids, and last the report items
// that show such a grid. Head, FormsTable and ReportAreaList must therefore be filled before it is
// called. The default keys come from the replaceable hooks; values found in the legacy keys are
// written after them and so replace them.
int32_t num(const std::string& props, const std::string& key) {
    return vbCLng(vbVal(ParGet(props, key)));
}

void defaultSetDefaults(std::string& props, int32_t formId, int32_t id, int32_t type,
                        const std::string& name) {
    ParSet(props, "ts_id", std::to_string(id));
    ParSet(props, "ts_type", std::to_string(type));
    ParSet(props, "ts_name", name);
    ParSet(props, "ts_form_id", std::to_string(formId));
    ParSet(props, "ts_col_n", "2");
    ParSet(props, "ts_col_id1", "-3");
    ParSet(props, "ts_col_id2", "-2");
}

void defaultColumnDefaults(std::string& props, int32_t colId) {
    const std::string id = std::to_string(colId);
    ParSet(props, "ts_col_width" + id, colId == -3 ? "500" : "1500");
    ParSet(props, "ts_col_editable" + id, "0");
    // The colour packs one byte per channel: 255 + 65280 + 16711680 = 16777215, which is white.
    ParSet(props, "ts_col_colb" + id, std::to_string(255 + 256 * 255 + 65536 * 255));
    ParSet(props, "ts_col_colf" + id, "0");
}

TableSheetHooks defaultTableSheetHooks() { return {defaultSetDefaults, defaultColumnDefaults}; }

// The column id of a legacy record-list column text; previous when the text
// has none of the known prefixes (-2, the main field, before the first).
int32_t legacyColumnId(const std::string& text, int32_t previous) {
    // Only the first four characters choose the case. For "frel" the rest of the text is the
    // column id, so "frel17" gives 17.
    const std::string prefix = text.substr(0, 4);
    if (prefix == "main") return -2;
    if (prefix == "atta") return -41;
    if (prefix == "rlnk") return -51;
    if (prefix == "frel") return vbCLng(vbVal(text.substr(4)));
    return previous;
}

// The relation grid of form formId whose element id is elementId; nullptr
// when the form or element is not there or the element is no relation grid.
const ElementRec* relGridOf(int32_t formCount, int32_t formId, int32_t elementId) {
    for (int32_t fi = 1; fi <= formCount && static_cast<size_t>(fi) < FormsTable.size(); ++fi) {
        const FormRec& f = FormsTable[static_cast<size_t>(fi)];
        if (f.id != formId) continue;
        for (int e = 0; e < f.elementCount && static_cast<size_t>(e) < f.elements.size(); ++e) {
            const ElementRec& el = f.elements[static_cast<size_t>(e)];
            // The first element with the id decides: if it is of another kind, the search ends
            // with nullptr.
            if (el.id == elementId) return el.kind == ekRelGrid ? &el : nullptr;
        }
        return nullptr;
    }
    return nullptr;
}

// A report item that shows a database value (kind 1) of a relation grid of
// its area's form takes the grid's table-sheet keys too.
void upgradeReportRelGrids(int32_t formCount) {
    constexpr int16_t kItemDataField = 1;
    for (int32_t a = 0; a < ReportAreaList.count && static_cast<size_t>(a) < ReportAreaList.items.size(); ++a) {
        ReportArea& area = ReportAreaList.items[static_cast<size_t>(a)];
        for (int i = 0; i < area.itemCount && static_cast<size_t>(i) < area.items.size(); ++i) {
            ReportItem& item = area.items[static_cast<size_t>(i)];
            if (item.kind != kItemDataField) continue;
            const ElementRec* grid = relGridOf(formCount, area.formId, num(item.props, "field"));
            // The grid supplies only the form id. Sort, header, columns and widths are read from
            // the item's own rel_* keys.
            if (grid) neUpgradeRelGridSheet(item.props, num(grid->props, "rel_rectype"));
        }
    }
}

}  // namespace

TableSheetHooks& tableSheetHooks() {
    // Built on the first call and returned by reference, so assigning to the result replaces the
    // hooks for later calls.
    static TableSheetHooks hooks = defaultTableSheetHooks();
    return hooks;
}

void tableSheetHooksReset() { tableSheetHooks() = defaultTableSheetHooks(); }

void neUpgradeRelGridSheet(std::string& props, int32_t formId) {
    TableSheetHooks& h = tableSheetHooks();
    // Must come first: the lines below replace its ts_col_n and column ids with the grid's own.
    h.setDefaults(props, formId, 0, 1, "N-N-M");
    ParSet(props, "ts_sort_id", std::to_string(num(props, "rel_sort")));
    const int32_t n = num(props, "rel_fn");
    ParSet(props, "ts_col_n", std::to_string(n));
    // Turns a hide flag into a show flag: rel_hide_header 1 gives 0, and 0 gives 1.
    ParSet(props, "ts_header", std::to_string(1 - num(props, "rel_hide_header")));
    for (int32_t i = 0; i < n; ++i) {
        int32_t id = num(props, "rel_f" + std::to_string(i));
        // Mapped before ids is built, so the column id, its defaults and both width keys all use
        // -3.
        if (id < 0) id = -3;
        const std::string ids = std::to_string(id);
        ParSet(props, "ts_col_id" + std::to_string(i), ids);
        h.columnDefaults(props, id);
        // Follows columnDefaults, whose standard width would otherwise replace the grid's.
        ParSet(props, "ts_col_width" + ids, std::to_string(num(props, "rel_fw" + ids)));
    }
}

void neUpgradeTableSheets(int32_t formCount) {
    TableSheetHooks& h = tableSheetHooks();
    for (int i = 0; i < Head.queryCount && static_cast<size_t>(i) < Head.queries.size(); ++i) {
        std::string& p = Head.queries[static_cast<size_t>(i)].props;
        ParSet(p, "action", "0");
        ParSet(p, "actionss", neActionLine("addrec"));
    }
    TextList& list = TableSheetList;
    list = TextList{};
    h.setDefaults(list.texts[0], -1, 1001, 2, "Simple List");
    h.setDefaults(list.texts[1], -1, 1002, 3, "Search Results");
    list.count = 2;
    // The counter is raised before use, so the first form's sheet gets id 2001.
    list.counter = 2000;
    for (int32_t fi = 1; fi <= formCount && static_cast<size_t>(fi) < FormsTable.size(); ++fi) {
        FormRec& f = FormsTable[static_cast<size_t>(fi)];
        // The last slot stays free: 257 slots hold at most 256 sheets. A form past that gets no
        // sheet, but its relation grids are still converted below.
        if (list.count < static_cast<int16_t>(list.texts.size()) - 1) {
            ++list.counter;
            std::string& sheet = list.texts[static_cast<size_t>(list.count)];
            ++list.count;
            h.setDefaults(sheet, f.id, list.counter, 1, "Table");
            int32_t colId = -2;   // an unknown first entry shows the main field
            for (int k = 0; k < f.legacyColCount && static_cast<size_t>(k) < f.legacyColTexts.size(); ++k) {
                // Passing colId back in makes an unknown text repeat the column before it: "main"
                // followed by an unknown text gives -2 twice.
                colId = legacyColumnId(f.legacyColTexts[static_cast<size_t>(k)], colId);
                const std::string ids = std::to_string(colId);
                h.columnDefaults(sheet, colId);
                ParSet(sheet, "ts_col_id" + std::to_string(k + 1), ids);
                ParSet(sheet, "ts_col_width" + ids,
                       std::to_string(f.legacyColWidths[static_cast<size_t>(k)]));
                // Rewritten for each column: three legacy columns fill ts_col_id1 to ts_col_id3
                // and leave ts_col_n at 4. A form with no legacy columns keeps the two default
                // ones.
                ParSet(sheet, "ts_col_n", std::to_string(k + 2));
            }
        }
        for (int e = 0; e < f.elementCount && static_cast<size_t>(e) < f.elements.size(); ++e) {
            ElementRec& el = f.elements[static_cast<size_t>(e)];
            if (el.kind == ekRelGrid) neUpgradeRelGridSheet(el.props, num(el.props, "rel_rectype"));
        }
    }
    upgradeReportRelGrids(formCount);
}
