// Drawing surfaces of the report layer: one interface over QPainter for
// screen pictures, images, the printer and PDF files. Positions and sizes
// are twips (reals); each surface converts with its own twips per pixel
// across and down. Lines and regions are drawn without antialiasing so that
// pictures are pixel-stable; a line's end point is not drawn (as on a
// picture box).
//
// The painter opens at the first drawing only: a surface that only
// measures (TextWidth, TextHeight) never opens a print job or writes a file.
//
// The verbs are virtual: a backend over another drawing object (the picture
// box, ui/picsurface.h) or a recording surface of the tests replaces them.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <QFont>

#include <cstddef>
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
    virtual double TwipsPerPixelX() const;
    virtual double TwipsPerPixelY() const;
    // Size of the drawing area in twips (a printer's: its paper's).
    virtual double Width() const;
    virtual double Height() const;

    // The font as the model names it, and the font drawn with (the model
    // font, or a font set directly, for example one shrunk to a fraction of
    // a point).
    const FontRec& Font() const { return font_; }
    virtual void SetFont(const FontRec& font);
    virtual QFont QtFont() const { return qfont_; }
    virtual void SetQtFont(const QFont& font) { qfont_ = font; }
    // Expires when the surface goes away (for holders of a plain pointer).
    std::weak_ptr<const void> Alive() const { return alive_; }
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
    virtual void Print(std::string_view text);
    // Line (end point not drawn), box outline or filled box; colour -1: the
    // fore colour. The current position becomes (x2, y2).
    virtual void Line(double x1, double y1, double x2, double y2, int32_t colour = -1,
                      LineKind kind = LineKind::Line);
    // One point DrawWidth pixels wide.
    virtual void PSet(double x, double y, int32_t colour = -1);
    // A circle (an ellipse with aspect = height / width other than 1) around
    // (x, y) of radius r, filled by FillStyle and FillColor.
    virtual void Circle(double x, double y, double r, int32_t colour = -1, double aspect = 1.0);
    // Regions: fill in colour, or a frame w x h device pixels wide drawn
    // inside the shape. Polygons fill by the odd-even rule.
    virtual void FillEllipse(const QRectF& twips, int32_t colour);
    virtual void FrameEllipse(const QRectF& twips, int32_t colour, int w, int h);
    virtual void FillRectangle(const QRectF& twips, int32_t colour);
    virtual void FrameRectangle(const QRectF& twips, int32_t colour, int w, int h);
    virtual void FillPolygon(const QPolygonF& twips, int32_t colour);
    virtual void FramePolygon(const QPolygonF& twips, int32_t colour, int w, int h);
    // A picture stretched (smoothly) over the rectangle, or tiled from its
    // top-left corner with tiles of tileWidth x tileHeight twips.
    virtual void DrawPicture(const QImage& picture, const QRectF& twips);
    virtual void TilePicture(const QImage& picture, const QRectF& twips, double tileWidth, double tileHeight);

    // Width of the text as one line, and the font's line height, in twips
    // measured on this surface's own device.
    virtual double TextWidth(std::string_view text) const;
    virtual double TextHeight(std::string_view text) const;

    // Places along a one-line text from one shaping of the whole text: X(i)
    // is the x in twips where character i (0-based) starts, X(size) the end.
    // X(b) - X(a) estimates TextWidth of the piece [a, b) to within
    // RulerSlack twips (kerning and joins at the piece's ends, rounding).
    // nullptr when the surface cannot tell; callers then measure pieces.
    class Ruler {
    public:
        virtual ~Ruler() = default;
        virtual double X(size_t pos) const = 0;
    };
    virtual std::unique_ptr<Ruler> MakeRuler(std::string_view text) const;
    virtual double RulerSlack() const;

    // The painter, opened on first use, for outside renderers (rich text,
    // charts); its coordinates are device pixels.
    QPainter& Painter();

protected:
    DrawSurface();
    virtual QPaintDevice& Device() const = 0;
    // The device whose font metrics the surface measures with (nullptr:
    // the screen's).
    virtual QPaintDevice* MeasureDevice() const { return &Device(); }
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
    QFont qfont_;
    std::unique_ptr<QPainter> painter_;
    std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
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
    // Starts the next page (only once the job is open). False when the
    // printer refused it: a PDF file's write failed (a full disk), or the
    // job is not open; the printout is to stop there.
    bool NewPage();
    // Finishes the job (nothing when nothing was drawn).
    void EndDoc();

protected:
    QPaintDevice& Device() const override;

private:
    QPrinter& printer_;
};
