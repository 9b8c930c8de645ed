// The bars' own pictures. The rich-text tool bar's buttons: sixteen 16 x 16
// pictures side by side in one strip, Data/rtfbar.png, in the order the bar
// reads them (b, c, i, j, l, r, u, ip, im, col, spacing, list, sm, sp, down,
// up). The record bar's strip: two 40 x 22 cells, Data/reclinks.png, the
// attached files' paper clip and the linked records' chain. Drawn with lines
// only (the tool runs without a font system) on a transparent ground.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "starter.h"

namespace {

using Draw = std::function<void(QPainter&)>;

// Horizontal text lines from y0 every 3 pixels, each from x0 to x1 by row.
void lines(QPainter& p, const std::vector<std::pair<int, int>>& rows, int y0) {
    int y = y0;
    for (const auto& [x0, x1] : rows) {
        p.drawLine(x0, y, x1, y);
        y += 3;
    }
}

void arrow(QPainter& p, int x, int y, bool right) {
    p.drawLine(x, y, x + (right ? 4 : -4), y);
    p.drawLine(x + (right ? 4 : -4), y, x + (right ? 2 : -2), y - 2);
    p.drawLine(x + (right ? 4 : -4), y, x + (right ? 2 : -2), y + 2);
}

}  // namespace

namespace starter {

bool writeRtfBarPictures(const QString& root) {
    const QColor ink(30, 30, 30);
    const std::vector<std::pair<const char*, Draw>> pictures = {
        {"b", [](QPainter& p) {
             p.drawRect(4, 2, 6, 5);
             p.drawRect(4, 7, 7, 6);
             p.drawLine(5, 2, 5, 13);
         }},
        {"c", [](QPainter& p) { lines(p, {{2, 13}, {4, 11}, {2, 13}, {4, 11}}, 3); }},
        {"i", [](QPainter& p) {
             p.drawLine(6, 2, 12, 2);
             p.drawLine(4, 13, 10, 13);
             p.drawLine(10, 2, 6, 13);
         }},
        {"j", [](QPainter& p) { lines(p, {{2, 13}, {2, 13}, {2, 13}, {2, 13}}, 3); }},
        {"l", [](QPainter& p) { lines(p, {{2, 13}, {2, 9}, {2, 13}, {2, 9}}, 3); }},
        {"r", [](QPainter& p) { lines(p, {{2, 13}, {6, 13}, {2, 13}, {6, 13}}, 3); }},
        {"u", [](QPainter& p) {
             p.drawLine(4, 2, 4, 10);
             p.drawLine(11, 2, 11, 10);
             p.drawLine(4, 10, 11, 10);
             p.drawLine(3, 13, 12, 13);
         }},
        {"ip", [](QPainter& p) {
             lines(p, {{7, 13}, {7, 13}, {7, 13}, {7, 13}}, 3);
             arrow(p, 1, 7, true);
         }},
        {"im", [](QPainter& p) {
             lines(p, {{7, 13}, {7, 13}, {7, 13}, {7, 13}}, 3);
             arrow(p, 5, 7, false);
         }},
        {"col", [](QPainter& p) {
             p.fillRect(2, 11, 12, 3, QColor(220, 40, 40));
             p.drawLine(4, 9, 8, 2);
             p.drawLine(8, 2, 12, 9);
             p.drawLine(6, 6, 10, 6);
         }},
        {"spacing", [](QPainter& p) {
             lines(p, {{6, 13}, {6, 13}, {6, 13}, {6, 13}}, 3);
             p.drawLine(3, 2, 3, 13);
         }},
        {"list", [](QPainter& p) {
             for (int y : {3, 7, 11}) {
                 p.fillRect(2, y, 2, 2, QColor(30, 30, 30));
                 p.drawLine(6, y, 13, y);
             }
         }},
        {"sm", [](QPainter& p) {
             lines(p, {{6, 13}, {6, 13}, {6, 13}}, 5);
             p.drawLine(3, 2, 3, 6);
             p.drawLine(3, 10, 3, 14);
         }},
        {"sp", [](QPainter& p) {
             lines(p, {{6, 13}, {6, 13}}, 3);
             lines(p, {{6, 13}}, 12);
             p.drawLine(3, 2, 3, 14);
         }},
        {"down", [](QPainter& p) {
             p.drawLine(2, 3, 8, 9);
             p.drawLine(8, 3, 2, 9);
             p.drawRect(10, 10, 3, 3);
         }},
        {"up", [](QPainter& p) {
             p.drawLine(2, 6, 8, 12);
             p.drawLine(8, 6, 2, 12);
             p.drawRect(10, 2, 3, 3);
         }},
    };
    QImage strip(16 * static_cast<int>(pictures.size()), 16, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    {
        QPainter p(&strip);
        p.setPen(QPen(ink, 1));
        int x = 0;
        for (const auto& [key, draw] : pictures) {
            p.save();
            p.translate(x, 0);
            draw(p);
            p.restore();
            x += 16;
        }
    }
    QDir().mkpath(root + "Data");
    return strip.save(root + "Data/rtfbar.png", "PNG");
}

bool writeRecLinksPicture(const QString& root) {
    QImage cells(80, 22, QImage::Format_ARGB32);
    cells.fill(Qt::transparent);
    {
        QPainter p(&cells);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(60, 60, 70), 1.6));
        // A paper clip in the first cell.
        QPainterPath clip;
        clip.moveTo(17, 15);
        clip.lineTo(17, 6);
        clip.arcTo(17, 3, 6, 6, 180, -180);
        clip.lineTo(23, 16);
        clip.arcTo(14, 13, 9, 6, 0, -180);
        clip.lineTo(14, 7);
        p.drawPath(clip);
        // Two chain links in the second.
        p.setPen(QPen(QColor(40, 80, 150), 1.8));
        p.drawRoundedRect(51, 6, 11, 7, 3.5, 3.5);
        p.drawRoundedRect(58, 9, 11, 7, 3.5, 3.5);
    }
    QDir().mkpath(root + "Data");
    return cells.save(root + "Data/reclinks.png", "PNG");
}

}  // namespace starter
