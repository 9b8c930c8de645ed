// Area layout and drawing, anchors and zone clipping (see repdrawarea.h).
#include "repdrawarea.h"

#include <QPrinter>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/partext.h"
#include "core/vbnum.h"
#include "repmodel.h"
#include "repprint.h"
#include "ui/drawsurface.h"
#include "ui/printer.h"
#include "ui/reptext.h"

namespace {

// Lays out a report area and draws its items, and fits positions to the zone records are printed
// in. DrawArea copies the area into the shared context, measures the items that may grow, resolves
// anchors against the grown sizes and hands the items to the DrawItem function. Anchors compare
// two copies: the designed one gives the gaps between items, the working one the current places.
// The context holds one area at a time, so DrawArea must not be entered again from an item's
// drawing. The zone functions act only while the run is drawing records.
int32_t daRound(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// These kinds take an entry of the value list, in item order; other kinds use up none.
bool isValueKind(int16_t kind) { return kind == kRepItemData || kind == kRepItemFormula || kind == kRepItemSpecial; }

// Items whose anchors are being resolved (cycle guard), per axis.
std::vector<char> resolvingX, resolvingY;

int32_t anchorOf(const ReportItem& item, const char* key) {
    return daRound(ccVal(ParGet(item.props, key)));
}

// Resolves one axis of item i; see repResolveAnchors.
int32_t resolveAxis(int32_t i, bool horizontal) {
    RepDrawContext& c = repDrawContext();
    auto& working = c.Working.items;
    auto& designed = c.Designed.items;
    auto& resolving = horizontal ? resolvingX : resolvingY;
    ReportItem& w = working[static_cast<size_t>(i)];
    const char* key = horizontal ? "alignx" : "aligny";
    const int32_t anchor = anchorOf(w, key);
    // An anchor of 0 means none, and also marks an item already resolved, as its key is cleared
    // below.
    if (anchor == 0) return horizontal ? w.x : w.y;
    const int32_t j = repItemIndex(c.Working, anchor).value_or(0);
    if (j == i || resolving[static_cast<size_t>(j)]) {
        // Anchored to itself or round a cycle: unanchored.
        ParSet(w.props, key, "");
        return horizontal ? w.x : w.y;
    }
    // Marked only while its own chain is followed, so two items may share an anchor without being
    // taken for a cycle.
    resolving[static_cast<size_t>(i)] = 1;
    const int32_t at = resolveAxis(j, horizontal);
    resolving[static_cast<size_t>(i)] = 0;
    const ReportItem& wj = working[static_cast<size_t>(j)];
    const ReportItem& oi = designed[static_cast<size_t>(i)];
    const ReportItem& oj = designed[static_cast<size_t>(j)];
    ReportItem& wi = working[static_cast<size_t>(i)];
    // Clearing the key makes the position final. A later visit returns it as it is instead of
    // working it out again.
    ParSet(wi.props, key, "");
    if (horizontal) {
        // Keeps the designed gap behind the anchor's grown edge. If the anchor was designed at 100
        // with width 300 and this item at 500, the gap is 100; once the anchor has grown to 450,
        // the item moves to 100 + 450 + 100 = 650.
        wi.x = at + wj.width + (oi.x - oj.x - oj.width);
        return wi.x;
    }
    wi.y = at + wj.height + (oi.y - oj.y - oj.height);
    return wi.y;
}

// Clears the drawing flag of the run for the growth measuring.
class RecordsOff {
public:
    // With the flag off, repClipToZone and repClampToZone leave positions alone, so sizes are not
    // cut to the zone during measuring. The destructor puts the old value back on every way out.
    RecordsOff() : saved_(repPrintRun().DrawingRecords) { repPrintRun().DrawingRecords = false; }
    ~RecordsOff() { repPrintRun().DrawingRecords = saved_; }
    RecordsOff(const RecordsOff&) = delete;
    RecordsOff& operator=(const RecordsOff&) = delete;

private:
    bool saved_;
};

ItemSize drawOne(DrawSurface& surface, ReportArea& area, int32_t index, int32_t x, int32_t y, int32_t w, int32_t h,
                 const std::string& value, bool design, bool measure) {
    const RepItemDrawer& drawer = repDrawContext().DrawItem;
    // Without a drawing function the item simply keeps the size it was given.
    if (!drawer) return ItemSize{w, h};
    return drawer(surface, area, index, x, y, w, h, value, design, measure);
}

}  // namespace

RepDrawContext& repDrawContext() {
    static RepDrawContext context;
    return context;
}

// Ordinals count from 1, and 0 means the item has no value. For a figure, a data item, a text and
// a formula they are 0, 1, 0, 2, so index 3 reads values[1]. Anything out of range gives an empty
// string.
std::string repValueListEntry(const std::vector<std::string>& values, const std::vector<int32_t>& ordinals,
                              int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= ordinals.size()) return {};
    const int32_t n = ordinals[static_cast<size_t>(index)];
    if (n <= 0 || static_cast<size_t>(n) > values.size()) return {};
    return values[static_cast<size_t>(n - 1)];
}

