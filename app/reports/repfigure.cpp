// Figures, fitted pictures and arrow heads of report items (see
// repfigure.h).
#include "repfigure.h"

#include <algorithm>
#include <cmath>

#include "core/partext.h"
#include "core/vbnum.h"
#include "forms/values.h"
#include "ui/reptext.h"

namespace {

constexpr double kFigPi = 3.1415926;
constexpr double kArrowPi = 3.1415;
constexpr int32_t kWhite = 0xFFFFFF;

// Nearest whole number, an exact half to the even neighbour.
double figRound(double v) { return std::nearbyint(v); }

double keyNum(const std::string& props, const char* key) { return vbVal(ParGet(props, key)); }

}  // namespace

// The angle runs from straight down through right, up and left, because sine drives x, cosine
// drives y and y grows downward. Each axis is scaled by its own half side, so a box that isn't
// square stretches the figure. Four vertices at rotation 0 in a 100 x 100 pixel box at (0, 0) give
// (50, 100), (100, 50), (50, 0) and (0, 50), a diamond.
QPolygonF repFigurePoints(int kind, double vertices, double starTenths, double rotation, double px,
                          double py, double pw, double ph) {
    const bool star = kind == kRepFigStar;
    int n = static_cast<int>(figRound(vertices));
    // A star alternates inner and outer points, so five corners need ten points. The limit below
    // counts points, so 16 corners (32 points) is the largest star that fits whole.
    if (star) n *= 2;
    // A count of zero or less ends as 0: the loop never runs, nothing is divided by n, and the
    // polygon comes back empty.
    n = std::clamp(n, 0, kRepFigMaxPoints);
    const double rot = rotation * kFigPi / 180;
    const double s = starTenths / 10;
    QPolygonF points;
    for (int k = 0; k < n; ++k) {
        // Point 0 of a star is an inner one. With starTenths 5 it lies halfway between the centre
        // and the box edge.
        const double f = star && k % 2 == 0 ? s : 1.0;
        const double a = rot + 2 * kFigPi * k / n;
        points << QPointF(figRound(px + pw / 2 + f * std::sin(a) * pw / 2),
                          figRound(py + ph / 2 + f * std::cos(a) * ph / 2));
    }
    return points;
}

void repDrawFigure(DrawSurface& surface, int32_t x, int32_t y, int32_t width, int32_t height,
                   const std::string& props) {
    const int kind = static_cast<int>(keyNum(props, "fig_i"));
    auto fill = static_cast<int32_t>(keyNum(props, "bkcol"));
    auto border = static_cast<int32_t>(keyNum(props, "bordercol"));
    if (repInEditorPaint) {
        // The areas around the one in edit are drawn grey.
        border = 150 + 150 * 256 + 150 * 65536;
        // A fill of 0 or less must stay as it is, since it means no fill further down; white stays
        // white too.
        if (fill > 0 && fill != kWhite) fill = 230 + 230 * 256 + 230 * 65536;
    }
    int lineWidth = static_cast<int>(figRound(ccVal(ParGet(props, "linew"))));
    const double tx = surface.TwipsPerPixelX(), ty = surface.TwipsPerPixelY();
    if (surface.IsPrinter()) lineWidth = static_cast<int>(figRound(ccVal(ParGet(props, "linew")) * tx));

    // A line needs neither the pixel box nor the white point, so it returns before both and leaves
    // PageTouched alone.
    if (kind == kRepFigLine) {
        if (lineWidth != 0) surface.DrawWidth = lineWidth;
        const double r = x + width, b = y + height;
        // 0 and 1 are the two diagonals, 2 the top edge and 3 the left edge of the box; other
        // values draw nothing.
        switch (static_cast<int>(keyNum(props, "fig_line_pos"))) {
        case 0: surface.Line(x, y, r, b, border); break;
        case 1: surface.Line(r, y, x, b, border); break;
        case 2: surface.Line(r, y, x, y, border); break;
        case 3: surface.Line(x, y, x, b, border); break;
        default: break;
        }
        surface.DrawWidth = 1;
        return;
    }

    // Corners are rounded rather than sizes, so boxes that meet in twips also meet in pixels. At
    // 15 twips per pixel, x 100 and width 100 run from pixel 7 to 13, that is from 105 to 195
    // twips.
    const double px = x / tx, py = y / ty, pw = width / tx, ph = height / ty;
    // The region's corners rounded to device pixels, handed over in twips.
    const QRectF box(QPointF(figRound(px) * tx, figRound(py) * ty),
                     QPointF(figRound(px + pw) * tx, figRound(py + ph) * ty));
    QPolygonF polygon;
    if (kind == kRepFigPolygon || kind == kRepFigStar) {
        for (const QPointF& p : repFigurePoints(kind, keyNum(props, "fig_vertex"), keyNum(props, "fig_star"),
                                                keyNum(props, "fig_rot"), px, py, pw, ph))
            polygon << QPointF(p.x() * tx, p.y() * ty);
    }

    RepPrintRun& run = repPrintRun();
    if (!run.PageTouched) {
        // A white point under the figure opens the page before the first
        // region is drawn.
        surface.PSet(x + width / 2.0, y + height / 2.0, kWhite);
        run.PageTouched = true;
    }
    const bool regionKind = kind == kRepFigEllipse || kind == kRepFigRectangle || kind == kRepFigPolygon ||
                            kind == kRepFigStar;
    if (!regionKind) return;
    // The fill goes first so that it cannot cover the frame.
    if (fill > 0) {
        if (kind == kRepFigEllipse) surface.FillEllipse(box, fill);
        else if (kind == kRepFigRectangle) surface.FillRectangle(box, fill);
        else surface.FillPolygon(polygon, fill);
    }
    if (lineWidth > 0) {
        if (kind == kRepFigEllipse) surface.FrameEllipse(box, border, lineWidth, lineWidth);
        else if (kind == kRepFigRectangle) surface.FrameRectangle(box, border, lineWidth, lineWidth);
        else surface.FramePolygon(polygon, border, lineWidth, lineWidth);
    }
}

