// The designer window's construction, load, texts and layout
// (designerform.h). Its commands, closing and the one instance of the run
// are in deswindow.cpp, the forms tree in formstree.cpp, the element input
// filter in elfilter.cpp.
#include "designer/designerform.h"
#include "designer/elmenu.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "core/codec.h"
#include "core/services.h"
#include "core/textable.h"
#include "designer/designstate.h"
#include "designer/edimages.h"
#include "designer/edtoolbars.h"
#include "designer/multisel.h"
#include "designer/placing.h"
#include "dialogs/fonts.h"
#include "dialogs/menuicons.h"
#include "dialogs/options.h"
#include "forms/formhooks.h"
#include "forms/layout.h"
#include "ui/ctlutil.h"
#include "ui/geometry.h"
#include "ui/imagelist.h"
#include "ui/separator.h"

namespace {

// Tool bars: a caption row, then the bar, then a gap (twips).
constexpr int kBarCaptionHeight = 240;
constexpr int kBarHeight = 345;
constexpr int kBarGap = 45;
constexpr int kBarsLeft = 60;
// The property panel's header height and its inner places (twips).
constexpr int kHeaderHeight = 450;
constexpr int kPageListLeft = 60;
constexpr int kPageListWidth = 2250;
constexpr int kPageAreaLeft = 2460;
constexpr int kNameLabWidth = 1200;
constexpr int kNameTxtWidth = 3600;
constexpr int kRowHeight = 315;
// The name row's top: the first row of the special page (the page frames'
// top 480 and their first row 150), below the line under the page title.
constexpr int kNameRowTop = 480 + 150;
// The page list's entries: key, text and line.
struct PageEntry {
    const char* key;
    int16_t text;
    int16_t line;
};
constexpr PageEntry kPageEntries[] = {{"spec", 140, 1},       {"comm", 140, 0},     {"scal", 130, 0},
                                      {"pos", 130, 1},        {"tabs", 130, 2},     {"tooltiptext", 130, 3},
                                      {"onchange", 130, 4},   {"rules", 130, 5},    {"system", 5300, 0}};
}  // namespace

DesignerForm::DesignerForm()
    : QDialog(nullptr), HostForm(*this, HostKind::Designer),
      EditorBar(&EditorBarPic, [](QWidget* parent, int) { return new Toolbar(parent); }) {
    setObjectName(QStringLiteral("DesignerForm"));
    setModal(true);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(&MenuBar);
    ClientScroll.setObjectName(QStringLiteral("ClientScroll"));
    ClientScroll.setFrameShape(QFrame::NoFrame);
    ClientScroll.setWidgetResizable(false);
    ClientScroll.setWidget(&Client);
    ClientScroll.viewport()->installEventFilter(this);
    layout->addWidget(&ClientScroll, 1);
    // The form area lies on the client area like every other region.
    BackPic.setParent(&Client);
    VScroll1.setParent(&Client);
    HScroll1.setParent(&Client);
    BackPic.SetTabStop(true);
    MainPic.SetTabStop(true);
    BackPic.Move(kDesCanvasLeft, kDesCanvasTop, 6000, 4000);
    BackPic.SetBackColor(uiRGB(128, 128, 128));
    BackPic.Cls();
    BackPic.show();
    // Nothing on the canvas until a form is chosen.
    MainPic.hide();
    VScroll1.hide();
    HScroll1.hide();
    // The handles stand on BackPic, so that those of the form itself show
    // around the canvas.
    for (int h = 0; h < kHandles; ++h) {
        PicBox& handle = designer->SelPic[h];
        handle.setParent(&BackPic);
        handle.SetBorderStyle(0);
        handle.Move(0, 0, 100, 100);
        handle.hide();
    }
    for (int i = 0; i < kGuideLines; ++i) {
        for (PicBox* line : {&HLinePic[i], &VLinePic[i]}) {
            line->SetBorderStyle(0);
            line->SetBackColor(uiRGB(0, 0, 255));
            line->Cls();
        }
    }
    // The form's title list belongs to the form's page of the panel.
    designer->FormTitleCombo.setParent(&ElPropPic);
    designer->FormTitleCombo.hide();
    msSelPic.SetBorderStyle(0);
    msSelPic.hide();
    msPic.hide();
    connect(&VScroll1, &ScrollBar::Change, this, [this] { frLayoutArea(*this, -1); });
    connect(&HScroll1, &ScrollBar::Change, this, [this] { frLayoutArea(*this, -1); });

    buildMenus();
    buildToolbars();
    buildPanel();
    buildPropertyPages();
    EditorBarPic.Move(0, 0, kDesToolbarsWidth, kDesToolbarsHeight);
    EditorBarPic.SetBorderStyle(0);
    EditorBarPic.show();
    EditorBorderPic.Move(kDesToolbarsWidth + 105, 0, 100, kDesToolbarsHeight);
    EditorBorderPic.SetBorderStyle(0);
    EditorBorderPic.show();
    FormsList.Move(kDesTreeLeft, kDesTreeTop, kDesTreeWidth, 2000);
    FormsList.show();
    FormRTLab.Move(kDesTreeLeft, kDesTreeTop + 2000, kDesTreeWidth, kDesNoteHeight);
    FormRTLab.setWordWrap(true);
    FormRTLab.setAlignment(Qt::AlignLeft | Qt::AlignTop);

    connect(&FormsList, &TreeViewCtl::NodeClick, this, [this](TreeNode node) { formsListNodeClick(node); });
    connect(&FormsList, &TreeViewCtl::MouseUp, this,
            [this](int button, int, int x, int y) { formsListMouseUp(button, x, y); });
    connect(&ElPropList, &ListViewCtl::ItemClick, this, [this](ListItem) { elPropListClick(); });

    Client.installEventFilter(this);
    BackPic.installEventFilter(this);
    MainPic.installEventFilter(this);
    designer->PlaceHerePic.installEventFilter(this);
    designer->PlaceHerePic.setObjectName(QStringLiteral("PlaceHerePic"));
    designer->PlaceHerePic.Move(0, 0, 4000, 450);
    nameControls();
    filterHandles();
    BackPic.setAcceptDrops(true);
    formLoad();
    startMiscTimer();

    // The window is never smaller than its regions need, unless the screen
    // is: then the client area scrolls.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize avail = screen ? screen->availableGeometry().size() : QSize(1400, 900);
    const QSize need = edDesignerClientNeed() + QSize(0, MenuBar.sizeHint().height());
    setMinimumSize(std::min(need.width(), avail.width()), std::min(need.height(), avail.height()));
    resize(std::min(1300, avail.width() - 40), std::min(860, avail.height() - 40));
}

