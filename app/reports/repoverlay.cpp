// Design overlays of report items (see repoverlay.h).
#include "repoverlay.h"

#include <algorithm>
#include <cmath>

#include "core/numtext.h"
#include "core/partext.h"
#include "core/vbnum.h"
#include "persist/headhooks.h"
#include "repdrawarea.h"
#include "repdrawitem.h"
#include "repfigure.h"
#include "repmodel.h"
#include "ui/drawsurface.h"
#include "ui/reptext.h"

namespace {

// Packs a colour with red in the lowest byte, then green, then blue. Parts are rounded first
// because callers pass fractions such as 0.9 * 255. ovRgb(150, 150, 150) is 150 + 38400 + 9830400
// = 9868950. Parts must lie within 0 to 255, or they spill into the next one.
int32_t ovRgb(double r, double g, double b) {
    const auto c = [](double v) { return static_cast<int32_t>(std::nearbyint(v)); };
    return c(r) + 256 * c(g) + 65536 * c(b);
}

void standardFont(DrawSurface& surface) {
    // The hook may be unset; the surface then keeps the font it has.
    const auto& font = headHooks().defaultFont;
    if (font) surface.SetFont(font());
}

}  // namespace

void repDrawImageSymbol(DrawSurface& surface, double x, double y, double w, double h) {
    // With repInEditorPaint set both values are 200, which makes the symbol pale and nearly grey;
    // otherwise 100 and 255 give distinct colours, the circle being (100, 100, 255).
    const double a = repInEditorPaint ? 200 : 100, b = repInEditorPaint ? 200 : 255;
    surface.Line(x + w / 3, y + h / 4, x + w / 1.5, y + h / 1.5, ovRgb(0.9 * b, 0.9 * a, 0.9 * a),
                 DrawSurface::LineKind::FilledBox);
    surface.Line(x + w / 5, y + h / 3, x + w / 2, y + h / 1.1, ovRgb(0.8 * b, 0.8 * b, 0.7 * a),
                 DrawSurface::LineKind::FilledBox);
    surface.FillStyle = 0;
    surface.FillColor = ovRgb(a, a, b);
    // The last argument divides by w, so an item without width gets no circle.
    if (w != 0) surface.Circle(x + w / 1.5, y + h / 1.4, w / 4, ovRgb(a, a, b), h / w);
    // FillStyle is left at 1 and not put back to its earlier value, so a caller relying on another
    // style must set it again.
    surface.FillStyle = 1;
}

void repDrawImageFieldName(DrawSurface& surface, double x, double y, double w, double h, const std::string& name) {
    standardFont(surface);
    const double tx = repScreenTwipsPerPixel();
    // Centres the name: a width of 1000 and a text of 400 leave 300 on each side. A name wider
    // than the item gives a negative share and sticks out equally on both sides.
    const double left = x + (w - surface.TextWidth(name)) / 2;
    const double top = y + (h - surface.TextHeight(name)) / 2;
    // A light copy one pixel to the right and down serves as a shadow. It must be drawn first so
    // that the name itself lies over it.
    repDrawText(surface, left + tx, top + tx, name, "", ovRgb(200, 200, 200), 0);
    repDrawText(surface, left, top, name, "", repInEditorPaint ? ovRgb(150, 150, 150) : 0, 0);
}

