// The icon and picture picker window (see iconpicker.h).
#include "views/iconpicker.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTime>

#include <cmath>
#include <memory>

#include "core/colours.h"
#include "core/partext.h"
#include "core/pictures.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/filedialogs.h"
#include "dialogs/launchers.h"
#include "dialogs/menuicons.h"
#include "dialogs/targets.h"
#include "persist/f2dll.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/picimport.h"
#include "persist/storedfiles.h"
#include "persist/storelib.h"
#include "ui/geometry.h"
#include "ui/storedbox.h"
#include "ui/imagelist.h"
#include "ui/modal.h"
#include "ui/panels.h"
#include "ui/uitext.h"

namespace {

// Cells per grid row and the rows that fit before the scroll bar is used.
constexpr int kIcoCellsPerRow = 19;
// The pixel size of one grid cell, also used to cut the selected icon out of Picture3, so grid and
// preview change together.
constexpr int kIcoCellPx = 19;
// A double because it is compared with LastIndex divided by the cells per row, which is a
// fraction: 76 / 19 is exactly 4 and needs no bar, 77 / 19 does, so the bar comes with the 78th
// icon.
constexpr double kIcoRowsShown = 4;
// Twips in a pixel. Move and the grid's drawing take twips, while the constants here are pixels,
// so each of them is multiplied by this.
constexpr int kIcoPx = TwipsPerPixelX;
// The picture preview's rectangle in PicPic (pixels).
constexpr int kIcoPrevX = 190, kIcoPrevY = 35, kIcoPrevW = 160, kIcoPrevH = 100;
// The preview's outer frame, RGB(125, 125, 125).
constexpr int32_t kIcoFrameGrey = 125 + 125 * 256 + 125 * 65536;
// The add button's place (pixels): under the grid in icon mode, under the
// picture list in picture mode (where the list's box would cover it).
constexpr int kIcoAddX = 150, kIcoAddY = 118, kPicAddX = 18, kPicAddY = 156;
constexpr int kAddW = 110, kPicAddW = 170, kAddH = 24;
// The question before a picture is replaced: its "[*]"s the picture's
// name and how many forms and elements show it.
constexpr int16_t kReplaceQuestion = 8482;
// The first icons of a list, which cannot be deleted.
constexpr int32_t kIcoProtected = 4;

// Owns the window from the first frIconPicker() until frUnloadIconPicker(); a reference taken
// before the unload must not be used after it.
std::unique_ptr<InputIcoForm> gIconPicker;

}  // namespace

// A background and each static image count separately: a form with the picture as its background
// and in two image elements adds 3.
int32_t frPictureUseCount(const std::string& code) {
    // An empty code would otherwise match every form that has no background picture.
    if (code.empty()) return 0;
    int32_t uses = 0;
    // Entry 0 of the table is left out; an empty table also ends the loop at once.
    for (size_t f = 1; f < FormsTable.size(); ++f) {
        const FormRec& form = FormsTable[f];
        if (form.backPicture == code) ++uses;
        for (const ElementRec& e : neFormElements(form))
            if (e.kind == ekStaticImage && ParGet(e.props, "stim_pic") == code) ++uses;
    }
    return uses;
}

namespace {

// Checks the index against both the count and the real length of the code list, and gives ""
// outside them, so callers may pass an index that has no icon.
std::string pickerIconCode(int32_t i) {
    if (i < 0 || i >= Head.iconCount || static_cast<size_t>(i) >= Head.iconCodes.size()) return {};
    return Head.iconCodes[static_cast<size_t>(i)];
}

// The mode is kept as text in PicPic's Tag, which frPickIcon sets before each run; anything but
// "1" is icon mode.
bool pickerPictureMode(const InputIcoForm& f) {
    return f.PicPic.Tag == "1";
}

// The chosen file of an open-file dialog on the picture filter, or "".
std::string pickerAskFile() {
    // The dialog reports a cancel as the word "cancel"; turning it into "" lets the callers test
    // for an empty path alone.
    const std::string path = suOpenFileDialog(txtGet(605, 0), "", false, "");
    return path == "cancel" ? std::string() : path;
}

}  // namespace