// Changes the working copy as well as x and y, so DrawArea must have filled it. With axis "x" the
// caller's y stays untouched, and with "y" its x; any other text resolves both.
void repResolveAnchors(int32_t index, const std::string& axis, int32_t& x, int32_t& y) {
    RepDrawContext& c = repDrawContext();
    if (index < 0 || static_cast<size_t>(index) >= c.Working.items.size()) return;
    const size_t n = c.Working.items.size();
    resolvingX.assign(n, 0);
    resolvingY.assign(n, 0);
    if (axis != "y") x = resolveAxis(index, true);
    if (axis == "x") return;
    y = resolveAxis(index, false);
}

std::pair<int32_t, int32_t> DrawArea(DrawSurface& surface, ReportArea& area, double x0, double y0,
                                     const std::vector<std::string>& values, bool design, bool measure,
                                     int32_t bandMode) {
    RepDrawContext& c = repDrawContext();
    // A nested call would replace the working and designed copies while the outer one still reads
    // them.
    assert(!c.Busy && "DrawArea calls never nest");
    struct BusyFlag {
        bool& f;
        explicit BusyFlag(bool& flag) : f(flag) { f = true; }
        ~BusyFlag() { f = false; }
    } busy(c.Busy);

    const PrintState& print = repPrintState();
    RepPrintRun& run = repPrintRun();
    const auto count = static_cast<size_t>(std::max<int16_t>(area.itemCount, 0));

    // 1. The value items numbered 1, 2, ... (every item of the area).
    c.Ordinals.assign(count, 0);
    if (!design) {
        int32_t next = 0;
        for (size_t i = 0; i < count && i < area.items.size(); ++i)
            if (isValueKind(area.items[i].kind)) c.Ordinals[i] = ++next;
    }
    // 2. A short item list draws nothing.
    if (area.items.size() < count) return {0, 0};
    // 3. No negative positions, in the caller's area too.
    for (size_t i = 0; i < count; ++i) {
        area.items[i].x = std::max(area.items[i].x, 0);
        area.items[i].y = std::max(area.items[i].y, 0);
    }
    // 4. The working and the designed copies.
    c.Working = area;
    // Keeps the original sizes, positions and props; the working copy loses its anchor keys and
    // changes size as the layout proceeds.
    c.Designed = area;
    // 6. Metrics: the surface's own; the printer's for the printer ones
    //    when a printer is there and this is not the editor.
    c.SurfaceTppX = surface.TwipsPerPixelX();
    c.SurfaceTppY = surface.TwipsPerPixelY();
    c.PrinterTppX = c.SurfaceTppX;
    c.PrinterTppY = c.SurfaceTppY;
    if (!design && run.PrinterAvailable) {
        if (surface.IsPrinter()) {
            c.PrinterTppX = c.SurfaceTppX;
            c.PrinterTppY = c.SurfaceTppY;
        } else {
            const int dpi = prnCurrentPrinter().resolution();
            // A twip is 1/1440 inch, so a 600 dpi printer has 2.4 twips per pixel.
            if (dpi > 0) c.PrinterTppX = c.PrinterTppY = 1440.0 / dpi;
        }
    }

    // 7. Growth of the variable-size items.
    if (!design) {
        RecordsOff off;
        // Must finish before anchors are resolved, as an anchored item is placed by its anchor's
        // grown size.
        for (size_t i = 0; i < count; ++i) {
            const std::string& props = c.Designed.items[i].props;
            const bool varx = ParGet(props, "varx") == "1", vary = ParGet(props, "vary") == "1";
            if (!varx && !vary) continue;
            ReportItem& w = c.Working.items[i];
            const ItemSize size = drawOne(surface, c.Working, static_cast<int32_t>(i), w.x, w.y, w.width, w.height,
                                          repValueListEntry(values, c.Ordinals, static_cast<int32_t>(i)), design,
                                          true);
            ReportItem& grown = c.Working.items[i];
            // The margins are added to the measured size: 1200 with margins of 60 and 60 becomes
            // 1320. An axis not marked as variable keeps its designed size.
            if (varx)
                grown.width = daRound(size.width + ccVal(ParGet(props, "margin0")) + ccVal(ParGet(props, "margin1")));
            if (vary)
                grown.height =
                    daRound(size.height + ccVal(ParGet(props, "margin2")) + ccVal(ParGet(props, "margin3")));
        }
    }

    // 8. Band lines and the bands drawn.
    const double line0 = ccVal(ParGet(print.PrintReport.props, "group_line0"));
    const double line1 = ccVal(ParGet(print.PrintReport.props, "group_line1"));
    const bool topBand = bandMode == 6 || bandMode == 2;
    const bool bottomBand = bandMode == 6 || bandMode == 4;
    // 9. Whether any item lies above the first line.
    bool hasTop = false;
    for (size_t i = 0; i < count; ++i) hasTop = hasTop || c.Working.items[i].y < line0;
    const bool recordArea = area.id == print.PrintReport.areaIds[kRepSlotRecord];

    int32_t right = 0, bottom = 0;
    for (size_t i = 0; i < count; ++i) {
        const auto index = static_cast<int32_t>(i);
        const double visitY = c.Working.items[i].y;
        // Mode 0 keeps all bands; other modes drop the outer bands they do not name. With lines at
        // 1000 and 3000, mode 2 keeps items at 500 and 2000 and skips one at 3500.
        if (bandMode != 0 && ((visitY < line0 && !topBand) || (visitY > line1 && !bottomBand))) continue;
        // When groups are shown, the record area's items between the two lines are left out of
        // this pass.
        if (!design && recordArea && c.ShowGroups && line0 <= visitY && visitY <= line1) continue;
        int32_t x = c.Working.items[i].x, yi = c.Working.items[i].y;
        repResolveAnchors(index, "", x, yi);
        double y = yi;
        // Closes the empty space above the first line when nothing is drawn there: with the line
        // at 1000, an item at 1200 goes to 200.
        if ((!hasTop && !design) || (bandMode != 0 && !topBand)) y -= line0;
        // Takes out the height of the middle band: with lines at 1000 and 3000, an item at 3500
        // moves up by 2000.
        if (!design && c.ShowGroups && c.Working.items[i].y > line1) y -= (line1 - line0);
        const ReportItem& w = c.Working.items[i];
        // The extent is taken before the continuation shift, so it covers the whole area and not
        // just the part on this page. Skipped items do not count.
        right = std::max(right, x + w.width);
        bottom = std::max(bottom, daRound(y) + w.height);
        // Each continuation moves the content up by the zone height less 300: with a height of
        // 9000, continuation 2 moves it up by 17400. The same 300 appears in repClipToZone and
        // repClampToZone, so the three must change together.
        if (run.DrawingRecords) y -= (run.ZoneHeight - 300) * print.ContinuationNumber;
        int32_t sx = 0, sy = 0;
        const std::string& props = c.Designed.items[i].props;
        // A fixed position ignores x0, y0 and all the shifts above, though the item's normal place
        // has already counted towards the extent.
        if (!design && ParGetNum(props, "absolutepos") == 1) {
            sx = daRound(ccVal(ParGet(props, "absoluteposx")));
            sy = daRound(ccVal(ParGet(props, "absoluteposy")));
        } else {
            sx = daRound(x0 + x);
            sy = daRound(y0 + y);
        }
        if (!measure)
            drawOne(surface, area, index, sx, sy, w.width, w.height,
                    design ? std::string{} : repValueListEntry(values, c.Ordinals, index), design, false);
    }
    return {right, bottom};
}