void repStretchPicture(DrawSurface& surface, double dx, double dy, double dw, double dh, const QImage& source,
                       int sx, int sy, int sw, int sh) {
    if (source.isNull() || sw <= 0 || sh <= 0) return;
    const double tx = surface.TwipsPerPixelX(), ty = surface.TwipsPerPixelY();
    const QImage part = sx == 0 && sy == 0 && sw == source.width() && sh == source.height()
                            ? source
                            : source.copy(sx, sy, sw, sh);
    surface.DrawPicture(part, QRectF(dx * tx, dy * ty, dw * tx, dh * ty));
}

void repDrawPictureFitted(DrawSurface& surface, int32_t x, int32_t y, int32_t width, int32_t height,
                          const QImage& picture) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return;
    const double pw = picture.width(), ph = picture.height();
    double dw = 0, dh = 0;
    // The smaller of the two scales wins. A 200 x 100 picture in a 3000 x 3000 box scales by 15,
    // giving 3000 x 1500. With a height of 0 the width alone decides.
    if (height > 0 && width > 0 && height / ph < width / pw) {
        dw = height * pw / ph;
        dh = height;
    } else {
        dw = width;
        dh = width * ph / pw;
    }
    // Each side is raised on its own, so a very narrow picture can lose its proportions or outgrow
    // its box. The centring below must use the raised sizes.
    dw = std::max(dw, 50.0);
    dh = std::max(dh, 50.0);
    const double tx = surface.TwipsPerPixelX(), ty = surface.TwipsPerPixelY();
    const double left = x + (width - dw) / 2 + tx / 2;
    const double top = y + (height - dh) / 2 + ty / 2;
    // Drawn straight at the surface's own resolution: sharp on paper.
    repStretchPicture(surface, left / tx, top / ty, dw / tx, dh / ty, picture, 0, 0, picture.width(),
                      picture.height());
}

void repDrawFieldPicture(DrawSurface& surface, int32_t x, int32_t y, int32_t width, int32_t height,
                         const std::string& value) {
    if (value.empty()) return;
    repDrawPictureFitted(surface, x, y, width, height, frLoadFilePicture(value));
}

// The strokes run from the tip towards direction, so an arrow pointing right needs 180. Direction
// 0 is right and 90 is down; length 100 at direction 0 ends about 91 right and 42 above or below
// the tip.
void repDrawArrowHead(DrawSurface& surface, double x, double y, double length, double direction,
                      int32_t colour) {
    const double a1 = (direction - 25) * kArrowPi / 180;
    const double a2 = (direction + 25) * kArrowPi / 180;
    surface.Line(x, y, x + std::cos(a1) * length, y + std::sin(a1) * length, colour);
    surface.Line(x, y, x + std::cos(a2) * length, y + std::sin(a2) * length, colour);
}