// Builds the controls of both modes once. What depends on the mode or on the database is left to
// SetUpMode, which runs again for each opening.
InputIcoForm::InputIcoForm() {
    setObjectName(QStringLiteral("InputIcoForm"));
    setModal(true);
    beep = [] { QApplication::beep(); };
    // Laid out for this size: the window keeps it.
    setFixedSize(400, 250);
    // Set here because Shape1, PreviewPic and Picture3 are sized from it below, before LayoutGrid
    // has run.
    Cell = kIcoCellPx * kIcoPx;
    // The grid and its scroll bar.
    Picture1.setObjectName(QStringLiteral("Picture1"));
    Picture1.SetBorderStyle(0);
    Picture1.SetBackColor(0xFFFFFF);
    // Two pixels more than the cells need, as icons and frame are drawn one pixel in: 19 * 19 + 2
    // = 363 wide, which ends at 371, just left of the scroll bar at 372.
    Picture1.Move(8 * kIcoPx, 8 * kIcoPx, (kIcoCellsPerRow * kIcoCellPx + 2) * kIcoPx,
                  (5 * kIcoCellPx + 2) * kIcoPx);
    Picture1.setFocusPolicy(Qt::StrongFocus);
    // The grid's mouse, key and focus events are handled in eventFilter, not by the picture box
    // itself.
    Picture1.installEventFilter(this);
    VScroll1.setObjectName(QStringLiteral("VScroll1"));
    VScroll1.Move(372 * kIcoPx, 8 * kIcoPx, 17 * kIcoPx, (5 * kIcoCellPx + 2) * kIcoPx);
    VScroll1.hide();
    // LayoutGrid reads the bar's value itself, so a scroll simply lays out the whole grid again.
    connect(&VScroll1, &ScrollBar::Change, this, [this] { LayoutGrid(); });
    Shape1.SetBorderColor(0);
    Shape1.Move(kIcoPx, kIcoPx, Cell, Cell);
    // The frame lies on the grid as a child widget; without this, a click on the selected cell
    // would hit the frame and not reach the grid.
    Shape1.setAttribute(Qt::WA_TransparentForMouseEvents);
    Shape1.show();
    // The no-icon sign and the preview below the grid.
    NoIconPic.SetBorderStyle(0);
    NoIconPic.Move(8 * kIcoPx, 112 * kIcoPx, 120 * kIcoPx, 40 * kIcoPx);
    NoIconLab.Move(0, 12 * kIcoPx, 120 * kIcoPx, 16 * kIcoPx);
    NoIconLab.show();
    NoIconPic.hide();
    PreviewPic.SetBorderStyle(0);
    PreviewPic.Move(8 * kIcoPx, 112 * kIcoPx, 2 * Cell, 2 * Cell);
    Picture3.SetBorderStyle(0);
    Picture3.Move(0, 0, Cell, Cell);
    Picture3.hide();
    AddIconButt.setObjectName(QStringLiteral("AddIconButt"));
    AddIconButt.Move(kIcoAddX * kIcoPx, kIcoAddY * kIcoPx, kAddW * kIcoPx, kAddH * kIcoPx);
    DelIconButt.setObjectName(QStringLiteral("DelIconButt"));
    DelIconButt.Move(270 * kIcoPx, 118 * kIcoPx, 110 * kIcoPx, 24 * kIcoPx);
    connect(&AddIconButt, &CommandButton::Click, this, [this] { AddClick(); });
    connect(&DelIconButt, &CommandButton::Click, this, [this] { DeleteIconClick(); });
    // Picture mode lies over the grid.
    PicPic.setObjectName(QStringLiteral("PicPic"));
    PicPic.SetBorderStyle(0);
    // Pixel scale, so that DrawPicturePreview can draw with the kIcoPrev constants as they are;
    // the Move below still takes twips.
    PicPic.SetScaleMode(PicBox::Scale::Pixels);
    PicPic.Move(8 * kIcoPx, 8 * kIcoPx, 360 * kIcoPx, 140 * kIcoPx);
    PicPic.hide();
    PicCombo.setObjectName(QStringLiteral("PicCombo"));
    PicCombo.Move(10 * kIcoPx, 35 * kIcoPx, 170 * kIcoPx, 22 * kIcoPx);
    // Choosing another name redraws the preview through this signal. Code that blocks it, or sets
    // the index it already has, must draw the preview itself.
    connect(&PicCombo, &QComboBox::currentIndexChanged, this, [this] { DrawPicturePreview(); });
    for (int i = 0; i < 2; ++i) {
        PicBox& b = PicMovePic[i];
        b.SetBorderStyle(1);
        b.Move((10 + 30 * i) * kIcoPx, 62 * kIcoPx, 24 * kIcoPx, 20 * kIcoPx);
        b.SetCurrentX(8 * kIcoPx);
        b.SetCurrentY(2 * kIcoPx);
        b.Print(i == 0 ? "<" : ">");
        b.show();
        // i is captured by value, as the loop variable is gone when the click comes.
        connect(&b, &PicBox::Click, this, [this, i] { MovePictureClick(i); });
    }
    Command1.Move(10 * kIcoPx, 88 * kIcoPx, 170 * kIcoPx, 22 * kIcoPx);
    Command2.Move(10 * kIcoPx, 112 * kIcoPx, 84 * kIcoPx, 22 * kIcoPx);
    Command3.Move(96 * kIcoPx, 112 * kIcoPx, 84 * kIcoPx, 22 * kIcoPx);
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
    PanelPic.Move(0, 205 * kIcoPx, 400 * kIcoPx, 45 * kIcoPx);
    PanelPic2.SetBorderStyle(0);
    PanelPic2.SetScaleMode(PicBox::Scale::Pixels);
    PanelPic2.Move(392 * kIcoPx, 0, 8 * kIcoPx, 205 * kIcoPx);
    OkButt.setObjectName(QStringLiteral("OkButt"));
    CancelButt.setObjectName(QStringLiteral("CancelButt"));
    OkButt.Move(210 * kIcoPx, 10 * kIcoPx, 85 * kIcoPx, 25 * kIcoPx);
    CancelButt.Move(305 * kIcoPx, 10 * kIcoPx, 85 * kIcoPx, 25 * kIcoPx);
    // Enter belongs to the grid's key polling, never to a default button.
    for (CommandButton* b :
         {&OkButt, &CancelButt, &AddIconButt, &DelIconButt, &Command1, &Command2, &Command3})
        b->setAutoDefault(false);
    connect(&OkButt, &CommandButton::Click, this, [this] { OkClick(); });
    connect(&CancelButt, &CommandButton::Click, this, [this] { CancelClick(); });
    actText.hide();
    // This is how a run starts: frPickIcon writes a new text and the change sets the window up for
    // the mode.
    connect(&actText, &TextBox::Change, this, [this] { SetUpMode(); });

    // Load: captions, the side bar and the three shaded lines over the panel.
    OkButt.SetCaption(txtGet(3, 0));
    CancelButt.SetCaption(txtGet(4, 0));
    glPaintSideBar(PanelPic2);
    // Reads a colour back from the painted side bar, so glPaintSideBar has to come first.
    const int32_t base = PanelPic2.Point(0, 0);
    const double width = PanelPic.ScaleWidth();
    const int shifts[3] = {-40, -30, -20};
    for (int y = 0; y < 3; ++y) PanelPic.Line(0, y, width, y, glColorShift(base, shifts[y]));
}

