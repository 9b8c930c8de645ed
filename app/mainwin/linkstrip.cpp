// The main window's attachments and links strip (see linkstrip.h).
#include "mainwin/linkstrip.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

#include "core/colours.h"
#include "core/idlist.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/vbnum.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/recbar.h"
#include "mainwin/mainform.h"
#include "mainwin/toolbars.h"
#include "persist/folders.h"
#include "persist/recvalues.h"
#include "sheets/mainsurface.h"
#include "sheets/sheethooks.h"
#include "ui/geometry.h"
#include "ui/imagelist.h"
#include "ui/modal.h"
#include "ui/reptext.h"
#include "views/strips.h"

RecLinksStateRec RecLinksState{};

namespace {

constexpr int32_t lsPx = TwipsPerPixelX;
constexpr int32_t lsPy = TwipsPerPixelY;
// A slot 40 x 22 pixels; the pictures 80 x 66.
constexpr int32_t kSlotWidth = 40 * lsPx;
constexpr int32_t kSlotHeight = 22 * lsPy;

// Draws the icon key ("attach", "link") of the column-heading image list
// transparently at (x, y) twips on picture.
void drawRecordBarIcon(PicBox& picture, const char* key, double x, double y) {
    if (const ImageList* images = sheetHooks().columnHeaderImages()) images->Draw(picture, key, x, y, true);
}

// Where a slot's count starts (pixels from the slot's left edge): one pixel
// after its icon, which is drawn 3 pixels in, and never before pixel 12.
int32_t countLeftPx(const char* key) {
    const ImageList* images = sheetHooks().columnHeaderImages();
    const int iconW = images ? images->Image(key).width() : 0;
    return std::max(12, 3 + iconW + 1);
}

// Copies the rectangle (sx, sy, w, h) twips of RecBarBkPic onto the strip at
// (dx, dy).
void copySlot(MainForm& m, int32_t sx, int32_t sy, int32_t dx, int32_t dy) {
    const QRect from(uiTwipsToPx(sx), uiTwipsToPx(sy), uiTwipsToPx(kSlotWidth), uiTwipsToPx(kSlotHeight));
    m.RecLinkPic.PaintPicture(m.RecBarBkPic.Image().copy(from), dx, dy);
}

// The mouse over the strip, in twips.
class RecLinksWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            // Pressed only while exactly the left button is held.
            const int16_t held = e->buttons() == Qt::LeftButton ? 1 : 0;
            mwDrawRecordLinks(e->position().x() * lsPx, e->position().y() * lsPy, held);
            break;
        }
        case QEvent::MouseButtonPress: {
            const QPointF p = static_cast<QMouseEvent*>(event)->position();
            mwDrawRecordLinks(p.x() * lsPx, p.y() * lsPy, 1);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const QPointF p = static_cast<QMouseEvent*>(event)->position();
            mwDrawRecordLinks(p.x() * lsPx, p.y() * lsPy, 0);
            return true;
        }
        case QEvent::Leave:
            mwLinksStripLeave();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void mwBuildRecordBar() {
    MainForm& m = mwMainForm();
    // 1. The colour of the first user tool bar.
    const int32_t k = m.ubBackPic[0].Point(0, 5.0 * lsPy);
    // 2. The band.
    PicBox& strip = m.RecLinkPic;
    strip.Move(0, 0, 2 * kSlotWidth, kSlotHeight);
    frPaintStrip(strip, kSlotHeight, 2 * kSlotWidth, k, "", "", 0, "recbar", -1, 0);
    strip.Line(39 * lsPx, 0, 39 * lsPx, kSlotHeight, glColorShift(k, -50));
    // 3, 4. Three rows of both buttons.
    PicBox& back = m.RecBarBkPic;
    back.Move(0, 0, 2 * kSlotWidth, 3 * kSlotHeight);
    const QImage band = strip.Image().copy(0, 0, 80, 22);
    for (int16_t i = 0; i <= 2; ++i) {
        const int s = i == 2 ? 1 : 0;
        const int r = 22 * i;
        back.PaintPicture(band, 0, r * lsPy);
        mwDrawButtonFace(back, k, 1 * lsPx, (r + 2) * lsPy, 36 * lsPx, 18 * lsPy, i);
        mwDrawButtonFace(back, k, 41 * lsPx, (r + 2) * lsPy, 36 * lsPx, 18 * lsPy, i);
        drawRecordBarIcon(back, "attach", (3 + s) * lsPx, (r + 6 + s) * lsPy);
        drawRecordBarIcon(back, "link", (44 + s) * lsPx, (r + 6 + s) * lsPy);
        m.MenuIm.Draw(back, "down", (28 + s) * lsPx, (r + 5 + s) * lsPy, true);
        m.MenuIm.Draw(back, "down", (68 + s) * lsPx, (r + 5 + s) * lsPy, true);
    }
    // 5. Nothing hovered.
    RecLinksState.HoverSlot = -1;
}

