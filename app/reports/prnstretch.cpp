// The print window's zoom stretch (see prnstretch.h).
#include "reports/prnstretch.h"

#include <QPainter>

#include <algorithm>

QImage prnStretchPage(const QImage& page, int w, int h) {
    w = std::max(1, w);
    h = std::max(1, h);
    if (page.isNull()) return {};
    if (w == page.width() && h == page.height()) return page;
    // Area averaging for strong reductions, where interpolation would skip
    // source pixels and lose thin strokes.
    if (w * 2 <= page.width() || h * 2 <= page.height())
        return page.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage out(w, h, page.format() == QImage::Format_RGB32 ? QImage::Format_RGB32
                                                            : QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(page.devicePixelRatio());
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, w / out.devicePixelRatio(), h / out.devicePixelRatio()), page);
    return out;
}