// Reads PicPic's Tag, Tag and AllowNoIco, so these must hold the new request before actText
// changes.
void InputIcoForm::SetUpMode() {
    if (!pickerPictureMode(*this)) {
        VScroll1.show();
        PicPic.hide();
        // Here -1 means "not found yet", which makes the loop keep the first icon whose code
        // matches if a code occurs twice.
        Selected = -1;
        // Runs on after a match, because suEnsureMenuIcon has to be called for every icon before
        // LayoutGrid draws them.
        for (int32_t i = 0; i < Head.iconCount; ++i) {
            const std::string code = pickerIconCode(i);
            suEnsureMenuIcon(code);
            if (code == Tag && Selected < 0) Selected = i;
        }
        // A code that is not in the list starts on the first icon.
        if (Selected < 0) Selected = 0;
        setWindowTitle(uiToWidget(txtGet(200, 0)));
        AddIconButt.SetCaption(txtGet(847, 0));
        NoIconLab.SetCaption(txtGet(847, 2));
        // Must be set before LayoutGrid and DrawSelection, which shift all icons by it.
        NoIconOffset = AllowNoIco ? 1 : 0;
        LayoutGrid();
        Shape1.Move(Shape1.Left(), Shape1.Top(), Cell, Cell);
        Shape1.SetBorderWidth(1);
        Picture1.show();
        DrawSelection();
        DelIconButt.show();
        AddIconButt.Move(kIcoAddX * kIcoPx, kIcoAddY * kIcoPx, kAddW * kIcoPx, kAddH * kIcoPx);
        // LayoutGrid has just set LastIndex, so 3 here means a list of exactly four icons, none
        // added yet.
        if (LastIndex == kIcoProtected - 1) ImportLibrary();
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
        // The list is filled with its signals blocked, so the preview is drawn by the call that
        // follows.
        FillPictureList();
        DrawPicturePreview();
        DelIconButt.hide();
        // The add button under the list and its buttons, never under the
        // picture box.
        AddIconButt.Move(kPicAddX * kIcoPx, kPicAddY * kIcoPx, kPicAddW * kIcoPx, kAddH * kIcoPx);
        AddIconButt.raise();
        // The first picture is the fallback; the loop below moves to the one whose code is Tag, if
        // there is one.
        if (PicCombo.ListCount() > 0) PicCombo.SetListIndex(0);
        for (int32_t i = 0; i < Head.pictureCount; ++i)
            if (Head.pictureCodes[static_cast<size_t>(i)] == Tag) {
                PicCombo.SetListIndex(i);
                break;
            }
    }
    DelIconButt.SetCaption(txtGet(847, 1));
}

