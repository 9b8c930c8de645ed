// Drawing surfaces over QPainter: the common verbs, the image surface and
// the printer surface.
#include "ui/drawsurface.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/geometry.h"
#include "ui/uitext.h"

namespace {

// Turns drawing verbs given in twips into QPainter calls in device pixels, and measures text in
// twips for layout. A drawing verb fetches the painter through Painter(), which opens it on first
// use; if the device refuses, the painter stays inactive and the verb paints nothing. Measuring
// leaves the painter alone and goes through a per-thread cache keyed by font and resolution. The
// image and printer surfaces supply the device, and each ends the painter in its destructor, while
// that device is still there.
constexpr double kTwipsPerInch = 1440.0;

}  // namespace

// qfont_ is built from font_, so font_ must stay declared before qfont_ in the class.
DrawSurface::DrawSurface() : qfont_(uiFont(font_)) {}

DrawSurface::~DrawSurface() = default;

// Replaces a font given through SetQtFont as well; SetQtFont in turn leaves font_ as it was, so
// the two can differ until the next call here.
void DrawSurface::SetFont(const FontRec& font) {
    font_ = font;
    qfont_ = uiFont(font);
}

double DrawSurface::TwipsPerPixelX() const {
    const int dpi = Device().logicalDpiX();
    // At 96 dpi a pixel is 1440 / 96 = 15 twips, which is also the fallback for a device that
    // reports no resolution; it keeps the conversions from dividing by zero.
    return dpi > 0 ? kTwipsPerInch / dpi : 15.0;
}

double DrawSurface::TwipsPerPixelY() const {
    const int dpi = Device().logicalDpiY();
    return dpi > 0 ? kTwipsPerInch / dpi : 15.0;
}

double DrawSurface::Width() const { return Device().width() * TwipsPerPixelX(); }
double DrawSurface::Height() const { return Device().height() * TwipsPerPixelY(); }

bool DrawSurface::Begin(QPainter& painter) { return painter.begin(&Device()); }

// A failed Begin leaves an inactive painter in painter_, so the device is not tried again at each
// verb. Callers must check isActive() before they paint.
QPainter& DrawSurface::Painter() {
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        if (Begin(*painter_)) painter_->setRenderHint(QPainter::Antialiasing, false);
    }
    return *painter_;
}

void DrawSurface::EndPainter() {
    if (painter_ && painter_->isActive()) painter_->end();
    // Dropping the painter also forgets a failed Begin: the next drawing verb opens the device
    // anew.
    painter_.reset();
}

QPointF DrawSurface::toPx(double x, double y) const { return {x / TwipsPerPixelX(), y / TwipsPerPixelY()}; }

QRectF DrawSurface::toPx(const QRectF& twips) const {
    // The corners are converted separately because the two axes may have different resolutions;
    // normalized() turns a rectangle with negative width or height the right way round.
    return QRectF(toPx(twips.left(), twips.top()), toPx(twips.right(), twips.bottom())).normalized();
}

QColor DrawSurface::colourOr(int32_t colour) const { return uiColor(colour == -1 ? ForeColor : colour); }

void DrawSurface::Print(std::string_view text) {
    QPainter& p = Painter();
    const QFont font = QtFont();
    const QFontMetricsF fm(font, &Device());
    if (p.isActive()) {
        p.setFont(font);
        p.setPen(colourOr(-1));
        const QPointF at = toPx(CurrentX, CurrentY);
        // drawText takes the baseline, while CurrentY is the top of the line, hence the added
        // ascent.
        p.drawText(QPointF(at.x(), at.y() + fm.ascent()), uiToWidget(text));
    }
    CurrentX = 0;
    CurrentY += fm.height() * TwipsPerPixelY();
}

