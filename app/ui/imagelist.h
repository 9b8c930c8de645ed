// Image lists: pictures kept by key and by position (from 1), drawn with a
// painter or into a picture box. A list may have a key colour: its pictures
// then show see-through wherever that colour was, in every control that takes
// its pictures from the list (trees, lists, grids, tool bars, buttons).
#pragma once

#include <QImage>
#include <QPainter>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PicBox;

// The key colour of the program's and the databases' icons (magenta): the
// icons are painted on it, and the lists that show them leave it out.
inline constexpr QRgb uiIconKeyColour = qRgb(255, 0, 255);

class ImageList {
public:
    ImageList() = default;
    // A list whose pictures leave out the key colour (see SetMaskColor).
    explicit ImageList(QRgb maskColour) : mask_(maskColour) {}

    // The list's key colour: from now on every picture of the list, those
    // added before included, has its opaque pixels of exactly that colour
    // made fully transparent. Without a key colour pictures are kept as given.
    void SetMaskColor(QRgb colour);
    std::optional<QRgb> MaskColor() const { return mask_; }

    // Adds a picture under a key (an existing key is replaced in place).
    void Add(std::string_view key, const QImage& image);
    int Count() const { return static_cast<int>(items_.size()); }
    // Position (from 1) of a key; 0 when it is not there.
    int IndexOf(std::string_view key) const;
    // The picture of a key or of a position (with the key colour left out
    // when the list has one); a null image when there is none.
    QImage Image(std::string_view key) const;
    QImage Image(int index) const;
    // Draws the picture of a key at (x, y) pixels. Transparent drawing leaves
    // the target untouched where the picture has the list's key colour; in a
    // list without one, where it has the colour of its top-left pixel. Pixels
    // transparent in the picture are never drawn. Returns false when the key
    // is unknown.
    bool Draw(QPainter& painter, std::string_view key, int x, int y, bool transparent) const;
    // The same into a picture box at (x, y) in the box's scale unit.
    bool Draw(PicBox& box, std::string_view key, double x, double y, bool transparent) const;
    void Clear() { items_.clear(); }

private:
    struct Item {
        std::string key;
        QImage image;
    };
    QImage shown(const QImage& image) const;
    std::vector<Item> items_;
    std::optional<QRgb> mask_;
};

// The main window's menu image list, which dialogs draw their icons from.
// The main window registers it when it loads (not owned; nullptr: none);
// the icons of the open database are added to it on demand.
void uiSetMenuImages(ImageList* images);
ImageList* uiMenuImages();

// A copy of image with its opaque pixels of colour key made fully
// transparent (alpha ignored in the comparison of the colours).
QImage uiWithoutKeyColour(const QImage& image, QRgb key);
