// The area editor's frame: construction and load set-up, the opening on an
// area, putting an area in edit, activation, resizing, closing, the frame's
// menu commands and the one launcher the rest of the program calls.
#include "reports/areaform.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/codec.h"
#include "core/textable.h"
#include "dialogs/dlgutil.h"
#include "dialogs/help.h"
#include "dialogs/menuicons.h"
#include "dialogs/options.h"
#include "dialogs/optpages.h"
#include "dialogs/targets.h"
#include "persist/dbclose.h"
#include "persist/head.h"
#include "reports/areaprops.h"
#include "reports/repmodel.h"
#include "reports/repprinter.h"
#include "sheets/mainsurface.h"
#include "ui/helpkey.h"
#include "ui/imagelist.h"
#include "ui/modal.h"
#include "ui/panels.h"
#include "ui/reptext.h"
#include "ui/separator.h"
#include "ui/storedbox.h"
#include "ui/subclass.h"

// Counts over the whole program run, not per window: Activate centres and maximises only while it
// is 0, so later editors open without that step.
int AreaEditorActivations = 0;

namespace {

// Design-time regions (twips).
constexpr int kArTreeLeft = 60;
constexpr int kArTreeWidth = 3480;
constexpr int kArBarTop = 30;
constexpr int kArBarHeight = 390;
// The positions build on each other: the tree starts at 30 + 390 + 60 = 480, and the right-hand
// side at 60 + 3480 + 120 = 3660.
constexpr int kArTreeTop = kArBarTop + kArBarHeight + 60;
constexpr int kArRightLeft = kArTreeLeft + kArTreeWidth + 120;
// The style's row: name box, columns label and list, the two buttons.
constexpr int32_t kArNameLeft = 780, kArNameWidth = 3000, kArNameMinWidth = 1200;
constexpr int32_t kArColLabLeft = 3900, kArColComboLeft = 4920;
constexpr int32_t kArPageButtLeft = 6840, kArGroupButtLeft = 9060, kArGroupButtWidth = 2400;
constexpr int kArOptHeight = 780;
// The item bars' row between the options strip and the canvas.
constexpr int kArItemBarTop = kArBarTop + kArOptHeight + 30;
constexpr int kArItemBarGap = 240;
// With the strip and the item bars above it, the canvas starts at 840 + 390 + 30 = 1260 twips.
constexpr int kArCanvasTop = kArItemBarTop + kArBarHeight + 30;

// The tags of AddElBar 0's buttons, the item types they add ("" a
// separator), and the kind groups of AddElBar 1's.
constexpr const char* kArAddTags[8] = {"1", "2", "3", "6", "", "0", "4", "5"};
constexpr const char* kArSpecGroups[4] = {"d", "n", "u", "t"};
constexpr const char* kArElOpKeys[7] = {"cut", "copy", "paste", "delete", "", "front", "back"};

// Band positions of the slots: page header, title, column header, record
// area, summary, page footer from the top.
constexpr std::array<int, 6> kArSlotPos{3, 0, 5, 1, 4, 2};

// Returns a reference so that Open, the destructor and the launcher can assign the pointer through
// it. It is null while no editor is open.
AreaForm*& currentEditor() {
    static AreaForm* editor = nullptr;
    return editor;
}

// A 16 x 16 tool picture drawn with a few strokes in the program's colours.
QImage toolPicture(const std::string& key) {
    QImage img(16, 16, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it has to be filled before the strokes go on.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor ink(40, 70, 140), paper(255, 255, 255), warn(190, 40, 40);
    // The helper leaves its own pen and brush set; strokes drawn after it must choose theirs
    // again.
    auto page = [&](int x, int y) {
        p.setPen(QPen(ink, 1));
        p.setBrush(paper);
        p.drawRect(x, y, 9, 11);
    };
    if (key == "new") {
        page(2, 2);
        p.setPen(QPen(QColor(30, 140, 40), 2));
        p.drawLine(10, 11, 15, 11);
        p.drawLine(12, 8, 12, 14);
    } else if (key == "clone") {
        page(1, 1);
        page(5, 4);
    } else if (key == "delete") {
        p.setPen(QPen(warn, 2.2));
        p.drawLine(3, 3, 13, 13);
        p.drawLine(13, 3, 3, 13);
    } else if (key == "up" || key == "down") {
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        const QPolygonF up{{8, 2}, {14, 9}, {10, 9}, {10, 14}, {6, 14}, {6, 9}, {2, 9}};
        QTransform t;
        // The matrix maps y to 16 - y, which turns the arrow over: its tip at y 2 lands at y 14.
        if (key == "down") t = QTransform(1, 0, 0, -1, 0, 16);
        p.drawPolygon(t.map(up));
    } else if (key == "props" || key == "prop") {
        page(3, 2);
        p.setPen(QPen(ink, 1));
        for (int y = 5; y <= 11; y += 3) p.drawLine(5, y, 10, y);
    } else if (key == "ar") {
        page(3, 2);
        p.setPen(QPen(QColor(150, 150, 150), 1));
        p.drawLine(5, 5, 10, 5);
        p.setPen(QPen(QColor(240, 170, 60), 2));
        p.drawLine(5, 9, 10, 9);
    } else if (key == "arnosel") {
        p.setPen(QPen(QColor(150, 150, 150), 1));
        p.setBrush(QColor(230, 230, 230));
        p.drawRect(3, 3, 9, 9);
    } else if (key == "add5") {  // a figure
        p.setPen(QPen(ink, 1));
        p.setBrush(QColor(50, 50, 255));
        p.drawEllipse(QRectF(2, 3, 12, 10));
    } else if (key == "add6") {  // a chart
        p.setPen(Qt::NoPen);
        const QColor bars[3] = {QColor(51, 102, 204), QColor(220, 57, 18), QColor(255, 153, 0)};
        for (int i = 0; i < 3; ++i) {
            p.setBrush(bars[i]);
            // The bars share a base at y 13: the first starts at 9 and is 4 high, the third starts
            // at 3 and is 10 high.
            p.drawRect(2 + i * 4, 13 - (i + 1) * 3 - 1, 3, (i + 1) * 3 + 1);
        }
        p.setPen(QPen(ink, 1));
        p.drawLine(1, 14, 15, 14);
    } else if (key == "add4") {  // a picture
        p.setPen(QPen(ink, 1));
        p.setBrush(QColor(200, 230, 255));
        p.drawRect(1, 3, 14, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 140, 40));
        p.drawPolygon(QPolygonF{{2, 12}, {7, 6}, {11, 12}});
        p.setBrush(QColor(240, 170, 60));
        p.drawEllipse(QRectF(10, 4, 3, 3));
    } else if (key == "cut") {
        p.setPen(QPen(ink, 1.4));
        p.drawLine(4, 1, 10, 10);
        p.drawLine(12, 1, 6, 10);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2, 10, 4, 4));
        p.drawEllipse(QRectF(10, 10, 4, 4));
    } else if (key == "copy") {
        page(1, 1);
        page(6, 4);
    } else if (key == "paste") {
        p.setPen(QPen(QColor(120, 80, 30), 1));
        p.setBrush(QColor(210, 170, 110));
        p.drawRect(2, 2, 10, 12);
        page(6, 5);
    } else if (key == "front" || key == "back") {
        // Two sheets, the selected one blue: on top for front, under the
        // other for back.
        const bool front = key == "front";
        const QColor selected(51, 102, 204), other(230, 230, 230);
        p.setPen(QPen(ink, 1));
        // The sheet drawn second covers the first, so swapping the two colours is enough to show
        // the selected one in front or behind.
        p.setBrush(front ? other : selected);
        p.drawRect(1, 1, 9, 8);
        p.setBrush(front ? selected : other);
        p.drawRect(6, 6, 9, 8);
    } else if (key.size() > 3) {
        // A letter on a page: the text, data, formula and special items and
        // the special kind groups.
        static const std::pair<const char*, const char*> letters[] = {
            {"add0", "A"}, {"add1", "F"}, {"add2", "fx"}, {"add3", "#"},
            {"specd", "D"}, {"specn", "N"}, {"specu", "U"}, {"spect", "T"}};
        for (const auto& [k, letter] : letters) {
            // A longer key that is not in the table draws nothing, and the picture stays
            // transparent.
            if (key != k) continue;
            p.setPen(QPen(ink, 1));
            p.setBrush(paper);
            p.drawRect(QRectF(0.5, 1.5, 15, 13));
            QFont font = p.font();
            // The two letters of "fx" need the smaller size to fit the 16 pixel width.
            font.setPixelSize(std::strlen(letter) > 1 ? 9 : 11);
            font.setBold(true);
            p.setFont(font);
            p.setPen(key.rfind("spec", 0) == 0 ? QColor(30, 140, 40) : ink);
            p.drawText(QRectF(0, 1, 16, 14), Qt::AlignCenter, QString::fromLatin1(letter));
        }
    }
    return img;
}

