// The main window: what start-up touches.
#include "mainwin/mainform.h"
#include "mainwin/chartrange.h"
#include "mainwin/consoledumps.h"
#include "mainwin/menus_print.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>

#include "core/codec.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/options.h"
#include "dialogs/product.h"
#include "forms/formglobals.h"
#include "mainwin/attmenus.h"
#include "mainwin/menurights.h"
#include "mainwin/recmenu.h"
#include "mainwin/statusline.h"
#include "mainwin/elforward.h"
#include "mainwin/gridfocus.h"
#include "forms/elpopup.h"
#include "forms/elmenus.h"
#include "forms/layout.h"
#include "mainwin/tabstrip.h"
#include "mainwin/helptopic.h"
#include "forms/formhooks.h"
#include "persist/folders.h"
#include "persist/access.h"
#include "sheets/mainsurface.h"
#include "sheets/sheethooks.h"
#include "forms/rtfbar.h"
#include "mainwin/linkstrip.h"
#include "mainwin/toolbarmouse.h"
#include "mainwin/rtfmain.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "ui/builtinicons.h"
#include "ui/geometry.h"
#include "views/foldercmds.h"
#include "mainwin/notifypanel.h"
#include "mainwin/debugconsole.h"
#include "mainwin/sysacts.h"
#include "mainwin/deferred.h"
#include "mainwin/formarea.h"
#include "mainwin/htmlcmds.h"
#include "mainwin/mainloop.h"
#include "mainwin/menus_file.h"
#include "mainwin/unbuilt.h"
#include "mainwin/menus_options.h"
#include "mainwin/persecond.h"
#include "mainwin/statusnav.h"
#include "views/mymenu.h"
#include "views/notify.h"
#include "views/foldermenu.h"
#include "mainwin/scanning.h"
#include "mainwin/stripevents.h"

namespace {

// The one main window. It is null until the first mwMainForm() and again after mwUnloadMainForm(),
// and mwMainFormLoaded() reports just that.
std::unique_ptr<MainForm> gMain;
// Set by the default quit hook. Neither mainWinHooksReset() nor unloading the window clears it, so
// once true it stays true for the rest of the run.
bool gQuitRequested = false;

// Gives the hooks that have nothing to do yet an empty function instead of none, so that callers
// can call them without testing first.
MainWinHooks makeDefaults() {
    MainWinHooks h;
    h.saveOptions = [] {};
    // QCoreApplication::quit() has no effect while no event loop is running, so a quit asked for
    // during start-up would be lost. The flag keeps the request for code that asks
    // mwQuitRequested(). A hook put in place of this one does not set the flag by itself.
    h.quit = [] {
        gQuitRequested = true;
        QCoreApplication::quit();
    };
    h.netDone = [] {};
    h.saveSpellDictionary = [] {};
    return h;
}

}  // namespace

// Returns the shared object itself, so an assignment through the reference replaces a hook for all
// callers. As a local static it is built at the first call and does not depend on the order in
// which globals are initialised.
MainWinHooks& mainWinHooks() {
    static MainWinHooks hooks = makeDefaults();
    return hooks;
}

void mainWinHooksReset() { mainWinHooks() = makeDefaults(); }


namespace {

// A new menu owned by the window (placed by its caller).
QMenu* newMenu(QWidget* owner, const char* name) {
    // The parent deletes the menu with the window. Being a child does not make it appear anywhere:
    // it shows only once it is hung on an item, added to a menu or popped up.
    auto* m = new QMenu(owner);
    m->setObjectName(QString::fromLatin1(name));
    return m;
}
// A top-level menu of the menu bar.
QMenu* barMenu(QMainWindow* w, const char* name) {
    // addMenu appends, so the titles stand in the bar in the order these calls run. That is the
    // order in which the members are declared in the class, whatever the order of the
    // constructor's list. The title is the bare object name at first.
    QMenu* m = w->menuBar()->addMenu(QString::fromLatin1(name));
    m->setObjectName(QString::fromLatin1(name));
    return m;
}
// Hangs a submenu on an item of an array.
void attach(MenuArray& array, int index, QMenu* sub) { array.Item(index).setMenu(sub); }
// A submenu inside a menu.
QMenu* subMenu(QMenu& parent, QMenu* sub) {
    // Adding a menu to another does not change its owner. The submenu is returned so that the
    // caller can go on with it, as the folder menu does to hide its entry and the view menu to set
    // a title.
    parent.addMenu(sub);
    return sub;
}

}  // namespace

