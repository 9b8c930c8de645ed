// The alignment buttons of the multi-selection: eight picture buttons in
// MultiElFrame, each drawing what its mode does to a group of elements
// (a guide line and three bars lined up on it).
#include <QImage>
#include <QPainter>

#include "core/codec.h"
#include "core/textable.h"
#include "designer/designerform.h"
#include "designer/elmenu.h"

namespace {

constexpr int kAbButtonSize = 495;
constexpr int kPicturePx = 25;
// Texts of our own: the buttons' tooltips.
constexpr int16_t kAlignTips = 6971;

// The picture of a mode: bars of three lengths lined up as the mode lines
// them up, the box edge or middle as a red line.
QImage alignPicture(const std::string& mode) {
    QImage img(kPicturePx, kPicturePx, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    const QColor bar(40, 70, 160), guide(200, 30, 30);
    const int lengths[3] = {14, 9, 18};
    const bool horizontal = mode[1] == 'x';
    const char how = mode[2];
    for (int i = 0; i < 3; ++i) {
        int len = how == '3' ? 19 : lengths[i];
        int start = 3;
        if (how == '2') start = 22 - len;
        else if (how == 'c') start = 12 - len / 2;
        const int across = 5 + i * 6;
        if (horizontal) p.fillRect(start, across, len, 4, bar);
        else p.fillRect(across, start, 4, len, bar);
    }
    p.setPen(guide);
    int at = how == '2' ? 22 : how == 'c' ? 12 : 2;
    if (horizontal) {
        p.drawLine(at, 1, at, 23);
        if (how == '3') p.drawLine(22, 1, 22, 23);
    } else {
        p.drawLine(1, at, 23, at);
        if (how == '3') p.drawLine(1, 22, 23, 22);
    }
    return img;
}

}  // namespace

void edBuildAlignButtons(DesignerForm& d) {
    const AlignButtonPlace* places = edAlignButtonPlaces();
    for (int i = 0; i < 8; ++i) {
        CommandButton& b = d.AlignButt2[i];
        b.setObjectName(QStringLiteral("AlignButt2%1").arg(i));
        b.Tag = places[i].tag;
        b.Move(places[i].left, places[i].top, kAbButtonSize, kAbButtonSize);
        b.SetPicture(alignPicture(places[i].tag));
        b.show();
        QObject::connect(&b, &CommandButton::Click, &d, [i] { edAlignButtonClick(i); });
    }
    d.mLabel1.setObjectName(QStringLiteral("mLabel1"));
    d.mLabel2.setObjectName(QStringLiteral("mLabel2"));
    d.mLabel1.Move(360, 360, 1935, 255);
    d.mLabel2.Move(2760, 360, 1935, 255);
    d.mLabel1.show();
    d.mLabel2.show();
}

void edSetAlignButtonTexts(DesignerForm& d) {
    d.mLabel1.SetCaption(txtGet(1606, 0));
    d.mLabel2.SetCaption(txtGet(1606, 1));
    for (int i = 0; i < 8; ++i) d.AlignButt2[i].setToolTip(codecToQString(txtGet(kAlignTips, static_cast<int16_t>(i))));
}
