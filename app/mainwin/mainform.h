// The main window: the one window of the program that shows the folders, the
// record lists and the form area. It is a host of designed forms (HostForm)
// and carries the menu tree, the status bar, the please-wait panel and the
// controls the other main-window modules work on, under the names those
// modules use. Start-up makes it hidden and builds it once
// (mwBuildMainWindow); the rest of the window's behaviour lives in the
// mw* routines beside it.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

#include "actions/actionhooks.h"
#include "dialogs/datepick.h"
#include "forms/hostform.h"
#include "grids/gridview.h"
#include "ui/calendar.h"
#include "ui/controls.h"
#include "ui/htmlview.h"
#include "ui/imagelist.h"
#include "ui/picbox.h"
#include "ui/textboxm.h"
#include "ui/timers.h"
#include "ui/treeview.h"

class QMenu;
class QPlainTextEdit;
class RichTextToolbar;
class QProgressBar;

// What closing the program needs of the start-up above the main window.
struct MainWinHooks {
    // Writes the options file. Default: nothing.
    std::function<void()> saveOptions;
    // Ends the run. Default: marks the run as ended (mwQuitRequested) and
    // quits the event loop.
    std::function<void()> quit;

    // ---- Closing (closing.cpp).
    // Unhooks the network callback window. Default: nothing.
    std::function<void()> netDone;
    // Saves the spell checker's user dictionary. Default: nothing.
    std::function<void()> saveSpellDictionary;
};
MainWinHooks& mainWinHooks();
void mainWinHooksReset();

// The texts of the date and colour pickers live with the pickers.
using InputTexts = PickerTexts;

class MainForm : public QMainWindow, public HostForm, public ActionHost {
    Q_OBJECT
public:
    MainForm();
    ~MainForm() override;

    // ---- Menus, in the order of the menu bar. A menu array's items are
    // made in menu order by the constructor; the load handler and the
    // routines that fill lists add the others.
    QMenu* mnuFile;
    MenuArray mnuFile2;      // 0 new, 1 open, 2 connect, 3 close, 4 share, 5 -, 6 save as
    MenuArray mnuImEx;       // 0 import (mnuIm2), 1 export (mnuEx2)
    QMenu* mnuIm2Menu;
    MenuArray mnuIm2;        // 0 synchronise, 1 outside database, 2 -, 3..6 extra imports
    QMenu* mnuEx2Menu;
    MenuArray mnuEx2;        // 0 outside database, 1 -, 2..6 export templates
    QAction* mnuPrint;
    // File > New database with the wizard (below New database).
    QAction* mnuNewDbWizard = nullptr;
    QAction* mnuUpdate;
    QAction* mnuLine3;
    MenuArray mnuDBOpt;      // 0 users and passwords, 1 security and backup, 2 log
    QAction* mnuLine1;       // separator above the recent files
    MenuArray mnuRecent;     // 0..3: the first four recent files
    QAction* mnuLine2;       // separator below them (shown with mnuRecent(0))
    MenuArray mnuQuit;       // 0 switch user, 1 close, 2 -, 3 quit

    QMenu* mnuMyMenu;        // hidden at design
    MenuArray mnuMyMenu2;

    QMenu* mnuMod;
    MenuArray mnuDesigner;   // 0..11 (5: mnuDesigner2, 6: mnuDesigner3)
    QMenu* mnuDesigner2Menu;
    MenuArray mnuDesigner2;
    QMenu* mnuDesigner3Menu;
    MenuArray mnuDesigner3;

    QMenu* mnuAdd;
    MenuArray mnuAddFolder;  // 0 add a folder, 1 special folders (mnuSpecFolder), 2 the folder wizard
    QMenu* mnuSpecFolderMenu;
    MenuArray mnuSpecFolder;
    QAction* mnuLine4273;
    MenuArray mnuAddRec2;

