// Image lists.
#include "ui/imagelist.h"

#include "ui/picbox.h"

namespace {
ImageList* gMenuImages = nullptr;

QImage withTransparency(const QImage& source) {
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    if (img.isNull()) return img;
    QRgb key = img.pixel(0, 0);
    if (qAlpha(key) == 0) return img;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (line[x] == key) line[x] = qRgba(0, 0, 0, 0);
    }
    return img;
}
}  // namespace

void uiSetMenuImages(ImageList* images) { gMenuImages = images; }
ImageList* uiMenuImages() { return gMenuImages; }

void ImageList::Add(std::string_view key, const QImage& image) {
    for (auto& it : items_)
        if (it.key == key) {
            it.image = image;
            return;
        }
    items_.push_back({std::string(key), image});
}

int ImageList::IndexOf(std::string_view key) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].key == key) return static_cast<int>(i) + 1;
    return 0;
}

QImage ImageList::Image(std::string_view key) const { return Image(IndexOf(key)); }

QImage ImageList::Image(int index) const {
    if (index < 1 || index > Count()) return {};
    return items_[static_cast<size_t>(index - 1)].image;
}

bool ImageList::Draw(QPainter& painter, std::string_view key, int x, int y,
                     bool transparent) const {
    QImage img = Image(key);
    if (img.isNull()) return false;
    painter.drawImage(QPoint(x, y), transparent ? withTransparency(img) : img);
    return true;
}

bool ImageList::Draw(PicBox& box, std::string_view key, double x, double y,
                     bool transparent) const {
    QImage img = Image(key);
    if (img.isNull()) return false;
    const QImage& pic = transparent ? withTransparency(img) : img;
    box.PaintPicture(pic, x, y, -1, -1);
    return true;
}
