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
// Element controls are inert in the designer: an input filter eats their
// mouse and key input and turns a left press into a selection.
#pragma once

#include <QDialog>
#include <QMenu>
#include <QMenuBar>

#include <memory>
#include <string>

#include "forms/hostform.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/listview.h"
#include "ui/picbox.h"
#include "ui/toolbar.h"
#include "ui/treeview.h"

class QCloseEvent;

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
// The limits of the canvas area on resizing.
inline constexpr int kDesAreaMin = 300;
inline constexpr int kDesAreaMax = 20000;
inline constexpr int kEditorBars = 7;
inline constexpr int kHandles = 8;
inline constexpr int kGuideLines = 4;

class DesignerForm : public QDialog, public HostForm {
    Q_OBJECT
public:
    DesignerForm();
    ~DesignerForm() override;

    // The menu bar and the client area below it (every region lies on it).
    QMenuBar MenuBar{this};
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
    PicBox NameLab{&ElPropPic};
    TextBox NameTxt{&ElPropPic};
    // The help links of the position page (shown with that page).
    ControlArray<Label> ScFrameHelp{&ElPropPic};
    // The form-position illustration and the layout picture of the panel.
    PicBox LayoutPic{&ElPropPic};
    QImage FormIllustration;
    // Over the canvas: the guide lines, the multi-selection frame and the
    // rubber band (the handles SelPic(0..7) are the host's designer part).
    ControlArray<PicBox> HLinePic{&MainPic};
    ControlArray<PicBox> VLinePic{&MainPic};
    PicBox msSelPic{&MainPic};
    PicBox msPic{&MainPic};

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

    // An Edit menu command waiting to be run (-1 none).
    int16_t PendingEditCmd = -1;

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

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nameControls();
    void buildMenus();
    void buildToolbars();
    void buildPanel();
    void formLoad();
    void filterOne(QWidget& widget, int16_t kind, int index);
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