void mwDrawRecordLinks(double x, double y, int16_t button) {
    if (RecordNow.id == -1 || ImportSourceOpen || !mwMainFormLoaded()) return;
    MainForm& m = mwMainForm();
    PicBox& strip = m.RecLinkPic;
    // 1. The numbers.
    const int32_t files = vbCLng(ccVal(ParGet(adGetData(RecordNow, -10), "filen")));
    const int32_t links = bbCountIds(adGetData(RecordNow, -20));
    // 2. The button state.
    const int16_t b = button == -1 ? RecLinksState.LastButton : button;
    // 3. The slot under the pointer.
    int16_t h = static_cast<int16_t>(std::floor(x / kSlotWidth));
    if (x > strip.Width() - lsPx || x < 0 || y > kSlotHeight || y < 0) h = -1;
    // 4. Only a change draws.
    if (h == RecLinksState.HoverSlot && b == RecLinksState.LastButton) return;
    RecLinksState.HoverSlot = h;
    const int32_t offset = RecLinksIconOffset;
    copySlot(m, offset, 0, 0, 0);
    copySlot(m, kSlotWidth, 0, kSlotWidth, 0);
    if (h == 0) copySlot(m, offset, kSlotHeight * (b + 1), 0, 0);
    if (h == 1) copySlot(m, kSlotWidth, kSlotHeight * (b + 1), kSlotWidth, 0);
    if (RecLinksState.LastButton == 1 && b == 0 && h >= 0) {
        // A release over a button: the strip un-hovered, then its menu.
        const bool attachments = h == 0 && offset == 0;
        mwDrawRecordLinks(-1000, 0, 0);
        QCoreApplication::processEvents();
        const int32_t left = m.BackPic.Left() + strip.Left() + (attachments ? 0 : kSlotWidth - offset) + 2 * lsPx;
        const int32_t top = m.BackPic.Top() + 24 * lsPy;
        QWidget* parent = m.BackPic.parentWidget();
        const QPoint at(uiTwipsToPx(left), uiTwipsToPx(top));
        uiPopupMenuAt(attachments ? *m.mnuAtts : *m.mnuRecLinks, parent ? parent->mapToGlobal(at) : at);
        // The strip was drawn un-hovered before the menu, and a command of
        // the menu (the attachment manager, a link removed) redraws it with
        // the counts it left: the counts read above may be stale by now.
        return;
    }
    // 5 to 7. The numbers, the held button's one pixel shifted.
    FontRec font = strip.Font();
    font.bold = false;
    font.size = 8;
    strip.SetFont(font);
    const int16_t hover = RecLinksState.HoverSlot;
    const int32_t shift0 = hover == 0 && offset == 0 ? b * lsPx : 0;
    const int32_t shift1 = hover == 1 || (hover == 0 && offset != 0) ? b * lsPx : 0;
    // Each count stands beside its icon, clear of it.
    if (files > 0)
        repDrawText(strip, countLeftPx("attach") * lsPx + shift0, 4 * lsPy + shift0, std::to_string(files), "", -1,
                    kRepAlignLeft);
    if (links > 0)
        repDrawText(strip, (41 + countLeftPx("link")) * lsPx - offset + shift1, 4 * lsPy + shift1,
                    std::to_string(links), "", -1, kRepAlignLeft);
    // 8.
    RecLinksState.LastButton = b;
}

void mwLinksStripLeave() { mwDrawRecordLinks(-1000, 0, -1); }

void mwAttachLinksStrip(MainForm& m) {
    MainSurface& s = mainSurface();
    s.RecLinkPic = &m.RecLinkPic;
    s.ubBackPic0 = &m.ubBackPic[0];
    m.RecLinkPic.SetBorderStyle(0);
    m.RecLinkPic.setMouseTracking(true);
    m.RecLinkPic.installEventFilter(new RecLinksWatch(&m.RecLinkPic));
    m.RecBarBkPic.SetBorderStyle(0);
    m.RecBarBkPic.hide();
    formHooks().linksStripMouse = [](double x, double y, int16_t mode) { mwDrawRecordLinks(x, y, mode); };
    RecLinksState = {};
}
