// The area editor's band pictures: the report's six areas stacked in band
// order around the canvas, each under a heading with its name; the areas
// not in edit drawn greyed. Only the bands that changed are drawn again. A
// click on a band puts its area in edit and selects the item under it.
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

#include "core/partext.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/dlgutil.h"
#include "reports/areaform.h"
#include "reports/repdrawarea.h"
#include "ui/imagelist.h"
#include "ui/picsurface.h"
#include "ui/reptext.h"

void AreaForm::DrawBands(bool redrawAll) {
    if (RepNow < 0) return;
    // 1., 2.
    if (redrawAll) {
        BandsRepId = 0;
        BandsArNow = 0;
    }
    repInEditorPaint = true;
    BandsMaxWidth = -1;
    BandsHeight = BandLineH;
    const int32_t width = std::max(15, static_cast<int32_t>(ccVal(ParGet(Rep().props, "width"))));
    // 3.
    for (int p = 0; p < 6; ++p) {
        const int s = SlotAt(p);
        PicBox& pic = ViewPicB[p];
        pic.lower();
        const int32_t a = SlotArea(s);
        if (a == ArNow || a == BandsArNow || Rep().id != BandsRepId) {
            ++BandDrawCount;
            pic.SetAutoRedraw(true);
            pic.SetWidth(width);
            pic.SetBackColor(uiRGB(255, 255, 255));
            pic.Cls();
            DrawBandPic(pic, s);
        } else {
            BandsHeight += pic.Height();
        }
    }
    // 4. The offsets: above the canvas from its top, below from its bottom.
    const int p0 = SlotPos[static_cast<size_t>(ArSlotNow)];
    int32_t t = -BandLineH;
    for (int p = p0 - 1; p >= 0; --p) {
        t -= ViewPicB[p].Height();
        ViewPicB[p].Tag = std::to_string(t);
    }
    if (p0 == 0) ViewPicB[0].Tag = std::to_string(-BandLineH);
    t = 0;
    for (int p = p0 + 1; p < 6; ++p) {
        ViewPicB[p].Tag = std::to_string(t);
        t += ViewPicB[p].Height();
    }
    // 5.
    repInEditorPaint = false;
    BandsArNow = ArNow;
    BandsRepId = Rep().id;
}

int32_t AreaForm::DrawBandPic(PicBox& pic, int slot) {
    const double px = TwipsPerPixelX, py = TwipsPerPixelY;
    const int32_t a = SlotArea(slot);
    // A slot naming no area shows its heading only.
    const int32_t h = BandLineH + (a >= 0 ? ReportAreaList.items[static_cast<size_t>(a)].size : 0);
    const int32_t shown = static_cast<int32_t>(std::clamp<double>(h, 0, ViewMaxHeight));
    if (pic.Height() < h) pic.SetHeight(shown);
    const bool inEdit = slot == ArSlotNow;
    if (!inEdit) {
        if (a >= 0) {
            RepDrawContext& ctx = repDrawContext();
            const int32_t viewTop = SlotViewTop[static_cast<size_t>(slot)];
            ctx.ViewTop = viewTop;
            PicBoxSurface surface(pic);
            const auto extent = DrawArea(surface, ReportAreaList.items[static_cast<size_t>(a)], 0,
                                         BandLineH - viewTop, {}, true, false, 0);
            ctx.ViewTop = ViewTop;
            BandsMaxWidth = std::max(BandsMaxWidth, extent.first);
        }
    }
    // The heading.
    const double W = pic.Width();
    pic.Line(0, 0, W, BandLineH + 2 * py, inEdit ? uiRGB(230, 220, 255) : uiRGB(255, 255, 255),
             PicBox::LineKind::FilledBox);
    pic.Line(0, 0, W, 0, 0);
    pic.Line(0, 2 * py, W, 2 * py, 0);
    if (inEdit) pic.Line(0, py, W, py, uiRGB(0, 0, 255));
    pic.SetFont(FontRec{"MS Sans Serif", 8, inEdit, false});
    pic.SetForeColor(inEdit ? 0 : uiRGB(150, 150, 150));
    if (ImageList* images = uiMenuImages()) images->Draw(pic, inEdit ? "arsel" : "arnosel", 0, 3 * py, true);
    repDrawText(pic, 14 * px, 3 * py, txtGet(1555, static_cast<int16_t>(slot)), "", -1, kRepAlignLeft);
    pic.SetHeight(shown);
    // The stack grows by the picture as placed (whole pixels).
    if (!inEdit) BandsHeight += pic.Height();
    return h;
}

void AreaForm::PlaceBandPics() {
    const int p0 = SlotPos[static_cast<size_t>(ArSlotNow)];
    const int L = ViewPic.Left(), T = ViewPic.Top(), W = ViewPic.Width(), H = ViewPic.Height();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenH = uiPxToTwips(screen ? screen->geometry().height() : 900);
    for (int p = 0; p < 6; ++p) {
        PicBox& pic = ViewPicB[p];
        const int tag = static_cast<int>(ccVal(pic.Tag));
        if (p < p0) pic.Move(L, std::clamp(T + tag, -10000, screenH), W);
        else if (p == p0) pic.Move(L, T - BandLineH, W, H);
        else pic.Move(L, std::clamp(T + H + tag, -10000, screenH), W);
        // A band wholly outside the viewport is not shown at all.
        const bool inView = pic.Top() < BackPic.Height() && pic.Top() + pic.Height() > 0;
        pic.SetVisible(inView);
    }
}

void AreaForm::BandMouseMove(int, int x, int y) {
    BandMouseX = x;
    BandMouseY = y;
}

void AreaForm::BandClick(int p) {
    if (RepNow < 0) return;
    const int s = SlotAt(p);
    SetEditArea(Rep().areaIds[static_cast<size_t>(s)], false);
    const int32_t i = ItemAt(BandMouseX, BandMouseY - BandLineH);
    if (i < 0) return;
    ElNow = i;
    ShowElProps();
    PlaceSelHandles();
    suSetFocus(&ViewPic);
}
