// Dumping and painting the display list of a chart picture.
#include "charts/displaylist.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

// Paints a chart picture, held as a list of simple items in pixels at 96 dpi, and writes it out as
// text. Items are painted in list order, so later ones cover earlier ones; paint and toImage both
// run through paintFrom, which picks a drawing routine by item kind. Pens, brushes and rectangles
// are derived from an item by small helpers. dlFont and dlTextSize serve callers that lay out text
// as well as the painting itself, so measured and painted sizes agree.
const char* kindName(DlKind k) {
    switch (k) {
    case DlKind::Background: return "background";
    case DlKind::Plot: return "plot";
    case DlKind::Grid: return "grid";
    case DlKind::Bar: return "bar";
    case DlKind::Face: return "face";
    case DlKind::Polygon: return "polygon";
    case DlKind::Line: return "line";
    case DlKind::Tick: return "tick";
    case DlKind::Symbol: return "symbol";
    case DlKind::Sector: return "sector";
    case DlKind::Text: return "text";
    case DlKind::Legend: return "legend";
    case DlKind::LegendKey: return "legendkey";
    case DlKind::LabelBox: return "labelbox";
    case DlKind::Shadow: return "shadow";
    }
    // Reached only by a value outside the enum. With no default in the switch, compilers can warn
    // when a new kind has no name here.
    return "?";
}

const char* shadeName(DlShade s) {
    switch (s) {
    case DlShade::Flat: return "flat";
    case DlShade::VerticalGradient: return "gradient";
    case DlShade::Cylinder: return "cylinder";
    case DlShade::Diamond: return "diamond";
    case DlShade::RoundTop: return "roundtop";
    }
    return "?";
}

// Writes one decimal and avoids texts that differ without meaning: -0.04 rounds to "-0.0" and is
// written "0.0", and NaN or infinity also become "0.0".
std::string num(double v) {
    if (!std::isfinite(v)) v = 0;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f", std::round(v * 10) / 10);
    std::string s = buf;
    if (s == "-0.0") s = "0.0";
    return s;
}

// The eight digits are alpha, red, green, blue, so opaque red is "#FFFF0000". An unset colour is
// "none", which differs from a transparent one.
std::string colourText(const QColor& c) {
    if (!c.isValid()) return "none";
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%08X", static_cast<unsigned>(c.rgba()));
    return buf;
}

// A 96-dpi device to measure on: fonts given in points measure as they
// paint on the chart images.
QImage& measureImage() {
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        // 3780 dots per metre x 0.0254 is about 96 dots per inch.
        i.setDotsPerMeterX(3780);
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return img;
}

// An unset or fully transparent edge means no outline. Dash values other than 1 to 3 give a solid
// line. Flat caps end a line exactly at its points, and mitred joins keep corners sharp.
QPen penOf(const DlItem& it) {
    if (!it.edge.isValid() || it.edge.alpha() == 0) return Qt::NoPen;
    QPen pen(it.edge, it.width);
    switch (it.dash) {
    case 1: pen.setStyle(Qt::DashLine); break;
    case 2: pen.setStyle(Qt::DotLine); break;
    case 3: pen.setStyle(Qt::DashDotLine); break;
    default: break;
    }
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Gradients span r, so the caller passes the bounds of the shape it fills. The vertical one runs
// from a lighter top to the plain fill, the cylinder from side to side with its highlight at 40
// percent. Other shades get a plain fill here; RoundTop differs only in the outline drawn by
// paintFrom.
QBrush brushOf(const DlItem& it, const QRectF& r) {
    if (!it.fill.isValid() || it.fill.alpha() == 0) return Qt::NoBrush;
    switch (it.shade) {
    case DlShade::VerticalGradient: {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, it.fill.lighter(150));
        g.setColorAt(1, it.fill);
        return g;
    }
    case DlShade::Cylinder: {
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, it.fill.darker(140));
        g.setColorAt(0.4, it.fill.lighter(140));
        g.setColorAt(1, it.fill.darker(160));
        return g;
    }
    default: return it.fill;
    }
}

