// The border of a designed form's element, drawn so that all four of its
// lines show inside the element's box at every screen scale.
//
// A widget style draws a framed box's line as a thin line at the box's edge.
// At a scale that is not whole (1.5 at 144 dpi) that line lands between
// device pixels: the right or left line falls outside the box's clip, or the
// viewport a scrolling box (a multi-line text, a list) lays inside its frame
// covers it. The element's border is therefore painted by a layer above the
// box's own children that takes no input, as whole logical pixels filled
// inside the box: each line covers at least one device pixel at any scale
// and nothing paints over it. The box's own frame keeps its room, so its
// contents stay inside the line.
#pragma once

#include <QColor>
#include <QRect>
#include <QSize>

#include <array>
#include <cstdint>

class QWidget;

// Sets the border of a framed control (a QFrame): 0 none, 1 one line in the
// control's fore colour, 2 sunken (one line in the grey of a sunken panel,
// `uiSunkenFrameColor`). Any other style, or a control that is no QFrame, is
// left alone. Setting a style again replaces the one before.
void uiSetElementBorder(QWidget& control, int16_t style);

// The border style uiSetElementBorder last gave the control (1 or 2); 0 when
// it has none.
int16_t uiElementBorder(const QWidget& control);

// The four lines of the border of a box of that size, in the box's logical
// pixels: left, top, right, bottom, each one pixel thick and inside the box.
// An empty size gives four empty rectangles.
std::array<QRect, 4> uiFrameLines(QSize size);

// The colour of a sunken border's line: the application's window colour
// darkened, as a sunken panel is drawn.
QColor uiSunkenFrameColor();
