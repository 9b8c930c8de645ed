// The wizard window's pictures: the tall picture at the window's left
// (KZM_VN/wiz.gif) and the two pictures of the choice page (icons/wiz0.gif,
// start empty; icons/wiz1.gif, use the wizard).
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "starter.h"

namespace starter {

namespace {

const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kBlue(40, 90, 170);

// A sheet of paper with ruled lines; with filled, the lines carry text
// blocks and a wand's stars stand beside it.
QImage choicePicture(bool filled) {
    QImage img(160, 160, QImage::Format_RGB32);
    img.fill(kPaper);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(250, 250, 245));
    p.drawRect(30, 20, 90, 120);
    for (int y = 40; y < 130; y += 16) {
        p.setPen(QPen(QColor(200, 200, 200), 1));
        p.drawLine(40, y, 110, y);
        if (filled) p.fillRect(40, y - 7, 30 + (y * 7) % 40, 5, kBlue);
    }
    if (filled) {
        p.setPen(QPen(QColor(200, 150, 20), 3));
        p.drawLine(150, 20, 118, 60);
        p.setBrush(QColor(250, 210, 60));
        p.setPen(Qt::NoPen);
        for (const QPoint c : {QPoint(140, 70), QPoint(150, 45), QPoint(128, 30)})
            p.drawEllipse(c, 5, 5);
    }
    return img;
}

// At most 256 colours, as a GIF holds.
QImage paletted(const QImage& img) {
    return img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither)
        .convertToFormat(QImage::Format_RGB32);
}

}  // namespace

bool writeWizardPictures(const QString& root) {
    QDir().mkpath(root + "KZM_VN");
    QDir().mkpath(root + "icons");
    // 2055 x 4455 twips at 15 twips per pixel.
    QImage side(137, 297, QImage::Format_RGB32);
    {
        QPainter p(&side);
        QLinearGradient g(0, 0, 0, side.height());
        g.setColorAt(0, QColor(30, 70, 150));
        g.setColorAt(1, QColor(120, 170, 230));
        p.fillRect(side.rect(), g);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 160), 2));
        for (int i = 0; i < 5; ++i) p.drawEllipse(QPoint(30 + i * 20, 220 - i * 35), 14 + i * 3, 14 + i * 3);
    }
    bool ok = writeGif(paletted(side), root + "KZM_VN/wiz.gif");
    ok = writeGif(paletted(choicePicture(false)), root + "icons/wiz0.gif") && ok;
    ok = writeGif(paletted(choicePicture(true)), root + "icons/wiz1.gif") && ok;
    return ok;
}

}  // namespace starter
