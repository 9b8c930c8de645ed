// Picture box with a persistent image.
#include "ui/picbox.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/uitext.h"

namespace {
constexpr int32_t kPicButtonFace = static_cast<int32_t>(0x8000000F);
constexpr int32_t kPicButtonText = static_cast<int32_t>(0x80000012);

// Fills the rectangle (clipped to the image) with colour as a painter's
// fill does, written straight into an image of 32-bit pixels when the
// colour is opaque: the painter's set-up, and the threads it starts for a
// large area, cost more than the fill (a form's panels draw dozens).
void fillBox(QImage& image, const QRect& box, const QColor& colour) {
    if (colour.alpha() != 255 || image.format() != QImage::Format_ARGB32) {
        QPainter(&image).fillRect(box, colour);
        return;
    }
    const QRect r = box.intersected(image.rect());
    if (r.isEmpty()) return;
    const QRgb pixel = colour.rgba();
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)) + r.left(), r.width(), pixel);
}
// What was drawn, copied into the grown image over its back colour. Opaque
// pixels (all a box's own drawing leaves) are copied row by row; an image
// with any other pixel is drawn over the back colour by a painter, which
// blends them as before.
void keepDrawing(const QImage& drawn, QImage& grown) {
    const QRect common = drawn.rect() & grown.rect();
    bool opaque = drawn.format() == QImage::Format_ARGB32;
    for (int y = common.top(); opaque && y <= common.bottom(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        opaque = std::all_of(row, row + common.width(), [](QRgb px) { return qAlpha(px) == 255; });
    }
    if (!opaque) {
        QPainter(&grown).drawImage(QPoint(0, 0), drawn);
        return;
    }
    for (int y = common.top(); y <= common.bottom(); ++y)
        std::memcpy(grown.scanLine(y), drawn.constScanLine(y), static_cast<size_t>(common.width()) * sizeof(QRgb));
}
}  // namespace

PicBox::PicBox(QWidget* parent)
    : QFrame(parent),
      Control(*this, kPicButtonFace, QPalette::Window, kPicButtonText, QPalette::WindowText) {
    setFocusPolicy(Qt::TabFocus);
    SetBorderStyle(1);
}

void PicBox::SetBorderStyle(int style) {
    borderStyle_ = style == 0 ? 0 : 1;
    if (borderStyle_ == 1) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
    } else {
        setFrameStyle(QFrame::NoFrame);
        setLineWidth(0);
    }
}

void PicBox::SetTabStop(bool stop) { setFocusPolicy(stop ? Qt::TabFocus : Qt::NoFocus); }

double PicBox::toPx(double v) const { return scale_ == Scale::Twips ? v / TwipsPerPixel : v; }
double PicBox::fromPx(double px) const { return scale_ == Scale::Twips ? px * TwipsPerPixel : px; }
int PicBox::toPxI(double v) const { return static_cast<int>(std::lround(toPx(v))); }

double PicBox::ScaleWidth() const { return fromPx(contentsRect().width()); }
double PicBox::ScaleHeight() const { return fromPx(contentsRect().height()); }

QColor PicBox::colourOr(int32_t colour) const { return uiColor(colour == -1 ? ForeColor() : colour); }

void PicBox::ensureImage() {
    QSize size = contentsRect().size().expandedTo(QSize(1, 1));
    if (image_.size() == size) return;
    QImage grown(size, QImage::Format_ARGB32);
    grown.fill(uiColor(BackColor()));
    if (!image_.isNull()) keepDrawing(image_, grown);
    image_ = std::move(grown);
}

const QImage& PicBox::Image() {
    ensureImage();
    return image_;
}

QImage& PicBox::Canvas() {
    ensureImage();
    return image_;
}

void PicBox::Cls() {
    ensureImage();
    image_.fill(uiColor(BackColor()));
    if (!picture_.isNull()) {
        QPainter p(&image_);
        p.drawImage(QPoint(0, 0), picture_);
    }
    curX_ = curY_ = 0;
    update();
}

void PicBox::SetPicture(const QImage& picture) {
    picture_ = picture;
    Cls();
}

void PicBox::Line(double x1, double y1, double x2, double y2, int32_t colour, LineKind kind) {
    ensureImage();
    int px1 = toPxI(x1), py1 = toPxI(y1), px2 = toPxI(x2), py2 = toPxI(y2);
    QColor c = colourOr(colour);
    if (kind == LineKind::FilledBox) {
        fillBox(image_, QRect(QPoint(std::min(px1, px2), std::min(py1, py2)), QPoint(std::max(px1, px2), std::max(py1, py2))),
                c);
    } else if (kind == LineKind::Box) {
        const QRect box(std::min(px1, px2), std::min(py1, py2), std::abs(px2 - px1), std::abs(py2 - py1));
        const QRect outline(box.topLeft(), QSize(box.width() + 1, box.height() + 1));
        if (drawWidth_ == 1 && drawStyle_ != 2 && !box.isEmpty() &&
            (c.alpha() == 255 || image_.rect().contains(outline))) {
            // The four sides as a one-pixel pen draws them, both corners in,
            // cut at the image's edges (a box of no size is left to the
            // painter, whose pixels there are its own; so is a see-through
            // box reaching past the image).
            fillBox(image_, QRect(outline.left(), outline.top(), outline.width(), 1), c);
            fillBox(image_, QRect(outline.left(), outline.bottom(), outline.width(), 1), c);
            fillBox(image_, QRect(outline.left(), outline.top(), 1, outline.height()), c);
            fillBox(image_, QRect(outline.right(), outline.top(), 1, outline.height()), c);
        } else {
            QPainter p(&image_);
            p.setPen(QPen(c, drawWidth_, drawStyle_ == 2 ? Qt::DotLine : Qt::SolidLine, Qt::SquareCap,
                          Qt::MiterJoin));
            p.drawRect(box);
        }
    } else {
        // The end point is not part of the line.
        int dx = (px2 > px1) - (px2 < px1), dy = (py2 > py1) - (py2 < py1);
        int half = (drawWidth_ - 1) / 2;
        if (dx == 0 && dy == 0) {
            // A line of length 0 draws nothing.
        } else if (dy == 0) {
            int from = std::min(px1, px2 - dx), to = std::max(px1, px2 - dx);
            fillBox(image_, QRect(from, py1 - half, to - from + 1, drawWidth_), c);
        } else if (dx == 0) {
            int from = std::min(py1, py2 - dy), to = std::max(py1, py2 - dy);
            fillBox(image_, QRect(px1 - half, from, drawWidth_, to - from + 1), c);
        } else {
            QPainter p(&image_);
            p.setPen(QPen(c, drawWidth_, Qt::SolidLine, Qt::SquareCap));
            p.drawLine(px1, py1, px2 - dx, py2 - dy);
        }
    }
    curX_ = x2;
    curY_ = y2;
    update();
}

