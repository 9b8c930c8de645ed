// The form designer window: one program-wide dialog in which the user lays
// out a form's elements on a canvas. It is a host of designed forms
// (HostForm of kind Designer, object name "DesignerForm"): the element
// controls lie on the canvas MainPic inside BackPic, scrolled by VScroll1
// and HScroll1 through frLayoutArea. Around the canvas: the seven tool bars
// of element tools and commands, the forms tree, the note on forms, and the
// property panel with its page list and name row. The selection handles
// (on BackPic, so that those of the form itself show around the canvas),
// the guide lines and the multi-selection frame (on MainPic) are raised
// above the element controls.
//
// The window is loaded at its first touch (edDesignerForm), then shown and
// hidden. A close by the user (the close box, Exit) stores the panel, puts
// every form's elements into tab order, rebuilds the element dependencies,
// empties the canvas and hides the window; a close by code does the same
// and unloads it. DesignerOpen is -1 exactly while it is shown.
//
// Element controls take no input of their own in the designer: an input
// filter eats their mouse and key input and turns it into the designer's
// gestures (select, drag, resize, the rubber band; eldrag.h, handles.h,
// band.h).
#pragma once

#include <QDialog>
#include <QMenu>
#include <QMenuBar>

#include <QPointer>
#include <QScrollArea>

#include <memory>
#include <string>

#include "forms/hostform.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/listview.h"
#include "designer/rubberband.h"
#include "ui/picbox.h"
#include "ui/timers.h"
#include "ui/toolbar.h"
#include "ui/treeview.h"

class QCloseEvent;
class QKeyEvent;

// Design-time regions, twips.
inline constexpr int kDesToolbarsWidth = 2655;
inline constexpr int kDesToolbarsHeight = 5175;
inline constexpr int kDesTreeTop = 5520;
inline constexpr int kDesTreeLeft = 120;
inline constexpr int kDesTreeWidth = 2535;
inline constexpr int kDesNoteHeight = 1095;
inline constexpr int kDesPanelLeft = 2880;
inline constexpr int kDesPanelWidth = 9735;
inline constexpr int kDesPanelHeight = 3015;
inline constexpr int kDesCanvasLeft = 3000;
inline constexpr int kDesCanvasTop = 3120;
// The forms tree's least height, so that the smallest window still shows
// a few forms (the tree scrolls through the rest).
inline constexpr int kDesTreeMinHeight = 1500;
// The limits of the canvas area on resizing.
inline constexpr int kDesAreaMin = 300;
inline constexpr int kDesAreaMax = 20000;
// The least client area the regions need, pixels: the property panel whole
// right of the tool bars, and the forms tree at its least height between
// the tool bars and the note.
QSize edDesignerClientNeed();
inline constexpr int kEditorBars = 7;
inline constexpr int kHandles = 8;
inline constexpr int kGuideLines = 4;
// The property the input filter marks each control of the canvas with: the
// name of its control array ("SomeText", "ComboPic", "msSelPic", ...).
inline constexpr char kDesArrayProperty[] = "kzm_des_array";

class DesignerForm : public QDialog, public HostForm {
    Q_OBJECT
public:
    DesignerForm();
    ~DesignerForm() override;

    // The menu bar and the client area below it (every region lies on it).
    // The client area is at least as large as its regions need
    // (edDesignerClientNeed) and scrolls within ClientScroll when the window
    // is smaller than that, as it can be on a small screen.
    QMenuBar MenuBar{this};
    QScrollArea ClientScroll{this};
    QWidget Client{this};