// The base is complete before the members, which is why the initialisers may already use
// menuBar(). Members are built in declaration order: an array needs its menu's pointer first, and
// a control its parent control. The same order protects destruction, which runs backwards: a
// parent destroyed before a child that is also a member would delete that child itself. The
// picture, combo and element popup menus belong to elementMenus(); the window only refers to them.
MainForm::MainForm()
    : QMainWindow(nullptr),
      HostForm(*this, HostKind::Main),
      mnuFile(barMenu(this, "mnuFile")),
      mnuFile2(*mnuFile),
      mnuImEx(*mnuFile),
      mnuIm2Menu(newMenu(this, "mnuIm2")),
      mnuIm2(*mnuIm2Menu),
      mnuEx2Menu(newMenu(this, "mnuEx2")),
      mnuEx2(*mnuEx2Menu),
      mnuDBOpt(*mnuFile),
      mnuRecent(*mnuFile),
      mnuQuit(*mnuFile),
      mnuMyMenu(barMenu(this, "mnuMyMenu")),
      mnuMyMenu2(*mnuMyMenu),
      mnuMod(barMenu(this, "mnuMod")),
      mnuDesigner(*mnuMod),
      mnuDesigner2Menu(newMenu(this, "mnuDesigner2")),
      mnuDesigner2(*mnuDesigner2Menu),
      mnuDesigner3Menu(newMenu(this, "mnuDesigner3")),
      mnuDesigner3(*mnuDesigner3Menu),
      mnuAdd(barMenu(this, "mnuAdd")),
      mnuAddFolder(*mnuAdd),
      mnuSpecFolderMenu(newMenu(this, "mnuSpecFolder")),
      mnuSpecFolder(*mnuSpecFolderMenu),
      mnuAddRec2(*mnuAdd),
      mnuRecord(barMenu(this, "mnuRecord")),
      mnuRecUserOp(*mnuRecord),
      mnuMainField(newMenu(this, "mnuMainField")),
      mnuMainField2(*mnuMainField),
      mnuAtts(newMenu(this, "mnuAtts")),
      mnuAtt2(*mnuAtts),
      mnuRecLinks(newMenu(this, "mnuRecLinks")),
      mnuRecLinks2(*mnuRecLinks),
      mnuRecOp(*mnuRecord),
      mnuFolder(barMenu(this, "mnuFolder")),
      mnuFolderAdd(newMenu(this, "mnuFolderAdd")),
      mnuFolderAdd2(*mnuFolderAdd),
      mnuListView1(newMenu(this, "mnuListView1")),
      mnuLV_TS(*mnuListView1),
      mnuTS_Conf(*mnuListView1),
      mnuFolderLayout(newMenu(this, "mnuFolderLayout")),
      mnuFolderLayout2(*mnuFolderLayout),
      mnuSubRoot(*mnuFolder),
      mnuSubRootSortMenu(newMenu(this, "mnuSubRootSort")),
      mnuSubRootSort(*mnuSubRootSortMenu),
      mnuRootAct(*mnuFolder),
      mnuREp(barMenu(this, "mnuREp")),
      mnuRep2(*mnuREp),
      mnuRepM(*mnuREp),
      mnPic(&elementMenus().mnPic),
      mnuPicChange(elementMenus().mnuPicChange),
      mnuPicClip(elementMenus().mnuPicClip),
      mnuPicScan(elementMenus().mnuPicScan),
      mnuLine82074(elementMenus().mnuLine82074),
      mnuPicJPG(elementMenus().mnuPicJPG),
      mnuPicEdit(elementMenus().mnuPicEdit),
      mnuPicClipTo(elementMenus().mnuPicClipTo),
      mnuLine244(elementMenus().mnuLine244),
      mnuPicFullsize(elementMenus().mnuPicFullsize),
      mnuPicDelete(elementMenus().mnuPicDelete),
      mnuElPopup(&elementMenus().mnuElPopup),
      mnuComboN(elementMenus().mnuComboN),
      mnuCombo(elementMenus().mnuCombo),
      mnuMrMove(&elementMenus().mnuMrMove),
      mnuMrMove2(elementMenus().mnuMrMove2),
      mnuButt(elementMenus().mnuButt),
      mnuView(barMenu(this, "mnuView")),
      mnuView2(*mnuView),
      mnuLang(newMenu(this, "mnuLang")),
      mnuLang2(*mnuLang),
      mnuCharSet(newMenu(this, "mnuCharSet")),
      mnuCharSet2(*mnuCharSet),
      mnuViewAdv(*mnuView),
      mnuHelp(barMenu(this, "mnuHelp")),
      mnuHelp2(*mnuHelp),
      ubDropDown(newMenu(this, "ubDropDown")),
      ubMenuItem(*ubDropDown),
      MainList(this),
      ubPic(this),
      ubBackPic(this),
      BuffPic(this),
      RecLinkPic(this),
      MainStatus(this),
      StatusLab(&MainStatus),
      PleaseWaitPic(this),
      PleaseWaitText(&PleaseWaitPic),
      PleaseWaitBar(new QProgressBar(&PleaseWaitPic)),
      RootChartPic(this),
      RootChartLab(&RootChartPic),
      RootChartButt(&RootChartPic),
      RootChartCombo(&RootChartPic),
      ccErrPic(this),
      ccErrButt(&ccErrPic),
      RefreshRepButt(this),
      animTimer(this),
      MainClient(new QWidget(this)),
      MainGrid(MainClient),
      ReportList(MainClient),
      MReportList(MainClient),
      scanPic(MainClient),
      TreeWB(MainClient),
      ReportPic(MainClient),
      MReportPic(MainClient),
      RepTotalsText(MainClient),
      DragPic(MainClient),
      RootInfPic(MainClient),
      RecNLab(&RootInfPic),
      RootsPic(MainClient),
      RootWB(&RootsPic),
      xCal(&RootsPic),
      NotifyPic(MainClient),
      UpLogo(MainClient),
      BackLinePic1(&BackPic),
      RecordBarPic(&BackPic),
      RecInfoLab(&RecordBarPic),
      RecRefreshLab(&RecordBarPic),
      burstTimer(this) {
    setObjectName(QStringLiteral("MainForm"));
    // The surface is the window's alone: whatever stood in it goes.
    mainSurfaceReset();

    // File menu.
    uiMenuItems(mnuFile2, 0, 7, {5});
    mnuNewDbWizard = uiMenuEntry(*mnuFile, "mnuNewDbWizard");
    // insertAction moves the entry in front of item 1, so the menu shows item 0, the wizard, item
    // 1. It stays outside the array, whose indexes do not shift.
    mnuFile->insertAction(&mnuFile2.Item(1), mnuNewDbWizard);
    uiMenuItems(mnuImEx, 0, 1);
    attach(mnuImEx, 0, mnuIm2Menu);
    attach(mnuImEx, 1, mnuEx2Menu);
    uiMenuItems(mnuIm2, 0, 6, {2});
    // Index 7, the version-1 import, is shown after item 1.
    mnuIm2Menu->removeAction(&mnuIm2.Item(7));
    // The shown order is now 0, 1, 7, 2, 3, 4, 5, 6. Only the position changes: the item keeps
    // index 7 in the array, so code that picks items by index must not go by what the user sees.
    mnuIm2Menu->insertAction(&mnuIm2.Item(2), &mnuIm2.Item(7));
    uiMenuItems(mnuEx2, 0, 6, {1});
    mnuPrint = uiMenuEntry(*mnuFile, "mnuPrint");
    mnuUpdate = uiMenuEntry(*mnuFile, "mnuUpdate");
    mnuLine3 = uiMenuSeparator(*mnuFile, "mnuLine3");
    uiMenuItems(mnuDBOpt, 0, 2);
    mnuLine1 = uiMenuSeparator(*mnuFile, "mnuLine1");
    // A hidden action keeps its place in the menu, so these four slots between the two lines can
    // be shown later without being inserted again.
    for (int i = 0; i < 4; ++i) mnuRecent.Item(i).setVisible(false);
    mnuLine2 = uiMenuSeparator(*mnuFile, "mnuLine2");
    uiMenuItems(mnuQuit, 0, 3, {2});
    mnuQuit.Item(0).setVisible(false);
    mnuQuit.Item(1).setVisible(false);
    // One connection serves the whole array, as Click brings the index of the item chosen.
    connect(&mnuQuit, &MenuArray::Click, this, [this](int index) { mwQuitMenuClick(*this, index); });

    // The title in the menu bar belongs to the menu's action; hiding the QMenu itself would leave
    // the title standing.
    mnuMyMenu->menuAction()->setVisible(false);
    mnuMyMenu2.Item(0);

    // Modify menu.
    uiMenuItems(mnuDesigner, 0, 11, {3, 8});
    // The submenus are hung by index, so these two numbers must change along with the items if the
    // array is ever rearranged.
    attach(mnuDesigner, 5, mnuDesigner2Menu);
    attach(mnuDesigner, 6, mnuDesigner3Menu);
    uiMenuItems(mnuDesigner2, 0, 4);
    uiMenuItems(mnuDesigner3, 0, 4);

    // Add menu.
    uiMenuItems(mnuAddFolder, 0, 2);
    attach(mnuAddFolder, 1, mnuSpecFolderMenu);
    uiMenuItems(mnuSpecFolder, 0, 3);
    mnuLine4273 = uiMenuSeparator(*mnuAdd, "mnuLine4273");
    mnuAddRec2.Item(0);

    // Record menu.
    mnuRecSave = uiMenuEntry(*mnuRecord, "mnuRecSave");
    mnuLineSave = uiMenuSeparator(*mnuRecord, "mnuLineSave");
    mnuRecUserOp.Item(0);
    subMenu(*mnuRecord, mnuMainField);
    mnuMainField2.Item(0);
    mnuLine0285 = uiMenuSeparator(*mnuRecord, "mnuLine0285");
    mnuAddFiles = uiMenuEntry(*mnuRecord, "mnuAddFiles");
    // The same menu object serves twice: as a submenu here and as the popup of the links strip,
    // which opens mnuAtts or mnuRecLinks under the pressed button. A change to its items shows in
    // both places.
    subMenu(*mnuRecord, mnuAtts);
    mnuAttMan = uiMenuEntry(*mnuAtts, "mnuAttMan");
    mnuLine34555 = uiMenuSeparator(*mnuAtts, "mnuLine34555");
    mnuAtt2.Item(0);
    mnuLine54123 = uiMenuSeparator(*mnuRecord, "mnuLine54123");
    mnuAddLink = uiMenuEntry(*mnuRecord, "mnuAddLink");
    subMenu(*mnuRecord, mnuRecLinks);
    mnuRecLinks2.Item(0);
    mnuLine345 = uiMenuSeparator(*mnuRecLinks, "mnuLine345");
    mnuRecLinkDel = uiMenuEntry(*mnuRecLinks, "mnuRecLinkDel");
    mnuLine6302 = uiMenuSeparator(*mnuRecord, "mnuLine6302");
    uiMenuItems(mnuRecOp, 0, 7, {3});

    // Folder menu.
    subMenu(*mnuFolder, mnuFolderAdd)->menuAction()->setVisible(false);
    uiMenuItems(mnuFolderAdd2, 0, 1);
    mnuFolderAddLine = uiMenuSeparator(*mnuFolder, "mnuFolderAddLine");
    // Hidden together with the mnuFolderAdd entry above it; code that shows one should show the
    // other.
    mnuFolderAddLine->setVisible(false);
    subMenu(*mnuFolder, mnuListView1);
    mnuLV_TS.Item(0);
    uiMenuItems(mnuTS_Conf, 0, 4, {0, 2});
    subMenu(*mnuFolder, mnuFolderLayout);
    uiMenuItems(mnuFolderLayout2, 0, 5, {3});
    mnuSort = uiMenuEntry(*mnuFolder, "mnuSort");
    mnuFind = uiMenuEntry(*mnuFolder, "mnuFind");
    uiMenuItems(mnuSubRoot, 0, 1, {0});
    attach(mnuSubRoot, 1, mnuSubRootSortMenu);
    uiMenuItems(mnuSubRootSort, 0, 1);
    uiMenuItems(mnuRootAct, 0, 8, {0, 5});

    // Reports menu.
    mnuRep2.Item(0);
    uiMenuItems(mnuRepM, 0, 4, {0, 3});

    // View menu.
    uiMenuItems(mnuView2, 0, 6, {5});
    mnuView2.Item(1).setVisible(false);
    mnuView2.Item(6).setVisible(false);
    // The language menu keeps one caption in every language, so that a user
    // can find it whatever language the texts are in.
    subMenu(*mnuView, mnuLang)->setTitle(QStringLiteral("Language"));
    subMenu(*mnuView, mnuCharSet);
    // Qt ignores setChecked() on an action that is not checkable, so this must come before any
    // tick is set.
    mnuCharSet2.Item(0).setCheckable(true);
    uiMenuItems(mnuViewAdv, 0, 1, {0});

    // Help menu.
    uiMenuItems(mnuHelp2, 0, 6, {3, 6});
    // The indexes have a gap: 0 to 6 and then 8 are made here, but not 7. A loop over this array
    // must not take them as consecutive.
    mnuHelp2.Item(8);
    mnuHelp2.Item(2).setVisible(false);

    ubDropDown->menuAction()->setVisible(false);
    ubMenuItem.Item(0);

    // Controls.
    MainList.setObjectName(QStringLiteral("MainList"));
    for (int i = 0; i < 3; ++i) {
        // Naming an element is what makes it, so these statements are needed although their values
        // are dropped. Pointers to element 0 of both arrays are put into the main surface further
        // down.
        ubBackPic[i];
        ubPic[i];
    }
    BuffPic.setObjectName(QStringLiteral("BuffPic"));
    BuffPic.Move(0, 0, 300, 300);
    BuffPic.hide();
    RecLinkPic.hide();
    MainStatus.setObjectName(QStringLiteral("MainStatus"));
    MainStatus.Move(0, 0, 6000, 300);
    for (int i = 0; i < 3; ++i) StatusLab[i].setObjectName(QStringLiteral("StatusLab%1").arg(i));
    PleaseWaitPic.setObjectName(QStringLiteral("PleaseWaitPic"));
    PleaseWaitPic.Move(0, 0, 6000, 300);
    PleaseWaitPic.hide();
    PleaseWaitBar->setObjectName(QStringLiteral("PleaseWaitBar"));
    PleaseWaitText.setObjectName(QStringLiteral("PleaseWaitText"));
    {
        // The bar at the panel's left, the text after it on one line across
        // the rest of the panel: both follow the panel as the window sizes
        // it, so that the text ("... 14% done. Please wait...") shows whole.
        auto* row = new QHBoxLayout(&PleaseWaitPic);
        // Keeps the layout from imposing a minimum size on the panel, whose size the window sets.
        row->setSizeConstraint(QLayout::SetNoConstraint);
        row->setContentsMargins(2, 1, 2, 1);
        row->setSpacing(8);
        // The bar keeps this width and the text, with the only stretch factor, takes the rest. In
        // a panel 600 pixels wide that is 600 - 4 (margins) - 160 - 8 (spacing) = 428 pixels.
        PleaseWaitBar->setFixedWidth(160);
        PleaseWaitBar->setMinimumHeight(0);
        PleaseWaitText.setWordWrap(false);
        PleaseWaitText.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        PleaseWaitText.setMinimumSize(0, 0);
        // With Ignored the label's own height does not count, so a large font cannot ask for more
        // than the panel's height.
        PleaseWaitText.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        PleaseWaitBar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
        row->addWidget(PleaseWaitBar);
        row->addWidget(&PleaseWaitText, 1);
    }
    RootChartPic.hide();
    for (int i = 0; i < 3; ++i) RootChartLab[i];
    RootChartButt[0];
    RootChartCombo[0];
    RootChartText[0];
    RootChartText[1];
    ccErrPic.hide();
    ccErrButt[0];
    ccErrButt[1];
    RefreshRepButt[0];
    MainClient->setObjectName(QStringLiteral("MainClient"));
    // The main window owns the central widget and fits it between the bars. MainClient is deleted
    // by the base class's destructor, after the member controls placed in it have already gone and
    // taken themselves off its list of children.
    setCentralWidget(MainClient);
    // The icons of the menus, trees, lists and strips and the status line's
    // hint are painted on the icons' key colour, which they leave out.
    MenuIm.SetMaskColor(uiIconKeyColour);
    StatusIm.SetMaskColor(uiIconKeyColour);
    uiAddBuiltInIcons(MenuIm);
    uiSetMenuImages(&MenuIm);
    // Hands out a pointer into this window, so it is good only while the window lives. The
    // destructor puts back a function returning null, which the users in the links strip test for
    // before they draw or measure an icon.
    sheetHooks().columnHeaderImages = [this]() -> const ImageList* { return &ColumnHeaderIm; };
    frSetMainHost(this);
    loginHooks().applyMenuRights = [] { mwApplyLoginMenuRights(); };
    // Filled only after mainSurfaceReset() at the top of the constructor; a reset later on would
    // wipe these pointers and those the attach routines add.
    MainSurface& s = mainSurface();
    s.MainStatus = &MainStatus;
    s.ubPic0 = &ubPic[0];
    // A right click on a main grid heading: the element's sort menu.
    s.elementSortMenu = [this](int32_t elementId) { elPopupMenu(elementId, *this, RecordNow, "sort", false, ""); };
    // The destructor takes this service back only if it is still the one in use.
    setProgressService(&mwPleaseWait());
    formHooks().statusTick = [] { mwStatusTick(); };
    formHooks().drawFormsSwitch = [](HostForm& host, const RecordRec& record, bool) {
        mwDrawFormsSwitch(host, record);
    };
    formHooks().pageTabVisible = [](HostForm& host, int16_t page) { return mwPageTabVisible(host, page); };
    // The hook lets the form runtime attach any host form's switch; this window's own is attached
    // directly below.
    formHooks().attachFormsSwitch = [](HostForm& host) { mwAttachFormsSwitch(host); };
    formHooks().formsSwitchMouse = [](HostForm& host, RecordRec& record, int x, int y, bool click) {
        mwFormsSwitchMouse(host, record, x, y, click);
    };
    mwAttachFormsSwitch(*this);
    mwAttachElementEvents(*this);
    // The form follows the scroll bar's thumb while it is dragged.
    VScroll1.setTracking(true);
    connect(&VScroll1, &ScrollBar::Change, this, [] { frLayoutMain(); });
    s.mnuMainField2 = &mnuMainField2;
    // Sets the linksStripMouse hook, which the destructor does not take back. The function behind
    // it returns at once while mwMainFormLoaded() is false, so it does not build a new window.
    mwAttachLinksStrip(*this);
    mwAttachRecordMenus(*this);
    mwAttachRecordSave(*this);
    mwAttachRichTextBar(*this);
    s.mnuRecOp = &mnuRecOp;
    mwAttachPanes(*this);
    mwAttachNotifyPanel(*this);
    mwAttachGridFocus(*this);
    mwAttachToolbars(*this);
    mwAttachDebugConsole(*this);
    mwAttachPrintMenus(*this);
    mwAttachHelpTopics(*this);
    mwAttachChartRange(*this);
    mwAttachConsoleDumps(*this);
    mwAttachTimersTimer(*this);
    // Scanning, and the folder strip, record strip and Reports button events.
    mwAttachScanning(*this);
    mwAttachStripEvents(*this);
    // The main loop: the load's steps, the timers and the handlers of the
    // form area, the HTML panes, the record bar and the error sign.
    mwLoadMainLoop(*this);
    connect(&netProcessBufferTimer, &TimerCtl::Timer, this, &MainForm::netProcessBufferTimer_Timer);
    connect(&bbTimer, &TimerCtl::Timer, this, &MainForm::bbTimer_Timer);
    connect(&PopupClickTimer, &TimerCtl::Timer, this, &MainForm::PopupClickTimer_Timer);
    connect(&animTimer, &TimerCtl::Timer, this, &MainForm::animTimer_Timer);
    connect(&RootHTMLTimer, &TimerCtl::Timer, this, &MainForm::RootHTMLTimer_Timer);
    connect(&SecTimer, &TimerCtl::Timer, this, &MainForm::SecTimer_Timer);
    connect(&RecRefreshLab, &Label::Click, this, &MainForm::RecRefreshLab_Click);
    // The click does not tell which button it came from, so each connection keeps its own copy of
    // i, 0 or 1. Capturing i by reference would leave the lambdas with a variable that is gone
    // when the loop ends.
    for (int i = 0; i <= 1; ++i)
        connect(&ccErrButt[i], &CommandButton::Click, this, [this, i] { ccErrButt_Click(i); });
    for (PicBox* p : {&BackPic, &MainPic, &RecordBarPic})
        connect(p, &PicBox::Click, this, &MainForm::FormArea_Click);
    mwAttachHtmlPanes(*this);
    mwAttachFormArea(*this);
    mainSurface().UpdateStatusLabs = [] { mwUpdateStatusLabs(); };
    attachMainEvents();
    mwAttachMenuHandlers(*this);
    mwAttachOptionsMenus(*this);
    // Last: the items whose windows are not there yet stay disabled whatever
    // the menus' own preparation enabled.
    mwAttachUnbuiltItems(*this);
}

