// The report area editor: the designer window of report styles. It shows
// the tree of report styles grouped by form with the options strip of the
// style in edit, and the canvas of one area at full size (1 twip on the
// canvas is 1 twip on paper) between rulers, scroll bars, the group lines
// of a grouped record area and the band pictures of the style's other
// areas, stacked in band order.
//
// The area in edit lives in the working copy ArWork; it goes back into
// ReportAreaList when another area is put in edit, before every report
// style operation and when the user closes the window. Report-level values
// (name, params) change in ReportTemplateList at once. The head element
// reaches the file on closing by the user and after a clone or a delete.
//
// One window per opening (arOpenAreaEditor): loaded, opened on an area id,
// shown modally, unloaded by the caller. The routines of the window are
// spread over areaform.cpp (frame, opening, closing), areastyles.cpp (the
// style tree and its operations), areaoptions.cpp (the style options),
// areacanvas.cpp (the canvas and its handles), arearulers.cpp (rulers,
// scroll bars, group lines), areabands.cpp (the band pictures),
// areaprops.cpp (the item property panel and its filling) and
// areapropedit.cpp (the panel's handlers, the key setter, the record
// source, anchors, fixed positions, size fit and anchored moves),
// areamouse.cpp (canvas editing with mouse and keys), areaorder.cpp
// (stacking and alignment), areaclip.cpp (the item clipboard) and
// areaadd.cpp (the add bars and menu, new items, the item tool bar).
#pragma once

#include <QDialog>
#include <QMenu>
#include <QMenuBar>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "persist/model.h"
#include "reports/areamousegeom.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"
#include "ui/toolbar.h"
#include "ui/treeview.h"

class AreaPanel;
class QCloseEvent;
class QResizeEvent;

// Fixed values of the canvas (twips unless named otherwise).
inline constexpr int32_t kArMaxWidth = 30000;
inline constexpr int32_t kArViewMaxHeight = 12000;
inline constexpr int32_t kArScrollStep = 500;
inline constexpr int32_t kArRulerLead = 250;
inline constexpr int32_t kArGroupLineHeight = 70;
inline constexpr int32_t kArGroupLineGap = 80;
inline constexpr int32_t kArXBorderWidth = 200;
inline constexpr int32_t kArYBorderLift = 150;
inline constexpr int kArBandLinePx = 18;
inline constexpr int kArBarPx = 21;
inline constexpr int kArHandlePx = 7;
// Width of the left column (the style tree and the item property panel).
inline constexpr int32_t kArPanelWidth = 3480;

class AreaForm : public QDialog {
    Q_OBJECT
public:
    AreaForm();
    ~AreaForm() override;

    // ---- Working state ---------------------------------------------------
    int32_t RepNow = -1;     // index in ReportTemplateList; -1 until opened
    int32_t ArNow = -1;      // index in ReportAreaList of the copy in ArWork
    int32_t ArSlotNow = 0;   // slot of RepNow holding that area
    ReportArea ArWork;       // working copy of the area in edit
    int32_t ElNow = -1;      // selected item, -1 none
    int32_t ViewTop = 0;     // area y shown at the canvas's top
    std::array<int, 6> SlotPos{};            // band position of each slot
    std::array<int32_t, 6> SlotViewTop{};    // remembered per slot
    std::array<int32_t, 6> SlotScrollValue{};
    double ViewMaxHeight = kArViewMaxHeight;
    int32_t BandLineH = kArBandLinePx * 15;
    bool NoScrollRanges = false;
    bool ViewScrollMuted = false;
    double GridStep = 0;
    int32_t BandsHeight = 0;
    int32_t BandsMaxWidth = -1;
    int32_t BandsRepId = 0;
    int32_t BandsArNow = 0;
    int32_t BandMouseX = 0, BandMouseY = 0;
    bool WheelHooked = false;
    // Count of band pictures drawn (again) since the window loaded.
    int BandDrawCount = 0;