// The tool bar's pictures, made once.
const ImageList& arToolImages() {
    // The list is static because the tool bars are given its address; it outlives each editor
    // window.
    static ImageList list = [] {
        ImageList l;
        for (const char* key : {"new", "clone", "delete", "up", "down", "props", "add0", "add1", "add2", "add3",
                                "add4", "add5", "add6", "specd", "specn", "specu", "spect", "cut", "copy", "paste",
                                "front", "back"})
            l.Add(key, toolPicture(key));
        return l;
    }();
    return list;
}

// The tree's and the bands' pictures come from the menu image list; a
// database whose icon table lacks them gets the editor's own.
void ensureEditorIcon(const std::string& key) {
    ImageList* images = uiMenuImages();
    // The editor's own picture is used only if the key is neither in the image list nor in the
    // icon table. In other cases suEnsureMenuIcon deals with it, so a stored icon takes precedence
    // over the drawn one.
    if (images && images->IndexOf(key) == 0 && !suIconExists(key)) {
        images->Add(key, toolPicture(key));
        return;
    }
    suEnsureMenuIcon(key);
}

}  // namespace

void arEnsureEditorIcon(const std::string& key) { ensureEditorIcon(key); }

namespace {

// Looks the console up by object name under the main window. No main window or no such frame
// counts as hidden.
bool debugConsoleVisible() {
    QWidget* main = mainSurface().mainWindow;
    if (!main) return false;
    auto* frame = main->findChild<QWidget*>(QStringLiteral("DebugFrame"));
    return frame && frame->isVisible();
}

}  // namespace

// The control arrays get their parents here, before buildControls touches their elements.
// loadSetup comes after the build steps because it fills the bars and captions the menus they set
// up. The window's size is chosen last, with 40 pixels of the screen left free in each direction.
AreaForm::AreaForm()
    : QDialog(nullptr),
      RepOptLab(&RepOptPic), RepModButt(&RepOptPic), ViewPicB(&BackPic), GroupPic(&ViewPic), SelPic(&BackPic),
      DragLinePic(&BackPic) {
    setObjectName(QStringLiteral("AreaForm"));
    setModal(true);
    // F1 here and in the choosers it opens (a group total's list) opens
    // the editor's page.
    uiSetHelpTopic(*this, "area_editor.htm");
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(&MenuBar);
    layout->addWidget(&Client, 1);
    buildControls();
    buildMenus();
    buildPanel();
    loadSetup();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the assumed 1400 x 900 still gives the full 1300 x 860 window.
    const QSize avail = screen ? screen->availableGeometry().size() : QSize(1400, 900);
    resize(std::min(1300, avail.width() - 40), std::min(860, avail.height() - 40));
}

