// The main window's own controls as the layers below the main window see
// them: the record bar over the form area, the bars above and below its
// panes and the main-field menu. The main window fills the surface when it
// is built and empties it when it goes; until then every member is absent
// (nullptr, false) and the routines that use the surface leave it alone.
#pragma once

#include <array>

class CheckBox;
class ImageList;
class Label;
class MenuArray;
class PicBox;
class QAction;
class QWidget;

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
};

// The surface in use and its reset (every member absent).
MainSurface& mainSurface();
void mainSurfaceReset();
