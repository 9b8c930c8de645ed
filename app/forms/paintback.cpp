// Page background painting (see paintback.h).
#include "forms/paintback.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/colours.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "persist/lookups.h"
#include "persist/storelib.h"
#include "ui/geometry.h"
#include "ui/picbox.h"

namespace {

// Paints the background of a host's MainPic in layers, each over the one before: back colour,
// tiled picture, frame lines, drop shadow. Pictures come from the store library, which writes into
// pixel buffers that are handed to it as plain memory. The box may be made smaller before anything
// is drawn on it, so sizes are read after that step. The shadow takes its colours from the main
// window's BackPic.
constexpr int32_t kTx = TwipsPerPixelX;
constexpr int32_t kTy = TwipsPerPixelY;
constexpr int32_t kBlack = 0;
constexpr int32_t kFrameGrey = 128 | (128 << 8) | (128 << 16);

// Tiles stored picture id over the whole box through the store library.
void tilePicture(PicBox& box, int32_t id) {
    const StrovaneApi* api = strovaneApi();
    if (!api || id < 0) return;
    // The buffer starts as a copy of what is painted already, so pixels the library leaves alone
    // keep the back colour.
    QImage canvas = box.Image().convertToFormat(QImage::Format_ARGB32);
    StrovanePixels px{canvas.width(), canvas.height(), static_cast<int32_t>(canvas.bytesPerLine()),
                      canvas.bits()};
    // The library takes these by pointer, so it gets copies and the caller's values stay as they
    // are.
    int32_t rid = id, w = canvas.width(), h = canvas.height();
    api->ffLoadEltoHDC2(&rid, &px, &w, &h);
    box.PaintPicture(canvas, 0, 0, box.ScaleWidth(), box.ScaleHeight());
}

}  // namespace

QImage frStoredPicture(int32_t id) {
    constexpr int32_t kLargest = 8192;
    const StrovaneApi* api = strovaneApi();
    if (!api || id < 0) return {};
    int32_t rid = id, w = 0, h = 0;
    // Width and height start at 0, so a call that fills in neither ends in the null image below.
    api->ffGetBMPSize(&rid, &w, &h);
    if (w <= 0 || h <= 0) return {};
    // The limit applies to each side alone: a picture of 10000 by 300 gets a buffer of 8192 by
    // 300.
    QImage image(std::min(w, kLargest), std::min(std::abs(h), kLargest), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is filled before the library draws on it.
    image.fill(Qt::white);
    StrovanePixels px{image.width(), image.height(), static_cast<int32_t>(image.bytesPerLine()), image.bits()};
    rid = id;
    api->ffLoadEltoHDC(&rid, &px);
    return image;
}

bool frCanDraw(PicBox& picture) {
    // -1 means that the pixel cannot be read. Otherwise its own colour is written back, so the
    // test leaves the picture unchanged.
    const int32_t colour = picture.Point(0, 0);
    if (colour == -1) return false;
    picture.PSet(0, 0, colour);
    return true;
}

void frPaintBack(PicBox& picture) {
    HostForm* host = frHostOfMainPic(picture);
    if (!host) return;
    FormRec* form = frHostForm(*host);
    if (!form) return;
    const std::string page = std::to_string(host->FormFormPart);
    int32_t back = form->pictureOff != 0 ? kButtonFaceColour : form->backColour;
    // The page's own colour is looked at last and so wins over the button face of a transparent
    // form too.
    if (ParGetNum(form->props, "sheet_col_use" + page) == 1) back = ParGetNum(form->props, "sheet_col" + page);
    picture.SetBackColor(back);
    picture.Cls();

    // Size guard: shrink until the box can be drawn on (at least 10 twips).
    bool shrunk = false;
    // Each pass takes 990 off a side, down to 10: 2500 by 800 becomes 1510 by 10, then 520 by 10,
    // then 10 by 10, where the loop stops whether or not the box can be drawn on.
    while (!frCanDraw(picture) && (picture.Width() > 10 || picture.Height() > 10)) {
        picture.SetWidth(std::max(0, picture.Width() - 1000) + 10);
        picture.SetHeight(std::max(0, picture.Height() - 1000) + 10);
        shrunk = true;
    }
    if (shrunk) suMsgBox(glMsgArg(txtGet(611, 0), form->name), vbExclamation);

    if (!form->backPicture.empty() && form->pictureOff == 0)
        tilePicture(picture, nePictureIdByName(form->backPicture, 0));
    if (form->positionMode == 2) return;

    const double width = picture.ScaleWidth(), height = picture.ScaleHeight();
    double x = width - kTx, y = height - kTy;
    // Leaves 4 pixels free to the right of and below the frame, which the shadow fills.
    if (form->frameStyle == 1) {
        x -= 4 * kTx;
        y -= 4 * kTy;
    }
    if (form->border >= 1) picture.Line(0, 0, x, y, kBlack, PicBox::LineKind::Box);
    // A border of 2 or more gets this line inside the black one drawn just before.
    if (form->border >= 2) picture.Line(15, 15, x - kTx, y - kTy, kFrameGrey, PicBox::LineKind::Box);
    if (form->frameStyle == 0) return;

    HostForm* main = frMainHost() ? frMainHost() : host;
    const int32_t b = main->BackPic.BackColor();
    // The shadow shades are derived from a painted pixel, while b is the plain back colour used to
    // blank the strip around the shadow.
    const int32_t p = main->BackPic.Point(20, 20);
    const int32_t c1 = glColorShift(p, -50), c2 = glColorShift(p, -90);
    auto fill = [&](double x1, double y1, double x2, double y2, int32_t c) {
        picture.Line(x1, y1, x2, y2, c, PicBox::LineKind::FilledBox);
    };
    // The order matters, as later fills cover earlier ones: blank the corner and the bottom strip,
    // lay the lighter shade, then the darker one inside it. The single pixels at the end round off
    // the shadow's corners.
    fill(x + kTx, 0, x + 5 * kTx, 4 * kTy, b);                     // a
    fill(0, y + kTy, x + 5 * kTx, y + 5 * kTy, b);                 // b
    fill(x + kTx, 4 * kTy, x + 4 * kTx, y + 4 * kTy, c1);          // c
    fill(x + kTx, 5 * kTy, x + 3 * kTx, y + 3 * kTy, c2);          // d
    picture.PSet(x + 4 * kTx, 4 * kTy, b);                         // e
    picture.PSet(x + 3 * kTx, 5 * kTy, c1);                        // f
    fill(4 * kTx, y + kTy, x + 4 * kTx, y + 4 * kTy, c1);          // g
    fill(5 * kTx, y + kTy, x + 3 * kTx, y + 3 * kTy, c2);          // h
    picture.PSet(4 * kTx, y + 4 * kTy, b);                         // i
    picture.PSet(5 * kTx, y + 3 * kTy, c1);                        // j
    picture.PSet(x + 4 * kTx, y + 4 * kTy, b);                     // k
    picture.PSet(x + 3 * kTx, y + 3 * kTy, c1);                    // l
}
