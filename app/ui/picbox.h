// Picture box: a control with a persistent image that the drawing verbs paint
// into; the widget shows the image. Coordinates are in the box's scale unit
// (twips, the default, or pixels) from the top-left corner of its inside.
//
// Drawing is always kept (the image survives every repaint), so
// SetAutoRedraw only records the flag. The image follows the box's inside
// size: growing keeps what was drawn and fills the new area with the back
// colour. A box nothing was drawn into has no image: it shows its back
// colour, as a blank image would.
#pragma once

#include <QCursor>
#include <QFrame>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <functional>
#include <string_view>

#include "ui/controls.h"

class PicBox : public QFrame, public Control {
    Q_OBJECT
public:
    enum class Scale { Twips = 1, Pixels = 3 };
    enum class LineKind { Line, Box, FilledBox };

    explicit PicBox(QWidget* parent = nullptr);

    bool AutoRedraw() const { return autoRedraw_; }
    void SetAutoRedraw(bool keep) { autoRedraw_ = keep; }
    Scale ScaleMode() const { return scale_; }
    void SetScaleMode(Scale scale) { scale_ = scale; }
    // 0 none, 1 a sunken border of 2 pixels.
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style);
    // Size of the inside in the scale unit.
    double ScaleWidth() const;
    double ScaleHeight() const;
    // Whether the box takes the focus with Tab.
    void SetTabStop(bool stop);
    // Whether a release of the right button fires Click too (a box whose
    // click handler reads the button pressed and offers its menu for the
    // right one); off by default: Click is a left click.
    void SetRightClick(bool on) { rightClick_ = on; }

    double CurrentX() const { return curX_; }
    double CurrentY() const { return curY_; }
    void SetCurrentX(double x) { curX_ = x; }
    void SetCurrentY(double y) { curY_ = y; }
    int DrawWidth() const { return drawWidth_; }
    void SetDrawWidth(int pixels) { drawWidth_ = pixels < 1 ? 1 : pixels; }
    // Line style of Line and box outlines: 0 solid, 2 dotted (others solid).
    int DrawStyle() const { return drawStyle_; }
    void SetDrawStyle(int style) { drawStyle_ = style; }

    // Fills the image with the back colour (then the picture, when one is
    // set); the current position goes to (0, 0).
    void Cls();
    // A line from (x1, y1) to (x2, y2) (the end point itself is not drawn),
    // the outline of the box with these corners, or the filled box. colour -1
    // draws in the fore colour. The current position becomes (x2, y2).
    void Line(double x1, double y1, double x2, double y2, int32_t colour = -1,
              LineKind kind = LineKind::Line);
    // Sets one point (DrawWidth pixels wide) in colour (-1: fore colour).
    void PSet(double x, double y, int32_t colour = -1);
    // The model colour of the point at (x, y); -1 outside the image.
    int32_t Point(double x, double y);
    // Prints text at the current position in the font and fore colour; lines
    // of a CR LF text print one under the other. With newline the current
    // position moves to the start of the next line, else to the end of the text.
    void Print(std::string_view text, bool newline = true);
    // Draws a picture into the rectangle (x, y, width, height), scaled; a
    // width or height below 0 takes the picture's own size.
    void PaintPicture(const QImage& picture, double x, double y, double width = -1,
                      double height = -1);
    // Draws text word-wrapped into the rectangle (x, y, width, height) in the
    // font and fore colour; alignment 0 left, 1 right, 2 centre. What does
    // not fit is cut at the rectangle.
    void DrawWrappedText(std::string_view text, double x, double y, double width, double height,
                         int alignment);
    // Size of a text (CR LF lines: widest line, all lines) in the box's font.
    double TextWidth(std::string_view text) const;
    double TextHeight(std::string_view text) const;

    // The background picture that Cls draws after filling with the back colour.
    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture);
    // The drawn image (the box's inside).
    const QImage& Image();
    // True when the box is wider than its drawn image: the part beyond was
    // never drawn and would show blank (a strip widened since its drawing).
    bool WiderThanDrawn() const { return contentsRect().width() > image_.width(); }
    // The same image for a painter from outside (a drawing surface over the
    // box); the painter's owner calls update() when it is done.
    QImage& Canvas();
    // A custom mouse pointer; a null cursor gives the default pointer.
    void SetMouseIcon(const QCursor& cursor);
    // Drawn over the image at each paint, with the box's inside in widget
    // pixels; not part of the image (Point and Image do not see it). For a
    // mark that follows the box's size, drawn without an image the size of
    // the box.
    void SetPaintOver(std::function<void(QPainter&, const QRect&)> paint) { paintOver_ = std::move(paint); }

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void appearanceChanged() override;

private:
    // Scale units to pixels of the image.
    double toPx(double v) const;
    double fromPx(double px) const;
    int toPxI(double v) const;
    void ensureImage();
    QColor colourOr(int32_t colour) const;

    QImage image_;
    QImage picture_;
    std::function<void(QPainter&, const QRect&)> paintOver_;
    bool autoRedraw_ = false;
    bool rightClick_ = false;
    Scale scale_ = Scale::Twips;
    int borderStyle_ = 1;
    int drawWidth_ = 1;
    int drawStyle_ = 0;
    double curX_ = 0;
    double curY_ = 0;
};