    // Tool bars: EditorBar(0..6) under their captions EditorLab(0..6).
    PicBox EditorBarPic{&Client};
    ControlArray<Label> EditorLab{&EditorBarPic};
    ControlArray<Toolbar> EditorBar;
    PicBox EditorBorderPic{&Client};
    // The forms tree and the note under it.
    TreeViewCtl FormsList{&Client};
    Label FormRTLab{&Client};
    // The property panel: its header is drawn on ElPropPic; the page list,
    // the multi-selection bar and list, the name row.
    PicBox ElPropPic{&Client};
    ListViewCtl ElPropList{&ElPropPic};
    PicBox MultiElFrame{&ElPropPic};
    ListBox msList{&ElPropPic};
    // The multi-selection's alignment buttons and their group captions.
    ControlArray<CommandButton> AlignButt2{&MultiElFrame};
    Label mLabel1{&MultiElFrame};
    Label mLabel2{&MultiElFrame};
    PicBox NameLab{&ElPropPic};
    TextBox NameTxt{&ElPropPic};
    // The help links of the position page (shown with that page).
    ControlArray<Label> ScFrameHelp{&ElPropPic};
    // The form-position illustration and the layout picture of the panel.
    PicBox LayoutPic{&ElPropPic};
    QImage FormIllustration;
    // The property pages (panelbuild.cpp): the page frames, the title, the
    // common controls every element has, the event and rule rows, the
    // sheet and tab-order lists and the system-field settings. Kind pages
    // put their own controls on PrivateFrame(kind + 2).
    PicBox DefaultFrame{&ElPropPic};
    PicBox ScalingFrame{&ElPropPic};
    PicBox PosFrame{&ElPropPic};
    PicBox TabsFrame{&ElPropPic};
    PicBox OnChangeFrame{&ElPropPic};
    PicBox RulesFrame{&ElPropPic};
    PicBox GhFrame{&ElPropPic};
    ControlArray<PicBox> PrivateFrame{&ElPropPic};
    Label GHLab{&GhFrame};
    Label ElPropTabLab{&ElPropPic};
    PicBox ElPropTabText{&ElPropPic};
    // The common page.
    Label BorderLab{&DefaultFrame};
    ComboBox BorderCombo{&DefaultFrame};
    Label ColLab{&DefaultFrame};
    PicBox ColPic1{&DefaultFrame};
    PicBox ColPic2{&DefaultFrame};
    CheckBox TranspCheck{&DefaultFrame};
    Label AlignLab{&DefaultFrame};
    ComboBox AlignCombo{&DefaultFrame};
    CommandButton FontButt{&DefaultFrame};
    Label FontLab{&DefaultFrame};
    ControlArray<CommandButton> BButt{&ElPropPic};
    ControlArray<ComboBox> GrCombo{&ElPropPic};
    PicBox FormGrPic{&DefaultFrame};
    // The scaling page: ScButt(0..2) across, (3..5) down.
    ControlArray<Label> ScLab{&ScalingFrame};
    ControlArray<Label> ScButt{&ScalingFrame};
    // ScLab(kScalingNote): the note under the buttons, shown while the form
    // is not stretched over its area (the scaling then does nothing).
    static constexpr int kScalingNote = 5;
    // The position page: the element's sheet list, or the form's position
    // choice with its sample pictures.
    ControlArray<Label> PosLab{&PosFrame};
    ControlArray<ListViewCtl> tabList{&PosFrame};
    ControlArray<ComboBox> posCombo{&PosFrame};
    ControlArray<PicBox> EditHelpPic{&PosFrame};
    // The form's sheets.
    CommandButton tabAddButt{&TabsFrame};
    CommandButton tabDelButt{&TabsFrame};
    CommandButton tabNameButt{&TabsFrame};
    ControlArray<CommandButton> tabMoveButt{&TabsFrame};
    // The tab order (on PrivateFrame(0)).
    ListBox* TabOrdList = nullptr;
    std::unique_ptr<ControlArray<CommandButton>> tabOrdButt;
    // The tooltip pages (LText1(0) on PrivateFrame(200)).
    std::unique_ptr<ControlArray<Label>> LLab1;
    std::unique_ptr<ControlArray<TextBox>> LText1;
    // The event rows 0..4 and the hint ocLab(100).
    ControlArray<Label> ocLab{&OnChangeFrame};
    ControlArray<ComboBox> ocCombo{&OnChangeFrame};
    ControlArray<CommandButton> ocButt{&OnChangeFrame};
    CommandButton oc2Butt{&OnChangeFrame};
    // The access rows: 0 visible, 1 edit.
    ControlArray<Label> RuleLab{&RulesFrame};
    ControlArray<Label> evLab{&RulesFrame};
    ControlArray<ComboBox> evCombo{&RulesFrame};
    ControlArray<CommandButton> evButt{&RulesFrame};
    // The system-field page (on PrivateFrame(210)).
    CheckBox* evSystemCheck = nullptr;
    std::unique_ptr<ControlArray<Label>> SysLab;
    std::unique_ptr<ControlArray<ComboBox>> SysCombo;
    // The button page's icon, action and input-action buttons (placed by
    // the kind pages).
    ControlArray<CommandButton> RBButt2{&ElPropPic};
    // Over the canvas: the guide lines, the multi-selection frame and the
    // rubber band (the handles SelPic(0..7) are the host's designer part).
    ControlArray<PicBox> HLinePic{&MainPic};
    ControlArray<PicBox> VLinePic{&MainPic};
    PicBox msSelPic{&MainPic};
    RubberBand msPic{&MainPic};

