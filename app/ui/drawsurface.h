// Drawing surfaces of the report layer: one interface over QPainter for
// screen pictures, images, the printer and PDF files. Positions and sizes
// are twips (reals); each surface converts with its own twips per pixel
// across and down. Lines and regions are drawn without antialiasing so that
// pictures are pixel-stable; a line's end point is not drawn (as on a
// picture box).
//
// The painter opens at the first drawing only: a surface that only
// measures (TextWidth, TextHeight) never opens a print job or writes a file.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/fontrec.h"

class QPrinter;

class DrawSurface {
public:
    enum class LineKind { Line, Box, FilledBox };

    virtual ~DrawSurface();
    DrawSurface(const DrawSurface&) = delete;
    DrawSurface& operator=(const DrawSurface&) = delete;

    virtual bool IsPrinter() const = 0;
    double TwipsPerPixelX() const;
    double TwipsPerPixelY() const;
    // Size of the drawing area in twips (a printer's: its paper's).
    virtual double Width() const;
    virtual double Height() const;

    const FontRec& Font() const { return font_; }
    void SetFont(const FontRec& font) { font_ = font; }
    // Model colours (R + 256 G + 65536 B, or a system colour).
    int32_t ForeColor = 0;
    int32_t FillColor = 0;
    // Fill of Circle and the regions: 0 solid in FillColor, 1 none.
    int FillStyle = 1;
    int DrawWidth = 1;  // pixels
    double CurrentX = 0;
    double CurrentY = 0;

    // Prints text with its top at CurrentY (baseline at top + ascent) from
    // CurrentX; CurrentX goes back to 0 and CurrentY below the line.
    void Print(std::string_view text);
    // Line (end point not drawn), box outline or filled box; colour -1: the
    // fore colour. The current position becomes (x2, y2).
    void Line(double x1, double y1, double x2, double y2, int32_t colour = -1,
              LineKind kind = LineKind::Line);
    // One point DrawWidth pixels wide.
    void PSet(double x, double y, int32_t colour = -1);
    // A circle (an ellipse with aspect = height / width other than 1) around
    // (x, y) of radius r, filled by FillStyle and FillColor.
    void Circle(double x, double y, double r, int32_t colour = -1, double aspect = 1.0);
    // Regions: fill in colour, or a frame w x h device pixels wide drawn
    // inside the shape. Polygons fill by the odd-even rule.
    void FillEllipse(const QRectF& twips, int32_t colour);
    void FrameEllipse(const QRectF& twips, int32_t colour, int w, int h);
    void FillRectangle(const QRectF& twips, int32_t colour);
    void FrameRectangle(const QRectF& twips, int32_t colour, int w, int h);
    void FillPolygon(const QPolygonF& twips, int32_t colour);
    void FramePolygon(const QPolygonF& twips, int32_t colour, int w, int h);
    // A picture stretched (smoothly) over the rectangle, or tiled from its
    // top-left corner with tiles of tileWidth x tileHeight twips.
    void DrawPicture(const QImage& picture, const QRectF& twips);
    void TilePicture(const QImage& picture, const QRectF& twips, double tileWidth, double tileHeight);

    // Width of the text as one line, and the font's line height, in twips
    // measured on this surface's own device.
    double TextWidth(std::string_view text) const;
    double TextHeight(std::string_view text) const;

    // The painter, opened on first use, for outside renderers (rich text,
    // charts); its coordinates are device pixels.
    QPainter& Painter();

protected:
    DrawSurface() = default;
    virtual QPaintDevice& Device() const = 0;
    // Called once before the first drawing; false: the device cannot be
    // painted (nothing is drawn).
    virtual bool Begin(QPainter& painter);
    void EndPainter();
    bool PainterOpen() const { return painter_ != nullptr && painter_->isActive(); }

private:
    QPointF toPx(double x, double y) const;
    QRectF toPx(const QRectF& twips) const;
    QColor colourOr(int32_t colour) const;

    FontRec font_{"Arial", 8, false, false};
    std::unique_ptr<QPainter> painter_;
};

// A surface over an image of its own at a chosen resolution.
class ImageSurface final : public DrawSurface {
public:
    // widthPx x heightPx pixels at dpi dots per inch, filled white.
    ImageSurface(int widthPx, int heightPx, int dpi);
    ~ImageSurface() override;
    bool IsPrinter() const override { return false; }
    // The image (painting so far finished).
    const QImage& Image();

protected:
    QPaintDevice& Device() const override { return image_; }

private:
    mutable QImage image_;
};

// The printer surface over a QPrinter (the program's current printer, or a
// PDF printer in tests). Page size = the paper's in twips; the left offset
// is the printable area's left edge (0 for PDF).
class PrinterSurface final : public DrawSurface {
public:
    explicit PrinterSurface(QPrinter& printer);
    ~PrinterSurface() override;
    bool IsPrinter() const override { return true; }
    double Width() const override;
    double Height() const override;
    double LeftOffset() const;
    // Starts the next page (only once the job is open).
    void NewPage();
    // Finishes the job (nothing when nothing was drawn).
    void EndDoc();

protected:
    QPaintDevice& Device() const override;

private:
    QPrinter& printer_;
};
