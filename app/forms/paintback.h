// Page background painting: the page's or the form's colour, the form's
// background picture tiled from the picture library, the frame around the
// form and its drop shadow, painted on a host's MainPic under the element
// controls.
#pragma once

#include <QImage>

#include <cstdint>

class PicBox;

// The colour a transparent form paints (the button face).
inline constexpr int32_t kButtonFaceColour = static_cast<int32_t>(0x8000000F);

// Paints the background of the host whose MainPic picture is: back colour
// (the button face for a transparent form; sheet_col<N> when
// sheet_col_use<N> is 1 for the page N shown), the tiled background picture
// (not for a transparent form), then, unless the form follows the area
// size (position mode 2), the frame (border 1 black, 2 and more with a grey
// inner line) and the drop shadow in the main window's BackPic colours.
// Nothing for a picture box that is no host's MainPic or a host without a
// form.
void frPaintBack(PicBox& picture);
// True when pixel (0, 0) of the box can be read and written back.
bool frCanDraw(PicBox& picture);

// The stored picture element id at its own size (at most 8192 pixels each
// way); a null image without a database, for a missing element or an id
// below 0.
QImage frStoredPicture(int32_t id);