QSize edDesignerClientNeed() {
    // A margin right of the panel as left of the tool bars.
    constexpr int kPanelMargin = 60;
    const int w = kDesPanelLeft + kDesPanelWidth + kPanelMargin;
    const int h = kDesTreeTop + kDesTreeMinHeight + kDesNoteHeight + 2 * TwipsPerPixel;
    return {uiTwipsToPx(w), uiTwipsToPx(h)};
}

void DesignerForm::FitClientToView() {
    const QSize view = ClientScroll.maximumViewportSize();
    const QSize need = edDesignerClientNeed();
    // With one scroll bar shown the other direction loses its room.
    const bool across = view.width() < need.width();
    const bool down = view.height() < need.height();
    const int barW = down ? ClientScroll.verticalScrollBar()->sizeHint().width() : 0;
    const int barH = across ? ClientScroll.horizontalScrollBar()->sizeHint().height() : 0;
    Client.resize(std::max(view.width() - barW, need.width()), std::max(view.height() - barH, need.height()));
}

DesignerForm::~DesignerForm() {
    // The host's own controls go back to the window before the client area
    // (a member) goes, which would otherwise delete them.
    BackPic.setParent(this);
    VScroll1.setParent(this);
    HScroll1.setParent(this);
    designer->FormTitleCombo.setParent(this);
    uiSetDesignerEventPanel(nullptr);
}