// The member controls are destroyed after this body has run, while eventFilter compares addresses
// and reads other members. The filters therefore have to go first.
AreaForm::~AreaForm() {
    // No event of the controls going away reaches the window's filter.
    for (QObject* watched : std::initializer_list<QObject*>{&Client, &TmpList, &BackPic, &ViewPic})
        watched->removeEventFilter(this);
    for (int i = 0; i < 2; ++i)
        if (GroupPic.Exists(i)) GroupPic[i].removeEventFilter(this);
    for (int p = 0; p < 6; ++p)
        if (ViewPicB.Exists(p)) ViewPicB[p].removeEventFilter(this);
    // The wheel route captured this window, so it must not outlive it. The flag is already false
    // when CloseEditor(false) has released the wheel.
    if (WheelHooked) {
        sysWheelUnhook(this);
        sysWheelClearRoute(kWheelReportEditor);
    }
    // Another editor may have become the current one since; its entry is left alone.
    if (currentEditor() == this) currentEditor() = nullptr;
    EditText.removeEventFilter(this);
    if (Panel) {
        for (QWidget* w : std::initializer_list<QWidget*>{&Panel->taColPic, &Panel->taColBkPic, &Panel->taBorderPic})
            w->removeEventFilter(this);
        for (int i = 0; i < 4; ++i) Panel->BorderPartPic[i].removeEventFilter(this);
        // The panel goes here, after its boxes have lost their filters, rather than with the other
        // members.
        Panel.reset();
    }
}

// Creates the look and wiring of the controls in one pass: names, places, colours, stacking,
// filters and signals. Most places are only starting values, which ResizeTo and LayoutCanvas
// replace once the window has a size and an area.
void AreaForm::buildControls() {
    const std::pair<QWidget*, const char*> names[] = {
        {&Client, "Client"},           {&RSBar, "RSBar"},           {&TmpList, "TmpList"},
        {&RepOptPic, "RepOptPic"},     {&RepNameText, "RepNameText"}, {&RSColCombo, "RSColCombo"},
        {&BackPic, "BackPic"},         {&ViewPic, "ViewPic"},       {&YBorderLab, "YBorderLab"},
        {&DragLab, "DragLab"},         {&MultiSelLab, "MultiSelLab"}, {&XBorderLab, "XBorderLab"},
        {&GridXPic, "GridXPic"},       {&GridYPic, "GridYPic"},     {&CorPic, "CorPic"},
        {&ViewPicScroll, "ViewPicScroll"}, {&VScroll1, "VScroll1"}, {&HScroll1, "HScroll1"},
        {&BorderPic, "BorderPic"},     {&MenuBar, "MenuBar"}};
    for (const auto& [w, name] : names) w->setObjectName(QString::fromLatin1(name));

    RSBar.Move(kArTreeLeft, kArBarTop, kArTreeWidth, kArBarHeight);
    RSBar.SetImageList(&arToolImages());
    for (int b = 0; b < 2; ++b) {
        AddElBar[b].setObjectName(QStringLiteral("AddElBar%1").arg(b));
        AddElBar[b].SetImageList(&arToolImages());
        AddElBar[b].show();
    }
    ElOpBar.setObjectName(QStringLiteral("ElOpBar"));
    ElOpBar.SetImageList(&arToolImages());
    BorderPic.Move(0, kArBarTop + kArBarHeight, kArTreeWidth + kArTreeLeft, 15);
    TmpList.Move(kArTreeLeft, kArTreeTop, kArTreeWidth, 3000);
    RepOptPic.Move(kArRightLeft, kArBarTop, 8000, kArOptHeight);
    RepOptPic.SetBorderStyle(0);
    RepOptLab[4].Move(60, 360, 700, 300);
    RepNameText.Move(kArNameLeft, 330, kArNameWidth, 330);
    RepOptLab[1].Move(kArColLabLeft, 360, 1000, 300);
    RSColCombo.Move(kArColComboLeft, 330, 1800, 330);
    RepModButt[0].Move(kArPageButtLeft, 315, 2100, 360);
    RepModButt[1].Move(kArGroupButtLeft, 315, kArGroupButtWidth, 360);
    for (int i : {1, 4}) RepOptLab[i].show();
    for (int i : {0, 1}) RepModButt[i].show();
    RepOptLab[4].setObjectName(QStringLiteral("RepOptLab4"));
    RepOptLab[1].setObjectName(QStringLiteral("RepOptLab1"));
    RepModButt[0].setObjectName(QStringLiteral("RepModButt0"));
    RepModButt[1].setObjectName(QStringLiteral("RepModButt1"));

    BackPic.Move(kArRightLeft, kArCanvasTop, 8000, 6000);
    BackPic.SetBorderStyle(0);
    BackPic.SetBackColor(uiRGB(128, 128, 128));
    BackPic.Cls();
    for (int p = 0; p < 6; ++p) {
        PicBox& band = ViewPicB[p];
        // The six bands share one object name; eventFilter tells them apart by address and passes
        // on their index.
        band.setObjectName(QStringLiteral("ViewPicB"));
        band.SetBorderStyle(0);
        band.Tag = "0";
        band.installEventFilter(this);
        // Without tracking, Qt sends move events only while a button is down, and BandMouseMove
        // would miss plain hovering.
        band.setMouseTracking(true);
    }
    ViewPic.SetBorderStyle(0);
    ViewPic.SetBackColor(static_cast<int32_t>(0x80000005));
    ViewPic.SetForeColor(static_cast<int32_t>(0x80000008));
    ViewPic.SetTabStop(true);
    ViewPic.raise();
    const int32_t groupColours[2] = {uiRGB(128, 128, 255), uiRGB(0, 192, 0)};
    for (int i = 0; i < 2; ++i) {
        PicBox& line = GroupPic[i];
        line.setObjectName(QStringLiteral("GroupPic%1").arg(i));
        line.SetBorderStyle(0);
        line.SetBackColor(groupColours[i]);
        // A placeholder only: LayoutCanvas gives the line its place and width, and shows it for a
        // grouped record area.
        line.Move(0, 0, 1000, kArGroupLineHeight);
        line.setCursor(Qt::SizeVerCursor);
        line.installEventFilter(this);
        line.hide();
    }
    YBorderLab.setCursor(Qt::SizeVerCursor);
    YBorderLab.SetBorderStyle(0);
    YBorderLab.SetBackColor(uiRGB(0, 0, 0));
    XBorderLab.setCursor(Qt::SizeHorCursor);
    XBorderLab.SetBorderStyle(0);
    XBorderLab.SetBackColor(uiRGB(128, 128, 128));
    DragLab.hide();
    MultiSelLab.hide();
    SelShape.hide();
    for (PicBox* line : {&GridXLine1, &GridXLine2, &GridYLine1, &GridYLine2}) {
        line->SetBorderStyle(0);
        line->SetBackColor(uiRGB(255, 0, 0));
    }
    GridXLine1.Move(0, 0, 15, 270);
    GridXLine2.Move(0, 0, 15, 270);
    GridYLine1.Move(0, 0, 270, 15);
    GridYLine2.Move(0, 0, 270, 15);
    for (PicBox* ruler : {&GridXPic, &GridYPic, &CorPic}) ruler->SetBorderStyle(0);
    // The order must match the places from arHandlePlaces, since PlaceSelHandles pairs them by
    // index. Opposite handles are four apart and share a cursor, such as 0 and 4 for vertical
    // sizing.
    const Qt::CursorShape handleCursors[8] = {Qt::SizeVerCursor,  Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                                              Qt::SizeFDiagCursor, Qt::SizeVerCursor,  Qt::SizeBDiagCursor,
                                              Qt::SizeHorCursor,  Qt::SizeFDiagCursor};
    for (int i = 0; i < 8; ++i) {
        PicBox& h = SelPic[i];
        h.setObjectName(QStringLiteral("SelPic%1").arg(i));
        h.SetBorderStyle(0);
        h.SetBackColor(uiRGB(0, 0, 255));
        h.setCursor(handleCursors[i]);
        h.hide();
    }
    for (int i = 0; i < 4; ++i) {
        DragLinePic[i].SetBorderStyle(0);
        DragLinePic[i].hide();
    }
    // The area's own bar of the platform's usual thickness (17 pixels); the
    // canvas's two bars fill the room the layout keeps for them (kArBarPx),
    // so that no strip of the canvas shows beside or below them.
    ViewPicScroll.Move(0, 0, 17 * TwipsPerPixelX, 1000);
    VScroll1.Move(0, 0, kArBarPx * TwipsPerPixelX, 1000);
    HScroll1.Move(0, 0, 1000, kArBarPx * TwipsPerPixelY);
    BarCorner.setObjectName(QStringLiteral("BarCorner"));
    BarCorner.SetBorderStyle(0);
    BarCorner.SetBackColor(static_cast<int32_t>(0x8000000F));
    ViewPicScroll.hide();
    for (ScrollBar* bar : {&ViewPicScroll, &VScroll1, &HScroll1}) {
        bar->SetMin(0);
        // The range starts as 0 to 0, so nothing can scroll until LayoutCanvas has worked out the
        // real maximum.
        bar->SetMax(0);
        bar->setSingleStep(1);
        bar->setPageStep(1);
    }
    ViewPicScroll.raise();
    // The canvas's bars stay over the page and its rulers, which may be
    // wider or taller than the room for them (on a small or scaled screen).
    GridXPic.raise();
    GridYPic.raise();
    CorPic.raise();
    RaiseBars();

    // Canvas editing: the handles, the frame and the grips take the mouse;
    // the band and the drag rectangle let it through to the canvas.
    for (int i = 0; i < 8; ++i) SelPic[i].installEventFilter(this);
    for (QWidget* w : std::initializer_list<QWidget*>{&MultiSelLab, &XBorderLab, &YBorderLab}) w->installEventFilter(this);
    SelShape.setObjectName(QStringLiteral("SelShape"));
    SelShape.setFrameShape(QFrame::Box);
    SelShape.SetBackStyle(0);
    SelShape.setAttribute(Qt::WA_TransparentForMouseEvents);
    DragLab.setFrameShape(QFrame::Box);
    DragLab.SetBackStyle(0);
    DragLab.setAttribute(Qt::WA_TransparentForMouseEvents);
    MultiSelLab.setFrameShape(QFrame::Box);
    MultiSelLab.SetBackStyle(0);
    BackPic.installEventFilter(this);
    Client.installEventFilter(this);
    TmpList.installEventFilter(this);
    ViewPic.installEventFilter(this);

    // Passing this as the context object lets Qt drop the connections together with the window.
    connect(&RSBar, &Toolbar::ButtonClick, this, [this](const std::string& key) { RSBarClick(key); });
    for (int b = 0; b < 2; ++b)
        connect(&AddElBar[b], &Toolbar::ButtonClick, this, [this, b](const std::string& key) { AddElBarClick(b, key); });
    connect(&ElOpBar, &Toolbar::ButtonClick, this, [this](const std::string& key) { ElOpBarClick(key); });
    connect(&TmpList, &TreeViewCtl::NodeClick, this, [this](TreeNode node) { TreeNodeClick(node); });
    connect(&RepNameText, &TextBox::Change, this, [this] { RepNameChange(); });
    connect(&RSColCombo, &ComboBox::Click, this, [this] { ColComboChange(); });
    // The settings dialog's tabs are General (grouping and sorting) first,
    // Layout, then Printer and margins.
    connect(&RepModButt[0], &CommandButton::Click, this, [this] { ShowRSOptions(kRsTabPrinter); });
    connect(&RepModButt[1], &CommandButton::Click, this, [this] { ShowRSOptions(kRsTabGeneral); });
    connect(&ViewPicScroll, &ScrollBar::Change, this, [this] { ViewPicScrollChange(); });
    connect(&VScroll1, &ScrollBar::Change, this, [this] { VScrollChange(); });
    connect(&HScroll1, &ScrollBar::Change, this, [this] { HScrollChange(); });
}