// Recomputes LastIndex from the icon list, so call it after every change to the list and before
// anything that relies on LastIndex.
void InputIcoForm::LayoutGrid() {
    Cell = kIcoCellPx * kIcoPx;
    LastIndex = Head.iconCount - 1;
    Picture1.Cls();
    TopRow = 0;
    const double rows = LastIndex / static_cast<double>(kIcoCellsPerRow);
    if (rows > kIcoRowsShown) {
        // The range first, so that a value the new range clamps is the one
        // drawn with.
        VScroll1.SetMin(0);
        // With 100 icons LastIndex is 99 and rows about 5.2, so the bar runs from 0 to floor(2.2)
        // = 2.
        VScroll1.SetMax(static_cast<int>(std::floor(rows - 3)));
        TopRow = VScroll1.Value();
        VScroll1.show();
    } else {
        VScroll1.hide();
    }
    // The image list may be null; the cells then stay blank, but positions and selection still
    // work.
    ImageList* images = uiMenuImages();
    // Starting at column 1 when the no-icon cell is offered leaves cell 0 free for it.
    int col = NoIconOffset;
    // Rows scrolled off the top get negative numbers: they are counted but not drawn. With TopRow
    // 2, drawing starts at the third row.
    int row = -TopRow;
    for (int32_t i = 0; i <= LastIndex; ++i) {
        if (row >= 0 && images)
            images->Draw(Picture1, pickerIconCode(i), col * Cell + kIcoPx, row * Cell + kIcoPx,
                         false);
        if (++col == kIcoCellsPerRow) {
            col = 0;
            ++row;
        }
    }
    // A new TopRow moves the frame as well, and a changed list can put another icon under the same
    // index.
    DrawSelection();
}

void InputIcoForm::DrawSelection() {
    // The cell number, counted from the grid's first cell. With the no-icon cell offered, icon 20
    // is cell 21: row 1, column 2. Selected -1 gives cell 0.
    const int32_t p = Selected + NoIconOffset;
    const int32_t row = p / kIcoCellsPerRow;
    // A selection outside the rows in view puts the frame outside the grid box; the grid is not
    // scrolled to follow it.
    Shape1.SetTop(row * Cell - TopRow * Cell + kIcoPx);
    Shape1.SetLeft((p - row * kIcoCellsPerRow) * Cell + kIcoPx);
    NoIconPic.setVisible(Selected < 0 && !pickerPictureMode(*this));
    PreviewPic.setVisible(Selected >= 0 && !pickerPictureMode(*this));
    // With an empty icon list Selected is 0 and LastIndex -1, so the preview is just cleared.
    if (Selected >= 0 && Selected <= LastIndex) {
        Picture3.Cls();
        if (ImageList* images = uiMenuImages())
            images->Draw(Picture3, pickerIconCode(Selected), 0, 0, false);
        // Cuts exactly one cell out of the work surface, which is then stretched to two cells each
        // way, 38 by 38 pixels.
        const QImage square = Picture3.Image().copy(0, 0, kIcoCellPx, kIcoCellPx);
        PreviewPic.Cls();
        PreviewPic.PaintPicture(square, 0, 0, 2 * Cell, 2 * Cell);
    } else {
        PreviewPic.Cls();
    }
}