// Object names as the window's description calls its controls (tests and
// the layout checks find them so).
void DesignerForm::nameControls() {
    const std::pair<QWidget*, const char*> names[] = {
        {&Client, "Client"},         {&BackPic, "BackPic"},       {&MainPic, "MainPic"},
        {&VScroll1, "VScroll1"},     {&HScroll1, "HScroll1"},     {&FormsSwitch, "FormsSwitch"},
        {&EditorBarPic, "EditorBarPic"}, {&EditorBorderPic, "EditorBorderPic"}, {&FormsList, "FormsList"},
        {&FormRTLab, "FormRTLab"},   {&ElPropPic, "ElPropPic"},   {&ElPropList, "ElPropList"},
        {&MultiElFrame, "MultiElFrame"}, {&msList, "msList"},     {&NameLab, "NameLab"},
        {&NameTxt, "NameTxt"},       {&LayoutPic, "LayoutPic"},   {&msSelPic, "msSelPic"},
        {&msPic, "msPic"},           {&MenuBar, "MenuBar"}};
    for (const auto& [w, name] : names) w->setObjectName(QString::fromLatin1(name));
    for (int h = 0; h < kHandles; ++h) designer->SelPic[h].setObjectName(QStringLiteral("SelPic"));
    for (int i = 0; i < kGuideLines; ++i) {
        HLinePic[i].setObjectName(QStringLiteral("HLinePic"));
        VLinePic[i].setObjectName(QStringLiteral("VLinePic"));
    }
    for (int i = 0; i < kEditorBars; ++i) EditorLab[i].setObjectName(QStringLiteral("EditorLab"));
    for (int i = 0; i < 3; ++i) ScFrameHelp[i].setObjectName(QStringLiteral("ScFrameHelp"));
}

void DesignerForm::buildMenus() {
    mnuEditFile = MenuBar.addMenu(QString());
    mnuEditFile->setObjectName(QStringLiteral("mnuEditFile"));
    mnuDBMode = uiMenuEntry(*mnuEditFile, "mnuDBMode");
    mnuFrEdit = MenuBar.addMenu(QString());
    mnuFrEdit->setObjectName(QStringLiteral("mnuFrEdit"));
    mnuFrEdit2 = std::make_unique<MenuArray>(*mnuFrEdit);
    uiMenuItems(*mnuFrEdit2, 0, 4, {4});
    mnuFrEdit2->Item(0).setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuFrEdit2->Item(1).setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuFrEdit2->Item(2).setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuForms = MenuBar.addMenu(QString());
    mnuForms->setObjectName(QStringLiteral("mnuForms"));
    mnuForm2 = std::make_unique<MenuArray>(*mnuForms);
    uiMenuItems(*mnuForm2, 0, 2);
    mnuEditOpt = MenuBar.addMenu(QString());
    mnuEditOpt->setObjectName(QStringLiteral("mnuEditOpt"));
    mnuEditOpt2 = uiMenuEntry(*mnuEditOpt, "mnuEditOpt2");
    mnuGrid = uiMenuEntry(*mnuEditOpt, "mnuGrid");
    mnuGrid->setCheckable(true);
    mnuGrid->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    mnuDesHelp = MenuBar.addMenu(QString());
    mnuDesHelp->setObjectName(QStringLiteral("mnuDesHelp"));
    mnuDesHelp2 = uiMenuEntry(*mnuDesHelp, "mnuDesHelp2");
    mnuDesHelp2->setShortcut(QKeySequence(Qt::Key_F1));

    connect(mnuDBMode, &QAction::triggered, this, [this] { exitClick(); });
    connect(mnuEditOpt2, &QAction::triggered, this, [this] { optionsClick(); });
    connect(mnuDesHelp2, &QAction::triggered, this, [this] { helpClick(); });
    // The edit commands follow the selection and the clipboard; the Forms
    // menu runs the form commands of bar 3 (a new form comes from the
    // new-form wizard).
    for (int i = 0; i < 4; ++i) mnuFrEdit2->Item(i).setEnabled(false);
    // The edit commands wait for the designer timer (destimer.cpp).
    static const char* const kFormKeys[] = {"fnew", "fclone", "fdel"};
    connect(mnuForm2.get(), &MenuArray::Click, this, [](int i) {
        if (i >= 0 && i < 3) edToolbarClick(3, kFormKeys[i]);
    });
    mnuForms->setToolTipsVisible(true);
    connect(mnuGrid, &QAction::triggered, this, [] { edMenuGrid(); });
    mnuEditOpt->setToolTipsVisible(true);
}

