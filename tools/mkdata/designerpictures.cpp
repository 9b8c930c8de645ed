// The form designer's pictures: its image list EditorImages (one 16 x 16
// picture per key of kEditorImageKeys, Data/editor/<key>.png), the pictures
// a dragged element shows (Data/drag/1.png to 3.png), the form-position
// illustration of its panel (icons/formdemo.gif) and the layout picture
// (icons/el_layout.gif). Drawn with lines and fills only (the tool runs
// without a font system) on a transparent ground.
#include <QDir>
#include <QImage>
#include <QPainter>

#include <functional>
#include <map>
#include <string>

#include "designer/edimages.h"
#include "starter.h"

namespace {

using Paint = std::function<void(QPainter&)>;

// The palette shared by the pictures below. Shades used in only one or two places are written out
// where they are painted.
const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kBlue(40, 90, 170);
const QColor kRed(190, 30, 30);
const QColor kGreen(40, 130, 60);
const QColor kYellow(235, 195, 70);

// A field box across the picture with a mark inside.
void fieldBox(QPainter& p) {
    // With a one-pixel pen drawRect reaches one pixel past its width and height: this outline
    // covers columns 1 to 14 and rows 4 to 12, so marks inside have columns 2 to 13 and rows 5 to
    // 11. The ink pen and paper brush stay set for whatever the caller draws next.
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(1, 4, 13, 8);
}
// Rows lie 3 pixels apart, both end columns included: y0 = 4 with rows = 3 gives lines at 4, 7 and
// 10. The pen is left blue, so a caller that wants another colour afterwards has to set it again.
void textLines(QPainter& p, int x0, int x1, int y0, int rows) {
    p.setPen(kBlue);
    for (int r = 0; r < rows; ++r) p.drawLine(x0, y0 + 3 * r, x1, y0 + 3 * r);
}
// The sheet is filled as well as outlined, so it hides what lies under it; overlapping sheets
// therefore have to be drawn from back to front. As in fieldBox, w and h are one less than the
// pixels covered.
void page(QPainter& p, int x, int y, int w, int h) {
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(x, y, w, h);
}
// One shape serves both directions. Up has its tip at row 2 and its base at row 7, where the shaft
// starts; down has its tip at row 13 and its base at row 8, where the shaft, begun at row 3, ends.
// The shared row keeps head and shaft joined.
void arrowUp(QPainter& p, bool up) {
    p.setPen(kGreen);
    p.setBrush(kGreen);
    const QPoint tri[3] = {QPoint(8, up ? 2 : 13), QPoint(3, up ? 7 : 8), QPoint(13, up ? 7 : 8)};
    p.drawPolygon(tri, 3);
    p.drawRect(6, up ? 7 : 3, 4, 5);
}
void cross(QPainter& p, int x, int y, int s) {
    p.setPen(QPen(kRed, 2));
    p.drawLine(x, y, x + s, y + s);
    p.drawLine(x + s, y, x, y + s);
}
void chain(QPainter& p) {
    p.setPen(QPen(kBlue, 2));
    // Without a brush the second ring leaves the first one visible where they overlap; a brush
    // left over from an earlier call would fill both.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(1, 5, 7, 5);
    p.drawEllipse(7, 5, 7, 5);
}
// Painted from back to front: sky, hill, sun. It returns with a yellow pen and brush, so a caller
// adding a frame must clear the brush first or the frame would be filled over the picture.
void picture(QPainter& p) {
    p.setPen(kInk);
    p.setBrush(QColor(170, 210, 240));
    p.drawRect(1, 2, 13, 11);
    p.setPen(kGreen);
    p.setBrush(kGreen);
    const QPoint hill[3] = {QPoint(2, 12), QPoint(7, 6), QPoint(12, 12)};
    p.drawPolygon(hill, 3);
    p.setBrush(kYellow);
    p.setPen(kYellow);
    p.drawEllipse(10, 3, 2, 2);
}

// Maps each key to the function that paints its 16 x 16 picture. Pen and brush carry over from one
// helper to the next within an entry, so the order of calls matters there; nothing carries over
// between entries, since the caller gives each picture a new painter.
std::map<std::string, Paint> editorPictures() {
    return {
        {"2text", [](QPainter& p) { fieldBox(p); textLines(p, 3, 10, 8, 1); }},
        {"2pass", [](QPainter& p) { fieldBox(p); p.setPen(kInk); for (int x = 3; x < 13; x += 3) p.drawRect(x, 7, 1, 1); }},
        {"2number", [](QPainter& p) {
             fieldBox(p);
             p.setPen(kBlue);
             p.drawLine(5, 6, 4, 11); p.drawLine(8, 6, 7, 11); p.drawLine(3, 7, 10, 7); p.drawLine(3, 10, 10, 10);
         }},
        {"2formula", [](QPainter& p) {
             fieldBox(p);
             p.setPen(kRed);
             p.drawLine(6, 10, 8, 6); p.drawLine(8, 6, 10, 6); p.drawLine(5, 8, 9, 8);
         }},
        {"2date", [](QPainter& p) {
             page(p, 1, 2, 13, 12);
             // fillRect covers exactly its width and height, unlike drawRect: columns 2 to 13 and
             // rows 3 to 5, just inside the page's outline.
             p.fillRect(2, 3, 12, 3, kRed);
             p.setPen(kInk);
             for (int y = 8; y < 14; y += 3) for (int x = 3; x < 14; x += 3) p.drawPoint(x, y);
         }},
        {"2time", [](QPainter& p) {
             p.setPen(kInk); p.setBrush(kPaper); p.drawEllipse(1, 1, 13, 13);
             p.drawLine(7, 7, 7, 3); p.drawLine(7, 7, 11, 7);
         }},
        {"2mail", [](QPainter& p) {
             page(p, 1, 4, 13, 8);
             p.drawLine(1, 4, 7, 9); p.drawLine(14, 4, 8, 9);
         }},
        {"2url", [](QPainter& p) {
             p.setPen(kBlue); p.setBrush(QColor(150, 190, 240)); p.drawEllipse(1, 1, 13, 13);
             p.drawLine(1, 7, 14, 7); p.setBrush(Qt::NoBrush); p.drawEllipse(5, 1, 5, 13);
         }},
        {"rel2", [](QPainter& p) {
             page(p, 1, 2, 13, 11);
             p.setPen(kBlue);
             for (int y = 5; y < 13; y += 3) p.drawLine(2, y, 13, y);
             p.drawLine(6, 3, 6, 12);
         }},
        {"rel1", [](QPainter& p) { chain(p); }},
        {"rel0", [](QPainter& p) { chain(p); p.setPen(kInk); p.setBrush(kYellow); p.drawRect(10, 10, 4, 4); }},
        {"rootid", [](QPainter& p) {
             p.setPen(QColor(150, 110, 20)); p.setBrush(kYellow);
             p.drawRect(1, 5, 13, 8); p.drawRect(1, 3, 5, 2);
         }},
        {"2c", [](QPainter& p) {
             fieldBox(p);
             // Columns 10 to 13 and rows 5 to 11, the right end of the field's inside, leaving its
             // outline whole.
             p.fillRect(10, 5, 4, 7, QColor(212, 208, 200));
             p.setPen(kInk); p.drawLine(11, 8, 13, 8); p.drawPoint(12, 9);
         }},
        {"2m", [](QPainter& p) { page(p, 1, 1, 13, 13); textLines(p, 3, 11, 4, 3); }},
        {"2f", [](QPainter& p) {
             page(p, 3, 3, 9, 9);
             p.setPen(QPen(kGreen, 2)); p.drawLine(5, 7, 7, 10); p.drawLine(7, 10, 11, 4);
         }},
        {"2p", [](QPainter& p) {
             page(p, 1, 1, 13, 13);
             // The band covers rows 5 to 7 and must come before the text, whose lines fall on rows
             // 3, 6, 9 and 12: the second one lies on the band.
             p.fillRect(2, 5, 12, 3, QColor(150, 190, 240));
             textLines(p, 3, 11, 3, 4);
         }},
        {"2id", [](QPainter& p) {
             fieldBox(p);
             p.setPen(kInk); p.drawLine(4, 6, 4, 10); p.drawLine(7, 6, 7, 10); p.drawLine(7, 6, 10, 8); p.drawLine(10, 8, 7, 10);
         }},
        {"fnew", [](QPainter& p) { page(p, 3, 1, 10, 13); p.fillRect(9, 1, 5, 5, kYellow); }},
        {"fclone", [](QPainter& p) { page(p, 1, 1, 9, 10); page(p, 5, 4, 9, 10); }},
        {"fdel", [](QPainter& p) { page(p, 2, 1, 10, 13); cross(p, 7, 8, 6); }},
        {"fup", [](QPainter& p) { arrowUp(p, true); }},
        {"fdown", [](QPainter& p) { arrowUp(p, false); }},
        {"fprop", [](QPainter& p) { page(p, 2, 1, 11, 13); textLines(p, 4, 10, 4, 3); p.fillRect(4, 12, 3, 1, kRed); }},
        {"cut", [](QPainter& p) {
             p.setPen(kInk); p.drawLine(4, 1, 10, 10); p.drawLine(11, 1, 5, 10);
             p.setBrush(Qt::NoBrush); p.drawEllipse(2, 10, 4, 4); p.drawEllipse(9, 10, 4, 4);
         }},
        {"copy", [](QPainter& p) { page(p, 1, 1, 8, 10); page(p, 6, 4, 8, 10); textLines(p, 8, 12, 7, 2); }},
        {"paste", [](QPainter& p) {
             p.setPen(QColor(120, 80, 30)); p.setBrush(QColor(200, 150, 80)); p.drawRect(1, 2, 11, 12);
             page(p, 6, 6, 8, 8);
         }},
        {"del", [](QPainter& p) { cross(p, 3, 3, 9); }},
        {"2l", [](QPainter& p) {
             p.setPen(QPen(kInk, 2)); p.drawLine(3, 13, 7, 2); p.drawLine(7, 2, 11, 13); p.drawLine(5, 9, 9, 9);
         }},
        {"rb", [](QPainter& p) {
             p.setPen(kInk); p.setBrush(QColor(212, 208, 200)); p.drawRect(1, 4, 13, 8);
             // A light edge along the top and left, one pixel inside the outline, makes the box
             // look raised.
             p.setPen(kPaper); p.drawLine(2, 5, 13, 5); p.drawLine(2, 5, 2, 11);
         }},
        {"addat", [](QPainter& p) {
             fieldBox(p);
             p.setPen(kYellow); p.setBrush(kYellow);
             const QPoint bolt[4] = {QPoint(9, 5), QPoint(6, 9), QPoint(9, 9), QPoint(7, 12)};
             p.drawPolyline(bolt, 4);
         }},
        {"addgr", [](QPainter& p) {
             p.setPen(kBlue); p.setBrush(QColor(150, 190, 240)); p.drawRect(1, 1, 8, 8);
             p.setPen(kRed); p.setBrush(QColor(240, 160, 160)); p.drawEllipse(6, 6, 8, 8);
         }},
        {"stim", [](QPainter& p) { picture(p); p.setPen(kInk); p.setBrush(Qt::NoBrush); p.drawRect(0, 1, 15, 13); }},
        {"2i", [](QPainter& p) { picture(p); }},
        {"file", [](QPainter& p) {
             page(p, 3, 1, 10, 13);
             p.fillRect(9, 1, 4, 4, QColor(200, 200, 200));
             textLines(p, 5, 10, 7, 2);
         }},
        {"rtf", [](QPainter& p) {
             page(p, 1, 1, 13, 13);
             p.setPen(kRed); p.drawLine(3, 4, 11, 4);
             p.setPen(kGreen); p.drawLine(3, 7, 9, 7);
             p.setPen(kBlue); p.drawLine(3, 10, 11, 10);
         }},
        {"prop", [](QPainter& p) {
             page(p, 2, 1, 11, 13);
             p.setPen(kInk); for (int y = 4; y < 12; y += 3) { p.drawRect(4, y, 1, 1); p.drawLine(7, y, 11, y); }
         }},
        {"tab", [](QPainter& p) {
             p.setPen(kInk); p.setBrush(QColor(220, 230, 245));
             p.drawRect(1, 5, 13, 8);
             p.setBrush(kPaper); p.drawRect(2, 2, 6, 3);
         }},
    };
}

// A new QImage holds undefined pixels, so the fill is needed for a clear ground, also where a
// picture paints nothing.
QImage blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

}  // namespace

