// The program's own icons (see builtinicons.h): plain pixel drawings on the
// key colour, without smoothing, so no edge blends into the key colour.
#include "ui/builtinicons.h"

#include <QPainter>

#include "ui/imagelist.h"

namespace {

constexpr int kSize = 16;

QImage blank() {
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(uiIconKeyColour);
    return image;
}

// An open folder: the back with its tab, the front flap tilted.
QImage openFolder() {
    QImage image = blank();
    QPainter p(&image);
    const QColor edge(150, 110, 20), back(240, 200, 90), front(250, 225, 130);
    p.setPen(edge);
    p.setBrush(back);
    p.drawRect(1, 3, 6, 2);
    p.drawRect(1, 4, 12, 9);
    p.setBrush(front);
    p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
    return image;
}

// Two screens joined by a cable: a database shared over the network.
QImage network() {
    QImage image = blank();
    QPainter p(&image);
    const QColor edge(40, 60, 110), glass(120, 170, 230);
    p.setPen(edge);
    p.setBrush(glass);
    p.drawRect(0, 1, 7, 5);
    p.drawRect(8, 8, 7, 5);
    p.drawLine(3, 7, 3, 10);
    p.drawLine(3, 10, 7, 10);
    p.drawLine(11, 7, 11, 4);
    p.drawLine(11, 4, 8, 4);
    p.drawLine(1, 14, 14, 14);
    return image;
}

// A database: a cylinder of three discs.
QImage database() {
    QImage image = blank();
    QPainter p(&image);
    const QColor edge(30, 70, 130), body(90, 150, 220), top(170, 205, 245);
    p.setPen(edge);
    p.setBrush(body);
    p.drawRect(2, 3, 11, 10);
    p.drawEllipse(2, 10, 11, 4);
    p.setPen(body);
    p.drawLine(3, 13, 12, 13);
    p.setPen(edge);
    p.drawArc(2, 10, 11, 4, 180 * 16, 180 * 16);
    p.drawArc(2, 6, 11, 4, 180 * 16, 180 * 16);
    p.setBrush(top);
    p.drawEllipse(2, 1, 11, 4);
    return image;
}

// A page with a folded corner and a coloured band naming its kind.
QImage document(const QColor& band) {
    QImage image = blank();
    QPainter p(&image);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygon({QPoint(2, 0), QPoint(10, 0), QPoint(13, 3), QPoint(13, 15), QPoint(2, 15)}));
    p.drawLine(10, 0, 10, 3);
    p.drawLine(10, 3, 13, 3);
    p.fillRect(3, 8, 10, 4, band);
    p.setPen(QColor(170, 170, 170));
    p.drawLine(4, 5, 9, 5);
    p.drawLine(4, 13, 11, 13);
    return image;
}

// The drop-down arrow: seven pixels wide, four high, at the top left.
QImage downArrow() {
    QImage image = blank();
    for (int row = 0; row < 4; ++row)
        for (int x = row; x < 7 - row; ++x) image.setPixel(x, row, qRgb(0, 0, 0));
    return image;
}

}  // namespace

void uiAddBuiltInIcons(ImageList& list) {
    list.Add("open", openFolder());
    list.Add("net", network());
    list.Add("filekzm", database());
    list.Add("doc_db", document(QColor(60, 120, 200)));
    list.Add("doc_pdf", document(QColor(200, 50, 40)));
    list.Add("doc_video", document(QColor(60, 160, 80)));
    list.Add("down", downArrow());
}