// The two points may be any opposite corners; normalized sorts them. With fewer points the result
// is a null rectangle, which the rectangle branch of paintFrom skips.
QRectF rectOf(const DlItem& it) {
    if (it.points.size() < 2) return {};
    return QRectF(it.points[0], it.points[1]).normalized();
}

void paintText(QPainter& p, const DlItem& it) {
    if (it.points.empty() || it.text.isEmpty() || !it.fill.isValid() || it.fill.alpha() == 0) return;
    const QFont f = dlFont(it.family, it.bold, it.italic, it.size);
    // Measured with the unscaled font, since the size must be in the 96-dpi pixels of the list
    // whatever the device.
    const QSizeF sz = dlTextSize(it.text, f);
    p.save();
    // The list is laid out in pixels of a 96-dpi picture; a device of
    // another resolution (a printer, a PDF) would turn the same points into
    // more of its pixels, on top of the painter's own scaling.
    const QPaintDevice* device = p.device();
    const int dpi = device != nullptr ? device->logicalDpiY() : 96;
    if (dpi > 0 && dpi != 96) {
        QFont scaled = f;
        // On a 600-dpi device 10 points become 10 x 96 / 600 = 1.6, which covers the same 13.3
        // units as 10 points at 96 dpi.
        scaled.setPointSizeF(f.pointSizeF() * 96.0 / dpi);
        p.setFont(scaled);
    } else {
        p.setFont(f);
    }
    p.setPen(it.fill);
    // The first point is the centre of the text block. Moving there before rotating turns the text
    // about its centre; the minus sign makes positive angles counter-clockwise, as Qt rotates
    // clockwise.
    p.translate(it.points[0]);
    p.rotate(-it.angle);
    // The spare pixel leaves room for rounding in the measured size. Left and top alignment keeps
    // it from shifting the text.
    p.drawText(QRectF(-sz.width() / 2, -sz.height() / 2, sz.width() + 1, sz.height() + 1),
               Qt::AlignLeft | Qt::AlignTop, it.text);
    p.restore();
}

// Draws as many nested one-pixel frames inside the rectangle as the size of effect. Positive
// values put light on the top and left edges and look raised; negative ones swap the sides and
// look sunken.
void paintBevel(QPainter& p, const QRectF& r, int effect) {
    const int n = std::abs(effect);
    for (int i = 0; i < n; ++i) {
        // The half pixel puts each line on pixel centres, so antialiasing does not smear it over
        // two rows.
        const QRectF q = r.adjusted(i + 0.5, i + 0.5, -i - 0.5, -i - 0.5);
        const QColor light(255, 255, 255, 150), dark(0, 0, 0, 90);
        p.setPen(QPen(effect > 0 ? light : dark, 1));
        p.drawLine(q.topLeft(), q.topRight());
        p.drawLine(q.topLeft(), q.bottomLeft());
        p.setPen(QPen(effect > 0 ? dark : light, 1));
        p.drawLine(q.bottomLeft(), q.bottomRight());
        p.drawLine(q.topRight(), q.bottomRight());
    }
}

// The first point is the centre and radius half the symbol's extent. Shape 1 is a square, 2 a
// diamond, 3 an upward triangle, and any other number a circle.
void paintSymbol(QPainter& p, const DlItem& it) {
    if (it.points.empty()) return;
    const QPointF c = it.points[0];
    const double r = it.radius;
    p.setPen(penOf(it));
    p.setBrush(it.fill.isValid() ? QBrush(it.fill) : Qt::NoBrush);
    switch (it.symbol) {
    case 1: p.drawRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r)); break;
    case 2: p.drawPolygon(QPolygonF({{c.x(), c.y() - r}, {c.x() + r, c.y()}, {c.x(), c.y() + r}, {c.x() - r, c.y()}}));
        break;
    case 3: p.drawPolygon(QPolygonF({{c.x(), c.y() - r}, {c.x() + r, c.y() + r}, {c.x() - r, c.y() + r}})); break;
    default: p.drawEllipse(c, r, r); break;
    }
}

}  // namespace

