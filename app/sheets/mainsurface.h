// The main window's own controls as the layers below the main window see
// them: the record bar over the form area, the bars above and below its
// panes and the main-field menu. The main window fills the surface when it
// is built and empties it when it goes; until then every member is absent
// (nullptr, false) and the routines that use the surface leave it alone.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

class CheckBox;
class ComboBox;
class CommandButton;
class Control;
class Grid;
class ImageList;
class Label;
class MenuArray;
class PicBox;
class TextBoxM;
class QAction;
class QMenu;
class QWidget;
class TextBox;

struct MainSurface {
    // The record bar above the main window's form area.
    PicBox* RecordBarPic = nullptr;
    // The bars above the panes: item 0 of the user-button tool bar (its row
    // shown while userButtonsShown), the logo strip and the rich-text tool
    // bar (counted when the database places it on top).
    PicBox* ubPic0 = nullptr;
    bool userButtonsShown = false;
    QWidget* UpLogo = nullptr;
    QWidget* RTBox = nullptr;
    // The status bar below the panes.
    QWidget* MainStatus = nullptr;
    // The main-field menu: one item per data field of the shown form.
    MenuArray* mnuMainField2 = nullptr;
    // The record view's parts: the record's access text beside the record
    // bar, the "refresh" label, the main-field menu title, the folder
    // actions (item 7 adds a record), the add-files item, the table-sheet
    // items (each Tag, the action's data, a parameter string with
    // ts_form_id), the debug panel's labels and check box, and the
    // file-type image list.
    Label* RecInfoLab = nullptr;
    QWidget* RecRefreshLab = nullptr;
    // The record bar's navigation (previous, the counter "n/N", next), shown
    // while the form is shown without the record list.
    QWidget* RecNavBar = nullptr;
    Label* RecNavLab = nullptr;
    QWidget* RecNavPrev = nullptr;
    QWidget* RecNavNext = nullptr;
    QAction* mnuMainField = nullptr;
    MenuArray* mnuRootAct = nullptr;
    QAction* mnuAddFiles = nullptr;
    MenuArray* mnuLV_TS = nullptr;
    std::array<Label*, 3> DebugLab{};
    CheckBox* DebugCheck = nullptr;
    ImageList* attImages = nullptr;

    // The record bar's attachments and links strip, and the user tool bar's
    // background picture (item 0) whose colour the record bar takes.
    PicBox* RecLinkPic = nullptr;
    PicBox* ubBackPic0 = nullptr;

    // The record grids' keys: the record-operation menu (item 0 deletes
    // records; Delete in the main grid acts only while it is shown).
    MenuArray* mnuRecOp = nullptr;

    // The panes the folder views lay out and paint: the widget whose inside
    // they fill, the left column (tree, its web view, the results pane and
    // its strip), the splitter bars 0..3, the folder strip with its counter
    // and user toolbars 1 and 2, the record lists with the results header,
    // its refresh button and totals, the form area with its bottom line and
    // page tabs, the folder page with its views, the bottom strips and the
    // calculation-error sign; the View and Reports menus; and the main
    // window's routine that places the minimised debug console (absent:
    // nothing).
    QWidget* MainClient = nullptr;
    Control* scanPic = nullptr;
    Label* StatusLab2 = nullptr;
    Label* StatusLab0 = nullptr;  // network mode and user, placed left of StatusLab2
    Label* StatusLab1 = nullptr;
    Control* MainList = nullptr;
    Control* TreeWB = nullptr;
    Grid* ReportList = nullptr;
    PicBox* ReportPic = nullptr;
    std::array<PicBox*, 4> DragPic{};
    PicBox* RootInfPic = nullptr;
    Label* RecNLab = nullptr;
    PicBox* ubPic1 = nullptr;
    PicBox* ubPic2 = nullptr;
    Grid* MainGrid = nullptr;
    Grid* MReportList = nullptr;
    PicBox* MReportPic = nullptr;
    CommandButton* RefreshRepButt0 = nullptr;
    Control* RepTotalsText = nullptr;
    Control* BackPic = nullptr;
    PicBox* BackLinePic1 = nullptr;
    Control* FormsSwitch = nullptr;
    PicBox* RootsPic = nullptr;
    Control* RootWB = nullptr;
    PicBox* RootChartPic = nullptr;
    Control* xCal = nullptr;
    // The date picker beside the calendar is made when first needed:
    // absent until then. datesPicker() gives it, made through makeDates
    // when it is not yet (absent without makeDates).
    Control* xDates = nullptr;
    std::function<Control*()> makeDates;
    Control* datesPicker() {
        if (!xDates && makeDates) xDates = makeDates();
        return xDates;
    }
    Control* NotifyPic = nullptr;
    Control* PleaseWaitPic = nullptr;
    Control* ccErrPic = nullptr;
    MenuArray* mnuRepM = nullptr;
    MenuArray* mnuView2 = nullptr;
    std::function<void()> mwPlaceDebugConsole;