// y0 and h0 are the item's full position and height. y and h may have been changed even when the
// answer is false, and a call with reset restores them.
bool repClipToZone(double& y, double& h, double y0, double h0, bool reset) {
    if (reset) {
        y = y0;
        h = h0;
        return true;
    }
    const RepPrintRun& run = repPrintRun();
    if (!run.DrawingRecords) return true;
    const double zoneBottom = repPrintState().ZoneBottom;
    if (y < run.ZoneTop) {
        // Only the part below the zone top remains: y 800 and h0 600 with the top at 1000 give y
        // 1000 and h 400.
        h = y + h0 - run.ZoneTop;
        y = run.ZoneTop;
    }
    if (h < 0) h = 0;
    if (y + h > zoneBottom) h = zoneBottom - y;
    // An item wholly below the zone has nothing left either.
    if (h < 0) h = 0;
    // An item designed with height 0 has lost nothing by clipping and may still be drawn.
    if (h == 0 && h0 != 0) return false;
    // On a continuation page, whatever ends within the first 300 twips is not drawn: with the top
    // at 1000, an item ending at 1250 is dropped.
    if (repPrintState().ContinuationNumber > 0 && y + h < run.ZoneTop + 300) return false;
    return true;
}

// Moves a position of a split record into the zone. With the top at 1000 and a height of 9000, 900
// becomes 1000 on the first page, 1200 becomes 1300 on a continuation and 12000 becomes 10000 on
// either.
double repClampToZone(double y) {
    const RepPrintRun& run = repPrintRun();
    if (!run.DrawingRecords || !run.RecordSplit) return y;
    const double incoming = y;
    if (repPrintState().ContinuationNumber == 0) {
        if (y <= run.ZoneTop) y = run.ZoneTop;
    } else if (y <= run.ZoneTop + 300) {
        y = run.ZoneTop + 300;
    }
    // Tests the position as it came in, so the lower limit set above cannot trigger the upper one.
    if (incoming > run.ZoneTop + run.ZoneHeight) y = run.ZoneTop + run.ZoneHeight;
    return y;
}