    // ---- Controls ----------------------------------------------------------
    QMenuBar MenuBar{this};
    QWidget Client{this};
    // The style tree, its tool bar and the options strip.
    Toolbar RSBar{&Client};
    TreeViewCtl TmpList{&Client};
    PicBox RepOptPic{&Client};
    ControlArray<Label> RepOptLab{&RepOptPic};
    TextBox RepNameText{&RepOptPic};
    ComboBox RSColCombo{&RepOptPic};
    ControlArray<CommandButton> RepModButt{&RepOptPic};
    // The viewport and everything in it.
    PicBox BackPic{&Client};
    ControlArray<PicBox> ViewPicB{&BackPic};
    PicBox ViewPic{&BackPic};
    ControlArray<PicBox> GroupPic{&ViewPic};
    PicBox YBorderLab{&ViewPic};    // the bottom edge's grip
    Label DragLab{&ViewPic};
    Label MultiSelLab{&ViewPic};
    Label SelShape{&ViewPic};       // the rubber band
    PicBox XBorderLab{&BackPic};    // the right edge's grip
    PicBox GridXPic{&BackPic};
    PicBox GridYPic{&BackPic};
    PicBox CorPic{&BackPic};
    // The ruler pointers: thin red lines on the rulers.
    PicBox GridXLine1{&GridXPic};
    PicBox GridXLine2{&GridXPic};
    PicBox GridYLine1{&GridYPic};
    PicBox GridYLine2{&GridYPic};
    ControlArray<PicBox> SelPic{&BackPic};
    ControlArray<PicBox> DragLinePic{&BackPic};
    ScrollBar ViewPicScroll{Qt::Vertical, &BackPic};
    ScrollBar VScroll1{Qt::Vertical, &BackPic};
    ScrollBar HScroll1{Qt::Horizontal, &BackPic};
    // The square where the two bars meet: the canvas never shows there.
    PicBox BarCorner{&BackPic};
    // The shaded strip under the tool bar.
    PicBox BorderPic{&Client};
    // The item bars above the canvas: adding items by type (0) and special
    // items by kind group (1), and the item operations.
    ControlArray<Toolbar> AddElBar{&Client};
    Toolbar ElOpBar{&Client};

    // Menus.
    QMenu* mnuEd = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* mnuRS = nullptr;
    std::unique_ptr<MenuArray> mnuRS2;
    QMenu* mnuTools = nullptr;
    QAction* mnuOptions = nullptr;
    QAction* mnuGrid = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelp2 = nullptr;
    // The Edit menu: entry 0 changes the selected item's content.
    QMenu* mnuEdit = nullptr;
    std::unique_ptr<MenuArray> mnuEdit2;
    // The Items menu: entry i adds what button i + 1 of AddElBar 0 adds.
    QMenu* mnuEl2 = nullptr;
    std::unique_ptr<MenuArray> mnuAddEl;

    // ---- The item property panel -------------------------------------------
    std::unique_ptr<AreaPanel> Panel;
    // The in-place text box laid over a text item on the canvas.
    TextBox EditText{&ViewPic};
    // Set while ShowElProps writes values into the panel's controls: the
    // handlers that write keys then do nothing.
    bool PanelFilling = false;
    // Canvas redraws (DrawEditArea) since the window loaded.
    int RedrawCount = 0;

    // ---- The frame (areaform.cpp) ------------------------------------------
    // The opening initialisation on an area id (the caller then shows the
    // window modally).
    void Open(int32_t areaId);
    // Puts the area with that id in edit (see the module comment).
    void SetEditArea(int32_t areaId, bool refillTree);
    // The activation step: focus, and on the first activation of the run
    // centring on the main window and maximising.
    void Activate();
    // The layout for a client area of w x h twips.
    void ResizeTo(int32_t w, int32_t h);
    // Fits the style's row of name, columns and buttons into room twips.
    void FitOptionRow(int32_t room);
    // Closing: byUser copies back, saves the head (a database being open)
    // and hides; otherwise the wheel hook goes and nothing is written.
    void CloseEditor(bool byUser);
    void GridClick();
    void OptionsClick();
    void HelpClick();
    void ClearMultiSel();

    // ---- The item property panel (areaprops.cpp) ----------------------------
    // Fills the panel from item ElNow (or empties it), then SetPropPage.
    void ShowElProps();
    // Shows the frame of the page chosen in ElPropList.
    void SetPropPage();
    // The position page under a multi-selection.
    void ShowMultiSelState();
    // Unless skipCanvas the canvas is redrawn; then the panel and handles.
    void RefreshEditor(bool skipCanvas);
    // True while several items are selected.
    bool MultiSelected() const;
    // Places the tree and the panel in the left column.
    void LayoutPanel();
    // The data kind of item ElNow (0 with none selected).
    int16_t DataKindNow() const;

