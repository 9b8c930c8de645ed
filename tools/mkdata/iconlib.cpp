// The icon library: small 16 x 16 GIF pictures under icons/lib/ that the
// icon picker offers to a database whose icon list holds only its first
// four icons.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <functional>

#include "starter.h"

namespace starter {

namespace {

// Background of every icon: the key colour the menus draw as see-through.
const QColor kKey(255, 0, 255);

// One library entry: name becomes the file name under icons/lib/, so two entries sharing a name
// would write the same file. The draw function gets a painter on a 16 x 16 image already filled
// with kKey, and must leave unpainted whatever is to be see-through.
struct LibIcon {
    const char* name;
    std::function<void(QPainter&)> draw;
};

void outlinePen(QPainter& p, const QColor& c) {
    p.setPen(QPen(c, 1));
}

const LibIcon kIcons[] = {
    {"folder",
     [](QPainter& p) {
         outlinePen(p, QColor(150, 110, 20));
         p.setBrush(QColor(240, 200, 80));
         // With a one-pixel pen drawRect covers one pixel more than its width and height: this one
         // spans x 1 to 14 and y 4 to 13.
         p.drawRect(1, 4, 13, 9);
         p.drawRect(1, 2, 5, 2);
     }},
    {"page",
     [](QPainter& p) {
         outlinePen(p, QColor(90, 90, 90));
         p.setBrush(Qt::white);
         p.drawRect(3, 1, 9, 13);
         p.setPen(QColor(120, 140, 200));
         for (int y = 4; y <= 11; y += 2) p.drawLine(5, y, 10, y);
     }},
    {"star",
     [](QPainter& p) {
         outlinePen(p, QColor(170, 120, 0));
         p.setBrush(QColor(255, 210, 40));
         // Ten points going round, tip and notch in turn, starting from the top tip at (8, 1).
         const QPolygon star({QPoint(8, 1), QPoint(10, 6), QPoint(15, 6), QPoint(11, 9),
                              QPoint(13, 14), QPoint(8, 11), QPoint(3, 14), QPoint(5, 9),
                              QPoint(1, 6), QPoint(6, 6)});
         p.drawPolygon(star);
     }},
    {"heart",
     [](QPainter& p) {
         // No outline here, so that the two circles and the triangle merge into one shape without
         // lines across it.
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(210, 30, 50));
         p.drawEllipse(2, 3, 6, 6);
         p.drawEllipse(8, 3, 6, 6);
         p.drawPolygon(QPolygon({QPoint(2, 7), QPoint(14, 7), QPoint(8, 14)}));
     }},
    {"flag",
     [](QPainter& p) {
         outlinePen(p, QColor(60, 60, 60));
         p.drawLine(3, 1, 3, 14);
         p.setBrush(QColor(40, 160, 60));
         p.drawRect(4, 2, 9, 6);
     }},
    {"check",
     [](QPainter& p) {
         p.setPen(QPen(QColor(30, 150, 40), 3));
         p.drawPolyline(QPolygon({QPoint(2, 8), QPoint(6, 12), QPoint(13, 3)}));
     }},
    {"cross",
     [](QPainter& p) {
         p.setPen(QPen(QColor(200, 30, 30), 3));
         p.drawLine(3, 3, 12, 12);
         p.drawLine(12, 3, 3, 12);
     }},
    {"clock",
     [](QPainter& p) {
         outlinePen(p, QColor(40, 40, 120));
         p.setBrush(Qt::white);
         p.drawEllipse(1, 1, 13, 13);
         p.drawLine(8, 8, 8, 4);
         p.drawLine(8, 8, 11, 8);
     }},
    {"mail",
     [](QPainter& p) {
         outlinePen(p, QColor(80, 80, 80));
         p.setBrush(QColor(250, 245, 225));
         p.drawRect(1, 3, 13, 9);
         p.drawPolyline(QPolygon({QPoint(1, 3), QPoint(8, 9), QPoint(14, 3)}));
     }},
    {"person",
     [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(60, 110, 190));
         p.drawEllipse(5, 1, 6, 6);
         p.drawRect(3, 8, 10, 7);
     }},
    {"note",
     [](QPainter& p) {
         outlinePen(p, QColor(160, 140, 30));
         p.setBrush(QColor(255, 245, 140));
         p.drawRect(2, 2, 11, 11);
         p.setPen(QColor(160, 140, 30));
         p.drawLine(4, 6, 11, 6);
         p.drawLine(4, 9, 9, 9);
     }},
    {"key",
     [](QPainter& p) {
         outlinePen(p, QColor(130, 100, 0));
         p.setBrush(QColor(230, 190, 50));
         p.drawEllipse(1, 5, 6, 6);
         p.drawRect(7, 7, 7, 2);
         // The bit of the key: it starts at y 9, the bottom edge of the shaft, so the two join.
         p.drawRect(11, 9, 2, 2);
     }},
};

}  // namespace

bool writeIconLibrary(const QString& root) {
    bool ok = true;
    for (const LibIcon& icon : kIcons) {
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(kKey);
        {
            // A new painter for each icon keeps one icon's pen and brush from reaching the next;
            // the block ends it before writeGif reads the image.
            QPainter p(&img);
            icon.draw(p);
        }
        // writeGif stands left of the && so that the remaining icons are still written after one
        // fails. The path is joined directly, so root must end with a slash.
        ok = writeGif(img, root + "icons/lib/" + icon.name + ".gif") && ok;
    }
    return ok;
}

}  // namespace starter
