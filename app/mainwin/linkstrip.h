// The main window's attachments and links strip at the left end of the
// record bar: up to two drop-down buttons of the current record, the
// attached files (its number of files) and the linked records (its number of
// links). The button pictures are built once per opened database into the
// hidden RecBarBkPic, three rows of 22 pixels (normal, hovered, pressed),
// each with the attachments button at x 0..39 and the links button at
// x 40..79; the strip copies them per pointer move, press and release, and a
// release over a button opens the attachments menu or the links menu under
// it. The form runtime sizes the strip (frDrawRecLinks, with
// RecLinksIconOffset 40 pixels when only the links button shows) and paints
// it through the form hooks' linksStripMouse, which the window registers.
#pragma once

#include <cstdint>

class MainForm;

// The pointer over the strip: the slot under it at the last drawing (-1
// none) and whether a mouse button was held then (1) or not (0).
struct RecLinksStateRec {
    int16_t HoverSlot = -1;
    int16_t LastButton = 0;
};
extern RecLinksStateRec RecLinksState;

// Builds the button pictures in the colour of the first user tool bar's
// back picture at (0, 5 pixels): the strip 80 x 22 pixels painted as a
// "recbar" band with a dividing line at x 39, copied into each row of
// RecBarBkPic (80 x 66 pixels) with two faces 36 x 18 at (1, R + 2) and
// (41, R + 2) in the row's style and the icons "attach", "link" and the
// arrows "down", one pixel lower and further right in the pressed row.
// Afterwards no slot is hovered.
void mwBuildRecordBar();

// The pointer at (x, y) twips on the strip with button 1 held, 0 none, -1
// as at the last drawing. Nothing without a current record or while an
// import source is open. When the slot under the pointer (x beyond the
// strip's width less one pixel, or outside 0..22 pixels down, is none) or
// the button changed: both slots normal, the hovered one from the hovered
// or pressed row, and a release over a button first draws the strip
// un-hovered and then pops up its menu under it; the numbers of files and
// links are written with the held button's number one pixel shifted.
void mwDrawRecordLinks(double x, double y, int16_t button);

// The pointer is elsewhere: the strip shows no slot hovered (the button
// state kept).
void mwLinksStripLeave();

// Registers the window's strip and the user tool bar's background picture
// with the surface, the strip painter with the form hooks, and follows the
// mouse over the strip.
void mwAttachLinksStrip(MainForm& m);
