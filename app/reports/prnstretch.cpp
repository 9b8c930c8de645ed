// The print window's zoom stretch (see prnstretch.h).
#include "reports/prnstretch.h"

#include <algorithm>

QImage prnStretchPage(const QImage& page, int w, int h) {
    w = std::max(1, w);
    h = std::max(1, h);
    if (page.isNull()) return {};
    if (w == page.width() && h == page.height()) return page;
    // Area averaging: every source pixel counts, so thin lines and small
    // text stay grey instead of breaking up. (Interpolating neighbours was
    // measured no faster at any zoom level: both are bound by memory.)
    return page.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
