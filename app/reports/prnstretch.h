// The print window's zoom: the drawn page image stretched to a zoom level.
// Zooming never draws the page again; it only stretches the image made at
// the printer's page size.
#pragma once

#include <QImage>

// The page stretched to w x h pixels, every source pixel averaged into the
// result; at the page's own size, the page itself.
QImage prnStretchPage(const QImage& page, int w, int h);
