// Record rows, grouping levels and summaries of a record grid.
#include "sheets/grouprows.h"

#include <array>
#include <string>

#include "core/fonttext.h"
#include "core/partext.h"
#include "core/vbnum.h"
#include "grids/gridview.h"
#include "persist/records.h"
#include "records/formlookups.h"
#include "sheets/rowfill.h"
#include "sheets/sheetgrid.h"
#include "ui/geometry.h"

namespace {

// Widening of grid column 4 per grouping level, pixels.
constexpr int kGroupIndentPx = 10;

std::string groupNum(int64_t v) { return std::to_string(v); }

// Group calculation kind of a summary operation (0 sum, 1 average, 2 count,
// 3 minimum, 4 maximum); sum for anything else.
int calcKind(int32_t op) {
    switch (op) {
    case 1: return gcAverage;
    case 2: return gcCount;
    case 3: return gcMinimum;
    case 4: return gcMaximum;
    default: return gcSum;
    }
}

// A label as a quoted literal of the caption expressions.
std::string quoted(const std::string& label) {
    std::string out;
    for (char ch : label) {
        out += ch;
        if (ch == '\'') out += '\'';
    }
    return out;
}

void groupStyles(GridStore& m, const std::string& sheet) {
    GridStyle& header = m.Style("GroupHeader");
    GridStyle& footer = m.Style("GroupFooter");
    const std::string font0 = ParGet(sheet, "ts_gr_font0");
    if (!font0.empty()) {
        header.font = suTextToFont(font0);
        header.backColor = vbCLng(ccVal(ParGet(sheet, "ts_gr_backcol0")));
        header.foreColor = vbCLng(ccVal(ParGet(sheet, "ts_gr_forecol0")));
        footer.font = suTextToFont(ParGet(sheet, "ts_gr_font1"));
        footer.backColor = vbCLng(ccVal(ParGet(sheet, "ts_gr_backcol1")));
        footer.foreColor = vbCLng(ccVal(ParGet(sheet, "ts_gr_forecol1")));
        return;
    }
    footer.backColor = kGroupFooterBack;
    header.backColor = kGroupHeaderBack;
    footer.foreColor = 0;
    header.foreColor = 0;
    const FontRec font = suTextToFont(ParGet(sheet, "ts_header_font"));
    header.font = font;
    header.font.bold = true;
    footer.font = font;
    footer.font.bold = false;
}

}  // namespace

