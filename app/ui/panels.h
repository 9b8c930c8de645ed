// Panels, strips and drop buttons: the shared look of the dialogs.
//
// PanelColours records the back colour of every panel a routine coloured,
// so that controls placed on a panel take its colour: a parameter string
// (core/partext.h) with the name "pic" followed by the panel's window handle
// (uiHwnd) and the colour as signed decimal text. It lives for the whole run.
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/controls.h"
#include "ui/picbox.h"

extern std::string PanelColours;

// The PanelColours name of a widget ("pic" and its window handle).
std::string uiPanelKey(const QWidget* widget);
// The colour recorded for the panel a widget sits in, when the widget is not
// placed directly on its window and the recorded value is above 0; else -1.
int32_t uiPanelColourOf(const QWidget* widget);

// Draws a flat button face in back colour: a black outline, a white one
// inside it, and (unless noArrow) the "down" icon of the menu image list near
// the right edge. The pointer over it becomes the program's "icons/www.ico"
// (the default pointer when that file is missing).
void glDrawDropButton(PicBox& box, int32_t backColour, bool noArrow);
// Makes the box as high as the screen and paints five shaded lines along its
// right edge, shifted from the colour of its top-left pixel.
void glPaintSideBar(PicBox& box);
// The same across the screen's width with the lines along the bottom edge.
void glPaintTopBar(PicBox& box);
// A tool-bar background across the box's width: shaded horizontal lines from
// the colour of its top-left pixel, one per pixel row.
void glPaintBarH(PicBox& box);
// Lays the box over the inside of a frame (a sibling of the box) as a
// borderless panel in the theme's panel colour, and records that colour.
void glFramePanel(PicBox& box, const Control& frame);
// Gives the box the theme's panel colour and records it.
void glThemePanel(PicBox& box);
// Sets a control's caption; a control on a recorded panel also takes the
// panel's colour (a plain colour above 0 only). A control without a caption
// is left as it is.
void glSetCaption(QWidget* control, std::string_view text);
