// The icon and picture picker window (see iconpicker.h).
#include "views/iconpicker.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMouseEvent>
#include <QTime>

#include <cmath>
#include <memory>

#include "core/colours.h"
#include "core/pictures.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/filedialogs.h"
#include "dialogs/launchers.h"
#include "dialogs/menuicons.h"
#include "dialogs/targets.h"
#include "persist/f2dll.h"
#include "persist/model.h"
#include "persist/picimport.h"
#include "persist/storedfiles.h"
#include "persist/storelib.h"
#include "ui/geometry.h"
#include "ui/imagelist.h"
#include "ui/keys.h"
#include "ui/modal.h"
#include "ui/panels.h"
#include "ui/uitext.h"

namespace {

// Cells per grid row and the rows that fit before the scroll bar is used.
constexpr int kCellsPerRow = 19;
constexpr int kCellPx = 19;
constexpr double kRowsShown = 4;
constexpr int px = TwipsPerPixelX;
// The picture preview's rectangle in PicPic (pixels).
constexpr int kPrevX = 190, kPrevY = 35, kPrevW = 160, kPrevH = 100;
// The preview's outer frame, RGB(125, 125, 125).
constexpr int32_t kFrameGrey = 125 + 125 * 256 + 125 * 65536;
// The first icons of a list, which cannot be deleted.
constexpr int32_t kProtectedIcons = 4;
// Virtual-key codes the grid answers.
constexpr int kVkReturn = 13, kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40;

std::unique_ptr<InputIcoForm> gPicker;

std::string iconCode(int32_t i) {
    if (i < 0 || i >= Head.iconCount || static_cast<size_t>(i) >= Head.iconCodes.size()) return {};
    return Head.iconCodes[static_cast<size_t>(i)];
}

bool pictureMode(const InputIcoForm& f) { return f.PicPic.Tag == "1"; }

// The chosen file of an open-file dialog on the picture filter, or "".
std::string askPictureFile() {
    const std::string path = suOpenFileDialog(txtGet(605, 0), "", false, "");
    return path == "cancel" ? std::string() : path;
}

}  // namespace

