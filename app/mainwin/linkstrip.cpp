// The main window's attachments and links strip (see linkstrip.h).
#include "mainwin/linkstrip.h"

#include <QEvent>
#include <QMouseEvent>

#include <cmath>

#include "core/services.h"
#include "forms/formhooks.h"
#include "forms/recbar.h"
#include "mainwin/mainform.h"
#include "sheets/mainsurface.h"
#include "ui/modal.h"

namespace {

int gStripCell = -1;
int gStripMode = -1;

// The two icon cells, read when first needed (and again while missing).
const QImage& stripPicture() {
    static QImage picture;
    if (picture.isNull()) picture.load(suProgramFolder() + QStringLiteral("Data/reclinks.png"));
    return picture;
}

// Mouse moves, presses, releases and leaving the strip, in twips.
class StripWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            const QPointF p = static_cast<QMouseEvent*>(event)->position();
            mwLinksStripMouse(p.x() * TwipsPerPixelX, p.y() * TwipsPerPixelY, 0);
            break;
        }
        case QEvent::MouseButtonPress: {
            const QPointF p = static_cast<QMouseEvent*>(event)->position();
            mwLinksStripMouse(p.x() * TwipsPerPixelX, p.y() * TwipsPerPixelY, 1);
            return true;
        }
        case QEvent::Leave:
            mwLinksStripMouse(-500, 50, 0);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int mwLinksStripCell() { return gStripCell; }

void mwLinksStripLeave() { mwLinksStripMouse(-1000, 0, 0); }

void mwLinksStripMouse(double x, double y, int16_t mode) {
    PicBox* strip = mainSurface().RecLinkPic;
    if (!strip) return;
    const double w = strip->ScaleWidth(), h = strip->ScaleHeight();
    const int cell = x >= 0 && y >= 0 && x < w && y < h ? static_cast<int>(std::floor(x / RecLinksCellWidth)) : -1;
    if (cell != gStripCell || mode != gStripMode) {
        strip->Cls();
        if (!stripPicture().isNull()) strip->PaintPicture(stripPicture(), -RecLinksIconOffset, 0);
        if (cell >= 0) {
            const double left = cell * RecLinksCellWidth;
            strip->Line(left, 0, left + RecLinksCellWidth - TwipsPerPixelX, h - TwipsPerPixelY,
                        mode == 1 ? kLinkCellPressed : kLinkCellHover, PicBox::LineKind::Box);
        }
        strip->update();
        gStripCell = cell;
        gStripMode = mode;
    }
    if (mode != 1 || cell < 0 || !mwMainFormLoaded()) return;
    MainForm& m = mwMainForm();
    QMenu& menu = cell == 0 && RecLinksIconOffset == 0 ? *m.mnuAtts : *m.mnuRecLinks;
    const QPoint below(uiTwipsToPx(cell * RecLinksCellWidth), uiTwipsToPx(h));
    uiPopupMenuAt(menu, strip->mapToGlobal(below));
}

void mwAttachLinksStrip(MainForm& m) {
    MainSurface& s = mainSurface();
    s.RecLinkPic = &m.RecLinkPic;
    s.ubBackPic0 = &m.ubBackPic[0];
    m.RecLinkPic.SetBorderStyle(0);
    m.RecLinkPic.setMouseTracking(true);
    m.RecLinkPic.installEventFilter(new StripWatch(&m.RecLinkPic));
    formHooks().linksStripMouse = [](double x, double y, int16_t mode) { mwLinksStripMouse(x, y, mode); };
    gStripCell = -1;
    gStripMode = -1;
}
