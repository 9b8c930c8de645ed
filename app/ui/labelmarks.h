// Room for the marks above capitals (the dots of "Ü", the accent of "É") on
// the first line of a label whose text is laid out from its top edge, as a
// label with selectable text lays it out: such marks rise above the font's
// ascent, and what rises above the label's top edge is cut.
#pragma once

#include <QFontMetrics>

class QLabel;

// How many pixels the marks above capitals of any script rise above the
// ascent of metrics' font (its fallbacks included); 0 when none rise above.
int uiMarksRise(const QFontMetrics& metrics);

// Gives label a top margin of that rise in its font, so that its first line
// shows its marks whole; its other margins stay as they are.
void uiKeepMarksWhole(QLabel& label);