// The reverse of DrawSelection's sum: row 1, column 2 with the no-icon cell offered and no
// scrolling gives 19 + 2 - 1 = 20. The result can lie past LastIndex, so callers must check it.
int32_t InputIcoForm::HitIndex(double x, double y) const {
    return static_cast<int32_t>(std::floor(y / Cell + TopRow)) * kIcoCellsPerRow +
           static_cast<int32_t>(std::floor(x / Cell)) - NoIconOffset;
}

bool InputIcoForm::GridKey(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OkClick();
        return true;
    case Qt::Key_Escape:
        CancelClick();
        return true;
    case Qt::Key_Right:
        Selected = std::min(Selected + 1, LastIndex);
        break;
    case Qt::Key_Down:
        // Stops at the last icon instead of refusing the step: from 90 with LastIndex 99, Down
        // goes to 99.
        Selected = std::min(Selected + kIcoCellsPerRow, LastIndex);
        break;
    case Qt::Key_Left:
        // The lower end is -1 when the no-icon cell is offered and 0 when it is not.
        Selected = std::max(Selected - 1, -static_cast<int32_t>(NoIconOffset));
        break;
    case Qt::Key_Up:
        Selected = std::max(Selected - kIcoCellsPerRow, -static_cast<int32_t>(NoIconOffset));
        break;
    default:
        return false;
    }
    DrawSelection();
    return true;
}

void InputIcoForm::ImportLibrary() {
    const QDir dir(suProgramFolder() + QStringLiteral("icons/lib"));
    // Sorted by name, so the icons are added in a fixed order. A missing folder gives an empty
    // list and adds nothing.
    const QStringList names = dir.entryList({QStringLiteral("*.gif")}, QDir::Files, QDir::Name);
    for (const QString& name : names) glAddIconEl(dir.filePath(name), {});
    // The new icons need their images before LayoutGrid can draw them.
    for (int32_t i = 0; i < Head.iconCount; ++i) suEnsureMenuIcon(pickerIconCode(i));
    LayoutGrid();
}

void InputIcoForm::FillPictureList() {
    // Clearing and adding would change the current index and redraw the preview from a half-filled
    // list. Callers therefore set the index and draw the preview afterwards.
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
        QImage image(kIcoPrevW, kIcoPrevH, QImage::Format_ARGB32);
        // White stays as the picture if the library is not available.
        image.fill(Qt::white);
        if (const StrovaneApi* a = strovaneApi()) {
            // The call takes pointers, so it gets local copies of the id and the rectangle, not
            // the entry in Head.
            int32_t id = Head.pictureIds[static_cast<size_t>(i)];
            int32_t x = 0, y = 0, w = kIcoPrevW, h = kIcoPrevH;
            // Describes the image's own memory and line length, so the library draws straight into
            // it; image must not be copied or resized before the call.
            StrovanePixels pixels{image.width(), image.height(),
                                  static_cast<int32_t>(image.bytesPerLine()), image.bits()};
            a->ffLoadEltoHDCStretch(&id, &pixels, &x, &y, &w, &h);
        }
        PicPic.PaintPicture(image, kIcoPrevX, kIcoPrevY, kIcoPrevW, kIcoPrevH);
        PicPic.Line(kIcoPrevX, kIcoPrevY, kIcoPrevX + kIcoPrevW, kIcoPrevY + kIcoPrevH, 0,
                    PicBox::LineKind::Box);
        PicPic.Line(kIcoPrevX - 1, kIcoPrevY - 1, kIcoPrevX + kIcoPrevW + 1,
                    kIcoPrevY + kIcoPrevH + 1, kIcoFrameGrey, PicBox::LineKind::Box);
    }
    // The last picture cannot be deleted; DeletePictureClick checks the same rule again.
    Command3.SetEnabled(Head.pictureCount > 1);
}