InputIcoForm::InputIcoForm() {
    setObjectName(QStringLiteral("InputIcoForm"));
    setModal(true);
    beep = [] { QApplication::beep(); };
    resize(400, 250);
    Cell = kCellPx * px;
    // The grid and its scroll bar.
    Picture1.setObjectName(QStringLiteral("Picture1"));
    Picture1.SetBorderStyle(0);
    Picture1.SetBackColor(0xFFFFFF);
    Picture1.Move(8 * px, 8 * px, (kCellsPerRow * kCellPx + 2) * px, (5 * kCellPx + 2) * px);
    Picture1.setFocusPolicy(Qt::StrongFocus);
    Picture1.installEventFilter(this);
    VScroll1.setObjectName(QStringLiteral("VScroll1"));
    VScroll1.Move(372 * px, 8 * px, 17 * px, (5 * kCellPx + 2) * px);
    VScroll1.hide();
    connect(&VScroll1, &ScrollBar::Change, this, [this] { LayoutGrid(); });
    Shape1.SetBorderColor(0);
    Shape1.Move(px, px, Cell, Cell);
    Shape1.setAttribute(Qt::WA_TransparentForMouseEvents);
    Shape1.show();
    // The no-icon sign and the preview below the grid.
    NoIconPic.SetBorderStyle(0);
    NoIconPic.Move(8 * px, 112 * px, 120 * px, 40 * px);
    NoIconLab.Move(0, 12 * px, 120 * px, 16 * px);
    NoIconLab.show();
    NoIconPic.hide();
    PreviewPic.SetBorderStyle(0);
    PreviewPic.Move(8 * px, 112 * px, 2 * Cell, 2 * Cell);
    Picture3.SetBorderStyle(0);
    Picture3.Move(0, 0, Cell, Cell);
    Picture3.hide();
    AddIconButt.setObjectName(QStringLiteral("AddIconButt"));
    AddIconButt.Move(150 * px, 118 * px, 110 * px, 24 * px);
    DelIconButt.setObjectName(QStringLiteral("DelIconButt"));
    DelIconButt.Move(270 * px, 118 * px, 110 * px, 24 * px);
    connect(&AddIconButt, &CommandButton::Click, this, [this] { AddClick(); });
    connect(&DelIconButt, &CommandButton::Click, this, [this] { DeleteIconClick(); });
    // Picture mode lies over the grid.
    PicPic.setObjectName(QStringLiteral("PicPic"));
    PicPic.SetBorderStyle(0);
    PicPic.SetScaleMode(PicBox::Scale::Pixels);
    PicPic.Move(8 * px, 8 * px, 360 * px, 140 * px);
    PicPic.hide();
    PicCombo.setObjectName(QStringLiteral("PicCombo"));
    PicCombo.Move(10 * px, 35 * px, 170 * px, 22 * px);
    connect(&PicCombo, &QComboBox::currentIndexChanged, this, [this] { DrawPicturePreview(); });
    for (int i = 0; i < 2; ++i) {
        PicBox& b = PicMovePic[i];
        b.SetBorderStyle(1);
        b.Move((10 + 30 * i) * px, 62 * px, 24 * px, 20 * px);
        b.SetCurrentX(8 * px);
        b.SetCurrentY(2 * px);
        b.Print(i == 0 ? "<" : ">");
        b.show();
        connect(&b, &PicBox::Click, this, [this, i] { MovePictureClick(i); });
    }
    Command1.Move(10 * px, 88 * px, 170 * px, 22 * px);
    Command2.Move(10 * px, 112 * px, 84 * px, 22 * px);
    Command3.Move(96 * px, 112 * px, 84 * px, 22 * px);
    Command1.setObjectName(QStringLiteral("Command1"));
    Command2.setObjectName(QStringLiteral("Command2"));
    Command3.setObjectName(QStringLiteral("Command3"));
    for (CommandButton* b : {&Command1, &Command2, &Command3}) b->show();
    PicCombo.show();
    connect(&Command1, &CommandButton::Click, this, [this] { RenamePictureClick(); });
    connect(&Command2, &CommandButton::Click, this, [this] { ReplacePictureClick(); });
    connect(&Command3, &CommandButton::Click, this, [this] { DeletePictureClick(); });
    // The button panel and the side bar.
    PanelPic.SetBorderStyle(0);
    PanelPic.SetScaleMode(PicBox::Scale::Pixels);
    PanelPic.Move(0, 205 * px, 400 * px, 45 * px);
    PanelPic2.SetBorderStyle(0);
    PanelPic2.SetScaleMode(PicBox::Scale::Pixels);
    PanelPic2.Move(392 * px, 0, 8 * px, 205 * px);
    OkButt.setObjectName(QStringLiteral("OkButt"));
    CancelButt.setObjectName(QStringLiteral("CancelButt"));
    OkButt.Move(210 * px, 10 * px, 85 * px, 25 * px);
    CancelButt.Move(305 * px, 10 * px, 85 * px, 25 * px);
    // Enter belongs to the grid's key polling, never to a default button.
    for (CommandButton* b : {&OkButt, &CancelButt, &AddIconButt, &DelIconButt, &Command1, &Command2, &Command3})
        b->setAutoDefault(false);
    connect(&OkButt, &CommandButton::Click, this, [this] { OkClick(); });
    connect(&CancelButt, &CommandButton::Click, this, [this] { CancelClick(); });
    bbTimer.SetInterval(10);
    connect(&bbTimer, &TimerCtl::Timer, this, [this] { PollKeys(); });
    actText.hide();
    connect(&actText, &TextBox::Change, this, [this] { SetUpMode(); });

    // Load: captions, the side bar and the three shaded lines over the panel.
    OkButt.SetCaption(txtGet(3, 0));
    CancelButt.SetCaption(txtGet(4, 0));
    glPaintSideBar(PanelPic2);
    const int32_t base = PanelPic2.Point(0, 0);
    const double width = PanelPic.ScaleWidth();
    const int shifts[3] = {-40, -30, -20};
    for (int y = 0; y < 3; ++y) PanelPic.Line(0, y, width, y, glColorShift(base, shifts[y]));
}

