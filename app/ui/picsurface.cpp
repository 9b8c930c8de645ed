// The picture box behind the DrawSurface interface.
#include "ui/picsurface.h"

#include <QFontMetrics>

#include "ui/geometry.h"
#include "ui/picbox.h"
#include "ui/uitext.h"

// Translates drawing calls made in twips into the picture box's scale unit and passes them on to
// the box. Colour, position and draw width exist twice, as public fields here and inside the box,
// so each verb ends an open painter, pushes the fields, lets the box draw and pulls the result
// back. The font is not part of that exchange, because it is set on the box directly. The box is
// held by reference and written to at destruction, so it must outlive the surface.
PicBoxSurface::PicBoxSurface(PicBox& box) : box_(box) { pullState(); }

PicBoxSurface::~PicBoxSurface() {
    finishPainter();
    pushState();
}

double PicBoxSurface::TwipsPerPixelX() const { return ::TwipsPerPixelX; }
double PicBoxSurface::TwipsPerPixelY() const { return ::TwipsPerPixelY; }
double PicBoxSurface::Width() const { return box_.Width(); }
double PicBoxSurface::Height() const { return box_.Height(); }

QPaintDevice& PicBoxSurface::Device() const { return box_.Canvas(); }

double PicBoxSurface::toBox(double twips) const {
    // With 15 twips per pixel, 300 twips become 20 in a box that counts pixels and stay 300 in one
    // that counts twips.
    return box_.ScaleMode() == PicBox::Scale::Pixels ? twips / ::TwipsPerPixelX : twips;
}

double PicBoxSurface::fromBox(double units) const {
    return box_.ScaleMode() == PicBox::Scale::Pixels ? units * ::TwipsPerPixelX : units;
}

void PicBoxSurface::pullState() {
    ForeColor = box_.ForeColor();
    CurrentX = fromBox(box_.CurrentX());
    CurrentY = fromBox(box_.CurrentY());
    DrawWidth = box_.DrawWidth();
}

void PicBoxSurface::pushState() {
    box_.SetForeColor(ForeColor);
    box_.SetCurrentX(toBox(CurrentX));
    box_.SetCurrentY(toBox(CurrentY));
    box_.SetDrawWidth(DrawWidth);
}

// The box's verbs open their own painter on the image: one painting at a time.
void PicBoxSurface::finishPainter() {
    if (PainterOpen()) {
        EndPainter();
        // The painter worked on the image without the box knowing, so the box has to be told to
        // repaint.
        box_.update();
    }
}

void PicBoxSurface::SetFont(const FontRec& font) {
    DrawSurface::SetFont(font);
    // Measuring and printing both use the box's font, so it must change together with the base
    // class's record.
    box_.setFont(uiFont(font));
}

QFont PicBoxSurface::QtFont() const { return box_.font(); }
void PicBoxSurface::SetQtFont(const QFont& font) { box_.setFont(font); }

void PicBoxSurface::Print(std::string_view text) {
    finishPainter();
    pushState();
    box_.Print(text, true);
    pullState();
}

void PicBoxSurface::Line(double x1, double y1, double x2, double y2, int32_t colour, LineKind kind) {
    finishPainter();
    pushState();
    const PicBox::LineKind boxKind = kind == LineKind::FilledBox ? PicBox::LineKind::FilledBox
                                     : kind == LineKind::Box     ? PicBox::LineKind::Box
                                                                 : PicBox::LineKind::Line;
    box_.Line(toBox(x1), toBox(y1), toBox(x2), toBox(y2), colour, boxKind);
    pullState();
}

void PicBoxSurface::PSet(double x, double y, int32_t colour) {
    finishPainter();
    pushState();
    box_.PSet(toBox(x), toBox(y), colour);
    pullState();
}

// Whole screen pixels, as the box measures.
double PicBoxSurface::TextWidth(std::string_view text) const {
    const QFontMetrics fm(box_.font());
    // A text 40 pixels wide at 15 twips per pixel measures 600 twips.
    return double{1.0} * fm.horizontalAdvance(uiToWidget(text)) * ::TwipsPerPixelX;
}

double PicBoxSurface::TextHeight(std::string_view) const {
    const QFontMetrics fm(box_.font());
    return double{1.0} * fm.height() * ::TwipsPerPixelY;
}