    QMenu* mnuRecord;        // the record menu (menu bar and popup)
    std::string mnuRecordTag; // "onlyone" or empty
    QAction* mnuRecSave;      // Save the record (Ctrl+S), the menu's first item
    QAction* mnuLineSave;
    MenuArray mnuRecUserOp;
    QMenu* mnuMainField;
    MenuArray mnuMainField2;
    QAction* mnuLine0285;
    QAction* mnuAddFiles;
    QMenu* mnuAtts;
    QAction* mnuAttMan;
    QAction* mnuLine34555;
    MenuArray mnuAtt2;
    QAction* mnuLine54123;
    QAction* mnuAddLink;
    QMenu* mnuRecLinks;
    MenuArray mnuRecLinks2;
    QAction* mnuLine345;
    QAction* mnuRecLinkDel;
    QAction* mnuLine6302;
    MenuArray mnuRecOp;      // 0..7

    QMenu* mnuFolder;
    QMenu* mnuFolderAdd;     // hidden at design
    MenuArray mnuFolderAdd2;
    QAction* mnuFolderAddLine; // hidden at design
    QMenu* mnuListView1;
    MenuArray mnuLV_TS;
    MenuArray mnuTS_Conf;    // 0 -, 1 styles, 2 -, 3 columns, 4 appearance
    QMenu* mnuFolderLayout;
    MenuArray mnuFolderLayout2; // 0..2 variants, 3 -, 4 list only, 5 form only
    QAction* mnuSort;
    QAction* mnuFind;
    MenuArray mnuSubRoot;    // 0 -, 1 sort subfolders (mnuSubRootSort)
    QMenu* mnuSubRootSortMenu;
    MenuArray mnuSubRootSort;
    MenuArray mnuRootAct;    // 0 -, 1 rename .. 8 empty the recycle bin

    QMenu* mnuREp;
    std::string mnuREpTag;   // "no_items" or empty
    MenuArray mnuRep2;
    MenuArray mnuRepM;       // 0 -, 1 result window, 2 print, 3 -, 4 queries

    // The picture-field popup and the element popup are the run's element
    // menus (forms/elmenus.h), shared with every other host window.
    QMenu* mnPic;            // picture-field popup, hidden
    QAction* mnuPicChange;
    QAction* mnuPicClip;
    QAction* mnuPicScan;
    QAction* mnuLine82074;
    QAction* mnuPicJPG;
    QAction* mnuPicEdit;
    QAction* mnuPicClipTo;
    QAction* mnuLine244;
    QAction* mnuPicFullsize;
    QAction* mnuPicDelete;

    QMenu* mnuElPopup;       // element popup, hidden
    MenuArray& mnuComboN;
    MenuArray& mnuCombo;     // 0..11, separator at 6
    QMenu* mnuMrMove;
    MenuArray& mnuMrMove2;
    MenuArray& mnuButt;      // 0..4, separator at 2

    QMenu* mnuView;
    MenuArray mnuView2;      // 0 folders, 1 records (hidden), 2 results, 3 status bar, 4 toolbar, 5 -, 6 swap (hidden)
    QMenu* mnuLang;
    MenuArray mnuLang2;      // one item per language, its code in data()
    QMenu* mnuCharSet;
    MenuArray mnuCharSet2;   // one item per character set, its value in data()
    MenuArray mnuViewAdv;    // 0 -, 1 advanced

    QMenu* mnuHelp;
    MenuArray mnuHelp2;      // 0 help, 1 quick start, 2 about (hidden), 3 -, 4 home, 5 feedback, 6 -, 8 about

    QMenu* ubDropDown;       // hidden at design
    MenuArray ubMenuItem;