// Menus and entries are created without text; loadSetup sets the captions from the text table. The
// index of an entry is its meaning for the click handlers, so the order here, the key tables and
// the text lines have to stay in step.
void AreaForm::buildMenus() {
    mnuEd = MenuBar.addMenu(QString());
    mnuEd->setObjectName(QStringLiteral("mnuEd"));
    mnuExit = uiMenuEntry(*mnuEd, "mnuExit");
    mnuEdit = MenuBar.addMenu(QString());
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEdit2 = std::make_unique<MenuArray>(*mnuEdit);
    mnuEdit2->Item(0).setObjectName(QStringLiteral("mnuEdit2_0"));
    mnuEdit2->Item(0).setEnabled(false);
    mnuEdit2->Item(0).setShortcut(QKeySequence(Qt::Key_F2));
    // Entries 1 and 6 are separators, which is why names, shortcuts and captions are given only to
    // 2 to 5.
    uiMenuItems(*mnuEdit2, 1, 6, {1, 6});
    const char* const editNames[4] = {"mnuEdit2_2", "mnuEdit2_3", "mnuEdit2_4", "mnuEdit2_5"};
    for (int i = 2; i <= 5; ++i) mnuEdit2->Item(i).setObjectName(QString::fromLatin1(editNames[i - 2]));
    mnuEdit2->Item(2).setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuEdit2->Item(3).setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEdit2->Item(4).setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuZOrder = mnuEdit->addMenu(QString());
    mnuZOrder->setObjectName(QStringLiteral("mnuZOrder"));
    mnuElFront = uiMenuEntry(*mnuZOrder, "mnuElFront");
    mnuElBack = uiMenuEntry(*mnuZOrder, "mnuElBack");
    connect(mnuElFront, &QAction::triggered, this, [this] { BringToFront(); });
    connect(mnuElBack, &QAction::triggered, this, [this] { SendToBack(); });
    // Called once the edit menu exists. The clipboard is still empty, so Paste starts disabled.
    UpdatePasteState();
    connect(mnuEdit2.get(), &MenuArray::Click, this, [this](int i) { EditItemContent(i); });
    mnuRS = MenuBar.addMenu(QString());
    mnuRS->setObjectName(QStringLiteral("mnuRS"));
    mnuRS2 = std::make_unique<MenuArray>(*mnuRS);
    // Separators 3 and 6 match the empty strings in the key table used by the click handler below.
    uiMenuItems(*mnuRS2, 0, 7, {3, 6});
    mnuEl2 = MenuBar.addMenu(QString());
    mnuEl2->setObjectName(QStringLiteral("mnuEl2"));
    mnuAddEl = std::make_unique<MenuArray>(*mnuEl2);
    uiMenuItems(*mnuAddEl, 0, 7, {4});
    // Entry i adds what button i + 1 of AddElBar 0 adds.
    connect(mnuAddEl.get(), &MenuArray::Click, this, [this](int i) {
        if (i >= 0 && i < 8) AddElBarClick(0, kArAddTags[i]);
    });
    mnuTools = MenuBar.addMenu(QString());
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    mnuOptions = uiMenuEntry(*mnuTools, "mnuOptions");
    mnuGrid = uiMenuEntry(*mnuTools, "mnuGrid");
    mnuGrid->setCheckable(true);
    mnuHelp = MenuBar.addMenu(QString());
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelp2 = uiMenuEntry(*mnuHelp, "mnuHelp2");
    mnuHelp2->setShortcut(QKeySequence(Qt::Key_F1));
    connect(mnuExit, &QAction::triggered, this, [this] { CloseEditor(true); });
    connect(mnuOptions, &QAction::triggered, this, [this] { OptionsClick(); });
    connect(mnuGrid, &QAction::triggered, this, [this] { GridClick(); });
    connect(mnuHelp2, &QAction::triggered, this, [this] { HelpClick(); });
    // Item i of the style menu is button i + 1 of the style bar (the
    // separators included: they copy the working area back and do no more).
    static const char* const kKeys[] = {"new", "clone", "delete", "", "up", "down", "", "props"};
    connect(mnuRS2.get(), &MenuArray::Click, this, [this](int i) {
        if (i >= 0 && i < 8) RSBarClick(kKeys[i]);
    });
}