void PicBox::PSet(double x, double y, int32_t colour) {
    ensureImage();
    int px = toPxI(x), py = toPxI(y);
    if (drawWidth_ == 1) {
        if (image_.rect().contains(px, py)) image_.setPixelColor(px, py, colourOr(colour));
    } else {
        QPainter p(&image_);
        int half = drawWidth_ / 2;
        p.fillRect(QRect(px - half, py - half, drawWidth_, drawWidth_), colourOr(colour));
    }
    curX_ = x;
    curY_ = y;
    update();
}

int32_t PicBox::Point(double x, double y) {
    int px = toPxI(x), py = toPxI(y);
    if (image_.isNull() && picture_.isNull()) {
        // Nothing drawn yet: every point is the back colour a blank image
        // would hold, read without making one.
        const QRect blank(QPoint(0, 0), contentsRect().size().expandedTo(QSize(1, 1)));
        if (!blank.contains(px, py)) return -1;
        return uiVbColor(uiColor(BackColor()));
    }
    ensureImage();
    if (!image_.rect().contains(px, py)) return -1;
    return uiVbColor(image_.pixelColor(px, py));
}

void PicBox::Print(std::string_view text, bool newline) {
    ensureImage();
    QStringList lines = uiToWidget(text).split(QChar('\n'));
    QFontMetrics fm(font());
    QPainter p(&image_);
    p.setFont(font());
    p.setPen(colourOr(-1));
    double x0 = toPx(curX_);
    double y = toPx(curY_);
    double lastWidth = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        double x = i == 0 ? x0 : 0;
        p.drawText(QPointF(x, y + fm.ascent()), lines[i]);
        lastWidth = x + fm.horizontalAdvance(lines[i]);
        if (i + 1 < lines.size()) y += fm.height();
    }
    if (newline) {
        curX_ = 0;
        curY_ = fromPx(y + fm.height());
    } else {
        curX_ = fromPx(lastWidth);
        curY_ = fromPx(y);
    }
    update();
}

void PicBox::DrawWrappedText(std::string_view text, double x, double y, double width,
                             double height, int alignment) {
    ensureImage();
    QPainter p(&image_);
    p.setFont(font());
    p.setPen(colourOr(-1));
    const Qt::Alignment h = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter
                                                                             : Qt::AlignLeft;
    const QRectF r(toPx(x), toPx(y), toPx(width), toPx(height));
    p.setClipRect(r);
    p.drawText(r, static_cast<int>(h | Qt::AlignTop) | Qt::TextWordWrap, uiToWidget(text));
    update();
}

void PicBox::PaintPicture(const QImage& picture, double x, double y, double width,
                          double height) {
    if (picture.isNull()) return;
    ensureImage();
    QPainter p(&image_);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    double w = width < 0 ? picture.width() : toPx(width);
    double h = height < 0 ? picture.height() : toPx(height);
    p.drawImage(QRectF(toPx(x), toPx(y), w, h), picture);
    update();
}

double PicBox::TextWidth(std::string_view text) const {
    QFontMetrics fm(font());
    int widest = 0;
    for (const QString& line : uiToWidget(text).split(QChar('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return fromPx(widest);
}

double PicBox::TextHeight(std::string_view text) const {
    QFontMetrics fm(font());
    qsizetype lines = uiToWidget(text).count(QChar('\n')) + 1;
    return fromPx(static_cast<double>(fm.height()) * static_cast<double>(lines));
}

void PicBox::SetMouseIcon(const QCursor& cursor) {
    if (cursor.shape() == Qt::BitmapCursor && cursor.pixmap().isNull())
        unsetCursor();
    else
        setCursor(cursor);
}

void PicBox::appearanceChanged() { update(); }

void PicBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    // A box nothing was drawn into shows the back colour its background was
    // filled with: no image is made for it.
    const bool blank = image_.isNull() && picture_.isNull() && autoFillBackground() &&
                       styleSheet().isEmpty() && palette().color(backgroundRole()) == uiColor(BackColor());
    QPainter p(this);
    if (!blank) {
        ensureImage();
        p.drawImage(contentsRect().topLeft(), image_);
    }
    if (paintOver_) paintOver_(p, contentsRect());
}

void PicBox::mouseReleaseEvent(QMouseEvent* event) {
    const bool counts = event->button() == Qt::LeftButton || (rightClick_ && event->button() == Qt::RightButton);
    if (counts && rect().contains(event->position().toPoint())) emit Click();
}