    // ---- Controls named by the other main-window modules.
    TreeViewCtl MainList;    // the folder tree
    ControlArray<PicBox> ubPic;     // user toolbars 0..2
    ControlArray<PicBox> ubBackPic; // their backgrounds
    ImageList StatusIm;      // status-line icons ("help")
    PicBox BuffPic;          // hidden; gives the status colour
    PicBox RecLinkPic;
    PicBox MainStatus;       // status bar, 300 twips high
    ControlArray<Label> StatusLab; // items 0..2
    PicBox PleaseWaitPic;
    Label PleaseWaitText;
    QProgressBar* PleaseWaitBar;
    PicBox RootChartPic;
    ControlArray<Label> RootChartLab;
    ControlArray<CommandButton> RootChartButt;
    ControlArray<ComboBox> RootChartCombo;
    PicBox ccErrPic;
    ControlArray<CommandButton> ccErrButt;
    ControlArray<CommandButton> RefreshRepButt;
    InputTexts& mInput = pickerTexts();
    TimerCtl animTimer;      // 50 ms: the status-line ticker
    // The menu image list (uiMenuImages while the window lives): icons by
    // their code.
    ImageList MenuIm;
    // The file-type icons of attachments, by "ext:" and the extension.
    ImageList attImages;
    ImageList ColumnHeaderIm;  // column-heading pictures "attach" and "link"

    // The rich-text tool bar of the form area (rtfmain.h).
    std::unique_ptr<RichTextToolbar> RtfBar;

    // Where the query-results pane begins (twips from the window's top).
    int QueryPaneTop = 0;
    // 0 none, 1 change of form pending, 2 user operation pending.
    int PendingRecordMenuOp = 0;

    // Prepares the record menu for the current record (forOneRec) or the
    // selection and pops it up unless skipPopup.
    void PopUpRecordMenu(bool forOneRec, bool skipPopup);

    // Forwards the events of the element controls (elforward.h).
    void ElementEventRouted(const ElementEvent& event) override;

    // Records the window's state into the options' "winstate" (once 1 is
    // remembered it stays 1) and, only while the window is normal, its
    // width, height, left and top in whole twips (closing.cpp).
    void SetFormSizeToINI();
    // Runs the closing sequence as if the window were closed (closing.cpp).
    void CloseSoftware();

    // ---- The panes the folder views lay out and paint (panes.cpp): the
    // central widget they fill, the record grid and the two results lists,
    // the strips above and beside them, the splitter bars, the folder page
    // with its views, the record bar over the form area. Every one is a
    // child of MainClient (the form area, the tree and the status bar are
    // moved there too), so that the layout's coordinates are the client's.
    QWidget* MainClient;
    Grid MainGrid;
    Grid ReportList;
    Grid MReportList;
    PicBox scanPic;
    HtmlView TreeWB;         // the tree's web view
    PicBox ReportPic;
    PicBox MReportPic;
    Label RepTotalsText;
    ControlArray<PicBox> DragPic;   // splitter bars 0..3
    PicBox RootInfPic;
    Label RecNLab;
    PicBox RootsPic;
    HtmlView RootWB;         // the folder page's web view
    CalendarControl xCal;    // the calendar view
    // The date picker beside the calendar, made on RootsPic when first
    // asked for (the pane layout asks once a calendar folder shows it): its
    // calendar widget reads the desktop's icon theme, which a start need
    // not pay for. Made, it follows xCal and is hidden until the layout
    // shows it.
    DatePicker& xDates();
    bool xDatesMade() const { return !xDates_.isNull(); }
    PicBox NotifyPic;
    PicBox UpLogo;
    PicBox BackLinePic1;
    PicBox RecordBarPic;
    Label RecInfoLab;
    Label RecRefreshLab;
    // 10 ms: ends the grids' bursts of events (grClearBurstFlags).
    TimerCtl burstTimer;
    // One-shot: the next row change of MainGrid is refused.
    bool MainGridRefuseRowChange = false;

    // The chart view's range texts (items 0 start, 1 end) on RootChartPic.
    ControlArray<TextBox> RootChartText{&RootChartPic};
    // ---- The notification panel's text and its labels 0..3 (the link,
    // hide all, hide, show next), on NotifyPic (notifypanel.cpp).
    TextBoxM NotifyText{&NotifyPic};
    ControlArray<Label> NotifyLab{&NotifyPic};