QFont dlFont(const QString& family, bool bold, bool italic, double size) {
    QFont f(family);
    // Qt accepts only positive point sizes, so zero or less falls back to 8.
    f.setPointSizeF(size > 0 ? size : 8);
    f.setBold(bold);
    f.setItalic(italic);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QSizeF dlTextSize(const QString& text, const QFont& font) {
    // Metrics are kept per font: finding a font's metrics is far dearer
    // than measuring a text with them.
    static std::map<QString, QFontMetricsF> cache;
    const QString key = font.key();
    auto it = cache.find(key);
    if (it == cache.end()) {
        // Emptying the whole cache keeps it small without tracking use. The iterator is set anew
        // by the emplace that follows, so clearing does not leave it dangling.
        if (cache.size() > 64) cache.clear();
        it = cache.emplace(key, QFontMetricsF(font, &measureImage())).first;
    }
    const QFontMetricsF& fm = it->second;
    double w = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The widest line gives the width, the number of lines the height. An empty text still counts
    // as one line, so it has a height but no width.
    for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
    return {w, fm.height() * lines.size()};
}

// Writes a header and then one line per item. Most values are left out when they equal their
// default, such as a width of 1 or a dash of 0, while a sector shows start and span even at zero.
std::string DisplayList::dump() const {
    std::string out = "picture " + std::to_string(width) + "x" + std::to_string(height) + "\n";
    for (const DlItem& it : items) {
        std::string l = kindName(it.kind);
        for (const QPointF& p : it.points) l += " (" + num(p.x()) + "," + num(p.y()) + ")";
        if (it.kind == DlKind::Text) {
            l += " \"" + it.text.toStdString() + "\" " + it.family.toStdString() + (it.bold ? " bold" : "") +
                 (it.italic ? " italic" : "") + " " + num(it.size) + "pt";
            if (it.angle != 0) l += " angle=" + num(it.angle);
            l += " colour=" + colourText(it.fill);
        } else {
            l += " fill=" + colourText(it.fill) + " edge=" + colourText(it.edge);
            if (it.width != 1) l += " w=" + num(it.width);
        }
        if (it.dash) l += " dash=" + std::to_string(it.dash);
        if (it.shade != DlShade::Flat) l += " shade=" + std::string(shadeName(it.shade));
        if (it.radius != 0) l += " r=" + num(it.radius);
        if (it.radiusY != 0) l += " ry=" + num(it.radiusY);
        if (it.kind == DlKind::Sector) l += " start=" + num(it.start) + " span=" + num(it.span);
        if (it.symbol) l += " symbol=" + std::to_string(it.symbol);
        if (it.effect) l += " effect=" + std::to_string(it.effect);
        // Line feeds inside a text would split the item's line, so "Q1\nSales" appears as
        // "Q1|Sales".
        for (char& c : l)
            if (c == '\n') c = '|';
        out += l + "\n";
    }
    return out;
}

void DisplayList::paint(QPainter& p) const { paintFrom(p, 0); }

void DisplayList::paintFrom(QPainter& p, size_t first) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (size_t i = first; i < items.size(); ++i) {
        const DlItem& it = items[i];
        switch (it.kind) {
        case DlKind::Text: paintText(p, it); break;
        case DlKind::Symbol: paintSymbol(p, it); break;
        case DlKind::Grid:
        case DlKind::Tick:
        case DlKind::Line:
            // Too few points for a line: the break leaves the switch, and the loop goes on with
            // the next item.
            if (it.points.size() < 2) break;
            p.setPen(penOf(it));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(QPolygonF(QList<QPointF>(it.points.begin(), it.points.end())));
            break;
        case DlKind::Sector: {
            if (it.points.empty()) break;
            const QPointF c = it.points[0];
            p.setPen(penOf(it));
            p.setBrush(it.fill.isValid() ? QBrush(it.fill) : Qt::NoBrush);
            // Qt takes pie angles in sixteenths of a degree, so 90 becomes 1440. The separate
            // vertical radius allows a flattened pie.
            p.drawPie(QRectF(c.x() - it.radius, c.y() - it.radiusY, 2 * it.radius, 2 * it.radiusY),
                      static_cast<int>(std::lround(it.start * 16)), static_cast<int>(std::lround(it.span * 16)));
            break;
        }
        case DlKind::Shadow: {
            const QRectF r = rectOf(it);
            p.setPen(Qt::NoPen);
            const int steps = std::max(1, static_cast<int>(it.width));
            // Stacks translucent layers from the largest to the smallest, so the shadow is densest
            // in the middle and fades outwards. With width 3 and alpha 0.4 each layer gets 0.4 / 4
            // x 1.5 = 0.15.
            for (int i = steps; i >= 1; --i) {
                QColor c = it.fill;
                c.setAlphaF(it.fill.alphaF() / (steps + 1) * 1.5);
                p.setBrush(c);
                p.drawRoundedRect(r.adjusted(-i, -i, i, i), it.radius + i, it.radius + i);
            }
            break;
        }
        default: {
            // More than two points make a free polygon; otherwise the item is a rectangle given by
            // two corners. The polygon branch leaves before the bevel, so effect applies to
            // rectangles only.
            if (it.points.size() > 2) {
                QPolygonF poly(QList<QPointF>(it.points.begin(), it.points.end()));
                p.setPen(penOf(it));
                p.setBrush(brushOf(it, poly.boundingRect()));
                p.drawPolygon(poly);
                break;
            }
            const QRectF r = rectOf(it);
            if (r.isNull()) break;
            p.setPen(penOf(it));
            p.setBrush(brushOf(it, r));
            if (it.shade == DlShade::RoundTop) {
                // Limits the corner radius so that the two arcs neither overlap nor reach below
                // the shape: radius 20 on a bar 30 wide and 100 high becomes 15, a full half
                // circle.
                const double rr = std::min(it.radius, std::min(r.width() / 2, r.height()));
                QPainterPath path;
                path.moveTo(r.bottomLeft());
                path.lineTo(r.left(), r.top() + rr);
                // Qt measures arc angles counter-clockwise from three o'clock. Starting at 180 and
                // sweeping -90 leads from the left side up to the top; the second arc goes on from
                // 90 down to the right side.
                path.arcTo(QRectF(r.left(), r.top(), 2 * rr, 2 * rr), 180, -90);
                path.lineTo(r.right() - rr, r.top());
                path.arcTo(QRectF(r.right() - 2 * rr, r.top(), 2 * rr, 2 * rr), 90, -90);
                path.lineTo(r.bottomRight());
                path.closeSubpath();
                p.drawPath(path);
            } else if (it.radius > 0) {
                p.drawRoundedRect(r, it.radius, it.radius);
            } else if (it.shade == DlShade::Flat) {
                // An upright flat rectangle needs no antialiasing: its fill
                // then takes the raster engine's fast path.
                p.setRenderHint(QPainter::Antialiasing, false);
                p.drawRect(r);
                // Switched back on at once, because the items after this one rely on it.
                p.setRenderHint(QPainter::Antialiasing, true);
            } else {
                p.drawRect(r);
            }
            if (it.effect) paintBevel(p, r, it.effect);
            break;
        }
        }
    }
    p.restore();
}

QImage DisplayList::toImage() const {
    // At least one pixel each way, since a QImage without area is null and cannot be painted on.
    QImage img(std::max(1, width), std::max(1, height), QImage::Format_ARGB32);
    // The resolution makes paintText see 96 dpi and use its fonts unscaled.
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    // An opaque background without an edge fills the image at once instead
    // of being painted over it.
    size_t first = 0;
    if (!items.empty() && items[0].kind == DlKind::Background && items[0].fill.isValid() &&
        items[0].fill.alpha() == 255 && items[0].shade == DlShade::Flat &&
        (!items[0].edge.isValid() || items[0].edge.alpha() == 0)) {
        img.fill(items[0].fill);
        // The background is already in the image, so painting starts with the second item.
        first = 1;
    } else {
        // A new QImage holds undefined pixels, so it must be filled even when the list is empty.
        img.fill(Qt::transparent);
    }
    QPainter p(&img);
    paintFrom(p, first);
    p.end();
    return img;
}