    // Menus.
    QMenu* mnuEditFile = nullptr;
    QAction* mnuDBMode = nullptr;   // Exit
    QMenu* mnuFrEdit = nullptr;
    std::unique_ptr<MenuArray> mnuFrEdit2;   // 0 Cut, 1 Copy, 2 Paste, 3 Delete, 4 separator
    QMenu* mnuForms = nullptr;
    std::unique_ptr<MenuArray> mnuForm2;     // 0 Add, 1 Clone, 2 Delete form
    QMenu* mnuEditOpt = nullptr;
    QAction* mnuEditOpt2 = nullptr;  // Options...
    QAction* mnuGrid = nullptr;      // Grid (ticked while the grid is on)
    QMenu* mnuDesHelp = nullptr;
    QAction* mnuDesHelp2 = nullptr;
    // The element commands of the Edit menu (also its context menu).
    std::unique_ptr<MenuArray> mnuEpMisc;     // 0 fore colour, 1 back colour
    QMenu* mnuEpBorder = nullptr;
    std::unique_ptr<MenuArray> mnuEpBorder2;  // border 0..2
    QAction* mnuEpFont = nullptr;
    QMenu* mnuEpTextA = nullptr;
    std::unique_ptr<MenuArray> mnuEpTextA2;   // alignment 0..2
    QAction* mnuMR = nullptr;
    QMenu* mnuEpSheetP = nullptr;
    std::unique_ptr<MenuArray> mnuEpSheet;    // 0 every sheet, i sheet i - 1
    QMenu* mnuOrder = nullptr;
    std::unique_ptr<MenuArray> mnuOrder2;     // 0 bring to front, 1 send to back
    std::unique_ptr<MenuArray> mnuAddLabel;   // 1 a label for the element

    // An Edit menu command waiting for the timer (-1 none, 0 cut, 1 copy,
    // 2 paste, 3 delete).
    int16_t desPendingEdit = -1;
    // The rubber band: where a press on the canvas went down (twips; -1
    // none) and its other corner.
    int32_t BandStartX = -1;
    int32_t BandStartY = -1;
    int32_t BandEndX = -1;
    int32_t BandEndY = -1;

    // Pressing and dragging on the canvas (eldrag.h): the press point in
    // the pressed control (twips), that control's size, "ms" for a press on
    // the multi-selection frame, whether a press waits for its drop, the
    // control dragged (none while no drag runs) and the last pointer place
    // during the drag in its coordinates, and whether a control of the
    // canvas holds the keyboard focus.
    int32_t desPressX = 0;
    int32_t desPressY = 0;
    int32_t desPressW = 0;
    int32_t desPressH = 0;
    std::string desPressMode;
    bool desPressed = false;
    QPointer<QWidget> desObjInDrag;
    int32_t desDragX = 0;
    int32_t desDragY = 0;
    bool desCanvasFocused = false;
    // Resizing with the handles (handles.h): the pointer on the screen at
    // the handle's press (pixels), which sizes change and which edges move.
    int32_t desPressScreenX = 0;
    int32_t desPressScreenY = 0;
    bool desSizeX = false;
    bool desSizeY = false;
    bool desSizeRight = false;
    bool desSizeBottom = false;

