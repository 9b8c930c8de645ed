// Image lists: pictures kept by key and by position (from 1), drawn with a
// painter or into a picture box.
#pragma once

#include <QImage>
#include <QPainter>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

class PicBox;

class ImageList {
public:
    // Adds a picture under a key (an existing key is replaced in place).
    void Add(std::string_view key, const QImage& image);
    int Count() const { return static_cast<int>(items_.size()); }
    // Position (from 1) of a key; 0 when it is not there.
    int IndexOf(std::string_view key) const;
    // The picture of a key or of a position; a null image when there is none.
    QImage Image(std::string_view key) const;
    QImage Image(int index) const;
    // Draws the picture of a key at (x, y) pixels. Transparent drawing leaves
    // the pixels that have the colour of the picture's top-left pixel (or are
    // transparent) untouched. Returns false when the key is unknown.
    bool Draw(QPainter& painter, std::string_view key, int x, int y, bool transparent) const;
    // The same into a picture box at (x, y) in the box's scale unit.
    bool Draw(PicBox& box, std::string_view key, double x, double y, bool transparent) const;
    void Clear() { items_.clear(); }

private:
    struct Item {
        std::string key;
        QImage image;
    };
    std::vector<Item> items_;
};

// The main window's menu image list, which dialogs draw their icons from.
// The main window registers it when it loads (not owned; nullptr: none);
// the icons of the open database are added to it on demand.
void uiSetMenuImages(ImageList* images);
ImageList* uiMenuImages();