void AreaForm::loadSetup() {
    // 1.
    ArWork = ReportArea{};
    // The working area holds one blank item until SetEditArea replaces the whole copy.
    ArWork.items.assign(1, ReportItem{});
    ViewTop = 0;
    DragLab.SetCaption("");
    // 2. Captions.
    setWindowTitle(codecToQString(txtGet(1550, 0)));
    RepOptLab[4].SetCaption(txtGet(3000, 1));
    RepOptLab[1].SetCaption(txtGet(3000, 2));
    RepModButt[0].SetCaption(txtGet(3000, 3));
    RepModButt[1].SetCaption(txtGet(3000, 4));
    // 3. The strip's column list: one to four columns.
    RSColCombo.Clear();
    for (int16_t line = 1; line <= 4; ++line) RSColCombo.AddItem(txtGet(1568, line));
    // 4. The strip's separator bar.
    suEnsureMenuIcon("arsel");
    SetSeparator(RepOptPic, txtGet(3000, 0), false, false, false, "arsel", -1);
    // 5., 6. The tree's images, the bar's buttons and tool tips, the menus.
    ensureEditorIcon("ar");
    ensureEditorIcon("arnosel");
    TmpList.SetImageList(uiMenuImages());
    // The same keys in the same order as the style menu's table in buildMenus. Index i also
    // selects the line of text 1553, so an inserted key shifts the captions of those after it.
    static const char* const kKeys[] = {"new", "clone", "delete", "", "up", "down", "", "props"};
    for (int i = 0; i < 8; ++i) {
        if (!*kKeys[i]) {
            RSBar.AddSeparator();
            continue;
        }
        RSBar.AddButton(kKeys[i], kKeys[i], txtGet(1553, static_cast<int16_t>(i)));
        mnuRS2->SetCaption(i, txtGet(1553, static_cast<int16_t>(i)));
    }
    // The item bars and the Items menu.
    for (int i = 0; i < 8; ++i) {
        // An empty tag adds a separator and no caption. Its index still uses up a text line, which
        // keeps the later tags aligned.
        if (!*kArAddTags[i]) {
            AddElBar[0].AddSeparator();
            continue;
        }
        AddElBar[0].AddButton(kArAddTags[i], std::string("add") + kArAddTags[i], txtGet(1610, static_cast<int16_t>(i)));
        mnuAddEl->SetCaption(i, txtGet(1610, static_cast<int16_t>(i)));
    }
    for (int i = 0; i < 4; ++i)
        AddElBar[1].AddButton(kArSpecGroups[i], std::string("spec") + kArSpecGroups[i],
                              txtGet(3010, static_cast<int16_t>(i)));
    for (int i = 0; i < 7; ++i) {
        if (!*kArElOpKeys[i]) {
            ElOpBar.AddSeparator();
            continue;
        }
        ElOpBar.AddButton(kArElOpKeys[i], kArElOpKeys[i],
                          i < 4 ? txtGet(1607, static_cast<int16_t>(i)) : txtGet(1620, static_cast<int16_t>(i - 4)));
    }
    {
        const int sep = 8 * TwipsPerPixelX;
        int left = kArRightLeft;
        // The second number is how many separators the bar holds and must follow the key tables.
        const std::pair<Toolbar*, int> bars[3] = {{&AddElBar[0], 1}, {&AddElBar[1], 0}, {&ElOpBar, 1}};
        for (const auto& [bar, separators] : bars) {
            // A separator is counted as a button but is only 8 pixels wide. The first bar has 8
            // entries, so its width is 7 buttons plus one gap; the next bar starts kArItemBarGap
            // after it.
            const int w = (bar->ButtonCount() - separators) * bar->ButtonWidth() + separators * sep;
            bar->Move(left, kArItemBarTop, w, bar->ButtonHeight());
            left += w + kArItemBarGap;
        }
    }
    // Runs after the buttons have been added, as there is nothing to enable or disable before.
    UpdateElOpBar();
    mnuEl2->setTitle(codecToQString(txtGet(1651, 3)));
    mnuEd->setTitle(codecToQString(txtGet(1650, 0)));
    mnuExit->setText(codecToQString(txtGet(20, 1)));
    mnuRS->setTitle(codecToQString(txtGet(1651, 4)));
    mnuEdit->setTitle(codecToQString(txtGet(1620, 0)));
    mnuEdit2->SetCaption(0, txtGet(1612, 0));
    for (int i = 2; i <= 5; ++i) mnuEdit2->SetCaption(i, txtGet(1607, static_cast<int16_t>(i - 2)));
    mnuZOrder->setTitle(codecToQString(txtGet(1620, 3)));
    mnuElFront->setText(codecToQString(txtGet(1620, 1)));
    mnuElBack->setText(codecToQString(txtGet(1620, 2)));
    mnuTools->setTitle(codecToQString(txtGet(1651, 0)));
    mnuOptions->setText(codecToQString(txtGet(1650, 1)));
    mnuGrid->setText(codecToQString(txtGet(310, 0)));
    mnuHelp->setTitle(codecToQString(txtGet(1651, 1)));
    mnuHelp2->setText(codecToQString(txtGet(1651, 2)));
    // 7. The grips, the strip under the tool bar.
    YBorderLab.SetHeight(15);
    BorderPic.SetHeight(15);
    BorderPic.SetBorderStyle(0);
    glPaintBarH(BorderPic);
    // 9.
    ViewPicScroll.raise();
    GridXPic.raise();
    GridYPic.raise();
    RaiseBars();
    // 10. The wheel, while the debug console is hidden.
    if (!debugConsoleVisible()) {
        // The route takes wheel events whose receiver belongs to this window. The bar is chosen at
        // each call: the area's own while it shows, otherwise the one for the whole stack of
        // bands.
        sysWheelSetRoute(kWheelReportEditor,
                         WheelRoute{[this](QWidget* receiver) { return receiver && receiver->window() == this; },
                                    [this]() -> QScrollBar* {
                                        return ViewPicScroll.Visible() ? static_cast<QScrollBar*>(&ViewPicScroll)
                                                                       : static_cast<QScrollBar*>(&VScroll1);
                                    },
                                    {}});
        sysWheelHook(this);
        // Remembers that there is something to undo, for CloseEditor and the destructor.
        WheelHooked = true;
    }
}