void InputIcoForm::OkClick() {
    // A refusal returns before Tag and Confirmed change and leaves the window open.
    if (uiRefuseUnfitIn(*this)) return;  // the picture's name is stored
    if (pickerPictureMode(*this)) {
        const int i = PicCombo.ListIndex();
        if (i >= 0 && i < Head.pictureCount) Tag = Head.pictureCodes[static_cast<size_t>(i)];
    } else if (Selected < 0) {
        Tag.clear();
    } else if (Selected <= LastIndex) {
        Tag = pickerIconCode(Selected);
    }
    // Set before hiding, as frPickIcon reads it once the modal run is over.
    Confirmed = true;
    hide();
}

// Confirmed is still false from the start of the run, and that is what reports the cancel. Escape,
// the close box and reject() all end here.
void InputIcoForm::CancelClick() {
    hide();
}

void InputIcoForm::AddClick() {
    if (!netLocalOnly()) return;
    const std::string path = pickerAskFile();
    if (path.empty()) return;
    if (!pickerPictureMode(*this)) {
        glAddIconEl(QString::fromStdString(path), {});
        LayoutGrid();
        DrawSelection();
        return;
    }
    glAddPictureEl(QString::fromStdString(path), {}, {});
    FillPictureList();
    DrawPicturePreview();
    // Goes to the last entry. If that is already the current one, no change signal comes and the
    // preview drawn just before stands.
    PicCombo.SetListIndex(PicCombo.ListCount() - 1);
}

void InputIcoForm::DeleteIconClick() {
    if (!netLocalOnly()) return;
    // Refuses the first four icons and also the no-icon cell, whose index is -1.
    if (Selected < kIcoProtected) {
        suMsgBox(txtGet(1011, 2), vbOKOnly + vbExclamation);
        return;
    }
    neDeleteIcon(Selected);
    // After the last icon is deleted its index is past the end, so the selection returns to the
    // first. Otherwise the index stays and now means the icon that followed.
    if (Selected > Head.iconCount - 1) Selected = 0;
    LayoutGrid();
}

void InputIcoForm::MovePictureClick(int index) {
    // Turns button 0 into a step of -1 and button 1 into +1.
    const int next = PicCombo.ListIndex() + 2 * index - 1;
    if (next >= 0 && next < PicCombo.ListCount())
        PicCombo.SetListIndex(next);
    else if (beep)
        beep();
}

void InputIcoForm::RenamePictureClick() {
    const int i = PicCombo.ListIndex();
    if (i < 0 || i >= Head.pictureCount) return;
    // A reference into Head, so the answer of the input box is stored at once; the list is
    // refilled to show it.
    std::string& caption = Head.pictureCaptions[static_cast<size_t>(i)];
    caption = suInputBox(txtGet(499, 1), caption);
    FillPictureList();
    // Refilling loses the chosen entry, so it is set again.
    PicCombo.SetListIndex(i);
}

// The entry's code and caption in Head stay as they are, so forms and elements that hold the code
// need no change.
void InputIcoForm::ReplacePictureClick() {
    const int i = PicCombo.ListIndex();
    if (i < 0 || i >= Head.pictureCount) return;
    // Every form and element showing the picture shows the new one: the
    // user hears how many before choosing the file.
    const std::string code = Head.pictureCodes[static_cast<size_t>(i)];
    const std::string question = glMsgArgs(txtGet(kReplaceQuestion, 0),
                                           {Head.pictureCaptions[static_cast<size_t>(i)],
                                            std::to_string(frPictureUseCount(code))});
    if (suMsgBox(question, vbYesNo + vbQuestion) != vbYes) return;
    const std::string path = pickerAskFile();
    if (path.empty()) return;
    const QString bmp = glPicToTempBmp(QString::fromStdString(path));
    // Without a converted file the old picture is kept, as nothing has been stored yet.
    if (bmp.isEmpty()) return;
    int32_t id = Head.pictureIds[static_cast<size_t>(i)];
    neStoreFile(2, bmp, id, false);
    // The index has not changed, so no signal would redraw the preview.
    DrawPicturePreview();
}

