// The product's configured texts.
#include "dialogs/product.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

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

namespace {

// The window-icon sizes.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128};

// The outline of one band of the drum (a box and its lower disc, merged),
// in the 64-unit design space. Merging the outlines is the costly part of
// the drawing and does not depend on the size drawn, so each band's
// outline is made once per thread that draws (a path caches what painting
// derives from it, so threads never share one).
const QPainterPath& bandOutline(int band) {
    thread_local const std::array<QPainterPath, 3> outlines = [] {
        std::array<QPainterPath, 3> made;
        for (int b = 0; b < 3; ++b) {
            const double top = 14 + b * 11;
            QPainterPath body;
            body.addRect(QRectF(14, top + 5, 36, 11));
            body.addEllipse(QRectF(14, top + 10, 36, 11));
            made[static_cast<size_t>(b)] = body.simplified();
        }
        return made;
    }();
    return outlines[static_cast<size_t>(band)];
}

std::vector<QImage> drawWindowIconImages() {
    std::vector<QImage> images;
    for (int size : kIconSizes) images.push_back(suProgramIconImage(size));
    return images;
}

// The window icon, whose images a worker thread draws while the start goes
// on: the first use of the icon (the first window shown) takes them,
// waiting for the worker when it has not finished yet. Every call then
// goes to the icon made of those images, so the icon behaves as one built
// from them at once.
class PreparedIconEngine final : public QIconEngine {
public:
    struct Shared {
        std::future<std::vector<QImage>> images;
        std::once_flag made;
        QIcon icon;
    };

    explicit PreparedIconEngine(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QString key() const override { return QStringLiteral("KZM_VN_ProgramIcon"); }
    QIconEngine* clone() const override { return new PreparedIconEngine(shared_); }
    bool isNull() override { return false; }

private:
    const QIcon& icon() {
        Shared& s = *shared_;
        std::call_once(s.made, [&s] {
            for (const QImage& image : s.images.get()) s.icon.addPixmap(QPixmap::fromImage(image));
        });
        return s.icon;
    }

    std::shared_ptr<Shared> shared_;
};

}  // namespace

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
        p.setPen(QPen(rim, 1.5));
        p.setBrush(side);
        p.drawPath(bandOutline(band));
        p.drawEllipse(QRectF(14, top, 36, 11));
    }
    // A gold mark on the top disc: the record being worked on.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 180, 40));
    p.drawEllipse(QRectF(27, 16.5, 10, 6));
    return image;
}

QIcon suProgramIcon() {
    auto shared = std::make_shared<PreparedIconEngine::Shared>();
    shared->images = std::async(std::launch::async, drawWindowIconImages);
    return QIcon(new PreparedIconEngine(std::move(shared)));
}