// With no style in edit (RepNow -1) this gives the first style, so the list must not be empty.
// Callers that need a real style test RepNow first.
ReportTemplate& AreaForm::Rep() { return ReportTemplateList.items[static_cast<size_t>(std::max(RepNow, 0))]; }

// The reverse of SlotPos, which maps a slot to its place from the top: with the standard order
// place 3 gives slot 0 and place 0 gives slot 1. A place outside 0 to 5 also gives 0.
int AreaForm::SlotAt(int p) const {
    for (int s = 0; s < 6; ++s)
        if (SlotPos[static_cast<size_t>(s)] == p) return s;
    return 0;
}

// Gives an index into ReportAreaList, or -1 when no valid style is in edit or the slot's id names
// no stored area.
int32_t AreaForm::SlotArea(int slot) const {
    if (RepNow < 0 || RepNow >= static_cast<int32_t>(ReportTemplateList.items.size())) return -1;
    const ReportTemplate& r = ReportTemplateList.items[static_cast<size_t>(RepNow)];
    return repAreaIndex(r.areaIds[static_cast<size_t>(slot)]).value_or(-1);
}

void AreaForm::Open(int32_t areaId) {
    currentEditor() = this;
    // 1. Drawing is for the screen.
    repSetPrintTarget(false);
    // 2., 3.
    SlotPos = kArSlotPos;
    ViewMaxHeight = kArViewMaxHeight;
    BandLineH = kArBandLinePx * TwipsPerPixelY;
    // 4., 5.
    ArNow = -1;
    // With both indexes at -1 SetEditArea writes no old working copy back and sees the style as
    // changed, so it loads the option strip and clears the remembered positions.
    RepNow = -1;
    // The purge comes before SetEditArea, which turns the id into an index into the list and keeps
    // that index.
    repPurgeOrphanAreas();
    // 6.
    SetEditArea(areaId, true);
}

