// Picture and icon import into the open database: pictures become BMP
// elements listed in the picture library, icons 16 x 16 BMP elements listed
// in the icon list (through neAddIcon).
#include "picimport.h"

#include <QFile>
#include <QPainter>

#include "core/colours.h"
#include "core/pictures.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "model.h"
#include "storedfiles.h"

namespace {

PicImportHooks defaultPicImportHooks() {
    PicImportHooks h;
    h.checkDiskSpace = [] { return true; };
    h.ensureMenuIcon = [] {};
    h.timer = vbTimer;
    h.random = vbRnd;
    return h;
}

PicImportHooks& picImportHooksStore() {
    static PicImportHooks hooks = defaultPicImportHooks();
    return hooks;
}

bool pictureCodeUsed(const std::string& code) {
    for (int32_t i = 0; i < Head.pictureCount && i < kIconSlots; ++i)
        if (Head.pictureCodes[static_cast<size_t>(i)] == code) return true;
    return false;
}

// A generated picture code: "pp0", the seconds since midnight and a random
// number below 1000. Codes from the clock and one random number can repeat
// (two imports within the same tick), and a static image would then show
// the other picture; a code already in the library is drawn again, and after
// a few draws a counter is appended.
std::string newPictureCode() {
    const PicImportHooks& h = picImportHooks();
    const std::string stem = "pp0" + vbCStrSingle(h.timer());
    std::string code;
    for (int attempt = 0; attempt < 10; ++attempt) {
        code = stem + vbCStrSingle(static_cast<float>(h.random() * 1000.0));
        if (!pictureCodeUsed(code)) return code;
    }
    for (int n = 1;; ++n) {
        const std::string counted = code + "_" + std::to_string(n);
        if (!pictureCodeUsed(counted)) return counted;
    }
}

// The image of path at its own size with the pixels that are transparent in
// the file set to the key colour: drawn once on the probe grey and once on
// the key colour, a pixel that shows each background is transparent.
QImage loadWithKeyColour(const QString& path) {
    int32_t w = -1, h = -1;
    QImage probe = txtGdipLoadPicture(path, w, h, glRgb(220, 220, 220), false);
    if (probe.isNull()) return {};
    int32_t w2 = w, h2 = h;
    const QImage keyed = txtGdipLoadPicture(path, w2, h2, glRgb(255, 0, 255), false);
    if (keyed.isNull() || keyed.size() != probe.size()) return {};
    probe = probe.convertToFormat(QImage::Format_RGB32);
    const QImage other = keyed.convertToFormat(QImage::Format_RGB32);
    const QRgb grey = qRgb(220, 220, 220);
    const QRgb key = qRgb(255, 0, 255);
    for (int y = 0; y < probe.height(); ++y) {
        auto* a = reinterpret_cast<QRgb*>(probe.scanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(other.constScanLine(y));
        for (int x = 0; x < probe.width(); ++x)
            if ((a[x] & 0xFFFFFF) == (grey & 0xFFFFFF) && (b[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                a[x] = key;
    }
    return probe;
}

}  // namespace

PicImportHooks& picImportHooks() { return picImportHooksStore(); }
void picImportHooksReset() { picImportHooksStore() = defaultPicImportHooks(); }

void glAddPictureEl(const QString& path, const std::string& code, const std::string& caption) {
    if (Head.pictureCount >= kMaxPictures) {
        suMsgBox(glMsgArg(txtGet(540, 1), kMaxPictures), vbOKOnly);
        return;
    }
    if (Head.pictureCount < 0 || !picImportHooks().checkDiskSpace()) return;
    const QString bmp = glPicToTempBmp(path);
    const std::string newCode = code.empty() ? newPictureCode() : code;
    const std::string newCaption =
        caption.empty() ? "Pic " + std::to_string(Head.pictureCount) : caption;
    if (bmp.isEmpty() || !glLoadBufferPic(bmp)) return;
    int32_t id = 0;
    if (!neStoreFile(1, bmp, id, false)) return;
    const auto at = static_cast<size_t>(Head.pictureCount);
    Head.pictureIds[at] = id;
    Head.pictureCodes[at] = newCode;
    Head.pictureCaptions[at] = newCaption;
    ++Head.pictureCount;
}

QImage glIconImage(const QString& path) {
    QImage source;
    if (path.endsWith(QStringLiteral(".png"), Qt::CaseSensitive))
        source = loadWithKeyColour(path);
    else
        source.load(path);
    if (source.isNull()) return {};
    // Nearest-pixel scaling keeps the key colour pure, so the reduced icon's
    // transparent parts still show it exactly.
    QImage icon(kIconSize, kIconSize, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(0, 0, kIconSize, kIconSize), source);
    painter.end();
    return icon;
}

std::string glAddIconEl(const QString& path, const std::string& code) {
    const auto failed = [] {
        suMsgBox(txtGet(845, 0), vbExclamation);
        return std::string("<ico>noico");
    };
    if (Head.iconCount >= kMaxIconImports) {
        suMsgBox(glMsgArg(txtGet(540, 2), kMaxIconImports), vbOKOnly);
        return {};
    }
    if (Head.iconCount < 0 || !picImportHooks().checkDiskSpace()) return {};
    const QImage icon = glIconImage(path);
    if (icon.isNull()) return failed();
    const QString folder = suSessionTempFolder();
    if (folder.isEmpty()) return failed();
    const QString file = folder + QStringLiteral("ico.bmp");
    const std::string bytes = glBmp24Bytes(icon, glRgb(255, 255, 255));
    QFile out(file);
    if (bytes.empty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !out.flush())
        return failed();
    out.close();
    neAddIcon(file, code);
    if (Head.iconCount < 1) return failed();
    picImportHooks().ensureMenuIcon();
    return Head.iconCodes[static_cast<size_t>(Head.iconCount - 1)];
}