    // ---- The user-button strips (toolbars.h, toolbarmouse.h): the Tag of
    // the drop-down ubDropDown, through which the list picker's menu hands
    // back the chosen item's index; the record bar's hidden button pictures
    // (linkstrip.h).
    std::string ubDropDownTag;
    PicBox RecBarBkPic{this};
    // ---- Work mode, closing and resizing, the debug console (workmode.cpp,
    // closing.cpp, debugconsole.cpp).
    // The window's back colour as last set by the two states (a VB colour).
    int32_t WindowBackColor = 0;
    // Resize events since the window was made.
    int ResizeCount = 0;
    // The closing sequence: cancel is the flag the caller hands in; returns
    // the flag as it leaves (true: the window stays open, or the run ended).
    bool Form_QueryUnload(bool cancel);
    // The resize handler: counts the event, arranges the panes unless
    // minimised, hidden, without a database or with an import source open,
    // and records the geometry from the second event on.
    void Form_Resize();
    // Runs the resize handler (after a database opened).
    void DoFormResize();
    // Ticks the View menu's entries from the view flags.
    void SetViewMenu();
    // The developers' console: its frame, title, the three frame buttons,
    // the command button (item 2), the check boxes 0..3 and labels 0..2.
    PicBox DebugFrame{MainClient};
    Label DebugDragLab{&DebugFrame};
    CommandButton DebugMinButt{&DebugFrame};
    CommandButton DebugRestoreButt{&DebugFrame};
    CommandButton DebugCloseButt{&DebugFrame};
    ControlArray<CommandButton> DebugButt{&DebugFrame};
    ControlArray<CheckBox> DebugCheck{&DebugFrame};
    ControlArray<Label> DebugLab{&DebugFrame};
    // ---- The database timers (sysacts.cpp): 500 ms, running for as long
    // as the window lives; each tick runs the timers that are due.
    TimerCtl TimersTimer;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool closing_ = false;
    QPointer<DatePicker> xDates_;  // owned by RootsPic

public:
    // ---- The main loop (mainloop.cpp, deferred.cpp, persecond.cpp,
    // htmlcmds.cpp, statusnav.cpp, formarea.cpp): the window's own timers,
    // the requests their ticks carry out later, and the public routines of
    // the status labels and the record navigation.
    TimerCtl netProcessBufferTimer{this};  // 1 ms: the network queue drain
    TimerCtl bbTimer{this};                // 10 ms: the deferred work
    TimerCtl PopupClickTimer{this};        // 10 ms: PopupClickTimerAct
    TimerCtl RootHTMLTimer{this};          // 50 ms: the HTML page commands
    TimerCtl SecTimer{this};               // 1000 ms: per-second housekeeping
    // A command word left by a popup menu's handler ("root_prop",
    // "root_propc", "query", "root_ts"); "" nothing to do.
    std::string PopupClickTimerAct;
    // 2: the reconnect page is shown on the next deferred tick.
    int32_t ShowAutoReconnectForm = 0;
    // A record id whose record window opens on the next deferred tick.
    std::string PendingRecordLink;
    // The status labels shown or hidden by who is logged in, with the
    // network mode and the user's name.
    void UpdateStatusLabs();
    // First (0), previous (1), next (2) or last (3) record of the current
    // folder, or of MReportList while it is shown; other values nothing.
    void frNavRecords(int32_t index) override;
    // Shows the current record again, wherever it lies, without moving the
    // grid's selection.
    void UpdateFormRecord() override;

private slots:
    void netProcessBufferTimer_Timer();
    void bbTimer_Timer();
    void PopupClickTimer_Timer();
    void animTimer_Timer();
    void RootHTMLTimer_Timer();
    void SecTimer_Timer();
    void RecRefreshLab_Click();
    void ccErrButt_Click(int index);
    void FormArea_Click();
    // ---- The events of the record grids, the result lists, the folder
    // tree, the page tabs and the splitter bars (treeevents, gridevents,
    // resultevents, splitters), connected by attachMainEvents.
public:
    // The folder popup at the pointer (right 10).
    void PopUpMnuFolder();
    // The folder column's handle (splitters.h), shown while a database is
    // open.
    PicBox FormTreePic{MainClient};
private:
    void attachMainEvents();
private slots:
    void MainList_MouseDown(int button, int shift, int x, int y);
    void MainList_MouseMove(int button, int shift, int x, int y);
    void MainList_MouseUp(int button, int shift, int x, int y);
    void MainList_NodeClick(TreeNode node);
    void MainList_Expand(TreeNode node);
    void MainList_KeyUp(int& keyCode, int shift);
    void MainList_AfterLabelEdit(bool& cancel, std::string& newString);
    void mnuFolderAdd2_Click(int index);
    void MainGrid_MouseDown(int button, int shift, int x, int y);
    void MainGrid_DragStart();
    void MainGrid_DblClick();
    void MainGrid_BeforeColumnMove(int col, int position, bool& cancel);
    void MainGrid_AfterColumnResize(int col);
    void MReportList_DblClick();
    void RefreshRepButt_Click();
    void HScroll1_Change();