    // ---- Property editing (areapropedit.cpp) -------------------------------
    // Writes name = value into every selected item (ElNow only without a
    // multi-selection); unless noRefresh, fits ElNow, redraws and refills.
    // Nothing while the panel is filled or with no item selected.
    void SetElPar(const std::string& name, const std::string& value, bool noRefresh = false);
    // Asks for the record source a data item's rec_source names (parSS is
    // changed in place); fromPanel also runs the field choice. True when
    // the choice was completed.
    bool ChangeRecSource(std::string& parSS, bool fromPanel);
    // Fits item index to its content when varx or vary is "1".
    void AutoSizeEl(int32_t index);
    // Grows the box of text-showing item index to its text in its font:
    // with width set first its width to the widest line (a new text item),
    // then its height to the lines at that width; a box is never made
    // smaller. Other items are left as they are.
    void FitElToText(int32_t index, bool width);
    // Places item index and carries its anchored items along; true when
    // anything changed.
    bool MoveElX(int32_t index, double newX, double newWidth);
    bool MoveElY(int32_t index, double newY, double newHeight);
    // Removes ElNow's anchor (key alignx or aligny) when its chain comes
    // back to ElNow, with text 1609/0.
    void CheckAnchorLoop(const char* key);
    // The table-style command of a data item that shows a table.
    void MRConfigClick();
    // A click on side i of the border-parts picture.
    void BorderPartClick(int i);
    // Entry i of the Edit menu (0: change the content of the item).
    void EditItemContent(int i);
    // The handlers of the panel's controls.
    void TextChange();
    void EditTextChange();
    void EditTextKey(int keyAscii);
    void FieldClick();
    void RecComboClick();
    void MathClick();
    void SpecComboClick();
    void VarButtClick();
    void FormatButtClick();
    void StatImageClick();
    void FigureSliderMoved(int which);
    void LinePosClick();
    void ChartClick(int i);
    void ColourClick(const char* key);
    void FontClick();
    void ColourRulesClick();
    void PicCheckClick();
    void MarginChange(int i);
    void FixPosClick();
    void AnchorClick(bool x);

    // ---- The style tree and its operations (areastyles.cpp) ---------------
    void FillRSTree(int32_t reportId, bool noOpen);
    void AddRSNode(int32_t reportIndex);
    void TreeNodeClick(const TreeNode& node);
    void TreeMouseUp(int button);
    void RSBarClick(const std::string& key);
    void MoveRS(bool up);
    void CloneRS();
    void DeleteRS();
    void RepNameChange();

    // ---- Options (areaoptions.cpp) ---------------------------------------
    void SetRepOpts();
    void ColComboChange();
    // Opens the style's settings dialog on a tab: kRsTabGeneral (name,
    // grouping, sorting) or kRsTabPrinter (margins and printer).
    static constexpr int kRsTabGeneral = 1, kRsTabPrinter = 3;
    void ShowRSOptions(int tab);

    // ---- The canvas (areacanvas.cpp) -------------------------------------
    void DrawEditArea();
    void LayoutCanvas();
    // Puts the canvas's two bars and their corner above everything else in
    // the viewport: band pictures and handles made or raised later would
    // otherwise cover them, and the canvas would show in the bars' room.
    void RaiseBars();
    void PlaceSelHandles();
    void SetDragLinePics(bool v);
    void BackPicReleased();
    // The topmost item whose hit box holds the canvas point, -1 none.
    int32_t ItemAt(double x, double y) const;

