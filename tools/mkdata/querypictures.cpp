// The new-query wizard's pictures of the three ways results are shown
// (icons/q0.gif a table of records, icons/q1.gif a list of records,
// icons/q2.gif no window, a wheel for scripts and actions) and the chart
// wizard's pictures of the chart kinds (icons/charts/0.gif vertical bars,
// 1.gif horizontal bars, 2.gif line, 3.gif pie), and the new-parser
// wizard's pictures of what a parser does with a text (icons/misc/ps0.gif
// several records, ps1.gif one record, ps2.gif the record handed over,
// ps3.gif one variable and a script, ps4.gif variables and a script).
#include <QDir>
#include <QImage>
#include <QPainter>

#include "starter.h"

namespace starter {

namespace {

const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kBlue(40, 90, 170);

QImage displayPicture(int kind) {
    // 228 x 96: the wizard's picture box (3420 x 1440 twips) shows it whole,
    // inside the page's frame.
    QImage img(228, 96, QImage::Format_RGB32);
    img.fill(kPaper);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind == 2) {
        p.setPen(QPen(kInk, 3));
        p.setBrush(QColor(200, 200, 200));
        p.drawEllipse(QPoint(114, 48), 34, 34);
        p.setBrush(kPaper);
        p.drawEllipse(QPoint(114, 48), 12, 12);
        return img.convertToFormat(QImage::Format_Indexed8).convertToFormat(QImage::Format_RGB32);
    }
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(250, 250, 245));
    p.drawRect(14, 4, 200, 88);
    p.fillRect(15, 5, 199, 16, kBlue);
    p.setPen(QPen(QColor(170, 170, 170), 1));
    for (int y = 38; y < 92; y += 16) p.drawLine(15, y, 213, y);
    if (kind == 0)
        for (int x = 74; x < 214; x += 60) p.drawLine(x, 21, x, 91);
    return img.convertToFormat(QImage::Format_Indexed8).convertToFormat(QImage::Format_RGB32);
}

QImage chartPicture(int kind) {
    QImage img(160, 120, QImage::Format_RGB32);
    img.fill(kPaper);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 2));
    const int heights[] = {40, 75, 55, 95};
    if (kind == 0) {
        for (int i = 0; i < 4; ++i) p.fillRect(20 + i * 32, 110 - heights[i], 22, heights[i], kBlue);
        p.drawLine(12, 110, 150, 110);
    } else if (kind == 1) {
        for (int i = 0; i < 4; ++i) p.fillRect(14, 12 + i * 26, heights[i] + 30, 18, kBlue);
        p.drawLine(12, 8, 12, 112);
    } else if (kind == 2) {
        p.setPen(QPen(kBlue, 4));
        QPoint last(16, 110 - heights[0]);
        for (int i = 1; i < 4; ++i) {
            const QPoint next(16 + i * 42, 110 - heights[i]);
            p.drawLine(last, next);
            last = next;
        }
        p.setPen(QPen(kInk, 2));
        p.drawLine(12, 112, 150, 112);
    } else {
        p.setBrush(kBlue);
        p.drawPie(QRect(30, 10, 100, 100), 0, 250 * 16);
        p.setBrush(QColor(230, 160, 40));
        p.drawPie(QRect(30, 10, 100, 100), 250 * 16, 110 * 16);
    }
    return img.convertToFormat(QImage::Format_Indexed8).convertToFormat(QImage::Format_RGB32);
}

// A text page on the left, an arrow, and on the right what the parser makes.
QImage parserPicture(int kind) {
    // 120 x 96: the wizard's picture box (1800 x 1440 twips); drawn on a
    // 120 x 120 grid squeezed to the box.
    QImage img(120, 96, QImage::Format_RGB32);
    img.fill(kPaper);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(1.0, 0.8);
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(250, 250, 245));
    p.drawRect(6, 24, 38, 72);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    for (int y = 34; y < 92; y += 8) p.drawLine(11, y, 39, y);
    p.setPen(QPen(kInk, 3));
    p.drawLine(50, 60, 64, 60);
    p.drawLine(58, 54, 64, 60);
    p.drawLine(58, 66, 64, 60);
    p.setPen(QPen(kInk, 2));
    if (kind <= 2) {
        const int cards = kind == 0 ? 3 : 1;
        for (int i = 0; i < cards; ++i) {
            const int top = kind == 0 ? 22 + i * 28 : 44;
            p.setBrush(kind == 2 ? QColor(230, 160, 40) : QColor(250, 250, 245));
            p.drawRect(72, top, 40, 22);
            p.fillRect(73, top + 1, 39, 6, kBlue);
        }
    } else {
        const int vars = kind == 3 ? 1 : 3;
        p.setBrush(QColor(220, 230, 250));
        for (int i = 0; i < vars; ++i) p.drawEllipse(QPoint(90, kind == 3 ? 44 : 30 + i * 20), 16, 8);
        p.setBrush(QColor(200, 200, 200));
        p.drawEllipse(QPoint(90, 96), 12, 12);
        p.setBrush(kPaper);
        p.drawEllipse(QPoint(90, 96), 4, 4);
    }
    return img.convertToFormat(QImage::Format_Indexed8).convertToFormat(QImage::Format_RGB32);
}

}  // namespace

bool writeQueryPictures(const QString& root) {
    QDir().mkpath(root + "icons");
    bool ok = true;
    for (int i = 0; i < 3; ++i)
        ok = writeGif(displayPicture(i), root + QStringLiteral("icons/q%1.gif").arg(i)) && ok;
    QDir().mkpath(root + "icons/charts");
    for (int i = 0; i < 4; ++i)
        ok = writeGif(chartPicture(i), root + QStringLiteral("icons/charts/%1.gif").arg(i)) && ok;
    QDir().mkpath(root + "icons/misc");
    for (int i = 0; i < 5; ++i)
        ok = writeGif(parserPicture(i), root + QStringLiteral("icons/misc/ps%1.gif").arg(i)) && ok;
    return ok;
}

}  // namespace starter