void tsGroupRows(Grid& grid, const std::vector<int32_t>& ids, const std::vector<int32_t>& order,
                 bool refresh) {
    GridStore& m = grid.Model();
    const std::string sheet = grid.Tag;
    const int32_t formId = ParGetNum(sheet, "ts_form_id");

    // Grouping levels and their columns.
    std::vector<std::string> levelKeys;
    for (int level = 0; level < kMaxGroupLevels; ++level) {
        const std::string key = ParGet(sheet, "ts_group_id" + groupNum(level));
        const int32_t id = vbCLng(ccVal(key));
        if (id == 0) break;
        if (!m.HasColumn(key)) {
            const int n = m.AddColumn(key);
            m.Column(n).hidden = true;
            m.Column(n).caption = frElName(id, formId);
        }
        levelKeys.push_back(key);
    }

    m.ClearGrouping();
    m.RemoveAllRows();
    const bool ownOrder = order.empty() || order.front() == -1;
    std::vector<int32_t> rowIds;
    rowIds.reserve(ids.size());
    for (size_t r = 0; r < ids.size(); ++r) {
        if (ownOrder) {
            rowIds.push_back(ids[r]);
        } else if (r < order.size() && order[r] >= 0 && static_cast<size_t>(order[r]) < ids.size()) {
            rowIds.push_back(ids[static_cast<size_t>(order[r])]);
        }
    }
    m.SetDataRows(static_cast<int32_t>(rowIds.size()));
    m.ReserveIntCells(kGridIdCol, static_cast<int32_t>(rowIds.size()));
    m.ReserveIntCells(kGridFillCol, static_cast<int32_t>(rowIds.size()));

    for (size_t level = 0; level < levelKeys.size(); ++level)
        for (int k = 0; k < kMaxGroupCalcs; ++k) {
            const std::string field = ParGet(sheet, "ts_grcalc" + groupNum(static_cast<int64_t>(level)) + "f" + groupNum(k));
            if (vbCLng(ccVal(field)) <= 0) continue;
            const int col = m.ColumnNumber(field);
            if (col > 0) m.SetValueType(col, gtDouble);
        }

    std::vector<int> levelCols;
    for (const std::string& key : levelKeys) levelCols.push_back(m.ColumnNumber(key));
    for (size_t r = 0; r < rowIds.size(); ++r) {
        const auto row = static_cast<int32_t>(r);
        // The record id and the fill state, side by side, in one call.
        static_assert(kGridFillCol == kGridIdCol + 1);
        std::array<GridValue, 2> keys{GridValue{rowIds[r]}, GridValue{int32_t{kRowUnfilled}}};
        m.SetCells(row + 1, kGridIdCol, keys);
        if (levelKeys.empty()) continue;
        RecordRec record;
        neLoadAdRec(rowIds[r], record, false, false);
        for (int col : levelCols) grFillCell(grid, record, row + 1, col);
    }

    if (!levelKeys.empty()) {
        groupStyles(m, sheet);
        for (size_t level = 0; level < levelKeys.size(); ++level) {
            const std::string lv = groupNum(static_cast<int64_t>(level));
            GridGroupLevel& g = m.AddGroup(levelKeys[level]);
            const bool footer = ParGetNum(sheet, "ts_gr_no_footer" + lv) == 0;
            g.footer = footer;
            std::string expr = "' '";
            int n = 0;
            for (int k = 0; k < kMaxGroupCalcs; ++k) {
                const std::string field = ParGet(sheet, "ts_grcalc" + lv + "f" + groupNum(k));
                if (vbCLng(ccVal(field)) <= 0) continue;
                ++n;
                g.calcs.push_back({calcKind(ParGetNum(sheet, "ts_grcalc" + lv + "o" + groupNum(k))), field});
                expr += " & ' " + quoted(ParGet(sheet, "ts_grcalc" + lv + "t" + groupNum(k))) + "' & GroupCalc(" +
                        groupNum(n) + ")";
            }
            if (footer) {
                g.footerCaption = expr;
                g.calcLine = n > 0;
            } else {
                g.headerCaption = "GroupColCaption & ': ' & GroupingValue & ','&" + expr;
                g.calcLine = false;
            }
        }
        if (ParGetNum(sheet, "ts_collapse") == 1)
            m.CollapseAll();
        else
            m.ExpandAll();
        if (ParGetNum(grid.Tag, "col4_group_resized") != 1 && m.Cols() >= kGridFirstSheetCol) {
            m.Column(kGridFirstSheetCol).width +=
                kGroupIndentPx * TwipsPerPixelX * static_cast<int>(levelKeys.size());
            ParSet(grid.Tag, "col4_group_resized", "1");
        }
    }
    grUpdateHeaderVisibility(grid);
    if (refresh) grRefreshRows(grid, false);
}

void grFillRecords(Grid& grid, const std::vector<int32_t>& ids, bool refresh) {
    tsGroupRows(grid, ids, {-1}, refresh);
}

void grShowRecordRow(Grid& grid, int32_t recordId) {
    const int32_t number = grRowOfRecord(grid, recordId);
    if (number != 0) grid.SetRow(number);
}

void grRefillAllRows(Grid& grid) {
    GridStore& m = grid.Model();
    if (m.ColumnNumber("-100") == 0) return;  // never set up from a sheet: no rows to refill
    for (int32_t index = m.Search(0, "-100", gsNotZero); index >= 0;
         index = m.Search(index, "-100", gsNotZero)) {
        const int32_t number = m.RowNumberAt(index);
        if (m.CellText(number, kGridFillCol) == groupNum(kRowHiddenState)) {
            m.SetRowHidden(number, false);
            m.SetRowHeight(number, m.DefaultRowHeight());
        }
        m.SetCell(number, kGridFillCol, GridValue{int32_t{kRowUnfilled}});
    }
    grRefreshRows(grid, true);
}