void InputIcoForm::DeletePictureClick() {
    if (!netLocalOnly()) return;
    const int i = PicCombo.ListIndex();
    // The last picture stays: a database always keeps one.
    if (i < 0 || i >= Head.pictureCount || Head.pictureCount < 2) return;
    // Must come before the shift, which overwrites this entry's id.
    f2DeleteEl(Head.pictureIds[static_cast<size_t>(i)]);
    // Ids, codes and captions are parallel lists and must move together. Deleting entry 1 of 4
    // copies 2 to 1 and 3 to 2; the old last slot remains, so readers must go by pictureCount.
    for (int32_t j = i; j < Head.pictureCount - 1; ++j) {
        const auto to = static_cast<size_t>(j), from = static_cast<size_t>(j + 1);
        Head.pictureIds[to] = Head.pictureIds[from];
        Head.pictureCodes[to] = Head.pictureCodes[from];
        Head.pictureCaptions[to] = Head.pictureCaptions[from];
    }
    --Head.pictureCount;
    // Blocked because the combo box still holds the old names while Head has already been
    // shortened.
    PicCombo.blockSignals(true);
    PicCombo.SetListIndex(0);
    PicCombo.blockSignals(false);
    FillPictureList();
    PicCombo.SetListIndex(0);
    // Drawn directly, since the index may already have been 0; this also updates the delete
    // button.
    DrawPicturePreview();
}

void InputIcoForm::closeEvent(QCloseEvent* event) {
    // The close box counts as Cancel: the window hides and stays loaded.
    event->ignore();
    CancelClick();
}

// QDialog calls this for Escape when the key does not go to the grid; it then ends like Cancel.
void InputIcoForm::reject() {
    CancelClick();
}

void InputIcoForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    update();
    // In picture mode the grid is hidden and the focus is left where it is.
    if (!Picture1.isHidden()) Picture1.setFocus();
}

void InputIcoForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Each activation refreshes the window and gives the grid the focus.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        update();
        if (!Picture1.isHidden()) Picture1.setFocus();
    }
}

bool InputIcoForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &Picture1) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QPointF pos = static_cast<QMouseEvent*>(event)->position();
        // Qt gives pixels, while HitIndex and Cell work in twips.
        const double x = pos.x() * kIcoPx, y = pos.y() * kIcoPx;
        const int32_t p = HitIndex(x, y);
        // A click past the last icon chooses the no-icon cell if it is offered, and otherwise
        // leaves the selection alone.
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
        // Uses the place of the first press, which made the selection, so a double-click on empty
        // cells does not confirm.
        if (HitIndex(lastMouseX_, lastMouseY_) <= LastIndex) OkClick();
        return true;
    case QEvent::KeyPress:
        // The grid's keys act on their own press, never on a key state
        // read later (a key still down from the click that opened the
        // window would confirm it at once); none reaches the buttons.
        GridKey(static_cast<QKeyEvent*>(event)->key());
        return true;
    case QEvent::KeyRelease:
        return true;
    case QEvent::FocusIn:
        // The thicker frame shows that the grid has the keyboard.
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
    if (!gIconPicker) gIconPicker = std::make_unique<InputIcoForm>();
    return *gIconPicker;
}

void frUnloadIconPicker() {
    gIconPicker.reset();
}

// Reuses the one window, so everything a run depends on is set again here before the text change
// triggers SetUpMode.
EditorAnswer frPickIcon(const IconPickRequest& request) {
    InputIcoForm& f = frIconPicker();
    f.Tag = request.code;
    f.AllowNoIco = request.allowNoIcon;
    f.PicPic.Tag = request.pictures ? "1" : "";
    f.Confirmed = false;
    // A text unlike the last one, so that its change sets the window up.
    std::string text = std::to_string(vbTimer()) + " " + std::to_string(vbRnd());
    // Timer and random number could repeat the last text, and an equal text would raise no change
    // and leave the window set up for the previous request.
    if (text == f.actText.Text()) text += "+";
    f.actText.SetText(text);
    uiShowModal(f);
    // After a cancel Tag still holds the request's code, and the second value tells the caller
    // that it was not confirmed.
    return {f.Tag, !f.Confirmed};
}

void frInstallIconPicker() {
    // The window is made at the first pick, not when this is registered.
    dialogTargets().pickIcon = [](const IconPickRequest& request) { return frPickIcon(request); };
}