    // The designer timer (20 ms): Escape, the page tabs' hover, the
    // pending Edit command (destimer.cpp). Escape pressed since its last
    // tick.
    TimerCtl MiscTimer{this};
    bool EscapePressed = false;
    void MiscTimerTick();
    // An Edit menu item chosen (0 cut, 1 copy, 2 paste, 3 delete): noted
    // for the timer while the canvas has the focus, else nothing.
    void editMenuClick(int index);

    // Sets every caption, tooltip, list and menu text of the window from
    // the text table; the page list gets its nine entries, "spec" selected.
    void SetLanguageTexts();
    // Rebuilds the forms tree: the root "xxxx0" and one node "form" & i
    // (i from 0) per form, root expanded, nothing selected. Nothing while
    // no database is open.
    void SetFormsList();
    // Draws the panel header: the form's icon and name in bold, or the
    // selected element's kind icon and name.
    void frSetFormInfo();
    // Lays the window out for its client size.
    void FormResize();
    // Gives the client area the scroll area's visible size, but never less
    // than edDesignerClientNeed (the scroll bars show the rest).
    void FitClientToView();
    // Brings both access rows in line with their combos: the button's
    // caption and the description of the rule or the groups.
    void SetEVControls();

    // The window commands.
    void exitClick();          // as the close box
    void helpClick();
    void optionsClick();
    void elPropListClick();
    void scFrameHelpClick(int index);
    void backPicReleased();    // a release on BackPic beside the canvas
    void fpropClick();         // the form's own properties (tool bar 3)
    // The forms tree: a node clicked (puts the form on the canvas and
    // selects the form itself); a right release at (x, y) twips on the tree
    // (the Forms popup).
    void formsListNodeClick(const TreeNode& node);
    void formsListMouseUp(int button, int x, int y);

    // Gives every element control on the canvas (and its inner widgets) the
    // designer's input filter.
    void filterElementControls();
    // The closing steps; byUser hides the window, otherwise it is unloaded.
    void closeDesigner(bool byUser);

    // HostForm.
    void SetCaption(const std::string& caption) override;
    // Leaves placing mode (frSet calls it when it puts a form here).
    void MakeNoElPrepared() override;
    // Creates an element of the armed tool at (x, y) canvas twips; true
    // when a tool was armed.
    bool TryCreateEl(double x, double y);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape leaves placing mode while a tool is armed.
    void keyPressEvent(QKeyEvent* event) override;
    // Escape otherwise closes the window with its closing steps.
    void reject() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nameControls();
    void buildMenus();
    void buildToolbars();
    void buildPanel();
    // The property pages (panelbuild.cpp).
    void buildPropertyPages();
    void buildElementMenus();
    void fillPanelLists();
    void setPanelTexts();
    void connectPanel();
    void formLoad();
    void startMiscTimer();
    void filterOne(QWidget& widget, int16_t kind, int index, const char* array);
    void filterHandles();
    bool canvasInput(QObject* watched, QEvent* event);
    bool handleInput(int handle, QEvent* event);
    bool frameInput(QEvent* event);
    // Focus entering or leaving a control of the canvas sets or clears the
    // canvas's focus flag; true for such an event (the control still gets it).
    bool followCanvasFocus(const QEvent* event);
    void elementDoubleClick(int16_t kind, int16_t index);
    bool elementInput(QObject* watched, QEvent* event);
    bool inElementArea(QWidget* w) const;
    void filterIfElement(QWidget& child);

    bool closing_ = false;
};

// The window of the run, loaded at its first touch.
DesignerForm& edDesignerForm();
bool edDesignerFormLoaded();
// The designer window when host is it, else nullptr.
DesignerForm* edDesignerOf(HostForm& host);
// Closes the window by code (its closing steps) and unloads it; nothing
// when it is not loaded.
void edUnloadDesigner();
// Shows the designer modally, its canvas empty until a form is chosen; on
// return (the window hidden) the main window places its form again and
// shows its current record.
void edShowDesigner();