// Takes back the pointers and functions that reach into this window. It runs before the members
// are destroyed, so what it compares with still exists. A shared pointer is cleared only if it
// still points here, so that one set by another owner in the meantime survives.
MainForm::~MainForm() {
    if (uiMenuImages() == &MenuIm) uiSetMenuImages(nullptr);
    sheetHooks().columnHeaderImages = []() -> const ImageList* { return nullptr; };
    if (frMainHost() == this) frSetMainHost(nullptr);
    loginHooks().applyMenuRights = [] {};
    if (HostNow == this) HostNow = nullptr;
    mwDetachGridFocus();
    mwDetachPanes(*this);
    if (progressService() == &mwPleaseWait()) setProgressService(nullptr);
    formHooks().statusTick = [] {};
    formHooks().drawFormsSwitch = [](HostForm&, const RecordRec&, bool) {};
    // The neutral answer is true: without the window no page tab is held back, whereas the other
    // two form hooks simply do nothing.
    formHooks().pageTabVisible = [](HostForm&, int16_t) { return true; };
}

// frForwardEventOf decides whether the event is passed on and fills e and args for it. On false
// both are dropped and nothing happens.
void MainForm::ElementEventRouted(const ElementEvent& event) {
    ElForwardEvent e;
    ElementCall args;
    if (frForwardEventOf(*this, event, e, args)) mwForwardElementEvent(*this, event.kind, event.controlIndex, e, args);
}