    // Opening a folder, the caption and the record counter (beside the
    // panes above): the window (its caption), the record menu, the sort and
    // add-link items, the user operation items, item 1 of the debug panel's
    // check boxes, and the main window's record popup (PopUpRecordMenu),
    // status labels (UpdateStatusLabs) and user tool bar drawing
    // (mwDrawUserToolbar).
    QWidget* mainWindow = nullptr;
    QMenu* mnuRecord = nullptr;
    QAction* mnuSort = nullptr;
    QAction* mnuAddLink = nullptr;
    MenuArray* mnuRecUserOp = nullptr;
    CheckBox* DebugCheck1 = nullptr;
    std::function<void(bool forOneRec, bool skipPopup)> PopUpRecordMenu;
    std::function<void()> UpdateStatusLabs;
    std::function<void(int16_t bar)> mwDrawUserToolbar;

    // The chart view's range row on RootChartPic: the labels 0..2 before the
    // interval list, the start text and the end text, the interval list, the
    // range start and end texts and the update button.
    std::array<Label*, 3> RootChartLab{};
    ComboBox* RootChartCombo0 = nullptr;
    std::array<TextBox*, 2> RootChartText{};
    CommandButton* RootChartButt0 = nullptr;
    // The folder tree and record lists' own: the Reports menu's query list
    // (one item per stored query).
    MenuArray* mnuRep2 = nullptr;
    // Notifications and the user menu: the notification panel's text box and
    // its labels (0 the link, 1 hide all, 2 hide, 3 show next), the user
    // menu and its entries.
    TextBoxM* NotifyText = nullptr;
    std::array<Label*, 4> NotifyLab{};
    QMenu* mnuMyMenu = nullptr;
    MenuArray* mnuMyMenu2 = nullptr;
    // ---- The record lists' mouse menus and drags, the Folder menu and the
    // Add menu: the list-view submenu of the Folder menu (its sheet items
    // are mnuLV_TS above) with the Layout submenu and its items 0..5, the
    // subfolder items (0 separator, 1 sort subfolders), the Add menu with
    // its folder items (0 add a folder, 1 special folders), the separator
    // before its record items and the record items; the insertion line of
    // a record drag; the element menu of a column heading in sort mode (the
    // element id; absent: nothing), the query menu of the result lists
    // offering refresh alone (the chosen item's index, -1 none; absent:
    // none), and the popup of a menu at the pointer (absent: QMenu::exec at
    // the cursor).
    QMenu* mnuListView1 = nullptr;
    QMenu* mnuFolderLayout = nullptr;
    MenuArray* mnuFolderLayout2 = nullptr;
    MenuArray* mnuSubRoot = nullptr;
    QMenu* mnuAdd = nullptr;
    MenuArray* mnuAddFolder = nullptr;
    QAction* mnuLine4273 = nullptr;
    MenuArray* mnuAddRec2 = nullptr;
    PicBox* LinePic = nullptr;
    std::function<void(int32_t elementId)> elementSortMenu;
    std::function<int()> queryPopupMenu;
    std::function<void(QMenu& menu)> popupMenu;
};

// The surface in use and its reset (every member absent).
MainSurface& mainSurface();
void mainSurfaceReset();