void InputIcoForm::SetUpMode() {
    if (!pictureMode(*this)) {
        VScroll1.show();
        PicPic.hide();
        Selected = -1;
        for (int32_t i = 0; i < Head.iconCount; ++i) {
            const std::string code = iconCode(i);
            suEnsureMenuIcon(code);
            if (code == Tag && Selected < 0) Selected = i;
        }
        if (Selected < 0) Selected = 0;
        setWindowTitle(uiToWidget(txtGet(200, 0)));
        AddIconButt.SetCaption(txtGet(847, 0));
        NoIconLab.SetCaption(txtGet(847, 2));
        NoIconOffset = AllowNoIco ? 1 : 0;
        LayoutGrid();
        Shape1.Move(Shape1.Left(), Shape1.Top(), Cell, Cell);
        Shape1.SetBorderWidth(1);
        Picture1.show();
        DrawSelection();
        DelIconButt.show();
        if (LastIndex == kProtectedIcons - 1) ImportLibrary();
    } else {
        NoIconPic.hide();
        PreviewPic.hide();
        Picture1.hide();
        VScroll1.hide();
        PicPic.show();
        setWindowTitle(uiToWidget(txtGet(900, 0)));
        AddIconButt.SetCaption(txtGet(900, 1));
        Command1.SetCaption(txtGet(901, 0));
        Command2.SetCaption(txtGet(901, 1));
        Command3.SetCaption(txtGet(901, 2));
        FillPictureList();
        DrawPicturePreview();
        DelIconButt.hide();
        if (PicCombo.ListCount() > 0) PicCombo.SetListIndex(0);
        for (int32_t i = 0; i < Head.pictureCount; ++i)
            if (Head.pictureCodes[static_cast<size_t>(i)] == Tag) {
                PicCombo.SetListIndex(i);
                break;
            }
    }
    DelIconButt.SetCaption(txtGet(847, 1));
}

void InputIcoForm::LayoutGrid() {
    Cell = kCellPx * px;
    LastIndex = Head.iconCount - 1;
    Picture1.Cls();
    TopRow = 0;
    const double rows = LastIndex / static_cast<double>(kCellsPerRow);
    if (rows > kRowsShown) {
        // The range first, so that a value the new range clamps is the one
        // drawn with.
        VScroll1.SetMin(0);
        VScroll1.SetMax(static_cast<int>(std::floor(rows - 3)));
        TopRow = VScroll1.Value();
        VScroll1.show();
    } else {
        VScroll1.hide();
    }
    ImageList* images = uiMenuImages();
    int col = NoIconOffset;
    int row = -TopRow;
    for (int32_t i = 0; i <= LastIndex; ++i) {
        if (row >= 0 && images)
            images->Draw(Picture1, iconCode(i), col * Cell + px, row * Cell + px, false);
        if (++col == kCellsPerRow) {
            col = 0;
            ++row;
        }
    }
    DrawSelection();
}

void InputIcoForm::DrawSelection() {
    const int32_t p = Selected + NoIconOffset;
    const int32_t row = p / kCellsPerRow;
    Shape1.SetTop(row * Cell - TopRow * Cell + px);
    Shape1.SetLeft((p - row * kCellsPerRow) * Cell + px);
    NoIconPic.setVisible(Selected < 0 && !pictureMode(*this));
    PreviewPic.setVisible(Selected >= 0 && !pictureMode(*this));
    if (Selected >= 0 && Selected <= LastIndex) {
        Picture3.Cls();
        if (ImageList* images = uiMenuImages()) images->Draw(Picture3, iconCode(Selected), 0, 0, false);
        const QImage square = Picture3.Image().copy(0, 0, kCellPx, kCellPx);
        PreviewPic.Cls();
        PreviewPic.PaintPicture(square, 0, 0, 2 * Cell, 2 * Cell);
    } else {
        PreviewPic.Cls();
    }
}

int32_t InputIcoForm::HitIndex(double x, double y) const {
    return static_cast<int32_t>(std::floor(y / Cell + TopRow)) * kCellsPerRow +
           static_cast<int32_t>(std::floor(x / Cell)) - NoIconOffset;
}