// Swaps the area in edit: the working copy is stored, the new area and its style are found, the
// strip, tree and bands follow, and the canvas is laid out. The stored list is untouched by
// editing in between, since changes go to ArWork.
void AreaForm::SetEditArea(int32_t areaId, bool refillTree) {
    // 1. The area in edit goes back first.
    if (ArNow != -1 && ArNow < static_cast<int32_t>(ReportAreaList.items.size())) {
        // The scroll position is saved by slot along with the area, so returning to a band of the
        // same style shows the same part of it.
        ReportAreaList.items[static_cast<size_t>(ArNow)] = ArWork;
        SlotViewTop[static_cast<size_t>(ArSlotNow)] = ViewTop;
        SlotScrollValue[static_cast<size_t>(ArSlotNow)] = ViewPicScroll.Value();
    }
    if (ReportAreaList.items.empty() || ReportTemplateList.count <= 0) return;
    // 2. An unknown id gives the first area.
    ArNow = repAreaIndex(areaId).value_or(0);
    // 3. The report style holding it.
    const int32_t before = RepNow;
    // The id is read back from the list because an unknown areaId has been replaced by the first
    // area.
    const int32_t id = ReportAreaList.items[static_cast<size_t>(ArNow)].id;
    bool held = false;
    for (int32_t r = 0; r < ReportTemplateList.count && !held; ++r)
        for (int s = 0; s < 6; ++s)
            if (ReportTemplateList.items[static_cast<size_t>(r)].areaIds[static_cast<size_t>(s)] == id) {
                RepNow = r;
                ArSlotNow = s;
                held = true;
                // The break leaves the inner loop only; the held flag ends the outer one.
                break;
            }
    // An area that no style holds, with no style in edit yet: the first
    // style's record area comes in edit instead.
    if (!held && RepNow < 0) {
        // With a style already in edit this is skipped: RepNow and the slot stay as they were, and
        // only the area changes.
        RepNow = 0;
        ArSlotNow = 0;
        ArNow = repAreaIndex(Rep().areaIds[0]).value_or(0);
    }
    // 4. Another style: the remembered positions start again.
    if (RepNow != before) {
        // The positions belong to the slots of one style. Step 1 has just stored one for the old
        // style, which would otherwise be applied to the new one.
        SlotViewTop.fill(0);
        SlotScrollValue.fill(0);
        SetRepOpts();
    }
    // 5.
    ViewTop = SlotViewTop[static_cast<size_t>(ArSlotNow)];
    // 6., 7.
    if (refillTree) FillRSTree(0, true);
    const TreeNode node = TmpList.Node("temp" + std::to_string(Rep().id));
    // The tree may have no node for this style, and then its selection is left as it is.
    if (node) TmpList.SetSelectedItem(node);
    // 8.
    ArWork = ReportAreaList.items[static_cast<size_t>(ArNow)];
    // 10.
    ElNow = -1;
    // The selection refers to items by index, and an old index would point at an unrelated item of
    // the new area.
    ClearMultiSel();
    DrawBands(refillTree);
    // 11.
    ViewPic.hide();
    // The page stays hidden and the outer bars untouched during the first layout and drawing,
    // because the drawing can still make the report wider or the area higher. The second
    // LayoutCanvas then sets the ranges from the final sizes.
    NoScrollRanges = true;
    LayoutCanvas();
    RefreshEditor(false);
    NoScrollRanges = false;
    LayoutCanvas();
    // 12.
    const int v = std::clamp(SlotScrollValue[static_cast<size_t>(ArSlotNow)], 0, std::max(0, ViewPicScroll.Max()));
    // The remembered value is limited to the bar's present range, which may be shorter than when
    // it was stored. The inner max keeps the limits of clamp in order.
    ViewPicScroll.SetValue(v);
    ViewPic.show();
}

// Runs each time the window becomes active and puts the focus on the page, so that keys reach the
// canvas. Centring comes before maximising.
void AreaForm::Activate() {
    suSetFocus(&ViewPic);
    if (AreaEditorActivations == 0) {
        suCenterOnMainWindow(*this, mainSurface().mainWindow);
        setWindowState(windowState() | Qt::WindowMaximized);
        ++AreaEditorActivations;
    }
}

// Takes the client size in twips. Controls of fixed height keep it, while the tree and the canvas
// take what is left. The bars follow the new canvas size, and LayoutCanvas comes last because its
// scroll ranges depend on it.
void AreaForm::ResizeTo(int32_t w, int32_t h) {
    const int px = TwipsPerPixelX, py = TwipsPerPixelY;
    TmpList.SetHeight(std::abs(h - TmpList.Top() - 9 * px));
    // The result is never under 1000. With the left edge at 3660, a width of 12000 gives 7340 +
    // 1000 = 8340, exactly the room there is; a width of 4000 gives 660 + 1000 = 1660 instead of a
    // uselessly narrow canvas.
    BackPic.SetWidth(std::abs(w - BackPic.Left() - 1000) + 1000);
    BackPic.SetHeight(std::abs(h - BackPic.Top() - 1000) + 1000);
    // Both bars stop short of the corner by one bar thickness, and BarCorner fills the square left
    // between them.
    VScroll1.Move(BackPic.Width() - kArBarPx * px, 0, VScroll1.Width(), BackPic.Height() - kArBarPx * py);
    HScroll1.Move(0, BackPic.Height() - kArBarPx * py, BackPic.Width() - kArBarPx * px, VScroll1.Width());
    BarCorner.Move(HScroll1.Width(), VScroll1.Height(), BackPic.Width() - HScroll1.Width(),
                   BackPic.Height() - VScroll1.Height());
    RepOptPic.SetWidth(std::max(1000, w - RepOptPic.Left()));
    FitOptionRow(RepOptPic.Width());
    // The separator is set again because the strip it spans has a new width.
    SetSeparator(RepOptPic, txtGet(3000, 0), false, false, false, "arsel", -1);
    LayoutPanel();
    PlaceSelHandles();
    LayoutCanvas();
}

// The style's row (name, columns, the two buttons) in room twips: as
// designed when it fits; else the name box gives up width, down to
// kArNameMinWidth, and the controls right of it move left with it, so that
// "Grouping and sorting..." stays whole inside a narrow window.
void AreaForm::FitOptionRow(int32_t room) {
    constexpr int32_t kRowMargin = 120;
    // The designed row needs 9060 + 2400 + 120 = 11580 twips. A room of 11000 gives 580: the name
    // box shrinks to 2420 and the rest moves 580 to the left. The upper limit is 1800, so below
    // 9780 the row shrinks no further.
    const int32_t over =
        std::clamp(kArGroupButtLeft + kArGroupButtWidth + kRowMargin - room, 0, kArNameWidth - kArNameMinWidth);
    RepNameText.SetWidth(kArNameWidth - over);
    RepOptLab[1].SetLeft(kArColLabLeft - over);
    RSColCombo.SetLeft(kArColComboLeft - over);
    RepModButt[0].SetLeft(kArPageButtLeft - over);
    RepModButt[1].SetLeft(kArGroupButtLeft - over);
}

