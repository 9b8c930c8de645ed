// Table items (see reptable.h).
#include "reptable.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "core/numtext.h"
#include "core/partext.h"
#include "core/vbnum.h"
#include "persist/lookups.h"
#include "records/formlookups.h"
#include "repdatakind.h"
#include "repprint.h"
#include "sheets/tablesheet.h"
#include "ui/drawsurface.h"
#include "ui/reptext.h"

namespace {

// Column id of the running row number: titled "N", filled with 1, 2, 3 and so on, and not looked
// up in the value text.
constexpr int32_t kRowNumberColumn = -3;
// Colour tags at the end of a cell's text, each followed by a number. The background tag has to
// come first: the cell loop cuts at kForeTag before it looks for kBackTag, so a background behind
// the foreground tag would be cut off with it.
const std::string kBackTag = ">COLA>";
const std::string kForeTag = ">COLB>";

int32_t tbNumber(const std::string& props, const std::string& key) {
    return static_cast<int32_t>(ccVal(ParGet(props, key)));
}

// Splits at character 8 and keeps empty pieces, because the cells are found by position. An empty
// text gives one empty field.
std::vector<std::string> tbSplit(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find('\x08', start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

}  // namespace

// Runs two passes over the same rows: pass 0 measures the row heights and gathers the cell
// backgrounds, pass 1 paints with them. The returned size comes from pass 0, so it is the same
// with and without skip.
ItemSize repDrawTableItem(DrawSurface& surface, const ReportArea& area, int32_t index, int32_t x, int32_t y,
                          int32_t width, const std::string& value, bool design, bool skip, double gridPixel) {
    const ReportItem& item = area.items[static_cast<size_t>(index)];
    const std::string& props = item.props;
    const RepDrawContext& context = repDrawContext();
    const double p = context.PrinterTppX, pDown = context.PrinterTppY;
    const int32_t gridWidth = static_cast<int16_t>(ccVal(ParGet(props, "ts_grid")));
    const double g = gridWidth * gridPixel;

    // 1. Columns and the scale that fits them into the item.
    const auto columns = static_cast<int32_t>(std::max(0.0, vbVal(ParGet(props, "ts_col_n"))));
    std::vector<int32_t> ids(static_cast<size_t>(columns));
    std::vector<double> widths(static_cast<size_t>(columns));
    double total = 0;
    for (int32_t c = 0; c < columns; ++c) {
        ids[static_cast<size_t>(c)] = tbNumber(props, "ts_col_id" + std::to_string(c));
        // Widths are keyed by column id, not by position, as are the column's colours, font and
        // alignment.
        widths[static_cast<size_t>(c)] = ccVal(ParGet(props, "ts_col_width" + std::to_string(ids[static_cast<size_t>(c)])));
        total += widths[static_cast<size_t>(c)] + g;
    }
    // With no grid, columns of 4000 and 6000 in an item 9000 wide get scale 0.9, so 3600 and 5400.
    // With varx "1", or nothing to divide by, the widths stay as they are.
    const double scale = ParGet(props, "varx") != "1" && total != 0 ? width / total : 1.0;

    // 2. Every cell wraps at its own width, in its own font (a copy of the
    //    item's keys; the item itself is left as it is).
    std::string cellProps = props;
    ParSet(cellProps, "varx", "0");

    // 3. The rows of the value text.
    std::vector<std::string> fields;
    // Position of the "table_data" field. The search starts at 1, so 0 means not found and leaves
    // the table without rows.
    size_t t = 0;
    int32_t n = 0;
    if (!value.empty()) {
        fields = tbSplit(value);
        for (size_t i = 1; i < fields.size(); ++i)
            if (fields[i] == "table_data") {
                t = i;
                break;
            }
        if (t > 0 && t + 1 < fields.size()) n = std::max(0, static_cast<int32_t>(ccVal(fields[t + 1])));
    }
    // Design mode shows one sample row, whatever the value holds.
    if (design) n = 1;
    // 4. A table without rows may take no room at all.
    if (n == 0 && ParGetNum(props, "ts_header_hide") == 1) return {};

    // Row -1 is the header row; the data rows are 0 to n - 1.
    const int32_t firstRow = ParGet(props, "ts_header") == "1" ? -1 : 0;
    std::vector<double> heights(static_cast<size_t>(n) + 2, 0.0);  // rows -1 .. n
    // Shifts the index by one so that the header's -1 lands in slot 0.
    const auto h = [&heights](int32_t r) -> double& { return heights[static_cast<size_t>(r + 1)]; };
    std::map<std::string, std::string> cellBacks;  // "<row>A<column>" -> colour
    const int16_t relatedIndex = repRelatedFormIndex(props, area.formId);
    const FormRec* related =
        relatedIndex >= 0 && static_cast<size_t>(relatedIndex) < FormsTable.size() ? &FormsTable[static_cast<size_t>(relatedIndex)] : nullptr;
    const int32_t relatedId = related ? related->id : 0;
    const RepPrintRun& run = repPrintRun();
    const int32_t itemColour = tbNumber(props, "col");
    const auto talign = static_cast<int16_t>(ccVal(ParGet(props, "talign")));

    ItemSize size;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 && skip) break;
        // 6. Cell backgrounds and the grid.
        if (pass == 1 && firstRow <= n - 1) {
            const double w = gridWidth * (surface.IsPrinter() ? p : 1.0);
            // rowY is where a row's text area starts, one grid width below its cell's top edge.
            // With y 1000, g 20 and a row height of 300, the first cell spans 1000 to 1320 and the
            // next starts at 1320.
            double rowY = y + g;
            for (int32_t r = firstRow; r <= n - 1; ++r) {
                const double full = h(r) + g;
                surface.DrawWidth = static_cast<int>(glClamp(w, 1, 100));
                double cellX = x;
                const double cellTop = rowY - g;
                for (int32_t c = 0; c < columns; ++c) {
                    const int32_t id = ids[static_cast<size_t>(c)];
                    int32_t back = 0;
                    if (r == -1) {
                        back = tbNumber(props, "ts_header_colb");
                    } else {
                        const auto found = cellBacks.find(std::to_string(r) + "A" + std::to_string(c));
                        back = found != cellBacks.end() ? static_cast<int32_t>(ccVal(found->second))
                                                        : tbNumber(props, "ts_col_colb" + std::to_string(id));
                    }
                    const double cw = scale * widths[static_cast<size_t>(c)] + g;
                    double top = 0, visible = 0;
                    // This call supplies the top that inZone tests; the second call, in the
                    // condition below, decides whether the cell shows and sets top and visible for
                    // the drawing.
                    repClipToZone(top, visible, cellTop, full, true);
                    // The zone's bottom limits cells only while records are
                    // drawn; headers and footers keep theirs.
                    const bool inZone = !run.DrawingRecords || top < run.ZoneTop + run.ZoneHeight - 300;
                    if (cellTop + full >= 0 && repClipToZone(top, visible, cellTop, full, false) && inZone) {
                        // The fill goes before the frame, which it would otherwise paint over.
                        surface.Line(cellX, top, cellX + cw, top + visible, back, DrawSurface::LineKind::FilledBox);
                        if (w != 0)
                            surface.Line(cellX, top, cellX + cw, top + visible, tbNumber(props, "ts_grid_col"),
                                         DrawSurface::LineKind::Box);
                    }
                    cellX += cw;
                }
                surface.DrawWidth = 1;
                rowY += full;
            }
        }
        // 7. The cell texts.
        double rowY = y + g;
        double cellX = x + g;
        bool laidOut = false;
        for (int32_t r = firstRow; r <= n - 1; ++r) {
            if (pass == 0) h(r) = 0;
            cellX = x + g;
            laidOut = true;
            for (int32_t c = 0; c < columns; ++c) {
                const int32_t id = ids[static_cast<size_t>(c)];
                const double cw = scale * widths[static_cast<size_t>(c)];
                std::string text;
                if (r == -1) {
                    text = id == kRowNumberColumn ? std::string("N") : tsColTitle(props, relatedId, id, true);
                } else if (id == kRowNumberColumn) {
                    text = std::to_string(r + 1);
                } else if (design) {
                    text = related ? frGetEl(id, *related).name : std::string();
                } else {
                    // Cells are stored column by column from t + 4, with n + 1 entries per column.
                    // With t 5, n 3, column 2 and row 1 the index is 5 + 4 + 2 * 4 + 1 = 18. A
                    // value that ends early gives empty cells.
                    const size_t at = t + 4 + static_cast<size_t>(c) * static_cast<size_t>(n + 1) + static_cast<size_t>(r);
                    text = at < fields.size() ? fields[at] : std::string();
                }
                int32_t colour = r == -1 ? tbNumber(props, "ts_header_colf") : tbNumber(props, "ts_col_colf" + std::to_string(id));
                // Set again for each cell in both passes, so that a text is drawn in the font it
                // was measured in.
                ParSet(cellProps, "font", r == -1 ? ParGet(props, "ts_header_font") : ParGet(props, "ts_col_font" + std::to_string(id)));
                // Replaces the title as well as the cells, and comes before the tag search, so
                // such a cell loses its own colours too.
                if (id > 0 && !neFormHasElement(relatedId, id)) text = "?";
                if (const size_t q = text.find(kForeTag); q != std::string::npos) {
                    if (pass == 1) colour = static_cast<int32_t>(ccVal(text.substr(q + kForeTag.size())));
                    text.resize(q);
                }
                if (const size_t q = text.find(kBackTag); q != std::string::npos) {
                    // Stored while measuring, because pass 1 paints the backgrounds before it
                    // reaches the texts.
                    if (pass == 0) cellBacks[std::to_string(r) + "A" + std::to_string(c)] = text.substr(q + kBackTag.size());
                    text.resize(q);
                }
                if (pass == 0) {
                    const auto used = repDrawWrappedText(surface, cellProps, cellX, rowY, cw - 4 * p, 10000, text, talign,
                                                         itemColour, true);
                    // A text 240 high with pDown 15 and no margins needs 300. Drawing starts 2 *
                    // pDown down, which leaves the same space below.
                    const double rowHeight = used.second + 4 * pDown + ccVal(ParGet(props, "margin2")) +
                                             ccVal(ParGet(props, "margin3"));
                    // The tallest cell sets the height of its row.
                    h(r) = std::max(h(r), rowHeight);
                } else {
                    const auto align = static_cast<int16_t>(ccVal(ParGet(props, "ts_col_align" + std::to_string(id))));
                    repDrawWrappedText(surface, cellProps, cellX + 2 * p, rowY + 2 * pDown, cw, 10000, text, align, colour,
                                       false);
                }
                cellX += cw + g;
            }
            // In pass 1 this is the height kept from pass 0, so texts and backgrounds step down
            // alike.
            rowY += h(r) + g;
        }
        // 8. The measured size.
        if (pass == 0) {
            // Takes off the leading grid width but keeps the one after each column: 3600 and 5400
            // with g 20 give 9040.
            size.width = laidOut ? static_cast<int32_t>(std::lround(cellX - x - g)) : 0;
            size.height = laidOut ? static_cast<int32_t>(std::lround(rowY - y - g)) : 0;
        }
    }
    return size;
}
