// Image lists.
#include "ui/imagelist.h"

#include "ui/picbox.h"

namespace {
// Keeps pictures in the order they were added and finds them by key or by position counted from 1.
// Add and SetMaskColor pass pictures through shown, so a key colour is cut out once, on storing; a
// list without one cuts out the corner colour at each transparent Draw. An unknown key becomes
// position 0, then a null picture, which makes Draw return false.
ImageList* gMenuImages = nullptr;

// The picture with the colour of its top-left pixel left out (the
// transparent drawing of a list without a key colour).
QImage withoutCornerColour(const QImage& source) {
    if (source.isNull()) return source;
    const QRgb corner = source.pixel(0, 0);
    // The comparison ignores the key's alpha, so a transparent corner with value 0 would otherwise
    // cut every opaque black pixel out of the picture.
    if (qAlpha(corner) == 0) return source;
    return uiWithoutKeyColour(source, corner);
}
}  // namespace

QImage uiWithoutKeyColour(const QImage& image, QRgb key) {
    // ARGB32 gives one unpremultiplied QRgb per pixel, which the cast of the scan line below
    // relies on.
    QImage img = image.convertToFormat(QImage::Format_ARGB32);
    if (img.isNull()) return img;
    const QRgb colour = key & RGB_MASK;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(line[x]) == 255 && (line[x] & RGB_MASK) == colour) line[x] = qRgba(0, 0, 0, 0);
    }
    return img;
}

void uiSetMenuImages(ImageList* images) { gMenuImages = images; }
ImageList* uiMenuImages() { return gMenuImages; }

QImage ImageList::shown(const QImage& image) const {
    return mask_ && !image.isNull() ? uiWithoutKeyColour(image, *mask_) : image;
}

void ImageList::SetMaskColor(QRgb colour) {
    mask_ = colour;
    // The stored pictures are overwritten, so pixels cleared for an earlier key colour stay
    // transparent.
    for (auto& it : items_) it.image = shown(it.image);
}

void ImageList::Add(std::string_view key, const QImage& image) {
    for (auto& it : items_)
        if (it.key == key) {
            it.image = shown(image);
            return;
        }
    items_.push_back({std::string(key), shown(image)});
}

int ImageList::IndexOf(std::string_view key) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].key == key) return static_cast<int>(i) + 1;
    return 0;
}

QImage ImageList::Image(std::string_view key) const { return Image(IndexOf(key)); }

QImage ImageList::Image(int index) const {
    // Position 0, IndexOf's answer for an unknown key, ends here as a null image.
    if (index < 1 || index > Count()) return {};
    return items_[static_cast<size_t>(index - 1)].image;
}

bool ImageList::Draw(QPainter& painter, std::string_view key, int x, int y,
                     bool transparent) const {
    QImage img = Image(key);
    if (img.isNull()) return false;
    // A list with a key colour keeps its pictures with that colour left out.
    painter.drawImage(QPoint(x, y), transparent && !mask_ ? withoutCornerColour(img) : img);
    return true;
}

bool ImageList::Draw(PicBox& box, std::string_view key, double x, double y,
                     bool transparent) const {
    QImage img = Image(key);
    if (img.isNull()) return false;
    box.PaintPicture(transparent && !mask_ ? withoutCornerColour(img) : img, x, y, -1, -1);
    return true;
}
