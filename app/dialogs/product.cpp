// The product's configured texts.
#include "dialogs/product.h"

#include <QPainter>
#include <QPainterPath>

#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"

#ifndef KZM_VERSION
#define KZM_VERSION "0.0.0"
#endif

namespace {
constexpr char kTitle[] = "\x4a\x5b\x4c\x21\x57\x4f";
constexpr char kSecondLine[] =
    "\x47\x62\x77\x62\x61\x62\x70\x66\x23\x61\x76\x6a\x6f\x67\x66\x71\x23\x62\x6d\x67\x23\x71\x76"
    "\x6d\x6d\x66\x71";
}  // namespace

std::string suProductTitle() { return txtUnscramble(kTitle, 1).value_or(std::string()); }

std::string suDbFileFilter() { return suProductTitle() + " Files (*.zqd)|*.zqd|All Files|*.*"; }

std::string suSecondTitleLine() { return txtUnscramble(kSecondLine, 3).value_or(std::string()); }

std::string suProgramVersion() { return KZM_VERSION; }

std::string suVersionLine() { return glMsgArg(txtGetOr(6470, 0, "Version [*]"), suProgramVersion()); }

QImage suProgramIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    // The tile.
    QLinearGradient tile(0, 0, 0, 64);
    tile.setColorAt(0, QColor(52, 110, 190));
    tile.setColorAt(1, QColor(24, 60, 130));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    // The drum: three stacked discs, lit from the left.
    QLinearGradient side(14, 0, 50, 0);
    side.setColorAt(0, QColor(250, 250, 245));
    side.setColorAt(1, QColor(200, 210, 225));
    const QColor rim(30, 70, 140);
    for (int band = 2; band >= 0; --band) {
        const double top = 14 + band * 11;
        QPainterPath body;
        body.addRect(QRectF(14, top + 5, 36, 11));
        body.addEllipse(QRectF(14, top + 10, 36, 11));
        p.setPen(QPen(rim, 1.5));
        p.setBrush(side);
        p.drawPath(body.simplified());
        p.drawEllipse(QRectF(14, top, 36, 11));
    }
    // A gold mark on the top disc: the record being worked on.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 180, 40));
    p.drawEllipse(QRectF(27, 16.5, 10, 6));
    return image;
}

QIcon suProgramIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(QPixmap::fromImage(suProgramIconImage(size)));
    return icon;
}
