// The properties window's list pictures (see dbimages.h).
#include "dbadmin/dbimages.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>

#include "ui/imagelist.h"

namespace {

// Paints small list pictures in code and files them in the menu image list by key. For each key
// the list lacks, dpEnsureListImages has drawn() run that key's paint routine on a transparent
// square image; the user and group pictures share person().
constexpr int kSize = 16;

QImage drawn(const std::function<void(QPainter&)>& paint) {
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return image;
}

// One person: a head and shoulders.
void person(QPainter& p, QPointF at, QColor colour) {
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(colour);
    // The point is the top centre of the head; the figure spans 5 to either side and 12 down, so
    // {8, 2} fills x 3 to 13 and y 2 to 14.
    p.drawEllipse(QRectF(at.x() - 2.5, at.y(), 5, 5));
    QPainterPath body;
    body.moveTo(at.x() - 5, at.y() + 12);
    body.quadTo(at.x() - 5, at.y() + 6, at.x(), at.y() + 6);
    body.quadTo(at.x() + 5, at.y() + 6, at.x() + 5, at.y() + 12);
    body.closeSubpath();
    p.drawPath(body);
}

}  // namespace

void dpEnsureListImages() {
    ImageList* list = uiMenuImages();
    if (list == nullptr) return;
    auto ensure = [list](const char* key, const std::function<void(QPainter&)>& paint) {
        // IndexOf gives 0 for a key that is absent.
        if (list->IndexOf(key) == 0) list->Add(key, drawn(paint));
    };
    ensure("fmuser", [](QPainter& p) { person(p, {8, 2}, QColor(70, 130, 200)); });
    ensure("fmgroup", [](QPainter& p) {
        // The paler figure comes first, so the front one covers part of it.
        person(p, {10.5, 1.5}, QColor(120, 160, 210));
        person(p, {5.5, 3.5}, QColor(70, 130, 200));
    });
    ensure("freebox", [](QPainter& p) {
        p.setPen(QPen(QColor(120, 120, 120), 1));
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
    });
    ensure("menu", [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 90, 90));
        // Bars start at 3.5, 7.5 and 11.5.
        for (int row = 0; row < 3; ++row) p.drawRect(QRectF(3, 3.5 + row * 4, 10, 1.6));
    });
    ensure("sep", [](QPainter& p) {
        p.setPen(QPen(QColor(110, 110, 110), 1.5));
        p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
    });
}