void DrawSurface::Line(double x1, double y1, double x2, double y2, int32_t colour, LineKind kind) {
    QPainter& p = Painter();
    // Set before the painter is checked, so that chained lines continue from the right place on a
    // device that cannot be painted.
    CurrentX = x2;
    CurrentY = y2;
    if (!p.isActive()) return;
    const QPointF a = toPx(x1, y1), b = toPx(x2, y2);
    const int px1 = static_cast<int>(std::lround(a.x())), py1 = static_cast<int>(std::lround(a.y()));
    const int px2 = static_cast<int>(std::lround(b.x())), py2 = static_cast<int>(std::lround(b.y()));
    const QColor c = colourOr(colour);
    const int width = std::max(DrawWidth, 1);
    if (kind == LineKind::FilledBox) {
        // A QRect made from two points includes both corners: from pixel 10 to 20 it fills 11
        // pixels. The Box outline reaches the same pixels with a pen one pixel wide, since
        // drawRect paints one pixel beyond the rectangle's width and height.
        p.fillRect(QRect(QPoint(std::min(px1, px2), std::min(py1, py2)), QPoint(std::max(px1, px2), std::max(py1, py2))),
                   c);
        return;
    }
    if (kind == LineKind::Box) {
        p.setPen(QPen(c, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(std::min(px1, px2), std::min(py1, py2), std::abs(px2 - px1), std::abs(py2 - py1)));
        return;
    }
    // The end point is not part of the line.
    const int dx = (px2 > px1) - (px2 < px1), dy = (py2 > py1) - (py2 < py1);
    // An even width cannot be centred: with width 4, half is 1 and the line covers one pixel
    // before its axis and two after it.
    const int half = (width - 1) / 2;
    // Both ends round to the same pixel, and that pixel is the excluded end point, so nothing is
    // painted.
    if (dx == 0 && dy == 0) return;
    if (dy == 0) {
        // Stepping back by dx leaves out the end pixel in either direction: 10 to 20 paints
        // 10..19, and 20 to 10 paints 11..20.
        const int from = std::min(px1, px2 - dx), to = std::max(px1, px2 - dx);
        p.fillRect(QRect(from, py1 - half, to - from + 1, width), c);
    } else if (dx == 0) {
        const int from = std::min(py1, py2 - dy), to = std::max(py1, py2 - dy);
        p.fillRect(QRect(px1 - half, from, width, to - from + 1), c);
    } else {
        p.setPen(QPen(c, width, Qt::SolidLine, Qt::SquareCap));
        // A slanted line has its end moved back one pixel on both axes, so (0, 0) to (10, 3) is
        // drawn to (9, 2).
        p.drawLine(px1, py1, px2 - dx, py2 - dy);
    }
}

void DrawSurface::PSet(double x, double y, int32_t colour) {
    QPainter& p = Painter();
    CurrentX = x;
    CurrentY = y;
    if (!p.isActive()) return;
    const QPointF at = toPx(x, y);
    const int width = std::max(DrawWidth, 1);
    // The square is centred on the point for odd widths; an even width puts the extra pixel to the
    // right and below.
    p.fillRect(QRect(static_cast<int>(std::lround(at.x())) - (width - 1) / 2,
                     static_cast<int>(std::lround(at.y())) - (width - 1) / 2, width, width),
               colourOr(colour));
}

void DrawSurface::Circle(double x, double y, double r, int32_t colour, double aspect) {
    QPainter& p = Painter();
    CurrentX = x;
    CurrentY = y;
    if (!p.isActive()) return;
    double rx = r, ry = r;
    // r is the larger radius for a positive aspect: with r = 100, aspect 2 gives 50 across and 100
    // down, and aspect 0.5 gives 100 across and 50 down.
    if (aspect > 1.0) {
        ry = r;
        rx = r / aspect;
    } else {
        ry = r * aspect;
    }
    const QRectF box = toPx(QRectF(x - rx, y - ry, 2 * rx, 2 * ry));
    p.setPen(QPen(colourOr(colour), std::max(DrawWidth, 1)));
    p.setBrush(FillStyle == 0 ? QBrush(uiColor(FillColor)) : QBrush(Qt::NoBrush));
    p.drawEllipse(box);
}

void DrawSurface::FillEllipse(const QRectF& twips, int32_t colour) {
    QPainter& p = Painter();
    if (!p.isActive()) return;
    p.setPen(Qt::NoPen);
    p.setBrush(uiColor(colour));
    p.drawEllipse(toPx(twips));
}

void DrawSurface::FrameEllipse(const QRectF& twips, int32_t colour, int w, int h) {
    QPainter& p = Painter();
    if (!p.isActive()) return;
    const QRectF outer = toPx(twips);
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    ring.addEllipse(outer);
    // Under the odd-even rule the inner ellipse cuts a hole in the outer one. An outer box of 20 x
    // 10 with w = h = 2 leaves a hole of 16 x 6.
    ring.addEllipse(outer.adjusted(w, h, -w, -h));
    p.fillPath(ring, uiColor(colour));
}

void DrawSurface::FillRectangle(const QRectF& twips, int32_t colour) {
    QPainter& p = Painter();
    if (!p.isActive()) return;
    // toAlignedRect rounds outwards, so a pixel the rectangle touches only in part is filled
    // whole: 10.2 to 19.5 becomes pixels 10 to 19. FrameRectangle rounds the same way, which keeps
    // frame and fill on the same edges.
    p.fillRect(toPx(twips).toAlignedRect(), uiColor(colour));
}

void DrawSurface::FrameRectangle(const QRectF& twips, int32_t colour, int w, int h) {
    QPainter& p = Painter();
    if (!p.isActive()) return;
    const QRect r = toPx(twips).toAlignedRect();
    const QColor c = uiColor(colour);
    p.fillRect(QRect(r.left(), r.top(), r.width(), h), c);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: with top 0, height 10
    // and h = 2 the band covers rows 8 and 9. The right edge below works alike.
    p.fillRect(QRect(r.left(), r.bottom() - h + 1, r.width(), h), c);
    p.fillRect(QRect(r.left(), r.top(), w, r.height()), c);
    p.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), c);
}