    // ---- Canvas editing with mouse and keys (areamouse.cpp) ---------------
    // Rounds v to the grid of GridStep in place / as a result.
    void SnapToGrid(double& v) const;
    double Snapped(double v) const;
    // Makes exactly these items (found by id) the selection: none, one or a
    // multi-selection with its frame.
    void SelectItems(const std::vector<ReportItem>& items);
    // Moves every item of the multi-selection and its frame by (dx, dy).
    void MoveMultiSel(double dx, double dy);
    // The canvas's mouse: x, y in canvas twips; button 1 left, 2 right.
    void CanvasDown(double x, double y);
    void CanvasMove(bool leftDown, double x, double y);
    void CanvasUp(int button, double x, double y);
    void CanvasDblClick();
    // A key released on the canvas or a handle: vk the key code.
    void CanvasKeyUp(int vk, bool shift, bool ctrl);
    // A resize handle's press, move and release at the screen point (twips).
    void HandleDown(double sx, double sy);
    void HandleMove(int k, double sx, double sy);
    void HandleUp();
    // The multi-selection frame's press, move and release (label twips).
    void FrameDown(double x, double y);
    void FrameMove(double x, double y);
    void FrameUp(int button, double x, double y);
    // The width grip and the height grip (screen twips).
    void XGripDown(double sx);
    void XGripMove(double sx);
    void XGripUp();
    void YGripDown(double sy);
    void YGripMove(double sy);
    void YGripUp();
    // ---- Stacking and alignment (areaorder.cpp) ----------------------------
    // Copies of the selected items in index order (the multi-selection, or
    // item ElNow alone).
    std::vector<ReportItem> GetSelectedItems() const;
    void BringToFront();
    void SendToBack();
    // Lines up the multi-selection by an alignment tag inside its frame.
    void AlignClick(const std::string& tag);
    // ---- Adding items and the item tool bar (areaadd.cpp) -------------------
    // Asks what a new item of the type shows (key: the kind group of a
    // special item), makes, places and selects it; nothing on a cancel or
    // with the area full.
    void AddItem(int16_t type, const std::string& key);
    // The special kind the user picks among those of the group ("" all),
    // current preselected; a group of one kind gives it without a dialog.
    // -1 when cancelled.
    int32_t PickSpecial(int32_t current, const std::string& group);
    // A button of AddElBar 0 (key: the item type) or 1 (key: the group).
    void AddElBarClick(int bar, const std::string& key);
    // A button of the item tool bar, by its key.
    void ElOpBarClick(const std::string& key);
    // The item tool bar's buttons follow the selection and the clipboard.
    void UpdateElOpBar();
    // ---- The clipboard and deleting (areaclip.cpp) -------------------------
    void CopyItems();
    void CutItems();
    void PasteItems();
    void DeleteItems();
    // The paste command is enabled exactly while the clipboard holds items.
    void UpdatePasteState();
    // Copies of the copied items with their old ids, and their area's form.
    std::vector<ReportItem> ElClip;
    int32_t ElClipFormId = 0;
    // The Edit menu's stacking submenu.
    QMenu* mnuZOrder = nullptr;
    QAction* mnuElFront = nullptr;
    QAction* mnuElBack = nullptr;
    // Canvas editing state.
    int32_t DownX = 0, DownY = 0;
    int32_t ElDownX = 0, ElDownY = 0;
    bool ElDragging = false;
    double BandX0 = 0, BandY0 = 0;
    int32_t MultiGrabX = 0, MultiGrabY = 0;
    // The multi-selection frame in canvas twips (MultiSelLab stands on
    // whole pixels): the alignment buttons read it.
    ArRect MultiFrame;
    bool FrameDragging = false;
    int32_t HandleDownX = 0, HandleDownY = 0;
    double HandleLastX = -1e9, HandleLastY = -1e9;
    bool HandleMoved = false;
    int32_t XGripLeft = 0;
    int32_t YGripStart = 0, YGripDist = 0;
    // Beeps of the Shift+arrow limit since the window loaded.
    int Beeps = 0;

    // ---- Rulers, scroll bars, group lines (arearulers.cpp) ---------------
    void DrawRulers();
    void ViewPicScrollChange();
    void VScrollChange();
    void HScrollChange();
    void PlaceViewScroll();
    // A group line's press, move (button 1 the left) and release; cursorY
    // is the screen cursor's y in twips.
    void GroupLineDown(int i, double cursorY);
    void GroupLineMove(int i, int button, double cursorY);
    void GroupLineUp(int i);

    // ---- The bands (areabands.cpp) ---------------------------------------
    void DrawBands(bool redrawAll);
    int32_t DrawBandPic(PicBox& pic, int slot);
    void PlaceBandPics();
    void BandMouseMove(int p, int x, int y);
    void BandClick(int p);

    // The report in edit and its params (valid while RepNow >= 0).
    ReportTemplate& Rep();
    // The slot whose band position is p.
    int SlotAt(int p) const;
    // Area index of a slot of the report in edit (-1 none).
    int32_t SlotArea(int slot) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The mouse and key events of the canvas, the handles, the frame and
    // the grips; true when handled.
    bool canvasEvent(QObject* watched, QEvent* event);
    void buildControls();
    void buildPanel();
    void buildMenus();
    void loadSetup();
    bool closing_ = false;
};

// Process-wide count of activations that centred the window (0 at start).
extern int AreaEditorActivations;

// Opens a fresh editor on an area id, modally, and deletes it afterwards
// (the registered dialogTargets().areaEditor).
void arOpenAreaEditor(int32_t areaId);
// The editor being shown (nullptr when none): tests reach it through this.
AreaForm* arCurrentEditor();
// Makes sure the menu image list holds an icon of the editor's (its own
// drawing when the database's icon table lacks it).
void arEnsureEditorIcon(const std::string& key);
// Registers the area editor as dialogTargets().areaEditor.
void repInstallAreaEditor();