// x, y, w and h are the item's rectangle on the canvas, while the positions stored in the area's
// items are unscrolled. That is why an anchor's vertical position has ViewTop taken off before it
// is compared or drawn.
void repDrawDesignOverlays(DrawSurface& surface, const ReportArea& area, int32_t index, double x, double y,
                           double w, double h) {
    if (index < 0 || static_cast<size_t>(index) >= area.items.size()) return;
    const ReportItem& item = area.items[static_cast<size_t>(index)];
    const std::string& props = item.props;
    const RepDrawContext& context = repDrawContext();
    const double tx = repScreenTwipsPerPixel(), ty = tx;
    standardFont(surface);
    if (ParGet(props, "varx") == "1") repDrawText(surface, x + w, y, "*w*", "comm", -1, 0);
    if (ParGet(props, "vary") == "1") repDrawText(surface, x, y + h, "*h*", "comm", -1, 0);
    surface.DrawWidth = 1;
    const int32_t connector = repInEditorPaint ? ovRgb(150, 150, 150) : ovRgb(200, 0, 0);
    // Turns the id text stored under alignx or aligny into the anchor item. An id that no item in
    // use carries falls back to the item at position 0, so callers must first make sure that the
    // area has items.
    const auto anchorOf = [&area](const std::string& key) -> const ReportItem& {
        const int32_t id = static_cast<int32_t>(vbVal(key));
        return area.items[static_cast<size_t>(repItemIndex(area, id).value_or(0))];
    };

    const std::string alignx = ParGet(props, "alignx");
    if (!alignx.empty() && !area.items.empty()) {
        const ReportItem& a = anchorOf(alignx);
        const double ax = a.x + a.width;
        // The anchor's middle is rounded down to a whole pixel: at 15 twips per pixel, 307.5
        // becomes 300. The small tick across the connector's end then reaches two pixels to either
        // side.
        const double ym = std::floor((a.y + a.height / 2.0 - context.ViewTop) / ty) * ty;
        surface.Line(ax, ym + 2 * ty, ax, ym - 2 * ty, connector);
        // Both bottoms in canvas coordinates, so a scrolled canvas keeps
        // level connectors straight.
        if (a.y + a.height - context.ViewTop != y + h) {
            // When the bottoms differ, the connector slants from the anchor to a point 150 twips
            // left of the item and runs level from there, so the arrow head still meets the left
            // edge straight on.
            surface.Line(x - 150, y + h / 2, ax, ym, connector);
            surface.Line(x - 150, y + h / 2, x, y + h / 2, connector);
        } else {
            surface.Line(ax, y + h / 2, x, y + h / 2, connector);
        }
        repDrawArrowHead(surface, x, y + h / 2, 140, 180, connector);
    }
    const std::string aligny = ParGet(props, "aligny");
    if (!aligny.empty() && !area.items.empty()) {
        const ReportItem& a = anchorOf(aligny);
        const double ay = a.y + a.height - context.ViewTop;
        const double xm = std::floor((a.x + a.width / 2.0) / tx) * tx;
        surface.Line(xm + 2 * tx, ay, xm - 2 * tx, ay, connector);
        // Equal right edges need no bend. An anchor at 100 with width 1000 and an item at 600 with
        // width 500 both end at 1100, and one line runs from 600 to 850, the two middles.
        // Otherwise the line bends 150 twips above the item.
        if (a.x + a.width == x + w) {
            surface.Line(xm, ay, x + w / 2, y, connector);
        } else {
            surface.Line(x + w / 2, y - 150, xm, ay, connector);
            surface.Line(x + w / 2, y, x + w / 2, y - 150, connector);
        }
        repDrawArrowHead(surface, x + w / 2, y, 140, 270, connector);
    }
    if (ParGet(props, "absolutepos") == "1")
        repDrawText(surface, x, y + h,
                    "ABS POS: " + glTwipsToText(ccVal(ParGet(props, "absoluteposx")), false) + ", " +
                        glTwipsToText(ccVal(ParGet(props, "absoluteposy")), true),
                    "comm", -1, 0);
    if (!repInEditorPaint) {
        int32_t colour = 0;
        switch (item.kind) {
        case kRepItemText: colour = ovRgb(150, 150, 150); break;
        case kRepItemData:
        case kRepItemFormula: colour = ovRgb(0, 0, 255); break;
        case kRepItemSpecial: colour = ovRgb(255, 0, 0); break;
        default: colour = 0; break;
        }
        // Corner marks are five pixels long but shrink with small items so that opposite marks do
        // not meet: at 15 twips per pixel a width of 1000 gives 75, a width of 90 gives 30.
        const double cw = std::min(w / 3, 5 * tx), ch = std::min(h / 5, 5 * ty);
        const double r = x + w, b = y + h;
        surface.Line(x, y, x + cw, y, colour);
        surface.Line(x, y, x, y + ch, colour);
        surface.Line(r, y, r - cw, y, colour);
        surface.Line(r, y, r, y + ch, colour);
        surface.Line(x, b, x + cw, b, colour);
        surface.Line(x, b, x, b - ch, colour);
        surface.Line(r, b, r - cw, b, colour);
        surface.Line(r, b, r, b - ch, colour);
    }
    // Flags are matched to items by position, and the list may be shorter than the items; an item
    // without a flag counts as not selected.
    if (static_cast<size_t>(index) < context.MultiSelFlags.size() && context.MultiSelFlags[static_cast<size_t>(index)])
        surface.Line(x, y, x + w, y + h, ovRgb(255, 0, 0), DrawSurface::LineKind::Box);
}
