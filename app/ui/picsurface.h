// The picture box as a drawing surface: the report text routines and the
// other drawing code written for DrawSurface paint into a picture box's
// image through this backend. It works at the screen's resolution (the
// program's twips per pixel), measures with the box's font as the box
// itself does, and keeps the box's fore colour, position and draw width in
// step: it takes them from the box when made and gives them back after
// every verb the box draws itself and when it goes away.
//
// Regions and pictures go through a painter on the box's image; the box's
// own verbs (Print, Line, PSet) draw as they always did.
#pragma once

#include "ui/drawsurface.h"

class PicBox;

class PicBoxSurface final : public DrawSurface {
public:
    explicit PicBoxSurface(PicBox& box);
    ~PicBoxSurface() override;

    bool IsPrinter() const override { return false; }
    double TwipsPerPixelX() const override;
    double TwipsPerPixelY() const override;
    // The box's width and height in twips (the whole control, as the box
    // reports them).
    double Width() const override;
    double Height() const override;

    void SetFont(const FontRec& font) override;
    QFont QtFont() const override;
    void SetQtFont(const QFont& font) override;

    void Print(std::string_view text) override;
    void Line(double x1, double y1, double x2, double y2, int32_t colour = -1,
              LineKind kind = LineKind::Line) override;
    void PSet(double x, double y, int32_t colour = -1) override;
    double TextWidth(std::string_view text) const override;
    double TextHeight(std::string_view text) const override;

    PicBox& Box() const { return box_; }

protected:
    QPaintDevice& Device() const override;
    QPaintDevice* MeasureDevice() const override { return nullptr; }

private:
    // Twips to the box's scale unit and back.
    double toBox(double twips) const;
    double fromBox(double units) const;
    void pushState();
    void pullState();
    void finishPainter();

    PicBox& box_;
};