void AreaForm::CloseEditor(bool byUser) {
    // Hiding the window or saving can lead back here; the second call returns at once.
    if (closing_) return;
    // A box that holds letters the database lacks (a style's name typed in
    // another script) was never taken: the editor stays open with that box
    // focused and says why, rather than closing and dropping what was typed.
    if (byUser && !NoDatabaseOpen && isVisible() && uiRefuseUnfitIn(*this)) return;
    closing_ = true;
    if (byUser && !NoDatabaseOpen) {
        if (ArNow != -1 && ArNow < static_cast<int32_t>(ReportAreaList.items.size()))
            ReportAreaList.items[static_cast<size_t>(ArNow)] = ArWork;
        // Edits exist only in ArWork until the copy above puts them in the list, so that step has
        // to precede the save.
        neSaveHead(Head);
        hide();
    } else {
        // This branch stores nothing and releases the wheel. The launcher takes it after each
        // session, so the wheel is also let go when the user closed the window through the branch
        // above.
        if (WheelHooked) {
            sysWheelUnhook(this);
            sysWheelClearRoute(kWheelReportEditor);
            WheelHooked = false;
        }
        hide();
    }
    closing_ = false;
}

void AreaForm::GridClick() {
    // Only the option changes here; LayoutCanvas derives GridStep and the menu's tick from it.
    ProgramOptions.isgrid = !ProgramOptions.isgrid;
    LayoutCanvas();
}

void AreaForm::OptionsClick() {
    suShowOptionsDialog(suOptionsDialog(0), 2);
    // The dialog may have changed the grid options, which LayoutCanvas reads again.
    LayoutCanvas();
    suUnloadOptionsDialog();
}

void AreaForm::HelpClick() { suShowHelp("area_editor.htm"); }

void AreaForm::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps Qt from closing the window by itself: CloseEditor decides, and may
    // leave it open when a box holds text that cannot be stored.
    event->ignore();
    CloseEditor(true);
}

// QDialog calls this for Escape; the override makes that key save like any other way of closing.
void AreaForm::reject() { CloseEditor(true); }

bool AreaForm::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) Activate();
    return QDialog::event(e);
}

// Receives the events of the watched controls before they do. Returning true ends an event here,
// false lets the control handle it as well. The order of the tests matters where a control is
// watched for more than one purpose.
bool AreaForm::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type t = e->type();
    if (watched == &Client && t == QEvent::Resize) {
        ResizeTo(uiPxToTwips(Client.width()), uiPxToTwips(Client.height()));
        return false;
    }
    if (watched == &TmpList && t == QEvent::MouseButtonRelease) {
        TreeMouseUp(static_cast<QMouseEvent*>(e)->button() == Qt::RightButton ? 2 : 1);
        return false;
    }
    // There is no return here: after the click is handled the event goes on through the tests
    // below and on to the box.
    if (Panel && t == QEvent::MouseButtonRelease) {
        if (watched == &Panel->taColPic) ColourClick("col");
        else if (watched == &Panel->taColBkPic) ColourClick("bkcol");
        else if (watched == &Panel->taBorderPic) ColourClick("bordercol");
        for (int i = 0; i < 4; ++i)
            if (watched == &Panel->BorderPartPic[i]) BorderPartClick(i);
    }
    // Escape is used up here, so it ends the text box's editing without reaching the dialog, where
    // it would close the editor.
    if (watched == &EditText && t == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        EditTextKey(27);
        return true;
    }
    // Canvas editing comes before the test for a release on the background, so a release it has
    // used up does not clear the selection.
    if (canvasEvent(watched, e)) return true;
    if (watched == &BackPic && t == QEvent::MouseButtonRelease) {
        BackPicReleased();
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        if (!GroupPic.Exists(i) || watched != &GroupPic[i]) continue;
        // Other events leave before the cast below, which is valid for mouse events only.
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease) return false;
        const auto* m = static_cast<QMouseEvent*>(e);
        double cx = 0, cy = 0;
        // The cursor's own position is used, not the one in the event: that one is relative to the
        // line, which moves with the drag.
        repCursorTwips(cx, cy);
        if (t == QEvent::MouseButtonPress) GroupLineDown(i, cy);
        else if (t == QEvent::MouseMove) GroupLineMove(i, (m->buttons() & Qt::LeftButton) ? 1 : 2, cy);
        else GroupLineUp(i);
        return true;
    }
    for (int p = 0; p < 6; ++p) {
        if (!ViewPicB.Exists(p) || watched != &ViewPicB[p]) continue;
        // The pointer is read only in the mouse branches; other events fall through to the return.
        const auto* m = static_cast<QMouseEvent*>(e);
        if (t == QEvent::MouseMove || t == QEvent::MouseButtonPress)
            BandMouseMove(p, uiPxToTwips(static_cast<int>(m->position().x())),
                          uiPxToTwips(static_cast<int>(m->position().y())));
        if (t == QEvent::MouseButtonRelease) {
            // BandClick is told only the band, so the place of the release is reported through
            // BandMouseMove first.
            BandMouseMove(p, uiPxToTwips(static_cast<int>(m->position().x())),
                          uiPxToTwips(static_cast<int>(m->position().y())));
            BandClick(p);
            return true;
        }
        return false;
    }
    return QDialog::eventFilter(watched, e);
}

AreaForm* arCurrentEditor() { return currentEditor(); }

void arOpenAreaEditor(int32_t areaId) {
    // A fresh window per opening: the item clipboard starts empty.
    auto editor = std::make_unique<AreaForm>();
    // The area is loaded before the window shows. uiShowModal then holds this function until the
    // session ends, and the window is destroyed on return.
    editor->Open(areaId);
    uiShowModal(*editor);
    // Releases the wheel hook; edits have been stored by then if the user closed the window.
    editor->CloseEditor(false);
    currentEditor() = nullptr;
}

// Other parts of the program reach the editor through this entry, so it has to be installed before
// the first request to open an area.
void repInstallAreaEditor() { dialogTargets().areaEditor = arOpenAreaEditor; }
