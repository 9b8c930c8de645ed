// The drawing primitives behind figure and picture items of a report: a
// figure (ellipse, rectangle, line, regular polygon or star) in its box, the
// picture of a stored-file value fitted into a box, a picture rectangle
// stretched onto a surface, and the two strokes of an arrow head (the ends
// of the area editor's anchor connectors). Everything draws through
// DrawSurface, whose own twips per pixel convert to device pixels, so the
// same call gives the same place and size on screen, image and paper.
#pragma once

#include <cstdint>
#include <string>

#include <QImage>

#include "ui/drawsurface.h"

// Figure kinds (fig_i).
inline constexpr int kRepFigEllipse = 0;
inline constexpr int kRepFigRectangle = 1;
inline constexpr int kRepFigLine = 2;
inline constexpr int kRepFigPolygon = 3;
inline constexpr int kRepFigStar = 4;
// The most points of a polygon or star.
inline constexpr int kRepFigMaxPoints = 33;

// Draws the figure an item's keys describe (fig_i, fig_vertex, fig_star,
// fig_rot, fig_line_pos, bkcol, bordercol, linew) into the box (twips).
// A fill colour of 0 or less fills nothing; linew 0 or less frames
// nothing (a line figure still draws with the surface's DrawWidth, which
// is 1 afterwards). On a printer the frame is linew times the printer's
// twips per pixel wide. The first region figure of a page sets a white
// point under the figure and PageTouched.
void repDrawFigure(DrawSurface& surface, int32_t x, int32_t y, int32_t width, int32_t height,
                   const std::string& props);

// The points (device pixels) of a polygon (kind 3) or star (kind 4) of n
// corners in the pixel box, rotated by rotation degrees; a star's even
// points lie at starTenths / 10 of the radius. Point 0 lies straight below
// the centre at rotation 0.
QPolygonF repFigurePoints(int kind, double vertices, double starTenths, double rotation, double px,
                          double py, double pw, double ph);

// The picture of a stored-file value fitted into the box keeping its
// proportions (at least 50 twips each way), centred; nothing for an empty
// value or one whose picture cannot be loaded (text 1011 tells).
void repDrawFieldPicture(DrawSurface& surface, int32_t x, int32_t y, int32_t width, int32_t height,
                         const std::string& value);
// The same with a picture already loaded (a null picture draws nothing).
void repDrawPictureFitted(DrawSurface& surface, int32_t x, int32_t y, int32_t width, int32_t height,
                          const QImage& picture);

// Copies the source rectangle (pixels of source) smoothly stretched onto
// the destination rectangle (pixels of the surface).
void repStretchPicture(DrawSurface& surface, double dx, double dy, double dw, double dh, const QImage& source,
                       int sx, int sy, int sw, int sh);

// Two strokes of length twips from the tip (x, y), 25 degrees either side
// of direction (degrees), in colour.
void repDrawArrowHead(DrawSurface& surface, double x, double y, double length, double direction,
                      int32_t colour);