void DesignerForm::buildToolbars() {
    int top = 60;
    for (int bar = 0; bar < kEditorBars; ++bar) {
        Label& caption = EditorLab[bar];
        caption.Move(kBarsLeft, top, kDesToolbarsWidth - kBarsLeft, kBarCaptionHeight);
        caption.show();
        Toolbar& tb = EditorBar[bar];
        tb.setObjectName(QStringLiteral("EditorBar%1").arg(bar));
        tb.SetImageList(&edEditorImages());
        tb.Move(kBarsLeft, top + kBarCaptionHeight, kDesToolbarsWidth - kBarsLeft, kBarHeight);
        top += kBarCaptionHeight + kBarHeight + kBarGap;
    }
    for (const EditorButton& b : edToolbarTable()) {
        Toolbar& tb = EditorBar[b.bar];
        if (b.style == EditorButton::Separator) {
            if (*b.key) tb.AddButton(b.key, "", "", Toolbar::tbrSeparator);
            else tb.AddSeparator();
            continue;
        }
        tb.AddButton(b.key, b.imageKey, "", b.style == EditorButton::Check ? Toolbar::tbrCheck : Toolbar::tbrDefault);
    }
    // Bars 0 to 6 show; bar 3 is made visible by the load.
    for (int bar = 0; bar < kEditorBars; ++bar)
        if (bar != 3) EditorBar[bar].show();
    // One handler serves every bar.
    for (int bar = 0; bar < kEditorBars; ++bar)
        connect(&EditorBar[bar], &Toolbar::ButtonClick, this,
                [bar](const std::string& key) { edToolbarClick(bar, key); });
    // The edit commands follow the selection and the clipboard: nothing
    // is selected or copied yet.
    for (const char* key : {"cut", "copy", "paste", "del"}) EditorBar[4].SetButtonEnabled(key, false);
}

void DesignerForm::buildPanel() {
    ElPropPic.Move(kDesPanelLeft, 0, kDesPanelWidth, kDesPanelHeight);
    ElPropPic.SetScaleMode(PicBox::Scale::Pixels);
    ElPropPic.SetBorderStyle(0);
    ElPropPic.show();
    const int listHeight = kDesPanelHeight - kHeaderHeight - 60;
    ElPropList.Move(kPageListLeft, kHeaderHeight, kPageListWidth, listHeight);
    ElPropList.SetView(ListViewCtl::lvwList);
    ElPropList.SetIcons(&edEditorImages());
    ElPropList.SetSmallIcons(&edEditorImages());
    ElPropList.show();
    // The multi-selection: its list in the page list's place, the frame
    // with the alignment buttons in the page area.
    MultiElFrame.Move(kPageAreaLeft, kHeaderHeight, kDesPanelWidth - kPageAreaLeft - 60, listHeight);
    MultiElFrame.SetBorderStyle(0);
    MultiElFrame.hide();
    edBuildAlignButtons(*this);
    msList.Move(kPageListLeft, kHeaderHeight, kPageListWidth, listHeight);
    msList.SetMultiSelect(1);
    msList.hide();
    connect(&msList, &QListWidget::itemSelectionChanged, this, [] { edMsListClick(); });
    NameLab.Move(kPageAreaLeft, kNameRowTop + 30, kNameLabWidth, kRowHeight);
    NameLab.SetBorderStyle(0);
    NameTxt.Move(kPageAreaLeft + kNameLabWidth, kNameRowTop, kNameTxtWidth, kRowHeight);
    NameLab.hide();
    NameTxt.hide();
    for (int i = 0; i < 3; ++i) {
        Label& link = ScFrameHelp[i];
        link.setCursor(Qt::PointingHandCursor);
        connect(&link, &Label::Click, this, [this, i] { scFrameHelpClick(i); });
    }
    LayoutPic.SetBorderStyle(0);
    LayoutPic.hide();
}

void DesignerForm::formLoad() {
    // 2.
    desPendingEdit = -1;
    MultiElFrame.raise();
    // 10. (The strip takes the canvas area's width on every resize.)
    suApplyFont(ProgramOptions.font5, FormsSwitch);
    formHooks().attachFormsSwitch(*this);
    // 12.
    FormsList.SetImageList(uiMenuImages());
    SetFormsList();
    SetLanguageTexts();
    // 15.
    FormIllustration = QImage(suProgramFolder() + QStringLiteral("icons/formdemo.gif"));
    // 17. A shaded bar beside the tool bars; the layout picture.
    {
        EditorBorderPic.SetScaleMode(PicBox::Scale::Pixels);
        const int w = uiTwipsToPx(EditorBorderPic.Width());
        const int h = uiTwipsToPx(EditorBorderPic.Height());
        for (int x = 0; x < w; ++x) {
            const int c = 150 + 90 * x / std::max(1, w - 1);
            EditorBorderPic.Line(x, 0, x, h + 1, uiRGB(c, c, c));
        }
    }
    const QImage layoutPicture(suProgramFolder() + QStringLiteral("icons/el_layout.gif"));
    if (!layoutPicture.isNull()) LayoutPic.SetPicture(layoutPicture);
    // 21.
    EditorBar[3].show();
}