void DrawSurface::FillPolygon(const QPolygonF& twips, int32_t colour) {
    QPainter& p = Painter();
    if (!p.isActive()) return;
    QPolygonF px;
    for (const QPointF& pt : twips) px << toPx(pt.x(), pt.y());
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(px);
    path.closeSubpath();
    p.fillPath(path, uiColor(colour));
}

void DrawSurface::FramePolygon(const QPolygonF& twips, int32_t colour, int w, int h) {
    QPainter& p = Painter();
    if (!p.isActive()) return;
    QPolygonF px;
    for (const QPointF& pt : twips) px << toPx(pt.x(), pt.y());
    // A pen of the frame's width, clipped to the polygon: the frame lies
    // inside the shape.
    QPainterPath inside;
    inside.setFillRule(Qt::OddEvenFill);
    inside.addPolygon(px);
    inside.closeSubpath();
    p.save();
    p.setClipPath(inside);
    // The pen is centred on the outline and the clip removes its outer half, so the width is
    // doubled: w = 3, h = 1 gives a pen of 6, of which 3 pixels show. The larger of w and h counts
    // for all sides.
    p.setPen(QPen(uiColor(colour), 2.0 * std::max(w, h), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(inside);
    p.restore();
}

void DrawSurface::DrawPicture(const QImage& picture, const QRectF& twips) {
    QPainter& p = Painter();
    if (!p.isActive() || picture.isNull()) return;
    p.save();
    // Set between save and restore, so that smoothing does not carry over to later drawing.
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(toPx(twips), picture);
    p.restore();
}

void DrawSurface::TilePicture(const QImage& picture, const QRectF& twips, double tileWidth, double tileHeight) {
    QPainter& p = Painter();
    if (!p.isActive() || picture.isNull() || tileWidth <= 0 || tileHeight <= 0) return;
    const QRectF area = toPx(twips);
    const double tw = tileWidth / TwipsPerPixelX(), th = tileHeight / TwipsPerPixelY();
    // Tiles under one pixel are refused; the loops below advance by the tile size and would
    // otherwise run through a huge number of draws.
    if (tw < 1 || th < 1) return;
    p.save();
    // Tiles start at the top-left corner and may run past the right and bottom edges; the clip
    // cuts them off there.
    p.setClipRect(area);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (double y = area.top(); y < area.bottom(); y += th)
        for (double x = area.left(); x < area.right(); x += tw) p.drawImage(QRectF(x, y, tw, th), picture);
    p.restore();
}

namespace {

// One shaping of the text in a layout of a single unwrapped line.
class LayoutRuler final : public DrawSurface::Ruler {
public:
    LayoutRuler(const QString& text, const QFont& font, QPaintDevice* device, double twipsPerPixel)
        : layout_(text, font, device), twipsPerPixel_(twipsPerPixel) {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout_.setTextOption(option);
        layout_.beginLayout();
        // line_ refers into layout_, so it can be used only as long as this object's layout
        // exists.
        line_ = layout_.createLine();
        layout_.endLayout();
    }
    double X(size_t pos) const override {
        return line_.cursorToX(static_cast<int>(pos)) * twipsPerPixel_;
    }

private:
    QTextLayout layout_;
    QTextLine line_;
    double twipsPerPixel_;
};

// A ruler kept in the measures below, handed out to several callers.
class SharedRuler final : public DrawSurface::Ruler {
public:
    // Sharing ownership keeps the layout alive for the caller after the cache has dropped its own
    // entry.
    explicit SharedRuler(std::shared_ptr<const LayoutRuler> ruler) : ruler_(std::move(ruler)) {}
    double X(size_t pos) const override { return ruler_->X(pos); }

private:
    std::shared_ptr<const LayoutRuler> ruler_;
};

// What one font measures on one device resolution. A print run measures the
// same texts over and over (an item's label or note for every record, the
// pieces of a wrapped text tried at each break, a line measured again when
// it is drawn); shaping is what a run's layout costs, so each width, the
// line height and the rulers of recent texts are kept here. The values are
// those of measuring again: the font (compared in full) and the device's
// resolution are all a measure depends on.
struct FontMeasures {
    QFont font;
    int dpi = 0;
    double twipsPerPixel = 0;
    // Keyed by the text's bytes, with values already in twips; height and maxWidth below are in
    // device pixels and are scaled when read.
    std::unordered_map<std::string, double> widths;
    size_t widthBytes = 0;
    std::optional<double> height;
    std::optional<double> maxWidth;
    std::vector<std::pair<std::string, std::shared_ptr<const LayoutRuler>>> rulers;  // newest last
};

// Bounds of the kept measures: beyond them the oldest font's or the
// widths of one font start afresh.
constexpr size_t kMeasureFonts = 16;
constexpr size_t kMeasureWidthBytes = size_t{8} << 20;
constexpr size_t kMeasureLongestText = 4096;
constexpr size_t kMeasureRulers = 8;

// Finds or creates the entry for a font and resolution. The reference stays good while other
// entries move, since each is held by pointer, but ends when the entry is evicted, so use it
// within one measurement and do not store it.
FontMeasures& fontMeasures(const QFont& font, const QPaintDevice* device, double twipsPerPixel) {
    thread_local std::vector<std::unique_ptr<FontMeasures>> kept;  // most recently used last
    const int dpi = device ? device->logicalDpiY() : -1;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        FontMeasures& m = **it;
        if (m.dpi == dpi && m.twipsPerPixel == twipsPerPixel && m.font == font) {
            if (it != kept.rbegin()) {
                std::unique_ptr<FontMeasures> found = std::move(*it);
                // A reverse iterator's base() is one place further on, so next(it).base() is the
                // found element itself. Its pointer was moved out first, so erasing the slot does
                // not destroy the measures. A hit on A in A, B, C leaves B, C, A.
                kept.erase(std::next(it).base());
                kept.push_back(std::move(found));
            }
            return *kept.back();
        }
    }
    // Hits move to the back, so the front entry is the one unused for longest.
    if (kept.size() >= kMeasureFonts) kept.erase(kept.begin());
    auto m = std::make_unique<FontMeasures>();
    m->font = font;
    m->dpi = dpi;
    m->twipsPerPixel = twipsPerPixel;
    kept.push_back(std::move(m));
    return *kept.back();
}

}  // namespace

double DrawSurface::TextWidth(std::string_view text) const {
    const QFont font = QtFont();
    QPaintDevice* device = MeasureDevice();
    const double tpp = TwipsPerPixelX();
    FontMeasures& m = fontMeasures(font, device, tpp);
    // Longer texts are measured on each call, so a few huge keys cannot fill the cache.
    const bool keep = text.size() <= kMeasureLongestText;
    std::string key;
    if (keep) {
        key.assign(text);
        if (auto found = m.widths.find(key); found != m.widths.end()) return found->second;
    }
    const QFontMetricsF fm(font, device);
    const double w = fm.horizontalAdvance(uiToWidget(text)) * tpp;
    if (keep) {
        // A full cache is emptied at once instead of dropping single entries; the widths are
        // simply measured again as they are asked for.
        if (m.widthBytes + key.size() > kMeasureWidthBytes) {
            m.widths.clear();
            m.widthBytes = 0;
        }
        // Counted before the key is moved away on the next line. The total is an estimate: a key
        // of 20 bytes counts as 20 + 8 + 32 = 60.
        m.widthBytes += key.size() + sizeof(double) + 32;
        m.widths.emplace(std::move(key), w);
    }
    return w;
}

// The text is ignored: the result is the height of one line, even for empty text. The cached value
// is scaled outside the cache because the vertical twips per pixel are not part of its key.
double DrawSurface::TextHeight(std::string_view) const {
    const QFont font = QtFont();
    QPaintDevice* device = MeasureDevice();
    FontMeasures& m = fontMeasures(font, device, TwipsPerPixelX());
    if (!m.height) m.height = QFontMetricsF(font, device).height();
    return *m.height * TwipsPerPixelY();
}

std::unique_ptr<DrawSurface::Ruler> DrawSurface::MakeRuler(std::string_view text) const {
    const QString qtext = uiToWidget(text);
    // Callers index by byte, the layout by QChar. If the counts differ, as when a two-byte letter
    // becomes one QChar, positions would be off, so the caller is told to measure pieces.
    if (static_cast<size_t>(qtext.size()) != text.size()) return nullptr;
    const QFont font = QtFont();
    QPaintDevice* device = MeasureDevice();
    const double tpp = TwipsPerPixelX();
    FontMeasures& m = fontMeasures(font, device, tpp);
    for (const auto& [kept, ruler] : m.rulers)
        if (kept == text) return std::make_unique<SharedRuler>(ruler);
    auto ruler = std::make_shared<const LayoutRuler>(qtext, font, device, tpp);
    // Drops the ruler that was added first; unlike the fonts, a hit does not move a ruler back in
    // the queue.
    if (m.rulers.size() >= kMeasureRulers) m.rulers.erase(m.rulers.begin());
    m.rulers.emplace_back(std::string(text), ruler);
    return std::make_unique<SharedRuler>(std::move(ruler));
}

double DrawSurface::RulerSlack() const {
    const QFont font = QtFont();
    QPaintDevice* device = MeasureDevice();
    const double tpp = TwipsPerPixelX();
    FontMeasures& m = fontMeasures(font, device, tpp);
    if (!m.maxWidth) m.maxWidth = QFontMetricsF(font, device).maxWidth();
    // Allows four of the font's widest characters plus 4 pixels: a widest character of 20 pixels
    // at 15 twips per pixel gives (80 + 4) * 15 = 1260 twips.
    return (4 * *m.maxWidth + 4) * tpp;
}

// ---- Image surface ---------------------------------------------------------

ImageSurface::ImageSurface(int widthPx, int heightPx, int dpi)
    : image_(std::max(widthPx, 1), std::max(heightPx, 1), QImage::Format_RGB32) {
    // A new QImage holds uninitialised pixels, so it must be filled before anything is drawn.
    image_.fill(Qt::white);
    // QImage stores its resolution per metre and derives the logical dpi from it, on which the
    // twips conversion rests. 96 dpi becomes 3780 dots per metre, which reads back as 96.
    const int dotsPerMetre = static_cast<int>(std::lround(std::max(dpi, 1) / 0.0254));
    image_.setDotsPerMeterX(dotsPerMetre);
    image_.setDotsPerMeterY(dotsPerMetre);
}

// image_ is destroyed before the base class's painter_, so a painter still open on it must be
// ended here.
ImageSurface::~ImageSurface() { EndPainter(); }

// The reference is to the surface's own image: drawing may go on afterwards, opens a new painter
// and changes what the caller sees. Copy the image to keep a state.
const QImage& ImageSurface::Image() {
    EndPainter();
    return image_;
}

// ---- Printer surface -------------------------------------------------------

PrinterSurface::PrinterSurface(QPrinter& printer) : printer_(printer) {}

// Ends an open job through the printer reference, so the QPrinter must outlive this surface.
PrinterSurface::~PrinterSurface() { EndDoc(); }

QPaintDevice& PrinterSurface::Device() const { return printer_; }

double PrinterSurface::Width() const {
    // A point is 20 twips, so a page 595 points wide gives 11900. The full page is used because
    // the device's own width normally covers just the printable area.
    return printer_.pageLayout().fullRect(QPageLayout::Point).width() * 20.0;
}

double PrinterSurface::Height() const {
    return printer_.pageLayout().fullRect(QPageLayout::Point).height() * 20.0;
}

double PrinterSurface::LeftOffset() const {
    if (printer_.outputFormat() == QPrinter::PdfFormat) return 0;
    return printer_.pageLayout().paintRect(QPageLayout::Inch).left() * kTwipsPerInch;
}

// The open check comes first, so newPage() is not called without a running job. This does not open
// the painter itself: before the first drawing the answer is false.
bool PrinterSurface::NewPage() { return PainterOpen() && printer_.newPage(); }

// A second call does nothing, but drawing after it opens the painter again and so begins another
// job.
void PrinterSurface::EndDoc() { EndPainter(); }
