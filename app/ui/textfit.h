// Fitting a text into a box of lines: the text broken to a width and cut to
// the lines the box holds, with an ellipsis where it was cut. Used by the
// grid's broken texts and the calendar's event boxes, so that a cut text
// always says that it goes on instead of stopping mid-word.
#pragma once

#include <QFont>
#include <QPaintDevice>
#include <QString>
#include <QStringList>

// The lines text takes in font at width pixels: broken at blanks where it
// can, anywhere in a word longer than the width, and at each line feed (CR
// LF and CR count as line feeds, tabs as blanks). At most maxLines lines
// (at least one): when more would follow, the last line kept ends in an
// ellipsis and holds as much of the rest of its paragraph as fits. An empty
// text gives no lines. Measured on device (a printer's resolution), the
// screen when it is null.
QStringList uiFitLines(const QString& text, const QFont& font, int width, int maxLines,
                       QPaintDevice* device = nullptr);

// The number of lines uiFitLines gives without a limit.
int uiBrokenLineCount(const QString& text, const QFont& font, int width, QPaintDevice* device = nullptr);