    // ---- The window as the host of the actions it runs (actionhosts.cpp).
    // frNavRecords above is the host's record navigation.
public:
    std::string windowName() const override { return "MainForm"; }
    // The window's handle (uiHwnd). Hides QWidget's handle of the same name.
    int64_t windowHandle() const override;
    int32_t formFormPart() const override { return FormFormPart; }
    void setFormFormPart(int32_t page) override { FormFormPart = static_cast<int16_t>(page); }
    RecordHost* recordHost() override { return this; }

    // ---- Scanning and the strips' events (scanning.cpp, stripevents.cpp):
    // the scanner control on the scanner panel, the 100 ms poll of the
    // acquisition, and the events of the folder strip, the record strip and
    // the Reports button.
public:
    PicBox Scanner1{&scanPic};
    TimerCtl scanTimer{this};
public:
    // ---- The debug console's forms dump button (consoledumps.cpp).
    CommandButton Command1{&DebugFrame};
    CommandButton ButtonPlus1{&DebugFrame};  // the structure report
};

// The main window of the run, made (hidden) on first use; it registers
// itself as the form runtime's main host.
MainForm& mwMainForm();
// True once the main window exists.
bool mwMainFormLoaded();
// True once the run was ended (also before the event loop started).
bool mwQuitRequested();
// Destroys the main window (tests).
void mwUnloadMainForm();

// Builds what the window's construction leaves open, once per run after the
// language texts are loaded: the element arrays' item 0, the status strip,
// every caption, the character-set menu from Data/charsets.ini, the menu
// entries that depend on the installation, the record menu, the chart
// types; then the no-database state.
void mwBuildMainWindow();
// The status colour: the button face with 5 added to red, green and blue.
int32_t mwStatusBackColor();
// Every caption of the window's menus, buttons and labels from the text
// table, then the input texts with an empty title.
void mwSetCaptions();
// Builds the three text blocks of the date and colour pickers; an empty
// title first becomes text 112/2 (written back into title).
void mwSetInputTexts(std::string& title);
// The no-database state: no folder tree, grids, form area or status bar;
// of the top-level menus only File and Help enabled; nobody logged in
// (workmode.cpp).
void mwSetNoDatabaseState();
// Prepares the working window after a database was opened, created or
// connected, or after its properties changed: folder tree, the database's
// menus, the first subfolder of the main folder, the query list, the menus
// by rights, the database state, caption and layout; each step is written
// to the debug log. The flag is the session hook's and is not used
// (workmode.cpp).
void mwPrepareWorkMode(bool flag = false);
// Makes the window's pane controls (created with it) children of its client
// area and names them, wires the record grids' events, the burst timer
// and the splitter bars, and fills mainSurface() with every control and
// routine the window has (panes.cpp). Called once by the constructor.
void mwAttachPanes(MainForm& m);
// Empties mainSurface() and unregisters the window's grids (the window
// going).
void mwDetachPanes(MainForm& m);
// The window after a database opened: the form pane's width from the
// database, then the whole arrangement.
void mwPanesDatabaseOpened();

// The debug console's showing and minimising (debugconsole.h).
void mwShowDebugConsole(bool show);
void mwMinimiseDebugConsole(bool minimise);
