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

// A closed folder.
QImage folder() {
    QImage image = blank();
    QPainter p(&image);
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(245, 210, 100));
    p.drawRect(1, 3, 6, 2);
    p.drawRect(1, 5, 14, 9);
    return image;
}

// A field: a white box with a text cursor; two for a set of fields.
QImage field(bool two) {
    QImage image = blank();
    QPainter p(&image);
    p.setPen(QColor(70, 90, 130));
    p.setBrush(Qt::white);
    const int tops[] = {two ? 1 : 4, 9};
    for (int i = 0; i < (two ? 2 : 1); ++i) {
        p.drawRect(0, tops[i], 15, 6);
        p.drawLine(3, tops[i] + 2, 3, tops[i] + 4);
    }
    return image;
}

// A pencil lying across the picture.
QImage pencil() {
    QImage image = blank();
    QPainter p(&image);
    p.setPen(QColor(120, 80, 20));
    p.setBrush(QColor(240, 190, 60));
    p.drawPolygon(QPolygon({QPoint(2, 11), QPoint(11, 2), QPoint(14, 5), QPoint(5, 14)}));
    p.setBrush(QColor(60, 60, 60));
    p.drawPolygon(QPolygon({QPoint(2, 11), QPoint(5, 14), QPoint(1, 15)}));
    return image;
}

// A program window: a title bar over a white client.
QImage window() {
    QImage image = blank();
    QPainter p(&image);
    p.setPen(QColor(40, 60, 110));
    p.setBrush(Qt::white);
    p.drawRect(0, 2, 15, 12);
    p.fillRect(1, 3, 14, 3, QColor(60, 100, 190));
    return image;
}

// An arrow pointing right, green for going and navigation.
QImage rightArrow(const QColor& colour) {
    QImage image = blank();
    QPainter p(&image);
    p.setPen(colour.darker(140));
    p.setBrush(colour);
    p.drawPolygon(QPolygon({QPoint(1, 5), QPoint(8, 5), QPoint(8, 1), QPoint(15, 8), QPoint(8, 15), QPoint(8, 11),
                            QPoint(1, 11)}));
    return image;
}

// A database with a small arrow into it (in), out of it (out) or a plug
// (an outside database).
QImage databaseWith(int mark) {
    QImage image = database();
    QPainter p(&image);
    const QColor colour = mark == 0 ? QColor(30, 150, 50) : mark == 1 ? QColor(200, 60, 30) : QColor(90, 90, 90);
    p.setPen(colour.darker(140));
    p.setBrush(colour);
    if (mark == 0)
        p.drawPolygon(QPolygon({QPoint(15, 8), QPoint(9, 8), QPoint(12, 13)}));
    else if (mark == 1)
        p.drawPolygon(QPolygon({QPoint(9, 13), QPoint(15, 13), QPoint(12, 8)}));
    else
        p.drawRect(10, 9, 5, 5);
    return image;
}

// A circular arrow: a run over records or values.
QImage cycle() {
    QImage image = blank();
    QPainter p(&image);
    const QColor colour(40, 120, 60);
    p.setPen(QPen(colour, 2));
    p.drawArc(2, 2, 11, 11, 60 * 16, 290 * 16);
    p.setPen(colour);
    p.setBrush(colour);
    p.drawPolygon(QPolygon({QPoint(9, 0), QPoint(13, 3), QPoint(9, 6)}));
    return image;
}

// A variable: "x" and "=" on a pale box.
QImage variable() {
    QImage image = blank();
    QPainter p(&image);
    p.setPen(QColor(40, 60, 130));
    p.setBrush(QColor(220, 230, 250));
    p.drawRect(0, 2, 15, 12);
    p.drawLine(2, 5, 6, 11);
    p.drawLine(6, 5, 2, 11);
    p.drawLine(9, 7, 13, 7);
    p.drawLine(9, 9, 13, 9);
    return image;
}

// A script: a page of indented lines.
QImage script() {
    QImage image = document(QColor(255, 255, 255));
    QPainter p(&image);
    p.setPen(QColor(60, 60, 140));
    p.drawLine(4, 6, 10, 6);
    p.drawLine(6, 8, 11, 8);
    p.drawLine(6, 10, 10, 10);
    p.drawLine(4, 12, 9, 12);
    return image;
}

// A paper clip: an attachment.
QImage paperClip() {
    QImage image = blank();
    QPainter p(&image);
    p.setPen(QColor(80, 80, 90));
    p.drawLine(5, 3, 5, 12);
    p.drawLine(5, 12, 7, 14);
    p.drawLine(7, 14, 9, 14);
    p.drawLine(9, 14, 11, 12);
    p.drawLine(11, 12, 11, 2);
    p.drawLine(11, 2, 10, 1);
    p.drawLine(10, 1, 9, 1);
    p.drawLine(9, 1, 8, 2);
    p.drawLine(8, 2, 8, 11);
    return image;
}

// A clock face with its hands at three.
QImage clockFace() {
    QImage image = blank();
    QPainter p(&image);
    p.setPen(QColor(40, 60, 110));
    p.setBrush(Qt::white);
    p.drawEllipse(1, 1, 13, 13);
    p.drawLine(7, 7, 7, 3);
    p.drawLine(7, 7, 11, 7);
    return image;
}

// A property sheet: a page of short lines.
QImage propertySheet() {
    QImage image = document(Qt::white);
    QPainter p(&image);
    p.setPen(QColor(60, 60, 60));
    for (int y = 6; y <= 12; y += 3) p.drawLine(4, y, 10, y);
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
    // The action groups of the action chooser and the script lines.
    list.Add("act_field", field(false));
    list.Add("act_field_set", field(true));
    list.Add("rooticon", folder());
    // The folders of the mail store's picker and the script browser's groups.
    list.Add("folder", folder());
    list.Add("rec", document(QColor(60, 120, 200)));
    list.Add("design", pencil());
    list.Add("act_soft", window());
    list.Add("act_nav", rightArrow(QColor(50, 160, 70)));
    list.Add("fst", document(QColor(150, 150, 150)));
    list.Add("act_dbs", database());
    list.Add("act_net", network());
    list.Add("act_dbi", databaseWith(0));
    list.Add("act_dbo", databaseWith(1));
    list.Add("act_dbx", databaseWith(2));
    list.Add("cycle", cycle());
    list.Add("var", variable());
    list.Add("act2", script());
    list.Add("att", paperClip());
    // The timers' list and the property headings of the sheet and report
    // editors.
    list.Add("timer", clockFace());
    list.Add("prop", propertySheet());
}
