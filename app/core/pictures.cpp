// Picture loading through QImage and the 24-bit BMP writer.
#include "core/pictures.h"

#include <QColor>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryFile>

#include "core/colours.h"
#include "core/services.h"
#include "core/vbnum.h"

namespace {

// Red sits in the lowest byte of the resolved value, so 0x0000FF gives pure red and 0xFF0000 pure
// blue.
QColor toQColor(int32_t colour) {
    const int32_t rgb = glColorToRgb(colour);
    return QColor(rgb & 255, (rgb >> 8) & 255, (rgb >> 16) & 255);
}

bool isMetafile(const QString& path) {
    const QString lower = path.toLower();
    return lower.endsWith(QLatin1String(".wmf")) || lower.endsWith(QLatin1String(".emf"));
}

// Decodes path by its content; a null image on failure.
QImage decode(const QString& path) {
    // Metafiles are refused by their name alone, before the file is opened.
    if (isMetafile(path)) return {};
    QImageReader reader(path);
    // The reader goes by the file's content and ignores the extension, so a JPEG named ".bmp"
    // still loads.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    return image;
}

void setError(PictureError* error, const QString& path) {
    if (!error) return;
    error->number = 999;
    error->source = "GDI+ Module";
    error->description = "Error loading picture " + path.toStdString();
}

// Overwrites bytes already in out, which must be at least at + 2 long; 24 is stored as 18 00 in
// hex.
void putLe16(std::string& out, size_t at, uint32_t v) {
    out[at] = static_cast<char>(v & 255);
    out[at + 1] = static_cast<char>((v >> 8) & 255);
}

void putPictureLe32(std::string& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 255);
}

}  // namespace

QImage txtGdipLoadPicture(const QString& path, int32_t& width, int32_t& height, int32_t backColour,
                          bool keepAspect, PictureError* error) {
    const QImage image = decode(path);
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        setError(error, path);
        return {};
    }
    // A single -1 replaces both sizes: width 200 with height -1 on a 64 x 48 picture gives 64 x
    // 48, not a scaled 200 x 150.
    if (width == -1 || height == -1) {
        width = image.width();
        height = image.height();
    }
    // Zero and the remaining negative sizes end here, so this test has to follow the handling of
    // -1.
    if (width < 1 || height < 1) {
        setError(error, path);
        return {};
    }
    QImage box(width, height, QImage::Format_RGB32);
    // QImage gives a null image when it cannot allocate the pixels, for instance for a huge box.
    if (box.isNull()) {
        setError(error, path);
        return {};
    }
    box.fill(toQColor(backColour));
    QRect target(0, 0, width, height);
    if (keepAspect) {
        const double r = static_cast<double>(image.width()) / image.height();
        const double boxRatio = static_cast<double>(width) / height;
        // A box at least as wide in proportion as the picture limits the height, otherwise the
        // width. A 400 x 200 picture (r = 2) in a 100 x 100 box (ratio 1) takes the second branch
        // and becomes 100 x 50; the lower 50 rows keep the back colour.
        if (boxRatio >= r)
            target.setSize(QSize(static_cast<int>(vbRound(r * height)), height));
        else
            target.setSize(QSize(width, static_cast<int>(vbRound(width / r))));
    }
    QPainter painter(&box);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, image);
    // Painting ends before box is returned, so that no painter is still active on the image handed
    // out.
    painter.end();
    return box;
}

bool glLoadPicture(PictureBox& box, const QString& path) {
    // On this way transparent parts are already merged with white; a picture of another type keeps
    // its transparency until glBmp24Bytes lays it over a back colour.
    if (path.right(4).toLower() == QLatin1String(".png")) {
        int32_t w = -1;
        int32_t h = -1;
        QImage picture = txtGdipLoadPicture(path, w, h, glRgb(255, 255, 255), false);
        if (picture.isNull()) return false;
        box.picture = std::move(picture);
        return true;
    }
    QImage picture = decode(path);
    if (picture.isNull()) return false;
    box.picture = std::move(picture);
    return true;
}