void MainForm::closeEvent(QCloseEvent* event) {
    // Closing the window ends the run through CloseSoftware; a refused close
    // of the database keeps the window open.
    if (!closing_) {
        // Refused before CloseSoftware() runs, because a close event reaches the handler already
        // accepted and the window would otherwise close whatever the outcome. This handler only
        // reads closing_: it must be true before the window is closed again, or that close too
        // comes back here.
        event->ignore();
        CloseSoftware();
        return;
    }
    event->accept();
}

MainForm& mwMainForm() {
    // gMain is assigned only after the constructor has returned. Code run from the constructor
    // must therefore use the reference it is given: a call to mwMainForm() there would start
    // building another window, while mwMainFormLoaded() still says false.
    if (!gMain) gMain = std::make_unique<MainForm>();
    return *gMain;
}

// Lets callers ask without creating the window, which mwMainForm() would do. Routines such as
// mwSelectAllRecords() test it first and return.
bool mwMainFormLoaded() { return gMain != nullptr; }

bool mwQuitRequested() { return gQuitRequested; }

// reset() empties gMain before it deletes the window, so mwMainFormLoaded() is already false while
// the destructor runs. It does nothing when there is no window. It has to be called while the
// QApplication still exists, since a widget must not outlive it. A later mwMainForm() builds a
// fresh window.
void mwUnloadMainForm() { gMain.reset(); }
