// The designer's tool bars at work: the one click handler of the seven
// bars (element tools arm and disarm placing mode; the edit and form
// commands run), placing mode with its banner under the canvas and cross
// pointers, leaving it, the press on the canvas (select the form, then
// create an element where an armed tool says) and the Forms menu, which
// runs the form commands of bar 3.
#pragma once

#include <string>

// A click on button key of tool bar bar.
void edToolbarClick(int bar, const std::string& key);
// Leaves placing mode: every element tool released, the banner hidden and
// the pointers back to normal; nothing while the banner is not shown.
void edMakeNoElPrepared();
// Whether the banner of placing mode is shown.
bool edPlacing();
// Creates an element of the armed tool at (x, y) canvas twips after
// leaving placing mode; true when a tool was armed.
bool edTryCreateEl(double x, double y);
// A press of button (1 left, 2 right) at (x, y) on the empty canvas.
void edCanvasPress(int button, double x, double y);