namespace starter {

// Returns true only if both folders and every picture were written. A failure doesn't stop the
// work: the remaining pictures are still tried. The paths are appended to root as it stands, so a
// non-empty root has to end with a slash.
bool writeDesignerPictures(const QString& root) {
    bool ok = QDir().mkpath(root + "Data/editor") && QDir().mkpath(root + "Data/drag");
    const auto pictures = editorPictures();
    for (const char* key : kEditorImageKeys) {
        QImage img = blank(16, 16);
        {
            // The inner block ends the painter before the image is saved; the later blocks do the
            // same.
            QPainter p(&img);
            const auto it = pictures.find(key);
            // A key without an entry is not an error: its file is still written, fully
            // transparent.
            if (it != pictures.end()) it->second(p);
        }
        // The save stands before "&& ok" so that it runs even after an earlier failure; the other
        // way round, the first failure would skip all later files.
        ok = img.save(root + "Data/editor/" + key + ".png", "PNG") && ok;
    }
    // The dragged element's pictures: an outline, a field, a moved field.
    for (int i = 1; i <= kDragImageCount; ++i) {
        QImage img = blank(32, 32);
        {
            QPainter p(&img);
            p.setPen(QPen(kInk, 1, Qt::DashLine));
            p.drawRect(1, 8, 29, 15);
            // The pictures build on each other: 1 is the dashed outline, 2 adds the fill, 3 adds
            // the crossed lines to both.
            if (i >= 2) p.fillRect(4, 12, 23, 8, QColor(150, 190, 240));
            if (i == 3) {
                p.setPen(QPen(kInk, 2));
                p.drawLine(16, 2, 16, 30);
                p.drawLine(2, 16, 30, 16);
            }
        }
        ok = img.save(root + "Data/drag/" + QString::number(i) + ".png", "PNG") && ok;
    }
    // The form-position illustration: a window with a form in its middle.
    QImage demo(120, 90, QImage::Format_RGB32);
    demo.fill(QColor(212, 208, 200));
    {
        QPainter p(&demo);
        p.setPen(kInk);
        p.setBrush(kPaper);
        // One less than the image's 120 x 90, because the outline adds a pixel each way; the full
        // size would put the right and bottom edges outside the image.
        p.drawRect(0, 0, 119, 89);
        p.fillRect(1, 1, 118, 10, kBlue);
        p.setBrush(QColor(240, 240, 240));
        p.drawRect(25, 22, 70, 55);
        // Four rows, at y = 30, 42, 54 and 66. The last field box ends at row 74, inside the
        // form's lower edge at row 77.
        for (int y = 30; y < 72; y += 12) {
            p.setBrush(kPaper);
            p.drawRect(55, y, 33, 8);
            p.fillRect(31, y + 3, 18, 2, QColor(90, 90, 90));
        }
    }
    ok = writeGif(demo, root + "icons/formdemo.gif") && ok;
    // The layout picture: an element with arrows to the edges it keeps.
    QImage layout(150, 100, QImage::Format_RGB32);
    layout.fill(QColor(255, 255, 255));
    {
        QPainter p(&layout);
        p.setPen(kInk);
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, 0, 149, 99);
        p.setBrush(QColor(150, 190, 240));
        // The element covers columns 45 to 105 and rows 35 to 65, so its middle is at (75, 50).
        // The four red lines run along that column and row and stop one pixel short of both the
        // element and the frame; moving the element means changing their ends too.
        p.drawRect(45, 35, 60, 30);
        p.setPen(kRed);
        p.drawLine(1, 50, 44, 50);
        p.drawLine(106, 50, 148, 50);
        p.drawLine(75, 1, 75, 34);
        p.drawLine(75, 66, 75, 98);
    }
    ok = writeGif(layout, root + "icons/el_layout.gif") && ok;
    return ok;
}

}  // namespace starter