// One box shared by all callers: each successful load replaces the picture the previous one left
// there.
PictureBox& glBufferPic() {
    static PictureBox buffer;
    return buffer;
}

bool glLoadBufferPic(const QString& path) { return glLoadPicture(glBufferPic(), path); }

QString glPicToTempBmp(const QString& path, QString* error) {
    PictureBox& buffer = glBufferPic();
    buffer.backColour = glRgb(255, 255, 255);
    // A failed load leaves error untouched, which lets a caller tell it from a failed write. The
    // buffer's back colour has changed by then, its picture has not.
    if (!glLoadPicture(buffer, path)) return {};
    const QString folder = suSessionTempFolder();
    if (folder.isEmpty()) {
        if (error) *error = QStringLiteral("No temporary folder");
        return {};
    }
    // A fresh name for every conversion, so that a second conversion never
    // replaces a file that a caller still uses.
    QTemporaryFile file(folder + QStringLiteral("XXXXXXttt.bmp"));
    // The file must outlive this local object, so deleting it is left to whoever receives the
    // path.
    file.setAutoRemove(false);
    const std::string bytes = glBmp24Bytes(buffer.picture, buffer.backColour);
    if (!file.open() ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.flush()) {
        // The reason is read before the removal below, which could replace it. With automatic
        // removal off, a partly written file has to be deleted by hand.
        if (error) *error = file.errorString();
        if (!file.fileName().isEmpty()) file.remove();
        return {};
    }
    file.close();
    return file.fileName();
}

std::string glBmp24Bytes(const QImage& image, int32_t backColour) {
    if (image.isNull()) return {};
    // Lay the picture over the back colour, then take plain 32-bit pixels.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(toQColor(backColour));
    {
        // The inner block ends the painter before the pixels of flat are read.
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    const uint32_t w = static_cast<uint32_t>(flat.width());
    const uint32_t h = static_cast<uint32_t>(flat.height());
    // Rounds the row up to a multiple of 4: 5 pixels take 15 bytes and become 16, while 4 pixels
    // stay at 12.
    const uint32_t stride = (w * 3 + 3) & ~3u;
    const uint32_t dataSize = stride * h;
    const uint32_t headers = 14 + 40;
    // Starting from zeros supplies the row padding and the header fields that are not set below.
    std::string out(headers + dataSize, '\0');
    out[0] = 'B';
    out[1] = 'M';
    putPictureLe32(out, 2, headers + dataSize);  // file size
    putPictureLe32(out, 10, headers);            // offset of the pixels
    putPictureLe32(out, 14, 40);                 // info header size
    putPictureLe32(out, 18, w);
    putPictureLe32(out, 22, h);                  // positive: rows bottom-up
    putLe16(out, 26, 1);                  // planes
    putLe16(out, 28, 24);                 // bits per pixel
    putPictureLe32(out, 30, 0);                  // no compression
    putPictureLe32(out, 34, dataSize);
    putPictureLe32(out, 38, 2835);               // 72 dpi
    putPictureLe32(out, 42, 2835);
    for (uint32_t y = 0; y < h; ++y) {
        // The first row in the file is the picture's last line, matching the positive height in
        // the header.
        const auto* line = reinterpret_cast<const QRgb*>(flat.constScanLine(static_cast<int>(h - 1 - y)));
        // Each row starts from its own stride offset, which steps over the padding of the row
        // before.
        size_t at = headers + static_cast<size_t>(y) * stride;
        for (uint32_t x = 0; x < w; ++x) {
            out[at++] = static_cast<char>(qBlue(line[x]));
            out[at++] = static_cast<char>(qGreen(line[x]));
            out[at++] = static_cast<char>(qRed(line[x]));
        }
    }
    return out;
}
