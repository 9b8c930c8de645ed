// Number input boxes: text boxes that must hold a number are cleaned up each
// time their text changes.
#pragma once

#include "ui/controls.h"

// Rewrites the text of box into a valid number text, from its Change handler:
// a minus typed anywhere moves to the front (two cancel out), any other
// non-digit becomes the decimal point (dropped in whole-number boxes and
// after the first one), leading zeros go (but "0.5" and "-05" stay), and the
// value is held to [lo, hi] and to +-10^50. The caret stays where the user
// expects it. An emptied box shows "0"; "0-" becomes "-0".
//
// The lower bound waits while the user is typing in the box (typing "150"
// into a box for 10..2000 passes through "1"): it is applied when the editing
// ends (Return or the focus leaving the box), and at once when the text was
// set by code.
//
// ControlEventsMuted is set while the routine works and has its previous
// value again when it returns.
void glNumKeyFilter(TextBox& box, bool wholeNumbers, double lo, double hi);
