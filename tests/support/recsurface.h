// A drawing surface for tests that draws nothing: every call becomes one
// text line, and text is measured with fixed metrics (each character 100
// twips wide, a line 200 twips high, 15 twips per pixel), so that layouts
// are compared as text, without fonts.
//
// A font shrunk through SetQtFont scales the character width by the new
// point size over the size SetFont set last (8 at the start). charWidth
// changes the width of a character (a target that renders wider than the
// surface it is measured on); failWith makes every measure of a text
// holding that character fail (NaN).
#pragma once

#include <QImage>

#include <string>
#include <vector>

#include "ui/drawsurface.h"

class RecordingSurface final : public DrawSurface {
public:
    RecordingSurface(double width = 12000, double height = 15000, bool printer = false);
    // Ends the painter that outside renderers (charts) opened on the device.
    ~RecordingSurface() override;

    std::vector<std::string> calls;
    double charWidth = 100;
    char failWith = 0;

    // The calls since the last Clear, one a line.
    std::string Text() const;
    void Clear() { calls.clear(); }

    bool IsPrinter() const override { return printer_; }
    double TwipsPerPixelX() const override { return 15; }
    double TwipsPerPixelY() const override { return 15; }
    double Width() const override { return width_; }
    double Height() const override { return height_; }

    void SetFont(const FontRec& font) override;
    void SetQtFont(const QFont& font) override;

    void Print(std::string_view text) override;
    void Line(double x1, double y1, double x2, double y2, int32_t colour = -1,
              LineKind kind = LineKind::Line) override;
    void PSet(double x, double y, int32_t colour = -1) override;
    void Circle(double x, double y, double r, int32_t colour = -1, double aspect = 1.0) override;
    void FillEllipse(const QRectF& twips, int32_t colour) override;
    void FrameEllipse(const QRectF& twips, int32_t colour, int w, int h) override;
    void FillRectangle(const QRectF& twips, int32_t colour) override;
    void FrameRectangle(const QRectF& twips, int32_t colour, int w, int h) override;
    void FillPolygon(const QPolygonF& twips, int32_t colour) override;
    void FramePolygon(const QPolygonF& twips, int32_t colour, int w, int h) override;
    void DrawPicture(const QImage& picture, const QRectF& twips) override;
    void TilePicture(const QImage& picture, const QRectF& twips, double tileWidth, double tileHeight) override;
    double TextWidth(std::string_view text) const override;
    double TextHeight(std::string_view text) const override;
    std::unique_ptr<Ruler> MakeRuler(std::string_view text) const override;
    double RulerSlack() const override { return 0; }

protected:
    QPaintDevice& Device() const override { return device_; }

private:
    void record(std::string line) { calls.push_back(std::move(line)); }
    double scale() const;

    double width_, height_;
    bool printer_;
    double basePoints_ = 8;
    mutable QImage device_{1, 1, QImage::Format_RGB32};
};