void DesignerForm::SetLanguageTexts() {
    // The page list: emptied, nine entries, the first selected.
    ElPropList.ClearItems();
    for (const PageEntry& e : kPageEntries) ElPropList.AddItem(0, e.key, txtGet(e.text, e.line), "prop", "prop");
    ElPropList.SetSelectedItem(ElPropList.ItemAt(1));
    // The tool bars' captions and tooltips (the edit bar's by position,
    // the others by key).
    for (int bar = 0; bar < kEditorBars; ++bar) {
        const TextRef t = edToolbarCaption(bar);
        EditorLab[bar].SetCaption(txtGet(t.text, t.line));
    }
    for (const EditorButton& b : edToolbarTable()) {
        if (b.style == EditorButton::Separator) continue;
        // The edit commands are disabled only while there is nothing to act on.
        EditorBar[b.bar].SetToolTip(b.key, txtGet(b.text, b.line));
    }
    // The edit bar's Delete says that nothing takes a delete back.
    EditorBar[4].SetToolTip("del", txtGet(1607, 4));
    // Name row, note, multi-selection bar, help links.
    NameLab.Cls();
    NameLab.SetCurrentX(0);
    NameLab.SetCurrentY(30);
    NameLab.Print(txtGet(155, 0));
    FormRTLab.SetCaption(txtGet(156, 0));
    FormRTLab.SetVisible(true);
    suEnsureMenuIcon("arsel");
    const ImageList* menuImages = uiMenuImages();
    const bool icon = menuImages && menuImages->IndexOf("arsel") > 0;
    SetSeparator(MultiElFrame, txtGet(1605, 0), false, !icon, false, "arsel", -1);
    for (int i = 0; i < 3; ++i) ScFrameHelp[i].SetCaption(txtGet(136, static_cast<int16_t>(i)));
    // Menus.
    mnuEditFile->setTitle(codecToQString(txtGet(20, 0)));
    mnuDBMode->setText(codecToQString(txtGet(23, 1)));
    mnuFrEdit->setTitle(codecToQString(txtGet(1620, 0)));
    for (int i = 0; i < 4; ++i) mnuFrEdit2->SetCaption(i, txtGet(1607, static_cast<int16_t>(i)));
    // Delete says where a user looks that nothing takes it back.
    mnuFrEdit2->Item(3).setToolTip(codecToQString(txtGet(1607, 4)));
    mnuFrEdit2->Item(3).setStatusTip(codecToQString(txtGet(1607, 4)));
    mnuFrEdit->setToolTipsVisible(true);
    mnuForms->setTitle(codecToQString(txtGet(73, 0)));
    for (int i = 0; i < 3; ++i) mnuForm2->SetCaption(i, txtGet(75, static_cast<int16_t>(i + 1)));
    mnuEditOpt->setTitle(codecToQString(txtGet(50, 0)));
    mnuEditOpt2->setText(codecToQString(txtGet(23, 0) + "..."));
    mnuGrid->setText(codecToQString(txtGet(40, 1)));
    mnuDesHelp->setTitle(codecToQString(txtGet(55, 0)));
    mnuDesHelp2->setText(codecToQString(txtGet(55, 0)));
    setWindowTitle(codecToQString(txtGet(15, 0)));
    setPanelTexts();
}

void DesignerForm::FormResize() {
    const int tpp = TwipsPerPixel;
    const int w = uiPxToTwips(Client.width()), h = uiPxToTwips(Client.height());
    // 1., 2.
    FormRTLab.SetTop(h - FormRTLab.Height());
    FormsList.SetHeight(std::abs(h - FormsList.Top() - FormRTLab.Height() - 2 * tpp));
    // 3.
    BackPic.SetWidth(std::clamp(w - BackPic.Left() - 2 * tpp, kDesAreaMin, kDesAreaMax));
    BackPic.SetHeight(std::clamp(h - BackPic.Top() - 2 * tpp, kDesAreaMin, kDesAreaMax));
    FormsSwitch.SetWidth(BackPic.Width());
    // 4.
    frLayoutArea(*this, -1);
    RecordRec none;
    drawFormsSwitch(none);
}

void DesignerForm::SetCaption(const std::string& caption) { setWindowTitle(codecToQString(caption)); }