void InputIcoForm::PollKeys() {
    if (!isActiveWindow() || Shape1.BorderWidth() != 2 || Picture1.isHidden()) return;
    int key = -1;
    for (int vk = 0; vk <= 255 && key < 0; ++vk)
        if (uiKeyIsDown(vk) && uiKeyWasPressed(vk)) key = vk;
    switch (key) {
    case kVkReturn:
        OkClick();
        return;
    case kVkRight:
        Selected = std::min(Selected + 1, LastIndex);
        break;
    case kVkDown:
        Selected = std::min(Selected + kCellsPerRow, LastIndex);
        break;
    case kVkLeft:
        Selected = std::max(Selected - 1, -static_cast<int32_t>(NoIconOffset));
        break;
    case kVkUp:
        Selected = std::max(Selected - kCellsPerRow, -static_cast<int32_t>(NoIconOffset));
        break;
    default:
        return;
    }
    DrawSelection();
}

void InputIcoForm::ImportLibrary() {
    const QDir dir(suProgramFolder() + QStringLiteral("icons/lib"));
    const QStringList names = dir.entryList({QStringLiteral("*.gif")}, QDir::Files, QDir::Name);
    for (const QString& name : names) glAddIconEl(dir.filePath(name), {});
    for (int32_t i = 0; i < Head.iconCount; ++i) suEnsureMenuIcon(iconCode(i));
    LayoutGrid();
}

void InputIcoForm::FillPictureList() {
    PicCombo.blockSignals(true);
    PicCombo.Clear();
    for (int32_t i = 0; i < Head.pictureCount; ++i)
        PicCombo.AddItem(Head.pictureCaptions[static_cast<size_t>(i)]);
    PicCombo.blockSignals(false);
}

void InputIcoForm::DrawPicturePreview() {
    PicPic.Cls();
    const int i = PicCombo.ListIndex();
    if (i >= 0 && i < Head.pictureCount) {
        QImage image(kPrevW, kPrevH, QImage::Format_ARGB32);
        image.fill(Qt::white);
        if (const StrovaneApi* a = strovaneApi()) {
            int32_t id = Head.pictureIds[static_cast<size_t>(i)];
            int32_t x = 0, y = 0, w = kPrevW, h = kPrevH;
            StrovanePixels pixels{image.width(), image.height(), static_cast<int32_t>(image.bytesPerLine()),
                                  image.bits()};
            a->ffLoadEltoHDCStretch(&id, &pixels, &x, &y, &w, &h);
        }
        PicPic.PaintPicture(image, kPrevX, kPrevY, kPrevW, kPrevH);
        PicPic.Line(kPrevX, kPrevY, kPrevX + kPrevW, kPrevY + kPrevH, 0, PicBox::LineKind::Box);
        PicPic.Line(kPrevX - 1, kPrevY - 1, kPrevX + kPrevW + 1, kPrevY + kPrevH + 1, kFrameGrey,
                    PicBox::LineKind::Box);
    }
    Command3.SetEnabled(Head.pictureCount > 1);
}

void InputIcoForm::OkClick() {
    if (pictureMode(*this)) {
        const int i = PicCombo.ListIndex();
        if (i >= 0 && i < Head.pictureCount) Tag = Head.pictureCodes[static_cast<size_t>(i)];
    } else if (Selected < 0) {
        Tag.clear();
    } else if (Selected <= LastIndex) {
        Tag = iconCode(Selected);
    }
    Confirmed = true;
    hide();
}

void InputIcoForm::CancelClick() { hide(); }

void InputIcoForm::AddClick() {
    if (!netLocalOnly()) return;
    const std::string path = askPictureFile();
    if (path.empty()) return;
    if (!pictureMode(*this)) {
        glAddIconEl(QString::fromStdString(path), {});
        LayoutGrid();
        DrawSelection();
        return;
    }
    glAddPictureEl(QString::fromStdString(path), {}, {});
    FillPictureList();
    DrawPicturePreview();
    PicCombo.SetListIndex(PicCombo.ListCount() - 1);
}

void InputIcoForm::DeleteIconClick() {
    if (!netLocalOnly()) return;
    if (Selected < kProtectedIcons) {
        suMsgBox(txtGet(1011, 2), vbOKOnly + vbExclamation);
        return;
    }
    neDeleteIcon(Selected);
    if (Selected > Head.iconCount - 1) Selected = 0;
    LayoutGrid();
}

