// The print window's zoom: the drawn page image stretched to a zoom level.
// Zooming never draws the page again; it only stretches the image made at
// the printer's page size.
#pragma once

#include <QImage>

// The page stretched to w x h pixels. Reductions to half size or less
// average every source pixel into the result (thin lines and small text
// stay grey instead of breaking up); larger sizes interpolate between
// neighbouring pixels, which looks the same there and costs much less.
QImage prnStretchPage(const QImage& page, int w, int h);