void InputIcoForm::MovePictureClick(int index) {
    const int next = PicCombo.ListIndex() + 2 * index - 1;
    if (next >= 0 && next < PicCombo.ListCount())
        PicCombo.SetListIndex(next);
    else if (beep)
        beep();
}

void InputIcoForm::RenamePictureClick() {
    const int i = PicCombo.ListIndex();
    if (i < 0 || i >= Head.pictureCount) return;
    std::string& caption = Head.pictureCaptions[static_cast<size_t>(i)];
    caption = suInputBox(txtGet(499, 1), caption);
    FillPictureList();
    PicCombo.SetListIndex(i);
}

void InputIcoForm::ReplacePictureClick() {
    const int i = PicCombo.ListIndex();
    if (i < 0 || i >= Head.pictureCount) return;
    const std::string path = askPictureFile();
    if (path.empty()) return;
    const QString bmp = glPicToTempBmp(QString::fromStdString(path));
    if (bmp.isEmpty()) return;
    int32_t id = Head.pictureIds[static_cast<size_t>(i)];
    neStoreFile(2, bmp, id, false);
    DrawPicturePreview();
}

void InputIcoForm::DeletePictureClick() {
    if (!netLocalOnly()) return;
    const int i = PicCombo.ListIndex();
    // The last picture stays: a database always keeps one.
    if (i < 0 || i >= Head.pictureCount || Head.pictureCount < 2) return;
    f2DeleteEl(Head.pictureIds[static_cast<size_t>(i)]);
    for (int32_t j = i; j < Head.pictureCount - 1; ++j) {
        const auto to = static_cast<size_t>(j), from = static_cast<size_t>(j + 1);
        Head.pictureIds[to] = Head.pictureIds[from];
        Head.pictureCodes[to] = Head.pictureCodes[from];
        Head.pictureCaptions[to] = Head.pictureCaptions[from];
    }
    --Head.pictureCount;
    PicCombo.blockSignals(true);
    PicCombo.SetListIndex(0);
    PicCombo.blockSignals(false);
    FillPictureList();
    PicCombo.SetListIndex(0);
    DrawPicturePreview();
}

void InputIcoForm::closeEvent(QCloseEvent* event) {
    // The close box counts as Cancel: the window hides and stays loaded.
    event->ignore();
    CancelClick();
}

void InputIcoForm::reject() { CancelClick(); }

void InputIcoForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    update();
    if (!Picture1.isHidden()) Picture1.setFocus();
}

bool InputIcoForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &Picture1) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QPointF pos = static_cast<QMouseEvent*>(event)->position();
        const double x = pos.x() * px, y = pos.y() * px;
        const int32_t p = HitIndex(x, y);
        if (p <= LastIndex)
            Selected = p;
        else if (NoIconOffset != 0)
            Selected = -1;
        DrawSelection();
        lastMouseX_ = x;
        lastMouseY_ = y;
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (HitIndex(lastMouseX_, lastMouseY_) <= LastIndex) OkClick();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // The grid's keys are polled (PollKeys); none reaches the buttons.
        return true;
    case QEvent::FocusIn:
        Shape1.SetBorderWidth(2);
        break;
    case QEvent::FocusOut:
        Shape1.SetBorderWidth(1);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

InputIcoForm& frIconPicker() {
    if (!gPicker) gPicker = std::make_unique<InputIcoForm>();
    return *gPicker;
}

void frUnloadIconPicker() { gPicker.reset(); }

EditorAnswer frPickIcon(const IconPickRequest& request) {
    InputIcoForm& f = frIconPicker();
    f.Tag = request.code;
    f.AllowNoIco = request.allowNoIcon;
    f.PicPic.Tag = request.pictures ? "1" : "";
    f.Confirmed = false;
    // A text unlike the last one, so that its change sets the window up.
    std::string text = std::to_string(vbTimer()) + " " + std::to_string(vbRnd());
    if (text == f.actText.Text()) text += "+";
    f.actText.SetText(text);
    f.bbTimer.SetEnabled(true);
    uiShowModal(f);
    f.bbTimer.SetEnabled(false);
    return {f.Tag, !f.Confirmed};
}

void frInstallIconPicker() {
    dialogTargets().pickIcon = [](const IconPickRequest& request) { return frPickIcon(request); };
}
